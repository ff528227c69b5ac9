// The command line of koravel-report.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace koravel {

enum class Mode { Progress, Final, Verify, Svg, Html, Count, All, Partners, Help, Version };

// The numbers to pair: first to last, an even count of them.
struct Range {
    int first = 1;
    int last = 18;
    bool operator==(const Range&) const = default;
};

// At most this many pairings are listed by --all unless it is given a limit.
inline constexpr long long DefaultListLimit = 1000;

// A count stops with a clear line before its tables pass this, unless --memory says otherwise.
inline constexpr unsigned long long DefaultMemoryLimit = 8ULL << 30;

struct Options {
    Mode mode = Mode::Progress;
    std::string outputPath;  // with Mode::Svg and Mode::Html
    Range range;
    bool rangeGiven = false;
    long long listLimit = DefaultListLimit;  // with Mode::All
    // How a count runs: threads (0 for every core), a limit to its tables in bytes, and which
    // piece of how many it counts.
    unsigned threads = 0;
    unsigned long long memoryLimit = DefaultMemoryLimit;
    unsigned pieceIndex = 0;
    unsigned pieces = 1;
    // With Mode::Count: where the count's states are saved now and then and when it is stopped,
    // and a checkpoint to go on from.
    std::string checkpointPath;
    std::string resumePath;
};

struct UsageError {
    std::string problem;  // one line, without the program's name
};

// The argument as it may be echoed to a terminal: C0 and DEL as C escapes (\n, \x1b), C1 and
// bidirectional controls as \u escapes (\u009b, \u202e), and bytes that are not UTF-8 as \x
// escapes (\x9b), so that a message stays one line, in order, and cannot steer the terminal.
std::string escapedForMessage(std::string_view argument);

// "26" for 1 to 26, "0-25": an even count of numbers from 0 up; otherwise the problem.
std::variant<Range, std::string> parseRange(std::string_view text);

std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments);

extern const char* const UsageLine;
extern const char* const HelpText;

}  // namespace koravel
