/*
 * Tests the task table behind packages and the file it is saved to. Rows of a TaskList start at
 * index 1, after an unkeyed row 0. BuildText renders the live rows as a CRLF-separated BUILD/ITEM
 * document, SavePackage enciphers it with EncryptClass under PackageKey, and ReadPackage deciphers
 * a file and parses it back, replacing the table's contents. The helpers rebuild the plain
 * document piece by piece so output can be compared byte for byte, and keysFrom scripts the keys
 * the table draws.
 */
#include "package/encrypt_class.h"
#include "package/package_builder.h"
#include "package/package_key.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mod_packagebuilder::PackageTask;
using mod_packagebuilder::TaskList;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Fills only the five fields the file stores; a task added with true gets a drawn key in place of
// the empty default.
PackageTask task(std::int32_t systemAction, std::int32_t action, std::string path,
                 std::string mask = {}, std::string key = {})
{
    PackageTask t;
    t.SystemAction = systemAction;
    t.Action = action;
    t.ActionPath = std::move(path);
    t.Mask = std::move(mask);
    t.Key = std::move(key);
    return t;
}

// Keeps keyed rows still in use, in row order, dropping row 0 and rows Remove has marked, so a
// table read back can be compared with the one saved.
std::vector<PackageTask> liveTasks(const TaskList& table)
{
    std::vector<PackageTask> live;
    for (const PackageTask& t : table.Rows()) {
        if (!t.Key.empty() && t.InUse)
            live.push_back(t);
    }
    return live;
}

// Keys handed out in turn, so repeats can be made on purpose.
mod_packagebuilder::KeySource keysFrom(std::vector<std::string> keys)
{
    // The lambda owns its copy of the keys and a counter; at() throws if the table draws more keys
    // than listed, so an extra draw fails the test.
    return [keys, next = std::size_t{0}]() mutable { return keys.at(next++); };
}

std::string item(const std::string& inner)
{
    return "<ITEM>\r\n" + inner + "</ITEM>\r\n\r\n";
}

std::string fullItem(const std::string& action, const std::string& path, const std::string& mask,
                     const std::string& systemAction, const std::string& key)
{
    // Children come in the fixed order ACTION, ACTIONPATH, MASK, SYSTEMACTION, KEY, each on a
    // CRLF-ended line, matching BuildText exactly.
    return item("<ACTION>" + action + "</ACTION>\r\n<ACTIONPATH>" + path +
                "</ACTIONPATH>\r\n<MASK>" + mask + "</MASK>\r\n<SYSTEMACTION>" + systemAction +
                "</SYSTEMACTION>\r\n<KEY>" + key + "</KEY>\r\n");
}

std::string build(const std::string& items)
{
    return "<BUILD>\r\n\r\n" + items + "</BUILD>\r\n";
}

std::string encipher(const std::string& plain, const std::string& key = PackageKey)
{
    // Same transform as a saved package, so tests can write package files by hand; another key
    // gives a file that reads as no tasks.
    return EncryptClass().EncodeString(plain, key);
}

TEST(PackageFile, SaveAndReadGiveTheLiveTasksInOrderWithTheirKeys)
{
    TempDir dir;
    TaskList table;
    table.Add(task(0, 0, "/home/u/a.txt"), true);
    table.Add(task(1, 3, "%DESKTOP%\\logs", ".TXT, .doc"), true);
    table.Add(task(1, 1, "/tmp/gone"), true);
    table.Add(task(1, 2, "/srv/\xe4rger"), true);
    // Rows()[3] is the third task added, /tmp/gone, since row 0 holds no task.
    table.Remove(table.Rows()[3].Key);
    ASSERT_TRUE(mod_packagebuilder::SavePackage(table, dir.file("p.pbf")));

    const std::string raw = readBytes(dir.file("p.pbf"));
    // Only Base64 symbols and line breaks, so no path text such as DESKTOP shows through.
    EXPECT_EQ(raw.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                    "0123456789+/=\r\n"),
              std::string::npos);
    EXPECT_EQ(raw.find("DESKTOP"), std::string::npos);

    TaskList read;
    mod_packagebuilder::ReadPackage(read, dir.file("p.pbf"));
    const std::vector<PackageTask> expected = liveTasks(table);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(liveTasks(read), expected);
    // Three rows, not four: the removed task was not written, so the read table numbers the rest 1
    // to 3 with their keys.
    EXPECT_EQ(read.UpperBound(), 3);
    EXPECT_EQ(read.Rows()[0].Key, "");
}

