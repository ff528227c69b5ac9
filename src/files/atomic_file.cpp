// What every platform checks first, then the platform's own way of replacing a file whole.
#include "atomic_file.h"

#include "file_platform.h"

namespace koravel {

WriteOutcome writeFileAtomically(const std::filesystem::path& target, const std::string& content)
{
    if (target.filename().empty())
        return {"not a file name", {}};
    return platform::replaceWhole(target, content);
}

}  // namespace koravel
