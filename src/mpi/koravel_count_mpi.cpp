// koravel-count-mpi: koravel-report's count spread over the ranks of an MPI job. Each rank holds
// the states whose hash falls to it, counts them with its threads, and sends each other rank the
// outputs that are its own once a round; rank 0 prints the answer.
#include "count/count_peers.h"
#include "count/pairing_count.h"
#include "count/worker_pool.h"
#include "options/checkpoint_files.h"
#include "options/command_line.h"
#include "options/count_console.h"
#include "settings/build_settings.h"

#include <mpi.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace koravel;

constexpr int ExitFailure = 1;
// Returned both for a command line that is not understood and for ranks given different ones; a
// count that fails returns ExitFailure instead.
constexpr int ExitUsage = 2;

// A message carries at most this many bytes, well inside MPI's int counts.
constexpr std::size_t MessageBytes = std::size_t{1} << 30;

// The count's link to the other ranks. Except for rank, ranks and abandon, its public methods are
// collective over MPI_COMM_WORLD: every rank must call the same ones in the same order, or those
// that did call wait for the others without end.
class MpiPeers final : public CountPeers {
public:
    MpiPeers()
    {
        // MPI must be initialised before an object is made, since the constructor already asks it
        // for the rank.
        int rank = 0;
        int ranks = 1;
        MPI_Comm_rank(MPI_COMM_WORLD, &rank);
        MPI_Comm_size(MPI_COMM_WORLD, &ranks);
        rank_ = static_cast<unsigned>(rank);
        ranks_ = static_cast<unsigned>(ranks);
    }

    unsigned rank() const override { return rank_; }
    unsigned ranks() const override { return ranks_; }

    // The sizes first, so that every rank knows what it will receive and all can refuse together
    // what would not fit; then each piece from where it lies, without a copy, in messages of at
    // most MessageBytes, in the same order on both sides.
    bool exchange(const std::vector<std::vector<std::string_view>>& outgoing,
        std::vector<std::vector<std::vector<char>>>& incoming, std::size_t budget) override
    {
        // This number becomes the element count of MPI_Alltoall, so the ranks must all arrive at
        // the same one: each has to cut its outgoing data into as many pieces as the others do.
        std::size_t pieces = 0;
        for (const auto& toRank : outgoing)
            pieces = std::max(pieces, toRank.size());
        // A flat table with one row for each destination. With 3 ranks and 2 pieces, the size of
        // piece 1 for rank 2 stands at 2 * 2 + 1 = 5. A piece that a shorter row lacks keeps size
        // 0.
        std::vector<std::uint64_t> sending(ranks_ * pieces, 0);
        for (unsigned to = 0; to < ranks_; ++to) {
            for (std::size_t piece = 0; piece < outgoing[to].size(); ++piece)
                sending[to * pieces + piece] = outgoing[to][piece].size();
        }
        std::vector<std::uint64_t> receiving(sending.size());
        // Afterwards receiving[from * pieces + piece] is the size of that piece from rank `from`,
        // the rank's own row included.
        MPI_Alltoall(sending.data(), static_cast<int>(pieces), MPI_UINT64_T, receiving.data(), static_cast<int>(pieces),
            MPI_UINT64_T, MPI_COMM_WORLD);
        std::uint64_t total = 0;
        for (const std::uint64_t bytes : receiving)
            total += bytes;
        // One rank over its budget makes every rank return false here, before a message is posted,
        // so none is left waiting for data that will not be sent. incoming is still untouched
        // then.
        if (anyOf(total > budget ? 1 : 0) != 0)
            return false;
        incoming.assign(ranks_, std::vector<std::vector<char>>(pieces));
        std::vector<MPI_Request> requests;
        for (unsigned from = 0; from < ranks_; ++from) {
            for (std::size_t piece = 0; piece < pieces; ++piece) {
                std::vector<char>& into = incoming[from][piece];
                // The buffer gets its full size before its receives are posted and must not be
                // resized until MPI_Waitall, because MPI writes straight into it. An empty piece
                // posts no message on either side.
                into.resize(receiving[from * pieces + piece]);
                forEachMessage(into.size(), [&](std::size_t at, int bytes) {
                    requests.emplace_back();
                    // All messages carry tag 0, so only their order tells them apart: MPI matches
                    // messages between two ranks in the order they were posted. The loops over
                    // pieces and offsets must therefore run alike here and in the sends below. The
                    // handle is written before the call returns, so the vector may grow
                    // afterwards.
                    MPI_Irecv(
                        into.data() + at, bytes, MPI_BYTE, static_cast<int>(from), 0, MPI_COMM_WORLD, &requests.back());
                });
            }
        }
        // A rank also sends to itself. That cannot block, as its receives are already posted and
        // the sends do not wait.
        for (unsigned to = 0; to < ranks_; ++to) {
            for (const std::string_view piece : outgoing[to]) {
                forEachMessage(piece.size(), [&](std::size_t at, int bytes) {
                    requests.emplace_back();
                    MPI_Isend(
                        piece.data() + at, bytes, MPI_BYTE, static_cast<int>(to), 0, MPI_COMM_WORLD, &requests.back());
                });
            }
        }
        // Until this returns, the memory behind the outgoing views must stay in place and
        // unchanged, since the sends read from it directly.
        MPI_Waitall(static_cast<int>(requests.size()), requests.data(), MPI_STATUSES_IGNORE);
        return true;
    }

