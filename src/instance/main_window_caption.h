#pragma once

// The main window's caption. A later start of the program finds the running one by it, so the
// window carries exactly this text for its whole life.

#include <string>

namespace instance {

// "Orvane " + major.minor.revision of the build, each without leading zeros ("Orvane 1.0.0").
std::string MainWindowCaption();

} // namespace instance
