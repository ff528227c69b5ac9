// What a frontier count needs before it starts: the square-sum graph of the numbers, by index,
// and an order of them chosen by what it costs the count, with where each number waits.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace koravel {

// The numbers still waiting for a partner, one bit each in a slot.
using State = std::uint64_t;

using Graph = std::vector<std::vector<int>>;  // neighbours by index into the numbers

Graph squareSumGraph(const std::vector<int>& numbers);

// Where each number waits: from its own turn to its last neighbour's, in a slot of its own.
struct Plan {
    std::vector<int> order;  // indices into the numbers
    std::vector<int> turn;  // turn[index]
    std::vector<int> lastTurn;  // the turn of the index's last neighbour
    std::vector<int> slot;  // -1 for a number that never waits
    std::vector<int> waiting;  // by turn, how many numbers wait after it
    int width = 0;
};

// The order of least cost found: the sum over its turns of 2 to the numbers waiting then, the
// most states each turn can hold; nothing once stop is set, which the search looks at often.
std::optional<Plan> cheapPlan(const Graph& graph, const std::atomic<bool>* stop = nullptr);

// What one turn does to a state: its number is paired with one of the waiting partners, or waits
// itself; a state in which a number still waits past its last neighbour's turn ends.
struct Turn {
    std::vector<State> partnerBits;
    State waitBit = 0;  // 0 for a number that never waits
    State ending = 0;

    // Each state that state leads to.
    template <typename Visit>
    void advance(State state, Visit visit) const
    {
        for (const State bit : partnerBits) {
            if ((state & bit) != 0 && ((state & ~bit) & ending) == 0)
                visit(state & ~bit);
        }
        if (waitBit != 0 && ((state | waitBit) & ending) == 0)
            visit(state | waitBit);
    }
};

Turn turnOf(const Graph& graph, const Plan& plan, std::size_t t);

// How the pieces of a count part: each of a few numbers is told whether it is still waiting
// after a turn at which it can be neither paired nor left, one from which its next neighbour's
// turn is far (its window); each piece takes the patterns that agree on some of these bits (all of
// them, or all but one where the pieces are fewer than the patterns). A state that disagrees ends
// at once, so that in a window its number's bit is fixed and the piece holds about half the states
// there. Each bit is told apart on its own, so a piece's patterns are exactly those its fixed bits
// allow. The windows are chosen to cover the turns that hold the most states. The pieces'
// pairings are disjoint, so their counts add up to the whole.
class PieceSplit {
public:
    PieceSplit(const Graph& graph, const Plan& plan, unsigned index, unsigned pieces);

    // Whether the state after turn t may still lead to the piece's pairings.
    bool keeps(std::size_t t, State state) const
    {
        if (empty_ || t >= lastRelease_)
            return !empty_;
        unsigned waits = 0;
        unsigned paired = 0;
        for (std::size_t bit = 0; bit < windows_.size(); ++bit) {
            const Window& window = windows_[bit];
            if (t < window.taken || t >= window.released)
                continue;
            // Paired before the window's end means paired in it; waiting from its start on, that
            // it waits in it.
            if ((state & window.slotBit) == 0) {
                if (t < window.end)
                    paired |= 1U << bit;
            } else if (t >= window.start) {
                waits |= 1U << bit;
            }
        }
        return (paired & fixed_ & pattern_) == 0 && (waits & fixed_ & ~pattern_) == 0;
    }

    // The most numbers whose waiting is open after a turn: 2 to it bounds the states a turn holds.
    int mostWaiting() const { return mostWaiting_; }

    // How many numbers the piece fixes as waiting or not after turn t.
    int fixedAt(std::size_t t) const
    {
        int fixed = 0;
        for (std::size_t bit = 0; bit < windows_.size(); ++bit)
            fixed += (fixed_ >> bit & 1U) != 0 && t >= windows_[bit].start && t < windows_[bit].end ? 1 : 0;
        return fixed;
    }

private:
    struct Window {
        State slotBit = 0;
        std::size_t taken = 0;  // the number's turn
        std::size_t start = 0;  // from the turn of a neighbour (or its own)
        std::size_t end = 0;  // to its next neighbour's
        std::size_t released = 0;  // its last neighbour's turn, where its slot ends
    };

    std::vector<Window> windows_;  // by pattern bit
    unsigned fixed_ = 0;  // the bits the piece fixes
    unsigned pattern_ = 0;  // their values: 1 for waiting in the window
    bool empty_ = false;  // a piece beyond the patterns
    std::size_t lastRelease_ = 0;  // from here on every state is kept
    int mostWaiting_ = 0;
};

}  // namespace koravel
