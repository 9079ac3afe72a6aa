// The package builder with its task editor, both real, the editor answered through its widgets
// while it runs modally: adding, editing and removing tasks, new, save and open, and leaving.

#include "package/package_builder.h"
#include "shell/chtml_help.h"
#include "shell/frm_dialog_editor.h"
#include "shell/frm_help.h"
#include "shell/frm_main_form.h"
#include "shell/frm_package_builder.h"
#include "support/scripted_dialogs.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace mod_packagebuilder;
using shell::DialogSeam;
using shell::Frm_DialogEditor;
using shell::Frm_PackageBuilder;
using testing_support::TempDir;

namespace {

// A click on an option button's circle, where a user aims.
void clickOption(Frm_DialogEditor& editor, int number)
{
    QRadioButton* button = editor.option(number);
    // The point is 6 pixels in from the left edge at half the button's height; a 20-pixel-high
    // button is clicked at (6, 10).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

using Answer = DialogSeam::Answer;

// Runs act on the task editor once it runs modally; an editor act leaves open is cancelled, so
// a failing test cannot hang in it.
void onEditor(std::function<void(Frm_DialogEditor&)> act, int tries = 100)
{
    // The first attempt runs at 0 ms and each retry 10 ms later, so with the default of 100 the
    // editor is looked for 101 times over about one second. The timer is queued before the trigger
    // that opens the editor, and it fires inside the editor's own modal event loop.
    QTimer::singleShot(tries == 100 ? 0 : 10, [act = std::move(act), tries]() mutable {
        // The cast gives null while no modal widget is up or while the modal widget is some other
        // dialog; both cases count as a try.
        auto* editor = qobject_cast<Frm_DialogEditor*>(QApplication::activeModalWidget());
        if (editor == nullptr) {
            if (tries > 0)
                onEditor(std::move(act), tries - 1);
            // Once the tries run out, act never runs at all; tests that must know it ran set a
            // flag inside it and check the flag afterwards.
            return;
        }
        act(*editor);
        // A finished act should have closed the editor through OK or Cancel; rejecting a
        // still-open one ends its modal loop, so the blocked trigger call returns and the test can
        // go on.
        if (editor->isVisible()) {
            ADD_FAILURE() << "the editor was left open";
            editor->reject();
        }
    });
}

void addFile(Frm_PackageBuilder& builder, const QString& path)
{
    onEditor([path](Frm_DialogEditor& editor) {
        editor.fileBox()->setText(path);
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    });
    // trigger() returns only after the editor has closed, and the act queued above is what closes
    // it, so the queuing has to come first.
    builder.toolbarButton(QStringLiteral("ADD"))->trigger();
}

void addFolder(Frm_PackageBuilder& builder, const QString& path, int option, const QString& mask)
{
    onEditor([=](Frm_DialogEditor& editor) {
        // Index 1 is the editor's second tab, the folder page; the option and mask set below
        // belong to that page.
        editor.tabs()->setCurrentIndex(1);
        editor.folderBox()->setText(path);
        clickOption(editor, option);
        editor.maskBox()->setText(mask);
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    });
    builder.toolbarButton(QStringLiteral("ADD"))->trigger();
}

// One listed task as the table shows it: the first column's text, the second column's text, the
// custom folder-icon role and the key held in Qt::UserRole. The defaulted == lets whole row
// vectors be compared before and after a save and open.
struct Shown
{
    QString name;
    QString description;
    bool folderIcon;
    QString key;

    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shownRows(const Frm_PackageBuilder& builder)
{
    const QAbstractItemModel* model = builder.listView()->model();
    std::vector<Shown> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex name = model->index(row, 0);
        // Every call also checks that each row carries a decoration icon, so any listing done in a
        // test checks icons as well.
        EXPECT_FALSE(name.data(Qt::DecorationRole).value<QIcon>().isNull());
        rows.push_back({name.data().toString(), model->index(row, 1).data().toString(),
                        name.data(Frm_PackageBuilder::kFolderIconRole).toBool(),
                        name.data(Qt::UserRole).toString()});
    }
    return rows;
}

bool saveAndRemoveEnabled(const Frm_PackageBuilder& builder)
{
    const bool save = builder.toolbarButton(QStringLiteral("SAVE"))->isEnabled();
    // Save and Remove are expected to switch together; the function reports their shared state and
    // records a failure when they differ.
    EXPECT_EQ(builder.toolbarButton(QStringLiteral("REMOVE"))->isEnabled(), save);
    return save;
}

void clickRow(Frm_PackageBuilder& builder, int row, bool twice = false)
{
    QTableView* view = builder.listView();
    // The centre of the row's first cell is clicked on the viewport, which is the widget an item
    // view takes its mouse events on.
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // A double click is sent after a plain click, so the row is already selected when it is
    // double-clicked.
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

class PackageBuilderTest : public ::testing::Test
{
protected:
    // The window is shown and exposed first, so the visual rects used for clicks have real
    // geometry.
    PackageBuilderTest()
    {
        m_builder.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_builder));
    }
    // The body runs before the members are destroyed, so the task table is reset while the builder
    // still exists and no test's tasks carry into the next.
    ~PackageBuilderTest() override { ResetTasks(); }

    // Whatever the table held, the builder starts empty.
    static bool addStaleTask()
    {
        // AddTask puts a task into the shared table before the builder is built; the first test
        // checks that the builder still opens with no rows.
        PackageTask stale;
        stale.ActionPath = "/stale";
        AddTask(stale, true);
        return true;
    }

    // Tests put the answers and paths for the builder's questions and file dialogs here
    // beforehand, and read the messages and path requests it records.
    shell::ScriptedDialogs m_dialogs;
    TempDir m_dir;
    // Members are initialised in declaration order, so this bool exists only to make addStaleTask
    // run after the dialogs and directory but before m_builder is constructed.
    bool m_stale = addStaleTask();
    Frm_PackageBuilder m_builder;
};

TEST_F(PackageBuilderTest, OpensEmptyWithItsButtonsAndMenus)
{
    EXPECT_EQ(m_builder.windowTitle(), QStringLiteral("Package Builder"));
    EXPECT_TRUE(m_builder.isModal());
    EXPECT_EQ(m_builder.listView()->model()->rowCount(), 0);
    EXPECT_FALSE(saveAndRemoveEnabled(m_builder));
    EXPECT_EQ(m_builder.listView()->model()->headerData(0, Qt::Horizontal), QStringLiteral("Name"));
    EXPECT_EQ(m_builder.listView()->model()->headerData(1, Qt::Horizontal),
              QStringLiteral("Description"));

    // SPLIT1 is the separator between the file buttons and the task buttons, so its tip is empty
    // and the loop skips its tip and icon checks.
    const std::pair<const char*, const char*> buttons[] = {
        {"NEW", "Create a new Package"},          {"OPEN", "Open an existing Package"},
        {"SAVE", "Save the current Package"},     {"SPLIT1", ""},
        {"ADD", "Add a new task to the Package"}, {"REMOVE", "Remove the selected task"},
    };
    for (const auto& [key, tip] : buttons) {
        QAction* action = m_builder.toolbarButton(QString::fromLatin1(key));
        ASSERT_NE(action, nullptr) << key;
        // Only the key SPLIT1 may be a separator; every other key must be a real button.
        EXPECT_EQ(action->isSeparator(), QByteArray(key) == "SPLIT1");
        if (!action->isSeparator()) {
            EXPECT_EQ(action->toolTip(), QString::fromLatin1(tip));
            EXPECT_FALSE(action->icon().isNull()) << key;
        }
    }
    EXPECT_EQ(m_builder.menuEntry(QStringLiteral("mnuExit"))->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(m_builder.menuEntry(QStringLiteral("mnuContents"))->text(),
              QStringLiteral("&Contents"));
}

TEST_F(PackageBuilderTest, AddedTasksAreListedSavedAndOpenedAgainWithTheirKeys)
{
    addFile(m_builder, QStringLiteral("/data/a.txt"));
    EXPECT_TRUE(saveAndRemoveEnabled(m_builder));
    // In these tests option 3 on the folder tab gives the description checked for the second row
    // below.
    addFolder(m_builder, QStringLiteral("/data/tmp"), 3, QStringLiteral("TMP"));

    std::vector<Shown> rows = shownRows(m_builder);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("/data/a.txt"));
    EXPECT_EQ(rows[0].description, QStringLiteral("Delete a single file"));
    EXPECT_FALSE(rows[0].folderIcon);
    EXPECT_EQ(rows[1].name, QStringLiteral("/data/tmp"));
    EXPECT_EQ(rows[1].description,
              QStringLiteral(
                  "Delete only files with a masking extension in folder an in all subfolders"));
    EXPECT_TRUE(rows[1].folderIcon);
    // Day, day of the year, hour, minute, second, then a number: digits only.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(rows[0].key).hasMatch());
    // The task just added is the selected and current one.
    EXPECT_EQ(QString::fromStdString(m_builder.currentKey()), rows[1].key);
    EXPECT_TRUE(m_builder.isChanged());

    // A name typed without an extension is saved as a package file.
    m_dialogs.paths = {QString::fromStdString(m_dir.file("weekly"))};
    EXPECT_TRUE(m_builder.SaveBuilderProject());
    EXPECT_FALSE(m_builder.isChanged());
    EXPECT_EQ(testing_support::listNames(m_dir.path()), std::vector<std::string>{"weekly.pbf"});
    // The last path request shows which dialog the save asked for and the filter it offered.
    EXPECT_EQ(m_dialogs.pathRequests.back().kind, QStringLiteral("save"));
    EXPECT_EQ(m_dialogs.pathRequests.back().filter, QStringLiteral("Package Builder File (*.pbf)"));

    // The single Yes answers the new-package question, so the list is emptied.
    m_dialogs.answers = {Answer::Yes};
    m_builder.toolbarButton(QStringLiteral("NEW"))->trigger();
    EXPECT_TRUE(shownRows(m_builder).empty());
    EXPECT_FALSE(saveAndRemoveEnabled(m_builder));

    // The first path feeds this open; the empty second path feeds the later open, which acts as a
    // cancelled choice.
    m_dialogs.paths = {QString::fromStdString(m_dir.file("weekly.pbf")), QString()};
    m_builder.toolbarButton(QStringLiteral("OPEN"))->trigger();
    // Whole rows are compared, keys included, so the keys made when the tasks were added survive a
    // save and an open.
    EXPECT_EQ(shownRows(m_builder), rows);
    EXPECT_TRUE(saveAndRemoveEnabled(m_builder));
    EXPECT_FALSE(m_builder.isChanged());
    // A cancelled open changes nothing.
    m_builder.toolbarButton(QStringLiteral("OPEN"))->trigger();
    EXPECT_EQ(shownRows(m_builder), rows);
}

TEST_F(PackageBuilderTest, DoubleClickEditsTheTaskOnItsOneTabAndCancelKeepsIt)
{
    addFile(m_builder, QStringLiteral("/data/a.txt"));
    addFolder(m_builder, QStringLiteral("/data/tmp"), 3, QStringLiteral("TMP"));
    const std::vector<Shown> rows = shownRows(m_builder);

    bool seen = false;
    onEditor([&seen](Frm_DialogEditor& editor) {
        seen = true;
        // Editing a folder task offers only the Folders tab, filled from the stored task;
        // CollectRadioBox reports option 3 as chosen.
        EXPECT_EQ(editor.tabs()->count(), 1);
        EXPECT_EQ(editor.tabs()->tabText(0), QStringLiteral("Folders"));
        EXPECT_EQ(editor.folderBox()->text(), QStringLiteral("/data/tmp"));
        EXPECT_EQ(editor.CollectRadioBox(), 3);
        EXPECT_EQ(editor.maskBox()->text(), QStringLiteral("TMP"));
        editor.folderBox()->setText(QStringLiteral("/changed"));
        clickOption(editor, 1);
        QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
    });
    clickRow(m_builder, 1, true);
    // The flag shows the editor was actually reached; without it, an onEditor that gave up would
    // leave the checks inside it unrun and the test would still pass.
    EXPECT_TRUE(seen);
    EXPECT_EQ(shownRows(m_builder), rows);

    // Enter on the selected row edits it too; OK changes it in place.
    clickRow(m_builder, 0);
    onEditor([](Frm_DialogEditor& editor) {
        EXPECT_EQ(editor.tabs()->tabText(0), QStringLiteral("File"));
        editor.fileBox()->setText(QStringLiteral("/data/b.txt"));
        QTest::mouseClick(editor.okButton(), Qt::LeftButton);
    });
    QTest::keyClick(m_builder.listView(), Qt::Key_Return);
    const std::vector<Shown> after = shownRows(m_builder);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].name, QStringLiteral("/data/b.txt"));
    // The edit changes the name in place but keeps the task's key.
    EXPECT_EQ(after[0].key, rows[0].key);
    EXPECT_EQ(after[1], rows[1]);
}

