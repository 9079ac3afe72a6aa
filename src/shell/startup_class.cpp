/*
 * Runs the program's start: a lone --help or --version argument is answered on standard output
 * without any GUI, otherwise a QApplication is made and the single-instance check runs before
 * anything shows or touches a file. A later start hands its argument to the running instance and
 * exits with 0. The first instance sets its settings path, optionally writes defaults, shows the
 * splash while the settings file is ensured, then shows the main window. That window is attached
 * to the instance server before the event loop runs, so requests held by the server during the
 * splash are handled once exec starts.
 */
#include "shell/startup_class.h"

#include "instance/command_line.h"
#include "instance/main_window_caption.h"
#include "platform/file_ops.h"
#include "platform/text.h"
#include "settings/shred_settings.h"
#include "shell/dialogs.h"
#include "shell/instance_class.h"
#include "shell/instance_server.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace shell {

namespace {

#ifdef NDEBUG
// Read by bDebugMode: a debug build shows the splash only when m_showInRunTime is set, which Main
// always sets.
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// The default splash time, used whenever ORVANE_SPLASH_SECONDS is unset or not accepted.
constexpr float kSplashSeconds = 2.0F;
constexpr float kMaxSplashSeconds = 60.0F;

constexpr const char* kNoSettingsFolderText =
    "No folder of your own was found for the settings; Orvane runs with the default settings and "
    "will not save them.";

constexpr const char* kUsageText =
    "Usage: orvane [PATH | -RESET]\n"
    "\n"
    "Orvane overwrites files before it deletes them, so that they cannot be recovered.\n"
    "It opens its window with PATH in its list: a file, or a folder with everything in it.\n"
    "While Orvane runs, a later start with a PATH adds it to the running program's list.\n"
    "The whole argument is one path: orvane my notes.txt lists the file \"my notes.txt\".\n"
    "\n"
    "  -RESET     write the default settings, then start\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "A file or folder named --help or --version in the current folder is listed instead.\n";

// Where this start keeps its settings, for the usage text.
std::string settingsLine()
{
    const std::string path = DefaultSettingsFilePath();
    if (path.empty())
        return "Settings: none are kept (no folder of your own was found).\n";
    return "Settings: " + path + "\n";
}

// The last window closing quits the program; the splash closing before the main window shows must
// not count as that.
class QuitOnLastWindowClosedOff
{
public:
    QuitOnLastWindowClosedOff() : m_previous(QGuiApplication::quitOnLastWindowClosed())
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    ~QuitOnLastWindowClosedOff() { QGuiApplication::setQuitOnLastWindowClosed(m_previous); }
    QuitOnLastWindowClosedOff(const QuitOnLastWindowClosedOff&) = delete;
    QuitOnLastWindowClosedOff& operator=(const QuitOnLastWindowClosedOff&) = delete;

private:
    bool m_previous;
};

} // namespace

// Empty unless the argument is exactly --help or --version and no such path exists. For example,
// with a file named --help in the current folder, the result is empty, and Main starts the GUI
// with that file.
std::string ConsoleAnswer(const std::string& argumentText)
{
    const bool help = argumentText == "--help";
    if ((!help && argumentText != "--version") || platform::pathExists(argumentText))
        return {};
    if (!help)
        return instance::MainWindowCaption() + "\n";
    return kUsageText + settingsLine() + "Help: Help > Contents in the program, or man orvane.\n";
}

// QPointer data() is null once the window was deleted elsewhere, so this delete does nothing then.
StartupClass::~StartupClass()
{
    delete m_mainForm.data();
}

bool StartupClass::bDebugMode() const
{
    return kDebugBuild;
}

// A value that is not a number, is infinite, is negative or is above 60 falls back to 2 seconds;
// "90" gives 2, "0" gives 0 and no wait.
float StartupClass::splashSeconds()
{
    bool ok = false;
    const float seconds = qEnvironmentVariable("ORVANE_SPLASH_SECONDS").toFloat(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0.0F || seconds > kMaxSplashSeconds)
        return kSplashSeconds;
    return seconds;
}

void StartupClass::Start()
{
    // Restored when Start returns, so closing the splash while no other window is shown does not
    // end the program.
    const QuitOnLastWindowClosedOff quitLater;
    const bool showSplash = m_showInRunTime || !bDebugMode();
    if (showSplash && m_frmSplashName) {
        const std::unique_ptr<QWidget> splash(m_frmSplashName());
        if (splash)
            splash->show();
        EnsureSettingsFile();
        Wait(splashSeconds());
        if (splash)
            splash->close();
    } else {
        EnsureSettingsFile();
    }

    if (m_frmMainForm) {
        // A second Start replaces the earlier main form rather than leaving it alive.
        delete m_mainForm.data();
        m_mainForm = m_frmMainForm();
        if (m_mainForm)
            m_mainForm->show();
    }
    // Said once, so that changed options do not vanish at the next start unexplained.
    if (SettingsFilePath().empty())
        Dialogs().showMessage(m_mainForm, QString::fromUtf8(kNoSettingsFolderText),
                              DialogSeam::Icon::Information, DialogSeam::Buttons::Ok);
}

void StartupClass::Wait(float Seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // A negative or non-finite time becomes zero; the loop below then never runs, and only the
    // single processEvents happens.
    const auto wait = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::isfinite(Seconds) ? std::max(Seconds, 0.0F) : 0.0F));

    QCoreApplication::processEvents();
    for (auto passed = Clock::now() - start; passed < wait; passed = Clock::now() - start) {
        // Rounded up so the timer never gets 0 ms while time remains; for example, 0.3 ms left
        // becomes 1 ms. The loop re-checks the clock, so an event loop that ends early is started
        // again for the rest.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait - passed);
        // Sleeps in the event loop until an event comes or the time is up.
        QEventLoop loop;
        QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int Main(int argc, char** argv, const StartupWindows& windows)
{
    instance::SetCommandLineArgumentText(instance::JoinArguments(argc, argv));
    const std::string& argumentText = instance::CommandLineArgumentText();
    if (const std::string answer = ConsoleAnswer(argumentText); !answer.empty()) {
        std::fputs(answer.c_str(), stdout);
        // Exit code 1 when stdout could not be flushed.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Qt sees only the program name, so a path argument beginning with a dash is never taken as a
    // Qt option.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));

    // Before anything of this process shows or touches a file.
    InstanceClass instanceClass;
    // A later start does not read or write settings; it sends its text only when there is an
    // argument.
    if (instanceClass.AnotherInstance()) {
        if (!argumentText.empty())
            instanceClass.AlreadyRunning(instance::MainWindowCaption(),
                                         std::string(instance::kHandOverBoxClass),
                                         instance::HandOverText(argumentText));
        return 0;
    }

    SetSettingsFilePath(DefaultSettingsFilePath());
    // The match ignores ASCII case, so "-reset" also resets.
    if (platform::asciiUpper(argumentText) == "-RESET")
        WriteDefaultSettings();

    StartupClass startup;
    startup.setFrmSplashName(windows.splash);
    startup.setFrmMainForm(windows.mainForm);
    startup.setShowInRunTime(true);
    startup.Start();

    QWidget* mainForm = startup.mainForm();
    if (mainForm == nullptr)
        return 0;
    // Attached only after Start, so the server holds requests until the main window exists.
    if (InstanceServer* server = InstanceServer::current())
        server->attachWindow(mainForm);
    return QApplication::exec();
}

} // namespace shell
