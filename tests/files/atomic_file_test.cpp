// A file is written whole or not at all, into what the path names, and nothing temporary stays
// behind.
#include "atomic_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace koravel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;

class AtomicFile : public ::testing::Test {
protected:
    std::vector<std::string> entries() const { return folder_.entries(); }

    testing::ScratchFolder folder_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne)
{
    const fs::path target = folder_.at("picture.svg");
    EXPECT_EQ(writeFileAtomically(target, "first"), std::nullopt);
    EXPECT_EQ(contentOf(target), "first");
    EXPECT_EQ(writeFileAtomically(target, "second"), std::nullopt);
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.svg"});
}

TEST_F(AtomicFile, GivesANewFileTheUsualPermissionsAndKeepsAReplacedFilesOwn)
{
    const mode_t mask = umask(022);
    const fs::path fresh = folder_.at("fresh.svg");
    EXPECT_EQ(writeFileAtomically(fresh, "new"), std::nullopt);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));

    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
        const fs::path kept = folder_.at("kept.svg");
        EXPECT_EQ(writeFileAtomically(kept, "old"), std::nullopt);
        fs::permissions(kept, mode);
        EXPECT_EQ(writeFileAtomically(kept, "new"), std::nullopt);
        EXPECT_EQ(fs::status(kept).permissions(), mode);
        EXPECT_EQ(contentOf(kept), "new");
    }
    umask(mask);
}

TEST_F(AtomicFile, FollowsLinksAndLeavesThemLinks)
{
    fs::create_directory(folder_.at("pictures"));
    EXPECT_EQ(writeFileAtomically(folder_.at("pictures") / "real.svg", "old"), std::nullopt);
    fs::create_symlink("pictures/real.svg", folder_.at("relative-link"));
    fs::create_symlink(folder_.at("relative-link"), folder_.at("link-to-link"));
    fs::create_symlink("not-yet.svg", folder_.at("dangling-link"));

    EXPECT_EQ(writeFileAtomically(folder_.at("link-to-link"), "through two links"), std::nullopt);
    EXPECT_EQ(contentOf(folder_.at("pictures") / "real.svg"), "through two links");
    EXPECT_TRUE(fs::is_symlink(folder_.at("relative-link")));
    EXPECT_TRUE(fs::is_symlink(folder_.at("link-to-link")));

    EXPECT_EQ(writeFileAtomically(folder_.at("dangling-link"), "created"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder_.at("dangling-link")));
    EXPECT_EQ(contentOf(folder_.at("not-yet.svg")), "created");

    fs::create_symlink("loop", folder_.at("loop"));
    EXPECT_EQ(writeFileAtomically(folder_.at("loop"), "content"), "Too many levels of symbolic links");

    EXPECT_EQ(entries(),
        (std::vector<std::string>{
            "dangling-link", "link-to-link", "loop", "not-yet.svg", "pictures", "relative-link"}));
    EXPECT_EQ(fs::directory_iterator(folder_.at("pictures"))->path().filename(), "real.svg");
}

TEST_F(AtomicFile, RefusesWhatIsNotARegularFileAndLeavesItAlone)
{
    fs::create_directory(folder_.at("folder"));
    ASSERT_EQ(mkfifo(folder_.at("fifo").c_str(), 0644), 0);
    fs::create_symlink("fifo", folder_.at("link-to-fifo"));
    std::vector<std::string> refused = {"folder", "fifo", "link-to-fifo"};
    // Only root can make a device; its own copy of /dev/null stands in for the real one.
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(folder_.at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        refused.push_back("null");
    }
    for (const std::string& name : refused)
        EXPECT_EQ(writeFileAtomically(folder_.at(name), "content"), "not a regular file") << name;

    EXPECT_TRUE(fs::is_directory(folder_.at("folder")));
    EXPECT_TRUE(fs::is_empty(folder_.at("folder")));
    EXPECT_TRUE(fs::is_fifo(folder_.at("fifo")));
    if (geteuid() == 0) {
        EXPECT_TRUE(fs::is_character_file(folder_.at("null")));
    }
    EXPECT_EQ(entries().size(), refused.size());
}

TEST_F(AtomicFile, TakesANameAsLongAsTheFileSystemAllows)
{
    const std::string longest(255, 'n');
    EXPECT_EQ(writeFileAtomically(folder_.at(longest), "content"), std::nullopt);
    EXPECT_EQ(contentOf(folder_.at(longest)), "content");
    EXPECT_EQ(writeFileAtomically(folder_.at(longest + "n"), "content"), "File name too long");
    EXPECT_EQ(entries(), std::vector<std::string>{longest});
}

TEST_F(AtomicFile, LeavesNothingWhenTheFileCannotBeMade)
{
    EXPECT_EQ(writeFileAtomically(folder_.at("missing") / "picture.svg", "content"), "No such file or directory");
    EXPECT_EQ(writeFileAtomically(folder_.at(""), "content"), "not a file name");
    EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace koravel
