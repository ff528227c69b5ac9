// Windows consoles take text in UTF-16: while a standard stream is a console, what the program
// writes to it in UTF-8 is shown as the characters it means, in any script. A stream sent to a
// file or a pipe keeps its UTF-8 bytes.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include <windows.h>

namespace koravel {

// Gives stream to the console of handle for the life of the object, if handle is a console.
class ConsoleText {
public:
    ConsoleText(DWORD handle, std::ostream& stream);
    ~ConsoleText();
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

private:
    // Holds UTF-8 until its characters are whole, then writes them with WriteConsoleW.
    class Buffer final : public std::streambuf {
    public:
        explicit Buffer(HANDLE console) : console_(console) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize size) override;
        int sync() override;

    private:
        bool writeWholeCharacters();

        HANDLE console_;
        std::string pending_;
    };

    std::ostream& stream_;
    Buffer buffer_;
    std::streambuf* previous_ = nullptr;
};

}  // namespace koravel
