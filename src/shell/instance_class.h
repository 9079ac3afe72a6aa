#pragma once

// Is this the first start of the program for this user, and if not, hand the command line over to
// the one that runs. Detection happens before any window of this process exists; it needs a
// QCoreApplication (or QApplication) for its sockets.
//
// How it works: the running instance owns the name instanceServerName(MainWindowCaption()) -- an
// exclusive lock file and a local socket of that name in the user's private folder
// instanceFolder() (InstanceServer). A later start fails to take the lock, connects to the socket
// and sends its requests (instance_message.h), each answered by the running instance once handled.
// A later start talks only to a socket owned by the user and served by a process of the user.

#include "instance/instance_message.h"

#include <QString>

#include <chrono>
#include <string>

namespace shell {

// How long a later start waits for the running instance to answer one request. The running
// instance holds requests until its main window is shown (after the splash) and answers a text
// after it took the path into its list, which may be a large folder; a later start that gives up
// ends as usual while the running instance still carries the request out.
inline constexpr std::chrono::milliseconds kInstanceAnswerTimeout{10000};

// How long a later start keeps trying to reach a running instance that holds the name but does
// not listen (yet). After that it starts as a first instance of its own.
inline constexpr std::chrono::milliseconds kInstanceConnectTimeout{5000};

enum class InstanceSend
{
    Handled,   // the running instance handled the request
    NoTextBox, // the running instance has no text box of that class; nothing was delivered
    NoAnswer,  // connected, but no valid answer came in time (hung, closed, or refused it)
    NoServer,  // nothing listens under the name
    Untrusted, // the socket or the process behind it is not the user's; nothing was sent
};

// Sends one request to the instance at address (instanceAddress) and waits for its answer,
// blocking (no event loop runs meanwhile).
InstanceSend sendInstanceRequest(const QString& address, const instance::InstanceMessage& request,
                                 std::chrono::milliseconds timeout = kInstanceAnswerTimeout);

class InstanceClass
{
public:
    // True when an instance of this program already runs for this user; it has then been asked
    // to bring its main window to the front (and has done so, or the wait for it timed out).
    // False when this process is the first: it now owns the name, its InstanceServer is
    // InstanceServer::current() (a child of the application object) and holds the requests of
    // later starts until the main window is attached. Also false, without a server, when the
    // name cannot be owned at all: the program then runs as if alone.
    bool AnotherInstance();

    // Delivers CommandLine + " " to the hand-over text box of the running instance whose main
    // window has the caption WindowTitle: the text goes to the instance listening under
    // instanceServerName(WindowTitle) in instanceFolder(), whose main window takes it in the box
    // that ClassName selects (handOverClassMatches; the program passes instance::kHandOverBoxClass). Returns
    // after the running instance has handled the text, or after kInstanceAnswerTimeout. When no
    // instance or no box is found, nothing is delivered and nothing is reported.
    void AlreadyRunning(const std::string& WindowTitle, const std::string& ClassName,
                        const std::string& CommandLine);
};

} // namespace shell