    unsigned anyOf(unsigned flags) override
    {
        unsigned all = 0;
        // A bitwise or keeps the flags of different ranks apart: 1 on one rank and 2 on another
        // give 3 on all.
        MPI_Allreduce(&flags, &all, 1, MPI_UNSIGNED, MPI_BOR, MPI_COMM_WORLD);
        return all;
    }

    std::uint64_t largest(std::uint64_t value) override
    {
        std::uint64_t most = 0;
        MPI_Allreduce(&value, &most, 1, MPI_UINT64_T, MPI_MAX, MPI_COMM_WORLD);
        return most;
    }

    PairingCount sum(PairingCount value) override
    {
        // The count is wider than MPI's 64-bit integers, so it travels as its low and high halves:
        // 2^64 + 5 goes as 5 and 1.
        const std::uint64_t mine[2] = {static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64)};
        std::vector<std::uint64_t> all(2 * ranks_);
        MPI_Allgather(mine, 2, MPI_UINT64_T, all.data(), 2, MPI_UINT64_T, MPI_COMM_WORLD);
        PairingCount total = 0;
        // The halves are joined before they are added, so that a carry reaches the high half: 2^63
        // from each of two ranks gives 2^64, where adding the low halves alone would wrap to 0.
        for (unsigned from = 0; from < ranks_; ++from)
            total += (PairingCount{all[2 * from + 1]} << 64) | all[2 * from];
        return total;
    }

    bool agree(std::uint64_t value) override
    {
        std::uint64_t least = 0;
        std::uint64_t most = 0;
        // The least equals the most only when all values are the same. For 7, 7 and 9 every rank
        // sees 7 and 9 and returns false, those that hold 7 too.
        MPI_Allreduce(&value, &least, 1, MPI_UINT64_T, MPI_MIN, MPI_COMM_WORLD);
        MPI_Allreduce(&value, &most, 1, MPI_UINT64_T, MPI_MAX, MPI_COMM_WORLD);
        return least == most;
    }

    // Unlike the collective methods, this can be called by one rank alone, while the others wait
    // in some exchange: MPI_Abort ends the whole job. std::abort after it keeps the promise not to
    // return.
    [[noreturn]] void abandon(const std::string& reason) override
    {
        tell(std::cerr, Program::CountMpi, "rank " + std::to_string(rank_) + ": " + reason);
        std::cerr.flush();
        MPI_Abort(MPI_COMM_WORLD, ExitFailure);
        std::abort();
    }

    // A line from the lowest rank that has one, printed by rank 0; whether any rank had one.
    bool sayFromLowest(const std::optional<std::string>& line)
    {
        // A rank without a line offers ranks_, which is above every real rank. If ranks 1 and 3 of
        // 4 have lines, the offers are 4, 1, 4 and 3, and rank 1 speaks; if none has, the least
        // stays 4.
        unsigned mine = line ? rank_ : ranks_;
        unsigned lowest = ranks_;
        MPI_Allreduce(&mine, &lowest, 1, MPI_UNSIGNED, MPI_MIN, MPI_COMM_WORLD);
        if (lowest == ranks_)
            return false;
        // Only a rank that has a line can be the lowest, so the optional holds a value where it is
        // read.
        std::string text = rank_ == lowest ? *line : std::string();
        unsigned long length = text.size();
        // The length goes ahead of the text so that the other ranks can size their buffers for the
        // second broadcast.
        MPI_Bcast(&length, 1, MPI_UNSIGNED_LONG, static_cast<int>(lowest), MPI_COMM_WORLD);
        text.resize(length);
        MPI_Bcast(text.data(), static_cast<int>(length), MPI_CHAR, static_cast<int>(lowest), MPI_COMM_WORLD);
        if (rank_ == 0) {
            const std::string from = lowest == 0 ? "" : "rank " + std::to_string(lowest) + ": ";
            tell(std::cerr, Program::CountMpi, from + text);
        }
        return true;
    }

