#pragma once

// The program's help: ShowHelp opens the help file at a numbered topic in our own help window
// (Frm_Help). One process-wide CHTMLHelp keeps that window; releasing it closes the window.
//
// Topics: 1 the main window, 200 the package builder, 300 the options, 308 the task editor.

#include "shell/frm_help.h"

#include <QPointer>
#include <QString>

namespace shell {

class Frm_Help;

inline constexpr int kHelpTopicMainWindow = 1;
inline constexpr int kHelpTopicPackageBuilder = 200;
inline constexpr int kHelpTopicOptions = 300;
inline constexpr int kHelpTopicTaskEditor = 308;

// The program's help-file path. Until the main window sets it, DefaultHelpFilePath().
QString HelpFilePath();
void SetHelpFilePath(const QString& path);

// The program's folder + "/help/help.html"; when that file is missing but the installed copy in
// the data folder exists, the installed one.
QString DefaultHelpFilePath();

class CHTMLHelp
{
public:
    // HelpFile is taken from HelpFilePath().
    CHTMLHelp();
    explicit CHTMLHelp(QString helpFile);
    // Closes the help window it opened.
    ~CHTMLHelp();
    CHTMLHelp(const CHTMLHelp&) = delete;
    CHTMLHelp& operator=(const CHTMLHelp&) = delete;

    const QString& HelpFile() const { return m_helpFile; }

    // Opens the help window at the topic, reusing the window this object opened before. A missing
    // help file shows "Help File '<path>' not found." (information icon, OK) through the dialog
    // seam and opens nothing. A topic the file does not hold opens nothing and says nothing.
    void ShowHelpContents(int Topic);

    // Closes the kept help window, if it is still open, and forgets it.
    void CloseHelpWindow();

    // True when Path, trimmed, names a file that can be opened for reading.
    static bool FileExist(const QString& Path);

    // The window this object keeps open, or nullptr.
    Frm_Help* helpWindow() const { return m_window.data(); }

private:
    QString m_helpFile;
    QPointer<Frm_Help> m_window;
};

// Restores the normal mouse pointer, creates the process-wide CHTMLHelp when there is none, and
// opens the topic.
void ShowHelp(int Topic);

// The process-wide CHTMLHelp, or nullptr before the first ShowHelp.
CHTMLHelp* HelpInstance();

// Releases the process-wide CHTMLHelp, closing its window. The main window calls this when it
// closes; the next ShowHelp makes a new one with the help-file path of that moment.
void ReleaseHelp();

} // namespace shell
