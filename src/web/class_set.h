// A class set of worksheets: ranges of about one size, each with exactly one pairing, so that
// every pupil has a puzzle of their own and every key one answer.
#pragma once

#include "options/count_options.h"

#include <vector>

namespace koravel {

// At most this many worksheets in a set, and their ranges begin at most here.
inline constexpr int ClassSetAtMost = 40;
inline constexpr int ClassSetFirstAtMost = 300;

// Up to count ranges of the size of given (then 2 fewer, 2 more, 4 fewer, ... within a
// worksheet's reach), each with exactly one pairing as the counter finds, given first where it
// has exactly one, the others from the lowest first up. Fewer where no more begin below
// ClassSetFirstAtMost.
std::vector<Range> classSetRanges(Range given, int count);

}  // namespace koravel
