#pragma once

// FolderRecursion walks a folder tree and reports what it finds to a listener, yielding to the
// user interface at every folder and file so that a window stays responsive and can stop it.
// One instance serves one search: set the listener, run StartSearch or RecurseFileNames once.
//
// The search first collects the folder tree in pre-order (the root, then each subfolder followed
// by its whole subtree), then walks that list from its end to its start, so files are reported
// deepest folders first, the root's own files last, and every folder after all folders below it.
// Hidden entries (names starting with "." on Linux, the hidden or system attribute on Windows)
// are never descended into. Links, junctions, FIFOs, sockets and devices are neither followed nor
// reported.
//
// Each folder is opened and read once while the tree is collected, relative to its parent's open
// folder and never through a link, and its identity and file names are kept; the file phase opens
// it again and skips it (its files and itself) when it is another folder by then, and reports a
// kept name only while it is still a regular file there (its length read in that open folder). So
// a folder swapped for a link during the search adds nothing from the link's target, a file
// swapped for a link is left out, and every file is reported with the identity of the folder it
// was found in, for the run to check again.

#include "platform/dir_handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gather {

// The search's events, raised synchronously from inside StartSearch or RecurseFileNames. A
// listener overrides the ones it needs.
class FolderRecursionEvents
{
public:
    virtual ~FolderRecursionEvents() = default;
    // One reported file: folder + separator + name.
    virtual void FileFound(std::string& FileName) { static_cast<void>(FileName); }
    // One folder below the root, after its files (StartSearch with IncludeFolders only).
    virtual void PathFound(std::string& Path) { static_cast<void>(Path); }
    // What the search raises (through FileFoundSized): FileFound with the identity of the file's folder, PathFound with
    // the folder's own identity. A listener that keeps identities overrides these.
    virtual void FileFoundIn(std::string& FileName, const platform::FileIdentity& Folder)
    {
        static_cast<void>(Folder);
        FileFound(FileName);
    }
    // FileFoundIn with the file's length as the search read it in its folder, for a listener that
    // would otherwise look the file up again.
    virtual void FileFoundSized(std::string& FileName, const platform::FileIdentity& Folder,
                                std::int64_t Length)
    {
        static_cast<void>(Length);
        FileFoundIn(FileName, Folder);
    }
    virtual void PathFoundAt(std::string& Path, const platform::FileIdentity& Folder)
    {
        static_cast<void>(Folder);
        PathFound(Path);
    }
    // One subfolder discovered while the folder tree is collected.
    virtual void SearchPath(std::string& Path) { static_cast<void>(Path); }
    // StartSearch begins: the collecting phase starts.
    virtual void PathStart() {}
    // The collecting phase is over and the file phase starts (StartSearch only).
    virtual void FileStart() {}
    // StartSearch ends, also after a stop. Nothing of the instance is used after this event.
    virtual void FinishedSearching() {}
};

class FolderRecursion
{
public:
    explicit FolderRecursion(FolderRecursionEvents* events = nullptr);

    void setEvents(FolderRecursionEvents* events) { m_events = events; }
    // Called at every folder and every file; the windows install their event processing here.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    // Raises PathStart, runs RecurseFolder, raises FinishedSearching. One trailing separator is
    // removed from Path, in the caller's string too, unless Path is the root itself. A root that
    // does not exist reports no file but still raises the three events.
    void StartSearch(std::string& Path, bool IncludeFolders);

    // Reports every ordinary file below Path (hidden ones excepted) by FileFound and, when
    // IncludeFolders is true, every folder below Path by PathFound; never the root itself.
    void RecurseFolder(std::string& Path, bool IncludeFolders);

    // Reports the files of Path, and of every folder below it when IncludeSubfolders is true,
    // hidden files included, by FileFound only. A non-empty Mask keeps only the files whose
    // extension (the upper-case text after the last "." of the name, or the whole upper-case name
    // without a ".") occurs anywhere in Mask, case-sensitively: "TXT,DOC" takes a.txt, b.DOC and
    // c.oc, and a lower-case mask takes nothing. Clears the stop request when it starts.
    void RecurseFileNames(std::string& Path, std::string& Mask, bool IncludeSubfolders);

    // Ends the running search at its next check: no further FileFound or PathFound.
    void StopSearching() { m_stop = true; }

    // The identity of the last search's root as it was opened (unknown when it could not be).
    const platform::FileIdentity& rootIdentity() const { return m_rootIdentity; }

private:
    enum class Visibility
    {
        OrdinaryOnly,
        IncludeHidden,
    };

    struct ListedFolder
    {
        std::string path;
        platform::FileIdentity identity;
        // The names of its regular files, in the order the folder gave them.
        std::vector<std::string> files;
    };

    // Opens the root and collects the tree below it (or only the root) into m_folders.
    void collectFrom(const std::string& root, bool subfolders, Visibility visibility);
    // Reads the folder m_folders[index]: its files, and its subfolders when subfolders is true.
    void CollectFolders(platform::DirHandle& handle, std::size_t index, bool subfolders,
                        Visibility visibility);
    // The file phase over the collected folder list; false when a stop ended it.
    bool reportFiles(bool IncludeFolders, const std::string* Mask);
    void yield();

    FolderRecursionEvents* m_events;
    std::function<void()> m_yield;
    bool m_stop = false;
    std::vector<ListedFolder> m_folders;
    platform::FileIdentity m_rootIdentity;
};

// The extension of a file name as the mask test sees it: the text after the last ".", in upper
// case; the whole name in upper case when it has no ".".
std::string maskExtension(const std::string& Name);

} // namespace gather
