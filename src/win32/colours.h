// The form's colours as the Windows API's, and back.
#pragma once

#include "form/form_description.h"

#include <windows.h>

inline COLORREF colourRef(koravel::form::Rgb rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

inline koravel::form::Rgb rgbOf(COLORREF colour)
{
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}
