// Writing the steps page of a range, beside two floors: its bytes written to a file (what
// koravel-report does with them next), and copied in memory. The search itself is run once,
// outside the timed loop.
#include "report/report.h"
#include "web/steps_page_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace koravel;

void BM_StepsPage(benchmark::State& state)
{
    const Report report = recordRangeSearch(1, static_cast<int>(state.range(0)), true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = renderStepsPage(report);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_PageBytesFloor(benchmark::State& state)
{
    const std::string page = renderStepsPage(recordRangeSearch(1, static_cast<int>(state.range(0)), true));
    for (auto _ : state) {
        std::string written;
        written.append(page);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

void BM_PageFileFloor(benchmark::State& state)
{
    const std::string page = renderStepsPage(recordRangeSearch(1, static_cast<int>(state.range(0)), true));
    std::FILE* file = std::tmpfile();
    for (auto _ : state) {
        std::rewind(file);
        std::fwrite(page.data(), 1, page.size(), file);
        std::fflush(file);
    }
    std::fclose(file);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

BENCHMARK(BM_StepsPage)->ArgName("last")->Arg(18)->Arg(38)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFileFloor)->ArgName("last")->Arg(18)->Arg(38)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageBytesFloor)->ArgName("last")->Arg(18)->Arg(38)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
