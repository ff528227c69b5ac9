// The command line of koravel-report.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace koravel {

enum class Mode { Progress, Final, Verify, Svg, Help, Version };

struct Options {
    Mode mode = Mode::Progress;
    std::string svgPath;  // with Mode::Svg
};

struct UsageError {
    std::string problem;  // one line, without the program's name
};

std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments);

extern const char* const UsageLine;
extern const char* const HelpText;

}  // namespace koravel
