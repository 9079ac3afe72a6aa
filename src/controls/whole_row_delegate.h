#pragma once

// Lists whose rows are selected whole: no single cell gets a focus frame of its own.

#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

namespace controls {

class WholeRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace controls
