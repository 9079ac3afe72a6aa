/*
 * Drives ShredRun through the calls a window makes (windowOpened, Button2Click, closeRequested,
 * setAutoStart) against real files in a temporary folder, a FileList whose rows are logged in a
 * RowLog, and a ViewLog that records what the run shows. ViewLog's onYield and onCurrentValue
 * hooks run test code in the middle of a run, so a pause, a close, a second click or a late entry
 * can be injected at a chosen moment. Each test then checks the run's state and counters, the
 * files left on disk, the list's entries and the rows still shown. The static helpers
 * CalculateTime and TimeLeftText, and RunningTime, are also checked on their own.
 */
#include "platform/file_ops.h"
#include "run_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

using run::RunState;
using run::ShredRun;
using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

class ShredRunTest : public ::testing::Test
{
protected:
    // The list is wired to the row log before any entry is added, so every row it shows or removes
    // is visible in m_rows.keys for the checks below.
    void SetUp() override { m_list.setRows(&m_rows); }

    // Writes the file and lists it; the default content "data" is 4 bytes, which is where totals
    // such as 12 for three shreds come from. EXPECT rather than ASSERT lets a failed add be
    // reported without leaving the helper early.
    std::string file(const std::string& name, const std::string& content = "data")
    {
        const std::string path = m_dir.file(name);
        writeBytes(path, content);
        EXPECT_TRUE(m_list.AddFileToList(path));
        return path;
    }

    // Lists a folder entry at a fresh directory under the temporary folder and returns its path.
    std::string folder(const std::string& name)
    {
        const std::string path = m_dir.file(name);
        platform::removeEmptyDirectory(path);
        std::filesystem::create_directories(path);
        EXPECT_TRUE(m_list.AddFolderEntry(path));
        return path;
    }

    TempDir m_dir;
    // Declared before m_list so it is destroyed after it: the list keeps a pointer to these rows
    // from SetUp until its own destruction.
    RowLog m_rows;
    filelist::FileList m_list;
    ViewLog m_view;
};

} // namespace

// An empty listed folder is removed; a listed folder that still holds an unlisted file stays,
// counts as one error and keeps its row.
TEST_F(ShredRunTest, OnlyFolderEntriesRemovesTheEmptyOnesAndCountsTheRest)
{
    // SHREDCONFIRM false skips the question, so the run starts on the click.
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    const std::string empty = folder("empty");
    const std::string full = folder("full");
    writeBytes(full + platform::pathSeparator() + "keep.txt", "x");

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    run.Button2Click();

    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), 0);
    EXPECT_EQ(run.deletedFolders(), 1);
    EXPECT_EQ(run.errors(), 1);
    EXPECT_FALSE(platform::pathExists(empty));
    EXPECT_TRUE(platform::pathExists(full));
    EXPECT_EQ(m_rows.keys, std::vector<std::string>{full});
    EXPECT_EQ(m_list.ItemCount(), 1);
    EXPECT_EQ(m_view.states.back(), RunState::Finished);
}

// The view answers the question with Cancel: the run ends Declined, the window closes once, and
// file, entry and row are all left as they were.
TEST_F(ShredRunTest, ConfirmationAnsweredCancelTouchesNothing)
{
    // SHREDCONFIRM is left at its default here, and the run asks (questions is 1 below).
    const ShredSettings settings{.METHOD = 0};
    const std::string a = file("a.txt", "secret");
    m_view.answerOk = false;

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    run.Button2Click();

    EXPECT_EQ(m_view.questions, 1);
    EXPECT_EQ(run.state(), RunState::Declined);
    EXPECT_EQ(m_view.closed, 1);
    EXPECT_EQ(readBytes(a), "secret");
    EXPECT_EQ(m_list.Entries().Count(), 1);
    EXPECT_EQ(m_rows.keys.size(), 1u);
}

