// Counting for the command line: the progress line on a terminal, Ctrl+C stopping the count, the
// partners of the lowest number, and every pairing listed by backtracking when they are few.
#include "cli/count_commands.h"

#include "count/pairing_count.h"
#include "files/atomic_file.h"
#include "report/report_text.h"
#include "report/verification.h"
#include "search/square_sum_graph.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace koravel {
namespace {

constexpr int ExitFailure = 1;
constexpr int ExitStopped = 130;

std::atomic<bool> stopRequested = false;

extern "C" void requestStop(int)
{
    stopRequested = true;
}

// Ctrl+C (and a termination request) stop the count at its next check, for a clean end. A
// signal the program was started with ignored (by nohup, or as a background job) stays ignored.
class StopOnInterrupt {
public:
    StopOnInterrupt()
    {
        stopRequested = false;
        previousInt_ = stopOn(SIGINT);
        previousTerm_ = stopOn(SIGTERM);
    }
    ~StopOnInterrupt()
    {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

private:
    using Handler = void (*)(int);

    static Handler stopOn(int signal)
    {
        const Handler previous = std::signal(signal, requestStop);
        if (previous == SIG_IGN)
            std::signal(signal, SIG_IGN);
        return previous;
    }

    Handler previousInt_ = SIG_DFL;
    Handler previousTerm_ = SIG_DFL;
};

// "counting, at most 2^21 states a turn: 45 % done, 12 s, about 15 s left", rewritten in place
// about once a second, on a terminal only. The bound, known once the order is chosen, tells
// before the count starts how much it will hold.
class ProgressLine {
public:
    explicit ProgressLine(std::ostream& err) : err_(err), shown_(isatty(fileno(stderr)) != 0) {}
    ~ProgressLine() { erase(); }

    // Takes the line away, before the answer is printed.
    void erase()
    {
        if (drawn_)
            err_ << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void planned(int waiting)
    {
        bound_ = ", at most 2^" + std::to_string(waiting) + " states a turn";
        draw(share_, true);
    }

    void operator()(double share) { draw(share, false); }

private:
    void draw(double share, bool now)
    {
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
            std::snprintf(line, sizeof line, "%3.0f %% done, %.0f s, about %.0f s left", share * 100, elapsed,
                elapsed * (1 - share) / share);
        }
        err_ << "\rcounting" << bound_ << ": " << line << "\x1b[K" << std::flush;
        drawn_ = true;
    }

    std::ostream& err_;
    bool shown_;
    bool drawn_ = false;
    std::string bound_;
    double share_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

CountSettings settingsOf(const Options& options)
{
    CountSettings settings;
    settings.threads = options.threads;
    settings.memoryLimit = static_cast<std::size_t>(options.memoryLimit);
    settings.piece = {options.pieceIndex, options.pieces};
    settings.stop = &stopRequested;
    return settings;
}

int noPairing(const Options& options, std::ostream& out)
{
    out << noPairingLine(options.range.first, options.range.last) << '\n';
    return 0;
}

int failed(const CountOutcome& outcome, std::ostream& err)
{
    err << "koravel-report: " << (outcome.stopped ? "stopped" : "cannot count: " + *outcome.failure) << '\n';
    return outcome.stopped ? ExitStopped : ExitFailure;
}

// Every pairing, the lowest free number paired with each partner in turn, each written as it is
// found; a branch ends as soon as a free number has no free partner left, and the whole at once
// on Ctrl+C.
class PairingLister {
public:
    PairingLister(int first, int last, std::ostream& out)
        : graph_(first, last),
          out_(out),
          partner_(static_cast<std::size_t>(graph_.size()), -1),
          freePartners_(partner_.size())
    {
        for (int number = first; number <= last; ++number)
            freePartners_[index(number)] = static_cast<int>(graph_.partnersOf(number).size());
    }

    // False when stopped.
    bool list() { return listFrom(0); }

private:
    std::size_t index(int number) const { return static_cast<std::size_t>(number - graph_.first()); }

