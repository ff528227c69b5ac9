// The form's UTF-8 texts as the Windows API takes them, by the form's rule.
#pragma once

#include "form/window_rules.h"

#include <string>

inline std::wstring wide(const std::u16string& text)
{
    return {text.begin(), text.end()};
}

inline std::wstring windowsText(const char* text)
{
    return wide(koravel::form::windowsText(text));
}
