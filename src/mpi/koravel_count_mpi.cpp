// koravel-count-mpi: the count of every pairing of a range, with each step's states spread over
// the ranks of an MPI job by their hash and exchanged once a step, so that each rank holds about
// its share of them; rank 0 prints the count.
// usage: mpirun -np N koravel-count-mpi [--stats] [FIRST-]LAST
#include "cli/options.h"
#include "count/count_plan.h"
#include "count/pairing_count.h"
#include "count/state_table.h"

#include <mpi.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace koravel;

// A state and its count as they travel: three 64-bit words.
struct Sent {
    State state;
    std::uint64_t low;
    std::uint64_t high;
};

class RankedCount {
public:
    RankedCount(const Graph& graph, const Plan& plan) : graph_(graph), plan_(plan)
    {
        MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
        MPI_Comm_size(MPI_COMM_WORLD, &ranks_);
        MPI_Type_contiguous(3, MPI_UINT64_T, &sentType_);
        MPI_Type_commit(&sentType_);
    }
    ~RankedCount() { MPI_Type_free(&sentType_); }
    RankedCount(const RankedCount&) = delete;
    RankedCount& operator=(const RankedCount&) = delete;

    // The whole count at rank 0 (nothing elsewhere); false when it passes 128 bits.
    bool run(PairingCount& count)
    {
        if (ownerOf(0) == rank_)
            table_.add(0, 1);
        bool fits = true;
        for (std::size_t t = 0; t < plan_.order.size() && fits; ++t)
            fits = step(turnOf(graph_, plan_, t));
        const PairingCount mine = ownerOf(0) == rank_ ? table_.countOf(0) : 0;
        const std::uint64_t parts[2] = {static_cast<std::uint64_t>(mine), static_cast<std::uint64_t>(mine >> 64)};
        std::vector<std::uint64_t> all(2 * static_cast<std::size_t>(ranks_));
        MPI_Gather(parts, 2, MPI_UINT64_T, all.data(), 2, MPI_UINT64_T, 0, MPI_COMM_WORLD);
        count = 0;
        for (int from = 0; from < ranks_; ++from)
            count += (PairingCount{all[2 * static_cast<std::size_t>(from) + 1]} << 64)
                | all[2 * static_cast<std::size_t>(from)];
        return fits;
    }

private:
    // By other bits of the hash than a table's own index, so that a rank's table stays even.
    int ownerOf(State state) const { return static_cast<int>((mix(state) >> 40) % static_cast<unsigned>(ranks_)); }

    // The states this rank holds lead to the next step's, each sent to the rank that owns it.
    bool step(const Turn& turn)
    {
        std::vector<std::vector<Sent>> outbox(static_cast<std::size_t>(ranks_));
        table_.forEach(0, table_.capacity(), [&](State state, PairingCount count) {
            turn.advance(state, [&](State next) {
                outbox[static_cast<std::size_t>(ownerOf(next))].push_back(
                    {next, static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(count >> 64)});
            });
        });
        table_.release();
        std::vector<int> sendCounts(static_cast<std::size_t>(ranks_));
        std::vector<int> sendAt(static_cast<std::size_t>(ranks_));
        std::vector<Sent> sending;
        for (std::size_t to = 0; to < outbox.size(); ++to) {
            sendAt[to] = static_cast<int>(sending.size());
            sendCounts[to] = static_cast<int>(outbox[to].size());
            sending.insert(sending.end(), outbox[to].begin(), outbox[to].end());
            outbox[to] = {};
        }
        std::vector<int> receiveCounts(static_cast<std::size_t>(ranks_));
        MPI_Alltoall(sendCounts.data(), 1, MPI_INT, receiveCounts.data(), 1, MPI_INT, MPI_COMM_WORLD);
        std::vector<int> receiveAt(static_cast<std::size_t>(ranks_));
        int received = 0;
        for (std::size_t from = 0; from < receiveAt.size(); ++from) {
            receiveAt[from] = received;
            received += receiveCounts[from];
        }
        std::vector<Sent> receiving(static_cast<std::size_t>(received));
        MPI_Alltoallv(sending.data(), sendCounts.data(), sendAt.data(), sentType_, receiving.data(),
            receiveCounts.data(), receiveAt.data(), sentType_, MPI_COMM_WORLD);
        sending = {};
        int fits = 1;
        for (const Sent& sent : receiving) {
            if (!table_.add(sent.state, (PairingCount{sent.high} << 64) | sent.low))
                fits = 0;
        }
        int allFit = 0;
        MPI_Allreduce(&fits, &allFit, 1, MPI_INT, MPI_LAND, MPI_COMM_WORLD);
        return allFit != 0;
    }

    const Graph& graph_;
    const Plan& plan_;
    int rank_ = 0;
    int ranks_ = 1;
    MPI_Datatype sentType_{};
    StateTable table_;
};

// The largest peak resident memory of any rank, in MiB, at rank 0.
double largestPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double mine = static_cast<double>(usage.ru_maxrss) / 1024.0;
    double largest = 0;
    MPI_Reduce(&mine, &largest, 1, MPI_DOUBLE, MPI_MAX, 0, MPI_COMM_WORLD);
    return largest;
}

int count(const std::vector<std::string>& arguments, int rank)
{
    const bool stats = !arguments.empty() && arguments.front() == "--stats";
    const std::size_t given = stats ? 1 : 0;
    if (arguments.size() != given + 1) {
        if (rank == 0)
            std::fputs("usage: mpirun -np N koravel-count-mpi [--stats] [FIRST-]LAST\n", stderr);
        return 2;
    }
    const auto range = parseRange(arguments[given]);
    if (const auto* problem = std::get_if<std::string>(&range)) {
        if (rank == 0)
            std::fprintf(stderr, "koravel-count-mpi: %s\n", problem->c_str());
        return 2;
    }
    const Graph graph = squareSumGraph(numbersOf(std::get<Range>(range).first, std::get<Range>(range).last));
    // Every rank finds the same order: the search for it is seeded.
    const Plan plan = *cheapPlan(graph);
    const bool lonely = std::any_of(graph.begin(), graph.end(), [](const auto& partners) { return partners.empty(); });
    if (plan.width > 63) {
        if (rank == 0)
            std::fputs("koravel-count-mpi: no order of the numbers keeps fewer than 64 waiting at once\n", stderr);
        return 1;
    }
    PairingCount total = 0;
    const bool fits = lonely || RankedCount(graph, plan).run(total);
    const double peak = largestPeakMiB();
    if (rank != 0)
        return fits ? 0 : 1;
    if (!fits) {
        std::fputs("koravel-count-mpi: the count has more than 128 bits\n", stderr);
        return 1;
    }
    std::printf("%s\n", toDecimal(lonely ? 0 : total).c_str());
    if (stats) {
        int ranks = 1;
        MPI_Comm_size(MPI_COMM_WORLD, &ranks);
        std::fprintf(stderr, "%d ranks, width %d, the largest peak of a rank %.0f MiB\n", ranks, plan.width, peak);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    MPI_Init(&argc, &argv);
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    const int status = count(std::vector<std::string>(argv + 1, argv + argc), rank);
    MPI_Finalize();
    return status;
}
