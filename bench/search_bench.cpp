// One whole search into an in-memory report, beside a floor that only formats and appends the
// same lines from precomputed numbers.
#include "report/report.h"
#include "report/report_text.h"
#include "search/pairing_search.h"

#include <benchmark/benchmark.h>

namespace {

using namespace koravel;

enum class LineKind { Empty, PassHeader, Couple, ForcedPairing, Done };

// A Couple or ForcedPairing fills both a and b, a PassHeader puts its pass number in a, and Empty
// and Done leave both at 0.
struct PrecomputedLine {
    LineKind kind;
    int a = 0;
    int b = 0;
};

// The lines of one search, from its recorded data, outside the timed loop.
std::vector<PrecomputedLine> precomputedLines(bool showProgress)
{
    const Report report = recordSearch(showProgress);
    std::vector<PrecomputedLine> lines;
    // The order has to follow the report's own layout: a pass with 3 candidates and 1 forced
    // pairing gives 6 lines, a blank and a header first.
    for (const Pass& pass : report.passes) {
        lines.push_back({LineKind::Empty});
        lines.push_back({LineKind::PassHeader, pass.number});
        for (const Couple& couple : pass.candidates)
            lines.push_back({LineKind::Couple, couple.x, couple.y});
        for (const Couple& couple : pass.forcedPairings)
            lines.push_back({LineKind::ForcedPairing, couple.x, couple.y});
    }
    lines.push_back({LineKind::Empty});
    lines.push_back({LineKind::Done});
    for (const Couple& couple : report.finalListing)
        lines.push_back({LineKind::Couple, couple.x, couple.y});
    return lines;
}

std::string format(const PrecomputedLine& line)
{
    switch (line.kind) {
    case LineKind::Empty: return "";
    case LineKind::PassHeader: return passHeaderLine(line.a);
    case LineKind::Couple: return coupleLine(line.a, line.b);
    case LineKind::ForcedPairing: return forcedPairingLine(line.a, line.b);
    case LineKind::Done: return std::string(DoneLine);
    }
    // Every listed kind returns inside the switch; this covers a value outside the enum, so that
    // no path ends without a result.
    return "";
}

void BM_Search(benchmark::State& state)
{
    const bool showProgress = state.range(0) != 0;
    ReportLines report;
    ReportWriter writer(report);
    for (auto _ : state) {
        SearchPairings(writer, showProgress);
        benchmark::DoNotOptimize(report.lines.data());
    }
    // Read after the loop, so it tells the lines the report holds once the last search is done, to
    // set beside the floor's counter.
    state.counters["lines"] = static_cast<double>(report.lines.size());
}

void BM_FormatFloor(benchmark::State& state)
{
    // Runs a whole search, so it stays ahead of the loop: only formatting and appending are timed.
    const std::vector<PrecomputedLine> lines = precomputedLines(state.range(0) != 0);
    ReportLines report;
    for (auto _ : state) {
        // Each iteration starts from an empty report; otherwise the lines of earlier ones would
        // pile up and the counter would grow with the iterations.
        report.clear();
        for (const PrecomputedLine& line : lines)
            report.append(format(line));
        benchmark::DoNotOptimize(report.lines.data());
    }
    state.counters["lines"] = static_cast<double>(report.lines.size());
}

// The argument reaches showProgress as a number: 1 searches with progress shown, 0 without.
BENCHMARK(BM_Search)->ArgName("progress")->Arg(1)->Arg(0);
BENCHMARK(BM_FormatFloor)->ArgName("progress")->Arg(1)->Arg(0);

}  // namespace
