/*
 * Checks the help viewer: each known topic number opens one help window scrolled to that topic's
 * anchor, a missing help file gives one information message naming the full path, and an unknown
 * topic does neither. A ScriptedDialogs object made at the start of each test catches messages
 * instead of showing boxes, so an empty message list means nothing was said. Other tests cover the
 * readable-file check and the reuse of one window across calls. They also cover the window closing
 * when its owner is destroyed or the process-wide instance is released, and clicks reaching the
 * help window while an application-modal dialog is open.
 */
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/frm_help.h"
#include "support/scripted_dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWindow>

#include <gtest/gtest.h>

using shell::CHTMLHelp;
using shell::DialogSeam;
using shell::Frm_Help;
using shell::ScriptedDialogs;

namespace {

// The help file of the source tree, the one the program ships.
QString shippedHelpFile()
{
    // Resolves the path from this source file's folder, so the shipped help is found whatever the
    // working directory is.
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .absoluteFilePath(QStringLiteral("../../help/help.html"));
}

// The first line of text at or after the block that carries the anchor.
QTextBlock anchorBlock(const QTextBrowser* browser, const QString& anchor)
{
    // An anchor name is a character format of a fragment, not of the block, so every fragment of
    // every block is checked and the first block that holds the name wins.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor)) {
                return block;
            }
        }
    }
    // An invalid block tells the caller the anchor is absent; the caller asserts validity before
    // it reads the text.
    return {};
}

// One parameter row: name becomes the generated test name, topic is passed to ShowHelpContents,
// and heading is the expected trimmed text of the anchored block.
struct TopicCase
{
    const char* name;
    int topic;
    const char* heading;
};

class HelpTopic : public ::testing::TestWithParam<TopicCase>
{
};

TEST_P(HelpTopic, OpensTheWindowAtTheTopicsPage)
{
    const TopicCase& c = GetParam();
    ScriptedDialogs dialogs;
    CHTMLHelp help(shippedHelpFile());
    help.ShowHelpContents(c.topic);

    Frm_Help* window = help.helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvane Help"));

    QTextBrowser* browser = window->browser();
    // The URL fragment must equal the anchor that Frm_Help derives from the topic number; for
    // example, topic 300 gives "topic300", as KeepsOneWindowAndClosesIt checks.
    EXPECT_EQ(browser->source().fragment(), Frm_Help::topicAnchor(c.topic));
    const QTextBlock block = anchorBlock(browser, Frm_Help::topicAnchor(c.topic));
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.text().trimmed().toStdString(), c.heading);

    // The heading stands inside the visible part of the page.
    const qreal top = browser->document()->documentLayout()->blockBoundingRect(block).top() -
                      browser->verticalScrollBar()->value();
    // The block's top is in document coordinates, so subtracting the scroll value turns it into
    // viewport coordinates; the -1.0 lets the heading sit up to one pixel above the edge.
    EXPECT_GE(top, -1.0);
    EXPECT_LT(top, browser->viewport()->height());
}

// The lambda names each instance after its name field, for example
// Topics/HelpTopic.OpensTheWindowAtTheTopicsPage/Options.
INSTANTIATE_TEST_SUITE_P(
    Topics, HelpTopic,
    ::testing::Values(TopicCase{"MainWindow", 1, "Orvane Help"},
                      TopicCase{"PackageBuilder", 200, "The Package Builder"},
                      TopicCase{"Options", 300, "Options"},
                      TopicCase{"TaskEditor", 308, "The Task Editor"},
                      TopicCase{"RunWindow", shell::kHelpTopicRunWindow, "Running a shred"}),
    [](const ::testing::TestParamInfo<TopicCase>& param) { return std::string(param.param.name); });

