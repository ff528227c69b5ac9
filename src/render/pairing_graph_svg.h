// Draws the square-sum graph of a report as an SVG picture: whole, or at one step of the search.
#pragma once

#include "render/search_steps.h"
#include "report/report.h"

#include <cstddef>
#include <string>

namespace koravel {

// A file of its own: the numbers on a circle, the first pass's candidate couples as thin lines
// and every couple of the final assignment as a thick line in the colour of the pass that
// forced it (dotted where it was tried), labelled with the pass number.
std::string renderPairingGraph(const Report& report);

// Appends to page an <svg> element for it at one step (search_steps.h): at a pass, its
// candidate couples thin, those dropped since the pass before dotted, its forced pairings thick
// and dashed, the couples paired before it thick (tried ones dotted) and their numbers filled,
// as no longer in the scan, and the number that forced each pairing ringed; at a number left
// without a candidate, a couple tried or one undone, that number or couple; at the end, the
// final assignment with the answer singled out.
void appendStepGraph(std::string& page, const Report& report, const SearchStep& step);

}  // namespace koravel
