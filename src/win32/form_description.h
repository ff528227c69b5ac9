// What the form says of each control: the shape of the table generated from U_Koravel.ui.
#pragma once

namespace koravel::form {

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
};

}  // namespace koravel::form
