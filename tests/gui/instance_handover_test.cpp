// Two and more real processes of the program (the helper programs the real start-up with stand-in
// windows, see instance_helper.cpp): the first start becomes the running instance, every later
// start hands its command line over, waits until it was handled and ends without a window and
// without touching the settings file.

#include "instance_programs.h"
#include "settings/shred_settings.h"
#include "support/settings_fixture.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using instance_testing::kProgramTimeoutMs;
using instance_testing::Program;
using instance_testing::textLine;

namespace {

// Points the global settings path at the given file, loads it, then restores the old path and
// resets CurrentSettings to a default-constructed value, so this process keeps nothing from the
// read; it returns the copy taken before that reset.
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

// Saves through the same global path, which is put back afterwards so later loads and saves in
// this process use the old path again.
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
    // Four fields differ from kDefaultSettings, so comparing a file's contents with both values
    // tells whether a reset happened.
    ShredSettings s = kDefaultSettings;
    s.METHOD = 3;
    s.RANDOMTIMES = 9;
    s.RANDOMCHAR = "Z";
    s.AUTOSTART = true;
    return s;
}

using InstanceHandover = instance_testing::InstancePrograms;

} // namespace

TEST_F(InstanceHandover, QuotedPathWithSpacesIsHandedOverWholeAndWaitedFor)
{
    // The "first" folder's copy becomes the running instance and writes its settings file beside
    // itself.
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(firstSettings())));

    // Two spaces on each side of a quoted path, all passed as one argument: what reaches Text1 is
    // that text unchanged, quotes and spaces included, plus one appended space.
    const QByteArray argument = R"(  "/tmp/dir with space/file name.txt"  )";
    const QByteArray handedOver = argument + " ";
    auto later = startLater(argument);
    // Normal exit, code 0 and not one stdout line, so no splash or main window was made.
    later->expectEndedWithoutWindow();
    // The first took its time over the text; the later start ended only after that.
    EXPECT_EQ(handled(), handedOver.toHex().toStdString() + "\n");
    // The later start left no settings file in its own folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(laterSettings())));

    // The same path again is a new hand-over, taken again.
    auto again = startLater(argument);
    // This second hand-over adds a second line to the handled file.
    again->expectEndedWithoutWindow();

    // Seven lines are SPLASH, MAIN, READY and, for each of the two hand-overs, ACTIVATE followed
    // by its TEXT line; waiting for that count first keeps the comparison from running before the
    // second TEXT arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->lines().size() == 7; }, kProgramTimeoutMs));
    EXPECT_EQ(first->lines(),
              (QList<QByteArray>{"SPLASH", "MAIN", "READY", "ACTIVATE", textLine(handedOver),
                                 "ACTIVATE", textLine(handedOver)}));
    // The instance keeps running after handing work to it.
    EXPECT_FALSE(first->finished());
}

TEST_F(InstanceHandover, EmptyCommandLineOnlyBringsTheFirstToTheFront)
{
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));

    // start("later") with no argument list gives an empty command line, unlike startLater, which
    // always passes one argument.
    auto later = start("later");
    later->expectEndedWithoutWindow();
    // A start with a text afterwards marks the end of what the empty one caused.
    auto probe = startLater("probe");
    probe->expectEndedWithoutWindow();

    // The empty start caused only an ACTIVATE; the probe adds its own ACTIVATE and TEXT, so two
    // ACTIVATE lines come before the single TEXT line.
    ASSERT_TRUE(first->waitForLine(textLine("probe ")));
    EXPECT_EQ(first->lines(), (QList<QByteArray>{"SPLASH", "MAIN", "READY", "ACTIVATE", "ACTIVATE",
                                                 textLine("probe ")}));
}

TEST_F(InstanceHandover, ResetGivenToALaterStartIsHandedOverAndResetsNothing)
{
    // Custom settings are written first so that a reset would change the file's bytes.
    writeSettings(firstSettings(), customSettings());
    const std::string before = testing_support::readBytes(firstSettings());

    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    // Given to a later start, "-RESET" is only handed over as the text "-RESET ", with a space
    // appended like any other argument.
    auto later = startLater("-RESET");
    later->expectEndedWithoutWindow();

    EXPECT_EQ(handled(), QByteArray("-RESET ").toHex().toStdString() + "\n");
    // Byte-for-byte equal: the instance neither reset nor rewrote its settings.
    EXPECT_EQ(testing_support::readBytes(firstSettings()), before);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(laterSettings())));
}

