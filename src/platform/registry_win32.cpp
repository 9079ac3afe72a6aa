#include "platform/registry.h"

#include "platform/windows_api.h"

#include <cstring>
#include <utility>
#include <vector>

namespace platform::registry {

namespace {

// The hive and the path inside it. Writes for HKEY_CLASSES_ROOT go to the user's half of it:
// through HKEY_CLASSES_ROOT itself they land in the machine's half, where a user without
// administrator rights may not write.
struct Place
{
    HKEY hive;
    std::string path;
};

Place placeOf(Root root, const std::string& subKey)
{
    switch (root) {
    case Root::ClassesRoot:
        return {HKEY_CLASSES_ROOT, subKey};
    case Root::UserClasses:
        return {HKEY_CURRENT_USER, "Software\\Classes\\" + subKey};
    case Root::CurrentUser:
        return {HKEY_CURRENT_USER, subKey};
    case Root::LocalMachine:
        break;
    }
    return {HKEY_LOCAL_MACHINE, subKey};
}

class Key
{
public:
    Key() = default;
    ~Key()
    {
        if (m_key != nullptr)
            ::RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* out() { return &m_key; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Opens the key for reading its values. HKEY_CLASSES_ROOT shows the user's half
// (HKEY_CURRENT_USER\Software\Classes) merged over the machine's on Windows, but not on every
// implementation of the API (Wine shows the machine's alone), so a key missing there is looked
// for in the user's half as well.
bool openForQuery(Root root, const std::string& subKey, Key& key)
{
    const Place place = placeOf(root, subKey);
    if (::RegOpenKeyExA(place.hive, place.path.c_str(), 0, KEY_QUERY_VALUE, key.out()) ==
        ERROR_SUCCESS)
        return true;
    return root == Root::ClassesRoot && openForQuery(Root::UserClasses, subKey, key);
}

// One value's type and bytes, or nothing when the key or the value is missing.
std::optional<std::pair<DWORD, std::vector<char>>> readValue(Root root, const std::string& subKey,
                                                             const char* valueName)
{
    Key key;
    if (!openForQuery(root, subKey, key))
        return std::nullopt;
    DWORD size = 0;
    DWORD type = 0;
    if (::RegQueryValueExA(key.get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<char> data(size + 1, '\0');
    if (::RegQueryValueExA(key.get(), valueName, nullptr, &type,
                           reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return std::make_pair(type, std::move(data));
}

} // namespace

bool createKey(Root root, const std::string& subKey)
{
    const Place place = placeOf(root, subKey);
    Key key;
    return ::RegCreateKeyA(place.hive, place.path.c_str(), key.out()) == ERROR_SUCCESS;
}

bool setDefaultValue(Root root, const std::string& subKey, const std::string& text)
{
    const Place place = placeOf(root, subKey);
    return ::RegSetValueA(place.hive, place.path.c_str(), REG_SZ, text.c_str(),
                          static_cast<DWORD>(text.size())) == ERROR_SUCCESS;
}

bool deleteKey(Root root, const std::string& subKey)
{
    const Place place = placeOf(root, subKey);
    return ::RegDeleteKeyA(place.hive, place.path.c_str()) == ERROR_SUCCESS;
}

bool keyExists(Root root, const std::string& subKey)
{
    Key key;
    return openForQuery(root, subKey, key);
}

std::optional<std::string> defaultValue(Root root, const std::string& subKey)
{
    const auto value = readValue(root, subKey, nullptr);
    if (!value || (value->first != REG_SZ && value->first != REG_EXPAND_SZ))
        return std::nullopt;
    std::string text(value->second.begin(), value->second.end());
    // Up to the terminating zero the value was stored with.
    return text.substr(0, text.find('\0'));
}

std::optional<std::uint32_t> dwordValue(Root root, const std::string& subKey,
                                        const std::string& valueName)
{
    const auto value = readValue(root, subKey, valueName.c_str());
    if (!value || value->first != REG_DWORD || value->second.size() != sizeof(DWORD))
        return std::nullopt;
    DWORD number = 0;
    std::memcpy(&number, value->second.data(), sizeof number);
    return static_cast<std::uint32_t>(number);
}

bool setDwordValue(Root root, const std::string& subKey, const std::string& valueName,
                   std::uint32_t value)
{
    const Place place = placeOf(root, subKey);
    Key key;
    if (::RegCreateKeyA(place.hive, place.path.c_str(), key.out()) != ERROR_SUCCESS)
        return false;
    const DWORD number = value;
    return ::RegSetValueExA(key.get(), valueName.c_str(), 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&number), sizeof number) == ERROR_SUCCESS;
}

} // namespace platform::registry
