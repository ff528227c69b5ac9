// Recording a search's report, and telling it again.
#include "report/report.h"

#include <algorithm>

#include "search/pairing_search.h"
#include "search/range_search.h"

namespace koravel {

std::string coupleList(const std::vector<Couple>& couples)
{
    std::string text;
    for (const Couple& couple : couples)
        text += (text.empty() ? "" : ", ") + std::to_string(couple.x) + "+" + std::to_string(couple.y);
    return text;
}

// Tells which side of a forced couple forced it, by counting the pass's candidates that contain
// each number. With candidates 1+3 and 1+8 and the forced couple 3+1, number 1 counts two and 3
// counts one, so the result is 3.
int numberWithOneCandidate(const std::vector<Couple>& candidates, const Couple& forced)
{
    // A number may stand on either side of a candidate, so both sides are counted.
    const auto candidateCount = [&](int number) {
        return std::count_if(candidates.begin(), candidates.end(),
            [&](const Couple& couple) { return couple.x == number || couple.y == number; });
    };
    // A forced couple can be told with its higher number first, so the two are ordered here to let
    // the lower one win a tie.
    const int low = std::min(forced.x, forced.y);
    const int high = std::max(forced.x, forced.y);
    if (candidateCount(low) == 1)
        return low;
    return candidateCount(high) == 1 ? high : -1;
}

std::string rangeName(const Report& report)
{
    return std::to_string(report.first) + " to " + std::to_string(report.last);
}

std::vector<Couple> finalCouples(const Report& report)
{
    std::vector<Couple> couples;
    // The final listing holds each couple from both ends, as 1+15 and 15+1; keeping x below y
    // leaves one of the two.
    std::copy_if(report.finalListing.begin(), report.finalListing.end(), std::back_inserter(couples),
        [](const Couple& couple) { return couple.x < couple.y; });
    return couples;
}

int hostessPartner(const Report& report)
{
    // Searches by number rather than taking the front element, so an empty listing falls through
    // to 0.
    const auto listed = std::find_if(report.finalListing.begin(), report.finalListing.end(),
        [&](const Couple& couple) { return couple.x == report.first; });
    return listed == report.finalListing.end() ? 0 : listed->y;
}

bool hostessPartnerIsCertain(const Report& report)
{
    if (report.finding.only)
        return true;
    // Without a count nothing proves the partner certain, so the answer is false, not unknown.
    if (!report.tally)
        return false;
    const auto& partners = report.tally->partners;
    // Partners with a zero share don't count: shares of 6 and 0 still mean one certain partner.
    return std::count_if(partners.begin(), partners.end(), [](const auto& share) { return share.second != 0; }) == 1;
}

void ReportRecorder::searchBegins(int first, int last)
{
    // Starting from a fresh Report drops the passes and listing of an earlier search and puts
    // paired back to true, which finalAssignment relies on.
    report_ = {};
    report_.first = first;
    report_.last = last;
}

void ReportRecorder::passBegins(int passNo)
{
    // Opens the pass that the candidate, forced pairing and remark methods append to through
    // passes.back(), so this has to be told before any of them.
    report_.passes.push_back({passNo, {}, {}, {}});
}

void ReportRecorder::candidate(int x, int y)
{
    report_.passes.back().candidates.push_back({x, y});
}

void ReportRecorder::forcedPairing(int x, int y)
{
    report_.passes.back().forcedPairings.push_back({x, y});
}

void ReportRecorder::noCandidateLeft(int number)
{
    // The number travels as the couple's x with 0 as filler for y; replayRemark reads back x
    // alone.
    report_.passes.back().remarks.push_back({Remark::Kind::NoCandidateLeft, {number, 0}, 0, false, {}});
}

void ReportRecorder::ruledOut(int x, int y, const Obstruction& why)
{
    report_.passes.back().remarks.push_back({Remark::Kind::RuledOut, {x, y}, 0, false, why});
}

void ReportRecorder::choice(int x, int y, int candidateCount, bool forced)
{
    report_.passes.back().remarks.push_back({Remark::Kind::Choice, {x, y}, candidateCount, forced, {}});
}

void ReportRecorder::finalAssignment(std::span<const int> partners, const Finding& finding)
{
    report_.finding = finding;
    // The partners come by position: with first 1, index 0 is the partner of 1 and index 1 that of
    // 2.
    for (std::size_t index = 0; index < partners.size(); ++index)
        report_.finalListing.push_back({report_.first + static_cast<int>(index), partners[index]});
}

void ReportRecorder::noPairing(int withoutPartner)
{
    report_.paired = false;
    report_.withoutPartner = withoutPartner;
}

Report recordSearch(bool showProgress)
{
    ReportRecorder recorder;
    SearchPairings(recorder, showProgress);
    // The report is copied out here, as the recorder that owns it ends with this function.
    return recorder.report();
}

Report recordRangeSearch(int first, int last, bool showProgress)
{
    ReportRecorder recorder;
    SearchRange(first, last, recorder, showProgress);
    return recorder.report();
}

namespace {

void replayRemark(const Remark& remark, SearchListener& listener)
{
    switch (remark.kind) {
    case Remark::Kind::NoCandidateLeft: listener.noCandidateLeft(remark.couple.x); break;
    case Remark::Kind::RuledOut: listener.ruledOut(remark.couple.x, remark.couple.y, remark.why); break;
    case Remark::Kind::Choice:
        listener.choice(remark.couple.x, remark.couple.y, remark.candidateCount, remark.forced);
        break;
    }
}

}  // namespace

void replay(const Report& report, SearchListener& listener)
{
    listener.searchBegins(report.first, report.last);
    // Each pass is told as candidates, then forced pairings, then remarks. Only the order within
    // each of the three lists is stored, so a listener can't learn of any interleaving between
    // them.
    for (const Pass& pass : report.passes) {
        listener.passBegins(pass.number);
        for (const Couple& couple : pass.candidates)
            listener.candidate(couple.x, couple.y);
        for (const Couple& couple : pass.forcedPairings)
            listener.forcedPairing(couple.x, couple.y);
        for (const Remark& remark : pass.remarks)
            replayRemark(remark, listener);
    }
    if (!report.paired) {
        listener.noPairing(report.withoutPartner);
        // A search ends with either noPairing or finalAssignment, not both.
        return;
    }
    // The listener derives each number from its position, so only the y side is passed on, which
    // needs the listing to run from first up without gaps.
    std::vector<int> partners;
    for (const Couple& couple : report.finalListing)
        partners.push_back(couple.y);
    listener.finalAssignment(partners, report.finding);
}

}  // namespace koravel
