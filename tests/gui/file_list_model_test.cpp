/*
 * Checks the item model that presents the shred list. FileList holds the entries and drives
 * FileListModel through setRows, so the tests act on the list and read the model. The model shows
 * name, folder and size, keys each row by its exact path bytes, and asks the icon provider lazily,
 * once per file type. It sends removals as ranges or as one reset, and holds insertions made in
 * bulk mode for a single signal. Further tests cover size text under different locales and the
 * rate limit of the event pump.
 */
#include "list/file_list.h"
#include "shell/event_pump.h"
#include "shell/file_list_model.h"
#include "support/temp_dir.h"

#include <QFileIconProvider>
#include <QImage>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

using filelist::FileList;
using shell::FileListModel;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

// Counts the requests and hands out a fixed icon, or none at all.
class CountingIconProvider final : public QFileIconProvider
{
public:
    // With giveIcons false every request returns a null icon, for the case of a type that has no
    // icon.
    explicit CountingIconProvider(bool giveIcons = true) : m_giveIcons(giveIcons) {}
    QIcon icon(const QFileInfo& info) const override
    {
        // Logs every request, including ones that return no icon, so the tests can count calls per
        // type.
        asked.push_back(info.fileName().toStdString());
        if (!m_giveIcons)
            return QIcon();
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    }
    using QFileIconProvider::icon;

    // Mutable because icon() is const but must still log.
    mutable std::vector<std::string> asked;

private:
    bool m_giveIcons;
};

class FileListModelTest : public ::testing::Test
{
protected:
    // The provider is set before the list is connected, so every row added later uses the counting
    // provider.
    FileListModelTest()
    {
        model.setIconProvider(&icons);
        list.setRows(&model);
    }

    // Creates parent folders as needed, so names such as "sub/d.txt" work, and writes length bytes
    // so the size column shows a known value.
    std::string file(const std::string& name, std::size_t length = 1)
    {
        const std::string path = dir.file(name);
        fs::create_directories(fs::path(path).parent_path());
        writeBytes(path, std::string(length, 'x'));
        return path;
    }

    QString text(int row, int column) const
    {
        return model.data(model.index(row, column)).toString();
    }

    TempDir dir;
    CountingIconProvider icons;
    FileListModel model;
    FileList list;
};

} // namespace

TEST_F(FileListModelTest, ShowsNameFolderAndSizeUnderTheirHeaders)
{
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(FileListModel::NameColumn, Qt::Horizontal).toString(),
              "Shredding Item");
    EXPECT_EQ(model.headerData(FileListModel::FolderColumn, Qt::Horizontal).toString(), "Folder");
    EXPECT_EQ(model.headerData(FileListModel::SizeColumn, Qt::Horizontal).toString(), "Size");

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const std::string path = file("report.txt", 2500);
    ASSERT_TRUE(list.AddFileToList(path));
    ASSERT_TRUE(list.AddFolderEntry(dir.path()));
    EXPECT_EQ(inserted.count(), 2);
    ASSERT_EQ(model.rowCount(), 2);

    // The folder column shows the parent folder with a trailing separator.
    const QString folder = QString::fromLocal8Bit(dir.path()) + '/';
    EXPECT_EQ(text(0, FileListModel::NameColumn), "report.txt");
    EXPECT_EQ(text(0, FileListModel::FolderColumn), folder);
    // 2500 bytes show as "2.5 KB", and FormatFileSize gives 1536 as "1.54 KB" further down, so a
    // kilobyte counts 1000 bytes, with two decimals and trailing zeros dropped.
    EXPECT_EQ(text(0, FileListModel::SizeColumn), "2.5 KB");
    EXPECT_EQ(model.data(model.index(0, 0), FileListModel::KeyRole).toString(),
              QString::fromLocal8Bit(path));
    // A folder row shows an empty size.
    EXPECT_EQ(text(1, FileListModel::SizeColumn), "");
    EXPECT_EQ(model.keyAt(1), dir.path());
    EXPECT_EQ(model.rowOfKey(path), 0);
    EXPECT_EQ(model.rowOfKey(dir.file("missing")), -1);

    // A key that is present already is not added twice.
    auto again = std::make_shared<gather::ValueClass>();
    again->setFileName(path);
    // The new item carries the same path as row 0, so AddListViewItem finds the key and adds
    // nothing.
    model.AddListViewItem(again);
    EXPECT_EQ(model.rowCount(), 2);
}

