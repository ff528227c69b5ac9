// The whole report against the expected one, and what must hold of any search.
#include "golden.h"
#include "report/report_text.h"
#include "search/pairing_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace koravel {
namespace {

// Runs SearchPairings through a ReportWriter and checks the lines that come out. searchInto writes
// into any ReportList, so the same run can fill ReportLines or a CallLog that keeps the order of
// calls; search wraps it for tests that need only the text. Beyond comparing with the golden
// reports, the tests read the final lines back as numbers and check the pairing itself, so they do
// not rest on the expected text alone.
void searchInto(ReportList& lines, bool showProgress)
{
    ReportWriter writer(lines);
    SearchPairings(writer, showProgress);
}

std::vector<std::string> search(bool showProgress)
{
    ReportLines report;
    searchInto(report, showProgress);
    return report.lines;
}

TEST(PairingSearch, WritesEveryPassWithProgress)
{
    EXPECT_EQ(search(true), golden::withProgress());
}

TEST(PairingSearch, WritesOnlyTheAssignmentWithoutProgress)
{
    EXPECT_EQ(search(false), golden::finalOnly());
}

TEST(PairingSearch, EndsBothReportsWithTheSameAssignment)
{
    const auto withProgress = search(true);
    const auto finalOnly = search(false);
    ASSERT_EQ(finalOnly.size(), 20U);
    // Keeps end() - 20 below inside the longer report.
    ASSERT_GE(withProgress.size(), finalOnly.size());
    EXPECT_TRUE(std::equal(finalOnly.begin(), finalOnly.end(), withProgress.end() - 20));
    EXPECT_EQ(withProgress.front(), "");
    EXPECT_EQ(finalOnly.front(), "");
}

// Records the calls, to show that the report is cleared once, before anything is appended.
class CallLog final : public ReportList {
public:
    void clear() override { calls.push_back("clear"); }
    // The prefix keeps a report line from being counted as a call to clear.
    void append(const std::string& line) override { calls.push_back("append " + line); }
    std::vector<std::string> calls;
};

TEST(PairingSearch, ClearsTheReportOnceBeforeWriting)
{
    for (const bool showProgress : {true, false}) {
        CallLog log;
        searchInto(log, showProgress);
        ASSERT_FALSE(log.calls.empty());
        EXPECT_EQ(log.calls.front(), "clear");
        EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "clear"), 1);
    }
}

TEST(PairingSearch, RepeatsItselfIntoAUsedReport)
{
    ReportLines report;
    report.append("left over from before");
    // The short report goes first and the long one twice, so lines kept from any earlier run would
    // show up in the comparisons below.
    searchInto(report, false);
    searchInto(report, true);
    const auto first = report.lines;
    searchInto(report, true);
    EXPECT_EQ(report.lines, first);
    EXPECT_EQ(report.lines, golden::withProgress());
}

TEST(PairingSearch, FinalAssignmentIsAValidPairing)
{
    const auto lines = search(false);
    // Indexed by the number itself, so slot 0 stays unused.
    std::vector<int> partner(MaxNumber + 1, 0);
    for (int x = 1; x <= MaxNumber; ++x) {
        int listed = 0;
        int sum = 0;
        // Two lines come before the assignment, so number 1 is at index 2 and number 18 at index
        // 19, the last of 20.
        const std::string& line = lines[static_cast<std::size_t>(x + 1)];
        // %d skips the padding blanks, and a result of 3 means that both numbers and the sum were
        // read.
        ASSERT_EQ(std::sscanf(line.c_str(), "%d+%d=%d", &listed, &partner[static_cast<std::size_t>(x)], &sum), 3)
            << line;
        EXPECT_EQ(listed, x);
        EXPECT_EQ(sum, x + partner[static_cast<std::size_t>(x)]);
    }
    std::multiset<int> partners;
    for (int x = 1; x <= MaxNumber; ++x) {
        const int p = partner[static_cast<std::size_t>(x)];
        // These two bounds must hold before p is used as an index below, so they end the test
        // rather than let it go on.
        ASSERT_GE(p, 1) << x << " is unpaired";
        ASSERT_LE(p, MaxNumber);
        EXPECT_NE(p, x);
        EXPECT_EQ(partner[static_cast<std::size_t>(p)], x) << x << " and " << p << " disagree";
        EXPECT_TRUE(IsSquare(x + p)) << x << "+" << p;
        partners.insert(p);
    }
    // The set drops repeats, so the sizes differ if two numbers name the same partner.
    EXPECT_EQ(partners.size(), std::set<int>(partners.begin(), partners.end()).size()) << "a number is taken twice";
    EXPECT_EQ(partner[1], 15) << "the hostess's partner";
}

TEST(IsSquare, HoldsForExactlyTheReachableSquares)
{
    // Two different numbers from 1 to 18 add up to between 3 and 35, so only 4, 9, 16 and 25 can
    // occur. 0, 1, 36 and 49 are squares too, but IsSquare is expected to refuse them.
    for (int sum = -50; sum <= 50; ++sum) {
        const bool expected = sum == 4 || sum == 9 || sum == 16 || sum == 25;
        EXPECT_EQ(IsSquare(sum), expected) << "sum " << sum;
    }
}

}  // namespace
}  // namespace koravel
