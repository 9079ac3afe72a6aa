#include "gather/folder_recursion.h"

#include "platform/dir_enum.h"
#include "platform/file_ops.h"

#include <algorithm>

namespace gather {

namespace {

using platform::DirEntry;

// Removes one trailing separator. Tells whether a folder was given at all: an empty Path names no
// folder (it must not become the root of the file system), while "/" becomes "" and still names
// the root.
bool takeRoot(std::string& Path)
{
    if (Path.empty())
        return false;
    if (Path.back() == platform::pathSeparator())
        Path.pop_back();
    return true;
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string maskExtension(const std::string& Name)
{
    const auto dot = Name.rfind('.');
    std::string extension = dot == std::string::npos ? Name : Name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), upperAscii);
    return extension;
}

FolderRecursion::FolderRecursion(FolderRecursionEvents* events) : m_events(events) {}

void FolderRecursion::yield()
{
    if (m_yield)
        m_yield();
}

void FolderRecursion::StartSearch(std::string& Path, bool IncludeFolders)
{
    if (m_events != nullptr)
        m_events->PathStart();
    RecurseFolder(Path, IncludeFolders);
    // The listener may release this instance in its handler: nothing of it is used afterwards.
    if (m_events != nullptr)
        m_events->FinishedSearching();
}

void FolderRecursion::RecurseFolder(std::string& Path, bool IncludeFolders)
{
    const bool given = takeRoot(Path);
    m_folders.clear();
    if (given) {
        m_folders.push_back(Path);
        CollectFolders(Path);
    }
    if (m_events != nullptr)
        m_events->FileStart();
    reportFiles(IncludeFolders, Visibility::OrdinaryOnly, nullptr);
    m_folders.clear();
}

void FolderRecursion::RecurseFileNames(std::string& Path, std::string& Mask, bool IncludeSubfolders)
{
    const bool given = takeRoot(Path);
    m_stop = false;
    m_folders.clear();
    if (given) {
        m_folders.push_back(Path);
        if (IncludeSubfolders)
            CollectFolders(Path);
    }
    reportFiles(false, Visibility::IncludeHidden, &Mask);
    m_folders.clear();
}

// Depth first, pre-order: this folder's subfolders are listed (and announced by SearchPath) in
// the order the file system returns them, then each is appended to the folder list and collected
// in turn. An enumeration error ends this folder's listing only; what was listed before it is
// still descended into.
void FolderRecursion::CollectFolders(const std::string& Folder)
{
    const char separator = platform::pathSeparator();
    std::vector<std::string> subfolders;
    platform::enumerateDirectory(Folder + separator, [&](const DirEntry& entry) {
        if (entry.hidden || entry.system)
            return true;
        yield();
        if (entry.kind == DirEntry::Kind::Directory) {
            subfolders.push_back(Folder + separator + entry.name);
            if (m_events != nullptr) {
                std::string path = subfolders.back();
                m_events->SearchPath(path);
            }
        }
        return !m_stop;
    });

    for (const std::string& subfolder : subfolders) {
        // A stop ends the collecting too, not only the listing of the current folder.
        if (m_stop)
            return;
        yield();
        yield();
        m_folders.push_back(subfolder);
        CollectFolders(subfolder);
    }
}

// The folder list from its end to its start: every folder comes after all folders below it and
// the root comes last. A stop ends the whole phase at once, before the next file or folder event.
bool FolderRecursion::reportFiles(bool IncludeFolders, Visibility visibility,
                                  const std::string* Mask)
{
    const char separator = platform::pathSeparator();
    const bool filtered = Mask != nullptr && !Mask->empty();
    std::string path;
    for (std::size_t i = m_folders.size(); i-- > 0;) {
        const std::string folder = m_folders[i];
        yield();
        if (m_stop)
            return false;
        bool stopped = false;
        platform::enumerateDirectory(folder + separator, [&](const DirEntry& entry) {
            if (entry.kind != DirEntry::Kind::RegularFile)
                return true;
            if (visibility == Visibility::OrdinaryOnly && (entry.hidden || entry.system))
                return true;
            yield();
            if (m_stop) {
                stopped = true;
                return false;
            }
            if (filtered && Mask->find(maskExtension(entry.name)) == std::string::npos)
                return true;
            path.assign(folder).append(1, separator).append(entry.name);
            if (m_events != nullptr)
                m_events->FileFound(path);
            return true;
        });
        // A stop raised by the last file's handler ends the search before its folder too.
        if (stopped || m_stop)
            return false;
        // The root (position 0) is never reported as a folder of its own search.
        if (IncludeFolders && i != 0 && m_events != nullptr) {
            path = folder;
            m_events->PathFound(path);
        }
    }
    return true;
}

} // namespace gather
