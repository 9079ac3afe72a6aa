#pragma once

// The folder loading progress box: stays above every window while a folder is searched, counts
// what was searched so far, and offers Stop. It is shown without taking the focus and is not
// modal; the search runs on the user-interface thread and processes the window events after each
// of its events, which paints the box and lets a Stop click through.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class QLabel;

namespace controls {
class ThemedButton;
}

namespace shell {

class Frm_WaitingBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frm_WaitingBox)

public:
    explicit Frm_WaitingBox(QWidget* parent = nullptr);

    // Label3 takes the phase text and Label4 the count.
    void showSearchProgress(const QString& phaseText, std::int32_t count);

    // The count as last reported, shown or not yet.
    std::int32_t count() const { return m_count; }
    QString phaseText() const;
    QString countText() const;

    // The shortest time between two changes of the shown count (0: every count is shown and
    // painted at the next event processing). Every event is counted either way; a count held
    // back is shown when the interval is over, also if no further event comes, and a new phase
    // text is shown at once. Painting the count at each of 100,000 events made a folder add 4 to
    // 8 times slower than without the box; once a frame (the default, kDefaultPaintInterval) it
    // costs a few percent.
    int paintInterval() const { return m_paintInterval; }
    void setPaintInterval(int milliseconds) { m_paintInterval = milliseconds; }
    static constexpr int kDefaultPaintInterval = 16;
    // The interval new boxes start with.
    static void setDefaultPaintInterval(int milliseconds);

signals:
    // Stop was pressed (or the box closed by its frame): the search is to end. The box closes
    // itself right after.
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Button1_Click();
    void showCount();

    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    controls::ThemedButton* m_button1 = nullptr;

    std::int32_t m_count = 0;
    int m_paintInterval;
    QElapsedTimer m_lastPaint;
    QTimer m_heldCount;
    bool m_closingByProgram = false;

    friend void ShowWaitingBox(bool Show, QWidget* owner);
};

// true: opens a new progress box (closing one left open), showing "Files searched : " and 0,
// centred and above every window, without activating it; owner, when given, is the window it
// belongs to. false: closes the box; nothing happens when none is open.
void ShowWaitingBox(bool Show, QWidget* owner = nullptr);

// The open progress box, or nullptr.
Frm_WaitingBox* WaitingBox();

} // namespace shell
