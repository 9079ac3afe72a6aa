/*
 * Tests the picture lookup. Each known key gives a pixmap of a fixed size, and the same key in
 * lower case gives an icon. A small picture draws its double-size version on a high-density
 * screen. An unknown or empty key gives nothing. The logo is recoloured for a palette: its
 * lettering takes the palette's heading ink, while its emblem and every alpha value stay as drawn.
 */
#include "controls/theme.h"
#include "controls/themed_pictures.h"
#include "palettes.h"

#include <gtest/gtest.h>

namespace {

struct PictureCase
{
    const char* key;
    int width;
    int height;
};

class ThemedPicture : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(ThemedPicture, IsCompiledInAtItsSize)
{
    const PictureCase& c = GetParam();
    // The pixmap is looked up by the upper-case key as listed.
    const QPixmap pixmap = controls::themedPixmap(QString::fromLatin1(c.key));
    ASSERT_FALSE(pixmap.isNull()) << c.key;
    EXPECT_EQ(pixmap.size(), QSize(c.width, c.height)) << c.key;
    // The same key in lower case must also give an icon.
    EXPECT_FALSE(controls::themedIcon(QString::fromLatin1(c.key).toLower()).isNull()) << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ThemedPicture,
    ::testing::Values(PictureCase{"SIMPLE", 24, 24}, PictureCase{"ADD", 24, 24},
                      PictureCase{"MULTIPLE", 24, 24}, PictureCase{"ADDFOLDER", 24, 24},
                      PictureCase{"REMOVE", 24, 24}, PictureCase{"REMOVEALL", 24, 24},
                      PictureCase{"RUN", 24, 24}, PictureCase{"OPEN", 24, 24},
                      PictureCase{"OPTIONS", 24, 24}, PictureCase{"HELP", 24, 24},
                      PictureCase{"EXIT", 24, 24}, PictureCase{"ANALYZE", 16, 16},
                      PictureCase{"PACKAGE", 16, 16}, PictureCase{"ORVANE", 256, 256},
                      PictureCase{"LOGO", 132, 32}, PictureCase{"SPLASH", 480, 300}),
    [](const ::testing::TestParamInfo<PictureCase>& param) {
        return std::string(param.param.key);
    });

TEST(ThemedPictures, SmallPicturesCarryADoubleSizeVersion)
{
    // On a high-density screen the icon draws the double-size picture, not a scaled-up one.
    const QIcon icon = controls::themedIcon(QStringLiteral("RUN"));
    const QImage sharp =
        icon.pixmap(QSize(24, 24), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn =
        QImage(QStringLiteral(":/orvane/run@2x.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), QSize(48, 48));
    EXPECT_EQ(sharp, drawn);
}

TEST(ThemedPictures, UnknownKeyGivesNothing)
{
    // SPLIT12 has no path and no icon, and an empty key gives a null pixmap.
    EXPECT_TRUE(controls::picturePath(QStringLiteral("SPLIT12")).isEmpty());
    EXPECT_TRUE(controls::themedIcon(QStringLiteral("SPLIT12")).isNull());
    EXPECT_TRUE(controls::themedPixmap(QString()).isNull());
}

// The logo's name takes the palette's heading colour, its emblem keeps its own colours: the name
// stays readable on a dark toolbar.
TEST(ThemedPictures, LogoNameIsInkedFromThePalette)
{
    const QImage original = controls::themedPixmap(QStringLiteral("LOGO"))
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    for (const QPalette& palette :
         {testing_support::lightPalette(), testing_support::darkPalette()}) {
        const QImage logo =
            controls::logoPixmap(palette).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(logo.size(), original.size());
        const QColor ink = controls::theme::headingInkOf(palette);
        int lettering = 0;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x) {
                const QColor was = original.pixelColor(x, y);
                const QColor now = logo.pixelColor(x, y);
                // Alpha must match everywhere, so the shape is kept and only colours change.
                ASSERT_EQ(now.alpha(), was.alpha());
                // Columns left of x equal to the height (a square, 32 of the 132 columns) are the
                // emblem and must be unchanged. Further right, every fully opaque pixel is
                // lettering and must carry the ink exactly; partly transparent pixels are not
                // checked for colour.
                if (x < logo.height()) {
                    ASSERT_EQ(now, was) << x << "," << y;
                } else if (now.alpha() == 255) {
                    ++lettering;
                    ASSERT_EQ(now.rgb(), ink.rgb()) << x << "," << y;
                }
            }
        // More than 100 lettering pixels show that the loop really checked the name. The ink must
        // also reach a ratio of 4.5 against the window colour.
        EXPECT_GT(lettering, 100);
        EXPECT_GT(testing_support::contrast(ink, palette.color(QPalette::Window)), 4.5);
    }
}

} // namespace
