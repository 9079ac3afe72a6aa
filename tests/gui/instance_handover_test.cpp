// Two and more real processes of the program (the helper programs the real start-up with stand-in
// windows, see instance_helper.cpp): the first start becomes the running instance, every later
// start hands its command line over, waits until it was handled and ends without a window and
// without touching the settings file.

#include "settings/shred_settings.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#ifndef ORVANE_INSTANCE_HELPER
#error "the build must pass the helper program's path in ORVANE_INSTANCE_HELPER"
#endif

using testing_support::TempDir;

namespace {

constexpr int kTimeoutMs = 20000;

// One started program and everything it wrote to stdout so far.
class Program
{
public:
    Program(const QString& folder, const QStringList& arguments, const QProcessEnvironment& env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += m_process.readAllStandardOutput(); });
        m_process.start(folder + QStringLiteral("/orvane"), arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QList<QByteArray> lines() const
    {
        QList<QByteArray> result = m_output.split('\n');
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
    bool hasLine(const QByteArray& line) const { return lines().contains(line); }
    bool finished() const { return m_process.state() == QProcess::NotRunning; }

    [[nodiscard]] bool waitForLine(const QByteArray& line)
    {
        return QTest::qWaitFor([&] { return hasLine(line) || finished(); }, kTimeoutMs) &&
               hasLine(line);
    }
    [[nodiscard]] bool waitForExit()
    {
        return QTest::qWaitFor([&] { return finished(); }, kTimeoutMs);
    }
    // A later start that did its job: normal end, code 0, no window made.
    void expectEndedWithoutWindow()
    {
        ASSERT_TRUE(waitForExit());
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
        EXPECT_EQ(m_output, QByteArray()) << "a later start made a window; its errors: "
                                          << m_process.readAllStandardError().constData();
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_output;
};

QByteArray textLine(const QByteArray& handedOver)
{
    return "TEXT " + handedOver.toHex();
}

ShredSettings readSettings(const std::string& path)
{
    const std::string previous = SettingsFilePath();
    SetSettingsFilePath(path);
    LoadSettings();
    const ShredSettings read = CurrentSettings;
    SetSettingsFilePath(previous);
    CurrentSettings = ShredSettings{};
    return read;
}

void writeSettings(const std::string& path, const ShredSettings& settings)
{
    const std::string previous = SettingsFilePath();
    SetSettingsFilePath(path);
    ASSERT_TRUE(SaveSettings(settings));
    SetSettingsFilePath(previous);
}

// Settings nobody would take for the defaults.
ShredSettings customSettings()
{
    ShredSettings s = SettingsFixture::defaults();
    s.METHOD = 3;
    s.RANDOMTIMES = 9;
    s.RANDOMCHAR = "Z";
    s.AUTOSTART = true;
    return s;
}

// Each test has its own temporary folder for the instance's lock and socket (TMPDIR), so that it
// meets neither a real instance of the user nor another test, and two program folders holding a
// copy of the program: the settings file lives beside the program.
class InstanceHandover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QDir root(QString::fromStdString(m_root.path()));
        ASSERT_TRUE(root.mkpath(QStringLiteral("tmp")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("config")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("runtime")));
        ASSERT_TRUE(QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner));
        for (const QString& folder : {QStringLiteral("first"), QStringLiteral("later")}) {
            ASSERT_TRUE(root.mkpath(folder));
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_INSTANCE_HELPER),
                                    root.filePath(folder + QStringLiteral("/orvane"))));
        }
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("TMPDIR"), root.filePath(QStringLiteral("tmp")));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("ORVANE_SPLASH_SECONDS"), QStringLiteral("0"));
        m_env.insert(QStringLiteral("ORVANE_HELPER_HANDLED"),
                     QString::fromStdString(handledFile()));
    }

    std::string folder(const char* name) const { return m_root.path() + "/" + name; }
    std::string firstSettings() const { return folder("first") + "/settings.ini"; }
    std::string laterSettings() const { return folder("later") + "/settings.ini"; }
    std::string handledFile() const { return m_root.file("handled"); }
    std::string handled() const
    {
        return QFile::exists(QString::fromStdString(handledFile()))
                   ? testing_support::readBytes(handledFile())
                   : std::string();
    }

    std::unique_ptr<Program> start(const char* programFolder, const QStringList& arguments = {})
    {
        return std::make_unique<Program>(QString::fromStdString(folder(programFolder)), arguments,
                                         m_env);
    }
    std::unique_ptr<Program> startLater(const QByteArray& argument)
    {
        return start("later", {QString::fromLocal8Bit(argument)});
    }

    TempDir m_root;
    QProcessEnvironment m_env;
};

} // namespace

TEST_F(InstanceHandover, QuotedPathWithSpacesIsHandedOverWholeAndWaitedFor)
{
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(firstSettings())));

    const QByteArray argument = R"(  "/tmp/dir with space/file name.txt"  )";
    const QByteArray handedOver = argument + " ";
    auto later = startLater(argument);
    later->expectEndedWithoutWindow();
    // The first took its time over the text; the later start ended only after that.
    EXPECT_EQ(handled(), handedOver.toHex().toStdString() + "\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(laterSettings())));

    // The same path again is a new hand-over, taken again.
    auto again = startLater(argument);
    again->expectEndedWithoutWindow();

    ASSERT_TRUE(QTest::qWaitFor([&] { return first->lines().size() == 7; }, kTimeoutMs));
    EXPECT_EQ(first->lines(),
              (QList<QByteArray>{"SPLASH", "MAIN", "READY", "ACTIVATE", textLine(handedOver),
                                 "ACTIVATE", textLine(handedOver)}));
    EXPECT_FALSE(first->finished());
}

