#include "cli/console_text.h"

#include <cstring>

namespace koravel {
namespace {

// The length of text up to a character that has not come whole yet (the UTF-8 lead byte of its
// last sequence, where that sequence is cut short).
std::size_t wholeLength(const std::string& text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: its lead is further back
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? text.size() - back : text.size();
    }
    return text.size();
}

}  // namespace

ConsoleText::ConsoleText(DWORD handle, std::ostream& stream) : stream_(stream), buffer_(GetStdHandle(handle))
{
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(handle), &mode))
        previous_ = stream_.rdbuf(&buffer_);
}

ConsoleText::~ConsoleText()
{
    if (previous_ == nullptr)
        return;
    stream_.flush();
    stream_.rdbuf(previous_);
}

ConsoleText::Buffer::int_type ConsoleText::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
}

std::streamsize ConsoleText::Buffer::xsputn(const char* text, std::streamsize size)
{
    pending_.append(text, static_cast<std::size_t>(size));
    // A line is shown when it ends, as a line-buffered stream shows it.
    if (std::memchr(text, '\n', static_cast<std::size_t>(size)) != nullptr && !writeWholeCharacters())
        return 0;
    return size;
}

int ConsoleText::Buffer::sync()
{
    return writeWholeCharacters() ? 0 : -1;
}

bool ConsoleText::Buffer::writeWholeCharacters()
{
    const std::size_t whole = wholeLength(pending_);
    if (whole == 0)
        return true;
    const int length = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), wide.data(), length);
    pending_.erase(0, whole);
    DWORD written = 0;
    return WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

}  // namespace koravel
