#pragma once

// The program's start: the single-instance check, the settings file, "-RESET", the splash and the
// main window. src/app/main.cpp only calls Main with the program's two windows.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

namespace shell {

class StartupClass
{
public:
    // Makes a window when the start sequence needs it (so that a window is created only after
    // the settings file exists). The start sequence takes the window over: do not set
    // Qt::WA_DeleteOnClose on it.
    using WindowFactory = std::function<QWidget*()>;

    StartupClass() = default;
    ~StartupClass();
    StartupClass(const StartupClass&) = delete;
    StartupClass& operator=(const StartupClass&) = delete;

    bool ShowInRunTime() const { return m_showInRunTime; }
    void setShowInRunTime(bool showInRunTime) { m_showInRunTime = showInRunTime; }
    const WindowFactory& FrmMainForm() const { return m_frmMainForm; }
    void setFrmMainForm(WindowFactory factory) { m_frmMainForm = std::move(factory); }
    const WindowFactory& FrmSplashName() const { return m_frmSplashName; }
    void setFrmSplashName(WindowFactory factory) { m_frmSplashName = std::move(factory); }
    // True only in a build without NDEBUG.
    bool bDebugMode() const;

    // The splash (when ShowInRunTime, or always in a released build) while EnsureSettingsFile
    // runs and splashSeconds() pass, then the main window. Without a settings file (no folder of
    // the user's own) a message then says the settings will not be kept. Returns once the main
    // window is shown.
    void Start();

    // Returns after Seconds have passed on a steady clock, handling window events meanwhile
    // (without spinning: it sleeps until an event or the end of the wait).
    void Wait(float Seconds);

    // The main window Start showed, while it lives.
    QWidget* mainForm() const { return m_mainForm; }

    // How long the splash stays: 2 seconds, or the number of seconds in the environment
    // variable ORVANE_SPLASH_SECONDS (from 0 to 60) when it holds one.
    static float splashSeconds();

private:
    bool m_showInRunTime = false;
    WindowFactory m_frmMainForm;
    WindowFactory m_frmSplashName;
    QPointer<QWidget> m_mainForm;
};

struct StartupWindows
{
    StartupClass::WindowFactory splash;
    StartupClass::WindowFactory mainForm;
};

// The program's name for the desktop: its desktop entry and metainfo are named after it.
inline constexpr char kDesktopFileName[] = "org.orvane.Orvane";

// What a start prints instead of starting: the usage for "--help", the version ("Orvane 1.0.0")
// for "--version", each with a line break. Only when the whole argument text is that switch and
// no file or folder of that name is in the current folder: the argument is a path, and a path
// wins. Empty for every other start.
std::string ConsoleAnswer(const std::string& argumentText);

// The program's entry; returns the process's exit code.
//  0. A ConsoleAnswer is printed to the standard output and the program ends with 0, before
//     anything else: no window (no display needed), no other instance asked, no file touched.
//  1. The argument text is argv[1..] joined with single spaces (JoinArguments); it becomes
//     CommandLineArgumentText(). Qt does not see these arguments: a path such as "-style" is a
//     path, not an option of Qt.
//  2. When another instance runs (InstanceClass::AnotherInstance, which brings it to the front),
//     a non-empty argument text is handed over to it (AlreadyRunning) and the program ends with 0:
//     no window, no message, the settings file untouched.
//  3. The settings file path is set to DefaultSettingsFilePath().
//  4. An argument text that is "-RESET" in upper case, compared as given (no trimming, quotes
//     kept), writes the default settings.
//  5. StartupClass::Start with ShowInRunTime set; the shown main window is attached to the
//     instance server, so hand-overs held during the splash reach it now.
//  6. The event loop runs until the main window closes.
int Main(int argc, char** argv, const StartupWindows& windows);

} // namespace shell
