// Relative luminance in linear light, then a walk along the colour's lightness.
#include "readable_colour.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter goes on top, so the order of the arguments does not matter; white and black give
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& colour, double minimumRatio)
{
    if (contrastRatio(colour, background) >= minimumRatio)
        return colour;
    // Here both ends offer nearly the same contrast: white 1.05 / 0.23 = 4.57, black 0.23 / 0.05 =
    // 4.6.
    const bool lighter = luminance(background) < 0.18;  // about mid-grey
    const QColor hsl = colour.toHsl();
    for (int step = 1; step <= 100; ++step) {
        // Lightness 0.4 going lighter is 0.4 + 0.6 * 50 / 100 = 0.7 at step 50.
        const double lightness = hsl.lightnessF() + (lighter ? 1.0 - hsl.lightnessF() : -hsl.lightnessF()) * step / 100;
        const QColor candidate = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness));
        if (contrastRatio(candidate, background) >= minimumRatio)
            return candidate;
    }
    // No step reached the ratio, so the result may fall short of it too.
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}
