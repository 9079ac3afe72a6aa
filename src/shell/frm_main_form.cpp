#include "shell/frm_main_form.h"

#include "controls/form_helpers.h"
#include "controls/theme.h"
#include "controls/themed_pictures.h"
#include "instance/command_line.h"
#include "instance/main_window_caption.h"
#include "run/frm_run.h"
#include "settings/shred_settings.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/file_list_model.h"
#include "shell/frm_about.h"
#include "shell/frm_help.h"
#include "shell/frm_waiting_box.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 430;
constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 350;
constexpr int kStatusBarHeight = 20;
constexpr int kAnalyzePanelWidth = 19;
constexpr int kToolbarIconSize = 24;

// A path from a dialog or a drop, in the system's form.
std::string givenPath(const QString& path)
{
    return controls::toLocalBytes(QDir::toNativeSeparators(path));
}

QFrame* horizontalLine(QWidget* parent, const QColor& colour)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

// Whole rows are selected, so no single cell gets a focus frame of its own.
class RowDelegate final : public QStyledItemDelegate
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

void OpenWebPage(QWidget* Window, const QString& Address)
{
    static_cast<void>(Window);
    QDesktopServices::openUrl(QUrl(Address));
}

} // namespace

Frm_MainForm::Frm_MainForm(QWidget* parent)
    : QMainWindow(parent), m_model(new FileListModel(this)), m_list(m_model),
      m_folderAdd(m_list, *this)
{
    setObjectName(QStringLiteral("Frm_MainForm"));
    setWindowIcon(controls::themedIcon(QStringLiteral("ORVANE")));

    // The list starts empty; the settings are read here for the first time.
    LoadSettings();
    SetHelpFilePath(DefaultHelpFilePath());
    useLocaleDecimalSeparator();

    createList();
    createToolbar();
    createStatusBar();
    createMenus();
    createHandOverBox();

    controls::SetupFormWindow(this, true, kWidth, kHeight,
                              QString::fromStdString(instance::MainWindowCaption()));
    controls::ApplyFormFont(this);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    sizeColumns();

    UpdateToolbarState();
    UpdateFileInfo();
}

Frm_MainForm::~Frm_MainForm() = default;

// ---- Building ----------------------------------------------------------------------------------

void Frm_MainForm::createList()
{
    m_listView = new QTableView;
    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setModel(m_model);

    m_listView->setItemDelegate(new RowDelegate(m_listView));
    m_listView->setShowGrid(true);
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setWordWrap(false);
    m_listView->setTextElideMode(Qt::ElideMiddle);
    m_listView->setIconSize(QSize(FileListModel::kImageSize, FileListModel::kImageSize));
    m_listView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->verticalHeader()->hide();
    m_listView->horizontalHeader()->setStretchLastSection(false);
    m_listView->horizontalHeader()->setHighlightSections(false);
    m_listView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int rowHeight = std::max(m_listView->fontMetrics().height(), FileListModel::kImageSize);
    m_listView->verticalHeader()->setMinimumSectionSize(rowHeight + 2);
    m_listView->verticalHeader()->setDefaultSectionSize(rowHeight + 4);

    // The selection stays as visible when the list loses the focus.
    QPalette palette = m_listView->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_listView->setPalette(palette);

    // Drops are the window's, not the control's: the view's own drop handling never sees them.
    m_listView->setAcceptDrops(true);
    m_listView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_listView->viewport()->setAcceptDrops(true);
    m_listView->viewport()->installEventFilter(this);
    m_listView->installEventFilter(this);

    // Under the toolbar: two 1-pixel lines across the window, then the list with a small margin.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 1, 0, 3);
    layout->setSpacing(0);
    layout->addWidget(horizontalLine(central, controls::theme::borderOf(central->palette())));
    layout->addWidget(horizontalLine(central, central->palette().color(QPalette::Light)));
    layout->addSpacing(2);
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(2, 0, 2, 0);
    listRow->addWidget(m_listView);
    layout->addLayout(listRow, 1);
    setCentralWidget(central);
}

QAction* Frm_MainForm::addToolbarButton(const char* key, const QString& toolTip)
{
    const QString name = QString::fromLatin1(key);
    QAction* action = m_toolbar->addAction(controls::themedIcon(name), toolTip);
    action->setObjectName(name);
    action->setData(name);
    action->setToolTip(toolTip);
    connect(action, &QAction::triggered, this, [this, name] { Toolbar1_ButtonClick(name); });
    return action;
}

