#pragma once

// The option list: one entry per choice, each with a bold title and a line of description under
// it, and a text key. One entry at most is selected; choosing one (mouse or keyboard) reports its
// key. Titles take the palette's text colour, descriptions a muted one, the selection the
// palette's highlight.

#include <QListWidget>

namespace controls {

class ExtendedList final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtendedList)

public:
    explicit ExtendedList(QWidget* parent = nullptr);

    void addEntry(const QString& key, const QString& title, const QString& text);
    // Selects the entry with this key; with no such entry, none is selected.
    void selectKey(const QString& key);
    // The selected entry's key, or "" when none is selected.
    QString selectedKey() const;
    QString titleOf(int row) const;
    QString textOf(int row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The selection moved to the entry with this key (also when selectKey moved it).
    void entrySelected(const QString& key);
};

} // namespace controls
