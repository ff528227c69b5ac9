// koravel-report.exe --count typed in a console: a console of this test's own, the count run in
// it, and its screen read back. The progress line must leave no escape behind, nor any of its
// text beside the count, which stands alone on the last line; with standard error a pipe, the
// progress line is not written at all.
// usage: console_screen_test KORAVEL_REPORT_EXE
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* Range = "90";
constexpr const char* Count = "89740086056548";

HANDLE reportTo = INVALID_HANDLE_VALUE;  // the test's own standard output, kept from before its console

void say(const std::string& text)
{
    DWORD written = 0;
    WriteFile(reportTo, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

HANDLE openConsole(const wchar_t* name)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
}

// Runs the command with those standard handles and waits for it; its exit status.
DWORD run(std::wstring command, HANDLE in, HANDLE out, HANDLE err)
{
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process))
        return 9999;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

// The console's rows down to the cursor's, blanks at their ends taken off.
std::vector<std::wstring> screenRows(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console, &info);
    std::vector<std::wstring> rows;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, text.data(), static_cast<DWORD>(text.size()), {0, row}, &read);
        text.resize(read);
        text.erase(text.find_last_not_of(L' ') + 1);
        rows.push_back(text);
    }
    return rows;
}

std::string narrow(const std::wstring& text)
{
    std::string bytes;
    for (const wchar_t c : text)
        bytes += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return bytes;
}

bool countInItsOwnConsole(const std::wstring& command)
{
    FreeConsole();
    if (!AllocConsole()) {
        say("FAILED: no console of its own\n");
        return false;
    }
    const HANDLE in = openConsole(L"CONIN$");
    const HANDLE out = openConsole(L"CONOUT$");
    const DWORD status = run(command, in, out, out);
    const std::vector<std::wstring> rows = screenRows(out);
    bool passed = status == 0;
    std::wstring last;
    for (const std::wstring& row : rows) {
        say("  | " + narrow(row) + "\n");
        if (row.find(L'\x1b') != std::wstring::npos || row.find(L"[K") != std::wstring::npos)
            passed = false;
        if (!row.empty())
            last = row;
    }
    const std::wstring expected(Count, Count + std::char_traits<char>::length(Count));
    if (last != expected) {
        say("FAILED: the last line is not the count alone\n");
        passed = false;
    }
    if (!passed)
        say("FAILED: in a console (exit status " + std::to_string(status) + ")\n");
    return passed;
}

bool nothingToAPipe(const std::wstring& command)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherited, 1 << 16);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
        OPEN_EXISTING, 0, nullptr);
    const DWORD status = run(command, nul, nul, writeEnd);
    CloseHandle(writeEnd);
    char buffer[256];
    DWORD read = 0;
    std::string written;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
        written.append(buffer, read);
    if (status != 0 || !written.empty()) {
        say("FAILED: with standard error a pipe, it wrote '" + written + "' (exit status " + std::to_string(status)
            + ")\n");
        return false;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    reportTo = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc != 2)
        return 2;
    const std::wstring range(Range, Range + std::char_traits<char>::length(Range));
    const std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" --range " + range + L" --count";
    const bool piped = nothingToAPipe(command);
    const bool console = countInItsOwnConsole(command);
    if (piped && console)
        say("ok: the count alone on its line, in a console and through a pipe\n");
    return piped && console ? 0 : 1;
}
