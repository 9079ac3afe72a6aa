/*
 * Routes every message box and file or folder dialog through a replaceable seam: Dialogs() returns
 * the installed seam when one is set, else a function-local QtDialogs. SetDialogs only stores the
 * raw pointer, so an installed seam must outlive its use and be set back to nullptr afterwards.
 * QtDialogs maps the seam's icon and button enums to Qt values, picks a default button that
 * changes nothing, and maps the pressed button back to an Answer.
 */
#include "shell/dialogs.h"

#include "controls/program_info.h"

#include <QFileDialog>
#include <QMessageBox>

namespace shell {

namespace {

// Not owned; nullptr means the Qt dialogs are in force.
DialogSeam* g_installed = nullptr;

QMessageBox::Icon toQtIcon(DialogSeam::Icon icon)
{
    switch (icon) {
    case DialogSeam::Icon::Information:
        return QMessageBox::Information;
    case DialogSeam::Icon::Warning:
        return QMessageBox::Warning;
    case DialogSeam::Icon::Critical:
        return QMessageBox::Critical;
    case DialogSeam::Icon::Question:
        return QMessageBox::Question;
    case DialogSeam::Icon::None:
        break;
    }
    // Icon::None, and any value no case names, gives a box without an icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(DialogSeam::Buttons buttons)
{
    switch (buttons) {
    case DialogSeam::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogSeam::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case DialogSeam::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case DialogSeam::Buttons::Ok:
        break;
    }
    // Buttons::Ok, and any value no case names, gives a lone Ok button.
    return QMessageBox::Ok;
}

} // namespace

DialogSeam& Dialogs()
{
    static QtDialogs qtDialogs;
    return g_installed != nullptr ? *g_installed : static_cast<DialogSeam&>(qtDialogs);
}

void SetDialogs(DialogSeam* seam)
{
    g_installed = seam;
}

DialogSeam* InstalledDialogs()
{
    return g_installed;
}

DialogSeam::Answer QtDialogs::showMessage(QWidget* parent, const QString& text, Icon icon,
                                          Buttons buttons)
{
    QMessageBox box(toQtIcon(icon), controls::programTitle(), text, toQtButtons(buttons), parent);
    // A question defaults to the answer that changes nothing, whatever the style prefers: two
    // presses of Enter must not destroy anything.
    if (buttons == Buttons::OkCancel || buttons == Buttons::YesNoCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    else if (buttons == Buttons::YesNo)
        box.setDefaultButton(QMessageBox::No);
    // exec() blocks until the box closes and returns the standard button pressed.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // Escape or the frame's close button.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter)
{
    // No selected-filter argument is passed, so the filter the user picks is not reported back.
    return QFileDialog::getOpenFileName(parent, caption, startPath, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                                const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, startPath, filter);
}

QString QtDialogs::folderPath(QWidget* parent, const QString& prompt)
{
    // No start folder is passed, so the dialog opens where Qt chooses.
    return QFileDialog::getExistingDirectory(parent, prompt);
}

} // namespace shell
