#include "shell/frm_run.h"

#include "controls/form_helpers.h"
#include "controls/segmented_progress_bar.h"
#include "controls/theme.h"
#include "controls/themed_button.h"
#include "controls/themed_pictures.h"
#include "list/file_list.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/frm_help.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStringList>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace run {

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 232;
constexpr int kMargin = 18;
constexpr int kButtonGap = 8;
constexpr int kBarHeight = 20;
// While one file is overwritten the window gets a paint pass at most this often.
constexpr qint64 kPaintPassIntervalMs = 30;

const QString kConfirmText =
    QStringLiteral("It's NOT possible to recover the files after you have shredded them.\n"
                   "Are you sure you want to shred these files?");

// The caption a summary value is read with.
constexpr char kCaptionProperty[] = "orvaneCaption";

void showValue(QLabel* value, const QString& text)
{
    value->setText(text);
    value->setAccessibleName(
        QStringLiteral("%1: %2").arg(value->property(kCaptionProperty).toString(), text));
}

void setInk(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void scaleFont(QWidget* widget, qreal factor, bool bold)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace

Frm_Run::Frm_Run(filelist::FileList& list, QWidget* mainListView, QWidget* parent)
    : QDialog(parent), m_run(list, *this, CurrentSettings), m_mainListView(mainListView)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(controls::themedIcon(QStringLiteral("ORVANE")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin - 4);
    layout->setSpacing(6);
    createProgressArea();
    createSummary();
    createButtons();

    // Each heading with what the run tells about it at the right: the time left, the pass.
    const auto headingRow = [this](QLabel* heading, QLabel* detail) {
        auto* row = new QHBoxLayout;
        row->addWidget(heading);
        row->addStretch(1);
        row->addWidget(detail);
        return row;
    };
    layout->addLayout(headingRow(m_label1, m_timeLeft));
    layout->addWidget(m_totalBar);
    layout->addSpacing(10);
    layout->addLayout(headingRow(m_label2, m_pass));
    layout->addWidget(m_currentBar);
    layout->addWidget(m_label3);
    layout->addWidget(m_notice);
    layout->addWidget(m_plan);
    layout->addWidget(m_summary);
    layout->addStretch(1);
    layout->addWidget(m_buttonStrip);

    // What the window shows before the run is told it opened.
    m_statusText = QStringLiteral("Ready to start shredding.");
    showStatusText();
    showState(RunState::Ready);

    // F1 opens the help at the run's page; Tab walks the buttons (and the failure list).
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { shell::ShowHelp(shell::kHelpTopicRunWindow); });
    setTabOrder(m_failureList, m_button1);
    setTabOrder(m_button1, m_button2);
    m_button2->setFocus();

    controls::ApplyFormFont(this);
    controls::SetupFormWindow(this, true, kWidth, kHeight, QStringLiteral("Shredding"));
    // A wider substitute for the form font must not squeeze the controls.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

QLabel* Frm_Run::createLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void Frm_Run::createProgressArea()
{
    m_label1 = createLabel("Label1", QStringLiteral("Overall Progress"));
    m_label2 = createLabel("Label2", QStringLiteral("Current Progress"));
    for (QLabel* heading : {m_label1, m_label2}) {
        scaleFont(heading, 1.1, true);
        setInk(heading, controls::theme::headingInkOf(heading->palette()));
    }

    m_totalBar = new controls::SegmentedProgressBar(this);
    m_totalBar->setObjectName(QStringLiteral("TotalBar"));
    m_currentBar = new controls::SegmentedProgressBar(this);
    m_currentBar->setObjectName(QStringLiteral("CurrentBar"));
    for (controls::SegmentedProgressBar* bar : {m_totalBar, m_currentBar}) {
        bar->setFixedHeight(kBarHeight);
        bar->setMaximum(0);
    }
    // A screen reader names each bar by its heading.
    m_totalBar->setAccessibleName(m_label1->text());
    m_currentBar->setAccessibleName(m_label2->text());
    m_label1->setBuddy(m_totalBar);
    m_label2->setBuddy(m_currentBar);

    m_label3 = createLabel("Label3", QString());
    m_label3->setTextFormat(Qt::PlainText);
    setInk(m_label3, controls::theme::mutedInkOf(m_label3->palette()));
    // Long paths are shortened in the middle; the label's width follows the window, not the text.
    m_label3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_label3->installEventFilter(this);

    m_timeLeft = createLabel("TimeLeftLabel", QString());
    m_pass = createLabel("PassLabel", QString());
    m_notice = createLabel("NoticeLabel", QString());
    for (QLabel* detail : {m_timeLeft, m_pass, m_notice})
        detail->setTextFormat(Qt::PlainText);
    scaleFont(m_notice, 1.0, true);

    // Before Start: what the run will do.
    m_plan = createLabel("PlanLabel", QString());
    m_plan->setTextFormat(Qt::PlainText);
    m_plan->setWordWrap(true);
}

void Frm_Run::createSummary()
{
    m_summary = new QWidget(this);
    auto* grid = new QGridLayout(m_summary);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);

    QLabel* label4 = createLabel("Label4", QStringLiteral("Here is an summary of the shredding"));
    label4->setParent(m_summary);
    grid->addWidget(label4, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 4);

    struct Row
    {
        const char* caption;
        QString captionText;
        const char* value;
        QLabel** member;
    };
    const Row rows[] = {
        {"Label5", QStringLiteral("Shredded files :"), "Label8", &m_label8},
        {"Label6", QStringLiteral("Total file size :"), "Label9", &m_label9},
        {"Label7", QStringLiteral("Time used :"), "Label10", &m_label10},
        {"Label11", QStringLiteral("Deleted folders :"), "Label12", &m_label12},
        {"Label13", QStringLiteral("Error(s)"), "Label14", &m_label14},
    };
    int row = 2;
    for (const Row& r : rows) {
        QLabel* caption = createLabel(r.caption, r.captionText);
        caption->setParent(m_summary);
        setInk(caption, controls::theme::mutedInkOf(caption->palette()));
        QLabel* value = createLabel(r.value, QString());
        value->setParent(m_summary);
        scaleFont(value, 1.0, true);
        setInk(value, controls::theme::inkOf(value->palette()));
        // The value is read with its caption: "Shredded files: 12".
        caption->setBuddy(value);
        value->setProperty(
            kCaptionProperty,
            r.captionText.chopped(r.captionText.endsWith(QLatin1String(" :")) ? 2 : 0));
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        *r.member = value;
        ++row;
    }
    showValue(m_label12, QStringLiteral("0"));
    showValue(m_label14, QStringLiteral("0"));

    // Below the counts: what an analyze run did not do, and each entry that failed with its
    // reason, as text the user can select and copy.
    m_analyzeNote =
        createLabel("AnalyzeNote", QStringLiteral("Analyze mode: nothing was changed."));
    m_analyzeNote->setParent(m_summary);
    grid->addWidget(m_analyzeNote, row++, 0, 1, 2);
    m_failureList = new QPlainTextEdit(m_summary);
    m_failureList->setObjectName(QStringLiteral("FailureList"));
    m_failureList->setReadOnly(true);
    // Wrapped, so that the reason after a long path is seen without scrolling.
    m_failureList->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_failureList->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_failureList->setAccessibleName(QStringLiteral("Entries that were not shredded"));
    m_failureList->setTabChangesFocus(true);
    m_failureList->setFixedHeight(m_failureList->fontMetrics().lineSpacing() * 5 + 12);
    grid->addWidget(m_failureList, row, 0, 1, 2);
    m_analyzeNote->hide();
    m_failureList->hide();
    m_summary->hide();
}

