// Linux: the single-instance channel belongs to its user. A socket of another user, or one served
// by another user's process, is never sent anything and never keeps the program from its name; a
// connection from another user is dropped unread; and no number of connections stops the running
// instance from listening.
//
// Other users are played by child processes that switch to the nobody account, which needs root;
// those tests are skipped otherwise.

#include "instance_programs.h"
#include "platform/private_channel.h"
#include "shell/instance_class.h"
#include "shell/instance_server.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

using instance::InstanceMessage;
using shell::InstanceServer;
using testing_support::TempDir;

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kTimeoutMs = 20000;

sockaddr_un socketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

std::string textFrame(const std::string& text)
{
    InstanceMessage message;
    message.kind = InstanceMessage::Kind::Text;
    message.className = std::string(instance::kHandOverBoxClass);
    message.text = text;
    return instance::encodeInstanceMessage(message).value();
}

void chmodOrFail(const std::string& path, mode_t mode)
{
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path << ": " << std::strerror(errno);
}

// In a forked child: from now on the nobody account (only system calls after a fork).
void becomeNobody()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(3);
}

// A child process that talks over a socket and reports through a pipe what it received.
class Child
{
public:
    Child() = default;
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Ends the child (if it still runs) and returns everything it reported.
    std::string stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        return drain();
    }
    bool finished()
    {
        if (m_pid > 0 && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid <= 0;
    }
    std::string drain()
    {
        std::string report;
        if (m_report < 0)
            return report;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_report, buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(n));
        ::close(m_report);
        m_report = -1;
        return report;
    }

protected:
    // Forks; run is called in the child with the pipe's writing end and must not return.
    template <typename Run> bool fork(Run run)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(pipeEnds[0]);
            run(pipeEnds[1]);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        m_report = pipeEnds[0];
        return m_pid > 0;
    }
    int reportFd() const { return m_report; }

private:
    pid_t m_pid = -1;
    int m_report = -1;
    int m_status = 0;
};

// Another user's process listening at path (in a folder that user can write to). It reports
// "R" once it listens, then every byte any connection sends it.
class ForeignListener : public Child
{
public:
    explicit ForeignListener(const std::string& path)
    {
        const sockaddr_un address = socketAddress(path);
        m_ok = fork([&address](int report) {
            becomeNobody();
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 ||
                ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 16) != 0)
                ::_exit(4);
            if (::write(report, "R", 1) != 1)
                ::_exit(5);
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0)
                    continue;
                char buffer[4096];
                for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) {
                    if (::write(report, buffer, static_cast<std::size_t>(n)) != n)
                        ::_exit(6);
                }
                ::close(peer);
            }
        });
        char ready = 0;
        m_ok = m_ok && ::read(reportFd(), &ready, 1) == 1 && ready == 'R';
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// A process that connects to path, sends bytes, and reports all it gets back until the other
// end closes.
class Client : public Child
{
public:
    Client(const std::string& path, const std::string& bytes, bool asNobody)
    {
        const sockaddr_un address = socketAddress(path);
        fork([&](int report) {
            if (asNobody)
                becomeNobody();
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 ||
                ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                ::_exit(4);
            if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                ::_exit(5);
            char buffer[256];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                if (::write(report, buffer, static_cast<std::size_t>(n)) != n)
                    ::_exit(6);
            }
            ::_exit(0);
        });
    }
    // Waits, running this process's events, until the child ended; then what it got back.
    std::string answer()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished(); }, kTimeoutMs));
        return drain();
    }
};

std::string uniqueName()
{
    return "orvane-test-" + QUuid::createUuid().toString(QUuid::Id128).left(16).toStdString();
}

bool isRoot()
{
    return ::getuid() == 0;
}

// How a squatter got the instance's address: its own socket there, or a socket handed to us
// (owned by our user) with its own process behind it.
struct SquatCase
{
    const char* name;
    bool ownedByUs;
};

void PrintTo(const SquatCase& squatCase, std::ostream* out)
{
    *out << squatCase.name;
}

