// The report as data: the passes as the search runs them, the same listing in both modes, and
// the text told again from the data.
#include "golden.h"
#include "report/report.h"
#include "report/report_text.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

std::vector<Couple> couples(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<Couple> result;
    for (const auto& [x, y] : list)
        result.push_back({x, y});
    return result;
}

TEST(Report, RecordsTheForcedPairingsAndCandidatesOfEachPass)
{
    const std::vector<std::vector<Couple>> forced = {
        couples({{7, 18}, {8, 17}, {9, 16}}),
        couples({{2, 14}}),
        couples({{5, 11}}),
        couples({{4, 12}}),
        couples({{3, 13}}),
        couples({{1, 15}, {6, 10}}),
        {},
    };
    const std::vector<std::size_t> candidateCounts = {18, 12, 10, 8, 6, 3, 0};
    const Report report = recordSearch(true);
    ASSERT_EQ(report.passes.size(), forced.size());
    for (std::size_t i = 0; i < forced.size(); ++i) {
        EXPECT_EQ(report.passes[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(report.passes[i].forcedPairings, forced[i]) << "pass " << i + 1;
        EXPECT_EQ(report.passes[i].candidates.size(), candidateCounts[i]) << "pass " << i + 1;
    }
    EXPECT_EQ(report.passes[5].candidates, couples({{1, 15}, {6, 10}, {10, 15}}));
}

TEST(Report, RecordsTheSameListingWithAndWithoutProgress)
{
    const Report withProgress = recordSearch(true);
    const Report finalOnly = recordSearch(false);
    EXPECT_TRUE(finalOnly.passes.empty());
    ASSERT_EQ(finalOnly.finalListing.size(), 18U);
    EXPECT_EQ(finalOnly.finalListing, withProgress.finalListing);
    EXPECT_EQ(finalOnly.finalListing.front(), (Couple{1, 15}));
    EXPECT_EQ(finalOnly.finalListing.back(), (Couple{18, 7}));
}

TEST(Report, ToldAgainGivesTheReportsTextByteForByte)
{
    for (const bool showProgress : {true, false}) {
        ReportLines lines;
        lines.append("left over from before");
        ReportWriter writer(lines);
        replay(recordSearch(showProgress), writer);
        EXPECT_EQ(lines.lines, showProgress ? golden::withProgress() : golden::finalOnly());
    }
}

TEST(Report, NamesCouplesAsTheyAreWritten)
{
    EXPECT_EQ(coupleList({}), "");
    EXPECT_EQ(coupleList(couples({{1, 3}})), "1+3");
    EXPECT_EQ(coupleList(couples({{7, 18}, {8, 17}})), "7+18, 8+17");
}

}  // namespace
}  // namespace koravel
