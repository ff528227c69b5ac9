// The form's data for both windows: what U_Koravel.ui cannot hold, and the shape of the table
// that form_table.py generates from it for the Windows window.
#pragma once

#include <cstddef>
#include <string_view>

namespace koravel::form {

// The font of the form and of every control (the strip's adds bold and underline): a form
// description gives sizes in points, and the form is laid out in pixels.
inline constexpr char FontFamily[] = "Arial";
inline constexpr int FontPixelHeight = 13;
// The height of a row of the report list, which a form description has no property for.
inline constexpr int ListRowHeight = 16;

struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

struct Rectangle {
    int left;
    int top;
    int width;
    int height;
    bool operator==(const Rectangle&) const = default;
};

// The kinds of control the form may hold, one per class it names; the generator refuses any
// other class.
enum class Kind { LinkStrip, Memo, Button, ReportList, Label, CheckBox };

struct Control {
    std::string_view name;
    Kind kind;
    Rectangle place;  // in the client area, at 96 dots per inch
    const char* text;  // caption, or the memo's lines separated by \n
    const char* accessibleName;
    const char* accessibleDescription;
    int tab;  // the place in the tab order, -1 for none
    bool checked;
    bool bold;
    bool underline;
};

struct Rgb {
    int red = 0;  // 0 to 255
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Where the table holds the control of that name. Meant for constant expressions, where a name
// that the table lacks does not compile.
template <std::size_t Count>
constexpr std::size_t indexNamed(const Control (&controls)[Count], std::string_view name)
{
    for (std::size_t index = 0; index < Count; ++index) {
        if (controls[index].name == name)
            return index;
    }
    throw "the form has no control of that name";
}

}  // namespace koravel::form
