/*
 * Tests the about window and the help key in the two small windows. The first test requires the
 * build version to be three dot-separated numbers, and then reads the name, version line, title
 * and font family from the about window. The second test points the help at the page kept beside
 * the tests and presses the help key in each window. It expects the help browser to open at the
 * main window's anchor, releases the help between windows, and clears the path at the end.
 */
#include "controls/program_info.h"
#include "shell/chtml_help.h"
#include "shell/frm_about.h"
#include "shell/frm_help.h"
#include "shell/frm_waiting_box.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(Frm_About, ShowsTheNameAndTheBuildsVersion)
{
    const QString version = controls::programVersion();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();

    shell::Frm_About about;
    EXPECT_EQ(about.nameText(), QStringLiteral("Orvane"));
    EXPECT_EQ(about.versionText(), "Version " + version);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Orvane"));
    EXPECT_EQ(about.font().family(), QStringLiteral("Tahoma"));
}

// F1 in the small windows opens the help at the main window's page, as in the big ones.
TEST(SmallWindows, F1OpensTheHelp)
{
    shell::SetHelpFilePath(QFileInfo(QStringLiteral(__FILE__))
                               .dir()
                               .absoluteFilePath(QStringLiteral("../../help/help.html")));
    std::unique_ptr<QWidget> windows[] = {std::make_unique<shell::Frm_About>(),
                                          std::make_unique<shell::Frm_WaitingBox>()};
    for (const auto& window : windows) {
        window->show();
        window->activateWindow();
        // The key only reaches the window once it is active, so a window that never activates
        // fails here rather than at the help check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), QKeySequence::HelpContents);
        ASSERT_NE(shell::HelpInstance(), nullptr) << window->metaObject()->className();
        ASSERT_NE(shell::HelpInstance()->helpWindow(), nullptr);
        EXPECT_EQ(shell::HelpInstance()->helpWindow()->browser()->source().fragment(),
                  shell::Frm_Help::topicAnchor(shell::kHelpTopicMainWindow));
        shell::ReleaseHelp();
    }
    shell::SetHelpFilePath(QString());
}

} // namespace
