// What a frontier count needs before it starts: the square-sum graph of the numbers, by index,
// and an order of them chosen by what it costs the count, with where each number waits.
#pragma once

#include <cstdint>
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
// most states each turn can hold.
Plan cheapPlan(const Graph& graph);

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

}  // namespace koravel
