// What every platform checks first, then the platform's own way of replacing a file whole.
#include "files/atomic_file.h"

#include "files/file_platform.h"

namespace koravel {

namespace {

constexpr const char* NotAFileName = "not a file name";

}  // namespace

WriteOutcome writeFileAtomically(const std::filesystem::path& target, const std::string& content)
{
    if (target.filename().empty())
        return {NotAFileName, {}};
    return platform::replaceWhole(target, content);
}

std::optional<std::string> checkWritable(const std::filesystem::path& target)
{
    if (target.filename().empty())
        return NotAFileName;
    return platform::checkPlace(target);
}

}  // namespace koravel
