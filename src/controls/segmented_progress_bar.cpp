/*
 * Implements the block progress bar and its bridge to screen readers. The value and maximum are
 * kept clamped, and a repaint is scheduled only when the number of filled blocks changes. Paints
 * come from two cached pictures, the bar empty and the bar with every block filled; they are
 * rebuilt on the first paint after a resize, after a palette, style or enabled change, or when the
 * device pixel ratio differs. Each paint copies the whole empty picture and then the left part of
 * the full one. A factory installed by the first bar constructed hands screen readers a
 * progress-bar interface.
 */
#include "controls/segmented_progress_bar.h"

#include "controls/theme.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace controls {

namespace {

// What a screen reader learns of the bar: a progress bar, its name, and its value against the
// maximum.
class AccessibleSegmentedBar final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleSegmentedBar(SegmentedProgressBar* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    // Exposes the value interface so assistive tools can read the numbers; every other interface
    // falls back to the widget's.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The Value text reads, for example, "40 of 100".
        if (t == QAccessible::Value)
            return QStringLiteral("%1 of %2").arg(bar()->value()).arg(bar()->maximum());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->value(); }
    // Assistive tools cannot set the value: the request is ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    SegmentedProgressBar* bar() const { return static_cast<SegmentedProgressBar*>(widget()); }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    // Matches the class name as the meta-object reports it, namespace included.
    if (className == QLatin1String("controls::SegmentedProgressBar") && object->isWidgetType())
        return new AccessibleSegmentedBar(static_cast<SegmentedProgressBar*>(object));
    return nullptr;
}

} // namespace

SegmentedProgressBar::SegmentedProgressBar(QWidget* parent) : QWidget(parent)
{
    // A function-local static runs the lambda once per process, so only the first bar constructed
    // installs the factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    static_cast<void>(factoryInstalled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every pixel is painted, so Qt need not clear the background before a repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SegmentedProgressBar::setMaximum(int maximum)
{
    // before is counted under the old range, so the repaint check compares what is drawn rather
    // than the numbers.
    const int before = filledSegments();
    m_maximum = std::max(0, maximum);
    m_value = std::clamp(m_value, 0, m_maximum);
    if (filledSegments() != before) {
        update();
    }
}

void SegmentedProgressBar::setValue(int value)
{
    const int before = filledSegments();
    const int old = m_value;
    m_value = std::clamp(value, 0, m_maximum);
    if (filledSegments() != before) {
        update();
    }
    // Assistive tools hear of every change of value, even one that leaves the drawing unchanged;
    // nothing is sent when none is active.
    if (m_value != old && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_value);
        QAccessible::updateAccessibility(&event);
    }
}

int SegmentedProgressBar::segmentCount() const
{
    // Blocks fit between the insets, and n blocks take n widths plus n − 1 gaps, hence the gap
    // added to the inner width. A 200-pixel bar has 194 inner pixels and (194 + 2) / 10 = 19
    // blocks.
    const int inner = width() - 2 * kInset;
    if (inner < kSegmentWidth) {
        return 0;
    }
    return (inner + kSegmentGap) / (kSegmentWidth + kSegmentGap);
}

int SegmentedProgressBar::filledSegments() const
{
    return filledFor(m_value, m_maximum, segmentCount());
}

int SegmentedProgressBar::filledFor(int value, int maximum, int count)
{
    // A maximum of 0 gives no filled blocks and avoids dividing by zero.
    if (maximum <= 0) {
        return 0;
    }
    // 64-bit so that a large maximum times the block count cannot overflow.
    return static_cast<int>(static_cast<long long>(value) * count / maximum);
}

QSize SegmentedProgressBar::sizeHint() const
{
    return {200, 20};
}

QSize SegmentedProgressBar::minimumSizeHint() const
{
    return {2 * kInset + kSegmentWidth, 12};
}

void SegmentedProgressBar::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // These changes alter the colours drawBar uses, so the cached pictures are dropped and
        // rebuilt on the next paint.
        m_empty = QPixmap();
        m_full = QPixmap();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void SegmentedProgressBar::resizeEvent(QResizeEvent* event)
{
    // The pictures are exactly the widget's size, and the block count depends on the width.
    m_empty = QPixmap();
    m_full = QPixmap();
    QWidget::resizeEvent(event);
}

void SegmentedProgressBar::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // A null picture, or a move to a screen with another pixel ratio, triggers a rebuild.
    if (m_empty.isNull() || m_empty.devicePixelRatio() != ratio)
        renderPictures();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_empty);
    const int filled = filledSegments();
    if (filled <= 0)
        return;
    // Up to the end of the last filled block; the gap after it is the trough's.
    const int width = kInset + filled * (kSegmentWidth + kSegmentGap) - kSegmentGap;
    // The result rounds down: 50 of 100 on 19 blocks fills 950 / 100 = 9 blocks, drawn over 3 + 9
    // × 10 − 2 = 91 pixels.
    const QRect part(0, 0, width, height());
    // The source rectangle is in device pixels, so it is scaled by the ratio while the target
    // stays in widget pixels.
    painter.drawPixmap(part, m_full, QRectF(0, 0, width * ratio, height() * ratio));
}

void SegmentedProgressBar::renderPictures()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    for (QPixmap* picture : {&m_empty, &m_full}) {
        *picture = QPixmap(pixels.expandedTo(QSize(1, 1)));
        picture->setDevicePixelRatio(ratio);
        QPainter painter(picture);
        // The full picture fills every block that fits; paintEvent shows only as much of it as the
        // value needs.
        drawBar(painter, picture == &m_full ? segmentCount() : 0);
    }
}

void SegmentedProgressBar::drawBar(QPainter& painter, int filled) const
{
    const QRect frame = rect();

    // The window's own background first: the trough's corners are rounded.
    painter.fillRect(frame, palette().window());

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(theme::borderOf(palette()));
    // A disabled bar shows no trough tint, only the window colour inside the border.
    painter.setBrush(isEnabled() ? theme::troughOf(palette()) : palette().color(QPalette::Window));
    // The half-pixel inset puts the one-pixel antialiased border on pixel centres; antialiasing is
    // then turned off so the blocks keep sharp edges.
    painter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (filled <= 0) {
        return;
    }
    const int top = kInset;
    // Blocks are inset at the top and bottom too; a bar 6 pixels high or less has no room for them
    // and shows only the trough.
    const int height = frame.height() - 2 * kInset;
    if (height <= 0) {
        return;
    }
    // One vertical gradient over the block height, shared by all blocks, so each block looks the
    // same.
    QLinearGradient shade(0, top, 0, top + height);
    if (isEnabled()) {
        shade.setColorAt(0.0, QColor(theme::kAccentLight));
        shade.setColorAt(0.55, QColor(theme::kAccent));
        shade.setColorAt(1.0, QColor(theme::kAccentDark));
    } else {
        shade.setColorAt(0.0, theme::borderOf(palette()));
        shade.setColorAt(1.0, theme::mutedInkOf(palette()));
    }
    const QBrush brush(shade);
    for (int i = 0; i < filled; ++i) {
        painter.fillRect(kInset + i * (kSegmentWidth + kSegmentGap), top, kSegmentWidth, height,
                         brush);
    }
}

} // namespace controls
