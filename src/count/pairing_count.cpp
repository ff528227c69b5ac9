// The frontier dynamic program: the numbers are taken in an order chosen for a narrow frontier;
// a state is the set of numbers taken but still waiting for a partner, one bit each in a slot
// held from the number's turn to its last neighbour's; the states of each step live in flat
// open-addressing tables, one shard per thread.
#include "pairing_count.h"

#include "square_sum_graph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <thread>

namespace koravel {
namespace {

using State = std::uint64_t;
constexpr State Empty = std::numeric_limits<State>::max();
constexpr int MaxWidth = 63;

using Graph = std::vector<std::vector<int>>;  // neighbours by index into the numbers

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

// Where each number waits: from its own turn to its last neighbour's, in a slot of its own.
struct Plan {
    std::vector<int> order;  // indices into the numbers
    std::vector<int> turn;  // turn[index]
    std::vector<int> lastTurn;  // the turn of the index's last neighbour
    std::vector<int> slot;  // -1 for a number that never waits
    int width = 0;
};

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
        for (const int freed : endingAt[t])
            freeSlots.push_back(freed);
    }
    plan.order = std::move(order);
    return plan;
}

// Next the number with the most neighbours already taken, ties broken by the generator; the
// best of several tries by width, which costs nothing beside the count.
Plan narrowPlan(const Graph& graph)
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
        : graph_(graph), turn_(graph.size()), change_(graph.size() + 1), powers_(graph.size() + 1)
    {
        for (std::size_t width = 0; width < powers_.size(); ++width)
            powers_[width] = std::ldexp(1.0, static_cast<int>(width));
    }

    double operator()(const std::vector<int>& order)
    {
        const std::size_t size = order.size();
        for (std::size_t t = 0; t < size; ++t)
            turn_[static_cast<std::size_t>(order[t])] = static_cast<int>(t);
        std::fill(change_.begin(), change_.end(), 0);
        for (std::size_t v = 0; v < size; ++v) {
            int last = -1;
            for (const int u : graph_[v])
                last = std::max(last, turn_[static_cast<std::size_t>(u)]);
            if (last > turn_[v]) {
                ++change_[static_cast<std::size_t>(turn_[v])];
                --change_[static_cast<std::size_t>(last)];
            }
        }
        double cost = 0;
        int waiting = 0;
        for (std::size_t t = 0; t < size; ++t) {
            waiting += change_[t];
            cost += powers_[static_cast<std::size_t>(waiting)];
        }
        return cost;
    }

private:
    const Graph& graph_;
    std::vector<int> turn_;
    std::vector<int> change_;
    std::vector<double> powers_;
};

