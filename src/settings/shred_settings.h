#pragma once

// The settings record, the process-wide copy of it, and the operations that move it to and
// from the settings file: one SHREDDING group of nine elements in a tag document.

#include <cstdint>
#include <string>

// A record made with designated initialisers takes the program's defaults for every value it
// does not name: ShredSettings{.METHOD = 0, .ANALYZEMODE = true}.
struct ShredSettings
{
    std::int32_t METHOD = 1; // erase method code: DOD 5220.22-M
    bool ERASEFILE = true;
    bool SHREDCONFIRM = true;
    bool ANALYZEMODE = false;
    std::int32_t RANDOMTIMES = 4; // passes of the custom method
    std::string RANDOMCHAR = "A"; // the custom method's character (the first one counts)
    bool REMOVEFILES = true;
    bool AUTOSTART = false;
    bool RENAMEFILE = true;

    bool operator==(const ShredSettings&) const = default;
};

// The record a new settings file gets, and the one the program runs on without a file.
inline const ShredSettings kDefaultSettings{};

// Written only by LoadSettings; everything else reads it.
extern ShredSettings CurrentSettings;

// Reads the settings file into CurrentSettings. A missing or unreadable value reads as "-1":
// METHOD and RANDOMTIMES -1, RANDOMCHAR "-1", every switch true. Without a settings file (an empty
// SettingsFilePath) CurrentSettings becomes DefaultSettings().
void LoadSettings();

// Replaces the SHREDDING group of the settings file with settings (it moves to the end of the
// file; all other text is kept). Returns whether the file was written; false without a settings
// file.
bool SaveSettings(const ShredSettings& settings);

// kDefaultSettings.
ShredSettings DefaultSettings();

// SaveSettings with the default record.
bool WriteDefaultSettings();

// Writes the default settings when the settings file cannot be opened for reading; an existing
// file is left untouched.
void EnsureSettingsFile();

// The settings file in use: the one set last, or DefaultSettingsFilePath() when none was set.
// "" means there is none: the program runs on DefaultSettings() and keeps nothing on disk.
std::string SettingsFilePath();
void SetSettingsFilePath(const std::string& path);

// DefaultSettingsFilePath with its inputs passed in: "settings.ini" in programFolder when it is a
// build folder (it holds CMakeCache.txt) or a portable copy (it holds a settings.ini already), and
// a file can be made there while other users cannot make one; else in configFolder, else "" when
// configFolder is "". An installed program thus keeps its settings per user, also when run as
// root from a folder root may write to.
std::string SettingsFilePathFor(const std::string& programFolder, const std::string& configFolder);

// SettingsFilePathFor the running program's folder and the user's config folder.
std::string DefaultSettingsFilePath();
