// One whole search into an in-memory report, beside a floor that only formats and appends the
// same lines from precomputed numbers.
#include "pairing_search.h"
#include "report_lines.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace koravel;

enum class LineKind { Empty, PassHeader, Couple, ForcedPairing, Done };

struct PrecomputedLine {
    LineKind kind;
    int a = 0;
    int b = 0;
};

// Classifies the lines of one search, outside the timed loop.
std::vector<PrecomputedLine> precomputedLines(bool showProgress)
{
    ReportLines report;
    SearchPairings(report, showProgress);
    std::vector<PrecomputedLine> lines;
    for (const std::string& text : report.lines) {
        PrecomputedLine line{LineKind::Couple};
        if (text.empty())
            line.kind = LineKind::Empty;
        else if (text == DoneLine)
            line.kind = LineKind::Done;
        else if (std::sscanf(text.c_str(), "Pass %d", &line.a) == 1)
            line.kind = LineKind::PassHeader;
        else if (std::sscanf(text.c_str(), "Unique final pairing! %d+%d", &line.a, &line.b) == 2)
            line.kind = LineKind::ForcedPairing;
        else
            std::sscanf(text.c_str(), "%d+%d", &line.a, &line.b);
        lines.push_back(line);
    }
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
    const std::vector<PrecomputedLine> lines = precomputedLines(state.range(0) != 0);
    ReportLines report;
    for (auto _ : state) {
        report.clear();
        for (const PrecomputedLine& line : lines)
            report.append(format(line));
        benchmark::DoNotOptimize(report.lines.data());
    }
    state.counters["lines"] = static_cast<double>(report.lines.size());
}

BENCHMARK(BM_Search)->ArgName("progress")->Arg(1)->Arg(0);
BENCHMARK(BM_FormatFloor)->ArgName("progress")->Arg(1)->Arg(0);

}  // namespace
