// A terminal's line, rewritten with a carriage return and the erase-to-end sequence.
#include "options/terminal_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace koravel {

struct TerminalLine::Terminal {
    static void write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
            if (written <= 0)
                return;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    static std::size_t columns()
    {
        winsize size{};
        return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    }
};

TerminalLine::TerminalLine()
{
    if (isatty(STDERR_FILENO) != 0)
        terminal_ = std::make_unique<Terminal>();
}

TerminalLine::~TerminalLine() = default;

void TerminalLine::show(std::string_view text)
{
    if (!terminal_)
        return;
    // The last column is left free: a line that fills it wraps on some terminals. Appended piece
    // by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
    std::string line = "\r";
    line.append(text.substr(0, Terminal::columns() - 1));
    line.append("\x1b[K");
    Terminal::write(line);
}

void TerminalLine::erase()
{
    if (terminal_)
        Terminal::write("\r\x1b[K");
}

}  // namespace koravel
