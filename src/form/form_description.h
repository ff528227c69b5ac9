// The form's data for both windows: what U_Koravel.ui cannot hold, and the shape of the table
// that the Windows window has generated from it.
#pragma once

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
};

struct Rectangle {
    int left;
    int top;
    int width;
    int height;
};

struct Control {
    const char* name;
    const char* qtClass;  // the class the form names: the kind of control
    Rectangle place;  // in the client area, at 96 dots per inch
    const char* text;  // caption, or the memo's lines separated by \n
    const char* accessibleName;
    int tab;  // the place in the tab order, -1 for none
    bool checked;
    bool bold;
    bool underline;
};

}  // namespace koravel::form
