/*
 * Shows the program's icon, its title as a large bold heading, a version line and one sentence on
 * what the program does, with a Close button that accepts the dialog. The constructor creates
 * every widget first and then nests them: the text column sits beside the icon, and the button row
 * sits underneath, pushed to the right. SetupFormWindow and ApplyFormFont run only once all
 * children and layouts exist. nameText and versionText read back the two labels kept as members.
 */
#include "shell/frm_about.h"

#include "controls/form_helpers.h"
#include "controls/program_info.h"
#include "controls/theme.h"
#include "controls/themed_button.h"
#include "controls/themed_pictures.h"
#include "shell/chtml_help.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int kWidth = 380;
constexpr int kHeight = 210;
constexpr int kIconSize = 72;

} // namespace

Frm_About::Frm_About(QWidget* parent) : QDialog(parent)
{
    // The title bar's context-help button is hidden; F1 below takes its place.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(controls::themedIcon(QStringLiteral("ORVANE")));
    // F1 opens the help, as in every window of the program.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { ShowHelp(kHelpTopicMainWindow); });

    auto* icon = new QLabel(this);
    icon->setPixmap(controls::themedIcon(QStringLiteral("ORVANE"))
                        .pixmap(QSize(kIconSize, kIconSize), devicePixelRatio()));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_name = new QLabel(controls::programTitle(), this);
    QFont nameFont = m_name->font();
    // Scales the label's own point size, so 9 pt becomes 16.2 pt, and keeps the fraction.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    QPalette namePalette = m_name->palette();
    // The heading ink is taken from the label's palette, so the title follows the active theme.
    namePalette.setColor(QPalette::WindowText, controls::theme::headingInkOf(namePalette));
    m_name->setPalette(namePalette);

    m_version = new QLabel(tr("Version %1").arg(controls::programVersion()), this);
    auto* purpose = new QLabel(
        tr("Overwrites files before deleting them, so that they cannot be recovered."), this);
    purpose->setWordWrap(true);

    auto* close = new controls::ThemedButton(tr("Close"), this);
    close->setPrimary(true);
    // Enter presses Close, which accepts the dialog.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_name);
    text->addWidget(m_version);
    text->addSpacing(8);
    text->addWidget(purpose);
    // The stretch keeps the text at the top of its column.
    text->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(icon);
    // Stretch factor 1 gives the text column all spare width while the icon keeps its size.
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    controls::SetupFormWindow(this, true, kWidth, kHeight,
                              tr("About %1").arg(controls::programTitle()));
    controls::ApplyFormFont(this);
}

QString Frm_About::nameText() const
{
    return m_name->text();
}

QString Frm_About::versionText() const
{
    return m_version->text();
}

} // namespace shell
