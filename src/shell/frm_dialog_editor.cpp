/*
 * Edits one task as either a file (File tab) or a folder (Folders tab). The folder tab adds three
 * option buttons, with ids 1 to 3, and an extension mask that is enabled only for option 3.
 * m_folder records the task's kind: tabClicked sets it from the current tab, and LoadPackage sets
 * it from the stored task and removes the other tab. Callers set IsAddNew and SetKey before
 * showing the dialog, because the first showEvent is what loads the task. okClicked passes
 * fields() to ApplyEditorFields against TaskTable and keeps the dialog open only when the result
 * is an empty path.
 */
#include "shell/frm_dialog_editor.h"

#include "controls/form_helpers.h"
#include "controls/themed_button.h"
#include "controls/themed_pictures.h"
#include "package/path_class.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/frm_help.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

constexpr int kWidth = 470;
constexpr int kHeight = 330;

// Local byte strings become display text here, and given below does the reverse; every path and
// mask crosses at these two points.
QString shown(const std::string& text)
{
    return controls::fromLocalBytes(text);
}

std::string given(const QString& text)
{
    return controls::toLocalBytes(text);
}

// A path saved relative to one of the user's folders shows the box that made it so ticked; a
// click then turns it back into the full path.
bool inTokenForm(const std::string& path)
{
    // Any change made by converting to absolute form counts as token form; a path the conversion
    // leaves alone shows the box unticked.
    return Frm_DialogEditor::ProcessPaths(path, true) != path;
}

} // namespace

Frm_DialogEditor::Frm_DialogEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_DialogEditor"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(controls::themedIcon(QStringLiteral("ORVANE")));
    setModal(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    // createFolderTab fills m_options and the mask widgets, which the end of the constructor uses,
    // so both tabs must be built first.
    m_fileTab = createFileTab();
    m_folderTab = createFolderTab();
    m_tabs->addTab(m_fileTab, tr("File"));
    m_tabs->addTab(m_folderTab, tr("Folders"));
    // Keeps m_folder in step with the tab the user picks.
    connect(m_tabs, &QTabWidget::currentChanged, this, &Frm_DialogEditor::tabClicked);

    m_ok = new controls::ThemedButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    // m_ok is declared as a QPushButton, but the object created just above is a ThemedButton.
    static_cast<controls::ThemedButton*>(m_ok)->setPrimary(true);
    m_ok->setDefault(true);
    m_cancel = new controls::ThemedButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_help = new controls::ThemedButton(tr("Help"), this);
    m_help->setObjectName(QStringLiteral("HelpButton"));
    m_help->setIcon(controls::themedIcon(QStringLiteral("HELP")));
    // OK does not accept directly; okClicked decides whether the dialog may close.
    connect(m_ok, &QPushButton::clicked, this, &Frm_DialogEditor::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [] { ShowHelp(kHelpTopicTaskEditor); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // A new task starts on the "File" tab with empty boxes; a new folder task takes the
    // folder's own files unless the user chooses otherwise.
    m_options[0]->setChecked(true);
    // The mask only matters for option 3, which is not the starting choice.
    EnabledFolder(false);

    controls::SetupFormWindow(this, true, kWidth, kHeight, tr("Task Editor"));
    controls::ApplyFormFont(this);
}

QWidget* Frm_DialogEditor::createFileTab()
{
    auto* tab = new QWidget;
    auto* label = new QLabel(tr("Filename"), tab);
    m_fileBox = new QLineEdit(tab);
    m_fileBox->setObjectName(QStringLiteral("txtFile"));
    label->setBuddy(m_fileBox);
    m_fileBrowse = new controls::ThemedButton(tr("Browse"), tab);
    m_fileBrowse->setObjectName(QStringLiteral("cmdBrowseFile"));
    m_fileRelative = new QCheckBox(tr("Convert the path to a relative path."), tab);
    m_fileRelative->setObjectName(QStringLiteral("chkRelativeFile"));
    connect(m_fileBrowse, &QPushButton::clicked, this, &Frm_DialogEditor::browseFile);
    // Each lambda passes its own box, so one slot serves both tabs. clicked fires only for user
    // clicks, so LoadPackage's setChecked does not rewrite the path.
    connect(m_fileRelative, &QCheckBox::clicked, this,
            [this](bool checked) { relativeClicked(m_fileBox, checked); });

    auto* grid = new QGridLayout(tab);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_fileBox, 1, 0);
    grid->addWidget(m_fileBrowse, 1, 1);
    grid->addWidget(m_fileRelative, 2, 0, 1, 2);
    // Row 3 takes the spare height, keeping the controls at the top. Column 0 takes the spare
    // width, so the path box widens while Browse keeps its size.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    return tab;
}

QWidget* Frm_DialogEditor::createFolderTab()
{
    auto* tab = new QWidget;
    auto* label = new QLabel(tr("Folder"), tab);
    m_folderBox = new QLineEdit(tab);
    m_folderBox->setObjectName(QStringLiteral("txtFolder"));
    label->setBuddy(m_folderBox);
    m_folderBrowse = new controls::ThemedButton(tr("Browse"), tab);
    m_folderBrowse->setObjectName(QStringLiteral("cmdBrowseFolder"));
    m_folderRelative = new QCheckBox(tr("Convert the path to a relative path."), tab);
    m_folderRelative->setObjectName(QStringLiteral("chkRelativeFolder"));
    connect(m_folderBrowse, &QPushButton::clicked, this, &Frm_DialogEditor::browseFolder);
    connect(m_folderRelative, &QCheckBox::clicked, this,
            [this](bool checked) { relativeClicked(m_folderBox, checked); });

    const QString texts[3] = {
        tr("Delete all files in folder"),
        tr("Delete all files in folder and in all subfolders"),
        tr("Delete only files with a masking extension in folder an in all subfolders"),
    };
    auto* group = new QButtonGroup(tab);
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(texts[i], tab);
        m_options[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        // Ids 1 to 3 match CollectRadioBox and the stored Option, so id 3 means the masked choice.
        group->addButton(m_options[i], i + 1);
    }
    // idClicked comes only from user clicks, so code that sets a button itself must call
    // EnabledFolder itself.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { EnabledFolder(id == 3); });

    m_maskLabel =
        new QLabel(tr("Enter the file extensions you want to use, separate with commas."), tab);
    m_maskLabel->setWordWrap(true);
    m_maskBox = new QLineEdit(tab);
    m_maskBox->setObjectName(QStringLiteral("txtMask"));
    m_maskLabel->setBuddy(m_maskBox);

    auto* grid = new QGridLayout(tab);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_folderBox, 1, 0);
    grid->addWidget(m_folderBrowse, 1, 1);
    grid->addWidget(m_folderRelative, 2, 0, 1, 2);
    grid->addItem(new QSpacerItem(0, 6), 3, 0);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(m_options[i], 4 + i, 0, 1, 2);
    auto* mask = new QVBoxLayout;
    // The 22-pixel indent places the mask under the option texts, as a part of option 3.
    mask->setContentsMargins(22, 2, 0, 0);
    mask->addWidget(m_maskLabel);
    mask->addWidget(m_maskBox);
    grid->addLayout(mask, 7, 0, 1, 2);
    // Options occupy rows 4 to 6 and the mask row 7; row 8 absorbs spare height.
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(0, 1);
    return tab;
}