#ifndef _WIN32
// A name is shown with the bytes that are no character escaped, so that it never looks like
// another name; the row's key stays the exact bytes.
TEST_F(FileListModelTest, NamesThatAreNotValidTextShowTheirBytes)
{
    // Valid UTF-8 shows as its characters, while bytes that form no valid sequence, including a
    // sequence cut short, show as \x escapes.
    const struct
    {
        const char* name;
        const char* shown;
    } cases[] = {
        {"caf\xc3\xa9.txt", "caf\u00e9.txt"},
        {"a\xff\xfe" "b.txt", "a\\xff\\xfeb.txt"},
        {"cut\xc3.txt", "cut\\xc3.txt"},
    };
    for (const auto& c : cases) {
        const std::string path = file(c.name);
        ASSERT_TRUE(list.AddFileToList(path)) << c.name;
        const int row = model.rowOfKey(path);
        ASSERT_GE(row, 0);
        EXPECT_EQ(text(row, FileListModel::NameColumn), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_TRUE(model.data(model.index(row, 0), Qt::ToolTipRole)
                        .toString()
                        .endsWith(QString::fromUtf8(c.shown)));
        // The key keeps the raw bytes, not the escaped text.
        EXPECT_EQ(model.keyAt(row), path);
    }
}
#endif

TEST_F(FileListModelTest, AsksForAnIconOncePerFileType)
{
    list.AddFileToList(file("a.txt"));
    // The upper-case extension joins the txt type, so extensions are compared without regard to
    // case.
    list.AddFileToList(file("b.TXT"));
    list.AddFileToList(file("c.dat"));
    list.AddFileToList(file("sub/d.txt"));
    // The dot in a folder's name makes no type of its own.
    list.AddFileToList(file("my.folder/first"));
    list.AddFileToList(file("my.folder/second"));
    list.AddFileToList(file("tasks.pbf"), true);
    // Rows ask for their image when they are shown, not when they are listed.
    EXPECT_TRUE(icons.asked.empty());

    // Asking for a row's icon makes the lazy request; the lowest indexes are reserved, so an icon
    // from the provider gets index 2 or higher.
    const int txt = model.iconAt(0);
    EXPECT_GE(txt, 2);
    EXPECT_EQ(model.iconAt(1), txt);
    EXPECT_EQ(model.iconAt(3), txt);
    EXPECT_NE(model.iconAt(2), txt);
    // Both files under "my.folder" have no extension and share the no-extension icon.
    EXPECT_EQ(model.iconAt(4), model.iconAt(5));
    // A file added with true shows the package image without asking the provider.
    EXPECT_EQ(model.iconAt(6), FileListModel::kPackageImage);
    // One request per type: txt, dat and no extension (whichever row of a type came first).
    EXPECT_EQ(icons.asked.size(), 3u);
    EXPECT_EQ(model.imageCount(), 4);

    const QVariant decoration = model.data(model.index(0, 0), Qt::DecorationRole);
    // Only column 0 carries a decoration, a 16x16 pixmap.
    EXPECT_EQ(decoration.value<QPixmap>().size(), QSize(16, 16));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::DecorationRole).isValid());
}

TEST_F(FileListModelTest, FoldersAndFilesWithoutExtensionHaveIconsOfTheirOwn)
{
    const std::string plain = file("plain");
    std::filesystem::create_directories(dir.file("sub"));
    list.AddFolderEntry(dir.file("sub"));
    list.AddFileToList(plain);
    list.AddFolderEntry(dir.path());
    // A folder and a file without extension get different icons, the two folders share one, and
    // only the first folder is asked about.
    EXPECT_NE(model.iconAt(0), model.iconAt(1));
    EXPECT_EQ(model.iconAt(0), model.iconAt(2));
    std::sort(icons.asked.begin(), icons.asked.end());
    EXPECT_EQ(icons.asked, (std::vector<std::string>{"plain", "sub"}));
}

