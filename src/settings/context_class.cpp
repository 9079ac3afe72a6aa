/*
 * Installs and removes the program's shell menu entry for all files ("*") and for folders, each a
 * caption key with a command subkey, plus a file-manager menu through the platform layer.
 * ApplyContextMenu drives the rest: it builds an entry for the running program, refuses when a
 * registry-tools policy is set, and then creates or deletes only when the wanted state differs
 * from what the files key shows.
 */
#include "settings/context_class.h"

#include "platform/registry.h"
#include "platform/registry_file_managers.h"

#include <array>

namespace {

using platform::registry::Root;

constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr const char* kPolicyValue = "DisableRegistryTools";

std::string filesKey(const std::string& caption)
{
    return "*\\shell\\" + caption;
}

std::string foldersKey(const std::string& caption)
{
    return "Folder\\shell\\" + caption;
}

// Short-circuits: no value is written when the key cannot be created.
bool writeKey(const std::string& key, const std::string& value)
{
    return platform::registry::createKey(Root::UserClasses, key) &&
           platform::registry::setDefaultValue(Root::UserClasses, key, value);
}

ContextClass programEntry()
{
    ContextClass entry;
    entry.setCaption(kContextMenuCaption);
    entry.setCommandline(ContextCommandLine());
    entry.setProgramPath(platform::runningProgramPath());
    return entry;
}

} // namespace

// Stops at the first failing write, so a failure can leave the files keys written without the
// folder keys.
bool ContextClass::CreateContextMenu()
{
    const std::string files = filesKey(m_caption);
    const std::string folders = foldersKey(m_caption);
    return writeKey(files, m_caption) && writeKey(files + "\\command", m_commandline) &&
           writeKey(folders, m_caption) && writeKey(folders + "\\command", m_commandline) &&
           platform::installFileManagerMenu(m_caption, m_programPath);
}

bool ContextClass::DeleteContextMenu()
{
    const std::string files = filesKey(m_caption);
    const std::string folders = foldersKey(m_caption);
    // Each command subkey is deleted before its parent key.
    const std::array<std::string, 4> keys{files + "\\command", files, folders + "\\command",
                                          folders};
    for (const std::string& key : keys) {
        if (!platform::registry::deleteKey(Root::UserClasses, key))
            return false;
    }
    return platform::removeFileManagerMenu(m_caption);
}

// A nonzero DisableRegistryTools in either the user or the machine hive makes the registry count
// as not editable; an absent value counts as allowed.
bool ContextClass::IsRegistryEditable() const
{
    for (const Root hive : {Root::CurrentUser, Root::LocalMachine}) {
        const auto disabled = platform::registry::dwordValue(hive, kPolicyKey, kPolicyValue);
        if (disabled && *disabled != 0)
            return false;
    }
    return true;
}

// Only the files key is looked at; folder keys are not checked.
bool ContextClass::RegistryKeyExist() const
{
    return platform::registry::keyExists(Root::ClassesRoot, filesKey(m_caption));
}

std::string ContextCommandLine()
{
    return platform::contextCommandLine(platform::runningProgramPath());
}

bool IsContextMenuInstalled()
{
    return programEntry().RegistryKeyExist();
}

ContextMenuChange ApplyContextMenu(bool Wanted)
{
    ContextClass entry = programEntry();
    if (!entry.IsRegistryEditable())
        return ContextMenuChange::NotEditable;
    const bool installed = entry.RegistryKeyExist();
    if (Wanted && !installed)
        return entry.CreateContextMenu() ? ContextMenuChange::Created
                                         : ContextMenuChange::CreateFailed;
    if (!Wanted && installed)
        return entry.DeleteContextMenu() ? ContextMenuChange::Deleted
                                         : ContextMenuChange::DeleteFailed;
    return ContextMenuChange::None;
}
