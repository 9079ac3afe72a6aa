#pragma once

// Packages: ordered lists of tasks, each naming one file or one folder with a way of taking its
// files, kept in the process-wide TaskTable while a package is edited or expanded, and saved as
// package files (.pbf).
//
// A package file is the plain package document enciphered under PackageKey and carried as Base64
// with CR LF line breaks (EncryptClass::EncodeString). The plain document, lines ending CR LF:
//
//   <BUILD>
//   (empty line)
//   for every live task, in table order:
//     <ITEM>
//     <ACTION>Action</ACTION>
//     <ACTIONPATH>ActionPath</ACTIONPATH>
//     <MASK>Mask</MASK>
//     <SYSTEMACTION>SystemAction</SYSTEMACTION>
//     <KEY>Key</KEY>
//     </ITEM>
//     (empty line)
//   </BUILD>
//
// Numbers in decimal, texts as they are (no escaping). Reading goes through the tag document:
// BUILD in any letter case, every child of BUILD an item whatever its name, the five tags of an
// item in upper case only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mod_packagebuilder {

struct PackageTask
{
    // 0: a file task; any other value: a folder task.
    std::int32_t SystemAction = 0;
    // The extension mask of Action 3: a file is taken when its upper-case extension occurs in it.
    std::string Mask{};
    // 0 a single file; 1 the folder's files; 2 with all subfolders; 3 with all subfolders,
    // masked. Any other value takes nothing.
    std::int32_t Action = 0;
    // The file's or folder's full path, maybe beginning with a path token ("%DESKTOP%").
    std::string ActionPath{};
    // The task's identity in the table; unique there.
    std::string Key{};
    // False once the task was removed. Not written to a file.
    bool InUse = false;

    bool operator==(const PackageTask&) const = default;
};

// The value a missing or unreadable number reads as.
inline constexpr std::int32_t kMissingNumber = -1;
// The text a missing value reads as.
inline constexpr const char* kMissingText = "-1";

// Draws a new task key: day of the month, day of the year, hour, minute and second, without
// leading zeros or separators, then a random whole number from 1 to 5677.
using KeySource = std::function<std::string()>;
std::string NewTaskKey();

// The rows of a package. Row 0 is a placeholder with an empty key that is never written or shown;
// tasks follow from index 1. Rows are never deleted one by one: removing a task marks it unused.
// A row is live when its key is not empty and it is in use.
class TaskList
{
public:
    TaskList();

    // Only the placeholder is left.
    void Reset();
    // The highest index: 0 with only the placeholder.
    std::int32_t UpperBound() const;
    // Appends a copy of task, in use. With newKey it gets a key from keys first, drawn again
    // while another row holds it (keys drawn in one second can repeat).
    void Add(PackageTask task, bool newKey, const KeySource& keys = NewTaskKey);
    // The lowest index whose key equals key exactly, in use or not.
    std::optional<std::int32_t> Find(const std::string& key) const;
    // Marks the row of key unused; an unknown key marks the placeholder, which nobody sees.
    void Remove(const std::string& key);

    const std::vector<PackageTask>& Rows() const { return m_rows; }
    PackageTask& Row(std::int32_t index) { return m_rows.at(static_cast<std::size_t>(index)); }
    const PackageTask& Row(std::int32_t index) const
    {
        return m_rows.at(static_cast<std::size_t>(index));
    }

    // The plain package document of the live rows.
    std::string BuildText() const;
    // Replaces the rows with the tasks of a plain package document. Each task keeps the key
    // read, unless an earlier task holds it already: then it gets a new one from keys, so no
    // task is lost and keys stay unique. A value that is missing (no such tag, or no close tag)
    // reads as "-1", a number that is not a whole 32-bit number as -1; an item in which all five
    // values are missing is no task (what is left of an item without its close tag). A document
    // without a BUILD element gives no tasks.
    void ReadText(const std::string& plain, const KeySource& keys = NewTaskKey);

private:
    bool keyTaken(const std::string& key) const;

    std::vector<PackageTask> m_rows;
};

// The package every window and the analysis share.
TaskList& TaskTable();

void ResetTasks();
std::int32_t TaskUpperBound();
void AddTask(const PackageTask& Task, bool NewKey);
std::optional<std::int32_t> FindTask(const std::string& Key);
void RemoveTask(const std::string& Key);

// "Delete a single file", ... for actions 0 to 3; "" for any other.
std::string ActionDescription(std::int32_t Action);

std::string BuildPackageText();

// Replaces the tasks of table with those of the package file at path. A missing, empty or
// unreadable file, or one written under another key, gives no tasks and no error.
void ReadPackage(TaskList& table, const std::string& path);
// The package file of table's live tasks, enciphered, written to a temporary file in the same
// folder, flushed and renamed over path. Returns whether path now holds it; a failed save leaves
// the old file as it was.
bool SavePackage(const TaskList& table, const std::string& path);

// The same for TaskTable.
void ReadPackageFile(const std::string& Path);
bool SavePackageFile(const std::string& Path);

} // namespace mod_packagebuilder
