// An HTML page that steps through a report: the graph at each pass and at the end, beside the
// report with the lines of the current step marked.
#pragma once

#include "report/report.h"

#include <string>

namespace koravel {

// What the page shows when it opens: the search's steps, or the numbers for a pupil to pair.
enum class PageOpens { AtTheSteps, InPlay };

// One self-contained page: inline SVG, style and script, and nothing it loads from elsewhere.
// The report's text is its lines as the window shows them, each marked with its step. Where its
// numbers fit a worksheet, play prints one, with its key.
std::string renderStepsPage(const Report& report, PageOpens opens = PageOpens::AtTheSteps);

}  // namespace koravel
