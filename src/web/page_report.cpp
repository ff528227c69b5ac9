/*
 * Builds a page's report in steps that each read what the one before left in it: the search, then
 * the tally if more than one pairing may exist, then the listing if the tally is small enough.
 * pageReport adds the plan in pieces only where the tally stayed empty.
 */
#include "web/page_report.h"

#include "count/pairing_count.h"
#include "count/pairing_list.h"
#include "options/count_options.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <vector>

namespace koravel {
namespace {

// At most this many pairings are carried by the steps page, for its final step to show in turn.
constexpr PairingCount ShownPairingsAtMost = 1000;

// Every pairing, the search's first and the others in the order listed.
std::vector<std::vector<int>> pairingsOf(const Report& report)
{
    // A pairing is kept as its partners alone, in finalListing's order. The comparison below knows
    // the search's own pairing again only if listPairings uses that same order.
    std::vector<int> found;
    for (const Couple& couple : report.finalListing)
        found.push_back(couple.y);
    std::vector<std::vector<int>> pairings{found};
    // Nothing sets this flag; the caller keeps the listing short by checking the tally first.
    const std::atomic<bool> never{false};
    listPairings(report.first, report.last, never, [&](std::span<const int> partners) {
        if (!std::equal(partners.begin(), partners.end(), found.begin(), found.end()))
            pairings.emplace_back(partners.begin(), partners.end());
    });
    return pairings;
}

}  // namespace

std::optional<PairingTally> quickTallyOf(const Report& report)
{
    if (!report.paired || report.finding.only)
        return std::nullopt;
    const auto counted = quickTally(report.first, report.last);
    if (!counted)
        return std::nullopt;
    return PairingTally{counted->whole.count, counted->partners};
}

std::optional<unsigned> partnersPiecesOf(int first, int last)
{
    if (last - first + 1 > PlannedNumbersAtMost)
        return std::nullopt;
    CountSettings settings;
    settings.memoryLimit = DefaultMemoryLimit;
    return piecesThatFit(numbersOf(first, last), settings);
}

Report pageReportAtOnce(int first, int last, bool windowPuzzle)
{
    Report report = windowPuzzle ? recordSearch(true) : recordRangeSearch(first, last, true);
    report.tally = quickTallyOf(report);
    // Needs the tally set just above; without one, no pairings are listed.
    if (report.tally && report.tally->pairings <= ShownPairingsAtMost)
        report.pairings = pairingsOf(report);
    return report;
}

bool needsPartnersPieces(const Report& report)
{
    // Ask only after quickTallyOf has run, or an untried tally looks like a failed one.
    return report.paired && !report.finding.only && !report.tally;
}

Report pageReport(int first, int last, bool windowPuzzle)
{
    Report report = pageReportAtOnce(first, last, windowPuzzle);
    if (needsPartnersPieces(report))
        report.partnersPieces = partnersPiecesOf(report.first, report.last);
    return report;
}

}  // namespace koravel
