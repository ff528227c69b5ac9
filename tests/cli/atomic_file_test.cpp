// A file is written whole or not at all, and nothing temporary stays behind.
#include "atomic_file.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

namespace fs = std::filesystem;
using testing::contentOf;

// GoogleTest builds a new fixture for each test, so no test sees files that another one wrote.
class AtomicFile : public ::testing::Test {
protected:
    testing::ScratchFolder folder_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne)
{
    const fs::path target = folder_.at("picture.svg");
    // An empty optional means success; otherwise it holds the reason as text.
    EXPECT_EQ(writeFileAtomically(target, "first"), std::nullopt);
    EXPECT_EQ(contentOf(target), "first");
    EXPECT_EQ(writeFileAtomically(target, "second"), std::nullopt);
    EXPECT_EQ(contentOf(target), "second");
    // Comparing the whole list, not just looking for the target, catches a leftover temporary file
    // whatever its name.
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"picture.svg"});
}

TEST_F(AtomicFile, LeavesNothingWhenTheFolderIsMissing)
{
    const auto failure = writeFileAtomically(folder_.at("missing") / "picture.svg", "content");
    EXPECT_EQ(failure, "No such file or directory");
    EXPECT_TRUE(folder_.entries().empty());
}

TEST_F(AtomicFile, LeavesADirectoryInThePathAloneAndNoTemporaryBeside)
{
    fs::create_directory(folder_.at("picture.svg"));
    // Only the presence of an error is checked here, not its wording; what matters is that the
    // directory survives and stands alone.
    EXPECT_TRUE(writeFileAtomically(folder_.at("picture.svg"), "content").has_value());
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"picture.svg"});
    EXPECT_TRUE(fs::is_directory(folder_.at("picture.svg")));
}

TEST_F(AtomicFile, RefusesAPathWithoutAFileName)
{
    EXPECT_EQ(writeFileAtomically(folder_.at(""), "content"), "not a file name");
    EXPECT_TRUE(folder_.entries().empty());
}

}  // namespace
}  // namespace koravel
