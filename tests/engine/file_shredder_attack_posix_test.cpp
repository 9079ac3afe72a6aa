// The shredder attacked as another local user, or a full disk, would: folders swapped for links
// after listing, files the user may not write, writes that fail half-way. In every case the file
// outside the chosen tree stays byte for byte, and a file that was not overwritten keeps its name.

#include "engine/file_shredder.h"
#include "platform/dir_handle.h"
#include "settings/shred_settings.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

ShredSettings everyStep()
{
    ShredSettings s = kDefaultSettings;
    s.RENAMEFILE = true;
    s.ERASEFILE = true;
    return s;
}

// A sparse file of length bytes whose last four bytes are "tail".
void writeSparseWithTail(const std::string& path, off_t length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "tail", 4, length - 4), 4);
    ::close(fd);
}

std::string lastBytes(const std::string& path, std::size_t count)
{
    const std::string all = readBytes(path);
    return all.size() < count ? all : all.substr(all.size() - count);
}

struct Swap
{
    const char* name;
    // Which folder of the chosen tree is swapped: its own folder or the one above.
    const char* swapped;
    // Swapped for a link to the victim's folder, or (same result by other means) for the
    // victim's folder itself, moved into place.
    bool link;
};

class SwappedFolder : public ::testing::TestWithParam<Swap>
{
};

} // namespace

TEST_P(SwappedFolder, AfterListingNothingOutsideTheTreeIsTouched)
{
    const Swap& row = GetParam();
    TempDir dir;
    fs::create_directories(dir.file("tree/sub"));
    writeBytes(dir.file("tree/sub/a.txt"), "mine");
    // The victim's folder mirrors the tree, so that either swap lands on a victim's file.
    fs::create_directories(dir.file("victim/sub"));
    writeBytes(dir.file("victim/a.txt"), "victim's own");
    writeBytes(dir.file("victim/sub/a.txt"), "victim's own");
    const platform::FileIdentity listed = platform::directoryIdentity(dir.file("tree/sub"));
    ASSERT_TRUE(listed.known());

    const std::string swapped = dir.file(row.swapped);
    fs::rename(swapped, swapped + ".old");
    if (row.link)
        fs::create_symlink(dir.file("victim"), swapped);
    else
        fs::rename(dir.file("victim"), swapped);
    const std::string victim = row.link ? dir.file("victim") : swapped;

    for (const platform::FileIdentity& identity : {listed, platform::FileIdentity{}}) {
        // Unknown identity: only a link can be refused, a moved folder cannot be told apart.
        if (!row.link && !identity.known())
            continue;
        std::string path = dir.file("tree/sub/a.txt");
        EXPECT_FALSE(engine::ShredListedFile(path, identity, everyStep(), nullptr));
        EXPECT_EQ(readBytes(victim + "/a.txt"), "victim's own");
        EXPECT_EQ(readBytes(victim + "/sub/a.txt"), "victim's own");
        EXPECT_EQ(listNames(victim), (std::vector<std::string>{"a.txt", "sub"}));
        EXPECT_EQ(listNames(victim + "/sub"), std::vector<std::string>{"a.txt"});
    }
}

