/*
 * Tests ThemedButton as a push button with its own painting. It must click only while enabled, and
 * its size hint must be at least the minimum and wider than its text. Its face and caption colours
 * must come from the palette. The colour test runs once for the light palette and once for the
 * dark one. Each run grabs a plain and a primary button, checks one face pixel against a palette
 * colour, and checks the contrast of the strongest caption pixel.
 */
#include "controls/theme.h"
#include "controls/themed_button.h"
#include "palettes.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using controls::ThemedButton;

namespace {

TEST(ThemedButton, ClicksLikeAPushButton)
{
    ThemedButton button(QStringLiteral("&Start"));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    // The button is sized to its hint so that the click, sent to its centre, lands on it.
    button.resize(button.sizeHint());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    // A disabled button ignores the click, so the count stays at 1.
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ThemedButton, IsNeverSmallerThanTheStandardButton)
{
    ThemedButton empty;
    EXPECT_GE(empty.sizeHint().width(), ThemedButton::kMinimumWidth);
    EXPECT_GE(empty.sizeHint().height(), ThemedButton::kMinimumHeight);

    ThemedButton wide(QStringLiteral("Delete only files with a masking extension"));
    // The hint must be wider than the text alone, so a long caption still gets room around it.
    EXPECT_GT(wide.sizeHint().width(), wide.fontMetrics().horizontalAdvance(wide.text()));
}

// The faces and the lettering come from the palette, so the button reads on a light and on a
// dark palette alike.
class ThemedButtonColours : public ::testing::TestWithParam<bool>
{
};

TEST_P(ThemedButtonColours, FaceAndLetteringComeFromThePalette)
{
    const QPalette palette =
        GetParam() ? testing_support::darkPalette() : testing_support::lightPalette();
    ThemedButton plain(QStringLiteral("Cancel"));
    ThemedButton primary(QStringLiteral("OK"));
    primary.setPrimary(true);
    // Both buttons get the same palette and size, so only the primary flag differs between them.
    for (ThemedButton* button : {&plain, &primary}) {
        button->setPalette(palette);
        button->resize(90, 28);
    }

    const QImage plainImage = plain.grab().toImage();
    const QImage primaryImage = primary.grab().toImage();
    // A point on the face clear of the text.
    const QColor plainFace = plainImage.pixelColor(5, 14);
    // Column 5 at half of the 28 pixel height is near the left edge, away from the centred
    // caption.
    const QColor primaryFace = primaryImage.pixelColor(5, 14);
    EXPECT_LT(testing_support::colourDistance(plainFace, palette.color(QPalette::Button)), 30)
        << plainFace.name().toStdString();
    // The primary face is matched to Highlight with a looser tolerance of 60, against 30 for the
    // plain face and Button.
    EXPECT_LT(testing_support::colourDistance(primaryFace, palette.color(QPalette::Highlight)), 60)
        << primaryFace.name().toStdString();

    // The darkest (light palette) or lightest (dark palette) pixel of the caption stands out
    // from the face as text must.
    const auto strongest = [&](const QImage& image, const QColor& face) {
        QColor found = face;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 10; x < image.width() - 10; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (testing_support::contrast(c, face) > testing_support::contrast(found, face))
                    found = c;
            }
        return found;
    };
    EXPECT_GT(testing_support::contrast(strongest(plainImage, plainFace), plainFace), 4.5);
    // The caption on the primary face must reach a ratio of 3.0; the plain caption must reach 4.5.
    EXPECT_GT(testing_support::contrast(strongest(primaryImage, primaryFace), primaryFace), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Palettes, ThemedButtonColours, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // false runs the light palette and true the dark one, named that way
                             // in the test output.
                             return param.param ? "Dark" : "Light";
                         });

} // namespace
