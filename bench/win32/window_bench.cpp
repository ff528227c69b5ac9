// The Windows window's speed and memory, under Wine here: process start until the window is
// up and painted, beside an empty window of the same size measured in the same run, and the
// time of one SolveBtnClick (clear plus 100 lines).
// usage: win32_window_bench KORAVEL_EXE EMPTY_WINDOW_EXE
#include "win32/U_Koravel.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int StartRuns = 15;
constexpr int Clicks = 2000;

double seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Start {
    double milliseconds;
    double peakMiB;
};

// From CreateProcess until the program waits for input with its window shown: by then it has
// handled its first WM_PAINT.
Start startOnce(const char* program, const wchar_t* title)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = std::string("\"") + program + "\"";
    LARGE_INTEGER before;
    QueryPerformanceCounter(&before);
    CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    WaitForInputIdle(process.hProcess, 20000);
    HWND window = nullptr;
    while ((window = FindWindowW(nullptr, title)) == nullptr || !IsWindowVisible(window))
        Sleep(0);
    LARGE_INTEGER after;
    QueryPerformanceCounter(&after);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {seconds(before, after) * 1000, static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0)};
}

Start medianStart(const char* program, const wchar_t* title)
{
    std::vector<Start> runs;
    for (int run = 0; run < StartRuns; ++run)
        runs.push_back(startOnce(program, title));
    std::sort(runs.begin(), runs.end(), [](const Start& a, const Start& b) { return a.milliseconds < b.milliseconds; });
    return runs[runs.size() / 2];
}

double microsecondsPerClick()
{
    TForm1 form;
    form.SolveBtnClick();  // warm
    LARGE_INTEGER before;
    QueryPerformanceCounter(&before);
    for (int click = 0; click < Clicks; ++click)
        form.SolveBtnClick();
    LARGE_INTEGER after;
    QueryPerformanceCounter(&after);
    return seconds(before, after) * 1e6 / Clicks;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::puts("usage: win32_window_bench KORAVEL_EXE EMPTY_WINDOW_EXE");
        return 2;
    }
    const Start empty = medianStart(argv[2], L"Empty");
    const Start koravel = medianStart(argv[1], L"Koravel");
    std::printf("start until painted, median of %d (Wine):\n", StartRuns);
    std::printf("  empty window  %7.1f ms  peak working set %5.1f MiB\n", empty.milliseconds, empty.peakMiB);
    std::printf("  koravel.exe   %7.1f ms  peak working set %5.1f MiB  (%.2fx, %+.1f MiB)\n", koravel.milliseconds,
        koravel.peakMiB, koravel.milliseconds / empty.milliseconds, koravel.peakMiB - empty.peakMiB);
    std::printf("SolveBtnClick (clear plus 100 lines), mean of %d: %.1f us\n", Clicks, microsecondsPerClick());
    return 0;
}
