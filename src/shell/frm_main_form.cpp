#include "shell/frm_main_form.h"

#include "controls/form_helpers.h"
#include "controls/theme.h"
#include "controls/themed_pictures.h"
#include "controls/whole_row_delegate.h"
#include "instance/command_line.h"
#include "instance/main_window_caption.h"
#include "shell/frm_run.h"
#include "settings/shred_settings.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/event_pump.h"
#include "shell/file_list_model.h"
#include "shell/frm_about.h"
#include "shell/frm_help.h"
#include "shell/frm_options.h"
#include "shell/frm_package_builder.h"
#include "shell/frm_waiting_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusFrame>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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

// A child widget with this property set is kept out of the accessibility tree: the hand-over
// box is the program's plumbing, not something a user reads or types in.
constexpr char kNotAccessible[] = "orvaneNotAccessible";

// The main window as a screen reader sees it: the window with its children, less the plumbing.
class AccessibleMainForm final : public QAccessibleWidget
{
public:
    explicit AccessibleMainForm(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> kids = children();
        return index >= 0 && index < kids.size()
                   ? QAccessible::queryAccessibleInterface(kids[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // The widgets Qt would list for a window, in the same order, less those marked.
    QList<QWidget*> children() const
    {
        QList<QWidget*> kids;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child == nullptr || child->isWindow() || qobject_cast<QFocusFrame*>(child) ||
                qobject_cast<QMenu*>(child) || child->property(kNotAccessible).toBool())
                continue;
            kids.append(child);
        }
        return kids;
    }
};

QAccessibleInterface* accessibleMainForm(const QString& className, QObject* object)
{
    if (className == QLatin1String("shell::Frm_MainForm") && object->isWidgetType())
        return new AccessibleMainForm(static_cast<QWidget*>(object));
    return nullptr;
}

// The tool tip of a button with a key: its text, then the key as the desktop writes it.
QString withShortcut(const QString& toolTip, const QKeySequence& keys)
{
    return keys.isEmpty()
               ? toolTip
               : QStringLiteral("%1 (%2)").arg(toolTip, keys.toString(QKeySequence::NativeText));
}

} // namespace

Frm_MainForm::Frm_MainForm(QWidget* parent)
    : QMainWindow(parent), m_model(new FileListModel(this)), m_list(m_model),
      m_folderAdd(m_list, *this)
{
    setObjectName(QStringLiteral("Frm_MainForm"));
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleMainForm);
        return true;
    }();
    static_cast<void>(accessibleInstalled);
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
    if (QLayout* layout = this->layout())
        layout->activate();
    if (QLayout* layout = centralWidget()->layout())
        layout->activate();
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
    m_listView->setAccessibleName(tr("Shredding list"));
    m_listView->setModel(m_model);
    // Tab leaves the list instead of walking its cells.
    m_listView->setTabKeyNavigation(false);

    m_listView->setItemDelegate(new controls::WholeRowDelegate(m_listView));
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
    m_listView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(m_listView->horizontalHeader(), &QHeaderView::sectionResized, this,
            &Frm_MainForm::keepColumnShare);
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
    setFocusProxy(m_listView);
    m_listView->setFocus();
}

