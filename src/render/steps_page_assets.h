// The style sheet and the script of the steps page.
#pragma once

namespace koravel {

extern const char* const StepsPageStyle;
extern const char* const StepsPageScript;

}  // namespace koravel
