#pragma once

// The program's name and version as the windows show them. The version comes from the CMake
// project version, so the about box and the splash never disagree with the build.

#include <QString>

namespace controls {

// The program's title: the product name, used as the caption of every message box.
QString programTitle();

// "major.minor.patch", each without leading zeros.
QString programVersion();

} // namespace controls
