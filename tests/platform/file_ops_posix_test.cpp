#include "platform/file_ops.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

TEST(FileOpsPosix, OnlyRegularFilesAreOpenedForOverwriteOrTruncated)
{
    TempDir dir;
    writeBytes(dir.file("target"), "keep me");
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);

    for (const char* name : {"link", "fifo", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::openForOverwrite(dir.file(name)), nullptr);
        EXPECT_FALSE(platform::truncateToZero(dir.file(name)));
        EXPECT_EQ(platform::regularFileLength(dir.file(name)), -1);
    }
    EXPECT_EQ(platform::openForOverwrite(dir.path()), nullptr);
    EXPECT_EQ(readBytes(dir.file("target")), "keep me");

    EXPECT_TRUE(platform::truncateToZero(dir.file("target")));
    EXPECT_EQ(platform::regularFileLength(dir.file("target")), 0);
}

TEST(FileOpsPosix, NormalAttributesMakeAReadOnlyFileWritable)
{
    TempDir dir;
    writeBytes(dir.file("ro"), "x");
    ASSERT_EQ(::chmod(dir.file("ro").c_str(), 0444), 0);
    EXPECT_TRUE(platform::setNormalAttributes(dir.file("ro")));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(dir.file("ro").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

namespace {

bool isLink(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string linkText(const std::string& path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

} // namespace

// A saved file that is a link stays a link: the new contents go to the file at the end of the
// chain, through a temporary file beside that file. Where the chain leads nowhere that can be
// made, nothing changes.
TEST(FileOpsPosix, ReplacingALinkWritesItsTargetAndKeepsTheLink)
{
    const struct
    {
        const char* name;
        // Links made in "home" before the save: name -> text of the link ("@" = the folder "real").
        std::vector<std::pair<std::string, std::string>> links;
        bool targetExists;
        bool saved;
    } cases[] = {
        {"absolute link", {{"settings.ini", "@/settings.ini"}}, true, true},
        {"relative chain", {{"settings.ini", "hop"}, {"hop", "../real/settings.ini"}}, true, true},
        {"dangling link, folder there", {{"settings.ini", "../real/settings.ini"}}, false, true},
        {"dangling link, no folder", {{"settings.ini", "../gone/settings.ini"}}, false, false},
        {"loop", {{"settings.ini", "hop"}, {"hop", "settings.ini"}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string home = dir.file("home");
        const std::string real = dir.file("real");
        ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
        if (c.targetExists)
            writeBytes(real + "/settings.ini", "old");
        for (const auto& [name, text] : c.links) {
            const std::string to = text.front() == '@' ? real + text.substr(1) : text;
            ASSERT_EQ(::symlink(to.c_str(), (home + "/" + name).c_str()), 0);
        }
        const std::string link = home + "/settings.ini";
        const std::string before = linkText(link);

        EXPECT_EQ(platform::replaceFileContents(link, "new"), c.saved);

        EXPECT_TRUE(isLink(link));
        EXPECT_EQ(linkText(link), before);
        if (c.saved) {
            EXPECT_EQ(readBytes(real + "/settings.ini"), "new");
            EXPECT_EQ(testing_support::listNames(real), std::vector<std::string>{"settings.ini"});
        }
        // Nothing was made beside the link.
        EXPECT_EQ(testing_support::listNames(home).size(), c.links.size());
    }
}

// A save removes what an interrupted save of the same file left behind, and only that: a
// regular file of this user named exactly <name>.tmp- and six letters or digits.
TEST(FileOpsPosix, ReplacingRemovesOnlyThisFilesLeftoverTemporaries)
{
    TempDir dir;
    TempDir elsewhere;
    writeBytes(dir.file("settings.ini"), "old");
    writeBytes(dir.file("settings.ini.tmp-Ab12Cd"), "cut off");
    writeBytes(dir.file("settings.ini.tmp-q9Z0x1"), "cut off too");
    const std::vector<std::string> similar = {
        "settings.ini.tmp-Ab12C",   // too short
        "settings.ini.tmp-Ab12Cde", // too long
        "settings.ini.tmp-Ab_2Cd",  // not a letter or digit
        "settings.ini.Ab12Cd",      // another pattern
        "other.ini.tmp-Ab12Cd",     // another file's
        "settings.ini.tmp-Ab12Cd.bak",
    };
    for (const std::string& name : similar)
        writeBytes(dir.file(name), name);
    writeBytes(elsewhere.file("precious"), "precious");
    ASSERT_EQ(
        ::symlink(elsewhere.file("precious").c_str(), dir.file("settings.ini.tmp-L1nk00").c_str()),
        0);
    ASSERT_EQ(::mkdir(dir.file("settings.ini.tmp-Dir000").c_str(), 0700), 0);
    std::vector<std::string> kept = similar;
    kept.insert(kept.end(), {"settings.ini", "settings.ini.tmp-L1nk00", "settings.ini.tmp-Dir000"});
    if (::geteuid() == 0) {
        // Another user's file is theirs to remove, even where this user could.
        writeBytes(dir.file("settings.ini.tmp-Th31rs"), "theirs");
        ASSERT_EQ(::chown(dir.file("settings.ini.tmp-Th31rs").c_str(), 65534, 65534), 0);
        kept.push_back("settings.ini.tmp-Th31rs");
    }

    ASSERT_TRUE(platform::replaceFileContents(dir.file("settings.ini"), "new"));

    EXPECT_EQ(readBytes(dir.file("settings.ini")), "new");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(testing_support::listNames(dir.path()), kept);
    for (const std::string& name : similar)
        EXPECT_EQ(readBytes(dir.file(name)), name);
    EXPECT_TRUE(isLink(dir.file("settings.ini.tmp-L1nk00")));
    EXPECT_EQ(readBytes(elsewhere.file("precious")), "precious");
}
