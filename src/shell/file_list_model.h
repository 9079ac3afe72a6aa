#pragma once

// The rows of the shredding list for the main window's view: one row per entry of the file list,
// keyed by its full path, with the columns "Shredding Item", "Folder" and "Size" and a small icon.
// Icons live in an image list: image 1 is the package icon, file-type icons follow from image 2,
// and the icon provider is asked once per icon key (the upper-case extension of the file name).

#include "list/file_list.h"

#include <QAbstractTableModel>
#include <QPixmap>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QAbstractFileIconProvider;

namespace shell {

// Makes FormatFileSize write the decimal separator of the default QLocale (the user's, unless a
// program set another). The main window calls it once at start-up.
void useLocaleDecimalSeparator();

class FileListModel final : public QAbstractTableModel, public filelist::FileListRows
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileListModel)

public:
    enum Column
    {
        NameColumn,
        FolderColumn,
        SizeColumn,
        ColumnCount
    };
    // The row's key (full path) as a QString.
    static constexpr int KeyRole = Qt::UserRole + 1;
    // Image indexes: 0 is no image.
    static constexpr int kNoImage = 0;
    static constexpr int kPackageImage = 1;
    static constexpr int kImageSize = 16;

    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // filelist::FileListRows. A row whose key is present already is not added again.
    void AddListViewItem(const gather::FileCollection::Entry& Item) override;
    void removeRowByKey(const std::string& Key) override;
    // Adjacent rows go as one range, in one pass over the rows however scattered they are.
    void removeRowsByKeys(const std::vector<std::string>& Keys) override;
    void removeAllRows() override;
    void holdRemovals(bool held) override;
    void setBusy(bool busy) override;

    // Marks the rows of entries a run could not shred: a warning icon, and the reason as the
    // row's tooltip, until the next change to the list.
    void markFailures(const std::vector<std::pair<std::string, std::string>>& failures);
    // The reason a row is marked with, or "".
    std::string failureOf(const std::string& Key) const;

    // The keys of these rows (positions as the views see them), in row order.
    std::vector<std::string> keysOfRows(std::vector<int> rows) const;

    // While on, added rows wait and reach the views in one insertion when it is switched off
    // (calls nest). The main window switches it on around a folder search, with its list's
    // redrawing: a view lays out all its rows after every insertion it sees, so 100,000 rows
    // inserted one by one with the window events processed in between cost quadratic time.
    // Rows that wait are already counted by keyAt() and rowOfKey(), not by rowCount().
    void setBulkInsert(bool on);
    bool bulkInsert() const { return m_bulkDepth > 0; }

    // Replaces the icon provider (not owned; null restores the system's).
    void setIconProvider(QAbstractFileIconProvider* provider);

    // The small-icon image for Path, asking the icon provider only for an icon key not seen
    // before; kNoImage when the provider has none. Folders have an icon key of their own, so a
    // file without an extension never shows a folder's icon, nor a folder a file's. Rows ask for
    // their image when they are first shown, so a folder add asks for none.
    int GetFileIconIndex(const std::string& Path, bool isFolder = false) const;

    // Row positions include the rows waiting in a bulk insertion, which follow the published ones,
    // and the rows held for removal.
    const std::string& keyAt(int row) const;
    // The row with this key, or -1.
    int rowOfKey(const std::string& Key) const;
    // The row's image (asked for when needed).
    int iconAt(int row) const;
    int imageCount() const { return static_cast<int>(m_images.size()); }
    // Image 1 to imageCount().
    QPixmap image(int index) const;

    // The icon key of a path: the upper-case text after the last "." of its name part, so that
    // files of one type share one image however their folders are named.
    static std::string iconKey(const std::string& Path, bool isFolder = false);

private:
    // A row shows its entry; a million rows take 24 bytes each here, and the path is the entry's.
    struct Row
    {
        gather::FileCollection::Entry entry;
        std::uint64_t serial = 0;
        const std::string& key() const { return entry->FileName(); }
    };

    // The rows' serials by the rows' keys: the key is read from the row, never copied.
    struct SerialHash
    {
        using is_transparent = void;
        const FileListModel* model;
        std::size_t operator()(std::string_view key) const;
        std::size_t operator()(std::uint64_t serial) const;
    };
    struct SerialEqual
    {
        using is_transparent = void;
        const FileListModel* model;
        // Rows with one key are equal, so that an insertion finds a row of its key.
        bool operator()(std::uint64_t a, std::uint64_t b) const;
        bool operator()(std::string_view key, std::uint64_t serial) const;
        bool operator()(std::uint64_t serial, std::string_view key) const;
    };
    using SerialIndex = std::unordered_set<std::uint64_t, SerialHash, SerialEqual>;

    const std::string& keyOfSerial(std::uint64_t serial) const;
    int iconOf(const Row& row) const;
    // Frees the key of the row with this serial (the row itself stays where it is).
    void forgetKey(std::uint64_t serial);
    void publishWaitingRows();
    // Removes the rows with these serials: one pass that moves each kept row once, telling the
    // views one range of adjacent rows at a time.
    void removeRowsBySerial(std::vector<std::uint64_t> serials);
    // Rows at these places (ascending, keys already forgotten) go with one reset of the views.
    void removeScatteredRows(const std::vector<std::size_t>& places);
    // More ranges than this in one removal are told to the views as one reset.
    static constexpr std::size_t kMostRangesTold = 64;
    // The first row at or after `from` whose serial is not below `serial`.
    std::size_t indexOfSerial(std::uint64_t serial, std::size_t from = 0) const;
    // Moves the rows [read, end) down to write, advancing both.
    void moveRows(std::size_t& read, std::size_t end, std::size_t& write);
    // The row at a position the views know; during a removal the rows after the gap sit
    // m_gapSize places further on.
    const Row& rowAt(int row) const;
    QPixmap iconImage(const std::string& Path) const;
    static QPixmap packageImage();

    // Rows in insertion order; serials grow with every row, so a row is found by binary search.
    std::deque<Row> m_rows;
    SerialIndex m_serialOfKey;
    std::unordered_map<std::string, std::string> m_failures;
    void clearFailures();
    std::uint64_t m_nextSerial = 1;
    // The first m_published rows are known to the views; the others wait for the bulk's end.
    std::size_t m_published = 0;
    int m_bulkDepth = 0;
    std::size_t m_gapAt = 0;
    std::size_t m_gapSize = 0;
    // Rows removed while removals are held, by serial.
    std::vector<std::uint64_t> m_heldRemovals;
    int m_holdDepth = 0;

    mutable std::vector<QPixmap> m_images;
    mutable std::unordered_map<std::string, int> m_imageOfIconKey;
    std::unique_ptr<QAbstractFileIconProvider> m_systemIcons;
    QAbstractFileIconProvider* m_icons;
};

} // namespace shell
