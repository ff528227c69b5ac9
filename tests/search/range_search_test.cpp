// The search of any range: the window's report for 1 to 18, couples ruled out with a proof
// where they would leave no pairing, every pairing it finds valid, and no pairing claimed where
// one exists.
#include "count/pairing_count.h"
#include "golden.h"
#include "report/report.h"
#include "report/report_text.h"
#include "report/verification.h"
#include "search/range_search.h"
#include "search/square_sum_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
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
        (std::vector<std::string>{"Pass 2 looking for forced pairings",
            "3 has no candidate left: 1+8 and 6+10 took its partners", "", "No pairing of 1 to 10 exists"}));
    EXPECT_EQ(rangeReport(1, 10, false), (std::vector<std::string>{"", "No pairing of 1 to 10 exists"}));
}

// The numbers paired before a pass's remark: its own and earlier passes' forced pairings, and
// the couples tried before.
std::vector<bool> pairedBefore(const Report& report, std::size_t passIndex, std::size_t remarkIndex)
{
    std::vector<bool> paired(static_cast<std::size_t>(report.last - report.first + 1), false);
    const auto pair = [&](const Couple& couple) {
        paired[static_cast<std::size_t>(couple.x - report.first)] = true;
        paired[static_cast<std::size_t>(couple.y - report.first)] = true;
    };
    for (std::size_t p = 0; p <= passIndex; ++p) {
        for (const Couple& couple : report.passes[p].forcedPairings)
            pair(couple);
        const std::size_t remarks = p == passIndex ? remarkIndex : report.passes[p].remarks.size();
        for (std::size_t r = 0; r < remarks; ++r) {
            if (report.passes[p].remarks[r].kind == Remark::Kind::Choice)
                pair(report.passes[p].remarks[r].couple);
        }
    }
    return paired;
}

// How many pieces of odd count the numbers that isIn marks fall into, joined where they sum to a
// square.
template <typename IsIn>
std::size_t oddPieces(int first, int last, IsIn isIn)
{
    std::vector<bool> seen(static_cast<std::size_t>(last - first + 1), false);
    std::size_t odd = 0;
    for (int start = first; start <= last; ++start) {
        if (!isIn(start) || seen[static_cast<std::size_t>(start - first)])
            continue;
        std::size_t size = 0;
        std::vector<int> waiting{start};
        seen[static_cast<std::size_t>(start - first)] = true;
        while (!waiting.empty()) {
            const int number = waiting.back();
            waiting.pop_back();
            ++size;
            for (int other = first; other <= last; ++other) {
                if (other != number && isIn(other) && !seen[static_cast<std::size_t>(other - first)]
                    && IsPerfectSquare(number + other)) {
                    seen[static_cast<std::size_t>(other - first)] = true;
                    waiting.push_back(other);
                }
            }
        }
        odd += size % 2;
    }
    return odd;
}

// A proof that the free numbers less the couple cannot all be paired: groups of odd counts,
// apart, whose members' square partners among the free numbers lie within their own group or
// among the partners, which are fewer than the groups; and the groups are every piece of odd
// count that the free numbers fall into without the partners.
void expectProof(const Report& report, const std::vector<bool>& paired, const Remark& remark)
{
    const Obstruction& why = remark.why;
    std::vector<int> place(paired.size(), -1);  // the group of a number, or -2 for a partner
    for (const int partner : why.partners)
        place[static_cast<std::size_t>(partner - report.first)] = -2;
    for (std::size_t g = 0; g < why.groups.size(); ++g) {
        EXPECT_EQ(why.groups[g].size() % 2, 1U) << "group " << g << " has an even count";
        for (const int number : why.groups[g]) {
            ASSERT_EQ(place[static_cast<std::size_t>(number - report.first)], -1) << number << " is in two places";
            place[static_cast<std::size_t>(number - report.first)] = static_cast<int>(g);
        }
    }
    EXPECT_GT(why.groups.size(), why.partners.size());
    const auto isFree = [&](int number) {
        return number != remark.couple.x && number != remark.couple.y
            && !paired[static_cast<std::size_t>(number - report.first)];
    };
    EXPECT_EQ(why.groups.size(), oddPieces(report.first, report.last, [&](int number) {
        return isFree(number) && place[static_cast<std::size_t>(number - report.first)] != -2;
    }));
    for (std::size_t g = 0; g < why.groups.size(); ++g) {
        for (const int number : why.groups[g]) {
            EXPECT_TRUE(isFree(number)) << number;
            for (int other = report.first; other <= report.last; ++other) {
                const int at = place[static_cast<std::size_t>(other - report.first)];
                if (other != number && isFree(other) && IsPerfectSquare(number + other)) {
                    EXPECT_TRUE(at == static_cast<int>(g) || at == -2) << number << "+" << other << " leaves its group";
                }
            }
        }
    }
}

