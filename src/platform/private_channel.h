#pragma once

// The checks that keep a local channel between the processes of one user (the single-instance
// socket and its lock file) to that user, one implementation per system. On Windows the channel
// is a named pipe of the user's session and these checks pass.

#include <cstdint>
#include <string>

namespace platform {

// True when path is a folder that only the current user can use: checked without following a
// link, it is a folder (not a link to one), owned by the current user, with no permission for
// group or others.
bool isPrivateFolder(const std::string& path);

// The folder for the current user's channels: runtimeFolder when it is absolute and private;
// otherwise configFolder + "/instance", created (mode 0700) when missing and then checked the
// same way. Empty when neither is usable (no per-user folder at all, or one that others can
// reach): the caller then runs without a channel.
std::string privateChannelFolder(const std::string& runtimeFolder, const std::string& configFolder);

// privateChannelFolder of $XDG_RUNTIME_DIR and userConfigFolder().
std::string privateChannelFolder();

// The address a local server of that name listens on inside folder: a full path on Linux, so
// that the socket never lands in a shared temporary folder; the plain name on Windows.
std::string channelAddress(const std::string& folder, const std::string& name);

enum class ChannelOwner
{
    Missing, // nothing at the address
    Ours,    // a socket owned by the current user
    Foreign, // anything else: another user's socket, a link, a file
};

// Who owns the channel at address, checked without following a link.
ChannelOwner channelOwner(const std::string& address);

// True when the process at the other end of the connected local socket descriptor runs as the
// current user. False for a descriptor that is not a connected local socket.
bool peerIsCurrentUser(std::intptr_t descriptor);

} // namespace platform
