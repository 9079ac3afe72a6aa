#pragma once

// Letting the window's events run while a long task runs in the window's own thread (a folder
// search). The task calls yieldToEvents() as often as it likes; the events run at most once a
// few milliseconds, which is far more often than a screen refreshes or a person clicks, since
// a search reports files faster than the windows can process their events.

namespace shell {

// Processes the pending window events when the last time is long enough ago (or never was).
void yieldToEvents();

} // namespace shell
