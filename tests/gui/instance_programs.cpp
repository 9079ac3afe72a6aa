/*
 * Runs copies of the helper program as child processes, each test in a world of its own.
 * InstancePrograms::SetUp makes tmp, config and an owner-only runtime folder under the test's
 * temporary root, plus the "first" and "later" folders, each holding a copy of the helper and an
 * empty CMakeCache.txt marker. It fills m_env so every child uses those folders, the offscreen
 * platform, no splash delay and the handled file. start then runs a Program in one of those
 * folders with that environment, so SetUp must come first. Program collects the child's stdout
 * only while the event loop is processed, which its waits do through QTest::qWaitFor.
 */
#include "instance_programs.h"

#include "shell/instance_server.h"
#include "instance/main_window_caption.h"

#include <QDir>
#include <QFile>
#include <QTest>

#ifndef ORVANE_INSTANCE_HELPER
#error "the build must pass the helper program's path in ORVANE_INSTANCE_HELPER"
#endif

namespace instance_testing {

// Runs the "orvane" copy inside the folder, with the folder as working directory; stderr is kept
// apart so it never mixes into lines().
Program::Program(const QString& folder, const QStringList& arguments,
                 const QProcessEnvironment& env)
{
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(folder);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                     [this] { m_output += m_process.readAllStandardOutput(); });
    m_process.start(folder + QStringLiteral("/orvane"), arguments);
}

// Terminate, then kill, each given 5 s, so a running instance does not outlive its test.
Program::~Program()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

// Splitting "A\nB\n" gives {"A", "B", ""}, and the trailing empty piece is dropped; a line not yet
// ended by a newline shows up as the last element.
QList<QByteArray> Program::lines() const
{
    QList<QByteArray> result = m_output.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Stops early when the process has ended, then checks once more, so an exit without the line gives
// false instead of waiting out the full timeout.
bool Program::waitForLine(const QByteArray& line)
{
    return QTest::qWaitFor([&] { return hasLine(line) || finished(); }, kProgramTimeoutMs) &&
           hasLine(line);
}

bool Program::waitForExit()
{
    return QTest::qWaitFor([&] { return finished(); }, kProgramTimeoutMs);
}

void Program::expectEndedWithoutWindow()
{
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_process.exitCode(), 0);
    // Any stdout at all means a window was made; stderr is added to the message for diagnosis.
    EXPECT_EQ(m_output, QByteArray()) << "a later start made a window; its errors: "
                                      << m_process.readAllStandardError().constData();
}

QByteArray textLine(const QByteArray& handedOver)
{
    // For example "ab " gives "TEXT 616220".
    return "TEXT " + handedOver.toHex();
}

void InstancePrograms::SetUp()
{
    const QDir root(QString::fromStdString(m_root.path()));
    ASSERT_TRUE(root.mkpath(QStringLiteral("tmp")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("config")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("runtime")));
    // Owner-only rights on the runtime folder, as the instance requires of its folder for the lock
    // and socket.
    ASSERT_TRUE(QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner));
    for (const QString& folder : {QStringLiteral("first"), QStringLiteral("later")}) {
        ASSERT_TRUE(root.mkpath(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_INSTANCE_HELPER),
                                root.filePath(folder + QStringLiteral("/orvane"))));
        // Each copy runs as from a build folder, so that its settings file lives beside it.
        QFile marker(root.filePath(folder + QStringLiteral("/CMakeCache.txt")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_env.insert(QStringLiteral("ORVANE_SPLASH_SECONDS"), QStringLiteral("0"));
    // Every child gets the handled file, so the Text1 handling in any instance is slowed and
    // logged.
    m_env.insert(QStringLiteral("ORVANE_HELPER_HANDLED"), QString::fromStdString(handledFile()));
}

std::string InstancePrograms::handled() const
{
    // An empty string when nothing has been handled yet and the file does not exist.
    return QFile::exists(QString::fromStdString(handledFile()))
               ? testing_support::readBytes(handledFile())
               : std::string();
}

std::string InstancePrograms::instanceAddress() const
{
    // The helper runs with this process's home folder and login, so its name is ours.
    return shell::instanceAddress(QString::fromStdString(folder("runtime")),
                                  shell::instanceServerName(instance::MainWindowCaption()))
        .toStdString();
}

std::unique_ptr<Program> InstancePrograms::start(const char* programFolder,
                                                 const QStringList& arguments)
{
    return std::make_unique<Program>(QString::fromStdString(folder(programFolder)), arguments,
                                     m_env);
}

std::unique_ptr<Program> InstancePrograms::startLater(const QByteArray& argument)
{
    // The bytes become exactly one argument, so spaces and quotes inside them are not split.
    return start("later", {QString::fromLocal8Bit(argument)});
}

} // namespace instance_testing
