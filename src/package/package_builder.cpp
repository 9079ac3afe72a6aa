/*
 * Keeps the package's task rows and converts them to and from the plain package document and the
 * enciphered package file. TaskList holds the rows behind a keyless placeholder at index 0: Add
 * appends, Remove only clears InUse, and BuildText writes the live rows. ReadText rebuilds the
 * rows from a document parsed by XML_Settings, drawing a new key through Add for any repeated one.
 * ReadPackage and SavePackage join that text with EncryptClass under PackageKey and the file calls
 * of clsApi, and the free functions apply each operation to the one table TaskTable returns.
 */
#include "package/package_builder.h"

#include "package/encrypt_class.h"
#include "package/package_key.h"
#include "settings/cls_api.h"
#include "settings/xml_settings.h"

#include <array>
#include <charconv>
#include <ctime>
#include <random>

namespace mod_packagebuilder {

namespace {

constexpr const char* kLineBreak = "\r\n";
constexpr int kLargestKeyNumber = 5677;

constexpr std::array<const char*, 4> kActionDescriptions{
    "Delete a single file",
    "Delete all files in folder",
    "Delete all files in folder and in all subfolders",
    "Delete only files with a masking extension in folder an in all subfolders",
};

// The key's random part comes from one generator seeded once: one reseeded from the clock at
// every call gives the same number to every key drawn within one tick.
int drawKeyNumber()
{
    // Static, so it is seeded from std::random_device on the first call only, and every later draw
    // continues the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, kLargestKeyNumber)(generator);
}

// A whole 32-bit number written as the writer writes it ("-" and digits only); -1 otherwise.
std::int32_t readNumber(const std::string& text)
{
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes an optional "-" and decimal digits, with no "+" or spaces, and reports
    // out-of-range values as errors; requiring stop == end makes "12x" read as -1.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty() ? value : kMissingNumber;
}

void appendElement(std::string& out, const char* tag, const std::string& value)
{
    out += "<";
    out += tag;
    out += ">";
    out += value;
    out += "</";
    out += tag;
    out += ">";
    out += kLineBreak;
}

// One value of an item, or nothing when its tag or close tag is missing. Asked with two
// different stand-ins, since any text at all could be a value.
std::optional<std::string> itemValue(const XML_Settings& item, const char* tag)
{
    // This default comes back either when the tag is missing or when its value really is "<a>".
    // Only a second, different default also coming back shows that the tag is missing.
    std::string value = item.GetSetting("ITEM", tag, "<a>");
    if (value == "<a>" && item.GetSetting("ITEM", tag, "<b>") == "<b>")
        return std::nullopt;
    return value;
}

} // namespace

std::string NewTaskKey()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    std::string key;
    if (local) {
        // Example: 5 March at 14:07:09 gives 5, 64, 14, 7 and 9, so "5641479", and a draw of 1234
        // makes "56414791234". If localtime fails, the key is the random number alone.
        for (int part :
             {local->tm_mday, local->tm_yday + 1, local->tm_hour, local->tm_min, local->tm_sec})
            key += std::to_string(part);
    }
    key += std::to_string(drawKeyNumber());
    return key;
}

TaskList::TaskList()
{
    Reset();
}

void TaskList::Reset()
{
    // The placeholder has an empty key and InUse false, so BuildText and PackageClass::Initialize
    // skip it.
    m_rows.assign(1, PackageTask{});
}

std::int32_t TaskList::UpperBound() const
{
    return static_cast<std::int32_t>(m_rows.size()) - 1;
}

bool TaskList::keyTaken(const std::string& key) const
{
    return Find(key).has_value();
}

void TaskList::Add(PackageTask task, bool newKey, const KeySource& keys)
{
    if (newKey) {
        // Loops until keys yields a non-empty key that no row holds, removed rows included, since
        // Find checks every row.
        do {
            task.Key = keys();
        } while (task.Key.empty() || keyTaken(task.Key));
    }
    // Every added row is live, whatever InUse the caller passed.
    task.InUse = true;
    m_rows.push_back(std::move(task));
}

std::optional<std::int32_t> TaskList::Find(const std::string& key) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Key == key)
            return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

void TaskList::Remove(const std::string& key)
{
    // An unknown key gives index 0, so only the placeholder is marked and no live row changes.
    m_rows.at(static_cast<std::size_t>(Find(key).value_or(0))).InUse = false;
}

