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

bool OverwriteHandle::writeAt(std::int64_t offset, const void* data, std::size_t size)
{
    if (g_observer != nullptr)
        g_observer->written(m_path, offset, data, size);
    return writeBlock(offset, data, size);
}

bool OverwriteHandle::flushData()
{
    if (g_observer != nullptr)
        g_observer->flushed(m_path);
    return flushBlocks();
}

} // namespace platform
