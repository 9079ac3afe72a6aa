// The program as the single-instance tests start it: the real start-up (shell::Main) with two
// stand-in windows that report on stdout, one line per event, flushed at once:
//   SPLASH           the splash window was made
//   MAIN             the main window was made (it holds the hidden text box Text1)
//   READY            the main window is shown and takes hand-overs
//   ACTIVATE         a later start brought it to the front
//   TEXT <hex>       Text1 took a text (its bytes in hex)
// Environment:
//   ORVANE_HELPER_HANDLED=<file>  Text1's handling takes a while (like a large folder) and then
//                                 appends "<hex>\n" to the file, so that a test can tell whether
//                                 a later start waited for it
//   ORVANE_HELPER_CRASH=1         abort right after READY, leaving the lock and socket behind

#include "shell/instance_server.h"
#include "shell/startup_class.h"

#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void report(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QWidget* makeMainWindow()
{
    report("MAIN");
    auto* window = new QWidget;
    window->resize(200, 100);
    auto* text1 = new QLineEdit(window);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->hide();
    QObject::connect(text1, &QLineEdit::textChanged, window, [](const QString& text) {
        const QByteArray hex = text.toLocal8Bit().toHex();
        report("TEXT " + hex);
        const QString handled = qEnvironmentVariable("ORVANE_HELPER_HANDLED");
        if (!handled.isEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QFile file(handled);
            if (file.open(QIODevice::Append))
                file.write(hex + "\n");
        }
    });

    // The start-up made this process the running instance before any window.
    if (shell::InstanceServer* server = shell::InstanceServer::current())
        QObject::connect(server, &shell::InstanceServer::activationRequested, window,
                         [] { report("ACTIVATE"); });
    // Runs once the event loop runs, that is after the window was attached.
    QTimer::singleShot(0, window, [] {
        report("READY");
        if (qEnvironmentVariable("ORVANE_HELPER_CRASH") == QLatin1String("1"))
            std::abort();
    });
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    return shell::Main(argc, argv,
                       {[] {
                            report("SPLASH");
                            return new QWidget;
                        },
                        makeMainWindow});
}
