// Temporary file beside the target, exclusive creation, rename into place.
#include "atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace koravel {
namespace {

std::string errnoMessage(int error)
{
    return std::generic_category().message(error);
}

std::filesystem::path temporaryPathBeside(const std::filesystem::path& target)
{
    static std::mt19937_64 random{std::random_device{}()};
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(random() % 1000000000);
    name += ".tmp";
    return target.parent_path() / name;
}

// "x" creates exclusively, so an existing file (or a link planted there) is never written through.
std::optional<std::string> writeNewFile(const std::filesystem::path& path, const std::string& content)
{
    std::FILE* file = std::fopen(path.string().c_str(), "wbx");
    if (file == nullptr)
        return errnoMessage(errno);
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    int error = errno;
    const bool closed = std::fclose(file) == 0;  // flushes, so a full disk shows here at the latest
    if (written && closed)
        return std::nullopt;
    if (written)
        error = errno;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return errnoMessage(error);
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::filesystem::path& target, const std::string& content)
{
    if (target.filename().empty())
        return "not a file name";
    const std::filesystem::path temporary = temporaryPathBeside(target);
    if (auto failure = writeNewFile(temporary, content))
        return failure;
    std::error_code renameError;
    std::filesystem::rename(temporary, target, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return renameError.message();
    }
    return std::nullopt;
}

}  // namespace koravel
