// The whole road as a user walks it, on a real display (Xvfb): the program's own start sequence
// with its real windows and dialogs, driven by the keyboard alone.
//
//   orvane_main_window_e2e WORKDIR [SHOTS]
//
// It makes two folder trees and a file beside them in WORKDIR. The first tree also holds a
// project folder with a hidden .git folder (never listed, so its folder stays) and, when the
// driver starts as root, a file of root's that the user may not write: the driver then goes on
// as the user "nobody". Then, every step by a key sent to the widget that has the focus:
//   1. waits for the main window after the splash, with the focus in the list;
//   2. Ctrl+Shift+O, types the first tree's path into the folder dialog and presses Return; the
//      progress box counts while the tree is listed;
//   3. starts the program a second time (the "orvane" beside this program) with the second tree's
//      path: the running instance lists it;
//   4. Ctrl+R, Return on Start in the run window, Tab to OK in the confirmation and Space, waits
//      for the summary (which lists the file and the folders that stayed, with their reasons) and
//      presses Return on Close;
//   5. checks that all else of both trees is gone, that the file beside them is untouched and that
//      the list holds just what stayed, then quits with Ctrl+Q.
// No mouse button is pressed on the way: the driver counts every mouse button event.
// With SHOTS, the screen is saved there at each stage (main-empty, progress, main-listed,
// run-summary) with ImageMagick's import, or Qt's own grab where import is missing.
// Exit code 0 when every check held; the failures are printed.

#include "shell/frm_run.h"
#include "shell/file_list_model.h"
#include "shell/frm_main_form.h"
#include "shell/frm_splash.h"
#include "shell/frm_waiting_box.h"
#include "shell/startup_class.h"

#include "e2e_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace e2e;

void writeFile(const fs::path& path, std::size_t size, char fill)
{
    e2e::writeFile(path, std::string(size, fill));
}

// A tree of nested folders with files of several sizes, an empty file and an empty folder.
void makeTree(const fs::path& root, int folders, int filesPerFolder)
{
    fs::create_directories(root / "empty folder");
    writeFile(root / "zero length.bin", 0, 'z');
    writeFile(root / "big.dat", 300 * 1000, 'b');
    for (int f = 0; f < folders; ++f) {
        const fs::path folder =
            root / ("folder " + std::to_string(f)) / (f % 3 == 0 ? "deeper" : "");
        for (int i = 0; i < filesPerFolder; ++i)
            writeFile(folder / ("file" + std::to_string(i) + ".txt"),
                      static_cast<std::size_t>(1 + (i * 37) % 2000), 'a');
    }
}

// Everything under root, as paths relative to it.
std::set<std::string> contents(const fs::path& root)
{
    std::set<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        found.insert(fs::relative(it->path(), root).string());
    return found;
}

// The trees the road works on; made before the program starts, so that the driver can still
// give a file to root when it runs as root.
struct Trees
{
    explicit Trees(const fs::path& work)
        : first(work / "first tree"), second(work / "second tree"), beside(work / "beside.txt"),
          project(first / "project"), lockedFolder(first / "locked"),
          locked(lockedFolder / "not yours.txt")
    {
    }

    void make(bool asRoot)
    {
        makeTree(first, 20, 40);
        makeTree(second, 4, 5);
        writeFile(beside, 4321, 'k');
        besideBytes = readFile(beside);
        besideTime = fs::last_write_time(beside);
        writeFile(project / "notes.txt", 100, 'n');
        writeFile(project / ".git" / "HEAD", 23, 'h');
        writeFile(project / ".git" / "objects" / "ab" / "cdef", 300, 'o');
        gitBefore = contents(project / ".git");
        withLockedFile = asRoot;
        if (withLockedFile) {
            writeFile(locked, 777, 'r');
            lockedBytes = readFile(locked);
        }
    }

    // What must stay of the first tree after the run: the folders that still hold something
    // that was not listed or could not be shredded.
    std::set<std::string> expectedLeft() const
    {
        std::set<std::string> left = {"project", "project/.git"};
        for (const std::string& name : gitBefore)
            left.insert("project/.git/" + name);
        if (withLockedFile) {
            left.insert("locked");
            left.insert("locked/not yours.txt");
        }
        return left;
    }

    fs::path first;
    fs::path second;
    fs::path beside;
    fs::path project;
    fs::path lockedFolder;
    fs::path locked;
    std::string besideBytes;
    fs::file_time_type besideTime;
    std::string lockedBytes;
    std::set<std::string> gitBefore;
    bool withLockedFile = false;
};

