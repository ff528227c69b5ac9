// What a window shows, read through window messages, so that the same helpers work on the
// test's own window and on another process's: its text, class, place and report lines.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace koravel::testing {

inline std::wstring textOfWide(HWND window)
{
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

inline std::string textOf(HWND window)
{
    const std::wstring text = textOfWide(window);
    return {text.begin(), text.end()};  // the form's texts are ASCII
}

inline std::string classOf(HWND window)
{
    char name[64];
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Where a window is in its parent's client area.
inline RECT placeIn(HWND window, HWND parent)
{
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// SendMessageW: the ANSI form of LB_GETTEXT is unreliable across processes under Wine 8.
inline std::vector<std::string> reportLines(HWND list)
{
    std::vector<std::string> lines;
    const auto count = static_cast<WPARAM>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (WPARAM row = 0; row < count; ++row) {
        std::wstring line(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
        line.resize(
            static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(line.data()))));
        lines.emplace_back(line.begin(), line.end());
    }
    return lines;
}

}  // namespace koravel::testing
