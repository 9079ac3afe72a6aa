#include "shell/file_list_model.h"

#include "controls/form_helpers.h"
#include "platform/text.h"

#include <QApplication>
#include <QCursor>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QStringDecoder>
#include <QStyle>

#include <algorithm>

namespace shell {

namespace {

// A path's bytes for the screen: a byte that is not part of a valid character in the system's
// encoding shows as \xNN, so that two names that differ in such bytes never look alike.
QString displayText(std::string_view bytes)
{
    const auto decode = [&](std::size_t start, std::size_t length, QString& out) {
        auto decoder = QStringDecoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
        out = decoder.decode(
            QByteArrayView(bytes.data() + start, static_cast<qsizetype>(length)));
        return !decoder.hasError();
    };
    QString shown;
    if (decode(0, bytes.size(), shown))
        return shown;
    // Rare: the longest clean piece at each place, and an escape where none is.
    shown.clear();
    QString piece;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t length = std::min<std::size_t>(bytes.size() - start, 4);
        while (length > 0 && !decode(start, length, piece))
            --length;
        if (length == 0) {
            shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(bytes[start]), 2, 16,
                                                  QLatin1Char('0'));
            length = 1;
        } else {
            shown += piece;
        }
        start += length;
    }
    return shown;
}

} // namespace

void useLocaleDecimalSeparator()
{
    filelist::setDecimalSeparator(QLocale().decimalPoint().toLocal8Bit().toStdString());
}

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent), m_serialOfKey(0, SerialHash{this}, SerialEqual{this}),
      m_systemIcons(std::make_unique<QFileIconProvider>()), m_icons(m_systemIcons.get())
{
    m_images.push_back(packageImage());
}

FileListModel::~FileListModel() = default;

// ---- Table -------------------------------------------------------------------------------------

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_published);
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rowAt(index.row());
    const gather::ValueClass& entry = *row.entry;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return displayText(filelist::RowNameText(entry));
        case FolderColumn:
            return displayText(filelist::RowFolderText(entry));
        case SizeColumn:
            return controls::fromLocalBytes(filelist::RowSizeText(entry));
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() != NameColumn)
            return {};
        if (!m_failures.empty() && m_failures.contains(row.key()))
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        if (const int icon = iconOf(row); icon != kNoImage)
            return image(icon);
        return {};
    case Qt::ToolTipRole:
        // The whole path, which the columns may shorten, and why a run left the row.
        if (const auto failed = m_failures.find(row.key()); failed != m_failures.end())
            return displayText(row.key()) + QLatin1Char('\n') +
                   controls::fromLocalBytes(failed->second);
        return displayText(row.key());
    case KeyRole:
        return controls::fromLocalBytes(row.key());
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return tr("Shredding Item");
    case FolderColumn:
        return tr("Folder");
    case SizeColumn:
        return tr("Size");
    default:
        return {};
    }
}

// ---- Failures ----------------------------------------------------------------------------------

void FileListModel::markFailures(const std::vector<std::pair<std::string, std::string>>& failures)
{
    clearFailures();
    for (const auto& [key, reason] : failures) {
        if (m_serialOfKey.contains(key))
            m_failures.emplace(key, reason);
    }
    if (!m_failures.empty() && rowCount() > 0)
        emit dataChanged(index(0, NameColumn), index(rowCount() - 1, NameColumn));
}

std::string FileListModel::failureOf(const std::string& Key) const
{
    const auto it = m_failures.find(Key);
    return it == m_failures.end() ? std::string() : it->second;
}

void FileListModel::clearFailures()
{
    if (m_failures.empty())
        return;
    m_failures.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, NameColumn), index(rowCount() - 1, NameColumn));
}

// ---- Rows --------------------------------------------------------------------------------------

void FileListModel::AddListViewItem(const gather::FileCollection::Entry& Item)
{
    clearFailures();
    // One lookup both tests the key and stores it: the new row, which the views do not count
    // yet, is asked for its key.
    m_rows.push_back(Row{Item, m_nextSerial});
    if (!m_serialOfKey.insert(m_nextSerial).second) {
        m_rows.pop_back();
        return;
    }
    ++m_nextSerial;
    if (!bulkInsert())
        publishWaitingRows();
}

std::size_t FileListModel::SerialHash::operator()(std::string_view key) const
{
    return std::hash<std::string_view>()(key);
}

std::size_t FileListModel::SerialHash::operator()(std::uint64_t serial) const
{
    return (*this)(std::string_view(model->keyOfSerial(serial)));
}

bool FileListModel::SerialEqual::operator()(std::uint64_t a, std::uint64_t b) const
{
    return a == b || model->keyOfSerial(a) == model->keyOfSerial(b);
}

bool FileListModel::SerialEqual::operator()(std::string_view key, std::uint64_t serial) const
{
    return key == model->keyOfSerial(serial);
}

bool FileListModel::SerialEqual::operator()(std::uint64_t serial, std::string_view key) const
{
    return key == model->keyOfSerial(serial);
}