    bool listFrom(std::size_t lowest)
    {
        while (lowest < partner_.size() && partner_[lowest] >= 0)
            ++lowest;
        if (lowest == partner_.size()) {
            write();
            return true;
        }
        if (stopRequested)
            return false;
        const int number = graph_.first() + static_cast<int>(lowest);
        for (const int other : graph_.partnersOf(number)) {
            if (other < number || partner_[index(other)] >= 0)
                continue;
            const bool open = pair(number, other);
            const bool going = !open || listFrom(lowest + 1);
            unpair(number, other);
            if (!going)
                return false;
        }
        return true;
    }

    // Pairs the two; false when a free number is then left without a free partner.
    bool pair(int a, int b)
    {
        partner_[index(a)] = b;
        partner_[index(b)] = a;
        bool open = true;
        for (const int number : {a, b}) {
            for (const int other : graph_.partnersOf(number)) {
                if (--freePartners_[index(other)] == 0 && partner_[index(other)] < 0)
                    open = false;
            }
        }
        return open;
    }

    void unpair(int a, int b)
    {
        for (const int number : {a, b}) {
            for (const int other : graph_.partnersOf(number))
                ++freePartners_[index(other)];
        }
        partner_[index(a)] = -1;
        partner_[index(b)] = -1;
    }

    void write()
    {
        std::string line;
        for (std::size_t at = 0; at < partner_.size(); ++at) {
            const int number = graph_.first() + static_cast<int>(at);
            if (number > partner_[at])
                continue;
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
            if (!line.empty())
                line += ' ';
            line += std::to_string(number);
            line += '+';
            line += std::to_string(partner_[at]);
        }
        out_ << line << '\n';
    }

    const SquareSumGraph graph_;
    std::ostream& out_;
    std::vector<int> partner_;  // by number less first, -1 while free
    std::vector<int> freePartners_;  // how many of each number's partners are free
};

// Counts of the numbers, shown on the progress line as the shares of one whole.
class ShownCounts {
public:
    ShownCounts(CountSettings settings, std::ostream& err, int counts = 1)
        : settings_(std::move(settings)), progress_(err), counts_(counts)
    {
        settings_.planned = [this](int waiting) {
            progress_.planned(waiting);
        };
        settings_.progress = [this](double share) {
            progress_((done_ + share) / counts_);
        };
    }

