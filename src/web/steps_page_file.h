// The steps page as koravel-report writes it: with the style and the script that the program
// carries, the page's own search among them.
#pragma once

#include "render/steps_page.h"

namespace koravel {

std::string renderStepsPage(const Report& report, PageOpens opens = PageOpens::AtTheSteps);

}  // namespace koravel