TEST_F(PackageBuilderTest, DeleteAndRemoveTakeTheSelectedTask)
{
    addFile(m_builder, QStringLiteral("/data/a.txt"));
    addFile(m_builder, QStringLiteral("/data/b.txt"));
    addFile(m_builder, QStringLiteral("/data/c.txt"));

    // A row reached by the keyboard is the one removed.
    clickRow(m_builder, 0);
    // Down moves from row 0 to row 1, so b.txt is the task Delete removes.
    QTest::keyClick(m_builder.listView(), Qt::Key_Down);
    QTest::keyClick(m_builder.listView(), Qt::Key_Delete);
    std::vector<Shown> rows = shownRows(m_builder);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("/data/a.txt"));
    EXPECT_EQ(rows[1].name, QStringLiteral("/data/c.txt"));
    // The row that took its place is selected next.
    EXPECT_EQ(QString::fromStdString(m_builder.currentKey()), rows[1].key);

    // Two more removals take the two rows that are left, since each removal selects a remaining
    // row.
    m_builder.toolbarButton(QStringLiteral("REMOVE"))->trigger();
    m_builder.toolbarButton(QStringLiteral("REMOVE"))->trigger();
    EXPECT_TRUE(shownRows(m_builder).empty());
    EXPECT_FALSE(saveAndRemoveEnabled(m_builder));
    // With nothing left, the current key is an empty string.
    EXPECT_EQ(m_builder.currentKey(), "");
}

