// Temporary file beside the target, exclusive creation, rename into place.
#include "atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

namespace koravel {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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
    File file(std::fopen(path.string().c_str(), "wbx"));
    if (!file)
        return errnoMessage(errno);
    if (std::fwrite(content.data(), 1, content.size(), file.get()) != content.size() || std::fflush(file.get()) != 0) {
        const int error = errno;
        file.reset();
        std::filesystem::remove(path);
        return errnoMessage(error);
    }
    if (std::fclose(file.release()) != 0) {
        const int error = errno;
        std::filesystem::remove(path);
        return errnoMessage(error);
    }
    return std::nullopt;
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
