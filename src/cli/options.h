// The command line of koravel-report.
#pragma once

#include "options/command_line.h"

#include <string>
#include <variant>
#include <vector>

namespace koravel {

using Options = CommandLine;

std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments);

std::string usageLine();
std::string helpText();

}  // namespace koravel
