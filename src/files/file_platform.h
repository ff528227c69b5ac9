// The platform's side of replacing a file whole: POSIX or Windows.
#pragma once

#include "files/atomic_file.h"

namespace koravel::platform {

// Replaces (or creates) the file that target names with content, as writeFileAtomically says;
// target has a file name.
WriteOutcome replaceWhole(const std::filesystem::path& target, const ContentMaker& makeContent);

// Why replaceWhole would fail for target before anything is written, as far as can be told
// without writing; target has a file name.
std::optional<std::string> checkPlace(const std::filesystem::path& target);

}  // namespace koravel::platform
