// The main window: its toolbar, status bar and menus, files and folders coming in through
// dialogs, drops, the command line and a later start's hand-over, the folder loading progress box,
// removal, and the run and about windows it opens.

#include "controls/form_helpers.h"
#include "controls/themed_pictures.h"
#include "instance/command_line.h"
#include "instance/main_window_caption.h"
#include "palettes.h"
#include "shell/frm_run.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/file_list_model.h"
#include "shell/frm_about.h"
#include "shell/frm_help.h"
#include "shell/frm_main_form.h"
#include "shell/frm_waiting_box.h"
#include "support/scripted_dialogs.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using shell::Frm_MainForm;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

// Appended to a folder path to give the trailing-separator form that the folder's own row keeps as
// its key.
const std::string kSep = "/";

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Runs an action every time the window events are processed, for as long as it lives.
class EveryYield
{
public:
    // A zero-interval timer fires every time the event loop has no other work, so the action also
    // runs inside nested loops, such as a modal window's or the folder search's. The connection
    // ends when the timer is destroyed with this object.
    explicit EveryYield(std::function<void()> action)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(action));
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};

// Answers the next modal window of type T the program opens: calls inspect with it, then closes
// it with reject().
template <typename T> class ModalAnswer
{
public:
    // The poll answers only the first modal window of type T it sees, because m_seen blocks the
    // rest. reject() ends that window's loop, so the call that opened it returns to the test.
    explicit ModalAnswer(std::function<void(T&)> inspect = {})
        : m_inspect(std::move(inspect)), m_poll([this] {
              auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
              if (window == nullptr || m_seen)
                  return;
              m_seen = true;
              if (m_inspect)
                  m_inspect(*window);
              window->reject();
          })
    {
    }
    bool seen() const { return m_seen; }

private:
    std::function<void(T&)> m_inspect;
    bool m_seen = false;
    // Declared last: members are built in declaration order, so the timer only starts after
    // m_inspect and m_seen hold their values.
    EveryYield m_poll;
};

class FrmMainFormTest : public ::testing::Test
{
protected:
    // A paint interval of 0 makes the progress box show every count change, so the tests can
    // record each one. The destructor restores the default.
    FrmMainFormTest() { shell::Frm_WaitingBox::setDefaultPaintInterval(0); }

    // The order matters. The window goes first so that it closes what it opened. Then the help and
    // the command-line text are cleared for the next test and deferred deletions are run. Only
    // after that are the remaining top-level windows checked to be hidden and the override cursor
    // checked to be gone.
    ~FrmMainFormTest() override
    {
        m_window.reset();
        shell::ReleaseHelp();
        instance::SetCommandLineArgumentText(std::string());
        shell::Frm_WaitingBox::setDefaultPaintInterval(
            shell::Frm_WaitingBox::kDefaultPaintInterval);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    // The window loads with the settings given, as the program's start does.
    Frm_MainForm& open(ShredSettings settings = kDefaultSettings)
    {
        m_settings.use(settings);
        // Assigning to m_window builds the new window before the old one is destroyed; the analyze
        // test resets it itself between rounds.
        m_window = std::make_unique<Frm_MainForm>();
        return *m_window;
    }

    // Writes a file under the test's temporary folder, creating any missing parent folders, and
    // returns its full path. The default content is four bytes.
    std::string file(const std::string& relative, const std::string& bytes = "data")
    {
        const std::string path = m_dir.file(relative);
        fs::create_directories(fs::path(path).parent_path());
        writeBytes(path, bytes);
        return path;
    }
    std::string folder(const std::string& relative)
    {
        const std::string path = m_dir.file(relative);
        fs::create_directories(path);
        return path;
    }

    // The keys of the model's rows in display order, which for this list are full paths.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> keys;
        const shell::FileListModel& model = m_window->listModel();
        for (int row = 0; row < model.rowCount(); ++row)
            keys.push_back(model.keyAt(row));
        return keys;
    }
    int rowOf(const std::string& key) const { return m_window->listModel().rowOfKey(key); }
    // rowOf gives -1 for an unknown key, so the index is invalid and the text comes back empty.
    QString cell(const std::string& key, int column) const
    {
        const shell::FileListModel& model = m_window->listModel();
        return model.data(model.index(rowOf(key), column)).toString();
    }
    QString fileInfo() const { return m_window->statusPanel(QStringLiteral("FILEINFO"))->text(); }
    bool enabled(const char* key) const
    {
        return m_window->toolbarButton(QString::fromLatin1(key))->isEnabled();
    }

    // Shown and in front, as a window the user types into.
    static void showActive(Frm_MainForm& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Sends a real drag-enter and drop to the list's viewport, where item views take drag events.
    // With no URLs the data holds only text, so it is a drop naming no paths, and both events must
    // still be accepted.
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        if (urls.isEmpty())
            data.setText(QStringLiteral("no paths here"));
        else
            data.setUrls(urls);
        QWidget* target = m_window->listView()->viewport();
        // The middle of the viewport, so the point lies inside it whatever its size.
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    }

    SettingsFixture m_settings;
    shell::ScriptedDialogs m_dialogs;
    TempDir m_dir;
    std::unique_ptr<Frm_MainForm> m_window;
};

} // namespace

