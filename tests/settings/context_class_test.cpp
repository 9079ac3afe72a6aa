/*
 * Checks that the shell context-menu entry is written as four registry keys and removed again. The
 * four keys are a caption key and a command key under both the all-files class and the Folder
 * class. The tests go through ApplyContextMenu, IsContextMenuInstalled and ContextClass. Each
 * fixture holds a RegistrySandbox, so every test starts without the entry. Keys written to the
 * user's classes are read back through HKEY_CLASSES_ROOT with entryKeys. The tests pin which keys
 * make the entry count as installed, and what removal leaves behind when a key is missing. They
 * also check that the registry-tools policy blocks both turning on and turning off.
 */
#include "settings/context_class.h"

#include "platform/registry.h"
#include "settings/registry_sandbox.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using platform::registry::Root;

// Caption keys hold the caption text as their default value, and the command subkeys hold
// ContextCommandLine().
constexpr const char* kFiles = "*\\shell\\Shred with Orvane";
constexpr const char* kFilesCommand = "*\\shell\\Shred with Orvane\\command";
constexpr const char* kFolders = "Folder\\shell\\Shred with Orvane";
constexpr const char* kFoldersCommand = "Folder\\shell\\Shred with Orvane\\command";
constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// The default value of each of the four keys as read through HKEY_CLASSES_ROOT; a missing key
// reads as nothing.
std::map<std::string, std::optional<std::string>> entryKeys()
{
    std::map<std::string, std::optional<std::string>> keys;
    // Every one of the four keys gets an entry, so comparing whole maps also catches a key that
    // should be absent.
    for (const char* key : {kFiles, kFilesCommand, kFolders, kFoldersCommand}) {
        keys[key] = platform::registry::keyExists(Root::ClassesRoot, key)
                        ? platform::registry::defaultValue(Root::ClassesRoot, key)
                        : std::nullopt;
    }
    return keys;
}

void writeKey(const char* key, const std::string& value)
{
    // A fatal assertion in this void helper returns only from the helper, so on failure the test
    // carries on with the key unwritten.
    ASSERT_TRUE(platform::registry::setDefaultValue(Root::UserClasses, key, value)) << key;
}

class ContextMenuRegistry : public ::testing::Test
{
protected:
    // Declared before m_command, so the sandbox exists before ContextCommandLine is called.
    testing_support::RegistrySandbox m_sandbox;
    const std::string m_command = ContextCommandLine();
};

TEST_F(ContextMenuRegistry, TurningOnWritesTheFourKeysAndTurningOffDeletesThem)
{
    EXPECT_FALSE(IsContextMenuInstalled());
    EXPECT_EQ(ApplyContextMenu(true), ContextMenuChange::Created);
    EXPECT_TRUE(IsContextMenuInstalled());
    const std::map<std::string, std::optional<std::string>> written{{kFiles, "Shred with Orvane"},
                                                                    {kFilesCommand, m_command},
                                                                    {kFolders, "Shred with Orvane"},
                                                                    {kFoldersCommand, m_command}};
    // Both command keys are expected to hold the same command line.
    EXPECT_EQ(entryKeys(), written);

    // Unchanged: nothing to do either way.
    EXPECT_EQ(ApplyContextMenu(true), ContextMenuChange::None);
    EXPECT_EQ(entryKeys(), written);

    EXPECT_EQ(ApplyContextMenu(false), ContextMenuChange::Deleted);
    EXPECT_FALSE(IsContextMenuInstalled());
    for (const auto& [key, value] : entryKeys())
        EXPECT_EQ(value, std::nullopt) << key;
    // With nothing left, a second turn-off also reports None.
    EXPECT_EQ(ApplyContextMenu(false), ContextMenuChange::None);
}

TEST_F(ContextMenuRegistry, FilesKeyThatExistsAlreadyKeepsItsOldCommand)
{
    writeKey(kFiles, "Shred with Orvane");
    writeKey(kFilesCommand, "C:\\Elsewhere\\Orvane.exe %1");

    // The files keys alone count as installed, even with a command from another location.
    EXPECT_TRUE(IsContextMenuInstalled());
    // So turning on changes nothing: the other command stays, and no folder keys are added.
    EXPECT_EQ(ApplyContextMenu(true), ContextMenuChange::None);
    const auto keys = entryKeys();
    EXPECT_EQ(keys.at(kFilesCommand), "C:\\Elsewhere\\Orvane.exe %1");
    EXPECT_EQ(keys.at(kFolders), std::nullopt);
    EXPECT_EQ(keys.at(kFoldersCommand), std::nullopt);
}