// With REMOVEFILES and ERASEFILE off, entries stay listed after shredding, so continuing starts
// over them: a is done before the pause, then a and b again, giving 3 files and 3 x 4 = 12 bytes.
TEST_F(ShredRunTest, PauseAndContinueShredsAnEntryThatStayedListedAgain)
{
    const ShredSettings settings{.METHOD = 0,
                                 .ERASEFILE = false,
                                 .SHREDCONFIRM = false,
                                 .REMOVEFILES = false,
                                 .RENAMEFILE = false};
    const std::string a = file("a.txt");
    const std::string b = file("b.txt");

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    bool paused = false;
    // onYield runs at each point where the run yields to the view; the first yield after one file
    // is done pauses, and the flag keeps it to one pause.
    m_view.onYield = [&] {
        if (!paused && run.state() == RunState::Running && run.shreddedFiles() == 1) {
            paused = true;
            // A click while running pauses.
            run.Button2Click();
        }
    };
    run.Button2Click();
    ASSERT_EQ(run.state(), RunState::Paused);
    EXPECT_EQ(run.shreddedFiles(), 1);
    // The window was locked when the run started and unlocked when it paused.
    EXPECT_EQ(m_view.locks, (std::vector<bool>{true, false}));

    run.Button2Click();
    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), 3);
    EXPECT_EQ(run.totalSize(), 12);
    EXPECT_EQ(m_list.Entries().Count(), 2);
    EXPECT_EQ(listNames(m_dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// With files removed as they are shredded, a paused run resumes at the next listed entry: after
// the pause 2 of 3 remain, after continuing none, with no file done twice.
TEST_F(ShredRunTest, PauseWithRemoveFilesGoesOnWithTheNextEntry)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    file("a.txt");
    file("b.txt");
    file("c.txt");

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    bool paused = false;
    m_view.onYield = [&] {
        if (!paused && run.shreddedFiles() == 1) {
            paused = true;
            run.Button2Click();
        }
    };
    run.Button2Click();
    ASSERT_EQ(run.state(), RunState::Paused);
    EXPECT_EQ(m_list.Entries().Count(), 2);

    run.Button2Click();
    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), 3);
    EXPECT_EQ(run.errors(), 0);
    EXPECT_TRUE(listNames(m_dir.path()).empty());
    EXPECT_TRUE(m_rows.keys.empty());
    EXPECT_EQ(m_list.ItemCount(), 0);
}

// Analyze mode counts the file without changing it and leaves the folder in place.
TEST_F(ShredRunTest, AnalyzeModeCountsFilesKeepsRowsAndRemovesNoFolder)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false, .ANALYZEMODE = true};
    const std::string a = file("a.txt", "keep");
    const std::string sub = folder("sub");

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    run.Button2Click();

    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), 1);
    EXPECT_EQ(run.deletedFolders(), 0);
    EXPECT_EQ(run.errors(), 0);
    EXPECT_EQ(readBytes(a), "keep");
    EXPECT_TRUE(platform::isDirectory(sub));
    // The file's entry left the run; the folder's stayed; both rows stay.
    EXPECT_EQ(m_list.Entries().Count(), 1);
    EXPECT_EQ(m_rows.keys.size(), 2u);
    EXPECT_EQ(m_list.ItemCount(), 1);
}

// A folder inside another listed folder, each holding one listed file: both files are shredded,
// then both folders, now empty, are removed, so nothing is left.
TEST_F(ShredRunTest, NestedEmptyFoldersAreRemovedBottomUpWithTheirFiles)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    const char sep = platform::pathSeparator();
    // The directories are made first, since file() writes straight into the path.
    std::filesystem::create_directories(m_dir.file(std::string("A") + sep + "X"));
    file(std::string("A") + sep + "X" + sep + "x1");
    file(std::string("A") + sep + "a1");
    // The inner folder is listed before its parent.
    ASSERT_TRUE(m_list.AddFolderEntry(m_dir.file(std::string("A") + sep + "X")));
    ASSERT_TRUE(m_list.AddFolderEntry(m_dir.file("A")));

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    run.Button2Click();

    EXPECT_EQ(run.shreddedFiles(), 2);
    EXPECT_EQ(run.deletedFolders(), 2);
    EXPECT_EQ(run.errors(), 0);
    EXPECT_TRUE(listNames(m_dir.path()).empty());
    EXPECT_EQ(m_list.ItemCount(), 0);
}

