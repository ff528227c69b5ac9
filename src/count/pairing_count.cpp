// The frontier dynamic program: the numbers are taken in an order chosen for a narrow frontier;
// a state is the set of numbers taken but still waiting for a partner, one bit each in a slot
// held from the number's turn to its last neighbour's; the states of each step live in flat
// open-addressing tables, one shard per thread.
#include "count/pairing_count.h"

#include "count/count_plan.h"
#include "count/state_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace koravel {
namespace {

constexpr int MaxWidth = 63;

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

// What a count told when its counts outgrew their type.
constexpr const char* CountTooWide = "the count has more than 128 bits";

// A state and its count on their way to the shard that keeps it: the count in 64-bit words, so
// that a 128-bit one does not align the pair to 32 bytes.
template <typename Key, typename Count>
struct Output {
    static constexpr std::size_t Words = sizeof(Count) / sizeof(std::uint64_t);
    Key state;
    std::array<std::uint64_t, Words> words;

    Output(State next, Count count) : state(static_cast<Key>(next))
    {
        for (std::size_t word = 0; word < Words; ++word)
            words[word] = static_cast<std::uint64_t>(count >> (64 * word));
    }
    Count count() const
    {
        Count count = 0;
        for (std::size_t word = Words; word-- > 0;)
            count = (count << 32 << 32) | words[word];
        return count;
    }
};

template <typename Key, typename Count>
class FrontierCount {
    using StateTable = BasicStateTable<Key, Count>;
    using Output = koravel::Output<Key, Count>;

public:
    FrontierCount(const std::vector<int>& numbers, const Graph& graph, const Plan& plan, const CountSettings& settings)
        : numbers_(numbers), graph_(graph), plan_(plan), settings_(settings)
    {
        threads_ = settings.threads != 0 ? settings.threads : std::max(1U, std::thread::hardware_concurrency());
        // The share of the work done after each turn, weighed by the most states a turn can hold
        // (2 to the numbers waiting), which is where the time goes, not by the count of turns.
        double total = 0;
        for (const int waiting : plan.waiting) {
            total += std::ldexp(1.0, waiting);
            workDone_.push_back(total);
        }
        for (double& done : workDone_)
            done /= total;
        tables_.resize(threads_);
        next_.resize(threads_);
        outbox_.assign(threads_, std::vector<std::vector<Output>>(threads_));
    }

    CountOutcome run()
    {
        CountOutcome outcome;
        const std::size_t steps = plan_.order.size();
        // Pieces split the states as soon as there are enough of them to share out evenly, before
        // the frontier is at its widest; every piece splits at the same turn, as the order is the same.
        bool split = settings_.piece.of <= 1;
        std::size_t start = 0;
        if (settings_.resume != nullptr) {
            if (!load(*settings_.resume, start, split))
                return stoppedWith(outcome, "the checkpoint is not one of this count (its numbers, order and piece)");
        } else {
            tables_[shardOf(0)].add(0, 1);
        }
        auto saved = std::chrono::steady_clock::now();
        for (std::size_t t = start; t < steps; ++t) {
            if (settings_.checkpoint && std::chrono::steady_clock::now() - saved >= settings_.checkpointEvery) {
                settings_.checkpoint(checkpointOf(t, split));
                saved = std::chrono::steady_clock::now();
            }
            if (const auto failure = step(t)) {
                // A stop leaves this step's states whole: the count can go on from them.
                if (failure == "stopped" && settings_.checkpoint)
                    settings_.checkpoint(checkpointOf(t, split));
                return stoppedWith(outcome, *failure);
            }
            if (!split && (stateCount() >= PiecesSplitAt * settings_.piece.of || t + 1 == steps)) {
                keepPiece();
                split = true;
            }
            if (settings_.progress)
                settings_.progress(workDone_[t]);
        }
        outcome.count = PairingCount{tables_[shardOf(0)].countOf(0)};
        return outcome;
    }

private:
    std::size_t shardOf(State state) const { return (mix(state) >> 40) % threads_; }

    static std::uint64_t fingerprint(const std::vector<int>& values)
    {
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        for (const int value : values)
            hash = mix(hash ^ static_cast<std::uint64_t>(value));
        return hash;
    }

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

