/*
 * Tests the file list's size texts, its path helpers, and how adding, removing and recounting keep
 * the drawn rows, the entry collection, ItemCount and TotalSize in step. FakeRows keeps each row
 * the list draws as a plain record and logs removals and busy changes. The fixture gives every
 * test a fresh temporary folder, a FakeRows and a FileList drawing into it, so each assertion can
 * set the list's counters against the rows it drew. Entries come in through AddFileToList or
 * AddFolderEntry, leave through RemoveListItems, Remove or RemoveEntry, and RecountFileList counts
 * again from what is left.
 */
#include "list/file_list.h"
#include "platform/file_ops.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

using filelist::FileList;
using filelist::FormatFileSize;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

// A one-character string holding the platform's separator, so expected folder texts are built as
// the directory path plus one separator, the way a row's folder text ends.
const std::string kSep(1, platform::pathSeparator());

// The rows as plain records, with a selection the test sets.
class FakeRows final : public filelist::FileListRows
{
public:
    // One drawn row: key is the entry's full path as FileName gives it, and the texts are those
    // the list shows for that entry.
    struct Row
    {
        std::string key, size, folder, name;
        bool package;
    };

    void AddListViewItem(const gather::FileCollection::Entry& Item) override
    {
        // The texts come from the same RowSizeText, RowFolderText and RowNameText helpers the list
        // uses, so a test checks the list's own texts for an entry.
        rows.push_back(Row{Item->FileName(), filelist::RowSizeText(*Item),
                           std::string(filelist::RowFolderText(*Item)),
                           std::string(filelist::RowNameText(*Item)), Item->IsPackage()});
    }
    void removeRowByKey(const std::string& Key) override
    {
        // Logged before the erase and in call order, so a test can check which keys the list
        // removed and in what order.
        removed.push_back(Key);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const Row& row) { return row.key == Key; }),
                   rows.end());
    }
    void removeAllRows() override { rows.clear(); }
    // The keys of the selected rows in row order, as the window hands them over.
    std::vector<std::string> selectedKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& row : rows) {
            if (selected.count(row.key) != 0)
                keys.push_back(row.key);
        }
        return keys;
    }
    // Every change is kept, so a test can check that one removal turns busy on once and off once.
    void setBusy(bool busy) override { busyChanges.push_back(busy); }

    std::vector<std::string> keys() const
    {
        std::vector<std::string> result;
        for (const auto& row : rows)
            result.push_back(row.key);
        return result;
    }

    std::vector<Row> rows;
    std::set<std::string> selected;
    std::vector<std::string> removed;
    std::vector<bool> busyChanges;
};

class FileListTest : public ::testing::Test
{
protected:
    // Writes exactly length bytes of 'x', so the file's size is known: file("a", 10) is 10 bytes
    // long.
    std::string file(const std::string& name, std::size_t length)
    {
        const std::string path = dir.file(name);
        writeBytes(path, std::string(length, 'x'));
        return path;
    }

    TempDir dir;
    FakeRows rows;
    // Declared after rows, so the rows exist when the list is built and are destroyed after it.
    FileList list{&rows};
};

} // namespace

// ---- Size texts --------------------------------------------------------------------------------

struct SizeCase
{
    const char* name;
    double bytes;
    const char* text; // with "." as the separator
};

// Runs every size case twice, once with "." and once with "," as the decimal separator; TearDown
// sets "." again so later tests start from it.
class FormatFileSizeTest : public ::testing::TestWithParam<std::tuple<SizeCase, const char*>>
{
protected:
    void SetUp() override { filelist::setDecimalSeparator(std::get<1>(GetParam())); }
    void TearDown() override { filelist::setDecimalSeparator("."); }
};

TEST_P(FormatFileSizeTest, WritesDecimalUnitsWithTwoDecimalsHalvesToEven)
{
    const auto& [row, separator] = GetParam();
    std::string expected = row.text;
    // The table writes "." and only the first one is swapped, so under "," the row "1.54 KB"
    // expects "1,54 KB".
    if (const auto dot = expected.find('.'); dot != std::string::npos)
        expected.replace(dot, 1, separator);
    EXPECT_EQ(FormatFileSize(row.bytes), expected);
}

