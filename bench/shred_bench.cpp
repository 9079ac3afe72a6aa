// Times the overwrite engine against GNU shred and against the disk's own limit, in one run.
//
//   orvane_shred_bench [size-in-MiB] [rounds]      (default 256 MiB, 5 rounds, in the current
//   folder)
//
// For each method with P passes: our ShredClass, `shred -n P` on the same file, and P runs of
// `dd if=/dev/zero conv=notrunc,fdatasync` over the same bytes (the disk limit). The three are
// interleaved round by round so that the machine's noise hits them alike, and the medians of the
// per-round ratios are printed. Gutman runs on a file of an eighth of the size.

#include "engine/shred_class.h"

#include "bench_support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
        std::exit(2);
    }
}

void makeFile(const std::string& path, std::uint64_t mib)
{
    run("dd if=/dev/urandom of=" + path + " bs=1M count=" + std::to_string(mib) +
        " conv=fdatasync status=none");
}

struct Method
{
    const char* name;
    std::int32_t code;
    int passes;
    std::uint64_t divisor; // of the file size
};

} // namespace

int main(int argc, char** argv)
{
    const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (mib == 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [size-in-MiB] [rounds]\n", argv[0]);
        return 2;
    }
    const std::string path = "orvane-bench-" + std::to_string(::getpid()) + ".bin";

    const std::vector<Method> methods{{"QuickWipe", 0, 1, 1},
                                      {"DOD 5220.22-M", 1, 3, 1},
                                      {"NATO", 2, 7, 1},
                                      {"Gutman", 3, 35, 8}};

    std::printf("%-14s %6s %5s %10s %10s %10s %10s %10s\n", "method", "MiB", "pass", "ours s",
                "shred s", "limit s", "ours/shred", "ours/limit");
    for (const Method& method : methods) {
        const std::uint64_t size = std::max<std::uint64_t>(1, mib / method.divisor);
        makeFile(path, size);
        std::vector<double> ours, shred, limit, vsShred, vsLimit;
        for (int round = 0; round < rounds; ++round) {
            ours.push_back(bench::secondsOf([&] {
                engine::ShredClass shredder;
                shredder.setFileName(path);
                std::int32_t code = method.code;
                shredder.ShredFile(code);
                if (!shredder.IsSuccessFull()) {
                    std::fprintf(stderr, "overwrite failed\n");
                    std::exit(2);
                }
            }));
            shred.push_back(bench::secondsOf(
                [&] { run("shred -n " + std::to_string(method.passes) + " " + path); }));
            limit.push_back(bench::secondsOf([&] {
                for (int k = 0; k < method.passes; ++k)
                    run("dd if=/dev/zero of=" + path + " bs=1M count=" + std::to_string(size) +
                        " conv=notrunc,fdatasync status=none");
            }));
            vsShred.push_back(ours.back() / shred.back());
            vsLimit.push_back(ours.back() / limit.back());
        }
        std::printf("%-14s %6llu %5d %10.3f %10.3f %10.3f %10.2f %10.2f\n", method.name,
                    static_cast<unsigned long long>(size), method.passes, bench::median(ours),
                    bench::median(shred), bench::median(limit), bench::median(vsShred),
                    bench::median(vsLimit));
        std::fflush(stdout);
    }
    std::remove(path.c_str());

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of this process: %.1f MiB (file size %llu MiB)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0,
                static_cast<unsigned long long>(mib));
    return 0;
}
