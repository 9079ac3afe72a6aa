#pragma once

// The options window: the erase method (with the custom method's passes and character), six
// switches of the settings file, the file managers' context-menu entry, and a reset to the
// default settings. Modal; it loads fresh each time it opens. OK saves, reloads CurrentSettings
// and brings the context-menu entry in line with its box; Cancel changes nothing.

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace controls {
class ExtendedList;
class ThemedButton;
} // namespace controls

namespace shell {

class Frm_Options final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_Options)

public:
    // The check boxes Checks1(0) to Checks1(6), in this order.
    enum Check
    {
        EraseFile,
        ShredConfirm,
        ContextMenu,
        AnalyzeMode,
        RemoveFiles,
        AutoStart,
        RenameFile,
        CheckCount
    };

    // Loads: reads the settings file and the context-menu entry's state into the controls.
    explicit Frm_Options(QWidget* parent = nullptr);

    // Enables the custom method's row only while Custom (key 4) is selected.
    void RefreshTab1();

    QCheckBox* check(Check index) const { return m_checks[static_cast<std::size_t>(index)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createMethodPage();
    QWidget* createOptionsPage();
    QWidget* createResetPage();
    void loadControls();
    void fitToContents();

    void Text1_Edited(const QString& text);
    void ExtendedList1_Click(const QString& key);
    void OKButton_Click();
    void Button2_Click();

    QTabWidget* m_tabs = nullptr;
    controls::ExtendedList* m_methods = nullptr;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLineEdit* m_text2 = nullptr;
    std::array<QCheckBox*, CheckCount> m_checks{};
    // The passes box's text after the last edit it took.
    QString m_passesText;
    // The selected list entry's key, as text.
    QString m_selectedKey;
};

// Shows the options window modally over parent.
void ShowOptionsWindow(QWidget* parent);

} // namespace shell
