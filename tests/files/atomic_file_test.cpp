// A file is written whole or not at all, into what the path names, and nothing temporary stays
// behind.
#include "files/atomic_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace koravel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;

// The reason a write failed, nothing when it succeeded.
std::optional<std::string> failureOf(const fs::path& target, const std::string& content)
{
    // Warnings are dropped here; a test that needs them calls the writer itself.
    return writeFileAtomically(target, content).failure;
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. Comparing
// entries() with the exact names expected is how the tests notice a temporary file left behind.
class AtomicFile : public ::testing::Test {
protected:
    std::vector<std::string> entries() const { return folder_.entries(); }

    testing::ScratchFolder folder_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne)
{
    const fs::path target = folder_.at("picture.svg");
    EXPECT_EQ(failureOf(target, "first"), std::nullopt);
    EXPECT_EQ(contentOf(target), "first");
    EXPECT_EQ(failureOf(target, "second"), std::nullopt);
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.svg"});
}

TEST_F(AtomicFile, GivesANewFileTheUsualPermissionsAndKeepsAReplacedFilesOwn)
{
    // The mask belongs to the whole process, so it is fixed for the test and the old one kept to
    // be put back. With 022, the usual 0666 of a new file becomes 0644.
    const mode_t mask = umask(022);
    const fs::path fresh = folder_.at("fresh.svg");
    EXPECT_EQ(failureOf(fresh, "new"), std::nullopt);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));

    // 0664 has the group's write bit, which the mask 022 would clear: it survives only if the mode
    // is taken from the old file and not from the making of a new one.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
        const fs::path kept = folder_.at("kept.svg");
        EXPECT_EQ(failureOf(kept, "old"), std::nullopt);
        fs::permissions(kept, mode);
        EXPECT_EQ(failureOf(kept, "new"), std::nullopt);
        EXPECT_EQ(fs::status(kept).permissions(), mode);
        EXPECT_EQ(contentOf(kept), "new");
    }
    umask(mask);
}

TEST_F(AtomicFile, FollowsLinksAsTheSystemDoesAndLeavesThemLinks)
{
    fs::create_directory(folder_.at("pictures"));
    EXPECT_EQ(failureOf(folder_.at("pictures") / "real.svg", "old"), std::nullopt);
    // A relative target counts from the folder that holds the link, not from the working
    // directory, so the writer has to resolve it there.
    fs::create_symlink("pictures/real.svg", folder_.at("relative-link"));
    fs::create_symlink(folder_.at("relative-link"), folder_.at("link-to-link"));
    fs::create_symlink("not-yet.svg", folder_.at("dangling-link"));

    // Two links lead to pictures/real.svg, in another folder than the name given. Replacing the
    // name itself would turn the link into a file, which the two checks on the links below would
    // show.
    EXPECT_EQ(failureOf(folder_.at("link-to-link"), "through two links"), std::nullopt);
    EXPECT_EQ(contentOf(folder_.at("pictures") / "real.svg"), "through two links");
    EXPECT_TRUE(fs::is_symlink(folder_.at("relative-link")));
    EXPECT_TRUE(fs::is_symlink(folder_.at("link-to-link")));

    EXPECT_EQ(failureOf(folder_.at("dangling-link"), "created"), "a symbolic link to a file that does not exist")
        << "a link is never followed to make a file";
    EXPECT_TRUE(fs::is_symlink(folder_.at("dangling-link")));

    // A link that names itself never ends, so the write must fail instead of following it forever.
    fs::create_symlink("loop", folder_.at("loop"));
    EXPECT_EQ(failureOf(folder_.at("loop"), "content"), "Too many levels of symbolic links");

    // Neither not-yet.svg nor a temporary file may show up among these names.
    EXPECT_EQ(
        entries(), (std::vector<std::string>{"dangling-link", "link-to-link", "loop", "pictures", "relative-link"}));
    EXPECT_EQ(fs::directory_iterator(folder_.at("pictures"))->path().filename(), "real.svg");
}

// The system follows 40 links in a row and refuses the 41st; so does the writer.
TEST_F(AtomicFile, FollowsAChainOfFortyLinks)
{
    EXPECT_EQ(failureOf(folder_.at("end.svg"), "old"), std::nullopt);
    std::string next = "end.svg";
    // link1 names end.svg and each later link the one before it, so writing to linkN follows
    // exactly N links.
    for (int link = 1; link <= 41; ++link) {
        const std::string name = "link" + std::to_string(link);
        fs::create_symlink(next, folder_.at(name));
        next = name;
    }
    EXPECT_EQ(failureOf(folder_.at("link40"), "through 40"), std::nullopt);
    EXPECT_EQ(contentOf(folder_.at("end.svg")), "through 40");
    EXPECT_EQ(failureOf(folder_.at("link41"), "through 41"), "Too many levels of symbolic links");
    // The refused write must leave the content of the last good one.
    EXPECT_EQ(contentOf(folder_.at("end.svg")), "through 40");
}

