/*
 * Judges the couples made so far on a board and words one hint about them. boardHint builds a
 * Board, which marks the numbers still free, and then asks in a fixed order whether all are
 * paired, whether the range has a pairing at all, and whether this board can still be finished.
 * The order matters: deadBoardHint needs a range that has a pairing, and fewestPartnersHint needs
 * a free number and a board that can be finished. PairingWitness answers these questions from
 * flags that say which numbers are to be paired.
 */
#include "play/board_hint.h"

#include "report/report_text.h"
#include "search/pairing_witness.h"
#include "search/square_sum_graph.h"

#include <algorithm>

namespace koravel {
namespace {

// The smaller number comes first whichever way round the couple is held: x 18 and y 7 give "7+18".
std::string coupleName(const Couple& couple)
{
    return std::to_string(std::min(couple.x, couple.y)) + "+" + std::to_string(std::max(couple.x, couple.y));
}

// A number's flag sits at number - first, so the couples must lie within the range. free_
// describes the board as it stands; questions about other boards build flags of their own.
class Board {
public:
    Board(int first, int last, const std::vector<Couple>& made)
        : graph_(first, last), witness_(graph_), made_(made), free_(static_cast<std::size_t>(graph_.size()), true)
    {
        for (const Couple& couple : made) {
            free_[offset(couple.x)] = false;
            free_[offset(couple.y)] = false;
        }
    }

    std::string rangeName() const { return std::to_string(graph_.first()) + " to " + std::to_string(graph_.last()); }

    bool solved() const
    {
        return std::none_of(free_.begin(), free_.end(), [](bool isFree) { return isFree; });
    }

    bool rangeHasAPairing()
    {
        const std::vector<bool> all(free_.size(), true);
        return witness_.canPairAll(all);
    }

    bool canBeFinished() { return witness_.canPairAll(free_); }

    // Whether some pairing of the whole range holds the couple.
    bool inSomePairing(const Couple& couple)
    {
        // Starts from the full range and leaves out only this couple: if all the others can be
        // paired, adding the couple gives a pairing that holds it. The other couples made play no
        // part.
        std::vector<bool> all(free_.size(), true);
        Obstruction why;
        return witness_.canPairAllBut(all, couple.x, couple.y, why);
    }

    // Whether the board can be finished with the couple at index taken back.
    bool finishedWithout(std::size_t index)
    {
        // Works on a copy, so that trying one couple after another leaves the board itself as it
        // was.
        std::vector<bool> free = free_;
        free[offset(made_[index].x)] = true;
        free[offset(made_[index].y)] = true;
        return witness_.canPairAll(free);
    }

    // Whether the board of the first count couples made can be finished.
    bool firstCanBeFinished(std::size_t count)
    {
        std::vector<bool> free(free_.size(), true);
        for (std::size_t at = 0; at < count; ++at) {
            free[offset(made_[at].x)] = false;
            free[offset(made_[at].y)] = false;
        }
        return witness_.canPairAll(free);
    }

    // Whether pairing number with partner leaves the rest of the free numbers a pairing.
    bool leadsToAPairing(int number, int partner)
    {
        Obstruction why;
        return witness_.canPairAllBut(free_, number, partner, why);
    }

    std::vector<int> freePartnersOf(int number) const
    {
        std::vector<int> partners;
        for (const int partner : graph_.partnersOf(number)) {
            if (free_[offset(partner)])
                partners.push_back(partner);
        }
        return partners;
    }

    std::vector<int> freeNumbers() const
    {
        std::vector<int> numbers;
        for (int number = graph_.first(); number <= graph_.last(); ++number) {
            if (free_[offset(number)])
                numbers.push_back(number);
        }
        return numbers;
    }

    const std::vector<Couple>& made() const { return made_; }

private:
    std::size_t offset(int number) const { return static_cast<std::size_t>(number - graph_.first()); }

