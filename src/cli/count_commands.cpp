// Counting for the command line: the count with its progress line and checkpoints, the partners
// of the lowest number, and every pairing listed by backtracking when they are few.
#include "cli/count_commands.h"

#include "count/pairing_count.h"
#include "options/checkpoint_files.h"
#include "options/count_console.h"
#include "report/report_text.h"
#include "report/verification.h"
#include "search/square_sum_graph.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace koravel {
namespace {

constexpr int ExitFailure = 1;
constexpr int ExitStopped = 130;

int noPairing(const Options& options, std::ostream& out)
{
    out << noPairingLine(options.range.first, options.range.last) << '\n';
    return 0;
}

// Whether the count ended without its answer, said on err; the exit status then.
std::optional<int> failed(const CountOutcome& outcome, std::ostream& err)
{
    const std::optional<CountEnding> ending = endingOf(outcome);
    if (ending)
        tell(err, Program::Report, ending->line);
    return ending ? std::optional(ending->status) : std::nullopt;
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
        if (stopRequested())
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

CountOutcome countRangeShowingProgress(const Options& options, const CountSettings& settings)
{
    ProgressLine progress;
    CountOutcome outcome
        = countPairings(numbersOf(options.range.first, options.range.last), showingProgress(settings, progress));
    progress.erase();
    return outcome;
}

}  // namespace

int printCount(const Options& options, std::ostream& out, std::ostream& err)
{
    const StopOnSignals signals;
    CountSettings settings = countSettingsOf(options);
    CheckpointFiles files;
    if (const auto problem = files.open(options.resumePath, options.checkpointPath, settings)) {
        tell(err, Program::Report, *problem);
        return ExitFailure;
    }
    const CountOutcome outcome = countRangeShowingProgress(options, settings);
    if (const auto status = failed(outcome, err))
        return *status;
    out << toDecimal(outcome.count) << '\n';
    return 0;
}

std::optional<PairingTally> quickTally(int first, int last)
{
    if (last - first + 1 > TalliedNumbersAtMost)
        return std::nullopt;
    const PartnersOutcome counted = countPartners(numbersOf(first, last));
    if (counted.whole.failure || counted.whole.stopped)
        return std::nullopt;
    PairingTally tally{toDecimal(counted.whole.count), {}};
    for (const auto& [partner, count] : counted.partners)
        tally.partners.emplace_back(partner, toDecimal(count));
    return tally;
}

std::optional<unsigned> partnersPiecesOf(int first, int last)
{
    if (last - first + 1 > PlannedNumbersAtMost)
        return std::nullopt;
    CountSettings settings;
    settings.memoryLimit = DefaultMemoryLimit;
    return piecesThatFit(numbersOf(first, last), settings);
}

int printPartners(const Options& options, std::ostream& out, std::ostream& err)
{
    const StopOnSignals signals;
    const int lowest = options.range.first;
    ProgressLine progress;
    const PartnersOutcome counted
        = countPartners(numbersOf(lowest, options.range.last), showingProgress(countSettingsOf(options), progress));
    progress.erase();
    if (const auto status = failed(counted.whole, err))
        return *status;
    out << partnersText(counted, options.range, options.piece);
    return 0;
}

int printAllPairings(const Options& options, std::ostream& out, std::ostream& err)
{
    const StopOnSignals signals;
    const CountOutcome outcome
        = countPairings(numbersOf(options.range.first, options.range.last), countSettingsOf(options));
    if (const auto status = failed(outcome, err))
        return *status;
    if (outcome.count > static_cast<PairingCount>(options.listLimit)) {
        tell(err, Program::Report,
            "there are " + toDecimal(outcome.count) + " pairings, more than " + std::to_string(options.listLimit)
                + "; --all=" + toDecimal(outcome.count) + " lists them all");
        return ExitFailure;
    }
    if (outcome.count == 0)
        return noPairing(options, out);
    if (!PairingLister(options.range.first, options.range.last, out).list()) {
        tell(err, Program::Report, "stopped");
        return ExitStopped;
    }
    return 0;
}

int printVerdictByCount(const Options& options, const Report& report, std::ostream& out, std::ostream& err)
{
    const StopOnSignals signals;
    const CountOutcome counted = countRangeShowingProgress(options, countSettingsOf(options));
    if (const auto status = failed(counted, err))
        return *status;
    const std::string count = "the counter finds " + toDecimal(counted.count) + " pairing"
        + (counted.count == 1 ? "" : "s") + " of " + std::to_string(options.range.first) + " to "
        + std::to_string(options.range.last);
    const Verdict verdict = judgeAssignment(report.finalListing, options.range.first, options.range.last,
        report.finding.only, {count, counted.count == 0, counted.count == 1});
    out << verdict.summary << '\n';
    return verdict.passed ? 0 : ExitFailure;
}

}  // namespace koravel
