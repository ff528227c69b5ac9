/*
 * Reads and checks the values of a count's options, and words the problems and partner counts
 * shown to the user. setCountOption picks the parser by the option's name; the parser's result
 * goes into CountOptions, or a line naming the problem comes back, with nullopt for a value that
 * was taken. The numeric parsers rest on wholeNumber. Arguments quoted in a problem pass through
 * inQuotes and escapedForMessage, so that control characters in them appear as escapes.
 */
#include "options/count_options.h"

#include "search/range_search.h"
#include "text/utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace koravel {
namespace {

std::string hexEscape(const char* pattern, char32_t code)
{
    // Room for the longest result: a backslash, a letter, eight hex digits and the terminator make
    // 11.
    char escape[12];
    std::snprintf(escape, sizeof escape, pattern, static_cast<unsigned>(code));
    return escape;
}

std::string controlEscape(char c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return hexEscape("\\x%02x", static_cast<unsigned char>(c));
    }
}

// C1 controls, and the marks and embeddings that reorder text on a terminal.
bool isControlOrBidi(char32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F
        || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    // from_chars takes a leading minus but neither a plus nor spaces. It stops at the first
    // character that does not fit, so "12x" is refused because end falls short, and a number too
    // large for long long because error is set.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string inQuotes(std::string_view argument)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
    std::string shown = "'";
    shown += escapedForMessage(argument);
    shown += '\'';
    return shown;
}

std::string escapedForMessage(std::string_view argument)
{
    std::string shown;
    // Goes a code point at a time, so that the bytes of one character stay together. read.length
    // must be at least 1 for the loop to end, and exactly 1 for malformed input, where a single
    // byte is written.
    for (std::size_t at = 0; at < argument.size();) {
        const CodePoint read = codePointAt(argument, at);
        const auto byte = static_cast<unsigned char>(argument[at]);
        if (!read.wellFormed) {
            shown += hexEscape("\\x%02x", byte);
        } else if (read.length == 1) {
            shown += byte < 0x20 || byte == 0x7f ? controlEscape(argument[at]) : std::string(1, argument[at]);
        } else {
            // Four digits are enough here: the highest code that isControlOrBidi accepts is
            // U+2069.
            shown += isControlOrBidi(read.code) ? hexEscape("\\u%04x", read.code)
                                                : std::string(argument.substr(at, read.length));
        }
        at += read.length;
    }
    return shown;
}

namespace {

// "8G", "512M", "100000K" or bytes.
std::optional<unsigned long long> sizeInBytes(std::string_view text)
{
    unsigned long long scale = 1;
    if (!text.empty()
        && std::string_view("KMGT").find(static_cast<char>(std::toupper(text.back()))) != std::string_view::npos) {
        // The letter's place in "KMGT" gives the power of 1024: G is at 2, so the scale is 1 << 30
        // and "8G" becomes 8 * 2^30 = 8589934592. Without a letter the scale stays 1 and the
        // number is in bytes.
        scale = 1ULL << (10 * (std::string_view("KMGT").find(static_cast<char>(std::toupper(text.back()))) + 1));
        text.remove_suffix(1);
    }
    const auto number = wholeNumber(text);
    // Compared by division, since the product itself could wrap round. With a 64-bit type the
    // largest size in T is 16777215, as 2^64 - 1 divided by 2^40 rounds down to that.
    if (!number || *number < 1 || static_cast<unsigned long long>(*number) > ~0ULL / scale)
        return std::nullopt;
    return static_cast<unsigned long long>(*number) * scale;
}

std::optional<std::string> setPiece(CountOptions& options, const std::string& value)
{
    const auto slash = value.find('/');
    const auto index
        = slash == std::string::npos ? std::nullopt : wholeNumber(std::string_view(value).substr(0, slash));
    const auto of = slash == std::string::npos ? std::nullopt : wholeNumber(std::string_view(value).substr(slash + 1));
    // A value without a slash arrives here with both numbers empty and is refused with the same
    // message.
    if (!index || !of || *of < 1 || *of > 1000000 || *index < 1 || *index > *of)
        return "the piece of '--piece' must be K/M with 1 <= K <= M, not " + inQuotes(value);
    // K counts from 1 on the command line but from 0 in a Piece: "2/4" is stored as 1 of 4, and
    // partnersText adds the 1 back.
    options.piece = {static_cast<unsigned>(*index - 1), static_cast<unsigned>(*of)};
    return std::nullopt;
}

}  // namespace

