// The builder's rows, the editor's fields both ways, OK on a table and the save name.

#include "package/task_editor.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using namespace mod_packagebuilder;
using testing_support::TempDir;

namespace {

PackageTask task(std::int32_t action, std::string path, std::string mask, std::int32_t system)
{
    PackageTask t;
    t.Action = action;
    t.ActionPath = std::move(path);
    t.Mask = std::move(mask);
    t.SystemAction = system;
    return t;
}

KeySource keysFrom(std::vector<std::string> keys)
{
    auto next = std::make_shared<std::size_t>(0);
    return [keys = std::move(keys), next] { return keys.at((*next)++); };
}

TEST(TaskRows, ListsLiveTasksInTableOrderWithTheirIconAndDescription)
{
    TaskList table;
    table.Add(task(0, "/a.txt", "", 0), true, keysFrom({"k1"}));
    table.Add(task(3, "/tmp", "TMP", 1), true, keysFrom({"k2"}));
    table.Add(task(1, "/gone", "", 1), true, keysFrom({"k3"}));
    table.Add(task(0, "/folder-without-option", "", 1), true, keysFrom({"k4"}));
    table.Remove("k3");

    const std::vector<TaskRow> expected{
        {"k1", "/a.txt", "Delete a single file", false},
        {"k2", "/tmp", "Delete only files with a masking extension in folder an in all subfolders",
         true},
        {"k4", "/folder-without-option", "Delete a single file", true},
    };
    EXPECT_EQ(TaskRows(table), expected);
    EXPECT_TRUE(TaskRows(TaskList()).empty());
}

struct FieldsCase
{
    const char* name;
    PackageTask task;
    EditorFields fields;
};

class FieldsOfTaskTest : public ::testing::TestWithParam<FieldsCase>
{
};

TEST_P(FieldsOfTaskTest, ShowsTheKindChosenByAction)
{
    EXPECT_EQ(FieldsOfTask(GetParam().task), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, FieldsOfTaskTest,
    ::testing::Values(
        FieldsCase{"File", task(0, "/a.txt", "", 0), {false, "/a.txt", "", 0, ""}},
        FieldsCase{"FolderMasked", task(3, "/t", "TMP,LOG", 1), {true, "", "/t", 3, "TMP,LOG"}},
        FieldsCase{"FolderWithSubfolders", task(2, "/t", "", 1), {true, "", "/t", 2, ""}},
        // The kind follows Action: a folder task saved without an option opens as a file.
        FieldsCase{"FolderWithoutOption", task(0, "/t", "X", 1), {false, "/t", "", 0, ""}},
        FieldsCase{"UnknownAction", task(7, "/t", "", 1), {true, "", "/t", 0, ""}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ApplyEditorFields, AddsChangesAndRefusesAnEmptyPath)
{
    TaskList table;
    // A new file task gets a new key; the folder box is not the file's.
    EXPECT_EQ(
        ApplyEditorFields(table, {false, "/a.txt", "/ignored", 2, "M"}, true, "", keysFrom({"k1"})),
        EditorOutcome::Added);
    // A folder task keeps its mask whatever option is chosen, in the upper case the extensions
    // are matched in.
    EXPECT_EQ(ApplyEditorFields(table, {true, "", "/t", 1, "tmp"}, true, "", keysFrom({"k2"})),
              EditorOutcome::Added);
    ASSERT_EQ(table.UpperBound(), 2);
    EXPECT_EQ(table.Row(1), (PackageTask{0, "", 0, "/a.txt", "k1", true}));
    EXPECT_EQ(table.Row(2), (PackageTask{1, "TMP", 1, "/t", "k2", true}));

    // Editing keeps the key and the row's place.
    EXPECT_EQ(ApplyEditorFields(table, {true, "", "/u", 3, "Log,bak"}, false, "k1"),
              EditorOutcome::Changed);
    EXPECT_EQ(table.Row(1), (PackageTask{1, "LOG,BAK", 3, "/u", "k1", true}));

    // An empty path adds nothing and leaves the edited task as it was.
    const TaskList before = table;
    EXPECT_EQ(ApplyEditorFields(table, {false, "", "/x", 0, ""}, true, "", keysFrom({"k9"})),
              EditorOutcome::EmptyPath);
    EXPECT_EQ(ApplyEditorFields(table, {true, "", "", 2, ""}, false, "k2"),
              EditorOutcome::EmptyPath);
    // A task removed meanwhile is not brought back, and the placeholder row is never a task.
    table.Remove("k2");
    EXPECT_EQ(ApplyEditorFields(table, {false, "/b", "", 0, ""}, false, "k2"),
              EditorOutcome::Changed);
    EXPECT_FALSE(table.Row(2).InUse);
    EXPECT_EQ(ApplyEditorFields(table, {false, "/b", "", 0, ""}, false, "nope"),
              EditorOutcome::Missing);
    EXPECT_EQ(ApplyEditorFields(table, {false, "/b", "", 0, ""}, false, ""),
              EditorOutcome::Missing);
    EXPECT_EQ(table.Row(0), before.Row(0));
    EXPECT_EQ(TaskRows(table).size(), 1u);
}

TEST(PackageSaveName, AddsTheExtensionOnlyToANewNameWithoutOne)
{
    const auto none = [](const std::string&) { return false; };
    const auto all = [](const std::string&) { return true; };
    struct Case
    {
        std::string chosen;
        bool exists;
        std::string saved;
    };
    const Case cases[] = {
        {"/p/weekly", false, "/p/weekly.pbf"},
        {"/p/weekly", true, "/p/weekly"},
        {"/p/weekly.pbf", false, "/p/weekly.pbf"},
        {"/p/weekly.txt", false, "/p/weekly.txt"},
        {"/p.d/weekly", false, "/p.d/weekly.pbf"},
        {"/p/.weekly", false, "/p/.weekly.pbf"},
        {"C:\\p.d\\weekly", false, "C:\\p.d\\weekly.pbf"},
        {"", false, ""},
        {"/p/", false, "/p/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackageSaveName(c.chosen,
                                  c.exists ? std::function<bool(const std::string&)>(all) : none),
                  c.saved)
            << c.chosen;
}

TEST(SaveTaskTable, ReportsTheSystemsReasonAndKeepsTheOldFile)
{
    TempDir dir;
    ResetTasks();
    AddTask(task(0, "/a.txt", "", 0), true);
    const std::string path = dir.file("p.pbf");
    EXPECT_EQ(SaveTaskTable(path), "");
    const std::string saved = testing_support::readBytes(path);

#ifdef _WIN32
    // The system's words, whatever its language.
    const std::string missingFolder = SaveTaskTable(dir.file("missing/p.pbf"));
    EXPECT_NE(missingFolder, "");
    EXPECT_NE(missingFolder, "The file could not be written.");
#else
    EXPECT_EQ(SaveTaskTable(dir.file("missing/p.pbf")), "No such file or directory");
#endif
    EXPECT_NE(SaveTaskTable(dir.path()), ""); // a folder
    AddTask(task(0, "/b.txt", "", 0), true);
    EXPECT_EQ(testing_support::readBytes(path), saved);
    ResetTasks();
}

} // namespace
