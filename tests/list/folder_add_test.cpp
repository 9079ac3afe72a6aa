// Adding a folder to the list: what is listed, in which order, and what the progress box is told
// event by event.

#include "platform/file_ops.h"
#include "list/file_list.h"
#include "list/folder_add.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using filelist::FileList;
using filelist::FolderAdd;
using filelist::SearchPhase;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

// One separator character, used to build nested relative paths for the helpers below.
const std::string kSep(1, platform::pathSeparator());

// Records the window's side of an add as one line per call: "busy 1", "box 1", "redraw off",
// "Files searched : 3", "yield", "info".
class RecordingView final : public filelist::FolderAddView
{
public:
    // Each window call becomes one line in calls, so a test can check the order of busy, box and
    // redraw calls around an add.
    void setBusy(bool busy) override { calls.push_back(busy ? "busy 1" : "busy 0"); }
    void ShowWaitingBox(bool show) override { calls.push_back(show ? "box 1" : "box 0"); }
    void showSearchProgress(SearchPhase phase, std::int32_t count) override
    {
        const std::string shown = filelist::SearchPhaseText(phase) + std::to_string(count);
        calls.push_back(shown);
        // Only the progress texts go here as well, so tests can compare the count sequence without
        // the other calls.
        shownCounts.push_back(shown);
    }
    void suspendListRedraw(bool suspended) override
    {
        calls.push_back(suspended ? "redraw off" : "redraw on");
    }
    // Counts the yield and runs onYield, which lets a test act in the middle of an add, such as
    // stopping it or starting a second add.
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
    }
    void UpdateFileInfo() override { calls.push_back("info"); }

    std::vector<std::string> calls;
    std::vector<std::string> shownCounts;
    int yields = 0;
    std::function<void()> onYield;
};

class FolderAddTest : public ::testing::Test
{
protected:
    std::string folder(const std::string& relative)
    {
        const std::string path = dir.file(relative);
        fs::create_directories(path);
        return path;
    }
    std::string file(const std::string& relative, const std::string& bytes = "data")
    {
        const std::string path = dir.file(relative);
        writeBytes(path, bytes);
        return path;
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> result;
        // Entries are read by index from 1 to Count, which gives them in the order the add listed
        // them.
        for (int i = 1; i <= list.Entries().Count(); ++i)
            result.push_back(list.Entries().Item(i)->FileName());
        return result;
    }
    int position(const std::string& key) const
    {
        const std::vector<std::string> all = keys();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == key)
                return static_cast<int>(i);
        }
        // -1 means the key is not listed.
        return -1;
    }

    TempDir dir;
    FileList list;
    RecordingView view;
    // Built after list and view, which it takes by reference.
    FolderAdd add{list, view};
};

} // namespace

TEST_F(FolderAddTest, ThreeFilesCountOneByOneAfterAnEmptyFolderPhase)
{
    const std::string root = folder("three");
    for (const char* name : {"a", "b", "c"})
        file("three" + kSep + name);

    add.AddFolderToList(root);

    // The folder phase reports 0 for a folder with no subfolders, then the file phase counts each
    // of the three files from 0 up to 3.
    EXPECT_EQ(
        view.shownCounts,
        (std::vector<std::string>{"Folder searched : 0", "Files searched : 0", "Files searched : 1",
                                  "Files searched : 2", "Files searched : 3"}));
    EXPECT_EQ(view.calls.front(), "busy 1");
    EXPECT_EQ(view.calls[1], "box 1");
    EXPECT_EQ(view.calls[2], "redraw off");
    // The add ends in the reverse order of its opening: information, redraw on, box closed, busy
    // off.
    EXPECT_EQ(std::vector<std::string>(view.calls.end() - 4, view.calls.end()),
              (std::vector<std::string>{"info", "redraw on", "box 0", "busy 0"}));
    // Three files plus the folder's own entry, which is listed last.
    EXPECT_EQ(list.ItemCount(), 4);
    EXPECT_EQ(keys().back(), root);
}

