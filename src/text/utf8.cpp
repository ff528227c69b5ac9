/*
 * Decodes one code point at a time: sequenceLength judges the bytes first, and codePointAt takes
 * bits only from a sequence it accepts. A byte that starts none is passed over alone, so a caller
 * stepping by length moves on.
 */
#include "text/utf8.h"

namespace koravel {
namespace {

// The length of the well-formed sequence that text starts with, 0 for none.
std::size_t sequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t index) {
        return static_cast<unsigned char>(text[index]);
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // C0 and C1 could start only overlong forms, F5 and above only codes past U+10FFFF, and 80 to
    // BF only continue a sequence.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF                      ? 3
        : lead >= 0xF0 && lead <= 0xF4                      ? 4
                                                            : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    // The second byte's range that keeps out overlong forms, surrogates and codes past U+10FFFF.
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

}  // namespace

CodePoint codePointAt(std::string_view text, std::size_t at)
{
    const std::string_view rest = text.substr(at);
    const std::size_t length = sequenceLength(rest);
    if (length == 0)
        return {0, 1, false};
    const auto byte = [&](std::size_t index) {
        return static_cast<char32_t>(static_cast<unsigned char>(rest[index]));
    };
    // The mask drops the length bits of the lead: for E2 82 AC it is 0F, leaving 2, and the loop
    // then makes 82 and 20AC.
    char32_t code = length == 1 ? byte(0) : byte(0) & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (byte(i) & 0x3FU);
    return {code, length, true};
}

}  // namespace koravel
