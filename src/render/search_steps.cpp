// Replays what the report tells of the passes, keeping the couples in force: forced pairings
// and chosen couples are added as they come.
#include "render/search_steps.h"

#include <algorithm>

namespace koravel {
namespace {

// Without progress the report has no passes: the final couples, with no pass to name.
std::vector<HeldCouple> heldFinalCouples(const Report& report)
{
    std::vector<HeldCouple> held;
    for (const Couple& couple : finalCouples(report))
        held.push_back({couple, 0, false});
    return held;
}

}  // namespace

std::vector<SearchStep> searchSteps(const Report& report)
{
    std::vector<SearchStep> steps;
    std::vector<HeldCouple> held;
    for (std::size_t passIndex = 0; passIndex < report.passes.size(); ++passIndex) {
        const Pass& pass = report.passes[passIndex];
        steps.push_back({SearchStep::Kind::Pass, passIndex, 0, held});
        for (const Couple& couple : pass.forcedPairings)
            held.push_back({couple, pass.number, false});
        for (std::size_t remarkIndex = 0; remarkIndex < pass.remarks.size(); ++remarkIndex) {
            const Remark& remark = pass.remarks[remarkIndex];
            steps.push_back({SearchStep::Kind::Remark, passIndex, remarkIndex, held});
            if (remark.kind == Remark::Kind::Choice)
                held.push_back({remark.couple, pass.number, !remark.forced});
        }
    }
    // Where no pairing exists, the final picture holds none, as the final listing.
    if (!report.paired)
        held.clear();
    steps.push_back({SearchStep::Kind::Final, 0, 0, report.passes.empty() ? heldFinalCouples(report) : held});
    return steps;
}

std::vector<Couple> couplesOf(const std::vector<HeldCouple>& held)
{
    std::vector<Couple> couples;
    for (const HeldCouple& one : held)
        couples.push_back(one.couple);
    return couples;
}

}  // namespace koravel
