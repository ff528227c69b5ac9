// What both command lines (koravel-report and koravel-count-mpi) take alike: the range, the
// options that say how a count runs and their values, and an argument as a message may show it.
#pragma once

#include "count/pairing_count.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace koravel {

// The numbers to pair: first to last, an even count of them.
struct Range {
    int first = 1;
    int last = 18;
    bool operator==(const Range&) const = default;
};

// A count stops with a clear line before its tables pass this, unless --memory says otherwise.
inline constexpr unsigned long long DefaultMemoryLimit = 8ULL << 30;

struct CountOptions {
    Range range;
    bool rangeGiven = false;
    // Threads (0 for the cores the process may run on), a limit to the tables in bytes, and
    // which piece of how many is counted.
    unsigned threads = 0;
    unsigned long long memoryLimit = DefaultMemoryLimit;
    Piece piece;
    // Where the count's states are saved now and then and when it is stopped, and a checkpoint
    // to go on from.
    std::string checkpointPath;
    std::string resumePath;
};

// Sets the count option from its value; the problem, one line, where the value is not one.
std::optional<std::string> setCountOption(CountOptions& options, std::string_view name, const std::string& value);

// "26" for 1 to 26, "0-25": an even count of numbers from 0 up; otherwise the problem.
std::variant<Range, std::string> parseRange(std::string_view text);

// --partners' answer: "6 dances with 19 in 1 of the 1 pairings", a line each partner, "of piece 1
// of 2" for a piece; where there is none, a line that says so.
std::string partnersText(const PartnersOutcome& counted, Range range, Piece piece);

// The argument as it may be echoed to a terminal: C0 and DEL as C escapes (\n, \x1b), C1 and
// bidirectional controls as \u escapes (\u009b, \u202e), and bytes that are not UTF-8 as \x
// escapes (\x9b), so that a message stays one line, in order, and cannot steer the terminal.
std::string escapedForMessage(std::string_view argument);

// A FILE that looks like an option is most likely one left out of its place: the problem then.
std::optional<std::string> fileLooksLikeOption(std::string_view option, const std::string& value);

// The whole number that text is, nothing else around it.
std::optional<long long> wholeNumber(std::string_view text);

// The argument escaped, in single quotes.
std::string inQuotes(std::string_view argument);

}  // namespace koravel
