// The command line of koravel-report.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace koravel {

enum class Mode { Progress, Final, Verify, Svg, Html, Help, Version };

struct Options {
    Mode mode = Mode::Progress;
    std::string outputPath;  // with Mode::Svg and Mode::Html
};

struct UsageError {
    std::string problem;  // one line, without the program's name
};

// The argument as it may be echoed to a terminal: C0 and DEL as C escapes (\n, \x1b), C1 and
// bidirectional controls as \u escapes (\u009b, \u202e), and bytes that are not UTF-8 as \x
// escapes (\x9b), so that a message stays one line, in order, and cannot steer the terminal.
std::string escapedForMessage(std::string_view argument);

std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments);

extern const char* const UsageLine;
extern const char* const HelpText;

}  // namespace koravel
