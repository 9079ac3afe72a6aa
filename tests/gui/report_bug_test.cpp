// Help > Report a bug: the help the program ships, at its page on reporting problems.

#include "shell/chtml_help.h"
#include "shell/frm_help.h"
#include "shell/frm_main_form.h"
#include "support/scripted_dialogs.h"
#include "support/settings_fixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

TEST(ReportABug, OpensTheShippedHelpAtItsPageOnReportingProblems)
{
    SettingsFixture settings;
    settings.use(kDefaultSettings);
    shell::ScriptedDialogs dialogs;
    shell::Frm_MainForm window;
    // The help is released first so that the menu action opens a new help instance with the path
    // set next. The path is found from this source file's own folder.
    shell::ReleaseHelp();
    shell::SetHelpFilePath(
        QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath("../../help/help.html"));

    window.findChild<QAction*>(QStringLiteral("mnubug"))->trigger();

    // No message box may appear, so the help must open without an error dialog.
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_NE(shell::HelpInstance(), nullptr);
    shell::Frm_Help* viewer = shell::HelpInstance()->helpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->browser()->source().fragment(), QStringLiteral("topic900"));
    // The page says how to find the version a report needs, and which text of a run to copy.
    const QTextDocument* document = viewer->browser()->document();
    QTextCursor heading;
    // Walks the blocks until one holds a fragment whose anchor names include topic900; a non-null
    // heading ends the outer loop.
    for (QTextBlock block = document->begin(); block.isValid() && heading.isNull();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(QStringLiteral("topic900")))
                heading = QTextCursor(block);
        }
    }
    ASSERT_FALSE(heading.isNull());
    EXPECT_EQ(heading.block().text().trimmed(), QStringLiteral("Reporting problems"));
    // Both searches start at the heading, so each phrase must appear at or after it.
    EXPECT_FALSE(document->find(QStringLiteral("orvane --version"), heading).isNull());
    EXPECT_FALSE(document->find(QStringLiteral("were not shredded"), heading).isNull());

    // The help is released and its path cleared so that later tests start without it.
    shell::ReleaseHelp();
    shell::SetHelpFilePath(QString());
}
