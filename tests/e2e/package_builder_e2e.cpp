// A package made in the package builder and run from the main window, on a real display (Xvfb),
// with the program's own windows and dialogs driven by the mouse and the keyboard.
//
//   orvane_package_builder_e2e WORKDIR [SHOTS]
//
// In WORKDIR it makes a file to shred, a folder tree with .tmp files among others and a file
// beside them. Then:
//   1. File > Package Builder on the main window, by the mouse;
//   2. ADD, types the file's path into the task editor and presses Return (OK);
//   3. ADD, clicks the "Folders" tab, the folder box, option 3 and the mask box, types the
//      folder and "TMP" and clicks OK;
//   4. SAVE, types the package's name without an extension into the save dialog and presses
//      Return; then File > Exit closes the builder without a question;
//   5. OPEN on the main window, types the saved package's path, Return; the list holds the
//      package as one entry;
//   6. Ctrl+R, Return on Start, OK on the confirmation, Return on Close of the summary;
//   7. checks that the file and the .tmp files are gone and that nothing else changed.
// With SHOTS, the screen is saved there at each stage (builder-tasks, editor-file,
// editor-folders, main-package). Exit code 0 when every check held; the failures are printed.

#include "package/package_builder.h"
#include "shell/file_list_model.h"
#include "shell/frm_dialog_editor.h"
#include "shell/frm_main_form.h"
#include "shell/frm_package_builder.h"
#include "shell/frm_run.h"
#include "shell/frm_splash.h"
#include "shell/startup_class.h"

#include "e2e_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// Every file under root with its bytes, and every folder with an empty text, by relative path.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    // Each entry is keyed by its path relative to root; without an error_code the iterator throws
    // when root is missing or cannot be read.
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        // Files compare by their full bytes and folders by the "<folder>" marker only, so a folder
        // counts as changed only when it appears or disappears.
        found[name] = entry.is_directory() ? std::string("<folder>") : readFile(entry.path());
    }
    return found;
}

// Runs an action from the event loop, so that a modal window it opens does not hold up step().
void later(std::function<void()> action)
{
    // A zero-time single shot runs the action after step() returns; an action that opens a modal
    // window then waits in that window's own loop, where m_poll keeps firing, so step() still sees
    // each new stage.
    QTimer::singleShot(0, std::move(action));
}

// A null QPoint (0, 0) means the widget's center, so a click exactly at the top-left corner cannot
// be asked for.
void click(QWidget* widget, QPoint at = QPoint())
{
    if (widget == nullptr) {
        fail("nothing to click");
        return;
    }
    // One left button press and release with no modifiers, sent synchronously to the widget.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// A key as the keyboard gives it: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys go where a real keyboard would send them, so a key lands on the wrong widget when the
    // focus is not where the road expects it.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        fail("no widget has the keyboard focus for key " + std::to_string(key));
        return;
    }
    QTest::keyClick(target, key, modifiers);
}

// Types text into the dialog's file name field and presses Return.
void typeIntoFileDialog(QFileDialog* dialog, const QString& path)
{
    // The focused line edit must belong to this dialog; a field focused in another window would
    // otherwise take the path.
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (name == nullptr || !dialog->isAncestorOf(name)) {
        fail("the file dialog does not start in its name field");
        // Rejecting closes the dialog, so the road does not hang inside it; the next stage then
        // waits until the timeout.
        dialog->reject();
        return;
    }
    // Selecting first makes the typed path replace any name the dialog already shows.
    name->selectAll();
    QTest::keyClicks(name, path);
    // A completion popup opened while typing would take the Return, so Escape closes it first.
    if (QWidget* popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    press(Qt::Key_Return);
}

// Opens a menu of a menu bar and clicks one of its entries, by the mouse.
void chooseMenu(QMenuBar* bar, const QString& menuName, const QString& entryName)
{
    // The menu is found by its object name among the bar's children, not by its title.
    auto* menu = bar->findChild<QMenu*>(menuName);
    if (menu == nullptr) {
        fail("no menu " + menuName.toStdString());
        return;
    }
    // Clicking the menu's title on the bar opens its popup; the entry is looked up only after
    // that.
    click(bar, bar->actionGeometry(menu->menuAction()).center());
    QAction* entry = nullptr;
    // On duplicate object names the last entry of that name wins.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == entryName)
            entry = action;
    }
    // An unopened menu also counts as failure, because its entry's geometry would point at
    // nothing.
    if (entry == nullptr || !menu->isVisible()) {
        fail("the menu " + menuName.toStdString() + " does not offer " + entryName.toStdString());
        menu->close();
        return;
    }
    // Clicking the entry's center triggers its action, which may open a modal window handled by
    // later stages.
    click(menu, menu->actionGeometry(entry).center());
}

