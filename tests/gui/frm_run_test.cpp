/*
 * Drives the shredding run window through its real widgets. Each test writes files of 'x' bytes
 * into a temporary folder, adds them to a file list and builds the window over that list. It then
 * shows the window and clicks or keys its buttons. Afterwards it checks captions, button places,
 * summary values, accessibility, colours, the files left on disk and what stays in the list.
 * Confirmation boxes go to a scripted recorder, so a test can count the messages and queue
 * answers. StatusWatch hooks the status label's paint, so a test can act at a chosen file in the
 * middle of the run.
 */
#include "controls/segmented_progress_bar.h"
#include "controls/themed_button.h"
#include "list/file_list.h"
#include "palettes.h"
#include "platform/file_ops.h"
#include "shell/frm_run.h"
#include "shell/chtml_help.h"
#include "shell/dialogs.h"
#include "shell/frm_help.h"
#include "support/scripted_dialogs.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using run::Frm_Run;
using run::RunState;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Calls a function once the status label paints a text that ends with the given name: the run
// has just reached that entry.
class StatusWatch final : public QObject
{
public:
    // The filter goes on the label itself, so the watch sees that label's paint events and no
    // other widget's.
    StatusWatch(QLabel* label, QString name, std::function<void()> action)
        : m_label(label), m_name(std::move(name)), m_action(std::move(action))
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a paint counts, because the run shows each name by painting it. m_fired makes the
        // action run once, even though the same text is painted again.
        if (watched == m_label && event->type() == QEvent::Paint && !m_fired &&
            m_label->text().endsWith(m_name)) {
            m_fired = true;
            // The action runs inside the label's paint event, so the tests only schedule their
            // clicks and closes from here instead of doing them now.
            m_action();
        }
        // Returning false lets the label go on painting normally.
        return false;
    }

private:
    QLabel* m_label;
    QString m_name;
    std::function<void()> m_action;
    bool m_fired = false;
};

class FrmRunTest : public ::testing::Test
{
protected:
    // Every file painted, so that a test sees each one.
    FrmRunTest() { Frm_Run::setPaintInterval(0); }
    // Sets the interval back to 30 so that tests run after this fixture do not keep the zero
    // interval.
    ~FrmRunTest() override { Frm_Run::setPaintInterval(30); }

    // Method 0 for every test; confirm decides whether pressing Start first asks the recorded
    // confirmation box.
    void use(bool confirm)
    {
        ShredSettings s = kDefaultSettings;
        s.METHOD = 0;
        s.SHREDCONFIRM = confirm;
        m_settings.use(s);
    }

    // Each file holds size bytes of 'x', so the summary's total size is the sum of the sizes given
    // here. Adding it to the list must succeed.
    std::string file(const std::string& name, std::size_t size)
    {
        const std::string path = m_dir.file(name);
        writeBytes(path, std::string(size, 'x'));
        EXPECT_TRUE(m_list.AddFileToList(path));
        return path;
    }

    // Shows the window and waits until the run was told it opened.
    static void open(Frm_Run& window)
    {
        // The spy is made before show() so that an opened signal sent during show() is not missed.
        QSignalSpy opened(&window, &Frm_Run::opened);
        window.show();
        ASSERT_TRUE(opened.wait());
    }