    // Members are initialized in the order declared here: witness_ is built from graph_, and free_
    // takes its length from it, so graph_ must stay first.
    SquareSumGraph graph_;
    PairingWitness witness_;
    std::vector<Couple> made_;
    std::vector<bool> free_;
};

BoardHint takeBack(const Couple& couple, std::string text)
{
    BoardHint hint;
    hint.kind = BoardHint::Kind::TakeBack;
    hint.number = couple.x;
    hint.takeBack = couple;
    hint.text = std::move(text);
    return hint;
}

// A board that cannot be finished: the latest couple in no pairing at all; else the latest
// couple without which it can be finished; else the first couple that made it unfinishable.
// Each names a couple of the board, so that taking the named ones back ends at a board that can
// be finished.
BoardHint deadBoardHint(Board& board)
{
    const std::vector<Couple>& made = board.made();
    // at is unsigned, so it is tested before it is lowered: three couples are visited as 2, 1, 0,
    // and an empty list is not entered.
    for (std::size_t at = made.size(); at-- > 0;) {
        if (!board.inSomePairing(made[at]))
            return takeBack(
                made[at], coupleName(made[at]) + " is in no pairing of " + board.rangeName() + ": take it back.");
    }
    for (std::size_t at = made.size(); at-- > 0;) {
        if (board.finishedWithout(at)) {
            return takeBack(made[at],
                "the numbers still free cannot all be paired, but without " + coupleName(made[at])
                    + " they can: take it back.");
        }
    }
    // made holds a couple here, as an empty board of a range that has a pairing could be finished.
    // If the first couple can stay but the first two cannot, count goes from 1 to 2 and the second
    // is named. The full list needs no test, being known to fail.
    std::size_t count = 1;
    while (count < made.size() && board.firstCanBeFinished(count))
        ++count;
    const Couple& last = made[count - 1];
    return takeBack(last,
        "no pairing holds all your couples: take back " + coupleName(last)
            + ", the first that cannot stay with those made before it.");
}

BoardHint fewestPartnersHint(Board& board)
{
    const std::vector<int> free = board.freeNumbers();
    int fewest = free.front();
    std::size_t partnersOfFewest = board.freePartnersOf(fewest).size();
    for (const int number : free) {
        const std::size_t partners = board.freePartnersOf(number).size();
        // Strictly fewer, so that a tie keeps the smallest number, freeNumbers listing them in
        // rising order.
        if (partners < partnersOfFewest) {
            fewest = number;
            partnersOfFewest = partners;
        }
    }
    BoardHint hint;
    hint.number = fewest;
    const std::vector<int> partners = board.freePartnersOf(fewest);
    if (partners.size() == 1) {
        hint.kind = BoardHint::Kind::OnlyPartner;
        hint.partner = partners.front();
        hint.text = std::to_string(fewest) + " can dance only with " + std::to_string(hint.partner) + ".";
        return hint;
    }
    hint.kind = BoardHint::Kind::FewestPartners;
    for (const int partner : partners)
        (board.leadsToAPairing(fewest, partner) ? hint.leading : hint.leadingNowhere).push_back(partner);
    // leading cannot be empty: the board can be finished, and the pairing that finishes it gives
    // this number one of the partners just tried.
    hint.partner = hint.leading.front();
    hint.text = "nothing is forced: " + std::to_string(fewest) + " has the fewest partners left, "
        + numbersText(partners) + "; ";
    if (hint.leadingNowhere.empty()) {
        // At least two partners remain here, a single one having returned above, so "both" is for
        // two and "each" for three or more.
        hint.text += (partners.size() == 2 ? "both lead" : "each leads");
        hint.text += " to a pairing.";
        return hint;
    }
    hint.text += (hint.leading.size() == 1 ? "only " : "") + numbersText(hint.leading)
        + (hint.leading.size() == 1 ? " leads" : " lead") + " to a pairing, " + numbersText(hint.leadingNowhere)
        + (hint.leadingNowhere.size() == 1 ? " leaves" : " leave") + " the rest without one.";
    return hint;
}

}  // namespace

BoardHint boardHint(int first, int last, const std::vector<Couple>& made)
{
    Board board(first, last, made);
    // An empty BoardHint is the answer for a solved board: its kind is Solved by default, with no
    // text.
    if (board.solved())
        return {};
    // Asked before the board is judged: without any pairing of the range, deadBoardHint would
    // blame a couple that is not the cause, or read past the end of made on an empty board.
    if (!board.rangeHasAPairing()) {
        BoardHint hint;
        hint.kind = BoardHint::Kind::NoPairingAtAll;
        hint.text = noPairingLine(first, last) + ": no board of it can be finished.";
        return hint;
    }
    if (!board.canBeFinished())
        return deadBoardHint(board);
    return fewestPartnersHint(board);
}

}  // namespace koravel
