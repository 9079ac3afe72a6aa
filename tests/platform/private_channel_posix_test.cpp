// Linux: which folder holds the single-instance channel, and who owns a socket or sits at the
// other end of one.

#include "platform/private_channel.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using testing_support::TempDir;

namespace {

// A nobody account to own things that are not ours; only root can give them away.
constexpr uid_t kNobody = 65534;

// Makes a folder with exactly the given mode; an ASSERT failure ends only this helper, so callers
// check HasFailure afterwards.
void makeFolder(const std::string& path, mode_t mode)
{
    ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; // whatever the umask left
}

// A listening socket at path, closed with the object.
class Listener
{
public:
    // Binds and listens on path; any failed step leaves m_ok false, and a failed socket call keeps
    // m_fd at -1 so the destructor closes nothing.
    explicit Listener(const std::string& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most the size of sun_path minus one byte, so the zeroed address always keeps a
        // terminating zero, and a longer path is cut short.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // The && chain stops at the first failure, so bind is never tried on an invalid
        // descriptor.
        m_ok = m_fd >= 0 &&
               ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(m_fd, 4) == 0;
    }
    ~Listener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Not copyable, so exactly one object owns the descriptor and closes it once.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool ok() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

struct FolderCase
{
    const char* name;
    // Makes the runtime folder under root; returns the value $XDG_RUNTIME_DIR would have.
    std::string (*runtime)(const std::string& root);
    // Whether privateChannelFolder is expected to return the runtime folder itself rather than the
    // fallback inside the config folder.
    bool usesRuntime;
};

class PrivateChannelFolder : public ::testing::TestWithParam<FolderCase>
{
};

} // namespace

TEST_P(PrivateChannelFolder, RuntimeFolderOnlyWhenItIsOursAloneElseOurOwnInTheConfigFolder)
{
    TempDir root;
    // The row's lambda builds the folder under root; a failed makeFolder inside it is caught by
    // the HasFailure check below.
    const std::string runtime = GetParam().runtime(root.path());
    if (HasFailure())
        return;
    const std::string config = root.file("config/orvane");

    // The first argument plays the part of $XDG_RUNTIME_DIR, the second the config folder.
    const std::string folder = platform::privateChannelFolder(runtime, config);
    if (GetParam().usesRuntime) {
        EXPECT_EQ(folder, runtime);
        return;
    }
    // In every refused case the channel moves to an instance folder inside the config folder,
    // which is made on demand.
    ASSERT_EQ(folder, config + "/instance");
    struct stat info
    {
    };
    // lstat rather than stat, so a link shows up as a link and fails S_ISDIR.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masking with 07777 keeps the setuid, setgid and sticky bits in the comparison, so the mode
    // must be exactly 0700.
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(S_IRWXU));
    EXPECT_TRUE(platform::isPrivateFolder(folder));
    // Found again as it is.
    EXPECT_EQ(platform::privateChannelFolder(runtime, config), folder);
}

