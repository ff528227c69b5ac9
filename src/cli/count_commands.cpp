// Counting for the command line: the count with its progress line and checkpoints, the partners
// of the lowest number, and every pairing listed when they are few.
#include "cli/count_commands.h"

#include "count/pairing_count.h"
#include "count/pairing_list.h"
#include "options/checkpoint_files.h"
#include "options/count_console.h"
#include "report/report_text.h"
#include "report/verification.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace koravel {
namespace {

constexpr int ExitFailure = 1;
// Kept apart from ExitFailure so that a caller can tell a listing that was cut short from one that
// was refused.
constexpr int ExitStopped = 130;

// Returns 0 because a range without a pairing is an answer to the question, not a failure.
int noPairing(const Options& options, std::ostream& out)
{
    out << noPairingLine(options.range.first, options.range.last) << '\n';
    return 0;
}

// Whether the count ended without its answer, said on err; the exit status then.
std::optional<int> failed(const CountOutcome& outcome, std::ostream& err)
{
    // Empty when the count reached its answer. Callers test this before they use the outcome's
    // count, so out gets no number from an unfinished count.
    const std::optional<CountEnding> ending = endingOf(outcome);
    if (ending)
        tell(err, Program::Report, ending->line);
    return ending ? std::optional(ending->status) : std::nullopt;
}

// "1+3 2+7 ...": each couple once, by its lower number.
std::string pairingLine(int first, std::span<const int> partners)
{
    std::string line;
    for (std::size_t at = 0; at < partners.size(); ++at) {
        const int number = first + static_cast<int>(at);
        // A couple stands in partners twice, once under each of its numbers, and is skipped at the
        // higher one. With first 1 and partners 8 7 6 5 4 3 2 1, the line is "1+8 2+7 3+6 4+5";
        // from number 5 on, each partner is lower.
        if (number > partners[at])
            continue;
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
        if (!line.empty())
            line += ' ';
        line += std::to_string(number);
        line += '+';
        line += std::to_string(partners[at]);
    }
    return line;
}

CountOutcome countRangeShowingProgress(const Options& options, const CountSettings& settings)
{
    ProgressLine progress;
    CountOutcome outcome
        = countPairings(numbersOf(options.range.first, options.range.last), showingProgress(settings, progress));
    // Erased before returning, so that the caller's answer or error message does not land on the
    // progress line.
    progress.erase();
    return outcome;
}

}  // namespace

int printCount(const Options& options, std::ostream& out, std::ostream& err)
{
    // Not used by name: it works through its lifetime, and being declared first it is destroyed
    // last, after the files and the count.
    const StopOnSignals signals;
    CountSettings settings = countSettingsOf(options);
    CheckpointFiles files;
    // Opened before the count starts, so a problem with either path is told at once and not after
    // a long run. The settings are passed in here and used for the count only afterwards.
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

int printPartners(const Options& options, std::ostream& out, std::ostream& err)
{
    const StopOnSignals signals;
    const int lowest = options.range.first;
    ProgressLine progress;
    const PartnersOutcome counted
        = countPartners(numbersOf(lowest, options.range.last), showingProgress(countSettingsOf(options), progress));
    progress.erase();
    // The outcome for the whole range decides whether the partners are printed at all.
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
    // Counting first keeps a huge listing from starting. A count equal to the limit is still
    // listed: with a limit of 100, 100 pairings pass and 101 are refused, so the --all value
    // suggested below is just enough.
    if (outcome.count > static_cast<PairingCount>(options.listLimit)) {
        tell(err, Program::Report,
            "there are " + toDecimal(outcome.count) + " pairings, more than " + std::to_string(options.listLimit)
                + "; --all=" + toDecimal(outcome.count) + " lists them all");
        return ExitFailure;
    }
    // Zero passes the limit check above, and the listing would then print nothing, so it gets its
    // own line.
    if (outcome.count == 0)
        return noPairing(options, out);
    // Each pairing is written as it is handed over, so lines already written stay on out when the
    // listing is stopped.
    const bool listed = listPairings(options.range.first, options.range.last, stopRequested(),
        [&](std::span<const int> partners) { out << pairingLine(options.range.first, partners) << '\n'; });
    if (!listed) {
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
    // The two flags are "none" and "exactly one": a count of 0 gives true and false, 1 gives false
    // and true, and 5 gives false for both.
    const Verdict verdict = judgeAssignment(report.finalListing, options.range.first, options.range.last,
        report.finding.only, {count, counted.count == 0, counted.count == 1});
    out << verdict.summary << '\n';
    return verdict.passed ? 0 : ExitFailure;
}

}  // namespace koravel