QAction* Frm_MainForm::addToolbarButton(const char* key, const QString& toolTip,
                                        const QKeySequence& keys)
{
    const QString name = QString::fromLatin1(key);
    QAction* action = m_toolbar->addAction(controls::themedIcon(name), toolTip);
    action->setObjectName(name);
    action->setData(name);
    action->setShortcut(keys);
    action->setToolTip(withShortcut(toolTip, keys));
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

    // The desktop's own keys where one fits (Open, Delete); the others are ours.
    addToolbarButton("OPEN", tr("Open a package"), QKeySequence(Qt::CTRL | Qt::Key_P));
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("SPLIT1"));
    addToolbarButton("SIMPLE", tr("Add a single file"), QKeySequence::Open);
    addToolbarButton("MULTIPLE", tr("Add all files in a folder"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_removeAction = addToolbarButton("REMOVE", tr("Remove selected files"), QKeySequence::Delete);
    m_removeAllAction = addToolbarButton("REMOVEALL", tr("Remove all files in list"),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("SPLIT12"));
    m_runAction = addToolbarButton("RUN", tr("Run Shredding"), QKeySequence(Qt::CTRL | Qt::Key_R));
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("SPLIT13"));
    addToolbarButton("OPTIONS", tr("Options"), QKeySequence(Qt::CTRL | Qt::Key_Comma));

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
    m_logo->setPixmap(controls::logoPixmap(m_logo->palette()));
    m_logo->setAccessibleName(QStringLiteral("Orvane"));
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
    // The package builder's mnuPackage, then the options' mnuOptions, in front of strek1.
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    QAction* package = m_fileMenu->addAction(controls::themedIcon(QStringLiteral("PACKAGE")),
                                             tr("&Package Builder"));
    package->setObjectName(QStringLiteral("mnuPackage"));
    connect(package, &QAction::triggered, this,
            [this] { ToolbarClick(QStringLiteral("mnuPackage")); });
    QAction* options =
        m_fileMenu->addAction(controls::themedIcon(QStringLiteral("OPTIONS")), tr("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    connect(options, &QAction::triggered, this,
            [this] { ToolbarClick(QStringLiteral("mnuOptions")); });
    m_fileMenu->addSeparator()->setObjectName(QStringLiteral("strek1"));
    QAction* exit =
        m_fileMenu->addAction(controls::themedIcon(QStringLiteral("EXIT")), tr("&Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    exit->setShortcut(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, [this] { ToolbarClick(QStringLiteral("mnuExit")); });

    m_helpMenu = menuBar()->addMenu(tr("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    QAction* contents =
        m_helpMenu->addAction(controls::themedIcon(QStringLiteral("HELP")), tr("&Contents"));
    contents->setObjectName(QStringLiteral("mnuContents"));
    contents->setShortcut(QKeySequence::HelpContents);
    connect(contents, &QAction::triggered, this,
            [this] { ToolbarClick(QStringLiteral("mnuContents")); });
    QAction* bug = m_helpMenu->addAction(tr("Report a bug"));
    bug->setObjectName(QStringLiteral("mnubug"));
    connect(bug, &QAction::triggered, this, [] { ShowHelp(kHelpTopicReportingProblems); });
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
    m_text1->setProperty(kNotAccessible, true);
    m_text1->setFocusPolicy(Qt::NoFocus);
    m_text1->hide();
    connect(m_text1, &QLineEdit::textChanged, this, &Frm_MainForm::Text1_Change);
}

static_assert(FileListModel::ColumnCount == 3, "one share per column");

void Frm_MainForm::sizeColumns()
{
    // W is the list's width, less 20: 30, 50 and 19 % of it when the window loads, and the
    // same shares (or those the user dragged the columns to) as the window grows or shrinks.
    const double w = static_cast<double>(m_listView->width() - 20);
    if (w <= 0)
        return;
    m_sizingColumns = true;
    for (int column = 0; column < FileListModel::ColumnCount; ++column)
        m_listView->setColumnWidth(column, qRound(w * m_columnShares[column]));
    m_sizingColumns = false;
}

void Frm_MainForm::keepColumnShare(int column, int, int width)
{
    const double w = static_cast<double>(m_listView->width() - 20);
    if (m_sizingColumns || w <= 0 || column < 0 || column >= FileListModel::ColumnCount)
        return;
    m_columnShares[column] = width / w;
}

// ---- Public operations -------------------------------------------------------------------------

void Frm_MainForm::ToolbarClick(const QString& MenuName)
{
    if (MenuName == QLatin1String("mnuContents")) {
        ShowHelp(kHelpTopicMainWindow);
    } else if (MenuName == QLatin1String("mnuPackage")) {
        Frm_PackageBuilder builder(this);
        builder.exec();
        regainKeyboard();
    } else if (MenuName == QLatin1String("mnuOptions")) {
        ShowOptionsWindow();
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
    if (key == QLatin1String("OPEN")) {
        LoadInternalPackage();
        UpdateFileInfo();
    } else if (key == QLatin1String("SIMPLE")) {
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
    } else if (key == QLatin1String("OPTIONS")) {
        ShowOptionsWindow();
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
    regainKeyboard();
    if (chosen.isEmpty())
        return;
    m_lastFileName = chosen;
    m_list.AddFileToList(instance::ResolveGivenPath(givenPath(chosen)), false);
}

void Frm_MainForm::LoadInternalPackage()
{
    const QString chosen = Dialogs().openFileName(this, tr("Open"), QString(),
                                                  QStringLiteral("Package Builder File (*.pbf)"));
    regainKeyboard();
    if (chosen.isEmpty())
        return;
    m_list.AddFileToList(instance::ResolveGivenPath(givenPath(chosen)), true);
}

void Frm_MainForm::OpenFolder()
{
    const QString chosen = Dialogs().folderPath(
        this, tr("Please select the folder where the files should be loaded from"));
    regainKeyboard();
    AddFolderToList(chosen.isEmpty() ? std::string()
                                     : instance::ResolveGivenPath(givenPath(chosen)));
}

void Frm_MainForm::ShowRunWindow(bool AutoStart)
{
    // Its Start button runs ShredRun::Button2Click (src/run/shred_run.cpp), where the run's
    // rules live; the run window only shows the run and forwards the clicks.
    run::Frm_Run window(m_list, m_listView, this);
    window.setAutoStart(AutoStart);
    m_runWindowOpen = true;
    window.exec();
    m_runWindowOpen = false;
    regainKeyboard();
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

// After a dialog or box of this window closes, the keyboard comes back to the list, also where
// no window manager hands it back (and where the platform gave the progress box the focus).
void Frm_MainForm::regainKeyboard()
{
    const QWidget* active = QApplication::activeWindow();
    if (isVisible() && (active == nullptr || !active->isVisible()))
        activateWindow();
}

void Frm_MainForm::ShowOptionsWindow()
{
    shell::ShowOptionsWindow(this);
    regainKeyboard();
    UpdateToolbarState();
}

void Frm_MainForm::ShowAboutWindow()
{
    Frm_About about(this);
    about.exec();
    regainKeyboard();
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
    // The keyboard goes to the list from the start, also where no window manager hands the
    // focus to a new window.
    activateWindow();
    // The command line's path is listed once the window stands on the screen, so that a large
    // folder's progress box has the window behind it.
    QMetaObject::invokeMethod(
        this, [this] { HandlePathArgument(std::string()); }, Qt::QueuedConnection);
}

void Frm_MainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A theme change while the program runs: the logo's name follows the new palette.
    if (event->type() == QEvent::PaletteChange && m_logo != nullptr)
        m_logo->setPixmap(controls::logoPixmap(palette()));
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
    } else if (watched == m_listView && event->type() == QEvent::Resize) {
        sizeColumns();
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
    if (!show)
        regainKeyboard();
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
    yieldToEvents();
}

} // namespace shell
