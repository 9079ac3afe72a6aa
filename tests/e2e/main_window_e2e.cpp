// The whole road as a user walks it, on a real display (Xvfb): the program's own start sequence
// with its real windows and dialogs, driven by mouse clicks and typing.
//
//   orvane_main_window_e2e WORKDIR [SHOTS]
//
// It makes two folder trees and a file beside them in WORKDIR, then
//   1. waits for the main window after the splash;
//   2. clicks MULTIPLE, types the first tree's path into the folder dialog and chooses it; the
//      progress box counts while the tree is listed;
//   3. starts the program a second time (the "orvane" beside this program) with the second tree's
//      path: the running instance lists it;
//   4. clicks RUN, then Start in the run window, answers the confirmation with OK, waits for the
//      summary and clicks Close;
//   5. checks that both trees are gone, files and folders, that the file beside them is untouched
//      and that the list is empty, then closes the main window.
// With SHOTS, the screen is saved there at each stage (main-empty, progress, main-listed,
// run-summary) with ImageMagick's import, or Qt's own grab where import is missing.
// Exit code 0 when every check held; the failures are printed.

#include "run/frm_run.h"
#include "shell/file_list_model.h"
#include "shell/frm_main_form.h"
#include "shell/frm_splash.h"
#include "shell/frm_waiting_box.h"
#include "shell/startup_class.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 90;

int g_failures = 0;

void fail(const std::string& what)
{
    ++g_failures;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
}

void check(bool condition, const std::string& what)
{
    if (!condition)
        fail(what);
}

void note(const std::string& what)
{
    std::printf("%s\n", what.c_str());
    std::fflush(stdout);
}

void writeFile(const fs::path& path, std::size_t size, char fill)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

class Driver final
{
public:
    Driver(fs::path work, QString shots) : m_work(std::move(work)), m_shots(std::move(shots))
    {
        m_first = m_work / "first tree";
        m_second = m_work / "second tree";
        m_beside = m_work / "beside.txt";
        makeTree(m_first, 20, 40);
        makeTree(m_second, 4, 5);
        writeFile(m_beside, 4321, 'k');
        m_besideBytes = readFile(m_beside);
        m_besideTime = fs::last_write_time(m_beside);

        QObject::connect(&m_poll, &QTimer::timeout, [this] { step(); });
        m_poll.start(20);
        m_started = std::chrono::steady_clock::now();
    }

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

    void click(QWidget* widget)
    {
        QTest::mouseMove(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    void clickToolbar(const char* key)
    {
        QAction* action = m_main->toolbarButton(QString::fromLatin1(key));
        QWidget* button = m_main->findChild<QToolBar*>("Toolbar1")->widgetForAction(action);
        check(button != nullptr && button->isEnabled(), std::string(key) + " can be clicked");
        if (button != nullptr)
            click(button);
    }

    void shot(const char* name)
    {
        if (m_shots.isEmpty())
            return;
        QCoreApplication::processEvents();
        const QString file = QDir(m_shots).filePath(QString::fromLatin1(name) + ".png");
        const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
        if (!import.isEmpty() && QProcess::execute(import, {QStringLiteral("-window"),
                                                            QStringLiteral("root"), file}) == 0)
            return;
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    }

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
        clickToolbar("REMOVEALL");
        fs::remove_all(many);
        m_stage = Stage::FolderDialog;
        clickToolbar("MULTIPLE");
    }

    bool listed(const fs::path& path) const
    {
        return m_main->listModel().rowOfKey(path.string()) >= 0;
    }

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
                !m_main->windowHandle()->isExposed())
                return;
            note("main window shown");
            shot("main-empty");
            check(m_main->statusPanel(QStringLiteral("FILEINFO"))->text() ==
                      QStringLiteral("(0 items) 0 Bytes"),
                  "empty list at start");
            if (!m_shots.isEmpty()) {
                m_stage = Stage::ProgressPicture;
                later([this] { progressPicture(); });
                return;
            }
            m_stage = Stage::FolderDialog;
            later([this] { clickToolbar("MULTIPLE"); });
            return;

        case Stage::ProgressPicture:
            return;

