#pragma once

#include "settings/shred_settings.h"
#include "support/temp_dir.h"

// Points the settings file at a temporary folder for one test and loads the given record through
// the real file, the way the program gets its CurrentSettings.
class SettingsFixture
{
public:
    SettingsFixture() : m_previous(SettingsFilePath())
    {
        SetSettingsFilePath(m_dir.file("settings.ini"));
    }
    ~SettingsFixture()
    {
        SetSettingsFilePath(m_previous);
        CurrentSettings = ShredSettings{};
    }
    SettingsFixture(const SettingsFixture&) = delete;
    SettingsFixture& operator=(const SettingsFixture&) = delete;

    void use(const ShredSettings& settings)
    {
        SaveSettings(settings);
        LoadSettings();
    }

    // The record WriteDefaultSettings writes.
    static ShredSettings defaults()
    {
        ShredSettings s;
        s.METHOD = 1;
        s.ERASEFILE = true;
        s.SHREDCONFIRM = true;
        s.ANALYZEMODE = false;
        s.RANDOMTIMES = 4;
        s.RANDOMCHAR = "A";
        s.REMOVEFILES = true;
        s.AUTOSTART = false;
        s.RENAMEFILE = true;
        return s;
    }

private:
    testing_support::TempDir m_dir;
    std::string m_previous;
};
