// Times a whole shred run of many small files against GNU shred on an identical tree.
//
//   orvane_run_bench [files] [rounds]      (default 10,000 files of 4 KiB, 3 rounds, in the
//                                           current folder)
//
// Ours: the files listed in a FileList and run through ShredRun with DOD 5220.22-M, RENAMEFILE
// and ERASEFILE on (three passes, each flushed, then truncation, flushed, and deletion).
// Theirs: `find DIR -type f -exec shred -n 3 -u {} +`. The two alternate round by round and the
// median ratio is printed; every pass of every file is counted through the platform layer.

#include "list/file_list.h"
#include "platform/file_ops.h"
#include "run/shred_run.h"
#include "settings/shred_settings.h"

#include "bench_support.h"
#include "quiet_view.h"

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

constexpr std::size_t kFileSize = 4096;
constexpr int kFilesPerFolder = 100;

// Counts flushes, so the figures come with proof that every pass reached the device.
class FlushCounter final : public platform::OverwriteObserver
{
public:
    void written(const std::string&, std::int64_t, const void*, std::size_t) override {}
    void flushed(const std::string&) override { ++flushes; }
    long flushes = 0;
};

std::vector<std::string> makeTree(const fs::path& root, int files)
{
    std::vector<std::string> paths;
    const std::string content(kFileSize, 'x');
    for (int i = 0; i < files; ++i) {
        const fs::path folder = root / ("d" + std::to_string(i / kFilesPerFolder));
        if (i % kFilesPerFolder == 0)
            fs::create_directories(folder);
        const fs::path file = folder / ("file-" + std::to_string(i) + ".dat");
        std::ofstream(file, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        paths.push_back(file.string());
    }
    ::sync();
    return paths;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (files <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [files] [rounds]\n", argv[0]);
        return 2;
    }
    const fs::path base = fs::current_path() / ("orvane-run-bench-" + std::to_string(::getpid()));
    // The defaults: DOD 5220.22-M, with rename and erase.
    const ShredSettings settings = kDefaultSettings;

    std::vector<double> ours, theirs, ratios;
    for (int round = 0; round < rounds; ++round) {
        const auto ourPaths = makeTree(base / "ours", files);
        FlushCounter counter;
        platform::setOverwriteObserver(&counter);
        auto start = std::chrono::steady_clock::now();
        filelist::FileList list;
        for (const auto& path : ourPaths)
            list.AddFileToList(path);
        QuietView view;
        run::ShredRun shredRun(list, view, settings);
        shredRun.windowOpened();
        shredRun.Button2Click();
        ours.push_back(seconds(start));
        platform::setOverwriteObserver(nullptr);
        if (shredRun.shreddedFiles() != files || counter.flushes != 3L * files) {
            std::fprintf(stderr, "ours: %.0f files shredded, %ld pass flushes\n",
                         shredRun.shreddedFiles(), counter.flushes);
            return 1;
        }

        makeTree(base / "theirs", files);
        start = std::chrono::steady_clock::now();
        const std::string command =
            "find '" + (base / "theirs").string() + "' -type f -exec shred -n 3 -u {} +";
        if (std::system(command.c_str()) != 0)
            return 1;
        theirs.push_back(seconds(start));
        ratios.push_back(ours.back() / theirs.back());
        fs::remove_all(base);
        std::printf(
            "round %d: ours %.2f s (%.0f files/s), shred %.2f s (%.0f files/s), ratio %.2f\n",
            round + 1, ours.back(), files / ours.back(), theirs.back(), files / theirs.back(),
            ratios.back());
        std::fflush(stdout);
    }
    std::printf("median: ours %.2f s, shred %.2f s, ours/shred %.2f (%d files of %zu bytes, "
                "3 flushed passes each)\n",
                bench::median(ours), bench::median(theirs), bench::median(ratios), files,
                kFileSize);
    return 0;
}
