// Clicks through the installer's pages as a user would, each once it shows whole: Next, I Agree,
// the scope chosen on its page, Install, then Finish with "Run Koravel" ticked; then closes
// the Koravel that it started.
// usage: installer_driver INSTALLER --for-me|--for-everyone
// Exits 0 when every page was met, the installer ended with status 0 and Koravel opened.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Control {
    HWND window;
    std::wstring text;
};

std::wstring textOf(HWND window)
{
    wchar_t text[256];
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

// The visible buttons (push buttons, radio buttons, check boxes) of the installer's window.
std::vector<Control> visibleButtons(HWND installer)
{
    std::vector<Control> buttons;
    EnumChildWindows(
        installer,
        [](HWND child, LPARAM found) {
            wchar_t className[32];
            GetClassNameW(child, className, static_cast<int>(std::size(className)));
            if (IsWindowVisible(child) && std::wstring(className) == L"Button")
                reinterpret_cast<std::vector<Control>*>(found)->push_back({child, textOf(child)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

HWND buttonNamed(const std::vector<Control>& buttons, const std::wstring& text)
{
    for (const Control& button : buttons)
        if (button.text == text)
            return button.window;
    return nullptr;
}

// The installer's visible window with a button that goes on (id 1), if it shows one now.
HWND installerWindow(DWORD processId)
{
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM searched) {
            auto* wanted = reinterpret_cast<Search*>(searched);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == wanted->processId && IsWindowVisible(window) && GetDlgItem(window, 1) != nullptr) {
                wanted->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Posted, in order: the installer's thread takes them one after the other, and the driver never
// waits on a page that is busy.
void click(HWND button)
{
    PostMessageW(button, BM_CLICK, 0, 0);
}

// A page of the installer as the driver meets it: the text of its button that goes on, the
// control it must show before it is whole (the scope's button, the box that runs Koravel), and
// whether that control is clicked or must be found ticked.
struct Page {
    const wchar_t* going;
    std::wstring control;
    bool clickControl;
};

// Waits on a deadline, not on a count of polls: under load a page shows its controls one by one,
// its button that goes on sometimes before the rest.
class Deadline {
public:
    explicit Deadline(DWORD milliseconds) : end_(GetTickCount64() + milliseconds) {}
    bool passed() const { return GetTickCount64() >= end_; }

private:
    ULONGLONG end_;
};

// Whether the installer's window shows page whole, with its button that goes on enabled.
bool shows(HWND installer, const Page& page)
{
    HWND next = installer != nullptr ? GetDlgItem(installer, 1) : nullptr;
    return next != nullptr && IsWindowEnabled(next) && textOf(next) == page.going
        && (page.control.empty() || buttonNamed(visibleButtons(installer), page.control) != nullptr);
}

HWND waitForPage(const PROCESS_INFORMATION& process, const Page& page, const Deadline& deadline)
{
    for (; !deadline.passed() && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; Sleep(100)) {
        HWND installer = installerWindow(process.dwProcessId);
        if (shows(installer, page))
            return installer;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::string(argv[2]) != "--for-me" && std::string(argv[2]) != "--for-everyone")) {
        std::puts("usage: installer_driver INSTALLER --for-me|--for-everyone");
        return 2;
    }
    const bool forMe = std::string(argv[2]) == "--for-me";
    const std::wstring scope = forMe ? L"Install just for me" : L"Install for anyone using this computer";
    std::wstring command = L"\"" + std::wstring(argv[1], argv[1] + std::strlen(argv[1])) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start %s\n", argv[1]);
        return 1;
    }
    // The pages in the order they come, each met whole before its button is clicked; the whole
    // walk is given time enough for a machine under four times the load.
    const Page pages[] = {{L"&Next >", L"", false}, {L"I &Agree", L"", false}, {L"&Next >", scope, true},
        {L"&Install", L"", false}, {L"&Finish", L"&Run Koravel", false}};
    const Deadline walk(240000);
    int failures = 0;
    for (const Page& page : pages) {
        HWND installer = waitForPage(process, page, walk);
        if (installer == nullptr) {
            std::printf("FAILED: the page with %ls%s%ls was never met whole\n", page.going,
                page.control.empty() ? "" : " and ", page.control.c_str());
            ++failures;
            break;
        }
        if (HWND control = buttonNamed(visibleButtons(installer), page.control)) {
            if (page.clickControl) {
                click(control);
            } else if (SendMessageW(control, BM_GETCHECK, 0, 0) != BST_CHECKED) {
                std::printf("FAILED: \"%ls\" is not ticked\n", page.control.c_str());
                ++failures;
            }
        }
        click(GetDlgItem(installer, 1));
        // Gone before the next page is looked for, so that a page is never met twice.
        while (!walk.passed() && IsWindow(installer) && shows(installer, page))
            Sleep(100);
    }
    DWORD status = 1;
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &status);
    // The Koravel that Finish starts is closed whatever else is found, so that nothing is left.
    HWND koravel = nullptr;
    for (const Deadline started(60000); koravel == nullptr && !started.passed(); Sleep(100))
        koravel = FindWindowW(L"TForm1", L"Koravel");
    if (koravel != nullptr)
        PostMessageW(koravel, WM_CLOSE, 0, 0);
    if (status != 0) {
        std::printf("FAILED: the installer ended with status %lu\n", status);
        ++failures;
    }
    if (koravel == nullptr) {
        std::puts("FAILED: Finish did not start Koravel");
        ++failures;
    }
    if (failures == 0)
        std::puts("every page clicked through; Finish started Koravel");
    return failures == 0 ? 0 : 1;
}
