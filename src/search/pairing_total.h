// A number of pairings, which passes 64 bits within the ranges a count reaches, and its decimal;
// shared by the counter and the report's tally.
#pragma once

#include <string>

namespace koravel {

__extension__ typedef unsigned __int128 PairingCount;

std::string toDecimal(PairingCount count);

}  // namespace koravel