TEST_F(InstanceHandover, EmptyCommandLineOnlyBringsTheFirstToTheFront)
{
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));

    auto later = start("later");
    later->expectEndedWithoutWindow();
    // A start with a text afterwards marks the end of what the empty one caused.
    auto probe = startLater("probe");
    probe->expectEndedWithoutWindow();

    ASSERT_TRUE(first->waitForLine(textLine("probe ")));
    EXPECT_EQ(first->lines(), (QList<QByteArray>{"SPLASH", "MAIN", "READY", "ACTIVATE", "ACTIVATE",
                                                 textLine("probe ")}));
}

TEST_F(InstanceHandover, ResetGivenToALaterStartIsHandedOverAndResetsNothing)
{
    writeSettings(firstSettings(), customSettings());
    const std::string before = testing_support::readBytes(firstSettings());

    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    auto later = startLater("-RESET");
    later->expectEndedWithoutWindow();

    EXPECT_EQ(handled(), QByteArray("-RESET ").toHex().toStdString() + "\n");
    EXPECT_EQ(testing_support::readBytes(firstSettings()), before);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(laterSettings())));
}

TEST_F(InstanceHandover, StartDuringTheSplashIsHeldUntilTheMainWindowIsShown)
{
    m_env.insert(QStringLiteral("ORVANE_SPLASH_SECONDS"), QStringLiteral("1.5"));
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("SPLASH"));

    auto later = startLater("early");
    later->expectEndedWithoutWindow();
    EXPECT_EQ(handled(), QByteArray("early ").toHex().toStdString() + "\n");
    ASSERT_TRUE(first->waitForLine(textLine("early ")));
    EXPECT_EQ(first->lines(),
              (QList<QByteArray>{"SPLASH", "MAIN", "READY", "ACTIVATE", textLine("early ")}));
}

TEST_F(InstanceHandover, StartsAtTheSameMomentMakeExactlyOneFirst)
{
    const QList<QByteArray> arguments{"one", "two", "three", "four"};
    std::vector<std::unique_ptr<Program>> programs;
    for (const QByteArray& argument : arguments)
        programs.push_back(start("first", {QString::fromLatin1(argument)}));

    const auto count = [&](auto predicate) {
        return std::count_if(programs.begin(), programs.end(),
                             [&](const auto& program) { return predicate(*program); });
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return count([](const Program& program) { return program.finished(); }) ==
                       static_cast<std::ptrdiff_t>(programs.size()) - 1 &&
                   count([](const Program& program) { return program.hasLine("READY"); }) == 1;
        },
        kTimeoutMs));

    Program* firstProgram = nullptr;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (programs[i]->finished()) {
            programs[i]->expectEndedWithoutWindow();
            continue;
        }
        firstProgram = programs[i].get();
        for (std::size_t j = 0; j < programs.size(); ++j) {
            const QByteArray& argument = arguments[static_cast<qsizetype>(j)];
            if (j != i) {
                EXPECT_TRUE(firstProgram->waitForLine(textLine(argument + " ")))
                    << argument.constData();
            }
        }
    }
    ASSERT_NE(firstProgram, nullptr);
    EXPECT_EQ(firstProgram->lines().count("SPLASH"), 1);
}

TEST_F(InstanceHandover, CrashedFirstLeavesNothingThatStopsTheNextStart)
{
    m_env.insert(QStringLiteral("ORVANE_HELPER_CRASH"), QStringLiteral("1"));
    auto crashed = start("first");
    ASSERT_TRUE(crashed->waitForLine("READY"));
    ASSERT_TRUE(crashed->waitForExit());
    EXPECT_EQ(crashed->process().exitStatus(), QProcess::CrashExit);
    // Its lock file and socket are still there.
    const auto left = testing_support::listNames(folder("tmp"));
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) { return name.starts_with("Orvane"); }),
              2)
        << left.size();
    m_env.remove(QStringLiteral("ORVANE_HELPER_CRASH"));

    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    auto later = startLater("after the crash");
    later->expectEndedWithoutWindow();
    ASSERT_TRUE(first->waitForLine(textLine("after the crash ")));
}

namespace {

struct ResetCase
{
    const char* name;
    QStringList arguments;
    bool resets;
};

class InstanceResetSwitch : public InstanceHandover, public ::testing::WithParamInterface<ResetCase>
{
};

} // namespace

// A first start compares the raw argument text, in any letter case, with "-RESET".
TEST_P(InstanceResetSwitch, ResetsOnlyOnTheSwitchAlone)
{
    writeSettings(firstSettings(), customSettings());
    auto first = start("first", GetParam().arguments);
    ASSERT_TRUE(first->waitForLine("READY"));
    EXPECT_EQ(readSettings(firstSettings()),
              GetParam().resets ? SettingsFixture::defaults() : customSettings());
}

INSTANTIATE_TEST_SUITE_P(FirstStart, InstanceResetSwitch,
                         ::testing::Values(ResetCase{"UpperCase", {"-RESET"}, true},
                                           ResetCase{"LowerCase", {"-reset"}, true},
                                           ResetCase{"MixedCase", {"-ReSeT"}, true},
                                           ResetCase{"Quoted", {"\"-RESET\""}, false},
                                           ResetCase{"LeadingSpace", {" -RESET"}, false},
                                           ResetCase{"WithAPath", {"-RESET", "/tmp"}, false},
                                           ResetCase{"None", {}, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