void Frm_DialogEditor::showEvent(QShowEvent* event)
{
    // Runs once; later shows of the same dialog neither reload the task nor resize it.
    if (!m_loaded) {
        m_loaded = true;
        // A new task, or an empty key, keeps the constructor's defaults and both tabs.
        if (!m_isAddNew && !m_setKey.empty())
            LoadPackage(m_setKey);
        // Room for every text, also at a large font or scale factor.
        const QSize hint = sizeHint();
        // Only grows: with a hint of 520x300 and a current size of 470x330, the window becomes
        // 520x330.
        resize(std::max(width(), hint.width()), std::max(height(), hint.height()));
        (m_folder ? m_folderBox : m_fileBox)->setFocus();
    }
    QDialog::showEvent(event);
}

std::int32_t Frm_DialogEditor::CollectRadioBox() const
{
    // Returns the first checked button's number; after LoadPackage has cleared all buttons for an
    // option outside 1 to 3, this returns 0.
    for (int i = 0; i < 3; ++i) {
        if (m_options[i]->isChecked())
            return i + 1;
    }
    return 0;
}

void Frm_DialogEditor::LoadPackage(const std::string& Key)
{
    const auto index = mod_packagebuilder::FindTask(Key);
    // An unknown key leaves the dialog as the constructor set it.
    if (!index)
        return;
    const mod_packagebuilder::EditorFields fields =
        mod_packagebuilder::FieldsOfTask(mod_packagebuilder::TaskTable().Row(*index));
    m_folder = fields.Folder;
    // One tab only, so that an edited task cannot change its kind.
    m_tabs->blockSignals(true);
    m_tabs->removeTab(m_tabs->indexOf(m_folder ? m_fileTab : m_folderTab));
    m_tabs->blockSignals(false);
    if (m_folder) {
        m_folderBox->setText(shown(fields.FolderPath));
        // A radio button of a group cannot be cleared by itself.
        for (QRadioButton* button : m_options) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
        // An out-of-range stored option leaves every button unchecked.
        if (fields.Option >= 1 && fields.Option <= 3)
            m_options[fields.Option - 1]->setChecked(true);
        m_maskBox->setText(shown(fields.Mask));
        // Called directly, because setChecked does not emit idClicked.
        EnabledFolder(fields.Option == 3);
        m_folderRelative->setChecked(inTokenForm(fields.FolderPath));
    } else {
        m_fileBox->setText(shown(fields.FilePath));
        m_fileRelative->setChecked(inTokenForm(fields.FilePath));
    }
}