TEST_F(PackageBuilderTest, NewAsksAndOnlyYesEmptiesTheList)
{
    addFile(m_builder, QStringLiteral("/data/a.txt"));
    // Answers are used in order, one per question; No here must keep the single task.
    m_dialogs.answers = {Answer::No};
    m_builder.toolbarButton(QStringLiteral("NEW"))->trigger();
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].text,
              QStringLiteral("Are you sure you want to start a new package?"));
    EXPECT_EQ(m_dialogs.messages[0].icon, DialogSeam::Icon::Warning);
    EXPECT_EQ(m_dialogs.messages[0].buttons, DialogSeam::Buttons::YesNo);
    EXPECT_EQ(shownRows(m_builder).size(), 1u);

    m_dialogs.answers = {Answer::Yes};
    m_builder.toolbarButton(QStringLiteral("NEW"))->trigger();
    EXPECT_TRUE(shownRows(m_builder).empty());
    // Yes empties the shared task table as well as the view: its upper bound drops to 0.
    EXPECT_EQ(TaskUpperBound(), 0);
}

TEST_F(PackageBuilderTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    addFile(m_builder, QStringLiteral("/data/a.txt"));
    const std::string old = m_dir.file("old.pbf");
    m_dialogs.paths = {QString::fromStdString(old)};
    ASSERT_TRUE(m_builder.SaveBuilderProject());
    // The first save's bytes are kept so the failed save below can be shown to leave this file
    // untouched.
    const std::string saved = testing_support::readBytes(old);

    addFile(m_builder, QStringLiteral("/data/b.txt"));
    // The folder "gone" is never created, so opening the new file fails and the system's error
    // text ends up in the message.
    const std::string missing = m_dir.file("gone/new.pbf");
    m_dialogs.paths = {QString::fromStdString(missing)};
    EXPECT_FALSE(m_builder.SaveBuilderProject());
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].text,
              QStringLiteral("The package could not be saved as \"%1\": No such file or directory")
                  .arg(QString::fromStdString(missing)));
    EXPECT_EQ(m_dialogs.messages[0].icon, DialogSeam::Icon::Critical);
    // A failed save keeps the changed flag set, so leaving will still ask about saving.
    EXPECT_TRUE(m_builder.isChanged());
    EXPECT_EQ(testing_support::readBytes(old), saved);
}

