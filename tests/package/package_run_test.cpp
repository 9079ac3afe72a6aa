/*
 * Tests that a shred run over a list holding a package file expands the package into the files it
 * names, shreds them with the other entries, and leaves the package file itself byte for byte
 * unchanged. The fixture writes a.txt, b.txt, c.txt and d/x.txt, saves a package naming c.txt and
 * the folder d, and lists a.txt, the package and b.txt in that order. runWith drives a run from
 * window opening to the end, and analyzed checks that the package was analyzed exactly once. The
 * third test drives the run itself so it can press pause from inside the analysis.
 */
#include "list/file_list.h"
#include "package/package_builder.h"
#include "platform/text.h"
#include "run/run_fixture.h"
#include "run/shred_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// A run over [a.txt, p.pbf, b.txt], the package naming c.txt and the folder d.
class PackageRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // d holds one file, x.txt, so the folder task adds exactly one file to the run.
        std::filesystem::create_directories(m_dir.file("d"));
        for (const std::string name : {"a.txt", "b.txt", "c.txt"})
            writeBytes(m_dir.file(name), "data of " + name);
        writeBytes(platform::joinPath(m_dir.file("d"), "x.txt"), "data of x.txt");

        // The first task carries only a path, c.txt; the second is a folder task on d, set through
        // SystemAction and Action.
        mod_packagebuilder::TaskList tasks;
        tasks.Add(mod_packagebuilder::PackageTask{.ActionPath = m_dir.file("c.txt")}, true);
        tasks.Add(mod_packagebuilder::PackageTask{.SystemAction = 1,
                                                  .Action = 1,
                                                  .ActionPath = m_dir.file("d")},
                  true);
        ASSERT_TRUE(mod_packagebuilder::SavePackage(tasks, m_dir.file("p.pbf")));
        // Kept so each test can check that the package file came through the run unchanged.
        m_package = readBytes(m_dir.file("p.pbf"));

        ASSERT_TRUE(m_list.AddFileToList(m_dir.file("a.txt")));
        // Only the package entry is added with the second argument true; the runs then analyze it
        // as a package.
        ASSERT_TRUE(m_list.AddFileToList(m_dir.file("p.pbf"), true));
        ASSERT_TRUE(m_list.AddFileToList(m_dir.file("b.txt")));
    }

    void runWith(const ShredSettings& settings)
    {
        // windowOpened must come before Button2Click, which starts the run; the run is expected to
        // reach Finished with no errors before Button2Click returns.
        run::ShredRun shredRun(m_list, m_view, settings);
        shredRun.windowOpened();
        shredRun.Button2Click();
        EXPECT_EQ(shredRun.state(), run::RunState::Finished);
        EXPECT_EQ(shredRun.errors(), 0);
        m_shredded = shredRun.shreddedFiles();
    }

    bool analyzed() const
    {
        // Exactly one "Analyzing package" status is required, so a package analyzed twice or not
        // at all fails the test.
        return std::count(m_view.statusTexts.begin(), m_view.statusTexts.end(),
                          "Analyzing package") == 1;
    }

    TempDir m_dir;
    filelist::FileList m_list;
    ViewLog m_view;
    std::string m_package;
    double m_shredded = 0;
};

TEST_F(PackageRunTest, PackageExpandsAndItsFilesAreShreddedWithTheRest)
{
    // SHREDCONFIRM is false so that no confirmation holds up the run.
    runWith(ShredSettings{.METHOD = 0, .SHREDCONFIRM = false});

    EXPECT_TRUE(analyzed());
    EXPECT_EQ(m_shredded, 4); // a, b, c, d/x
    // The package file itself is never shredded: its entry leaves the list.
    EXPECT_EQ(listNames(m_dir.path()), (std::vector<std::string>{"d", "p.pbf"}));
    // The folder task empties d but leaves the folder itself in place.
    EXPECT_TRUE(listNames(m_dir.file("d")).empty());
    EXPECT_EQ(readBytes(m_dir.file("p.pbf")), m_package);
    EXPECT_EQ(m_list.Entries().Count(), 0);
    EXPECT_EQ(m_list.ItemCount(), 0);
}

TEST_F(PackageRunTest, WithoutRemovingTheFirstFileIsShreddedAgainAfterTheExpansion)
{
    // With ERASEFILE, REMOVEFILES and RENAMEFILE off, every file stays under its own name, so its
    // overwritten contents can be read back; one pass of "Z" makes those contents predictable.
    runWith(ShredSettings{.METHOD = 4,
                          .ERASEFILE = false,
                          .SHREDCONFIRM = false,
                          .RANDOMTIMES = 1,
                          .RANDOMCHAR = "Z",
                          .REMOVEFILES = false,
                          .RENAMEFILE = false});

    EXPECT_TRUE(analyzed());
    EXPECT_EQ(m_shredded, 5); // a twice, then b, c, d/x
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(readBytes(m_dir.file(name)), std::string(std::string("data of ").size() + 5, 'Z'))
            << name;
    EXPECT_EQ(readBytes(platform::joinPath(m_dir.file("d"), "x.txt")), std::string(13, 'Z'));
    EXPECT_EQ(readBytes(m_dir.file("p.pbf")), m_package);
    // The package entry left; the files stay listed, the package's among them.
    std::vector<std::string> listed;
    for (const auto& entry : m_list.Entries())
        listed.push_back(platform::namePart(entry->FileName()));
    // The package's files, c.txt and x.txt, are listed after b.txt, while the package entry itself
    // is gone.
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "x.txt"}));
    EXPECT_EQ(m_list.ItemCount(), 4);
}

// Pause pressed while the package's folder is searched waits, as during an overwrite: the
// expansion completes and the run pauses after the next file.
TEST_F(PackageRunTest, PauseDuringTheAnalysisIsHeldUntilTheNextFile)
{
    // The run is built here rather than in runWith so the yield hook can be installed before the
    // run starts.
    run::ShredRun shredRun(m_list, m_view, ShredSettings{.METHOD = 0, .SHREDCONFIRM = false});
    bool pressed = false;
    // The hook presses Button2 once, the first time the latest status is "Analyzing package", that
    // is, while the package is being expanded.
    m_view.onYield = [&] {
        if (!pressed && !m_view.statusTexts.empty() &&
            m_view.statusTexts.back() == "Analyzing package") {
            pressed = true;
            shredRun.Button2Click();
        }
    };
    shredRun.windowOpened();
    shredRun.Button2Click();

    ASSERT_TRUE(pressed);
    EXPECT_EQ(shredRun.state(), run::RunState::Paused);
    EXPECT_NE(
        std::find(m_view.notices.begin(), m_view.notices.end(), "Pausing after this file\u2026"),
        m_view.notices.end());
    // The pause takes effect only after b.txt, the file that follows the expansion.
    EXPECT_EQ(shredRun.shreddedFiles(), 2); // a.txt, then b.txt after the expansion
    std::vector<std::string> listed;
    for (const auto& entry : m_list.Entries())
        listed.push_back(platform::namePart(entry->FileName()));
    // c.txt and x.txt came from the expansion and were not yet shredded when the run paused, so
    // they are still listed.
    EXPECT_EQ(listed, (std::vector<std::string>{"c.txt", "x.txt"}));
}

} // namespace
