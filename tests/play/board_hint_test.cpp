// Hints on random boards, mistakes among their couples, each checked against this test's own
// matching: a forced partner really is the only one, a couple to take back really blocks the
// board, and following the hints from a board that can be finished ends solved.
#include "play/board_hint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

namespace koravel {
namespace {

bool isSquare(int sum)
{
    const int root = static_cast<int>(std::lround(std::sqrt(sum)));
    return root * root == sum;
}

// Whether the numbers of a mask (bit i: first + i) can all be paired: a number with no partner
// left fails, one with a single partner takes it, else the one with the fewest tries each of
// them; the masks found unpairable are remembered.
class OwnMatching {
public:
    OwnMatching(int first, int last)
    {
        for (int offset = 0; offset <= last - first; ++offset) {
            std::uint64_t partners = 0;
            for (int other = 0; other <= last - first; ++other) {
                if (other != offset && isSquare(2 * first + offset + other))
                    partners |= std::uint64_t{1} << other;
            }
            partners_.push_back(partners);
        }
    }

    bool canPairAll(std::uint64_t free)
    {
        if (free == 0)
            return true;
        if (failed_.count(free) != 0)
            return false;
        int fewest = -1;
        std::uint64_t fewestPartners = 0;
        for (std::uint64_t rest = free; rest != 0; rest &= rest - 1) {
            const int number = std::countr_zero(rest);
            const std::uint64_t partners = partners_[static_cast<std::size_t>(number)] & free;
            if (fewest < 0 || std::popcount(partners) < std::popcount(fewestPartners)) {
                fewest = number;
                fewestPartners = partners;
            }
        }
        for (std::uint64_t rest = fewestPartners; rest != 0; rest &= rest - 1) {
            const std::uint64_t both = (std::uint64_t{1} << fewest) | (rest & (~rest + 1));
            if (canPairAll(free & ~both))
                return true;
        }
        failed_.insert(free);
        return false;
    }

private:
    std::vector<std::uint64_t> partners_;  // by offset, as a mask
    std::unordered_set<std::uint64_t> failed_;
};

struct Board {
    int first;
    int last;
    std::vector<Couple> made;

    std::uint64_t bit(int number) const { return std::uint64_t{1} << (number - first); }
    std::uint64_t freeMask() const
    {
        std::uint64_t free
            = (last - first + 1 == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last - first + 1)) - 1);
        for (const Couple& couple : made)
            free &= ~(bit(couple.x) | bit(couple.y));
        return free;
    }
    std::vector<int> freePartnersOf(int number) const
    {
        const std::uint64_t free = freeMask();
        std::vector<int> partners;
        for (int other = first; other <= last; ++other) {
            if (other != number && (free & bit(other)) != 0 && isSquare(number + other))
                partners.push_back(other);
        }
        return partners;
    }
    void takeBack(const Couple& couple) { made.erase(std::find(made.begin(), made.end(), couple)); }
};

// Checks the hint on the board against the own matching; true where it lets the board be
// followed on (a couple to make or to take back).
void expectTrue(const Board& board, const BoardHint& hint, OwnMatching& own)
{
    const std::uint64_t free = board.freeMask();
    SCOPED_TRACE(hint.text);
    switch (hint.kind) {
    case BoardHint::Kind::Solved: EXPECT_EQ(free, 0U); return;
    case BoardHint::Kind::NoPairingAtAll:
        EXPECT_FALSE(own.canPairAll(Board{board.first, board.last, {}}.freeMask()));
        return;
    case BoardHint::Kind::OnlyPartner:
        ASSERT_TRUE(own.canPairAll(free)) << "a board that cannot be finished is told so";
        EXPECT_EQ(board.freePartnersOf(hint.number), std::vector<int>{hint.partner});
        return;
    case BoardHint::Kind::FewestPartners: {
        ASSERT_TRUE(own.canPairAll(free)) << "a board that cannot be finished is told so";
        const std::vector<int> partners = board.freePartnersOf(hint.number);
        for (int number = board.first; number <= board.last; ++number) {
            if ((free & board.bit(number)) != 0) {
                EXPECT_GE(board.freePartnersOf(number).size(), partners.size()) << number << " has fewer partners";
            }
        }
        for (const int partner : partners) {
            const bool leads = own.canPairAll(free & ~(board.bit(hint.number) | board.bit(partner)));
            const auto& told = leads ? hint.leading : hint.leadingNowhere;
            EXPECT_NE(std::find(told.begin(), told.end(), partner), told.end()) << partner << " is told wrongly";
        }
        EXPECT_EQ(hint.leading.size() + hint.leadingNowhere.size(), partners.size());
        ASSERT_FALSE(hint.leading.empty());
        EXPECT_EQ(hint.partner, hint.leading.front());
        return;
    }
    case BoardHint::Kind::TakeBack: {
        EXPECT_FALSE(own.canPairAll(free)) << "a board that can be finished has nothing to take back";
        ASSERT_TRUE(hint.takeBack);
        EXPECT_NE(std::find(board.made.begin(), board.made.end(), *hint.takeBack), board.made.end());
        if (hint.text.find("is in no pairing of") != std::string::npos) {
            const Board alone{board.first, board.last, {*hint.takeBack}};
            EXPECT_FALSE(own.canPairAll(alone.freeMask()));
        }
        return;
    }
    }
}

