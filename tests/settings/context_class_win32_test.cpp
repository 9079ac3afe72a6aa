// Windows: the context-menu entry in the real registry (the tests run in a fresh Wine prefix),
// read back with the system's own reg.exe.

#include "settings/context_class.h"

#include "platform/registry.h"
#include "platform/registry_file_managers.h"
#include "settings/registry_sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testing_support {

namespace {

constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

void clearAll()
{
    clearContextMenuKeys(kContextMenuCaption);
    // The policy value goes with its key; the key is ours only in a test prefix.
    platform::registry::deleteKey(platform::registry::Root::CurrentUser, kPolicyKey);
}

} // namespace

struct RegistrySandbox::State
{
};

RegistrySandbox::RegistrySandbox() : m_state(std::make_unique<State>())
{
    clearAll();
}

RegistrySandbox::~RegistrySandbox()
{
    clearAll();
}

void clearContextMenuKeys(const std::string& caption)
{
    using platform::registry::Root;
    for (const std::string& key :
         {"*\\shell\\" + caption + "\\command", "*\\shell\\" + caption,
          "Folder\\shell\\" + caption + "\\command", "Folder\\shell\\" + caption})
        platform::registry::deleteKey(Root::UserClasses, key);
}

} // namespace testing_support

namespace {

// What reg.exe prints for a key's default value.
std::string regQuery(const std::string& key)
{
    const std::string command = "reg query \"" + key + "\" /ve 2>&1";
    std::string output;
    if (FILE* pipe = ::_popen(command.c_str(), "r")) {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        ::_pclose(pipe);
    }
    return output;
}

TEST(ContextMenuWin32, KeysGoToTheUsersClassesAndReadBackWithReg)
{
    testing_support::RegistrySandbox sandbox;
    ASSERT_EQ(ApplyContextMenu(true), ContextMenuChange::Created);
    const std::string command = ContextCommandLine();
    // The user's half of HKEY_CLASSES_ROOT, where a user without administrator rights may write.
    for (const char* key : {"HKCU\\Software\\Classes\\*\\shell\\Shred with Orvane",
                            "HKCU\\Software\\Classes\\Folder\\shell\\Shred with Orvane"}) {
        const std::string caption = regQuery(key);
        EXPECT_NE(caption.find("REG_SZ"), std::string::npos) << key << caption;
        EXPECT_NE(caption.find("Shred with Orvane"), std::string::npos) << key << caption;
        const std::string commandKey = std::string(key) + "\\command";
        EXPECT_NE(regQuery(commandKey).find(command), std::string::npos) << regQuery(commandKey);
    }
    EXPECT_TRUE(IsContextMenuInstalled());
    ASSERT_EQ(ApplyContextMenu(false), ContextMenuChange::Deleted);
    EXPECT_EQ(regQuery("HKCU\\Software\\Classes\\*\\shell\\Shred with Orvane").find("REG_SZ"),
              std::string::npos);
}

TEST(ContextMenuWin32, CommandLineQuotesTheProgramAndTheItem)
{
    EXPECT_EQ(platform::contextCommandLine("C:\\Program Files\\Orvane\\Orvane.EXE"),
              "\"C:\\Program Files\\Orvane\\Orvane.exe\" \"%1\"");
    EXPECT_EQ(platform::contextCommandLine("C:\\Tools\\orvane.exe"),
              "\"C:\\Tools\\orvane.exe\" \"%1\"");
    const std::string running = platform::runningProgramPath();
    EXPECT_TRUE(running.ends_with(".exe")) << running;
    EXPECT_EQ(platform::serviceMenuPath(), "");
}

} // namespace
