// A worksheet for a class, printed from the steps page's play: the puzzle, its numbers around an
// empty circle to draw on and a table of couples to fill in; then, on a sheet of its own, the key.
#pragma once

#include "report/report.h"

#include <string>
#include <vector>

namespace koravel {

// Past this many numbers they no longer fit around a circle on A4 or Letter at 12 pt.
inline constexpr int WorksheetNumbersAtMost = 50;

// Whether the numbers first to last have a worksheet.
inline bool fitsAWorksheet(int first, int last)
{
    return last - first + 1 <= WorksheetNumbersAtMost;
}

// The worksheet and its key as the page's markup, hidden but on paper.
std::string worksheetMarkup(const Report& read);

// A class set: a worksheet for each report, numbered, then their keys together.
std::string classSetMarkup(const std::vector<Report>& reads);

}  // namespace koravel