TEST(CHTMLHelp, MissingFileShowsTheMessageWithTheFullPath)
{
    QTemporaryDir folder;
    // The temporary folder exists but holds no help/help.html, and native separators make the
    // expected message match the exact string given to the constructor.
    const QString path = QDir::toNativeSeparators(folder.path() + "/help/help.html");
    ScriptedDialogs dialogs;
    CHTMLHelp help(path);
    help.ShowHelpContents(1);

    EXPECT_EQ(help.helpWindow(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const ScriptedDialogs::Message& message = dialogs.messages.front();
    EXPECT_EQ(message.text, "Help File '" + path + "' not found.");
    EXPECT_EQ(message.title, QStringLiteral("Orvane"));
    EXPECT_EQ(message.icon, DialogSeam::Icon::Information);
    EXPECT_EQ(message.buttons, DialogSeam::Buttons::Ok);
}

TEST(CHTMLHelp, FileExistWantsAReadableFile)
{
    QTemporaryDir folder;
    // An empty string, blanks only, a folder and an absent file all fail, while the shipped file
    // passes even with spaces around it, so the argument is trimmed before the check.
    EXPECT_FALSE(CHTMLHelp::FileExist(QString()));
    EXPECT_FALSE(CHTMLHelp::FileExist(QStringLiteral("   ")));
    EXPECT_FALSE(CHTMLHelp::FileExist(folder.path()));
    EXPECT_FALSE(CHTMLHelp::FileExist(folder.path() + "/none.html"));
    EXPECT_TRUE(CHTMLHelp::FileExist(shippedHelpFile()));
    EXPECT_TRUE(CHTMLHelp::FileExist("  " + shippedHelpFile() + " "));
}

TEST(CHTMLHelp, UnknownTopicOpensNothingAndSaysNothing)
{
    ScriptedDialogs dialogs;
    CHTMLHelp help(shippedHelpFile());
    // 999 maps to no topic, so no window is made and no message is shown.
    help.ShowHelpContents(999);
    EXPECT_EQ(help.helpWindow(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(CHTMLHelp, KeepsOneWindowAndClosesIt)
{
    ScriptedDialogs dialogs;
    auto help = std::make_unique<CHTMLHelp>(shippedHelpFile());
    help->ShowHelpContents(1);
    // QPointer clears itself when the window is deleted, so its destruction can be watched without
    // a dangling pointer.
    QPointer<Frm_Help> first = help->helpWindow();
    // The second call must move the same window to the new topic instead of opening another one.
    help->ShowHelpContents(300);
    ASSERT_EQ(help->helpWindow(), first.data());
    EXPECT_EQ(first->browser()->source().fragment(), QStringLiteral("topic300"));

    // Destroying the helper hides the window at once, but deletion may be deferred, so QTRY_VERIFY
    // spins the event loop until the pointer clears.
    help.reset();
    EXPECT_FALSE(first && first->isVisible());
    QTRY_VERIFY(first.isNull());
}

TEST(ShowHelp, ProcessWideObjectUsesTheHelpPathAndReleaseClosesTheWindow)
{
    ScriptedDialogs dialogs;
    shell::SetHelpFilePath(shippedHelpFile());
    // The cursor is pushed before the call to show that ShowHelp takes it off again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shell::ShowHelp(shell::kHelpTopicOptions);

    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_NE(shell::HelpInstance(), nullptr);
    EXPECT_EQ(shell::HelpInstance()->HelpFile(), shippedHelpFile());
    QPointer<Frm_Help> window = shell::HelpInstance()->helpWindow();
    ASSERT_FALSE(window.isNull());

    shell::ReleaseHelp();
    EXPECT_EQ(shell::HelpInstance(), nullptr);
    QTRY_VERIFY(window.isNull());
    // Resets the process-wide path so that later tests do not inherit it.
    shell::SetHelpFilePath(QString());
}

TEST(ShowHelp, WindowOpenedFromAModalDialogTakesInput)
{
    ScriptedDialogs dialogs;
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));

    CHTMLHelp help(shippedHelpFile());
    help.ShowHelpContents(shell::kHelpTopicTaskEditor);
    Frm_Help* window = help.helpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QScrollBar* scroll = window->browser()->verticalScrollBar();
    // The task editor topic lies below the top of the page, so the scroll value must be above zero
    // for a return to zero to show.
    ASSERT_GT(scroll->value(), 0);

    // "Contents" goes back to the top: the click reaches the window despite the modal dialog.
    QPushButton* contents = nullptr;
    // Matches the caption together with its mnemonic ampersand; if several buttons match, the last
    // one is kept.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("&Contents")) {
            contents = button;
        }
    }
    ASSERT_NE(contents, nullptr);
    // Through the window system, where input to windows blocked by a modal dialog is dropped.
    const QPoint centre = contents->mapTo(window, contents->rect().center());
    // Sending the click through the window handle goes the way the window system delivers input,
    // so a help window blocked by the modal dialog would drop it and the scroll value would stay
    // above zero.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(scroll->value(), 0);
}

} // namespace
