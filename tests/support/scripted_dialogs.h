#pragma once

// The tests' dialog seam: installs itself while it lives, records every request and answers from
// queues filled beforehand. An empty answer queue gives defaultAnswer; an empty path queue gives
// "".

#include "shell/dialogs.h"

#include <QString>

#include <deque>
#include <vector>

namespace shell {

class ScriptedDialogs final : public DialogSeam
{
public:
    struct Message
    {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
    };
    struct PathRequest
    {
        QString kind; // "open", "save" or "folder"
        QString caption;
        QString startPath;
        QString filter;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    Answer showMessage(QWidget* parent, const QString& text, Icon icon, Buttons buttons) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                         const QString& filter) override;
    QString folderPath(QWidget* parent, const QString& prompt) override;

    std::deque<Answer> answers;
    Answer defaultAnswer = Answer::Ok;
    std::deque<QString> paths;

    std::vector<Message> messages;
    std::vector<PathRequest> pathRequests;

private:
    QString nextPath();
    DialogSeam* m_previous = nullptr;
};

} // namespace shell
