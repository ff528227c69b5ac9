// The command line of koravel-report.
#pragma once

#include "options/count_options.h"

#include <string>
#include <variant>
#include <vector>

namespace koravel {

enum class Mode { Progress, Final, Verify, Svg, Html, Count, All, Partners, Help, Version };

// At most this many pairings are listed by --all unless it is given a limit.
inline constexpr long long DefaultListLimit = 1000;

// The range and the count options, and what to do with them.
struct Options : CountOptions {
    Mode mode = Mode::Progress;
    std::string outputPath;  // with Mode::Svg and Mode::Html
    long long listLimit = DefaultListLimit;  // with Mode::All
};

struct UsageError {
    std::string problem;  // one line, without the program's name
};

std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments);

std::string usageLine();
std::string helpText();

}  // namespace koravel
