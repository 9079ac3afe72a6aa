/*
 * Paints a push button entirely by hand: a rounded gradient face whose colours all come from the
 * widget's palette. paintEvent picks one of four looks (disabled, primary, pressed or plain), then
 * draws the icon and the text centred together. sizeHint measures the same content, so the label
 * fits the face. The constructor turns on hover repaints and the pointing-hand cursor; setPrimary
 * switches to the accent face.
 */
#include "controls/themed_button.h"

#include "controls/theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace controls {

namespace {

constexpr int kPaddingX = 12;
constexpr int kIconTextGap = 6;
constexpr qreal kRadius = 4.0;

} // namespace

ThemedButton::ThemedButton(QWidget* parent) : ThemedButton(QString(), parent) {}

ThemedButton::ThemedButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // WA_Hover makes Qt repaint the button when the mouse enters or leaves it, which the hovered
    // look needs.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void ThemedButton::setPrimary(bool primary)
{
    // Repaints only when the look actually changes.
    if (m_primary != primary) {
        m_primary = primary;
        update();
    }
}

QSize ThemedButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The '&' marking a mnemonic is not drawn, so it is left out of the measured width: "Sa&ve" is
    // measured as "Save".
    int width = metrics.horizontalAdvance(QString(text()).remove(QLatin1Char('&'))) + 2 * kPaddingX;
    if (!icon().isNull()) {
        width += iconSize().width() + kIconTextGap;
    }
    // Ten pixels of vertical room around the taller of the text and the icon; kMinimumWidth and
    // kMinimumHeight set the floor.
    const int height = std::max(metrics.height(), icon().isNull() ? 0 : iconSize().height()) + 10;
    return {std::max(width, kMinimumWidth), std::max(height, kMinimumHeight)};
}

QSize ThemedButton::minimumSizeHint() const
{
    return sizeHint();
}

void ThemedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const bool enabled = isEnabled();
    // A checked toggle button is drawn as held down.
    const bool pressed = isDown() || isChecked();
    const bool hovered = enabled && underMouse();
    // The half-pixel inset keeps the one-pixel antialiased outline inside the widget and sharp.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    // Every colour from the palette: the face is the palette's button, the accent its highlight,
    // so the button reads on a light and on a dark palette alike.
    const QPalette& colours = palette();
    const QColor face = colours.color(QPalette::Button);
    const QColor accent = colours.color(QPalette::Highlight);
    // The accent moved 25% toward black and toward white, for the primary face's gradient and
    // border.
    const QColor accentDark = theme::mix(accent, QColor(Qt::black), 0.25);
    const QColor accentLight = theme::mix(accent, QColor(Qt::white), 0.25);
    QColor border = theme::borderOf(colours);
    QColor textColour = colours.color(QPalette::ButtonText);
    QLinearGradient fill(0, 0, 0, height());
    if (!enabled) {
        // Disabled: a flat face halfway between the window and button colours, with muted text.
        const QColor flat = theme::mix(colours.color(QPalette::Window), face, 0.5);
        fill.setColorAt(0, flat);
        fill.setColorAt(1, flat);
        textColour = theme::mutedInkOf(colours);
    } else if (m_primary) {
        // Primary: a pressed face is flat dark accent, a hovered one starts light, and otherwise
        // the gradient runs from the accent to the dark accent.
        const QColor top = pressed ? accentDark : hovered ? accentLight : accent;
        fill.setColorAt(0, top);
        fill.setColorAt(1, pressed ? top : accentDark);
        border = accentDark;
        textColour = colours.color(QPalette::HighlightedText);
    } else if (pressed) {
        const QColor down = theme::mix(face, accent, 0.25);
        fill.setColorAt(0, down);
        fill.setColorAt(1, down);
        border = accent;
    } else {
        // Plain: a hovered face is flat with 12% accent, otherwise it shades down to 5% of the
        // text colour. An accent border marks hover, focus or the default button.
        const QColor top = hovered ? theme::mix(face, accent, 0.12) : face;
        fill.setColorAt(0, top);
        fill.setColorAt(1, hovered ? top : theme::mix(face, textColour, 0.05));
        if (hovered || hasFocus() || isDefault())
            border = accent;
    }

    painter.setPen(QPen(border, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(outline, kRadius, kRadius);

    if (hasFocus() && enabled) {
        // A second, inner ring: visible on both the plain and the primary face.
        painter.setPen(QPen(m_primary ? colours.color(QPalette::HighlightedText)
                                      : theme::mix(accent, face, 0.4),
                            1.0));
        painter.setBrush(Qt::NoBrush);
        // The inner ring lies 2 pixels inside, with a radius one smaller, so its corners follow
        // the outer outline.
        painter.drawRoundedRect(outline.adjusted(2, 2, -2, -2), kRadius - 1, kRadius - 1);
    }

    // Icon and text, centred together; pressed faces shift by one pixel.
    const QFontMetrics metrics = fontMetrics();
    const QString label = text();
    const int textWidth = metrics.horizontalAdvance(QString(label).remove(QLatin1Char('&')));
    const bool hasIcon = !icon().isNull();
    const int iconWidth = hasIcon ? iconSize().width() : 0;
    // The gap counts only when there are both an icon and text, so an icon-only button is centred
    // on its icon.
    const int contentWidth =
        textWidth + iconWidth + (hasIcon && !label.isEmpty() ? kIconTextGap : 0);
    const int shift = pressed ? 1 : 0;
    // A 100-pixel button with 60 pixels of content starts drawing at x = 20, or 21 when pressed.
    int x = (width() - contentWidth) / 2 + shift;
    if (hasIcon) {
        const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
        const QPixmap picture = icon().pixmap(iconSize(), devicePixelRatio(), mode);
        painter.drawPixmap(x, (height() - iconSize().height()) / 2 + shift, picture);
        x += iconWidth + kIconTextGap;
    }
    if (!label.isEmpty()) {
        painter.setPen(textColour);
        // Two spare pixels keep the measured text from being cut at the rectangle's edge;
        // TextShowMnemonic underlines the mnemonic letter instead of drawing the '&'.
        painter.drawText(QRect(x, shift, textWidth + 2, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
    }
}

} // namespace controls
