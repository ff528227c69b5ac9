// The window's rules, the same for both windows and free of any toolkit: where the frame goes in
// a work area, where the strip goes in the client area, places and fonts at a given DPI, a link
// colour readable on a face colour, the form's and the report's texts as UTF-16, and what screen
// readers are told beyond them.
#pragma once

#include "form/form_description.h"

#include <string>
#include <string_view>

namespace koravel::form {

// The frame at the centre of the work area. A frame larger than the area is shrunk to it, so
// that the title bar, the left edge and the strip along the bottom stay on screen.
Rectangle frameInWorkArea(const Rectangle& workArea, Size frame);

// The strip keeps to the bottom edge at the full client width; every other control keeps its
// place.
Rectangle stripPlace(Size client, int stripHeight);

// Where the controls above the strip are seen: the client above the strip. Where that is smaller
// than the form laid out, the controls scroll in it, so that each can be reached.
Rectangle controlsView(Size client, int stripHeight);

// The smallest client: as wide as the strip's text, and as high as the strip with the form's
// first row (down to firstRowBottom) and a scroll bar above it; the rest of the form scrolls.
Size smallestClient(int stripTextWidth, int stripHeight, int firstRowBottom, int scrollBarExtent);

// A length of the form, laid out at 96 dots per inch, at another DPI, rounded to the nearest.
int scaledToDpi(int pixels, int dpi);
Rectangle scaledToDpi(const Rectangle& place, int dpi);

// The contrast that text of normal size needs to be readable for most people.
inline constexpr double ReadableContrast = 4.5;
// What a focus indicator needs against what is around it.
inline constexpr double FocusContrast = 3.0;
// The ring both windows draw around a focused control whose own sign of the focus is fainter:
// its width in pixels at 96 dpi, and its colour, the highlight moved to FocusContrast against
// what is around it.
inline constexpr int FocusRingWidth = 2;
Rgb focusRingColour(Rgb around, Rgb highlight);

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (none) to 21 (black on white).
double contrastRatio(Rgb a, Rgb b);

// The colour itself when its contrast against the background is at least minimumRatio;
// otherwise the nearest colour of the same hue and saturation, lighter on a dark background
// and darker on a light one, that reaches it.
Rgb readableOn(Rgb background, Rgb colour, double minimumRatio = ReadableContrast);

// A text of the form (UTF-8, lines ended by \n) as a Windows control takes it: UTF-16 with \r\n.
std::u16string windowsText(std::string_view utf8);

// A report line, 8-bit text, as UTF-16: Latin-1 maps every byte to one character.
std::u16string reportLineText(std::string_view line);

// What a screen reader reads for a report line: a blank line reads as "blank", so that moving
// onto it is heard; on screen it stays empty.
std::u16string reportLineSpoken(std::string_view line);

// What screen readers are told, politely, once a search has ended: "The search report now holds
// 100 lines. The hostess, 1, dances with 15."
std::string searchAnnouncement(int lineCount, int hostessPartner);

}  // namespace koravel::form
