/*
 * Makes fresh test folders under the system temporary folder and gives whole-file helpers for
 * reading, writing and listing. TempDir tries up to 100 random names, keeps the first folder it
 * can create, and on destruction gives the owner full rights on every entry before removing the
 * tree. All filesystem calls in the destructor use error codes, so it does not throw.
 */
#include "support/temp_dir.h"

#include "platform/file_ops.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir()
{
    std::random_device device;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("orvane-test-" + std::to_string(device()));
        std::error_code error;
        // create_directory gives false for a name that already exists, so a clash moves on to
        // another random number instead of sharing a folder.
        if (fs::create_directory(candidate, error)) {
            m_path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    std::error_code error;
    // Tests may leave read-only entries behind; make everything removable first.
    for (auto it = fs::recursive_directory_iterator(m_path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Links are skipped so that no permissions change on whatever they point to outside the
        // folder.
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(m_path, error);
}

std::string TempDir::file(const std::string& name) const
{
    return m_path + platform::pathSeparator() + name;
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Only write failures throw. readBytes of a file that cannot be opened gives "" instead.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> listNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder gives an empty list, since the error code leaves the iterator
    // at its end.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
