// The window's controls made from the form's table, the Windows way, and its two click handlers.
#include "win32/U_Koravel.h"

#include "form/form_table.h"
#include "form/midend.h"
#include "form/window_rules.h"
#include "settings/build_settings.h"
#include "win32/link_accessible.h"
#include "win32/listbox_report.h"

#include <initguid.h>
#include <oleacc.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

namespace form = koravel::form;

constexpr wchar_t WindowClass[] = L"TForm1";
// The window paints around its controls (the focus ring), never over them.
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The focus ring: its width, and the gap between it and its control, at 96 dpi.
constexpr int FocusRingWidth = 2;
constexpr int FocusRingGap = 1;
constexpr int FirstControlId = 100;
constexpr UINT CopyLineCommand = 1;
constexpr UINT CopyAllCommand = 2;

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

std::wstring wide(const std::u16string& text)
{
    return {text.begin(), text.end()};
}

std::wstring windowsText(const char* text)
{
    return wide(form::windowsText(text));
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

COLORREF colourRef(form::Rgb rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

form::Rgb rgbOf(COLORREF colour)
{
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

HFONT formFont(UINT dpi, bool bold, bool underline)
{
    return CreateFontW(-form::scaledToDpi(form::FontPixelHeight, static_cast<int>(dpi)), 0, 0, 0,
        bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, windowsText(form::FontFamily).c_str());
}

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
        rows.emplace_back(line.begin(), line.end());
    }
    return rows;
}

void putOnClipboard(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner))
        return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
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

// Calls the control's own procedure, kept in its user data when it was subclassed.
LRESULT callOriginal(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_USERDATA));
    return CallWindowProcW(original, control, message, wParam, lParam);
}

void subclass(HWND control, WNDPROC procedure)
{
    SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

// Ctrl+C copies the current line, as in the list of the Qt window.
LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
        copyCurrentLine(GetParent(list), list);
        return 0;
    }
    return callOriginal(list, message, wParam, lParam);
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

// Screen readers read a control's name from its label; the memo and the list have none beside
// them, so they are given the form's accessible names and descriptions through Dynamic
// Annotation, and the list the label's words as its description, as in the Qt window.
void annotate(HWND control, const MSAAPROPID& property, const char* text)
{
    if (*text == '\0')
        return;
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
            reinterpret_cast<void**>(&services))))
        return;
    services->SetHwndPropStr(
        control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, windowsText(text).c_str());
    services->Release();
}

// UI Automation's notification, which Narrator and NVDA read wherever the focus is: looked up
// when it is used, as it came with Windows 10 1709 and the window runs on 1607.
enum class NotificationKind { ActionCompleted = 2 };
enum class NotificationProcessing { MostRecent = 3 };
using RaiseNotification = HRESULT(WINAPI*)(IUnknown*, NotificationKind, NotificationProcessing, BSTR, BSTR);
using HostProvider = HRESULT(WINAPI*)(HWND, IUnknown**);

