// Checks a final assignment on its own terms and against an exhaustive count of all pairings.
#pragma once

#include "report_reading.h"

#include <optional>
#include <string>
#include <vector>

namespace koravel {

// The first way in which the listing fails to pair 1 to 18 once each, symmetrically, with
// square sums; nothing when it is a valid assignment.
std::optional<std::string> findAssignmentFault(const std::vector<Couple>& finalListing);

// How many ways there are to split 1 to maxNumber into couples whose sums are squares, counted
// by backtracking over every choice, independently of the passes.
long long countSquareSumPairings(int maxNumber);

struct Verdict {
    bool passed = false;
    std::string summary;  // one line
};

Verdict verifyAssignment(const std::vector<Couple>& finalListing);

}  // namespace koravel
