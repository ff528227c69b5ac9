// A hint for a pupil's board: the couples made so far, in the order made, judged on the board
// itself (never by replaying the search), so that what it says is true there.
#pragma once

#include "report/report.h"

#include <optional>
#include <string>
#include <vector>

namespace koravel {

struct BoardHint {
    enum class Kind {
        Solved,  // every number is paired
        NoPairingAtAll,  // the range has none, whatever the board
        OnlyPartner,  // number can dance only with partner
        FewestPartners,  // nothing is forced; partner is one that leads to a pairing
        TakeBack,  // no pairing holds the board: takeBack is the couple to take back
    };
    Kind kind = Kind::Solved;
    int number = -1;  // the number the hint is about, -1 for none
    int partner = -1;  // for OnlyPartner and FewestPartners
    std::vector<int> leading;  // for FewestPartners: the number's partners that lead to a pairing
    std::vector<int> leadingNowhere;  // and those that leave the rest without one
    std::optional<Couple> takeBack;
    std::string text;  // in the report's words: "18 can dance only with 7."
};

// The hint for the board of first to last (an even count) on which made are the couples, each a
// square-sum couple of two free numbers, in the order made.
BoardHint boardHint(int first, int last, const std::vector<Couple>& made);

}  // namespace koravel