std::optional<std::string> fileLooksLikeOption(std::string_view option, const std::string& value)
{
    if (!value.starts_with("--"))
        return std::nullopt;
    return "the FILE of " + inQuotes(option) + " looks like an option, " + inQuotes(value) + "; write ./"
        + escapedForMessage(value) + " for a file of that name";
}

// A refused value leaves options as they were: each branch checks before it assigns.
std::optional<std::string> setCountOption(CountOptions& options, std::string_view name, const std::string& value)
{
    if (name == "--range") {
        const auto range = parseRange(value);
        if (const auto* problem = std::get_if<std::string>(&range))
            return *problem;
        options.range = std::get<Range>(range);
        options.rangeGiven = true;
    } else if (name == "--threads") {
        const auto threads = wholeNumber(value);
        if (!threads || *threads < 1 || *threads > 1024)
            return "the threads of '--threads' must be a number from 1 to 1024, not " + inQuotes(value);
        options.threads = static_cast<unsigned>(*threads);
    } else if (name == "--memory") {
        const auto bytes = sizeInBytes(value);
        if (!bytes)
            return "the limit of '--memory' must be a size such as 8G or 512M, not " + inQuotes(value);
        options.memoryLimit = *bytes;
    } else if (name == "--piece") {
        return setPiece(options, value);
    } else {
        // Every name not matched above ends here, and any but --checkpoint sets resumePath, so the
        // caller must pass only names of count options.
        if (auto problem = fileLooksLikeOption(name, value))
            return problem;
        (name == "--checkpoint" ? options.checkpointPath : options.resumePath) = value;
    }
    return std::nullopt;
}

std::string partnersText(const PartnersOutcome& counted, Range range, Piece piece)
{
    const std::string pieceName = "piece " + std::to_string(piece.index + 1) + " of " + std::to_string(piece.of);
    const std::string numbers = std::to_string(range.first) + " to " + std::to_string(range.last);
    if (counted.whole.count == 0) {
        // A piece without pairings says nothing of the whole.
        return piece.of > 1 ? "Of the pairings of " + numbers + ", " + pieceName + " holds none\n"
                            : "No pairing of " + numbers + " exists\n";
    }
    std::string text;
    // Each line speaks of range.first, so counted must come from a count of that number's partners
    // over the same range and piece.
    for (const auto& [partner, count] : counted.partners) {
        text += std::to_string(range.first) + " dances with " + std::to_string(partner) + " in " + toDecimal(count)
            + " of the " + toDecimal(counted.whole.count) + " pairings";
        text += piece.of > 1 ? " of " + pieceName + "\n" : "\n";
    }
    return text;
}

std::variant<Range, std::string> parseRange(std::string_view text)
{
    // The search starts at the second character, so that a leading minus is not taken for the
    // separator: "-5" is read as one number and "-3-5" as -3 to 5, and both are then refused as
    // negative.
    const auto dash = text.find('-', 1);
    const auto first = dash == std::string_view::npos ? std::optional<long long>(1) : wholeNumber(text.substr(0, dash));
    const auto last = wholeNumber(dash == std::string_view::npos ? text : text.substr(dash + 1));
    const std::string shown = inQuotes(text);
    if (!first || !last)
        return "the range " + shown + " is not FIRST-LAST or LAST in whole numbers";
    if (*first < 0 || *last < 0)
        return "the range " + shown + " holds a negative number";
    // A lone number is read as 1 to that number, so "0" means 1 to 0 and is refused here.
    if (*last < *first)
        return "the range " + shown + " ends before it begins";
    const std::string tooLarge
        = "the range " + shown + " is too large: at most " + std::to_string(MaxRangeCount) + " numbers, up to 100000";
    // Checked before the count of numbers is taken, which could pass the range of long long.
    if (*last > 100000)
        return tooLarge;
    // Both ends now lie between 0 and 100000, so neither this sum nor the casts to int below can
    // overflow. "0-25" gives 26, while "1-25" gives 25 and is refused as odd.
    const long long count = *last - *first + 1;
    if (count % 2 != 0)
        return "the range " + shown + " holds an odd count of numbers, " + std::to_string(count);
    if (count > MaxRangeCount)
        return tooLarge;
    return Range{static_cast<int>(*first), static_cast<int>(*last)};
}

}  // namespace koravel