// Simulated annealing from the narrowest greedy order: a number moved a few turns earlier or
// later, kept when the count gets cheaper, and now and then when dearer, less often as it cools.
// Seeded, so that a count takes the same order each time.
Plan cheapPlan(const Graph& graph)
{
    Plan greedy = narrowPlan(graph);
    const std::size_t size = graph.size();
    // A narrow frontier already costs less than the search for a better one.
    if (greedy.width <= 18)
        return greedy;
    OrderCost cost(graph);
    std::vector<int> order = greedy.order;
    double current = cost(order);
    std::vector<int> best = order;
    double bestCost = current;
    std::mt19937 random(20261225);
    const long steps = static_cast<long>(std::min<std::size_t>(size * 3000, 300000));
    std::vector<int> moved;
    for (long step = 0; step < steps; ++step) {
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

std::string sizeName(std::size_t bytes)
{
    const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    while (unit + 1 < std::size(units) && bytes >= 1024 && bytes % 1024 == 0) {
        bytes /= 1024;
        ++unit;
    }
    return std::to_string(bytes) + " " + units[unit];
}

std::uint64_t mix(State state)
{
    state ^= state >> 33;
    state *= 0xff51afd7ed558ccdULL;
    state ^= state >> 33;
    state *= 0xc4ceb9fe1a85ec53ULL;
    return state ^ (state >> 33);
}

// A flat open-addressing table from states to counts, grown by doubling.
class StateTable {
public:
    void clear()
    {
        std::fill(keys_.begin(), keys_.end(), Empty);
        used_ = 0;
    }

    void release()
    {
        keys_ = {};
        counts_ = {};
        used_ = 0;
    }

    std::size_t size() const { return used_; }
    std::size_t bytes() const { return keys_.capacity() * sizeof(State) + counts_.capacity() * sizeof(PairingCount); }

    // Adds count to the state's; false when the sum would not fit in 128 bits.
    bool add(State state, PairingCount count)
    {
        if ((used_ + 1) * 4 > keys_.size() * 3)
            grow();
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t at = mix(state) & mask;; at = (at + 1) & mask) {
            if (keys_[at] == state) {
                const PairingCount sum = counts_[at] + count;
                if (sum < count)
                    return false;
                counts_[at] = sum;
                return true;
            }
            if (keys_[at] == Empty) {
                keys_[at] = state;
                counts_[at] = count;
                ++used_;
                return true;
            }
        }
    }

    template <typename Visit>
    void forEach(std::size_t from, std::size_t to, Visit visit) const
    {
        for (std::size_t at = from; at < to && at < keys_.size(); ++at) {
            if (keys_[at] != Empty)
                visit(keys_[at], counts_[at]);
        }
    }
    std::size_t capacity() const { return keys_.size(); }

    PairingCount countOf(State state) const
    {
        if (keys_.empty())
            return 0;
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t at = mix(state) & mask; keys_[at] != Empty; at = (at + 1) & mask) {
            if (keys_[at] == state)
                return counts_[at];
        }
        return 0;
    }

private:
    void grow()
    {
        std::vector<State> keys(std::max<std::size_t>(keys_.size() * 2, 16), Empty);
        std::vector<PairingCount> counts(keys.size());
        const std::size_t mask = keys.size() - 1;
        for (std::size_t from = 0; from < keys_.size(); ++from) {
            if (keys_[from] == Empty)
                continue;
            std::size_t at = mix(keys_[from]) & mask;
            while (keys[at] != Empty)
                at = (at + 1) & mask;
            keys[at] = keys_[from];
            counts[at] = counts_[from];
        }
        keys_ = std::move(keys);
        counts_ = std::move(counts);
    }

    std::vector<State> keys_;
    std::vector<PairingCount> counts_;
    std::size_t used_ = 0;
};

// Packed to 24 bytes: a 128-bit member would align the pair to 32.
struct Output {
    State state;
    std::uint64_t low;
    std::uint64_t high;
    PairingCount count() const { return (PairingCount{high} << 64) | low; }
};

class FrontierCount {
public:
    FrontierCount(const Graph& graph, const Plan& plan, const CountSettings& settings)
        : graph_(graph), plan_(plan), settings_(settings)
    {
        threads_ = settings.threads != 0 ? settings.threads : std::max(1U, std::thread::hardware_concurrency());
        tables_.resize(threads_);
        next_.resize(threads_);
        outbox_.assign(threads_, std::vector<std::vector<Output>>(threads_));
    }

    CountOutcome run()
    {
        CountOutcome outcome;
        tables_[shardOf(0)].add(0, 1);
        const std::size_t steps = plan_.order.size();
        // Pieces split the states as soon as there are enough of them to share out evenly, before
        // the frontier is at its widest; every piece splits at the same turn, as the order is the same.
        bool split = settings_.piece.of <= 1;
        for (std::size_t t = 0; t < steps; ++t) {
            if (const auto failure = step(t))
                return stoppedWith(outcome, *failure);
            if (!split && (stateCount() >= PiecesSplitAt * settings_.piece.of || t + 1 == steps)) {
                keepPiece();
                split = true;
            }
            if (settings_.progress)
                settings_.progress(static_cast<double>(t + 1) / static_cast<double>(steps));
        }
        outcome.count = tables_[shardOf(0)].countOf(0);
        return outcome;
    }

private:
    std::size_t shardOf(State state) const { return (mix(state) >> 40) % threads_; }

    // States per piece at the turn where the pieces part.
    static constexpr std::size_t PiecesSplitAt = 256;

