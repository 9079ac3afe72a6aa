#pragma once

// The help viewer: one top-level window with a QTextBrowser showing help/help.html, opened at the
// anchor of a topic number ("topic" + number). It belongs to no other window, like a separate
// help program would.

#include <QWidget>

class QTextBrowser;

namespace controls {
class ThemedButton;
}

namespace shell {

// The run window's help topic: the help file's page on running a shred.
inline constexpr int kHelpTopicRunWindow = 2;

class Frm_Help final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_Help)

public:
    explicit Frm_Help(QWidget* parent = nullptr);

    // Loads the help file (when it is not the one shown already) and scrolls to the topic's
    // anchor. Returns false, leaving the window as it was, when the file holds no such topic.
    bool openTopic(const QString& helpFile, int topic);

    QTextBrowser* browser() const { return m_browser; }

    // "topic1", "topic200", ...: the anchor name of a topic number in the help file.
    static QString topicAnchor(int topic);
    // Whether the document shown holds an anchor of that name.
    bool hasAnchor(const QString& name) const;

private:
    void createControls();
    void showContents();

    QTextBrowser* m_browser = nullptr;
    controls::ThemedButton* m_back = nullptr;
    controls::ThemedButton* m_forward = nullptr;
    controls::ThemedButton* m_contents = nullptr;
    QString m_loadedFile;
};

} // namespace shell
