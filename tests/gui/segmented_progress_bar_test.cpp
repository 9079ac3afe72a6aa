/*
 * Tests SegmentedProgressBar: how the value is clamped to the range from zero to the maximum, how
 * many blocks a value fills at a given width, the colours painted for filled and empty blocks on
 * light and dark palettes, and what the accessibility interface reports. The clamp cases call
 * setMaximum before setValue, so each value is checked against the maximum just set. The painting
 * checks sample the middle of chosen blocks in a grabbed image, with positions worked out from the
 * bar's inset, block width and gap constants.
 */
#include "controls/segmented_progress_bar.h"
#include "controls/theme.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include <climits>

using controls::SegmentedProgressBar;

namespace {

// One clamp case: a maximum and a value set in that order, and what the bar must report
// afterwards. The name becomes the test's name suffix.
struct ClampCase
{
    const char* name;
    int maximum;
    int value;
    int expectedMaximum;
    int expectedValue;
};

class SegmentedProgressBarClamp : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(SegmentedProgressBarClamp, KeepsValueWithinZeroAndMaximum)
{
    const ClampCase& c = GetParam();
    SegmentedProgressBar bar;
    bar.setMaximum(c.maximum);
    bar.setValue(c.value);
    EXPECT_EQ(bar.maximum(), c.expectedMaximum);
    EXPECT_EQ(bar.value(), c.expectedValue);
}

// A negative maximum such as -1 is reported as 0, so a value of 3 then becomes 0. A value below
// zero becomes 0, and INT_MAX is kept as a maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentedProgressBarClamp,
    ::testing::Values(ClampCase{"InRange", 100, 37, 100, 37},
                      ClampCase{"AtMaximum", 100, 100, 100, 100},
                      ClampCase{"AboveMaximum", 100, 101, 100, 100},
                      ClampCase{"Negative", 100, -5, 100, 0}, ClampCase{"ZeroMaximum", 0, 1, 0, 0},
                      ClampCase{"NegativeMaximum", -1, 3, 0, 0},
                      ClampCase{"LargeMaximum", INT_MAX, INT_MAX - 1, INT_MAX, INT_MAX - 1}),
    [](const ::testing::TestParamInfo<ClampCase>& param) { return std::string(param.param.name); });

TEST(SegmentedProgressBar, LoweringTheMaximumClampsTheValue)
{
    SegmentedProgressBar bar;
    bar.setMaximum(100);
    bar.setValue(80);
    // Lowering the maximum to 10 pulls the value of 80 down to 10 at once.
    bar.setMaximum(10);
    EXPECT_EQ(bar.value(), 10);
    bar.setMaximum(100);
    EXPECT_EQ(bar.value(), 10) << "a clamped value is not restored";
}

TEST(SegmentedProgressBar, FillsBlocksInProportion)
{
    SegmentedProgressBar bar;
    bar.resize(206, 20); // (206 - 6 + 2) / 10 = 20 blocks
    ASSERT_EQ(bar.segmentCount(), 20);
    bar.setMaximum(100);
    bar.setValue(0);
    EXPECT_EQ(bar.filledSegments(), 0);
    bar.setValue(50);
    // 50 of 100 over 20 blocks gives 10. 99 gives 19, not 20, so the count rounds down and only
    // the full value fills the last block.
    EXPECT_EQ(bar.filledSegments(), 10);
    bar.setValue(99);
    EXPECT_EQ(bar.filledSegments(), 19);
    bar.setValue(100);
    EXPECT_EQ(bar.filledSegments(), 20);

    // Large maxima do not overflow the proportion.
    bar.setMaximum(INT_MAX);
    bar.setValue(INT_MAX);
    EXPECT_EQ(bar.filledSegments(), 20);
    bar.setValue(INT_MAX / 2);
    // INT_MAX / 2 is just under half of INT_MAX: 20 blocks times that, divided by INT_MAX, is
    // 9.99…, which rounds down to 9.
    EXPECT_EQ(bar.filledSegments(), 9);
}

TEST(SegmentedProgressBar, PaintsFilledAndEmptyBlocks)
{
    SegmentedProgressBar bar;
    bar.resize(206, 20);
    bar.setMaximum(10);
    bar.setValue(5);
    bar.repaint();

    const QImage image = bar.grab().toImage();
    // step is one block plus its gap, so centreOf(n) is the middle column of block n, counted from
    // the left inset.
    const int step = SegmentedProgressBar::kSegmentWidth + SegmentedProgressBar::kSegmentGap;
    const int middleY = image.height() / 2;
    const auto centreOf = [&](int block) {
        return SegmentedProgressBar::kInset + block * step +
               SegmentedProgressBar::kSegmentWidth / 2;
    };

    // Block 2 is filled with the accent, block 15 shows the trough.
    const QColor filled = image.pixelColor(centreOf(2), middleY);
    // 5 of 10 fills blocks 0 to 9 of 20, so block 2 is filled and block 15 is empty. Blue beating
    // red by more than 60 is how the test recognises the accent colour.
    EXPECT_GT(filled.blue(), filled.red() + 60) << filled.name().toStdString();
    EXPECT_EQ(image.pixelColor(centreOf(15), middleY), controls::theme::troughOf(bar.palette()));

    // The trough follows the palette: dark on a dark one, where a light trough would glare.
    QPalette dark = bar.palette();
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    bar.setPalette(dark);
    bar.repaint();
    // On the dark window colour the empty block's lightness must stay under 80.
    EXPECT_LT(bar.grab().toImage().pixelColor(centreOf(15), middleY).lightness(), 80);
    // The default palette is put back so the last check sees the normal accent.
    bar.setPalette(QPalette());

    // Filling all blocks repaints the right end as well.
    bar.setValue(10);
    bar.repaint();
    // Block 19 is the last of the 20; at the full value it must show the accent colour too.
    const QColor end = bar.grab().toImage().pixelColor(centreOf(19), middleY);
    EXPECT_GT(end.blue(), end.red() + 60) << end.name().toStdString();
}

// A screen reader finds a progress bar with the name it was given and its value against the
// maximum.
TEST(SegmentedProgressBar, ScreenReadersSeeAProgressBarWithItsValue)
{
    SegmentedProgressBar bar;
    bar.setAccessibleName(QStringLiteral("Overall Progress"));
    bar.setMaximum(40);
    bar.setValue(10);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Overall Progress"));
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 10);
    EXPECT_EQ(value->maximumValue().toInt(), 40);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    bar.setValue(99);
    // 99 is above the maximum of 40, so the value is clamped to 40, which the value interface and
    // the text "40 of 40" both report.
    EXPECT_EQ(value->currentValue().toInt(), 40);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("40 of 40"));
}

} // namespace
