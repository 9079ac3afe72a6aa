#include "shell/instance_class.h"

#include "shell/instance_server.h"
#include "instance/main_window_caption.h"

#include "platform/private_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <memory>

namespace shell {

namespace {

// Between two claims while the running instance is between taking the lock and listening.
constexpr unsigned long kClaimRetryMs = 20;

int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

InstanceSend sendInstanceRequest(const QString& address, const instance::InstanceMessage& request,
                                 std::chrono::milliseconds timeout)
{
    const std::optional<std::string> frame = instance::encodeInstanceMessage(request);
    const QDeadlineTimer deadline(timeout);

    // The command line may name what the user is about to shred: it goes to the user's own
    // instance or nowhere. The owner is checked before connecting, the process after.
    if (address.isEmpty())
        return InstanceSend::NoServer;
    switch (platform::channelOwner(QFile::encodeName(address).toStdString())) {
    case platform::ChannelOwner::Missing:
        return InstanceSend::NoServer;
    case platform::ChannelOwner::Foreign:
        return InstanceSend::Untrusted;
    case platform::ChannelOwner::Ours:
        break;
    }
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return InstanceSend::NoServer;
    if (!platform::peerIsCurrentUser(socket.socketDescriptor())) {
        socket.abort();
        return InstanceSend::Untrusted;
    }
    if (!frame) {
        // Too long to be a path: refused here instead of by the running instance.
        return InstanceSend::NoAnswer;
    }

    socket.write(frame->data(), static_cast<qint64>(frame->size()));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return InstanceSend::NoAnswer;
    }

    std::string answer;
    for (;;) {
        const QByteArray bytes = socket.readAll();
        answer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        instance::InstanceMessage reply;
        std::size_t frameSize = 0;
        switch (instance::decodeInstanceMessage(answer, reply, frameSize)) {
        case instance::InstanceDecode::Complete:
            if (reply.kind != instance::InstanceMessage::Kind::Reply)
                return InstanceSend::NoAnswer;
            return reply.status == instance::InstanceMessage::Status::Handled ? InstanceSend::Handled
                                                                    : InstanceSend::NoTextBox;
        case instance::InstanceDecode::Malformed:
            return InstanceSend::NoAnswer;
        case instance::InstanceDecode::Incomplete:
            break;
        }
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return InstanceSend::NoAnswer;
        socket.waitForReadyRead(remainingMs(deadline));
    }
}

bool InstanceClass::AnotherInstance()
{
    const QString folder = instanceFolder();
    const QString name = instanceServerName(instance::MainWindowCaption());
    const QDeadlineTimer deadline(kInstanceConnectTimeout);
    instance::InstanceMessage activate;
    activate.kind = instance::InstanceMessage::Kind::Activate;

    for (;;) {
        auto server = std::make_unique<InstanceServer>(folder, name);
        switch (server->claim()) {
        case InstanceServer::Claim::Won:
            server->setParent(QCoreApplication::instance());
            server->makeCurrent();
            server.release(); // owned by the application object
            return false;
        case InstanceServer::Claim::Failed:
            return false;
        case InstanceServer::Claim::Taken:
            break;
        }
        server.reset();

        // The lock is held by a live process of ours. Once its socket accepts us, it is the
        // running instance, whatever it answers. A socket that is not ours is that process's to
        // clear when it listens; until then there is nobody to hand over to.
        switch (sendInstanceRequest(instanceAddress(folder, name), activate)) {
        case InstanceSend::Handled:
        case InstanceSend::NoTextBox:
        case InstanceSend::NoAnswer:
            return true;
        case InstanceSend::NoServer:
        case InstanceSend::Untrusted:
            break;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kClaimRetryMs);
    }
}

void InstanceClass::AlreadyRunning(const std::string& WindowTitle, const std::string& ClassName,
                                   const std::string& CommandLine)
{
    instance::InstanceMessage request;
    request.kind = instance::InstanceMessage::Kind::Text;
    request.className = ClassName;
    request.text = CommandLine + " ";
    const QString folder = instanceFolder();
    if (!folder.isEmpty())
        sendInstanceRequest(instanceAddress(folder, instanceServerName(WindowTitle)), request);
}

} // namespace shell