// 1 to 38's first choice would leave no pairing: it is ruled out with a proof, and the number's
// next candidate is then tried; 13 to 46 has no pairing, and each of 13's candidates is ruled out.
// In 6 to 31 and 126 to 199 a group lies apart from the augmenting search's tree.
TEST(RangeSearch, RulesOutWithAProofEveryCoupleThatLeavesNoPairing)
{
    for (const auto& [first, last, ruledOut, paired] : {std::tuple{1, 38, 1, true}, std::tuple{13, 46, 2, false},
             std::tuple{6, 31, 1, true}, std::tuple{126, 199, 1, true}}) {
        SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(last));
        const Report report = recordRangeSearch(first, last, true);
        int found = 0;
        for (std::size_t p = 0; p < report.passes.size(); ++p) {
            const std::vector<Remark>& remarks = report.passes[p].remarks;
            for (std::size_t r = 0; r < remarks.size(); ++r) {
                if (remarks[r].kind != Remark::Kind::RuledOut)
                    continue;
                ++found;
                expectProof(report, pairedBefore(report, p, r), remarks[r]);
                if (r + 1 < remarks.size()) {
                    EXPECT_EQ(remarks[r + 1].couple.x, remarks[r].couple.x) << "then the same number's next candidate";
                    EXPECT_GT(remarks[r + 1].couple.y, remarks[r].couple.y);
                }
            }
        }
        EXPECT_EQ(found, ruledOut);
        EXPECT_EQ(report.paired, paired);
        if (report.paired) {
            EXPECT_EQ(findAssignmentFault(report.finalListing, first, last), std::nullopt);
        }
    }
}

// Forced pairings alone leave one pairing; after tries, the finding says whether it is the only
// one, as the counter does.
TEST(RangeSearch, SaysWhetherThePairingFoundIsTheOnlyOne)
{
    EXPECT_EQ(recordRangeSearch(1, 18, false).finding, (Finding{0, true}));
    EXPECT_EQ(recordRangeSearch(1, 26, false).finding, (Finding{2, false}));
    for (const int first : {0, 1, 4}) {
        for (int last = first + 1; last - first < 50; last += 2) {
            const Report report = recordRangeSearch(first, last, false);
            if (report.paired) {
                SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(last));
                EXPECT_EQ(report.finding.only, countPairings(numbersOf(first, last)).count == 1);
            }
        }
    }
}

// A couple forced by ruling out the rest is no try, nor is anything forced after it until one:
// "found after k tries" counts the "trying" lines, and "under the choices" follows the first.
TEST(RangeSearch, CountsAsTriesOnlyTheCouplesTried)
{
    struct Case {
        int first, last, tries;
        bool only;
    };
    for (const auto& [first, last, tries, only] : {Case{6, 31, 0, true}, Case{30, 71, 0, true}, Case{48, 97, 0, true},
             Case{96, 161, 0, true}, Case{1, 38, 8, false}, Case{1, 26, 2, false}}) {
        SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(last));
        EXPECT_EQ(recordRangeSearch(first, last, false).finding, (Finding{tries, only}));
    }
    for (const int first : {0, 1, 6, 30}) {
        for (int last = first + 1; last - first < 120; last += 2) {
            SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(last));
            const std::vector<std::string> lines = rangeReport(first, last, true);
            int trying = 0;
            for (const std::string& line : lines) {
                trying += line.starts_with("Nothing forced: trying");
                if (line.starts_with("Forced under the choices")) {
                    EXPECT_GT(trying, 0) << line;
                }
            }
            const Report report = recordRangeSearch(first, last, false);
            EXPECT_EQ(report.finding.tries, trying);
            if (report.paired) {
                EXPECT_EQ(std::count(lines.begin(), lines.end(), doneLine(report.finding)), 1);
            }
        }
    }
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
    // Where a floating-point root is off by one.
    constexpr long long Big = 3037000499LL;
    EXPECT_TRUE(IsPerfectSquare(Big * Big));
    EXPECT_FALSE(IsPerfectSquare(Big * Big - 1));
    EXPECT_FALSE(IsPerfectSquare(Big * Big + 1));
}

// Each number's square partners, and no others, ascending.
TEST(SquareSumGraph, ListsEachNumbersSquarePartners)
{
    for (const auto& [first, last] : {std::pair{1, 18}, std::pair{0, 25}, std::pair{99941, 100000}, std::pair{5, 5}}) {
        const SquareSumGraph graph(first, last);
        for (int x = first; x <= last; ++x) {
            std::vector<int> expected;
            for (int y = first; y <= last; ++y) {
                if (y != x && IsPerfectSquare(x + y))
                    expected.push_back(y);
            }
            const auto listed = graph.partnersOf(x);
            EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), expected) << x;
        }
    }
}

}  // namespace
}  // namespace koravel
