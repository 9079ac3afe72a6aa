#pragma once

// Runs a folder search and records what it reported, paths relative to the root, for the tests of
// each system's search rules.

#include "gather/folder_recursion.h"
#include "platform/file_ops.h"

#include <functional>
#include <set>
#include <string>

// windows.h turns SearchPath into SearchPathA, which would hide the event's name below.
#undef SearchPath

namespace search_testing {

using Names = std::set<std::string>;

// What one search reported.
struct Found
{
    Names files;
    Names folders;  // PathFound
    Names searched; // SearchPath
    bool finished = false;
};

class Recorder final : public gather::FolderRecursionEvents
{
public:
    explicit Recorder(std::string root) : m_root(std::move(root) + platform::pathSeparator()) {}
    void FileFound(std::string& FileName) override { found.files.insert(strip(FileName)); }
    void PathFound(std::string& Path) override { found.folders.insert(strip(Path)); }
    void SearchPath(std::string& Path) override
    {
        found.searched.insert(strip(Path));
        if (onSearchPath)
            onSearchPath(Path);
    }
    void FileStart() override
    {
        if (onFileStart)
            onFileStart();
    }
    void FinishedSearching() override { found.finished = true; }

    Found found;
    std::function<void(const std::string&)> onSearchPath;
    // Between the collecting of the folders and the file phase.
    std::function<void()> onFileStart;

private:
    // A path outside the root is marked, so that a test sees a search that left the tree.
    std::string strip(const std::string& path) const
    {
        return path.rfind(m_root, 0) == 0 ? path.substr(m_root.size()) : "OUTSIDE:" + path;
    }
    std::string m_root;
};

inline Found startSearch(const std::string& root)
{
    Recorder recorder(root);
    gather::FolderRecursion search(&recorder);
    std::string path = root;
    search.StartSearch(path, true);
    return recorder.found;
}

inline Found recurseFileNames(const std::string& root, std::string mask = "")
{
    Recorder recorder(root);
    gather::FolderRecursion search(&recorder);
    std::string path = root;
    search.RecurseFileNames(path, mask, true);
    return recorder.found;
}

} // namespace search_testing