void Frm_Run::createButtons()
{
    // The buttons stand at fixed places inside this strip: Button2 moves onto Button1's place
    // while the run goes and when it is finished.
    m_buttonStrip = new QWidget(this);
    m_button1 = new controls::ThemedButton(QStringLiteral("Cancel"), m_buttonStrip);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2 = new controls::ThemedButton(QStringLiteral("Start"), m_buttonStrip);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->setPrimary(true);
    m_button2->setDefault(true);
    m_button1->setAutoDefault(false);
    m_buttonStrip->setFixedHeight(m_button2->sizeHint().height());
    m_buttonStrip->installEventFilter(this);

    connect(m_button1, &QPushButton::clicked, this, &Frm_Run::Button1_Click);
    connect(m_button2, &QPushButton::clicked, this, &Frm_Run::Button2_Click);
}

void Frm_Run::placeButtons()
{
    // One width for every caption the buttons take, so that moving Button2 never resizes it.
    const QFontMetrics metrics = m_button2->fontMetrics();
    int width = std::max(m_button1->sizeHint().width(), m_button2->sizeHint().width());
    for (const char* caption : {"Start", "Cancel", "Pause", "Continue", "Close"})
        width = std::max(width, metrics.horizontalAdvance(QString::fromLatin1(caption)) + 28);
    width = std::max(width, 90);
    const int height = m_buttonStrip->height();
    const int right = m_buttonStrip->width();
    const QRect button2Home(right - width, 0, width, height);
    const QRect button1Home(button2Home.left() - kButtonGap - width, 0, width, height);
    m_button1->setGeometry(button1Home);
    m_button2->setGeometry(m_button2AtButton1 ? button1Home : button2Home);
}

