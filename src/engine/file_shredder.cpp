#include "engine/file_shredder.h"

#include "engine/erase_methods.h"
#include "package/encrypt_class.h"
#include "platform/file_ops.h"
#include "settings/shred_settings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace engine {

namespace {

// Random bytes behind a new name: 12 bytes give 16 Base64 symbols before stripping.
constexpr std::size_t kNameEntropyBytes = 12;
constexpr std::int16_t kBase64LineLength = 68;
constexpr std::string_view kExtensionLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kInvalidChars = "/\\: *?\"<>|=\r\n";

} // namespace

bool FileShredder(std::string& Path, ShredClassEvents* events)
{
    const ShredSettings settings = CurrentSettings;
    // Only regular files are destroyed; a link, FIFO or device in the list is an error, and
    // nothing at its path is renamed, written or deleted.
    if (!platform::isRegularFile(Path))
        return false;

    if (!settings.ANALYZEMODE && settings.RENAMEFILE)
        Path = RenameFile(Path);

    ShredClass shredder(events);
    shredder.setFileName(Path);
    shredder.setRealMode(!settings.ANALYZEMODE);
    platform::setNormalAttributes(Path);

    if (isEraseMethodCode(settings.METHOD)) {
        if (settings.METHOD == static_cast<std::int32_t>(EraseMethodCode::Custom)) {
            shredder.setRandomKey(settings.RANDOMCHAR);
            shredder.setRandomTimes(settings.RANDOMTIMES);
        }
        std::int32_t method = settings.METHOD;
        shredder.ShredFile(method);
    }
    const bool result = shredder.IsSuccessFull();

    if (!settings.ANALYZEMODE && settings.ERASEFILE) {
        TruncateFile(Path);
        KillFile(Path);
    }
    return result;
}

std::string RenameFile(const std::string& Path)
{
    const auto separator = Path.rfind(platform::pathSeparator());
    const std::string folder =
        separator == std::string::npos ? std::string() : Path.substr(0, separator + 1);

    std::array<char, kNameEntropyBytes> noise{};
    platform::systemRandomBytes(noise.data(), noise.size());
    EncryptClass encoder;
    const std::string scrambled = StripInvalidChars(
        encoder.EncodeStr64(std::string(noise.data(), noise.size()), kBase64LineLength));

    const std::string renamed = folder + scrambled + "." + RandomExtension();
    return platform::renameNoReplace(Path, renamed) ? renamed : Path;
}

void TruncateFile(const std::string& Path)
{
    platform::truncateToZero(Path);
}

bool KillFile(const std::string& Path)
{
    return platform::removeFile(Path);
}

std::string FileNamePart(const std::string& Path)
{
    const auto separator = Path.rfind(platform::pathSeparator());
    return separator == std::string::npos ? Path : Path.substr(separator + 1);
}

std::string StripInvalidChars(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    std::copy_if(Text.begin(), Text.end(), std::back_inserter(result),
                 [](char c) { return kInvalidChars.find(c) == std::string_view::npos; });
    return result;
}

std::string RandomExtension()
{
    PatternRandom random;
    // One of the first 30 letters, "A" to "Z" and "a" to "d".
    return std::string(3, kExtensionLetters[random.nextBelow(30)]);
}

} // namespace engine
