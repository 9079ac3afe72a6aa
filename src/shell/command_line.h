#pragma once

// The program's command-line argument text: everything after the program name, as one text. The
// program takes it as one path (or the switch "-RESET"), never as a list of arguments.

#include <string>

namespace shell {

// argv[1] to argv[argc - 1] joined with one space each, unchanged otherwise. On Linux the shell
// has already removed quotes and split at spaces, so this gives back the text the user typed with
// runs of unquoted spaces shortened to one; an argument that itself holds quotes or spaces (as a
// file manager passes one path) comes through byte for byte.
std::string JoinArguments(int argc, const char* const* argv);

// The text set at start-up; empty until then.
const std::string& CommandLineArgumentText();
void SetCommandLineArgumentText(std::string text);

} // namespace shell