// A listed file deleted before the run counts as an error and keeps its entry and row; the next
// file is still shredded.
TEST_F(ShredRunTest, AFileThatVanishedIsAnErrorAndTheRunGoesOn)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    const std::string gone = file("gone.txt");
    file("b.txt");
    // Removed after listing, so the entry exists but the file does not.
    ASSERT_TRUE(platform::removeFile(gone));

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    run.Button2Click();

    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), 1);
    EXPECT_EQ(run.errors(), 1);
    EXPECT_EQ(m_rows.keys, std::vector<std::string>{gone});
    EXPECT_EQ(m_list.Entries().Count(), 1);
}

// A close request between files ends the run after the first one: two files stay on disk and
// listed, the window closes once and is left unlocked.
TEST_F(ShredRunTest, ClosingTheFrameWhileRunningStopsAfterTheCurrentFile)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    file("a.txt");
    file("b.txt");
    file("c.txt");

    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    m_view.onYield = [&] {
        if (run.state() == RunState::Running && run.shreddedFiles() == 1)
            run.closeRequested();
    };
    run.Button2Click();

    EXPECT_EQ(run.shreddedFiles(), 1);
    EXPECT_EQ(m_view.closed, 1);
    EXPECT_EQ(listNames(m_dir.path()).size(), 2u);
    EXPECT_EQ(m_list.ItemCount(), 2);
    EXPECT_EQ(m_view.locks.back(), false);
}

// With auto start, windowOpened runs the whole job itself, and the default confirmation is still
// asked once.
TEST_F(ShredRunTest, AutoStartRunsWhenTheWindowOpensAndStillAsks)
{
    const ShredSettings settings{.METHOD = 0};
    file("a.txt");
    ShredRun run(m_list, m_view, settings);
    run.setAutoStart(true);
    run.windowOpened();
    EXPECT_EQ(m_view.questions, 1);
    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), 1);
}

