#pragma once

// The colours every themed control and picture shares: one calm blue accent on light grey
// surfaces, red only for what destroys.

#include <QColor>
#include <QImage>

class QPalette;

namespace controls::theme {

inline constexpr QRgb kAccent = 0xff1e6fb8;
inline constexpr QRgb kAccentDark = 0xff15508a;
inline constexpr QRgb kAccentLight = 0xff5aa3e6;
inline constexpr QRgb kAccentTint = 0xffeaf3fc;
inline constexpr QRgb kAccentPressed = 0xffd3e5f6;
inline constexpr QRgb kDanger = 0xffd9483b;
inline constexpr QRgb kInk = 0xff1f2933;
inline constexpr QRgb kMutedInk = 0xff8a949e;
inline constexpr QRgb kBorder = 0xffaeb8c2;
inline constexpr QRgb kTrough = 0xffe6ebf0;
inline constexpr QRgb kSurface = 0xffffffff;
inline constexpr QRgb kSurfaceShade = 0xffeef2f6;
inline constexpr QRgb kDisabledSurface = 0xfff2f4f6;

// Colours taken from a palette, so that a dark palette (Fusion's, the desktop's dark theme)
// gives readable ones: the text colours mix the palette's text into its window colour, the
// accent of headings is the light one on a dark window.
// The muted ink stays readable as body text (a contrast of 4.5 to the window) on Fusion's light
// palette and on a dark one.
bool isDark(const QPalette& palette);
QColor inkOf(const QPalette& palette);
QColor mutedInkOf(const QPalette& palette);
QColor headingInkOf(const QPalette& palette);
QColor borderOf(const QPalette& palette);
QColor troughOf(const QPalette& palette);
// share of `over` laid on `base` (0 gives base, 1 gives over).
QColor mix(const QColor& base, const QColor& over, double share);
// Lettering drawn in the palette's heading colour: each pixel keeps its coverage (alpha) and
// takes the colour, so dark lettering made for a light window stays readable on a dark one.
QImage inked(const QImage& picture, const QColor& colour, int fromX = 0);

} // namespace controls::theme
