#pragma once

// The task editor: one task of the package being built, either a file (tab "File") or a folder
// with one of three ways of taking its files (tab "Folders"). It edits TaskTable directly; what
// OK does with the fields is mod_packagebuilder::ApplyEditorFields.

#include "package/task_editor.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shell {

class Frm_DialogEditor final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_DialogEditor)

public:
    explicit Frm_DialogEditor(QWidget* parent = nullptr);

    // True: OK adds a new task. False: OK changes the task whose key is SetKey.
    bool IsAddNew() const { return m_isAddNew; }
    void setIsAddNew(bool isAddNew) { m_isAddNew = isAddNew; }
    // 1, 2 or 3 for the selected option button, 0 when none is selected.
    std::int32_t CollectRadioBox() const;
    const std::string& SetKey() const { return m_setKey; }
    void setSetKey(const std::string& key) { m_setKey = key; }
    // Fills the editor from the task with Key, on one tab only: an edited task keeps its kind.
    void LoadPackage(const std::string& Key);
    // Path between absolute form and token form (%DESKTOP%/...).
    static std::string ProcessPaths(const std::string& Path, bool ToAbsolute);
    // The mask label and the mask box, together.
    void EnabledFolder(bool Enabled);

    // The folder flag: true while the editor describes a folder task.
    bool isFolder() const { return m_folder; }
    mod_packagebuilder::EditorFields fields() const;

    // The widgets, for the window tests.
    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* fileBox() const { return m_fileBox; }
    QLineEdit* folderBox() const { return m_folderBox; }
    QLineEdit* maskBox() const { return m_maskBox; }
    QLabel* maskLabel() const { return m_maskLabel; }
    QCheckBox* fileRelative() const { return m_fileRelative; }
    QCheckBox* folderRelative() const { return m_folderRelative; }
    QPushButton* fileBrowse() const { return m_fileBrowse; }
    QPushButton* folderBrowse() const { return m_folderBrowse; }
    QRadioButton* option(int number) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* helpButton() const { return m_help; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createFileTab();
    QWidget* createFolderTab();
    void tabClicked(int index);
    void relativeClicked(QLineEdit* box, bool checked);
    void browseFile();
    void browseFolder();
    void okClicked();
    void regainKeyboard();

    bool m_isAddNew = false;
    std::string m_setKey;
    bool m_folder = false;
    bool m_loaded = false;

    QTabWidget* m_tabs = nullptr;
    QWidget* m_fileTab = nullptr;
    QWidget* m_folderTab = nullptr;
    QLineEdit* m_fileBox = nullptr;
    QLineEdit* m_folderBox = nullptr;
    QLineEdit* m_maskBox = nullptr;
    QLabel* m_maskLabel = nullptr;
    QCheckBox* m_fileRelative = nullptr;
    QCheckBox* m_folderRelative = nullptr;
    QPushButton* m_fileBrowse = nullptr;
    QPushButton* m_folderBrowse = nullptr;
    QRadioButton* m_options[3] = {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};

} // namespace shell
