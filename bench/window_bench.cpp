// Start-up of the window beside an empty widget's and, in turns, beside one label's; the click
// handler, and click to repainted list. Needs a display and a session bus (bench/run-window-bench.sh provides both) and
// startup_probe beside it.
#include "ui/U_Koravel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string probePath;

struct ProbeRun {
    double secondsToPaint = 0;
    long peakKiB = 0;
    long privateKiB = 0;
};

// From fork to the probe's "painted" line; the peak memory from the kernel's account of it.
ProbeRun runProbe(const char* mode)
{
    int out[2];
    if (pipe(out) != 0)
        std::abort();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(probePath.c_str(), probePath.c_str(), mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char line[32] = {};
    const ssize_t got = read(out[0], line, sizeof line - 1);
    const auto painted = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    long privateKiB = 0;
    if (got <= 0 || std::sscanf(line, "painted %ld", &privateKiB) != 1 || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        std::abort();
    return {std::chrono::duration<double>(painted - start).count(), usage.ru_maxrss, privateKiB};
}

void BM_StartUntilPainted(benchmark::State& state, const char* mode)
{
    long peakKiB = 0;
    long privateKiB = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe(mode);
        state.SetIterationTime(run.secondsToPaint);
        peakKiB = std::max(peakKiB, run.peakKiB);
        privateKiB = std::max(privateKiB, run.privateKiB);
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["private_MiB"] = static_cast<double>(privateKiB) / 1024.0;
}
BENCHMARK_CAPTURE(BM_StartUntilPainted, floor_empty_widget, "floor")
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Koravel beside the window it is held to, a widget of the same size with one Arial 13 px label,
// started in turns so that both meet the same machine; the time is Koravel's.
void BM_StartUntilPaintedBesideOneLabel(benchmark::State& state)
{
    std::vector<double> label;
    std::vector<double> koravel;
    long peakKiB = 0;
    for (auto _ : state) {
        label.push_back(runProbe("label").secondsToPaint);
        const ProbeRun run = runProbe("form");
        koravel.push_back(run.secondsToPaint);
        peakKiB = std::max(peakKiB, run.peakKiB);
        state.SetIterationTime(run.secondsToPaint);
    }
    state.counters["label_ms"] = median(label) * 1000;
    state.counters["koravel_ms"] = median(koravel) * 1000;
    state.counters["ratio"] = median(koravel) / median(label);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(BM_StartUntilPaintedBesideOneLabel)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
};

void BM_SolveBtnClick(benchmark::State& state)
{
    TForm1 form;
    form.show();
    for (auto _ : state)
        form.SolveBtnClick();
    state.counters["lines"] = form.possiblepairs->count();
}
BENCHMARK(BM_SolveBtnClick)->Unit(benchmark::kMicrosecond);

void BM_ClickUntilListRepainted(benchmark::State& state)
{
    TForm1 form;
    form.show();
    QApplication::processEvents();
    PaintWatch watch;
    form.possiblepairs->viewport()->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = false;
        form.SolveBtn->click();
        while (!watch.painted)
            QApplication::processEvents();
    }
}
BENCHMARK(BM_ClickUntilListRepainted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[])
{
    probePath = (std::filesystem::absolute(argv[0]).parent_path() / "startup_probe").string();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