// From the board, the hints followed until solved: each couple they name made, each couple they
// name to take back taken back. They end, and end solved.
void expectHintsSolve(Board board, OwnMatching& own)
{
    const std::size_t most = 2 * board.made.size() + static_cast<std::size_t>(board.last - board.first + 1);
    for (std::size_t followed = 0; followed <= most; ++followed) {
        const BoardHint hint = boardHint(board.first, board.last, board.made);
        expectTrue(board, hint, own);
        if (hint.kind == BoardHint::Kind::Solved)
            return;
        if (hint.kind == BoardHint::Kind::TakeBack)
            board.takeBack(*hint.takeBack);
        else
            board.made.push_back({hint.number, hint.partner});
    }
    ADD_FAILURE() << "the hints went on past every couple";
}

TEST(BoardHint, IsTrueOnRandomBoardsWithMistakesAndFollowedEndsSolved)
{
    std::mt19937 random(20270104);
    for (const int last : {16, 18, 26, 38, 50}) {
        SCOPED_TRACE("1 to " + std::to_string(last));
        OwnMatching own(1, last);
        for (int round = 0; round < 1000; ++round) {
            Board board{1, last, {}};
            // Random couples of free numbers, some of them mistakes, until none is left.
            for (;;) {
                std::vector<Couple> open;
                for (int x = 1; x <= last; ++x) {
                    for (const int y : board.freePartnersOf(x)) {
                        if (x < y)
                            open.push_back({x, y});
                    }
                }
                const std::size_t stopAt = std::uniform_int_distribution<std::size_t>(0, 12)(random);
                if (open.empty() || board.made.size() >= stopAt)
                    break;
                board.made.push_back(open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random)]);
                expectTrue(board, boardHint(1, last, board.made), own);
            }
            expectHintsSolve(board, own);
            if (HasFailure())
                return;
        }
    }
}

// Boards a pupil meets: a couple in no pairing named at once, a number forced where the search's
// own pass would not yet say so, and with nothing paired no word of taking back.
TEST(BoardHint, NamesTheCoupleToTakeBackAndSaysWhatIsTrue)
{
    struct Case {
        int first;
        int last;
        std::vector<Couple> made;
        const char* text;
    };
    const Case cases[] = {
        {1, 16, {{2, 14}}, "2+14 is in no pairing of 1 to 16: take it back."},
        {1, 18, {{7, 9}}, "7+9 is in no pairing of 1 to 18: take it back."},
        {1, 18, {}, "16 can dance only with 9."},
        {1, 6, {}, "No pairing of 1 to 6 exists: no board of it can be finished."},
        {1, 26, {}, "18 can dance only with 7."},
        {1, 26, {{18, 7}, {9, 16}, {20, 5}},
            "nothing is forced: 2 has the fewest partners left, 14 and 23; both lead to a pairing."},
        {1, 38, {{1, 8}, {4, 21}}, "28 can dance only with 36."},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(std::to_string(one.first) + " to " + std::to_string(one.last));
        EXPECT_EQ(boardHint(one.first, one.last, one.made).text, one.text);
    }
}

}  // namespace
}  // namespace koravel
