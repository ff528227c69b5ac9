// The frontier dynamic program: the numbers are taken in an order chosen for a narrow frontier;
// a state is the set of numbers taken but still waiting for a partner, one bit each in a slot
// held from the number's turn to its last neighbour's; the states of each step live in flat
// open-addressing tables, one shard per thread.
#include "count/pairing_count.h"

#include "count/checkpoint.h"
#include "count/count_estimate.h"
#include "count/count_peers.h"
#include "count/count_plan.h"
#include "count/state_table.h"
#include "count/worker_pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <span>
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

std::string sizeName(unsigned long long bytes)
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

// Why a step, or the reading of a checkpoint, ends the count: a stop, a failure, or another
// rank's failure.
struct Ending {
    bool stopped = false;
    std::string failure;
    bool elsewhere = false;
};

Ending failedWith(std::string failure)
{
    return {false, std::move(failure)};
}

// What the ranks tell each other after a phase of a step.
enum Flag : unsigned { Stopped = 1, OverLimit = 2, Overflow = 4, Failed = 8, Due = 16 };

unsigned flag(bool set, Flag which)
{
    return set ? static_cast<unsigned>(which) : 0U;
}

// A count in this process alone.
class SoleProcess final : public CountPeers {
public:
    unsigned rank() const override { return 0; }
    unsigned ranks() const override { return 1; }
    bool exchange(const std::vector<std::vector<std::string_view>>&, std::vector<std::vector<std::vector<char>>>&,
        std::size_t) override
    {
        return true;
    }
    unsigned anyOf(unsigned flags) override { return flags; }
    std::uint64_t largest(std::uint64_t value) override { return value; }
    PairingCount sum(PairingCount value) override { return value; }
    bool agree(std::uint64_t) override { return true; }
    [[noreturn]] void abandon(const std::string&) override { throw std::bad_alloc(); }
};

// The outputs' buffers of all workers together reserve at most this much at a step's start, so
// that many threads (each with a buffer for every shard) cost no more than a few.
constexpr std::size_t ReservedBoxesBytes = 64 << 20;

// Rounds of a step: enough that its outputs wait in boxes of a few MiB a thread.
constexpr std::size_t StatesPerRound = 1 << 21;

// The most pieces a refusal suggests.
constexpr unsigned MostPiecesSuggested = 4096;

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
          threads_(settings.threads != 0 ? settings.threads : usableCores()),
          peers_(settings.peers != nullptr ? *settings.peers : sole_),
          rank_(peers_.rank()),
          shards_(threads_ * peers_.ranks())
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
        outbox_.assign(threads_, std::vector<std::vector<Output>>(shards_));
        reservedOutputs_ = std::min(MappedBytes, ReservedBoxesBytes / threads_ / shards_) / sizeof(Output);
    }

    // The count, from the start or from the checkpoint that reader has read the header of.
    CountOutcome run(CheckpointReader* reader)
    {
        const std::size_t steps = plan_.order.size();
        std::size_t start = 0;
        if (reader != nullptr) {
            if (const auto ending = agreed(load(*reader, start), "the checkpoint of another rank is refused"))
                return outcomeOf(*ending);
        } else if (owns(0)) {
            tables_[localShard(0)].add(0, 1);
        }
        auto saved = std::chrono::steady_clock::now();
        for (std::size_t t = start; t < steps; ++t) {
            const bool due = std::chrono::steady_clock::now() - saved >= settings_.checkpointEvery;
            if (settings_.checkpoint && (peers_.anyOf(flag(due, Due)) & Due) != 0) {
                if (const auto ending = saveEverywhere(t, false))
                    return outcomeOf(*ending);
                saved = std::chrono::steady_clock::now();
            }
            if (const auto ending = step(t)) {
                // A stop leaves this step's states whole: the count can go on from them.
                if (ending->stopped && settings_.checkpoint) {
                    if (const auto saveEnding = saveEverywhere(t, true))
                        return outcomeOf(*saveEnding);
                }
                return outcomeOf(*ending);
            }
            peakStates_ = std::max(peakStates_, stateCount());
            if (settings_.progress)
                settings_.progress(workDone_[t]);
        }
        CountOutcome outcome;
        outcome.count = peers_.sum(owns(0) ? PairingCount{tables_[localShard(0)].countOf(0)} : 0);
        outcome.peakStates = peakStates_;
        return outcome;
    }

