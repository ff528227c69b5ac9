// A file is written whole or not at all, and nothing temporary stays behind.
#include "atomic_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;

class AtomicFile : public ::testing::Test {
protected:
    std::vector<std::string> entries() const { return folder_.entries(); }
    fs::path at(const std::string& name) const { return folder_.path() / name; }

    testing::ScratchFolder folder_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne)
{
    const fs::path target = at("picture.svg");
    EXPECT_EQ(writeFileAtomically(target, "first"), std::nullopt);
    EXPECT_EQ(contentOf(target), "first");
    EXPECT_EQ(writeFileAtomically(target, "second"), std::nullopt);
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.svg"});
}

TEST_F(AtomicFile, LeavesNothingWhenTheFolderIsMissing)
{
    const auto failure = writeFileAtomically(at("missing") / "picture.svg", "content");
    EXPECT_EQ(failure, "No such file or directory");
    EXPECT_TRUE(entries().empty());
}

TEST_F(AtomicFile, LeavesADirectoryInThePathAloneAndNoTemporaryBeside)
{
    fs::create_directory(at("picture.svg"));
    EXPECT_TRUE(writeFileAtomically(at("picture.svg"), "content").has_value());
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.svg"});
    EXPECT_TRUE(fs::is_directory(at("picture.svg")));
}

TEST_F(AtomicFile, RefusesAPathWithoutAFileName)
{
    EXPECT_EQ(writeFileAtomically(at(""), "content"), "not a file name");
    EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace koravel
