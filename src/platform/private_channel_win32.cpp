#include "platform/private_channel.h"

#include "platform/system.h"

#include <filesystem>

namespace platform {

// The channel is a named pipe of the user's session (created for the current user only), and the
// lock file lies in the user's own profile: nothing here is shared with other users.

bool isPrivateFolder(const std::string& path)
{
    return !path.empty();
}

std::string privateChannelFolder(const std::string& runtimeFolder, const std::string& configFolder)
{
    if (!runtimeFolder.empty())
        return runtimeFolder;
    if (configFolder.empty())
        return {};
    const std::filesystem::path folder = std::filesystem::path(configFolder) / "instance";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) ? folder.string() : std::string();
}

std::string privateChannelFolder()
{
    return privateChannelFolder({}, userConfigFolder());
}

std::string channelAddress(const std::string& /*folder*/, const std::string& name)
{
    return name;
}

ChannelOwner channelOwner(const std::string& /*address*/)
{
    return ChannelOwner::Ours;
}

bool peerIsCurrentUser(std::intptr_t /*descriptor*/)
{
    return true;
}

} // namespace platform
