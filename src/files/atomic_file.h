// Writes a whole file or nothing: readers never see a partial file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace koravel {

struct WriteOutcome {
    std::optional<std::string> failure;  // the reason, when nothing of the new content is left
    std::vector<std::string> warnings;  // what the user should know of a write that succeeded
};

// Writes into the file that target names, through a temporary file beside it that is flushed to
// disk and then renamed over it. Symbolic links are followed as the system follows them, with its
// rules for links in shared folders; a link to nothing is refused. A replaced file of the user's
// own keeps its permissions (without setuid and setgid) and extended attributes; another user's
// gets a new file's. It becomes a new file, so its other hard-linked names keep the old content,
// which a warning says. Anything there that is not a regular file is refused and left alone.
WriteOutcome writeFileAtomically(const std::filesystem::path& target, const std::string& content);

// Takes the content piece by piece; false once writing has failed, after which the rest need not
// be made.
using ContentSink = std::function<bool(std::string_view piece)>;
// Makes the content into its sink, so that a large file is never held whole in memory.
using ContentMaker = std::function<void(const ContentSink& sink)>;

// As above, with the content made as it is written.
WriteOutcome writeFileAtomically(const std::filesystem::path& target, const ContentMaker& makeContent);

// The reason writeFileAtomically would give now for not writing target (no file name, a missing
// folder, a folder one may not write, what is there and is no regular file), checked without
// writing anything, so that a long piece of work can be refused before it starts.
std::optional<std::string> checkWritable(const std::filesystem::path& target);

}  // namespace koravel
