// One whole search into an in-memory report, beside a floor that only formats and appends the
// same lines from precomputed numbers.
#include "pairing_search.h"
#include "report_lines.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace koravel;

enum class LineKind { Empty, PassHeader, Couple, ForcedPairing, Done };

struct LineSpec {
    LineKind kind;
    int a = 0;
    int b = 0;
};

// Classifies the lines of one search, outside the timed loop.
std::vector<LineSpec> precomputedLines(bool showProgress)
{
    ReportLines report;
    SearchPairings(report, showProgress);
    std::vector<LineSpec> specs;
    for (const std::string& line : report.lines) {
        LineSpec spec{LineKind::Couple};
        if (line.empty())
            spec.kind = LineKind::Empty;
        else if (line == DoneLine)
            spec.kind = LineKind::Done;
        else if (std::sscanf(line.c_str(), "Pass %d", &spec.a) == 1)
            spec.kind = LineKind::PassHeader;
        else if (std::sscanf(line.c_str(), "Unique final pairing! %d+%d", &spec.a, &spec.b) == 2)
            spec.kind = LineKind::ForcedPairing;
        else
            std::sscanf(line.c_str(), "%d+%d", &spec.a, &spec.b);
        specs.push_back(spec);
    }
    return specs;
}

std::string format(const LineSpec& spec)
{
    switch (spec.kind) {
    case LineKind::Empty: return "";
    case LineKind::PassHeader: return passHeaderLine(spec.a);
    case LineKind::Couple: return coupleLine(spec.a, spec.b);
    case LineKind::ForcedPairing: return forcedPairingLine(spec.a, spec.b);
    case LineKind::Done: return std::string(DoneLine);
    }
    return "";
}

void BM_Search(benchmark::State& state)
{
    const bool showProgress = state.range(0) != 0;
    ReportLines report;
    for (auto _ : state) {
        SearchPairings(report, showProgress);
        benchmark::DoNotOptimize(report.lines.data());
    }
    state.counters["lines"] = static_cast<double>(report.lines.size());
}

void BM_FormatFloor(benchmark::State& state)
{
    const std::vector<LineSpec> specs = precomputedLines(state.range(0) != 0);
    ReportLines report;
    for (auto _ : state) {
        report.clear();
        for (const LineSpec& spec : specs)
            report.append(format(spec));
        benchmark::DoNotOptimize(report.lines.data());
    }
    state.counters["lines"] = static_cast<double>(report.lines.size());
}

BENCHMARK(BM_Search)->ArgName("progress")->Arg(1)->Arg(0);
BENCHMARK(BM_FormatFloor)->ArgName("progress")->Arg(1)->Arg(0);

}  // namespace
