// The search of any range: the window's report for 1 to 18, choices undone where they fail,
// every pairing it finds valid, and no pairing claimed where one exists.
#include "golden.h"
#include "pairing_count.h"
#include "range_search.h"
#include "report.h"
#include "report_text.h"
#include "verification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace koravel {
namespace {

std::vector<std::string> rangeReport(int first, int last, bool showProgress)
{
    ReportLines lines;
    ReportWriter writer(lines);
    SearchRange(first, last, writer, showProgress);
    return lines.lines;
}

TEST(RangeSearch, GivesTheWindowsReportForOneToEighteen)
{
    EXPECT_EQ(rangeReport(1, 18, true), golden::withProgress());
    EXPECT_EQ(rangeReport(1, 18, false), golden::finalOnly());
}

TEST(RangeSearch, TellsWhyThereIsNoPairing)
{
    const std::vector<std::string> noPartner = {"", "2 has no square partner", "No pairing of 1 to 6 exists"};
    EXPECT_EQ(rangeReport(1, 6, true), noPartner);
    const std::vector<std::string> stuck = rangeReport(1, 10, true);
    EXPECT_EQ(std::vector<std::string>(stuck.end() - 4, stuck.end()),
        (std::vector<std::string>{
            "Pass 2 looking for forced pairings", "3 has no candidate left", "", "No pairing of 1 to 10 exists"}));
    EXPECT_EQ(rangeReport(1, 10, false), (std::vector<std::string>{"", "No pairing of 1 to 10 exists"}));
}

// 1 to 38 is the smallest range from 1 whose first choice fails: the report tries it, names the
// number it leaves without a candidate, undoes it and tries the next.
TEST(RangeSearch, UndoesAChoiceThatLeavesANumberWithoutACandidate)
{
    const Report report = recordRangeSearch(1, 38, true);
    std::vector<Remark> remarks;
    for (const Pass& pass : report.passes)
        remarks.insert(remarks.end(), pass.remarks.begin(), pass.remarks.end());
    const auto undo = std::find_if(
        remarks.begin(), remarks.end(), [](const Remark& remark) { return remark.kind == Remark::Kind::Undo; });
    ASSERT_NE(undo, remarks.end());
    ASSERT_GE(undo - remarks.begin(), 2);
    EXPECT_EQ((undo - 1)->kind, Remark::Kind::NoCandidateLeft) << "a failure comes before its undo";
    const auto tried = std::find_if(std::make_reverse_iterator(undo), remarks.rend(),
        [](const Remark& remark) { return remark.kind == Remark::Kind::Choice; });
    ASSERT_NE(tried, remarks.rend());
    EXPECT_EQ(tried->couple, undo->couple) << "the choice undone is the last one tried";
    ASSERT_NE(undo + 1, remarks.end());
    EXPECT_EQ((undo + 1)->kind, Remark::Kind::Choice);
    EXPECT_EQ((undo + 1)->couple.x, undo->couple.x) << "then the same number with its next candidate";
    EXPECT_GT((undo + 1)->couple.y, undo->couple.y);
    EXPECT_EQ(findAssignmentFault(report.finalListing, 1, 38), std::nullopt);
}

// Each pairing found is one, and where none is found the counter finds none either.
TEST(RangeSearch, FindsAValidPairingExactlyWhereOneExists)
{
    for (const int first : {0, 1, 7}) {
        for (int last = first + 1; last - first < 56; last += 2) {
            const Report report = recordRangeSearch(first, last, false);
            const PairingCount count = countPairings(numbersOf(first, last)).count;
            SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(last));
            EXPECT_EQ(report.paired, count != 0);
            if (report.paired) {
                EXPECT_EQ(findAssignmentFault(report.finalListing, first, last), std::nullopt);
            }
        }
    }
}

TEST(IsPerfectSquare, HoldsForSquaresOnly)
{
    for (int value = -5; value <= 2000; ++value) {
        int root = 0;
        while (root * root < value)
            ++root;
        EXPECT_EQ(IsPerfectSquare(value), value >= 0 && root * root == value) << value;
    }
}

}  // namespace
}  // namespace koravel