INSTANTIATE_TEST_SUITE_P(, SwappedFolder,
                         ::testing::Values(Swap{"ParentForLink", "tree/sub", true},
                                           Swap{"ParentForOtherFolder", "tree/sub", false},
                                           Swap{"AncestorForLink", "tree", true},
                                           Swap{"AncestorForOtherFolder", "tree", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FolderRemoval, SwappedOrLinkedFolderIsNotRemoved)
{
    TempDir dir;
    fs::create_directories(dir.file("tree/empty"));
    fs::create_directories(dir.file("victim/empty"));
    const platform::FileIdentity listed = platform::directoryIdentity(dir.file("tree/empty"));
    fs::rename(dir.file("tree/empty"), dir.file("tree/was-empty"));
    fs::rename(dir.file("victim/empty"), dir.file("tree/empty"));
    EXPECT_FALSE(engine::RemoveListedFolder(dir.file("tree/empty"), listed, everyStep()));
    EXPECT_TRUE(fs::is_directory(dir.file("tree/empty")));

    fs::create_directory_symlink(dir.file("tree/was-empty"), dir.file("link"));
    EXPECT_FALSE(engine::RemoveListedFolder(dir.file("link"), {}, everyStep()));
    EXPECT_TRUE(fs::is_directory(dir.file("tree/was-empty")));
}

TEST(FolderRemoval, RenamedToAMeaninglessNameFirstAndKeptWhenNotEmpty)
{
    TempDir dir;
    fs::create_directories(dir.file("tree/secret-plans"));
    fs::create_directories(dir.file("tree/full"));
    writeBytes(dir.file("tree/full/.keep"), "k");
    // The parent's own records show what happened to the names: watch them.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.file("tree").c_str(), IN_MOVE | IN_DELETE), 0);

    EXPECT_TRUE(engine::RemoveListedFolder(
        dir.file("tree/secret-plans"), platform::directoryIdentity(dir.file("tree/secret-plans")),
        everyStep()));
    // A folder that still holds something is neither removed nor renamed.
    EXPECT_FALSE(engine::RemoveListedFolder(dir.file("tree/full"), {}, everyStep()));
    EXPECT_EQ(listNames(dir.file("tree")), std::vector<std::string>{"full"});
    EXPECT_EQ(readBytes(dir.file("tree/full/.keep")), "k");

    alignas(inotify_event) char buffer[4096];
    const ssize_t size = ::read(watch, buffer, sizeof buffer);
    ::close(watch);
    std::vector<std::pair<std::uint32_t, std::string>> events;
    for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        events.emplace_back(event->mask & ~std::uint32_t{IN_ISDIR},
                            event->len > 0 ? event->name : "");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], std::make_pair(std::uint32_t{IN_MOVED_FROM}, std::string("secret-plans")));
    EXPECT_EQ(events[1].first, std::uint32_t{IN_MOVED_TO});
    EXPECT_EQ(events[2], std::make_pair(std::uint32_t{IN_DELETE}, events[1].second));
    EXPECT_EQ(events[1].second.find("secret"), std::string::npos);
    EXPECT_EQ(events[1].second.size() - events[1].second.rfind('.'), 4u) << events[1].second;
}

TEST(FileShredderUnwritable, FileTheUserMayNotWriteKeepsNameAndData)
{
    std::string reason;
    if (!testing_support::canSwitchUser(reason))
        GTEST_SKIP() << reason;
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // A folder the other user may rename in, holding a file of ours they may only read.
    fs::create_directory(dir.file("shared"));
    ASSERT_EQ(::chmod(dir.file("shared").c_str(), 0777), 0);
    writeBytes(dir.file("shared/theirs.txt"), "not yours to shred");
    ASSERT_EQ(::chmod(dir.file("shared/theirs.txt").c_str(), 0644), 0);

    const int result = testing_support::runInChild(
        [&] {
            std::string path = dir.file("shared/theirs.txt");
            std::string failure;
            if (engine::ShredListedFile(path, {}, everyStep(), nullptr, &failure))
                return 1;
            return failure == "Permission denied" ? 0 : 2;
        },
        true);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(listNames(dir.file("shared")), std::vector<std::string>{"theirs.txt"});
    EXPECT_EQ(readBytes(dir.file("shared/theirs.txt")), "not yours to shred");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(dir.file("shared/theirs.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(FileShredderWriteFailure, FailingHalfWayKeepsNameAndLength)
{
    // The write limit makes every write past 64 KiB fail, as a disk error would.
    TempDir dir;
    constexpr off_t kLength = off_t{1} << 20;
    writeSparseWithTail(dir.file("big.bin"), kLength);
    const int result = testing_support::runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string path = dir.file("big.bin");
        return engine::ShredListedFile(path, {}, everyStep(), nullptr) ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"big.bin"});
    EXPECT_EQ(fs::file_size(dir.file("big.bin")), static_cast<std::uintmax_t>(kLength));
    EXPECT_EQ(lastBytes(dir.file("big.bin"), 4), "tail");
}

TEST(FileShredderWriteFailure, DiskFilledWhileFillingASparseFile)
{
    TempDir dir;
    const std::string mount = dir.file("small-disk");
    fs::create_directory(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    constexpr off_t kLength = off_t{2} << 20;
    writeSparseWithTail(mount + "/sparse.bin", kLength);
    std::string path = mount + "/sparse.bin";
    std::string failure;
    EXPECT_FALSE(engine::ShredListedFile(path, {}, everyStep(), nullptr, &failure));
    EXPECT_EQ(failure, "No space left on device");
    EXPECT_EQ(path, mount + "/sparse.bin");
    EXPECT_EQ(listNames(mount), std::vector<std::string>{"sparse.bin"});
    EXPECT_EQ(fs::file_size(mount + "/sparse.bin"), static_cast<std::uintmax_t>(kLength));
    EXPECT_EQ(lastBytes(mount + "/sparse.bin", 4), "tail");
    ::umount2(mount.c_str(), MNT_DETACH);
}
