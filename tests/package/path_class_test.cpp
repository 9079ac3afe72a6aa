/*
 * Table-driven tests of PathClass::ConvertPath, which replaces a folder that leads a path with its
 * %TOKEN%, or expands a token back into its folder. Each case builds a token table whose rows keep
 * their tokens and order but hold only the folders the case names, so the results do not depend on
 * the machine. A final test pins the order of the 21 tokens and checks that PROGRAMFILES and FONT
 * never get a folder.
 */
#include "package/path_class.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Folders = std::map<std::string, std::string>;

// The token table with these folders and every other row empty, so no case depends on the
// machine it runs on.
PathClass::TokenTable tableWith(const Folders& folders)
{
    // Starting from the current table keeps every row's token and position; only the values are
    // replaced.
    PathClass::TokenTable table = PathClass().CurrentTokenTable();
    for (PathClass::TokenRow& row : table) {
        const auto found = folders.find(std::string(row.Token));
        // A token with no entry in the map gets an empty value, and an empty folder takes no part
        // in the conversion.
        row.Value = found == folders.end() ? std::string() : found->second;
    }
    return table;
}

const Folders kWindowsFolders{
    {"WINDIR", "C:\\WINDOWS"},
    {"WINSYSDIR", "C:\\WINDOWS\\system32"},
    {"DESKTOP", "C:\\Documents and Settings\\user\\Desktop"},
    {"CACHE", "C:\\Documents and Settings\\user\\Local Settings\\Temporary Internet Files"},
};

const Folders kLinuxFolders{
    {"DESKTOP", "/home/u/Desktop"},
    {"APPDATA", "/home/u/.local/share"},
    {"PROGRAM", "/home/u/.local/share/applications"},
    {"CACHE", "/home/u/.cache"},
};

// Two rows with one folder: the earlier row (APPDATA, row 2) wins over ADMIN (row 3).
const Folders kTiedFolders{{"ADMIN", "C:\\Tools"}, {"APPDATA", "C:\\Tools"}};

// One conversion case: the folder map for the table, the separator given to ConvertPath, the input
// path, the direction, and the expected result.
struct Conversion
{
    const char* name;
    const Folders* folders;
    char separator;
    const char* path;
    bool toAbsolute;
    const char* expected;
};

