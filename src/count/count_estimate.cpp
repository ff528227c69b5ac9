#include "count/count_estimate.h"

#include "search/pairing_witness.h"
#include "search/square_sum_graph.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace koravel {
namespace {

// Enough that the share is known to a few per cent where it is more than a tenth.
constexpr int Samples = 600;
// The widest turns are looked at; the count's peak is at one of them.
constexpr std::size_t TurnsLookedAt = 8;

bool isRange(const std::vector<int>& numbers)
{
    for (std::size_t at = 1; at < numbers.size(); ++at) {
        if (numbers[at] != numbers[at - 1] + 1)
            return false;
    }
    return !numbers.empty();
}

}  // namespace

double estimatePeakStates(const std::vector<int>& numbers, const Plan& plan, const PieceSplit& split)
{
    if (!isRange(numbers))
        return 0;
    const SquareSumGraph squares(numbers.front(), numbers.back());
    PairingWitness witness(squares);
    // By turn, the numbers that still wait once it is over and that the piece leaves open.
    std::vector<int> waitingAfter(numbers.size(), 0);
    for (std::size_t v = 0; v < numbers.size(); ++v) {
        for (int t = plan.turn[v]; t < plan.lastTurn[v]; ++t)
            ++waitingAfter[static_cast<std::size_t>(t)];
    }
    for (std::size_t t = 0; t < waitingAfter.size(); ++t)
        waitingAfter[t] -= split.fixedAt(t);
    std::vector<std::size_t> turns(numbers.size());
    std::iota(turns.begin(), turns.end(), std::size_t{0});
    std::stable_sort(
        turns.begin(), turns.end(), [&](std::size_t a, std::size_t b) { return waitingAfter[a] > waitingAfter[b]; });
    turns.resize(std::min(turns.size(), TurnsLookedAt));
    std::mt19937_64 random(20270102);
    double peak = 0;
    for (const std::size_t t : turns) {
        std::vector<std::size_t> waiting;
        std::vector<bool> free(numbers.size(), false);
        for (std::size_t v = 0; v < numbers.size(); ++v) {
            if (static_cast<std::size_t>(plan.turn[v]) > t)
                continue;
            free[v] = true;
            if (static_cast<std::size_t>(plan.lastTurn[v]) > t)
                waiting.push_back(v);
        }
        int reached = 0;
        for (int sample = 0; sample < Samples; ++sample) {
            State state = 0;
            std::vector<bool> paired = free;
            for (const std::size_t v : waiting) {
                if (random() % 2 == 0)
                    continue;
                state |= State{1} << plan.slot[v];
                paired[v] = false;
            }
            if (split.keeps(t, state) && witness.canPairAll(paired))
                ++reached;
        }
        peak = std::max(peak, std::ldexp(static_cast<double>(reached) / Samples, static_cast<int>(waiting.size())));
    }
    return peak;
}

}  // namespace koravel
