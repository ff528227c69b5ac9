// The order a count takes the numbers in: greedy orders by width, then a local search by cost.
#include "count/count_plan.h"

#include "search/square_sum_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace koravel {
namespace {

// By turn, how many numbers wait after it: taken, with a neighbour still to come. Into waiting,
// with change as room to count in, so that a search over orders makes no arrays of its own.
void countWaitingAfter(
    const std::vector<int>& turn, const std::vector<int>& lastTurn, std::vector<int>& change, std::vector<int>& waiting)
{
    change.assign(turn.size() + 1, 0);
    for (std::size_t v = 0; v < turn.size(); ++v) {
        if (lastTurn[v] > turn[v]) {
            ++change[static_cast<std::size_t>(turn[v])];
            --change[static_cast<std::size_t>(lastTurn[v])];
        }
    }
    waiting.resize(turn.size());
    int now = 0;
    for (std::size_t t = 0; t < turn.size(); ++t)
        waiting[t] = now += change[t];
}

Plan planFor(const Graph& graph, std::vector<int> order)
{
    const std::size_t size = graph.size();
    Plan plan;
    plan.turn.assign(size, 0);
    for (std::size_t t = 0; t < size; ++t)
        plan.turn[static_cast<std::size_t>(order[t])] = static_cast<int>(t);
    plan.lastTurn.assign(size, -1);
    for (std::size_t v = 0; v < size; ++v) {
        for (const int u : graph[v])
            plan.lastTurn[v] = std::max(plan.lastTurn[v], plan.turn[static_cast<std::size_t>(u)]);
    }
    plan.slot.assign(size, -1);
    std::vector<int> freeSlots;
    int slots = 0;
    std::vector<std::vector<int>> endingAt(size);
    for (std::size_t t = 0; t < size; ++t) {
        const auto v = static_cast<std::size_t>(order[t]);
        if (plan.lastTurn[v] > static_cast<int>(t)) {
            if (freeSlots.empty()) {
                plan.slot[v] = slots++;
            } else {
                plan.slot[v] = freeSlots.back();
                freeSlots.pop_back();
            }
            endingAt[static_cast<std::size_t>(plan.lastTurn[v])].push_back(plan.slot[v]);
        }
        int alive = slots - static_cast<int>(freeSlots.size());
        plan.width = std::max(plan.width, alive);
        plan.waiting.push_back(alive);
        for (const int freed : endingAt[t])
            freeSlots.push_back(freed);
    }
    plan.order = std::move(order);
    return plan;
}

bool stopping(const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Next the number with the most neighbours already taken, ties broken by the generator; the
// best of several tries by width, which costs nothing beside the count.
std::optional<Plan> narrowPlan(const Graph& graph, const std::atomic<bool>* stop)
{
    const std::size_t size = graph.size();
    Plan best;
    best.width = std::numeric_limits<int>::max();
    std::mt19937 random(20261222);
    for (int trial = 0; trial < 64; ++trial) {
        std::vector<int> taken(size, 0);
        std::vector<bool> placed(size, false);
        std::vector<int> order;
        std::vector<double> tieBreak(size);
        for (double& value : tieBreak)
            value = std::uniform_real_distribution<double>(0, 1)(random);
        for (std::size_t step = 0; step < size; ++step) {
            if (step % 64 == 0 && stopping(stop))
                return std::nullopt;
            int next = -1;
            for (std::size_t v = 0; v < size; ++v) {
                if (placed[v])
                    continue;
                const auto better = [&](std::size_t a, std::size_t b) {
                    if (taken[a] != taken[b])
                        return taken[a] > taken[b];
                    // Fewer neighbours still to come keeps the frontier short; then chance.
                    const auto left = [&](std::size_t x) {
                        return graph[x].size() - static_cast<std::size_t>(taken[x]);
                    };
                    if (trial % 2 == 0 && left(a) != left(b))
                        return left(a) < left(b);
                    return tieBreak[a] < tieBreak[b];
                };
                if (next < 0 || better(v, static_cast<std::size_t>(next)))
                    next = static_cast<int>(v);
            }
            placed[static_cast<std::size_t>(next)] = true;
            order.push_back(next);
            for (const int u : graph[static_cast<std::size_t>(next)])
                ++taken[static_cast<std::size_t>(u)];
        }
        Plan plan = planFor(graph, std::move(order));
        if (plan.width < best.width)
            best = std::move(plan);
    }
    return best;
}

// What an order costs the count: the sum over the turns of 2 to the numbers waiting then, the
// most states each turn can hold.
class OrderCost {
public:
    explicit OrderCost(const Graph& graph)
        : graph_(graph), turn_(graph.size()), lastTurn_(graph.size()), powers_(graph.size() + 1)
    {
        for (std::size_t width = 0; width < powers_.size(); ++width)
            powers_[width] = std::ldexp(1.0, static_cast<int>(width));
    }

    double operator()(const std::vector<int>& order)
    {
        for (std::size_t t = 0; t < order.size(); ++t)
            turn_[static_cast<std::size_t>(order[t])] = static_cast<int>(t);
        for (std::size_t v = 0; v < order.size(); ++v) {
            lastTurn_[v] = -1;
            for (const int u : graph_[v])
                lastTurn_[v] = std::max(lastTurn_[v], turn_[static_cast<std::size_t>(u)]);
        }
        countWaitingAfter(turn_, lastTurn_, change_, waiting_);
        double cost = 0;
        for (const int waiting : waiting_)
            cost += powers_[static_cast<std::size_t>(waiting)];
        return cost;
    }

private:
    const Graph& graph_;
    std::vector<int> turn_;
    std::vector<int> lastTurn_;
    std::vector<int> change_;
    std::vector<int> waiting_;
    std::vector<double> powers_;
};

}  // namespace

Graph squareSumGraph(const std::vector<int>& numbers)
{
    Graph graph(numbers.size());
    for (std::size_t a = 0; a < numbers.size(); ++a) {
        for (std::size_t b = a + 1; b < numbers.size(); ++b) {
            if (IsPerfectSquare(static_cast<long long>(numbers[a]) + numbers[b])) {
                graph[a].push_back(static_cast<int>(b));
                graph[b].push_back(static_cast<int>(a));
            }
        }
    }
    return graph;
}

// Simulated annealing from the narrowest greedy order: a number moved a few turns earlier or
// later, kept when the count gets cheaper, and now and then when dearer, less often as it cools.
// Seeded, so that a count takes the same order each time.
std::optional<Plan> cheapPlan(const Graph& graph, const std::atomic<bool>* stop)
{
    std::optional<Plan> greedy = narrowPlan(graph, stop);
    const std::size_t size = graph.size();
    // A narrow frontier already costs less than the search for a better one.
    if (!greedy || greedy->width <= 18)
        return greedy;
    OrderCost cost(graph);
    std::vector<int> order = greedy->order;
    double current = cost(order);
    std::vector<int> best = order;
    double bestCost = current;
    std::mt19937 random(20261225);
    const long steps = static_cast<long>(std::min<std::size_t>(size * 3000, 300000));
    std::vector<int> moved;
    for (long step = 0; step < steps; ++step) {
        if (step % 256 == 0 && stopping(stop))
            return std::nullopt;
        const double temperature = 0.3 * (1.0 - static_cast<double>(step) / static_cast<double>(steps)) + 0.01;
        const auto from = static_cast<std::size_t>(random() % size);
        const int reach = static_cast<int>(random() % 8) + 1;
        const auto to = static_cast<std::size_t>(std::clamp<long>(
            static_cast<long>(from) + (random() % 2 == 0 ? reach : -reach), 0, static_cast<long>(size) - 1));
        moved = order;
        const int number = moved[from];
        moved.erase(moved.begin() + static_cast<long>(from));
        moved.insert(moved.begin() + static_cast<long>(to), number);
        const double candidate = cost(moved);
        // Compared by the log of the cost, which spans many powers of two.
        const double worse = std::log2(candidate) - std::log2(current);
        if (worse <= 0 || std::uniform_real_distribution<double>(0, 1)(random) < std::exp(-worse / temperature)) {
            order.swap(moved);
            current = candidate;
            if (current < bestCost) {
                bestCost = current;
                best = order;
            }
        }
    }
    return planFor(graph, std::move(best));
}

Turn turnOf(const Graph& graph, const Plan& plan, std::size_t t)
{
    Turn turn;
    const auto v = static_cast<std::size_t>(plan.order[t]);
    for (const int u : graph[v]) {
        const auto index = static_cast<std::size_t>(u);
        if (plan.turn[index] < static_cast<int>(t))
            turn.partnerBits.push_back(State{1} << plan.slot[index]);
    }
    turn.waitBit = plan.slot[v] >= 0 ? State{1} << plan.slot[v] : 0;
    // The numbers whose last neighbour has its turn now.
    for (std::size_t u = 0; u < graph.size(); ++u) {
        if (plan.slot[u] >= 0 && plan.lastTurn[u] == static_cast<int>(t))
            turn.ending |= State{1} << plan.slot[u];
    }
    return turn;
}

namespace {

// A number's windows: between its own turn or a neighbour's and its next neighbour's.
std::vector<std::pair<std::size_t, std::size_t>> windowsOf(const Graph& graph, const Plan& plan, std::size_t v)
{
    std::vector<std::size_t> bounds{static_cast<std::size_t>(plan.turn[v])};
    for (const int u : graph[v]) {
        if (plan.turn[static_cast<std::size_t>(u)] > plan.turn[v])
            bounds.push_back(static_cast<std::size_t>(plan.turn[static_cast<std::size_t>(u)]));
    }
    std::sort(bounds.begin(), bounds.end());
    std::vector<std::pair<std::size_t, std::size_t>> windows;
    for (std::size_t at = 1; at < bounds.size(); ++at)
        windows.emplace_back(bounds[at - 1], bounds[at]);
    return windows;
}

}  // namespace

// Greedily, the window that takes the most off what a piece holds, the sum over the turns of 2
// to the numbers waiting less those in chosen windows; a number once.
PieceSplit::PieceSplit(const Graph& graph, const Plan& plan, unsigned index, unsigned pieces)
{
    std::vector<int> change;
    std::vector<int> waiting;
    countWaitingAfter(plan.turn, plan.lastTurn, change, waiting);
    std::vector<int> covered(waiting.size(), 0);
    const auto mostWaiting = [&] {
        int most = 0;
        for (std::size_t t = 0; t < waiting.size(); ++t)
            most = std::max(most, waiting[t] - covered[t]);
        return most;
    };
    mostWaiting_ = mostWaiting();
    if (pieces <= 1)
        return;
    std::vector<bool> chosen(graph.size(), false);
    unsigned bits = 0;
    while (bits < 30 && (1U << bits) < pieces) {
        double bestGain = 0;
        std::size_t bestNumber = 0;
        std::pair<std::size_t, std::size_t> best;
        for (std::size_t v = 0; v < graph.size(); ++v) {
            if (chosen[v])
                continue;
            for (const auto& window : windowsOf(graph, plan, v)) {
                double gain = 0;
                for (std::size_t t = window.first; t < window.second; ++t)
                    gain += std::ldexp(1.0, waiting[t] - covered[t]);
                if (gain > bestGain) {
                    bestGain = gain;
                    bestNumber = v;
                    best = window;
                }
            }
        }
        if (bestGain == 0)
            break;
        chosen[bestNumber] = true;
        for (std::size_t t = best.first; t < best.second; ++t)
            ++covered[t];
        const auto released = static_cast<std::size_t>(plan.lastTurn[bestNumber]);
        windows_.push_back({State{1} << plan.slot[bestNumber], static_cast<std::size_t>(plan.turn[bestNumber]),
            best.first, best.second, released});
        lastRelease_ = std::max(lastRelease_, released);
        ++bits;
    }
    mostWaiting_ = mostWaiting();
    const unsigned patterns = 1U << bits;
    fixed_ = patterns - 1;
    if (patterns < pieces) {  // fewer windows than the pieces need: those beyond hold nothing
        pattern_ = index;
        empty_ = index >= patterns;
        return;
    }
    // The first pieces take two patterns each, apart only in bit 0, so that M pieces share 2^bits.
    const unsigned doubled = patterns - pieces;
    if (index < doubled) {
        fixed_ &= ~1U;
        pattern_ = 2 * index;
    } else {
        pattern_ = index + doubled;
    }
}

}  // namespace koravel
