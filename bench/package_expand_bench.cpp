// Times the expansion of a package into a run's list against adding the same tree through the
// folder add, and shows that the expansion does not grow with the number of tasks.
//
//   orvane_package_expand_bench [files] [rounds]      (default 100,000 files, 3 rounds)
//
// The tree, made under the system's temporary folder and removed at the end: 100 groups of 10
// folders, the files spread evenly over the 1,000 folders. Each round, into a fresh list without
// rows:
//   folder add    FolderAdd::AddFolderToList of the tree's root (files and folder entries);
//   1 task        one folder task, Action 2, over the root;
//   100 tasks     one folder task, Action 2, per group;
//   1000 tasks    one folder task, Action 1, per folder.
// Every package is expanded by the run's ListPackageExpander into a FileList. Prints the median
// wall time of each and its ratio to the folder add; the goal is at most 2x and flat in tasks.

#include "list/file_list.h"
#include "list/folder_add.h"
#include "package/package_builder.h"
#include "run/shred_run.h"

#include "bench_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kGroups = 100;
constexpr int kFoldersPerGroup = 10;

class QuietFolderAddView final : public filelist::FolderAddView
{
public:
    void setBusy(bool) override {}
    void ShowWaitingBox(bool) override {}
    void showSearchProgress(filelist::SearchPhase, std::int32_t) override {}
    void suspendListRedraw(bool) override {}
    void yield() override {}
    void UpdateFileInfo() override {}
};

fs::path groupPath(const fs::path& root, int group)
{
    return root / ("g" + std::to_string(group));
}

fs::path folderPath(const fs::path& root, int group, int folder)
{
    return groupPath(root, group) / ("f" + std::to_string(folder));
}

void makeTree(const fs::path& root, long files)
{
    constexpr long kFolders = kGroups * kFoldersPerGroup;
    for (long folder = 0; folder < kFolders; ++folder) {
        const fs::path dir = folderPath(root, static_cast<int>(folder / kFoldersPerGroup),
                                        static_cast<int>(folder % kFoldersPerGroup));
        fs::create_directories(dir);
        for (long file = files * folder / kFolders; file < files * (folder + 1) / kFolders; ++file)
            std::ofstream(dir / ("file" + std::to_string(file) + ".txt")) << file;
    }
}

std::string savePackage(const fs::path& where, const std::string& name,
                        const std::vector<mod_packagebuilder::PackageTask>& tasks)
{
    mod_packagebuilder::TaskList table;
    for (const auto& task : tasks)
        table.Add(task, true);
    const std::string path = (where / name).string();
    if (!mod_packagebuilder::SavePackage(table, path)) {
        std::fprintf(stderr, "cannot save %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

mod_packagebuilder::PackageTask folderTask(const fs::path& folder, std::int32_t action)
{
    return {.SystemAction = 1, .Action = action, .ActionPath = folder.string()};
}

} // namespace

int main(int argc, char** argv)
{
    const long files = argc > 1 ? std::atol(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    const fs::path base =
        fs::temp_directory_path() / ("orvane-package-bench-" + std::to_string(::getpid()));
    const fs::path root = base / "tree";
    fs::create_directories(root);
    makeTree(root, files);

    std::vector<mod_packagebuilder::PackageTask> oneTask{folderTask(root, 2)};
    std::vector<mod_packagebuilder::PackageTask> groupTasks;
    std::vector<mod_packagebuilder::PackageTask> folderTasks;
    for (int group = 0; group < kGroups; ++group) {
        groupTasks.push_back(folderTask(groupPath(root, group), 2));
        for (int folder = 0; folder < kFoldersPerGroup; ++folder)
            folderTasks.push_back(folderTask(folderPath(root, group, folder), 1));
    }
    struct Case
    {
        const char* name;
        std::string package;
        std::vector<double> seconds;
        std::int32_t items = 0;
    };
    std::vector<Case> cases{
        {"1 task", savePackage(base, "one.pbf", oneTask), {}},
        {"100 tasks", savePackage(base, "groups.pbf", groupTasks), {}},
        {"1000 tasks", savePackage(base, "folders.pbf", folderTasks), {}},
    };
    std::vector<double> folderAdd;
    std::int32_t folderAddItems = 0;

    for (int round = 0; round < rounds; ++round) {
        {
            filelist::FileList list;
            QuietFolderAddView view;
            filelist::FolderAdd add(list, view);
            folderAdd.push_back(bench::secondsOf([&] { add.AddFolderToList(root.string()); }));
            folderAddItems = list.ItemCount();
        }
        for (Case& c : cases) {
            filelist::FileList list;
            run::ListPackageExpander expander;
            c.seconds.push_back(bench::secondsOf([&] { expander.expandPackage(c.package, list); }));
            c.items = list.ItemCount();
        }
    }

    const double reference = bench::median(folderAdd);
    std::printf("%ld files in %d folders, median of %d rounds\n", files, kGroups * kFoldersPerGroup,
                rounds);
    std::printf("%-12s %9.3f s  %7d entries\n", "folder add", reference, folderAddItems);
    for (const Case& c : cases) {
        const double seconds = bench::median(c.seconds);
        std::printf("%-12s %9.3f s  %7d entries  %.2fx the folder add\n", c.name, seconds, c.items,
                    seconds / reference);
    }
    std::printf("peak memory %.1f MiB\n", bench::peakMiB());
    fs::remove_all(base);
    return 0;
}
