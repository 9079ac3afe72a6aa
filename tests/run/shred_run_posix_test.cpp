#include "platform/file_ops.h"
#include "run_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using testing_support::TempDir;
using testing_support::writeBytes;

// A listed file that turned into a FIFO cannot be shredded: one error for it, one for its folder
// that is not empty, and the run finishes.
TEST(ShredRunPosix, FolderWhoseFileFailedStaysAndCountsAnError)
{
    SettingsFixture settings;
    settings.use(runSettings(true, true, true));
    TempDir dir;
    RowLog rows;
    shell::FileList list(&rows);
    const std::string sub = dir.file("sub");
    std::filesystem::create_directories(sub);
    const std::string fifo = sub + "/pipe";
    writeBytes(fifo, "x");
    ASSERT_TRUE(list.AddFileToList(fifo));
    ASSERT_TRUE(list.AddFolderEntry(sub));
    ASSERT_TRUE(platform::removeFile(fifo));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    ViewLog view;
    run::ShredRun run(list, view);
    run.windowOpened();
    run.Button2Click();

    EXPECT_EQ(run.state(), run::RunState::Finished);
    EXPECT_EQ(run.errors(), 2);
    EXPECT_EQ(run.deletedFolders(), 0);
    EXPECT_TRUE(platform::pathExists(fifo));
    EXPECT_EQ(rows.keys.size(), 2u);
}