TEST_F(PackageBuilderTest, LeavingAsksOnlyAboutUnsavedChanges)
{
    // Unchanged: Exit closes without a question.
    m_builder.menuEntry(QStringLiteral("mnuExit"))->trigger();
    EXPECT_FALSE(m_builder.isVisible());
    EXPECT_TRUE(m_dialogs.messages.empty());

    m_builder.show();
    addFile(m_builder, QStringLiteral("/data/a.txt"));
    // Cancel, and a cancelled save, stay; No leaves without saving.
    m_dialogs.answers = {Answer::Cancel, Answer::Yes, Answer::No};
    m_builder.menuEntry(QStringLiteral("mnuExit"))->trigger();
    EXPECT_TRUE(m_builder.isVisible());
    QTest::keyClick(&m_builder, Qt::Key_Escape);
    EXPECT_TRUE(m_builder.isVisible());
    // Exit and Escape each asked once; close() has not been counted yet.
    ASSERT_EQ(m_dialogs.messages.size(), 2u);
    EXPECT_EQ(m_dialogs.messages[0].text,
              QStringLiteral("The package has been changed. Do you want to save it?"));
    EXPECT_EQ(m_dialogs.messages[0].buttons, DialogSeam::Buttons::YesNoCancel);
    m_builder.close();
    EXPECT_FALSE(m_builder.isVisible());
    // Leaving with No wrote no file into the directory.
    EXPECT_TRUE(testing_support::listNames(m_dir.path()).empty());

    // Yes saves, then leaves.
    m_builder.show();
    m_dialogs.answers = {Answer::Yes};
    // This time Yes is given a path, so the save succeeds and the window closes.
    m_dialogs.paths = {QString::fromStdString(m_dir.file("kept.pbf"))};
    m_builder.menuEntry(QStringLiteral("mnuExit"))->trigger();
    EXPECT_FALSE(m_builder.isVisible());
    EXPECT_EQ(testing_support::listNames(m_dir.path()), std::vector<std::string>{"kept.pbf"});
}