void Frm_Run::showStatusText()
{
    const int width = m_label3->contentsRect().width();
    const QString shown =
        width > 0 ? m_label3->fontMetrics().elidedText(m_statusText, Qt::ElideMiddle, width)
                  : m_statusText;
    m_label3->setText(shown);
    m_label3->setToolTip(shown == m_statusText ? QString() : m_statusText);
}

bool Frm_Run::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_buttonStrip)
            placeButtons();
        else if (watched == m_label3)
            showStatusText();
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_Run::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Queued, so that the window is on the screen before an automatic start runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_run.closed())
                return;
            m_run.windowOpened();
            emit opened();
        },
        Qt::QueuedConnection);
}

void Frm_Run::Button1_Click()
{
    m_run.Button1Click();
}

void Frm_Run::Button2_Click()
{
    m_run.Button2Click();
}

// The run decides what the frame's close means; the window closes only when the run says so.
void Frm_Run::closeEvent(QCloseEvent* event)
{
    if (m_run.closed()) {
        event->accept();
        return;
    }
    event->ignore();
    m_run.closeRequested();
}

void Frm_Run::reject()
{
    if (m_run.closed()) {
        QDialog::reject();
        return;
    }
    m_run.closeRequested();
}

int Frm_Run::s_paintInterval = kPaintPassIntervalMs;

void Frm_Run::setPaintInterval(int milliseconds)
{
    s_paintInterval = milliseconds;
}

// Painting and event passes cost far more than shredding a small file; at most one pass per
// interval keeps a run of many small files at the speed of its logic.
bool Frm_Run::paintPassDue() const
{
    return s_paintInterval <= 0 || !m_lastPaintPass.isValid() ||
           m_lastPaintPass.elapsed() >= s_paintInterval;
}

void Frm_Run::paintPass()
{
    m_currentBar->setValue(m_currentValue);
    m_totalBar->setValue(m_totalValue);
    showStatusText();
    m_pass->setText(m_passes > 0 ? QStringLiteral("pass %1 of %2").arg(m_passNumber).arg(m_passes)
                                 : QString());
    QCoreApplication::processEvents();
    m_lastPaintPass.start();
}

void Frm_Run::setStatusText(const std::string& text)
{
    m_statusText = controls::fromLocalBytes(text);
    if (paintPassDue()) {
        showStatusText();
        m_label3->repaint();
    }
}

void Frm_Run::setCurrentMax(std::int32_t max)
{
    m_currentBar->setMaximum(max);
}

void Frm_Run::setCurrentValue(std::int32_t value)
{
    m_currentValue = value;
    // The window gets painted now and then, and clicks are taken: the run holds them (Pause and
    // Cancel act between files) and says so at once.
    if (paintPassDue())
        paintPass();
}

void Frm_Run::setTotalMax(std::int32_t max)
{
    m_totalBar->setMaximum(max);
}

void Frm_Run::setTotalValue(std::int32_t value)
{
    // Shown at the next paint pass, with the current file's.
    m_totalValue = value;
}

