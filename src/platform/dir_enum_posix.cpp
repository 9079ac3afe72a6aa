#include "platform/dir_enum.h"

#include "platform/posix_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool enumerateDirectory(const std::string& folder,
                        const std::function<bool(const DirEntry&)>& onEntry)
{
    // A trailing slash would make open() follow a link at the last component.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return false;

    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 && posix::enumerateAndClose(fd, onEntry);
}

} // namespace platform
