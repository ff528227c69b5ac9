/*
 * Keeps one scroll offset for a form larger than its view and shows it on two scroll bar controls.
 * scrollBy and bringIntoSight only change the offset; fit then clamps it, sets the bars and
 * returns how far to move the controls, so it has to run after either of them reports true. create
 * comes first, as the others work on its bars.
 */
#include "win32/scrolling_view.h"

#include <algorithm>
#include <climits>

void ScrollingView::create(HWND window)
{
    for (HWND* bar : {&acrossBar_, &downBar_}) {
        *bar = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | (bar == &acrossBar_ ? SBS_HORZ : SBS_VERT), 0, 0, 0,
            0, window, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowPos(*bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

POINT ScrollingView::fit(const koravel::form::Rectangle& view, koravel::form::Size form, UINT dpi)
{
    const int barWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    const int barHeight = GetSystemMetricsForDpi(SM_CYHSCROLL, dpi);
    // Each bar takes room from the other direction, so the width is tested again once the height
    // is known. With 17-pixel bars, a 300 by 200 view and a 290 by 250 form, the width fits at
    // first, the height does not, and the remaining 283 pixels then call for the second bar too.
    bool across = form.width > view.width;
    const bool down = form.height > view.height - (across ? barHeight : 0);
    across = form.width > view.width - (down ? barWidth : 0);
    const int seenWidth = view.width - (down ? barWidth : 0);
    const int seenHeight = view.height - (across ? barHeight : 0);
    // In that example 283 by 183 pixels are seen, so the offset may reach 290 - 283 = 7 across and
    // 250 - 183 = 67 down. A form that fits gives a limit of 0.
    scrolled_.x = std::clamp(static_cast<int>(scrolled_.x), 0, std::max(0, form.width - seenWidth));
    scrolled_.y = std::clamp(static_cast<int>(scrolled_.y), 0, std::max(0, form.height - seenHeight));
    const auto show = [](HWND bar, bool shown, int length, int seen, LONG at) {
        // The range ends at length - 1 because a scroll bar's furthest position is its maximum -
        // page + 1, which is then length - seen, the same limit as the clamp's.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, length - 1, static_cast<UINT>(seen), at, 0};
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
        ShowWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
    };
    SetWindowPos(acrossBar_, nullptr, 0, view.height - barHeight, seenWidth, barHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(downBar_, nullptr, view.width - barWidth, 0, barWidth, seenHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    show(acrossBar_, across, form.width, seenWidth, scrolled_.x);
    show(downBar_, down, form.height, seenHeight, scrolled_.y);
    return scrolled_;
}

// The new offset may lie outside the form, as with SB_BOTTOM, which takes the range's end; the
// clamp in fit brings it back.
bool ScrollingView::scrollBy(HWND bar, int code, int line)
{
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    LONG& at = bar == acrossBar_ ? scrolled_.x : scrolled_.y;
    switch (code) {
    case SB_LINEUP: at -= line; break;
    case SB_LINEDOWN: at += line; break;
    case SB_PAGEUP: at -= static_cast<LONG>(info.nPage); break;
    case SB_PAGEDOWN: at += static_cast<LONG>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: at = info.nTrackPos; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = info.nMax; break;
    default: return false;
    }
    return true;
}

// The place is in the form's unscrolled coordinates, like the offset it is compared with.
bool ScrollingView::bringIntoSight(const koravel::form::Rectangle& place)
{
    const bool acrossShown = IsWindowVisible(acrossBar_) != FALSE;
    const bool downShown = IsWindowVisible(downBar_) != FALSE;
    if (!acrossShown && !downShown)
        return false;
    SCROLLINFO across{sizeof across, SIF_PAGE, 0, 0, 0, 0, 0};
    SCROLLINFO down{sizeof down, SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(acrossBar_, SB_CTL, &across);
    GetScrollInfo(downBar_, SB_CTL, &down);
    // With 183 pixels seen from offset 0, a control at 200 that is 25 high ends at 225, so the
    // offset becomes 225 - 183 = 42.
    const auto nearest = [](LONG at, int start, int length, UINT seen) {
        const int shown = static_cast<int>(seen);
        if (start < at)
            return static_cast<LONG>(start);
        if (length > shown)  // its start in sight is enough
            return start < at + shown ? at : static_cast<LONG>(start);
        return start + length > at + shown ? static_cast<LONG>(start + length - shown) : at;
    };
    // A direction without a bar counts as endlessly long, so its offset, 0 after fit, stays put
    // for places within the form.
    scrolled_ = {nearest(scrolled_.x, place.left, place.width, acrossShown ? across.nPage : INT_MAX),
        nearest(scrolled_.y, place.top, place.height, downShown ? down.nPage : INT_MAX)};
    return true;
}
