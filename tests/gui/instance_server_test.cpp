// The running instance's server in this process, fed by raw sockets: what it delivers, what it
// refuses, and that nothing a peer sends stops it.

#include "shell/instance_class.h"
#include "shell/instance_server.h"
#include "support/instance_frames.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using instance::encodeInstanceMessage;
using instance::InstanceMessage;
using shell::InstanceServer;

namespace {

// Limit for every wait in these tests.
constexpr int kTimeoutMs = 10000;

QString uniqueName()
{
    // A random 16-character name, so tests never share a server name.
    return QStringLiteral("orvane-test-") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// A folder of the user's alone, as the instance's folder must be.
class PrivateFolder
{
public:
    PrivateFolder()
    {
        // Restricts the temporary folder to its owner, as claim requires of the instance folder.
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    QString path() const { return QString::fromStdString(m_dir.path()); }

private:
    testing_support::TempDir m_dir;
};

std::string frame(const InstanceMessage& message)
{
    // Only valid messages are encoded here, so the result is taken with value().
    return encodeInstanceMessage(message).value();
}

std::string textFrame(const std::string& className, const std::string& text)
{
    InstanceMessage message;
    message.kind = InstanceMessage::Kind::Text;
    message.className = className;
    message.text = text;
    return frame(message);
}

std::string activateFrame()
{
    // A default-constructed message is what the tests send as an activation request.
    return frame(InstanceMessage{});
}

// A later start's socket driven by this process's event loop, so that the server in the same
// thread can answer it.
class RawClient
{
public:
    explicit RawClient(const QString& name)
    {
        // Bytes are gathered as they arrive, which happens only while the event loop is processed.
        QObject::connect(&m_socket, &QLocalSocket::readyRead,
                         [this] { m_received += m_socket.readAll(); });
        m_socket.connectToServer(name);
    }
    [[nodiscard]] bool send(const std::string& bytes)
    {
        // Writes only after the connection is made, and gives false if it never is.
        if (!QTest::qWaitFor([&] { return m_socket.state() == QLocalSocket::ConnectedState; },
                             kTimeoutMs))
            return false;
        m_socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return true;
    }
    // The reply's status, or nothing when the server closed the connection without one.
    std::optional<InstanceMessage::Status> reply()
    {
        // A reply or a closed connection, whichever comes; the checks below tell them apart.
        (void)QTest::qWaitFor(
            [&] {
                return m_received.size() >= 10 ||
                       m_socket.state() == QLocalSocket::UnconnectedState;
            },
            kTimeoutMs);
        // Gathers anything still unread; only a complete frame of kind Reply counts, so partial
        // bytes, a closed connection or another kind all give nullopt.
        m_received += m_socket.readAll();
        InstanceMessage message;
        std::size_t size = 0;
        if (instance::decodeInstanceMessage(m_received.toStdString(), message, size) !=
                instance::InstanceDecode::Complete ||
            message.kind != InstanceMessage::Kind::Reply)
            return std::nullopt;
        return message.status;
    }
    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    [[nodiscard]] bool waitForDisconnect()
    {
        return QTest::qWaitFor([&] { return m_socket.state() == QLocalSocket::UnconnectedState; },
                               kTimeoutMs);
    }

private:
    QLocalSocket m_socket;
    QByteArray m_received;
};

// m_folder is declared before m_server, so the folder exists when the server is built from its
// path; m_box is owned by m_window, and every test starts with the name already claimed.
class InstanceServerTest : public ::testing::Test
{
protected:
    InstanceServerTest() : m_server(m_folder.path(), uniqueName())
    {
        m_box = new QLineEdit(&m_window);
        m_box->setObjectName(QStringLiteral("Text1"));
        m_box->hide();
    }
    void SetUp() override { ASSERT_EQ(m_server.claim(), InstanceServer::Claim::Won); }

    PrivateFolder m_folder;
    QWidget m_window;
    QLineEdit* m_box;
    InstanceServer m_server;
};

} // namespace

TEST_F(InstanceServerTest, TextGoesToText1AndIsAnsweredAfterItsHandling)
{
    m_server.attachWindow(&m_window);
    QStringList seen;
    QObject::connect(m_box, &QLineEdit::textChanged, [&](const QString& text) { seen << text; });

    // Both class names are accepted, each on a fresh connection.
    for (const char* className : {"ThunderRT6TextBox", "TextBox"}) {
        RawClient client(m_server.address());
        ASSERT_TRUE(client.send(textFrame(className, "/tmp/a b.txt ")));
        // A Handled reply means Text1 already took the text.
        EXPECT_EQ(client.reply(), InstanceMessage::Status::Handled) << className;
    }
    // The same text twice is two changes: each hand-over is handled.
    EXPECT_EQ(seen, (QStringList{"/tmp/a b.txt ", "/tmp/a b.txt "}));
    EXPECT_EQ(m_box->text(), QStringLiteral("/tmp/a b.txt "));
}

// A class other than the two text-box names, or a window whose box is no longer named Text1, gets
// NoTextBox and changes nothing.
TEST_F(InstanceServerTest, TextForAnotherClassOrWithoutText1GoesNowhere)
{
    m_server.attachWindow(&m_window);
    QSignalSpy delivered(&m_server, &InstanceServer::textDelivered);

    RawClient otherClass(m_server.address());
    ASSERT_TRUE(otherClass.send(textFrame("ListBox", "/tmp/x ")));
    EXPECT_EQ(otherClass.reply(), InstanceMessage::Status::NoTextBox);

    m_box->setObjectName(QStringLiteral("Text2"));
    RawClient noBox(m_server.address());
    ASSERT_TRUE(noBox.send(textFrame("ThunderRT6TextBox", "/tmp/x ")));
    EXPECT_EQ(noBox.reply(), InstanceMessage::Status::NoTextBox);

    EXPECT_EQ(delivered.count(), 0);
    EXPECT_TRUE(m_box->text().isEmpty());
}

TEST_F(InstanceServerTest, ActivationBringsAMinimizedWindowBack)
{
    // Minimized before it is attached, so the activation must restore it.
    m_window.showMinimized();
    m_server.attachWindow(&m_window);
    QSignalSpy activated(&m_server, &InstanceServer::activationRequested);

    RawClient client(m_server.address());
    ASSERT_TRUE(client.send(activateFrame()));
    EXPECT_EQ(client.reply(), InstanceMessage::Status::Handled);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_window.isMinimized());
    EXPECT_TRUE(m_box->text().isEmpty());
}

namespace {

struct BadCase
{
    const char* name;
    std::string bytes;
};

class InstanceServerRefuses : public InstanceServerTest,
                              public ::testing::WithParamInterface<BadCase>
{
};

using testing_support::frameHeader;

} // namespace

// After bad bytes the server closes without a reply, signals nothing, and still serves the next
// good request.
TEST_P(InstanceServerRefuses, DropsTheConnectionDeliversNothingAndGoesOn)
{
    m_server.attachWindow(&m_window);
    QSignalSpy delivered(&m_server, &InstanceServer::textDelivered);
    QSignalSpy activated(&m_server, &InstanceServer::activationRequested);

    RawClient bad(m_server.address());
    ASSERT_TRUE(bad.send(GetParam().bytes));
    EXPECT_TRUE(bad.waitForDisconnect());
    EXPECT_EQ(bad.reply(), std::nullopt);
    EXPECT_EQ(delivered.count(), 0);
    EXPECT_EQ(activated.count(), 0);

    RawClient good(m_server.address());
    ASSERT_TRUE(good.send(textFrame("ThunderRT6TextBox", "after ")));
    EXPECT_EQ(good.reply(), InstanceMessage::Status::Handled);
    EXPECT_EQ(m_box->text(), QStringLiteral("after "));
}

// Cases are plain text, a 'T' header announcing one byte over kMaxInstancePayload, a 5-byte 'T'
// payload whose class length field of 9 exceeds the single byte after it, and a reply frame sent
// as a request.
INSTANTIATE_TEST_SUITE_P(
    Requests, InstanceServerRefuses,
    ::testing::Values(
        BadCase{"Garbage", "hello, is anybody there?"},
        // Refused on its header: the megabyte it announces is never waited for.
        BadCase{"OverTheLimit",
                frameHeader('T', static_cast<std::uint32_t>(instance::kMaxInstancePayload + 1))},
        BadCase{"ClassLongerThanPayload", frameHeader('T', 5) + std::string("\0\0\0\x09", 4) + "x"},
        BadCase{"ReplyAsRequest", frameHeader('R', 1) + std::string(1, '\0')}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// With no window attached the request is read but held; attaching the window delivers it and sends
// the reply.
TEST_F(InstanceServerTest, RequestsWaitForTheWindow)
{
    QSignalSpy delivered(&m_server, &InstanceServer::textDelivered);
    RawClient client(m_server.address());
    ASSERT_TRUE(client.send(textFrame("ThunderRT6TextBox", "held ")));
    // The server reads the request; nothing takes it while no window is attached.
    QTest::qWait(200);
    EXPECT_EQ(delivered.count(), 0);

    m_server.attachWindow(&m_window);
    EXPECT_EQ(client.reply(), InstanceMessage::Status::Handled);
    EXPECT_EQ(m_box->text(), QStringLiteral("held "));
}

// A second server under a claimed name gets Taken and does not listen; once the owner is
// destroyed, its name can be won again.
TEST_F(InstanceServerTest, NameIsOwnedOnceAndFreedWithItsServer)
{
    {
        InstanceServer second(m_folder.path(), m_server.name());
        EXPECT_EQ(second.claim(), InstanceServer::Claim::Taken);
        EXPECT_FALSE(second.isListening());
    }
    auto replacement = std::make_unique<InstanceServer>(m_folder.path(), uniqueName());
    const QString name = replacement->name();
    ASSERT_EQ(replacement->claim(), InstanceServer::Claim::Won);
    replacement.reset();
    InstanceServer next(m_folder.path(), name);
    EXPECT_EQ(next.claim(), InstanceServer::Claim::Won);

    // Without a folder of the user's own there is nothing to claim.
    InstanceServer nowhere(QString(), uniqueName());
    EXPECT_EQ(nowhere.claim(), InstanceServer::Claim::Failed);
    EXPECT_EQ(shell::sendInstanceRequest(nowhere.address(), InstanceMessage{}),
              shell::InstanceSend::NoServer);
}

TEST_F(InstanceServerTest, SilentConnectionsArePushedOutAndTimedOut)
{
    m_server.attachWindow(&m_window);
    // One more than are read at once: the oldest goes at once, the others after their time.
    std::vector<std::unique_ptr<RawClient>> silent;
    // kMaxOpenRequests plus one silent clients each send three bytes of an unfinished request.
    for (std::size_t i = 0; i <= shell::kMaxOpenRequests; ++i) {
        silent.push_back(std::make_unique<RawClient>(m_server.address()));
        ASSERT_TRUE(silent.back()->send("ORV")); // a request that never ends
    }
    // Going over the limit drops the oldest at once, while the second must still be connected.
    EXPECT_TRUE(silent.front()->waitForDisconnect());
    EXPECT_TRUE(silent[1]->connected()) << "pushed out before its time";

    // A real request is still served while the silent ones wait.
    RawClient client(m_server.address());
    ASSERT_TRUE(client.send(textFrame("ThunderRT6TextBox", "served ")));
    EXPECT_EQ(client.reply(), InstanceMessage::Status::Handled);

    // Each silent client is closed once its time runs out, and the server keeps listening.
    for (const auto& idle : silent)
        EXPECT_TRUE(idle->waitForDisconnect());
    EXPECT_TRUE(m_server.isListening());
}

// A server that accepts but never answers makes the client give up with NoAnswer after its 300 ms
// wait, well under 5 s; once the server is closed, the same address gives NoServer.
TEST(InstanceClient, GivesUpOnAnInstanceThatNeverAnswers)
{
    const PrivateFolder folder;
    QLocalServer silent; // accepts connections, never reads or answers
    const QString address = shell::instanceAddress(folder.path(), uniqueName());
    ASSERT_TRUE(silent.listen(address));

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(
        shell::sendInstanceRequest(address, InstanceMessage{}, std::chrono::milliseconds(300)),
        shell::InstanceSend::NoAnswer);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 5000);

    silent.close();
    EXPECT_EQ(
        shell::sendInstanceRequest(address, InstanceMessage{}, std::chrono::milliseconds(300)),
        shell::InstanceSend::NoServer);
}
