/*
 * Checks that the splash window has the size of the themed SPLASH picture, is centred on its
 * screen without a title or a frame, and paints that picture.
 */
#include "controls/themed_pictures.h"
#include "shell/frm_splash.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(Frm_Splash, IsAsLargeAsItsPictureCentredAndWithoutCaption)
{
    shell::Frm_Splash splash;
    const QSize picture = controls::themedPixmap(QStringLiteral("SPLASH")).size();
    ASSERT_FALSE(picture.isEmpty());

    EXPECT_EQ(splash.size(), picture);
    EXPECT_TRUE(splash.windowTitle().isEmpty());
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));

    const QRect screen = splash.screen()->geometry();
    // For example, a 400-pixel-wide picture on a 1920-wide screen at x 0 sits at x 760.
    EXPECT_EQ(splash.pos(), QPoint(screen.x() + (screen.width() - picture.width()) / 2,
                                   screen.y() + (screen.height() - picture.height()) / 2));

    // What is painted is the picture: its top-left pixel comes through unchanged.
    const QImage shown = splash.grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10),
              controls::themedPixmap(QStringLiteral("SPLASH")).toImage().pixelColor(10, 10));
}

} // namespace