// Looks the action up by object name in every tool bar of the window and returns its tool button;
// nullptr when no action has that name, and click() reports a null as a failure.
QWidget* toolbarWidget(QWidget* window, const QString& key)
{
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->objectName() == key)
                return bar->widgetForAction(action);
        }
    }
    return nullptr;
}

// A widget is ready for input: visible, in the active window.
bool ready(const QWidget* widget)
{
    // A null widget is never ready, so the qobject_cast results in step() can be passed in
    // unchecked.
    return widget != nullptr && widget->isVisible() && widget->isActiveWindow();
}

class Driver final
{
public:
    // The files are made here, inside the window factory, that is, after the settings file exists;
    // three .tmp files in two levels (one spelled .TMP) must go, while keep.txt, keep.doc and
    // beside.txt must stay.
    Driver(fs::path work, QString shots) : m_work(std::move(work)), m_shots(std::move(shots))
    {
        m_single = m_work / "single.txt";
        m_tree = m_work / "tree";
        m_package = m_work / "tasks.pbf";
        writeFile(m_single, std::string(5000, 's'));
        writeFile(m_tree / "a.tmp", std::string(100, 'a'));
        writeFile(m_tree / "b.TMP", std::string(200, 'b'));
        writeFile(m_tree / "keep.txt", std::string(300, 'k'));
        writeFile(m_tree / "sub" / "c.tmp", std::string(400, 'c'));
        writeFile(m_tree / "sub" / "keep.doc", std::string(500, 'd'));
        writeFile(m_work / "beside.txt", std::string(600, 'x'));
        // Taken before the package is saved, so tasks.pbf is not part of it; verify() allows for
        // it on its own.
        m_before = snapshot(m_work);

        // Polling every 20 ms drives the whole road; the timer also fires inside nested modal
        // loops.
        QObject::connect(&m_poll, &QTimer::timeout, [this] { step(); });
        m_poll.start(20);
        m_started = std::chrono::steady_clock::now();
    }

    // Called by the start sequence's main window factory; m_main is a QPointer, so it becomes null
    // if the window is destroyed.
    QWidget* makeMainWindow()
    {
        m_main = new shell::Frm_MainForm;
        return m_main;
    }

private:
    // Each stage either returns to wait for its window, or sets the next stage before queuing its
    // action, so that a later poll never sends the same input twice.
    enum class Stage
    {
        WaitMain,
        Builder,
        AddFile,
        FileAdded,
        AddFolder,
        FolderAdded,
        SaveDialog,
        Saved,
        BuilderClosed,
        OpenDialog,
        Listed,
        RunWindow,
        Confirm,
        Running,
        Verify,
        Done,
    };

    void shot(const char* name) { e2e::shot(m_shots, name); }

    // Valid only once the Builder stage has stored m_builder.
    int builderRows() const { return m_builder->listView()->model()->rowCount(); }

