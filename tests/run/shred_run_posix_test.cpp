/*
 * Runs whole shred runs on Linux against files whose kind or location changes after they were
 * listed, then checks the run's counters, its failure list, the rows RowLog still holds and what
 * is left on disk. Each test fills a FileList and builds a ShredRun over a ViewLog with METHOD 0
 * and confirmation off. It then calls windowOpened followed by Button2Click and expects the run to
 * end Finished. The view's onYield hook lets a test change the filesystem between two entries of
 * the same run.
 */
#include "platform/file_ops.h"
#include "run_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

// A listed file that turned into a FIFO cannot be shredded: one error for it, one for its folder
// that is not empty, and the run finishes.
TEST(ShredRunPosix, FolderWhoseFileFailedStaysAndCountsAnError)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    TempDir dir;
    RowLog rows;
    filelist::FileList list(&rows);
    const std::string sub = dir.file("sub");
    std::filesystem::create_directories(sub);
    const std::string fifo = sub + "/pipe";
    // Listed as a regular file first, then replaced by a FIFO with the same name, so the run meets
    // a kind of file it did not list.
    writeBytes(fifo, "x");
    ASSERT_TRUE(list.AddFileToList(fifo));
    ASSERT_TRUE(list.AddFolderEntry(sub));
    ASSERT_TRUE(platform::removeFile(fifo));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    ViewLog view;
    run::ShredRun run(list, view, settings);
    run.windowOpened();
    run.Button2Click();

    EXPECT_EQ(run.state(), run::RunState::Finished);
    EXPECT_EQ(run.errors(), 2);
    EXPECT_EQ(run.deletedFolders(), 0);
    EXPECT_TRUE(platform::pathExists(fifo));
    // Both rows stay, the FIFO's and its folder's, since neither one was removed.
    EXPECT_EQ(rows.keys.size(), 2u);
}

// The folder of listed files swapped for a link to another user's folder between two files of
// the run: the rest of the run touches nothing behind the link, and neither removes the folder.
TEST(ShredRunPosix, FolderSwappedForALinkDuringTheRunIsNeverFollowed)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    TempDir dir;
    RowLog rows;
    filelist::FileList list(&rows);
    fs::create_directories(dir.file("tree/sub"));
    fs::create_directories(dir.file("victim"));
    for (const char* name : {"a.txt", "b.txt"}) {
        writeBytes(dir.file("tree/sub/") + name, "mine");
        writeBytes(dir.file("victim/") + name, "victim's own");
        ASSERT_TRUE(list.AddFileToList(dir.file("tree/sub/") + name));
    }
    ASSERT_TRUE(list.AddFolderEntry(dir.file("tree/sub")));

    ViewLog view;
    bool swapped = false;
    // Runs at each yield; the first time a.txt is gone, the real folder is moved away and a link
    // to victim takes its path, and this happens only once.
    view.onYield = [&] {
        if (swapped || fs::exists(dir.file("tree/sub/a.txt")))
            return;
        swapped = true;
        fs::rename(dir.file("tree/sub"), dir.file("moved"));
        fs::create_directory_symlink(dir.file("victim"), dir.file("tree/sub"));
    };
    run::ShredRun run(list, view, settings);
    run.windowOpened();
    run.Button2Click();

    ASSERT_TRUE(swapped);
    EXPECT_EQ(run.state(), run::RunState::Finished);
    // Only a.txt, shredded before the swap, counts as shredded.
    EXPECT_EQ(run.shreddedFiles(), 1);
    EXPECT_EQ(run.errors(), 2); // b.txt and the folder
    EXPECT_EQ(listNames(dir.file("victim")), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(readBytes(dir.file("victim/a.txt")), "victim's own");
    EXPECT_EQ(readBytes(dir.file("victim/b.txt")), "victim's own");
    EXPECT_EQ(readBytes(dir.file("moved/b.txt")), "mine");
    EXPECT_TRUE(fs::is_symlink(dir.file("tree/sub")));
    // The rows of the failed b.txt and of the folder remain, while a.txt's row was removed.
    EXPECT_EQ(rows.keys,
              (std::vector<std::string>{dir.file("tree/sub/b.txt"), dir.file("tree/sub")}));
}

// Every entry that counts as an error is listed with the system's reason or ours, so that the
// user learns which files survived and why.
TEST(ShredRunPosix, FailuresAreListedWithTheirReasons)
{
    const ShredSettings settings{.METHOD = 0, .SHREDCONFIRM = false};
    TempDir dir;
    RowLog rows;
    filelist::FileList list(&rows);
    fs::create_directories(dir.file("kept/.git"));
    writeBytes(dir.file("kept/.env"), "x");
    fs::create_directories(dir.file("swapped"));
    writeBytes(dir.file("swapped/a.txt"), "a");
    writeBytes(dir.file("gone.txt"), "g");
    writeBytes(dir.file("pipe"), "p");
    for (const char* name : {"swapped/a.txt", "gone.txt", "pipe"})
        ASSERT_TRUE(list.AddFileToList(dir.file(name)));
    ASSERT_TRUE(list.AddFolderEntry(dir.file("kept")));
    // swapped is replaced by a different folder holding a different a.txt, so that entry no longer
    // matches what was listed.
    fs::rename(dir.file("swapped"), dir.file("moved"));
    fs::create_directories(dir.file("swapped"));
    writeBytes(dir.file("swapped/a.txt"), "other");
    fs::remove(dir.file("gone.txt"));
    fs::remove(dir.file("pipe"));
    // gone.txt has vanished and pipe has become a FIFO, so each of the three files fails for a
    // different reason.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);

    ViewLog view;
    run::ShredRun run(list, view, settings);
    run.windowOpened();
    run.Button2Click();

    ASSERT_EQ(run.failures().size(), 4u);
    EXPECT_EQ(run.errors(), 4);
    const auto reason = [&](const char* name) {
        for (const run::RunFailure& failure : run.failures()) {
            if (failure.path == dir.file(name))
                return failure.reason;
        }
        return std::string("not listed");
    };
    EXPECT_EQ(reason("swapped/a.txt"), "Changed since it was listed");
    EXPECT_EQ(reason("gone.txt"), "No such file or directory");
    EXPECT_EQ(reason("pipe"), "Not a regular file");
    const std::string kept = reason("kept");
    // kept still holds .git and .env, which stop its removal; the reason starts with their count
    // and names both.
    EXPECT_EQ(kept.rfind("Folder not removed: it still holds 2 hidden items (", 0), 0u) << kept;
    EXPECT_NE(kept.find(".git"), std::string::npos) << kept;
    EXPECT_NE(kept.find(".env"), std::string::npos) << kept;
    // The replacement a.txt must keep its own content.
    EXPECT_EQ(readBytes(dir.file("swapped/a.txt")), "other");
}
