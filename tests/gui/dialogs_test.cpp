/*
 * Checks the dialog seam. While it lives, a ScriptedDialogs object replaces the program-wide seam
 * returned by shell::Dialogs(): it answers messages from its queue and then from its default,
 * hands out queued paths and then an empty string, and records every request. Nested instances put
 * the outer seam back when they are destroyed. The last test drives the real QtDialogs and checks
 * which answer Enter gives for each set of buttons.
 */
#include "shell/dialogs.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using shell::DialogSeam;
using shell::ScriptedDialogs;

namespace {

TEST(ScriptedDialogs, AnswersFromItsQueuesAndRecordsEachRequest)
{
    ScriptedDialogs dialogs;
    // Queued answers are used first and defaultAnswer once the queue is empty, so the first
    // message gets Cancel and the second gets Yes.
    dialogs.answers = {DialogSeam::Answer::Cancel};
    dialogs.defaultAnswer = DialogSeam::Answer::Yes;
    dialogs.paths = {QStringLiteral("/tmp/a.pbf")};

    DialogSeam& seam = shell::Dialogs();
    EXPECT_EQ(seam.showMessage(nullptr, QStringLiteral("first"), DialogSeam::Icon::Critical,
                               DialogSeam::Buttons::OkCancel),
              DialogSeam::Answer::Cancel);
    EXPECT_EQ(seam.showMessage(nullptr, QStringLiteral("second"), DialogSeam::Icon::Question,
                               DialogSeam::Buttons::YesNo),
              DialogSeam::Answer::Yes);
    EXPECT_EQ(seam.openFileName(nullptr, QStringLiteral("Open"), QString(),
                                QStringLiteral("Package Builder File (*.pbf)")),
              QStringLiteral("/tmp/a.pbf"));
    // The path queue held only one entry, which the open request used, so the folder request gets
    // an empty string.
    EXPECT_EQ(seam.folderPath(nullptr, QStringLiteral("Please select a folder")), QString());

    // Messages and path requests are logged in separate lists; a message's title is a fixed
    // program caption that the caller never passes.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Orvane"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("first"));
    EXPECT_EQ(dialogs.messages[1].icon, DialogSeam::Icon::Question);
    ASSERT_EQ(dialogs.pathRequests.size(), 2u);
    EXPECT_EQ(dialogs.pathRequests[0].kind, QStringLiteral("open"));
    EXPECT_EQ(dialogs.pathRequests[0].filter, QStringLiteral("Package Builder File (*.pbf)"));
    EXPECT_EQ(dialogs.pathRequests[1].kind, QStringLiteral("folder"));
    EXPECT_EQ(dialogs.pathRequests[1].caption, QStringLiteral("Please select a folder"));
}

TEST(ScriptedDialogs, NestedSeamsRestoreTheOuterOne)
{
    DialogSeam* const program = &shell::Dialogs();
    {
        ScriptedDialogs outer;
        {
            ScriptedDialogs inner;
            // Each new instance becomes the current seam, and destroying it brings back whatever
            // was current before, in stack order.
            EXPECT_EQ(&shell::Dialogs(), &inner);
        }
        EXPECT_EQ(&shell::Dialogs(), &outer);
    }
    EXPECT_EQ(&shell::Dialogs(), program);
}

} // namespace

// The program's own message boxes: a question's default button is the one that changes nothing,
// so Enter pressed twice never confirms a shred.
TEST(QtDialogs, EnterAnswersAQuestionWithTheHarmlessButton)
{
    struct Row
    {
        shell::DialogSeam::Buttons buttons;
        shell::DialogSeam::Answer expected;
    };
    for (const Row& row :
         {Row{shell::DialogSeam::Buttons::OkCancel, shell::DialogSeam::Answer::Cancel},
          Row{shell::DialogSeam::Buttons::YesNo, shell::DialogSeam::Answer::No},
          Row{shell::DialogSeam::Buttons::YesNoCancel, shell::DialogSeam::Answer::Cancel}}) {
        // A zero-delay timer fires once the message box's own modal loop runs, so it finds the box
        // as the active modal widget; showMessage below blocks until Return closes it.
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        shell::QtDialogs dialogs;
        EXPECT_EQ(dialogs.showMessage(nullptr, QStringLiteral("Sure?"),
                                      shell::DialogSeam::Icon::Critical, row.buttons),
                  row.expected);
    }
}
