// The ring the window draws around its focused control, on the window's face around the
// control, never over it: the form's ring width, a gap, and the form's ring colour.
#pragma once

#include <windows.h>

// Where the ring around the control goes, in the window's client area.
RECT focusRingAround(HWND window, HWND control, UINT dpi);

void redrawFocusRing(HWND window, HWND control, UINT dpi);

void paintFocusRing(HWND window, HDC deviceContext, HWND control, UINT dpi);
