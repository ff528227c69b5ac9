// UTF-8 read strictly: overlong forms, surrogates, code points past U+10FFFF and cut sequences
// are not UTF-8, and each of their bytes is read as one that is not.
#pragma once

#include <cstddef>
#include <string_view>

namespace koravel {

struct CodePoint {
    char32_t code;  // meaningful only where wellFormed
    std::size_t length;  // the bytes read: the sequence's, or 1 for a byte that is not UTF-8
    bool wellFormed;
};

// The code point that text has at `at`, which is less than text's size.
CodePoint codePointAt(std::string_view text, std::size_t at);

}  // namespace koravel
