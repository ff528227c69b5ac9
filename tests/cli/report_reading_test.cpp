// Reading the report back: the passes as the search runs them, and refusal of foreign lines.
#include "golden.h"
#include "pairing_search.h"
#include "report_reading.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Shortens the expected values. The order is kept, and it counts when vectors are compared.
std::vector<Couple> couples(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<Couple> result;
    for (const auto& [x, y] : list)
        result.push_back({x, y});
    return result;
}

// Runs the real search and reads its lines back, so a change of format in the writer alone makes
// these tests fail.
ReadReport searchAndRead(bool showProgress)
{
    ReportLines report;
    SearchPairings(report, showProgress);
    return readReport(report.lines);
}

// The six passes that force something yield 3 + 1 + 1 + 1 + 1 + 2 = 9 couples, which use up the
// numbers 1 to 18. The seventh finds no candidates and forces nothing.
TEST(ReportReading, FindsTheForcedPairingsOfEachPass)
{
    const std::vector<std::vector<Couple>> expected = {
        couples({{7, 18}, {8, 17}, {9, 16}}),
        couples({{2, 14}}),
        couples({{5, 11}}),
        couples({{4, 12}}),
        couples({{3, 13}}),
        couples({{1, 15}, {6, 10}}),
        {},
    };
    const ReadReport report = searchAndRead(true);
    // ASSERT, because both loops below index passes without a further check.
    ASSERT_EQ(report.passes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(report.passes[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(report.passes[i].forcedPairings, expected[i]) << "pass " << i + 1;
    }
    const std::vector<std::size_t> candidateCounts = {18, 12, 10, 8, 6, 3, 0};
    for (std::size_t i = 0; i < candidateCounts.size(); ++i)
        EXPECT_EQ(report.passes[i].candidates.size(), candidateCounts[i]) << "pass " << i + 1;
    // 1 can dance only with 15 and 6 only with 10, so both couples are forced and the third
    // candidate, 10+15, drops out.
    EXPECT_EQ(report.passes[5].candidates, couples({{1, 15}, {6, 10}, {10, 15}}));
}

TEST(ReportReading, FindsWhereEachPassAndTheListingStand)
{
    const std::vector<std::string> lines = golden::withProgress();
    const ReadReport report = readReport(lines);
    for (const PassRecord& pass : report.passes) {
        // One header, then the candidates, then the forced pairings: pass 1 takes 1 + 18 + 3 = 22
        // lines.
        ASSERT_EQ(pass.lines.count, 1 + pass.candidates.size() + pass.forcedPairings.size()) << pass.number;
        EXPECT_EQ(lines[pass.lines.first], "Pass " + std::to_string(pass.number) + " looking for forced pairings");
        EXPECT_EQ(lines[pass.lines.first - 1], "") << "the empty line before the header is no part of it";
        EXPECT_EQ(lines[pass.lines.first + pass.lines.count], "") << "the next pass or the listing follows";
    }
    // The listing closes the report: one heading line and 18 entries.
    EXPECT_EQ(report.finalLines.first, lines.size() - 19);
    EXPECT_EQ(report.finalLines.count, 19U);
    // The range is half open: it holds its first line and ends just before first + count.
    EXPECT_TRUE(report.finalLines.contains(lines.size() - 1));
    EXPECT_FALSE(report.finalLines.contains(lines.size()));
    EXPECT_FALSE(report.finalLines.contains(report.finalLines.first - 1));
}

TEST(ReportReading, ReadsTheSameListingWithAndWithoutProgress)
{
    const ReadReport withProgress = searchAndRead(true);
    const ReadReport finalOnly = searchAndRead(false);
    EXPECT_TRUE(finalOnly.passes.empty());
    ASSERT_EQ(finalOnly.finalListing.size(), 18U);
    EXPECT_EQ(finalOnly.finalListing, withProgress.finalListing);
    EXPECT_EQ(finalOnly.finalListing.front(), (Couple{1, 15}));
}

TEST(ReportReading, RejectsLinesTheSearchDoesNotWrite)
{
    // The heading of the final assignment, taken from the golden report so that its wording is not
    // repeated here. Most cases include it, so that they fail for their own defect and not for a
    // missing ending.
    const std::string done(golden::finalOnly()[1]);
    const std::vector<std::vector<std::string>> reports = {
        {"", " 1+ 3=  4"},  // no final assignment
        {" 1+ 3=  4", done},  // a candidate before any pass
        {"Pass 1 looking for forced pairings", " 1+ 3=  5", done},  // a wrong sum
        {"Pass 1 looking for forced pairings", "1+3=4", done},  // unpadded
        {"Pass 1 looking for forced pairings", "Unique final pairing! 1+3", done},
        {"Pass 1 looking for forced pairings", "Unique final pairing!  1+ 3=  4", " 1+ 8=  9", done},
        {done, "nonsense"},
        {"Pass one looking for forced pairings", done},
    };
    // Each report has at least two lines, so lines[1] exists to name the case.
    for (const auto& lines : reports)
        EXPECT_THROW(readReport(lines), ReportFormatError) << lines[1];
}

}  // namespace
}  // namespace koravel
