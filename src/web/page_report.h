// The report a steps page shows, written alike by koravel-report and by the page itself: the
// search with its progress, and what the counter adds where it answers at once.
#pragma once

#include "report/report.h"

#include <optional>

namespace koravel {

// Where the pairing found is not the only one, how many there are, if the counter finds them at
// once.
std::optional<PairingTally> quickTallyOf(const Report& report);

// Where it does not find them at once, the fewest pieces in which --partners counts them on the
// default memory (1: all at once), none where no number of them does. Planned only up to
// PlannedNumbersAtMost numbers: past them no order is narrow enough (1 to 300 keeps 106 waiting
// at once), and the planning alone takes seconds.
inline constexpr int PlannedNumbersAtMost = 400;
std::optional<unsigned> partnersPiecesOf(int first, int last);

// The report of first to last for a page: its passes, the tally where it is counted at once or
// the pieces a count of the partners would take, and every pairing where they are few. The
// window's puzzle is searched by the window's own search.
Report pageReport(int first, int last, bool windowPuzzle);

// The same but for the pieces, whose planning takes up to a second: the page in the browser
// shows the report at once and asks for them after.
Report pageReportAtOnce(int first, int last, bool windowPuzzle);

// Whether the report's page would say in how many pieces its partners are counted.
bool needsPartnersPieces(const Report& report);

}  // namespace koravel
