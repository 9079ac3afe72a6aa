#pragma once

// The package builder: the tasks of one package as a list, with a toolbar to start a new
// package, open one, save it, add a task and remove one, and the task editor for a task. It
// works on the process-wide TaskTable; the rows it shows are mod_packagebuilder::TaskRows.

#include <QDialog>
#include <QString>

#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QModelIndex;
class QTableView;
class QToolBar;

namespace shell {

class TaskListModel;

class Frm_PackageBuilder final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_PackageBuilder)

public:
    // Opens with an empty package: TaskTable is cleared.
    explicit Frm_PackageBuilder(QWidget* parent = nullptr);
    ~Frm_PackageBuilder() override;

    // Asks for a file name and saves the package; a failed save is reported. Returns whether
    // the package was saved.
    bool SaveBuilderProject();
    // Asks for a package file and opens it in place of the package shown.
    void OpenBuilderProject();
    // The task editor, modal: adding a task, or editing the task with Key.
    void BuilderItem(bool IsNew, const std::string& Key);
    void RemoveSelectedItem(const std::string& Key);
    // The key of the list's selected row becomes the current key.
    void SelectedItem();
    // Asks, then starts an empty package.
    void NewProject();

    // Rebuilds the list from TaskTable; the row of the current key stays selected.
    void FillTaskList();
    // SAVE and REMOVE only while the list has rows.
    void UpdateBuilderButtons();

    // A toolbar button by its key: NEW, OPEN, SAVE, ADD, REMOVE.
    void Toolbar_ButtonClick(const QString& Key);

    const std::string& currentKey() const { return m_currentKey; }
    // The list: column 0 the name, column 1 the description; each row's key under Qt::UserRole,
    // and under kFolderIconRole whether it shows the folder icon.
    QTableView* listView() const { return m_listView; }
    static constexpr int kFolderIconRole = Qt::UserRole + 1;
    // The toolbar button (or separator) with this key, or nullptr.
    QAction* toolbarButton(const QString& Key) const;
    // "mnuExit", "mnuContents", or nullptr.
    QAction* menuEntry(const QString& name) const;
    // Whether the package changed since the window opened or it was last saved or opened.
    bool isChanged() const;

protected:
    // Escape, the window's frame and Exit: with unsaved changes, asks whether to save first.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* menuBar();
    void createMenus();
    void createToolbar();
    void createList();
    QAction* addToolbarButton(const char* key, const QIcon& icon, const QString& toolTip);
    void regainKeyboard();
    void markUnchanged();
    // On leaving with unsaved changes: whether to go on (saved, or not wanted).
    bool mayLeave();
    void selectRow(int row);
    void sizeDescriptionColumn();
    int rowOfKey(const std::string& key) const;
    void removeCurrent();

    TaskListModel* m_model = nullptr;
    QTableView* m_listView = nullptr;
    QToolBar* m_toolbar = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_removeAction = nullptr;
    std::string m_currentKey;
    // The package text at the last open, save or new package.
    std::string m_savedText;
    bool m_leaving = false;
};

} // namespace shell
