#pragma once

// A progress bar drawn as a row of separate blocks, filled from the left in proportion to
// value / maximum. The minimum is always 0. Painting copies two cached pictures, so the run
// window can call repaint() after every progress step of a large file without slowing it.

#include <QPixmap>
#include <QWidget>

namespace controls {

class SegmentedProgressBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentedProgressBar)

public:
    explicit SegmentedProgressBar(QWidget* parent = nullptr);

    int maximum() const { return m_maximum; }
    int value() const { return m_value; }

    // A negative maximum becomes 0; the value is clamped into the new range.
    void setMaximum(int maximum);
    // Clamped to 0..maximum. Schedules a repaint only when the drawing changes.
    void setValue(int value);

    // The number of blocks that fit the current width, and how many of them value fills.
    int segmentCount() const;
    int filledSegments() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kSegmentWidth = 8;
    static constexpr int kSegmentGap = 2;
    static constexpr int kInset = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static int filledFor(int value, int maximum, int count);
    // The bar drawn empty and drawn full, at the current size, state and palette; a paint is two
    // copies out of them, so a run of many small files paints the bar in no time.
    void renderPictures();
    void drawBar(QPainter& painter, int filled) const;

    QPixmap m_empty;
    QPixmap m_full;

    int m_maximum = 100;
    int m_value = 0;
};

} // namespace controls