    std::size_t stateCount() const
    {
        std::size_t count = 0;
        for (const auto& table : tables_)
            count += table.size();
        return count;
    }

    bool stopRequested() const { return settings_.stop != nullptr && settings_.stop->load(std::memory_order_relaxed); }

    static CountOutcome stoppedWith(CountOutcome outcome, const std::string& failure)
    {
        outcome.failure = failure;
        outcome.stopped = failure == "stopped";
        return outcome;
    }

    // The numbers whose last neighbour has its turn now: still waiting after it, a state ends.
    State endingMask(std::size_t t) const
    {
        State mask = 0;
        for (std::size_t v = 0; v < graph_.size(); ++v) {
            if (plan_.slot[v] >= 0 && plan_.lastTurn[v] == static_cast<int>(t))
                mask |= State{1} << plan_.slot[v];
        }
        return mask;
    }

    // One turn: the number is paired with a waiting neighbour, or waits itself.
    std::optional<std::string> step(std::size_t t)
    {
        const auto v = static_cast<std::size_t>(plan_.order[t]);
        std::vector<State> partnerBits;
        for (const int u : graph_[v]) {
            const auto index = static_cast<std::size_t>(u);
            if (plan_.turn[index] < static_cast<int>(t))
                partnerBits.push_back(State{1} << plan_.slot[index]);
        }
        const State waitBit = plan_.slot[v] >= 0 ? State{1} << plan_.slot[v] : 0;
        const State ending = endingMask(t);
        std::atomic<bool> overflow = false;
        std::atomic<bool> stopped = false;
        std::atomic<bool> overLimit = false;
        // The tables now, and each worker's outboxes as they grow: the limit holds within a step.
        const std::size_t tablesBytes = memoryInUse();
        std::vector<std::atomic<std::size_t>> outboxBytes(threads_);

        const auto produce = [&](unsigned worker) {
            auto& boxes = outbox_[worker];
            for (auto& box : boxes)
                box.clear();
            std::size_t visited = 0;
            const auto emit = [&](State state, PairingCount count) {
                if ((state & ending) == 0)
                    boxes[shardOf(state)].push_back(
                        {state, static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(count >> 64)});
            };
            for (unsigned shard = 0; shard < threads_; ++shard) {
                const StateTable& table = tables_[shard];
                const std::size_t share = (table.capacity() + threads_ - 1) / threads_;
                table.forEach(share * worker, share * (worker + 1), [&](State state, PairingCount count) {
                    if ((++visited & 0xFFF) == 0) {
                        if (stopRequested())
                            stopped = true;
                        outboxBytes[worker] = boxBytes(boxes);
                        if (settings_.memoryLimit != 0 && tablesBytes + totalOf(outboxBytes) > settings_.memoryLimit)
                            overLimit = true;
                    }
                    if (stopped || overLimit)
                        return;
                    for (const State bit : partnerBits) {
                        if ((state & bit) != 0)
                            emit(state & ~bit, count);
                    }
                    if (waitBit != 0)
                        emit(state | waitBit, count);
                });
            }
        };
        const auto merge = [&](unsigned shard) {
            StateTable& table = next_[shard];
            table.clear();
            for (unsigned worker = 0; worker < threads_; ++worker) {
                for (const Output& output : outbox_[worker][shard]) {
                    if (!table.add(output.state, output.count()))
                        overflow = true;
                }
            }
        };
        const bool parallel = stateCount() >= StatesWorthThreads;
        inParallel(produce, parallel);
        if (stopped || stopRequested())
            return "stopped";
        if (overLimit)
            return overLimitFailure();
        if (const auto failure = checkMemory())
            return failure;
        // The old states are all in the outboxes now: their tables go before the new ones grow.
        for (auto& table : tables_)
            table.release();
        inParallel(merge, parallel);
        if (overflow)
            return "the count has more than 128 bits";
        std::swap(tables_, next_);
        if (const auto failure = checkMemory())
            return failure;
        return std::nullopt;
    }

