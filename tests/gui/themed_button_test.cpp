#include "controls/theme.h"
#include "controls/themed_button.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using controls::ThemedButton;

namespace {

TEST(ThemedButton, ClicksLikeAPushButton)
{
    ThemedButton button(QStringLiteral("&Start"));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    button.resize(button.sizeHint());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(ThemedButton, IsNeverSmallerThanTheStandardButton)
{
    ThemedButton empty;
    EXPECT_GE(empty.sizeHint().width(), ThemedButton::kMinimumWidth);
    EXPECT_GE(empty.sizeHint().height(), ThemedButton::kMinimumHeight);

    ThemedButton wide(QStringLiteral("Delete only files with a masking extension"));
    EXPECT_GT(wide.sizeHint().width(), wide.fontMetrics().horizontalAdvance(wide.text()));
}

TEST(ThemedButton, PrimaryFaceIsFilledWithTheAccent)
{
    ThemedButton plain(QStringLiteral("Cancel"));
    ThemedButton primary(QStringLiteral("OK"));
    primary.setPrimary(true);
    plain.resize(90, 28);
    primary.resize(90, 28);

    const QImage plainImage = plain.grab().toImage();
    const QImage primaryImage = primary.grab().toImage();
    // A point on the face clear of the text.
    const QColor plainFace = plainImage.pixelColor(5, 14);
    const QColor primaryFace = primaryImage.pixelColor(5, 14);
    EXPECT_GT(plainFace.lightness(), 200) << plainFace.name().toStdString();
    EXPECT_GT(primaryFace.blue(), primaryFace.red() + 60) << primaryFace.name().toStdString();
}

} // namespace