const std::string& FileListModel::keyOfSerial(std::uint64_t serial) const
{
    // The row just added is the one an insertion asks for.
    if (!m_rows.empty() && m_rows.back().serial == serial)
        return m_rows.back().key();
    return m_rows[indexOfSerial(serial)].key();
}

void FileListModel::forgetKey(std::uint64_t serial)
{
    // Found by the key, so that the lookup compares keys of rows that are all in their places.
    const auto it = m_serialOfKey.find(std::string_view(keyOfSerial(serial)));
    if (it != m_serialOfKey.end() && *it == serial)
        m_serialOfKey.erase(it);
}

void FileListModel::setBulkInsert(bool on)
{
    if (on) {
        ++m_bulkDepth;
        return;
    }
    if (m_bulkDepth > 0 && --m_bulkDepth == 0)
        publishWaitingRows();
}

void FileListModel::publishWaitingRows()
{
    if (m_published == m_rows.size())
        return;
    beginInsertRows(QModelIndex(), static_cast<int>(m_published),
                    static_cast<int>(m_rows.size()) - 1);
    m_published = m_rows.size();
    endInsertRows();
}

std::size_t FileListModel::indexOfSerial(std::uint64_t serial, std::size_t from) const
{
    const auto row =
        std::lower_bound(m_rows.begin() + static_cast<std::ptrdiff_t>(from), m_rows.end(), serial,
                         [](const Row& r, std::uint64_t wanted) { return r.serial < wanted; });
    return static_cast<std::size_t>(row - m_rows.begin());
}

void FileListModel::moveRows(std::size_t& read, std::size_t end, std::size_t& write)
{
    if (read == write) {
        read = write = end;
        return;
    }
    for (; read < end; ++read, ++write)
        m_rows[write] = std::move(m_rows[read]);
}

const FileListModel::Row& FileListModel::rowAt(int row) const
{
    const auto at = static_cast<std::size_t>(row);
    return m_rows[at < m_gapAt ? at : at + m_gapSize];
}

int FileListModel::rowOfKey(const std::string& Key) const
{
    const auto it = m_serialOfKey.find(std::string_view(Key));
    if (it == m_serialOfKey.end())
        return -1;
    return static_cast<int>(indexOfSerial(*it));
}

void FileListModel::removeRowByKey(const std::string& Key)
{
    clearFailures();
    const auto it = m_serialOfKey.find(std::string_view(Key));
    if (it == m_serialOfKey.end())
        return;
    if (m_holdDepth > 0) {
        // The row stays on show until the hold ends; its key is free at once.
        m_heldRemovals.push_back(*it);
        m_serialOfKey.erase(it);
        return;
    }
    removeRowsBySerial({*it});
}

void FileListModel::removeRowsByKeys(const std::vector<std::string>& Keys)
{
    clearFailures();
    std::vector<std::uint64_t> serials;
    serials.reserve(Keys.size());
    for (const std::string& key : Keys) {
        if (const auto it = m_serialOfKey.find(std::string_view(key)); it != m_serialOfKey.end())
            serials.push_back(*it);
    }
    removeRowsBySerial(std::move(serials));
}

void FileListModel::holdRemovals(bool held)
{
    if (held) {
        ++m_holdDepth;
        return;
    }
    if (m_holdDepth > 0 && --m_holdDepth == 0) {
        std::vector<std::uint64_t> serials;
        serials.swap(m_heldRemovals);
        removeRowsBySerial(std::move(serials));
    }
}

void FileListModel::removeRowsBySerial(std::vector<std::uint64_t> serials)
{
    // Rows held for removal go along with any others, so that positions stay those of the rows.
    serials.insert(serials.end(), m_heldRemovals.begin(), m_heldRemovals.end());
    m_heldRemovals.clear();
    if (serials.empty())
        return;
    std::sort(serials.begin(), serials.end());
    serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
    if (serials.size() == m_rows.size()) {
        // Every row goes (a selection of them all): one range, no row looked up.
        if (m_published > 0)
            beginRemoveRows(QModelIndex(), 0, static_cast<int>(m_published) - 1);
        m_rows.clear();
        m_serialOfKey.clear();
        const bool published = m_published > 0;
        m_published = 0;
        if (published)
            endRemoveRows();
        return;
    }

    // Every key goes before any row moves: the key index reads keys from the rows.
    std::vector<std::size_t> places;
    places.reserve(serials.size());
    std::size_t ranges = 0;
    for (const std::uint64_t serial : serials) {
        const std::size_t at = indexOfSerial(serial);
        if (at < m_rows.size() && m_rows[at].serial == serial) {
            forgetKey(serial);
            if (places.empty() || places.back() + 1 != at)
                ++ranges;
            places.push_back(at);
        }
    }
    if (ranges > kMostRangesTold) {
        removeScatteredRows(places);
        return;
    }

    // Walks the rows once, front to back. Rows before `write` are in their final places, rows
    // from `read` on are not moved yet; in between is the gap. Each range of adjacent rows is
    // told to the views at its position after the ranges before it went.
    std::size_t write = indexOfSerial(serials.front());
    std::size_t read = write;
    const std::size_t publishedBefore = m_published;
    std::size_t i = 0;
    while (i < serials.size()) {
        // Only the rows not moved yet are in serial order.
        const std::size_t first = indexOfSerial(serials[i], read);
        if (first == m_rows.size() || m_rows[first].serial != serials[i]) {
            ++i;
            continue;
        }
        std::size_t last = first;
        for (++i; i < serials.size() && last + 1 < m_rows.size() &&
                  m_rows[last + 1].serial == serials[i];
             ++i)
            ++last;
        moveRows(read, first, write);
        // Rows still waiting in a bulk insertion are unknown to the views.
        const std::size_t published =
            first < publishedBefore ? std::min(last + 1, publishedBefore) - first : 0;
        m_gapAt = write;
        if (published > 0)
            beginRemoveRows(QModelIndex(), static_cast<int>(write),
                            static_cast<int>(write + published - 1));
        read = last + 1;
        m_gapSize = read - write;
        m_published -= published;
        if (published > 0)
            endRemoveRows();
    }
    moveRows(read, m_rows.size(), write);
    m_rows.resize(write);
    m_gapAt = 0;
    m_gapSize = 0;
}

