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

private:
    testing_support::TempDir m_dir;
    std::string m_previous;
};
