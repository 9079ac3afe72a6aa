#include "controls/theme.h"

#include <QPalette>

namespace controls::theme {

namespace {

// share of `over` laid on `base`.
QColor mixed(const QColor& base, const QColor& over, double share)
{
    const auto channel = [share](int a, int b) {
        return static_cast<int>(a + (b - a) * share + 0.5);
    };
    return QColor(channel(base.red(), over.red()), channel(base.green(), over.green()),
                  channel(base.blue(), over.blue()));
}

} // namespace

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor inkOf(const QPalette& palette)
{
    return palette.color(QPalette::WindowText);
}

QColor mutedInkOf(const QPalette& palette)
{
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.55);
}

QColor headingInkOf(const QPalette& palette)
{
    return QColor(isDark(palette) ? kAccentLight : kAccentDark);
}

QColor borderOf(const QPalette& palette)
{
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.35);
}

QColor troughOf(const QPalette& palette)
{
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.07);
}

} // namespace controls::theme
