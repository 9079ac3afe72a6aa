/*
 * Shows the tasks of the process-wide package table in a two-column list and lets the user start,
 * open, save and edit a package through a toolbar, two menus, double-click and the Delete and
 * Enter keys. Each action changes the table through mod_packagebuilder, then FillTaskList rebuilds
 * the model and selects the row of m_currentKey again. m_currentKey links the list to the actions:
 * selection changes, the editor and removal set or clear it. m_savedText holds the package text at
 * the last new, open or save, and isChanged compares against it so that leaving can ask about
 * saving.
 */
#include "shell/frm_package_builder.h"

#include "controls/form_helpers.h"
#include "controls/themed_pictures.h"
#include "controls/whole_row_delegate.h"
#include "package/task_editor.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/frm_dialog_editor.h"
#include "shell/frm_help.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

constexpr int kWidth = 780;
constexpr int kHeight = 400;
// The description column takes what its texts need, up to this share of the list.
constexpr double kDescriptionShare = 0.6;
constexpr int kToolbarIconSize = 24;
constexpr char kPackageFilter[] = "Package Builder File (*.pbf)";

// Turns locally encoded bytes from the package module into display text.
QString shown(const std::string& text)
{
    return controls::fromLocalBytes(text);
}

// Turns text into native separators before encoding it, so a path from a file dialog reaches the
// package module in the platform's own form.
std::string given(const QString& text)
{
    return controls::toLocalBytes(QDir::toNativeSeparators(text));
}

// A picture of the desktop's icon theme, else the style's own, which every platform has.
QIcon desktopIcon(const char* themeName, QStyle::StandardPixmap fallback, const QStyle* style)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName), style->standardIcon(fallback));
}

} // namespace