void FileListModel::removeScatteredRows(const std::vector<std::size_t>& places)
{
    // The views answer each range told to them in time that grows with all their rows, so
    // 50,000 single rows would take them minutes; they start afresh once instead. The rows
    // that go were selected, so the selection has nothing left to keep.
    beginResetModel();
    std::size_t write = places.front();
    std::size_t next = 0;
    std::size_t publishedGone = 0;
    for (std::size_t read = write; read < m_rows.size(); ++read) {
        if (next < places.size() && places[next] == read) {
            publishedGone += read < m_published ? 1 : 0;
            ++next;
            continue;
        }
        if (read != write)
            m_rows[write] = std::move(m_rows[read]);
        ++write;
    }
    m_rows.resize(write);
    m_published -= publishedGone;
    endResetModel();
}

void FileListModel::removeAllRows()
{
    m_failures.clear();
    beginResetModel();
    m_rows.clear();
    m_serialOfKey.clear();
    m_heldRemovals.clear();
    m_published = 0;
    endResetModel();
}

std::vector<std::string> FileListModel::keysOfRows(std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const int row : rows) {
        if (row >= 0 && static_cast<std::size_t>(row) < m_published)
            keys.push_back(m_rows[static_cast<std::size_t>(row)].key());
    }
    return keys;
}

void FileListModel::setBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

const std::string& FileListModel::keyAt(int row) const
{
    return m_rows.at(static_cast<std::size_t>(row)).key();
}

int FileListModel::iconAt(int row) const
{
    return iconOf(m_rows.at(static_cast<std::size_t>(row)));
}

int FileListModel::iconOf(const Row& row) const
{
    if (row.entry->IsPackage())
        return kPackageImage;
    return GetFileIconIndex(row.key(), row.entry->ListType() == gather::ValueClass::kFolderEntry);
}

// ---- Images ------------------------------------------------------------------------------------

void FileListModel::setIconProvider(QAbstractFileIconProvider* provider)
{
    m_icons = provider != nullptr ? provider : m_systemIcons.get();
}

std::string FileListModel::iconKey(const std::string& Path, bool isFolder)
{
    // "/" never stands in an extension, so this key is no file type's.
    if (isFolder)
        return "/FOLDER";
    const auto slash = Path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = Path.rfind('.');
    std::string key =
        dot == std::string::npos || dot < nameStart ? std::string() : Path.substr(dot + 1);
    return platform::asciiUpper(key);
}

int FileListModel::GetFileIconIndex(const std::string& Path, bool isFolder) const
{
    const std::string key = iconKey(Path, isFolder);
    if (const auto known = m_imageOfIconKey.find(key); known != m_imageOfIconKey.end())
        return known->second;
    int index = kNoImage;
    const QPixmap picture = iconImage(Path);
    if (!picture.isNull()) {
        m_images.push_back(picture);
        index = imageCount();
    }
    m_imageOfIconKey.emplace(key, index);
    return index;
}

QPixmap FileListModel::image(int index) const
{
    if (index < 1 || index > imageCount())
        return QPixmap();
    return m_images[static_cast<std::size_t>(index - 1)];
}

QPixmap FileListModel::iconImage(const std::string& Path) const
{
    const QIcon icon = m_icons->icon(QFileInfo(controls::fromLocalBytes(Path)));
    if (icon.isNull())
        return QPixmap();
    QPixmap picture(kImageSize, kImageSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    icon.paint(&painter, QRect(0, 0, kImageSize, kImageSize));
    return picture;
}

// A closed parcel: a brown box with a lighter lid and a strip of tape over both.
QPixmap FileListModel::packageImage()
{
    QPixmap picture(kImageSize, kImageSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(0x6b, 0x42, 0x1c));
    painter.setBrush(QColor(0xc8, 0x8a, 0x4a));
    painter.drawRect(1, 4, 13, 10);
    painter.setBrush(QColor(0xde, 0xa8, 0x6c));
    painter.drawRect(0, 1, 15, 4);
    painter.fillRect(7, 2, 2, 12, QColor(0xf2, 0xe3, 0xb5));
    return picture;
}

} // namespace shell