// The rows pin steps of 1000 and two decimals with exact halves going to the even digit (1125
// bytes is 1.125 KB, giving "1.12 KB"; 1135 gives "1.14 KB"), trailing zeros dropped (1100 gives
// "1.1 KB"), a value rounding to 1000 staying in the smaller unit (999999 gives "1000 KB"), no
// unit past GB, and an empty text for negative, not-a-number, infinite and in-between values such
// as 999.5.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormatFileSizeTest,
    ::testing::Combine(
        ::testing::Values(
            SizeCase{"Zero", 0, "0 Bytes"}, SizeCase{"OneByte", 1, "1 Bytes"},
            SizeCase{"LargestInBytes", 999, "999 Bytes"}, SizeCase{"OneKB", 1000, "1 KB"},
            SizeCase{"RoundsUp", 1536, "1.54 KB"}, SizeCase{"HalfGoesToEvenDown", 1125, "1.12 KB"},
            SizeCase{"HalfGoesToEvenUp", 1135, "1.14 KB"},
            // 1.015 has no exact binary form; the halves are judged on the byte count.
            SizeCase{"HalfOfAnInexactQuotient", 1015, "1.02 KB"},
            SizeCase{"OneTrailingZeroDropped", 1100, "1.1 KB"},
            SizeCase{"RoundsIntoTheNextThousand", 999999, "1000 KB"},
            SizeCase{"OneMB", 1000000, "1 MB"}, SizeCase{"LargestMB", 999999999, "1000 MB"},
            SizeCase{"GB", 2500000000.0, "2.5 GB"},
            SizeCase{"ManyGBWithoutSeparators", 12345678900000.0, "12345.68 GB"},
            SizeCase{"FractionOfAByte", 0.125, "0.12 Bytes"}, SizeCase{"Negative", -1, ""},
            SizeCase{"BetweenBytesAndKB", 999.5, ""}, SizeCase{"BetweenKBAndMB", 999999.5, ""},
            SizeCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), ""},
            SizeCase{"Infinite", std::numeric_limits<double>::infinity(), ""}),
        ::testing::Values(".", ",")),
    [](const ::testing::TestParamInfo<std::tuple<SizeCase, const char*>>& row) {
        // Joins the row's name with _Point or _Comma, so the two separator runs of one row get
        // different names.
        return std::string(std::get<0>(row.param).name) +
               (std::string(std::get<1>(row.param)) == "." ? "_Point" : "_Comma");
    });

// ---- Path helpers ------------------------------------------------------------------------------

TEST_F(FileListTest, PathHelpersTellFilesFoldersAndMissingPathsApart)
{
    const std::string empty = file("empty", 0);
    const std::string one = file("one", 1);
    const std::string missing = dir.file("missing");

    EXPECT_TRUE(filelist::FileIsPresent(empty, false));
    // With true as the second argument an empty file counts as absent, while a one-byte file still
    // counts.
    EXPECT_FALSE(filelist::FileIsPresent(empty, true));
    EXPECT_TRUE(filelist::FileIsPresent(one, true));
    EXPECT_FALSE(filelist::FileIsPresent(missing, false));
    // A folder is not a present file, whatever the second argument.
    EXPECT_FALSE(filelist::FileIsPresent(dir.path(), false));

    EXPECT_TRUE(filelist::IsFolder(dir.path()));
    EXPECT_FALSE(filelist::IsFolder(one));
    EXPECT_FALSE(filelist::IsFolder(empty));
    EXPECT_FALSE(filelist::IsFolder(missing));

    EXPECT_EQ(filelist::SafeFileLength(one), 1.0);
    // Folders and missing paths give a length of 0 rather than a failure.
    EXPECT_EQ(filelist::SafeFileLength(dir.path()), 0.0);
    EXPECT_EQ(filelist::SafeFileLength(missing), 0.0);

    EXPECT_EQ(filelist::FileNamePart(one), "one");
    // A path ending in a separator has an empty name part, and a text with no separator is its own
    // name.
    EXPECT_EQ(filelist::FileNamePart(dir.path() + kSep), "");
    EXPECT_EQ(filelist::FileNamePart("plain"), "plain");
}

// ---- The list ----------------------------------------------------------------------------------

TEST_F(FileListTest, AddingAFileAddsOneRowAndOneEntryOnce)
{
    const std::string path = file("a.txt", 1536);
    EXPECT_TRUE(list.AddFileToList(path));
    // Adding the same path again returns false and draws no second row.
    EXPECT_FALSE(list.AddFileToList(path));

    ASSERT_EQ(rows.rows.size(), 1u);
    const auto& row = rows.rows[0];
    EXPECT_EQ(row.key, path);
    EXPECT_EQ(row.name, "a.txt");
    // The folder text is the parent folder with one trailing separator, and the row's key is the
    // full path.
    EXPECT_EQ(row.folder, dir.path() + kSep);
    EXPECT_EQ(row.size, "1.54 KB");
    EXPECT_FALSE(row.package);

    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.TotalSize(), 1536.0);
    ASSERT_EQ(list.Entries().Count(), 1);
    const auto entry = list.Entries().Item(path);
    EXPECT_EQ(entry->FileName(), path);
    EXPECT_EQ(entry->ListType(), gather::ValueClass::kFileEntry);
    EXPECT_FALSE(entry->IsPackage());
}