    void step()
    {
        // Measured from the Driver's construction; exit(1) ends the event loop, Main returns, and
        // main() then returns 1 because a failure is counted.
        if (std::chrono::steady_clock::now() - m_started > std::chrono::seconds(kTimeoutSeconds)) {
            fail("timed out at stage " + std::to_string(static_cast<int>(m_stage)));
            m_poll.stop();
            QCoreApplication::exit(1);
            return;
        }
        // Read once per poll; every stage decides by which modal window, if any, is active.
        QWidget* modal = QApplication::activeModalWidget();
        switch (m_stage) {
        case Stage::WaitMain:
            // The window must be exposed as well as visible, so that clicks on its menu bar reach
            // a mapped window.
            if (m_main == nullptr || !ready(m_main) || m_main->windowHandle() == nullptr ||
                !m_main->windowHandle()->isExposed())
                return;
            note("main window shown; File > Package Builder");
            m_stage = Stage::Builder;
            later([this] {
                chooseMenu(m_main->menuBar(), QStringLiteral("mnuFile"),
                           QStringLiteral("mnuPackage"));
            });
            return;

        case Stage::Builder: {
            // The cast is null while another window, or none, is modal; ready() turns that into
            // waiting.
            auto* builder = qobject_cast<shell::Frm_PackageBuilder*>(modal);
            if (!ready(builder))
                return;
            m_builder = builder;
            check(builder->windowTitle() == QStringLiteral("Package Builder"), "builder title");
            check(builderRows() == 0, "the builder opens with an empty package");
            check(!toolbarWidget(builder, QStringLiteral("SAVE"))->isEnabled(),
                  "SAVE is disabled on an empty package");
            note("builder open; ADD");
            m_stage = Stage::AddFile;
            later([builder] { click(toolbarWidget(builder, QStringLiteral("ADD"))); });
            return;
        }

        case Stage::AddFile: {
            auto* editor = qobject_cast<shell::Frm_DialogEditor*>(modal);
            // Waits until the file box holds the focus, because the typing below goes to the focus
            // widget.
            if (!ready(editor) || QApplication::focusWidget() != editor->fileBox())
                return;
            note("task editor open on the File tab; typing the file and Return");
            m_stage = Stage::FileAdded;
            const QString path = QString::fromStdString(m_single.string());
            later([this, path] {
                // The keys reach the file box, and Return then answers the editor as its OK does.
                QTest::keyClicks(QApplication::focusWidget(), path);
                shot("editor-file");
                press(Qt::Key_Return);
            });
            return;
        }

        case Stage::FileAdded:
            // The editor has closed once the builder is the modal window again and lists exactly
            // one task.
            if (modal != m_builder.data() || !ready(m_builder) || builderRows() != 1)
                return;
            note("one task listed; ADD again");
            m_stage = Stage::AddFolder;
            later([this] { click(toolbarWidget(m_builder, QStringLiteral("ADD"))); });
            return;

        case Stage::AddFolder: {
            auto* editor = qobject_cast<shell::Frm_DialogEditor*>(modal);
            if (!ready(editor))
                return;
            note("task editor open; the Folders tab, option 3 and the mask TMP");
            m_stage = Stage::FolderAdded;
            const QString path = QString::fromStdString(m_tree.string());
            later([this, editor, path] {
                QTabBar* tabs = editor->tabs()->tabBar();
                // The second tab (index 1) is the Folders tab the road names.
                click(tabs, tabs->tabRect(1).center());
                click(editor->folderBox());
                // Clicking the box gives it the focus, so the typed folder path reaches it.
                QTest::keyClicks(QApplication::focusWidget(), path);
                QRadioButton* option = editor->option(3);
                // Clicks 6 pixels from the left edge, at half the height, where the radio button's
                // indicator is drawn, not on the middle of its text.
                click(option, QPoint(6, option->height() / 2));
                click(editor->maskBox());
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TMP"));
                shot("editor-folders");
                click(editor->okButton());
            });
            return;
        }

        case Stage::FolderAdded:
            if (modal != m_builder.data() || !ready(m_builder) || builderRows() != 2)
                return;
            // Row 1 is the folder task; column 1 holds its description.
            check(m_builder->listView()->model()->index(1, 1).data().toString() ==
                      QStringLiteral("Delete only files with a masking extension in folder an "
                                     "in all subfolders"),
                  "the folder task's description");
            shot("builder-tasks");
            note("two tasks listed; SAVE");
            m_stage = Stage::SaveDialog;
            later([this] { click(toolbarWidget(m_builder, QStringLiteral("SAVE"))); });
            return;

        case Stage::SaveDialog: {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!ready(dialog))
                return;
            note("save dialog open: typing the name without an extension");
            m_stage = Stage::Saved;
            // Typed without its extension: the builder adds it.
            const QString path = QString::fromStdString((m_work / "tasks").string());
            later([dialog, path] { typeIntoFileDialog(dialog, path); });
            return;
        }

        case Stage::Saved:
            if (modal != m_builder.data() || !ready(m_builder) || !fs::exists(m_package))
                return;
            // A package the builder still counts as changed would make File > Exit ask a question;
            // BuilderClosed treats such a question as a failure.
            check(!m_builder->isChanged(), "the builder knows the package is saved");
            note("package saved as " + m_package.string() + "; File > Exit");
            m_stage = Stage::BuilderClosed;
            later([this] {
                chooseMenu(m_builder->findChild<QMenuBar*>(), QStringLiteral("mnuFile"),
                           QStringLiteral("mnuExit"));
            });
            return;

        case Stage::BuilderClosed:
            if (qobject_cast<QMessageBox*>(modal) != nullptr) {
                fail("a question on leaving a saved package");
                // QMessageBox derives from QDialog, so the static cast holds; rejecting lets the
                // road go on.
                later([modal] { static_cast<QDialog*>(modal)->reject(); });
                return;
            }
            if (modal != nullptr || !ready(m_main))
                return;
            note("builder closed; OPEN on the main window");
            m_stage = Stage::OpenDialog;
            later([this] { click(toolbarWidget(m_main, QStringLiteral("OPEN"))); });
            return;

        case Stage::OpenDialog: {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!ready(dialog))
                return;
            note("open dialog: typing the package's path");
            m_stage = Stage::Listed;
            const QString path = QString::fromStdString(m_package.string());
            later([dialog, path] { typeIntoFileDialog(dialog, path); });
            return;
        }

