#pragma once

// The program's command-line argument text: everything after the program name, as one text. The
// program takes it as one path (or the switch "-RESET"), never as a list of arguments.

#include <string>

namespace instance {

// argv[1] to argv[argc - 1] joined with one space each, unchanged otherwise. On Linux the shell
// has already removed quotes and split at spaces, so this gives back the text the user typed with
// runs of unquoted spaces shortened to one; an argument that itself holds quotes or spaces (as a
// file manager passes one path) comes through byte for byte.
std::string JoinArguments(int argc, const char* const* argv);

// The text set at start-up; empty until then.
const std::string& CommandLineArgumentText();
void SetCommandLineArgumentText(std::string text);

} // namespace instance

namespace instance {

// The path that HandlePathArgument adds for Text, or an empty text when it adds nothing. An empty
// Text stands for CommandLineArgumentText().
//  1. s = the text with every double quote removed and leading and trailing spaces trimmed.
//     When s is empty or "-RESET" in any letter case, nothing is added.
//  2. When the text itself names an existing file or folder, or does so without the one space a
//     later start appends to its hand-over, that exact path is taken: a name that holds quotes or
//     ends in a space is a legal name here, and the rule of step 1 would name another file.
//  3. Otherwise s is taken.
//  4. A symbolic link is resolved (ResolveGivenPath).
// Whole text, one path: it is never split at spaces or quotes.
std::string PathArgumentTarget(const std::string& Text);

// A path the user gave directly (command line, hand-over, drop, dialog). When it names a symbolic
// link, or passes through one on its way, the absolute path without any link of what it finally
// names, so that the list holds, and the run shreds, the file the user meant rather than the
// link; the run refuses every link it meets, so a listed path must hold none. Anything else, and
// a link that leads nowhere (dangling, looping), comes back unchanged.
std::string ResolveGivenPath(const std::string& Path);

// The text a later start hands over to the running copy. A relative path that names something
// from this process's working folder becomes absolute: the running copy has a working folder of
// its own, where the same relative path could name another file. Anything else is unchanged.
std::string HandOverText(const std::string& Text);

} // namespace instance
