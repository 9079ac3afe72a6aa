#include "gather/folder_recursion.h"

#include "platform/dir_enum.h"
#include "platform/dir_handle.h"
#include "platform/file_ops.h"
#include "platform/text.h"

#include <algorithm>

namespace gather {

namespace {

using platform::DirEntry;

// Removes one trailing separator, unless the path is the root itself. Tells whether a folder was
// given at all: an empty Path names no folder (it must not become the root of the file system).
bool takeRoot(std::string& Path)
{
    if (Path.empty())
        return false;
    std::string folder;
    std::string name;
    if (Path.size() > 1 && Path.back() == platform::pathSeparator()) {
        Path.pop_back();
        // "C:\" stays whole: without its separator it would name the drive's current folder.
        if (!platform::splitParent(Path, folder, name))
            Path.push_back(platform::pathSeparator());
    }
    return true;
}

} // namespace

std::string maskExtension(const std::string& Name)
{
    const auto dot = Name.rfind('.');
    return platform::asciiUpper(dot == std::string::npos ? Name
                                                         : std::string_view(Name).substr(dot + 1));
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
    if (given)
        collectFrom(Path, true, Visibility::OrdinaryOnly);
    if (m_events != nullptr)
        m_events->FileStart();
    reportFiles(IncludeFolders, nullptr);
    m_folders.clear();
}

void FolderRecursion::RecurseFileNames(std::string& Path, std::string& Mask, bool IncludeSubfolders)
{
    const bool given = takeRoot(Path);
    m_stop = false;
    m_folders.clear();
    if (given)
        collectFrom(Path, IncludeSubfolders, Visibility::IncludeHidden);
    reportFiles(false, &Mask);
    m_folders.clear();
}

void FolderRecursion::collectFrom(const std::string& root, bool subfolders, Visibility visibility)
{
    m_rootIdentity = {};
    const auto handle = platform::openDirectory(root);
    if (!handle)
        return;
    m_rootIdentity = handle->identity();
    m_folders.push_back(ListedFolder{root, m_rootIdentity, {}});
    CollectFolders(*handle, 0, subfolders, visibility);
}

// Depth first, pre-order: this folder's files are kept and its subfolders are listed (and
// announced by SearchPath) in the order the file system returns them, then each is opened below
// this folder, appended to the folder list and collected in turn. An enumeration error ends this
// folder's listing only; what was listed before it is still descended into. A subfolder that is
// no longer a folder when it is opened (swapped for a link meanwhile) is left out with everything
// below it.
void FolderRecursion::CollectFolders(platform::DirHandle& handle, std::size_t index,
                                     bool subfolders, Visibility visibility)
{
    std::vector<std::string> names;
    std::vector<std::string> files;
    std::string path;
    const std::string folder = m_folders[index].path;
    handle.enumerate([&](const DirEntry& entry) {
        if (entry.kind == DirEntry::Kind::RegularFile &&
            (visibility == Visibility::IncludeHidden || !(entry.hidden || entry.system)))
            files.push_back(entry.name);
        if (entry.hidden || entry.system)
            return true;
        yield();
        if (subfolders && entry.kind == DirEntry::Kind::Directory) {
            names.push_back(entry.name);
            if (m_events != nullptr) {
                platform::joinPathInto(path, folder, entry.name);
                m_events->SearchPath(path);
            }
        }
        return !m_stop;
    });
    m_folders[index].files = std::move(files);

    for (const std::string& name : names) {
        // A stop ends the collecting too, not only the listing of the current folder.
        if (m_stop)
            return;
        yield();
        yield();
        const auto subfolder = handle.openSubfolder(name);
        if (!subfolder)
            continue;
        platform::joinPathInto(path, folder, name);
        m_folders.push_back(ListedFolder{path, subfolder->identity(), {}});
        CollectFolders(*subfolder, m_folders.size() - 1, true, visibility);
    }
}

// The folder list from its end to its start: every folder comes after all folders below it and
// the root comes last. A stop ends the whole phase at once, before the next file or folder event.
// Each folder's kept files are reported while they are still regular files in the folder opened
// again (the visibility was applied when they were kept).
bool FolderRecursion::reportFiles(bool IncludeFolders, const std::string* Mask)
{
    const bool filtered = Mask != nullptr && !Mask->empty();
    std::string path;
    for (std::size_t i = m_folders.size(); i-- > 0;) {
        ListedFolder folder = std::move(m_folders[i]);
        yield();
        if (m_stop)
            return false;
        // A folder that is another one by now (or gone) gives nothing, not even itself.
        const auto handle = platform::openListedDirectory(folder.path, folder.identity);
        if (!handle)
            continue;
        for (const std::string& name : folder.files) {
            yield();
            if (m_stop)
                return false;
            if (filtered && Mask->find(maskExtension(name)) == std::string::npos)
                continue;
            const std::int64_t length = handle->fileLength(name);
            if (length < 0)
                continue;
            platform::joinPathInto(path, folder.path, name);
            if (m_events != nullptr)
                m_events->FileFoundSized(path, folder.identity, length);
            // A stop raised by this file's handler ends the search before the next file.
            if (m_stop)
                return false;
        }
        // The root (position 0) is never reported as a folder of its own search.
        if (IncludeFolders && i != 0 && m_events != nullptr) {
            path = folder.path;
            m_events->PathFoundAt(path, folder.identity);
        }
    }
    return true;
}

} // namespace gather