    // One turn: the number is paired with a waiting neighbour, or waits itself.
    std::optional<std::string> step(std::size_t t)
    {
        const Turn turn = turnOf(graph_, plan_, t);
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
            const auto emit = [&](State state, Count count) {
                boxes[shardOf(state)].emplace_back(state, count);
            };
            for (unsigned shard = 0; shard < threads_; ++shard) {
                const StateTable& table = tables_[shard];
                const std::size_t share = (table.capacity() + threads_ - 1) / threads_;
                table.forEach(share * worker, share * (worker + 1), [&](State state, Count count) {
                    if ((++visited & 0xFFF) == 0) {
                        if (stopRequested())
                            stopped = true;
                        outboxBytes[worker] = boxBytes(boxes);
                        if (settings_.memoryLimit != 0 && tablesBytes + totalOf(outboxBytes) > settings_.memoryLimit)
                            overLimit = true;
                    }
                    if (stopped || overLimit)
                        return;
                    turn.advance(state, [&](State next) { emit(next, count); });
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
            return CountTooWide;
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

    // A checkpoint: a line that names what it belongs to and where it stands, then each state and
    // its count as three 64-bit words.
    std::string headerOf(std::size_t turn, bool split) const
    {
        return "koravel-count checkpoint 1 numbers " + std::to_string(fingerprint(numbers_)) + " order "
            + std::to_string(fingerprint(plan_.order)) + " piece " + std::to_string(settings_.piece.index) + "/"
            + std::to_string(settings_.piece.of) + " turn " + std::to_string(turn) + " split " + (split ? "1" : "0")
            + "\n";
    }

    std::string checkpointOf(std::size_t turn, bool split) const
    {
        std::string bytes = headerOf(turn, split);
        const auto put = [&](std::uint64_t word) {
            bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
        };
        for (const StateTable& table : tables_) {
            table.forEach(0, table.capacity(), [&](State state, Count count) {
                put(state);
                put(static_cast<std::uint64_t>(count));
                put(static_cast<std::uint64_t>(count >> 32 >> 32));
            });
        }
        return bytes;
    }

    bool load(const std::string& checkpoint, std::size_t& turn, bool& split)
    {
        const std::size_t end = checkpoint.find('\n');
        const std::string header = checkpoint.substr(0, end);
        const std::size_t at = header.find(" turn ");
        if (end == std::string::npos || at == std::string::npos)
            return false;
        turn = std::stoul(header.substr(at + 6));
        split = header.ends_with(" split 1");
        if (header + "\n" != headerOf(turn, split) || turn >= plan_.order.size()
            || (checkpoint.size() - end - 1) % (3 * sizeof(std::uint64_t)) != 0)
            return false;
        for (std::size_t from = end + 1; from < checkpoint.size(); from += 3 * sizeof(std::uint64_t)) {
            std::uint64_t words[3];
            std::memcpy(words, checkpoint.data() + from, sizeof words);
            // A count that this width cannot hold goes to the wider one.
            if ((words[2] != 0 && sizeof(Count) == sizeof(std::uint64_t))
                || !tables_[shardOf(words[0])].add(
                    words[0], static_cast<Count>((PairingCount{words[2]} << 64) | words[1])))
                throw std::overflow_error(CountTooWide);
        }
        return true;
    }

    // Only the states of this piece go on.
    void keepPiece()
    {
        for (unsigned shard = 0; shard < threads_; ++shard) {
            next_[shard].clear();
            tables_[shard].forEach(0, tables_[shard].capacity(), [&](State state, Count count) {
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

    const std::vector<int>& numbers_;
    std::vector<double> workDone_;  // by turn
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

namespace {

// In 64-bit counts first, which halve a state's bytes, and in 128 bits only where a count needs
// them: the count is made again, or goes on from the checkpoint it was told.
template <typename Key>
CountOutcome countWithKeys(
    const std::vector<int>& numbers, const Graph& graph, const Plan& plan, const CountSettings& settings)
{
    try {
        CountOutcome outcome = FrontierCount<Key, std::uint64_t>(numbers, graph, plan, settings).run();
        if (outcome.failure != CountTooWide)
            return outcome;
    } catch (const std::overflow_error&) {
        // The checkpoint to go on from holds wider counts.
    }
    return FrontierCount<Key, PairingCount>(numbers, graph, plan, settings).run();
}

}  // namespace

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
        return plan.width <= 31 ? countWithKeys<std::uint32_t>(numbers, graph, plan, settings)
                                : countWithKeys<std::uint64_t>(numbers, graph, plan, settings);
    } catch (const std::bad_alloc&) {
        CountOutcome outcome;
        outcome.failure = "the system has not enough memory for the count; --memory sets a limit below what it has";
        return outcome;
    }
}

}  // namespace koravel