const auto kSquatCases = ::testing::Values(SquatCase{"ForeignSocket", false},
                                           SquatCase{"ForeignProcessBehindOurSocket", true});

const auto squatCaseName = [](const auto& testCase) { return std::string(testCase.param.name); };

// Puts a socket of the nobody account at address; address's folder stays as it was.
std::unique_ptr<ForeignListener> squat(const std::string& scratch, const std::string& address,
                                       bool ownedByUs)
{
    // The foreign process binds where it may, and root moves the socket into our folder.
    const std::string open = scratch + "/open";
    if (::mkdir(open.c_str(), 0777) != 0 || ::chmod(open.c_str(), 0777) != 0)
        return nullptr;
    auto listener = std::make_unique<ForeignListener>(open + "/socket");
    if (!listener->ok() || ::rename((open + "/socket").c_str(), address.c_str()) != 0)
        return nullptr;
    if (ownedByUs && ::chown(address.c_str(), ::getuid(), ::getgid()) != 0)
        return nullptr;
    return listener;
}

class SquattedAddress : public ::testing::TestWithParam<SquatCase>
{
protected:
    void SetUp() override
    {
        if (!isRoot())
            GTEST_SKIP() << "playing another user needs root";
        chmodOrFail(m_folder.path(), 0700);
    }
    TempDir m_folder;
    TempDir m_scratch;
};

class SquattedProgram : public instance_testing::InstancePrograms,
                        public ::testing::WithParamInterface<SquatCase>
{
protected:
    void SetUp() override
    {
        if (!isRoot())
            GTEST_SKIP() << "playing another user needs root";
        InstancePrograms::SetUp();
    }
    TempDir m_scratch;
};

} // namespace

TEST_P(SquattedAddress, LaterStartSendsItNothing)
{
    const std::string address = m_folder.path() + "/" + uniqueName();
    const auto squatter = squat(m_scratch.path(), address, GetParam().ownedByUs);
    ASSERT_NE(squatter, nullptr);

    InstanceMessage text;
    text.kind = InstanceMessage::Kind::Text;
    text.className = std::string(instance::kHandOverBoxClass);
    text.text = "/home/user/secret plans.txt ";
    EXPECT_EQ(shell::sendInstanceRequest(QString::fromStdString(address), text),
              shell::InstanceSend::Untrusted);
    EXPECT_EQ(squatter->stop(), "");
}

INSTANTIATE_TEST_SUITE_P(Squatters, SquattedAddress, kSquatCases, squatCaseName);

TEST_P(SquattedProgram, FirstStartTakesTheNameAndTheSquatterHearsNothing)
{
    const auto squatter = squat(m_scratch.path(), instanceAddress(), GetParam().ownedByUs);
    ASSERT_NE(squatter, nullptr);

    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    EXPECT_EQ(platform::channelOwner(instanceAddress()), platform::ChannelOwner::Ours);
    auto later = startLater("/home/user/secret plans.txt");
    later->expectEndedWithoutWindow();
    EXPECT_TRUE(first->waitForLine(instance_testing::textLine("/home/user/secret plans.txt ")));
    EXPECT_EQ(squatter->stop(), "");
}

INSTANTIATE_TEST_SUITE_P(Squatters, SquattedProgram, kSquatCases, squatCaseName);

TEST(InstanceServerPeers, ConnectionOfAnotherUserIsDroppedUnread)
{
    if (!isRoot())
        GTEST_SKIP() << "playing another user needs root";
    TempDir folder;
    chmodOrFail(folder.path(), 0700);
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("Text1"));
    InstanceServer server(QString::fromStdString(folder.path()),
                          QString::fromStdString(uniqueName()));
    ASSERT_EQ(server.claim(), InstanceServer::Claim::Won);
    server.attachWindow(&window);
    QSignalSpy delivered(&server, &InstanceServer::textDelivered);
    // Let the other user reach the socket, as a mistaken folder would.
    const std::string address = server.address().toStdString();
    chmodOrFail(folder.path(), 0711);
    chmodOrFail(address, 0777);

    Client foreign(address, textFrame("from nobody "), true);
    EXPECT_EQ(foreign.answer(), "");
    EXPECT_EQ(delivered.count(), 0);
    EXPECT_TRUE(box->text().isEmpty());

    // The same request from a process of ours is taken and answered.
    Client own(address, textFrame("from us "), false);
    EXPECT_FALSE(own.answer().empty());
    EXPECT_EQ(box->text(), QStringLiteral("from us "));
}

