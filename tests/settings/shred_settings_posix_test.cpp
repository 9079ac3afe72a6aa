#include "settings/shred_settings.h"

#include "platform/file_ops.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

// Linux: a settings file without read permission cannot be opened, so the defaults replace it.
TEST(ShredSettingsPosix, EnsureWritesDefaultsWhenFileCannotBeRead)
{
    SettingsFixture settings;
    const std::string path = SettingsFilePath();
    testing_support::writeBytes(path, "<SHREDDING><METHOD>3</METHOD></SHREDDING>");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (platform::canOpenForReading(path))
        GTEST_SKIP() << "running with rights that read any file";
    EnsureSettingsFile();
    LoadSettings();
    EXPECT_EQ(CurrentSettings, SettingsFixture::defaults());
}
