#pragma once

// The running instance's side of the single-instance layer: it owns the program's instance name
// (a lock file and a local socket, both named by instanceServerName, in the user's private
// folder instanceFolder) and serves the requests of later starts (instance_message.h).
//
// Requests are held until the main window is attached, then handled one at a time in the order
// they arrived, each answered after it was handled:
//   activate  the window is shown, raised and activated;
//   text      the window's hidden QLineEdit named "Text1" (the hand-over text box, of the class
//             instance::kHandOverBoxClass) gets the text through setText, so its textChanged runs the
//             window's handling before the later start is answered.
// A request arriving while another is being handled (the handler may process events) waits for
// it, so the window never sees a hand-over inside a hand-over.
//
// Nothing a client does stops the server: a connection from another user is dropped before it
// is read, a connection gets kRequestTimeout to deliver its request, only kMaxOpenRequests
// connections are read at once (a new one pushes out the oldest), only kMaxQueuedRequests holding
// kMaxQueuedBytes wait for the window, and a server that stopped listening (the system ran out of
// descriptors during a flood) listens again.

#include "instance/instance_message.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <string>

class QLocalSocket;
class QLockFile;
class QWidget;

namespace shell {

// The name under which the instance of the program with this main window caption listens for
// the current user: readable from the caption, made unique to the user by a digest of the user's
// home folder and login name, so that two users (or two versions) never meet.
QString instanceServerName(const std::string& caption);

// The folder that holds the lock file and the socket for the current user: $XDG_RUNTIME_DIR when
// it is the user's alone, else a private folder in the per-user config folder. Empty when the
// user has no such folder: the program then runs without the single-instance layer.
QString instanceFolder();

// Where the instance of that name listens inside folder (a full socket path on Linux).
QString instanceAddress(const QString& folder, const QString& name);

// How long a connection may take to deliver its request once accepted.
inline constexpr std::chrono::milliseconds kRequestTimeout{3000};
// Connections read at the same time; and requests read, waiting for the window (a file manager
// starts one copy per selected item, hundreds at once, while the splash shows), with the bytes
// they may hold together.
inline constexpr std::size_t kMaxOpenRequests = 16;
inline constexpr std::size_t kMaxQueuedRequests = 4096;
inline constexpr std::size_t kMaxQueuedBytes = std::size_t{64} << 20;

class InstanceServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceServer)

public:
    enum class Claim
    {
        Won,    // this process is the running instance now; the server listens
        Taken,  // another live process owns the name
        Failed, // the name cannot be owned here (no folder, lock file or socket): run without it
    };

    // The server of the instance name in folder (normally instanceFolder(), which must be the
    // user's alone: whatever else lies in it at the address is removed by a claim).
    InstanceServer(QString folder, QString name, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Tries to own the name. Race-safe: of any number of processes claiming at once exactly one
    // wins, because the lock file is created exclusively. A lock file or a socket left by a
    // crashed instance is recognised and cleared (the lock names a process that no longer runs),
    // and so is a socket that is not this user's (its owner or the process behind it is
    // another user): it is never sent anything and never keeps this process from the name.
    Claim claim();
    bool isListening() const;
    const QString& name() const { return m_name; }
    // Where later starts reach this server.
    const QString& address() const { return m_address; }

    // The process's server once it won its claim through InstanceClass, or nullptr.
    static InstanceServer* current();
    void makeCurrent();

    // The main window that requests go to. Requests held so far are handled right after the
    // caller returns to the event loop.
    void attachWindow(QWidget* window);

signals:
    // After a window was brought to the front on request.
    void activationRequested();
    // After the text box took a text; text as it came over the socket.
    void textDelivered(const QByteArray& text);

private:
    struct Pending
    {
        QPointer<QLocalSocket> socket;
        instance::InstanceMessage request;
    };
    // A connection whose request has not fully come yet.
    struct Reading
    {
        QPointer<QLocalSocket> socket;
        QDeadlineTimer deadline;
        std::string bytes;
    };

    bool listen();
    void keepServing();
    void acceptConnections();
    void readRequest(QLocalSocket* socket);
    void queueRequest(QLocalSocket* socket, instance::InstanceMessage request);
    void handlePending();
    instance::InstanceMessage::Status handle(const instance::InstanceMessage& request);
    void activateWindow();

    QString m_folder;
    QString m_name;
    QString m_address;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QTimer m_keepServing;
    QPointer<QWidget> m_window;
    std::deque<Reading> m_reading;
    std::deque<Pending> m_pending;
    std::size_t m_pendingBytes = 0;
    bool m_handling = false;
    bool m_handleQueued = false;
};

} // namespace shell