    // Looks the child up by object name; a name that is not found fails the test with that name in
    // the message.
    template <typename T> static T* child(const Frm_Run& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QString text(const Frm_Run& window, const char* name)
    {
        return child<QLabel>(window, name)->text();
    }

    SettingsFixture m_settings;
    TempDir m_dir;
    filelist::FileList m_list;
    shell::ScriptedDialogs m_dialogs;
};

// A snapshot of the buttons taken while the run is going. The true defaults make a watch that
// never fired show up as failed expectations.
struct ButtonsSeen
{
    QString caption;
    QRect geometry;
    bool button1Visible = true;
    bool listUpdates = true;
};

TEST_F(FrmRunTest, StartPauseContinueAndTheSummaryOfARealRun)
{
    use(true);
    const std::string a = file("a.txt", 1000);
    const std::string b = file("b.txt", 2000);
    const std::string c = file("c.txt", 3000);
    // An empty subfolder added as a folder entry; it later counts as the one deleted folder.
    const std::string sub = m_dir.file("sub");
    std::filesystem::create_directory(sub);
    ASSERT_TRUE(m_list.AddFolderEntry(sub));

    // mainList stands in for the main window's list, whose updates the run turns off while it
    // works and back on afterwards.
    QWidget mainList;
    Frm_Run window(m_list, &mainList);
    open(window);
    auto* button1 = child<controls::ThemedButton>(window, "Button1");
    auto* button2 = child<controls::ThemedButton>(window, "Button2");

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Shredding"));
    EXPECT_EQ(text(window, "Label1"), QStringLiteral("Overall Progress"));
    EXPECT_EQ(text(window, "Label2"), QStringLiteral("Current Progress"));
    EXPECT_EQ(text(window, "Label3"), QStringLiteral("Ready to start shredding."));
    EXPECT_EQ(text(window, "Label4"), QStringLiteral("Here is an summary of the shredding"));
    EXPECT_EQ(text(window, "Label5"), QStringLiteral("Shredded files :"));
    EXPECT_EQ(text(window, "Label6"), QStringLiteral("Total file size :"));
    EXPECT_EQ(text(window, "Label7"), QStringLiteral("Time used :"));
    EXPECT_EQ(text(window, "Label11"), QStringLiteral("Deleted folders :"));
    EXPECT_EQ(text(window, "Label13"), QStringLiteral("Error(s)"));
    EXPECT_EQ(text(window, "Label12"), QStringLiteral("0"));
    EXPECT_EQ(text(window, "Label14"), QStringLiteral("0"));
    // Labels 4 to 14 form the summary and stay hidden until the run finishes.
    for (int i = 4; i <= 14; ++i) {
        const QByteArray name = "Label" + QByteArray::number(i);
        EXPECT_FALSE(child<QLabel>(window, name.constData())->isVisible()) << name.constData();
    }
    EXPECT_EQ(button2->text(), QStringLiteral("Start"));
    EXPECT_EQ(button1->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(button1->isVisible());
    // Home places of both buttons; the run moves Start/Pause/Close into Cancel's slot and back
    // again.
    const QRect button1Home = button1->geometry();
    const QRect button2Home = button2->geometry();
    EXPECT_LT(button1Home.right(), button2Home.left());

    // When the run reaches b.txt: see the running state, then press Pause.
    ButtonsSeen running;
    StatusWatch pauseAtB(child<QLabel>(window, "Label3"), QStringLiteral("b.txt"), [&] {
        running = {button2->text(), button2->geometry(), button1->isVisible(),
                   mainList.updatesEnabled()};
        // The click is deferred out of the paint handler and lands on Pause at the run's next
        // yield.
        QTimer::singleShot(0, button2, [button2] { QTest::mouseClick(button2, Qt::LeftButton); });
    });
    // The run happens inside this click, which returns only once the run has paused.
    QTest::mouseClick(button2, Qt::LeftButton);

    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].text,
              QStringLiteral("It's NOT possible to recover the files after you have shredded "
                             "them.\nAre you sure you want to shred these files?"));
    EXPECT_EQ(m_dialogs.messages[0].icon, shell::DialogSeam::Icon::Critical);
    EXPECT_EQ(m_dialogs.messages[0].buttons, shell::DialogSeam::Buttons::OkCancel);

    EXPECT_EQ(running.caption, QStringLiteral("Pause"));
    // While running, Pause sits where Cancel was and Cancel is hidden.
    EXPECT_EQ(running.geometry, button1Home);
    EXPECT_FALSE(running.button1Visible);
    EXPECT_FALSE(running.listUpdates);

