// An HTML page that steps through a report: the graph at each pass and at the end, beside the
// report with the lines of the current step marked.
#pragma once

#include "report/report.h"

#include <string>
#include <string_view>

namespace koravel {

// What the page shows when it opens: the search's steps, or the numbers for a pupil to pair.
enum class PageOpens { AtTheSteps, InPlay };

// The page's body before its scripts, and the data (JSON) from which its script shows each step,
// writes the report and plays. The page's own search, run in the browser, makes the same parts.
struct StepsPageParts {
    std::string body;
    std::string data;
};

StepsPageParts stepsPageParts(const Report& report);

// The final step's summary: what the search found, and its couples.
std::string finalSummary(const Report& report);

// The style and the script a page carries, and the script's SHA-256 in base64.
struct PageAssets {
    std::string_view style;
    std::string_view script;
    std::string_view scriptSha256;
};

// One self-contained page: inline SVG, style and script, and nothing it loads from elsewhere.
// The report's text is its lines as the window shows them, each marked with its step. Where its
// numbers fit a worksheet, play prints one, with its key.
std::string renderStepsPage(const Report& report, PageOpens opens, const PageAssets& assets);

}  // namespace koravel
