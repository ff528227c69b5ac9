// Resolving what to replace, then staging, flushing and renaming through the platform's calls.
#include "atomic_file.h"

#include "file_platform.h"

#include <system_error>
#include <variant>

namespace koravel {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int MaxLinksFollowed = 40;

// The file that target names once every symbolic link in its last part is followed: that file
// is replaced, and the links stay links.
std::variant<fs::path, std::string> followLinks(fs::path target)
{
    for (int followed = 0; followed < MaxLinksFollowed; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(target, error))
            return target;
        const fs::path link = fs::read_symlink(target, error);
        if (error)
            return error.message();
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
}

std::optional<std::string> writeVia(
    platform::StagedFile& staged, const fs::path& target, bool replacing, const std::string& content)
{
    if (auto failure = platform::takePermissions(staged, replacing ? &target : nullptr))
        return failure;
    if (auto failure = platform::writeDurably(staged, content))
        return failure;
    return platform::moveOver(staged, target);
}

}  // namespace

std::optional<std::string> writeFileAtomically(const fs::path& named, const std::string& content)
{
    if (named.filename().empty())
        return "not a file name";
    const auto followed = followLinks(named);
    if (const auto* failure = std::get_if<std::string>(&followed))
        return *failure;
    const fs::path& target = std::get<fs::path>(followed);

    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool replacing = fs::exists(status);
    if (replacing && !fs::is_regular_file(status))
        return "not a regular file";

    auto created = platform::createStagedFile(target.parent_path());
    if (const auto* failure = std::get_if<std::string>(&created))
        return *failure;
    auto& staged = std::get<platform::StagedFile>(created);
    const auto failure = writeVia(staged, target, replacing, content);
    if (failure)
        platform::discard(staged);
    return failure;
}

}  // namespace koravel
