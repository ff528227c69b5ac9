/*
 * Computes, invalidates and paints a ring outside a control, all from the one rectangle of
 * focusRingAround, so that the area erased is the area painted. The control's place is read afresh
 * at each call: once it has moved, its old ring can no longer be found from it.
 */
#include "win32/focus_ring.h"

#include "form/window_rules.h"
#include "win32/colours.h"

namespace {

namespace form = koravel::form;

// Between the ring and its control, at 96 dpi.
constexpr int FocusRingGap = 1;

int scaled(int pixels, UINT dpi)
{
    return form::scaledToDpi(pixels, static_cast<int>(dpi));
}

}  // namespace

RECT focusRingAround(HWND window, HWND control, UINT dpi)
{
    RECT ring;
    GetWindowRect(control, &ring);
    // A count of 2 maps both corners of the rectangle from screen to client coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&ring), 2);
    const int reach = scaled(form::FocusRingWidth + FocusRingGap, dpi);
    InflateRect(&ring, reach, reach);
    return ring;
}

void redrawFocusRing(HWND window, HWND control, UINT dpi)
{
    const RECT ring = focusRingAround(window, control, dpi);
    RedrawWindow(window, &ring, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void paintFocusRing(HWND window, HDC deviceContext, HWND control, UINT dpi)
{
    const form::Rgb ink = form::focusRingColour(rgbOf(GetSysColor(COLOR_BTNFACE)), rgbOf(GetSysColor(COLOR_HIGHLIGHT)));
    HBRUSH brush = CreateSolidBrush(colourRef(ink));
    RECT ring = focusRingAround(window, control, dpi);
    // Each pass draws a line one pixel thick and steps inwards, which leaves the gap beside the
    // control bare.
    for (int line = 0; line < scaled(form::FocusRingWidth, dpi); ++line) {
        FrameRect(deviceContext, &ring, brush);
        InflateRect(&ring, -1, -1);
    }
    DeleteObject(brush);
}
