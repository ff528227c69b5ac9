// The window's controls made from the form's table, the Windows way, and its two click handlers.
#include "win32/U_Koravel.h"

#include "form/form_table.h"
#include "form/midend.h"
#include "form/window_rules.h"
#include "settings/build_settings.h"
#include "win32/accessibility.h"
#include "win32/colours.h"
#include "win32/focus_ring.h"
#include "win32/link_accessible.h"
#include "win32/listbox_report.h"
#include "win32/report_menu.h"
#include "win32/subclassing.h"
#include "win32/window_text.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

namespace form = koravel::form;

constexpr wchar_t WindowClass[] = L"TForm1";
// The window paints around its controls (the focus ring), never over them.
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int FirstControlId = 100;

// Found while compiling: a name the form lacks does not build.
constexpr std::size_t StripIndex = form::indexNamed(form::Controls, "StaticText1");
constexpr const form::Control& Strip = form::Controls[StripIndex];

// The Windows control that stands for each kind of the form.
struct WindowsControl {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

constexpr WindowsControl windowsControlFor(form::Kind kind)
{
    switch (kind) {
    case form::Kind::LinkStrip: return {L"STATIC", SS_CENTER | SS_NOTIFY, 0};
    case form::Kind::Memo: return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE};
    case form::Kind::Button: return {L"BUTTON", BS_PUSHBUTTON, 0};
    case form::Kind::ReportList: return {L"LISTBOX", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE};
    case form::Kind::Label: return {L"STATIC", SS_LEFT, 0};
    case form::Kind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    }
    return {L"STATIC", 0, 0};
}

// The controls in the tab order first, since that is the order of creation that Tab follows,
// then those without a tab stop; as indices into the form's table.
std::vector<std::size_t> inCreationOrder()
{
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < std::size(form::Controls); ++index)
        order.push_back(index);
    const auto tabPlace = [](std::size_t index) {
        const int tab = form::Controls[index].tab;
        return tab < 0 ? INT_MAX : tab;
    };
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return tabPlace(a) < tabPlace(b); });
    return order;
}

HFONT formFont(UINT dpi, bool bold, bool underline)
{
    return CreateFontW(-form::scaledToDpi(form::FontPixelHeight, static_cast<int>(dpi)), 0, 0, 0,
        bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, windowsText(form::FontFamily).c_str());
}

// Screen readers meet the strip as a link that they can follow.
LRESULT CALLBACK stripProcedure(HWND strip, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT)
        return accessibleLink(strip, wParam);
    return callOriginal(strip, message, wParam, lParam);
}

// A multi-line edit keeps Tab for itself; the form's memo hands it on to the next control.
LRESULT CALLBACK memoProcedure(HWND memo, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = callOriginal(memo, message, wParam, lParam);
    if (message != WM_GETDLGCODE)
        return result;
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    const bool tab = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB;
    return result & ~(DLGC_WANTTAB | (tab ? DLGC_WANTALLKEYS | DLGC_WANTMESSAGE : 0));
}

void registerWindowClass(WNDPROC procedure)
{
    static const ATOM registered = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WindowClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
}

RECT workAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

}  // namespace