private:
    // The rank that holds a state, and its shard there, from the top bits of its hash, which no
    // table's index reaches; the rank does not depend on the threads, so that a rank's checkpoint
    // goes on with any number of them.
    static std::size_t topBits(State state) { return mix(state) >> 40; }
    std::size_t rankOf(State state) const { return topBits(state) % peers_.ranks(); }
    bool owns(State state) const { return rankOf(state) == rank_; }
    std::size_t localShard(State state) const { return topBits(state) / peers_.ranks() % threads_; }
    // Of all ranks' shards, each rank's threads in a row.
    std::size_t shardOf(State state) const { return rankOf(state) * threads_ + localShard(state); }

    std::size_t stateCount() const
    {
        std::size_t count = 0;
        for (const auto& table : tables_)
            count += table.size();
        return count;
    }

    bool stopRequested() const { return settings_.stop != nullptr && settings_.stop->load(std::memory_order_relaxed); }

    CountOutcome outcomeOf(const Ending& ending) const
    {
        CountOutcome outcome;
        if (!ending.failure.empty())
            outcome.failure = ending.failure;
        outcome.stopped = ending.stopped;
        outcome.failedElsewhere = ending.elsewhere;
        outcome.peakStates = peakStates_;
        return outcome;
    }

    // The ending of this rank, or of another where this one has none: every rank ends together.
    std::optional<Ending> agreed(std::optional<Ending> ending, const char* elsewhere)
    {
        const unsigned all
            = peers_.anyOf(flag(ending && ending->stopped, Stopped) | flag(ending && !ending->failure.empty(), Failed));
        if ((all & Failed) != 0 && (!ending || ending->failure.empty()))
            return Ending{(all & Stopped) != 0, elsewhere, true};
        if ((all & Stopped) != 0 && !ending)
            return Ending{true, {}};
        return ending;
    }

    // Every rank's checkpoint of the same turn; nothing when all are saved.
    std::optional<Ending> saveEverywhere(std::size_t turn, bool stopped)
    {
        std::optional<Ending> ending;
        if (const auto failure = settings_.checkpoint(checkpointOf(turn))) {
            ending = Ending{
                stopped, "the checkpoint cannot be saved (" + *failure + "); the file keeps the one before, if any"};
        }
        ending = agreed(ending, "the checkpoint of another rank cannot be saved; each file keeps the one before");
        if (ending)
            ending->stopped = stopped;
        return ending;
    }

    // One turn: the number is paired with a waiting neighbour, or waits itself. The old states
    // are read in rounds, each round's outputs merged into the new tables before the next is
    // made, so that the outputs waiting for their merge stay a small part of the memory.
    std::optional<Ending> step(std::size_t t)
    {
        const Turn turn = turnOf(graph_, plan_, t);
        // Every rank reads as many rounds, which it exchanges together.
        const std::size_t rounds = std::clamp<std::size_t>(peers_.largest(stateCount()) / StatesPerRound, 1, MaxRounds);
        const bool parallel = stateCount() >= StatesWorthThreads;
        for (std::size_t round = 0; round < rounds; ++round) {
            if (const auto ending = stepRound(t, turn, round, rounds, parallel))
                return ending;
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
    std::optional<Ending> stepRound(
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
                    box.reserve(reservedOutputs_);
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
            for (const std::span<const Output> outputs : outputsFor(shard)) {
                if (overLimit)
                    return;
                for (const Output& output : outputs) {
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
        const unsigned produced = peers_.anyOf(
            flag(stopped || stopRequested(), Stopped) | flag(overLimit || memoryInUse() > limit(), OverLimit));
        if ((produced & Stopped) != 0)
            return Ending{true, {}};
        if ((produced & OverLimit) != 0 || !exchange())
            return failedWith(overLimitFailure());
        inUse = memoryInUse();
        pool_.run(merge, parallel);
        incoming_.clear();
        const unsigned merged
            = peers_.anyOf(flag(overLimit || memoryInUse() > limit(), OverLimit) | flag(overflow, Overflow));
        if ((merged & OverLimit) != 0)
            return failedWith(overLimitFailure());
        if ((merged & Overflow) != 0)
            return failedWith(CountTooWide);
        return std::nullopt;
    }

    // Each other rank gets the outputs for its shards, a piece for each of its shards and each
    // worker here, and this rank theirs for its own, inside what the limit leaves.
    bool exchange()
    {
        const unsigned ranks = peers_.ranks();
        if (ranks == 1)
            return true;
        std::vector<std::vector<std::string_view>> outgoing(ranks);
        for (unsigned to = 0; to < ranks; ++to) {
            if (to == rank_)
                continue;
            for (unsigned shard = 0; shard < threads_; ++shard) {
                for (unsigned worker = 0; worker < threads_; ++worker) {
                    const std::vector<Output>& box = outbox_[worker][to * threads_ + shard];
                    outgoing[to].emplace_back(reinterpret_cast<const char*>(box.data()), box.size() * sizeof(Output));
                }
            }
        }
        const std::size_t used = memoryInUse();
        return peers_.exchange(outgoing, incoming_, used < limit() ? limit() - used : 0);
    }

    // The outputs that a local shard merges: this rank's workers', then each other rank's.
    std::vector<std::span<const Output>> outputsFor(unsigned shard) const
    {
        std::vector<std::span<const Output>> outputs;
        for (unsigned worker = 0; worker < threads_; ++worker)
            outputs.emplace_back(outbox_[worker][rank_ * threads_ + shard]);
        for (unsigned from = 0; from < incoming_.size(); ++from) {
            if (from == rank_)
                continue;
            for (unsigned worker = 0; worker < threads_; ++worker) {
                const std::vector<char>& piece = incoming_[from][shard * threads_ + worker];
                outputs.emplace_back(reinterpret_cast<const Output*>(piece.data()), piece.size() / sizeof(Output));
            }
        }
        return outputs;
    }

    // No limit is the largest, and so is one past what the process can address.
    std::size_t limit() const
    {
        const unsigned long long most = std::numeric_limits<std::size_t>::max();
        return static_cast<std::size_t>(settings_.memoryLimit != 0 ? std::min(settings_.memoryLimit, most) : most);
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

    // The tables, the outputs' buffers, and the checkpoint's buffer where there is one.
    std::size_t memoryInUse() const
    {
        std::size_t bytes = settings_.checkpoint || settings_.resume != nullptr ? CheckpointReader::BufferBytes : 0;
        for (const auto& table : tables_)
            bytes += table.bytes();
        for (const auto& table : next_)
            bytes += table.bytes();
        for (const auto& boxes : outbox_)
            bytes += boxBytes(boxes);
        for (const auto& pieces : incoming_) {
            for (const auto& piece : pieces)
                bytes += piece.capacity();
        }
        return bytes;
    }

    std::string overLimitFailure() const
    {
        return "the count needs more memory than the limit of " + sizeName(settings_.memoryLimit);
    }

    // The header, then the states a buffer at a time, each buffer added to the checksum as it
    // goes, then the checksum; nothing more once the sink has failed.
    CheckpointWriter checkpointOf(std::size_t turn) const
    {
        return [this, turn](const CheckpointSink& sink) {
            CheckpointHeader header;
            header.numbers = fingerprint(numbers_);
            header.order = fingerprint(plan_.order);
            header.pieceIndex = settings_.piece.index;
            header.pieces = settings_.piece.of;
            header.rank = rank_;
            header.ranks = peers_.ranks();
            header.turn = turn;
            header.states = stateCount();
            header.countBits = 8 * sizeof(Count);
            std::string buffer = headerLine(header);
            buffer.reserve(CheckpointReader::BufferBytes);
            Crc64 checksum;
            bool writing = true;
            const auto flush = [&] {
                checksum.add(buffer);
                writing = writing && sink(buffer);
                buffer.clear();
            };
            for (const StateTable& table : tables_) {
                table.forEach(0, table.capacity(), [&](State state, Count count) {
                    if (!writing)
                        return;
                    putRecord(buffer, state, count);
                    if (buffer.size() + RecordBytes > CheckpointReader::BufferBytes)
                        flush();
                });
            }
            flush();
            if (writing)
                sink(checksumLine(checksum.value()));
        };
    }

    // The numbers that may wait when turn t begins: taken before it, with a neighbour from it on.
    State waitingAt(std::size_t t) const
    {
        State waiting = 0;
        for (std::size_t v = 0; v < plan_.slot.size(); ++v) {
            if (plan_.slot[v] >= 0 && static_cast<std::size_t>(plan_.turn[v]) < t
                && static_cast<std::size_t>(plan_.lastTurn[v]) >= t)
                waiting |= State{1} << plan_.slot[v];
        }
        return waiting;
    }

    // Whether a state could be one of a checkpoint at turn t: only numbers waiting then, and kept
    // by the piece; at the first turn, nobody waits.
    bool possibleAt(std::size_t t, State state, State waiting) const
    {
        if (t == 0)
            return state == 0;
        return (state & ~waiting) == 0 && split_.keeps(t - 1, state);
    }

    // The tables that states need, spread over the shards, at most three quarters full.
    std::size_t tablesBytesFor(std::uint64_t states) const
    {
        const std::uint64_t perShard = states / threads_ + 1;
        return threads_ * std::bit_ceil(std::max<std::uint64_t>(perShard * 4 / 3 + 1, 16))
            * (sizeof(Key) + sizeof(Count));
    }

    // The checkpoint's states into the tables, each checked as it comes, inside the memory limit;
    // the checksum at the end says whether they are the states that were saved.
    std::optional<Ending> load(CheckpointReader& reader, std::size_t& turn)
    {
        const CheckpointHeader& header = reader.header();
        if (header.numbers != fingerprint(numbers_) || header.order != fingerprint(plan_.order)
            || header.pieceIndex != settings_.piece.index || header.pieces != settings_.piece.of)
            return failedWith("the checkpoint is not one of this count (its numbers, order and piece)");
        if (header.rank != rank_ || header.ranks != peers_.ranks())
            return failedWith("the checkpoint is of rank " + std::to_string(header.rank) + " of "
                + std::to_string(header.ranks) + ", not of rank " + std::to_string(rank_) + " of "
                + std::to_string(peers_.ranks()));
        if (!peers_.agree(header.turn))
            return failedWith("the ranks' checkpoints are not of the same turn");
        if (header.turn >= plan_.order.size())
            return failedWith("the checkpoint is damaged: its turn is past the count's last");
        // A rank, or a piece, may hold no states at a turn; the checksum covers the header.
        if (header.states > std::numeric_limits<std::size_t>::max() / 64
            || tablesBytesFor(header.states) + memoryInUse() > limit())
            return failedWith("the checkpoint's " + std::to_string(header.states)
                + " states need more memory than the limit of " + sizeName(settings_.memoryLimit));
        turn = static_cast<std::size_t>(header.turn);
        const State waiting = waitingAt(turn);
        std::size_t inUse = memoryInUse();
        for (std::uint64_t at = 0; at < header.states; ++at) {
            if ((at & 0xFFFF) == 0 && stopRequested())
                return Ending{true, {}};
            State state = 0;
            PairingCount count = 0;
            if (auto failure = reader.next(state, count))
                return failedWith(std::move(*failure));
            if (!possibleAt(turn, state, waiting) || !owns(state))
                return failedWith("the checkpoint is damaged: it holds a state that its turn cannot have");
            if (count == 0 || count > std::numeric_limits<Count>::max())
                return failedWith("the checkpoint is damaged: it holds a count of 0 or wider than its header says");
            StateTable& table = tables_[localShard(state)];
            if (table.countOf(state) != 0)
                return failedWith("the checkpoint is damaged: it holds a state twice");
            const std::size_t before = table.bytes();
            if (table.growsFor(state) && inUse + 2 * before + GrownFloor > limit())
                return failedWith(overLimitFailure());
            table.add(state, static_cast<Count>(count));
            inUse += table.bytes() - before;
        }
        if (auto failure = reader.finish())
            return failedWith(std::move(*failure));
        return std::nullopt;
    }

    // A few states are quicker on this thread than the threads are to start.
    static constexpr std::size_t StatesWorthThreads = 1 << 16;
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
    SoleProcess sole_;
    CountPeers& peers_;
    unsigned rank_;
    unsigned shards_;  // of all ranks
    std::vector<std::vector<std::vector<char>>> incoming_;  // [rank][shard * threads + worker]
    std::vector<StateTable> tables_;
    std::vector<StateTable> next_;
    std::vector<std::vector<std::vector<Output>>> outbox_;  // [worker][shard]
    std::size_t reservedOutputs_ = 0;  // by each buffer, at a step's start
    WorkerPool pool_{threads_};
};

}  // namespace

std::string aboutSize(double bytes)
{
    const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB"};
    std::size_t unit = 0;
    while (unit + 1 < std::size(units) && bytes >= 1024) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, bytes < 10 && unit > 0 ? "about %.1f %s" : "about %.0f %s", bytes, units[unit]);
    return text;
}

std::vector<int> numbersOf(int first, int last)
{
    std::vector<int> numbers;
    for (int number = first; number <= last; ++number)
        numbers.push_back(number);
    return numbers;
}

namespace {

CountOutcome failedOutcome(std::string failure)
{
    CountOutcome outcome;
    outcome.failure = std::move(failure);
    return outcome;
}

CountOutcome stoppedOutcome()
{
    CountOutcome outcome;
    outcome.stopped = true;
    return outcome;
}

// In 64-bit counts first, which halve a state's bytes, and in 128 bits only where a count needs
// them: the count is made again, or goes on from a checkpoint of 128-bit counts.
template <typename Key>
CountOutcome countWithKeys(const std::vector<int>& numbers, const Graph& graph, const Plan& plan,
    const PieceSplit& split, const CountSettings& settings)
{
    using Narrow = FrontierCount<Key, std::uint64_t>;
    using Wide = FrontierCount<Key, PairingCount>;
    if (settings.resume == nullptr) {
        CountOutcome outcome = Narrow(numbers, graph, plan, split, settings).run(nullptr);
        return outcome.failure != CountTooWide ? outcome : Wide(numbers, graph, plan, split, settings).run(nullptr);
    }
    CheckpointReader reader(*settings.resume);
    std::optional<std::string> failure = reader.readHeader();
    // Every rank reads its header; all go on only where each can, with counts of one width.
    const bool wide = !failure && reader.header().countBits == 128;
    if (settings.peers != nullptr) {
        const bool failedHere = failure.has_value();
        const bool failedAnywhere = (settings.peers->anyOf(failedHere ? 1 : 0) & 1) != 0;
        if (failedAnywhere && !failedHere) {
            CountOutcome outcome;
            outcome.failure = "the checkpoint of another rank is refused";
            outcome.failedElsewhere = true;
            return outcome;
        }
        if (!failedAnywhere && !settings.peers->agree(wide ? 128 : 64))
            failure = "the ranks' checkpoints hold counts of different widths";
    }
    if (failure)
        return failedOutcome(std::move(*failure));
    if (wide)
        return Wide(numbers, graph, plan, split, settings).run(&reader);
    CountOutcome outcome = Narrow(numbers, graph, plan, split, settings).run(&reader);
    if (outcome.failure != CountTooWide)
        return outcome;
    // The counts outgrew 64 bits after the checkpoint, which cannot be read again: counted anew.
    CountSettings fresh = settings;
    fresh.resume = nullptr;
    return Wide(numbers, graph, plan, split, fresh).run(nullptr);
}

CountOutcome countOver(const std::vector<int>& numbers, const Graph& graph, const Plan& plan, const PieceSplit& split,
    const CountSettings& settings)
{
    try {
        return plan.width <= 31 ? countWithKeys<std::uint32_t>(numbers, graph, plan, split, settings)
                                : countWithKeys<std::uint64_t>(numbers, graph, plan, split, settings);
    } catch (const std::bad_alloc&) {
        const char* const failure
            = "the system has not enough memory for the count; --memory sets a limit below what it has";
        if (settings.peers != nullptr)
            settings.peers->abandon(failure);
        return failedOutcome(failure);
    }
}

bool hasLoneNumber(const Graph& graph)
{
    return std::any_of(graph.begin(), graph.end(), [](const auto& neighbours) { return neighbours.empty(); });
}

// The graph in which the first number can dance only with partner.
Graph withOnePartner(Graph graph, int partner)
{
    for (const int other : graph.front()) {
        if (other != partner)
            std::erase(graph[static_cast<std::size_t>(other)], 0);
    }
    graph.front().assign(1, partner);
    return graph;
}

// Past this many waiting at once, a count is large enough to be worth estimating.
constexpr int EstimatedFrom = 20;

// The old tables and the new ones, each shard's grown to the power of two that keeps it at most
// three quarters full, and a round's outputs waiting beside them (a few for each state read).
double bytesFor(double states, const Plan& plan, unsigned threads)
{
    const double entry = (plan.width <= 31 ? 4.0 : 8.0) + 8.0;
    const double perShard = std::exp2(std::ceil(std::log2(std::max(16.0, states / threads * 4 / 3))));
    const double outputs = 3 * std::min(states, double(StatesPerRound)) * (entry + 4);
    return 2 * threads * perShard * entry + outputs;
}

CountEstimate estimateOf(
    const std::vector<int>& numbers, const Plan& plan, const PieceSplit& split, const CountSettings& settings)
{
    CountEstimate estimate;
    estimate.waiting = split.mostWaiting();
    if (plan.width < EstimatedFrom)
        return estimate;
    const unsigned ranks = settings.peers != nullptr ? settings.peers->ranks() : 1;
    const unsigned threads = settings.threads != 0 ? settings.threads : usableCores();
    estimate.states = estimatePeakStates(numbers, plan, split) / ranks;
    estimate.bytes = estimate.states > 0 ? bytesFor(estimate.states, plan, threads) : 0;
    return estimate;
}

// The fewest pieces, a power of two from 2, whose largest (of the first and the last) fits in
// the memory limit; none up to MostPiecesSuggested.
std::optional<unsigned> fewestPiecesFitting(
    const std::vector<int>& numbers, const Plan& plan, const CountSettings& settings)
{
    const Graph graph = squareSumGraph(numbers);
    const auto limit = static_cast<double>(settings.memoryLimit);
    for (unsigned pieces = 2; pieces <= MostPiecesSuggested; pieces *= 2) {
        CountEstimate largest;
        for (const unsigned index : {0U, pieces - 1}) {
            CountSettings piece = settings;
            piece.piece = {index, pieces};
            const CountEstimate each = estimateOf(numbers, plan, PieceSplit(graph, plan, index, pieces), piece);
            largest.bytes = std::max(largest.bytes, each.bytes);
        }
        if (largest.bytes <= limit)
            return pieces;
    }
    return std::nullopt;
}

// "the count needs about 21 GiB, more than the limit of 8 GiB; --piece K/4 fits in it".
std::string tooLargeFailure(
    const std::vector<int>& numbers, const Plan& plan, const CountEstimate& estimate, const CountSettings& settings)
{
    std::string failure
        = "the count needs " + aboutSize(estimate.bytes) + ", more than the limit of " + sizeName(settings.memoryLimit);
    if (settings.piece.of > 1)
        return failure + "; more pieces fit in less";
    if (const auto pieces = fewestPiecesFitting(numbers, plan, settings))
        return failure + "; --piece K/" + std::to_string(*pieces) + " fits in it";
    return failure + "; not even --piece K/" + std::to_string(MostPiecesSuggested) + " fits in it";
}

// The order and the piece's split, or why there is none: a stop, or a frontier too wide.
struct Planned {
    Plan plan;
    std::optional<PieceSplit> split;
    std::optional<CountOutcome> ending;
};

Planned planCount(const std::vector<int>& numbers, const Graph& graph, const CountSettings& settings)
{
    Planned planned;
    std::optional<Plan> plan = cheapPlan(graph, settings.stop);
    // A stop on one rank stops them all; each plans the same order, or they count different things.
    const bool stopped = settings.peers != nullptr ? (settings.peers->anyOf(plan ? 0 : 1) & 1) != 0 : !plan;
    if (stopped) {
        planned.ending = stoppedOutcome();
        return planned;
    }
    if (settings.peers != nullptr && !settings.peers->agree(fingerprint(plan->order))) {
        planned.ending = failedOutcome("the ranks chose different orders of the numbers");
        return planned;
    }
    if (plan->width > MaxWidth) {
        planned.ending = failedOutcome("no order of the numbers keeps fewer than 64 waiting at once");
        return planned;
    }
    planned.plan = std::move(*plan);
    planned.split.emplace(graph, planned.plan, settings.piece.index, settings.piece.of);
    const CountEstimate estimate = estimateOf(numbers, planned.plan, *planned.split, settings);
    if (settings.planned)
        settings.planned(estimate);
    if (settings.memoryLimit != 0 && estimate.bytes > static_cast<double>(settings.memoryLimit))
        planned.ending = failedOutcome(tooLargeFailure(numbers, planned.plan, estimate, settings));
    return planned;
}

void keepLargeBuffersApart()
{
#ifdef __GLIBC__
    // Tables and buffers from 128 KiB up are mapped apart, and so go back to the system when
    // freed: glibc would otherwise raise that bound to the size of the first freed table and keep
    // later ones, and the outputs' buffers, in its heaps, past what the limit counts.
    mallopt(M_MMAP_THRESHOLD, MappedBytes);
#endif
}

}  // namespace

// Planned as the count plans, the limit judged here rather than refused.
std::optional<unsigned> piecesThatFit(const std::vector<int>& numbers, const CountSettings& settings)
{
    CountSettings unlimited = settings;
    unlimited.memoryLimit = 0;
    CountEstimate whole;
    unlimited.planned = [&whole](const CountEstimate& estimate) {
        whole = estimate;
    };
    const Planned planned = planCount(numbers, squareSumGraph(numbers), unlimited);
    if (planned.ending)  // stopped, or no order narrow enough
        return std::nullopt;
    if (settings.memoryLimit == 0 || whole.bytes <= static_cast<double>(settings.memoryLimit))
        return 1U;
    return fewestPiecesFitting(numbers, planned.plan, settings);
}

CountOutcome countPairings(const std::vector<int>& numbers, const CountSettings& settings)
{
    keepLargeBuffersApart();
    if (numbers.size() % 2 != 0)
        return {};
    const Graph graph = squareSumGraph(numbers);
    if (hasLoneNumber(graph))
        return {};
    const Planned planned = planCount(numbers, graph, settings);
    if (planned.ending)
        return *planned.ending;
    return countOver(numbers, graph, planned.plan, *planned.split, settings);
}

// Each partner's count keeps the whole's order and split, over the graph in which the first
// number has that partner alone: a number still waits until its last neighbour of the whole,
// where it ends if nobody took it, so the count is exact, and its pieces are the whole's pieces.
PartnersOutcome countPartners(const std::vector<int>& numbers, const CountSettings& settings)
{
    keepLargeBuffersApart();
    PartnersOutcome outcome;
    if (numbers.empty())
        return outcome;
    const Graph graph = squareSumGraph(numbers);
    const std::vector<int>& partners = graph.front();
    for (const int partner : partners)
        outcome.partners.emplace_back(numbers[static_cast<std::size_t>(partner)], 0);
    if (numbers.size() % 2 != 0 || hasLoneNumber(graph))
        return outcome;
    const Planned planned = planCount(numbers, graph, settings);
    if (planned.ending) {
        outcome.whole = *planned.ending;
        return outcome;
    }
    CountSettings each = settings;
    for (std::size_t at = 0; at < partners.size(); ++at) {
        if (settings.progress) {
            each.progress = [&, at](double share) {
                settings.progress((static_cast<double>(at) + share) / static_cast<double>(partners.size()));
            };
        }
        const CountOutcome counted
            = countOver(numbers, withOnePartner(graph, partners[at]), planned.plan, *planned.split, each);
        if (counted.failure || counted.stopped) {
            outcome.whole = counted;
            return outcome;
        }
        outcome.partners[at].second = counted.count;
        outcome.whole.count += counted.count;
        outcome.whole.peakStates = std::max(outcome.whole.peakStates, counted.peakStates);
    }
    return outcome;
}

}  // namespace koravel
