#pragma once

// The context-menu entry as the file managers see it, beside its registry keys (registry.h).
// Windows: the registry keys are the entry; the files here do not exist. Linux: the file managers
// read no registry, so the entry is also written where they look:
//   KDE (Dolphin)   <data>/kio/servicemenus/orvane-shred.desktop, a service menu for files and
//                   folders (MimeType all/all) with one action; %f makes it start one copy of
//                   the program per selected item
//   GNOME (Files)   <data>/nautilus/scripts/<caption>, a shell script that starts one copy per
//                   path of NAUTILUS_SCRIPT_SELECTED_FILE_PATHS (else per argument)
// <data> is $XDG_DATA_HOME when absolute, else $HOME/.local/share. Both files are executable,
// written atomically, and carry the line kFileManagerEntryMarker: a file of the same name
// without it is someone else's and is neither replaced nor removed.

#include <string>

namespace platform {

inline constexpr char kFileManagerEntryMarker[] = "X-Orvane-ContextMenu=true";

// The running program's executable, a full path.
std::string runningProgramPath();

// The command line that runs the program at programPath for one item of a file manager.
// Windows: "<folder>\<name>.exe" "%1", quoted so that a program under "C:\Program Files" and an
// item with spaces each stay one argument. Linux: a desktop entry's Exec value, the program's path
// quoted by the desktop-entry rules (and "%" doubled), then " %f".
std::string contextCommandLine(const std::string& programPath);

// Where the two files go; "" on Windows, or when there is no data folder.
std::string serviceMenuPath();
std::string nautilusScriptPath(const std::string& caption);

// Writes (or replaces our own) file-manager entries named caption for the program at
// programPath. False when one could not be written or a file of that name is not ours; what was
// written stays.
bool installFileManagerMenu(const std::string& caption, const std::string& programPath);

// Removes our file-manager entries named caption; true when none of ours is left.
bool removeFileManagerMenu(const std::string& caption);

} // namespace platform