    static std::size_t boxBytes(const std::vector<std::vector<Output>>& boxes)
    {
        std::size_t bytes = 0;
        for (const auto& box : boxes)
            bytes += box.capacity() * sizeof(Output);
        return bytes;
    }

    static std::size_t totalOf(const std::vector<std::atomic<std::size_t>>& parts)
    {
        std::size_t total = 0;
        for (const auto& part : parts)
            total += part.load(std::memory_order_relaxed);
        return total;
    }

    std::size_t memoryInUse() const
    {
        std::size_t bytes = 0;
        for (const auto& table : tables_)
            bytes += table.bytes();
        for (const auto& table : next_)
            bytes += table.bytes();
        for (const auto& boxes : outbox_)
            bytes += boxBytes(boxes);
        return bytes;
    }

    std::string overLimitFailure() const
    {
        return "the count needs more memory than the limit of " + sizeName(settings_.memoryLimit);
    }

    std::optional<std::string> checkMemory() const
    {
        if (settings_.memoryLimit == 0 || memoryInUse() <= settings_.memoryLimit)
            return std::nullopt;
        return overLimitFailure();
    }

    // Only the states of this piece go on.
    void keepPiece()
    {
        for (unsigned shard = 0; shard < threads_; ++shard) {
            next_[shard].clear();
            tables_[shard].forEach(0, tables_[shard].capacity(), [&](State state, PairingCount count) {
                if (mix(state ^ 0x9e3779b97f4a7c15ULL) % settings_.piece.of == settings_.piece.index)
                    next_[shard].add(state, count);
            });
        }
        std::swap(tables_, next_);
    }

    // A few states are quicker on this thread than the threads are to start.
    static constexpr std::size_t StatesWorthThreads = 1 << 16;

    // Each worker's share, on threads of its own where they can be started (a share whose thread
    // cannot start is done on this one); what a worker throws, a failed allocation, is thrown
    // here once every worker has ended.
    template <typename Work>
    void inParallel(Work work, bool parallel)
    {
        std::exception_ptr failure;
        std::mutex failureGuard;
        const auto guarded = [&](unsigned worker) {
            try {
                work(worker);
            } catch (...) {
                const std::lock_guard lock(failureGuard);
                if (!failure)
                    failure = std::current_exception();
            }
        };
        std::vector<std::thread> workers;
        unsigned started = 1;
        try {
            for (; parallel && started < threads_; ++started)
                workers.emplace_back(guarded, started);
        } catch (const std::system_error&) {
            // Too many threads for the system's limits: the rest is done here.
        }
        guarded(0);
        for (unsigned worker = started; worker < threads_; ++worker)
            guarded(worker);
        for (auto& thread : workers)
            thread.join();
        if (failure)
            std::rethrow_exception(failure);
    }

    const Graph& graph_;
    const Plan& plan_;
    const CountSettings& settings_;
    unsigned threads_ = 1;
    std::vector<StateTable> tables_;
    std::vector<StateTable> next_;
    std::vector<std::vector<std::vector<Output>>> outbox_;  // [worker][shard]
};

}  // namespace

std::string toDecimal(PairingCount count)
{
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(count % 10));
        count /= 10;
    } while (count != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::vector<int> numbersOf(int first, int last)
{
    std::vector<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers.push_back(number);
    return numbers;
}

CountOutcome countPairings(const std::vector<int>& numbers, const CountSettings& settings)
{
    if (numbers.size() % 2 != 0)
        return {};
    const Graph graph = squareSumGraph(numbers);
    if (std::any_of(graph.begin(), graph.end(), [](const auto& neighbours) { return neighbours.empty(); }))
        return {};
    const Plan plan = cheapPlan(graph);
    if (plan.width > MaxWidth) {
        CountOutcome outcome;
        outcome.failure = "no order of the numbers keeps fewer than 64 waiting at once";
        return outcome;
    }
    try {
        return FrontierCount(graph, plan, settings).run();
    } catch (const std::bad_alloc&) {
        CountOutcome outcome;
        outcome.failure = "the system has not enough memory for the count; --memory sets a limit below what it has";
        return outcome;
    }
}

}  // namespace koravel
