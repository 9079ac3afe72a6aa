/*
 * Returns the program's name and the version the build defines; compiling fails without
 * ORVANE_VERSION.
 */
#include "controls/program_info.h"

#ifndef ORVANE_VERSION
#error "ORVANE_VERSION must be defined by the build"
#endif

namespace controls {

QString programTitle()
{
    return QStringLiteral("Orvane");
}

QString programVersion()
{
    return QStringLiteral(ORVANE_VERSION);
}

} // namespace controls
