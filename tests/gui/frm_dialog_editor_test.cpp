// The task editor on its own: a new task from either tab, an edited task on its one tab, the
// relative-path box over a desktop folder of the test's own, the empty-path warning and Cancel.

#include "package/package_builder.h"
#include "shell/frm_dialog_editor.h"
#include "support/scoped_env_posix.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace mod_packagebuilder;
using shell::DialogSeam;
using shell::Frm_DialogEditor;
using testing_support::TempDir;

namespace {

// A click on an option button's circle, where a user aims.
void clickOption(Frm_DialogEditor& editor, int number)
{
    QRadioButton* button = editor.option(number);
    // The x of 6 assumes the indicator sits at the button's left edge. The y is the button's
    // vertical middle, so the click stays inside whatever height the layout gives it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The whole text of the critical box the editor must show when OK is pressed with an empty path
// box. It is compared in full, so any change of wording fails the empty-path test.
const QString kEmptyPathWarning =
    QStringLiteral("It's not recommended to have the filename or folder empty. This could result "
                   "in strange behaviours.");

// Builds a folder task: SystemAction 1 is what the editor shows on the Folders tab, Action is the
// option number from 1 to 3, and the mask holds the extensions used by option 3.
PackageTask folderTask(std::int32_t action, const std::string& path, const std::string& mask)
{
    PackageTask task;
    task.Action = action;
    task.ActionPath = path;
    task.Mask = mask;
    task.SystemAction = 1;
    return task;
}

class DialogEditorTest : public ::testing::Test
{
protected:
    // The task table is global, so it is reset both before and after each test; otherwise one
    // test's tasks would shift the row numbers and counts of the next.
    DialogEditorTest() { ResetTasks(); }
    ~DialogEditorTest() override { ResetTasks(); }

    // The live tasks, placeholder left out.
    static std::vector<PackageTask> tasks()
    {
        std::vector<PackageTask> live;
        // Row 0 is the placeholder with an empty key, which is why the tests read their first
        // added task from Row(1). Rows no longer in use are skipped as well.
        for (const PackageTask& task : TaskTable().Rows()) {
            if (!task.Key.empty() && task.InUse)
                live.push_back(task);
        }
        return live;
    }

    // Scripts the dialogs. paths holds the answers handed to browse requests in order, and a
    // request made after the list runs out gets no path, as a cancel would. pathRequests and
    // messages record every request and message box the editor made.
    shell::ScriptedDialogs m_dialogs;
};

TEST_F(DialogEditorTest, ANewTaskStartsEmptyOnTheFileTabWithEveryText)
{
    Frm_DialogEditor editor;
    editor.setIsAddNew(true);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Task Editor"));
    ASSERT_EQ(editor.tabs()->count(), 2);
    EXPECT_EQ(editor.tabs()->tabText(0), QStringLiteral("File"));
    EXPECT_EQ(editor.tabs()->tabText(1), QStringLiteral("Folders"));
    EXPECT_EQ(editor.tabs()->currentIndex(), 0);
    EXPECT_FALSE(editor.isFolder());

    // findChildren searches the whole widget tree, so labels on the tab not shown are collected
    // too.
    QStringList labels;
    for (const QLabel* label : editor.findChildren<QLabel*>())
        labels << label->text();
    for (const char* text :
         {"Filename", "Folder", "Enter the file extensions you want to use, separate with commas."})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
    for (const QCheckBox* box : {editor.fileRelative(), editor.folderRelative()}) {
        EXPECT_EQ(box->text(), QStringLiteral("Convert the path to a relative path."));
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(editor.fileBrowse()->text(), QStringLiteral("Browse"));
    EXPECT_EQ(editor.folderBrowse()->text(), QStringLiteral("Browse"));
    EXPECT_EQ(editor.option(1)->text(), QStringLiteral("Delete all files in folder"));
    EXPECT_EQ(editor.option(2)->text(),
              QStringLiteral("Delete all files in folder and in all subfolders"));
    EXPECT_EQ(editor.option(3)->text(),
              QStringLiteral(
                  "Delete only files with a masking extension in folder an in all subfolders"));
    EXPECT_EQ(editor.cancelButton()->text(), QStringLiteral("Cancel"));
    for (const QLineEdit* box : {editor.fileBox(), editor.folderBox(), editor.maskBox()})
        EXPECT_TRUE(box->text().isEmpty());

    // A new folder task takes the folder's own files unless another way is chosen; the mask
    // is for option 3 only, and each click on an option sets it.
    EXPECT_EQ(editor.CollectRadioBox(), 1);
    EXPECT_FALSE(editor.maskBox()->isEnabled());
    editor.tabs()->setCurrentIndex(1);
    EXPECT_TRUE(editor.isFolder());
    // The order 3, 2, 3, 1 enables the mask, disables it, enables it again and disables it again,
    // so a state that only changes once would fail.
    for (const int number : {3, 2, 3, 1}) {
        clickOption(editor, number);
        EXPECT_EQ(editor.CollectRadioBox(), number);
        EXPECT_EQ(editor.maskBox()->isEnabled(), number == 3);
        EXPECT_EQ(editor.maskLabel()->isEnabled(), number == 3);
    }
    editor.tabs()->setCurrentIndex(0);
    EXPECT_FALSE(editor.isFolder());
}

TEST_F(DialogEditorTest, OkAddsTheTaskOfTheTabShown)
{
    {
        // Each editor lives in its own block and is destroyed before the next is made. Only OK
        // writes to the table, so the two accepted dialogs must leave exactly two rows.
        Frm_DialogEditor editor;
        editor.setIsAddNew(true);
        editor.show();
        QTest::keyClicks(editor.fileBox(), QStringLiteral("/data/a.txt"));
        editor.folderBox()->setText(QStringLiteral("/not/this")); // another tab's box
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    {
        Frm_DialogEditor editor;
        editor.setIsAddNew(true);
        editor.show();
        editor.tabs()->setCurrentIndex(1);
        QTest::keyClicks(editor.folderBox(), QStringLiteral("/data/tmp"));
        clickOption(editor, 3);
        QTest::keyClicks(editor.maskBox(), QStringLiteral("TMP"));
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    // The file task is saved with Action 0 and SystemAction 0 even though the folder box had text,
    // so only the shown tab's fields are stored. The folder task keeps option 3, its mask and
    // SystemAction 1. Each new task gets its own non-empty key.
    const std::vector<PackageTask> live = tasks();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].ActionPath, "/data/a.txt");
    EXPECT_EQ(live[0].Action, 0);
    EXPECT_EQ(live[0].SystemAction, 0);
    EXPECT_EQ(live[1].ActionPath, "/data/tmp");
    EXPECT_EQ(live[1].Action, 3);
    EXPECT_EQ(live[1].Mask, "TMP");
    EXPECT_EQ(live[1].SystemAction, 1);
    EXPECT_FALSE(live[0].Key.empty());
    EXPECT_NE(live[0].Key, live[1].Key);
}

TEST_F(DialogEditorTest, AnEditedTaskShowsOneTabOfItsKindFilledIn)
{
    // The folder task lands at row 1 and the file task at row 2, after the placeholder at row 0;
    // their keys are read back from the table.
    AddTask(folderTask(3, "/data/tmp", "TMP,LOG"), true);
    PackageTask file;
    file.ActionPath = "/data/a.txt";
    AddTask(file, true);
    const std::string folderKey = TaskTable().Row(1).Key;
    const std::string fileKey = TaskTable().Row(2).Key;

    Frm_DialogEditor editor;
    // A key without setIsAddNew opens an existing task: only the tab of its kind is built, and it
    // is filled in from the row.
    editor.setSetKey(folderKey);
    editor.show();
    ASSERT_EQ(editor.tabs()->count(), 1);
    EXPECT_EQ(editor.tabs()->tabText(0), QStringLiteral("Folders"));
    EXPECT_TRUE(editor.isFolder());
    EXPECT_EQ(editor.folderBox()->text(), QStringLiteral("/data/tmp"));
    EXPECT_EQ(editor.CollectRadioBox(), 3);
    EXPECT_EQ(editor.maskBox()->text(), QStringLiteral("TMP,LOG"));
    EXPECT_TRUE(editor.maskBox()->isEnabled());

    // Option 2 disables the mask box, yet after OK the stored mask is still TMP,LOG, so the mask
    // is left as it was rather than cleared. The key is unchanged, because the row is edited in
    // place.
    clickOption(editor, 2);
    EXPECT_FALSE(editor.maskBox()->isEnabled());
    editor.folderBox()->setText(QStringLiteral("/data/other"));
    QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    const PackageTask changed = TaskTable().Row(1);
    EXPECT_EQ(changed.Key, folderKey);
    EXPECT_EQ(changed.Action, 2);
    EXPECT_EQ(changed.ActionPath, "/data/other");
    EXPECT_EQ(changed.Mask, "TMP,LOG");
    EXPECT_TRUE(changed.InUse);

    Frm_DialogEditor fileEditor;
    fileEditor.setSetKey(fileKey);
    fileEditor.show();
    ASSERT_EQ(fileEditor.tabs()->count(), 1);
    EXPECT_EQ(fileEditor.tabs()->tabText(0), QStringLiteral("File"));
    EXPECT_FALSE(fileEditor.isFolder());
    EXPECT_EQ(fileEditor.fileBox()->text(), QStringLiteral("/data/a.txt"));
}

TEST_F(DialogEditorTest, TheRelativeBoxPutsADesktopPathInTokenFormAndBack)
{
    TempDir desktop;
    // XDG_DESKTOP_DIR points the desktop at the temporary folder, so the %DESKTOP% token stands
    // for it while desktopDir lives.
    testing_support::ScopedEnv desktopDir("XDG_DESKTOP_DIR", desktop.path());
    const std::string file = desktop.file("notes.txt");
    testing_support::writeBytes(file, "x");
    const std::string folder = desktop.file("old");
    // Two answers are queued: the file for the first browse and the folder for the second. The
    // third browse finds no answer and counts as cancelled.
    m_dialogs.paths = {QString::fromStdString(file), QString::fromStdString(folder)};

    Frm_DialogEditor editor;
    editor.setIsAddNew(true);
    editor.show();
    // With the box ticked before browsing, the chosen path arrives in token form. Unticking
    // expands it to the full path, and ticking again converts it back.
    QTest::mouseClick(editor.fileRelative(), Qt::LeftButton);
    QTest::mouseClick(editor.fileBrowse(), Qt::LeftButton);
    EXPECT_EQ(editor.fileBox()->text(), QStringLiteral("%DESKTOP%/notes.txt"));
    QTest::mouseClick(editor.fileRelative(), Qt::LeftButton);
    EXPECT_EQ(editor.fileBox()->text(), QString::fromStdString(file));
    QTest::mouseClick(editor.fileRelative(), Qt::LeftButton);
    EXPECT_EQ(editor.fileBox()->text(), QStringLiteral("%DESKTOP%/notes.txt"));

    editor.tabs()->setCurrentIndex(1);
    QTest::mouseClick(editor.folderRelative(), Qt::LeftButton);
    QTest::mouseClick(editor.folderBrowse(), Qt::LeftButton);
    EXPECT_EQ(editor.folderBox()->text(), QStringLiteral("%DESKTOP%/old"));
    QTest::mouseClick(editor.folderRelative(), Qt::LeftButton);
    EXPECT_EQ(editor.folderBox()->text(), QString::fromStdString(folder));
    // A cancelled dialog leaves the box alone.
    QTest::mouseClick(editor.folderBrowse(), Qt::LeftButton);
    EXPECT_EQ(editor.folderBox()->text(), QString::fromStdString(folder));

    // A task saved in token form opens with its box ticked; clearing it gives the full path.
    PackageTask saved;
    saved.ActionPath = "%DESKTOP%/notes.txt";
    AddTask(saved, true);
    Frm_DialogEditor again;
    again.setSetKey(TaskTable().Row(1).Key);
    again.show();
    EXPECT_TRUE(again.fileRelative()->isChecked());
    QTest::mouseClick(again.fileRelative(), Qt::LeftButton);
    EXPECT_EQ(again.fileBox()->text(), QString::fromStdString(file));

    // Three requests were made: the file browse, the folder browse and the cancelled folder
    // browse. Reopening the saved task made none.
    ASSERT_EQ(m_dialogs.pathRequests.size(), 3u);
    EXPECT_EQ(m_dialogs.pathRequests[0].kind, QStringLiteral("open"));
    EXPECT_EQ(m_dialogs.pathRequests[0].caption, QStringLiteral("Add File"));
    EXPECT_EQ(m_dialogs.pathRequests[0].filter, QStringLiteral("*.* (*)"));
    EXPECT_EQ(m_dialogs.pathRequests[1].kind, QStringLiteral("folder"));
    EXPECT_EQ(m_dialogs.pathRequests[1].caption, QStringLiteral("Please select a folder"));
}

TEST_F(DialogEditorTest, AnEmptyPathIsWarnedAboutAndChangesNothing)
{
    // Both an added and an edited task with an empty folder path must give one critical box with
    // only OK, keep the editor open, and leave the table equal to the copy taken before.
    AddTask(folderTask(2, "/data/tmp", ""), true);
    const std::string key = TaskTable().Row(1).Key;
    const std::vector<PackageTask> before = tasks();

    struct Case
    {
        const char* name;
        bool addNew;
    };
    // The messages are cleared for each case, so the count of one checks that case on its own.
    for (const Case c : {Case{"adding", true}, Case{"editing", false}}) {
        SCOPED_TRACE(c.name);
        m_dialogs.messages.clear();
        Frm_DialogEditor editor;
        editor.setIsAddNew(c.addNew);
        // An empty key in the adding case keeps the editor from opening the existing task.
        editor.setSetKey(c.addNew ? std::string() : key);
        editor.show();
        if (c.addNew)
            editor.tabs()->setCurrentIndex(1);
        // When adding, the Folders tab is chosen first so that the emptied box is the one OK
        // reads. When editing, the folder task's only tab is already shown.
        editor.folderBox()->clear();
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);

        ASSERT_EQ(m_dialogs.messages.size(), 1u);
        EXPECT_EQ(m_dialogs.messages[0].text, kEmptyPathWarning);
        EXPECT_EQ(m_dialogs.messages[0].icon, DialogSeam::Icon::Critical);
        EXPECT_EQ(m_dialogs.messages[0].buttons, DialogSeam::Buttons::Ok);
        // The editor stays open for a path; the table is as it was.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(tasks(), before);
    }
}

TEST_F(DialogEditorTest, CancelAfterEditsChangesNothing)
{
    // Path, option and mask are all changed before Cancel, so any one of them reaching the table
    // would show in the comparison with the earlier copy.
    AddTask(folderTask(3, "/data/tmp", "TMP"), true);
    const std::vector<PackageTask> before = tasks();

    Frm_DialogEditor editor;
    editor.setSetKey(before[0].Key);
    editor.show();
    editor.folderBox()->setText(QStringLiteral("/elsewhere"));
    clickOption(editor, 1);
    editor.maskBox()->setText(QStringLiteral("DOC"));
    QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(tasks(), before);
}

} // namespace