TEST_F(FileListTest, EmptyAndOneByteFilesAndPackages)
{
    EXPECT_TRUE(list.AddFileToList(file("empty", 0)));
    EXPECT_TRUE(list.AddFileToList(file("one", 1)));
    // True as the second argument marks the entry as a package, which its row and its entry both
    // report.
    EXPECT_TRUE(list.AddFileToList(file("tasks.pbf", 10), true));
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].size, "0 Bytes");
    EXPECT_EQ(rows.rows[1].size, "1 Bytes");
    EXPECT_TRUE(rows.rows[2].package);
    EXPECT_TRUE(list.Entries().Item(dir.file("tasks.pbf"))->IsPackage());
    EXPECT_EQ(list.ItemCount(), 3);
    // The total is the sum of the files' lengths, 0 + 1 + 10 = 11.
    EXPECT_EQ(list.TotalSize(), 11.0);
}

TEST_F(FileListTest, NothingButARegularFileIsAddedAsAFile)
{
    // A missing path, a folder and an empty path are each refused with no row or entry.
    EXPECT_FALSE(list.AddFileToList(dir.file("missing")));
    EXPECT_FALSE(list.AddFileToList(dir.path()));
    EXPECT_FALSE(list.AddFileToList(""));
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.Entries().Count(), 0);
}

TEST_F(FileListTest, AFolderEntryIsAddedOnceWithoutSize)
{
    const std::string folder = dir.file("sub");
    fs::create_directory(folder);
    EXPECT_TRUE(list.AddFolderEntry(folder));
    EXPECT_FALSE(list.AddFolderEntry(folder));
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].name, "sub");
    EXPECT_EQ(rows.rows[0].folder, dir.path() + kSep);
    // A folder entry shows no size text and adds nothing to TotalSize, yet ItemCount counts it.
    EXPECT_EQ(rows.rows[0].size, "");
    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.TotalSize(), 0.0);
    EXPECT_EQ(list.Entries().Item(folder)->ListType(), gather::ValueClass::kFolderEntry);

    // A path listed as a folder is not listed again as a file, nor the other way round.
    const std::string path = file("f", 5);
    EXPECT_TRUE(list.AddFileToList(path));
    // Refused because the path is already listed as a file; one path is never listed twice.
    EXPECT_FALSE(list.AddFolderEntry(path));
    EXPECT_EQ(list.ItemCount(), 2);
}

TEST_F(FileListTest, PathsDifferingInCaseFollowTheFileSystem)
{
    const std::string lower = file("case.txt", 3);
    const std::string upper = dir.file("CASE.TXT");
    // On a file system that tells case apart the upper-case name needs its own file; elsewhere it
    // already names case.txt on disk.
    if (!platform::fileNamesIgnoreCase())
        writeBytes(upper, "four");
    EXPECT_TRUE(list.AddFileToList(lower));
    // Where case is ignored the second path is the same file and is refused.
    EXPECT_EQ(list.AddFileToList(upper), !platform::fileNamesIgnoreCase());
    EXPECT_EQ(list.ItemCount(), platform::fileNamesIgnoreCase() ? 1 : 2);
    // Either way the count and the drawn rows agree.
    EXPECT_EQ(static_cast<std::int32_t>(rows.rows.size()), list.ItemCount());
}

