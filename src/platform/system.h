#pragma once

// Where the program lives and where a user's files go, one implementation per system.

#include <string>

namespace platform {

// The folder that holds the running executable, without a trailing separator.
std::string programFolder();

// The per-user configuration folder of this program (created on demand by callers), without a
// trailing separator, or "" when the user has no folder of their own: then nothing is kept.
// Linux: $XDG_CONFIG_HOME/orvane (an absolute path only), else $HOME/.config/orvane, else the
// account's home folder from the password database + /.config/orvane; a base that others can
// write to (such as /tmp) is skipped. Windows: %APPDATA%\Orvane, else the profile's.
std::string userConfigFolder();

// True when a file can be created in folder right now.
bool folderIsWritable(const std::string& folder);

// True when other users may create files in folder (such as /tmp), so that nothing of this user's
// is read from it. False where the system cannot tell.
bool folderIsShared(const std::string& folder);

// The Windows folder and the system folder (GetWindowsDirectoryA / GetSystemDirectoryA), without
// a trailing separator. Empty where the system has none, so that nothing is built on them there.
std::string windowsDirectory();
std::string systemDirectory();

} // namespace platform
