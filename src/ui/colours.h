// The form's colours as Qt's, and back.
#pragma once

#include "form/form_description.h"

#include <QColor>

inline koravel::form::Rgb rgbOf(const QColor& colour)
{
    return {colour.red(), colour.green(), colour.blue()};
}

inline QColor colourOf(koravel::form::Rgb rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}