void announce(HWND control, const std::wstring& text)
{
    HMODULE automation = LoadLibraryW(L"uiautomationcore.dll");
    if (automation == nullptr)
        return;
    const auto raise = reinterpret_cast<RaiseNotification>(
        reinterpret_cast<void (*)()>(GetProcAddress(automation, "UiaRaiseNotificationEvent")));
    const auto hostProvider = reinterpret_cast<HostProvider>(
        reinterpret_cast<void (*)()>(GetProcAddress(automation, "UiaHostProviderFromHwnd")));
    IUnknown* provider = nullptr;
    if (raise != nullptr && hostProvider != nullptr && SUCCEEDED(hostProvider(control, &provider))) {
        BSTR message = SysAllocString(text.c_str());
        BSTR activity = SysAllocString(L"Koravel.SearchResult");
        raise(provider, NotificationKind::ActionCompleted, NotificationProcessing::MostRecent, message, activity);
        SysFreeString(activity);
        SysFreeString(message);
        provider->Release();
    }
    FreeLibrary(automation);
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
        annotate(created, PROPID_ACC_NAME, control.accessibleName);
        annotate(created, PROPID_ACC_DESCRIPTION, control.accessibleDescription);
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
    annotate(possiblepairs, PROPID_ACC_DESCRIPTION, form::Controls[form::indexNamed(form::Controls, "Label1")].text);
    subclass(Memo1, memoProcedure);
    subclass(possiblepairs, listProcedure);
    subclass(StaticText1, stripProcedure);
    for (HWND* bar : {&acrossBar_, &downBar_}) {
        *bar = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | (bar == &acrossBar_ ? SBS_HORZ : SBS_VERT), 0, 0, 0,
            0, Handle, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    // The strip and the scroll bars lie over the controls that scroll under them.
    for (HWND above : {acrossBar_, downBar_, StaticText1})
        SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
    const int formWidth = scaled(form::ClientSize.width);
    const int formHeight = scaled(form::ClientSize.height) - stripHeight;
    const int barWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
    const int barHeight = GetSystemMetricsForDpi(SM_CYHSCROLL, dpi_);
    bool across = formWidth > view.width;
    const bool down = formHeight > view.height - (across ? barHeight : 0);
    across = formWidth > view.width - (down ? barWidth : 0);
    const int seenWidth = view.width - (down ? barWidth : 0);
    const int seenHeight = view.height - (across ? barHeight : 0);
    scrolled_.x = std::clamp(static_cast<int>(scrolled_.x), 0, std::max(0, formWidth - seenWidth));
    scrolled_.y = std::clamp(static_cast<int>(scrolled_.y), 0, std::max(0, formHeight - seenHeight));
    for (std::size_t index = 0; index < std::size(form::Controls); ++index) {
        if (index == StripIndex)
            continue;
        const auto place = form::scaledToDpi(form::Controls[index].place, static_cast<int>(dpi_));
        SetWindowPos(controls_[index], nullptr, place.left - scrolled_.x, place.top - scrolled_.y, place.width,
            place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The focus ring moves with its control.
    RedrawWindow(Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    const auto show = [](HWND bar, bool shown, int length, int seen, LONG at) {
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, length - 1, static_cast<UINT>(seen), at, 0};
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
        ShowWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
    };
    SetWindowPos(acrossBar_, nullptr, 0, view.height - barHeight, seenWidth, barHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(downBar_, nullptr, view.width - barWidth, 0, barWidth, seenHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    show(acrossBar_, across, formWidth, seenWidth, scrolled_.x);
    show(downBar_, down, formHeight, seenHeight, scrolled_.y);
    keepLabelOffTheListsRing();
}

// The label's last row reaches into the ring that the window draws around the focused list: the
// label is cut back from it, so that the ring is whole.
void TForm1::keepLabelOffTheListsRing()
{
    RECT label;
    GetWindowRect(Label1, &label);
    MapWindowPoints(nullptr, Handle, reinterpret_cast<POINT*>(&label), 2);
    RECT ring = focusRingAround(possiblepairs);
    OffsetRect(&ring, -label.left, -label.top);
    HRGN shown = CreateRectRgn(0, 0, label.right - label.left, label.bottom - label.top);
    HRGN cut = CreateRectRgnIndirect(&ring);
    CombineRgn(shown, shown, cut, RGN_DIFF);
    DeleteObject(cut);
    SetWindowRgn(Label1, shown, TRUE);  // the system owns the region from here
}

// A scroll bar's line is a row of the report list; its page what it shows.
void TForm1::scrollBy(int bar, int code)
{
    HWND scrollBar = bar == SB_HORZ ? acrossBar_ : downBar_;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(scrollBar, SB_CTL, &info);
    LONG& at = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
    const int line = scaled(form::ListRowHeight);
    switch (code) {
    case SB_LINEUP: at -= line; break;
    case SB_LINEDOWN: at += line; break;
    case SB_PAGEUP: at -= static_cast<LONG>(info.nPage); break;
    case SB_PAGEDOWN: at += static_cast<LONG>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: at = info.nTrackPos; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = info.nMax; break;
    default: return;
    }
    layOut();
}

// As little scrolling as brings the control wholly into sight, or, where it is larger than the
// view, its top left corner.
void TForm1::bringIntoSight(HWND control)
{
    const auto listed = std::find(controls_.begin(), controls_.end(), control);
    const bool scrolls = IsWindowVisible(acrossBar_) || IsWindowVisible(downBar_);
    if (listed == controls_.end() || control == StaticText1 || !scrolls)
        return;
    const auto place = form::scaledToDpi(form::Controls[listed - controls_.begin()].place, static_cast<int>(dpi_));
    SCROLLINFO across{sizeof across, SIF_PAGE, 0, 0, 0, 0, 0};
    SCROLLINFO down{sizeof down, SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(acrossBar_, SB_CTL, &across);
    GetScrollInfo(downBar_, SB_CTL, &down);
    const auto nearest = [](LONG at, int start, int length, UINT seen) {
        const int shown = static_cast<int>(seen);
        if (start < at)
            return static_cast<LONG>(start);
        if (length > shown)  // its start in sight is enough
            return start < at + shown ? at : static_cast<LONG>(start);
        return start + length > at + shown ? static_cast<LONG>(start + length - shown) : at;
    };
    scrolled_ = {nearest(scrolled_.x, place.left, place.width, IsWindowVisible(acrossBar_) ? across.nPage : INT_MAX),
        nearest(scrolled_.y, place.top, place.height, IsWindowVisible(downBar_) ? down.nPage : INT_MAX)};
    layOut();
}

void TForm1::followFocus()
{
    HWND focus = GetFocus();
    if (focus == seenFocus_)
        return;
    redrawFocusRing(seenFocus_);
    seenFocus_ = focus;
    bringIntoSight(focus);
    redrawFocusRing(focus);
}

// The controls that take the focus draw it fainter than 3:1 against the face (a dotted
// rectangle, a tint, or only the caret), so the window rings the one that has it.
bool TForm1::takesFocusRing(HWND control) const
{
    return control != nullptr
        && (control == Memo1 || control == SolveBtn || control == Verbose || control == possiblepairs);
}

RECT TForm1::focusRingAround(HWND control) const
{
    RECT ring;
    GetWindowRect(control, &ring);
    MapWindowPoints(nullptr, Handle, reinterpret_cast<POINT*>(&ring), 2);
    const int reach = scaled(FocusRingWidth + FocusRingGap);
    InflateRect(&ring, reach, reach);
    return ring;
}

void TForm1::redrawFocusRing(HWND control)
{
    if (!takesFocusRing(control))
        return;
    const RECT ring = focusRingAround(control);
    RedrawWindow(Handle, &ring, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// In the highlight colour, moved to 3:1 against the face by the rule the Linux window uses.
void TForm1::paintFocusRing(HDC deviceContext) const
{
    HWND focus = GetFocus();
    if (!takesFocusRing(focus))
        return;
    const form::Rgb ink
        = form::readableOn(rgbOf(GetSysColor(COLOR_BTNFACE)), rgbOf(GetSysColor(COLOR_HIGHLIGHT)), form::FocusContrast);
    HBRUSH brush = CreateSolidBrush(colourRef(ink));
    RECT ring = focusRingAround(focus);
    for (int line = 0; line < scaled(FocusRingWidth); ++line) {
        FrameRect(deviceContext, &ring, brush);
        InflateRect(&ring, -1, -1);
    }
    DeleteObject(brush);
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

void TForm1::showReportMenu(POINT at)
{
    if (at.x == -1 && at.y == -1) {  // from the keyboard: at the list's corner
        at = {0, 0};
        ClientToScreen(possiblepairs, &at);
    } else {
        selectRowAt(at);
    }
    HMENU menu = CreatePopupMenu();
    const bool hasLine = SendMessageW(possiblepairs, LB_GETCURSEL, 0, 0) != LB_ERR;
    const std::wstring copy = wide(form::windowsText(form::CopyCaption)) + L"\tCtrl+C";
    AppendMenuW(menu, MF_STRING | (hasLine ? 0U : MF_GRAYED), CopyLineCommand, copy.c_str());
    AppendMenuW(menu, MF_STRING, CopyAllCommand, wide(form::windowsText(form::CopyAllCaption)).c_str());
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, Handle, nullptr));
    DestroyMenu(menu);
    if (chosen == CopyLineCommand)
        copyCurrentLine(Handle, possiblepairs);
    else if (chosen == CopyAllCommand)
        copyAll();
}

// A right click makes the row under the pointer current, as a left one does, so that "Copy"
// copies the row clicked.
void TForm1::selectRowAt(POINT onScreen)
{
    POINT inList = onScreen;
    ScreenToClient(possiblepairs, &inList);
    const auto found = static_cast<DWORD>(SendMessageW(
        possiblepairs, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(inList.x), static_cast<WORD>(inList.y))));
    if (HIWORD(found) == 0)  // on a row, not past the last one
        SendMessageW(possiblepairs, LB_SETCURSEL, LOWORD(found), 0);
}

// The midend leaves the clipboard alone where the list has no rows.
void TForm1::copyAll()
{
    const std::vector<std::u16string> rows = listRows(possiblepairs);
    if (const auto text = form::copyAllText(rows)) {
        putOnClipboard(Handle, wide(*text));
        announce(possiblepairs, windowsText(form::copiedAnnouncement(rows.size()).c_str()));
    }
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
            showReportMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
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
        paintFocusRing(deviceContext);
        EndPaint(Handle, &paint);
        return 0;
    }
    case WM_SIZE:
        // The focused control stays in sight, as after Tab.
        layOut();
        bringIntoSight(GetFocus());
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: scrollBy(from == acrossBar_ ? SB_HORZ : SB_VERT, LOWORD(wParam)); return 0;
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
