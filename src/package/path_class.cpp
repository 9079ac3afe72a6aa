/*
 * Converts paths between their absolute form and a form beginning with a %TOKEN% that names a user
 * or system folder. Each call of CurrentTokenTable asks the platform for the current folder of
 * every row in kRows. ConvertPath then converts against whatever table and separator it is given.
 * Rows whose folder is empty take part in neither direction. The named accessors return the same
 * folders one at a time.
 */
#include "package/path_class.h"

#include "platform/file_ops.h"
#include "platform/known_folders.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

// Where each row's folder comes from: a value of the user's shell-folder list, the system, or
// nowhere.
enum class Source
{
    ShellFolder,
    WindowsDirectory,
    SystemDirectory,
    None,
};

struct RowSource
{
    std::string_view token;
    Source source;
    const char* valueName;
};

// Row order decides which token toAbsoluteForm expands when a path holds more than one: the later
// row wins.
constexpr std::array<RowSource, PathClass::kRowCount> kRows{{
    {"WINDIR", Source::WindowsDirectory, nullptr},
    {"WINSYSDIR", Source::SystemDirectory, nullptr},
    {"APPDATA", Source::ShellFolder, "Local AppData"},
    {"ADMIN", Source::ShellFolder, "Administrative Tools"},
    {"PROGRAMFILES", Source::None, nullptr},
    {"COOKIES", Source::ShellFolder, "Cookies"},
    {"DESKTOP", Source::ShellFolder, "Desktop"},
    {"FAVORITES", Source::ShellFolder, "Favorites"},
    {"FONT", Source::None, nullptr},
    {"HISTORY", Source::ShellFolder, "History"},
    {"MYPIC", Source::ShellFolder, "My Pictures"},
    {"NETHOOD", Source::ShellFolder, "NetHood"},
    {"PERSONAL", Source::ShellFolder, "Personal"},
    {"PRINTHOOD", Source::ShellFolder, "PrintHood"},
    {"PROGRAM", Source::ShellFolder, "Programs"},
    {"RECENT", Source::ShellFolder, "Recent"},
    {"SENDTO", Source::ShellFolder, "SendTo"},
    {"STARTMENU", Source::ShellFolder, "Start Menu"},
    {"STARTUP", Source::ShellFolder, "Startup"},
    {"TEMPLATES", Source::ShellFolder, "Templates"},
    {"CACHE", Source::ShellFolder, "Cache"},
}};

// Rows with Source::None, and any folder the platform reports as empty, get an empty value and so
// are skipped by both conversions.
std::string folderOf(const RowSource& row)
{
    switch (row.source) {
    case Source::ShellFolder:
        return platform::shellFolderValue(row.valueName);
    case Source::WindowsDirectory:
        return platform::windowsDirectory();
    case Source::SystemDirectory:
        return platform::systemDirectory();
    case Source::None:
        break;
    }
    return {};
}

std::string shellFolder(const char* valueName)
{
    return platform::shellFolderValue(valueName);
}

// "/" separates on both systems; the system's own separator as well.
bool isSeparator(char c, char separator)
{
    // Example: with separator '\\' both '\\' and '/' count; with separator '/' only '/' does.
    return c == separator || c == '/';
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (platform::asciiUpper(a[i]) != platform::asciiUpper(b[i]))
            return false;
    }
    return true;
}

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    return platform::asciiUpper(text).find(platform::asciiUpper(part)) != std::string::npos;
}

// The folder is the path's leading components: the path starts with it (ignoring case) and goes
// on with a separator, or ends there.
bool leadsPath(std::string_view path, std::string_view folder, char separator)
{
    // A case-insensitive prefix test. Callers pass only non-empty folders, which folder.back()
    // below relies on.
    if (folder.size() > path.size() || !equalIgnoringCase(path.substr(0, folder.size()), folder))
        return false;
    // Example: folder "C:\D" leads "C:\D\x.txt" and "C:\D" but not "C:\Data"; a folder ending in a
    // separator, such as "C:\", leads any path that begins with it.
    return folder.size() == path.size() || isSeparator(path[folder.size()], separator) ||
           isSeparator(folder.back(), separator);
}

std::string toTokenForm(const PathClass::TokenTable& table, const std::string& path, char separator)
{
    const PathClass::TokenRow* best = nullptr;
    // Takes the longest matching folder, so a folder inside another gets its own token; among
    // folders of equal length the first row wins.
    for (const PathClass::TokenRow& row : table) {
        if (row.Value.empty() || !leadsPath(path, row.Value, separator))
            continue;
        if (!best || row.Value.size() > best->Value.size())
            best = &row;
    }
    // Recognised in another letter case: the replacement compares exactly and finds nothing.
    if (!best || path.compare(0, best->Value.size(), best->Value) != 0)
        return path;
    // Example: with Desktop "C:\H\Desktop", "C:\H\Desktop\a.txt" becomes "%DESKTOP%\a.txt"; the
    // rest of the path keeps its separators.
    return "%" + std::string(best->Token) + "%" + path.substr(best->Value.size());
}

