#pragma once

// Every message box and every file or folder dialog of the windows goes through this seam, so that
// tests can answer them without a person. The windows call Dialogs(); the program uses the Qt
// dialogs, a test installs a ScriptedDialogs for as long as it lives. Message boxes are titled
// with the program's title.

#include <QString>

#include <deque>
#include <vector>

class QWidget;

namespace shell {

class DialogSeam
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Critical,
        Question
    };
    enum class Buttons
    {
        Ok,
        OkCancel,
        YesNo,
        YesNoCancel
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No
    };

    virtual ~DialogSeam() = default;

    // A modal message box titled with the program's title; returns the button pressed. Closing
    // the box by its frame gives Cancel (or No where there is no Cancel).
    virtual Answer showMessage(QWidget* parent, const QString& text, Icon icon,
                               Buttons buttons) = 0;

    // File and folder dialogs return the chosen path, or an empty text when cancelled. Filters use
    // Qt's form: "All Files (*)" or "Packages (*.pbf);;All Files (*)".
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                                 const QString& filter) = 0;
    virtual QString folderPath(QWidget* parent, const QString& prompt) = 0;
};

// The seam currently in force: the installed one, else the Qt dialogs.
DialogSeam& Dialogs();

// Installs a seam; nullptr goes back to the Qt dialogs. The caller keeps ownership.
void SetDialogs(DialogSeam* seam);

// The program's seam: QMessageBox, QFileDialog.
class QtDialogs final : public DialogSeam
{
public:
    Answer showMessage(QWidget* parent, const QString& text, Icon icon, Buttons buttons) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                         const QString& filter) override;
    QString folderPath(QWidget* parent, const QString& prompt) override;
};

// The tests' seam: installs itself while it lives, records every request and answers from queues
// filled beforehand. An empty answer queue gives defaultAnswer; an empty path queue gives "".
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
