#pragma once

// The expansion of a package into files, for the run that reaches a package entry: the package
// file is read into the task table, every task's path made absolute, and the files it names are
// handed, in task order, to the target the run passed in.
//
//   file task (SystemAction 0): the file at ActionPath, whatever the Action;
//   folder task, Action 1: the files directly in the folder; 2: in the folder and all its
//     subfolders; 3: the same, kept by the extension mask (an empty mask keeps all); any other
//     Action: nothing.
//
// Only regular files of one byte or more are taken. Links and special files are never followed
// or taken, the same as a folder add. Each file goes to the target once, at the place of the
// first task that reached it, with the identity of the folder it was found in (unknown for a file
// task), so the run checks the folder again before it acts.
//
// After every task only the files that task found new are offered, so a package of t tasks and
// n files makes n offers, not t × n.

#include "gather/file_collection.h"
#include "gather/folder_recursion.h"
#include "package/package_builder.h"
#include "platform/dir_handle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the files of a package go: the run's list.
class PackageFileTarget
{
public:
    virtual ~PackageFileTarget() = default;
    // One file of the package, offered once. Folder: the identity of the folder it was found in;
    // Length: the file's length in bytes as the analysis read it.
    virtual void offerFile(const std::string& FileName, const platform::FileIdentity& Folder,
                           std::int64_t Length) = 0;
};

class PackageClass final : private gather::FolderRecursionEvents
{
public:
    // tasks: the table the package is read into (the process-wide one unless a test says).
    explicit PackageClass(mod_packagebuilder::TaskList& tasks = mod_packagebuilder::TaskTable());

    // Called between the files the folder search finds, so the window stays live.
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    // Reads the package file FileName and hands its files to Files. A package that is missing,
    // unreadable or under another key adds nothing, without an error.
    void Initialize(const std::string& FileName, PackageFileTarget& Files);
    // Offers Target the files gathered since the last copy, in the order found.
    void CopyFileCollection(PackageFileTarget& Target);
    // Gathers one file when it is a regular file of one byte or more and new to this package.
    void AddSingleFile(const std::string& FileName, const platform::FileIdentity& Folder = {});
    void AddSingleFile(const std::string& FileName, const platform::FileIdentity& Folder,
                       std::int64_t Length);
    // Runs the folder search of the task at Index; the task's path becomes absolute in the table.
    void PrepareFolderSearch(std::int32_t Index);

    // Every file gathered so far, in order.
    const gather::FileCollection& PackageFiles() const { return m_packageFiles; }

private:
    struct Found
    {
        std::string path;
        platform::FileIdentity folder;
        std::int64_t length;
    };

    // The search read each file's length in its folder already: no second look-up.
    void FileFoundSized(std::string& FileName, const platform::FileIdentity& Folder,
                        std::int64_t Length) override;

    mod_packagebuilder::TaskList& m_tasks;
    std::function<void()> m_yield;
    gather::FileCollection m_packageFiles;
    // Gathered since the last copy.
    std::vector<Found> m_newFiles;
    // The search of the folder task being expanded; set only while it runs.
    gather::FolderRecursion* Folder_Instance = nullptr;
};
