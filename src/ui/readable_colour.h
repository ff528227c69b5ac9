// Text colours that keep a contrast ratio readable against their background.
#pragma once

#include <QColor>

// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it, from
// 1 (none) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The colour itself when its contrast against the background is at least minimumRatio;
// otherwise the nearest colour of the same hue and saturation, lighter on a dark background
// and darker on a light one, that reaches it.
QColor readableOn(const QColor& background, const QColor& colour, double minimumRatio);