// An 8-byte file with renaming off, so only the overwrite reports progress.
TEST_F(ShredRunTest, ProgressOfTheCurrentFileFollowsTheEngine)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false, .RENAMEFILE = false};
    file("eight", "12345678");
    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    run.Button2Click();
    // Reset on open, 1 when the file starts, then the engine's percentages.
    EXPECT_EQ(m_view.currentValues,
              (std::vector<std::int32_t>{0, 1, 0, 12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(m_view.totalMax, 0);
    EXPECT_EQ(m_view.totalValue, 1);
}

// Seconds become hours, minutes and seconds, e.g. 187 = 3 min 7 s gives 00:03:07; hours grow past
// two digits up to 32767, and 32768 hours or a negative count give "Error".
TEST(CalculateTime, FormatsHoursMinutesAndSeconds)
{
    EXPECT_EQ(ShredRun::CalculateTime(0), "00:00:00");
    EXPECT_EQ(ShredRun::CalculateTime(187), "00:03:07");
    EXPECT_EQ(ShredRun::CalculateTime(123 * 3600 + 5), "123:00:05");
    EXPECT_EQ(ShredRun::CalculateTime(32767LL * 3600 + 3599), "32767:59:59");
    EXPECT_EQ(ShredRun::CalculateTime(32768LL * 3600), "Error");
    EXPECT_EQ(ShredRun::CalculateTime(-1), "Error");
}

// A close that arrives in the yield of UpdateScreen, before the loop is on the stack, must not be
// followed by a run in a window that is gone.
enum class CloseMoment
{
    // The close arrives while the state is still Ready, inside the yield of the auto start that
    // windowOpened begins.
    OnOpenWithAutoStart,
    // The close arrives at the first yield after Start, once one status text has been shown.
    OnStart,
    // The run is paused after the first file, and the close arrives on the first yield after
    // continuing.
    OnContinue,
};

// Reuses the fixture's folder, list and logs for each close moment.
class ShredRunCloseBeforeLoop : public ShredRunTest,
                                public ::testing::WithParamInterface<CloseMoment>
{
};

// Whatever the moment, the window closes once, no question is asked, and only the file done before
// a pause is shredded; b always stays whole.
TEST_P(ShredRunCloseBeforeLoop, ShredsNothingMoreAfterTheWindowClosed)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    const std::string a = file("a.txt", "first");
    const std::string b = file("b.txt", "second");
    const CloseMoment moment = GetParam();

    ShredRun run(m_list, m_view, settings);
    // Only the first moment relies on windowOpened to start the run.
    run.setAutoStart(moment == CloseMoment::OnOpenWithAutoStart);
    bool paused = false;
    m_view.onYield = [&] {
        switch (moment) {
        case CloseMoment::OnOpenWithAutoStart:
            if (run.state() == RunState::Ready)
                run.closeRequested();
            break;
        case CloseMoment::OnStart:
            if (run.state() == RunState::Running && m_view.statusTexts.size() == 1)
                run.closeRequested();
            break;
        case CloseMoment::OnContinue:
            if (!paused && run.shreddedFiles() == 1) {
                paused = true;
                run.Button2Click();
            } else if (paused && run.state() == RunState::Running) {
                run.closeRequested();
            }
            break;
        }
    };
    run.windowOpened();
    // The other moments start with a click.
    if (moment != CloseMoment::OnOpenWithAutoStart)
        run.Button2Click();
    if (moment == CloseMoment::OnContinue) {
        ASSERT_EQ(run.state(), RunState::Paused);
        run.Button2Click();
    }

    EXPECT_EQ(m_view.closed, 1);
    EXPECT_EQ(m_view.questions, 0);
    // Only the continue case gets a file done before the close.
    const bool firstShredded = moment == CloseMoment::OnContinue;
    EXPECT_EQ(run.shreddedFiles(), firstShredded ? 1 : 0);
    EXPECT_EQ(platform::pathExists(a), !firstShredded);
    EXPECT_EQ(readBytes(b), "second");
    EXPECT_EQ(m_list.Entries().Count(), firstShredded ? 1 : 2);
}

// Test names must be identifiers, so each moment gets a fixed name; the return after the switch
// covers any value outside the three listed.
INSTANTIATE_TEST_SUITE_P(Moments, ShredRunCloseBeforeLoop,
                         ::testing::Values(CloseMoment::OnOpenWithAutoStart, CloseMoment::OnStart,
                                           CloseMoment::OnContinue),
                         [](const ::testing::TestParamInfo<CloseMoment>& param) {
                             switch (param.param) {
                             case CloseMoment::OnOpenWithAutoStart:
                                 return "OnOpenWithAutoStart";
                             case CloseMoment::OnStart:
                                 return "OnStart";
                             case CloseMoment::OnContinue:
                                 return "OnContinue";
                             }
                             return "Unknown";
                         });

// Start pressed by hand while an automatic start is still pending: one run, and its summary stays.
TEST_F(ShredRunTest, StartPressedWhileOpeningWithAutoStartRunsOnceAndKeepsTheSummary)
{
    // A click arrives while the auto start is still Ready: one run happens, it finishes, and the
    // window stays open with its summary.
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    file("a.txt");
    ShredRun run(m_list, m_view, settings);
    run.setAutoStart(true);
    m_view.onYield = [&] {
        if (run.state() == RunState::Ready)
            run.Button2Click();
    };
    run.windowOpened();

    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), 1);
    EXPECT_EQ(m_view.closed, 0);
}

