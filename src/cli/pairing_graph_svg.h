// Draws the square-sum graph of a report as an SVG picture.
#pragma once

#include "report_reading.h"

#include <string>

namespace koravel {

// The numbers on a circle, the first pass's candidate couples as thin lines and every forced
// pairing as a thick line in its pass's colour, labelled with the pass number.
std::string renderPairingGraph(const ReadReport& report);

}  // namespace koravel
