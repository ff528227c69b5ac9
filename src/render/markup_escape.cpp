// Escaping for markup and for JSON in it, one character at a time.
#include "render/markup_escape.h"

namespace koravel {

std::string markupEscaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // A single pass over the input, so the ampersands that the replacements bring in are not
    // escaped again: < becomes &lt; and stays so.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string scriptJsonString(std::string_view text)
{
    constexpr const char* Hex = "0123456789abcdef";
    std::string quoted = "\"";
    quoted.reserve(text.size() + 2);
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters; unsigned, they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || c == '<') {
            quoted += "\\u00";
            quoted += Hex[byte >> 4];
            quoted += Hex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

}  // namespace koravel
