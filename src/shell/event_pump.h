#pragma once

// Letting the window's events run while a long task runs in the window's own thread (a folder
// search). The task calls yieldToEvents() as often as it likes; the events run at most once a
// few milliseconds, which is far more often than a screen refreshes or a person clicks, since
// a search reports files faster than the windows can process their events.

#include <chrono>

namespace shell {

// Processes the pending window events when the last time is at least the interval ago (or never
// was).
void yieldToEvents();

// 4 ms unless set. The window tests set 0, so that every yield processes the events and a test
// can act at an exact step of a search.
void setEventYieldInterval(std::chrono::nanoseconds interval);

} // namespace shell