private:
    // Calls post with the offset and length of each message. 2.5 GiB give offsets of 0, 1 and 2
    // GiB, the last with half a GiB; size 0 gives no call.
    template <typename Post>
    static void forEachMessage(std::size_t size, Post post)
    {
        for (std::size_t at = 0; at < size; at += MessageBytes)
            post(at, static_cast<int>(std::min(MessageBytes, size - at)));
    }

    unsigned rank_ = 0;
    unsigned ranks_ = 1;
};

using Arguments = CommandLine;

std::string usageLine()
{
    return "usage: mpirun -np N koravel-count-mpi " + optionsSynopsis(Program::CountMpi);
}

std::string helpText()
{
    return usageLine()
        + "\n"
          "\n"
          "Counts every pairing of a range into couples whose sums are perfect squares, as\n"
          "koravel-report --count does (--count is the default), with the states spread over the\n"
          "ranks of an MPI job, each rank's over its threads; rank 0 prints the answer. Every rank\n"
          "must be given the same arguments. Each rank's --memory and --threads are its own;\n"
          "--checkpoint FILE saves each rank's states into FILE.rankR (R from 0), all at the same\n"
          "step, and --resume FILE goes on from them with as many ranks.\n"
          "\n"
        + optionsHelp(Program::CountMpi)
        + "\n"
          "Exit status 1 means a count could not finish or save its checkpoint; 2 means the command\n"
          "line was not understood, or the ranks were not given the same one; 130 means a signal\n"
          "stopped the count.\n";
}

// Prints nothing, since every rank runs it: the problem is returned, and rank 0 tells it after the
// ranks have compared theirs. Help and version pass without a range.
std::variant<Arguments, std::string> parseArguments(const std::vector<std::string>& given)
{
    auto parsed = parseCommandLine(Program::CountMpi, given);
    if (auto* error = std::get_if<UsageError>(&parsed))
        return std::move(error->problem);
    Arguments& arguments = std::get<Arguments>(parsed);
    if (!arguments.rangeGiven && (arguments.mode == Mode::Count || arguments.mode == Mode::Partners))
        return std::string("the range to count is not given: --range [FIRST-]LAST");
    return std::move(arguments);
}

