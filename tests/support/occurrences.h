// Counting what a produced text holds, for tests of markup.
#pragma once

#include <cstddef>
#include <string>

namespace koravel::testing {

// How often part occurs in text, without overlaps.
inline std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace koravel::testing
