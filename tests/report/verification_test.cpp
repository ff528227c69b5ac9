// The independent check: faults of a listing, and the exhaustive count.
#include "report/report.h"
#include "report/verification.h"
#include "search/pairing_search.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace koravel {
namespace {

// Checks the verifier against listings known to be right, ambiguous or broken. searchedListing
// supplies the search's own result for 1 to 18, which one test accepts as it is and another
// damages one way at a time; listingOf builds a listing for a wider range from bare couples.
// findAssignmentFault judges the listing alone, countSquareSumPairings counts the pairings of a
// range, and verifyAssignment puts both into a verdict with a summary.
std::vector<Couple> searchedListing()
{
    return recordSearch(false).finalListing;
}

// A listing in the search's form, each couple from both of its members.
std::vector<Couple> listingOf(const std::vector<Couple>& couples)
{
    // Number n's line sits at index n - 1, so the couples must use each number from 1 to twice
    // their count exactly once. A larger number would write past the end, and a repeated one would
    // overwrite a line.
    std::vector<Couple> listing(couples.size() * 2);
    for (const Couple& couple : couples) {
        listing[static_cast<std::size_t>(couple.x - 1)] = couple;
        listing[static_cast<std::size_t>(couple.y - 1)] = {couple.y, couple.x};
    }
    return listing;
}

TEST(Verification, AcceptsTheSearchedAssignmentAsTheOnlyOne)
{
    EXPECT_EQ(countSquareSumPairings(1, MaxNumber), 1);
    const Verdict verdict = verifyAssignment(searchedListing(), 1, MaxNumber);
    EXPECT_TRUE(verdict.passed);
    EXPECT_EQ(verdict.summary,
        "valid and unique: every number is paired once, symmetrically, with a square sum, and an exhaustive "
        "search finds 1 square-sum pairing of 1 to 18; the hostess dances with 15");
}

TEST(Verification, CountsPairingsOfOtherRanges)
{
    struct Range {
        int maxNumber;
        long long pairings;
        const char* why;
    };
    // The empty range 1 to 0 counts as one pairing, the one without couples, while a range that
    // cannot be paired counts as 0.
    const std::vector<Range> ranges = {
        {0, 1, "nobody left to pair"},
        {2, 0, "1+2 is no square"},
        {8, 1, "8 has only 1, then 7 only 2, 6 only 3: 1+8, 2+7, 3+6, 4+5"},
        {9, 0, "an odd count of numbers"},
        {10, 0, "2 and 9 both have 7 as their only partner"},
        {26, 6, "sums of 36 and 49 appear, which the search's square test does not know"},
        {MaxCountedNumber, 36, "the largest range counted"},
    };
    for (const Range& range : ranges)
        EXPECT_EQ(countSquareSumPairings(1, range.maxNumber), range.pairings)
            << "1 to " << range.maxNumber << ": " << range.why;
    // 8 can only take 1, so 15 takes 10, 6 takes 3 and 13 takes 12. Then 0+4 leads to 7+9, 2+14
    // and 5+11, while 0+9 leads to 2+7, 11+14 and 4+5: two pairings.
    EXPECT_EQ(countSquareSumPairings(0, 15), 2) << "0 to 15: 0+4 and 0+9 are squares too";
    // A range beyond either limit throws instead of returning a count, so it cannot be mistaken
    // for a range with 0 pairings.
    EXPECT_THROW(countSquareSumPairings(-1, 4), std::out_of_range);
    EXPECT_THROW(countSquareSumPairings(1, MaxCountedNumber + 1), std::out_of_range);
}

TEST(Verification, TellsAValidPairingThatIsNotTheOnlyOne)
{
    const std::vector<Couple> listing = listingOf({{1, 15}, {2, 14}, {3, 22}, {4, 21}, {5, 20}, {6, 19}, {7, 18},
        {8, 17}, {9, 16}, {10, 26}, {11, 25}, {12, 24}, {13, 23}});
    // A listing without a fault may still be one of several, so uniqueness shows only in the
    // verdict.
    EXPECT_EQ(findAssignmentFault(listing, 1, 26), std::nullopt);
    const Verdict verdict = verifyAssignment(listing, 1, 26);
    EXPECT_FALSE(verdict.passed);
    EXPECT_EQ(verdict.summary, "valid but not unique: an exhaustive search finds 6 square-sum pairings of 1 to 26");
    // Where the search itself says its pairing is not the only one, that holds.
    const Verdict said = verifyAssignment(listing, 1, 26, false);
    EXPECT_TRUE(said.passed);
    EXPECT_EQ(said.summary,
        "valid, one of many, as the search says: an exhaustive search finds 6 square-sum pairings of 1 to 26");
    // This listing has no fault, but 1 to 18 has a single pairing, so saying that it is one of
    // many must fail the verdict.
    const Verdict wrong = verifyAssignment(recordSearch(false).finalListing, 1, 18, false);
    EXPECT_FALSE(wrong.passed) << wrong.summary;
}

TEST(Verification, NamesTheFirstFaultOfABrokenListing)
{
    struct Tampering {
        const char* fault;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*apply)(std::vector<Couple>&);
    };
    // Some listings break several rules, so the cases also fix which fault is named first. 1+19 is
    // out of range and its sum, 20, is no square, yet the range is reported; 1+2 has a sum of 3
    // and is not returned by 2's line, yet the sum is reported. 1+3 makes the square 4, which
    // leaves only the missing return.
    const std::vector<Tampering> cases = {
        {"the listing has 17 lines, not 18",
            [](std::vector<Couple>& l) {
                l.pop_back();
            }},
        {"line 2 lists 3 instead of 2",
            [](std::vector<Couple>& l) {
                std::swap(l[1], l[2]);
            }},
        {"1+0 is not a couple of two different numbers from 1 to 18",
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
                l[0].y = 3;
            }},
    };
    for (const Tampering& tampering : cases) {
        // A fresh listing for each case keeps one tampering from hiding the next.
        std::vector<Couple> listing = searchedListing();
        tampering.apply(listing);
        EXPECT_EQ(findAssignmentFault(listing, 1, MaxNumber), tampering.fault);
        const Verdict verdict = verifyAssignment(listing, 1, MaxNumber);
        EXPECT_FALSE(verdict.passed);
        // Position 0 means that the summary starts with the fault; what follows it is left open.
        EXPECT_EQ(verdict.summary.find(std::string("invalid: ") + tampering.fault), 0U) << verdict.summary;
    }
}

}  // namespace
}  // namespace koravel
