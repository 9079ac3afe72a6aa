#pragma once

// The run window: shows what the shred run tells it and forwards its buttons and its frame's
// close to the run. The run works on the main window's own file list. Open it modally (exec());
// it starts the run by itself once shown when AutoStart is set.

#include "run/shred_run.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace controls {
class SegmentedProgressBar;
class ThemedButton;
} // namespace controls

namespace filelist {
class FileList;
}

namespace run {

class Frm_Run final : public QDialog, public ShredRunView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_Run)

public:
    // mainListView is the main window's list, kept from repainting while the loop runs; it may
    // be null.
    explicit Frm_Run(filelist::FileList& list, QWidget* mainListView = nullptr,
                     QWidget* parent = nullptr);

    bool AutoStart() const { return m_run.AutoStart(); }
    void setAutoStart(bool autoStart) { m_run.setAutoStart(autoStart); }

    ShredRun& shredRun() { return m_run; }
    const ShredRun& shredRun() const { return m_run; }

    // ShredRunView.
    void setStatusText(const std::string& text) override;
    void setCurrentMax(std::int32_t max) override;
    void setCurrentValue(std::int32_t value) override;
    void setTotalMax(std::int32_t max) override;
    void setTotalValue(std::int32_t value) override;
    void showState(RunState state) override;
    void yield() override;
    void showPlan(const std::string& plan) override;
    void showPass(std::int32_t pass, std::int32_t passes) override;
    void showTimeLeft(const std::string& text) override;
    void showNotice(const std::string& text) override;
    bool confirmShredding() override;
    void refuseRun(const std::string& reason) override;
    void closeWindow() override;
    void lockList(bool locked) override;

    // How often, at most, the window is painted and takes events while a run goes on; 0 paints
    // at every file (tests that watch each file).
    static void setPaintInterval(int milliseconds);

    // Escape closes like the frame does.
    void reject() override;

signals:
    // The run was told that the window is open (and, with AutoStart, has run).
    void opened();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createProgressArea();
    void createSummary();
    void createButtons();
    QLabel* createLabel(const char* name, const QString& text);

    void ShowFinishScreen();
    void placeButtons();
    void showStatusText();
    bool paintPassDue() const;
    void paintPass();
    void regainKeyboard();
    void Button1_Click();
    void Button2_Click();

    ShredRun m_run;
    QPointer<QWidget> m_mainListView;

    controls::SegmentedProgressBar* m_currentBar = nullptr;
    controls::SegmentedProgressBar* m_totalBar = nullptr;
    controls::ThemedButton* m_button1 = nullptr;
    controls::ThemedButton* m_button2 = nullptr;
    QWidget* m_buttonStrip = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QWidget* m_summary = nullptr;
    QLabel* m_label8 = nullptr;
    QLabel* m_label9 = nullptr;
    QLabel* m_label10 = nullptr;
    QLabel* m_label12 = nullptr;
    QLabel* m_label14 = nullptr;
    QLabel* m_analyzeNote = nullptr;
    QLabel* m_plan = nullptr;
    QLabel* m_timeLeft = nullptr;
    QLabel* m_pass = nullptr;
    QLabel* m_notice = nullptr;
    QPlainTextEdit* m_failureList = nullptr;

    QString m_statusText;
    // Button2 stands at Button1's place while running and when finished.
    bool m_button2AtButton1 = false;
    bool m_shown = false;

    // While one file is overwritten the window gets a paint pass now and then.
    QElapsedTimer m_lastPaintPass;
    bool m_statePending = false;
    // The bars' values, shown at each paint pass.
    std::int32_t m_currentValue = 0;
    std::int32_t m_totalValue = 0;
    std::int32_t m_passNumber = 0;
    std::int32_t m_passes = 0;
    static int s_paintInterval;
};

} // namespace run
