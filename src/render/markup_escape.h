// Text placed in HTML or SVG markup.
#pragma once

#include <string>
#include <string_view>

namespace koravel {

// Escapes the five characters that markup gives a meaning to, for element text and quoted
// attribute values alike.
std::string markupEscaped(std::string_view text);

}  // namespace koravel
