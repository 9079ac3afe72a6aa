/*
 * Turns the task table into list rows, maps a task to editor fields and back, applies the editor's
 * OK to the table, picks the name a package is saved under and saves it. FieldsOfTask and
 * TaskOfFields only partly undo each other: a folder task's Action comes from Option, and its mask
 * is upper-cased on the way in. ApplyEditorFields builds the task before touching the table, so an
 * empty path leaves the table as it was.
 */
#include "package/task_editor.h"

#include "platform/file_ops.h"


namespace mod_packagebuilder {

namespace {

// The options the editor has buttons for; any other non-zero Action still shows as a folder task,
// with no option selected.
constexpr std::int32_t kFirstOption = 1;
constexpr std::int32_t kLastOption = 3;

bool isFolderSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Extensions are compared in upper case, so a mask typed as "tmp,log" must read "TMP,LOG" to
// take anything.
std::string upperCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

} // namespace

std::vector<TaskRow> TaskRows(const TaskList& table)
{
    std::vector<TaskRow> rows;
    for (const PackageTask& task : table.Rows()) {
        // Rows without a key or no longer in use are skipped, so the list can be shorter than the
        // table.
        if (task.Key.empty() || !task.InUse)
            continue;
        rows.push_back(
            {task.Key, task.ActionPath, ActionDescription(task.Action), task.SystemAction != 0});
    }
    return rows;
}

EditorFields FieldsOfTask(const PackageTask& task)
{
    EditorFields fields;
    if (task.Action == 0) {
        fields.FilePath = task.ActionPath;
        return fields;
    }
    fields.Folder = true;
    fields.FolderPath = task.ActionPath;
    if (task.Action >= kFirstOption && task.Action <= kLastOption)
        fields.Option = task.Action;
    fields.Mask = task.Mask;
    return fields;
}

PackageTask TaskOfFields(const EditorFields& fields, const std::string& key)
{
    PackageTask task;
    task.Key = key;
    if (fields.Folder) {
        task.Action = fields.Option;
        task.ActionPath = fields.FolderPath;
        task.Mask = upperCase(fields.Mask);
        // SystemAction 1 is what TaskRows turns into the folder icon.
        task.SystemAction = 1;
    } else {
        task.ActionPath = fields.FilePath;
    }
    return task;
}

EditorOutcome ApplyEditorFields(TaskList& table, const EditorFields& fields, bool isAddNew,
                                const std::string& setKey, const KeySource& keys)
{
    const PackageTask built = TaskOfFields(fields, setKey);
    if (built.ActionPath.empty())
        return EditorOutcome::EmptyPath;
    if (isAddNew) {
        table.Add(built, true, keys);
        return EditorOutcome::Added;
    }
    const auto index = table.Find(setKey);
    // Index 0 is the placeholder row, never a task.
    if (!index || *index == 0)
        return EditorOutcome::Missing;
    // The fields are copied one by one instead of assigning built, so that the row keeps its
    // InUse.
    PackageTask& row = table.Row(*index);
    row.Action = built.Action;
    row.ActionPath = built.ActionPath;
    row.Key = built.Key;
    row.Mask = built.Mask;
    row.SystemAction = built.SystemAction;
    return EditorOutcome::Changed;
}

std::string PackageSaveName(const std::string& chosen,
                            const std::function<bool(const std::string&)>& exists)
{
    // A name ending in a separator names a folder; it comes back unchanged and the save refuses
    // it.
    if (chosen.empty() || isFolderSeparator(chosen.back()))
        return chosen;
    std::size_t nameStart = chosen.size();
    while (nameStart > 0 && !isFolderSeparator(chosen[nameStart - 1]))
        --nameStart;
    // A leading dot makes a hidden name, not an extension.
    const std::size_t dot = chosen.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    if (hasExtension || exists(chosen))
        return chosen;
    return chosen + ".pbf";
}

std::string SaveTaskTable(const std::string& path)
{
    // Cleared first, so that an error code left by an earlier call is not reported as this save's
    // reason.
    platform::clearLastError();
    if (SavePackageFile(path))
        return {};
    // Some refusals (a folder of that name, a name ending in a separator) set no error code.
    if (!platform::hasLastError())
        return "The file could not be written.";
    return platform::lastErrorText();
}

} // namespace mod_packagebuilder
