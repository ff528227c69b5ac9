// Writes a whole file or nothing: readers never see a partial file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace koravel {

// Writes into the file that target names, following symbolic links, through a temporary file
// beside it that is flushed to disk and then renamed over it; a replaced file keeps its
// permissions. Anything there that is not a regular file is refused and left alone. Returns the
// reason on failure, when nothing of the new content is left behind.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& target, const std::string& content);

}  // namespace koravel
