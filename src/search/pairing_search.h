// The pairing search: couples 1 (the hostess) and her guests 2 to 18 so that every couple's sum
// is a perfect square, by passes that take out the pairings that can be made in only one way.
#pragma once

#include "search/search_listener.h"

namespace koravel {

inline constexpr int MaxNumber = 18;

// True for the squares that two different numbers from 1 to 18 can add up to: 4, 9, 16 and 25.
bool IsSquare(int sum);

// Runs one complete search: tells the listener that it begins, then every pass when showProgress
// is set, and always the final assignment.
void SearchPairings(SearchListener& listener, bool showProgress);

}  // namespace koravel
