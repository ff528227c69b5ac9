// Writes a whole file or nothing: readers never see a partial file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace koravel {

// Writes to a temporary file beside the target, then renames it over the target. Returns the
// reason on failure, when nothing of the new content is left behind.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& target, const std::string& content);

}  // namespace koravel
