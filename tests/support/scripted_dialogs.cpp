/*
 * Implements the scripted dialog seam. The constructor remembers whichever seam was installed and
 * installs itself. Each dialog call appends its request to messages or pathRequests and answers
 * from the front of the matching queue. The destructor puts the earlier seam back.
 */
#include "support/scripted_dialogs.h"

#include "controls/program_info.h"

namespace shell {

ScriptedDialogs::ScriptedDialogs() : m_previous(InstalledDialogs())
{
    SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Skipped when another seam has been installed since, so destroying this one out of order
    // leaves that later seam in place.
    if (InstalledDialogs() == this) {
        SetDialogs(m_previous);
    }
}

DialogSeam::Answer ScriptedDialogs::showMessage(QWidget*, const QString& text, Icon icon,
                                                Buttons buttons)
{
    // The title comes from controls::programTitle at call time, since the seam's call carries no
    // title.
    messages.push_back({controls::programTitle(), text, icon, buttons});
    if (answers.empty()) {
        return defaultAnswer;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString& startPath,
                                      const QString& filter)
{
    pathRequests.push_back({QStringLiteral("open"), caption, startPath, filter});
    return nextPath();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString& startPath,
                                      const QString& filter)
{
    pathRequests.push_back({QStringLiteral("save"), caption, startPath, filter});
    return nextPath();
}

QString ScriptedDialogs::folderPath(QWidget*, const QString& prompt)
{
    pathRequests.push_back({QStringLiteral("folder"), prompt, QString(), QString()});
    return nextPath();
}

// Shared by all three path calls, so one queue serves open, save and folder requests in the order
// they are asked.
QString ScriptedDialogs::nextPath()
{
    if (paths.empty()) {
        return QString();
    }
    QString path = paths.front();
    paths.pop_front();
    return path;
}

} // namespace shell