void Frm_MainForm::createToolbar()
{
    m_toolbar = addToolBar(tr("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The package button OPEN and its separator SPLIT1 go in front of SIMPLE.
    addToolbarButton("SIMPLE", tr("Add a single file"));
    addToolbarButton("MULTIPLE", tr("Add all files in a folder"));
    m_removeAction = addToolbarButton("REMOVE", tr("Remove selected files"));
    m_removeAllAction = addToolbarButton("REMOVEALL", tr("Remove all files in list"));
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("SPLIT12"));
    m_runAction = addToolbarButton("RUN", tr("Run Shredding"));
    // The separator SPLIT13 and the options button OPTIONS go after RUN, in front of the spring.

    createLogo();
}

void Frm_MainForm::createLogo()
{
    auto* spring = new QWidget(m_toolbar);
    spring->setObjectName(QStringLiteral("ToolbarSpring"));
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spring);

    // A vertical line at the logo's left edge, then the logo flush right.
    auto* box = new QWidget(m_toolbar);
    box->setObjectName(QStringLiteral("LogoBox"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* line = new QFrame(box);
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, controls::theme::borderOf(palette));
    line->setPalette(palette);
    m_logo = new QLabel(box);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setPixmap(controls::themedPixmap(QStringLiteral("LOGO")));
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setToolTip(tr("About %1").arg(QStringLiteral("Orvane")));
    m_logo->installEventFilter(this);
    row->addWidget(line);
    row->addWidget(m_logo);
    m_toolbar->addWidget(box);
}

void Frm_MainForm::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setFixedHeight(kStatusBarHeight);

    m_descPanel = new QLabel(bar);
    m_descPanel->setObjectName(QStringLiteral("DESC"));

    m_analyzePanel = new QLabel(bar);
    m_analyzePanel->setObjectName(QStringLiteral("ANALYZE"));
    m_analyzePanel->setPixmap(controls::themedPixmap(QStringLiteral("ANALYZE")));
    m_analyzePanel->setAlignment(Qt::AlignCenter);
    m_analyzePanel->setFixedWidth(kAnalyzePanelWidth);
    m_analyzePanel->setToolTip(tr("You are currently in analyze mode"));
    m_analyzePanel->hide();

    m_fileInfoPanel = new QLabel(tr("Files"), bar);
    m_fileInfoPanel->setObjectName(QStringLiteral("FILEINFO"));

    // Permanent, so that no passing status message hides them.
    bar->addPermanentWidget(m_descPanel, 1);
    bar->addPermanentWidget(m_analyzePanel);
    bar->addPermanentWidget(m_fileInfoPanel);
}