TEST_F(FileListTest, RemovingSelectedRowsTakesTheirPresentLengths)
{
    const std::string a = file("a", 10);
    const std::string b = file("b", 20);
    const std::string c = file("c", 40);
    const std::string d = file("d", 80);
    for (const auto& path : {a, b, c, d})
        ASSERT_TRUE(list.AddFileToList(path));

    // Nothing selected: nothing changes.
    list.RemoveListItems(false, rows.selectedKeys());
    EXPECT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(list.ItemCount(), 4);
    EXPECT_EQ(list.TotalSize(), 150.0);

    // b grew since it was added and c was deleted meanwhile.
    writeBytes(b, std::string(25, 'x'));
    fs::remove(c);
    rows.selected = {b, c};
    rows.busyChanges.clear();
    list.RemoveListItems(false, rows.selectedKeys());
    // Selected in row order as b then c, but removed as c then b, so removal walks the selection
    // from last to first.
    EXPECT_EQ(rows.removed, (std::vector<std::string>{c, b}));
    EXPECT_EQ(rows.keys(), (std::vector<std::string>{a, d}));
    EXPECT_EQ(list.ItemCount(), 2);
    // The total falls by each file's present length: 25 for the grown b and 0 for the deleted c,
    // giving 150 - 25 = 125.
    EXPECT_EQ(list.TotalSize(), 150.0 - 25.0);
    EXPECT_FALSE(list.Entries().Contains(b));
    EXPECT_FALSE(list.Entries().Contains(c));
    EXPECT_EQ(list.Entries().Count(), 2);
    // Busy is switched on once before the removal and off once after it.
    EXPECT_EQ(rows.busyChanges, (std::vector<bool>{true, false}));

    // d shrank since it was added; once no entry is left, nothing is left to count.
    writeBytes(d, std::string(5, 'x'));
    rows.selected = {a, d};
    list.RemoveListItems(false, rows.selectedKeys());
    EXPECT_EQ(list.ItemCount(), 0);
    // 125 - 10 - 5 would leave 110, but with no entry left the total is set to 0.
    EXPECT_EQ(list.TotalSize(), 0.0);
    for (const auto& path : {a, d})
        ASSERT_TRUE(list.AddFileToList(path));

    // True removes every row and entry whatever is selected, so each path can be added again.
    list.RemoveListItems(true);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(list.TotalSize(), 0.0);
    EXPECT_EQ(list.Entries().Count(), 0);
    // Everything can be added again.
    EXPECT_TRUE(list.AddFileToList(a));
}

TEST_F(FileListTest, RecountFollowsFilesThatChangedOnDisk)
{
    const std::string a = file("a", 10);
    const std::string b = file("b", 20);
    const std::string folder = dir.file("sub");
    fs::create_directory(folder);
    list.AddFileToList(a);
    list.AddFileToList(b);
    list.AddFolderEntry(folder);

    // The run removes the entries (and rows) it has dealt with, then has the list recount.
    EXPECT_TRUE(list.Remove(a));
    // A key with no row returns false and changes nothing.
    EXPECT_FALSE(list.Remove(dir.file("no such row")));
    writeBytes(b, std::string(30, 'x'));
    // Recount reads present lengths again: b is now 30 bytes, the folder counts as 0 and a is
    // gone, so 2 items and a total of 30.
    list.RecountFileList();
    EXPECT_EQ(list.ItemCount(), 2);
    EXPECT_EQ(list.TotalSize(), 30.0);
    EXPECT_EQ(rows.keys(), (std::vector<std::string>{b, folder}));
}

// The run removes what it has dealt with through the list: the totals follow at once, though
// the file is gone by then, and a recount finds nothing to change.
TEST_F(FileListTest, RemovalsThroughTheListKeepCountAndTotalTrue)
{
    const std::string a = file("a", 10);
    const std::string b = file("b", 20);
    const std::string folder = dir.file("sub");
    fs::create_directory(folder);
    list.AddFileToList(a);
    list.AddFileToList(b);
    list.AddFolderEntry(folder);

    fs::remove(a);
    // Remove still takes 10 off the total though a is gone from disk, so the total goes from 30 to
    // 20 at once.
    EXPECT_TRUE(list.Remove(a));
    EXPECT_FALSE(list.Remove(a));
    EXPECT_EQ(list.ItemCount(), 2);
    EXPECT_EQ(list.TotalSize(), 20.0);
    EXPECT_EQ(rows.keys(), (std::vector<std::string>{b, folder}));

    // Analyze mode: the entry leaves, its row stays.
    EXPECT_TRUE(list.RemoveEntry(b));
    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.TotalSize(), 0.0);
    EXPECT_EQ(rows.keys(), (std::vector<std::string>{b, folder}));

    // Recount counts entries, not rows, so the row left behind by RemoveEntry adds nothing.
    list.RecountFileList();
    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.TotalSize(), 0.0);

    // The row alone goes, with no entry to count.
    EXPECT_FALSE(list.Remove(b));
    EXPECT_EQ(rows.keys(), std::vector<std::string>{folder});
    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.Entries().Count(), 1);
}

TEST_F(FileListTest, ARowWhoseEntryAlreadyLeftChangesNoTotals)
{
    // After an analyze run the entries are gone while the rows stay.
    const std::string a = file("a", 10);
    const std::string b = file("b", 20);
    list.AddFileToList(a);
    list.AddFileToList(b);
    EXPECT_TRUE(list.RemoveEntry(a));
    ASSERT_EQ(list.ItemCount(), 1);

    rows.selected = {a};
    // The row of a goes, but with no entry behind it nothing is subtracted, so the total stays at
    // b's 20.
    list.RemoveListItems(false, rows.selectedKeys());
    EXPECT_EQ(rows.keys(), std::vector<std::string>{b});
    EXPECT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(list.TotalSize(), 20.0);
}
