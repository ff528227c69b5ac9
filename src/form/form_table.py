#!/usr/bin/env python3
"""Writes the window's form as a C++ table, from the Qt Designer form that the Linux window
compiles, so that the Windows window shows the same texts, places and settings.

usage: form_table.py FORM.ui OUTPUT.h
"""
import sys
import xml.etree.ElementTree as ElementTree


# The kind of control that stands for each class the form may name.
KINDS = {
    "LinkStrip": "LinkStrip",
    "QPlainTextEdit": "Memo",
    "QPushButton": "Button",
    "ReportListBox": "ReportList",
    "QLabel": "Label",
    "QCheckBox": "CheckBox",
}


def kind_of(control):
    qt_class = control.get("class")
    if qt_class not in KINDS:
        sys.exit(f"form_table.py: {control.get('name')} is a {qt_class}, which the Windows window has no control for")
    return "Kind::" + KINDS[qt_class]


def cxx_text(text):
    """A raw string literal; the form's texts never hold the delimiter."""
    assert ")form\"" not in text
    return 'R"form(' + text + ')form"'


def property_of(widget, name):
    found = widget.find(f"property[@name='{name}']")
    return found[0] if found is not None else None


def text_of(widget, name):
    value = property_of(widget, name)
    return value.text or "" if value is not None else ""


def flag_of(widget, name):
    value = property_of(widget, name)
    return value is not None and value.text == "true"


def font_flag_of(widget, name):
    font = property_of(widget, "font")
    flag = font.find(name) if font is not None else None
    return "true" if flag is not None and flag.text == "true" else "false"


def rectangle_of(widget):
    rect = property_of(widget, "geometry")
    return [int(rect.find(side).text) for side in ("x", "y", "width", "height")]


def link_colour_of(window):
    """The strip's designed text colour, as an Rgb."""
    colour = window.find(".//widget[@class='LinkStrip']//colorrole[@role='WindowText']//color")
    red, green, blue = (int(colour.find(part).text) for part in ("red", "green", "blue"))
    return f"{{{red}, {green}, {blue}}}"


def main(form_path, output_path):
    form = ElementTree.parse(form_path).getroot()
    window = form.find("widget")
    tab_order = [stop.text for stop in form.findall("tabstops/tabstop")]
    rows = []
    for control in window.findall("widget"):
        name = control.get("name")
        left, top, width, height = rectangle_of(control)
        text = text_of(control, "text") or text_of(control, "plainText")
        tab = tab_order.index(name) if name in tab_order else -1
        rows.append(
            f"    {{\"{name}\", {kind_of(control)}, {{{left}, {top}, {width}, {height}}}, {cxx_text(text)},\n"
            f"        {cxx_text(text_of(control, 'accessibleName'))}, {cxx_text(text_of(control, 'accessibleDescription'))},\n"
            f"        {tab}, {str(flag_of(control, 'checked')).lower()}, "
            f"{font_flag_of(control, 'bold')}, {font_flag_of(control, 'underline')}}},")
    _, _, client_width, client_height = rectangle_of(window)
    with open(output_path, "w", encoding="utf-8") as output:
        output.write(f"""// Generated from {form_path.split('/')[-1]} by form_table.py: edit the form, not this file.
#pragma once

#include "form/form_description.h"

namespace koravel::form {{

inline constexpr char Title[] = {cxx_text(text_of(window, 'windowTitle'))};
inline constexpr Size ClientSize = {{{client_width}, {client_height}}};
inline constexpr Rgb LinkColour = {link_colour_of(window)};

// In the order the form declares them; tab is the place in the tab order, -1 for none.
inline constexpr Control Controls[] = {{
{chr(10).join(rows)}
}};

}}  // namespace koravel::form
""")


if __name__ == "__main__":
    main(*sys.argv[1:3])
