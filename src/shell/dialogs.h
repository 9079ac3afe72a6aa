#pragma once

// Every message box and every file or folder dialog of the windows goes through this seam, so that
// tests can answer them without a person. The windows call Dialogs(); the program uses the Qt
// dialogs, a test installs a seam of its own for as long as it lives. Message boxes are titled
// with the program's title.

#include <QString>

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
    // the box by its frame gives Cancel (or No where there is no Cancel), and so does Enter: the
    // default button is Cancel, or No where there is no Cancel.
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
// The seam installed last, or nullptr for the Qt dialogs.
DialogSeam* InstalledDialogs();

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

} // namespace shell
