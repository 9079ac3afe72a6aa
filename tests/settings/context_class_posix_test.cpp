// Linux: the context-menu entry in the hive of our own and in the files the file managers read.

#include "settings/context_class.h"

#include "platform/registry.h"
#include "platform/registry_file_managers.h"
#include "settings/registry_sandbox.h"
#include "support/scoped_env_posix.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace testing_support {

// Each ScopedEnv points one XDG directory or HOME into the temporary folder, so the hive and the
// file-manager entries land there. dir comes first so it exists when the others are built, and
// members are destroyed in reverse order, so the variables are restored before the folder goes.
struct RegistrySandbox::State
{
    TempDir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv machine{"XDG_CONFIG_DIRS", dir.file("etc")};
    ScopedEnv home{"HOME", dir.file("home")};
};

// State is held through a pointer, and the defaulted destructor is defined here, where State is a
// complete type.
RegistrySandbox::RegistrySandbox() : m_state(std::make_unique<State>()) {}
RegistrySandbox::~RegistrySandbox() = default;

// Each command subkey is deleted before its parent, since a key that still has subkeys is not
// deleted (see the hive test below).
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

using platform::registry::Root;
using testing_support::readBytes;
using testing_support::writeBytes;

// A DWORD named DisableRegistryTools under this key on the machine root makes ApplyContextMenu
// report NotEditable.
constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

