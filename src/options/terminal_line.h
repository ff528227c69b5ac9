// One line of standard error's terminal (or Windows console) that a program rewrites in place,
// and takes away whole before it writes its answer; nothing at all where standard error is a
// pipe, a file or a device other than a terminal.
#pragma once

#include <memory>
#include <string_view>

namespace koravel {

class TerminalLine {
public:
    TerminalLine();
    ~TerminalLine();
    TerminalLine(const TerminalLine&) = delete;
    TerminalLine& operator=(const TerminalLine&) = delete;

    bool shown() const { return terminal_ != nullptr; }
    // Replaces the line with text, cut to the terminal's width so that it never wraps.
    void show(std::string_view text);
    // Leaves the line empty, the cursor at its start.
    void erase();

private:
    struct Terminal;  // the platform's means
    std::unique_ptr<Terminal> terminal_;
};

}  // namespace koravel
