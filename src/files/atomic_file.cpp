// What every platform checks first, then the platform's own way of replacing a file whole.
#include "files/atomic_file.h"

#include "files/file_platform.h"

namespace koravel {

namespace {

constexpr const char* NotAFileName = "not a file name";

}  // namespace

WriteOutcome writeFileAtomically(const std::filesystem::path& target, const std::string& content)
{
    return writeFileAtomically(target, [&](const ContentSink& sink) { sink(content); });
}

WriteOutcome writeFileAtomically(const std::filesystem::path& target, const ContentMaker& makeContent)
{
    if (target.filename().empty())
        return {NotAFileName, {}};
    return platform::replaceWhole(target, makeContent);
}

std::optional<std::string> checkWritable(const std::filesystem::path& target)
{
    if (target.filename().empty())
        return NotAFileName;
    return platform::checkPlace(target);
}

}  // namespace koravel
