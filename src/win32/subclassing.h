// A control given a procedure of its own in front of its class's, which it calls for the rest.
#pragma once

#include <windows.h>

// Calls the control's own procedure, kept in its user data when it was subclassed.
inline LRESULT callOriginal(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_USERDATA));
    return CallWindowProcW(original, control, message, wParam, lParam);
}

inline void subclass(HWND control, WNDPROC procedure)
{
    SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}
