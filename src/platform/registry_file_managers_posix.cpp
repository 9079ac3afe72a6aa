/*
 * Writes and removes the Linux file-manager entries, a KDE service menu and a Nautilus script,
 * both built from a caption and a program path. The public functions work out each target path
 * under dataHome(), then go through install or remove, which ask ownerOf first so that a file
 * without kFileManagerEntryMarker is left alone. The command text is escaped in layers in a fixed
 * order: contextCommandLine doubles "%" and applies execQuoted, then serviceMenuText applies
 * desktopValue on top. Every write goes through writeExecutable's temporary-and-rename, so a
 * reader sees either the old file or the new one.
 */
#include "platform/registry_file_managers.h"

#include "platform/file_ops.h"
#include "platform/posix_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kServiceMenuName = "orvane-shred.desktop";
constexpr mode_t kExecutableMode = 0755;

std::string dataHome()
{
    // Only an absolute path is taken; a relative XDG_DATA_HOME falls through to HOME. With
    // neither, "" makes both entry paths "", which install treats as a failure and remove as
    // nothing to do.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

// A desktop entry's Exec argument in double quotes: ", `, $ and \ take a backslash.
std::string execQuoted(const std::string& argument)
{
    std::string quoted = "\"";
    // Example: /opt/a$b becomes "/opt/a\$b".
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A value as a desktop entry file holds it: a backslash and the control characters escaped.
std::string desktopValue(const std::string& value)
{
    // Runs after execQuoted and contextCommandLine, so their backslashes are doubled again. A
    // reader of the desktop file undoes this layer first and then the Exec quoting, which is why
    // the order cannot be swapped.
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A word for sh in single quotes; a ' inside becomes '\''.
std::string shellQuoted(const std::string& word)
{
    // Example: it's becomes 'it'\''s', which ends the quote, adds an escaped quote and opens a new
    // quote.
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string serviceMenuText(const std::string& caption, const std::string& programPath)
{
    return std::string("[Desktop Entry]\n"
                       "Type=Service\n"
                       "MimeType=all/all;\n"
                       "Actions=shredWithOrvane;\n"
                       "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                       "X-KDE-Priority=TopLevel\n") +
           kFileManagerEntryMarker +
           "\n"
           "\n"
           "[Desktop Action shredWithOrvane]\n"
           "Name=" +
           desktopValue(caption) +
           "\n"
           "Icon=orvane\n"
           "Exec=" +
           desktopValue(contextCommandLine(programPath)) + "\n";
}

// The marker sits in a shell comment, so sh skips it while ownerOf still finds it. The loop over
// the selection splits on newlines and skips empty lines. Relative arguments are made absolute
// with $PWD.
std::string nautilusScriptText(const std::string& programPath)
{
    // Started copies run side by side: the first one to start stays as the running copy and
    // would hold up a loop that waited for it; the others hand their path over to it.
    return std::string("#!/bin/sh\n"
                       "# ") +
           kFileManagerEntryMarker +
           "\n"
           "# One started copy of the program per selected item.\n"
           "program=" +
           shellQuoted(programPath) +
           "\n"
           "if [ -n \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" ]; then\n"
           "    printf '%s\\n' \"$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\" | while IFS= read -r item; "
           "do\n"
           "        [ -n \"$item\" ] && \"$program\" \"$item\" &\n"
           "    done\n"
           "else\n"
           "    for item in \"$@\"; do\n"
           "        case $item in /*) ;; *) item=$PWD/$item ;; esac\n"
           "        \"$program\" \"$item\" &\n"
           "    done\n"
           "fi\n";
}

enum class Owner
{
    Missing,
    Ours,
    Foreign,
};

Owner ownerOf(const std::string& path)
{
    struct stat st
    {
    };
    // lstat does not follow a link, so a symlink at the path fails S_ISREG and counts as Foreign.
    // Any lstat error other than ENOENT, such as a denied permission, also counts as Foreign:
    // install then refuses and remove leaves the file.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Owner::Missing : Owner::Foreign;
    std::string text;
    if (!S_ISREG(st.st_mode) || !readWholeFile(path, text))
        return Owner::Foreign;
    // The marker may appear anywhere in the text.
    return text.find(kFileManagerEntryMarker) != std::string::npos ? Owner::Ours : Owner::Foreign;
}

// Writes an executable file through a temporary beside it that is renamed over it.
bool writeExecutable(const std::string& path, const std::string& text)
{
    // Callers pass paths built on an absolute data folder, so rfind always finds a '/'.
    const std::string folder = path.substr(0, path.rfind('/'));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    std::string temp = path + ".tmp-XXXXXX";
    // mkostemp creates a new file whose name is unique, in the same folder as path, so the rename
    // below replaces path in one step.
    posix::Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    // fchmod comes before the write so that the file is already executable when it appears under
    // its name. fsync makes the contents reach the disk before the rename points the name at them.
    bool ok = ::fchmod(fd.get(), kExecutableMode) == 0 &&
              posix::writeAll(fd.get(), 0, text.data(), text.size()) && ::fsync(fd.get()) == 0;
    // The close is written first so that it runs even after a failed write, and a failed close
    // also fails the whole write.
    ok = fd.close() && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    // Any failure, the rename included, removes the temporary file.
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool install(const std::string& path, const std::string& text)
{
    // A missing file or one of ours is written. A foreign file or an empty path gives false
    // without writing.
    return !path.empty() && ownerOf(path) != Owner::Foreign && writeExecutable(path, text);
}

bool remove(const std::string& path)
{
    // An empty path, or a file that is not ours, leaves nothing of ours to remove, so the result
    // is true.
    if (path.empty() || ownerOf(path) != Owner::Ours)
        return true;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace

std::string runningProgramPath()
{
    char buffer[PATH_MAX];
    // readlink does not end the buffer with a zero, so the string takes exactly n bytes. A failure
    // gives "".
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string contextCommandLine(const std::string& programPath)
{
    // The field codes' own escape: a "%" of the path is written "%%".
    std::string path;
    for (const char c : programPath) {
        path += c;
        // Example: /opt/50% becomes /opt/50%%, which is then quoted and followed by " %f".
        if (c == '%')
            path += '%';
    }
    return execQuoted(path) + " %f";
}

std::string serviceMenuPath()
{
    const std::string data = dataHome();
    return data.empty() ? std::string() : data + "/kio/servicemenus/" + kServiceMenuName;
}

std::string nautilusScriptPath(const std::string& caption)
{
    const std::string data = dataHome();
    // The caption becomes a file name inside the scripts folder, so an empty caption, a '/', "."
    // and ".." are refused. The service menu is still written in that case, because its caption is
    // only a Name= value.
    if (data.empty() || caption.empty() || caption.find('/') != std::string::npos ||
        caption == "." || caption == "..")
        return {};
    return data + "/nautilus/scripts/" + caption;
}

bool installFileManagerMenu(const std::string& caption, const std::string& programPath)
{
    // Both install calls run even when the first one fails. Their results are combined afterwards.
    const bool menu = install(serviceMenuPath(), serviceMenuText(caption, programPath));
    const bool script = install(nautilusScriptPath(caption), nautilusScriptText(programPath));
    return menu && script;
}

bool removeFileManagerMenu(const std::string& caption)
{
    // Both removals run whatever the first one returns.
    const bool menu = remove(serviceMenuPath());
    const bool script = remove(nautilusScriptPath(caption));
    return menu && script;
}

} // namespace platform
