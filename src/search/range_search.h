// The pairing search for any range of consecutive numbers: the same passes of forced pairing,
// made sound where 1 to 18 never tests them, and where they stop short, a choice, made only
// where the rest can still be paired (the candidates before it ruled out, each with its reason),
// until every number is paired or no pairing is left.
#pragma once

#include "search/search_listener.h"

namespace koravel {

// The ranges koravel-report takes: an even count of numbers from 0 up, at most this many.
inline constexpr int MaxRangeCount = 1000;

// Runs one complete search of first to last (an even count, first >= 0). For 1 to 18 it tells
// exactly what SearchPairings tells.
void SearchRange(int first, int last, SearchListener& listener, bool showProgress);

}  // namespace koravel