        case Stage::Listed:
            // The package counts as listed only as the single row, whose key is the package file's
            // path.
            if (modal != nullptr || !ready(m_main) || m_main->listModel().rowCount() != 1)
                return;
            check(m_main->listModel().keyAt(0) == m_package.string(),
                  "the package is listed as one entry");
            shot("main-package");
            note("package listed; Ctrl+R");
            m_stage = Stage::RunWindow;
            later([this] {
                // The focus is set on the list first, so that Ctrl+R reaches a widget of the main
                // window.
                m_main->listView()->setFocus();
                press(Qt::Key_R, Qt::ControlModifier);
            });
            return;

        case Stage::RunWindow: {
            auto* window = qobject_cast<run::Frm_Run*>(modal);
            if (!ready(window))
                return;
            m_run = window;
            note("run window open; Return on Start");
            m_stage = Stage::Confirm;
            later([] { press(Qt::Key_Return); });
            return;
        }

        case Stage::Confirm: {
            auto* question = qobject_cast<QMessageBox*>(modal);
            if (!ready(question))
                return;
            note("confirmation answered OK by the mouse");
            m_stage = Stage::Running;
            // The OK button is looked up now; the queued click then uses that pointer.
            QAbstractButton* ok = question->button(QMessageBox::Ok);
            later([ok] { click(ok); });
            return;
        }

