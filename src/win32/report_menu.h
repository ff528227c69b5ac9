// The report list's clipboard and menu: Ctrl+C copies the current line, and the menu (a right
// click, the Menu key, Shift+F10) offers Copy and Copy all, as the Qt window's list does.
#pragma once

#include <windows.h>

// The list's procedure, with Ctrl+C, for a list subclassed with the original procedure kept in
// its user data.
LRESULT CALLBACK reportListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the menu at a point on the screen, or at the list's corner for (-1, -1), from the
// keyboard; a right click first makes the row under the pointer current.
void showReportMenu(HWND owner, HWND list, POINT at);

// The whole report on the clipboard, and said to screen readers; an empty list leaves the
// clipboard alone.
void copyAll(HWND owner, HWND list);