// Gives the work folder to the other user, except the locked file, and goes on as that user.
bool becomeOtherUser(const fs::path& work, const fs::path& keepRoots)
{
    std::error_code error;
    const auto give = [&](const fs::path& path) {
        if (path != keepRoots && ::lchown(path.c_str(), kOtherUser, kOtherUser) != 0)
            fail("cannot give " + path.string() + " to the other user");
    };
    give(work);
    for (auto it = fs::recursive_directory_iterator(work, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        give(it->path());
    const gid_t group = kOtherUser;
    if (error || ::setgroups(1, &group) != 0 || ::setgid(kOtherUser) != 0 ||
        ::setuid(kOtherUser) != 0) {
        fail("cannot go on as the other user");
        return false;
    }
    return true;
}

// Counts every mouse button event the application sees.
class MouseButtonCounter final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (watched->isWidgetType())
                ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

class Driver final
{
public:
    Driver(fs::path work, QString shots, Trees& trees)
        : m_work(std::move(work)), m_shots(std::move(shots)), m_trees(trees)
    {
        qApp->installEventFilter(&m_mouse);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { step(); });
        m_poll.start(20);
        m_started = std::chrono::steady_clock::now();
    }

    ~Driver() { qApp->removeEventFilter(&m_mouse); }

    QWidget* makeMainWindow()
    {
        m_main = new shell::Frm_MainForm;
        return m_main;
    }

private:
    enum class Stage
    {
        WaitMain,
        ProgressPicture,
        FolderDialog,
        Adding,
        HandOver,
        RunWindow,
        Confirm,
        Running,
        Verify,
        Done,
    };

    // Runs an action from the event loop, so that a modal window it opens does not hold up step().
    static void later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    // A key as the keyboard gives it: to the widget that has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) {
            fail("no widget has the keyboard focus for key " + std::to_string(key));
            return;
        }
        QTest::keyClick(target, key, modifiers);
    }

    // The main window is in front with the list holding the focus.
    bool mainHasKeyboard() const
    {
        return m_main->isActiveWindow() && QApplication::focusWidget() == m_main->listView();
    }

    void shot(const char* name) { e2e::shot(m_shots, name); }

    // For the pictures only: a folder large enough for the progress box to stay a while is
    // listed and its picture taken from inside the search (which processes the window events
    // after every file); then the list is emptied and the folder removed, untouched by the road.
    void progressPicture()
    {
        const fs::path many = m_work / "many files";
        makeTree(many, 200, 100);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            shell::Frm_WaitingBox* box = shell::WaitingBox();
            if (box == nullptr || box->countText().toInt() < 5000)
                return;
            watch.stop();
            shot("progress");
            note("progress box showing " + box->phaseText().toStdString() +
                 box->countText().toStdString());
        });
        watch.start(0);
        m_main->HandlePathArgument(many.string());
        watch.stop();
        shot("main-many");
        m_main->toolbarButton(QStringLiteral("REMOVEALL"))->trigger();
        fs::remove_all(many);
        m_stage = Stage::FolderDialog;
    }

    bool listed(const fs::path& path) const
    {
        return m_main->listModel().rowOfKey(path.string()) >= 0;
    }

    QString fileInfo() const { return m_main->statusPanel(QStringLiteral("FILEINFO"))->text(); }

    void step()
    {
        if (std::chrono::steady_clock::now() - m_started > std::chrono::seconds(kTimeoutSeconds)) {
            fail("timed out at stage " + std::to_string(static_cast<int>(m_stage)));
            m_poll.stop();
            QCoreApplication::exit(1);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        switch (m_stage) {
        case Stage::WaitMain:
            if (m_main == nullptr || !m_main->isVisible() || m_main->windowHandle() == nullptr ||
                !m_main->windowHandle()->isExposed() || !mainHasKeyboard())
                return;
            note("main window shown, the list has the focus");
            shot("main-empty");
            check(fileInfo() == QStringLiteral("(0 items) 0 Bytes"), "empty list at start");
            if (!m_shots.isEmpty()) {
                m_stage = Stage::ProgressPicture;
                later([this] { progressPicture(); });
                return;
            }
            m_stage = Stage::FolderDialog;
            return;

        case Stage::ProgressPicture:
            return;

        case Stage::FolderDialog: {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                if (!m_folderKeySent && mainHasKeyboard()) {
                    m_folderKeySent = true;
                    later([] { press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier); });
                }
                return;
            }
            if (!dialog->isVisible() || !dialog->isActiveWindow())
                return;
            note("folder dialog open: " + dialog->windowTitle().toStdString());
            auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (name == nullptr) {
                fail("the folder dialog does not start in its name field");
                dialog->reject();
                return;
            }
            m_stage = Stage::Adding;
            const QString path = QString::fromStdString(m_trees.first.string());
            later([name, path] {
                name->selectAll();
                QTest::keyClicks(name, path);
                // A completion list that opened while typing goes first.
                if (QWidget* popup = QApplication::activePopupWidget())
                    QTest::keyClick(popup, Qt::Key_Escape);
                press(Qt::Key_Return);
            });
            return;
        }

        case Stage::Adding:
            if (modal != nullptr || m_main->folderAdd().searching() || !listed(m_trees.first) ||
                !mainHasKeyboard())
                return;
            note("first tree listed through the folder dialog: " + fileInfo().toStdString());
            check(m_main->listModel().keyAt(m_main->listModel().rowCount() - 1) ==
                      m_trees.first.string(),
                  "the folder itself is the last row");
            check(listed(m_trees.project / "notes.txt") && !listed(m_trees.project / ".git") &&
                      !listed(m_trees.project / ".git" / "HEAD"),
                  "the project is listed without its hidden .git folder");
            m_stage = Stage::HandOver;
            m_secondStart.setProgram(QCoreApplication::applicationDirPath() + "/orvane");
            m_secondStart.setArguments({QString::fromStdString(m_trees.second.string())});
            m_secondStart.setProcessChannelMode(QProcess::ForwardedChannels);
            m_secondStart.start();
            return;

        case Stage::HandOver:
            if (m_secondStart.state() != QProcess::NotRunning || !mainHasKeyboard())
                return;
            check(m_secondStart.exitStatus() == QProcess::NormalExit &&
                      m_secondStart.exitCode() == 0,
                  "the second start ends normally");
            check(listed(m_trees.second), "the second start's folder is listed");
            check(listed(m_trees.second / "folder 1" / "file0.txt"),
                  "the second start's files are listed");
            note("second tree handed over: " + fileInfo().toStdString());
            shot("main-listed");
            m_stage = Stage::RunWindow;
            later([] { press(Qt::Key_R, Qt::ControlModifier); });
            return;

        case Stage::RunWindow: {
            auto* window = qobject_cast<run::Frm_Run*>(modal);
            if (window == nullptr || !window->isVisible() || !window->isActiveWindow())
                return;
            m_run = window;
            auto* start = window->findChild<QAbstractButton*>(QStringLiteral("Button2"));
            check(start != nullptr && start->text() == QStringLiteral("Start"),
                  "the run window offers Start");
            check(QApplication::focusWidget() == start, "the run window starts on Start");
            note("run window open; Return on Start");
            m_stage = Stage::Confirm;
            later([] { press(Qt::Key_Return); });
            return;
        }

        case Stage::Confirm: {
            auto* question = qobject_cast<QMessageBox*>(modal);
            if (question == nullptr || !question->isVisible() || !question->isActiveWindow())
                return;
            check(question->text().startsWith(QStringLiteral("It's NOT possible to recover")),
                  "the confirmation question");
            QAbstractButton* ok = question->button(QMessageBox::Ok);
            check(QApplication::focusWidget() != ok, "the confirmation does not start on OK");
            m_stage = Stage::Running;
            later([ok] {
                for (int tabs = 0; tabs < 4 && QApplication::focusWidget() != ok; ++tabs)
                    press(Qt::Key_Tab);
                check(QApplication::focusWidget() == ok, "Tab reaches OK");
                note("confirmation answered OK by Space");
                press(Qt::Key_Space);
            });
            return;
        }

        case Stage::Running: {
            if (m_run.isNull()) {
                fail("the run window closed before its summary");
                m_stage = Stage::Verify;
                return;
            }
            if (m_run->shredRun().state() != run::RunState::Finished || !m_run->isActiveWindow())
                return;
            summary();
            shot("run-summary");
            auto* close = m_run->findChild<QAbstractButton*>(QStringLiteral("Button2"));
            check(close->text() == QStringLiteral("Close"), "the finished run offers Close");
            m_stage = Stage::Verify;
            later([] { press(Qt::Key_Return); });
            return;
        }

        case Stage::Verify:
            if (modal != nullptr || !mainHasKeyboard())
                return;
            verify();
            m_stage = Stage::Done;
            m_poll.stop();
            check(m_mouse.count == 0,
                  std::to_string(m_mouse.count) + " mouse button events on a keyboard-only road");
            note("Ctrl+Q");
            later([] { press(Qt::Key_Q, Qt::ControlModifier); });
            return;

        case Stage::Done:
            return;
        }
    }

    // What stayed, with its reasons: the file the user may not write and the folders that still
    // hold something.
    void summary()
    {
        const auto value = [this](const char* name) {
            return m_run->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        const QString failures =
            m_run->findChild<QPlainTextEdit*>(QStringLiteral("FailureList"))->toPlainText();
        note("summary: " + value("Label8").toStdString() + " files shredded, " +
             value("Label14").toStdString() + " errors:\n" + failures.toStdString());
        const auto line = [](const fs::path& path, const char* reason) {
            return QString::fromStdString(path.string()) + QStringLiteral(" \u2014 ") +
                   QString::fromUtf8(reason);
        };
        QStringList expected;
        if (m_trees.withLockedFile)
            expected << line(m_trees.locked, "Permission denied")
                     << line(m_trees.lockedFolder,
                             "Folder not removed: it still holds 1 item (not yours.txt)");
        expected << line(m_trees.project,
                         "Folder not removed: it still holds 1 hidden item (.git)");
        const QStringList lines = failures.split(QLatin1Char('\n'));
        for (const QString& wanted : expected)
            check(lines.contains(wanted), "the summary lists: " + wanted.toStdString());
        // And the first tree itself, which holds those.
        check(lines.size() == expected.size() + 1,
              "the summary lists nothing else but the first tree");
        check(value("Label14") == QString::number(lines.size()), "one error per failure");
    }

    void verify()
    {
        check(!fs::exists(m_trees.second), m_trees.second.string() + " is gone");
        check(contents(m_trees.first) == m_trees.expectedLeft(),
              "of the first tree only the folders holding the .git folder and the file the user "
              "may not write are left");
        for (const auto& entry : fs::directory_iterator(m_work)) {
            if (entry.path() != m_trees.beside && entry.path() != m_trees.first)
                fail("left behind: " + entry.path().string());
        }
        check(readFile(m_trees.project / ".git" / "HEAD") == std::string(23, 'h'),
              "the hidden .git folder is untouched");
        if (m_trees.withLockedFile)
            check(readFile(m_trees.locked) == m_trees.lockedBytes,
                  "the file the user may not write keeps its bytes");
        check(readFile(m_trees.beside) == m_trees.besideBytes,
              "the file beside the trees keeps its bytes");
        check(fs::last_write_time(m_trees.beside) == m_trees.besideTime,
              "the file beside the trees was not written");

        // The list keeps just what stayed.
        std::set<std::string> rows;
        for (int row = 0; row < m_main->listModel().rowCount(); ++row)
            rows.insert(m_main->listModel().keyAt(row));
        std::set<std::string> expected = {m_trees.project.string(), m_trees.first.string()};
        if (m_trees.withLockedFile)
            expected.insert({m_trees.locked.string(), m_trees.lockedFolder.string()});
        check(rows == expected, "the list holds what stayed");
        note("after the run: " + fileInfo().toStdString());
        note(g_failures == 0 ? "everything else of the trees is gone" : "checks failed");
    }

    fs::path m_work;
    QString m_shots;
    Trees& m_trees;

    MouseButtonCounter m_mouse;
    QTimer m_poll;
    std::chrono::steady_clock::time_point m_started;
    Stage m_stage = Stage::WaitMain;
    bool m_folderKeySent = false;
    QPointer<shell::Frm_MainForm> m_main;
    QPointer<run::Frm_Run> m_run;
    QProcess m_secondStart;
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

    const bool asRoot = ::geteuid() == 0;
    Trees trees(work);
    trees.make(asRoot);
    if (asRoot) {
        if (!becomeOtherUser(work, trees.locked))
            return 1;
        note("going on as user " + std::to_string(kOtherUser) + "; " + trees.locked.string() +
             " stays root's");
    } else {
        note("not root: the tree holds no file of another user");
    }

    // The program's start sees no command line: its arguments are this driver's.
    char* programOnly[] = {argv[0], nullptr};
    std::unique_ptr<Driver> driver;
    const int result = shell::Main(1, programOnly,
                                   {[] { return new shell::Frm_Splash; },
                                    [&]() -> QWidget* {
                                        driver = std::make_unique<Driver>(work, shots, trees);
                                        // Gone with the event loop, before the application.
                                        QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                                                         [&] { driver.reset(); });
                                        return driver->makeMainWindow();
                                    }});
    driver.reset();
    if (g_failures > 0)
        return 1;
    return result;
}
