/*
 * Expands a package into files. Initialize reads the package file into the task table, walks every
 * row, gathers the file or folder of each task, and offers the newly found files to the target
 * after each task. Files pass through AddSingleFile, which drops those without a positive length
 * and those already in m_packageFiles, and they wait in m_newFiles until CopyFileCollection
 * empties it. Folder searches call back into FileFoundSized with the length they have already
 * read.
 */
#include "package/package_class.h"

#include "package/path_class.h"
#include "platform/file_ops.h"

PackageClass::PackageClass(mod_packagebuilder::TaskList& tasks) : m_tasks(tasks) {}

void PackageClass::Initialize(const std::string& FileName, PackageFileTarget& Files)
{
    mod_packagebuilder::ReadPackage(m_tasks, FileName);
    // Index 0 is the placeholder and is skipped by its empty key.
    for (std::int32_t index = 0; index <= m_tasks.UpperBound(); ++index) {
        const mod_packagebuilder::PackageTask& task = m_tasks.Row(index);
        if (task.Key.empty())
            continue;
        if (task.SystemAction != 0) {
            PrepareFolderSearch(index);
        } else {
            std::string path = task.ActionPath;
            // Only a copy of the path is converted, so a file task's row keeps its token form,
            // unlike a folder task's.
            AddSingleFile(PathClass().ProcessPath(path, true));
        }
        // Offering after every task puts each file at the place of the first task that found it.
        CopyFileCollection(Files);
    }
}

void PackageClass::CopyFileCollection(PackageFileTarget& Target)
{
    for (const Found& file : m_newFiles)
        Target.offerFile(file.path, file.folder, file.length);
    // Cleared so that the next task offers only what it found.
    m_newFiles.clear();
}

void PackageClass::AddSingleFile(const std::string& FileName, const platform::FileIdentity& Folder)
{
    // No search has read this file's length, so it is looked up here.
    AddSingleFile(FileName, Folder, platform::regularFileLength(FileName));
}

void PackageClass::AddSingleFile(const std::string& FileName, const platform::FileIdentity& Folder,
                                 std::int64_t Length)
{
    // Missing, empty, not a regular file, a link, no access: nothing to shred here.
    if (Length <= 0)
        return;
    // A file already gathered by an earlier task is not queued again.
    if (m_packageFiles.Add(FileName))
        m_newFiles.push_back(Found{FileName, Folder, Length});
}

void PackageClass::PrepareFolderSearch(std::int32_t Index)
{
    mod_packagebuilder::PackageTask& task = m_tasks.Row(Index);
    gather::FolderRecursion search(this);
    search.setYield(m_yield);
    // Folder_Instance points at this local search only while it runs and is cleared before the
    // search goes out of scope.
    Folder_Instance = &search;

    // ProcessPath writes the absolute path back into the task's ActionPath in the table.
    std::string path = PathClass().ProcessPath(task.ActionPath, true);
    std::string mask;
    switch (task.Action) {
    case 1:
        search.RecurseFileNames(path, mask, false);
        break;
    case 2:
        search.RecurseFileNames(path, mask, true);
        break;
    case 3:
        mask = task.Mask;
        search.RecurseFileNames(path, mask, true);
        break;
    // Other actions gather nothing, but Initialize still copies afterwards, which offers nothing.
    default:
        break;
    }
    Folder_Instance = nullptr;
}

void PackageClass::FileFoundSized(std::string& FileName, const platform::FileIdentity& Folder,
                                  std::int64_t Length)
{
    AddSingleFile(FileName, Folder, Length);
}