TEST_F(FrmMainFormTest, EmptyListDisablesRemovalAndRunAndShowsNoItems)
{
    // A fresh window with default settings is 500 by 430 with a minimum of 500 by 350. Its empty
    // list reads 0 items and 0 Bytes, and only the two add buttons are enabled.
    Frm_MainForm& window = open();

    EXPECT_EQ(window.windowTitle(), q(instance::MainWindowCaption()));
    EXPECT_EQ(window.size(), QSize(500, 430));
    EXPECT_EQ(window.minimumSize(), QSize(500, 350));
    EXPECT_EQ(fileInfo(), QStringLiteral("(0 items) 0 Bytes"));
    EXPECT_FALSE(enabled("REMOVE"));
    EXPECT_FALSE(enabled("REMOVEALL"));
    EXPECT_FALSE(enabled("RUN"));
    EXPECT_TRUE(enabled("SIMPLE"));
    EXPECT_TRUE(enabled("MULTIPLE"));
    EXPECT_FALSE(window.statusPanel(QStringLiteral("ANALYZE"))->isVisibleTo(&window));
    EXPECT_TRUE(window.statusPanel(QStringLiteral("DESC"))->text().isEmpty());
    EXPECT_EQ(window.font().family(), QStringLiteral("Tahoma"));
}

TEST_F(FrmMainFormTest, ToolbarMenusAndListAreBuiltAsTheWindowLoads)
{
    Frm_MainForm& window = open();

    // Buttons left to right, with their keys, tool tips, shortcuts (the desktop's own where one
    // fits, shown in the tool tip) and pictures.
    struct Button
    {
        const char* key;
        const char* toolTip;
        QKeySequence shortcut;
    };
    // An empty tool tip marks a separator entry; the loop tests its first character for the
    // terminating null.
    const std::vector<Button> buttons = {
        {"OPEN", "Open a package", QKeySequence(QStringLiteral("Ctrl+P"))},
        {"SPLIT1", "", QKeySequence()},
        {"SIMPLE", "Add a single file", QKeySequence(QKeySequence::Open)},
        {"MULTIPLE", "Add all files in a folder", QKeySequence(QStringLiteral("Ctrl+Shift+O"))},
        {"REMOVE", "Remove selected files", QKeySequence(QKeySequence::Delete)},
        {"REMOVEALL", "Remove all files in list", QKeySequence(QStringLiteral("Ctrl+Shift+Del"))},
        {"SPLIT12", "", QKeySequence()},
        {"RUN", "Run Shredding", QKeySequence(QStringLiteral("Ctrl+R"))}};
    // Only the first entries are compared, so the toolbar may hold further actions after them.
    const QList<QAction*> actions = window.findChild<QToolBar*>("Toolbar1")->actions();
    ASSERT_GE(actions.size(), static_cast<qsizetype>(buttons.size()));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QAction* action = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(buttons[i].key);
        EXPECT_EQ(action->objectName(), QLatin1String(buttons[i].key));
        EXPECT_EQ(action->isSeparator(), buttons[i].toolTip[0] == '\0');
        if (!action->isSeparator()) {
            EXPECT_EQ(action->shortcut(), buttons[i].shortcut);
            // The shortcut is written in the platform's native text, so the tool tip differs from
            // desktop to desktop and is built here the same way.
            EXPECT_EQ(action->toolTip(),
                      QStringLiteral("%1 (%2)").arg(
                          QLatin1String(buttons[i].toolTip),
                          buttons[i].shortcut.toString(QKeySequence::NativeText)));
            EXPECT_EQ(action->data().toString(), QLatin1String(buttons[i].key));
            EXPECT_FALSE(action->icon().isNull());
        }
    }
    EXPECT_FALSE(window.findChild<QLabel*>("Image1")->pixmap().isNull());

    // Menus and their entries, in order.
    const auto entries = [&](const char* menu) {
        QStringList names;
        for (QAction* action : window.findChild<QMenu*>(menu)->actions())
            names << action->objectName() + "=" + action->text();
        return names;
    };
    EXPECT_EQ(window.findChild<QMenu*>("mnuFile")->title(), QStringLiteral("&File"));
    // The package builder's and the options' entries come first, in that order; then strek1
    // and Exit.
    const QStringList file = entries("mnuFile");
    ASSERT_GE(file.size(), 2);
    // Only the last two File entries are fixed. What comes before them depends on which optional
    // entries are present, so their order is checked only when both are found.
    EXPECT_EQ(file.mid(file.size() - 2), QStringList({"strek1=", "mnuExit=&Exit"}));
    const auto at = [&](const char* name) {
        for (qsizetype i = 0; i < file.size(); ++i) {
            if (file[i].startsWith(QLatin1String(name) + QLatin1Char('=')))
                return i;
        }
        return qsizetype{-1};
    };
    if (at("mnuPackage") >= 0 && at("mnuOptions") >= 0) {
        EXPECT_LT(at("mnuPackage"), at("mnuOptions"));
    }
    EXPECT_EQ(window.findChild<QMenu*>("mnuHelp")->title(), QStringLiteral("&Help"));
    EXPECT_EQ(entries("mnuHelp"), QStringList({"mnuContents=&Contents", "mnubug=Report a bug",
                                               "strek11=", "mnuAbout=&About"}));
    EXPECT_EQ(window.findChild<QAction*>("mnuExit")->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_EQ(window.findChild<QAction*>("mnuContents")->shortcut(),
              QKeySequence(QKeySequence::HelpContents));

    // The list: report view with grid lines, whole rows, several at once, no editing, and the
    // columns at 30, 50 and 19 % of its width less 20.
    QTableView* list = window.listView();
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The columns share the list width less 20. With a width of 480, for example, they would be
    // 144, 240 and 91 after rounding.
    const double w = list->width() - 20;
    EXPECT_GT(w, 400);
    EXPECT_EQ(list->columnWidth(0), qRound(w * 0.30));
    EXPECT_EQ(list->columnWidth(1), qRound(w * 0.50));
    EXPECT_EQ(list->columnWidth(2), qRound(w * 0.19));
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal), QStringLiteral("Shredding Item"));

    // The hand-over box is there and never shown.
    auto* text1 = window.findChild<QLineEdit*>("Text1");
    ASSERT_NE(text1, nullptr);
    window.show();
    // Text1 receives the paths of later starts; it must exist and still be hidden after show.
    EXPECT_FALSE(text1->isVisible());
    window.close();
}