std::string toAbsoluteForm(const PathClass::TokenTable& table, const std::string& path,
                           char separator)
{
    const PathClass::TokenRow* chosen = nullptr;
    // Tokens are matched ignoring case, and the last row whose token appears is chosen; only that
    // one token is expanded.
    for (const PathClass::TokenRow& row : table) {
        if (!row.Value.empty() && containsIgnoringCase(path, "%" + std::string(row.Token) + "%"))
            chosen = &row;
    }
    if (!chosen)
        return path;
    const std::string token = "%" + std::string(chosen->Token) + "%";
    // This search is exact, so a token written in another case is chosen above but not found here,
    // and the path comes back unchanged.
    std::size_t at = path.find(token);
    if (at == std::string::npos)
        return path;

    // Text before the first token is copied untouched.
    std::string result = path.substr(0, at);
    while (at != std::string::npos) {
        result += chosen->Value;
        const std::size_t restBegin = at + token.size();
        at = path.find(token, restBegin);
        const std::size_t restEnd = at == std::string::npos ? path.size() : at;
        // After each token, '/' and '\\' become the given separator. Example: "%DESKTOP%/a/b.txt"
        // with Desktop "C:\D" and '\\' gives "C:\D\a\b.txt".
        for (std::size_t i = restBegin; i < restEnd; ++i) {
            const char c = path[i];
            result += c == '/' || c == '\\' ? separator : c;
        }
    }
    return result;
}

} // namespace

std::string PathClass::AddTools() const
{
    return shellFolder("Administrative Tools");
}
std::string PathClass::Cache() const
{
    return shellFolder("Cache");
}
std::string PathClass::Cookies() const
{
    return shellFolder("Cookies");
}
std::string PathClass::Desktop() const
{
    return shellFolder("Desktop");
}
std::string PathClass::Favorites() const
{
    return shellFolder("Favorites");
}
std::string PathClass::History() const
{
    return shellFolder("History");
}
std::string PathClass::LocalAppData() const
{
    return shellFolder("Local AppData");
}
std::string PathClass::MyPictures() const
{
    return shellFolder("My Pictures");
}
std::string PathClass::NetHood() const
{
    return shellFolder("NetHood");
}
std::string PathClass::Personal() const
{
    return shellFolder("Personal");
}
std::string PathClass::PrintHood() const
{
    return shellFolder("PrintHood");
}
std::string PathClass::Programs() const
{
    return shellFolder("Programs");
}
std::string PathClass::ProgramFiles() const
{
    // Empty, like the PROGRAMFILES row, so that token is never produced or expanded.
    return {};
}
std::string PathClass::Recent() const
{
    return shellFolder("Recent");
}
std::string PathClass::SendTo() const
{
    return shellFolder("SendTo");
}
std::string PathClass::StartMenu() const
{
    return shellFolder("Start Menu");
}
std::string PathClass::Startup() const
{
    return shellFolder("Startup");
}
std::string PathClass::Templates() const
{
    return shellFolder("Templates");
}
std::string PathClass::WindowsDir() const
{
    return platform::windowsDirectory();
}
std::string PathClass::WindowsSysDir() const
{
    return platform::systemDirectory();
}

PathClass::TokenTable PathClass::CurrentTokenTable() const
{
    TokenTable table;
    // The platform is asked again on every call, so each conversion uses the folders as they are
    // at that moment.
    for (std::size_t i = 0; i < kRowCount; ++i)
        table[i] = TokenRow{kRows[i].token, folderOf(kRows[i])};
    return table;
}

std::string PathClass::ProcessPath(std::string& Path, bool ToAbsolute) const
{
    // Path is overwritten in place and a copy is returned, so a caller passing a table field
    // changes that field.
    Path = ConvertPath(CurrentTokenTable(), Path, ToAbsolute, platform::pathSeparator());
    return Path;
}

std::string PathClass::ConvertPath(const TokenTable& table, const std::string& path,
                                   bool toAbsolute, char separator)
{
    // An empty path comes back as it is in both directions.
    if (path.empty())
        return path;
    return toAbsolute ? toAbsoluteForm(table, path, separator)
                      : toTokenForm(table, path, separator);
}
