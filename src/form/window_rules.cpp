// The window's rules in plain arithmetic: placement, scaling, contrast in linear light with a
// walk along the colour's lightness, and texts as UTF-16.
#include "form/window_rules.h"

#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace koravel::form {
namespace {

int centredStart(int areaStart, int areaLength, int length)
{
    return areaStart + (areaLength - length) / 2;
}

double linear(int channel)
{
    const double value = channel / 255.0;
    // Channels 0 to 10 fall on the straight part, 11 and up on the power curve.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(Rgb colour)
{
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

struct Hsl {
    double hue;  // 0 to 1
    double saturation;
    double lightness;
};

Hsl toHsl(Rgb colour)
{
    const double r = colour.red / 255.0;
    const double g = colour.green / 255.0;
    const double b = colour.blue / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    const double spread = high - low;
    // A grey has no hue, and leaving here also avoids dividing by zero: spread is 0 for black and
    // white, where the saturation's divisor is 0 too.
    if (spread == 0)
        return {0, 0, lightness};
    const double saturation = spread / (1 - std::abs(2 * lightness - 1));
    double hue = 0;
    // Adding 6 before the remainder keeps the hue from going negative: magenta gives -1 + 6 = 5,
    // not -1.
    if (high == r)
        hue = std::fmod((g - b) / spread + 6, 6);
    else if (high == g)
        hue = (b - r) / spread + 2;
    else
        hue = (r - g) / spread + 4;
    return {hue / 6, saturation, lightness};
}

// Undoes toHsl. Hue 0.25 at full saturation and lightness 0.5 gives chroma 1, sector 1.5, second
// 0.5 and offset 0, hence {128, 255, 0}.
Rgb fromHsl(const Hsl& hsl)
{
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double sector = hsl.hue * 6;
    const double second = chroma * (1 - std::abs(std::fmod(sector, 2) - 1));
    const double offset = hsl.lightness - chroma / 2;
    std::array<double, 3> rgb{};
    switch (static_cast<int>(sector) % 6) {
    case 0: rgb = {chroma, second, 0}; break;
    case 1: rgb = {second, chroma, 0}; break;
    case 2: rgb = {0, chroma, second}; break;
    case 3: rgb = {0, second, chroma}; break;
    case 4: rgb = {second, 0, chroma}; break;
    default: rgb = {chroma, 0, second}; break;
    }
    const auto channel = [offset](double value) {
        return static_cast<int>(std::lround(std::clamp(value + offset, 0.0, 1.0) * 255));
    };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

// The code point that starts at text[at], moving at past it; U+FFFD for a malformed sequence.
void appendUtf16(std::u16string& text, char32_t code)
{
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
        return;
    }
    // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into 0xD83D
    // and 0xDE00.
    code -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (code >> 10));
    text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

}  // namespace

Rectangle frameInWorkArea(const Rectangle& workArea, Size frame)
{
    // Shrinking comes before centring, so the start never falls before the area's own edge.
    const int width = std::min(frame.width, workArea.width);
    const int height = std::min(frame.height, workArea.height);
    return {centredStart(workArea.left, workArea.width, width), centredStart(workArea.top, workArea.height, height),
        width, height};
}

Rectangle stripPlace(Size client, int stripHeight)
{
    return {0, client.height - stripHeight, client.width, stripHeight};
}

Rectangle controlsView(Size client, int stripHeight)
{
    return {0, 0, client.width, std::max(0, client.height - stripHeight)};
}

Size smallestClient(int stripTextWidth, int stripHeight, int firstRowBottom, int scrollBarExtent)
{
    return {stripTextWidth, firstRowBottom + scrollBarExtent + stripHeight};
}

int scaledToDpi(int pixels, int dpi)
{
    // Halves round away from zero: 13 pixels at 144 dpi are 19.5, hence 20.
    return static_cast<int>(std::lround(static_cast<double>(pixels) * dpi / 96));
}

Rectangle scaledToDpi(const Rectangle& place, int dpi)
{
    return {scaledToDpi(place.left, dpi), scaledToDpi(place.top, dpi), scaledToDpi(place.width, dpi),
        scaledToDpi(place.height, dpi)};
}

double contrastRatio(Rgb a, Rgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // With the lighter colour on top the order of the arguments does not matter, and 0.05 keeps
    // the divisor above zero: black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableOn(Rgb background, Rgb colour, double minimumRatio)
{
    if (contrastRatio(colour, background) >= minimumRatio)
        return colour;
    // White and black contrast about equally with a luminance near 0.18. Walking towards the
    // stronger of the two ends at 4.5 or better on every background, enough for both ratios in the
    // header.
    const bool lighter = luminance(background) < 0.18;  // about mid-grey
    const Hsl hsl = toHsl(colour);
    // Each step covers a hundredth of the way to white or black, and the first candidate that
    // passes is the nearest. From lightness 0.4 going lighter, step 10 tries 0.46.
    for (int step = 1; step <= 100; ++step) {
        const double room = lighter ? 1.0 - hsl.lightness : -hsl.lightness;
        const Rgb candidate = fromHsl({hsl.hue, hsl.saturation, hsl.lightness + room * step / 100});
        if (contrastRatio(candidate, background) >= minimumRatio)
            return candidate;
    }
    // Reached only when a higher ratio is asked for than even white or black can give on this
    // background.
    return lighter ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

Rgb focusRingColour(Rgb around, Rgb highlight)
{
    return readableOn(around, highlight, FocusContrast);
}

std::u16string windowsText(std::string_view utf8)
{
    std::u16string text;
    for (std::size_t at = 0; at < utf8.size();) {
        const CodePoint read = codePointAt(utf8, at);
        const char32_t code = read.wellFormed ? read.code : U'\uFFFD';
        if (code == U'\n')
            text += u'\r';
        appendUtf16(text, code);
        // The length must be at least 1 for a malformed sequence too, or the loop would not end.
        at += read.length;
    }
    return text;
}

std::u16string reportLineText(std::string_view line)
{
    std::u16string text;
    text.reserve(line.size());
    for (const char c : line)
        text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return text;
}

std::u16string reportLineSpoken(std::string_view line)
{
    return line.empty() ? u"blank" : reportLineText(line);
}

std::string searchAnnouncement(int lineCount, int hostessPartner)
{
    const std::string lines = lineCount == 1 ? "1 line" : std::to_string(lineCount) + " lines";
    return "The search report now holds " + lines + ". The hostess, 1, dances with " + std::to_string(hostessPartner)
        + ".";
}

}  // namespace koravel::form
