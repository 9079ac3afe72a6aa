#pragma once

// The running instance's side of the single-instance layer: it owns the program's instance name
// (a lock file and a local socket, both named by instanceServerName) and serves the requests of
// later starts (instance_message.h).
//
// Requests are held until the main window is attached, then handled one at a time in the order
// they arrived, each answered after it was handled:
//   activate  the window is shown, raised and activated;
//   text      the window's hidden QLineEdit named "Text1" (the hand-over text box, of the class
//             kHandOverBoxClass) gets the text through setText, so its textChanged runs the
//             window's handling before the later start is answered.
// A request arriving while another is being handled (the handler may process events) waits for
// it, so the window never sees a hand-over inside a hand-over.

#include "shell/instance_message.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>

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

class InstanceServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstanceServer)

public:
    enum class Claim
    {
        Won,    // this process is the running instance now; the server listens
        Taken,  // another live process owns the name
        Failed, // the name cannot be owned here (no lock file, no socket): run without it
    };

    explicit InstanceServer(QString name, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Tries to own the name. Race-safe: of any number of processes claiming at once exactly one
    // wins, because the lock file is created exclusively. A lock file or a socket left by a
    // crashed instance is recognised and cleared (the lock names a process that no longer runs).
    Claim claim();
    bool isListening() const;
    const QString& name() const { return m_name; }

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
        InstanceMessage request;
    };

    void acceptConnections();
    void readRequest(QLocalSocket* socket);
    void handlePending();
    InstanceMessage::Status handle(const InstanceMessage& request);
    void activateWindow();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QPointer<QWidget> m_window;
    std::deque<Pending> m_pending;
    bool m_handling = false;
    bool m_handleQueued = false;
};

} // namespace shell
