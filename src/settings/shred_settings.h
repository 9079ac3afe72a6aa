#pragma once

// The settings record, the process-wide copy of it, and the operations that move it to and
// from the settings file: one SHREDDING group of nine elements in a tag document.

#include <cstdint>
#include <string>

struct ShredSettings
{
    std::int32_t METHOD = 0; // erase method code
    bool ERASEFILE = false;
    bool SHREDCONFIRM = false;
    bool ANALYZEMODE = false;
    std::int32_t RANDOMTIMES = 0; // passes of the custom method
    std::string RANDOMCHAR;       // the custom method's character (the first one counts)
    bool REMOVEFILES = false;
    bool AUTOSTART = false;
    bool RENAMEFILE = false;

    bool operator==(const ShredSettings&) const = default;
};

// Written only by LoadSettings; everything else reads it.
extern ShredSettings CurrentSettings;

// Reads the settings file into CurrentSettings. A missing or unreadable value reads as "-1":
// METHOD and RANDOMTIMES -1, RANDOMCHAR "-1", every switch true.
void LoadSettings();

// Replaces the SHREDDING group of the settings file with settings (it moves to the end of the
// file; all other text is kept). Returns whether the file was written.
bool SaveSettings(const ShredSettings& settings);

// SaveSettings with the default record.
bool WriteDefaultSettings();

// Writes the default settings when the settings file cannot be opened for reading; an existing
// file is left untouched.
void EnsureSettingsFile();

// The settings file in use: the one set last, or DefaultSettingsFilePath() when none was set.
std::string SettingsFilePath();
void SetSettingsFilePath(const std::string& path);

// "settings.ini" in the program's folder, or in the user's config folder when the program's
// folder is not writable (an installed program).
std::string DefaultSettingsFilePath();
