#pragma once

// What the package builder and the task editor decide, apart from their windows: the rows the
// builder lists, the fields the editor shows for a task, the task the editor's OK makes of its
// fields and what OK does with it, and the name a package is saved under.

#include "package/package_builder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mod_packagebuilder {

// One row of the builder's task list.
struct TaskRow
{
    std::string Key;
    std::string Name;        // the task's ActionPath
    std::string Description; // ActionDescription(Action)
    bool FolderIcon = false; // a folder task (SystemAction not 0)

    bool operator==(const TaskRow&) const = default;
};

// The live tasks of table, in table order.
std::vector<TaskRow> TaskRows(const TaskList& table);

// The editor's fields. Option is the selected option button (1, 2 or 3), 0 for none.
struct EditorFields
{
    bool Folder = false; // the folder flag: the "Folders" tab is the one shown
    std::string FilePath{};
    std::string FolderPath{};
    std::int32_t Option = 0;
    std::string Mask{};

    bool operator==(const EditorFields&) const = default;
};

// The fields that show task: a folder task when its Action is not 0 (the kind follows Action,
// not SystemAction), with its option when Action is 1, 2 or 3.
EditorFields FieldsOfTask(const PackageTask& task);

// The task the fields describe, under key. A folder task takes the mask box whatever option is
// selected, in upper case (extensions are matched in upper case); a file task has no mask.
PackageTask TaskOfFields(const EditorFields& fields, const std::string& key);

// What the editor's OK did.
enum class EditorOutcome
{
    Added,
    Changed,
    // The path box is empty: nothing changed and the editor stays open after the warning.
    EmptyPath,
    // No task row holds the key being edited: nothing changed.
    Missing,
};

// OK: with isAddNew the task of the fields is added under a new key; otherwise the row of
// setKey takes its Action, ActionPath, Key, Mask and SystemAction and keeps its InUse. An empty
// path changes nothing: an empty task would take no files, and an edited one would vanish.
EditorOutcome ApplyEditorFields(TaskList& table, const EditorFields& fields, bool isAddNew,
                                const std::string& setKey, const KeySource& keys = NewTaskKey);

// The name a package is saved under: the name chosen in the save dialog, with ".pbf" added when
// its file name has no extension and no file of the chosen name exists (the dialog offers
// package files only, and a user typing "weekly" means "weekly.pbf"; an existing "weekly" the
// user picked is replaced as picked).
std::string PackageSaveName(const std::string& chosen,
                            const std::function<bool(const std::string&)>& exists);

// Saves TaskTable to path. Returns an empty text on success, else the system's reason.
std::string SaveTaskTable(const std::string& path);

} // namespace mod_packagebuilder
