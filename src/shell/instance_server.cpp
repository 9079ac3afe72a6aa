#include "shell/instance_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalBlocker>
#include <QWidget>

#include <utility>

namespace shell {

namespace {

InstanceServer* g_current = nullptr;

constexpr int kAnswerCheckMs = 1000;

// A live instance accepts at once (the system queues the connection even while the instance is
// busy); nothing listening refuses at once.
bool serverAnswers(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool answers = socket.waitForConnected(kAnswerCheckMs);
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

InstanceServer::InstanceServer(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceServer::acceptConnections);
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

    m_lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_name + ".lock"));
    // A lock is stale only when its process is gone, never because it is old: the first
    // instance may run for days.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        const bool taken = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        return taken ? Claim::Taken : Claim::Failed;
    }

    // A socket that still answers belongs to an instance whose lock file went away (a cleaned
    // temporary folder): that instance runs. A socket that does not answer was left by a crash.
    if (serverAnswers(m_name)) {
        m_lock.reset();
        return Claim::Taken;
    }
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        m_lock.reset();
        return Claim::Failed;
    }
    return Claim::Won;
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
        auto buffer = std::make_shared<std::string>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            const QByteArray bytes = socket->readAll();
            buffer->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));

            InstanceMessage request;
            std::size_t frameSize = 0;
            const InstanceDecode result = decodeInstanceMessage(*buffer, request, frameSize);
            if (result == InstanceDecode::Incomplete)
                return;
            // One request per connection: whatever follows it is not read.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            buffer->clear();
            if (result == InstanceDecode::Malformed ||
                request.kind == InstanceMessage::Kind::Reply) {
                socket->abort();
                return;
            }
            m_pending.push_back({socket, std::move(request)});
            if (!m_handleQueued) {
                m_handleQueued = true;
                QMetaObject::invokeMethod(this, &InstanceServer::handlePending,
                                          Qt::QueuedConnection);
            }
        });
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
        InstanceMessage reply;
        reply.kind = InstanceMessage::Kind::Reply;
        reply.status = handle(next.request);
        // A later start that gave up waiting has gone; its request was still carried out.
        if (next.socket && next.socket->state() == QLocalSocket::ConnectedState) {
            const std::string frame = encodeInstanceMessage(reply).value_or(std::string());
            next.socket->write(frame.data(), static_cast<qint64>(frame.size()));
            next.socket->disconnectFromServer(); // after the reply is written
        }
    }
    m_handling = false;
}

InstanceMessage::Status InstanceServer::handle(const InstanceMessage& request)
{
    if (request.kind == InstanceMessage::Kind::Activate) {
        activateWindow();
        emit activationRequested();
        return InstanceMessage::Status::Handled;
    }

    if (!handOverClassMatches(kHandOverBoxClass, request.className))
        return InstanceMessage::Status::NoTextBox;
    auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("Text1"));
    if (box == nullptr)
        return InstanceMessage::Status::NoTextBox;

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
    return InstanceMessage::Status::Handled;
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