TEST_F(FrmMainFormTest, FolderAddListsSubfoldersFirstKeepsTheTrailingSeparatorAndCountsInTheBox)
{
    Frm_MainForm& window = open();
    // The root is passed with a trailing separator, and its listed key keeps it.
    const std::string root = folder("top") + kSep;
    const std::string one = folder("top/one");
    const std::string two = folder("top/two");
    const std::string a = file("top/one/a.txt", "12345");
    const std::string b = file("top/two/b.txt", "123");
    const std::string c = file("top/c.txt", "1");

    // What the box shows each time the window events run, each change once.
    QStringList shown;
    bool boxChecked = false;
    // Only a change of text is recorded, so the list holds the sequence of texts the box showed
    // rather than how often it was painted.
    EveryYield watch([&] {
        shell::Frm_WaitingBox* box = shell::WaitingBox();
        if (box == nullptr)
            return;
        if (!boxChecked) {
            boxChecked = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Please wait."));
            EXPECT_EQ(box->size(), QSize(250, 130));
            EXPECT_TRUE(box->isVisible());
            EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
            EXPECT_NE(QApplication::activeWindow(), box);
            EXPECT_EQ(box->findChild<QLabel*>("Label1")->text(), QStringLiteral("Please wait"));
            EXPECT_EQ(box->findChild<QLabel*>("Label2")->text(),
                      QStringLiteral("Please wait while adding files to the list. This could "
                                     "take some time."));
            EXPECT_EQ(box->findChild<QPushButton*>("Button1")->text(), QStringLiteral("Stop"));
            // The list is not redrawn while the search fills it.
            EXPECT_FALSE(window.listView()->updatesEnabled());
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        const QString now = box->phaseText() + box->countText();
        if (shown.isEmpty() || shown.back() != now)
            shown << now;
    });

    window.AddFolderToList(root);
    // As the toolbar, the drop and the hand-over do after it.
    window.UpdateFileInfo();

    // Every count from 0 appears because the paint interval is 0. The folder phase reaches 2 and
    // the file phase 5 for this tree of three files in two subfolders and the root.
    EXPECT_EQ(shown,
              QStringList({"Folder searched : 0", "Folder searched : 1", "Folder searched : 2",
                           "Files searched : 0", "Files searched : 1", "Files searched : 2",
                           "Files searched : 3", "Files searched : 4", "Files searched : 5"}));
    EXPECT_EQ(shell::WaitingBox(), nullptr);
    EXPECT_TRUE(window.listView()->updatesEnabled());

    const std::vector<std::string> listed = rows();
    // Six rows: three files, two subfolders and the root last. Each folder's contents come before
    // its own row, and the subfolders come before the root's own file.
    ASSERT_EQ(listed.size(), 6U);
    EXPECT_LT(rowOf(a), rowOf(one));
    EXPECT_LT(rowOf(b), rowOf(two));
    EXPECT_LT(rowOf(one), rowOf(c));
    EXPECT_EQ(listed.back(), root);
    // The folder's own row: no name, the whole path as its folder, no size.
    EXPECT_EQ(cell(root, shell::FileListModel::NameColumn), QString());
    EXPECT_EQ(cell(root, shell::FileListModel::FolderColumn), q(root));
    EXPECT_EQ(cell(root, shell::FileListModel::SizeColumn), QString());
    EXPECT_EQ(cell(one, shell::FileListModel::SizeColumn), QString());
    // 5 + 3 + 1 gives 9 Bytes; folder rows add no size.
    EXPECT_EQ(fileInfo(), QStringLiteral("(6 items) 9 Bytes"));
    EXPECT_TRUE(enabled("REMOVE"));
    EXPECT_TRUE(enabled("REMOVEALL"));
    EXPECT_TRUE(enabled("RUN"));
}

TEST_F(FrmMainFormTest, StopEndsTheSearchClosesTheBoxAndKeepsWhatWasFound)
{
    Frm_MainForm& window = open();
    const std::string root = folder("many");
    for (int i = 0; i < 30; ++i)
        file("many/f" + std::to_string(i));

    // Clicks Stop from inside the search's own event processing once the file count reaches 3.
    EveryYield stopAtThree([&] {
        shell::Frm_WaitingBox* box = shell::WaitingBox();
        if (box != nullptr && box->phaseText() == QStringLiteral("Files searched : ") &&
            box->count() == 3)
            QTest::mouseClick(box->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    window.AddFolderToList(root);

    EXPECT_EQ(shell::WaitingBox(), nullptr);
    // Four items: what was found before Stop and the folder's own row, which is still put last. No
    // message is shown and the search reports it has ended.
    EXPECT_EQ(window.fileList().ItemCount(), 4);
    EXPECT_EQ(rows().back(), root);
    EXPECT_TRUE(m_dialogs.messages.empty());
    EXPECT_FALSE(window.folderAdd().searching());
}

TEST_F(FrmMainFormTest, ExitDuringAFolderAddStopsTheSearch)
{
    Frm_MainForm& window = open();
    const std::string root = folder("many");
    // 2000 files make the search long enough for Exit to arrive in the middle of it. Triggering at
    // 50 must leave fewer than 100 items.
    for (int i = 0; i < 2000; ++i)
        file("many/f" + std::to_string(i));

    QAction* exit = window.findChild<QAction*>(QStringLiteral("mnuExit"));
    ASSERT_NE(exit, nullptr);
    EveryYield exitAtFifty([&] {
        shell::Frm_WaitingBox* box = shell::WaitingBox();
        if (box != nullptr && box->phaseText() == QStringLiteral("Files searched : ") &&
            box->count() == 50)
            exit->trigger();
    });
    window.AddFolderToList(root);

    EXPECT_FALSE(window.folderAdd().searching());
    EXPECT_LT(window.fileList().ItemCount(), 100);
    // The exit request outside a running event loop would end every later loop of this test
    // program at once; a loop of the application's own takes it and leaves the flag clear.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(FrmMainFormTest, OncePerFrameTheBoxStillCountsEveryEventAndCatchesUp)
{
    // The real paint interval is restored here, so the box holds back repaints within a frame.
    shell::Frm_WaitingBox::setDefaultPaintInterval(shell::Frm_WaitingBox::kDefaultPaintInterval);
    shell::ShowWaitingBox(true);
    shell::Frm_WaitingBox* box = shell::WaitingBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->phaseText(), QStringLiteral("Files searched : "));
    EXPECT_EQ(box->countText(), QStringLiteral("0"));

    box->showSearchProgress(QStringLiteral("Files searched : "), 1);
    box->showSearchProgress(QStringLiteral("Files searched : "), 2);
    box->showSearchProgress(QStringLiteral("Files searched : "), 3);
    EXPECT_EQ(box->count(), 3);
    // Only the first of the three quick updates is shown at once, while count() already reads 3.
    EXPECT_EQ(box->countText(), QStringLiteral("1"));
    // The count held back shows within a frame without a further event.
    QTRY_COMPARE(box->countText(), QStringLiteral("3"));
    // A new phase shows at once.
    box->showSearchProgress(QStringLiteral("Folder searched : "), 0);
    EXPECT_EQ(box->phaseText() + box->countText(), QStringLiteral("Folder searched : 0"));

    shell::ShowWaitingBox(false);
    EXPECT_EQ(shell::WaitingBox(), nullptr);
    // Closing a closed box does nothing.
    shell::ShowWaitingBox(false);
}

TEST_F(FrmMainFormTest, DropOfTwoFilesAndAFolderListsThemInOrder)
{
    Frm_MainForm& window = open();
    const std::string first = file("drop/first.txt", "11");
    const std::string sub = folder("drop/sub");
    const std::string inSub = file("drop/sub/inner.txt", "333");
    const std::string second = file("drop/second.txt", "4444");

    // The drop order is kept: the first file, then the folder's content followed by the folder
    // itself, then the second file. 2 + 3 + 4 gives 9 Bytes.
    drop({QUrl::fromLocalFile(q(first)), QUrl::fromLocalFile(q(sub)),
          QUrl::fromLocalFile(q(second))});

    EXPECT_EQ(rows(), (std::vector<std::string>{first, inSub, sub, second}));
    EXPECT_EQ(fileInfo(), QStringLiteral("(4 items) 9 Bytes"));
    // AUTOSTART is off: no run window, no question.
    EXPECT_TRUE(m_dialogs.messages.empty());
    EXPECT_EQ(window.fileList().ItemCount(), 4);
}

TEST_F(FrmMainFormTest, WithAutostartAnyDropOpensTheRunWindowStarted)
{
    ShredSettings settings = kDefaultSettings;
    settings.AUTOSTART = true;
    Frm_MainForm& window = open(settings);
    const std::string kept = file("kept.txt", "keep me");
    // The run starts at once and asks first; Cancel closes the run window and shreds nothing.
    m_dialogs.answers = {shell::DialogSeam::Answer::Cancel, shell::DialogSeam::Answer::Cancel};

    // Two Cancel answers are queued, one for each drop. Even a drop naming no paths starts the run
    // when autostart is on; its Cancel ends it with nothing listed.
    drop({});
    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_TRUE(m_dialogs.messages[0].text.startsWith("It's NOT possible to recover"));
    EXPECT_EQ(window.fileList().ItemCount(), 0);

    // The second drop lists the file and asks again. Cancel leaves the file on disk and no modal
    // window open.
    drop({QUrl::fromLocalFile(q(kept))});
    EXPECT_EQ(m_dialogs.messages.size(), 2U);
    EXPECT_EQ(rows(), std::vector<std::string>{kept});
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FrmMainFormTest, RunButtonOpensTheRunWindowOverTheSameListWithoutAutostart)
{
    Frm_MainForm& window = open();
    const std::string a = file("a.txt");
    // HandlePathArgument adds a path directly, as a command-line argument would.
    window.HandlePathArgument(a);

    // Checks that the run window is modal over the main window and not started; rejecting it
    // returns from the trigger with the list and the file unchanged.
    ModalAnswer<run::Frm_Run> answer([&](run::Frm_Run& run) {
        EXPECT_FALSE(run.AutoStart());
        EXPECT_EQ(run.parentWidget(), &window);
        EXPECT_TRUE(run.isModal());
    });
    window.toolbarButton(QStringLiteral("RUN"))->trigger();

    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(rows(), std::vector<std::string>{a});
    EXPECT_TRUE(fs::exists(a));
}

// A later start hands a path over while a run of 1,000 confirmed files goes on: the run shreds
// what was confirmed, and the handed-over file is listed, whole, once the run window closes.
TEST_F(FrmMainFormTest, HandOverDuringARunIsListedAfterTheRunWindowCloses)
{
    ShredSettings settings = kDefaultSettings;
    // METHOD 0 without confirmation lets the run shred without asking, so the driver alone decides
    // when the window closes.
    settings.METHOD = 0;
    settings.SHREDCONFIRM = false;
    Frm_MainForm& window = open(settings);
    for (int i = 0; i < 1000; ++i)
        file("tree/f" + std::to_string(i), "x");
    window.HandlePathArgument(m_dir.file("tree"));
    const std::string late = file("late.txt", "handed over during the run");
    auto* text1 = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(text1, nullptr);

    bool handedOver = false;
    EveryYield driver([&] {
        auto* run = qobject_cast<run::Frm_Run*>(QApplication::activeModalWidget());
        if (run == nullptr)
            return;
        // The hand-over happens once, while the run is running and at least 10 files are shredded.
        // The row count must stay the same until the run window has closed.
        if (!handedOver && run->shredRun().state() == run::RunState::Running &&
            run->shredRun().shreddedFiles() >= 10) {
            handedOver = true;
            const std::size_t before = rows().size();
            // What the instance server does with a later start's text.
            text1->setText(q(late + " "));
            EXPECT_EQ(rows().size(), before);
        }
        // Rejecting the finished run ends the modal loop, so ShowRunWindow returns.
        if (run->shredRun().state() == run::RunState::Finished)
            run->reject();
    });
    window.ShowRunWindow(true);

    ASSERT_TRUE(handedOver);
    // The whole tree is gone, the handed-over file is intact, and it is then the only row.
    EXPECT_FALSE(fs::exists(m_dir.file("tree")));
    EXPECT_EQ(testing_support::readBytes(late), "handed over during the run");
    EXPECT_EQ(rows(), std::vector<std::string>{late});
}

// What a run could not shred stays marked in the list, with its reason, until the list changes.
TEST_F(FrmMainFormTest, RowsARunCouldNotShredAreMarkedUntilTheListChanges)
{
    // With designated initialisers every field not named keeps the struct's own default, not a
    // value from kDefaultSettings.
    ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    Frm_MainForm& window = open(settings);
    const std::string gone = file("gone.txt");
    const std::string done = file("done.txt");
    window.HandlePathArgument(gone);
    window.HandlePathArgument(done);
    // Removing the file after it is listed makes the run fail on it with the system's no-such-file
    // message.
    fs::remove(gone);

    EveryYield closer([&] {
        auto* run = qobject_cast<run::Frm_Run*>(QApplication::activeModalWidget());
        if (run != nullptr && run->shredRun().state() == run::RunState::Finished)
            run->reject();
    });
    window.ShowRunWindow(true);

    ASSERT_EQ(rows(), std::vector<std::string>{gone});
    const shell::FileListModel& model = window.listModel();
    const QModelIndex name = model.index(0, 0);
    // The tool tip adds the reason on a second line, and the row gets a decoration. The next
    // change to the list clears the failure, so the tip is the bare path again.
    EXPECT_EQ(model.data(name, Qt::ToolTipRole).toString(),
              QString::fromStdString(gone) + QStringLiteral("\nNo such file or directory"));
    EXPECT_FALSE(model.data(name, Qt::DecorationRole).isNull());

    window.HandlePathArgument(file("new.txt"));
    EXPECT_EQ(model.failureOf(gone), "");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
              QString::fromStdString(gone));
}

TEST_F(FrmMainFormTest, DeleteKeyRemovesTheSelectedRows)
{
    Frm_MainForm& window = open();
    showActive(window);
    const std::string a = file("a.txt", "1");
    const std::string b = file("b.txt", "22");
    const std::string c = file("c.txt", "333");
    for (const std::string& path : {a, b, c})
        window.HandlePathArgument(path);
    ASSERT_EQ(fileInfo(), QStringLiteral("(3 items) 6 Bytes"));

    QTableView* list = window.listView();
    // Rows a and c are selected as whole rows, leaving b in the middle, so the key must remove
    // exactly the selection.
    list->selectionModel()->select(list->model()->index(rowOf(a), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(rowOf(c), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_Delete);

    EXPECT_EQ(rows(), std::vector<std::string>{b});
    EXPECT_EQ(fileInfo(), QStringLiteral("(1 item) 2 Bytes"));
    // Removal only takes rows out of the list; the file stays on disk.
    EXPECT_TRUE(fs::exists(a));

    // Nothing selected: the key removes nothing.
    list->clearSelection();
    // The selection and the current index are both cleared, so no row is a target for the key.
    list->setCurrentIndex(QModelIndex());
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(rows(), std::vector<std::string>{b});

    window.toolbarButton(QStringLiteral("REMOVEALL"))->trigger();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(fileInfo(), QStringLiteral("(0 items) 0 Bytes"));
    EXPECT_FALSE(enabled("RUN"));
    window.close();
}

TEST_F(FrmMainFormTest, AnalyzePanelShowsOnlyInAnalyzeMode)
{
    // The window is rebuilt for each mode. The panel is built either way with the same tip,
    // picture and width of 19; only its visibility follows the setting.
    for (const bool analyze : {true, false}) {
        SCOPED_TRACE(analyze);
        ShredSettings settings = kDefaultSettings;
        settings.ANALYZEMODE = analyze;
        Frm_MainForm& window = open(settings);
        QLabel* panel = window.statusPanel(QStringLiteral("ANALYZE"));
        EXPECT_EQ(panel->isVisibleTo(&window), analyze);
        EXPECT_EQ(panel->toolTip(), QStringLiteral("You are currently in analyze mode"));
        EXPECT_FALSE(panel->pixmap().isNull());
        EXPECT_EQ(panel->width(), 19);
        m_window.reset();
    }
}

TEST_F(FrmMainFormTest, PathArgumentsFromEverySource)
{
    Frm_MainForm& window = open();
    const std::string spaced = file("dir with space/file name.txt", "abc");
    const std::string empty = file("empty.bin", "");
    const std::string target = file("target.txt", "12345");
    fs::create_symlink(target, m_dir.file("link.txt"));

    // Quotes anywhere and spaces around them.
    window.HandlePathArgument("  \"" + spaced + "\"  ");
    EXPECT_EQ(rows(), std::vector<std::string>{spaced});
    // The switch and texts naming nothing add nothing and leave the status bar alone.
    window.statusPanel(QStringLiteral("FILEINFO"))->setText(QStringLiteral("untouched"));
    // The switch in either case, quoted, and blank or empty quoted text all name nothing. The
    // panel was set to a marker text first, so any update of the status bar would show.
    for (const std::string text : {"-RESET", "-reset", "\"-RESET\"", "   ", "\"\""})
        window.HandlePathArgument(text);
    EXPECT_EQ(fileInfo(), QStringLiteral("untouched"));
    // A path that does not exist adds no row.
    window.HandlePathArgument(m_dir.file("missing.txt"));
    EXPECT_EQ(rows().size(), 1U);
    // A zero-length file is a file.
    window.HandlePathArgument(empty);
    EXPECT_EQ(window.fileList().Entries().Item(empty)->ListType(), 0);
    EXPECT_EQ(cell(empty, shell::FileListModel::SizeColumn), QStringLiteral("0 Bytes"));
    // A link lists the file it names.
    window.HandlePathArgument(m_dir.file("link.txt"));
    // The link is listed as its canonical target, and the link's own path is no key. 3 + 0 + 5
    // gives 8 Bytes.
    EXPECT_EQ(rows().back(), fs::canonical(target).string());
    EXPECT_EQ(rowOf(m_dir.file("link.txt")), -1);
    EXPECT_EQ(fileInfo(), QStringLiteral("(3 items) 8 Bytes"));

    // A later start's hand-over arrives in Text1, ending in one space; the same path again
    // changes nothing.
    const std::string handed = file("handed.txt", "h");
    auto* text1 = window.findChild<QLineEdit*>("Text1");
    // Setting Text1 hands the path over with its quotes and the trailing space removed. The same
    // path again, unquoted, is a duplicate and adds nothing, so the size grows by 1 only, from 8
    // to 9 Bytes.
    text1->setText(q("\"" + handed + "\" "));
    EXPECT_EQ(rows().back(), handed);
    text1->setText(q(handed + " "));
    EXPECT_EQ(rows().size(), 4U);
    EXPECT_EQ(fileInfo(), QStringLiteral("(4 items) 9 Bytes"));
}

TEST_F(FrmMainFormTest, CommandLinePathIsListedOnceTheWindowShows)
{
    const std::string root = folder("argument");
    const std::string inside = file("argument/x.txt");
    instance::SetCommandLineArgumentText(root);
    Frm_MainForm& window = open();
    // The argument is not read at construction; QTRY waits for the add that follows show.
    EXPECT_TRUE(rows().empty());

    window.show();
    QTRY_COMPARE(rows().size(), 2U);
    EXPECT_EQ(rows(), (std::vector<std::string>{inside, root}));
    window.close();
}

TEST_F(FrmMainFormTest, DialogsAddASingleFileAndAFolder)
{
    Frm_MainForm& window = open();
    const std::string a = file("pick/a.txt");
    const std::string b = file("pick/b.txt");
    const std::string sub = folder("pick/sub");
    const std::string inSub = file("pick/sub/c.txt");
    // Five answers in request order: a, b, a cancel, the folder, and a cancel.
    m_dialogs.paths = {q(a), q(b), QString(), q(sub), QString()};

    window.toolbarButton(QStringLiteral("SIMPLE"))->trigger();
    window.toolbarButton(QStringLiteral("SIMPLE"))->trigger();
    window.toolbarButton(QStringLiteral("SIMPLE"))->trigger(); // cancelled
    window.toolbarButton(QStringLiteral("MULTIPLE"))->trigger();
    window.toolbarButton(QStringLiteral("MULTIPLE"))->trigger(); // cancelled

    // Three files of four bytes each give 12 Bytes; the folder row adds none.
    EXPECT_EQ(rows(), (std::vector<std::string>{a, b, inSub, sub}));
    ASSERT_EQ(m_dialogs.pathRequests.size(), 5U);
    EXPECT_EQ(m_dialogs.pathRequests[0].kind, QStringLiteral("open"));
    EXPECT_EQ(m_dialogs.pathRequests[0].filter, QStringLiteral("All Files (*)"));
    EXPECT_EQ(m_dialogs.pathRequests[0].startPath, QString());
    // The file name field keeps the last name chosen.
    EXPECT_EQ(m_dialogs.pathRequests[1].startPath, q(a));
    EXPECT_EQ(m_dialogs.pathRequests[2].startPath, q(b));
    EXPECT_EQ(m_dialogs.pathRequests[3].kind, QStringLiteral("folder"));
    EXPECT_EQ(m_dialogs.pathRequests[3].caption,
              QStringLiteral("Please select the folder where the files should be loaded from"));
    EXPECT_EQ(fileInfo(), QStringLiteral("(4 items) 12 Bytes"));
}

TEST_F(FrmMainFormTest, AboutBoxFromTheMenuAndTheLogo)
{
    Frm_MainForm& window = open();
    window.show();

    int abouts = 0;
    ModalAnswer<shell::Frm_About> fromMenu([&](shell::Frm_About& about) {
        ++abouts;
        EXPECT_EQ(about.nameText(), QStringLiteral("Orvane"));
    });
    window.findChild<QAction*>("mnuAbout")->trigger();
    EXPECT_EQ(abouts, 1);

    ModalAnswer<shell::Frm_About> fromLogo([&](shell::Frm_About&) { ++abouts; });
    // A second answer is needed because the first answers only once. The logo label opens the same
    // about box as the menu.
    QTest::mouseClick(window.findChild<QLabel*>("Image1"), Qt::LeftButton);
    EXPECT_EQ(abouts, 2);
    window.close();
}

TEST_F(FrmMainFormTest, HelpContentsOpensTheHelpAndClosingTheWindowClosesIt)
{
    Frm_MainForm& window = open();
    window.show();

    const std::string missing = m_dir.file("nohelp/help.html");
    // The help is released before each path change, so the next open builds it from the new path.
    // The first path points into a folder that does not exist.
    shell::ReleaseHelp();
    shell::SetHelpFilePath(q(missing));
    window.findChild<QAction*>("mnuContents")->trigger();
    ASSERT_EQ(m_dialogs.messages.size(), 1U);
    EXPECT_EQ(m_dialogs.messages[0].text, q("Help File '" + missing + "' not found."));

    const std::string help = file(
        "help/help.html", "<html><body><a name=\"topic1\"></a><h1>Main window</h1></body></html>");
    shell::ReleaseHelp();
    shell::SetHelpFilePath(q(help));
    // ToolbarClick with the menu's name runs the same help action as the menu entry.
    window.ToolbarClick(QStringLiteral("mnuContents"));
    ASSERT_NE(shell::HelpInstance(), nullptr);
    QPointer<shell::Frm_Help> viewer = shell::HelpInstance()->helpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());

    // Closing the main window releases the help instance and hides or deletes its window.
    window.close();
    EXPECT_EQ(shell::HelpInstance(), nullptr);
    EXPECT_TRUE(viewer.isNull() || !viewer->isVisible());
}

// Every road of the window by keyboard alone: the keys of the toolbar, F1 for the help, Escape
// to close it, and the list holding the focus.
TEST_F(FrmMainFormTest, KeyboardAloneAddsRemovesRunsAndOpensTheHelp)
{
    Frm_MainForm& window = open();
    showActive(window);
    QTableView* list = window.listView();
    // The list holds the focus from the start, so every key below goes to it.
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Tab stays with the list (the window's one stop) instead of walking its cells.
    EXPECT_FALSE(list->tabKeyNavigation());

    const std::string a = file("keys/a.txt", "1");
    const std::string inSub = file("keys/sub/b.txt", "22");
    const std::string sub = m_dir.file("keys/sub");
    m_dialogs.paths = {q(a), q(sub)};
    // Ctrl+O and Ctrl+Shift+O take the two queued answers, a single file and then a folder.
    QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), (std::vector<std::string>{a, inSub, sub}));
    // The progress box of the folder add gives the keyboard back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    ModalAnswer<run::Frm_Run> runWindow;
    // Ctrl+R opens the run window. The answer rejects it, and the main window must then be active
    // again.
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(runWindow.seen());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    list->setCurrentIndex(list->model()->index(rowOf(a), 0));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(rows(), (std::vector<std::string>{inSub, sub}));
    // Ctrl+Shift+Delete is the REMOVEALL shortcut and empties the list.
    QTest::keyClick(list, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(rows().empty());

    const std::string help = file(
        "help/help.html", "<html><body><a name=\"topic1\"></a><h1>Main window</h1></body></html>");
    shell::ReleaseHelp();
    shell::SetHelpFilePath(q(help));
    QTest::keyClick(list, Qt::Key_F1);
    ASSERT_NE(shell::HelpInstance(), nullptr);
    QPointer<shell::Frm_Help> viewer = shell::HelpInstance()->helpWindow();
    ASSERT_NE(viewer, nullptr);
    // F1 opens the page at the main window's anchor, which is topic1 in this page.
    EXPECT_EQ(viewer->browser()->source().fragment(), QStringLiteral("topic1"));
    viewer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(viewer->browser(), Qt::Key_Escape);
    EXPECT_TRUE(viewer.isNull() || !viewer->isVisible());
    window.close();
}

// A screen reader finds the list by its name and never the hidden hand-over box.
TEST_F(FrmMainFormTest, ScreenReadersSeeTheNamedListAndNotTheHandOverBox)
{
    Frm_MainForm& window = open();
    window.show();
    QList<QObject*> seen;
    // Walks the accessibility tree recursively, checking that every child reports its own index
    // back, and collects each object reached.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        seen << node->object();
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(node->indexOfChild(child), i);
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(&window));

    EXPECT_TRUE(seen.contains(window.listView()));
    EXPECT_TRUE(seen.contains(window.statusPanel(QStringLiteral("FILEINFO"))));
    EXPECT_FALSE(seen.contains(window.findChild<QLineEdit*>("Text1")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.listView())->text(QAccessible::Name),
              QStringLiteral("Shredding list"));
    window.close();
}

// The columns keep their shares of the list's width as the window grows and shrinks, also the
// shares the user dragged them to; a long name keeps its end (the extension) when shortened.
TEST_F(FrmMainFormTest, ColumnsShareTheWidthAsTheWindowGrows)
{
    Frm_MainForm& window = open();
    window.show();
    QTableView* list = window.listView();
    // The shares are taken of the list width less 20, as at load.
    const auto listWidth = [&] { return static_cast<double>(list->width() - 20); };
    const auto expectShares = [&](double name, double folder, double size) {
        const double w = listWidth();
        EXPECT_NEAR(list->columnWidth(0), w * name, 1.0);
        EXPECT_NEAR(list->columnWidth(1), w * folder, 1.0);
        EXPECT_NEAR(list->columnWidth(2), w * size, 1.0);
    };

    window.resize(900, 500);
    // QTRY waits until the layout has given the list the central widget's width less 4, since
    // resizing takes effect only after events run.
    QTRY_COMPARE(list->width(), window.centralWidget()->width() - 4);
    EXPECT_GT(listWidth(), 800);
    expectShares(0.30, 0.50, 0.19);

    // Dragging the name column to 40 % changes its stored share. After shrinking, it keeps 40 %
    // while the other two keep theirs.
    list->horizontalHeader()->resizeSection(0, qRound(listWidth() * 0.40));
    window.resize(600, 500);
    QTRY_COMPARE(list->width(), window.centralWidget()->width() - 4);
    expectShares(0.40, 0.50, 0.19);

    const QString name = QStringLiteral("a rather long name for a scanned invoice of march.pdf");
    // Elided with the list's own mode into the column width less 8, the name must lose its start
    // or middle and keep the .pdf end.
    const QString shown =
        list->fontMetrics().elidedText(name, list->textElideMode(), list->columnWidth(0) - 8);
    EXPECT_NE(shown, name);
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".pdf"))) << shown.toStdString();
    window.close();
}

// The logo's name follows the palette, also when the desktop's theme changes while it runs.
TEST_F(FrmMainFormTest, LogoFollowsThePalette)
{
    Frm_MainForm& window = open();
    auto* logo = window.findChild<QLabel*>("Image1");
    // The dark palette is applied first and the light one second, so the logo must change at least
    // once and match the picture made for each palette.
    for (const QPalette& palette :
         {testing_support::darkPalette(), testing_support::lightPalette()}) {
        window.setPalette(palette);
        EXPECT_EQ(logo->pixmap().toImage(), controls::logoPixmap(palette).toImage());
    }
}