TEST_F(FileListModelTest, ATypeWithoutIconShowsNoneAndIsNotAskedAgain)
{
    CountingIconProvider none(false);
    // The provider is swapped after construction; the null answer is stored as kNoImage, so b.xyz
    // does not ask again.
    model.setIconProvider(&none);
    list.AddFileToList(file("a.xyz"));
    list.AddFileToList(file("b.xyz"));
    EXPECT_EQ(model.iconAt(0), FileListModel::kNoImage);
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DecorationRole).isValid());
    EXPECT_EQ(none.asked.size(), 1u);
}

TEST_F(FileListModelTest, ThePackageImageIsDrawnInTheFirstPlace)
{
    const QImage image = model.image(FileListModel::kPackageImage).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    // Counts fully opaque pixels: more than 100 of the 256 shows that something was drawn into the
    // package slot.
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    }
    EXPECT_GT(opaque, 100);
    EXPECT_TRUE(model.image(0).isNull());
    // An index outside the table gives a null pixmap.
    EXPECT_TRUE(model.image(model.imageCount() + 1).isNull());
}

TEST_F(FileListModelTest, RemovesTheSelectedRowsAndTheirEntries)
{
    std::vector<std::string> paths;
    for (const char* name : {"a", "b", "c", "d", "e"})
        paths.push_back(file(name, 10));
    for (const auto& path : paths)
        list.AddFileToList(path);

    // An empty key list removes nothing.
    list.RemoveListItems(false, model.keysOfRows({}));
    EXPECT_EQ(model.rowCount(), 5);

    // keysOfRows sorts, drops duplicates and skips rows out of range: {4, 1, 3, 1, 7} over five
    // rows gives rows 1, 3 and 4.
    const std::vector<std::string> selected = model.keysOfRows({4, 1, 3, 1, 7});
    EXPECT_EQ(selected, (std::vector<std::string>{paths[1], paths[3], paths[4]}));
    list.RemoveListItems(false, selected);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.keyAt(0), paths[0]);
    EXPECT_EQ(model.keyAt(1), paths[2]);
    EXPECT_EQ(model.rowOfKey(paths[2]), 1);
    EXPECT_EQ(list.ItemCount(), 2);
    // Two 10-byte files remain, so the total is 20.
    EXPECT_EQ(list.TotalSize(), 20.0);
    EXPECT_EQ(list.Entries().Count(), 2);

    // One entry by key, as the run does: a missing key is ignored.
    EXPECT_TRUE(list.Remove(paths[0]));
    EXPECT_FALSE(list.Remove(paths[0]));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.keyAt(0), paths[2]);

    // Passing true clears the whole list, whatever the selection.
    list.RemoveListItems(true);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(list.Entries().Count(), 0);
    // The keys are free again.
    EXPECT_TRUE(list.AddFileToList(paths[2]));
    EXPECT_EQ(model.rowCount(), 1);
}

// Adjacent rows leave the views as one range, scattered ones one range each, at the positions
// the views hold at that moment; while removals are held, rows leave only when the hold ends.
TEST_F(FileListModelTest, RowsLeaveInRanges)
{
    std::vector<std::string> paths;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        paths.push_back(file(name));
        list.AddFileToList(paths.back());
    }
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    const auto ranges = [&] {
        std::vector<std::pair<int, int>> result;
        for (const auto& signal : removed)
            result.emplace_back(signal[1].toInt(), signal[2].toInt());
        removed.clear();
        return result;
    };

    // Ranges go out in ascending order, each at the positions left by the ones before it: rows 1
    // to 3 first, then old row 5, now row 2, then old row 7, now row 3.
    list.RemoveListItems(false, model.keysOfRows({1, 2, 3, 5, 7}));
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{1, 3}, {2, 2}, {3, 3}}));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.keyAt(0), paths[0]);
    EXPECT_EQ(model.keyAt(1), paths[4]);
    EXPECT_EQ(model.keyAt(2), paths[6]);
    EXPECT_EQ(model.rowOfKey(paths[6]), 2);
    EXPECT_EQ(text(1, FileListModel::NameColumn), "e");

    // While removals are held, the keys leave the lookup at once but the rows stay; on release,
    // paths[0] and paths[4], at rows 0 and 1, go as one range.
    list.holdRowRemovals(true);
    list.Remove(paths[0]);
    list.Remove(paths[4]);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowOfKey(paths[0]), -1);
    EXPECT_TRUE(ranges().empty());
    list.holdRowRemovals(false);
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{0, 1}}));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.keyAt(0), paths[6]);
    EXPECT_EQ(list.ItemCount(), 1);

    // Every row at once.
    list.RemoveListItems(false, model.keysOfRows({0}));
    EXPECT_EQ(ranges(), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.rowOfKey(paths[6]), -1);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_TRUE(list.AddFileToList(paths[6]));
    EXPECT_EQ(model.rowOfKey(paths[6]), 0);
}

