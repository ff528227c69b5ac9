/*
 * Turns stop signals into one flag that a running count can poll, and draws the count's progress
 * as a single terminal line. A StopOnSignals clears the flag, puts its own handler in place and
 * restores the former ones when it ends. showingProgress ties a ProgressLine to a count's settings
 * through two callbacks: the estimate sets the tail of the line, and later shares redraw its head.
 */
#include "options/count_console.h"

#include <cstdio>

namespace koravel {
namespace {

std::atomic<bool> stopSignalled = false;

extern "C" void requestStop(int)
{
    stopSignalled = true;
}

using Handler = void (*)(int);

Handler stopOn(int signal)
{
    // The old handler is known only once it has been replaced, so an ignored signal is caught for
    // a moment before SIG_IGN is put back.
    const Handler previous = std::signal(signal, requestStop);
    if (previous == SIG_IGN)
        std::signal(signal, SIG_IGN);
    return previous;
}

}  // namespace

const std::atomic<bool>& stopRequested()
{
    return stopSignalled;
}

StopOnSignals::StopOnSignals()
{
    // Cleared before the handlers go in: clearing it afterwards could lose a signal that had just
    // arrived.
    stopSignalled = false;
    for (std::size_t at = 0; at < std::size(Signals); ++at)
        previous_[at] = stopOn(Signals[at]);
}

StopOnSignals::~StopOnSignals()
{
    for (std::size_t at = 0; at < std::size(Signals); ++at)
        std::signal(Signals[at], previous_[at]);
}

ProgressLine::ProgressLine(bool shown) : shown_(shown && terminal_.shown())
{
}

void ProgressLine::erase()
{
    if (drawn_)
        terminal_.erase();
    drawn_ = false;
}

void ProgressLine::planned(const CountEstimate& estimate)
{
    bound_ = "; at most 2^" + std::to_string(estimate.waiting) + " states a turn";
    if (estimate.states > 0) {
        const bool billions = estimate.states >= 1e9;
        char widest[96];
        std::snprintf(widest, sizeof widest, ", about %.3g %s at the widest in %s",
            estimate.states / (billions ? 1e9 : 1e6), billions ? "billion" : "million",
            aboutSize(estimate.bytes).c_str());
        bound_ += widest;
    }
    draw(share_, true);
}

void ProgressLine::draw(double share, bool now)
{
    // Kept even when nothing is drawn, since planned redraws with the latest share.
    share_ = share;
    if (!shown_)
        return;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time - lastDrawn_ < std::chrono::seconds(1) && share < 1)
        return;
    lastDrawn_ = time;
    const double elapsed = std::chrono::duration<double>(time - started_).count();
    char line[64];
    // Too little is done at first to tell the time left from it.
    if (share < 0.01) {
        std::snprintf(line, sizeof line, "%3.0f %% done, %.0f s", share * 100, elapsed);
    } else {
        // With 45 % done after 12 s, 12 * 0.55 / 0.45 gives about 15 s left.
        std::snprintf(line, sizeof line, "%3.0f %% done, %.0f s, about %.0f s left", share * 100, elapsed,
            elapsed * (1 - share) / share);
    }
    // The share done and the time left first: a narrow terminal cuts the line's end.
    terminal_.show("counting: " + std::string(line) + bound_);
    drawn_ = true;
}

}  // namespace koravel

namespace koravel {

CountSettings showingProgress(CountSettings settings, ProgressLine& progress)
{
    // Both callbacks hold progress by reference, so it must outlive the settings returned and
    // their copies.
    settings.planned = [&progress](const CountEstimate& estimate) {
        progress.planned(estimate);
    };
    settings.progress = [&progress](double share) {
        progress(share);
    };
    return settings;
}

}  // namespace koravel
