// The file-system calls that differ between POSIX and Windows, for replacing a file whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace koravel::platform {

// The reason a call failed, or nothing when it succeeded.
using Failure = std::optional<std::string>;

// A file created exclusively, under a short name of its own, in the folder of the file it is
// to replace. Until it is moved or removed, an interrupt (Ctrl+C, a termination signal)
// removes it before the program ends.
struct StagedFile {
    std::filesystem::path path;
    std::intptr_t handle = -1;
};

std::variant<StagedFile, std::string> createStagedFile(const std::filesystem::path& folder);

// Gives the staged file the permissions of the file it replaces, or, without one, those of a
// newly created file.
Failure takePermissions(const StagedFile& staged, const std::filesystem::path* replaced);

// Writes everything, flushes it to the disk and closes the file, so that after a crash the
// replaced file is either the old one or the new one whole.
Failure writeDurably(StagedFile& staged, const std::string& content);

// Moves the closed staged file over the target in one step, which the disk then keeps.
Failure moveOver(const StagedFile& staged, const std::filesystem::path& target);

// Removes a staged file that is not to be moved, closing it first if it is still open.
void discard(StagedFile& staged);

}  // namespace koravel::platform
