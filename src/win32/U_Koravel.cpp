// The window's controls made from the form's table, the Windows way, and its two click handlers.
#include "U_Koravel.h"

#include "build_settings.h"
#include "form_table.h"
#include "listbox_report.h"
#include "pairing_search.h"

#include <initguid.h>
#include <oleacc.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

constexpr wchar_t WindowClass[] = L"TForm1";
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW;
constexpr int FirstControlId = 100;

// The Windows control that stands for each kind the form names.
struct Kind {
    const char* qtClass;
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

constexpr Kind Kinds[] = {
    {"LinkStrip", L"STATIC", SS_CENTER | SS_NOTIFY, 0},
    {"QPlainTextEdit", L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE},
    {"QPushButton", L"BUTTON", BS_PUSHBUTTON, 0},
    {"ReportListBox", L"LISTBOX", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE},
    {"QLabel", L"STATIC", SS_LEFT | WS_CLIPSIBLINGS, 0},
    {"QCheckBox", L"BUTTON", BS_AUTOCHECKBOX, 0},
};

const Kind& kindOf(const koravel::form::Control& control)
{
    return *std::find_if(std::begin(Kinds), std::end(Kinds),
        [&](const Kind& kind) { return std::strcmp(kind.qtClass, control.qtClass) == 0; });
}

// The form's texts are UTF-8 with \n line breaks; an edit control wants UTF-16 with \r\n.
std::wstring windowsText(const char* text)
{
    std::string withReturns;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n')
            withReturns += '\r';
        withReturns += *c;
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, withReturns.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 1)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, withReturns.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// The controls in the tab order first, since that is the order of creation that Tab follows,
// then those without a tab stop.
std::vector<const koravel::form::Control*> inCreationOrder()
{
    std::vector<const koravel::form::Control*> controls;
    for (const auto& control : koravel::form::Controls)
        controls.push_back(&control);
    std::stable_sort(controls.begin(), controls.end(),
        [](const auto* a, const auto* b) { return (a->tab < 0 ? 1000 : a->tab) < (b->tab < 0 ? 1000 : b->tab); });
    return controls;
}

const koravel::form::Control& controlNamed(const char* name)
{
    return *std::find_if(std::begin(koravel::form::Controls), std::end(koravel::form::Controls),
        [&](const auto& control) { return std::strcmp(control.name, name) == 0; });
}

COLORREF colourRef(unsigned rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

HFONT formFont(UINT dpi, bool bold, bool underline)
{
    return CreateFontW(-MulDiv(koravel::form::FontPixelHeight, static_cast<int>(dpi), 96), 0, 0, 0,
        bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS,
        windowsText(koravel::form::FontFamily).c_str());
}

// A multi-line edit keeps Tab for itself; the form's memo hands it on to the next control.
LRESULT CALLBACK memoProcedure(HWND memo, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(memo, GWLP_USERDATA));
    const LRESULT result = CallWindowProcW(original, memo, message, wParam, lParam);
    if (message != WM_GETDLGCODE)
        return result;
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    const bool tab = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB;
    return result & ~(DLGC_WANTTAB | (tab ? DLGC_WANTALLKEYS | DLGC_WANTMESSAGE : 0));
}

// Screen readers read a control's name from its label; the memo and the list have none beside
// them, so they are given the form's accessible names through Dynamic Annotation.
void annotateName(HWND control, const char* name)
{
    if (*name == '\0')
        return;
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
            reinterpret_cast<void**>(&services))))
        return;
    services->SetHwndPropStr(
        control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, windowsText(name).c_str());
    services->Release();
}

void registerWindowClass()
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WindowClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)registered;
}

}  // namespace

TForm1::TForm1()
{
    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    registerWindowClass();
    Handle = CreateWindowExW(0, WindowClass, windowsText(koravel::form::Title).c_str(), WindowStyle, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProcedure));
    createControls();
    applyDpi(GetDpiForWindow(Handle));

    // Centred by its frame on the work area of its monitor; a screen too small for it keeps
    // the title bar on screen.
    RECT frame{0, 0, scaled(koravel::form::ClientSize.width), scaled(koravel::form::ClientSize.height)};
    AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, dpi_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Handle, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle, nullptr, work.left + (work.right - work.left - width) / 2,
        work.top + std::max(0L, (work.bottom - work.top - height) / 2), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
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