// A method that would write nothing refuses the run before the confirmation: the reason names
// the value, the window closes, and every file stays listed and whole.
TEST_F(ShredRunTest, SettingsThatWriteNothingRefuseTheRun)
{
    // Two refusals: METHOD 7, and METHOD 4 with zero passes; each reason must name the value that
    // caused it.
    for (const auto& [method, passes, reason] :
         {std::tuple{7, 4, "METHOD is 7"}, std::tuple{4, 0, "RANDOMTIMES is 0"}}) {
        ShredSettings s = ShredSettings{.METHOD = 0};
        s.METHOD = method;
        s.RANDOMTIMES = passes;
        const std::string path = file("keep.txt", "whole");
        // A fresh view per case, so refusals, questions and closes start at zero.
        ViewLog view;
        ShredRun run(m_list, view, s);
        run.windowOpened();
        run.Button2Click();

        ASSERT_EQ(view.refusals.size(), 1u);
        EXPECT_NE(view.refusals[0].find(reason), std::string::npos) << view.refusals[0];
        EXPECT_EQ(view.questions, 0);
        EXPECT_EQ(view.closed, 1);
        EXPECT_EQ(readBytes(path), "whole");
        EXPECT_EQ(m_rows.keys, std::vector<std::string>{path});
        // Clears the list so the next case's row check sees only its own path.
        m_list.RemoveListItems(true);
    }
}

// What arrives while the run is open (a later start's hand-over, a drop) was never confirmed:
// the run leaves it whole and listed.
TEST_F(ShredRunTest, EntriesThatArriveDuringTheRunWaitForTheNextRun)
{
    // A thousand confirmed files keep the run busy long enough to add one while it works.
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    constexpr int kConfirmed = 1000;
    for (int i = 0; i < kConfirmed; ++i)
        file("f" + std::to_string(i));
    const std::string late = m_dir.file("handed-over.txt");
    writeBytes(late, "arrived late");
    bool added = false;
    m_view.onYield = [&] {
        // The late file is added once, when 990 confirmed entries remain; it must stay whole and
        // listed while all 1000 are shredded.
        if (!added && m_list.Entries().Count() == kConfirmed - 10)
            added = m_list.AddFileToList(late);
    };
    ShredRun run(m_list, m_view, settings);
    run.windowOpened();
    run.Button2Click();

    ASSERT_TRUE(added);
    EXPECT_EQ(run.state(), RunState::Finished);
    EXPECT_EQ(run.shreddedFiles(), kConfirmed);
    EXPECT_EQ(run.errors(), 0);
    EXPECT_EQ(readBytes(late), "arrived late");
    EXPECT_EQ(m_rows.keys, std::vector<std::string>{late});
    EXPECT_EQ(listNames(m_dir.path()), std::vector<std::string>{"handed-over.txt"});
}

// A click that arrives while a file is overwritten (a timer's, since the window takes no input
// then) is held until the file ends and acted on between files: the file in progress is finished,
// the next one is not started.
TEST_F(ShredRunTest, AClickDuringAnOverwriteIsHeldUntilTheFileEnds)
{
    // Runs the same case once with a pause click and once with a close request.
    for (const bool close : {false, true}) {
        const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
        const std::string a = file("a.txt", "0123456789");
        const std::string b = file("b.txt", "0123456789");
        ViewLog view;
        ShredRun run(m_list, view, settings);
        bool clicked = false;
        view.onCurrentValue = [&](std::int32_t value) {
            // Skips the reset and start values (0 and 1) and the early percentages, so the click
            // lands halfway through a's overwrite.
            if (clicked || value < 50)
                return;
            clicked = true;
            if (close)
                run.closeRequested();
            else
                run.Button2Click();
            // The click is only acknowledged: the run stays Running and the window open until a is
            // done.
            EXPECT_EQ(run.state(), RunState::Running) << close;
            EXPECT_EQ(view.closed, 0) << close;
            // Acknowledged at once.
            ASSERT_FALSE(view.notices.empty());
            EXPECT_EQ(view.notices.back(),
                      close ? "Stopping after this file\u2026" : "Pausing after this file\u2026");
        };
        run.windowOpened();
        run.Button2Click();

        ASSERT_TRUE(clicked);
        // a was finished and b never started.
        EXPECT_FALSE(platform::pathExists(a)) << close;
        EXPECT_EQ(readBytes(b), "0123456789") << close;
        // A held close leaves the state Running but closes the window; a held pause ends Paused.
        EXPECT_EQ(run.state(), close ? RunState::Running : RunState::Paused) << close;
        if (!close) {
            EXPECT_EQ(view.notices.back(), "Paused");
        }
        EXPECT_EQ(view.closed, close ? 1 : 0) << close;
        // Clears the list and b so the next case can reuse the names.
        m_list.RemoveListItems(true);
        platform::removeFile(b);
    }
}

