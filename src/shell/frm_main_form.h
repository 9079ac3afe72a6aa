#pragma once

// The main window: the shredding list with its toolbar, menus and status bar. Files and folders
// come in through the dialogs, drops onto the list, the command line and a later start's
// hand-over (the hidden text box Text1); they leave through removal and the run window. The
// window shows the file list and forwards: the list's rules are filelist::FileList's, a folder add
// is filelist::FolderAdd's, the reading of a path argument is PathArgumentTarget's.

#include "list/file_list.h"
#include "list/folder_add.h"

#include <QMainWindow>
#include <QString>

#include <string>
#include <vector>

class QAction;
class QKeySequence;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QTableView;
class QToolBar;

namespace shell {

class FileListModel;

// Where "Report a bug" leads: the help's page on reporting problems (what a report needs and
// where it goes). The program knows no address of its own to send one to.
inline constexpr int kHelpTopicReportingProblems = 900;

class Frm_MainForm final : public QMainWindow, private filelist::FolderAddView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_MainForm)

public:
    explicit Frm_MainForm(QWidget* parent = nullptr);
    ~Frm_MainForm() override;

    // "mnuPackage" shows the package builder modally, "mnuOptions" the options window,
    // "mnuContents" opens the help at the main window's topic, "mnuAbout" the about box, "mnuExit"
    // ends the program at once; other names do nothing.
    void ToolbarClick(const QString& MenuName);
    // A drop onto the list: every local path in the data's order through HandlePathArgument,
    // then the status bar; with AUTOSTART on, the run window opens (also for a drop without
    // paths).
    void DroppingFunction(const QMimeData* Data);
    // Marks the list's current row selected, if it has one.
    void RemoveListViewSelectedItem();

    // A toolbar button by its key (compared in upper case); unknown keys do nothing.
    void Toolbar1_ButtonClick(const QString& Key);

    // The files and subfolders under Path, then Path itself, with the progress box.
    void AddFolderToList(const std::string& Path);
    // FILEINFO: "(N items) size"; then UpdateToolbarState.
    void UpdateFileInfo() override;
    // REMOVE, REMOVEALL and RUN only while the list holds items; ANALYZE only in analyze mode.
    void UpdateToolbarState();
    // Asks for one file (the dialog starts at the last one chosen) and lists it.
    void OpenSingleFile();
    // Asks for a package file and lists it as one package entry; the run expands it.
    void LoadInternalPackage();
    // Asks for a folder and lists it with its files and subfolders.
    void OpenFolder();
    // The run window, modal, over this window's own file list.
    void ShowRunWindow(bool AutoStart);
    void ShowAboutWindow();
    // The options window, modal; then the toolbar and the analyze panel follow its settings.
    void ShowOptionsWindow();
    // Lists what the path argument names: a folder with its contents, or a file (any length).
    // An empty Text stands for the program's command-line argument text. While the run window
    // is open, the text waits and is listed once it closes: the run takes only what the user
    // confirmed.
    void HandlePathArgument(const std::string& Text);

    filelist::FileList& fileList() { return m_list; }
    FileListModel& listModel() { return *m_model; }
    filelist::FolderAdd& folderAdd() { return m_folderAdd; }
    QTableView* listView() const { return m_listView; }
    // The toolbar button (or separator) with this key, or nullptr.
    QAction* toolbarButton(const QString& Key) const;
    // The status bar panel "DESC", "ANALYZE" or "FILEINFO", or nullptr.
    QLabel* statusPanel(const QString& Key) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createList();
    void createToolbar();
    void createLogo();
    void createStatusBar();
    void createMenus();
    void createHandOverBox();
    QAction* addToolbarButton(const char* key, const QString& toolTip, const QKeySequence& keys);
    void sizeColumns();
    // A column the user dragged keeps its share of the list's width.
    void keepColumnShare(int column, int oldWidth, int width);
    // The keys of the selected rows, in row order; the selection is cleared.
    std::vector<std::string> takeSelectedKeys();
    void regainKeyboard();
    void Text1_Change();
    void WaitingBox_Stop();

    // filelist::FolderAddView.
    void setBusy(bool busy) override;
    void ShowWaitingBox(bool show) override;
    void showSearchProgress(filelist::SearchPhase phase, std::int32_t count) override;
    void suspendListRedraw(bool suspended) override;
    void yield() override;

    FileListModel* m_model;
    filelist::FileList m_list;
    filelist::FolderAdd m_folderAdd;

    QTableView* m_listView = nullptr;
    QToolBar* m_toolbar = nullptr;
    // The buttons whose state follows the list; Toolbar1_ButtonClick stays the entry by key.
    QAction* m_removeAction = nullptr;
    QAction* m_removeAllAction = nullptr;
    QAction* m_runAction = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_descPanel = nullptr;
    QLabel* m_analyzePanel = nullptr;
    QLabel* m_fileInfoPanel = nullptr;
    QLineEdit* m_text1 = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_helpMenu = nullptr;

    // Each column's share of the list's width less 20.
    double m_columnShares[3] = {0.30, 0.50, 0.19};
    bool m_sizingColumns = false;
    // The file name field of the single-file dialog keeps the last name chosen.
    QString m_lastFileName;
    bool m_loaded = false;
    bool m_runWindowOpen = false;
    // Path arguments (hand-overs, drops) that arrived while the run window was open.
    std::vector<std::string> m_heldPathArguments;
};

} // namespace shell
