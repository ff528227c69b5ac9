// The main window on the plain Win32 API. A click on SolveBtn runs the pairing search with the
// items of possiblepairs as its report and Verbose as its show-progress flag; a click on the strip
// along the bottom edge hands the maker's web page to the shell. The controls, their texts,
// places and tab order come from the form U_Koravel.ui, through its generated table.
#pragma once

#include "form/form_table.h"
#include "form/window_rules.h"
#include "win32/scrolling_view.h"

#include <windows.h>

#include <array>

class TForm1 {
public:
    // Creates the window, centred on the work area of its monitor, and its controls; hidden.
    TForm1();
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void SolveBtnClick();
    void StaticText1Click();
    // Scrolls the controls so that the one with the focus is in sight, and rings it, when the
    // focus has moved.
    void followFocus();

    HWND Handle = nullptr;
    HWND StaticText1 = nullptr;
    HWND Memo1 = nullptr;
    HWND SolveBtn = nullptr;
    HWND possiblepairs = nullptr;
    HWND Label1 = nullptr;
    HWND Verbose = nullptr;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void applyDpi(UINT dpi);
    void placeOnWorkArea();
    void layOut();
    void keepLabelOffTheListsRing();
    void bringIntoSight(HWND control);
    bool takesFocusRing(HWND control) const;
    koravel::form::Size smallestFrame() const;
    int scaled(int pixels) const { return koravel::form::scaledToDpi(pixels, static_cast<int>(dpi_)); }

    // The controls in the order of the form's table.
    std::array<HWND, std::size(koravel::form::Controls)> controls_{};
    // Where the client is smaller than the form, the controls above the strip scroll.
    ScrollingView view_;
    HWND seenFocus_ = nullptr;  // the control last brought into sight and ringed by the focus

    bool comInitialised_ = false;
    UINT dpi_ = 96;
    HWND lastFocus_ = nullptr;
    HFONT formFont_ = nullptr;
    HFONT stripFont_ = nullptr;
};

// The one window, created at start-up.
extern TForm1* Form1;

// Hands one message to the window as its loop does: through the dialog manager (Tab, Enter,
// Space), with Escape closing nothing, and the control that has the focus then scrolled into
// sight.
void dispatchMessage(TForm1& form, MSG& message);

// Runs the message loop until the window is closed.
int runMessageLoop(TForm1& form);
