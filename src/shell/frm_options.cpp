/*
 * Lets the user view and change the shredding settings in a modal dialog with three tabs: the
 * erase method list with its custom passes and character fields, seven option check boxes, and a
 * reset button. The constructor fills every control from freshly loaded settings, then sizes the
 * window around them. m_selectedKey is the method selected in the list, and RefreshTab1 uses it to
 * enable the custom fields. OK copies CurrentSettings, overlays the controls' values, then saves
 * and reloads them, and only then applies the context menu box, which is kept outside the
 * settings. Reset writes the defaults and closes without saving.
 */
#include "shell/frm_options.h"

#include "controls/extended_list.h"
#include "controls/form_helpers.h"
#include "controls/themed_button.h"
#include "controls/themed_pictures.h"
#include "settings/context_class.h"
#include "settings/shred_settings.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/frm_help.h"

#include <QCheckBox>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {

namespace {

// The window's smallest size; fitToContents grows it when the layout needs more.
constexpr int kWidth = 300;
constexpr int kHeight = 305;
// Key of the last method; only this method enables the passes and character fields.
constexpr int kCustomMethod = 4;
// Max length of the passes box, so at most 999 can be typed.
constexpr int kMaxPasses = 3;
constexpr int kMaxCharacter = 1;

// One entry in the method list; both texts go through tr.
struct MethodEntry
{
    const char* title;
    const char* text;
};

// Keys 0 to 4, the erase method codes.
constexpr MethodEntry kMethods[] = {
    {"QuickWipe", "Erase 1 time. Low security"},
    {"DOD 5220.22-M", "Erase 3 times. Medium security"},
    {"NATO", "Erase 7 times. High security"},
    {"Gutman", "Erase 35 times. High security"},
    {"Custom", "Customize shredding. Variable security"},
};
static_assert(std::size(kMethods) == kCustomMethod + 1, "Custom is the last method");

// Indexed like m_checks; the order must match the values array in loadControls, or a box would
// show another setting.
constexpr const char* kCheckCaptions[Frm_Options::CheckCount] = {
    "Erase file after shredding",
    "Confirm when shredding",
    "Allow right click on files in context menu",
    "Set shredding mode to analyze",
    "Remove files from list when shredded",
    "Automatically start shredding when files are dropped into the application",
    "Rename file before deletion",
};

// Shown when ApplyContextMenu reports NotEditable.
const QString kPolicyMessage =
    QStringLiteral("Can't edit registry settings. Don't have the correct permissions. \r\n\r\n"
                   "Please contact the administrator");

// Only called with CreateFailed or DeleteFailed; any value other than CreateFailed gets the
// "removed" text.
QString contextMenuFailure(ContextMenuChange change)
{
    const QString caption = QString::fromLatin1(kContextMenuCaption);
    if (change == ContextMenuChange::CreateFailed)
        return Frm_Options::tr("The entry \"%1\" could not be added to the file managers' "
                               "context menus.")
            .arg(caption);
    return Frm_Options::tr("The entry \"%1\" could not be removed from the file managers' "
                           "context menus.")
        .arg(caption);
}

} // namespace

// The form font is applied and the controls are filled before fitToContents, so the measured
// minimum size uses the real font.
Frm_Options::Frm_Options(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(controls::themedIcon(QStringLiteral("OPTIONS")));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->addTab(createMethodPage(), tr("Erase method"));
    m_tabs->addTab(createOptionsPage(), tr("Options"));
    m_tabs->addTab(createResetPage(), tr("Reset"));

    auto* ok = new controls::ThemedButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setPrimary(true);
    ok->setDefault(true);
    auto* cancel = new controls::ThemedButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* help = new controls::ThemedButton(tr("Help"), this);
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setToolTip(tr("Help (F1)"));
    connect(ok, &QPushButton::clicked, this, &Frm_Options::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelp(kHelpTopicOptions); });
    // F1 clicks the Help button, so both ways open the same help topic.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, help, &QPushButton::click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    controls::ApplyFormFont(this);
    loadControls();
    fitToContents();
}