TEST_F(AtomicFile, ClearsSetuidAndSetgidAndKeepsExtendedAttributes)
{
    const fs::path target = folder_.at("picture.svg");
    EXPECT_EQ(failureOf(target, "old"), std::nullopt);
    fs::permissions(target, fs::perms(04755));
    // 06755 is setuid (04000) and setgid (02000) on top of 0755. The write must drop the first two
    // and keep the rest, so that new content does not inherit the right to run as the file's owner
    // or group.
    ASSERT_EQ(chmod(target.c_str(), 06755), 0);
    // Some file systems take no user attributes; the check below is then skipped, not failed.
    const bool attributes = setxattr(target.c_str(), "user.koravel", "kept", 4, 0) == 0;
    EXPECT_EQ(failureOf(target, "new"), std::nullopt);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755));
    if (attributes) {
        // The attribute is stored as four bytes without a closing zero; the zeros already in the
        // array end the string for the comparison.
        char value[8] = {};
        EXPECT_EQ(getxattr(target.c_str(), "user.koravel", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

TEST_F(AtomicFile, WarnsThatAHardLinkedFileIsSplit)
{
    const fs::path target = folder_.at("picture.svg");
    EXPECT_EQ(failureOf(target, "old"), std::nullopt);
    fs::create_hard_link(target, folder_.at("other-name.svg"));
    // The new content arrives as a new file under this name, so the other hard link stays on the
    // old one. The write succeeds all the same: the split is a warning, not a failure.
    const WriteOutcome outcome = writeFileAtomically(target, "new");
    EXPECT_EQ(outcome.failure, std::nullopt);
    // The warning gives the resolved path, which differs from the target's if the scratch folder
    // itself is reached through a link.
    const std::string named = fs::canonical(target).string();
    ASSERT_EQ(outcome.warnings.size(), 1U);
    EXPECT_EQ(outcome.warnings[0],
        "'" + named + "' had 2 names; it is now a new file, and its other names keep the old content");
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(contentOf(folder_.at("other-name.svg")), "old");
    EXPECT_TRUE(writeFileAtomically(target, "newer").warnings.empty()) << "one name again";
}

TEST_F(AtomicFile, RefusesWhatIsNotARegularFileAndLeavesItAlone)
{
    fs::create_directory(folder_.at("folder"));
    // Opening a fifo for writing normally waits for a reader, so the kind of file has to be judged
    // before such an open or the test would hang.
    ASSERT_EQ(mkfifo(folder_.at("fifo").c_str(), 0644), 0);
    // A link is judged by what it leads to, so this one is refused like the fifo itself.
    fs::create_symlink("fifo", folder_.at("link-to-fifo"));
    std::vector<std::string> refused = {"folder", "fifo", "link-to-fifo"};
    // Only root can make a device; its own copy of /dev/null stands in for the real one.
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(folder_.at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        refused.push_back("null");
    }
    for (const std::string& name : refused)
        EXPECT_EQ(failureOf(folder_.at(name), "content"), "not a regular file") << name;
    // Kernel interfaces that look like regular files.
    EXPECT_EQ(failureOf("/proc/version", "content"), "not a regular file");

    EXPECT_TRUE(fs::is_directory(folder_.at("folder")));
    EXPECT_TRUE(fs::is_empty(folder_.at("folder")));
    EXPECT_TRUE(fs::is_fifo(folder_.at("fifo")));
    if (geteuid() == 0) {
        EXPECT_TRUE(fs::is_character_file(folder_.at("null")));
    }
    // Each refused name was made once in this folder, so equal counts (three, or four as root)
    // mean that no write added anything.
    EXPECT_EQ(entries().size(), refused.size());
}

TEST_F(AtomicFile, TakesANameAsLongAsTheFileSystemAllows)
{
    // 255 bytes is the usual limit for one name on Linux. A temporary name formed by adding to the
    // target's own would be too long here, so this write succeeds only if the writer avoids that.
    const std::string longest(255, 'n');
    EXPECT_EQ(failureOf(folder_.at(longest), "content"), std::nullopt);
    EXPECT_EQ(contentOf(folder_.at(longest)), "content");
    EXPECT_EQ(failureOf(folder_.at(longest + "n"), "content"), "File name too long");
    EXPECT_EQ(entries(), std::vector<std::string>{longest});
}

TEST_F(AtomicFile, LeavesNothingWhenTheFileCannotBeMade)
{
    // The writer makes no missing folders.
    EXPECT_EQ(failureOf(folder_.at("missing") / "picture.svg", "content"), "No such file or directory");
    EXPECT_EQ(failureOf(folder_.at(""), "content"), "not a file name");
    EXPECT_TRUE(entries().empty());
}

// The check before a long piece of work gives the writer's own verdict, and writes nothing.
TEST_F(AtomicFile, ChecksATargetAsTheWriterWouldJudgeIt)
{
    fs::create_directory(folder_.at("folder"));
    ASSERT_EQ(mkfifo(folder_.at("fifo").c_str(), 0644), 0);
    fs::create_symlink("nowhere.svg", folder_.at("dangling-link"));
    EXPECT_EQ(failureOf(folder_.at("existing.svg"), "old"), std::nullopt);
    const std::vector<std::string> before = entries();
    // Only the first two can be written; the rest are refused, for various reasons. Agreement is
    // thus tested on success, where both sides give nothing, as well as on the wording of
    // failures.
    const std::vector<fs::path> targets = {folder_.at("new.svg"), folder_.at("existing.svg"), folder_.at("folder"),
        folder_.at("fifo"), folder_.at("dangling-link"), folder_.at("missing") / "x.svg", folder_.at(""),
        folder_.at(std::string(256, 'n')), "/proc/version"};
    for (const fs::path& target : targets) {
        // The check has to run before the write, which creates new.svg and so changes what a check
        // would find.
        const std::optional<std::string> checked = checkWritable(target);
        EXPECT_EQ(entries(), before) << target << ": the check wrote something";
        EXPECT_EQ(checked, failureOf(target, "content")) << target;
        // Puts the folder back to the listing taken before, on which the next round's comparison
        // rests. Where new.svg does not exist, this does nothing.
        fs::remove(folder_.at("new.svg"));
    }
}

}  // namespace
}  // namespace koravel
