// Times adding a large folder to the shredding list, the way the main window does it, against
// `find DIR -type f` on the same tree, in one run.
//
//   orvane_gather_list_guibench [files] [folders] [--model-only] [--tree DIR] [--no-events]
//
// Default 100000 files in 1000 folders. The tree is made under the system's temporary folder and
// removed at the end; with --tree it is made in DIR when DIR does not exist yet, and kept. The
// add is the main window's: FolderAdd with the folder search, filling the file list and its Qt
// row model, and the window's yield (shell::yieldToEvents) after every event, on the offscreen
// platform. The model is shown in a table view whose redrawing is suspended and whose rows arrive
// in one bulk insertion, as the main window does (--model-only leaves the view out; --no-events
// skips the event processing, to show its share). Prints wall and processor times, their ratios
// and the peak memory of the process (about 30 MiB of it is the Qt application itself).

#include "gather/folder_recursion.h"
#include "list/file_list.h"
#include "list/folder_add.h"
#include "shell/event_pump.h"
#include "shell/file_list_model.h"

#include "bench_support.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Processor time (user + system) of this process, or of its finished children.
double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// With --no-events the yields do nothing, to show what the event processing costs.
bool g_processEvents = true;

void yieldToWindows()
{
    if (g_processEvents)
        shell::yieldToEvents();
}

// The main window's side of a folder add, without the progress box (its own benchmark times it).
class WindowSide final : public filelist::FolderAddView
{
public:
    WindowSide(QTableView* view, shell::FileListModel& model) : m_view(view), m_model(model) {}
    void setBusy(bool) override {}
    void ShowWaitingBox(bool) override {}
    void showSearchProgress(filelist::SearchPhase, std::int32_t) override {}
    void suspendListRedraw(bool suspended) override
    {
        if (m_view != nullptr)
            m_view->setUpdatesEnabled(!suspended);
        m_model.setBulkInsert(suspended);
    }
    void yield() override { yieldToWindows(); }
    void UpdateFileInfo() override {}

private:
    QTableView* m_view;
    shell::FileListModel& m_model;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    long files = 100000;
    long folders = 1000;
    bool withView = true;
    std::string tree;
    int number = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--model-only")
            withView = false;
        else if (arg == "--no-events")
            g_processEvents = false;
        else if (arg == "--tree" && i + 1 < argc)
            tree = argv[++i];
        else if (number++ == 0)
            files = std::atol(argv[i]);
        else
            folders = std::atol(argv[i]);
    }
    if (files <= 0 || folders <= 0) {
        std::fprintf(stderr,
                     "usage: %s [files] [folders] [--model-only] [--tree DIR] [--no-events]\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);

    const bool keep = !tree.empty();
    const fs::path root =
        keep ? fs::path(tree)
             : fs::temp_directory_path() / ("orvane-gather-bench-" + std::to_string(::getpid()));
    if (!fs::exists(root)) {
        fs::create_directories(root);
        std::printf("making %ld files in %ld folders under %s\n", files, folders, root.c_str());
        bench::makeTree(root, files, folders, {".txt", ".dat", ".log", ".jpg", ".doc"});
    }

    const std::string find = "find '" + root.string() + "' -type f > /dev/null";
    // The first find warms the file system's caches for both.
    if (std::system(find.c_str()) != 0)
        return 2;
    const double findCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const double findSeconds = bench::secondsOf([&] {
        if (std::system(find.c_str()) != 0)
            std::exit(2);
    });
    const double findCpu = cpuSeconds(RUSAGE_CHILDREN) - findCpuBefore;
    // find reads no file's length; the list shows each one, so this is the floor of any add.
    const std::string findSizes = "find '" + root.string() + "' -type f -printf '%s\\n' > /dev/null";
    const double sizesCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const double sizesSeconds = bench::secondsOf([&] {
        if (std::system(findSizes.c_str()) != 0)
            std::exit(2);
    });
    const double sizesCpu = cpuSeconds(RUSAGE_CHILDREN) - sizesCpuBefore;

    // The search alone, with the yields but no list, shows where the time goes.
    long reported = 0;
    const double searchSeconds = bench::secondsOf([&] {
        struct Counter final : gather::FolderRecursionEvents
        {
            long* count;
            void FileFound(std::string&) override { ++*count; }
        } counter;
        counter.count = &reported;
        gather::FolderRecursion search(&counter);
        search.setYield(yieldToWindows);
        std::string path = root.string();
        search.StartSearch(path, true);
    });

    shell::FileListModel model;
    filelist::FileList list(&model);
    QTableView view;
    if (withView) {
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.resize(800, 600);
        view.show();
        QCoreApplication::processEvents();
    }

    const double oursCpuBefore = cpuSeconds(RUSAGE_SELF);
    WindowSide side(withView ? &view : nullptr, model);
    filelist::FolderAdd add(list, side);
    const double oursSeconds = bench::secondsOf([&] {
        add.AddFolderToList(root.string());
        QCoreApplication::processEvents();
    });
    const double oursCpu = cpuSeconds(RUSAGE_SELF) - oursCpuBefore;

    std::printf("rows %d, entries %d, items %d, total %s\n", model.rowCount(),
                list.Entries().Count(), list.ItemCount(),
                filelist::FormatFileSize(list.TotalSize()).c_str());
    std::printf(
        "                  wall       processor (the shared machine's noise shows in wall)\n");
    std::printf("find -type f   %8.3f s  %8.3f s\n", findSeconds, findCpu);
    std::printf("find, lengths  %8.3f s  %8.3f s   (-printf %%s: reads every length)\n",
                sizesSeconds, sizesCpu);
    std::printf("search alone   %8.3f s   (%ld files, yields included)\n", searchSeconds, reported);
    std::printf("ours%s %8.3f s  %8.3f s\n", withView ? " (view)" : "       ", oursSeconds,
                oursCpu);
    std::printf("ratio          %8.1f    %8.1f     (goal <= 8)\n", oursSeconds / findSeconds,
                oursCpu / findCpu);
    std::printf("ratio, lengths %8.1f    %8.1f\n", oursSeconds / sizesSeconds, oursCpu / sizesCpu);
    std::printf("peak memory    %8.1f MiB (goal < 60 for 100,000 files)\n", bench::peakMiB());

    if (!keep) {
        std::error_code error;
        fs::remove_all(root, error);
    }
    return 0;
}
