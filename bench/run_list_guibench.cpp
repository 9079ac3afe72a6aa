// Times the main list at scale through the windows, against the same work without them, in one
// run:
//
//   orvane_run_list_guibench [files] [--dir DIR] [--skip-run] [--step N]
//
// 1. A run of `files` small files (default 100,000) through the run logic alone (ShredRun, a
//    list without rows), then the same run through the run window (Frm_Run) with the main
//    window's list, model and view (and once over a list without rows, to show the run window's
//    own share). Quick wipe without rename, so that the
//    processor's share is what is measured; the files are made in DIR (default /dev/shm, a
//    tmpfs) and removed by the run.
// 2. Removing every row of a list of `files` rows, all selected, as the REMOVE button does; then
//    every Nth row (default 2: a scattered selection, one range per row; 0 or 1 leaves it out).
//
// Runs offscreen. Prints each figure and the ratios of the goals.

#include "list/file_list.h"
#include "shell/frm_run.h"
#include "run/shred_run.h"
#include "settings/shred_settings.h"
#include "shell/file_list_model.h"
#include "shell/frm_main_form.h"

#include "bench_support.h"
#include "quiet_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFilesPerFolder = 1000;
// Quick wipe without rename, so that the processor's share is what is measured.
ShredSettings g_settings;

std::vector<std::string> makeFiles(const fs::path& root, int files)
{
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files));
    for (int i = 0; i < files; ++i) {
        const fs::path folder = root / ("d" + std::to_string(i / kFilesPerFolder));
        if (i % kFilesPerFolder == 0)
            fs::create_directories(folder);
        const fs::path file = folder / ("file-" + std::to_string(i) + ".dat");
        std::ofstream(file, std::ios::binary) << "some bytes to overwrite " << i;
        paths.push_back(file.string());
    }
    return paths;
}

double runLogicAlone(const fs::path& root, int files)
{
    CurrentSettings = g_settings;
    const auto paths = makeFiles(root, files);
    filelist::FileList list;
    for (const auto& path : paths)
        list.AddFileToList(path);
    QuietView view;
    run::ShredRun shredRun(list, view, CurrentSettings);
    const double seconds = bench::secondsOf([&] {
        shredRun.windowOpened();
        shredRun.Button2Click();
    });
    if (shredRun.shreddedFiles() != files)
        std::fprintf(stderr, "logic alone: %.0f of %d shredded\n", shredRun.shreddedFiles(), files);
    return seconds;
}

// The run window over the main window's own list, model and view, as RUN opens it (shown
// instead of modal, so that the time can be taken). Bare: the run window works on a list without
// rows, to show what the window itself costs. Held: the list holds the rows' removals for the
// run, as the run does while it locks the list.
enum class Rows
{
    Bare,
    Shown,
    Held,
};

double runThroughWindows(const fs::path& root, int files, Rows rows)
{
    const bool withModel = rows != Rows::Bare;
    const auto paths = makeFiles(root, files);
    shell::Frm_MainForm main;
    main.show();
    filelist::FileList bare;
    filelist::FileList& list = withModel ? main.fileList() : bare;
    main.listModel().setBulkInsert(true);
    for (const auto& path : paths)
        list.AddFileToList(path);
    main.listModel().setBulkInsert(false);
    QCoreApplication::processEvents();
    CurrentSettings = g_settings;

    run::Frm_Run window(list, main.listView(), &main);
    window.setAutoStart(true);
    const double seconds = bench::secondsOf([&] {
        bool opened = false;
        QObject::connect(&window, &run::Frm_Run::opened, [&] { opened = true; });
        if (rows == Rows::Held)
            list.holdRowRemovals(true);
        window.show();
        while (!opened)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (rows == Rows::Held)
            list.holdRowRemovals(false);
        QCoreApplication::processEvents();
    });
    if (window.shredRun().shreddedFiles() != files || main.listModel().rowCount() != 0)
        std::fprintf(stderr, "windows: %.0f of %d shredded, %d rows left\n",
                     window.shredRun().shreddedFiles(), files, main.listModel().rowCount());
    window.close();
    return seconds;
}

