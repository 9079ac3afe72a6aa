// The help window as a reader meets it: the page's colours from the palette, Escape to close.

#include "controls/theme.h"
#include "palettes.h"
#include "shell/frm_help.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

using shell::Frm_Help;

namespace {

QString shippedHelpFile()
{
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .absoluteFilePath(QStringLiteral("../../help/help.html"));
}

// The colour the page draws the first fragment of the first block that reads `text` in.
QColor colourOf(const QTextBrowser* browser, const QString& text)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed() == text && block.begin() != block.end())
            return block.begin().fragment().charFormat().foreground().color();
    }
    return {};
}

class HelpColours : public ::testing::TestWithParam<bool>
{
};

// A page with colours of its own, made for a light window, as the shipped help is.
constexpr char kPage[] = R"(<html><head><style>
body { color: #1f2933; }
h1 { color: #15508a; }
h2 { color: #1e6fb8; }
h3 { color: #1f2933; }
.note { color: #5b6770; }
</style></head><body>
<h1><a name="topic1">Orvane Help</a></h1>
<p>Body text.</p>
<h2>A section</h2>
<h3>A part of it</h3>
<p class="note">A note.</p>
</body></html>)";

// The page's headings and text are drawn in colours of the palette, readable on its base.
TEST_P(HelpColours, PageTakesItsColoursFromThePalette)
{
    const QPalette palette =
        GetParam() ? testing_support::darkPalette() : testing_support::lightPalette();
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("help.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kPage);
    file.close();

    Frm_Help window;
    window.setPalette(palette);
    ASSERT_TRUE(window.openTopic(page, 1));
    const QTextBrowser* browser = window.browser();
    const QColor base = browser->palette().color(QPalette::Base);

    EXPECT_EQ(colourOf(browser, QStringLiteral("Orvane Help")),
              controls::theme::headingInkOf(palette));
    EXPECT_EQ(colourOf(browser, QStringLiteral("Body text.")), palette.color(QPalette::Text));
    for (const QString& text :
         {QStringLiteral("A section"), QStringLiteral("A part of it"), QStringLiteral("A note.")}) {
        const QColor colour = colourOf(browser, text);
        EXPECT_GT(testing_support::contrast(colour, base), 4.5)
            << text.toStdString() << " " << colour.name().toStdString();
    }

    // A theme change while the page is open: the page follows.
    const QPalette other =
        GetParam() ? testing_support::lightPalette() : testing_support::darkPalette();
    window.setPalette(other);
    EXPECT_EQ(colourOf(browser, QStringLiteral("Body text.")), other.color(QPalette::Text));
}

INSTANTIATE_TEST_SUITE_P(Palettes, HelpColours, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Dark" : "Light";
                         });

TEST(Frm_Help, EscapeClosesTheWindow)
{
    auto* window = new Frm_Help;
    QPointer<Frm_Help> alive(window);
    ASSERT_TRUE(window->openTopic(shippedHelpFile(), 1));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window->browser(), Qt::Key_Escape);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
