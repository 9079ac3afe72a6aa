#include "shell/event_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace shell {

namespace {

// A Stop click waits at most this long; a frame lasts 16 ms.
constexpr qint64 kIntervalNs = 4'000'000;

} // namespace

void yieldToEvents()
{
    static QElapsedTimer since;
    if (since.isValid() && since.nsecsElapsed() < kIntervalNs)
        return;
    QCoreApplication::processEvents();
    // Measured from the end, so that slow event handling never leaves no time for the task.
    since.start();
}

} // namespace shell
