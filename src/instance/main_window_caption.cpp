#include "instance/main_window_caption.h"

// The build passes the CMake project version in these three numbers.
#if !defined(ORVANE_VERSION_MAJOR) || !defined(ORVANE_VERSION_MINOR) ||                            \
    !defined(ORVANE_VERSION_PATCH)
#error "the build must define ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR and ORVANE_VERSION_PATCH"
#endif

namespace instance {

std::string MainWindowCaption()
{
    return "Orvane " + std::to_string(ORVANE_VERSION_MAJOR) + "." +
           std::to_string(ORVANE_VERSION_MINOR) + "." + std::to_string(ORVANE_VERSION_PATCH);
}

} // namespace instance
