#include "platform/file_ops.h"

namespace platform {

namespace {
OverwriteObserver* g_observer = nullptr;
}

void setOverwriteObserver(OverwriteObserver* observer)
{
    g_observer = observer;
}

OverwriteObserver* overwriteObserver()
{
    return g_observer;
}

} // namespace platform
