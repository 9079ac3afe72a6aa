#include "settings/shred_settings.h"

#include "platform/text.h"
#include "settings/xml_settings.h"

#include "platform/file_ops.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

ShredSettings CurrentSettings;

namespace {

constexpr const char* kGroup = "SHREDDING";
constexpr const char* kFileName = "settings.ini";
// What marks the program's folder as the build folder it was made in.
constexpr const char* kBuildMarker = "CMakeCache.txt";
// Every read passes this as its default, so a missing value reads as -1 (true for switches).
constexpr const char* kMissing = "-1";
constexpr std::int32_t kMissingNumber = -1;

// Large enough for any range check; longer digit strings saturate here.
constexpr std::int64_t kSaturation = 1'000'000'000'000;

// Empty until set or first asked for; an empty path inside means "no settings file".
std::optional<std::string> g_settingsFilePath;

std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole number: optional spaces, an optional sign, one or more digits, optional spaces.
// Magnitudes beyond kSaturation come back as kSaturation with their sign.
std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    text = trimSpaces(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = std::min(magnitude * 10 + (c - '0'), kSaturation);
    }
    return negative ? -magnitude : magnitude;
}

// A 16-bit signed whole number, widened; anything else reads as missing.
std::int32_t readInt16(const std::string& text)
{
    const auto number = parseWholeNumber(text);
    if (!number || *number < INT16_MIN || *number > INT16_MAX)
        return kMissingNumber;
    return static_cast<std::int32_t>(*number);
}

// A 16-bit number, true when not 0.
bool readInt16Switch(const std::string& text)
{
    return readInt16(text) != 0;
}

// Whether a decimal number (blanks around it, a sign, digits with at most one decimal point) is
// other than 0, judged by its value so that "0.0" and "-0.00" are 0; nothing for anything else.
std::optional<bool> decimalIsNonZero(std::string_view text)
{
    text = trimSpaces(text);
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    bool digits = false;
    bool point = false;
    bool nonZero = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            nonZero = nonZero || c != '0';
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return nonZero;
}

// A number (true when not 0) or the word True or False in any letter case.
bool readBooleanText(const std::string& text)
{
    if (const auto nonZero = decimalIsNonZero(text))
        return *nonZero;
    const std::string word = platform::asciiLower(trimSpaces(text));
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    return true; // missing: reads as -1, which is not 0
}

std::string element(const char* tag, const std::string& value)
{
    return std::string("<") + tag + ">" + value + "</" + tag + ">\r\n";
}

std::string flag(bool value)
{
    return value ? "1" : "0";
}

// The per-user config folder is made on the first save; any other folder must exist already.
void makeUserConfigFolder(const std::string& settingsPath)
{
    const std::string folder = platform::folderPart(settingsPath);
    if (folder.empty() || folder != platform::userConfigFolder() || platform::isDirectory(folder))
        return;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
}

} // namespace

void LoadSettings()
{
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        CurrentSettings = DefaultSettings();
        return;
    }
    XML_Settings document;
    document.setFileName(path);
    const auto read = [&document](const char* tag) {
        return document.GetSetting(kGroup, tag, kMissing);
    };

    CurrentSettings.METHOD = readInt16(read("METHOD"));
    CurrentSettings.SHREDCONFIRM = readInt16Switch(read("SHREDCONFIRM"));
    CurrentSettings.ERASEFILE = readInt16Switch(read("ERASEFILE"));
    CurrentSettings.ANALYZEMODE = readInt16Switch(read("ANALYZEMODE"));
    CurrentSettings.RANDOMTIMES = readInt16(read("RANDOMTIMES"));
    CurrentSettings.RANDOMCHAR = read("RANDOMCHAR");
    CurrentSettings.REMOVEFILES = readBooleanText(read("REMOVEFILES"));
    CurrentSettings.AUTOSTART = readBooleanText(read("AUTOSTART"));
    CurrentSettings.RENAMEFILE = readBooleanText(read("RENAMEFILE"));
}

bool SaveSettings(const ShredSettings& settings)
{
    const std::string path = SettingsFilePath();
    if (path.empty())
        return false;
    XML_Settings document;
    document.setFileName(path);

    std::string group;
    group += element("METHOD", std::to_string(settings.METHOD));
    group += element("ERASEFILE", flag(settings.ERASEFILE));
    group += element("SHREDCONFIRM", flag(settings.SHREDCONFIRM));
    group += element("ANALYZEMODE", flag(settings.ANALYZEMODE));
    group += element("RANDOMTIMES", std::to_string(settings.RANDOMTIMES));
    group += element("RANDOMCHAR", settings.RANDOMCHAR);
    group += element("REMOVEFILES", flag(settings.REMOVEFILES));
    group += element("AUTOSTART", flag(settings.AUTOSTART));
    group += element("RENAMEFILE", flag(settings.RENAMEFILE));
    document.InsertGroup(kGroup, group);

    makeUserConfigFolder(path);
    return document.Save();
}

ShredSettings DefaultSettings()
{
    return kDefaultSettings;
}

bool WriteDefaultSettings()
{
    return SaveSettings(DefaultSettings());
}

void EnsureSettingsFile()
{
    const std::string path = SettingsFilePath();
    if (!path.empty() && !platform::canOpenForReading(path))
        WriteDefaultSettings();
}

std::string SettingsFilePath()
{
    if (!g_settingsFilePath)
        g_settingsFilePath = DefaultSettingsFilePath();
    return *g_settingsFilePath;
}

void SetSettingsFilePath(const std::string& path)
{
    g_settingsFilePath = path;
}

std::string SettingsFilePathFor(const std::string& programFolder, const std::string& configFolder)
{
    // The program's own folder only for a build folder (CMake leaves its cache there) or a
    // portable copy that brought its settings.ini along. An installed program keeps them per user
    // even when its folder is writable, as bin/ is for root. A folder anyone may write to (a copy
    // run from /tmp) is never used: another user could put a file there first.
    const auto holds = [&programFolder](const char* name) {
        return platform::pathExists(platform::joinPath(programFolder, name));
    };
    std::string folder = configFolder;
    if (!programFolder.empty() && platform::folderIsWritable(programFolder) &&
        !platform::folderIsShared(programFolder) && (holds(kFileName) || holds(kBuildMarker)))
        folder = programFolder;
    if (folder.empty())
        return {};
    return platform::joinPath(folder, kFileName);
}

std::string DefaultSettingsFilePath()
{
    return SettingsFilePathFor(platform::programFolder(), platform::userConfigFolder());
}
