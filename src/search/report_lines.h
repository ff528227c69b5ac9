// The texts of the report's lines, shared by the search and whoever reads the report back.
#pragma once

#include <string>
#include <string_view>

namespace koravel {

inline constexpr std::string_view DoneLine = "Done - all possible unique pairings assigned:";

// "Pass 3 looking for forced pairings"
std::string passHeaderLine(int passNo);

// " 1+ 3=  4": a candidate couple, or one line of the final listing.
std::string coupleLine(int x, int y);

// "Unique final pairing!  7+18= 25"
std::string forcedPairingLine(int x, int y);

}  // namespace koravel