TEST(PackageFile, PlainDocumentOfEachTask)
{
    TaskList table;
    EXPECT_EQ(table.BuildText(), "<BUILD>\r\n\r\n</BUILD>\r\n");
    // SystemAction -3 is written as it stands; with false the given key is kept.
    table.Add(task(-3, 2, "C:\\x", "", "533915237412"), false);
    EXPECT_EQ(table.BuildText(), build(fullItem("2", "C:\\x", "", "-3", "533915237412")));
}

// The enciphered layer: Base64 lines of 68 symbols, the padded last group on a line of its own.
struct Layout
{
    std::size_t plainLength;
    std::string shape; // "s" for a symbol, as in the file
};

// Lets gtest name a failing case by its length instead of dumping the struct.
void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.plainLength << " characters";
}

class PackageFileLayout : public ::testing::TestWithParam<Layout>
{
};

TEST_P(PackageFileLayout, Base64LinesOfTheEncipheredDocument)
{
    const Layout& layout = GetParam();
    std::string plain = "<BUILD>\r\n\r\n</BUILD>\r\n";
    // The empty document is 21 characters; resize pads it with 'x' to the wanted length.
    plain.resize(layout.plainLength, 'x');
    std::string shape;
    for (char c : encipher(plain))
        shape += c == '\r' || c == '\n' || c == '=' ? c : 's';
    EXPECT_EQ(shape, layout.shape);
    EXPECT_EQ(EncryptClass().DecodeString(encipher(plain), PackageKey), plain);
}

// The shapes imply the cipher keeps the byte count: 21 bytes are 7 groups of 3, giving 28 symbols
// with no break; 51 bytes are 17 groups, one full 68-symbol line plus CRLF; the 52nd byte becomes
// a last line "ss==".
INSTANTIATE_TEST_SUITE_P(Lengths, PackageFileLayout,
                         ::testing::Values(Layout{21, std::string(28, 's')},
                                           Layout{51, std::string(68, 's') + "\r\n"},
                                           Layout{52, std::string(68, 's') + "\r\n" + "ss=="}),
                         [](const ::testing::TestParamInfo<Layout>& row) {
                             return std::to_string(row.param.plainLength) + "Characters";
                         });