HWND* TForm1::slotOf(const char* name)
{
    const std::pair<const char*, HWND*> slots[] = {{"StaticText1", &StaticText1}, {"Memo1", &Memo1},
        {"SolveBtn", &SolveBtn}, {"possiblepairs", &possiblepairs}, {"Label1", &Label1}, {"Verbose", &Verbose}};
    return std::find_if(std::begin(slots), std::end(slots), [&](const auto& slot) {
        return std::strcmp(slot.first, name) == 0;
    })->second;
}

void TForm1::createControls()
{
    int id = FirstControlId;
    for (const koravel::form::Control* control : inCreationOrder()) {
        const Kind& kind = kindOf(*control);
        const DWORD tabStop = control->tab >= 0 ? WS_TABSTOP : 0;
        const auto controlId = std::strcmp(control->name, "SolveBtn") == 0 ? IDOK : id++;
        HWND created = CreateWindowExW(kind.exStyle, kind.windowClass, windowsText(control->text).c_str(),
            WS_CHILD | WS_VISIBLE | tabStop | kind.style, 0, 0, 0, 0, Handle,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), nullptr);
        *slotOf(control->name) = created;
        if (control->checked)
            SendMessageW(created, BM_SETCHECK, BST_CHECKED, 0);
        annotateName(created, control->accessibleName);
    }
    // The label's last row reaches a pixel into the list's top edge; under the list, and clipped
    // by it, it leaves that edge drawn, as the Qt window does.
    SetWindowPos(Label1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowLongPtrW(Memo1, GWLP_USERDATA, GetWindowLongPtrW(Memo1, GWLP_WNDPROC));
    SetWindowLongPtrW(Memo1, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(memoProcedure));
}

// Places, fonts and row heights are the form's at 96 dots per inch, scaled to the monitor's.
void TForm1::applyDpi(UINT dpi)
{
    dpi_ = dpi;
    const HFONT oldForm = formFont_;
    const HFONT oldStrip = stripFont_;
    const auto& strip = controlNamed("StaticText1");
    formFont_ = formFont(dpi, false, false);
    stripFont_ = formFont(dpi, strip.bold, strip.underline);
    for (const auto& control : koravel::form::Controls) {
        HWND window = *slotOf(control.name);
        const auto& place = control.place;
        SetWindowPos(window, nullptr, scaled(place.left), scaled(place.top), scaled(place.width), scaled(place.height),
            SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(
            window, WM_SETFONT, reinterpret_cast<WPARAM>(window == StaticText1 ? stripFont_ : formFont_), TRUE);
    }
    SendMessageW(possiblepairs, LB_SETITEMHEIGHT, 0, scaled(koravel::form::ListRowHeight));
    placeStrip();
    DeleteObject(oldForm);
    DeleteObject(oldStrip);
}

// The strip keeps to the bottom edge at full width; every other control keeps its place.
void TForm1::placeStrip()
{
    RECT client;
    GetClientRect(Handle, &client);
    const int height = scaled(controlNamed("StaticText1").place.height);
    SetWindowPos(StaticText1, nullptr, 0, client.bottom - height, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::SolveBtnClick()
{
    // The list draws once, with the whole report, rather than after every line.
    SendMessageW(possiblepairs, WM_SETREDRAW, FALSE, 0);
    ListBoxReport report(possiblepairs);
    koravel::SearchPairings(report, SendMessageW(Verbose, BM_GETCHECK, 0, 0) == BST_CHECKED);
    SendMessageW(possiblepairs, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(possiblepairs, nullptr, TRUE);
}

void TForm1::StaticText1Click()
{
    // A missing browser is no reason to disturb the user: the result is ignored on purpose.
    ShellExecuteA(Handle, "open", koravel::MakerUrl, nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT CALLBACK TForm1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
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
            SetTextColor(deviceContext, colourRef(koravel::form::LinkColour));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == StaticText1) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_SIZE: placeStrip(); return 0;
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

int runMessageLoop(const TForm1& form)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(form.Handle, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
