#pragma once

// What the timing programs share: a stopwatch, medians, peak memory and the test tree.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

namespace bench {

// Wall-clock seconds one call of action takes.
inline double secondsOf(auto&& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0)
        return 0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The largest resident size this process reached, in MiB.
inline double peakMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// files small files spread evenly over folders folders below root, their extensions taken in turn
// from extensions.
inline void makeTree(const std::filesystem::path& root, long files, long folders,
                     std::initializer_list<const char*> extensions = {".txt"})
{
    const std::vector<const char*> kinds(extensions);
    char name[64];
    for (long folder = 0; folder < folders; ++folder) {
        std::snprintf(name, sizeof name, "folder%04ld", folder);
        const std::filesystem::path dir = root / name;
        std::filesystem::create_directory(dir);
        const long first = files * folder / folders;
        const long last = files * (folder + 1) / folders;
        for (long file = first; file < last; ++file) {
            std::snprintf(name, sizeof name, "file%06ld%s", file,
                          kinds[static_cast<std::size_t>(file) % kinds.size()]);
            std::ofstream(dir / name) << file;
        }
    }
}

} // namespace bench
