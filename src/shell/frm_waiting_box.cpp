/*
 * Shows the folder-search progress box and keeps at most one of it open through ShowWaitingBox,
 * which closes any box left open before creating a new one and records it in g_box. The search
 * reports each event through showSearchProgress. A phase change is shown at once, while count
 * changes are held back to at most one per paint interval. A single-shot timer shows a held count
 * if no further event arrives. Stop, or a close by the frame, emits stopRequested; a close done by
 * ShowWaitingBox does not.
 */
#include "shell/frm_waiting_box.h"

#include "controls/form_helpers.h"
#include "controls/theme.h"
#include "controls/themed_button.h"
#include "list/folder_add.h"
#include "shell/chtml_help.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int kWidth = 250;
constexpr int kHeight = 130;
// The one open box. It is cleared when that box closes, and as a QPointer it also reads null once
// the box has deleted itself.
QPointer<Frm_WaitingBox> g_box;
// Read only by the constructor, so setDefaultPaintInterval affects boxes created later, not the
// one already open.
int g_defaultPaintInterval = Frm_WaitingBox::kDefaultPaintInterval;

} // namespace

Frm_WaitingBox::Frm_WaitingBox(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_paintInterval(g_defaultPaintInterval)
{
    // Fires once to show a count that arrived before the interval was over; showSearchProgress
    // starts it and showCount stops it.
    m_heldCount.setSingleShot(true);
    // F1 opens the help at the main window's page, which tells what a folder add lists.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { ShowHelp(kHelpTopicMainWindow); });
    connect(&m_heldCount, &QTimer::timeout, this, &Frm_WaitingBox::showCount);

    // The box deletes itself after closing, so a kept pointer to it is not valid afterwards;
    // WaitingBox() returns null then.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("Frm_WaitingBox"));

    m_label1 = new QLabel(tr("Please wait"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = m_label1->font();
    heading.setBold(true);
    m_label1->setFont(heading);
    QPalette ink = m_label1->palette();
    ink.setColor(QPalette::WindowText, controls::theme::headingInkOf(ink));
    m_label1->setPalette(ink);

    m_label2 = new QLabel(
        tr("Please wait while adding files to the list. This could take some time."), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setWordWrap(true);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_label3 = new QLabel(
        QString::fromLatin1(filelist::SearchPhaseText(filelist::SearchPhase::Files)), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label4 = new QLabel(QStringLiteral("0"), this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    QFont count = m_label4->font();
    count.setBold(true);
    m_label4->setFont(count);
    // The count grows to the left of the button without moving anything.
    m_label4->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_button1 = new controls::ThemedButton(tr("Stop"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setAutoDefault(false);
    m_button1->setFocusPolicy(Qt::NoFocus);
    connect(m_button1, &QPushButton::clicked, this, &Frm_WaitingBox::Button1_Click);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    bottom->addWidget(m_label3);
    bottom->addWidget(m_label4, 1);
    bottom->addWidget(m_button1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);
    layout->addWidget(m_label1);
    layout->addWidget(m_label2, 1);
    layout->addLayout(bottom);

    controls::SetupFormWindow(this, true, kWidth, kHeight, tr("Please wait."));
    controls::ApplyFormFont(this);
    // Centred once more from the screen's size, as the box stands before it is shown.
    controls::SetupFormWindow(this, true, kWidth, kHeight, tr("Please wait."));
}

QString Frm_WaitingBox::phaseText() const
{
    return m_label3->text();
}

QString Frm_WaitingBox::countText() const
{
    return m_label4->text();
}

void Frm_WaitingBox::showSearchProgress(const QString& phaseText, std::int32_t count)
{
    m_count = count;
    if (m_label3->text() != phaseText) {
        m_label3->setText(phaseText);
        showCount();
        return;
    }
    // With no paint yet, since equals the interval, so the first count shows at once. Example:
    // with an interval of 16 ms and 10 ms since the last paint, the timer starts for 6 ms, and
    // counts arriving before then only update m_count, which the timer then shows.
    const qint64 since = m_lastPaint.isValid() ? m_lastPaint.elapsed() : m_paintInterval;
    if (m_paintInterval <= 0 || since >= m_paintInterval)
        showCount();
    else if (!m_heldCount.isActive())
        m_heldCount.start(static_cast<int>(m_paintInterval - since));
}

void Frm_WaitingBox::showCount()
{
    // Stopping the timer here keeps a held count from being shown a second time after a direct
    // show.
    m_heldCount.stop();
    m_label4->setText(QString::number(m_count));
    m_lastPaint.start();
}

void Frm_WaitingBox::setDefaultPaintInterval(int milliseconds)
{
    g_defaultPaintInterval = milliseconds;
}

void Frm_WaitingBox::Button1_Click()
{
    emit stopRequested();
    // Closing through ShowWaitingBox marks the close as made by the program, so closeEvent does
    // not emit stopRequested again.
    ShowWaitingBox(false);
}

void Frm_WaitingBox::closeEvent(QCloseEvent* event)
{
    // Closed by its frame while the search runs: the same as Stop.
    if (!m_closingByProgram)
        emit stopRequested();
    // ShowWaitingBox clears g_box before it closes a box, so this step matters only for a close by
    // the frame.
    if (g_box == this)
        g_box = nullptr;
    event->accept();
}

void ShowWaitingBox(bool Show, QWidget* owner)
{
    if (g_box != nullptr) {
        Frm_WaitingBox* box = g_box;
        // Cleared before close(), so closeEvent and anything asking WaitingBox() during it see no
        // open box; the flag keeps this close from emitting stopRequested.
        g_box = nullptr;
        box->m_closingByProgram = true;
        box->close();
    }
    if (!Show)
        return;
    g_box = new Frm_WaitingBox(owner);
    g_box->show();
    g_box->raise();
}

Frm_WaitingBox* WaitingBox()
{
    return g_box;
}

} // namespace shell