// Removes the selected rows through the main window's REMOVE; every `step`th row is selected.
double removeSelected(const std::vector<std::string>& paths, int step)
{
    shell::Frm_MainForm main;
    main.show();
    shell::FileListModel& model = main.listModel();
    model.setBulkInsert(true);
    for (const auto& path : paths)
        main.fileList().AddFileToList(path);
    model.setBulkInsert(false);
    QCoreApplication::processEvents();

    {
        // Gone before the removal: a selection holds persistent indexes, which every removal
        // updates.
        QItemSelection selection;
        if (step == 1) {
            selection.select(model.index(0, 0), model.index(model.rowCount() - 1, 0));
        } else {
            for (int row = 0; row < model.rowCount(); row += step)
                selection.select(model.index(row, 0), model.index(row, 0));
        }
        main.listView()->selectionModel()->select(selection, QItemSelectionModel::Select |
                                                                 QItemSelectionModel::Rows);
    }
    const int before = model.rowCount();
    const double seconds = bench::secondsOf([&] {
        main.Toolbar1_ButtonClick(QStringLiteral("REMOVE"));
        QCoreApplication::processEvents();
    });
    std::printf("  %d rows, every %d. selected: %d rows left, %d items\n", before, step,
                model.rowCount(), main.fileList().ItemCount());
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int files = 100000;
    fs::path base = "/dev/shm";
    bool skipRun = false;
    int step = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc)
            base = argv[++i];
        else if (arg == "--skip-run")
            skipRun = true;
        else if (arg == "--step" && i + 1 < argc)
            step = std::atoi(argv[++i]);
        else
            files = std::atoi(argv[i]);
    }
    if (files <= 0) {
        std::fprintf(stderr, "usage: %s [files] [--dir DIR] [--skip-run]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const fs::path root = base / ("orvane-run-list-bench-" + std::to_string(::getpid()));

    g_settings = kDefaultSettings;
    g_settings.METHOD = 0;
    g_settings.RENAMEFILE = false;
    g_settings.SHREDCONFIRM = false;
    CurrentSettings = g_settings;

    if (!skipRun) {
        const double aloneFirst = runLogicAlone(root / "alone", files);
        const double bare = runThroughWindows(root / "bare", files, Rows::Bare);
        const double shown = runThroughWindows(root / "shown", files, Rows::Shown);
        const double held = runThroughWindows(root / "held", files, Rows::Held);
        // Once more at the end, so that the order of the runs weighs on neither side.
        const double aloneAgain = runLogicAlone(root / "alone-again", files);
        std::printf("run of %d files: logic alone %.2f s (and %.2f s after the others); run "
                    "window over a list without rows %.2f s, over the main list %.2f s, with its "
                    "removals held %.2f s\n",
                    files, aloneFirst, aloneAgain, bare, shown, held);
        const double alone = (aloneFirst + aloneAgain) / 2;
        std::printf("ratios to the logic alone: %.2f, %.2f, %.2f (goal <= 1.2); the main list's "
                    "share (over the list / without rows): %.2f, held %.2f\n",
                    bare / alone, shown / alone, held / alone, shown / bare, held / bare);
        std::fflush(stdout);
    }

    const auto paths = makeFiles(root / "listed", files);
    const double all = removeSelected(paths, 1);
    std::printf("remove selected rows: all %d %.3f s (goal < 0.3)\n", files, all);
    if (step > 1)
        std::printf("remove selected rows: every %d. of %d %.3f s\n", step, files,
                    removeSelected(paths, step));
    std::printf("peak memory %.1f MiB\n", bench::peakMiB());

    std::error_code error;
    fs::remove_all(root, error);
    return 0;
}
