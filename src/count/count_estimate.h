// How many states a count will hold at its widest, estimated from its order before it starts, so
// that a count that cannot fit is refused at once rather than after hours.
#pragma once

#include "count/count_plan.h"

#include <vector>

namespace koravel {

// At the turns where the most numbers wait that the piece leaves open, the share of their
// waiting patterns that the piece keeps and around which the numbers taken but not waiting can be
// paired among themselves (a state the count reaches, tested on random patterns by a maximum
// matching), times the patterns there; the largest of them. 0 where the numbers are not a range
// from first to last.
double estimatePeakStates(const std::vector<int>& numbers, const Plan& plan, const PieceSplit& split);

}  // namespace koravel