// Before Start the window says what the run will do.
TEST_F(ShredRunTest, PlanSaysWhatTheRunWillDo)
{
    // Plan: 10 + 20 = 30 bytes over 2 files and 1 folder, with default settings giving DOD and 3
    // passes.
    file("a.txt", std::string(10, 'a'));
    file("b.txt", std::string(20, 'b'));
    folder("sub");
    ShredRun dod(m_list, m_view, ShredSettings{});
    dod.windowOpened();
    EXPECT_EQ(m_view.plan, "2 files, 1 folder, 30 Bytes, DOD 5220.22-M, 3 passes");
    m_list.RemoveListItems(true);

    file("c.txt", std::string(5, 'c'));
    ViewLog view;
    ShredRun custom(m_list, view,
                    ShredSettings{.METHOD = 4, .ANALYZEMODE = true, .RANDOMTIMES = 1});
    custom.windowOpened();
    EXPECT_EQ(view.plan, "1 file, 5 Bytes, Custom, 1 pass\nAnalyze mode: nothing will be changed");
}

// Default settings give three passes, each announced as pass/total.
TEST_F(ShredRunTest, EveryPassOfAFileIsAnnounced)
{
    file("a.txt", "abc");
    ShredRun run(m_list, m_view, ShredSettings{.SHREDCONFIRM = false});
    run.windowOpened();
    run.Button2Click();
    EXPECT_EQ(m_view.passes, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
}

// The estimate's speed is work per second at work: a pause does not count.
TEST(ShredRunTimeLeft, PausesAreLeftOutOfTheRunningTime)
{
    using namespace std::chrono_literals;
    // Start at 0 s; a pause at 10 s stops the clock, and a second pause at 20 s changes nothing,
    // so at 50 s elapsed is 10 s. Resuming at 70 s (the repeat at 75 s is ignored) gives 10 + 10 =
    // 20 s at 80 s; start at 100 s resets to zero.
    const run::RunningTime::Clock::time_point t0{};
    run::RunningTime time;
    time.start(t0);
    EXPECT_EQ(time.elapsed(t0 + 10s), 10s);
    time.pause(t0 + 10s);
    time.pause(t0 + 20s);
    EXPECT_EQ(time.elapsed(t0 + 50s), 10s);
    time.resume(t0 + 70s);
    time.resume(t0 + 75s);
    EXPECT_EQ(time.elapsed(t0 + 80s), 20s);
    time.start(t0 + 100s);
    EXPECT_EQ(time.elapsed(t0 + 101s), 1s);
}

// Estimates round up and never go below 1 second: 61 s is 2 minutes, 3599 s is 1 hour, and 7500 s
// is exactly 2 hours 5 minutes.
TEST(ShredRunTimeLeft, RoundsUpToTheUnitThatFits)
{
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "About 1 second left"},           {40, "About 40 seconds left"},
        {60, "About 1 minute left"},          {61, "About 2 minutes left"},
        {3599, "About 1 hour left"},          {3600, "About 1 hour left"},
        {3660, "About 1 hour 1 minute left"}, {7500, "About 2 hours 5 minutes left"},
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(ShredRun::TimeLeftText(seconds), text) << seconds;
}