QWidget* Frm_Options::createMethodPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabHolder0"));
    m_methods = new controls::ExtendedList(page);
    m_methods->setObjectName(QStringLiteral("ExtendedList1"));
    m_methods->setAccessibleName(tr("Erase method"));
    // Keys are the strings "0" to "4", the METHOD codes; loadControls selects with
    // QString::number(METHOD).
    for (int key = 0; key <= kCustomMethod; ++key)
        m_methods->addEntry(QString::number(key), tr(kMethods[key].title), tr(kMethods[key].text));
    connect(m_methods, &controls::ExtendedList::entrySelected, this,
            &Frm_Options::ExtendedList1_Click);

    m_label1 = new QLabel(tr("Overwrite"), page);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_text1 = new QLineEdit(page);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setMaxLength(kMaxPasses);
    connect(m_text1, &QLineEdit::textEdited, this, &Frm_Options::Text1_Edited);
    m_label2 = new QLabel(tr("times. With char"), page);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_text2 = new QLineEdit(page);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setMaxLength(kMaxCharacter);
    m_label1->setBuddy(m_text1);
    m_label2->setBuddy(m_text2);
    // Wide enough for three digits and for one wide character.
    const QFontMetrics metrics(m_text1->font());
    m_text1->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("0000")) + 12);
    m_text2->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("WW")) + 12);

    auto* row = new QHBoxLayout;
    row->addWidget(m_label1);
    row->addWidget(m_text1);
    row->addWidget(m_label2);
    row->addWidget(m_text2);
    row->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_methods, 1);
    layout->addLayout(row);
    return page;
}

QWidget* Frm_Options::createOptionsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabHolder1"));
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(6);
    for (int index = 0; index < CheckCount; ++index) {
        // The caption is a label beside the box so that the long ones wrap instead of being cut;
        // clicking it toggles the box, as a check box's own text would.
        const QString caption = tr(kCheckCaptions[index]);
        auto* box = new QCheckBox(page);
        box->setObjectName(QStringLiteral("Checks1_%1").arg(index));
        box->setAccessibleName(caption);
        auto* label = new QLabel(caption, page);
        label->setObjectName(QStringLiteral("Checks1_%1_Caption").arg(index));
        label->setWordWrap(true);
        label->setBuddy(box);
        // eventFilter makes a left click on the caption toggle its buddy box.
        label->installEventFilter(this);
        grid->addWidget(box, index, 0, Qt::AlignTop);
        grid->addWidget(label, index, 1);
        // Stored at the caption's index, which check() and loadControls rely on.
        m_checks[static_cast<std::size_t>(index)] = box;
    }
    // An empty row below the last box takes the spare height, so the boxes stay at the top.
    grid->setRowStretch(CheckCount, 1);
    return page;
}

QWidget* Frm_Options::createResetPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabHolder2"));
    auto* label3 = new QLabel(
        tr("Click here delete the current settings and reset it back to the original settings."),
        page);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setWordWrap(true);
    auto* reset = new controls::ThemedButton(tr("Reset"), page);
    reset->setObjectName(QStringLiteral("Button2"));
    connect(reset, &QPushButton::clicked, this, &Frm_Options::Button2_Click);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(reset);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label3);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

// Rereads the stored settings rather than trusting CurrentSettings as it stands. m_passesText
// starts as the loaded text so that Text1_Edited has a value to fall back to. RefreshTab1 runs
// last so that a loaded method 4 enables the custom fields.
void Frm_Options::loadControls()
{
    LoadSettings();
    m_selectedKey = QString::number(CurrentSettings.METHOD);
    m_methods->selectKey(m_selectedKey);
    // Only the context menu box comes from the system, not from the settings.
    const std::array<bool, CheckCount> values{
        CurrentSettings.ERASEFILE,   CurrentSettings.SHREDCONFIRM, IsContextMenuInstalled(),
        CurrentSettings.ANALYZEMODE, CurrentSettings.REMOVEFILES,  CurrentSettings.AUTOSTART,
        CurrentSettings.RENAMEFILE};
    for (std::size_t index = 0; index < values.size(); ++index)
        m_checks[index]->setChecked(values[index]);
    m_passesText = QString::number(CurrentSettings.RANDOMTIMES);
    m_text1->setText(m_passesText);
    m_text2->setText(controls::fromLocalBytes(CurrentSettings.RANDOMCHAR));
    m_tabs->setCurrentIndex(0);
    RefreshTab1();
}

void Frm_Options::fitToContents()
{
    // 300 × 305 at the program's usual font; more where the font or the texts need it, so that
    // no text is cut.
    QLayout* top = layout();
    // Activating first makes totalMinimumSize reflect the finished layout.
    top->activate();
    const int width = std::max(kWidth, top->totalMinimumSize().width());
    // Word-wrapped captions need more height at a narrow width. For example, a minimum of 280 ×
    // 290 with a height-for-width of 340 at 300 wide gives a 300 × 340 window.
    const int height = std::max({kHeight, top->totalMinimumSize().height(),
                                 top->hasHeightForWidth() ? top->totalHeightForWidth(width) : 0});
    controls::SetupFormWindow(this, true, width, height, tr("Options"));
}

