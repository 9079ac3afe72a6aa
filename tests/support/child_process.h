#pragma once

// Runs a piece of a test in a child process: as another user (for attacks and for files the
// user may not write), or under limits that must not reach the test program itself.

#include <functional>
#include <string>

namespace testing_support {

// The user id that runAsOtherUser switches to ("nobody").
inline constexpr unsigned kOtherUserId = 65534;

// True when this process may switch users (runs as root); otherwise why not, in reason.
bool canSwitchUser(std::string& reason);

// Runs body in a forked child; returns body's result, or -1 when the child died otherwise.
// With asOtherUser the child first becomes kOtherUserId (call canSwitchUser first). The child
// ends with _exit, so nothing of the test program's state is torn down twice.
int runInChild(const std::function<int()>& body, bool asOtherUser = false);

} // namespace testing_support
