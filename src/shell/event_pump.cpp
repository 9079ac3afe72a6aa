#include "shell/event_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace shell {

namespace {

// A Stop click waits at most this long; a frame lasts 16 ms.
std::chrono::nanoseconds g_interval = std::chrono::milliseconds(4);

QElapsedTimer& lastYield()
{
    static QElapsedTimer since;
    return since;
}

} // namespace

void yieldToEvents()
{
    QElapsedTimer& since = lastYield();
    if (since.isValid() && since.nsecsElapsed() < g_interval.count())
        return;
    QCoreApplication::processEvents();
    // Measured from the end, so that slow event handling never leaves no time for the task.
    since.start();
}

void setEventYieldInterval(std::chrono::nanoseconds interval)
{
    g_interval = interval;
    lastYield().invalidate();
}

} // namespace shell