// The largest peak resident memory of any rank, in MiB.
double largestPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as KiB, as Linux gives it: 2097152 becomes 2048 MiB.
    const double mine = static_cast<double>(usage.ru_maxrss) / 1024.0;
    double largest = 0;
    MPI_Allreduce(&mine, &largest, 1, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
    return largest;
}

// One rank's part of a count: its checkpoint files opened and checked, then the count, with
// the progress line on rank 0.
class RankCount {
public:
    RankCount(const Arguments& arguments, MpiPeers& peers) : arguments_(arguments), peers_(peers) {}

    // The exit status, the same on every rank.
    int run()
    {
        CountSettings settings = countSettingsOf(arguments_);
        // The ranks have already agreed on the thread option, so either all of them enter the
        // reduction in leastCores or none does.
        if (settings.threads == 0)
            settings.threads = leastCores();
        settings.peers = &peers_;
        const unsigned rank = peers_.rank();
        // An empty path stays empty, because open takes that to mean no file. On rank 2 "save"
        // becomes "save.rank2".
        const auto rankFile = [rank](const std::string& path) {
            return path.empty() ? path : path + ".rank" + std::to_string(rank);
        };
        // Every rank makes this call, with or without a problem, as it is collective. One file
        // that cannot be used thus stops all ranks before the count starts.
        if (peers_.sayFromLowest(
                files_.open(rankFile(arguments_.resumePath), rankFile(arguments_.checkpointPath), settings)))
            return ExitFailure;
        ProgressLine progress(peers_.rank() == 0);
        settings = showingProgress(settings, progress);
        const std::vector<int> numbers = numbersOf(arguments_.range.first, arguments_.range.last);
        // Serves both modes: a plain count fills only its whole.
        PartnersOutcome partners;
        if (arguments_.mode == Mode::Partners)
            partners = countPartners(numbers, settings);
        else
            partners.whole = countPairings(numbers, settings);
        progress.erase();
        if (const auto status = ended(partners.whole))
            return *status;
        if (peers_.rank() == 0)
            print(partners);
        // Measured on every rank even without --stats, because the reduction inside needs them
        // all; only the printing is conditional.
        const double peak = largestPeakMiB();
        if (arguments_.stats && peers_.rank() == 0) {
            std::cerr << peers_.ranks() << " ranks of " << settings.threads << " threads, the largest peak of a rank "
                      << std::lround(peak) << " MiB\n";
        }
        return 0;
    }

private:
    // The fewest cores any rank may run on, so that every rank has as many shards.
    unsigned leastCores() const
    {
        unsigned mine = usableCores();
        unsigned least = mine;
        MPI_Allreduce(&mine, &least, 1, MPI_UNSIGNED, MPI_MIN, MPI_COMM_WORLD);
        return least;
    }

    // The line and exit status of a count that did not finish, said once, by rank 0.
    std::optional<int> ended(const CountOutcome& outcome)
    {
        const std::optional<CountEnding> ending = endingOf(outcome);
        // A failure that was only learned from another rank is not offered, so that the line
        // printed names a rank where it arose.
        const bool own = outcome.failure && !outcome.failedElsewhere;
        if (peers_.sayFromLowest(own ? std::optional(ending->line) : std::nullopt))
            return ExitFailure;
        // Reached when no rank has a failure of its own, as after a signal: rank 0 then says
        // "stopped" and the status is 130.
        if (ending && peers_.rank() == 0)
            tell(std::cerr, Program::CountMpi, ending->line);
        return ending ? std::optional(ending->status) : std::nullopt;
    }

    void print(const PartnersOutcome& counted) const
    {
        if (arguments_.mode == Mode::Count) {
            std::cout << toDecimal(counted.whole.count) << '\n';
            return;
        }
        std::cout << partnersText(counted, arguments_.range, arguments_.piece);
    }

    const Arguments& arguments_;
    MpiPeers& peers_;
    // A member, because the settings hold a pointer and a function that lead into this object for
    // as long as the count runs.
    CheckpointFiles files_;
};

