// Linux: what the file managers' context-menu entry starts reaches one running copy. The entry
// starts one copy of the program per selected item, all at once; each hands its path over to the
// copy that runs (real processes of the helper program, see instance_helper.cpp).

#include "instance/command_line.h"
#include "instance_programs.h"
#include "platform/registry_file_managers.h"
#include "settings/context_class.h"
#include "support/scoped_env_posix.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using instance_testing::kProgramTimeoutMs;
using instance_testing::Program;

namespace {

class ContextMenuStarts : public instance_testing::InstancePrograms
{
protected:
    void SetUp() override
    {
        InstancePrograms::SetUp();
        // Hand-overs are handled at once here: hundreds of them are waited for.
        m_env.remove(QStringLiteral("ORVANE_HELPER_HANDLED"));
    }

    // The paths handed over to the running copy so far, as its list takes them.
    static std::vector<std::string> listed(const Program& program)
    {
        std::vector<std::string> paths;
        for (const QByteArray& line : program.lines()) {
            if (line.startsWith("TEXT "))
                paths.push_back(
                    instance::PathArgumentTarget(QByteArray::fromHex(line.mid(5)).toStdString()));
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    static std::size_t handOvers(const Program& program)
    {
        const auto lines = program.lines();
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [](const QByteArray& line) { return line.startsWith("TEXT "); }));
    }
};

TEST_F(ContextMenuStarts, TheScriptListsExactlyTheSelectedFilesInTheRunningCopy)
{
    const std::string first = m_root.file("a b.txt");
    const std::string second = m_root.file("\"quoted\".txt");
    testing_support::writeBytes(first, "1");
    testing_support::writeBytes(second, "2");

    const auto running = start("first");
    ASSERT_TRUE(running->waitForLine("READY"));
    {
        testing_support::ScopedEnv data("XDG_DATA_HOME", m_root.file("data"));
        ASSERT_TRUE(
            platform::installFileManagerMenu(kContextMenuCaption, folder("later") + "/orvane"));
    }
    QProcess script;
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"),
               QString::fromStdString(first + "\n" + second + "\n"));
    script.setProcessEnvironment(env);
    script.start(QString::fromStdString(m_root.file("data/nautilus/scripts/Shred with Orvane")),
                 {});
    ASSERT_TRUE(script.waitForFinished(kProgramTimeoutMs));
    EXPECT_EQ(script.exitCode(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return handOvers(*running) == 2; }, kProgramTimeoutMs));
    EXPECT_EQ(listed(*running), (std::vector<std::string>{second, first}));
}

// The running copy takes hand-overs once its main window shows: at once, or after the program's
// two-second splash.
class ManyStarts : public ContextMenuStarts, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ManyStarts, TwoHundredStartsAtOnceLeaveEveryPathInOneWindow)
{
    // As a file manager starts the program for a selection of 200 items with no copy running.
    constexpr int kStarts = 200;
    m_env.insert(QStringLiteral("ORVANE_SPLASH_SECONDS"), QString::fromLatin1(GetParam()));
    std::vector<std::unique_ptr<Program>> programs;
    std::vector<std::string> paths;
    for (int i = 0; i < kStarts; ++i) {
        paths.push_back(m_root.file("item " + std::to_string(i)));
        testing_support::writeBytes(paths.back(), "x");
    }
    for (const std::string& path : paths)
        programs.push_back(start("later", {QString::fromStdString(path)}));

    const auto finished = [&] {
        return std::count_if(programs.begin(), programs.end(),
                             [](const auto& program) { return program->finished(); });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished() >= kStarts - 1; }, 3 * kProgramTimeoutMs))
        << finished() << " of " << kStarts << " ended";

    std::vector<Program*> windows;
    std::set<std::string> expected(paths.begin(), paths.end());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (programs[i]->finished()) {
            programs[i]->expectEndedWithoutWindow();
        } else {
            windows.push_back(programs[i].get());
            expected.erase(paths[i]); // its own path is its command line, not a hand-over
        }
    }
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return handOvers(*windows.front()) >= expected.size(); },
                                kProgramTimeoutMs));
    const std::vector<std::string> got = listed(*windows.front());
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
    EXPECT_EQ(got.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(NoSplash, ManyStarts, ::testing::Values("0"));
// The starts come while the running copy still shows its splash: every request waits for the
// main window.
INSTANTIATE_TEST_SUITE_P(AfterTheSplash, ManyStarts, ::testing::Values("2"));

} // namespace
