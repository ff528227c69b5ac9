// The controls above the strip as a view of the form: where the client shows less than the
// form, two scroll bars of the window's own, and how far the controls are scrolled.
#pragma once

#include "form/form_description.h"

#include <windows.h>

class ScrollingView {
public:
    // Makes the two bars, hidden, over the window's other children.
    void create(HWND window);

    // Fits the view to its place in the client, over a form of that size: the bars shown where
    // it does not fit, and the scrolling kept within the form. How far the controls are moved.
    POINT fit(const koravel::form::Rectangle& view, koravel::form::Size form, UINT dpi);

    // A bar's scrolling, by a code of WM_HSCROLL or WM_VSCROLL, a line being `line` pixels; false
    // where the code moves nothing.
    bool scrollBy(HWND bar, int code, int line);

    // As little scrolling as brings the place wholly into sight, or, where it is larger than the
    // view, its top left corner; false where the view does not scroll.
    bool bringIntoSight(const koravel::form::Rectangle& place);

    bool isBar(HWND window) const { return window == acrossBar_ || window == downBar_; }
    HWND acrossBar() const { return acrossBar_; }
    HWND downBar() const { return downBar_; }

private:
    HWND acrossBar_ = nullptr;
    HWND downBar_ = nullptr;
    POINT scrolled_{0, 0};
};
