// Recording a search's report, and telling it again.
#include "report.h"

#include "pairing_search.h"

namespace koravel {

std::string coupleList(const std::vector<Couple>& couples)
{
    std::string text;
    for (const Couple& couple : couples)
        text += (text.empty() ? "" : ", ") + std::to_string(couple.x) + "+" + std::to_string(couple.y);
    return text;
}

void ReportRecorder::searchBegins()
{
    report_ = {};
}

void ReportRecorder::passBegins(int passNo)
{
    report_.passes.push_back({passNo, {}, {}});
}

void ReportRecorder::candidate(int x, int y)
{
    report_.passes.back().candidates.push_back({x, y});
}

void ReportRecorder::forcedPairing(int x, int y)
{
    report_.passes.back().forcedPairings.push_back({x, y});
}

void ReportRecorder::finalAssignment(std::span<const int> partners)
{
    for (std::size_t index = 0; index < partners.size(); ++index)
        report_.finalListing.push_back({static_cast<int>(index + 1), partners[index]});
}

Report recordSearch(bool showProgress)
{
    ReportRecorder recorder;
    SearchPairings(recorder, showProgress);
    return recorder.report();
}

void replay(const Report& report, SearchListener& listener)
{
    listener.searchBegins();
    for (const Pass& pass : report.passes) {
        listener.passBegins(pass.number);
        for (const Couple& couple : pass.candidates)
            listener.candidate(couple.x, couple.y);
        for (const Couple& couple : pass.forcedPairings)
            listener.forcedPairing(couple.x, couple.y);
    }
    std::vector<int> partners;
    for (const Couple& couple : report.finalListing)
        partners.push_back(couple.y);
    listener.finalAssignment(partners);
}

}  // namespace koravel
