// The folder search on Linux: hidden names, links and special files, unreadable folders.

#include "gather/folder_recursion.h"
#include "search_recorder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using gather::FolderRecursion;
using search_testing::Found;
using search_testing::Names;
using search_testing::Recorder;
using search_testing::recurseFileNames;
using search_testing::startSearch;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

// Creates a Unix domain socket file at path so the search meets a special file. The socket is only
// bound, and the file stays after close.
void makeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, which the memcpy below copies with size
    // + 1.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Runs action as an unprivileged user when the tests run as root, where permissions do not stop
// reading; the child sends back the reported files as lines.
Names filesFoundWithoutPrivileges(const std::function<Names()>& action)
{
    // Without root, permissions already stop reading, so the action runs in this process.
    if (::geteuid() != 0)
        return action();
    int channel[2];
    if (::pipe(channel) != 0)
        return {"pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string out;
        // The group is dropped before the user, since after setuid to an unprivileged id the
        // process could no longer change its group.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            for (const auto& name : action())
                out += name + "\n";
        } else {
            // Failures come back as names, so the caller's comparison fails and shows them.
            out = "setuid failed\n";
        }
        // _exit ends the child without running exit handlers or flushing stdio buffers inherited
        // from the test process.
        const ssize_t written = ::write(channel[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string in;
    char buffer[4096];
    // Reads until end of file. End of file arrives once the child has exited, because the parent
    // has already closed its own write end.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Names names;
    // Splits the text at newlines; any text after the last newline is dropped.
    for (std::size_t start = 0, end; (end = in.find('\n', start)) != std::string::npos;
         start = end + 1)
        names.insert(in.substr(start, end - start));
    return names;
}

} // namespace

TEST(FolderRecursionPosix, HiddenFilesOnlyForRecurseFileNamesAndHiddenFoldersNever)
{
    TempDir dir;
    fs::create_directories(dir.file(".hdir/deep"));
    fs::create_directory(dir.file("sub"));
    writeBytes(dir.file(".hidden"), "h");
    writeBytes(dir.file("visible"), "v");
    writeBytes(dir.file(".hdir/inner"), "i");
    writeBytes(dir.file(".hdir/deep/deeper"), "d");
    writeBytes(dir.file("sub/.h2"), "h");
    writeBytes(dir.file("sub/v2"), "v");

    // startSearch skips .hidden, the hidden folder .hdir with all it holds, and sub/.h2; only sub
    // is searched and reported as a folder.
    const Found search = startSearch(dir.path());
    EXPECT_EQ(search.files, (Names{"visible", "sub/v2"}));
    EXPECT_EQ(search.searched, Names{"sub"});
    EXPECT_EQ(search.folders, Names{"sub"});

    const Found names = recurseFileNames(dir.path());
    // recurseFileNames also reports hidden files, but it still does not enter .hdir, so inner and
    // deeper stay out.
    EXPECT_EQ(names.files, (Names{".hidden", "visible", "sub/.h2", "sub/v2"}));
}

TEST(FolderRecursionPosix, LinksAndSpecialFilesAreNeitherFollowedNorReported)
{
    TempDir outside;
    fs::create_directory(outside.file("folder"));
    writeBytes(outside.file("outside.txt"), "o");
    writeBytes(outside.file("folder/deep.txt"), "o");

    TempDir dir;
    fs::create_directory(dir.file("sub"));
    writeBytes(dir.file("real.txt"), "r");
    writeBytes(dir.file("sub/real2.txt"), "r");
    // The tree holds folder links at the root and inside sub, a file link, a dangling link, a FIFO
    // and a socket. None is entered or reported, and none of the outside files appears.
    fs::create_directory_symlink(outside.path(), dir.file("linked-folder"));
    fs::create_directory_symlink(outside.file("folder"), dir.file("sub/linked-deeper"));
    fs::create_symlink(outside.file("outside.txt"), dir.file("linked-file.txt"));
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling.txt"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    makeSocket(dir.file("sub/socket.txt"));

    const Names expected{"real.txt", "sub/real2.txt"};
    const Found search = startSearch(dir.path());
    EXPECT_EQ(search.files, expected);
    EXPECT_EQ(search.searched, Names{"sub"});
    EXPECT_EQ(search.folders, Names{"sub"});
    EXPECT_TRUE(search.finished);

    EXPECT_EQ(recurseFileNames(dir.path()).files, expected);
    // The TXT mask changes nothing: the special files have .txt names but are dropped all the
    // same.
    EXPECT_EQ(recurseFileNames(dir.path(), "TXT").files, expected);

    // A root that is itself a link to a folder is not entered either.
    EXPECT_TRUE(startSearch(dir.file("linked-folder")).files.empty());
}

TEST(FolderRecursionPosix, AnUnreadableFolderEndsOnlyItsOwnListing)
{
    TempDir dir;
    fs::create_directories(dir.file("a/locked/inside"));
    fs::create_directory(dir.file("b"));
    writeBytes(dir.file("t1"), "t");
    writeBytes(dir.file("a/a1"), "a");
    writeBytes(dir.file("a/locked/secret"), "s");
    writeBytes(dir.file("a/locked/inside/deeper"), "s");
    writeBytes(dir.file("b/b1"), "b");
    // Readable for everyone but the locked folder, whatever the umask.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        ASSERT_EQ(::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644), 0);
    // Mode 0 leaves the locked folder unlistable for an unprivileged user, so its contents,
    // inside/deeper included, cannot be reached.
    ASSERT_EQ(::chmod(dir.file("a/locked").c_str(), 0), 0);

    const std::string root = dir.path();
    // Both searches run in one action. The names: prefix keeps the recurseFileNames results apart
    // from the startSearch results in the one returned collection of names.
    const Names files = filesFoundWithoutPrivileges([&] {
        Names result = startSearch(root).files;
        for (const auto& name : recurseFileNames(root).files)
            result.insert("names:" + name);
        return result;
    });
    // Only the locked folder's listing is lost; the root, a and b are still reported by both
    // searches.
    EXPECT_EQ(files, (Names{"t1", "a/a1", "b/b1", "names:t1", "names:a/a1", "names:b/b1"}));
}

TEST(FolderRecursionPosix, AFolderThatVanishesDuringTheSearchIsSkipped)
{
    TempDir dir;
    fs::create_directories(dir.file("gone/deeper"));
    fs::create_directory(dir.file("kept"));
    writeBytes(dir.file("gone/g1"), "g");
    writeBytes(dir.file("kept/k1"), "k");
    writeBytes(dir.file("t1"), "t");

    Recorder recorder(dir.path());
    // Deletes gone as soon as the search announces it, so the later attempt to list it fails; the
    // five characters compared are /gone.
    recorder.onSearchPath = [](const std::string& path) {
        if (path.size() >= 5 && path.compare(path.size() - 5, 5, "/gone") == 0)
            fs::remove_all(path);
    };
    FolderRecursion search(&recorder);
    std::string root = dir.path();
    search.StartSearch(root, true);
    // gone/g1 is not reported, kept/k1 is, and the search still reaches its end.
    EXPECT_EQ(recorder.found.files, (Names{"t1", "kept/k1"}));
    EXPECT_TRUE(recorder.found.finished);
}

TEST(FolderRecursionPosix, ANameEndingInADotHasTheEmptyExtensionThatEveryMaskHolds)
{
    TempDir dir;
    writeBytes(dir.file("f."), "x");
    writeBytes(dir.file("g.txt"), "x");
    // f. has the empty extension, and an empty string occurs in any mask, so it passes DOC. g.txt
    // has TXT, which DOC does not hold.
    EXPECT_EQ(recurseFileNames(dir.path(), "DOC").files, Names{"f."});
}

TEST(FolderRecursionPosix, TheRootOfTheFileSystemKeepsItsSeparatorInPaths)
{
    // "/" keeps its separator (without it there would be no folder left to search), and its
    // files are reported as "/name".
    std::string root = "/";
    std::vector<std::string> found;
    struct Sink final : gather::FolderRecursionEvents
    {
        std::vector<std::string>* found;
        void FileFound(std::string& FileName) override { found->push_back(FileName); }
    } sink;
    sink.found = &found;
    FolderRecursion search(&sink);
    std::string mask;
    // The search is non-recursive with an empty mask, so only files directly in / are reported.
    search.RecurseFileNames(root, mask, false);
    EXPECT_EQ(root, "/");
    for (const auto& path : found) {
        // The only separator is the leading one: each path is / plus the name, with no doubled
        // separator.
        EXPECT_EQ(path.rfind('/'), 0u) << path;
        // symlink_status is used rather than status, so a link reported as a file would fail this
        // check.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << path;
    }
}

// A folder of the tree swapped for a link to someone else's folder while the search runs: before
// it is opened (announced, not yet entered) or after (collected, not yet listed). Nothing of the
// link's target is reported, and what the swapped folder held is left out with it.
TEST(FolderRecursionPosix, FolderSwappedForALinkDuringTheSearchAddsNothingFromItsTarget)
{
    for (const bool afterCollecting : {false, true}) {
        TempDir dir;
        fs::create_directories(dir.file("tree/sub/deeper"));
        writeBytes(dir.file("tree/top.txt"), "t");
        writeBytes(dir.file("tree/sub/mine.txt"), "m");
        fs::create_directories(dir.file("victim/deeper"));
        writeBytes(dir.file("victim/secret.txt"), "s");
        writeBytes(dir.file("victim/deeper/secret.txt"), "s");
        // Moves the real sub away and puts a link to victim in its place, so tree/sub now points
        // to a folder outside the tree.
        const auto swap = [&] {
            fs::rename(dir.file("tree/sub"), dir.file("sub.moved"));
            fs::create_directory_symlink(dir.file("victim"), dir.file("tree/sub"));
        };

        Recorder recorder(dir.file("tree"));
        // The swap happens either when sub is announced, before it is listed, or when the file
        // phase starts, after sub has been collected.
        if (afterCollecting)
            recorder.onFileStart = swap;
        else
            recorder.onSearchPath = [&](const std::string& path) {
                if (path == dir.file("tree/sub"))
                    swap();
            };
        FolderRecursion search(&recorder);
        std::string root = dir.file("tree");
        search.StartSearch(root, true);

        // Neither victim's files nor sub/mine.txt, which now lives under sub.moved, appear.
        EXPECT_EQ(recorder.found.files, Names{"top.txt"}) << afterCollecting;
        // sub is not reported as a folder either, whichever moment the swap came.
        EXPECT_TRUE(recorder.found.folders.empty()) << afterCollecting;
    }
}

// The file names are read while the tree is collected; a file swapped for a link, or for a
// folder, before its folder's files are reported is left out, a file deleted meanwhile too, and
// the length reported is the one the file has then.
TEST(FolderRecursionPosix, FileSwappedAfterCollectingIsLeftOut)
{
    TempDir dir;
    fs::create_directories(dir.file("tree"));
    writeBytes(dir.file("tree/kept.txt"), "k");
    writeBytes(dir.file("tree/linked.txt"), "l");
    writeBytes(dir.file("tree/foldered.txt"), "f");
    writeBytes(dir.file("tree/gone.txt"), "g");
    writeBytes(dir.file("secret.txt"), "s");

    struct Lengths final : gather::FolderRecursionEvents
    {
        std::function<void()> onFileStart;
        std::vector<std::pair<std::string, std::int64_t>> found;
        // FileStart marks the end of collecting, so the changes made here land between reading the
        // names and reporting the files.
        void FileStart() override { onFileStart(); }
        void FileFoundSized(std::string& FileName, const platform::FileIdentity&,
                            std::int64_t Length) override
        {
            found.emplace_back(fs::path(FileName).filename().string(), Length);
        }
    } events;
    // Turns linked.txt into a link to a file outside the tree and foldered.txt into a folder. It
    // also deletes gone.txt and rewrites kept.txt from one byte to six.
    events.onFileStart = [&] {
        fs::remove(dir.file("tree/linked.txt"));
        fs::create_symlink(dir.file("secret.txt"), dir.file("tree/linked.txt"));
        fs::remove(dir.file("tree/foldered.txt"));
        fs::create_directory(dir.file("tree/foldered.txt"));
        fs::remove(dir.file("tree/gone.txt"));
        writeBytes(dir.file("tree/kept.txt"), "longer");
    };
    FolderRecursion search(&events);
    std::string root = dir.file("tree");
    search.StartSearch(root, true);

    // Only kept.txt is reported. Its length is 6, the size after the rewrite, not the 1 byte it
    // had when collected.
    EXPECT_EQ(events.found, (std::vector<std::pair<std::string, std::int64_t>>{{"kept.txt", 6}}));
}
