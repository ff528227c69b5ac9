// The style sheet and the script of the steps page.
#pragma once

namespace koravel {

extern const char* const StepsPageStyle;
extern const char* const StepsPageScript;
extern const char* const StepsPageScriptSha256;  // base64, for the page's Content-Security-Policy

}  // namespace koravel
