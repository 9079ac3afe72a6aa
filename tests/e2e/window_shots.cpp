// Pictures of the windows for the README, taken on a real display (Xvfb; see docs_shots.sh):
//
//   orvane_window_shots OUTDIR [--dark] [--main-only] [--suffix TEXT] [--megabytes N]
//                              [--work DIR] [--help-about]
//
// The main window with a folder of papers listed (main-window), then the run window over a list
// of a large disk image, a few small files, a file that vanished after it was listed and a
// project folder holding a hidden .git folder: before Start (run-ready), while the image is
// written with its pass and the time left (run-running), paused after it (run-paused), and the
// summary with the two failures (run-summary). Each picture is the window alone. --dark runs
// Fusion with a dark palette; --main-only takes the main window only; --suffix is added to
// every file name ("-dark", "-scale2"); --work names the (empty) folder the files are made in,
// a temporary one by default; --help-about also takes the about box and the help window (at the
// run's page). Nothing here is a test: the pictures are looked at.

#include "../gui/palettes.h"
#include "shell/frm_run.h"
#include "settings/shred_settings.h"
#include "shell/chtml_help.h"
#include "shell/frm_about.h"
#include "shell/frm_help.h"
#include "shell/frm_main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, std::size_t size, char fill)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

// A large file written in blocks, so that it does not sit in memory whole.
void writeLargeFile(const fs::path& path, std::size_t megabytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const std::string block(1 << 20, 'i');
    for (std::size_t i = 0; i < megabytes; ++i)
        out << block;
}

class Shots
{
public:
    Shots(QString out, QString suffix) : m_out(std::move(out)), m_suffix(std::move(suffix)) {}

    void take(QWidget& window, const char* name)
    {
        QCoreApplication::processEvents();
        const QString file = QDir(m_out).filePath(QString::fromLatin1(name) + m_suffix + ".png");
        if (!window.grab().save(file))
            std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
    }

private:
    QString m_out;
    QString m_suffix;
};

void waitShown(QWidget& window)
{
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "%s was not shown in time\n", window.metaObject()->className());
}

template <typename T> T* child(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s OUTDIR [--dark] [--main-only] [--suffix TEXT] [--megabytes N] "
                     "[--work DIR]\n",
                     argv[0]);
        return 2;
    }
    const QString out = QDir(args[1]).absolutePath();
    QDir().mkpath(out);
    const bool dark = args.contains(QStringLiteral("--dark"));
    const bool mainOnly = args.contains(QStringLiteral("--main-only"));
    const auto option = [&](const char* name, const QString& fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const QString suffix = option("--suffix", QString());
    const auto megabytes = static_cast<std::size_t>(option("--megabytes", "3000").toInt());
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(testing_support::darkPalette());
    }
    Shots shots(out, suffix);

    QTemporaryDir temp;
    const fs::path work = option("--work", temp.path()).toStdString();
    const fs::path papers = work / "Old papers";
    const char* paperNames[] = {"Invoice 2019-03 Garden centre.pdf",
                                "Invoice 2019-07 Plumber.pdf",
                                "Bank statement 2019 Q4.pdf",
                                "Tax return 2018.ods",
                                "Payslip 2019-11.pdf",
                                "Scan of passport (old).jpg",
                                "Lease contract Elm Street.odt"};
    std::size_t size = 20000;
    for (const char* name : paperNames) {
        writeFile(papers / name, size, 'p');
        size = size * 7 / 3 % 900000 + 12000;
    }
    writeFile(papers / "Letters" / "To the landlord.odt", 18000, 'l');
    writeFile(papers / "Letters" / "Complaint about the heating.odt", 26000, 'l');

    shell::Frm_MainForm main;
    // The default settings (there is no settings file beside this program).
    CurrentSettings = kDefaultSettings;
    main.UpdateFileInfo();
    main.HandlePathArgument(papers.string());
    main.show();
    waitShown(main);
    shots.take(main, "main-window");
    if (args.contains(QStringLiteral("--help-about"))) {
        shell::Frm_About about(&main);
        about.show();
        waitShown(about);
        shots.take(about, "about");
        about.close();
        shell::Frm_Help help;
        help.openTopic(shell::HelpFilePath(), shell::kHelpTopicRunWindow);
        help.show();
        waitShown(help);
        shots.take(help, "help");
    }
    if (mainOnly)
        return 0;

    // The run: a disk image large enough to be seen at work, small files, one that vanished
    // after it was listed and a project folder that keeps its hidden .git folder.
    main.toolbarButton(QStringLiteral("REMOVEALL"))->trigger();
    const fs::path image = work / "Backups" / "old laptop disk.img";
    writeLargeFile(image, megabytes);
    writeFile(work / "Backups" / "notes.txt", 3000, 'n');
    writeFile(work / "Backups" / "vanished.txt", 100, 'v');
    writeFile(work / "project" / "draft.txt", 5000, 'd');
    writeFile(work / "project" / ".git" / "HEAD", 23, 'h');
    main.HandlePathArgument(image.string());
    main.HandlePathArgument((work / "Backups" / "notes.txt").string());
    main.HandlePathArgument((work / "Backups" / "vanished.txt").string());
    main.HandlePathArgument((work / "project").string());
    fs::remove(work / "Backups" / "vanished.txt");

    CurrentSettings.SHREDCONFIRM = false;
    run::Frm_Run window(main.fileList(), main.listView(), &main);
    QSignalSpy opened(&window, &run::Frm_Run::opened);
    window.show();
    opened.wait();
    waitShown(window);
    shots.take(window, "run-ready");

    auto* button2 = child<QAbstractButton>(window, "Button2");
    auto* pass = child<QLabel>(window, "PassLabel");
    auto* timeLeft = child<QLabel>(window, "TimeLeftLabel");
    // While the image is written (the run takes the window's events now and then): once the
    // second pass shows with the time left, the picture, then Pause.
    QTimer watch;
    bool running = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (running || !pass->text().startsWith(QStringLiteral("pass 2")) ||
            timeLeft->text().isEmpty())
            return;
        running = true;
        shots.take(window, "run-running");
        button2->click();
    });
    watch.start(10);
    button2->click();
    watch.stop();
    if (!running)
        std::fprintf(stderr, "the image was written before its second pass could be seen: "
                             "give more --megabytes\n");
    shots.take(window, "run-paused");

    button2->click();
    shots.take(window, "run-summary");
    return window.shredRun().state() == run::RunState::Finished && running ? 0 : 1;
}
