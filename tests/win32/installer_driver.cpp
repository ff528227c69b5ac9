// Clicks through the installer's pages as a user would: Next, I Agree, the scope chosen on its
// page, Install, then Finish with "Run Koravel" ticked; then closes the Koravel that it started.
// usage: installer_driver INSTALLER --for-me|--for-everyone
// Exits 0 when every page was met, the installer ended with status 0 and Koravel opened.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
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
    // Each page's button that goes on, in the order they come; the scope is chosen on its page.
    std::set<std::wstring> met;
    for (int tries = 0; tries < 600 && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; ++tries, Sleep(100)) {
        HWND installer = installerWindow(process.dwProcessId);
        if (installer == nullptr)
            continue;
        const std::vector<Control> buttons = visibleButtons(installer);
        HWND next = GetDlgItem(installer, 1);
        if (next == nullptr || !IsWindowEnabled(next))
            continue;
        const std::wstring going = textOf(next);
        if (HWND scopeButton = buttonNamed(buttons, scope)) {
            click(scopeButton);
            met.insert(L"scope");
        }
        if (HWND run = buttonNamed(buttons, L"&Run Koravel")) {
            if (SendMessageW(run, BM_GETCHECK, 0, 0) != BST_CHECKED) {
                std::puts("FAILED: \"Run Koravel\" is not ticked on the finish page");
                return 1;
            }
            met.insert(L"run");
        }
        met.insert(going);
        click(next);
        Sleep(400);  // the next page takes the place of this one
    }
    DWORD status = 1;
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &status);
    // The Koravel that Finish starts is closed whatever else is found, so that nothing is left.
    HWND koravel = nullptr;
    for (int tries = 0; tries < 100 && koravel == nullptr; ++tries, Sleep(100))
        koravel = FindWindowW(L"TForm1", L"Koravel");
    if (koravel != nullptr)
        PostMessageW(koravel, WM_CLOSE, 0, 0);
    int failures = 0;
    for (const wchar_t* page : {L"&Next >", L"I &Agree", L"scope", L"&Install", L"run", L"&Finish"}) {
        if (met.count(page) == 0) {
            std::printf("FAILED: the page with %ls was never met\n", page);
            ++failures;
        }
    }
    if (failures > 0) {
        std::printf("the pages' buttons met:");
        for (const std::wstring& text : met)
            std::printf(" \"%ls\"", text.c_str());
        std::puts("");
    }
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