std::string TaskList::BuildText() const
{
    std::string text = "<BUILD>";
    text += kLineBreak;
    text += kLineBreak;
    for (const PackageTask& task : m_rows) {
        // Skips the placeholder, rows read with an empty key, and removed rows.
        if (task.Key.empty() || !task.InUse)
            continue;
        text += "<ITEM>";
        text += kLineBreak;
        // Numbers are written in decimal, so a missing -1 is saved as "-1" and reads back as -1.
        appendElement(text, "ACTION", std::to_string(task.Action));
        appendElement(text, "ACTIONPATH", task.ActionPath);
        appendElement(text, "MASK", task.Mask);
        appendElement(text, "SYSTEMACTION", std::to_string(task.SystemAction));
        appendElement(text, "KEY", task.Key);
        text += "</ITEM>";
        text += kLineBreak;
        text += kLineBreak;
    }
    text += "</BUILD>";
    text += kLineBreak;
    return text;
}

void TaskList::ReadText(const std::string& plain, const KeySource& keys)
{
    Reset();
    XML_Settings document;
    document.SetContents(plain);
    // With no BUILD block the table keeps only the placeholder left by Reset.
    const auto items = document.ExtractBlock("BUILD");
    if (!items)
        return;
    for (const std::string& itemText : *items) {
        XML_Settings item;
        // Each child's text is wrapped back in ITEM tags so that itemValue can look its values up
        // under the ITEM section.
        item.SetContents(std::string("<ITEM>") + kLineBreak + itemText + "</ITEM>");
        const auto action = itemValue(item, "ACTION");
        const auto path = itemValue(item, "ACTIONPATH");
        const auto mask = itemValue(item, "MASK");
        const auto systemAction = itemValue(item, "SYSTEMACTION");
        const auto key = itemValue(item, "KEY");
        if (!action && !path && !mask && !systemAction && !key)
            continue;

        PackageTask task;
        task.Action = action ? readNumber(*action) : kMissingNumber;
        task.ActionPath = path.value_or(kMissingText);
        task.Mask = mask.value_or(kMissingText);
        task.SystemAction = systemAction ? readNumber(*systemAction) : kMissingNumber;
        task.Key = key.value_or(kMissingText);
        // An empty key makes no live task; any other key held already is drawn anew.
        const bool repeated = !task.Key.empty() && keyTaken(task.Key);
        Add(std::move(task), repeated, keys);
    }
}

TaskList& TaskTable()
{
    // Built on first use and kept until the process ends; every free function below works on it.
    static TaskList table;
    return table;
}

void ResetTasks()
{
    TaskTable().Reset();
}

std::int32_t TaskUpperBound()
{
    return TaskTable().UpperBound();
}

void AddTask(const PackageTask& Task, bool NewKey)
{
    TaskTable().Add(Task, NewKey);
}

std::optional<std::int32_t> FindTask(const std::string& Key)
{
    return TaskTable().Find(Key);
}

void RemoveTask(const std::string& Key)
{
    TaskTable().Remove(Key);
}

std::string ActionDescription(std::int32_t Action)
{
    // A negative or too large action gives an empty text instead of reading past the array.
    if (Action < 0 || static_cast<std::size_t>(Action) >= kActionDescriptions.size())
        return {};
    return kActionDescriptions[static_cast<std::size_t>(Action)];
}

std::string BuildPackageText()
{
    return TaskTable().BuildText();
}

void ReadPackage(TaskList& table, const std::string& path)
{
    EncryptClass cipher;
    // A fresh EncryptClass decodes whatever ApiReadFile returns. ReadText resets the table first,
    // so an unreadable file leaves it with only the placeholder.
    table.ReadText(cipher.DecodeString(clsApi().ApiReadFile(path), PackageKey));
}

bool SavePackage(const TaskList& table, const std::string& path)
{
    EncryptClass cipher;
    // Only live rows are written, so removed tasks drop out of the saved file; the result is
    // apiSaveFile's.
    return clsApi().apiSaveFile(path, cipher.EncodeString(table.BuildText(), PackageKey));
}

void ReadPackageFile(const std::string& Path)
{
    ReadPackage(TaskTable(), Path);
}

bool SavePackageFile(const std::string& Path)
{
    return SavePackage(TaskTable(), Path);
}

} // namespace mod_packagebuilder