TEST_F(FileListModelTest, ManyScatteredRowsLeaveInOneReset)
{
    std::vector<std::string> paths;
    std::vector<int> everySecond;
    for (int i = 0; i < 300; ++i) {
        paths.push_back(file("f" + std::to_string(i)));
        list.AddFileToList(paths.back());
        if (i % 2 == 0)
            everySecond.push_back(i);
    }
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    list.RemoveListItems(false, model.keysOfRows(everySecond));

    // With this many scattered rows the model sends one reset instead of 150 separate removals.
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(model.rowCount(), 150);
    EXPECT_EQ(list.ItemCount(), 150);
    for (int row = 0; row < 150; ++row)
        ASSERT_EQ(model.keyAt(row), paths[static_cast<std::size_t>(2 * row + 1)]);
    // The odd rows keep their order, with paths[2k+1] at row k, so paths[299] ends up at row 149.
    EXPECT_EQ(model.rowOfKey(paths[299]), 149);
    EXPECT_EQ(model.rowOfKey(paths[0]), -1);
    EXPECT_EQ(text(0, FileListModel::NameColumn), "f1");
    // A key that left can be listed again, at the end.
    EXPECT_TRUE(list.AddFileToList(paths[0]));
    EXPECT_EQ(model.rowOfKey(paths[0]), 150);
}

TEST_F(FileListModelTest, ABulkInsertReachesTheViewsInOnePiece)
{
    const std::string first = file("first");
    list.AddFileToList(first);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // Bulk mode nests: two enables need two disables before the waiting rows are published.
    model.setBulkInsert(true);
    model.setBulkInsert(true);
    std::vector<std::string> paths;
    for (const char* name : {"a", "b", "c", "d"}) {
        paths.push_back(file(name));
        list.AddFileToList(paths.back());
    }
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(inserted.count(), 0);
    // A waiting row can go before the views ever see it; published rows go as usual.
    list.Remove(paths[1]);
    list.Remove(first);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.rowOfKey(paths[2]), 1);

    model.setBulkInsert(false);
    EXPECT_EQ(inserted.count(), 0); // still inside the outer bulk
    model.setBulkInsert(false);
    // One insertion covers rows 0 to 2, which are a, c and d.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.keyAt(0), paths[0]);
    EXPECT_EQ(model.keyAt(2), paths[3]);
    EXPECT_EQ(text(2, FileListModel::NameColumn), "d");
}

TEST(FileListLocale, SizeTextsTakeTheLocalesDecimalSeparator)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The separator follows the locale only after useLocaleDecimalSeparator is called again for
    // the new default.
    shell::useLocaleDecimalSeparator();
    EXPECT_EQ(filelist::FormatFileSize(1536), "1,54 KB");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    shell::useLocaleDecimalSeparator();
    EXPECT_EQ(filelist::FormatFileSize(1536), "1.54 KB");
    QLocale::setDefault(before);
    // Restores the locale and the separator so that other tests see the dot.
    filelist::setDecimalSeparator(".");
}

// A search yields after every file; the window events run only when the interval has passed.
TEST(EventPump, YieldsProcessTheEventsAtMostOnceAnInterval)
{
    int handled = 0;
    // Each call queues one functor on the application object, and the functor counts it when it
    // runs.
    const auto post = [&] { QMetaObject::invokeMethod(qApp, [&] { ++handled; }, Qt::QueuedConnection); };

    // With a one-hour interval the first yield still runs the queued event, while the later ones
    // within the hour do nothing.
    shell::setEventYieldInterval(std::chrono::hours(1));
    post();
    shell::yieldToEvents();
    EXPECT_EQ(handled, 1);
    post();
    shell::yieldToEvents();
    shell::yieldToEvents();
    EXPECT_EQ(handled, 1);

    // A zero interval lets the next yield run the event that was left waiting.
    shell::setEventYieldInterval(std::chrono::nanoseconds(0));
    shell::yieldToEvents();
    EXPECT_EQ(handled, 2);
}
