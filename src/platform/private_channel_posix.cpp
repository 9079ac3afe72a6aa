#include "platform/private_channel.h"

#include "platform/system.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isPrivateFolder(const std::string& path)
{
    struct stat info
    {
    };
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string privateChannelFolder(const std::string& runtimeFolder, const std::string& configFolder)
{
    if (runtimeFolder.starts_with('/') && isPrivateFolder(runtimeFolder))
        return runtimeFolder;
    if (!configFolder.starts_with('/'))
        return {};

    // The config folder is the user's, made like any other; only our own part must be closed.
    std::error_code error;
    std::filesystem::create_directories(configFolder, error);
    const std::string folder = configFolder + "/instance";
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return {};
    // A folder that was there already is taken only as it is: never widened, never narrowed,
    // because someone else may have reached it before.
    return isPrivateFolder(folder) ? folder : std::string();
}

std::string privateChannelFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return privateChannelFolder(runtime ? runtime : "", userConfigFolder());
}

std::string channelAddress(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

ChannelOwner channelOwner(const std::string& address)
{
    struct stat info
    {
    };
    if (::lstat(address.c_str(), &info) != 0)
        return errno == ENOENT ? ChannelOwner::Missing : ChannelOwner::Foreign;
    return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid() ? ChannelOwner::Ours
                                                               : ChannelOwner::Foreign;
}

bool peerIsCurrentUser(std::intptr_t descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred peer
    {
    };
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return false;
    return peer.uid == ::getuid();
}

} // namespace platform
