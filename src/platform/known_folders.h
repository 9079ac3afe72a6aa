#pragma once

// The current user's special folders, by the value names of the per-user shell-folder list that
// the path tokens are built on. Read afresh at every call, so a folder moved while the program
// runs is seen at the next call. One implementation per system.

#include <string>

namespace platform {

// The folder stored under valueName ("Desktop", "Local AppData", "My Pictures", ...); "" when
// there is none.
//
// Windows: the string value in the user's registry hive under the key
// Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders, as stored (an expandable
// value is not expanded).
//
// Linux, from the XDG base and user directories:
//   Desktop, Personal, My Pictures, Templates: XDG_DESKTOP_DIR, XDG_DOCUMENTS_DIR,
//     XDG_PICTURES_DIR, XDG_TEMPLATES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else of the
//     environment; Desktop falls back to $HOME/Desktop. An entry naming the home folder itself
//     means "disabled" there and gives "": a token for the whole home folder would swallow
//     every path.
//   Local AppData: $XDG_DATA_HOME (default ~/.local/share); Cache: $XDG_CACHE_HOME (~/.cache);
//   Startup: $XDG_CONFIG_HOME/autostart; Programs: $XDG_DATA_HOME/applications.
//   Every other name: "". Values come without a trailing separator.
std::string shellFolderValue(const std::string& valueName);

} // namespace platform
