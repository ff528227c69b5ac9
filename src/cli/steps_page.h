// An HTML page that steps through a report: the graph at each pass and at the end, beside the
// report with the lines of the current step marked.
#pragma once

#include "report_reading.h"

#include <string>
#include <vector>

namespace koravel {

// One self-contained page: inline SVG, style and script, and nothing it loads from elsewhere.
// The lines are the report as written, read is what readReport() made of them.
std::string renderStepsPage(const std::vector<std::string>& lines, const ReadReport& read);

}  // namespace koravel
