/*
 * Copies rows of a list box to the clipboard, from the keyboard or from a popup menu. Both ways to
 * copy one line meet in copyCurrentLine, which reads the list's current row, so a right click has
 * to select its row before the menu opens. The form's rules decide what text is copied and whether
 * there is any; without one the clipboard is not opened.
 */
#include "win32/report_menu.h"

#include "form/midend.h"
#include "win32/accessibility.h"
#include "win32/subclassing.h"
#include "win32/window_text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace form = koravel::form;

// Command numbers start at 1 because TrackPopupMenu returns 0 when the menu is dismissed.
constexpr UINT CopyLineCommand = 1;
constexpr UINT CopyAllCommand = 2;

// The row must exist. LB_GETTEXT also writes a terminating null, hence the one extra character,
// and the line is then cut to the length the list reports.
std::wstring listLine(HWND list, WPARAM row)
{
    std::wstring line(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
    line.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(line.data()))));
    return line;
}

std::vector<std::u16string> listRows(HWND list)
{
    std::vector<std::u16string> rows;
    const auto count = static_cast<WPARAM>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (WPARAM row = 0; row < count; ++row) {
        const std::wstring line = listLine(list, row);
        // On Windows wchar_t is a UTF-16 unit, so copying unit by unit keeps surrogate pairs
        // whole.
        rows.emplace_back(line.begin(), line.end());
    }
    return rows;
}

void putOnClipboard(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    // The terminating null is counted, as CF_UNICODETEXT requires it: "abc" takes (3 + 1) * 2 = 8
    // bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        // On success the system owns the memory, which must then not be freed here; only a refused
        // block is still ours.
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
            GlobalFree(memory);
    }
    CloseClipboard();
}

// The list's current line, if it has one that is not blank.
void copyCurrentLine(HWND owner, HWND list)
{
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR)
        return;
    const std::wstring line = listLine(list, static_cast<WPARAM>(row));
    if (const auto text = form::copyLineText(std::u16string(line.begin(), line.end())))
        putOnClipboard(owner, wide(*text));
}

// A right click makes the row under the pointer current, as a left one does, so that "Copy"
// copies the row clicked.
void selectRowAt(HWND list, POINT onScreen)
{
    POINT inList = onScreen;
    // The list box expects client coordinates, whereas the menu's point is on the screen.
    ScreenToClient(list, &inList);
    const auto found = static_cast<DWORD>(
        SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(inList.x), static_cast<WORD>(inList.y))));
    if (HIWORD(found) == 0)  // on a row, not past the last one
        SendMessageW(list, LB_SETCURSEL, LOWORD(found), 0);
}

}  // namespace

// Relies on subclass() having stored the original procedure in the list's user data. Ctrl+C is
// used up here; other messages go on to that procedure.
LRESULT CALLBACK reportListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
        copyCurrentLine(GetParent(list), list);
        return 0;
    }
    return callOriginal(list, message, wParam, lParam);
}

void showReportMenu(HWND owner, HWND list, POINT at)
{
    // From the keyboard there is no pointer position, so the current row is left as it is.
    if (at.x == -1 && at.y == -1) {
        at = {0, 0};
        ClientToScreen(list, &at);
    } else {
        selectRowAt(list, at);
    }
    HMENU menu = CreatePopupMenu();
    const bool hasLine = SendMessageW(list, LB_GETCURSEL, 0, 0) != LB_ERR;
    const std::wstring copy = wide(form::windowsText(form::CopyCaption)) + L"\tCtrl+C";
    AppendMenuW(menu, MF_STRING | (hasLine ? 0U : MF_GRAYED), CopyLineCommand, copy.c_str());
    AppendMenuW(menu, MF_STRING, CopyAllCommand, wide(form::windowsText(form::CopyAllCaption)).c_str());
    // TPM_RETURNCMD gives the choice back as the result, and TPM_NONOTIFY keeps the menu from
    // sending the owner messages about it.
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
    DestroyMenu(menu);
    if (chosen == CopyLineCommand)
        copyCurrentLine(owner, list);
    else if (chosen == CopyAllCommand)
        copyAll(owner, list);
}

void copyAll(HWND owner, HWND list)
{
    const std::vector<std::u16string> rows = listRows(list);
    if (const auto text = form::copyAllText(rows)) {
        putOnClipboard(owner, wide(*text));
        announce(list, windowsText(form::copiedAnnouncement(rows.size()).c_str()));
    }
}
