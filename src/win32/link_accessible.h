// What screen readers see of the strip: a link, whose default action "Jump" clicks it. Everything
// else (name, place, state) is the static control's own, from its standard accessible object.
#pragma once

#include <windows.h>

#include <oleacc.h>

// The answer to WM_GETOBJECT for the strip's client area (OBJID_CLIENT).
LRESULT accessibleLink(HWND strip, WPARAM wParam);
