#pragma once

// The few registry operations the program needs (advapi32 on Windows), one implementation per
// system. Key paths are relative to a root and use "\" between their parts, as on Windows.
//
// Windows: the registry itself. UserClasses is HKEY_CURRENT_USER\Software\Classes, the per-user
// half of HKEY_CLASSES_ROOT: a user without administrator rights can write there, and what is
// written shows through HKEY_CLASSES_ROOT. Reads through ClassesRoot look in the user's half too
// when HKEY_CLASSES_ROOT lacks the key, for systems that do not merge the two halves (Wine).
//
// Linux: a small hive of our own, one folder per key:
//   ClassesRoot, UserClasses  $XDG_CONFIG_HOME/orvane/registry/HKEY_CLASSES_ROOT (the user's own)
//   CurrentUser               $XDG_CONFIG_HOME/orvane/registry/HKEY_CURRENT_USER
//   LocalMachine              <first of $XDG_CONFIG_DIRS, else /etc/xdg>/orvane/registry/
//                             HKEY_LOCAL_MACHINE (set by an administrator; read only to us)
// (the config folder is platform::userConfigFolder()). Inside a key's folder a subkey is a folder
// of its name, the default value is the file "@" holding the text as it is, and a named value is
// the file "@" + name; a number (REG_DWORD) is stored as "dword:" and eight hex digits, as a .reg
// file writes it. Files are replaced atomically. Names compare exactly; a key part that is empty,
// "." or "..", or holds "/", is refused. Without a config folder every operation fails.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::registry {

enum class Root
{
    ClassesRoot,
    UserClasses,
    CurrentUser,
    LocalMachine,
};

// Creates the key and any missing keys above it, or opens an existing one (RegCreateKeyA).
bool createKey(Root root, const std::string& subKey);

// Sets the key's default (unnamed) value to text, of type REG_SZ (RegSetValueA).
bool setDefaultValue(Root root, const std::string& subKey, const std::string& text);

// Deletes the key with its values (RegDeleteKeyA). Fails when it is missing or has subkeys.
bool deleteKey(Root root, const std::string& subKey);

// Whether the key opens for reading its values (RegOpenKeyExA with KEY_QUERY_VALUE).
bool keyExists(Root root, const std::string& subKey);

// The default value of the key as text, or nothing when the key or the value is missing or the
// value is not text.
std::optional<std::string> defaultValue(Root root, const std::string& subKey);

// A REG_DWORD value of the key, or nothing when the key or the value is missing or of another
// type (RegQueryValueExA).
std::optional<std::uint32_t> dwordValue(Root root, const std::string& subKey,
                                        const std::string& valueName);

// Sets a REG_DWORD value, creating the key (for policies set by an administrator, and tests).
bool setDwordValue(Root root, const std::string& subKey, const std::string& valueName,
                   std::uint32_t value);

} // namespace platform::registry
