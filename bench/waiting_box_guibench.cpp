// Times adding a large folder to the shredding list the way the main window does it (FolderAdd
// into the file list, its Qt row model and a table view with redrawing suspended), once without
// the progress box and once with it, the box painting its count at every event or at most once
// per frame.
//
//   orvane_waiting_box_guibench [files] [folders] [--tree DIR] [--rounds N]
//
// Default 100000 files in 1000 folders, 3 rounds of each kind (the median is printed). The tree is
// made under the system's temporary folder and removed at the end; with --tree it is made in DIR
// when DIR does not exist yet, and kept. Runs on the platform in QT_QPA_PLATFORM, offscreen when
// that is unset; under Xvfb (QT_QPA_PLATFORM=xcb) the box's paints reach an X server.

#include "gather/folder_recursion.h"
#include "list/file_list.h"
#include "shell/file_list_model.h"
#include "list/folder_add.h"
#include "shell/frm_waiting_box.h"

#include "bench_support.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts the paints of the box's count label.
class PaintCounter final : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    long paints = 0;
};

enum class Box
{
    None,
    EveryEvent,
    OncePerFrame,
};

// The main window's side of a folder add, with or without the box.
class BenchView final : public filelist::FolderAddView
{
public:
    BenchView(QTableView& view, shell::FileListModel& model, Box box)
        : m_view(view), m_model(model), m_box(box)
    {
    }

    void setBusy(bool) override {}
    void ShowWaitingBox(bool show) override
    {
        if (m_box == Box::None)
            return;
        shell::ShowWaitingBox(show);
        if (shell::Frm_WaitingBox* box = shell::WaitingBox(); show && box != nullptr) {
            box->setPaintInterval(m_box == Box::EveryEvent ? 0 : 16);
            box->findChild<QLabel*>(QStringLiteral("Label4"))->installEventFilter(&counter);
        }
    }
    void showSearchProgress(filelist::SearchPhase phase, std::int32_t count) override
    {
        if (shell::Frm_WaitingBox* box = shell::WaitingBox())
            box->showSearchProgress(QString::fromLatin1(filelist::SearchPhaseText(phase)), count);
    }
    void suspendListRedraw(bool suspended) override
    {
        m_view.setUpdatesEnabled(!suspended);
        m_model.setBulkInsert(suspended);
    }
    void yield() override { QCoreApplication::processEvents(); }
    void UpdateFileInfo() override {}

    PaintCounter counter;

private:
    QTableView& m_view;
    shell::FileListModel& m_model;
    Box m_box;
};

struct Result
{
    double seconds;
    long paints;
    int rows;
};

Result addOnce(const fs::path& root, Box box)
{
    shell::FileListModel model;
    filelist::FileList list(&model);
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.resize(480, 300);
    view.show();
    QCoreApplication::processEvents();

    BenchView bench(view, model, box);
    filelist::FolderAdd add(list, bench);
    const auto start = std::chrono::steady_clock::now();
    add.AddFolderToList(root.string());
    QCoreApplication::processEvents();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, bench.counter.paints, model.rowCount()};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    long files = 100000;
    long folders = 1000;
    int rounds = 3;
    std::string tree;
    int number = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tree" && i + 1 < argc)
            tree = argv[++i];
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (number++ == 0)
            files = std::atol(argv[i]);
        else
            folders = std::atol(argv[i]);
    }
    if (files <= 0 || folders <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [files] [folders] [--tree DIR] [--rounds N]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);

    const bool keep = !tree.empty();
    const fs::path root =
        keep ? fs::path(tree)
             : fs::temp_directory_path() / ("orvane-box-bench-" + std::to_string(::getpid()));
    if (!fs::exists(root)) {
        fs::create_directories(root);
        std::printf("making %ld files in %ld folders under %s\n", files, folders, root.c_str());
        bench::makeTree(root, files, folders);
    }
    // Warms the file system's caches.
    addOnce(root, Box::None);

    std::printf("platform %s, %ld files in %ld folders, median of %d rounds\n",
                qPrintable(QGuiApplication::platformName()), files, folders, rounds);
    double none = 0;
    for (const Box box : {Box::None, Box::EveryEvent, Box::OncePerFrame}) {
        std::vector<double> times;
        Result last{};
        for (int round = 0; round < rounds; ++round) {
            last = addOnce(root, box);
            times.push_back(last.seconds);
        }
        const double seconds = bench::median(times);
        if (box == Box::None)
            none = seconds;
        const char* name = box == Box::None         ? "no box           "
                           : box == Box::EveryEvent ? "box, every event "
                                                    : "box, once a frame";
        std::printf("%s %8.3f s  x%.2f  (%d rows, %ld paints of the count)\n", name, seconds,
                    seconds / none, last.rows, last.paints);
    }

    if (!keep) {
        std::error_code error;
        fs::remove_all(root, error);
    }
    return 0;
}