        case Stage::Running:
            if (m_run.isNull()) {
                fail("the run window closed before its summary");
                m_stage = Stage::Verify;
                return;
            }
            // Waits for the run to finish and for the run window to be active again, so that
            // Return reaches its Close.
            if (m_run->shredRun().state() != run::RunState::Finished || !m_run->isActiveWindow())
                return;
            note("run finished; Return on Close");
            m_stage = Stage::Verify;
            later([] { press(Qt::Key_Return); });
            return;

        case Stage::Verify:
            // No modal window and the main window active means the run window has closed.
            if (modal != nullptr || !ready(m_main))
                return;
            verify();
            m_stage = Stage::Done;
            m_poll.stop();
            // Ending the loop emits aboutToQuit, which destroys the Driver, and Main then returns
            // its code.
            later([] { QCoreApplication::exit(0); });
            return;

        case Stage::Done:
            return;
        }
    }

    void verify()
    {
        // What should remain: the snapshot from before, less the file and the three .tmp files the
        // two tasks name.
        std::map<std::string, std::string> expected = m_before;
        for (const char* gone : {"single.txt", "tree/a.tmp", "tree/b.TMP", "tree/sub/c.tmp"})
            expected.erase(gone);
        std::map<std::string, std::string> after = snapshot(m_work);
        // erase returns 1 only when the package existed; removing it keeps it out of the
        // left-behind check.
        check(after.erase("tasks.pbf") == 1, "the package file stays");
        // Any entry that was not expected, or whose bytes differ, is a failure.
        for (const auto& [name, bytes] : after) {
            const auto it = expected.find(name);
            if (it == expected.end())
                fail("left behind: " + name);
            else if (it->second != bytes)
                fail("changed: " + name);
        }
        // Any expected entry that is missing was removed though no task named it.
        for (const auto& [name, bytes] : expected) {
            if (after.find(name) == after.end())
                fail("gone though no task named it: " + name);
        }
        note(g_failures == 0 ? "the package's files are gone and nothing else changed"
                             : "checks failed");
    }

    fs::path m_work;
    QString m_shots;
    fs::path m_single;
    fs::path m_tree;
    fs::path m_package;
    std::map<std::string, std::string> m_before;

    QTimer m_poll;
    std::chrono::steady_clock::time_point m_started;
    Stage m_stage = Stage::WaitMain;
    QPointer<shell::Frm_MainForm> m_main;
    QPointer<shell::Frm_PackageBuilder> m_builder;
    QPointer<run::Frm_Run> m_run;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WORKDIR [SHOTS]\n", argv[0]);
        return 2;
    }
    const fs::path work = fs::absolute(argv[1]);
    const QString shots = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    fs::create_directories(work);
    // Root goes on as another user, so the run meets the permissions a user has.
    if (::geteuid() == 0) {
        const gid_t group = kOtherUser;
        // The groups are set first and the user id last: after setuid a process no longer root may
        // not change its groups or group id.
        if (::setgroups(1, &group) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
            fail("cannot go on as the other user");
            return 1;
        }
    }

    // With argc 1 the start sequence sees an empty argument text, so WORKDIR and SHOTS are not
    // taken for a path to list.
    char* programOnly[] = {argv[0], nullptr};
    // The Driver is made inside the main window factory, so that its files, its timer and its
    // clock start only when the start sequence asks for the main window.
    std::unique_ptr<Driver> driver;
    const int result = shell::Main(1, programOnly,
                                   {[] { return new shell::Frm_Splash; },
                                    [&]() -> QWidget* {
                                        driver = std::make_unique<Driver>(work, shots);
                                        // Destroying the Driver on aboutToQuit stops its timer
                                        // while the application object still exists.
                                        QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                                                         [&] { driver.reset(); });
                                        return driver->makeMainWindow();
                                    }});
    // Resets again when the loop ended without aboutToQuit having destroyed the Driver; a second
    // reset does nothing.
    driver.reset();
    // A failed check wins over Main's own exit code.
    if (g_failures > 0)
        return 1;
    return result;
}
