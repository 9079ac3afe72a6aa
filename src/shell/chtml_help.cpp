/*
 * Keeps one process-wide CHTMLHelp that shows numbered topics of the help file in a single reused
 * Frm_Help window. ShowHelp creates that instance lazily and registers ReleaseHelp once as a Qt
 * post routine. Destroying the instance, through ReleaseHelp or that routine, closes the window
 * through the destructor. A path given to SetHelpFilePath overrides the search that
 * DefaultHelpFilePath makes each time it is called.
 */
#include "shell/chtml_help.h"

#include "shell/dialogs.h"
#include "shell/frm_help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWindow>

#include <memory>
#include <utility>

#ifndef ORVANE_HELP_DATADIR
#error "ORVANE_HELP_DATADIR must be defined by the build"
#endif

namespace shell {

namespace {

// Empty means "not set", so HelpFilePath searches again on every call.
QString g_helpFilePath;
std::unique_ptr<CHTMLHelp> g_help;

// A help window opened while a modal window runs must still take input: it is made a transient
// of that modal window (without becoming its child, so it outlives it).
void attachToModalWindow(Frm_Help* window)
{
    // winId makes Qt create the native window, without which windowHandle would still be null.
    window->winId();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr) {
        return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    // Passing nullptr when no other modal window runs also drops a transient parent left from an
    // earlier call on a reused window.
    handle->setTransientParent(modal != nullptr && modal != window ? modal->windowHandle()
                                                                   : nullptr);
}

} // namespace

QString DefaultHelpFilePath()
{
    const QString beside =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/help/help.html");
    if (CHTMLHelp::FileExist(beside)) {
        return beside;
    }
    const QString installed =
        QDir::toNativeSeparators(QStringLiteral(ORVANE_HELP_DATADIR "/help.html"));
    if (CHTMLHelp::FileExist(installed))
        return installed;
    // Installed under another prefix than the one configured: bin/ beside share/.
    const QString relocated = QDir::toNativeSeparators(QDir::cleanPath(
        QCoreApplication::applicationDirPath() + "/../share/orvane/help/help.html"));
    // When no copy exists, the program-folder path is still returned, so the not-found message
    // names that location.
    return CHTMLHelp::FileExist(relocated) ? relocated : beside;
}

QString HelpFilePath()
{
    return g_helpFilePath.isEmpty() ? DefaultHelpFilePath() : g_helpFilePath;
}

void SetHelpFilePath(const QString& path)
{
    g_helpFilePath = path;
}

CHTMLHelp::CHTMLHelp() : CHTMLHelp(HelpFilePath()) {}

CHTMLHelp::CHTMLHelp(QString helpFile) : m_helpFile(std::move(helpFile)) {}

CHTMLHelp::~CHTMLHelp()
{
    CloseHelpWindow();
}

bool CHTMLHelp::FileExist(const QString& Path)
{
    const QString path = Path.trimmed();
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

void CHTMLHelp::ShowHelpContents(int Topic)
{
    if (!FileExist(m_helpFile)) {
        Dialogs().showMessage(
            nullptr, QStringLiteral("Help File '") + m_helpFile + QStringLiteral("' not found."),
            DialogSeam::Icon::Information, DialogSeam::Buttons::Ok);
        return;
    }
    const bool fresh = m_window.isNull();
    Frm_Help* window = fresh ? new Frm_Help : m_window.data();
    if (!window->openTopic(m_helpFile.trimmed(), Topic)) {
        // Only a window made by this call is deleted; a kept window that cannot open the topic
        // stays open as it was.
        if (fresh) {
            delete window;
        }
        return;
    }
    m_window = window;
    attachToModalWindow(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void CHTMLHelp::CloseHelpWindow()
{
    if (!m_window.isNull()) {
        // The window deletes itself when closed.
        m_window->close();
    }
    m_window.clear();
}

void ShowHelp(int Topic)
{
    // Override cursors stack, and each restore removes one, so the loop empties the stack.
    while (QApplication::overrideCursor() != nullptr) {
        QApplication::restoreOverrideCursor();
    }
    if (!g_help) {
        g_help = std::make_unique<CHTMLHelp>();
        // Whatever way the program ends, the window goes before the application object does.
        static const bool routineAdded = [] {
            qAddPostRoutine(ReleaseHelp);
            return true;
        }();
        (void)routineAdded;
    }
    g_help->ShowHelpContents(Topic);
}

CHTMLHelp* HelpInstance()
{
    return g_help.get();
}

void ReleaseHelp()
{
    g_help.reset();
}

} // namespace shell