        case Stage::FolderDialog: {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr || !dialog->isVisible())
                return;
            note("folder dialog open: " + dialog->windowTitle().toStdString());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (name == nullptr || buttons == nullptr) {
                fail("folder dialog without a name field or buttons");
                dialog->reject();
                return;
            }
            m_stage = Stage::Adding;
            const QString path = QString::fromStdString(m_first.string());
            later([this, name, buttons, path] {
                name->clear();
                QTest::keyClicks(name, path);
                QAbstractButton* choose = buttons->button(QDialogButtonBox::Open);
                if (choose == nullptr)
                    choose = buttons->button(QDialogButtonBox::Ok);
                click(choose);
            });
            return;
        }

        case Stage::Adding:
            if (modal != nullptr || m_main->folderAdd().searching() || !listed(m_first))
                return;
            note("first tree listed through the folder dialog: " +
                 m_main->statusPanel(QStringLiteral("FILEINFO"))->text().toStdString());
            check(m_main->listModel().keyAt(m_main->listModel().rowCount() - 1) == m_first.string(),
                  "the folder itself is the last row");
            m_stage = Stage::HandOver;
            m_secondStart.setProgram(QCoreApplication::applicationDirPath() + "/orvane");
            m_secondStart.setArguments({QString::fromStdString(m_second.string())});
            m_secondStart.setProcessChannelMode(QProcess::ForwardedChannels);
            m_secondStart.start();
            return;

        case Stage::HandOver:
            if (m_secondStart.state() != QProcess::NotRunning)
                return;
            check(m_secondStart.exitStatus() == QProcess::NormalExit &&
                      m_secondStart.exitCode() == 0,
                  "the second start ends normally");
            check(listed(m_second), "the second start's folder is listed");
            check(listed(m_second / "folder 1" / "file0.txt"),
                  "the second start's files are listed");
            note("second tree handed over: " +
                 m_main->statusPanel(QStringLiteral("FILEINFO"))->text().toStdString());
            shot("main-listed");
            m_stage = Stage::RunWindow;
            later([this] { clickToolbar("RUN"); });
            return;

        case Stage::RunWindow: {
            auto* window = qobject_cast<run::Frm_Run*>(modal);
            if (window == nullptr || !window->isVisible())
                return;
            m_run = window;
            auto* start = window->findChild<QAbstractButton*>(QStringLiteral("Button2"));
            check(start != nullptr && start->text() == QStringLiteral("Start"),
                  "the run window offers Start");
            note("run window open; pressing Start");
            m_stage = Stage::Confirm;
            later([this, start] { click(start); });
            return;
        }

        case Stage::Confirm: {
            auto* question = qobject_cast<QMessageBox*>(modal);
            if (question == nullptr || !question->isVisible())
                return;
            check(question->text().startsWith(QStringLiteral("It's NOT possible to recover")),
                  "the confirmation question");
            note("confirmation answered OK");
            m_stage = Stage::Running;
            QAbstractButton* ok = question->button(QMessageBox::Ok);
            later([this, ok] { click(ok); });
            return;
        }

        case Stage::Running: {
            if (m_run.isNull()) {
                fail("the run window closed before its summary");
                m_stage = Stage::Verify;
                return;
            }
            if (m_run->shredRun().state() != run::RunState::Finished)
                return;
            auto* shredded = m_run->findChild<QLabel*>(QStringLiteral("Label8"));
            auto* errors = m_run->findChild<QLabel*>(QStringLiteral("Label14"));
            note("summary: " + shredded->text().toStdString() + " files shredded, " +
                 errors->text().toStdString() + " errors");
            check(errors->text() == QStringLiteral("0"), "no errors in the summary");
            shot("run-summary");
            auto* close = m_run->findChild<QAbstractButton*>(QStringLiteral("Button2"));
            check(close->text() == QStringLiteral("Close"), "the finished run offers Close");
            m_stage = Stage::Verify;
            later([this, close] { click(close); });
            return;
        }

        case Stage::Verify:
            if (modal != nullptr)
                return;
            verify();
            m_stage = Stage::Done;
            m_poll.stop();
            later([this] {
                m_main->close();
                QCoreApplication::exit(g_failures == 0 ? 0 : 1);
            });
            return;

        case Stage::Done:
            return;
        }
    }

    void verify()
    {
        for (const fs::path& tree : {m_first, m_second})
            check(!fs::exists(tree), tree.string() + " is gone");
        std::error_code error;
        int left = 0;
        for (const auto& entry : fs::directory_iterator(m_work, error)) {
            if (entry.path() != m_beside) {
                ++left;
                fail("left behind: " + entry.path().string());
            }
        }
        check(left == 0 && !error, "nothing but the file beside the trees remains");
        check(readFile(m_beside) == m_besideBytes, "the file beside the trees keeps its bytes");
        check(fs::last_write_time(m_beside) == m_besideTime,
              "the file beside the trees was not written");
        check(m_main->listModel().rowCount() == 0, "the list is empty after the run");
        check(m_main->statusPanel(QStringLiteral("FILEINFO"))->text() ==
                  QStringLiteral("(0 items) 0 Bytes"),
              "the status bar shows the empty list");
        note(g_failures == 0 ? "every file and folder of the trees is gone" : "checks failed");
    }

    fs::path m_work;
    QString m_shots;
    fs::path m_first;
    fs::path m_second;
    fs::path m_beside;
    std::string m_besideBytes;
    fs::file_time_type m_besideTime;

    QTimer m_poll;
    std::chrono::steady_clock::time_point m_started;
    Stage m_stage = Stage::WaitMain;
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

    // The program's start sees no command line: its arguments are this driver's.
    char* programOnly[] = {argv[0], nullptr};
    std::unique_ptr<Driver> driver;
    const int result = shell::Main(1, programOnly,
                                   {[] { return new shell::Frm_Splash; },
                                    [&]() -> QWidget* {
                                        driver = std::make_unique<Driver>(work, shots);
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
