// The frontier dynamic program: the numbers are taken in an order chosen for a narrow frontier;
// a state is the set of numbers taken but still waiting for a partner, one bit each in a slot
// held from the number's turn to its last neighbour's; the states of each step live in flat
// open-addressing tables, one shard per thread.
#include "count/pairing_count.h"

#include "count/count_plan.h"
#include "count/state_table.h"
#include "count/worker_pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace koravel {
namespace {

constexpr int MaxWidth = 63;

// Buffers from this size up are mapped apart from the heap.
constexpr std::size_t MappedBytes = 128 << 10;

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
    FrontierCount(const std::vector<int>& numbers, const Graph& graph, const Plan& plan, const PieceSplit& split,
        const CountSettings& settings)
        : numbers_(numbers),
          graph_(graph),
          plan_(plan),
          settings_(settings),
          split_(split),
          threads_(settings.threads != 0 ? settings.threads : std::max(1U, std::thread::hardware_concurrency()))
    {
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
        std::size_t start = 0;
        if (settings_.resume != nullptr) {
            if (!load(*settings_.resume, start))
                return stoppedWith(outcome, "the checkpoint is not one of this count (its numbers, order and piece)");
        } else {
            tables_[shardOf(0)].add(0, 1);
        }
        auto saved = std::chrono::steady_clock::now();
        for (std::size_t t = start; t < steps; ++t) {
            if (settings_.checkpoint && std::chrono::steady_clock::now() - saved >= settings_.checkpointEvery) {
                settings_.checkpoint(checkpointOf(t));
                saved = std::chrono::steady_clock::now();
            }
            if (const auto failure = step(t)) {
                // A stop leaves this step's states whole: the count can go on from them.
                if (failure == "stopped" && settings_.checkpoint)
                    settings_.checkpoint(checkpointOf(t));
                return stoppedWith(outcome, *failure);
            }
            peakStates_ = std::max(peakStates_, stateCount());
            if (settings_.progress)
                settings_.progress(workDone_[t]);
        }
        outcome.count = PairingCount{tables_[shardOf(0)].countOf(0)};
        outcome.peakStates = peakStates_;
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

    // One turn: the number is paired with a waiting neighbour, or waits itself. The old states
    // are read in rounds, each round's outputs merged into the new tables before the next is
    // made, so that the outputs waiting for their merge stay a small part of the memory.
    std::optional<std::string> step(std::size_t t)
    {
        const Turn turn = turnOf(graph_, plan_, t);
        const std::size_t rounds = std::clamp<std::size_t>(stateCount() / StatesPerRound, 1, MaxRounds);
        const bool parallel = stateCount() >= StatesWorthThreads;
        for (std::size_t round = 0; round < rounds; ++round) {
            if (const auto failure = stepRound(t, turn, round, rounds, parallel))
                return failure;
        }
        // The old tables' arrays, emptied, take the next step's states, unless they are much larger
        // than the new ones: made and freed at every step, arrays cost more in page faults than
        // the counting does.
        pool_.run(
            [&](unsigned shard) {
                if (tables_[shard].capacity() > 2 * next_[shard].capacity())
                    tables_[shard].release();
                else
                    tables_[shard].clear();
            },
            parallel);
        std::swap(tables_, next_);
        return std::nullopt;
    }

    // A round reads, of each old table, the part that is its own, each worker a share of it.
    std::optional<std::string> stepRound(
        std::size_t t, const Turn& turn, std::size_t round, std::size_t rounds, bool parallel)
    {
        std::atomic<bool> overflow = false;
        std::atomic<bool> stopped = false;
        std::atomic<bool> overLimit = false;
        // The tables now, and each worker's outboxes as they grow: the limit holds within a step.
        const std::size_t tablesBytes = memoryInUse();
        std::vector<std::atomic<std::size_t>> outboxBytes(threads_);

        const auto produce = [&](unsigned worker) {
            auto& boxes = outbox_[worker];
            for (auto& box : boxes) {
                box.clear();
                // Smaller buffers would come from the heap, which keeps them when they grow.
                if (parallel)
                    box.reserve(MappedBytes / sizeof(Output));
            }
            outboxBytes[worker] = boxBytes(boxes);
            std::size_t visited = 0;
            // A box about to grow counts its new buffer first, beside the old one while it moves.
            const auto emit = [&](State state, Count count) {
                if (!split_.keeps(t, state))
                    return;
                std::vector<Output>& box = boxes[shardOf(state)];
                if (box.size() == box.capacity() && settings_.memoryLimit != 0) {
                    outboxBytes[worker]
                        = boxBytes(boxes) + std::max<std::size_t>(2 * box.capacity(), 1) * sizeof(Output);
                    if (tablesBytes + totalOf(outboxBytes) > settings_.memoryLimit) {
                        overLimit = true;
                        return;
                    }
                }
                box.emplace_back(state, count);
            };
            for (unsigned shard = 0; shard < threads_; ++shard) {
                const StateTable& table = tables_[shard];
                const std::size_t parts = threads_ * rounds;
                const std::size_t part = (table.capacity() + parts - 1) / parts;
                const std::size_t from = part * (round * threads_ + worker);
                table.forEach(from, from + part, [&](State state, Count count) {
                    if ((++visited & 0xFFF) == 0 && stopRequested())
                        stopped = true;
                    if (stopped || overLimit)
                        return;
                    turn.advance(state, [&](State next) { emit(next, count); });
                });
            }
        };
        // A table that doubles claims its new arrays first (its old ones stay while it copies),
        // so that the limit holds at the top of the growth too.
        std::atomic<std::size_t> inUse = 0;
        const auto merge = [&](unsigned shard) {
            StateTable& table = next_[shard];
            for (unsigned worker = 0; worker < threads_ && !overLimit; ++worker) {
                for (const Output& output : outbox_[worker][shard]) {
                    const std::size_t before = table.bytes();
                    const bool grows = table.growsFor(output.state);
                    if (grows && settings_.memoryLimit != 0
                        && inUse.fetch_add(2 * before + GrownFloor) + 2 * before + GrownFloor > settings_.memoryLimit) {
                        overLimit = true;
                        return;
                    }
                    if (!table.add(output.state, output.count()))
                        overflow = true;
                    if (grows)
                        inUse -= before + GrownFloor;
                }
            }
        };
        pool_.run(produce, parallel);
        // The old tables stay whole until the step's last round, so that a stop saves them.
        if (stopped || stopRequested())
            return "stopped";
        if (overLimit)
            return overLimitFailure();
        if (const auto failure = checkMemory())
            return failure;
        inUse = memoryInUse();
        pool_.run(merge, parallel);
        if (overLimit)
            return overLimitFailure();
        if (overflow)
            return CountTooWide;
        return checkMemory();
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
    std::string headerOf(std::size_t turn) const
    {
        return "koravel-count checkpoint 2 numbers " + std::to_string(fingerprint(numbers_)) + " order "
            + std::to_string(fingerprint(plan_.order)) + " piece " + std::to_string(settings_.piece.index) + "/"
            + std::to_string(settings_.piece.of) + " turn " + std::to_string(turn) + "\n";
    }

    std::string checkpointOf(std::size_t turn) const
    {
        std::string bytes = headerOf(turn);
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

    bool load(const std::string& checkpoint, std::size_t& turn)
    {
        const std::size_t end = checkpoint.find('\n');
        const std::string header = checkpoint.substr(0, end);
        const std::size_t at = header.find(" turn ");
        if (end == std::string::npos || at == std::string::npos)
            return false;
        turn = std::stoul(header.substr(at + 6));
        if (header + "\n" != headerOf(turn) || turn >= plan_.order.size()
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

    // A few states are quicker on this thread than the threads are to start.
    static constexpr std::size_t StatesWorthThreads = 1 << 16;
    // Rounds of a step: enough that its outputs wait in boxes of a few MiB a thread.
    static constexpr std::size_t StatesPerRound = 1 << 21;
    static constexpr std::size_t MaxRounds = 64;
    // The bytes of the smallest grown table, which an empty one grows to.
    static constexpr std::size_t GrownFloor = 16 * (sizeof(Key) + sizeof(Count));

    const std::vector<int>& numbers_;
    std::vector<double> workDone_;  // by turn
    const Graph& graph_;
    const Plan& plan_;
    const CountSettings& settings_;
    const PieceSplit& split_;
    std::size_t peakStates_ = 0;
    unsigned threads_;
    std::vector<StateTable> tables_;
    std::vector<StateTable> next_;
    std::vector<std::vector<std::vector<Output>>> outbox_;  // [worker][shard]
    WorkerPool pool_{threads_};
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
CountOutcome countWithKeys(const std::vector<int>& numbers, const Graph& graph, const Plan& plan,
    const PieceSplit& split, const CountSettings& settings)
{
    try {
        CountOutcome outcome = FrontierCount<Key, std::uint64_t>(numbers, graph, plan, split, settings).run();
        if (outcome.failure != CountTooWide)
            return outcome;
    } catch (const std::overflow_error&) {
        // The checkpoint to go on from holds wider counts.
    }
    return FrontierCount<Key, PairingCount>(numbers, graph, plan, split, settings).run();
}

}  // namespace

CountOutcome countPairings(const std::vector<int>& numbers, const CountSettings& settings)
{
#ifdef __GLIBC__
    // Tables and buffers from 128 KiB up are mapped apart, and so go back to the system when
    // freed: glibc would otherwise raise that bound to the size of the first freed table and keep
    // later ones, and the outputs' buffers, in its heaps, past what the limit counts.
    mallopt(M_MMAP_THRESHOLD, MappedBytes);
#endif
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
    const PieceSplit split(graph, plan, settings.piece.index, settings.piece.of);
    if (settings.planned)
        settings.planned(split.mostWaiting());
    try {
        return plan.width <= 31 ? countWithKeys<std::uint32_t>(numbers, graph, plan, split, settings)
                                : countWithKeys<std::uint64_t>(numbers, graph, plan, split, settings);
    } catch (const std::bad_alloc&) {
        CountOutcome outcome;
        outcome.failure = "the system has not enough memory for the count; --memory sets a limit below what it has";
        return outcome;
    }
}

}  // namespace koravel