std::string Frm_DialogEditor::ProcessPaths(const std::string& Path, bool ToAbsolute)
{
    std::string path = Path;
    return PathClass().ProcessPath(path, ToAbsolute);
}

void Frm_DialogEditor::EnabledFolder(bool Enabled)
{
    m_maskLabel->setEnabled(Enabled);
    m_maskBox->setEnabled(Enabled);
}

QRadioButton* Frm_DialogEditor::option(int number) const
{
    return number >= 1 && number <= 3 ? m_options[number - 1] : nullptr;
}

mod_packagebuilder::EditorFields Frm_DialogEditor::fields() const
{
    // Both tabs' boxes are always collected, and the folder flag tells ApplyEditorFields which to
    // use. The order must follow EditorFields: folder flag, file path, folder path, option, mask.
    return {m_folder, given(m_fileBox->text()), given(m_folderBox->text()), CollectRadioBox(),
            given(m_maskBox->text())};
}

void Frm_DialogEditor::tabClicked(int index)
{
    // Compares widgets rather than indexes, because once LoadPackage removes a tab, index 0 may be
    // the folder tab.
    m_folder = m_tabs->widget(index) == m_folderTab;
}

void Frm_DialogEditor::relativeClicked(QLineEdit* box, bool checked)
{
    // Ticked converts to token form (ToAbsolute false), and unticked converts back. The box's
    // current text is converted as it stands, including text the user typed.
    box->setText(shown(ProcessPaths(given(box->text()), !checked)));
}

void Frm_DialogEditor::browseFile()
{
    const QString chosen =
        Dialogs().openFileName(this, tr("Add File"), QString(), QStringLiteral("*.* (*)"));
    // Runs before the cancel check, so a cancelled dialog also returns the keyboard.
    regainKeyboard();
    if (chosen.isEmpty())
        return;
    // The path is turned into the system's separators before any token conversion, so the stored
    // text is in native form.
    const std::string path = given(QDir::toNativeSeparators(chosen));
    // A new choice follows the checkbox as it stands.
    m_fileBox->setText(shown(m_fileRelative->isChecked() ? ProcessPaths(path, false) : path));
}

void Frm_DialogEditor::browseFolder()
{
    const QString chosen = Dialogs().folderPath(this, tr("Please select a folder"));
    regainKeyboard();
    if (chosen.isEmpty())
        return;
    const std::string path = given(QDir::toNativeSeparators(chosen));
    m_folderBox->setText(shown(m_folderRelative->isChecked() ? ProcessPaths(path, false) : path));
}

void Frm_DialogEditor::regainKeyboard()
{
    // Without a window manager nobody gives the window back the keyboard after a dialog.
    const QWidget* active = QApplication::activeWindow();
    // Acts only while this dialog is visible and no visible window is active; otherwise the focus
    // is left where it is.
    if (isVisible() && (active == nullptr || !active->isVisible()))
        activateWindow();
}

void Frm_DialogEditor::okClicked()
{
    using mod_packagebuilder::EditorOutcome;
    const EditorOutcome outcome = mod_packagebuilder::ApplyEditorFields(
        mod_packagebuilder::TaskTable(), fields(), m_isAddNew, m_setKey);
    // Only an empty path keeps the editor open; any other outcome accepts it.
    if (outcome == EditorOutcome::EmptyPath) {
        Dialogs().showMessage(this,
                              tr("It's not recommended to have the filename or folder empty. "
                                 "This could result in strange behaviours."),
                              DialogSeam::Icon::Critical, DialogSeam::Buttons::Ok);
        regainKeyboard();
        (m_folder ? m_folderBox : m_fileBox)->setFocus();
        return;
    }
    accept();
}

} // namespace shell
