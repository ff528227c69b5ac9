// Draws the square-sum graph of a report as an SVG file.
#pragma once

#include "report/report.h"

#include <string>

namespace koravel {

// A file of its own: the numbers on a circle, the first pass's candidate couples as thin lines
// and every couple of the final assignment as a thick line in the colour of the pass that
// forced it (dotted where it was tried), labelled with the pass number.
std::string renderPairingGraph(const Report& report);

}  // namespace koravel
