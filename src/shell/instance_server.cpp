#include "shell/instance_server.h"

#include "platform/private_channel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace shell {

namespace {

InstanceServer* g_current = nullptr;

constexpr int kAnswerCheckMs = 1000;
// Connections the server has accepted and not yet handed to us: we take them at once.
constexpr int kMaxAcceptedConnections = 16;
// How often idle connections are dropped and a lost listening socket is made again.
constexpr std::chrono::milliseconds kKeepServingInterval{500};
constexpr std::size_t kMaxFrameSize = instance::kInstanceHeaderSize + instance::kMaxInstancePayload;

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A live instance of this user accepts at once (the system queues the connection even while
// the instance is busy); nothing listening refuses at once. A process of another user that
// accepts is no instance of ours.
bool ownServerAnswers(const QString& address)
{
    if (platform::channelOwner(nativePath(address)) != platform::ChannelOwner::Ours)
        return false;
    QLocalSocket socket;
    socket.connectToServer(address);
    const bool answers = socket.waitForConnected(kAnswerCheckMs) &&
                         platform::peerIsCurrentUser(socket.socketDescriptor());
    socket.abort();
    return answers;
}

QString userIdentity()
{
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty())
        login = qEnvironmentVariable("USERNAME");
    return QDir::homePath() + QLatin1Char('\n') + login;
}

} // namespace

QString instanceServerName(const std::string& caption)
{
    // Socket paths are short on some systems; the readable part is only a help for people.
    constexpr qsizetype kReadableLength = 24;
    constexpr qsizetype kDigestLength = 16;

    QString readable;
    for (const char c : caption) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        readable += plain ? QLatin1Char(c) : QLatin1Char('_');
        if (readable.size() == kReadableLength)
            break;
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(QByteArray::fromStdString(caption));
    digest.addData(QByteArrayView("\n", 1));
    digest.addData(userIdentity().toUtf8());
    return readable + QLatin1Char('-') +
           QString::fromLatin1(digest.result().toHex().left(kDigestLength));
}

QString instanceFolder()
{
    return QFile::decodeName(QByteArray::fromStdString(platform::privateChannelFolder()));
}

QString instanceAddress(const QString& folder, const QString& name)
{
    return QFile::decodeName(
        QByteArray::fromStdString(platform::channelAddress(nativePath(folder), nativePath(name))));
}

InstanceServer::InstanceServer(QString folder, QString name, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_name(std::move(name))
{
    if (!m_folder.isEmpty())
        m_address = instanceAddress(m_folder, m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(kMaxAcceptedConnections);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceServer::acceptConnections);
    m_keepServing.setInterval(kKeepServingInterval);
    connect(&m_keepServing, &QTimer::timeout, this, &InstanceServer::keepServing);
}

InstanceServer::~InstanceServer()
{
    if (g_current == this)
        g_current = nullptr;
    m_server.close();
    // m_lock unlocks (removes its file) when it goes.
}

InstanceServer::Claim InstanceServer::claim()
{
    if (m_server.isListening())
        return Claim::Won;
    if (m_folder.isEmpty())
        return Claim::Failed;

    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(m_name + ".lock"));
    // A lock is stale only when its process is gone, never because it is old: the first
    // instance may run for days.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        const bool taken = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        return taken ? Claim::Taken : Claim::Failed;
    }

    // A socket of ours that still answers belongs to an instance whose lock file went away (a
    // cleaned runtime folder): that instance runs. Anything else at the address was left by a
    // crash or put there by someone else; the folder is ours alone, so it goes.
    if (ownServerAnswers(m_address)) {
        m_lock.reset();
        return Claim::Taken;
    }
    if (!listen()) {
        m_lock.reset();
        return Claim::Failed;
    }
    m_keepServing.start();
    return Claim::Won;
}

bool InstanceServer::listen()
{
    QLocalServer::removeServer(m_address);
    return m_server.listen(m_address);
}

void InstanceServer::keepServing()
{
    // The server closes itself, and removes its socket, when accepting fails (no descriptors
    // left); we hold the lock, so the name is still ours to listen on.
    if (!m_server.isListening())
        listen();

    // Oldest first: the deadlines are in arrival order.
    while (!m_reading.empty() &&
           (!m_reading.front().socket || m_reading.front().deadline.hasExpired())) {
        const QPointer<QLocalSocket> idle = m_reading.front().socket;
        m_reading.pop_front();
        if (idle) {
            idle->abort();
            idle->deleteLater();
        }
    }
}