// One row is accepted; the others are each refused for one reason: unset, relative, missing,
// readable by the group, enterable by others (0701), a link to a private folder, or a plain file.
INSTANTIATE_TEST_SUITE_P(
    Runtime, PrivateChannelFolder,
    ::testing::Values(
        FolderCase{"Private",
                   [](const std::string& root) {
                       makeFolder(root + "/run", 0700);
                       return root + "/run";
                   },
                   true},
        FolderCase{"Unset", [](const std::string&) { return std::string(); }, false},
        FolderCase{"Relative",
                   [](const std::string& root) {
                       makeFolder(root + "/run", 0700);
                       return std::string("run");
                   },
                   false},
        FolderCase{"Missing", [](const std::string& root) { return root + "/none"; }, false},
        FolderCase{"GroupCanRead",
                   [](const std::string& root) {
                       makeFolder(root + "/run", 0750);
                       return root + "/run";
                   },
                   false},
        FolderCase{"OthersCanEnter",
                   [](const std::string& root) {
                       makeFolder(root + "/run", 0701);
                       return root + "/run";
                   },
                   false},
        FolderCase{"LinkToAPrivateFolder",
                   [](const std::string& root) {
                       makeFolder(root + "/run", 0700);
                       // EXPECT rather than ASSERT, because the lambda returns a string and ASSERT
                       // only works in a function returning void.
                       EXPECT_EQ(::symlink((root + "/run").c_str(), (root + "/link").c_str()), 0);
                       return root + "/link";
                   },
                   false},
        FolderCase{"AFile",
                   [](const std::string& root) {
                       testing_support::writeBytes(root + "/run", "");
                       ::chmod((root + "/run").c_str(), 0600);
                       return root + "/run";
                   },
                   false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PrivateChannel, NoFolderOfOursMeansNoChannel)
{
    TempDir root;
    // With no runtime folder and no absolute config folder there is nowhere to put the channel, so
    // the result is empty.
    EXPECT_EQ(platform::privateChannelFolder("", ""), "");
    EXPECT_EQ(platform::privateChannelFolder("", "relative/orvane"), "");

    // Our folder in the config folder is taken as found, never opened up or closed down.
    makeFolder(root.file("open"), 0755);
    makeFolder(root.file("open/instance"), 0755);
    // An instance folder with mode 0755 lets others list it, so it is refused and the call returns
    // empty instead of falling back.
    EXPECT_EQ(platform::privateChannelFolder("", root.file("open")), "");
    makeFolder(root.file("linked"), 0755);
    makeFolder(root.file("elsewhere"), 0700);
    // Here instance is a link to a 0700 folder; being a link is enough for it to be refused.
    ASSERT_EQ(::symlink(root.file("elsewhere").c_str(), root.file("linked/instance").c_str()), 0);
    EXPECT_EQ(platform::privateChannelFolder("", root.file("linked")), "");
}

TEST(PrivateChannel, ForeignOwnersFailEveryCheck)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "giving a folder or socket to another user needs root";
    TempDir root;
    makeFolder(root.file("run"), 0700);
    // Owner nobody with mode 0700: the mode alone would pass, so only the owner check can reject
    // the folder.
    ASSERT_EQ(::chown(root.file("run").c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(platform::isPrivateFolder(root.file("run")));
    EXPECT_EQ(platform::privateChannelFolder(root.file("run"), root.file("config")),
              root.file("config/instance"));

    // Made while running as root, the socket is ours until chown gives it to kNobody.
    const Listener foreign(root.file("socket"));
    ASSERT_TRUE(foreign.ok());
    EXPECT_EQ(platform::channelOwner(root.file("socket")), platform::ChannelOwner::Ours);
    ASSERT_EQ(::chown(root.file("socket").c_str(), kNobody, kNobody), 0);
    // Same socket, same mode; only the owner changed, and that alone makes it Foreign.
    EXPECT_EQ(platform::channelOwner(root.file("socket")), platform::ChannelOwner::Foreign);
}

TEST(PrivateChannel, OnlyOurOwnSocketItselfIsOurs)
{
    TempDir root;
    const Listener ours(root.file("socket"));
    ASSERT_TRUE(ours.ok());
    testing_support::writeBytes(root.file("file"), "");
    ASSERT_EQ(::symlink(root.file("socket").c_str(), root.file("link").c_str()), 0);

    EXPECT_EQ(platform::channelOwner(root.file("socket")), platform::ChannelOwner::Ours);
    EXPECT_EQ(platform::channelOwner(root.file("missing")), platform::ChannelOwner::Missing);
    EXPECT_EQ(platform::channelOwner(root.file("file")), platform::ChannelOwner::Foreign);
    // A link to our own listening socket is Foreign, just like the plain file: only the socket
    // node itself counts as ours.
    EXPECT_EQ(platform::channelOwner(root.file("link")), platform::ChannelOwner::Foreign);
    // The address is the folder, a '/', then the name.
    EXPECT_EQ(platform::channelAddress("/run/user/1", "name"), "/run/user/1/name");
}

TEST(PrivateChannel, PeerCheckNeedsAConnectedSocketOfOurs)
{
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socketpair belong to this process, so the peer is the current user.
    EXPECT_TRUE(platform::peerIsCurrentUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);

    // -1 is no descriptor at all, and an unconnected socket has no peer; both must fail.
    EXPECT_FALSE(platform::peerIsCurrentUser(-1));
    const int unconnected = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(unconnected, 0);
    EXPECT_FALSE(platform::peerIsCurrentUser(unconnected));
    ::close(unconnected);
}
