// The report as data: the passes as the search runs them, the same listing in both modes, and
// the text told again from the data.
#include "golden.h"
#include "report/report.h"
#include "report/report_text.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Keeps the couples in the order given, neither sorted nor turned round, so comparing against the
// result also checks the order in which the report recorded them.
std::vector<Couple> couples(std::initializer_list<std::pair<int, int>> list)
{
    std::vector<Couple> result;
    for (const auto& [x, y] : list)
        result.push_back({x, y});
    return result;
}

TEST(Report, RecordsTheForcedPairingsAndCandidatesOfEachPass)
{
    // One entry per pass. The empty last one is the pass that finds no candidates left and ends
    // the search.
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
    // Must stop the test on a mismatch, as the loop below indexes the recorded passes by the
    // length of the expected list.
    ASSERT_EQ(report.passes.size(), forced.size());
    for (std::size_t i = 0; i < forced.size(); ++i) {
        EXPECT_EQ(report.passes[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(report.passes[i].forcedPairings, forced[i]) << "pass " << i + 1;
        EXPECT_EQ(report.passes[i].candidates.size(), candidateCounts[i]) << "pass " << i + 1;
    }
    // 1 has only 15 and 6 has only 10, so both couples are forced in the same pass; 10+15 is a
    // candidate too, but 10 and 15 each have another.
    EXPECT_EQ(report.passes[5].candidates, couples({{1, 15}, {6, 10}, {10, 15}}));
}

TEST(Report, RecordsTheSameListingWithAndWithoutProgress)
{
    const Report withProgress = recordSearch(true);
    const Report finalOnly = recordSearch(false);
    EXPECT_TRUE(finalOnly.passes.empty());
    // Every couple is listed from both ends, so 9 couples give 18 entries, from 1+15 to 18+7. The
    // size is asserted first because front and back need a listing that isn't empty.
    ASSERT_EQ(finalOnly.finalListing.size(), 18U);
    EXPECT_EQ(finalOnly.finalListing, withProgress.finalListing);
    EXPECT_EQ(finalOnly.finalListing.front(), (Couple{1, 15}));
    EXPECT_EQ(finalOnly.finalListing.back(), (Couple{18, 7}));
}

TEST(Report, ToldAgainGivesTheReportsTextByteForByte)
{
    for (const bool showProgress : {true, false}) {
        ReportLines lines;
        // A line already in the buffer must be gone after the replay, or the comparison with the
        // golden text fails.
        lines.append("left over from before");
        ReportWriter writer(lines);
        replay(recordSearch(showProgress), writer);
        EXPECT_EQ(lines.lines, showProgress ? golden::withProgress() : golden::finalOnly());
    }
}

TEST(Report, NamesTheNumberThatForcedAPairing)
{
    // 1 and 7 have two candidates each; 2, 3, 8 and 9 have one.
    const std::vector<Couple> candidates = {{1, 3}, {1, 8}, {2, 7}, {7, 9}};
    EXPECT_EQ(numberWithOneCandidate(candidates, {2, 7}), 2);
    EXPECT_EQ(numberWithOneCandidate(candidates, {3, 1}), 3) << "the number, not the lower end, when only it has one";
    EXPECT_EQ(numberWithOneCandidate(candidates, {1, 8}), 8);
    EXPECT_EQ(numberWithOneCandidate(candidates, {7, 9}), 9);
    EXPECT_EQ(numberWithOneCandidate(candidates, {1, 7}), -1) << "neither has one candidate";
}

// Before any try a forced pairing's line is the one it always was, after a couple forced by
// ruling out the rest too; after a try, the line names the number of the pass's candidates
// that had no other.
TEST(Report, NamesTheNumberThatForcedAPairingOnceACoupleIsTried)
{
    ReportLines lines;
    // The writer is driven by hand, without a search, so the couples needn't fit the range: 2+14
    // lies outside 1 to 12.
    ReportWriter writer(lines);
    writer.searchBegins(1, 12);
    writer.passBegins(1);
    for (const auto& [x, y] : {std::pair{1, 3}, {1, 8}})
        writer.candidate(x, y);
    // The last argument marks the couple as forced by ruling out the rest. That is no try, so 4+5
    // in pass 2 still gets the plain line.
    writer.choice(1, 3, 2, true);
    writer.passBegins(2);
    for (const auto& [x, y] : {std::pair{2, 7}, {2, 14}, {4, 5}})
        writer.candidate(x, y);
    writer.forcedPairing(4, 5);
    // This is the first try, which changes the wording of the forced pairing in pass 3.
    writer.choice(2, 7, 2, false);
    writer.passBegins(3);
    for (const auto& [x, y] : {std::pair{5, 11}, {6, 10}})
        writer.candidate(x, y);
    // Neither 6 nor 10 has another candidate in this pass; the line names 6, the couple's first
    // number.
    writer.forcedPairing(6, 10);
    const std::vector<std::string> expected = {"", "Pass 1 looking for forced pairings", " 1+ 3=  4", " 1+ 8=  9",
        "Forced, the rest ruled out:  1+ 3=  4", "", "Pass 2 looking for forced pairings", " 2+ 7=  9", " 2+14= 16",
        " 4+ 5=  9", "Unique final pairing!  4+ 5=  9", "Nothing forced: trying  2+ 7=  9 (2 has 2 candidates)", "",
        "Pass 3 looking for forced pairings", " 5+11= 16", " 6+10= 16",
        "Forced under the choices:  6+10= 16 (6 has no other candidate)"};
    EXPECT_EQ(lines.lines, expected);
}

TEST(Report, NamesCouplesAsTheyAreWritten)
{
    // The separator stands only between couples, and numbers aren't padded as they are in the
    // report's lines.
    EXPECT_EQ(coupleList({}), "");
    EXPECT_EQ(coupleList(couples({{1, 3}})), "1+3");
    EXPECT_EQ(coupleList(couples({{7, 18}, {8, 17}})), "7+18, 8+17");
}

}  // namespace
}  // namespace koravel
