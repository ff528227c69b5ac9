// The steps page's one picture: every couple, badge, number and ring that any step draws, drawn
// once, and for each step what it changes, which the page's script applies. The page then grows
// with the range and its steps' changes, not with their product.
#pragma once

#include "render/search_steps.h"
#include "report/report.h"

#include <string>
#include <vector>

namespace koravel {

struct StepPicture {
    // Two <svg> elements as the final step shows them, so that a page without script still has
    // its answer: the graph, with a path for each role of the thin couples and an element for
    // each thick one, and its legend below it; then a <template> in which the legend rows of
    // every step wait, each drawn at the top.
    std::string svg;
    // JSON: the roles' classes ("roles"); the path data of each thin couple ("segments"), drawn
    // by one path per role; and an object per step ("steps"): its heading ("h"), description
    // ("t") and legend's height ("y"); the couples whose role changes ("c": couple, role + 1 or 0
    // for none, ...), numbered through the thin couples and then the thick ones of the picture's
    // group; the badges whose pass changes ("b": badge, pass or 0); the numbers taken or freed,
    // by their offsets in the range ("n"); the rings ("r") and outlines ("o") shown, the legend's
    // rows ("g"), and the point of the picture the step is about ("f": x, y).
    std::string json;
    // Too large for a page's column: shown through a view of its own that goes to each step's
    // point.
    bool viewed = false;
    // Whether on paper its numbers and legend keep at least 6 pt; a page does not print it where
    // they would not.
    bool printsLegibly = true;
};

StepPicture stepPicture(const Report& report, const std::vector<SearchStep>& steps);

}  // namespace koravel