TEST_F(InstanceHandover, StartDuringTheSplashIsHeldUntilTheMainWindowIsShown)
{
    // A 1.5 s splash overrides SetUp's 0, so the later start arrives while the instance has
    // reported only SPLASH.
    m_env.insert(QStringLiteral("ORVANE_SPLASH_SECONDS"), QStringLiteral("1.5"));
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("SPLASH"));

    auto later = startLater("early");
    later->expectEndedWithoutWindow();
    // The later start ended only after the handling, because its line is already in the handled
    // file.
    EXPECT_EQ(handled(), QByteArray("early ").toHex().toStdString() + "\n");
    ASSERT_TRUE(first->waitForLine(textLine("early ")));
    // ACTIVATE and TEXT follow READY, so the request was held until the main window was shown.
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
    // Waits until all but one have ended and exactly one has reported READY.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return count([](const Program& program) { return program.finished(); }) ==
                       static_cast<std::ptrdiff_t>(programs.size()) - 1 &&
                   count([](const Program& program) { return program.hasLine("READY"); }) == 1;
        },
        kProgramTimeoutMs));

    // The one still running is the instance; every other must have ended like a later start, and
    // the instance must show each of their arguments as a TEXT line, but not its own.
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
    // Only one splash in the instance, so it started only once.
    EXPECT_EQ(firstProgram->lines().count("SPLASH"), 1);
}

TEST_F(InstanceHandover, CrashedFirstLeavesNothingThatStopsTheNextStart)
{
    // Makes the helper abort right after READY, leaving its lock file and socket behind.
    m_env.insert(QStringLiteral("ORVANE_HELPER_CRASH"), QStringLiteral("1"));
    auto crashed = start("first");
    ASSERT_TRUE(crashed->waitForLine("READY"));
    ASSERT_TRUE(crashed->waitForExit());
    EXPECT_EQ(crashed->process().exitStatus(), QProcess::CrashExit);
    // Its lock file and socket are still there, in the private runtime folder and nowhere else.
    const auto left = testing_support::listNames(folder("runtime"));
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) { return name.starts_with("Orvane"); }),
              2)
        << left.size();
    // Nothing was put in the temporary folder.
    EXPECT_EQ(testing_support::listNames(folder("tmp")), std::vector<std::string>());
    // Removed so that the next start runs normally.
    m_env.remove(QStringLiteral("ORVANE_HELPER_CRASH"));

    // A fresh first start becomes the instance despite the leftovers and still takes hand-overs.
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    auto later = startLater("after the crash");
    later->expectEndedWithoutWindow();
    ASSERT_TRUE(first->waitForLine(textLine("after the crash ")));
}

namespace {

// One case: a name for the test's suffix, the arguments given to a first start, and whether its
// settings must come back as the defaults.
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
    // Custom settings before the start let a reset be told apart from leaving the file alone.
    writeSettings(firstSettings(), customSettings());
    auto first = start("first", GetParam().arguments);
    ASSERT_TRUE(first->waitForLine("READY"));
    // Checked after READY, by which point the start-up has already done any reset.
    EXPECT_EQ(readSettings(firstSettings()),
              GetParam().resets ? kDefaultSettings : customSettings());
}

// Only a lone argument equal to -RESET in any letter case resets; quotes, a leading space, a
// second argument or no argument leave the settings as written.
INSTANTIATE_TEST_SUITE_P(FirstStart, InstanceResetSwitch,
                         ::testing::Values(ResetCase{"UpperCase", {"-RESET"}, true},
                                           ResetCase{"LowerCase", {"-reset"}, true},
                                           ResetCase{"MixedCase", {"-ReSeT"}, true},
                                           ResetCase{"Quoted", {"\"-RESET\""}, false},
                                           ResetCase{"LeadingSpace", {" -RESET"}, false},
                                           ResetCase{"WithAPath", {"-RESET", "/tmp"}, false},
                                           ResetCase{"None", {}, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
