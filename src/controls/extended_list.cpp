/*
 * Draws and manages the option list: each item keeps its title as display text and its key and
 * description in two user roles, and a private delegate paints the two lines from those roles. The
 * constructor installs the delegate and turns currentItemChanged into entrySelected with the new
 * item's key, so mouse, keyboard and selectKey all report through that one signal. sizeHint adds
 * up the delegate's per-entry sizes so that a layout can give the list room for every entry
 * without a scroll bar.
 */
#include "controls/extended_list.h"

#include "controls/theme.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace controls {

namespace {

// Item data roles: the key and the description are stored beside the title, which stays in
// Qt::DisplayRole.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;
// Pixels: kPadding spaces the lines vertically, and kIndent is the left and right margin of both
// lines.
constexpr int kPadding = 4;
constexpr int kIndent = 8;

// The font is taken by value, so the caller's font stays unbolded.
QFont titleFont(QFont font)
{
    font.setBold(true);
    return font;
}

// Two lines per entry: the title in bold, the description under it in a muted colour.
class EntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width is the wider of the two lines plus both indents. The height is two line heights
    // plus three paddings (above, between and below); with both fonts 13 pixels high that is 13 +
    // 13 + 12 = 38.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics title(titleFont(option.font));
        const QFontMetrics text(option.font);
        const int width = std::max(title.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                                   text.horizontalAdvance(index.data(kTextRole).toString()));
        return {width + 2 * kIndent, title.height() + text.height() + 3 * kPadding};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QPalette& palette = option.palette;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool enabled = (option.state & QStyle::State_Enabled) != 0;
        // save and restore keep the font and pen changes below from leaking into the view's later
        // painting.
        painter->save();
        if (selected)
            painter->fillRect(option.rect, palette.color(QPalette::Highlight));
        // An unselected title takes the disabled text colour when the list is disabled.
        const QColor ink = selected ? palette.color(QPalette::HighlightedText)
                                    : palette.color(enabled ? QPalette::Active : QPalette::Disabled,
                                                    QPalette::Text);
        // On a selected entry the description is 80% of the way from the highlight to the
        // highlighted text, so it stays muted but readable on the highlight.
        const QColor muted = selected ? theme::mix(palette.color(QPalette::Highlight), ink, 0.8)
                                      : theme::mutedInkOf(palette);

        const QFont bold = titleFont(option.font);
        const QFontMetrics titleMetrics(bold);
        // The title line starts kPadding below the item's top and kIndent in from each side; a
        // title that is too long is cut with an ellipsis at that width.
        QRect line = option.rect.adjusted(kIndent, kPadding, -kIndent, 0);
        line.setHeight(titleMetrics.height());
        painter->setFont(bold);
        painter->setPen(ink);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                  Qt::ElideRight, line.width()));
        const QFontMetrics textMetrics(option.font);
        // The description line sits kPadding below the title line, matching the padding counted in
        // sizeHint.
        line.translate(0, line.height() + kPadding);
        line.setHeight(textMetrics.height());
        painter->setFont(option.font);
        painter->setPen(muted);
        painter->drawText(
            line, Qt::AlignLeft | Qt::AlignVCenter,
            textMetrics.elidedText(index.data(kTextRole).toString(), Qt::ElideRight, line.width()));
        // The focused entry gets a dotted frame; the -1 adjustment keeps its right and bottom
        // edges inside the item.
        if (option.state & QStyle::State_HasFocus) {
            QPen pen(theme::borderOf(palette));
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

} // namespace

ExtendedList::ExtendedList(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new EntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem*) {
                // currentItemChanged also fires with null when the current item is cleared, as
                // selectKey does for an unknown key; no signal is emitted then.
                if (current != nullptr)
                    emit entrySelected(current->data(kKeyRole).toString());
            });
}

void ExtendedList::addEntry(const QString& key, const QString& title, const QString& text)
{
    // The list is passed as parent, so the item is appended at the end and owned by the list.
    auto* item = new QListWidgetItem(title, this);
    item->setData(kKeyRole, key);
    item->setData(kTextRole, text);
    item->setToolTip(text);
    // Screen readers hear both lines.
    item->setData(Qt::AccessibleTextRole, title + QStringLiteral(". ") + text);
}

void ExtendedList::selectKey(const QString& key)
{
    // A linear search from the top: with duplicate keys the first match wins. setCurrentRow emits
    // entrySelected through the constructor's connection.
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(kKeyRole).toString() == key) {
            setCurrentRow(row);
            scrollToItem(item(row));
            return;
        }
    }
    // With no match, both the current item and the selection are cleared, so selectedKey returns
    // an empty string afterwards.
    setCurrentItem(nullptr);
    clearSelection();
}

QString ExtendedList::selectedKey() const
{
    // Reads the selection, not the current item; in single-selection mode it holds at most one
    // item.
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->data(kKeyRole).toString();
}

QString ExtendedList::titleOf(int row) const
{
    // A row out of range gives an empty string because item() returns null for it.
    return item(row) != nullptr ? item(row)->text() : QString();
}

QString ExtendedList::textOf(int row) const
{
    return item(row) != nullptr ? item(row)->data(kTextRole).toString() : QString();
}

QSize ExtendedList::sizeHint() const
{
    // Every entry without a scroll bar.
    int height = 2 * frameWidth();
    // An empty list gives twice the frame width in both directions.
    int width = 0;
    for (int row = 0; row < count(); ++row) {
        const QSize entry = sizeHintForIndex(indexFromItem(item(row)));
        height += entry.height();
        width = std::max(width, entry.width());
    }
    return {width + 2 * frameWidth(), height};
}

QSize ExtendedList::minimumSizeHint() const
{
    // The minimum equals the full size, so a layout never shrinks the list below showing every
    // entry.
    return sizeHint();
}

} // namespace controls
