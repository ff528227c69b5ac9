// Text placed in HTML or SVG markup, or in JSON within it.
#pragma once

#include <string>
#include <string_view>

namespace koravel {

// Escapes the five characters that markup gives a meaning to, for element text and quoted
// attribute values alike.
std::string markupEscaped(std::string_view text);

// A JSON string, quoted, to be read from a <script type="application/json"> element: besides
// what JSON escapes, < is escaped, so that no text can end the element.
std::string scriptJsonString(std::string_view text);

// Appends "name":[...], each item as format writes it; piece by piece, since GCC 12 warns
// falsely (-Wrestrict) on chains of + over strings.
template <typename Items, typename Format>
void appendJsonArray(std::string& json, std::string_view name, const Items& items, Format format)
{
    json += '"';
    json += name;
    json += "\":[";
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            json += ',';
        first = false;
        json += format(item);
    }
    json += ']';
}

inline std::string jsonNumber(int number)
{
    return std::to_string(number);
}

}  // namespace koravel