// The task rows of the list: NAME and DESC, the file or folder icon, the task's key.
class TaskListModel final : public QAbstractTableModel
{
public:
    // Only the columns' order matters: NameColumn is 0 and DescColumn is 1, and ColumnCount is the
    // number of columns the view shows.
    enum Column
    {
        NameColumn,
        DescColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    // A full reset drops the view's selection, so callers such as FillTaskList must select a row
    // again afterwards.
    void setRows(std::vector<mod_packagebuilder::TaskRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<mod_packagebuilder::TaskRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: only the invisible root has children.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows past the end give an empty value, so a stale index after a reset shows nothing.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const mod_packagebuilder::TaskRow& row = m_rows[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        // The tooltip repeats the cell's text, so an elided name or description can still be read
        // in full.
        case Qt::ToolTipRole:
            return shown(index.column() == NameColumn ? row.Name : row.Description);
        case Qt::DecorationRole:
            // Only the name column carries the file or folder picture.
            if (index.column() != NameColumn)
                return {};
            return m_icons.icon(row.FolderIcon ? QAbstractFileIconProvider::Folder
                                               : QAbstractFileIconProvider::File);
        case Qt::UserRole:
            // The key is returned for either column.
            return shown(row.Key);
        case Frm_PackageBuilder::kFolderIconRole:
            return row.FolderIcon;
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == NameColumn ? QObject::tr("Name") : QObject::tr("Description");
    }

private:
    std::vector<mod_packagebuilder::TaskRow> m_rows;
    QFileIconProvider m_icons;
};

// The model is created first, with the dialog as its parent, so createList can attach it to the
// view.
Frm_PackageBuilder::Frm_PackageBuilder(QWidget* parent)
    : QDialog(parent), m_model(new TaskListModel(this))
{
    setObjectName(QStringLiteral("Frm_PackageBuilder"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(controls::themedIcon(QStringLiteral("ORVANE")));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // No margin on the top and sides, so the menu bar and toolbar reach the window's edges; the
    // list row adds its own small margin.
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    createMenus();
    createToolbar();
    createList();
    layout->setMenuBar(menuBar());
    layout->addWidget(m_toolbar);
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(4, 2, 4, 0);
    listRow->addWidget(m_listView);
    layout->addLayout(listRow, 1);

    controls::SetupFormWindow(this, true, kWidth, kHeight, tr("Package Builder"));
    controls::ApplyFormFont(this);

    // Always an empty package to begin with.
    mod_packagebuilder::ResetTasks();
    // Fills from the table just cleared, so the list starts empty and SAVE and REMOVE start
    // disabled.
    FillTaskList();
    // Taken after the reset, so a fresh window counts as unchanged and closing it asks nothing.
    markUnchanged();
}

Frm_PackageBuilder::~Frm_PackageBuilder() = default;

QMenuBar* Frm_PackageBuilder::menuBar()
{
    // Made on first use and reused, so createMenus and the layout get the same bar.
    if (m_menuBar == nullptr)
        m_menuBar = new QMenuBar(this);
    return m_menuBar;
}

void Frm_PackageBuilder::createMenus()
{
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    QAction* exit =
        m_fileMenu->addAction(controls::themedIcon(QStringLiteral("EXIT")), tr("&Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    // Closing runs through reject, so Exit asks about unsaved changes just as Escape does.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    QAction* contents =
        m_helpMenu->addAction(controls::themedIcon(QStringLiteral("HELP")), tr("&Contents"));
    contents->setObjectName(QStringLiteral("mnuContents"));
    contents->setShortcut(QKeySequence::HelpContents);
    connect(contents, &QAction::triggered, this, [] { ShowHelp(kHelpTopicPackageBuilder); });
}

QAction* Frm_PackageBuilder::addToolbarButton(const char* key, const QIcon& icon,
                                              const QString& toolTip)
{
    const QString name = QString::fromLatin1(key);
    QAction* action = m_toolbar->addAction(icon, toolTip);
    action->setObjectName(name);
    // The key is both the object name, which toolbarButton searches, and the data; the click hands
    // it to Toolbar_ButtonClick.
    action->setData(name);
    action->setToolTip(toolTip);
    connect(action, &QAction::triggered, this, [this, name] { Toolbar_ButtonClick(name); });
    return action;
}

void Frm_PackageBuilder::createToolbar()
{
    m_toolbar = new QToolBar(tr("Toolbar"), this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QStyle* look = style();
    addToolbarButton("NEW", desktopIcon("document-new", QStyle::SP_FileIcon, look),
                     tr("Create a new Package"));
    addToolbarButton("OPEN", controls::themedIcon(QStringLiteral("OPEN")),
                     tr("Open an existing Package"));
    // SAVE and REMOVE are kept because UpdateBuilderButtons enables them only while the list has
    // rows.
    m_saveAction =
        addToolbarButton("SAVE", desktopIcon("document-save", QStyle::SP_DialogSaveButton, look),
                         tr("Save the current Package"));
    // The separator gets a name too, so toolbarButton can find it.
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("SPLIT1"));
    addToolbarButton("ADD", controls::themedIcon(QStringLiteral("ADD")),
                     tr("Add a new task to the Package"));
    m_removeAction = addToolbarButton("REMOVE", controls::themedIcon(QStringLiteral("REMOVE")),
                                      tr("Remove the selected task"));
}

void Frm_PackageBuilder::createList()
{
    m_listView = new QTableView(this);
    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setAccessibleName(tr("Tasks"));
    m_listView->setModel(m_model);
    // Tab leaves the list instead of moving between cells, and the event filter handles Delete and
    // Enter.
    m_listView->setTabKeyNavigation(false);
    m_listView->setShowGrid(false);
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setWordWrap(false);
    m_listView->setTextElideMode(Qt::ElideRight);
    m_listView->setItemDelegate(new controls::WholeRowDelegate(m_listView));
    m_listView->setIconSize(QSize(16, 16));
    m_listView->verticalHeader()->hide();
    // The row is at least as tall as the 16-pixel icon, plus 6 pixels of padding.
    const int rowHeight = std::max(m_listView->fontMetrics().height(), 16);
    m_listView->verticalHeader()->setDefaultSectionSize(rowHeight + 6);
    m_listView->horizontalHeader()->setHighlightSections(false);
    m_listView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The name column takes whatever width the description column leaves; sizeDescriptionColumn
    // sets the description column's width.
    m_listView->horizontalHeader()->setSectionResizeMode(TaskListModel::NameColumn,
                                                         QHeaderView::Stretch);
    m_listView->horizontalHeader()->setSectionResizeMode(TaskListModel::DescColumn,
                                                         QHeaderView::Interactive);
    // The view is watched for keys and its viewport for resizes; eventFilter handles both.
    m_listView->installEventFilter(this);
    m_listView->viewport()->installEventFilter(this);
    connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Frm_PackageBuilder::SelectedItem);
    connect(m_listView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // The double-clicked row becomes current before the editor opens, so FillTaskList selects
        // it again afterwards.
        m_currentKey = given(index.siblingAtColumn(0).data(Qt::UserRole).toString());
        BuilderItem(false, m_currentKey);
        FillTaskList();
    });
    setFocusProxy(m_listView);
}

// ---- Public operations -------------------------------------------------------------------------

bool Frm_PackageBuilder::SaveBuilderProject()
{
    const QString chosen =
        Dialogs().saveFileName(this, tr("Save"), QString(), QString::fromLatin1(kPackageFilter));
    // Every dialog below is followed by regainKeyboard, so the list gets the keyboard back.
    regainKeyboard();
    if (chosen.isEmpty())
        return false;
    const std::string path = mod_packagebuilder::PackageSaveName(
        given(chosen), [](const std::string& name) { return QFileInfo::exists(shown(name)); });
    // An empty reason means the save worked; any other text is shown to the user.
    const std::string reason = mod_packagebuilder::SaveTaskTable(path);
    if (!reason.empty()) {
        Dialogs().showMessage(
            this,
            tr("The package could not be saved as \"%1\": %2").arg(shown(path), shown(reason)),
            DialogSeam::Icon::Critical, DialogSeam::Buttons::Ok);
        regainKeyboard();
        return false;
    }
    // Only a successful save counts as the new unchanged state; after a failure isChanged still
    // reports the edits.
    markUnchanged();
    return true;
}

void Frm_PackageBuilder::OpenBuilderProject()
{
    const QString chosen =
        Dialogs().openFileName(this, tr("Open"), QString(), QString::fromLatin1(kPackageFilter));
    regainKeyboard();
    if (chosen.isEmpty())
        return;
    mod_packagebuilder::ReadPackageFile(given(chosen));
    // The old package's key must not select a row of the newly opened one.
    m_currentKey.clear();
    FillTaskList();
    markUnchanged();
}

void Frm_PackageBuilder::BuilderItem(bool IsNew, const std::string& Key)
{
    // Built on the stack and run modally, so it is gone when exec returns; the caller must refill
    // the list to show its edits.
    Frm_DialogEditor editor(this);
    editor.setIsAddNew(IsNew);
    if (!IsNew)
        editor.setSetKey(Key);
    editor.exec();
    regainKeyboard();
}

void Frm_PackageBuilder::RemoveSelectedItem(const std::string& Key)
{
    mod_packagebuilder::RemoveTask(Key);
}

void Frm_PackageBuilder::SelectedItem()
{
    const QModelIndexList selected = m_listView->selectionModel()->selectedRows();
    // An empty selection leaves the current key as it was.
    if (!selected.isEmpty())
        m_currentKey = given(selected.first().data(Qt::UserRole).toString());
}

void Frm_PackageBuilder::NewProject()
{
    const DialogSeam::Answer answer =
        Dialogs().showMessage(this, tr("Are you sure you want to start a new package?"),
                              DialogSeam::Icon::Warning, DialogSeam::Buttons::YesNo);
    regainKeyboard();
    // Only No keeps the package; the table is cleared on any other answer.
    if (answer == DialogSeam::Answer::No)
        return;
    mod_packagebuilder::ResetTasks();
    m_currentKey.clear();
    FillTaskList();
    markUnchanged();
}

void Frm_PackageBuilder::FillTaskList()
{
    // The key is copied before the rows are replaced, because selecting a row runs SelectedItem,
    // which rewrites m_currentKey.
    const std::string current = m_currentKey;
    m_model->setRows(mod_packagebuilder::TaskRows(mod_packagebuilder::TaskTable()));
    const int row = rowOfKey(current);
    // A key with no row left, such as that of a deleted task, selects nothing.
    if (row >= 0)
        selectRow(row);
    sizeDescriptionColumn();
    UpdateBuilderButtons();
}

void Frm_PackageBuilder::sizeDescriptionColumn()
{
    const QFontMetrics metrics = m_listView->fontMetrics();
    // Example: header hint 90, longest description 300 pixels plus 16 gives 316; a 500-pixel
    // viewport caps it at 300, so the column is 300 wide.
    int needed = m_listView->horizontalHeader()->sectionSizeHint(TaskListModel::DescColumn);
    for (const mod_packagebuilder::TaskRow& row : m_model->rows())
        needed = std::max(needed, metrics.horizontalAdvance(shown(row.Description)) + 16);
    const int most = static_cast<int>(m_listView->viewport()->width() * kDescriptionShare);
    m_listView->setColumnWidth(TaskListModel::DescColumn, std::min(needed, most));
}

void Frm_PackageBuilder::UpdateBuilderButtons()
{
    // One rule for both buttons: an empty package can't be saved, and there is nothing to remove.
    const bool any = m_model->rowCount() > 0;
    m_saveAction->setEnabled(any);
    m_removeAction->setEnabled(any);
}

void Frm_PackageBuilder::Toolbar_ButtonClick(const QString& Key)
{
    // Upper-cased, so the key's case doesn't matter.
    const QString key = Key.toUpper();
    if (key == QLatin1String("NEW")) {
        NewProject();
    } else if (key == QLatin1String("OPEN")) {
        OpenBuilderProject();
    } else if (key == QLatin1String("SAVE")) {
        SaveBuilderProject();
    } else if (key == QLatin1String("ADD")) {
        // The task count before the editor runs. If it rose, the new task is at the next index:
        // with 3 tasks before, the new key is read from Row(4).
        const std::int32_t before = mod_packagebuilder::TaskUpperBound();
        BuilderItem(true, std::string());
        // The task just added becomes the selected and current one.
        if (mod_packagebuilder::TaskUpperBound() > before)
            m_currentKey = mod_packagebuilder::TaskTable().Row(before + 1).Key;
        FillTaskList();
        // Reads the selection back, so m_currentKey matches the row FillTaskList selected; a
        // cancelled add keeps the old key.
        SelectedItem();
    } else if (key == QLatin1String("REMOVE")) {
        removeCurrent();
    }
}

QAction* Frm_PackageBuilder::toolbarButton(const QString& Key) const
{
    // Upper-cased like the keys, so toolbarButton("save") finds SAVE.
    const QString key = Key.toUpper();
    for (QAction* action : m_toolbar->actions()) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

QAction* Frm_PackageBuilder::menuEntry(const QString& name) const
{
    // Unlike toolbarButton, names here must match exactly, case included.
    for (QMenu* menu : {m_fileMenu, m_helpMenu}) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}

bool Frm_PackageBuilder::isChanged() const
{
    // Compares the whole package text, so an edit undone by hand counts as unchanged again.
    return mod_packagebuilder::BuildPackageText() != m_savedText;
}

// ---- Events ------------------------------------------------------------------------------------

void Frm_PackageBuilder::reject()
{
    // While a leave is already in progress, another Escape or close is ignored instead of asking
    // twice; if mayLeave refuses, the window stays open.
    if (m_leaving || !mayLeave())
        return;
    m_leaving = true;
    QDialog::reject();
    m_leaving = false;
}

bool Frm_PackageBuilder::eventFilter(QObject* watched, QEvent* event)
{
    // The description column's cap depends on the viewport's width, so it is sized again after
    // each resize.
    if (watched == m_listView->viewport() && event->type() == QEvent::Resize)
        sizeDescriptionColumn();
    if (watched == m_listView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete with a modifier held goes on to the view's normal handling.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            removeCurrent();
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter opens the editor only when the current key still has a row, and the event is
        // consumed so it goes no further.
        if (enter && !m_currentKey.empty() && rowOfKey(m_currentKey) >= 0) {
            BuilderItem(false, m_currentKey);
            FillTaskList();
            return true;
        }
    }
    // Any event not handled above goes on to the normal handling.
    return QDialog::eventFilter(watched, event);
}

// ---- Helpers -----------------------------------------------------------------------------------

void Frm_PackageBuilder::regainKeyboard()
{
    // Without a window manager nobody gives the window back the keyboard after a dialog.
    const QWidget* active = QApplication::activeWindow();
    // Only when this window is visible and no other visible window holds the focus, so a window
    // opened on top keeps it.
    if (isVisible() && (active == nullptr || !active->isVisible()))
        activateWindow();
}

void Frm_PackageBuilder::markUnchanged()
{
    m_savedText = mod_packagebuilder::BuildPackageText();
}

bool Frm_PackageBuilder::mayLeave()
{
    if (!isChanged())
        return true;
    const DialogSeam::Answer answer =
        Dialogs().showMessage(this, tr("The package has been changed. Do you want to save it?"),
                              DialogSeam::Icon::Warning, DialogSeam::Buttons::YesNoCancel);
    regainKeyboard();
    switch (answer) {
    case DialogSeam::Answer::Yes:
        // A save that fails or is cancelled keeps the window open.
        return SaveBuilderProject();
    case DialogSeam::Answer::No:
        return true;
    // Cancel, or any other answer, keeps the window open.
    default:
        return false;
    }
}

void Frm_PackageBuilder::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, TaskListModel::NameColumn);
    // Selects the whole row and moves the current index there; the selection change runs
    // SelectedItem.
    m_listView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    m_listView->scrollTo(index);
}

int Frm_PackageBuilder::rowOfKey(const std::string& key) const
{
    // An empty key never matches a row, so a cleared current key selects nothing.
    if (key.empty())
        return -1;
    const auto& rows = m_model->rows();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&key](const auto& row) { return row.Key == key; });
    // The first row with that key, or -1.
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

void Frm_PackageBuilder::removeCurrent()
{
    const int row = rowOfKey(m_currentKey);
    if (row < 0)
        return;
    RemoveSelectedItem(m_currentKey);
    // Cleared before the refill, so FillTaskList doesn't look for the removed key.
    m_currentKey.clear();
    FillTaskList();
    // The row that took the removed one's place is selected next, so the list keeps a selection
    // that Delete acts on.
    if (m_model->rowCount() > 0) {
        // Example: with five rows, removing index 4 leaves four rows and selects min(4, 3) = 3;
        // removing index 1 selects the new row 1, which was row 2 before.
        selectRow(std::min(row, m_model->rowCount() - 1));
        SelectedItem();
    }
}

} // namespace shell