TEST(MainFormPackageBuilder, TheFileMenusFirstEntryOpensTheBuilderModally)
{
    SettingsFixture settings;
    // The main form is built on default-constructed ShredSettings.
    settings.use(ShredSettings{});
    shell::Frm_MainForm window;
    const auto* fileMenu = window.findChild<QMenu*>(QStringLiteral("mnuFile"));
    ASSERT_NE(fileMenu, nullptr);
    // value(0) gives null rather than failing when the menu holds no actions, and the ASSERT below
    // catches that.
    QAction* entry = fileMenu->actions().value(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->objectName(), QStringLiteral("mnuPackage"));
    EXPECT_EQ(entry->text(), QStringLiteral("&Package Builder"));

    QString title;
    bool modal = false;
    // This runs inside the builder's modal loop started by the trigger below. It records the
    // title, whether the builder is modal with the main window as parent, and then exits through
    // mnuExit, which closes without a question since nothing changed.
    QTimer::singleShot(0, [&] {
        auto* builder = qobject_cast<Frm_PackageBuilder*>(QApplication::activeModalWidget());
        if (builder == nullptr)
            return;
        title = builder->windowTitle();
        modal = builder->isModal() && builder->parentWidget() == &window;
        builder->menuEntry(QStringLiteral("mnuExit"))->trigger();
    });
    entry->trigger();
    EXPECT_EQ(title, QStringLiteral("Package Builder"));
    EXPECT_TRUE(modal);
    // No fixture resets the task table in this test, so it is done here.
    ResetTasks();
}

// Each window's help opens its own topic: a help file holding only that topic opens, one holding
// only the other topic opens nothing.
TEST(PackageBuilderHelp, EachWindowOpensItsOwnTopic)
{
    TempDir dir;
    // The help path in use before the test is restored at the end, so later tests see it
    // unchanged.
    const QString previous = shell::HelpFilePath();
    struct Case
    {
        const char* name;
        int topic;
        std::function<void(Frm_PackageBuilder&)> ask;
    };
    // 200 is the builder's topic and 308 the editor's; each case triggers its own window's help.
    const Case cases[] = {
        {"builder Help > Contents", 200,
         [](Frm_PackageBuilder& builder) {
             builder.menuEntry(QStringLiteral("mnuContents"))->trigger();
         }},
        {"editor Help button", 308,
         [](Frm_PackageBuilder& builder) {
             onEditor([](Frm_DialogEditor& editor) {
                 QTest::mouseClick(editor.helpButton(), Qt::LeftButton);
                 // The help button leaves the editor open, so the act rejects it itself; otherwise
                 // onEditor would report it as left open.
                 editor.reject();
             });
             builder.toolbarButton(QStringLiteral("ADD"))->trigger();
         }},
    };
    for (const Case& c : cases) {
        // Each way of asking is tried against a file holding its own topic and against one holding
        // the other topic.
        for (const int held : {200, 308}) {
            SCOPED_TRACE(std::string(c.name) + ", file holding topic " + std::to_string(held));
            const std::string file = dir.file("help" + std::to_string(held) + ".html");
            // The file holds a single anchor named "topic" plus the number, for example topic200.
            testing_support::writeBytes(file, "<html><body><h1><a name=\"topic" +
                                                  std::to_string(held) +
                                                  "\">Topic</a></h1></body></html>");
            shell::SetHelpFilePath(QString::fromStdString(file));
            // The dialogs are made fresh on each pass, so its message list shows that asking for a
            // missing topic reports no message.
            shell::ScriptedDialogs dialogs;
            Frm_PackageBuilder builder;
            c.ask(builder);
            const shell::CHTMLHelp* help = shell::HelpInstance();
            // A help window should exist only when the file holds the topic this window asked for.
            EXPECT_EQ(help != nullptr && help->helpWindow() != nullptr, held == c.topic);
            EXPECT_TRUE(dialogs.messages.empty());
            // The help instance is released so the next pass starts without one.
            shell::ReleaseHelp();
        }
    }
    shell::SetHelpFilePath(previous);
}

} // namespace