void Frm_MainForm::createMenus()
{
    // The package builder's mnuPackage and the options' mnuOptions go in front of strek1.
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    m_fileMenu->addSeparator()->setObjectName(QStringLiteral("strek1"));
    QAction* exit =
        m_fileMenu->addAction(controls::themedIcon(QStringLiteral("EXIT")), tr("&Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, [this] { ToolbarClick(QStringLiteral("mnuExit")); });

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    QAction* contents =
        m_helpMenu->addAction(controls::themedIcon(QStringLiteral("HELP")), tr("&Contents"));
    contents->setObjectName(QStringLiteral("mnuContents"));
    connect(contents, &QAction::triggered, this,
            [this] { ToolbarClick(QStringLiteral("mnuContents")); });
    QAction* bug = m_helpMenu->addAction(tr("Report a bug"));
    bug->setObjectName(QStringLiteral("mnubug"));
    connect(bug, &QAction::triggered, this,
            [this] { OpenWebPage(this, QString::fromLatin1(kBugReportAddress)); });
    m_helpMenu->addSeparator()->setObjectName(QStringLiteral("strek11"));
    QAction* about = m_helpMenu->addAction(tr("&About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { ToolbarClick(QStringLiteral("mnuAbout")); });
}

void Frm_MainForm::createHandOverBox()
{
    // A later start of the program sets this box's text; it is never shown and never cleared.
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->hide();
    connect(m_text1, &QLineEdit::textChanged, this, &Frm_MainForm::Text1_Change);
}

void Frm_MainForm::sizeColumns()
{
    // W is the list's width, less 20, when the window loads.
    if (QLayout* layout = this->layout())
        layout->activate();
    if (QLayout* layout = centralWidget()->layout())
        layout->activate();
    const double w = static_cast<double>(m_listView->width() - 20);
    m_listView->setColumnWidth(FileListModel::NameColumn, qRound(w * 30 / 100));
    m_listView->setColumnWidth(FileListModel::FolderColumn, qRound(w * 50 / 100));
    m_listView->setColumnWidth(FileListModel::SizeColumn, qRound(w * 19 / 100));
}

// ---- Public operations -------------------------------------------------------------------------

void Frm_MainForm::ToolbarClick(const QString& MenuName)
{
    if (MenuName == QLatin1String("mnuContents")) {
        ShowHelp(kHelpTopicMainWindow);
    } else if (MenuName == QLatin1String("mnuAbout")) {
        ShowAboutWindow();
    } else if (MenuName == QLatin1String("mnuExit")) {
        // At once: a folder add in progress stops (its search runs inside the event loop and would
        // hold the exit until it ends), the event loop ends, nothing is saved on the way out.
        m_folderAdd.StopSearching();
        QCoreApplication::exit(0);
    }
}

void Frm_MainForm::DroppingFunction(const QMimeData* Data)
{
    if (Data != nullptr && Data->hasUrls()) {
        const QList<QUrl> urls = Data->urls();
        for (const QUrl& url : urls) {
            if (url.isLocalFile())
                HandlePathArgument(givenPath(url.toLocalFile()));
        }
    }
    UpdateFileInfo();
    if (CurrentSettings.AUTOSTART)
        ShowRunWindow(true);
    UpdateFileInfo();
}

void Frm_MainForm::RemoveListViewSelectedItem()
{
    const QModelIndex current = m_listView->currentIndex();
    if (current.isValid())
        m_listView->selectionModel()->select(current, QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
}

void Frm_MainForm::Toolbar1_ButtonClick(const QString& Key)
{
    const QString key = Key.toUpper();
    if (key == QLatin1String("SIMPLE")) {
        OpenSingleFile();
        UpdateFileInfo();
    } else if (key == QLatin1String("MULTIPLE")) {
        OpenFolder();
        UpdateFileInfo();
    } else if (key == QLatin1String("REMOVE") || key == QLatin1String("REMOVEALL")) {
        if (key == QLatin1String("REMOVEALL"))
            m_list.RemoveListItems(true);
        else
            m_list.RemoveListItems(false, takeSelectedKeys());
        UpdateFileInfo();
        RemoveListViewSelectedItem();
    } else if (key == QLatin1String("RUN")) {
        ShowRunWindow(false);
        UpdateFileInfo();
    }
}

// ---- Window operations -------------------------------------------------------------------------

void Frm_MainForm::AddFolderToList(const std::string& Path)
{
    m_folderAdd.AddFolderToList(Path);
}

std::vector<std::string> Frm_MainForm::takeSelectedKeys()
{
    QItemSelectionModel* selection = m_listView->selectionModel();
    // Rows are selected whole, so the ranges name the rows; asking the selection row by row
    // would take time quadratic in a scattered selection.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    // The selected rows are about to go; a selection of many ranges would make every removal
    // update each of them.
    selection->clearSelection();
    return m_model->keysOfRows(std::move(rows));
}

void Frm_MainForm::UpdateFileInfo()
{
    // "(9 items)" as ever, and "(1 item)" for one.
    m_fileInfoPanel->setText(
        (m_list.ItemCount() == 1 ? QStringLiteral("(%1 item) %2") : QStringLiteral("(%1 items) %2"))
            .arg(m_list.ItemCount())
            .arg(controls::fromLocalBytes(filelist::FormatFileSize(m_list.TotalSize()))));
    UpdateToolbarState();
}

void Frm_MainForm::UpdateToolbarState()
{
    const bool enabled = m_list.ItemCount() > 0;
    for (QAction* action : {m_removeAction, m_removeAllAction, m_runAction})
        action->setEnabled(enabled);
    m_analyzePanel->setVisible(CurrentSettings.ANALYZEMODE);
}

void Frm_MainForm::OpenSingleFile()
{
    const QString chosen =
        Dialogs().openFileName(this, tr("Open"), m_lastFileName, QStringLiteral("All Files (*)"));
    if (chosen.isEmpty())
        return;
    m_lastFileName = chosen;
    m_list.AddFileToList(instance::ResolveGivenPath(givenPath(chosen)), false);
}

void Frm_MainForm::OpenFolder()
{
    const QString chosen = Dialogs().folderPath(
        this, tr("Please select the folder where the files should be loaded from"));
    AddFolderToList(chosen.isEmpty() ? std::string()
                                     : instance::ResolveGivenPath(givenPath(chosen)));
}

void Frm_MainForm::ShowRunWindow(bool AutoStart)
{
    run::Frm_Run window(m_list, m_listView, this);
    window.setAutoStart(AutoStart);
    m_runWindowOpen = true;
    window.exec();
    m_runWindowOpen = false;
    std::vector<std::string> held;
    held.swap(m_heldPathArguments);
    for (const std::string& text : held)
        HandlePathArgument(text);
    // What the run could not shred stays marked with its reason until the list changes.
    std::vector<std::pair<std::string, std::string>> failures;
    for (const run::RunFailure& failure : window.shredRun().failures())
        failures.emplace_back(failure.path, failure.reason);
    m_model->markFailures(failures);
    UpdateFileInfo();
}

void Frm_MainForm::ShowAboutWindow()
{
    Frm_About about(this);
    about.exec();
}

void Frm_MainForm::HandlePathArgument(const std::string& Text)
{
    if (m_runWindowOpen) {
        // An empty text stands for the command line, which may change before the run closes.
        m_heldPathArguments.push_back(Text.empty() ? instance::CommandLineArgumentText() : Text);
        return;
    }
    const std::string path = instance::PathArgumentTarget(Text);
    if (path.empty())
        return;
    if (filelist::IsFolder(path))
        AddFolderToList(path);
    else if (filelist::FileIsPresent(path, false))
        m_list.AddFileToList(path, false);
    UpdateFileInfo();
}

QAction* Frm_MainForm::toolbarButton(const QString& Key) const
{
    const QString key = Key.toUpper();
    const QList<QAction*> actions = m_toolbar->actions();
    for (QAction* action : actions) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

QLabel* Frm_MainForm::statusPanel(const QString& Key) const
{
    for (QLabel* panel : {m_descPanel, m_analyzePanel, m_fileInfoPanel}) {
        if (panel->objectName() == Key)
            return panel;
    }
    return nullptr;
}

// ---- Events ------------------------------------------------------------------------------------

void Frm_MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    // The command line's path is listed once the window stands on the screen, so that a large
    // folder's progress box has the window behind it.
    QMetaObject::invokeMethod(
        this, [this] { HandlePathArgument(std::string()); }, Qt::QueuedConnection);
}

void Frm_MainForm::closeEvent(QCloseEvent* event)
{
    m_folderAdd.StopSearching();
    ReleaseHelp();
    QMainWindow::closeEvent(event);
}

bool Frm_MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listView->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            DroppingFunction(drop->mimeData());
            return true;
        }
        default:
            break;
        }
    } else if (watched == m_listView && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            Toolbar1_ButtonClick(QStringLiteral("REMOVE"));
            return true;
        }
    } else if (watched == m_logo && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ShowAboutWindow();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Frm_MainForm::Text1_Change()
{
    HandlePathArgument(controls::toLocalBytes(m_text1->text()));
    UpdateFileInfo();
}

void Frm_MainForm::WaitingBox_Stop()
{
    QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    m_folderAdd.StopSearching();
}

// ---- FolderAddView -----------------------------------------------------------------------------

void Frm_MainForm::setBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void Frm_MainForm::ShowWaitingBox(bool show)
{
    shell::ShowWaitingBox(show, this);
    if (Frm_WaitingBox* box = WaitingBox(); show && box != nullptr)
        connect(box, &Frm_WaitingBox::stopRequested, this, &Frm_MainForm::WaitingBox_Stop);
}

void Frm_MainForm::showSearchProgress(filelist::SearchPhase phase, std::int32_t count)
{
    if (Frm_WaitingBox* box = WaitingBox())
        box->showSearchProgress(QString::fromLatin1(filelist::SearchPhaseText(phase)), count);
}

void Frm_MainForm::suspendListRedraw(bool suspended)
{
    m_listView->setUpdatesEnabled(!suspended);
    m_model->setBulkInsert(suspended);
}

void Frm_MainForm::yield()
{
    QCoreApplication::processEvents();
}

} // namespace shell
