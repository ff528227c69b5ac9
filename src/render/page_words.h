// The sentences that the steps page and its worksheet share: the puzzle, and what the search
// found.
#pragma once

#include "report/report.h"

#include <string>

namespace koravel {

// "The hostess, 1, and her guests, 2 to 18, dance in couples whose sums are perfect squares."
std::string puzzleText(const Report& read);

// "The hostess, 1, dances with 15." with how it was found and, where it is not the only pairing,
// how many there are; or that there is none, and why.
std::string pairingFoundText(const Report& read);

}  // namespace koravel
