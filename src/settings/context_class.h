#pragma once

// The file managers' context-menu entry "Shred with Orvane" for every file and every folder: four
// registry keys, each with only its default value (platform/registry.h), written under the
// user's half of HKEY_CLASSES_ROOT and read through HKEY_CLASSES_ROOT:
//     *\shell\<Caption>                  Caption
//     *\shell\<Caption>\command          Commandline
//     Folder\shell\<Caption>             Caption
//     Folder\shell\<Caption>\command     Commandline
// On Linux the entry the file managers really read is written and removed with the keys
// (platform/registry_file_managers.h). The entry's state lives only here, never in the settings
// file.

#include <string>

inline constexpr char kContextMenuCaption[] = "Shred with Orvane";

class ContextClass
{
public:
    const std::string& Commandline() const { return m_commandline; }
    void setCommandline(std::string commandline) { m_commandline = std::move(commandline); }
    const std::string& Caption() const { return m_caption; }
    void setCaption(std::string caption) { m_caption = std::move(caption); }
    // The program the file managers' own entries start (Linux); Commandline starts it too.
    const std::string& ProgramPath() const { return m_programPath; }
    void setProgramPath(std::string path) { m_programPath = std::move(path); }

    // Creates or opens each key and sets its default value, in the order of the table above,
    // each step only after the one before succeeded, then writes the file managers' entries.
    // True only when every step succeeded; what was written stays on a failure.
    bool CreateContextMenu();

    // Deletes *\shell\<Caption>\command, *\shell\<Caption>, Folder\shell\<Caption>\command and
    // Folder\shell\<Caption>, in this order, each only after the one before succeeded (a
    // command key goes before its parent), then removes the file managers' entries. True only
    // when every step succeeded; nothing is restored on a failure.
    bool DeleteContextMenu();

    // False only when the policy value DisableRegistryTools (a REG_DWORD under
    // Software\Microsoft\Windows\CurrentVersion\Policies\System) is set and not 0, in the
    // user's own policy key or in the machine's. A missing key or value, or one of another type,
    // allows editing.
    bool IsRegistryEditable() const;

    // Whether HKEY_CLASSES_ROOT\*\shell\<Caption> exists; the folder keys are not looked at.
    bool RegistryKeyExist() const;

private:
    std::string m_commandline;
    std::string m_caption;
    std::string m_programPath;
};

// The command line the entry runs: the running program's path, quoted, then the item, quoted
// (platform::contextCommandLine).
std::string ContextCommandLine();

// RegistryKeyExist of the program's entry.
bool IsContextMenuInstalled();

enum class ContextMenuChange
{
    None, // the registry already matched the wish
    Created,
    Deleted,
    CreateFailed, // some keys or files may have been written
    DeleteFailed, // some keys or files may have been deleted
    NotEditable,  // a policy forbids editing the registry; nothing was touched
};

// Brings the registry in line with Wanted: creates the entry when it is wanted and the files key
// is missing, deletes it when it is not wanted and the files key exists, else touches nothing.
// The caller tells the user about NotEditable and the failures.
ContextMenuChange ApplyContextMenu(bool Wanted);
