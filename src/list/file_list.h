#pragma once

// The shredding list behind the main window: the one FileCollection of entries that the run
// works on, the item count and total size shown in the status bar, and the rows the user sees.
// Every entry exists twice, in step: as an entry of the collection and as a row, both keyed by
// the full path. FileList owns all of it; the rows are an observer (FileListRows), which the
// window's model implements.
//
// Duplicates: the collection's key index decides. A path whose key is present already (a file,
// package or folder listed before) is refused silently: no entry, no row, no change to the
// totals. Keys follow the file system's case rule, so a path that differs from a listed one only
// in letter case is the same file on Windows and refused there, and a different file on Linux and
// listed there. A folder entry for a folder already listed is refused the same way.

#include "engine/file_shredder.h"
#include "gather/file_collection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace filelist {

// The rows of the list control as the file list sees them: an observer that FileList alone
// drives, so rows, entries and totals change in one place.
class FileListRows
{
public:
    virtual ~FileListRows() = default;
    // Adds one row for the entry, keyed by its path; it shows RowNameText, RowFolderText and
    // RowSizeText of the entry, and the package icon for a package. The row keeps the entry (it
    // may outlive the entry's place in the list: see FileList::RemoveEntry).
    virtual void AddListViewItem(const gather::FileCollection::Entry& Item) = 0;
    // Removes the row with this key; a missing row is ignored.
    virtual void removeRowByKey(const std::string& Key) = 0;
    // Removes the rows with these keys, given in row order; missing rows are ignored. An observer
    // that shows the rows removes adjacent ones as one range.
    virtual void removeRowsByKeys(const std::vector<std::string>& Keys)
    {
        for (auto key = Keys.rbegin(); key != Keys.rend(); ++key)
            removeRowByKey(*key);
    }
    virtual void removeAllRows() = 0;
    // While held (calls nest), removed rows may stay on show; they go together, in ranges, when
    // the hold ends. A run holds them while the list is locked, so 100,000 rows do not leave
    // the views one by one.
    virtual void holdRemovals(bool held) { static_cast<void>(held); }
    // Busy pointer and suspended redrawing around a bulk removal.
    virtual void setBusy(bool busy) { static_cast<void>(busy); }
};

// The one owner of the list's state: every change of the entries, the count, the total and the
// rows goes through here, and count and total are true after each.
//
// The total is the sum of the lengths counted when the entries were listed (a folder or an
// unreadable file counts 0), less what removals took: Remove and RemoveEntry take the length
// counted for the entry, RemoveListItems the file's present length, as the user sees it when
// removing. It never drops below 0.
class FileList
{
public:
    explicit FileList(FileListRows* rows = nullptr);

    void setRows(FileListRows* rows) { m_rows = rows; }

    // The entries, to read; every change goes through the list.
    const gather::FileCollection& Entries() const { return m_entries; }

    std::int32_t ItemCount() const { return m_itemCount; }
    // Bytes; never below 0.
    double TotalSize() const { return m_totalSize; }

    // Adds an existing regular file (zero length included) as an entry and a row. False, with
    // nothing changed, for anything else and for a path that is listed already. Folder is the
    // identity of the file's folder as the caller saw it (a search); unknown, it is taken now.
    bool AddFileToList(const std::string& Path, bool IsPackage = false,
                       const platform::FileIdentity& Folder = {});
    // Adds a file whose length the caller read already (a folder search, in the folder Folder;
    // negative: not a regular file, or gone), so that the file is not looked up a second time.
    // Unknown, Folder is taken now, as for AddFileToList.
    bool AddFoundFile(const std::string& Path, const platform::FileIdentity& Folder,
                      std::int64_t Length);

    // Adds Path as a folder entry without testing that it exists. False, with nothing changed,
    // when Path is listed already. Identity is the folder's as the caller saw it; unknown, it is
    // taken now (and stays unknown for a folder that is not there).
    bool AddFolderEntry(const std::string& Path, const platform::FileIdentity& Identity = {});

    // The entry with this key and its row leave; count and total drop by one and by the length
    // counted for it. False when no entry has this key (a row of that key still goes).
    bool Remove(const std::string& Key);
    // The entry leaves and its row stays (an analyze run shows what it would have removed).
    // False when no entry has this key.
    bool RemoveEntry(const std::string& Key);

    // All: every row and entry goes and the totals become 0. Otherwise the rows of SelectedKeys
    // (in row order) go, with their entries; each entry removed takes one from the count and its
    // file's present length from the total (nothing for a row whose entry had already left,
    // nothing for a file deleted meanwhile). When no entry is left, the total is 0.
    void RemoveListItems(bool All, const std::vector<std::string>& SelectedKeys = {});
    // Every row and entry.
    void Clear();

    // Count and total recomputed from the entries, re-reading each file's length. The list's own
    // changes keep them true already; what a recount can still change is the length of a file
    // that changed on disk since it was listed.
    void RecountFileList();

    // While on (calls nest), rows removed stay on show and go together when it ends; count,
    // total and entries change at once. For a run, which removes many rows with the list locked.
    void holdRowRemovals(bool held);

private:
    // The file entry and its row, Length read by the caller.
    bool addFile(const std::string& Path, bool IsPackage, const platform::FileIdentity& Folder,
                 std::int64_t Length);
    void takeFromTotal(double size);
    // Counts a new entry in the totals and shows its row.
    void countAndShow(const gather::FileCollection::Entry& entry, double size);

    FileListRows* m_rows;
    gather::FileCollection m_entries;
    std::int32_t m_itemCount = 0;
    double m_totalSize = 0;
};

// Size text in decimal units: "999 Bytes", "1 KB", "1.54 KB", "2.5 GB". Two decimals with halves
// sent to the even neighbour, no trailing zeros, no thousands separators, decimalSeparator()
// between the digits. Empty for negative values, values between the units' ranges (999 < Bytes <
// 1000 and the like), infinities and NaN.
std::string FormatFileSize(double Bytes);

// The decimal separator of FormatFileSize: "." until the windows set the user's locale's.
void setDecimalSeparator(std::string separator);
const std::string& decimalSeparator();

// The text after the last separator; empty when the path ends in one.
using engine::FileNamePart;

// What the list's row of an entry shows: the name (the text after the last separator), the
// folder (the path up to and with its last separator) and the size text of the length counted
// for a file or package (a folder shows none).
std::string_view RowNameText(const gather::ValueClass& Item);
std::string_view RowFolderText(const gather::ValueClass& Item);
std::string RowSizeText(const gather::ValueClass& Item);

// True when Path is a regular file of at least one byte (RequireNonEmpty) or of any length.
// False when its length cannot be read: missing, not a regular file, a link, no access.
bool FileIsPresent(const std::string& Path, bool RequireNonEmpty = false);

// True for a folder (a link to one is not a folder here); never for a file of one byte or more.
bool IsFolder(const std::string& Path);

// The length of a regular file in bytes; 0 when it cannot be read (folders included).
double SafeFileLength(const std::string& Path);

} // namespace filelist