TEST(InstanceServerPeers, ListensAgainAfterRunningOutOfDescriptors)
{
    TempDir folder;
    chmodOrFail(folder.path(), 0700);
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("Text1"));
    InstanceServer server(QString::fromStdString(folder.path()),
                          QString::fromStdString(uniqueName()));
    ASSERT_EQ(server.claim(), InstanceServer::Claim::Won);
    server.attachWindow(&window);
    const std::string address = server.address().toStdString();

    // A connection waits to be accepted while this process has no descriptor left for it.
    const int waiting = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un target = socketAddress(address);
    ASSERT_EQ(::connect(waiting, reinterpret_cast<const sockaddr*>(&target), sizeof target), 0);
    std::vector<int> used;
    for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;)
        used.push_back(fd);
    // The server tries to accept it and fails.
    QTest::qWait(200);
    for (const int fd : used)
        ::close(fd);
    ::close(waiting);

    Client own(address, textFrame("still here "), false);
    const std::string answer = own.answer();
    if (answer.empty()) {
        // The client came while the server was away; it is back by now.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return platform::channelOwner(address) == platform::ChannelOwner::Ours &&
                       server.isListening();
            },
            kTimeoutMs));
        Client again(address, textFrame("still here "), false);
        EXPECT_FALSE(again.answer().empty());
    }
    EXPECT_EQ(box->text(), QStringLiteral("still here "));
    EXPECT_TRUE(server.isListening());
}

namespace {

// The soft limit of open descriptors, changed for a while.
class DescriptorLimit
{
public:
    DescriptorLimit() { ::getrlimit(RLIMIT_NOFILE, &m_saved); }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    rlim_t hard() const { return m_saved.rlim_max; }
    bool setSoft(rlim_t value)
    {
        rlimit changed = m_saved;
        changed.rlim_cur = std::min(value, m_saved.rlim_max);
        return ::setrlimit(RLIMIT_NOFILE, &changed) == 0;
    }

private:
    rlimit m_saved{};
};

using InstanceFlood = instance_testing::InstancePrograms;

} // namespace

// Ten thousand connections that never finish a request, far more than the running instance may
// hold open: it keeps listening and a later start after them is still served.
TEST_F(InstanceFlood, RunningInstanceKeepsServing)
{
    constexpr int kFlood = 10000;
    DescriptorLimit limit;
    // The running instance gets the common default, ours stays as high as it may be.
    ASSERT_TRUE(limit.setSoft(1024));
    auto first = start("first");
    ASSERT_TRUE(first->waitForLine("READY"));
    ASSERT_TRUE(limit.setSoft(limit.hard()));
    const std::size_t keepOpen =
        std::min<std::size_t>(kFlood, static_cast<std::size_t>(limit.hard()) - 256);

    const sockaddr_un target = socketAddress(instanceAddress());
    std::deque<int> open;
    int connected = 0;
    for (int i = 0; i < kFlood; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        // A connect waits while the instance's queue is full; not forever.
        const timeval wait{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
            ::send(fd, "ORV", 3, MSG_NOSIGNAL) == 3)
            ++connected;
        open.push_back(fd);
        if (open.size() > keepOpen) {
            ::close(open.front());
            open.pop_front();
        }
    }
    EXPECT_EQ(connected, kFlood);

    // Served while the flood's connections are still open.
    auto later = startLater("after the flood");
    later->expectEndedWithoutWindow();
    EXPECT_TRUE(first->waitForLine(instance_testing::textLine("after the flood ")));
    for (const int fd : open)
        ::close(fd);
    EXPECT_FALSE(first->finished());
    EXPECT_EQ(platform::channelOwner(instanceAddress()), platform::ChannelOwner::Ours);
}
