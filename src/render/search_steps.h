// The search as the page steps through it: a step per pass, one for each thing the search does
// where forced pairings stop short (a number left without a candidate, a couple ruled out, a
// couple tried), and the final assignment; each with the couples that hold while it is shown.
#pragma once

#include "report/report.h"

#include <cstddef>
#include <vector>

namespace koravel {

struct HeldCouple {
    Couple couple;
    int passNo = 0;  // that forced or tried it; 0 when the report does not say
    bool tried = false;  // chosen where nothing was forced, not forced (nor left by a rule-out)
};

struct SearchStep {
    enum class Kind { Pass, Remark, Final };
    Kind kind = Kind::Pass;
    std::size_t passIndex = 0;  // for a pass and a remark
    std::size_t remarkIndex = 0;  // for a remark: which of its pass's
    // Paired while the step is shown: for a pass, before its own forced pairings; for a choice,
    // before the couple it tries.
    std::vector<HeldCouple> held;

    const Remark& remark(const Report& report) const { return report.passes[passIndex].remarks[remarkIndex]; }
};

// The steps of a report in the order the search took them, the final one last.
std::vector<SearchStep> searchSteps(const Report& report);

// The couples alone, in their order.
std::vector<Couple> couplesOf(const std::vector<HeldCouple>& held);

}  // namespace koravel
