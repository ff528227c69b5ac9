// The independent check: faults of a listing, and the exhaustive count.
#include "pairing_search.h"
#include "report_reading.h"
#include "verification.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Tests the verifier from both sides: the listing that a real search reports must pass, and copies
// of it with one deliberate fault each must fail with the exact words. The search's lines are read
// back into couples here, so the report's text is the only link between the searcher and its
// check. The exhaustive count is tried separately on ranges small enough to work out by hand.
std::vector<Couple> searchedListing()
{
    ReportLines report;
    SearchPairings(report, false);
    return readReport(report.lines).finalListing;
}

TEST(Verification, AcceptsTheSearchedAssignmentAsTheOnlyOne)
{
    EXPECT_EQ(countSquareSumPairings(MaxNumber), 1);
    const Verdict verdict = verifyAssignment(searchedListing());
    EXPECT_TRUE(verdict.passed);
    EXPECT_EQ(verdict.summary,
        "valid and unique: every number is paired once, symmetrically, with a square sum, and an exhaustive "
        "search finds 1 square-sum pairing of 1 to 18; the hostess dances with 15");
}

TEST(Verification, CountsPairingsOfSmallerRanges)
{
    EXPECT_EQ(countSquareSumPairings(0), 1);  // nobody left to pair
    EXPECT_EQ(countSquareSumPairings(2), 0);  // 1+2 is no square
    EXPECT_EQ(countSquareSumPairings(8), 1);  // 1+8, 2+7, 3+6, 4+5
    EXPECT_EQ(countSquareSumPairings(9), 0);  // an odd count of numbers
}

TEST(Verification, NamesTheFirstFaultOfABrokenListing)
{
    struct Tampering {
        const char* fault;
        void (*apply)(std::vector<Couple>&);
    };
    // The first fault found decides the text, so the rows also fix the order of the checks: 1+19
    // is 20, no square either, yet the range is what gets named.
    const std::vector<Tampering> cases = {
        {"the listing has 17 lines, not 18",
            [](std::vector<Couple>& l) {
                l.pop_back();
            }},
        {"line 2 lists 3 instead of 2",
            [](std::vector<Couple>& l) {
                std::swap(l[1], l[2]);
            }},
        {"1 has no partner",
            [](std::vector<Couple>& l) {
                l[0].y = 0;
            }},
        {"1+1 is not a couple of two different numbers from 1 to 18",
            [](std::vector<Couple>& l) {
                l[0].y = 1;
            }},
        {"1+19 is not a couple of two different numbers from 1 to 18",
            [](std::vector<Couple>& l) {
                l[0].y = 19;
            }},
        {"1+2 does not add up to a perfect square",
            [](std::vector<Couple>& l) {
                l[0].y = 2;
            }},
        {"1+3 is not returned: 3+13",
            [](std::vector<Couple>& l) {
                // 1+3 is 4, a square, so only 3's own line, still naming 13, gives this fault
                // away.
                l[0].y = 3;
            }},
    };
    for (const Tampering& tampering : cases) {
        // A fresh listing for each row, so that one tampering never hides another.
        std::vector<Couple> listing = searchedListing();
        tampering.apply(listing);
        EXPECT_EQ(findAssignmentFault(listing), tampering.fault);
        const Verdict verdict = verifyAssignment(listing);
        EXPECT_FALSE(verdict.passed);
        EXPECT_EQ(verdict.summary.find(std::string("invalid: ") + tampering.fault), 0U) << verdict.summary;
    }
}

}  // namespace
}  // namespace koravel
