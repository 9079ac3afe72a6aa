/*
 * Tests the form helpers from the controls library. The offset cases run as a value-parameterised
 * suite, and each generated test is named after its case. The window cases build real widgets and
 * read back their geometry, captions and fonts after SetupFormWindow or ApplyFormFont has run.
 * Centring is checked against the window's own screen, so the expected point is worked out from
 * that screen's rectangle.
 */
#include "controls/form_helpers.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using controls::centredOffset;

namespace {

// One row of the offset table: the screen and window lengths, the offset expected, and a name that
// becomes the generated test's suffix.
struct OffsetCase
{
    const char* name;
    int screen;
    int window;
    int expected;
};

class CentredOffset : public ::testing::TestWithParam<OffsetCase>
{
};

// Each row is worked by hand: 800-500 leaves 300, halved to 150; 801-500 and 800-499 both leave
// 301, halved to 150 with the half dropped. A window of 900 on a screen of 600 expects 0 rather
// than -150, so negative room gives no offset.
TEST_P(CentredOffset, HalvesTheSpareRoomDroppingTheFraction)
{
    EXPECT_EQ(centredOffset(GetParam().screen, GetParam().window), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CentredOffset,
                         ::testing::Values(OffsetCase{"EvenRoom", 800, 500, 150},
                                           OffsetCase{"OddRoom", 800, 499, 150},
                                           OffsetCase{"OddRoomOtherWay", 801, 500, 150},
                                           OffsetCase{"ExactFit", 600, 600, 0},
                                           OffsetCase{"WindowLargerThanScreen", 600, 900, 0}),
                         [](const ::testing::TestParamInfo<OffsetCase>& param) {
                             // The case name is used as the test name, so each must be a distinct
                             // name made only of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST(SetupFormWindow, SizesCaptionsAndCentresOnTheScreen)
{
    QWidget window;
    controls::SetupFormWindow(&window, true, 501, 431, QStringLiteral("Orvane 1.0.0"));

    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane 1.0.0"));
    EXPECT_EQ(window.frameGeometry().size(), QSize(501, 431));
    // The expected corner uses the same truncating halving and is measured from the screen's own
    // origin, which need not be 0,0.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - 501) / 2,
                                                       screen.y() + (screen.height() - 431) / 2));
}

TEST(SetupFormWindow, WithoutCentreKeepsThePosition)
{
    QWidget window;
    // A start position other than zero shows that passing false for centring leaves the position
    // as it was, while the size is still set.
    window.move(17, 23);
    controls::SetupFormWindow(&window, false, 250, 130, QStringLiteral("Please wait."));
    EXPECT_EQ(window.pos(), QPoint(17, 23));
    EXPECT_EQ(window.size(), QSize(250, 130));
}

TEST(ApplyFormFont, GivesEveryControlTheFamilyAndKeepsItsSizeAndWeight)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new QLabel(QStringLiteral("plain"));
    auto* heading = new QLabel(QStringLiteral("heading"));
    QFont big = heading->font();
    big.setPointSize(17);
    big.setBold(true);
    heading->setFont(big);
    auto* button = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(plain);
    layout->addWidget(heading);
    layout->addWidget(button);

    // Only the parent is passed in. The loop checks that the family reaches every child, that the
    // heading keeps its point size of 17 and its bold weight, and that updates are enabled again
    // afterwards.
    controls::ApplyFormFont(&window);

    for (const QWidget* widget :
         {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(plain),
          static_cast<const QWidget*>(heading), static_cast<const QWidget*>(button)}) {
        EXPECT_EQ(widget->font().family(), QStringLiteral("Tahoma"));
    }
    EXPECT_EQ(heading->font().pointSize(), 17);
    EXPECT_TRUE(heading->font().bold());
    EXPECT_TRUE(window.updatesEnabled());
}

} // namespace
