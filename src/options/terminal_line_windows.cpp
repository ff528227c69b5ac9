// A console's line, drawn through the console's own calls: the cursor's row blanked and the
// cursor put back at its start. Terminal sequences are not used: a console may accept their mode
// and still show them as text (Wine's does).
#include "options/terminal_line.h"

#include <windows.h>

namespace koravel {

struct TerminalLine::Terminal {
    HANDLE console = INVALID_HANDLE_VALUE;

    CONSOLE_SCREEN_BUFFER_INFO screen() const
    {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(console, &info);
        return info;
    }

    void blankRow() const
    {
        const CONSOLE_SCREEN_BUFFER_INFO info = screen();
        const COORD start{0, info.dwCursorPosition.Y};
        const auto width = static_cast<DWORD>(info.dwSize.X);
        DWORD blanked = 0;
        FillConsoleOutputCharacterW(console, L' ', width, start, &blanked);
        FillConsoleOutputAttribute(console, info.wAttributes, width, start, &blanked);
        SetConsoleCursorPosition(console, start);
    }
};

TerminalLine::TerminalLine()
{
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    // Only a console has a mode: a pipe, a file and the NUL device have none.
    if (console == INVALID_HANDLE_VALUE || console == nullptr || GetConsoleMode(console, &mode) == 0)
        return;
    terminal_ = std::make_unique<Terminal>();
    terminal_->console = console;
}

TerminalLine::~TerminalLine() = default;

void TerminalLine::show(std::string_view text)
{
    if (!terminal_)
        return;
    terminal_->blankRow();
    // The last column is left free: a line that fills it wraps.
    const SHORT width = terminal_->screen().dwSize.X;
    const std::string_view line = text.substr(0, width > 1 ? static_cast<std::size_t>(width - 1) : text.size());
    DWORD written = 0;
    WriteFile(terminal_->console, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void TerminalLine::erase()
{
    if (terminal_)
        terminal_->blankRow();
}

}  // namespace koravel
