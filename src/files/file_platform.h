// The platform's side of replacing a file whole: POSIX or Windows.
#pragma once

#include "atomic_file.h"

namespace koravel::platform {

// Replaces (or creates) the file that target names with content, as writeFileAtomically says;
// target has a file name.
WriteOutcome replaceWhole(const std::filesystem::path& target, const std::string& content);

}  // namespace koravel::platform