    // Paused after the file that was being shredded when Pause came.
    ASSERT_EQ(window.shredRun().state(), RunState::Paused);
    EXPECT_EQ(button2->text(), QStringLiteral("Continue"));
    EXPECT_EQ(button2->geometry(), button2Home);
    EXPECT_TRUE(button1->isVisible());
    EXPECT_EQ(button1->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(button1->geometry(), button1Home);
    EXPECT_TRUE(mainList.updatesEnabled());
    // b.txt was under way when Pause came, so it is finished before the pause and only c.txt
    // remains.
    EXPECT_FALSE(platform::pathExists(a));
    EXPECT_FALSE(platform::pathExists(b));
    EXPECT_TRUE(platform::pathExists(c));

    // Continue resumes the run, which then finishes inside this click.
    QTest::mouseClick(button2, Qt::LeftButton);

    ASSERT_EQ(window.shredRun().state(), RunState::Finished);
    EXPECT_EQ(button2->text(), QStringLiteral("Close"));
    // Close takes Cancel's slot, because Cancel is gone for good after a finished run.
    EXPECT_EQ(button2->geometry(), button1Home);
    EXPECT_FALSE(button1->isVisible());
    EXPECT_TRUE(mainList.updatesEnabled());
    for (const char* gone : {"TotalBar", "CurrentBar"})
        EXPECT_FALSE(child<QWidget>(window, gone)->isVisible()) << gone;
    for (const char* gone : {"Label2", "Label3"})
        EXPECT_FALSE(child<QWidget>(window, gone)->isVisible()) << gone;
    for (int i = 4; i <= 14; ++i) {
        const QByteArray name = "Label" + QByteArray::number(i);
        EXPECT_TRUE(child<QLabel>(window, name.constData())->isVisible()) << name.constData();
    }
    EXPECT_EQ(text(window, "Label1"), QStringLiteral("Shredding Complete"));
    EXPECT_EQ(text(window, "Label8"), QStringLiteral("3"));
    // 1000 + 2000 + 3000 = 6000 bytes in all, shown as 6 KB.
    EXPECT_EQ(text(window, "Label9"), QStringLiteral("6 KB"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                    .match(text(window, "Label10"))
                    .hasMatch())
        << text(window, "Label10").toStdString();
    // The subfolder counts as one deleted folder; no errors occurred.
    EXPECT_EQ(text(window, "Label12"), QStringLiteral("1"));
    EXPECT_EQ(text(window, "Label14"), QStringLiteral("0"));
    EXPECT_FALSE(platform::pathExists(c));
    EXPECT_FALSE(platform::pathExists(sub));
    // Every entry was shredded, so the list is empty.
    EXPECT_EQ(m_list.ItemCount(), 0);

    QTest::mouseClick(button2, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // Close ends the dialog as accepted.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(FrmRunTest, ConfirmationAnsweredCancelClosesAndTouchesNothing)
{
    use(true);
    const std::string a = file("a.txt", 10);
    // The queued Cancel answers the confirmation box.
    m_dialogs.answers.push_back(shell::DialogSeam::Answer::Cancel);

    Frm_Run window(m_list);
    open(window);
    QTest::mouseClick(child<controls::ThemedButton>(window, "Button2"), Qt::LeftButton);

    EXPECT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_FALSE(window.isVisible());
    // A cancelled confirmation rejects the dialog; the file keeps its bytes and stays in the list.
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(readBytes(a), std::string(10, 'x'));
    EXPECT_EQ(m_list.Entries().Count(), 1);
}

// Closing by the frame or by Escape while the loop runs: the file under way is finished, the
// rest stays, and the window closes.
class FrmRunCloseWhileRunning : public FrmRunTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FrmRunCloseWhileRunning, StopsAfterTheCurrentFileAndCloses)
{
    // false closes by the frame and true closes by Escape.
    const bool byEscape = GetParam();
    use(false);
    const std::string a = file("a.txt", 100);
    const std::string b = file("b.txt", 100);
    const std::string c = file("c.txt", 100);

    Frm_Run window(m_list);
    open(window);
    StatusWatch closeAtB(child<QLabel>(window, "Label3"), QStringLiteral("b.txt"), [&] {
        // Deferred out of the paint handler, so the close arrives between files while b.txt is
        // being shredded.
        QTimer::singleShot(0, &window, [&window, byEscape] {
            if (byEscape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                window.close();
        });
    });
    QTest::mouseClick(child<controls::ThemedButton>(window, "Button2"), Qt::LeftButton);

    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(platform::pathExists(a));
    EXPECT_FALSE(platform::pathExists(b));
    // c.txt was never reached; it keeps its content and its list entry.
    EXPECT_EQ(readBytes(c), std::string(100, 'x'));
    EXPECT_EQ(m_list.Entries().Count(), 1);
    EXPECT_EQ(m_list.ItemCount(), 1);
}

// The parameter becomes the suffix of the test name: Frame or Escape.
INSTANTIATE_TEST_SUITE_P(By, FrmRunCloseWhileRunning, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Escape" : "Frame";
                         });

TEST_F(FrmRunTest, AutoStartRunsOnceShownAndTheFrameThenCloses)
{
    use(true);
    const std::string a = file("a.txt", 10);

    Frm_Run window(m_list);
    // With auto start on, showing the window starts the run itself. The confirmation box is still
    // asked, and open() returns only after the run has finished.
    window.setAutoStart(true);
    open(window);

    EXPECT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(window.shredRun().state(), RunState::Finished);
    EXPECT_EQ(text(window, "Label1"), QStringLiteral("Shredding Complete"));
    EXPECT_FALSE(platform::pathExists(a));

    window.close();
    EXPECT_FALSE(window.isVisible());
}

// A click that gets into the paint pass of the current file's bar (here one driven by a timer)
// acts only at the next yield, between files.
// The summary lists what failed with its reason, as text that can be copied, and an analyze run
// says that it changed nothing.
TEST_F(FrmRunTest, SummaryListsFailuresWithReasonsAndWhatAnalyzeModeDid)
{
    for (const bool analyze : {false, true}) {
        // Fields that are not named here take ShredSettings' own initial values, not those of
        // kDefaultSettings.
        ShredSettings s{.METHOD = 0, .SHREDCONFIRM = false, .ANALYZEMODE = analyze};
        m_settings.use(s);
        const std::string gone = file("gone.txt", 5);
        const std::string kept = file("kept.txt", 5);
        // gone.txt is removed after it was added, so shredding it fails because the file does not
        // exist.
        platform::removeFile(gone);
        Frm_Run window(m_list);
        open(window);
        QTest::mouseClick(child<controls::ThemedButton>(window, "Button2"), Qt::LeftButton);
        ASSERT_EQ(window.shredRun().state(), RunState::Finished);

        auto* failures = child<QPlainTextEdit>(window, "FailureList");
        EXPECT_TRUE(failures->isVisible());
        EXPECT_TRUE(failures->isReadOnly());
        // Each failure is its path, an em dash and the system's reason.
        EXPECT_EQ(failures->toPlainText(), QString::fromStdString(gone) +
                                               QStringLiteral(" \u2014 No such file or directory"));
        // The analyze note appears only in analyze mode, and only that mode leaves kept.txt on
        // disk.
        EXPECT_EQ(child<QLabel>(window, "AnalyzeNote")->isVisible(), analyze);
        EXPECT_EQ(platform::pathExists(kept), analyze);
        // The window grows enough to show the failure list and the note.
        EXPECT_GE(window.height(), window.sizeHint().height());
        window.close();
        // Clears the list and the disk so the next pass starts from the same state.
        m_list.RemoveListItems(true);
        platform::removeFile(kept);
    }
}

// The whole run by keyboard: the focus starts on Start, Tab and Shift+Tab walk the buttons (and
// the failure list), F1 opens the run's help page; a screen reader reads each bar by its heading
// and each summary value with its caption.
TEST_F(FrmRunTest, KeyboardAndScreenReadersReachEveryPart)
{
    use(true);
    const std::string gone = file("gone.txt", 5);
    file("kept.txt", 5);
    platform::removeFile(gone);
    Frm_Run window(m_list);
    open(window);
    // Activated so that the focus checks below read the real keyboard focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* button1 = child<controls::ThemedButton>(window, "Button1");
    auto* button2 = child<controls::ThemedButton>(window, "Button2");

    // Start has the initial focus, and Tab and Shift+Tab move between the two buttons.
    EXPECT_EQ(QApplication::focusWidget(), button2);
    QTest::keyClick(button2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button1);
    QTest::keyClick(button1, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), button2);

    for (const auto& [name, heading] :
         {std::pair{"TotalBar", "Label1"}, {"CurrentBar", "Label2"}}) {
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(child<QWidget>(window, name));
        EXPECT_EQ(bar->role(), QAccessible::ProgressBar) << name;
        EXPECT_EQ(bar->text(QAccessible::Name), text(window, heading)) << name;
        EXPECT_NE(bar->valueInterface(), nullptr) << name;
    }

    // The help file is found relative to this source file.
    const QString helpFile = QFileInfo(QStringLiteral(__FILE__))
                                 .dir()
                                 .absoluteFilePath(QStringLiteral("../../help/help.html"));
    // Any earlier help instance is dropped first, so the new path takes effect.
    shell::ReleaseHelp();
    shell::SetHelpFilePath(helpFile);
    QTest::keyClick(button2, Qt::Key_F1);
    ASSERT_NE(shell::HelpInstance(), nullptr);
    ASSERT_NE(shell::HelpInstance()->helpWindow(), nullptr);
    // F1 opens the help page at the run's section.
    EXPECT_EQ(shell::HelpInstance()->helpWindow()->browser()->source().fragment(),
              QStringLiteral("run"));
    shell::ReleaseHelp();
    // The help window took the activation; it goes back to the run window so that Space reaches
    // Start.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Start by its key, the confirmation answered OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(window.shredRun().state(), RunState::Finished);
    // The one message is the confirmation; the missing gone.txt gives one error.
    EXPECT_EQ(m_dialogs.messages.size(), 1u);

    struct Value
    {
        const char* caption;
        const char* value;
        QString name;
    };
    // Each summary value's accessible name joins its caption with the value, and its single label
    // relation points at that caption.
    for (const Value& v : {Value{"Label5", "Label8", QStringLiteral("Shredded files: 1")},
                           Value{"Label6", "Label9", QStringLiteral("Total file size: 5 Bytes")},
                           Value{"Label11", "Label12", QStringLiteral("Deleted folders: 0")},
                           Value{"Label13", "Label14", QStringLiteral("Error(s): 1")}}) {
        QAccessibleInterface* value =
            QAccessible::queryAccessibleInterface(child<QLabel>(window, v.value));
        EXPECT_EQ(value->text(QAccessible::Name), v.name) << v.value;
        const auto labels = value->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << v.value;
        EXPECT_EQ(labels.first().first->object(), child<QLabel>(window, v.caption)) << v.value;
    }

    // The failure list is a stop of its own, then Close.
    auto* failures = child<QPlainTextEdit>(window, "FailureList");
    // The failure list takes focus only once it is shown after the run, so it is reached here
    // directly.
    failures->setFocus();
    QTest::keyClick(failures, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button2);
    QTest::keyClick(button2, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), failures);
    QTest::keyClick(failures, Qt::Key_Tab);
    // Space on Close closes the window.
    QTest::keyClick(button2, Qt::Key_Space);
    EXPECT_FALSE(window.isVisible());
}

// Every text of the window, before the run and in its summary, stands out from the window in
// the light and in a dark palette: headings, captions, values and the status take their colours
// from the palette.
class FrmRunColours : public FrmRunTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FrmRunColours, EveryTextIsReadable)
{
    const QPalette palette =
        GetParam() ? testing_support::darkPalette() : testing_support::lightPalette();
    use(false);
    file("a.txt", 10);
    // The application's palette, as a desktop theme sets it.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    // Restore sets the previous palette back on every exit, including a failed ASSERT.
    struct Restore
    {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{before};
    Frm_Run window(m_list);
    ASSERT_EQ(window.palette().color(QPalette::Window), palette.color(QPalette::Window));
    open(window);
    const auto expectReadable = [&](const char* stage) {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            // Hidden and empty labels are skipped because nothing of them is read.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QColor ink = label->palette().color(QPalette::WindowText);
            const QColor ground = window.palette().color(QPalette::Window);
            // Compares each label's own text colour with the window's background, so a label that
            // keeps a fixed colour fails in one of the two palettes.
            EXPECT_GT(testing_support::contrast(ink, ground), 4.5)
                << stage << " " << label->objectName().toStdString() << " "
                << ink.name().toStdString() << " on " << ground.name().toStdString();
        }
    };
    expectReadable("ready");
    QTest::mouseClick(child<controls::ThemedButton>(window, "Button2"), Qt::LeftButton);
    ASSERT_EQ(window.shredRun().state(), RunState::Finished);
    expectReadable("summary");
    window.close();
}

// The parameter becomes the suffix Light or Dark.
INSTANTIATE_TEST_SUITE_P(Palettes, FrmRunColours, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Dark" : "Light";
                         });

} // namespace
