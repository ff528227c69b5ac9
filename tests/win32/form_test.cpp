// The Windows window from inside, as Windows (here Wine) shows it: places, texts, styles, fonts,
// colours, the keys the dialog manager handles, and the reports that a click writes.
#include "expected_form.h"
#include "golden.h"
#include "win32/U_Koravel.h"
#include "window_reading.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include "form/window_rules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace expected = koravel::expected;
using koravel::testing::classOf;
using koravel::testing::reportLines;
using koravel::testing::textOf;
using koravel::testing::textOfWide;

RECT clientPlaceOf(HWND control)
{
    return koravel::testing::placeIn(control, GetParent(control));
}

// Hands a key to the window's dialog manager, as its message loop does.
void pressKey(TForm1& form, HWND focused, WPARAM key)
{
    // The last field of a key message holds a repeat count of 1; for the release, the top two bits
    // also say that the key was down and is now going up. The message goes straight to
    // dispatchMessage, so the window need not be in the foreground.
    for (const UINT message : {UINT{WM_KEYDOWN}, UINT{WM_KEYUP}}) {
        MSG event{focused, message, key, message == WM_KEYUP ? 0xC0000001 : 1, 0, {}};
        dispatchMessage(form, event);
    }
}

// Lets the window's message loop run for a while, as it does between a user's actions.
void pumpMessages(TForm1& form, DWORD milliseconds)
{
    // Empties the queue, sleeps 10 ms so other threads can add to it, and repeats until the time
    // is up. Messages pass through dispatchMessage, as in pressKey, so that keys get the window's
    // own handling.
    const ULONGLONG until = GetTickCount64() + milliseconds;
    while (GetTickCount64() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            dispatchMessage(form, message);
        Sleep(10);
    }
}

// Flags of 0 mean a press, KEYEVENTF_KEYUP a release.
INPUT keyInput(WORD key, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    return input;
}

// Each key pressed and released, through the system's input queue.
void sendKeys(std::initializer_list<WORD> keys)
{
    // One SendInput call puts the whole series in the queue without other input getting between.
    // The keys go to whichever window has the keyboard, so tests bring the form to the foreground
    // and set the focus first.
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        inputs.push_back(keyInput(key, 0));
        inputs.push_back(keyInput(key, KEYEVENTF_KEYUP));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Types keys as a person does, and lets the window's message loop, with its dialog manager,
// handle them.
void typeKeys(TForm1& form, std::initializer_list<WORD> keys)
{
    // SendInput returns before the window has seen the keys, so the pump must run before a test
    // looks at their effect.
    sendKeys(keys);
    pumpMessages(form, 500);
}

// Presses Ctrl+C through the system's input queue.
void typeControlC(TForm1& form)
{
    // C goes down and up while Control is held. Control is released last; left down, it would turn
    // the keys of later steps into shortcuts.
    INPUT inputs[] = {keyInput(VK_CONTROL, 0), keyInput('C', 0), keyInput('C', KEYEVENTF_KEYUP),
        keyInput(VK_CONTROL, KEYEVENTF_KEYUP)};
    SendInput(static_cast<UINT>(std::size(inputs)), inputs, sizeof(INPUT));
    pumpMessages(form, 300);
}

// Returns an empty string when the clipboard cannot be opened or holds no Unicode text. The text
// is copied out while the memory is locked, and the clipboard is closed again so that the window
// can write to it later.
std::string clipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        const std::wstring wide(static_cast<const wchar_t*>(GlobalLock(data)));
        GlobalUnlock(data);
        text.assign(wide.begin(), wide.end());
    }
    CloseClipboard();
    return text;
}

void putOnClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// Windows text: each line ended by \r\n.
std::string joinedLines(const std::vector<std::string>& lines)
{
    // The last line gets its ending too: "a" and "b" give "a\r\nb\r\n".
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Pixels as 0x00RRGGBB, row by row.
struct Picture {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

// Draws into a picture of the given size through `paint`, which gets a device context for it.
template <typename Paint>
Picture pictureOf(HDC like, int width, int height, Paint paint)
{
    HDC memory = CreateCompatibleDC(like);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const auto previous = SelectObject(memory, bitmap);
    paint(memory);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    Picture picture{width, height, std::vector<std::uint32_t>(first, first + width * height)};
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return picture;
}

// What a control shows as a user sees it, read without drawing it again.
Picture shownPicture(HWND control)
{
    RECT area;
    GetClientRect(control, &area);
    HDC screen = GetDC(control);
    Picture picture = pictureOf(screen, area.right, area.bottom,
        [&](HDC memory) { BitBlt(memory, 0, 0, area.right, area.bottom, screen, 0, 0, SRCCOPY); });
    ReleaseDC(control, screen);
    return picture;
}

std::uint32_t pixelOf(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The first and last columns of a control where it shows anything but the face colour, read off
// the pixels it shows as a user sees them, without drawing it again; {-1, -1} when there are none.
std::pair<int, int> inkedColumns(HWND control)
{
    const Picture shown = shownPicture(control);
    const std::uint32_t face = pixelOf(GetSysColor(COLOR_BTNFACE));
    std::pair<int, int> inked{-1, -1};
    for (int x = 0; x < shown.width; ++x) {
        for (int y = 0; y < shown.height; ++y) {
            if ((shown.pixels[static_cast<std::size_t>(y * shown.width + x)] & 0xFFFFFF) != face) {
                inked = {inked.first < 0 ? x : inked.first, x};
                break;
            }
        }
    }
    return inked;
}

// How much ink a picture holds against a face: each pixel counts by how far it is from the face,
// so that smoothed and unsmoothed text compare fairly.
double inkOf(const Picture& picture, COLORREF face)
{
    double ink = 0;
    for (const std::uint32_t pixel : picture.pixels) {
        const int red = std::abs(static_cast<int>((pixel >> 16) & 0xFF) - GetRValue(face));
        const int green = std::abs(static_cast<int>((pixel >> 8) & 0xFF) - GetGValue(face));
        const int blue = std::abs(static_cast<int>(pixel & 0xFF) - GetBValue(face));
        ink += std::max({red, green, blue}) / 255.0;
    }
    return ink;
}

// Tells the window that its monitor now has `dpi`, with the frame size the system suggests.
void changeDpi(const TForm1& form, UINT dpi)
{
    RECT suggested{0, 0, MulDiv(expected::ClientWidth, static_cast<int>(dpi), 96),
        MulDiv(expected::ClientHeight, static_cast<int>(dpi), 96)};
    AdjustWindowRectExForDpi(&suggested, static_cast<DWORD>(GetWindowLongW(form.Handle, GWL_STYLE)), FALSE, 0, dpi);
    OffsetRect(&suggested, -suggested.left, -suggested.top);
    SendMessageW(form.Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// The width of the control's text in its own font. A device context from GetDC does not carry the
// control's font, so the font is selected for the measurement and the earlier one put back.
int textWidthOf(HWND control)
{
    const std::string text = textOf(control);
    const std::wstring wide(text.begin(), text.end());
    HDC deviceContext = GetDC(control);
    const auto previous = SelectObject(deviceContext, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(deviceContext, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(deviceContext, previous);
    ReleaseDC(control, deviceContext);
    return size.cx;
}

// Gives each test its own visible window, with its controls also reachable by name. No message
// loop runs by itself: sent messages take effect at once, while posted messages and real key input
// wait until a test pumps them.
class Win32Form : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<TForm1>();
        // The global points at the window under test for as long as that lives. TearDown clears it
        // before the window is destroyed, so it never points at a dead one.
        Form1 = form_.get();
        ShowWindow(form_->Handle, SW_SHOWNORMAL);
        // Paints now instead of waiting for a message loop, which a test may not run.
        UpdateWindow(form_->Handle);
        controls_ = {{"StaticText1", form_->StaticText1}, {"Memo1", form_->Memo1}, {"SolveBtn", form_->SolveBtn},
            {"possiblepairs", form_->possiblepairs}, {"Label1", form_->Label1}, {"Verbose", form_->Verbose}};
    }
    void TearDown() override
    {
        Form1 = nullptr;
        form_.reset();
    }

    // Returns once the search is done, since the message is sent and not posted; the report can be
    // read straight after.
    void clickSearch() const { SendMessageW(form_->SolveBtn, BM_CLICK, 0, 0); }

    std::unique_ptr<TForm1> form_;
    // Handles borrowed from form_; they are valid only while that window exists.
    std::map<std::string, HWND> controls_;
};

TEST_F(Win32Form, OpensWithTheFormsSizeTitleAndAnEmptyReport)
{
    RECT client;
    GetClientRect(form_->Handle, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    EXPECT_EQ(client.right, expected::ClientWidth);
    EXPECT_EQ(client.bottom, expected::ClientHeight);
    EXPECT_EQ(textOf(form_->Handle), expected::Title);
    const auto style = GetWindowLongW(form_->Handle, GWL_STYLE);
    for (const LONG sizeable : {WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_SYSMENU})
        EXPECT_TRUE(style & sizeable);
    EXPECT_EQ(SendMessageW(form_->possiblepairs, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(form_->Verbose, BM_GETCHECK, 0, 0), BST_CHECKED);
    // A class background may be a system colour's index plus one in place of a brush; it then
    // follows the colour when the user changes it.
    EXPECT_EQ(GetClassLongPtrW(form_->Handle, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
}

TEST_F(Win32Form, CentresItsFrameOnTheWorkArea)
{
    RECT frame;
    GetWindowRect(form_->Handle, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form_->Handle, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // Left plus right is twice the centre, which avoids halving. The 1 allows for an odd pixel
    // left over: a frame 101 wide in an area of 1000 may lie from 449 to 550, and 999 against 1000
    // still counts as centred.
    EXPECT_LE(std::abs((frame.left + frame.right) - (monitor.rcWork.left + monitor.rcWork.right)), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (monitor.rcWork.top + monitor.rcWork.bottom)), 1);
}

TEST_F(Win32Form, ControlsKeepTheirPlacesClassesAndTabStops)
{
    // The expected table holds no window classes, so they stand here; upper and lower case do not
    // matter in the comparison.
    const std::map<std::string, std::string> classes = {{"StaticText1", "Static"}, {"Memo1", "Edit"},
        {"SolveBtn", "Button"}, {"possiblepairs", "ListBox"}, {"Label1", "Static"}, {"Verbose", "Button"}};
    for (const auto& control : expected::Controls) {
        SCOPED_TRACE(control.name);
        HWND window = controls_.at(control.name);
        const RECT place = clientPlaceOf(window);
        EXPECT_EQ(place.left, control.left);
        EXPECT_EQ(place.top, control.top);
        EXPECT_EQ(place.right - place.left, control.width);
        EXPECT_EQ(place.bottom - place.top, control.height);
        EXPECT_STRCASEEQ(classOf(window).c_str(), classes.at(control.name).c_str());
        // Both sides are truth values, so a control with a tab stop it should not have fails as
        // surely as one that lacks it.
        EXPECT_EQ((GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP) != 0, control.tab >= 0);
        EXPECT_TRUE(IsWindowVisible(window));
    }
}

TEST_F(Win32Form, ShowsItsTextsAndSettings)
{
    EXPECT_EQ(textOf(form_->SolveBtn), expected::SearchCaption);
    EXPECT_EQ(textOf(form_->Verbose), expected::ShowProgressCaption);
    EXPECT_EQ(textOf(form_->Label1), expected::Explanation);
    EXPECT_FALSE(textOf(form_->StaticText1).empty());
    EXPECT_EQ(SendMessageW(form_->Memo1, EM_GETLINECOUNT, 0, 0), expected::PuzzleLines);
    EXPECT_FALSE(GetWindowLongW(form_->Memo1, GWL_STYLE) & ES_READONLY);

    const auto stripStyle = GetWindowLongW(form_->StaticText1, GWL_STYLE);
    EXPECT_TRUE(stripStyle & SS_NOTIFY);
    // SS_CENTER is one value of a field in the low bits, not a flag of its own, so the field is
    // masked out and compared whole.
    EXPECT_EQ(stripStyle & SS_TYPEMASK, SS_CENTER);
    const auto listStyle = GetWindowLongW(form_->possiblepairs, GWL_STYLE);
    EXPECT_TRUE(listStyle & LBS_NOINTEGRALHEIGHT);
    // With neither style the list selects a single row, the mode in which LB_SETCURSEL chooses the
    // line to copy.
    EXPECT_FALSE(listStyle & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
    EXPECT_EQ(SendMessageW(form_->possiblepairs, LB_GETITEMHEIGHT, 0, 0), expected::ListRowHeight);
}

// Wine's ntdll exports this function and Windows' own does not.
bool runningUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The caller owns the reference and has to release it. The result stays null when the control
// offers no accessible object, which callers test for before use where they assert it.
IAccessible* accessibleOf(HWND control)
{
    IAccessible* accessible = nullptr;
    AccessibleObjectFromWindow(
        control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    return accessible;
}

// Asks about the control itself and not one of its parts, such as a row of the list.
VARIANT self()
{
    VARIANT child;
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

// Takes over a string that the accessibility call allocated: copies it, then frees it. A null
// string becomes an empty one, since a std::wstring cannot be built from null.
std::wstring taken(BSTR text)
{
    std::wstring kept(text != nullptr ? text : L"");
    SysFreeString(text);
    return kept;
}

TEST_F(Win32Form, NamesAndDescribesTheMemoAndTheListForScreenReaders)
{
    if (runningUnderWine())
        GTEST_SKIP() << "Wine 8's oleacc does not read names set by Dynamic Annotation back";
    // The expected names are not the controls' window texts: the memo's text is the puzzle, and a
    // list box has no caption to read.
    for (const auto& [control, name] : std::vector<std::pair<HWND, std::wstring>>{
             {form_->Memo1, L"Puzzle"}, {form_->possiblepairs, L"Search report"}}) {
        IAccessible* accessible = accessibleOf(control);
        ASSERT_NE(accessible, nullptr);
        BSTR read = nullptr;
        EXPECT_EQ(accessible->get_accName(self(), &read), S_OK);
        EXPECT_EQ(taken(read), name);
        accessible->Release();
    }
    IAccessible* list = accessibleOf(form_->possiblepairs);
    BSTR description = nullptr;
    EXPECT_EQ(list->get_accDescription(self(), &description), S_OK);
    EXPECT_EQ(taken(description), textOfWide(form_->Label1)) << "the label's words describe the list";
    list->Release();
    IAccessible* puzzle = accessibleOf(form_->Memo1);
    // The same variable can be used again because taken() has already freed the string it held.
    EXPECT_EQ(puzzle->get_accDescription(self(), &description), S_OK);
    const std::string expectedDescription = expected::PuzzleDescription;
    EXPECT_EQ(taken(description), std::wstring(expectedDescription.begin(), expectedDescription.end()));
    puzzle->Release();
}

// The window answers for the strip itself, so this is read back under Wine too.
TEST_F(Win32Form, ShowsTheStripToScreenReadersAsALinkThatJumps)
{
    IAccessible* strip = accessibleOf(form_->StaticText1);
    ASSERT_NE(strip, nullptr);
    VARIANT read;
    ASSERT_EQ(strip->get_accRole(self(), &read), S_OK);
    EXPECT_EQ(read.vt, VT_I4);
    // A plain static control would report itself as static text, so the link role shows that the
    // window's own answer arrives.
    EXPECT_EQ(read.lVal, ROLE_SYSTEM_LINK);
    ASSERT_EQ(strip->get_accState(self(), &read), S_OK);
    EXPECT_TRUE(read.lVal & STATE_SYSTEM_LINKED);
    BSTR text = nullptr;
    ASSERT_EQ(strip->get_accName(self(), &text), S_OK);
    EXPECT_EQ(taken(text), textOfWide(form_->StaticText1));
    ASSERT_EQ(strip->get_accDefaultAction(self(), &text), S_OK);
    EXPECT_EQ(taken(text), L"Jump");

    // The action clicks the strip; the click is taken from the queue before it reaches the shell.
    ASSERT_EQ(strip->accDoDefaultAction(self()), S_OK);
    MSG clicked{};
    // The filter lets only a WM_COMMAND for the form through. Finding one shows that the action
    // posted the click, and removing it keeps the form from acting on it.
    ASSERT_TRUE(PeekMessageW(&clicked, form_->Handle, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // A control's notification carries its code in the high half of wParam and the control's
    // handle in lParam.
    EXPECT_EQ(HIWORD(clicked.wParam), STN_CLICKED);
    EXPECT_EQ(reinterpret_cast<HWND>(clicked.lParam), form_->StaticText1);
    strip->Release();
}

TEST_F(Win32Form, UsesArialThirteenPixelsAndABoldUnderlinedStrip)
{
    for (const auto& [name, window] : controls_) {
        SCOPED_TRACE(name);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW logical{};
        GetObjectW(font, sizeof logical, &logical);
        // A negative height asks for the height of the characters themselves, without the extra
        // space above them that a positive one would include.
        EXPECT_EQ(logical.lfHeight, -expected::FontPixelHeight);
        // Comparing two truth values checks both ways: the strip must be bold, and no other
        // control may be. The underline is checked alike.
        EXPECT_EQ(logical.lfWeight >= FW_BOLD, name == "StaticText1");
        EXPECT_EQ(logical.lfUnderline != 0, name == "StaticText1");

        // The face the system picked: Arial, or Liberation Sans with Arial's metrics.
        HDC deviceContext = GetDC(window);
        const auto previous = SelectObject(deviceContext, font);
        wchar_t face[LF_FACESIZE];
        GetTextFaceW(deviceContext, LF_FACESIZE, face);
        SelectObject(deviceContext, previous);
        ReleaseDC(window, deviceContext);
        const std::wstring picked = face;
        EXPECT_TRUE(picked == L"Arial" || picked == L"Liberation Sans") << std::string(picked.begin(), picked.end());
    }
}

// The strip's text drawn into a picture of the strip's size with its own font at `weight`.
Picture stripDrawnAt(HWND strip, LONG weight)
{
    LOGFONTW logical{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(strip, WM_GETFONT, 0, 0)), sizeof logical, &logical);
    logical.lfWeight = weight;
    const HFONT font = CreateFontIndirectW(&logical);
    std::wstring text = textOfWide(strip);
    RECT area;
    GetClientRect(strip, &area);
    HDC screen = GetDC(strip);
    Picture drawn = pictureOf(screen, area.right, area.bottom, [&](HDC memory) {
        FillRect(memory, &area, GetSysColorBrush(COLOR_BTNFACE));
        SelectObject(memory, font);
        SetTextColor(memory, RGB(0, 0, 255));
        SetBkMode(memory, TRANSPARENT);
        DrawTextW(memory, text.data(), static_cast<int>(text.size()), &area, DT_CENTER | DT_SINGLELINE);
    });
    ReleaseDC(strip, screen);
    DeleteObject(font);
    return drawn;
}

// Read from the pixels, which show a bold font that found no bold face, or lost it, as regular.
TEST_F(Win32Form, DrawsTheStripBoldAtEveryDpi)
{
    SetWindowPos(form_->Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    SetForegroundWindow(form_->Handle);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const UINT dpi : {96U, 120U, 144U}) {
        changeDpi(*form_, dpi);
        pumpMessages(*form_, 300);
        const double shown = inkOf(shownPicture(form_->StaticText1), face);
        const double bold = inkOf(stripDrawnAt(form_->StaticText1, FW_BOLD), face);
        const double regular = inkOf(stripDrawnAt(form_->StaticText1, FW_NORMAL), face);
        SCOPED_TRACE(std::to_string(dpi) + " dpi: ink " + std::to_string(shown) + ", drawn bold " + std::to_string(bold)
            + ", regular " + std::to_string(regular));
        EXPECT_GE(bold, 1.1 * regular) << "the bold face is heavier";
        EXPECT_LE(std::abs(shown - bold), 0.02 * bold) << "the strip shows the bold face";
    }
}

TEST_F(Win32Form, ScalesItsLayoutFontsAndRowsWithTheMonitorsDpi)
{
    for (const UINT dpi : {144U, 192U, 96U}) {
        const auto scaled = [dpi](int pixels) {
            return MulDiv(pixels, static_cast<int>(dpi), 96);
        };
        changeDpi(*form_, dpi);
        RECT client;
        GetClientRect(form_->Handle, &client);
        for (const auto& control : expected::Controls) {
            SCOPED_TRACE(std::string(control.name) + " at " + std::to_string(dpi) + " dpi");
            HWND window = controls_.at(control.name);
            const RECT place = clientPlaceOf(window);
            if (std::string(control.name) == "StaticText1") {
                EXPECT_EQ(place.top, client.bottom - scaled(expected::StripHeight));
                EXPECT_EQ(place.right, client.right);
            } else {
                EXPECT_EQ(place.left, scaled(control.left));
                EXPECT_EQ(place.top, scaled(control.top));
                EXPECT_EQ(place.right, scaled(control.left) + scaled(control.width));
                EXPECT_EQ(place.bottom, scaled(control.top) + scaled(control.height));
            }
            LOGFONTW logical{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof logical, &logical);
            EXPECT_EQ(logical.lfHeight, -scaled(expected::FontPixelHeight));
        }
        EXPECT_EQ(SendMessageW(form_->possiblepairs, LB_GETITEMHEIGHT, 0, 0), scaled(expected::ListRowHeight));
    }
}

TEST_F(Win32Form, DrawsTheStripBlueWithThePointingHand)
{
    HDC deviceContext = GetDC(form_->StaticText1);
    // A static control sends its parent this message before it draws, and draws with the colours
    // the parent leaves in the device context. Sending it by hand shows the choice without reading
    // pixels.
    SendMessageW(form_->Handle, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(deviceContext),
        reinterpret_cast<LPARAM>(form_->StaticText1));
    EXPECT_EQ(GetTextColor(deviceContext), RGB(0, 0, 255));
    ReleaseDC(form_->StaticText1, deviceContext);

    // The message names the window under the pointer and the part that was hit, so the real mouse
    // need not be moved.
    SendMessageW(form_->Handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(form_->StaticText1), HTCLIENT);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(Win32Form, SearchFillsTheReportAndTheBoxChoosesWhich)
{
    clickSearch();
    EXPECT_EQ(reportLines(form_->possiblepairs), koravel::golden::withProgress());
    EXPECT_TRUE(GetWindowLongW(form_->possiblepairs, GWL_STYLE) & WS_VSCROLL) << "100 lines scroll";
    SendMessageW(form_->Verbose, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(form_->Verbose, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    clickSearch();
    EXPECT_EQ(reportLines(form_->possiblepairs), koravel::golden::finalOnly());
    // A second search with the same setting must give the same 20 lines: a report that was added
    // to the old one would have 40.
    clickSearch();
    EXPECT_EQ(reportLines(form_->possiblepairs), koravel::golden::finalOnly());
}

TEST_F(Win32Form, TabVisitsTheControlsInOrderAndLeavesTheMemo)
{
    std::vector<HWND> order;
    HWND control = form_->Memo1;
    for (int step = 0; step < 4; ++step) {
        control = GetNextDlgTabItem(form_->Handle, control, FALSE);
        order.push_back(control);
    }
    EXPECT_EQ(order, (std::vector<HWND>{form_->SolveBtn, form_->possiblepairs, form_->Verbose, form_->Memo1}));

    // A multiline edit control can take Tab as text, so the test looks at both: the focus has
    // moved on and the puzzle has no new character.
    SetFocus(form_->Memo1);
    const std::string puzzle = textOf(form_->Memo1);
    pressKey(*form_, form_->Memo1, VK_TAB);
    EXPECT_EQ(GetFocus(), form_->SolveBtn);
    EXPECT_EQ(textOf(form_->Memo1), puzzle);
}

TEST_F(Win32Form, EnterAndSpaceOnTheFocusedButtonRunTheSearch)
{
    for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_SPACE}}) {
        // Emptied before each key, so the 100 lines can only come from the key under test.
        SendMessageW(form_->possiblepairs, LB_RESETCONTENT, 0, 0);
        SetFocus(form_->SolveBtn);
        // A button acts on Space when the key is released, so the release that pressKey sends
        // matters as much as the press.
        pressKey(*form_, form_->SolveBtn, key);
        EXPECT_EQ(reportLines(form_->possiblepairs).size(), 100U) << "key " << key;
    }
}

TEST_F(Win32Form, TypedKeysMoveTheFocusAndRunTheSearch)
{
    SetForegroundWindow(form_->Handle);
    SetFocus(form_->Memo1);
    typeKeys(*form_, {VK_TAB});
    EXPECT_EQ(GetFocus(), form_->SolveBtn) << "Tab from the memo";
    typeKeys(*form_, {VK_RETURN});
    EXPECT_EQ(reportLines(form_->possiblepairs).size(), 100U) << "Enter on the button";
    // From the button, two Tabs pass the list and reach the check box, where Space unticks it.
    typeKeys(*form_, {VK_TAB, VK_TAB, VK_SPACE});
    EXPECT_EQ(GetFocus(), form_->Verbose);
    EXPECT_EQ(SendMessageW(form_->Verbose, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "Space on the check box";
    // Two more Tabs go by way of the memo back to the button. The box is now unticked, so Space
    // gives the report of 20 lines.
    typeKeys(*form_, {VK_TAB, VK_TAB, VK_SPACE});
    EXPECT_EQ(GetFocus(), form_->SolveBtn);
    EXPECT_EQ(reportLines(form_->possiblepairs).size(), 20U) << "Space on the button";
}

TEST_F(Win32Form, EnterRunsTheSearchOnlyOnTheButton)
{
    // The report starts empty in a new window, so any line here would mean that Enter in the list
    // or on the check box ran a search.
    for (HWND focused : {form_->possiblepairs, form_->Verbose}) {
        SetFocus(focused);
        pressKey(*form_, focused, VK_RETURN);
        EXPECT_EQ(reportLines(form_->possiblepairs).size(), 0U) << classOf(focused);
    }
    EXPECT_EQ(SendMessageW(form_->Verbose, BM_GETCHECK, 0, 0), BST_CHECKED) << "Enter does not tick the box";
    SetFocus(form_->SolveBtn);
    pressKey(*form_, form_->SolveBtn, VK_RETURN);
    EXPECT_EQ(reportLines(form_->possiblepairs).size(), 100U);
    // The list is tried again with a real key from the input queue, which needs the window in the
    // foreground. The report is emptied first, as the button has just filled it.
    SetForegroundWindow(form_->Handle);
    SetFocus(form_->possiblepairs);
    SendMessageW(form_->possiblepairs, LB_RESETCONTENT, 0, 0);
    typeKeys(*form_, {VK_RETURN});
    EXPECT_EQ(reportLines(form_->possiblepairs).size(), 0U) << "Enter typed in the list";
}

TEST_F(Win32Form, CopiesTheCurrentLineAndTheWholeReport)
{
    clickSearch();
    SetForegroundWindow(form_->Handle);
    SetFocus(form_->possiblepairs);
    // Rows count from 0, so this is the fourth line, entry 3 of the expected report.
    SendMessageW(form_->possiblepairs, LB_SETCURSEL, 3, 0);
    typeControlC(*form_);
    EXPECT_EQ(clipboardText(), koravel::golden::withProgress()[3]);

    // The context menu, worked from the keyboard once it is up: Down to "Copy", Down to "Copy
    // all", Enter. The timer runs inside the menu's own loop.
    static std::vector<std::string> items;
    items.clear();
    // Set before the menu is opened, because the call that opens it does not return until the menu
    // closes.
    SetTimer(form_->Handle, 1, 300, [](HWND window, UINT, UINT_PTR timer, DWORD) {
        // A timer repeats until it is killed; a second run would add the items twice and type the
        // keys again.
        KillTimer(window, timer);
        // The system's own window class for popup menus; the menu handle is then asked from that
        // window.
        HWND popup = FindWindowW(L"#32768", nullptr);
        const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        for (int item = 0; item < GetMenuItemCount(menu); ++item) {
            wchar_t name[64] = L"";
            GetMenuStringW(menu, static_cast<UINT>(item), name, std::size(name), MF_BYPOSITION);
            items.emplace_back(name, name + wcslen(name));
        }
        // The keys only join the queue here; the menu's loop takes them once this callback has
        // returned.
        sendKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    });
    RECT list;
    GetWindowRect(form_->possiblepairs, &list);
    // The context menu message takes screen coordinates, here a point 20 pixels inside the list's
    // top left corner. When the call returns, the choice has been made and the clipboard can be
    // read.
    SendMessageW(form_->Handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form_->possiblepairs),
        MAKELPARAM(list.left + 20, list.top + 20));
    EXPECT_EQ(items, (std::vector<std::string>{"Copy\tCtrl+C", "Copy all"}));
    EXPECT_EQ(clipboardText(), joinedLines(koravel::golden::withProgress())) << "the report as Windows text";
}

// The list's menu opened by a right click at a point on the screen, and worked by keys once up.
void rightClickMenu(const TForm1& form, POINT at, std::initializer_list<WORD> keys)
{
    static std::vector<WORD> typed;
    typed.assign(keys);
    SetTimer(form.Handle, 1, 300, [](HWND window, UINT, UINT_PTR timer, DWORD) {
        KillTimer(window, timer);
        for (const WORD key : typed)
            sendKeys({key});
    });
    SendMessageW(form.Handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form.possiblepairs), MAKELPARAM(at.x, at.y));
}

// Nothing to copy leaves what the user had on the clipboard: "Copy all" on an empty list (Up
// from no item is the last, "Copy all"), and a blank row; a right click makes the row under the
// pointer current first.
TEST_F(Win32Form, LeavesTheClipboardAloneWithNothingToCopyAndCopiesTheRowRightClicked)
{
    SetForegroundWindow(form_->Handle);
    putOnClipboard(L"the user's own");
    RECT list;
    GetWindowRect(form_->possiblepairs, &list);
    rightClickMenu(*form_, {list.left + 20, list.top + 20}, {VK_UP, VK_RETURN});
    EXPECT_EQ(clipboardText(), "the user's own") << "Copy all on an empty list";
    clickSearch();
    SetFocus(form_->possiblepairs);
    SendMessageW(form_->possiblepairs, LB_SETCURSEL, 0, 0);  // the blank row before pass 1
    typeControlC(*form_);
    EXPECT_EQ(clipboardText(), "the user's own") << "Ctrl+C on a blank row";
    RECT row;
    SendMessageW(form_->possiblepairs, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&row));
    POINT onRow{row.left + 10, (row.top + row.bottom) / 2};
    ClientToScreen(form_->possiblepairs, &onRow);
    rightClickMenu(*form_, onRow, {VK_DOWN, VK_RETURN});
    EXPECT_EQ(SendMessageW(form_->possiblepairs, LB_GETCURSEL, 0, 0), 5);
    EXPECT_EQ(clipboardText(), koravel::golden::withProgress()[5]) << "Copy on the row right-clicked";
}

// The memo, where the focus starts, would turn Escape into a close of the window.
TEST_F(Win32Form, EscapeClosesNothing)
{
    SetForegroundWindow(form_->Handle);
    for (HWND focused : {form_->Memo1, form_->SolveBtn, form_->possiblepairs, form_->Verbose}) {
        SetFocus(focused);
        typeKeys(*form_, {VK_ESCAPE});
        // Ends the test at once, since the remaining controls could not be tried in a closed
        // window.
        ASSERT_TRUE(IsWindowVisible(form_->Handle)) << "Escape in the " << classOf(focused) << " closed the window";
        EXPECT_EQ(GetFocus(), focused);
    }
}

// The colour shown at a point of a window's client, read from the screen as a user sees it.
koravel::form::Rgb shownAt(HWND window, POINT at)
{
    // The device context for null covers the whole screen, so the point is converted to screen
    // coordinates. The window must not be covered there, or another window's colour is read.
    ClientToScreen(window, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

// The colour at a point of a window's client once it is as expected, or as it is when a deadline
// generous for a loaded machine passes: Wine puts a window's paint on the screen a moment after
// the paint is done, so the screen may still show what was there before.
template <typename Expected>
koravel::form::Rgb shownOnceAt(TForm1& form, POINT at, Expected expected)
{
    const ULONGLONG until = GetTickCount64() + 10000;
    koravel::form::Rgb shown = shownAt(form.Handle, at);
    while (!expected(shown) && GetTickCount64() < until) {
        pumpMessages(form, 50);
        shown = shownAt(form.Handle, at);
    }
    return shown;
}

// Beside the middle of a control's left edge, where its focus ring runs, 2 pixels out.
POINT besideLeftEdge(HWND window, HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    // For a control from 40 across and from 100 to 140 down, this is the point 38, 120.
    return {place.left - 2, (place.top + place.bottom) / 2};
}

// The controls draw their own focus fainter than 3:1 (under Wine a dotted rectangle, or only the
// caret): the window rings the focused one at 3:1 against the face, light or dark, and the ring
// goes with the focus. Read from the screen's pixels.
TEST_F(Win32Form, RingsTheFocusedControlAtThreeToOneOnAnyFace)
{
    const int element = COLOR_BTNFACE;
    const COLORREF original = GetSysColor(element);
    const std::vector<HWND> focusable = {form_->Memo1, form_->SolveBtn, form_->Verbose, form_->possiblepairs};
    for (const COLORREF face : {original, RGB(0x40, 0x40, 0x40)}) {
        SetSysColors(1, &element, &face);
        const koravel::form::Rgb faceRgb{GetRValue(face), GetGValue(face), GetBValue(face)};
        for (std::size_t index = 0; index < focusable.size(); ++index) {
            SetFocus(focusable[index]);
            form_->followFocus();
            RedrawWindow(form_->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            const auto ringed = [&](koravel::form::Rgb shown) {
                return koravel::form::contrastRatio(shown, faceRgb) >= koravel::form::FocusContrast;
            };
            const auto ring = shownOnceAt(*form_, besideLeftEdge(form_->Handle, focusable[index]), ringed);
            EXPECT_GE(koravel::form::contrastRatio(ring, faceRgb), koravel::form::FocusContrast)
                << "control " << index << " on face " << std::hex << face;
            const HWND before = focusable[(index + focusable.size() - 1) % focusable.size()];
            const auto bare = [&](koravel::form::Rgb shown) {
                return shown == faceRgb;
            };
            EXPECT_EQ(shownOnceAt(*form_, besideLeftEdge(form_->Handle, before), bare), faceRgb)
                << "the ring goes with the focus, control " << index;
        }
    }
    SetSysColors(1, &element, &original);
}

TEST_F(Win32Form, KeepsTheStripReadableOnADarkFace)
{
    const int element = COLOR_BTNFACE;
    const COLORREF original = GetSysColor(element);
    const COLORREF darkGrey = RGB(0x40, 0x40, 0x40);
    SetSysColors(1, &element, &darkGrey);
    HDC deviceContext = GetDC(form_->StaticText1);
    SendMessageW(form_->Handle, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(deviceContext),
        reinterpret_cast<LPARAM>(form_->StaticText1));
    const COLORREF text = GetTextColor(deviceContext);
    ReleaseDC(form_->StaticText1, deviceContext);
    // The desktop's colour is put back before the expectations, so it is restored whatever they
    // find.
    SetSysColors(1, &element, &original);
    const koravel::form::Rgb shown{GetRValue(text), GetGValue(text), GetBValue(text)};
    EXPECT_GE(koravel::form::contrastRatio(shown, {0x40, 0x40, 0x40}), koravel::form::ReadableContrast);
    // The contrast alone would accept many colours. This also requires the very one that
    // readableOn gives for blue on this face.
    EXPECT_EQ(shown, koravel::form::readableOn({0x40, 0x40, 0x40}, {0, 0, 255})) << "the shared rule";
}

// Read from the screen's pixels: a static control keeps its old picture unless it is told to
// draw again, which left the text centred on an old width, or cut.
TEST_F(Win32Form, StripTextStaysCentredAndWholeAtEveryWidth)
{
    SetForegroundWindow(form_->Handle);
    const int textWidth = textWidthOf(form_->StaticText1);
    // The number is either a client width or a ShowWindow command; those commands are small
    // numbers, far from any width used here. The order matters: restoring goes back to the 1100 of
    // the first step.
    const std::vector<std::pair<const char*, int>> sizes
        = {{"wider", 1100}, {"maximised", SW_MAXIMIZE}, {"restored", SW_RESTORE}, {"narrower", 700}};
    for (const auto& [what, size] : sizes) {
        if (size == SW_MAXIMIZE || size == SW_RESTORE) {
            ShowWindow(form_->Handle, size);
        } else {
            // At the screen's corner, so that the whole strip is on the screen.
            RECT frame{0, 0, size, expected::ClientHeight};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(form_->Handle, GWL_STYLE)), FALSE, 0);
            SetWindowPos(
                form_->Handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
        }
        // The strip is redrawn through the message loop, so the pixels are read only after it has
        // run.
        pumpMessages(*form_, 300);
        RECT strip;
        GetClientRect(form_->StaticText1, &strip);
        const auto [first, last] = inkedColumns(form_->StaticText1);
        SCOPED_TRACE(std::string(what) + ", " + std::to_string(strip.right) + " px wide: ink from "
            + std::to_string(first) + " to " + std::to_string(last) + ", text " + std::to_string(textWidth) + " px");
        // In a strip 1100 wide, a text of 300 should start at 400. The 2 pixels allow for the
        // blank edge of the first letter and for rounding.
        EXPECT_LE(std::abs(first - (strip.right - textWidth) / 2), 2) << "starts where centred text starts";
        // Cut text makes the inked span shorter than the measured width; an old picture left
        // beside the new one makes it longer.
        EXPECT_LE(std::abs((last - first + 1) - textWidth), 3) << "the whole text, and only once";
    }
}

// The window's scroll bar across or down, if it has one.
HWND scrollBar(const TForm1& form, bool across)
{
    // Carries the wanted direction into the callback and the handle found back out, through the
    // one LPARAM there is.
    struct Search {
        bool across;
        HWND found;
    } search{across, nullptr};
    EnumChildWindows(
        form.Handle,
        [](HWND child, LPARAM data) {
            auto* wanted = reinterpret_cast<Search*>(data);
            // A horizontal bar has no flag of its own, as SBS_HORZ is zero, so the direction is
            // told by SBS_VERT alone. With across true, a bar without that flag is the match.
            const bool vertical = (GetWindowLongW(child, GWL_STYLE) & SBS_VERT) != 0;
            if (classOf(child) == "ScrollBar" && vertical != wanted->across)
                wanted->found = child;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A hidden bar does not count, and neither does a missing one: IsWindowVisible is false for a null
// handle.
bool scrolls(const TForm1& form)
{
    return IsWindowVisible(scrollBar(form, true)) || IsWindowVisible(scrollBar(form, false));
}

void resizeClient(const TForm1& form, int width, int height)
{
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(form.Handle, GWL_STYLE)), FALSE, 0);
    // Without SWP_NOMOVE the window also goes to the screen's corner.
    SetWindowPos(form.Handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
}

// What the client shows of the form: above the strip, less the scroll bars.
RECT seenPart(const TForm1& form)
{
    RECT seen;
    GetClientRect(form.Handle, &seen);
    // The strip bounds the view first; a visible horizontal bar lies above it and lowers the limit
    // further. Hidden bars take no room, so they are left out.
    seen.bottom = clientPlaceOf(form.StaticText1).top;
    if (HWND across = scrollBar(form, true); IsWindowVisible(across))
        seen.bottom = clientPlaceOf(across).top;
    if (HWND down = scrollBar(form, false); IsWindowVisible(down))
        seen.right = clientPlaceOf(down).left;
    return seen;
}

// Wholly where it fits, else its top left corner.
bool inSight(const RECT& seen, const RECT& place)
{
    const bool fitsAcross = place.right - place.left <= seen.right - seen.left;
    const bool fitsDown = place.bottom - place.top <= seen.bottom - seen.top;
    // The left and top edges must show in any case, the right and bottom only where the control
    // fits. In a view 300 wide, a control 400 wide passes once its left edge is inside.
    return place.left >= seen.left && place.top >= seen.top && (!fitsAcross || place.right <= seen.right)
        && (!fitsDown || place.bottom <= seen.bottom);
}

// Where the client is smaller than the form, at any DPI, the controls scroll above the strip:
// the focus brings each into sight, and the scroll bars the label.
// The list's ring is whole on all four sides (the label above it reaches into its top edge), at
// 96 and 192 dpi, read from the screen's pixels.
TEST_F(Win32Form, KeepsTheListsRingWholeOnAllFourSides)
{
    const COLORREF faceColour = GetSysColor(COLOR_BTNFACE);
    const koravel::form::Rgb face{GetRValue(faceColour), GetGValue(faceColour), GetBValue(faceColour)};
    for (const UINT dpi : {96U, 192U}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        RECT suggested{0, 0, 2000, 1400};  // from the screen's corner, as much on it as fits
        SendMessageW(form_->Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        SetForegroundWindow(form_->Handle);
        SetFocus(form_->possiblepairs);
        form_->followFocus();
        for (const bool across : {true, false})
            SendMessageW(form_->Handle, across ? WM_HSCROLL : WM_VSCROLL, SB_TOP,
                reinterpret_cast<LPARAM>(scrollBar(*form_, across)));
        RedrawWindow(form_->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const RECT seen = seenPart(*form_);
        const RECT list = clientPlaceOf(form_->possiblepairs);
        const LONG middleX = (list.left + list.right) / 2;
        const LONG middleY = (list.top + list.bottom) / 2;
        const int out = MulDiv(2, static_cast<int>(dpi), 96);  // inside the ring, FocusRingGap + 1 out
        for (const POINT side : {POINT{list.left - out, middleY}, POINT{list.right - 1 + out, middleY},
                 POINT{middleX, list.top - out}, POINT{middleX, list.bottom - 1 + out}}) {
            POINT onScreen = side;
            ClientToScreen(form_->Handle, &onScreen);
            if (!PtInRect(&seen, side) || onScreen.x >= GetSystemMetrics(SM_CXSCREEN)
                || onScreen.y >= GetSystemMetrics(SM_CYSCREEN))
                continue;  // at 192 dpi the form is larger than the window and the test's screen
            const auto ringed = [&](koravel::form::Rgb shown) {
                return koravel::form::contrastRatio(shown, face) >= koravel::form::FocusContrast;
            };
            EXPECT_GE(
                koravel::form::contrastRatio(shownOnceAt(*form_, side, ringed), face), koravel::form::FocusContrast)
                << "the ring at " << side.x << ", " << side.y;
        }
    }
}

// Made smaller with the focus on the list, at the form's right, the window scrolls to it as Tab
// would.
TEST_F(Win32Form, AResizeKeepsTheFocusedControlInSight)
{
    SetForegroundWindow(form_->Handle);
    SetFocus(form_->possiblepairs);
    resizeClient(*form_, 300, 200);
    EXPECT_TRUE(inSight(seenPart(*form_), clientPlaceOf(form_->possiblepairs)));
}

// Where the client is smaller than the form, at any DPI, the controls scroll above the strip:
// the focus brings each into sight, and the scroll bars the label.
TEST_F(Win32Form, ASmallClientScrollsToEveryControl)
{
    for (const UINT dpi : {96U, 120U, 144U, 192U}) {
        RECT suggested{0, 0, 1000, 600};
        SendMessageW(form_->Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        // At 96 dpi nothing is scaled up, so the window itself is made smaller to bring out both
        // scroll bars; at the higher settings the form outgrows the suggested window.
        if (dpi == 96)
            resizeClient(*form_, 520, 320);
        RECT client;
        GetClientRect(form_->Handle, &client);
        const RECT strip = clientPlaceOf(form_->StaticText1);
        SCOPED_TRACE(
            std::to_string(dpi) + " dpi, " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
        ASSERT_TRUE(IsWindowVisible(scrollBar(*form_, true)) && IsWindowVisible(scrollBar(*form_, false)));
        EXPECT_EQ(strip.bottom, client.bottom);
        EXPECT_EQ(strip.right - strip.left, client.right);
        EXPECT_EQ(clientPlaceOf(scrollBar(*form_, true)).bottom, strip.top) << "the scroll bar keeps above the strip";
        // Taken once: scrolling moves the controls, while the strip and the bars that bound the
        // view stay where they are. The places of the controls are read afresh after each Tab.
        const RECT seen = seenPart(*form_);
        // Tab typed through the system's input queue, from the control before the memo round to it.
        SetForegroundWindow(form_->Handle);
        // The check box is last in the tab order, so the first Tab lands on the memo and four of
        // them visit each stop.
        SetFocus(form_->Verbose);
        for (HWND control : {form_->Memo1, form_->SolveBtn, form_->possiblepairs, form_->Verbose}) {
            typeKeys(*form_, {VK_TAB});
            ASSERT_EQ(GetFocus(), control) << classOf(control);
            EXPECT_TRUE(inSight(seen, clientPlaceOf(control))) << classOf(control);
        }
        // For a horizontal bar SB_BOTTOM means the far right end. The label takes no focus, so
        // only the scroll bars can bring it into sight.
        SendMessageW(form_->Handle, WM_HSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(scrollBar(*form_, true)));
        SendMessageW(form_->Handle, WM_VSCROLL, SB_TOP, reinterpret_cast<LPARAM>(scrollBar(*form_, false)));
        EXPECT_TRUE(inSight(seen, clientPlaceOf(form_->Label1))) << "scrolled to the top right, the label shows";
    }
}

TEST_F(Win32Form, TheSmallestSizeKeepsTheStripWholeAndTheFirstRow)
{
    // Asks for far less than the window should allow; the checks then use the size that it really
    // took.
    resizeClient(*form_, 60, 40);
    RECT client;
    GetClientRect(form_->Handle, &client);
    EXPECT_GE(client.right, textWidthOf(form_->StaticText1)) << "the strip's text is whole";
    // Both are whole pixels, so less than the bottom plus one means at most the bottom: the button
    // may end exactly where the view does.
    EXPECT_LT(clientPlaceOf(form_->SolveBtn).bottom, seenPart(*form_).bottom + 1) << "Search is in sight";
    EXPECT_EQ(clientPlaceOf(form_->StaticText1).bottom, client.bottom);
}

TEST_F(Win32Form, ResizingMovesOnlyTheStrip)
{
    std::map<std::string, RECT> before;
    for (const auto& [name, window] : controls_)
        before[name] = clientPlaceOf(window);
    // One size larger than the form in both directions and one smaller come first. At the smaller
    // one the bars appear, yet nothing has been scrolled, so the controls must still stand at
    // their first places.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1100, 680}, {500, 300}, {847, 520}}) {
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(form_->Handle, GWL_STYLE)), FALSE, 0);
        SetWindowPos(form_->Handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
            SWP_NOMOVE | SWP_NOZORDER);
        for (const auto& [name, window] : controls_) {
            SCOPED_TRACE(name + " at " + std::to_string(width) + "x" + std::to_string(height));
            const RECT place = clientPlaceOf(window);
            // The strip alone depends on the size: it covers the full width and ends at the bottom
            // edge.
            const RECT expectedPlace
                = name == "StaticText1" ? RECT{0, height - expected::StripHeight, width, height} : before[name];
            EXPECT_EQ(place.left, expectedPlace.left);
            EXPECT_EQ(place.top, expectedPlace.top);
            EXPECT_EQ(place.right, expectedPlace.right);
            EXPECT_EQ(place.bottom, expectedPlace.bottom);
        }
        // Bars must show when either direction is too small and must be gone when both are large
        // enough, including after the smaller size.
        EXPECT_EQ(scrolls(*form_), width < expected::ClientWidth || height < expected::ClientHeight);
    }
}

}  // namespace