bool InstanceServer::isListening() const
{
    return m_server.isListening();
}

InstanceServer* InstanceServer::current()
{
    return g_current;
}

void InstanceServer::makeCurrent()
{
    g_current = this;
}

void InstanceServer::attachWindow(QWidget* window)
{
    m_window = window;
    if (!m_pending.empty() && !m_handleQueued) {
        m_handleQueued = true;
        QMetaObject::invokeMethod(this, &InstanceServer::handlePending, Qt::QueuedConnection);
    }
}

void InstanceServer::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!platform::peerIsCurrentUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        std::erase_if(m_reading, [](const Reading& reading) { return !reading.socket; });
        if (m_reading.size() >= kMaxOpenRequests) {
            // A flood keeps only its newest connections; a real later start is among them.
            const QPointer<QLocalSocket> oldest = m_reading.front().socket;
            m_reading.pop_front();
            if (oldest) {
                oldest->abort();
                oldest->deleteLater();
            }
        }
        socket->setReadBufferSize(static_cast<qint64>(kMaxFrameSize));
        m_reading.push_back({socket, QDeadlineTimer(kRequestTimeout), {}});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void InstanceServer::readRequest(QLocalSocket* socket)
{
    const auto reading = std::find_if(m_reading.begin(), m_reading.end(),
                                      [socket](const Reading& r) { return r.socket == socket; });
    if (reading == m_reading.end())
        return;

    // Never more than one frame's worth: a longer request is refused by its header.
    const QByteArray bytes =
        socket->read(static_cast<qint64>(kMaxFrameSize - reading->bytes.size()));
    reading->bytes.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    instance::InstanceMessage request;
    std::size_t frameSize = 0;
    const instance::InstanceDecode result = instance::decodeInstanceMessage(reading->bytes, request, frameSize);
    if (result == instance::InstanceDecode::Incomplete)
        return;
    m_reading.erase(reading);
    // One request per connection: whatever follows it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (result == instance::InstanceDecode::Malformed || request.kind == instance::InstanceMessage::Kind::Reply ||
        m_pending.size() >= kMaxQueuedRequests ||
        m_pendingBytes + request.text.size() > kMaxQueuedBytes) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    queueRequest(socket, std::move(request));
}

void InstanceServer::queueRequest(QLocalSocket* socket, instance::InstanceMessage request)
{
    m_pendingBytes += request.text.size();
    m_pending.push_back({socket, std::move(request)});
    if (!m_handleQueued) {
        m_handleQueued = true;
        QMetaObject::invokeMethod(this, &InstanceServer::handlePending, Qt::QueuedConnection);
    }
}

void InstanceServer::handlePending()
{
    m_handleQueued = false;
    // Requests wait for the main window; a request that comes while one is handled is taken by
    // the loop below once that one is done.
    if (m_handling || !m_window)
        return;
    m_handling = true;
    while (!m_pending.empty() && m_window) {
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        m_pendingBytes -= next.request.text.size();
        instance::InstanceMessage reply;
        reply.kind = instance::InstanceMessage::Kind::Reply;
        reply.status = handle(next.request);
        // A later start that gave up waiting has gone; its request was still carried out.
        if (next.socket && next.socket->state() == QLocalSocket::ConnectedState) {
            const std::string frame = instance::encodeInstanceMessage(reply).value_or(std::string());
            next.socket->write(frame.data(), static_cast<qint64>(frame.size()));
            next.socket->disconnectFromServer(); // after the reply is written
        }
    }
    m_handling = false;
}

instance::InstanceMessage::Status InstanceServer::handle(const instance::InstanceMessage& request)
{
    if (request.kind == instance::InstanceMessage::Kind::Activate) {
        activateWindow();
        emit activationRequested();
        return instance::InstanceMessage::Status::Handled;
    }

    if (!instance::handOverClassMatches(instance::kHandOverBoxClass, request.className))
        return instance::InstanceMessage::Status::NoTextBox;
    auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("Text1"));
    if (box == nullptr)
        return instance::InstanceMessage::Status::NoTextBox;

    const QByteArray bytes(request.text.data(), static_cast<qsizetype>(request.text.size()));
    const QString text = QString::fromLocal8Bit(bytes);
    if (box->text() == text) {
        // Every hand-over is a change, also of the text the box already holds: the same path
        // handed over again after it left the list must be taken again.
        const QSignalBlocker silent(box);
        box->clear();
    }
    box->setText(text);
    emit textDelivered(bytes);
    return instance::InstanceMessage::Status::Handled;
}

void InstanceServer::activateWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace shell
