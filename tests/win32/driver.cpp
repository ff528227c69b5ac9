// Drives koravel.exe from outside, as another program (or a screen reader) meets it: finds the
// window by its title and works it only through window messages.
// usage: win32_driver [--placement DPI] KORAVEL_EXE
// With --placement it checks only where the window opens, on a system set to DPI.
#include "expected_form.h"
#include "golden.h"
#include "window_reading.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

namespace expected = koravel::expected;
using koravel::testing::classOf;
using koravel::testing::placeIn;
using koravel::testing::reportLines;
using koravel::testing::textOf;

// Shared by all the checks: check() adds to it and main() turns it into the exit status, so one
// run reports each failed check instead of stopping at the first.
int failures = 0;

void check(bool passed, const std::string& what)
{
    if (!passed) {
        std::printf("FAILED: %s\n", what.c_str());
        ++failures;
    }
}

std::vector<HWND> childrenOf(HWND window)
{
    std::vector<HWND> children;
    // The callback must be a plain function pointer, so the lambda captures nothing and gets the
    // vector's address through the LPARAM. It returns TRUE to go on to the next child.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// Each expected control, found by its place in the client area.
std::map<std::string, HWND> controlsOf(HWND window)
{
    std::map<std::string, HWND> found;
    for (HWND child : childrenOf(window)) {
        const RECT place = placeIn(child, window);
        for (const auto& control : expected::Controls) {
            // Position and size must all agree. A control that is out of place is left out of the
            // map, which then comes out smaller than the expected list.
            if (place.left == control.left && place.top == control.top && place.right - place.left == control.width
                && place.bottom - place.top == control.height)
                found[control.name] = child;
        }
    }
    return found;
}

void setClientSize(HWND window, int width, int height)
{
    RECT frame{0, 0, width, height};
    // The rectangle goes in as the client area and comes out as the frame around it, with left and
    // top moved below zero. The outer size is therefore right - left and bottom - top, not right
    // and bottom alone.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

void checkControls(HWND window, const std::map<std::string, HWND>& controls)
{
    const std::map<std::string, std::string> classes = {{"StaticText1", "Static"}, {"Memo1", "Edit"},
        {"SolveBtn", "Button"}, {"possiblepairs", "ListBox"}, {"Label1", "Static"}, {"Verbose", "Button"}};
    check(controls.size() == std::size(expected::Controls), "every control stands at its place");
    for (const auto& [name, control] : controls) {
        // Window class names are compared without regard to case, as Windows itself treats them.
        check(_stricmp(classOf(control).c_str(), classes.at(name).c_str()) == 0, name + " is a " + classes.at(name));
        const bool tabStop = (GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) != 0;
        for (const auto& row : expected::Controls)
            if (name == row.name)
                check(tabStop == (row.tab >= 0), name + "'s tab stop");
    }
    check(textOf(window) == expected::Title, "the title");
    check(textOf(controls.at("SolveBtn")) == expected::SearchCaption, "the button's caption");
    check(textOf(controls.at("Verbose")) == expected::ShowProgressCaption, "the check box's caption");
    check(textOf(controls.at("Label1")) == expected::Explanation, "the explanation");
    // This message and the next carry only plain numbers, so they work across processes without
    // shared memory.
    check(SendMessageW(controls.at("Verbose"), BM_GETCHECK, 0, 0) == BST_CHECKED, "Show progress starts ticked");
    check(SendMessageW(controls.at("possiblepairs"), LB_GETCOUNT, 0, 0) == 0, "the report starts empty");

    std::vector<HWND> order;
    HWND next = controls.at("Memo1");
    // The starting control is not recorded. Four steps must pass the other three stops and come
    // back to Memo1, which shows that the order closes and holds no further stop.
    for (int step = 0; step < 4; ++step)
        order.push_back(next = GetNextDlgTabItem(window, next, FALSE));
    check(order
            == std::vector<HWND>{controls.at("SolveBtn"), controls.at("possiblepairs"), controls.at("Verbose"),
                controls.at("Memo1")},
        "the tab order: Memo1, SolveBtn, possiblepairs, Verbose");
}

void checkReports(const std::map<std::string, HWND>& controls)
{
    // SendMessageW returns only after the other process has handled the click, so the report can
    // be read at once.
    SendMessageW(controls.at("SolveBtn"), BM_CLICK, 0, 0);
    check(reportLines(controls.at("possiblepairs")) == koravel::golden::withProgress(), "Search: the 100 lines");
    // The box starts ticked, so one click unticks it. This works only on a window whose box has
    // not been clicked before.
    SendMessageW(controls.at("Verbose"), BM_CLICK, 0, 0);
    SendMessageW(controls.at("SolveBtn"), BM_CLICK, 0, 0);
    check(reportLines(controls.at("possiblepairs")) == koravel::golden::finalOnly(), "unticked, Search: the 20 lines");
}

void checkResizing(HWND window, const std::map<std::string, HWND>& controls)
{
    std::map<std::string, RECT> before;
    for (const auto& [name, control] : controls)
        before[name] = placeIn(control, window);
    setClientSize(window, 1000, 640);
    for (const auto& [name, control] : controls) {
        const RECT place = placeIn(control, window);
        // Only the strip follows the size: it spans the new width of 1000 and keeps its height
        // above the bottom edge at 640. The other controls must stay where they were.
        const RECT wanted = name == "StaticText1" ? RECT{0, 640 - expected::StripHeight, 1000, 640} : before[name];
        check(EqualRect(&place, &wanted), name + " after resizing");
    }
    // Back to the opening size, so that what is checked next starts from the original layout.
    setClientSize(window, expected::ClientWidth, expected::ClientHeight);
}

// At a DPI where the scaled frame is larger than the work area, the window is shrunk into it,
// with the strip along the bottom of the client area, and all of it on the screen. Wine 8 gives
// the window the system's DPI; Wine 10 gives a window aware of its monitor the monitor's, 96
// here, whatever the system's. The strip's height tells which the window took.
void checkPlacement(HWND window, UINT dpi)
{
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame;
    GetWindowRect(window, &frame);
    check(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right && frame.bottom <= work.bottom,
        "the frame lies in the work area at " + std::to_string(dpi) + " dpi");
    RECT client;
    GetClientRect(window, &client);
    HWND strip = FindWindowExW(window, nullptr, L"Static", nullptr);
    // Label1 is a Static too, so the class alone does not single out the strip; its SS_NOTIFY
    // style does. Each call goes on from the child found last, and the loop ends with null when
    // none has the style.
    for (; strip != nullptr; strip = FindWindowExW(window, strip, L"Static", nullptr)) {
        if (GetWindowLongW(strip, GWL_STYLE) & SS_NOTIFY)
            break;
    }
    // Without a strip the place is all zeros, so the arithmetic and the message below still have
    // values while the check fails.
    const RECT place = strip != nullptr ? placeIn(strip, window) : RECT{};
    const int height = place.bottom - place.top;
    // Sizes are given for 96 dpi, so at 144 dpi a height of 20 would become 30.
    const int atDpi = MulDiv(expected::StripHeight, static_cast<int>(dpi), 96);
    check(strip != nullptr && place.left == 0 && place.right == client.right && place.bottom == client.bottom
            && (height == atDpi || height == expected::StripHeight),
        "the strip runs along the bottom of the client area: it is at " + std::to_string(place.left) + ","
            + std::to_string(place.top) + "-" + std::to_string(place.right) + "," + std::to_string(place.bottom)
            + " in a client area of " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
    std::printf("with the system at %u dpi the window runs at %u dpi: a %ldx%ld frame in a %ldx%ld work area\n", dpi,
        height == atDpi ? dpi : 96U, frame.right - frame.left, frame.bottom - frame.top, work.right - work.left,
        work.bottom - work.top);
}

void clickStrip(HWND strip)
{
    RECT area;
    GetClientRect(strip, &area);
    const LPARAM centre = MAKELPARAM(area.right / 2, area.bottom / 2);
    // Posted, not sent, so the driver does not wait while the window handles the click. The press
    // is queued before the release, and the point is in the strip's own client coordinates.
    PostMessageW(strip, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(strip, WM_LBUTTONUP, 0, centre);
}

}  // namespace

int main(int argc, char* argv[])
{
    // argc counts the program's own name, so the placement form has exactly 4 entries and the
    // plain form 2. In both the path to koravel.exe comes last.
    const bool placementOnly = argc == 4 && std::string(argv[1]) == "--placement";
    if (argc != 2 && !placementOnly) {
        std::puts("usage: win32_driver [--placement DPI] KORAVEL_EXE");
        return 2;
    }
    const char* koravel = argv[argc - 1];
    // Sees the window's own pixels and DPI, as koravel.exe is aware of its monitor's DPI too.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // By its name as typed, in UTF-16: a folder may have any name.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The quotes keep a path with spaces together as one argument. The text is copied out here,
    // before LocalFree() releases the array it comes from.
    std::wstring command = L"\"" + std::wstring(wide[count - 1]) + L"\"";
    LocalFree(wide);
    // CreateProcessW may write into the command line, so it gets the string's own writable buffer.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start %s\n", koravel);
        return 1;
    }
    WaitForInputIdle(process.hProcess, 20000);
    HWND window = nullptr;
    // Up to 200 tries with 100 ms after each give the window about 20 seconds to appear. Both its
    // class and its title must match.
    for (int tries = 0; tries < 200 && window == nullptr; ++tries, Sleep(100))
        window = FindWindowW(L"TForm1", L"Koravel");
    check(window != nullptr, "the window titled Koravel appears");
    if (window != nullptr && placementOnly) {
        checkPlacement(window, static_cast<UINT>(std::stoi(argv[2])));
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else if (window != nullptr) {
        const auto controls = controlsOf(window);
        // This has to run before checkReports(), as it expects an empty report and a ticked box.
        checkControls(window, controls);
        // The checks inside look controls up by name with at(), which throws for a missing one, so
        // they run only when all were found.
        if (controls.size() == std::size(expected::Controls)) {
            checkReports(controls);
            checkResizing(window, controls);
            const RECT before = placeIn(controls.at("possiblepairs"), window);
            clickStrip(controls.at("StaticText1"));
            Sleep(2000);  // the shell hands the address on in the background
            DWORD_PTR answer = 0;
            // WM_NULL does nothing, so an answer shows only that the window's thread still handles
            // messages. The call returns 0 when the window hangs or 5 seconds pass.
            check(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0,
                "the window still answers after a click on the strip");
            const RECT after = placeIn(controls.at("possiblepairs"), window);
            // The last search in checkReports() ran with the box unticked, so its 20 lines must
            // still be there.
            check(EqualRect(&before, &after) && reportLines(controls.at("possiblepairs")).size() == 20,
                "the click on the strip leaves the window unchanged");
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    DWORD status = 1;
    // The exit code is asked for only once the process has ended, since a running process would
    // give a placeholder instead. The status starts at 1, so it reads 0 only when koravel.exe
    // returned 0.
    check(WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &status)
            && status == 0,
        "closing the window ends koravel.exe with status 0");
    std::printf("%s: %d failure(s)\n", koravel, failures);
    return failures == 0 ? 0 : 1;
}
