// Checks a final assignment on its own terms and against an exhaustive count of all pairings.
#pragma once

#include "report/report.h"

#include <optional>
#include <string>
#include <vector>

namespace koravel {

// The most numbers the exhaustive count takes: 1 to 32 already has 36 pairings, and every two
// more numbers about triple the time.
inline constexpr int MaxCountedNumber = 32;

// The first way in which the listing fails to pair first to maxNumber once each, symmetrically,
// with square sums; nothing when it is a valid assignment.
std::optional<std::string> findAssignmentFault(const std::vector<Couple>& finalListing, int first, int maxNumber);

// How many ways there are to split first to maxNumber (at most MaxCountedNumber numbers) into
// couples whose sums are perfect squares, counted by backtracking over every choice with a
// square test of its own, independently of the search. Throws std::out_of_range for more.
long long countSquareSumPairings(int first, int maxNumber);

struct Verdict {
    bool passed = false;
    std::string summary;  // one line
};

// Whether the listing pairs first to maxNumber validly, and is the only pairing there is or, where
// the search said otherwise (saidOnly false), one of more; an empty listing passes only when no
// pairing exists.
Verdict verifyAssignment(const std::vector<Couple>& finalListing, int first, int maxNumber, bool saidOnly = true);

// What a count of all pairings found: in words that name who counted ("an exhaustive search
// finds 6 square-sum pairings of 1 to 26"), and whether there are none or only one.
struct Tally {
    std::string counted;
    bool none = false;
    bool one = false;
};

// The verdict of verifyAssignment on a count made elsewhere (the counter, past the exhaustive
// count's reach).
Verdict judgeAssignment(
    const std::vector<Couple>& finalListing, int first, int maxNumber, bool saidOnly, const Tally& tally);

}  // namespace koravel