    CountOutcome operator()(const std::vector<int>& numbers)
    {
        CountOutcome outcome = countPairings(numbers, settings_);
        ++done_;
        // Taken away for the line that tells the count, and drawn again as the next one goes on.
        progress_.erase();
        return outcome;
    }

private:
    CountSettings settings_;
    ProgressLine progress_;
    int counts_;
    int done_ = 0;
};

// The count of the range, with the progress line on a terminal, taken away before the answer.
CountOutcome countRangeShowingProgress(const Options& options, const CountSettings& settings, std::ostream& err)
{
    return ShownCounts(settings, err)(numbersOf(options.range.first, options.range.last));
}

// The checkpoint to go on from, read whole; nothing when it cannot be read.
std::optional<std::string> readCheckpoint(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file)
        return std::nullopt;
    return content.str();
}

// The numbers above lowest to last but partner: those left to pair once lowest takes partner.
std::vector<int> restBeside(int lowest, int partner, int last)
{
    std::vector<int> rest;
    for (int number = lowest + 1; number <= last; ++number) {
        if (number != partner)
            rest.push_back(number);
    }
    return rest;
}

}  // namespace

int printCount(const Options& options, std::ostream& out, std::ostream& err)
{
    const StopOnInterrupt interrupts;
    CountSettings settings = settingsOf(options);
    std::optional<std::string> resumed;
    if (!options.resumePath.empty()) {
        resumed = readCheckpoint(options.resumePath);
        if (!resumed) {
            err << "koravel-report: cannot read the checkpoint '" << escapedForMessage(options.resumePath) << "'\n";
            return ExitFailure;
        }
        settings.resume = &*resumed;
    }
    if (!options.checkpointPath.empty()) {
        if (const auto failure = checkWritable(options.checkpointPath)) {
            err << "koravel-report: cannot write '" << escapedForMessage(options.checkpointPath)
                << "': " << escapedForMessage(*failure) << '\n';
            return ExitFailure;
        }
        // Written whole, so that a job ended while it writes leaves the checkpoint before.
        settings.checkpoint = [&](const std::string& checkpoint) {
            if (const auto failure = writeFileAtomically(options.checkpointPath, checkpoint).failure)
                err << "koravel-report: cannot write the checkpoint: " << escapedForMessage(*failure) << '\n';
        };
    }
    const CountOutcome outcome = countRangeShowingProgress(options, settings, err);
    if (outcome.failure)
        return failed(outcome, err);
    out << toDecimal(outcome.count) << '\n';
    return 0;
}

std::optional<PairingTally> quickTally(int first, int last)
{
    if (last - first + 1 > TalliedNumbersAtMost)
        return std::nullopt;
    const CountOutcome all = countPairings(numbersOf(first, last));
    if (all.failure)
        return std::nullopt;
    PairingTally tally{toDecimal(all.count), {}};
    const SquareSumGraph graph(first, last);
    for (const int partner : graph.partnersOf(first)) {
        const CountOutcome with = countPairings(restBeside(first, partner, last));
        if (with.failure)
            return std::nullopt;
        tally.partners.emplace_back(partner, toDecimal(with.count));
    }
    return tally;
}

int printPartners(const Options& options, std::ostream& out, std::ostream& err)
{
    const StopOnInterrupt interrupts;
    const int lowest = options.range.first;
    const SquareSumGraph graph(lowest, options.range.last);
    const std::span<const int> partners = graph.partnersOf(lowest);
    ShownCounts count(settingsOf(options), err, static_cast<int>(partners.size()) + 1);
    const CountOutcome all = count(numbersOf(lowest, options.range.last));
    if (all.failure)
        return failed(all, err);
    if (all.count == 0)
        return noPairing(options, out);
    // A piece's counts are the piece's, not the whole's.
    const std::string pieceName = options.pieces > 1
        ? " of piece " + std::to_string(options.pieceIndex + 1) + " of " + std::to_string(options.pieces)
        : "";
    for (const int partner : partners) {
        const CountOutcome with = count(restBeside(lowest, partner, options.range.last));
        if (with.failure)
            return failed(with, err);
        out << lowest << " dances with " << partner << " in " << toDecimal(with.count) << " of the "
            << toDecimal(all.count) << " pairings" << pieceName << "\n";
    }
    return 0;
}

int printAllPairings(const Options& options, std::ostream& out, std::ostream& err)
{
    const StopOnInterrupt interrupts;
    const CountOutcome outcome = countPairings(numbersOf(options.range.first, options.range.last), settingsOf(options));
    if (outcome.failure)
        return failed(outcome, err);
    if (outcome.count > static_cast<PairingCount>(options.listLimit)) {
        err << "koravel-report: there are " << toDecimal(outcome.count) << " pairings, more than " << options.listLimit
            << "; --all=" << toDecimal(outcome.count) << " lists them all\n";
        return ExitFailure;
    }
    if (outcome.count == 0)
        return noPairing(options, out);
    if (!PairingLister(options.range.first, options.range.last, out).list()) {
        err << "koravel-report: stopped\n";
        return ExitStopped;
    }
    return 0;
}

int printVerdictByCount(const Options& options, const Report& report, std::ostream& out, std::ostream& err)
{
    const StopOnInterrupt interrupts;
    const CountOutcome counted = countRangeShowingProgress(options, settingsOf(options), err);
    if (counted.failure)
        return failed(counted, err);
    const std::string count = "the counter finds " + toDecimal(counted.count) + " pairing"
        + (counted.count == 1 ? "" : "s") + " of " + std::to_string(options.range.first) + " to "
        + std::to_string(options.range.last);
    const Verdict verdict = judgeAssignment(report.finalListing, options.range.first, options.range.last,
        report.finding.only, {count, counted.count == 0, counted.count == 1});
    out << verdict.summary << '\n';
    return verdict.passed ? 0 : ExitFailure;
}

}  // namespace koravel
