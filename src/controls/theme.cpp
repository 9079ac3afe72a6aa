/*
 * Derives the shared colours from a palette by blending its window and text colours, and recolours
 * pictures while keeping their alpha.
 */
#include "controls/theme.h"

#include <QPalette>

#include <algorithm>

namespace controls::theme {

QColor mix(const QColor& base, const QColor& over, double share)
{
    // Each channel moves share of the way from base to over, rounded to the nearest value;
    // channels 0 and 255 at share 0.35 give 89.25 + 0.5, so 89. Alpha is not carried, so the
    // result is opaque.
    const auto channel = [share](int a, int b) {
        return static_cast<int>(a + (b - a) * share + 0.5);
    };
    return QColor(channel(base.red(), over.red()), channel(base.green(), over.green()),
                  channel(base.blue(), over.blue()));
}

QImage inked(const QImage& picture, const QColor& colour, int fromX)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb ink = colour.rgb() & RGB_MASK;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Pixels left of fromX keep their colour; from there on each pixel takes the colour's RGB
        // and keeps its own alpha.
        for (int x = std::max(fromX, 0); x < result.width(); ++x)
            line[x] = (line[x] & ~RGB_MASK) | ink;
    }
    return result;
}

bool isDark(const QPalette& palette)
{
    // A window colour with a lightness below 128 out of 255 counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor inkOf(const QPalette& palette)
{
    return palette.color(QPalette::WindowText);
}

QColor mutedInkOf(const QPalette& palette)
{
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.6);
}

QColor headingInkOf(const QPalette& palette)
{
    return QColor(isDark(palette) ? kAccentLight : kAccentDark);
}

QColor borderOf(const QPalette& palette)
{
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.35);
}

QColor troughOf(const QPalette& palette)
{
    return mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.07);
}

} // namespace controls::theme