TForm1::TForm1()
{
    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    registerWindowClass(windowProcedure);
    // The window procedure finds the form from WM_NCCREATE on, the first message it is sent.
    CreateWindowExW(0, WindowClass, windowsText(form::Title).c_str(), WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    createControls();
    applyDpi(GetDpiForWindow(Handle));
    placeOnWorkArea();
}

TForm1::~TForm1()
{
    if (IsWindow(Handle))
        DestroyWindow(Handle);
    DeleteObject(formFont_);
    DeleteObject(stripFont_);
    if (comInitialised_)
        CoUninitialize();
}

void TForm1::createControls()
{
    int id = FirstControlId;
    for (const std::size_t index : inCreationOrder()) {
        const form::Control& control = form::Controls[index];
        const WindowsControl kind = windowsControlFor(control.kind);
        const DWORD tabStop = control.tab >= 0 ? WS_TABSTOP : 0;
        HWND created = CreateWindowExW(kind.exStyle, kind.windowClass, windowsText(control.text).c_str(),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | tabStop | kind.style, 0, 0, 0, 0, Handle,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), GetModuleHandleW(nullptr), nullptr);
        controls_[index] = created;
        if (control.checked)
            SendMessageW(created, BM_SETCHECK, BST_CHECKED, 0);
        annotateName(created, control.accessibleName);
        annotateDescription(created, control.accessibleDescription);
    }
    StaticText1 = controls_[StripIndex];
    Memo1 = controls_[form::indexNamed(form::Controls, "Memo1")];
    SolveBtn = controls_[form::indexNamed(form::Controls, "SolveBtn")];
    possiblepairs = controls_[form::indexNamed(form::Controls, "possiblepairs")];
    Label1 = controls_[form::indexNamed(form::Controls, "Label1")];
    Verbose = controls_[form::indexNamed(form::Controls, "Verbose")];
    // The label's last row reaches a pixel into the list's top edge; under the list, and clipped
    // by it, it leaves that edge drawn, as the Qt window does.
    SetWindowPos(Label1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The list has no label beside it: it carries the label's words as its description.
    annotateDescription(possiblepairs, form::Controls[form::indexNamed(form::Controls, "Label1")].text);
    subclass(Memo1, memoProcedure);
    subclass(possiblepairs, reportListProcedure);
    subclass(StaticText1, stripProcedure);
    // The scroll bars and the strip lie over the controls that scroll under them.
    view_.create(Handle);
    SetWindowPos(StaticText1, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Places, fonts and row heights are the form's at 96 dots per inch, scaled to the monitor's.
void TForm1::applyDpi(UINT dpi)
{
    dpi_ = dpi;
    const HFONT oldForm = formFont_;
    const HFONT oldStrip = stripFont_;
    formFont_ = formFont(dpi, false, false);
    stripFont_ = formFont(dpi, Strip.bold, Strip.underline);
    for (std::size_t index = 0; index < std::size(form::Controls); ++index) {
        SendMessageW(
            controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(index == StripIndex ? stripFont_ : formFont_), TRUE);
    }
    SendMessageW(possiblepairs, LB_SETITEMHEIGHT, 0, scaled(form::ListRowHeight));
    layOut();
    DeleteObject(oldForm);
    DeleteObject(oldStrip);
}

// Centred by its frame on the work area of its monitor, and within it.
void TForm1::placeOnWorkArea()
{
    RECT frame{0, 0, scaled(form::ClientSize.width), scaled(form::ClientSize.height)};
    AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, dpi_);
    const RECT work = workAreaOf(Handle);
    const auto placed = form::frameInWorkArea({work.left, work.top, work.right - work.left, work.bottom - work.top},
        {frame.right - frame.left, frame.bottom - frame.top});
    SetWindowPos(Handle, nullptr, placed.left, placed.top, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The strip along the bottom; above it the controls at their places, less how far they are
// scrolled, with scroll bars where the form is larger than what the client shows of it. A static
// control does not redraw its centred text when it is resized, so the strip is told to.
void TForm1::layOut()
{
    RECT client;
    GetClientRect(Handle, &client);
    const int stripHeight = scaled(Strip.place.height);
    const auto strip = form::stripPlace({client.right, client.bottom}, stripHeight);
    SetWindowPos(StaticText1, nullptr, strip.left, strip.top, strip.width, strip.height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(StaticText1, nullptr, TRUE);

    const auto view = form::controlsView({client.right, client.bottom}, stripHeight);
    const POINT scrolled
        = view_.fit(view, {scaled(form::ClientSize.width), scaled(form::ClientSize.height) - stripHeight}, dpi_);
    for (std::size_t index = 0; index < std::size(form::Controls); ++index) {
        if (index == StripIndex)
            continue;
        const auto place = form::scaledToDpi(form::Controls[index].place, static_cast<int>(dpi_));
        SetWindowPos(controls_[index], nullptr, place.left - scrolled.x, place.top - scrolled.y, place.width,
            place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The focus ring moves with its control.
    RedrawWindow(Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    keepLabelOffTheListsRing();
}

// The label's last row reaches into the ring that the window draws around the focused list: the
// label is cut back from it, so that the ring is whole.
void TForm1::keepLabelOffTheListsRing()
{
    RECT label;
    GetWindowRect(Label1, &label);
    MapWindowPoints(nullptr, Handle, reinterpret_cast<POINT*>(&label), 2);
    RECT ring = focusRingAround(Handle, possiblepairs, dpi_);
    OffsetRect(&ring, -label.left, -label.top);
    HRGN shown = CreateRectRgn(0, 0, label.right - label.left, label.bottom - label.top);
    HRGN cut = CreateRectRgnIndirect(&ring);
    CombineRgn(shown, shown, cut, RGN_DIFF);
    DeleteObject(cut);
    SetWindowRgn(Label1, shown, TRUE);  // the system owns the region from here
}

// As little scrolling as brings the control wholly into sight; the strip never scrolls.
void TForm1::bringIntoSight(HWND control)
{
    const auto listed = std::find(controls_.begin(), controls_.end(), control);
    if (listed == controls_.end() || control == StaticText1)
        return;
    if (view_.bringIntoSight(
            form::scaledToDpi(form::Controls[listed - controls_.begin()].place, static_cast<int>(dpi_))))
        layOut();
}

void TForm1::followFocus()
{
    HWND focus = GetFocus();
    if (focus == seenFocus_)
        return;
    if (takesFocusRing(seenFocus_))
        redrawFocusRing(Handle, seenFocus_, dpi_);
    seenFocus_ = focus;
    bringIntoSight(focus);
    if (takesFocusRing(focus))
        redrawFocusRing(Handle, focus, dpi_);
}

// The controls that take the focus draw it fainter than 3:1 against the face (a dotted
// rectangle, a tint, or only the caret), so the window rings the one that has it.
bool TForm1::takesFocusRing(HWND control) const
{
    return control != nullptr
        && (control == Memo1 || control == SolveBtn || control == Verbose || control == possiblepairs);
}

// The frame of the smallest client: the strip's text whole, and the form's first row in sight.
form::Size TForm1::smallestFrame() const
{
    HDC deviceContext = GetDC(StaticText1);
    const HGDIOBJ previous = SelectObject(deviceContext, stripFont_);
    const std::wstring text = windowsText(Strip.text);
    SIZE textSize{};
    GetTextExtentPoint32W(deviceContext, text.c_str(), static_cast<int>(text.size()), &textSize);
    SelectObject(deviceContext, previous);
    ReleaseDC(StaticText1, deviceContext);
    int firstRowBottom = INT_MAX;
    for (std::size_t index = 0; index < std::size(form::Controls); ++index) {
        if (index != StripIndex)
            firstRowBottom
                = std::min(firstRowBottom, form::Controls[index].place.top + form::Controls[index].place.height);
    }
    const auto client = form::smallestClient(
        textSize.cx, scaled(Strip.place.height), scaled(firstRowBottom), GetSystemMetricsForDpi(SM_CYHSCROLL, dpi_));
    RECT frame{0, 0, client.width, client.height};
    AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void TForm1::SolveBtnClick()
{
    // The list draws once, with the whole report, rather than after every line.
    SendMessageW(possiblepairs, WM_SETREDRAW, FALSE, 0);
    ListBoxReport rows(possiblepairs);
    const std::string announcement = form::searchClicked(SendMessageW(Verbose, BM_GETCHECK, 0, 0) == BST_CHECKED, rows);
    SendMessageW(possiblepairs, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(possiblepairs, nullptr, TRUE);
    announce(possiblepairs, windowsText(announcement.c_str()));
}

void TForm1::StaticText1Click()
{
    // A missing browser is no reason to disturb the user: the result is ignored on purpose.
    ShellExecuteA(Handle, "open", koravel::MakerUrl, nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT CALLBACK TForm1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<TForm1*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->Handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return form != nullptr ? form->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto from = reinterpret_cast<HWND>(lParam);
    switch (message) {
    case WM_COMMAND:
        if (from == SolveBtn && HIWORD(wParam) == BN_CLICKED)
            SolveBtnClick();
        else if (from == StaticText1 && HIWORD(wParam) == STN_CLICKED)
            StaticText1Click();
        return 0;
    case WM_CTLCOLORSTATIC: {
        const auto deviceContext = reinterpret_cast<HDC>(wParam);
        SetBkMode(deviceContext, TRANSPARENT);
        if (from == StaticText1)
            SetTextColor(
                deviceContext, colourRef(form::readableOn(rgbOf(GetSysColor(COLOR_BTNFACE)), form::LinkColour)));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    // Enter, through the dialog manager, presses Search only where Search has the focus; on the
    // list, the box and the memo it does what it does there.
    case DM_GETDEFID: return GetFocus() == SolveBtn ? MAKELRESULT(GetDlgCtrlID(SolveBtn), DC_HASDEFID) : 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == possiblepairs) {
            showReportMenu(Handle, possiblepairs, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == StaticText1) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC deviceContext = BeginPaint(Handle, &paint);
        if (takesFocusRing(GetFocus()))
            paintFocusRing(Handle, deviceContext, GetFocus(), dpi_);
        EndPaint(Handle, &paint);
        return 0;
    }
    case WM_SIZE:
        // The focused control stays in sight, as after Tab.
        layOut();
        bringIntoSight(GetFocus());
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A line of a scroll bar is a row of the report list.
        if (view_.isBar(from) && view_.scrollBy(from, LOWORD(wParam), scaled(form::ListRowHeight)))
            layOut();
        return 0;
    case WM_GETMINMAXINFO: {
        if (stripFont_ == nullptr)  // asked before the controls are made
            break;
        const form::Size smallest = smallestFrame();
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest.width, smallest.height};
        return 0;
    }
    case WM_DPICHANGED: {
        applyDpi(HIWORD(wParam));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(Handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
            suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ACTIVATE:
        // The focus returns to where it was when the window is activated again.
        if (LOWORD(wParam) == WA_INACTIVE)
            lastFocus_ = GetFocus();
        else
            SetFocus(lastFocus_ != nullptr && IsChild(Handle, lastFocus_) ? lastFocus_ : Memo1);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(Handle, message, wParam, lParam);
}

// The dialog manager turns Escape in the multi-line memo into a close of the window; no control
// here gives Escape a meaning, so it never reaches them. Menus run loops of their own, where
// Escape still closes the menu.
bool isEscape(const MSG& message)
{
    return (message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_CHAR)
        && message.wParam == VK_ESCAPE;
}

void dispatchMessage(TForm1& form, MSG& message)
{
    if (isEscape(message) && (message.hwnd == form.Handle || IsChild(form.Handle, message.hwnd)))
        return;
    if (!IsDialogMessageW(form.Handle, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    form.followFocus();
}

int runMessageLoop(TForm1& form)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatchMessage(form, message);
    return static_cast<int>(message.wParam);
}