void Frm_Options::RefreshTab1()
{
    // A key that is not a number reads as 0, so the fields are disabled.
    const bool custom = m_selectedKey.toInt() == kCustomMethod;
    for (QWidget* widget : {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_text1),
                            static_cast<QWidget*>(m_label2), static_cast<QWidget*>(m_text2)})
        widget->setEnabled(custom);
}

bool Frm_Options::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* label = qobject_cast<QLabel*>(watched);
        // Only labels with a check box buddy react; other watched objects fall through to QDialog.
        auto* box = label != nullptr ? qobject_cast<QCheckBox*>(label->buddy()) : nullptr;
        if (box != nullptr && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            box->toggle();
            box->setFocus(Qt::MouseFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Options::Text1_Edited(const QString& text)
{
    // Typed or pasted, only digits come in: an edit that adds anything else is undone whole.
    // Deleting is always allowed, so that a loaded value such as -1 can be cleared.
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // For example, with "-1" loaded, deleting the 1 leaves "-". That is shorter, so it is kept
    // even though it is not a digit.
    if (digitsOnly || text.size() < m_passesText.size()) {
        m_passesText = text;
        return;
    }
    // Puts the cursor back where the rejected insertion started. With "12" accepted and "a" typed
    // at the end, the text is "12a" with the cursor at 3; 3 − (3 − 2) = 2, and "12" is restored
    // with the cursor at 2.
    const int cursor =
        m_text1->cursorPosition() - static_cast<int>(text.size() - m_passesText.size());
    m_text1->setText(m_passesText);
    m_text1->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(m_passesText.size())));
}

// Keeps the list's choice so that RefreshTab1 can decide on the custom fields.
void Frm_Options::ExtendedList1_Click(const QString& key)
{
    m_selectedKey = key;
    RefreshTab1();
}

void Frm_Options::OKButton_Click()
{
    // What the window loaded stays where a box holds nothing usable: an empty passes box, or no
    // method selected, never reaches the file.
    ShredSettings settings = CurrentSettings;
    settings.ERASEFILE = check(EraseFile)->isChecked();
    settings.SHREDCONFIRM = check(ShredConfirm)->isChecked();
    settings.ANALYZEMODE = check(AnalyzeMode)->isChecked();
    bool isNumber = false;
    // A non-numeric or missing key leaves the loaded METHOD.
    if (const int method = m_methods->selectedKey().toInt(&isNumber); isNumber)
        settings.METHOD = method;
    // Taken as it stands, even when empty.
    settings.RANDOMCHAR = controls::toLocalBytes(m_text2->text());
    // An empty, non-numeric or negative passes text leaves the loaded RANDOMTIMES.
    if (const int passes = m_text1->text().toInt(&isNumber); isNumber && passes >= 0)
        settings.RANDOMTIMES = passes;
    settings.REMOVEFILES = check(RemoveFiles)->isChecked();
    settings.AUTOSTART = check(AutoStart)->isChecked();
    settings.RENAMEFILE = check(RenameFile)->isChecked();

    SaveSettings(settings);
    // Reloading makes CurrentSettings hold what was actually stored.
    LoadSettings();
    // Applied after the save; a failure is only reported, and the dialog still closes with accept.
    const ContextMenuChange change = ApplyContextMenu(check(ContextMenu)->isChecked());
    switch (change) {
    case ContextMenuChange::NotEditable:
        Dialogs().showMessage(this, kPolicyMessage, DialogSeam::Icon::Critical,
                              DialogSeam::Buttons::Ok);
        break;
    case ContextMenuChange::CreateFailed:
    case ContextMenuChange::DeleteFailed:
        Dialogs().showMessage(this, contextMenuFailure(change), DialogSeam::Icon::Warning,
                              DialogSeam::Buttons::Ok);
        break;
    case ContextMenuChange::None:
    case ContextMenuChange::Created:
    case ContextMenuChange::Deleted:
        break;
    }
    accept();
}

void Frm_Options::Button2_Click()
{
    const auto answer =
        Dialogs().showMessage(this, tr("Are you sure you want to delete all settings?"),
                              DialogSeam::Icon::Question, DialogSeam::Buttons::YesNo);
    if (answer != DialogSeam::Answer::Yes)
        return;
    // The context menu entry is left as it is.
    WriteDefaultSettings();
    LoadSettings();
    // Rejecting rather than accepting closes without OKButton_Click, which would save the dialog's
    // old values over the defaults.
    reject();
}

// Blocks until the dialog closes; afterwards CurrentSettings holds any saved or reset values.
void ShowOptionsWindow(QWidget* parent)
{
    Frm_Options options(parent);
    options.exec();
}

} // namespace shell
