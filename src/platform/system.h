#pragma once

// Where the program lives and where a user's files go, one implementation per system.

#include <string>

namespace platform {

// The folder that holds the running executable, without a trailing separator.
std::string programFolder();

// The per-user configuration folder of this program (created on demand by callers), without a
// trailing separator: $XDG_CONFIG_HOME/orvane on Linux, %APPDATA%\Orvane on Windows.
std::string userConfigFolder();

// True when a file can be created in folder right now.
bool folderIsWritable(const std::string& folder);

// The Windows folder and the system folder (GetWindowsDirectoryA / GetSystemDirectoryA), without
// a trailing separator. Empty where the system has none, so that nothing is built on them there.
std::string windowsDirectory();
std::string systemDirectory();

} // namespace platform