// Plain documents as a writer might have left them, and the tasks read from them.
struct ReadCase
{
    const char* name;
    std::string plain;
    // Expected live tasks in order; the test sets InUse on them.
    std::vector<PackageTask> expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class PackageFileRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(PackageFileRead, ReadsTheTasks)
{
    TempDir dir;
    writeBytes(dir.file("p.pbf"), encipher(GetParam().plain));
    TaskList table;
    // A leftover task, so a passing case also shows the read replaces the table's old contents.
    table.Add(task(0, 0, "left over from before", "", "old"), false);
    mod_packagebuilder::ReadPackage(table, dir.file("p.pbf"));
    std::vector<PackageTask> expected = GetParam().expected;
    for (PackageTask& t : expected)
        t.InUse = true;
    // By the cases: lower-case <build> is accepted but lower-case <action> is not found; any child
    // of BUILD is a task; an absent value, or one missing its close tag, reads as "-1" for texts
    // and -1 for numbers, as do numbers with extra characters, a leading space, no digits or
    // beyond 32 bits; an unclosed item, an empty key or no BUILD element gives no live task.
    EXPECT_EQ(liveTasks(table), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Documents, PackageFileRead, ::testing::Values(
    ReadCase{"FolderTaskWithSubfolders",
             build(fullItem("2", "/d", "", "1", "k1")), {task(1, 2, "/d", "", "k1")}},
    ReadCase{"FileTaskWhateverTheAction",
             build(fullItem("2", "/f", "", "0", "k1")), {task(0, 2, "/f", "", "k1")}},
    ReadCase{"LowerCaseBuildIsAccepted",
             "<build>\r\n\r\n" + fullItem("1", "/d", "LOG", "1", "k1") + "</build>\r\n",
             {task(1, 1, "/d", "LOG", "k1")}},
    ReadCase{"LowerCaseActionReadsAsMissing",
             build(item("<action>1</action>\r\n<ACTIONPATH>/d</ACTIONPATH>\r\n<MASK></MASK>\r\n"
                        "<SYSTEMACTION>1</SYSTEMACTION>\r\n<KEY>k1</KEY>\r\n")),
             {task(1, -1, "/d", "", "k1")}},
    ReadCase{"MissingTextsReadAsMinusOne",
             build(item("<ACTION>0</ACTION>\r\n<SYSTEMACTION>0</SYSTEMACTION>\r\n")),
             {task(0, 0, "-1", "-1", "-1")}},
    ReadCase{"NumbersThatAreNotWholeNumbersReadAsMissing",
             build(fullItem("2x", "/a", "", " 1", "k1") + fullItem("", "/b", "", "99999999999", "k2")),
             {task(-1, -1, "/a", "", "k1"), task(-1, -1, "/b", "", "k2")}},
    ReadCase{"ValueWithoutItsCloseTagReadsAsMissing",
             build(item("<ACTION>1\r\n<ACTIONPATH>/d</ACTIONPATH>\r\n<SYSTEMACTION>1</SYSTEMACTION>\r\n"
                        "<KEY>k1</KEY>\r\n")),
             {task(1, -1, "/d", "-1", "k1")}},
    ReadCase{"ItemWithoutItsCloseTagIsNoTask",
             build(fullItem("1", "/d", "", "1", "k1") +
                   "<ITEM>\r\n<ACTION>0</ACTION>\r\n<ACTIONPATH>/f</ACTIONPATH>\r\n<MASK></MASK>\r\n"
                   "<SYSTEMACTION>0</SYSTEMACTION>\r\n<KEY>k2</KEY>\r\n\r\n"),
             {task(1, 1, "/d", "", "k1")}},
    ReadCase{"AnyChildOfBuildIsATask",
             build("<TASK>\r\n<ACTION>0</ACTION>\r\n<ACTIONPATH>/f</ACTIONPATH>\r\n<MASK></MASK>\r\n"
                   "<SYSTEMACTION>0</SYSTEMACTION>\r\n<KEY>k1</KEY>\r\n</TASK>\r\n"),
             {task(0, 0, "/f", "", "k1")}},
    ReadCase{"EmptyKeyMakesNoLiveTask",
             build(fullItem("0", "/f", "", "0", "")), {}},
    ReadCase{"NoBuildElement", fullItem("0", "/f", "", "0", "k1"), {}},
    ReadCase{"NoTasks", build(""), {}}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(PackageFile, RepeatedKeyGivesTheLaterTaskAFreshKey)
{
    TaskList table;
    // ReadText parses the plain document without file or cipher, drawing from the key source when
    // a key is already taken.
    table.ReadText(build(fullItem("0", "/a", "", "0", "k1") + fullItem("0", "/b", "", "0", "k1") +
                         fullItem("0", "/c", "", "0", "k2")),
                   keysFrom({"k2", "k3"}));
    std::vector<std::string> keys;
    for (const PackageTask& t : liveTasks(table))
        keys.push_back(t.ActionPath + "=" + t.Key);
    // /b's fresh key k2 is free when drawn; /c then finds its own key taken and draws again.
    EXPECT_EQ(keys, (std::vector<std::string>{"/a=k1", "/b=k2", "/c=k3"}));
}

TEST(PackageFile, FilesThatAreNoPackageGiveNoTasks)
{
    TempDir dir;
    const std::string valid = encipher(build(fullItem("0", "/f", "", "0", "k1")));
    const std::vector<std::pair<std::string, std::string>> files{
        {"empty", ""},
        {"foreign", "<BUILD>\r\n<ITEM><ACTION>0</ACTION></ITEM>\r\n</BUILD>\r\n"},
        {"other key", encipher(build(fullItem("0", "/f", "", "0", "k1")), "ANOTHERKEY")},
        {"truncated", valid.substr(0, valid.size() / 2 + 1)},
        {"binary", std::string("\x00\xff\x7f<BUILD>", 10)},
    };
    for (const auto& [name, bytes] : files) {
        writeBytes(dir.file("p.pbf"), bytes);
        TaskList table;
        mod_packagebuilder::ReadPackage(table, dir.file("p.pbf"));
        EXPECT_EQ(table.UpperBound(), 0) << name;
    }
    TaskList table;
    mod_packagebuilder::ReadPackage(table, dir.file("missing.pbf"));
    EXPECT_EQ(table.UpperBound(), 0);
}

TEST(TaskTable, KeysAreUniqueFindIsExactAndRemoveOnlyMarks)
{
    TaskList table;
    EXPECT_EQ(table.UpperBound(), 0);
    const auto keys = keysFrom({"k1", "k1", "k1", "K1", "k2"});
    table.Add(task(0, 0, "/a"), true, keys);
    table.Add(task(0, 0, "/b"), true, keys); // "k1" twice more, then "K1"
    table.Add(task(0, 0, "/c", "", "k1"), false, keys);
    // Row 1 is /a; /b drew k1 twice, both taken, then K1, which counts as a different key.
    EXPECT_EQ(table.Rows()[1].Key, "k1");
    EXPECT_EQ(table.Rows()[2].Key, "K1");
    EXPECT_EQ(table.UpperBound(), 3);

    // Find compares keys exactly, case included, returning the row index or nullopt.
    EXPECT_EQ(table.Find("k1"), 1);
    EXPECT_EQ(table.Find("K1"), 2);
    EXPECT_EQ(table.Find("k3"), std::nullopt);

    // Remove only clears InUse: the row keeps its key, Find still returns 1 and UpperBound stays
    // 3.
    table.Remove("k1");
    EXPECT_FALSE(table.Rows()[1].InUse);
    EXPECT_EQ(table.Find("k1"), 1);
    table.Remove("nobody");
    EXPECT_FALSE(table.Rows()[0].InUse);
    EXPECT_EQ(table.UpperBound(), 3);

    table.Reset();
    EXPECT_EQ(table.UpperBound(), 0);
}

TEST(TaskTable, NewKeysAreDateDigitsAndANumber)
{
    const std::string key = mod_packagebuilder::NewTaskKey();
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos) << key;
    // At least five one-digit date parts and a one-digit number; at most 2+3+2+2+2+4 digits.
    EXPECT_GE(key.size(), 6u);
    EXPECT_LE(key.size(), 15u);
}

TEST(TaskTable, ActionDescriptions)
{
    // Texts are compared verbatim; an action outside 0 to 3, such as -1 or 4, gives an empty text.
    EXPECT_EQ(mod_packagebuilder::ActionDescription(0), "Delete a single file");
    EXPECT_EQ(mod_packagebuilder::ActionDescription(1), "Delete all files in folder");
    EXPECT_EQ(mod_packagebuilder::ActionDescription(2),
              "Delete all files in folder and in all subfolders");
    EXPECT_EQ(mod_packagebuilder::ActionDescription(3),
              "Delete only files with a masking extension in folder an in all subfolders");
    EXPECT_EQ(mod_packagebuilder::ActionDescription(-1), "");
    EXPECT_EQ(mod_packagebuilder::ActionDescription(4), "");
}

TEST(TaskTable, ProcessWideTableIsReplacedByEveryRead)
{
    TempDir dir;
    // These free functions share one process-wide table, so it is emptied first and again at the
    // end for other tests.
    mod_packagebuilder::ResetTasks();
    mod_packagebuilder::AddTask(task(0, 0, "/a"), true);
    mod_packagebuilder::AddTask(task(1, 2, "/b"), true);
    ASSERT_EQ(mod_packagebuilder::TaskUpperBound(), 2);
    const std::string keyOfB = mod_packagebuilder::TaskTable().Rows()[2].Key;
    mod_packagebuilder::RemoveTask(mod_packagebuilder::TaskTable().Rows()[1].Key);
    ASSERT_TRUE(mod_packagebuilder::SavePackageFile(dir.file("p.pbf")));

    // /c is added after saving; the read discards it and the removed /a, leaving /b alone in row 1
    // with its key.
    mod_packagebuilder::AddTask(task(0, 0, "/c"), true);
    mod_packagebuilder::ReadPackageFile(dir.file("p.pbf"));
    EXPECT_EQ(mod_packagebuilder::TaskUpperBound(), 1);
    EXPECT_EQ(mod_packagebuilder::FindTask(keyOfB), 1);
    EXPECT_EQ(mod_packagebuilder::BuildPackageText(), build(fullItem("2", "/b", "", "1", keyOfB)));
    mod_packagebuilder::ResetTasks();
}

} // namespace