// gtest prints a case by its name only, so a failure reports which row it was.
void PrintTo(const Conversion& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessPathCase : public ::testing::TestWithParam<Conversion>
{
};

TEST_P(ProcessPathCase, Converts)
{
    // In LastMatchingRowWinsTowardsAbsolute both %WINDIR% (row 0) and %DESKTOP% (row 6) occur, yet
    // only DESKTOP expands: the later row is chosen, and each occurrence of its token is replaced.
    const Conversion& c = GetParam();
    // Towards tokens, a longer leading folder beats a shorter one: C:\WINDOWS\system32\... becomes
    // %WINSYSDIR%\..., not %WINDIR%\system32\.... Towards absolute, separators after the token
    // become the given separator, while those before it stay as they are.
    EXPECT_EQ(PathClass::ConvertPath(tableWith(*c.folders), c.path, c.toAbsolute, c.separator),
              c.expected);
}

// These name the toAbsolute argument: false turns a leading folder into a token, true expands a
// token.
constexpr bool kToToken = false;
constexpr bool kToAbsolute = true;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, ProcessPathCase, ::testing::Values(
    Conversion{"LongestFolderWins", &kWindowsFolders, '\\',
               "C:\\WINDOWS\\system32\\drivers\\etc\\hosts", kToToken, "%WINSYSDIR%\\drivers\\etc\\hosts"},
    Conversion{"TokenExpands", &kWindowsFolders, '\\',
               "%WINSYSDIR%\\x.dll", kToAbsolute, "C:\\WINDOWS\\system32\\x.dll"},
    Conversion{"FolderInOtherCaseIsRecognisedButNotReplaced", &kWindowsFolders, '\\',
               "c:\\windows\\temp\\a.log", kToToken, "c:\\windows\\temp\\a.log"},
    Conversion{"TokenInLowerCaseStays", &kWindowsFolders, '\\',
               "%windir%\\a.log", kToAbsolute, "%windir%\\a.log"},
    Conversion{"LastMatchingRowWinsTowardsAbsolute", &kWindowsFolders, '\\',
               "%WINDIR%\\%DESKTOP%", kToAbsolute, "%WINDIR%\\C:\\Documents and Settings\\user\\Desktop"},
    Conversion{"EveryOccurrenceOfTheChosenTokenExpands", &kLinuxFolders, '/',
               "%DESKTOP%/a/%DESKTOP%", kToAbsolute, "/home/u/Desktop/a//home/u/Desktop"},
    Conversion{"TokenFormStaysTokenForm", &kWindowsFolders, '\\',
               "%DESKTOP%\\notes.txt", kToToken, "%DESKTOP%\\notes.txt"},
    Conversion{"EmptyToToken", &kWindowsFolders, '\\', "", kToToken, ""},
    Conversion{"EmptyToAbsolute", &kWindowsFolders, '\\', "", kToAbsolute, ""},
    Conversion{"CacheToToken", &kWindowsFolders, '\\',
               "C:\\Documents and Settings\\user\\Local Settings\\Temporary Internet Files\\Content.IE5\\x.htm",
               kToToken, "%CACHE%\\Content.IE5\\x.htm"},
    Conversion{"CacheToAbsolute", &kWindowsFolders, '\\', "%CACHE%\\Content.IE5\\x.htm", kToAbsolute,
               "C:\\Documents and Settings\\user\\Local Settings\\Temporary Internet Files\\Content.IE5\\x.htm"},
    Conversion{"WholePathIsTheFolder", &kWindowsFolders, '\\', "C:\\WINDOWS", kToToken, "%WINDIR%"},
    Conversion{"EqualLengthEarlierRowWins", &kTiedFolders, '\\', "C:\\Tools\\a", kToToken, "%APPDATA%\\a"},
    Conversion{"EmptyFolderTakesNoPart", &kTiedFolders, '\\', "%DESKTOP%\\a", kToAbsolute, "%DESKTOP%\\a"},
    Conversion{"ProgramFilesIsNeverExpanded", &kWindowsFolders, '\\',
               "%PROGRAMFILES%\\a", kToAbsolute, "%PROGRAMFILES%\\a"},
    // A folder is taken only as the path's leading components.
    Conversion{"LongerNameIsNotTheFolder", &kWindowsFolders, '\\',
               "C:\\WINDOWSOLD\\x", kToToken, "C:\\WINDOWSOLD\\x"},
    Conversion{"FolderInsideThePathIsNotReplaced", &kLinuxFolders, '/',
               "/mnt/old/home/u/Desktop/x", kToToken, "/mnt/old/home/u/Desktop/x"},
    Conversion{"LongestLeadingFolderWinsOnLinux", &kLinuxFolders, '/',
               "/home/u/.local/share/applications/x.desktop", kToToken, "%PROGRAM%/x.desktop"},
    Conversion{"ForwardSlashEndsAWindowsFolder", &kWindowsFolders, '\\',
               "C:\\WINDOWS/x", kToToken, "%WINDIR%/x"},
    // A package carries its paths to the other system.
    Conversion{"WindowsSeparatorsBecomeLinuxOnes", &kLinuxFolders, '/',
               "%DESKTOP%\\sub\\notes.txt", kToAbsolute, "/home/u/Desktop/sub/notes.txt"},
    Conversion{"LinuxSeparatorsBecomeWindowsOnes", &kWindowsFolders, '\\',
               "%DESKTOP%/sub/notes.txt", kToAbsolute, "C:\\Documents and Settings\\user\\Desktop\\sub\\notes.txt"},
    Conversion{"SeparatorsBeforeTheTokenStay", &kLinuxFolders, '/',
               "x\\%CACHE%\\y", kToAbsolute, "x\\/home/u/.cache/y"}),
    [](const ::testing::TestParamInfo<Conversion>& row) { return std::string(row.param.name); });
// clang-format on

TEST(PathClass, TableHasTheTokensInOrderAndNoFolderForProgramFilesOrFonts)
{
    const PathClass::TokenTable table = PathClass().CurrentTokenTable();
    // The expected order of the token table, one entry per row.
    const char* const tokens[] = {
        "WINDIR",    "WINSYSDIR", "APPDATA", "ADMIN",     "PROGRAMFILES", "COOKIES",   "DESKTOP",
        "FAVORITES", "FONT",      "HISTORY", "MYPIC",     "NETHOOD",      "PERSONAL",  "PRINTHOOD",
        "PROGRAM",   "RECENT",    "SENDTO",  "STARTMENU", "STARTUP",      "TEMPLATES", "CACHE"};
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].Token, tokens[i]) << i;
    // Rows 4 and 8 are PROGRAMFILES and FONT, which never have a folder.
    EXPECT_EQ(table[4].Value, "");
    EXPECT_EQ(table[8].Value, "");
}

} // namespace
