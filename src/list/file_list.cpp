/*
 * Sizes are formatted as decimal-unit text, and each list row's name, folder and size text are cut
 * from its entry's path. FileList keeps its collection of entries, its item count, its total size
 * and the optional row observer in step. Every add goes through addFile or AddFolderEntry, then
 * countAndShow. Removals go through Remove, RemoveEntry or RemoveListItems, which lower the total
 * with takeFromTotal. The decimal separator is one shared setting that both FormatFileSize and
 * fallbackText read on every call.
 */
#include "list/file_list.h"

#include "platform/dir_handle.h"

#include "platform/file_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace filelist {

namespace {

// A function-local static is built on first use, so the setting exists whatever order static
// objects start in; setDecimalSeparator and decimalSeparator both reach it only through here.
std::string& separatorSetting()
{
    static std::string separator = ".";
    return separator;
}

// Restores the normal pointer and redrawing however a removal ends.
class BusyScope
{
public:
    // A null observer makes the scope do nothing, so a FileList without rows can still use it.
    explicit BusyScope(FileListRows* rows) : m_rows(rows)
    {
        if (m_rows != nullptr)
            m_rows->setBusy(true);
    }
    ~BusyScope()
    {
        if (m_rows != nullptr)
            m_rows->setBusy(false);
    }
    // Copying is disabled so that exactly one destructor turns busy off for each constructor that
    // turned it on.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    FileListRows* m_rows;
};

// One size unit: the range of byte counts it covers and its divisor as a power of ten.
struct SizeUnit
{
    double low;
    double high;
    int exponent;
    const char* suffix;
};

// FormatFileSize takes the first unit whose closed range holds the value. For example, 1540 bytes
// falls in the KB range, whose exponent 3 divides by 1000.
constexpr SizeUnit kUnits[] = {
    {0, 999, 0, " Bytes"},
    {1e3, 999999, 3, " KB"},
    {1e6, 999999999, 6, " MB"},
    {1e9, std::numeric_limits<double>::infinity(), 9, " GB"},
};

// Hundredths of value / 10^exponent, halves to even, computed exactly in integers (sizes are
// whole numbers of bytes, below 2^63).
std::int64_t roundedHundredths(std::int64_t value, int exponent)
{
    // Exponent 0 (the Bytes unit) needs no division: 999 becomes 99900 hundredths, which prints as
    // "999".
    if (exponent < 2)
        return value * 100;
    // The divisor is 10^(exponent-2), because hundredths of value/10^e equal value/10^(e-2). For
    // 1545 bytes in KB: divisor 10, quotient 154, remainder 5, twice 10 equals the divisor and 154
    // is even, so the result stays 154 ("1.54"). For 1555 the quotient 155 is odd, so it rounds to
    // 156 ("1.56").
    std::int64_t divisor = 1;
    for (int i = 2; i < exponent; ++i)
        divisor *= 10;
    std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    const std::int64_t twice = 2 * remainder;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

// The tenths digit is always written when the fraction is non-zero; the hundredths digit is
// written only when it is non-zero. So 250 gives "2.5", 105 gives "1.05" and 200 gives "2".
std::string hundredthsText(std::int64_t hundredths)
{
    std::string text = std::to_string(hundredths / 100);
    const auto fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        text += decimalSeparator();
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

// Fractional or huge values: printf rounds the exact binary value, halves to even.
std::string fallbackText(double value)
{
    // The longest double in fixed notation with two decimals has 313 characters.
    char buffer[400];
    // "%.2f" always writes a '.', so the trailing-zero loop below stops at that dot and can never
    // eat digits of the integer part: "2.00" becomes "2." and then "2".
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text(buffer);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // The separator may be longer than one character, so the dot is replaced as a substring rather
    // than as a single char.
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, decimalSeparator());
    return text;
}

} // namespace

// ---- Path and size helpers ---------------------------------------------------------------------

void setDecimalSeparator(std::string separator)
{
    separatorSetting() = std::move(separator);
}

const std::string& decimalSeparator()
{
    return separatorSetting();
}

// Whole numbers below the integer limit are rounded exactly in integers. Fractional or larger
// values go through printf on the scaled double.
std::string FormatFileSize(double Bytes)
{
    if (std::isnan(Bytes))
        return std::string();
    for (const SizeUnit& unit : kUnits) {
        // The ranges are closed and leave gaps, so a value such as 999.5 matches no unit and the
        // function ends with empty text.
        if (Bytes < unit.low || Bytes > unit.high)
            continue;
        // Only the GB range reaches infinity, so an infinite value is caught here, after it has
        // matched.
        if (std::isinf(Bytes))
            return std::string();
        // The limit sits below 2^63 (about 9.22e18), so the cast to int64 cannot overflow. For
        // example, 1.5 bytes is not whole, so it goes to fallbackText and prints "1.5 Bytes".
        constexpr double kIntegerLimit = 9.2e18;
        const std::string number =
            Bytes == std::floor(Bytes) && Bytes < kIntegerLimit
                ? hundredthsText(roundedHundredths(static_cast<std::int64_t>(Bytes), unit.exponent))
                : fallbackText(Bytes / std::pow(10.0, unit.exponent));
        return number + unit.suffix;
    }
    return std::string();
}

bool FileIsPresent(const std::string& Path, bool RequireNonEmpty)
{
    const std::int64_t length = platform::regularFileLength(Path);
    // A negative length (not readable as a regular file) fails both tests; a zero-length file
    // passes only when RequireNonEmpty is false.
    return length >= (RequireNonEmpty ? 1 : 0);
}

bool IsFolder(const std::string& Path)
{
    // A readable non-empty regular file answers false at once, without asking the platform about
    // directories.
    if (FileIsPresent(Path, true))
        return false;
    return platform::isDirectory(Path);
}

double SafeFileLength(const std::string& Path)
{
    const std::int64_t length = platform::regularFileLength(Path);
    return length < 0 ? 0.0 : static_cast<double>(length);
}

// The view points into the entry's own path string, so it is valid only while that entry's
// FileName string lives. For "/home/a/b.txt" it is "b.txt".
std::string_view RowNameText(const gather::ValueClass& Item)
{
    const std::string& path = Item.FileName();
    return std::string_view(path).substr(path.size() - FileNamePart(path).size());
}

std::string_view RowFolderText(const gather::ValueClass& Item)
{
    const std::string& path = Item.FileName();
    // The folder is the path minus the name, so it keeps its trailing separator ("/home/a/"). A
    // path that ends in a separator gives an empty name and the whole path as the folder.
    return std::string_view(path).substr(0, path.size() - RowNameText(Item).size());
}

std::string RowSizeText(const gather::ValueClass& Item)
{
    // Folder entries carry a counted size too, but their rows show no size text.
    if (Item.ListType() == gather::ValueClass::kFolderEntry)
        return std::string();
    return FormatFileSize(Item.CountedSize());
}

// ---- The list ----------------------------------------------------------------------------------

FileList::FileList(FileListRows* rows) : m_rows(rows) {}

bool FileList::AddFileToList(const std::string& Path, bool IsPackage,
                             const platform::FileIdentity& Folder)
{
    return addFile(Path, IsPackage, Folder, platform::regularFileLength(Path));
}

bool FileList::AddFoundFile(const std::string& Path, const platform::FileIdentity& Folder,
                            std::int64_t Length)
{
    return addFile(Path, false, Folder, Length);
}

bool FileList::addFile(const std::string& Path, bool IsPackage,
                       const platform::FileIdentity& Folder, std::int64_t Length)
{
    // A negative length is refused before the collection is touched, so nothing has to be undone.
    if (Length < 0)
        return false;
    // The duplicate test is the collection's key lookup, never a walk over the rows.
    const auto entry = m_entries.Add(Path);
    // An empty result from Add means the key is already listed; the count, the total and the rows
    // stay as they were.
    if (!entry)
        return false;
    entry->setIsPackage(IsPackage);
    entry->setListType(gather::ValueClass::kFileEntry);
    std::string folder;
    std::string name;
    // With no known identity from the caller, the path is split into its parent folder and name
    // and the parent's identity is taken now. If the split fails, no listed identity is set.
    if (Folder.known())
        entry->setListedIdentity(Folder);
    else if (platform::splitParent(Path, folder, name))
        entry->setListedIdentity(platform::directoryIdentity(folder));

    countAndShow(entry, static_cast<double>(Length));
    return true;
}

// The counted size is stored before the observer is told, so AddListViewItem can already read it
// through RowSizeText.
void FileList::countAndShow(const gather::FileCollection::Entry& entry, double size)
{
    entry->setCountedSize(size);
    ++m_itemCount;
    m_totalSize += size;
    if (m_rows != nullptr)
        m_rows->AddListViewItem(entry);
}

bool FileList::AddFolderEntry(const std::string& Path, const platform::FileIdentity& Identity)
{
    const auto entry = m_entries.Add(Path);
    if (!entry)
        return false;
    entry->setIsPackage(false);
    entry->setListType(gather::ValueClass::kFolderEntry);
    // This is the same length the removal methods take back later; for a folder, SafeFileLength
    // gives 0.
    entry->setListedIdentity(Identity.known() ? Identity : platform::directoryIdentity(Path));

    countAndShow(entry, SafeFileLength(Path));
    return true;
}

bool FileList::Remove(const std::string& Key)
{
    // The row goes even when no entry has this key, which clears a row that an analyze run left
    // behind.
    if (m_rows != nullptr)
        m_rows->removeRowByKey(Key);
    return RemoveEntry(Key);
}

bool FileList::RemoveEntry(const std::string& Key)
{
    if (!m_entries.Contains(Key))
        return false;
    // The size counted when the entry was listed is taken back, not the file's present length.
    const double size = m_entries.Item(Key)->CountedSize();
    m_entries.Remove(Key);
    --m_itemCount;
    takeFromTotal(size);
    return true;
}

void FileList::RemoveListItems(bool All, const std::vector<std::string>& SelectedKeys)
{
    // The scope's destructor restores the pointer and redrawing on every exit, including the early
    // return after Clear.
    const BusyScope busy(m_rows);
    if (All) {
        Clear();
        return;
    }
    // The rows go first, adjacent ones together; then the entries, last first.
    if (m_rows != nullptr)
        m_rows->removeRowsByKeys(SelectedKeys);
    // When every entry goes, nothing is left to count: no file needs reading.
    std::vector<const gather::ValueClass*> listed;
    // The entries' addresses are collected and duplicates removed, so a key repeated in
    // SelectedKeys counts once. For example, keys {a, a} with entries a and b give one address,
    // not two, so the list is not wrongly treated as emptied.
    listed.reserve(SelectedKeys.size());
    for (const std::string& key : SelectedKeys) {
        if (m_entries.Contains(key))
            listed.push_back(m_entries.Item(key).get());
    }
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    if (static_cast<std::int32_t>(listed.size()) == m_entries.Count()) {
        m_entries.Clear();
        m_itemCount = 0;
        m_totalSize = 0;
        return;
    }
    // A key that appears twice is removed on its first visit and skipped on the second, because
    // Contains is then false.
    for (auto key = SelectedKeys.rbegin(); key != SelectedKeys.rend(); ++key) {
        // After an analyze run a row can outlive its entry; the totals no longer count it then.
        if (!m_entries.Contains(*key))
            continue;
        m_entries.Remove(*key);
        --m_itemCount;
        // The file's present length is used here. For example, a file listed at 100 bytes that has
        // grown to 150, taken from a total of 120, drives the total negative, and takeFromTotal
        // floors it at 0.
        takeFromTotal(SafeFileLength(*key));
    }
}

void FileList::Clear()
{
    // The rows go first, while the entries they may still refer to are still in the collection.
    if (m_rows != nullptr)
        m_rows->removeAllRows();
    m_itemCount = 0;
    m_totalSize = 0;
    m_entries.Clear();
}

void FileList::RecountFileList()
{
    m_itemCount = 0;
    m_totalSize = 0;
    for (const auto& entry : m_entries) {
        ++m_itemCount;
        // Folders and unreadable files count 0 here as well, through SafeFileLength.
        m_totalSize += SafeFileLength(entry->FileName());
    }
}

void FileList::holdRowRemovals(bool held)
{
    if (m_rows != nullptr)
        m_rows->holdRemovals(held);
}

void FileList::takeFromTotal(double size)
{
    // The negated test turns any result that is not above 0 into exactly 0.
    m_totalSize -= size;
    // A file that grew since it was listed can take more than it added; the status bar shows 0.
    if (!(m_totalSize > 0))
        m_totalSize = 0;
}

} // namespace filelist
