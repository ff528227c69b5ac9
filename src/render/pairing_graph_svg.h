// Draws the square-sum graph of a report as an SVG picture: whole, or at one step of the search.
#pragma once

#include "report.h"

#include <cstddef>
#include <string>

namespace koravel {

// A file of its own: the numbers on a circle, the first pass's candidate couples as thin lines
// and every forced pairing as a thick line in its pass's colour, labelled with the pass number.
std::string renderPairingGraph(const Report& report);

// An <svg> element for a page, at the pass report.passes[passIndex]: its candidate couples thin,
// its forced pairings thick and dashed, the couples of earlier passes thick and their numbers
// filled, as no longer in the scan.
std::string renderPassGraph(const Report& report, std::size_t passIndex);

// An <svg> element for a page: the final assignment, each couple labelled with its pass.
std::string renderFinalGraph(const Report& report);

}  // namespace koravel
