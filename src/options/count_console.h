// What a count shows and hears on its terminal, on either command line: the progress line, and
// the signals that stop it.
#pragma once

#include "count/pairing_count.h"
#include "options/terminal_line.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iterator>
#include <ostream>
#include <string>

namespace koravel {

// Set by the signals while a StopOnSignals lives; counts stop when it is.
const std::atomic<bool>& stopRequested();

// Every signal whose default ends the program and that asks it to stop (Ctrl+C, a termination
// request, a hang-up, a scheduler's warning on SIGUSR1 or SIGUSR2, a CPU or alarm limit) stops
// the count at its next check, for a clean end and its checkpoint. A signal the program was
// started with ignored (by nohup, or as a background job) stays ignored.
class StopOnSignals {
public:
    StopOnSignals();
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    using Handler = void (*)(int);

#ifdef _WIN32
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGBREAK};
#else
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM};
#endif

    Handler previous_[std::size(Signals)] = {};
};

// "counting: 45 % done, 12 s, about 15 s left; at most 2^27 states a turn, about 66 million at
// the widest in about 2.9 GiB", rewritten in place about once a second, on standard error's
// terminal or console only. The bound and the estimate, known once the order is chosen, tell
// before the count starts how much it will hold.
class ProgressLine {
public:
    // shown: whether this is the process to show it.
    explicit ProgressLine(bool shown = true);
    ~ProgressLine() { erase(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Takes the line away, before the answer is printed.
    void erase();
    void planned(const CountEstimate& estimate);
    void operator()(double share) { draw(share, false); }

private:
    void draw(double share, bool now);

    TerminalLine terminal_;
    bool shown_;
    bool drawn_ = false;
    std::string bound_;
    double share_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

// The settings with the progress line told the estimate and the share done.
CountSettings showingProgress(CountSettings settings, ProgressLine& progress);

}  // namespace koravel