TEST_F(FolderAddTest, SubfoldersCountInBothPhasesAndComeBeforeTheirParent)
{
    // A trailing separator: the search runs without it, the folder's own entry keeps it.
    const std::string root = folder("top") + kSep;
    const std::string one = folder("top" + kSep + "one");
    const std::string two = folder("top" + kSep + "two");
    const std::string deep = folder("top" + kSep + "two" + kSep + "deep");
    const std::string a = file("top" + kSep + "one" + kSep + "a.txt", "12345");
    const std::string b = file("top" + kSep + "two" + kSep + "deep" + kSep + "b.txt");

    add.AddFolderToList(root);

    // The folder phase counts the three subfolders; the file phase reaches 5 because it counts the
    // three subfolders and the two files.
    EXPECT_EQ(view.shownCounts,
              (std::vector<std::string>{"Folder searched : 0", "Folder searched : 1",
                                        "Folder searched : 2", "Folder searched : 3",
                                        "Files searched : 0", "Files searched : 1",
                                        "Files searched : 2", "Files searched : 3",
                                        "Files searched : 4", "Files searched : 5"}));
    const std::vector<std::string> listed = keys();
    ASSERT_EQ(listed.size(), 6U);
    EXPECT_EQ(listed.back(), root);
    // Every entry comes before the folder that holds it, so deep comes before two and the root
    // comes last.
    EXPECT_LT(position(a), position(one));
    EXPECT_LT(position(b), position(deep));
    EXPECT_LT(position(deep), position(two));
    EXPECT_EQ(list.Entries().Item(root)->ListType(), 1);
    EXPECT_EQ(list.Entries().Item(a)->ListType(), 0);
    EXPECT_EQ(list.ItemCount(), 6);
    // Only the two files add to the total: "12345" is 5 bytes and "data" is 4, giving 9.
    EXPECT_DOUBLE_EQ(list.TotalSize(), 9.0);
    // Every event but the last lets the window's events run, and so does the search itself.
    EXPECT_GE(view.yields, 10);
}

TEST_F(FolderAddTest, EmptyFolderOpensAndClosesTheBoxAndListsOnlyItself)
{
    const std::string root = folder("empty");

    add.AddFolderToList(root);

    EXPECT_EQ(view.shownCounts,
              (std::vector<std::string>{"Folder searched : 0", "Files searched : 0"}));
    EXPECT_EQ(keys(), std::vector<std::string>{root});
    EXPECT_FALSE(add.searching());
}

TEST_F(FolderAddTest, EmptyPathAddsNothingAndShowsNoBox)
{
    add.AddFolderToList("");

    // With an empty path only busy is toggled: no box, no progress and no entries.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy 1", "busy 0"}));
    EXPECT_EQ(list.ItemCount(), 0);
}

TEST_F(FolderAddTest, StopDuringTheFilePhaseKeepsWhatWasFoundAndFinishesTheAdd)
{
    const std::string root = folder("many");
    for (int i = 0; i < 20; ++i)
        file("many" + kSep + "f" + std::to_string(i));
    // Stops the search from inside a yield once five entries are listed.
    view.onYield = [&] {
        if (list.ItemCount() == 5)
            add.StopSearching();
    };

    add.AddFolderToList(root);

    // Five files, then the folder itself as after a complete search.
    EXPECT_EQ(list.ItemCount(), 6);
    EXPECT_EQ(keys().back(), root);
    EXPECT_EQ(view.calls.back(), "busy 0");
    EXPECT_FALSE(add.searching());
}

TEST_F(FolderAddTest, AnAddInsideAnotherListsAtOnceAndLeavesTheBoxToTheOuterOne)
{
    const std::string outer = folder("outer");
    file("outer" + kSep + "o1");
    file("outer" + kSep + "o2");
    const std::string inner = folder("inner");
    const std::string innerFile = file("inner" + kSep + "i1");
    bool nested = false;
    // On the first yield after one entry is listed, starts a second add from inside the first;
    // nested stops it from starting again.
    view.onYield = [&] {
        if (!nested && list.ItemCount() == 1) {
            nested = true;
            add.AddFolderToList(inner);
        }
    };

    add.AddFolderToList(outer);

    // Two outer files, the outer folder, the inner file and the inner folder make 5.
    EXPECT_EQ(list.ItemCount(), 5);
    EXPECT_NE(position(innerFile), -1);
    EXPECT_LT(position(inner), position(outer));
    int boxes = 0;
    for (const std::string& call : view.calls)
        boxes += call == "box 1" ? 1 : 0;
    // The inner add opens no box of its own; only the outer add opens and closes it, and busy goes
    // off after the box closes.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(view.calls.back(), "busy 0");
    EXPECT_EQ(view.calls[view.calls.size() - 2], "box 0");
}