// What the ranks must agree on: the meaning of their arguments, so that "--range 96" and
// "--range 1-96" are one range, or, where they are not understood, the problem they pose.
std::string meaningOf(const std::variant<Arguments, std::string>& parsed)
{
    // Ranks that all pose the same problem agree, and so get that problem told instead of the line
    // about different arguments.
    if (const auto* problem = std::get_if<std::string>(&parsed))
        return "not understood: " + *problem;
    const Arguments& arguments = std::get<Arguments>(parsed);
    std::string meaning;
    for (const auto field : {static_cast<long long>(arguments.mode), static_cast<long long>(arguments.rangeGiven),
             static_cast<long long>(arguments.range.first), static_cast<long long>(arguments.range.last),
             static_cast<long long>(arguments.threads), static_cast<long long>(arguments.memoryLimit),
             static_cast<long long>(arguments.piece.index), static_cast<long long>(arguments.piece.of),
             arguments.listLimit, static_cast<long long>(arguments.stats)}) {
        // The blank keeps neighbouring numbers apart: 1 and 23 must not read like 12 and 3.
        meaning += std::to_string(field);
        meaning += ' ';
    }
    // The paths last, each ended by a byte no path holds.
    for (const std::string& path : {arguments.checkpointPath, arguments.resumePath, arguments.outputPath}) {
        meaning += path;
        // Without the end byte, the paths "ab" and "" would read like "a" and "b".
        meaning += '\0';
    }
    return meaning;
}

// Shrinks the meaning to the one 64-bit number that agree can compare. The cast to unsigned char
// makes bytes above 127 give the same value whether or not char is signed.
std::uint64_t hashOf(const std::string& meaning)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : meaning)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
}

int countOnRanks(const std::vector<std::string>& given)
{
    MpiPeers peers;
    const bool first = peers.rank() == 0;
    const auto parsed = parseArguments(given);
    // This comes before any branch on the arguments: ranks that took different branches would make
    // different collective calls and wait for each other.
    if (!peers.agree(hashOf(meaningOf(parsed)))) {
        if (first)
            tell(std::cerr, Program::CountMpi, "the ranks were not given the same arguments; give every rank the same");
        return ExitUsage;
    }
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        if (first) {
            tell(std::cerr, Program::CountMpi, *problem);
            std::cerr << usageLine() << '\n';
        }
        return ExitUsage;
    }
    const Arguments& arguments = std::get<Arguments>(parsed);
    if (arguments.mode == Mode::Help || arguments.mode == Mode::Version) {
        if (first)
            std::cout << (arguments.mode == Mode::Help ? helpText()
                                                       : std::string("koravel-count-mpi ") + ProjectVersion + "\n");
        return 0;
    }
    // Stays in scope until run returns, so that it covers the whole count.
    const StopOnSignals signals;
    return RankCount(arguments, peers).run();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Only the counting thread calls MPI; the threads of a rank count without it.
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    int status = ExitFailure;
    // MPI orders its thread levels, so a plain comparison finds one that is too low; status is
    // then still ExitFailure.
    if (provided < MPI_THREAD_FUNNELED) {
        tell(std::cerr, Program::CountMpi, "this MPI cannot be used with threads (MPI_THREAD_FUNNELED)");
    } else {
        try {
            status = countOnRanks(std::vector<std::string>(argv + 1, argv + argc));
        } catch (const std::bad_alloc&) {
            // The other ranks may be waiting for this one in a collective call, so it cannot just
            // return and finalize. The object in countOnRanks is gone by now, hence a new one.
            MpiPeers().abandon(
                "the system has not enough memory for the count; --memory sets a limit below what it has");
        }
    }
    // The answer leaves the buffer while MPI is still running.
    std::cout.flush();
    MPI_Finalize();
    return status;
}