void Frm_Run::showState(RunState state)
{
    m_statePending = true;
    // The plan is for the user to read before Start only.
    m_plan->setVisible(state == RunState::Ready);
    switch (state) {
    case RunState::Ready:
        m_button2->setText(QStringLiteral("Start"));
        m_button1->setText(QStringLiteral("Cancel"));
        m_button1->show();
        m_button2AtButton1 = false;
        break;
    case RunState::Running:
        m_button2->setText(QStringLiteral("Pause"));
        m_button1->hide();
        m_button2AtButton1 = true;
        break;
    case RunState::Paused:
        m_button2->setText(QStringLiteral("Continue"));
        m_button1->setText(QStringLiteral("Cancel"));
        m_button1->show();
        m_button2AtButton1 = false;
        break;
    case RunState::Finished:
        m_button2->setText(QStringLiteral("Close"));
        m_button1->hide();
        m_button2AtButton1 = true;
        ShowFinishScreen();
        break;
    case RunState::Declined:
        return;
    }
    placeButtons();
}

void Frm_Run::ShowFinishScreen()
{
    for (QLabel* detail : {m_timeLeft, m_pass, m_notice})
        detail->hide();
    m_totalBar->hide();
    m_label2->hide();
    m_label3->hide();
    m_currentBar->hide();
    m_label1->setText(QStringLiteral("Shredding Complete"));
    showValue(m_label8, QString::number(m_run.shreddedFiles(), 'f', 0));
    showValue(m_label9, controls::fromLocalBytes(filelist::FormatFileSize(m_run.totalSize())));
    showValue(m_label10, controls::fromLocalBytes(m_run.CalculateTime()));
    showValue(m_label12, QString::number(m_run.deletedFolders()));
    showValue(m_label14, QString::number(m_run.errors()));
    m_analyzeNote->setVisible(m_run.analyzeMode());
    QStringList lines;
    for (const RunFailure& failure : m_run.failures())
        lines << controls::fromLocalBytes(failure.path) + QStringLiteral(" \u2014 ") +
                     controls::fromLocalBytes(failure.reason);
    m_failureList->setPlainText(lines.join(QLatin1Char('\n')));
    m_failureList->setVisible(!lines.isEmpty());
    m_summary->show();
    // The window grows by what the summary added, never shrinks.
    setFixedSize(size().expandedTo(sizeHint()));
}

void Frm_Run::yield()
{
    // A change of state is shown at once; between files, once an interval.
    if (m_statePending || paintPassDue()) {
        m_statePending = false;
        paintPass();
    }
}

void Frm_Run::showPass(std::int32_t pass, std::int32_t passes)
{
    m_passNumber = pass;
    m_passes = passes;
}

void Frm_Run::showTimeLeft(const std::string& text)
{
    m_timeLeft->setText(controls::fromLocalBytes(text));
}

void Frm_Run::showNotice(const std::string& text)
{
    m_notice->setText(controls::fromLocalBytes(text));
    m_notice->repaint();
}

void Frm_Run::showPlan(const std::string& plan)
{
    m_plan->setText(controls::fromLocalBytes(plan));
    setFixedSize(size().expandedTo(sizeHint()));
}

bool Frm_Run::confirmShredding()
{
    const bool confirmed =
        shell::Dialogs().showMessage(this, kConfirmText, shell::DialogSeam::Icon::Critical,
                                     shell::DialogSeam::Buttons::OkCancel) ==
        shell::DialogSeam::Answer::Ok;
    regainKeyboard();
    return confirmed;
}

void Frm_Run::refuseRun(const std::string& reason)
{
    shell::Dialogs().showMessage(this, controls::fromLocalBytes(reason),
                                 shell::DialogSeam::Icon::Critical, shell::DialogSeam::Buttons::Ok);
    regainKeyboard();
}

// After a question closes, the keyboard comes back to the buttons, also where no window manager
// hands it back.
void Frm_Run::regainKeyboard()
{
    const QWidget* active = QApplication::activeWindow();
    if (isVisible() && (active == nullptr || !active->isVisible()))
        activateWindow();
}

void Frm_Run::closeWindow()
{
    done(m_run.state() == RunState::Finished ? QDialog::Accepted : QDialog::Rejected);
}

void Frm_Run::lockList(bool locked)
{
    if (m_mainListView != nullptr)
        m_mainListView->setUpdatesEnabled(!locked);
}

} // namespace run
