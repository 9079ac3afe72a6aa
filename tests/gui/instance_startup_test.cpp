// The start sequence of the first instance: the splash while the settings file is made and the
// wait runs, then the main window; and the wait itself.

#include "shell/dialogs.h"
#include "support/scripted_dialogs.h"
#include "shell/startup_class.h"
#include "support/settings_fixture.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using shell::StartupClass;

namespace {

// Sets an environment variable for one test.
class ScopedEnv
{
public:
    // Records whether the variable was set and its old bytes before overwriting it, so the
    // destructor can put back exactly the earlier state.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // Restoring depends on m_had and not on the saved bytes, so a variable that was set before
        // stays set afterwards, and one that was unset is removed again.
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // Copies are forbidden so that only one object restores the variable, once, when its scope
    // ends.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, not a copy of the text, so the name passed in must outlive this
    // object; string literals do.
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

} // namespace

TEST(StartupWait, LastsItsSecondsOnASteadyClockAndHandlesEventsMeanwhile)
{
    StartupClass startup;
    bool timerRan = false;
    // The 50 ms timer can only fire if Wait keeps handling events while it waits, so timerRan
    // shows that it does.
    QTimer::singleShot(50, [&] { timerRan = true; });

    const auto start = std::chrono::steady_clock::now();
    startup.Wait(0.3F);
    const auto passed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(timerRan);
    // The lower bound shows the wait is not cut short. The upper bound of 3 s leaves room for a
    // slow machine but still catches a wait that hangs.
    EXPECT_GE(passed, std::chrono::milliseconds(300));
    EXPECT_LT(passed, std::chrono::seconds(3));
}

TEST(StartupWait, NothingToWaitForReturnsAtOnce)
{
    StartupClass startup;
    const auto start = std::chrono::steady_clock::now();
    // Zero, a negative number, NaN and negative infinity must all return at once: together the
    // four calls get less than one second.
    for (const float seconds : {0.0F, -5.0F, std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::infinity()})
        startup.Wait(seconds);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(StartupSplash, SecondsComeFromTheEnvironmentWhenSane)
{
    const struct
    {
        const char* value;
        float seconds;
    } cases[] = {{"0", 0.0F},  {"0.25", 0.25F}, {"60", 60.0F}, {"", 2.0F},   {"two", 2.0F},
                 {"-1", 2.0F}, {"61", 2.0F},    {"nan", 2.0F}, {"inf", 2.0F}};
    for (const auto& c : cases) {
        const ScopedEnv env("ORVANE_SPLASH_SECONDS", c.value);
        EXPECT_EQ(StartupClass::splashSeconds(), c.seconds) << '"' << c.value << '"';
    }
    // Each ScopedEnv has already put back the earlier state. Unsetting here checks that a missing
    // variable also gives the 2 second default.
    qunsetenv("ORVANE_SPLASH_SECONDS");
    EXPECT_EQ(StartupClass::splashSeconds(), 2.0F);
}

TEST(StartupStart, SplashWhileTheSettingsFileIsMadeThenTheMainWindow)
{
    SettingsFixture settings;
    // A 0.2 s splash keeps the test short but still leaves a real wait in which the timer queued
    // by the splash factory can run.
    const ScopedEnv env("ORVANE_SPLASH_SECONDS", "0.2");
    const QString settingsFile = QString::fromStdString(SettingsFilePath());
    // The start begins with no settings file, so finding the file during the wait shows that Start
    // wrote it before waiting.
    ASSERT_FALSE(QFile::exists(settingsFile));

    // QPointer becomes null when its widget is deleted, which lets the test see whether the splash
    // has been destroyed.
    QPointer<QWidget> splash;
    QPointer<QWidget> mainForm;
    bool checkedDuringWait = false;
    StartupClass startup;
    startup.setShowInRunTime(true);
    startup.setFrmSplashName([&] {
        splash = new QWidget;
        // Runs inside the wait.
        QTimer::singleShot(0, splash, [&] {
            checkedDuringWait = true;
            EXPECT_TRUE(splash->isVisible());
            EXPECT_TRUE(QFile::exists(settingsFile));
            EXPECT_TRUE(mainForm.isNull());
        });
        return splash.data();
    });
    // The main-window factory checks on entry that the splash is already deleted, which fixes the
    // order: the splash goes, then the main window is made.
    startup.setFrmMainForm([&] {
        EXPECT_TRUE(splash.isNull()) << "the splash goes before the main window comes";
        mainForm = new QWidget;
        return mainForm.data();
    });

    startup.Start();

    // Without this check, a timer that never ran would quietly skip the three checks inside it.
    EXPECT_TRUE(checkedDuringWait);
    EXPECT_TRUE(splash.isNull());
    ASSERT_FALSE(mainForm.isNull());
    EXPECT_TRUE(mainForm->isVisible());
    EXPECT_EQ(startup.mainForm(), mainForm.data());
    // Reading the new file back must give the defaults, so Start wrote the default settings into
    // it.
    LoadSettings();
    EXPECT_EQ(CurrentSettings, kDefaultSettings);
}

// Without a folder of the user's own there is no settings file: the start says once that the
// defaults are used and not kept, and writes nothing. With a settings file it says nothing.
TEST(StartupStart, NoSettingsFileIsSaidOnceAtTheStart)
{
    SettingsFixture settings;
    const ScopedEnv env("ORVANE_SPLASH_SECONDS", "0");
    const std::string withFile = SettingsFilePath();
    // The empty path stands for having no settings file; the second pass uses the fixture's real
    // path.
    for (const std::string& path : {std::string(), withFile}) {
        SCOPED_TRACE(path.empty() ? "no settings file" : "settings file");
        SetSettingsFilePath(path);
        // A fresh ScriptedDialogs on each pass means messages holds only what this one start
        // showed.
        shell::ScriptedDialogs dialogs;
        StartupClass startup;
        startup.setShowInRunTime(true);
        startup.setFrmMainForm([] { return new QWidget; });
        startup.Start();

        ASSERT_NE(startup.mainForm(), nullptr);
        EXPECT_TRUE(startup.mainForm()->isVisible());
        if (path.empty()) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("default settings")));
            EXPECT_EQ(dialogs.messages[0].buttons, shell::DialogSeam::Buttons::Ok);
            // Nothing may appear at the real path either, because the defaults are used but not
            // kept.
            EXPECT_FALSE(QFile::exists(QString::fromStdString(withFile)));
            LoadSettings();
            EXPECT_EQ(CurrentSettings, kDefaultSettings);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            // With a path set, the start leaves a settings file there.
            EXPECT_TRUE(QFile::exists(QString::fromStdString(withFile)));
        }
    }
}