bool isExecutableFile(const std::string& path)
{
    struct stat st
    {
    };
    // 0111 requires all three execute bits, not just one.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

// Runs a command line through sh with the given environment additions; its exit status.
int runShell(const std::string& script, const std::vector<std::string>& arguments = {})
{
    // Returns the shell's exit code, or -1 if it did not exit normally; the environment, including
    // any ScopedEnv, is inherited.
    const pid_t child = ::fork();
    if (child == 0) {
        // The "sh" after the script becomes $0, so the first argument is $1; execv returns only on
        // failure, and the child then exits with 127.
        std::vector<const char*> argv{"sh", "-c", script.c_str(), "sh"};
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        ::execv("/bin/sh", const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A stand-in for the program: each start appends its argument count and first argument as one
// line to the file named by ORVANE_TEST_LOG.
void writeRecorder(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    // Each start appends one line of the form count:first argument, e.g. "1:/tmp/x/a b.txt".
    writeBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> \"$ORVANE_TEST_LOG\"\n");
    ::chmod(path.c_str(), 0755);
}

// The log's lines once it holds count of them (the starts run in the background); gives up after
// a generous while and returns what is there.
std::vector<std::string> awaitLines(const std::string& log, std::size_t count)
{
    std::vector<std::string> lines;
    // Up to 500 tries 20 ms apart, about 10 seconds; a final line without its newline is not
    // counted.
    for (int attempt = 0; attempt < 500; ++attempt) {
        lines.clear();
        std::string text = fs::exists(log) ? readBytes(log) : std::string();
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (lines.size() >= count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Sorted, because background starts can finish in any order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A desktop entry's value as the file managers read it back: \\ \n \t \r \s undone.
std::string desktopUnescaped(const std::string& value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            text += next == 'n'   ? '\n'
                    : next == 't' ? '\t'
                    : next == 'r' ? '\r'
                    : next == 's' ? ' '
                                  : next;
        } else {
            text += value[i];
        }
    }
    return text;
}

std::string execLine(const std::string& serviceMenu)
{
    const std::string text = readBytes(serviceMenu);
    // The value is the rest of the first line starting with "Exec="; the 6 skips "\nExec=".
    const auto start = text.find("\nExec=") + 6;
    return desktopUnescaped(text.substr(start, text.find('\n', start) - start));
}

class ContextMenuFiles : public ::testing::Test
{
protected:
    // Declared first, so the variables it sets exist when the members below read them through
    // getenv.
    testing_support::RegistrySandbox m_sandbox;
    const std::string m_config = std::getenv("XDG_CONFIG_HOME");
    const std::string m_data = std::getenv("XDG_DATA_HOME");
    const std::string m_classes = m_config + "/orvane/registry/HKEY_CLASSES_ROOT";
    const std::string m_menu = m_data + "/kio/servicemenus/orvane-shred.desktop";
    const std::string m_script = m_data + "/nautilus/scripts/Shred with Orvane";
};

TEST_F(ContextMenuFiles, TheHiveIsAFolderPerKeyWithItsDefaultValueInAFile)
{
    // Each key is a folder in the hive, with its default value in a file named "@".
    ASSERT_EQ(ApplyContextMenu(true), ContextMenuChange::Created);
    EXPECT_EQ(readBytes(m_classes + "/*/shell/Shred with Orvane/@"), "Shred with Orvane");
    EXPECT_EQ(readBytes(m_classes + "/Folder/shell/Shred with Orvane/command/@"),
              ContextCommandLine());
    EXPECT_EQ(platform::serviceMenuPath(), m_menu);
    EXPECT_EQ(platform::nautilusScriptPath(kContextMenuCaption), m_script);

    ASSERT_EQ(ApplyContextMenu(false), ContextMenuChange::Deleted);
    EXPECT_FALSE(fs::exists(m_classes + "/*/shell/Shred with Orvane"));
    EXPECT_FALSE(fs::exists(m_classes + "/Folder/shell/Shred with Orvane"));
}

TEST_F(ContextMenuFiles, TurningOnWritesTheServiceMenuAndTheScriptAndOffRemovesThem)
{
    ASSERT_EQ(ApplyContextMenu(true), ContextMenuChange::Created);
    for (const std::string& file : {m_menu, m_script}) {
        EXPECT_TRUE(isExecutableFile(file)) << file;
        EXPECT_NE(readBytes(file).find(platform::kFileManagerEntryMarker), std::string::npos);
    }
    const std::string menu = readBytes(m_menu);
    EXPECT_NE(menu.find("MimeType=all/all;\n"), std::string::npos);
    EXPECT_NE(menu.find("Name=Shred with Orvane\n"), std::string::npos);
    EXPECT_EQ(execLine(m_menu), ContextCommandLine());
    EXPECT_EQ(readBytes(m_script).rfind("#!/bin/sh\n", 0), 0u);

    ASSERT_EQ(ApplyContextMenu(false), ContextMenuChange::Deleted);
    EXPECT_FALSE(fs::exists(m_menu));
    EXPECT_FALSE(fs::exists(m_script));
    // Only the script is removed; the scripts folder, which may hold the user's own scripts,
    // stays.
    EXPECT_TRUE(fs::is_directory(fs::path(m_script).parent_path())); // the user's other scripts
}

TEST_F(ContextMenuFiles, AFileOfTheSameNameThatIsNotOursIsNeitherReplacedNorRemoved)
{
    // A user's own script already has the name: turning on fails without replacing it, keys
    // created before the failure stay, and turning off removes those keys but still leaves the
    // script.
    fs::create_directories(fs::path(m_script).parent_path());
    writeBytes(m_script, "#!/bin/sh\necho the user's own\n");

    EXPECT_EQ(ApplyContextMenu(true), ContextMenuChange::CreateFailed);
    EXPECT_EQ(readBytes(m_script), "#!/bin/sh\necho the user's own\n");
    EXPECT_TRUE(IsContextMenuInstalled()); // the keys made so far stay

    EXPECT_EQ(ApplyContextMenu(false), ContextMenuChange::Deleted);
    EXPECT_EQ(readBytes(m_script), "#!/bin/sh\necho the user's own\n");
    EXPECT_FALSE(fs::exists(m_menu));
}

TEST_F(ContextMenuFiles, TheMachinesPolicyForbidsEditingToo)
{
    ASSERT_TRUE(platform::registry::setDwordValue(Root::LocalMachine, kPolicyKey,
                                                  "DisableRegistryTools", 7));
    EXPECT_EQ(ApplyContextMenu(true), ContextMenuChange::NotEditable);
    EXPECT_FALSE(fs::exists(m_classes));
    EXPECT_FALSE(fs::exists(m_menu));
}

TEST_F(ContextMenuFiles, HiveRefusesKeyNamesThatLeaveItsFolder)
{
    // Empty names, empty parts, "." and "..", a forward slash, a leading "@" and a trailing
    // separator are all refused, and nothing is created on disk.
    for (const char* key : {"", "a\\\\b", "..\\x", "a\\.", "a/b", "@value", "a\\"}) {
        EXPECT_FALSE(platform::registry::createKey(Root::UserClasses, key)) << key;
        EXPECT_FALSE(platform::registry::keyExists(Root::ClassesRoot, key)) << key;
    }
    EXPECT_EQ(testing_support::listNames(std::getenv("XDG_CONFIG_HOME")).size(), 0u);
    // A key with subkeys is not deleted; a value of another type does not read as text.
    ASSERT_TRUE(platform::registry::setDwordValue(Root::CurrentUser, "A\\B", "N", 0xbeef));
    EXPECT_FALSE(platform::registry::deleteKey(Root::CurrentUser, "A"));
    EXPECT_EQ(platform::registry::dwordValue(Root::CurrentUser, "A\\B", "N"), 0xbeefu);
    EXPECT_EQ(platform::registry::defaultValue(Root::CurrentUser, "A\\B"), std::nullopt);
    EXPECT_TRUE(platform::registry::deleteKey(Root::CurrentUser, "A\\B"));
    EXPECT_TRUE(platform::registry::deleteKey(Root::CurrentUser, "A"));
}

// The command line and both file-manager entries start the program at paths a shell or a desktop
// entry would break unquoted, with one item of the selection per start, whole.
class ContextMenuProgramPath : public ContextMenuFiles,
                               public ::testing::WithParamInterface<const char*>
{
};

// The recorder is saved under an awkward name; the Exec line is checked by running it through sh,
// and the Nautilus script by running it with two selected paths, each expected to start the
// program once with one whole argument.
TEST_P(ContextMenuProgramPath, EveryEntryStartsTheProgramOncePerItemWithTheItemWhole)
{
    testing_support::TempDir dir;
    const std::string program = dir.file(GetParam());
    writeRecorder(program);
    const std::string log = dir.file("log");
    testing_support::ScopedEnv logEnv("ORVANE_TEST_LOG", log);
    const std::string first = dir.file("a b.txt");
    const std::string second = dir.file("\"quoted\".txt");

    // The Exec value with the item in place of %f, as a file manager runs it: its quoting is a
    // subset of the shell's double quotes.
    const std::string command = platform::contextCommandLine(program);
    ASSERT_TRUE(command.ends_with(" %f")) << command;
    // Drops the trailing " %f" so the shell can pass the item itself as "$1".
    std::string exec = command.substr(0, command.size() - 3);
    // Undoes the desktop entry's %% escape; stepping past the kept % turns %%%% into %%.
    for (std::size_t at = 0; (at = exec.find("%%", at)) != std::string::npos; ++at)
        exec.erase(at, 1);
    ASSERT_EQ(runShell(exec + " \"$1\"", {first}), 0) << command;
    EXPECT_EQ(awaitLines(log, 1), std::vector<std::string>{"1:" + first});
    fs::remove(log);

    ContextClass entry;
    entry.setCaption(kContextMenuCaption);
    entry.setCommandline(command);
    entry.setProgramPath(program);
    ASSERT_TRUE(entry.CreateContextMenu());
    EXPECT_EQ(execLine(m_menu), command);

    testing_support::ScopedEnv selection("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS",
                                         first + "\n" + second + "\n");
    ASSERT_EQ(runShell("exec \"$1\"", {m_script}), 0);
    // Sorted lines: the path of "quoted".txt comes first because '"' sorts before 'a'.
    EXPECT_EQ(awaitLines(log, 2), (std::vector<std::string>{"1:" + second, "1:" + first}));
}

INSTANTIATE_TEST_SUITE_P(Names, ContextMenuProgramPath,
                         ::testing::Values("orvane", "my programs/orvane", "dollar$HOME",
                                           "quote\"d", "back\\slash", "tick`date`", "per%cent %f",
                                           "it's"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name;
                             for (const char c : std::string(param.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(param.index);
                         });

} // namespace