TEST_F(ContextMenuRegistry, OnlyFolderKeysPresentGetsAllFourWritten)
{
    writeKey(kFolders, "old caption");
    writeKey(kFoldersCommand, "old command");

    // Folder keys alone do not count as installed, so turning on overwrites their old caption and
    // command.
    EXPECT_FALSE(IsContextMenuInstalled());
    EXPECT_EQ(ApplyContextMenu(true), ContextMenuChange::Created);
    EXPECT_EQ(entryKeys(),
              (std::map<std::string, std::optional<std::string>>{{kFiles, "Shred with Orvane"},
                                                                 {kFilesCommand, m_command},
                                                                 {kFolders, "Shred with Orvane"},
                                                                 {kFoldersCommand, m_command}}));
}

TEST_F(ContextMenuRegistry, MissingFilesCommandKeyStopsTheRemovalBeforeAnythingIsDeleted)
{
    writeKey(kFiles, "Shred with Orvane");
    writeKey(kFolders, "Shred with Orvane");
    writeKey(kFoldersCommand, m_command);
    const auto before = entryKeys();

    // Without the files command key, removal fails and leaves all three remaining keys in place.
    EXPECT_EQ(ApplyContextMenu(false), ContextMenuChange::DeleteFailed);
    EXPECT_EQ(entryKeys(), before);
    EXPECT_TRUE(IsContextMenuInstalled());
}

TEST_F(ContextMenuRegistry, PolicyAgainstRegistryToolsChangesNothing)
{
    ASSERT_TRUE(platform::registry::setDwordValue(Root::CurrentUser, kPolicyKey,
                                                  "DisableRegistryTools", 1));
    // DWORD 1 under the current user's policy key makes the registry read as not editable.
    EXPECT_FALSE(ContextClass().IsRegistryEditable());
    EXPECT_EQ(ApplyContextMenu(true), ContextMenuChange::NotEditable);
    EXPECT_FALSE(IsContextMenuInstalled());

    writeKey(kFiles, "Shred with Orvane");
    writeKey(kFilesCommand, m_command);
    const auto before = entryKeys();
    EXPECT_EQ(ApplyContextMenu(false), ContextMenuChange::NotEditable);
    EXPECT_EQ(entryKeys(), before);

    // 0 allows editing again.
    ASSERT_TRUE(platform::registry::setDwordValue(Root::CurrentUser, kPolicyKey,
                                                  "DisableRegistryTools", 0));
    EXPECT_TRUE(ContextClass().IsRegistryEditable());
    // Even though the result is DeleteFailed, the files keys no longer stand, so the entry stops
    // counting as installed.
    EXPECT_EQ(ApplyContextMenu(false), ContextMenuChange::DeleteFailed); // no folder keys
    EXPECT_FALSE(IsContextMenuInstalled());
}

TEST_F(ContextMenuRegistry, CreateAndDeleteWorkForAnyCaption)
{
    ContextClass entry;
    entry.setCaption("Other entry");
    entry.setCommandline("cmd");
    // Key paths follow from the caption, so a caption other than the program's own is handled the
    // same way.
    EXPECT_FALSE(entry.RegistryKeyExist());
    EXPECT_TRUE(entry.CreateContextMenu());
    EXPECT_TRUE(entry.RegistryKeyExist());
    EXPECT_EQ(
        platform::registry::defaultValue(Root::ClassesRoot, "Folder\\shell\\Other entry\\command"),
        "cmd");
    EXPECT_TRUE(entry.DeleteContextMenu());
    EXPECT_FALSE(entry.RegistryKeyExist());
    EXPECT_FALSE(platform::registry::keyExists(Root::ClassesRoot, "Folder\\shell\\Other entry"));
    // Nothing left to delete: the first deletion fails.
    EXPECT_FALSE(entry.DeleteContextMenu());
    // The sandbox clears only the program's own caption, so keys of this caption are removed here.
    testing_support::clearContextMenuKeys("Other entry");
}

} // namespace
