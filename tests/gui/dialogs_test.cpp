#include "shell/dialogs.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

using shell::DialogSeam;
using shell::ScriptedDialogs;

namespace {

TEST(ScriptedDialogs, AnswersFromItsQueuesAndRecordsEachRequest)
{
    ScriptedDialogs dialogs;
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
    EXPECT_EQ(seam.folderPath(nullptr, QStringLiteral("Please select a folder")), QString());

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
            EXPECT_EQ(&shell::Dialogs(), &inner);
        }
        EXPECT_EQ(&shell::Dialogs(), &outer);
    }
    EXPECT_EQ(&shell::Dialogs(), program);
}

} // namespace
