#include "settings/xml_settings.h"

#include "platform/text.h"
#include "settings/cls_api.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::size_t kNone = std::string::npos;

// Searches one text for tags and remembers from which index on a tag is known to be absent.
// The child scan looks up every close tag it meets as an element of its own ("/ITEM"), whose
// close tag ("<//ITEM>") never exists; without the memo each of those look-ups would run to the
// end of the text, which makes large package files quadratic.
class TagFinder
{
public:
    explicit TagFinder(const std::string& text) : m_text(text) {}

    const std::string& text() const { return m_text; }

    std::size_t find(const std::string& tag, std::size_t from)
    {
        const auto known = m_absentFrom.find(tag);
        if (known != m_absentFrom.end() && from >= known->second)
            return kNone;
        const std::size_t at = m_text.find(tag, from);
        if (at == kNone) {
            if (known == m_absentFrom.end())
                m_absentFrom.emplace(tag, from);
            else
                known->second = std::min(known->second, from);
        }
        return at;
    }

private:
    const std::string& m_text;
    std::unordered_map<std::string, std::size_t> m_absentFrom;
};

// 1-based, like XML_Settings::Block.
struct Span
{
    bool found = false;
    std::size_t start = 0;
    std::size_t end = 0;
};

// The element name (upper-cased) at or after the 1-based startPos. The close tag is looked for
// at or after the open tag. An open tag without a close tag after it is no element: reading it
// as one would hand out a value that runs into whatever follows.
//
// When the open tag occurs again before the close tag, the element starts at the last of them.
// This only matters for a damaged document: a group left unclosed (a cut-off file) followed by
// a whole group of the same name, as a save leaves it. Taking the first open tag would pair the
// broken group with the new group's close tag, and the values just saved would not be read back.
Span findElement(TagFinder& finder, const std::string& name, std::size_t startPos)
{
    const std::string upperName = platform::asciiUpper(name);
    const std::string openTag = "<" + upperName + ">";
    const std::string closeTag = "</" + upperName + ">";
    const std::size_t from = startPos > 0 ? startPos - 1 : 0;
    if (from >= finder.text().size())
        return {};
    std::size_t open = finder.find(openTag, from);
    if (open == kNone)
        return {};
    const std::size_t close = finder.find(closeTag, open);
    if (close == kNone)
        return {};
    if (close >= open + openTag.size()) {
        const std::size_t last = finder.text().rfind(openTag, close - openTag.size());
        if (last != kNone && last > open)
            open = last;
    }
    return {true, open + 1, close + closeTag.size() + 1};
}

} // namespace

void XML_Settings::setFileName(const std::string& path)
{
    m_fileName = path;
    m_contents = clsApi().ApiReadFile(path);
}

void XML_Settings::InsertGroup(const std::string& group, const std::string& text)
{
    const Block found = FindBlock(group, std::string(), 1);
    if (found.Found) {
        m_contents.erase(found.Start - 1, found.End - found.Start);
        m_contents = RemoveEmptyLines(m_contents);
    }

    std::string wrapped;
    if (text.find(group) != kNone) {
        // The text brings its own group tags.
        wrapped = text;
        wrapped += kLineBreak;
    } else {
        const std::string upperGroup = platform::asciiUpper(group);
        wrapped = "<" + upperGroup + ">";
        wrapped += kLineBreak;
        wrapped += text;
        wrapped += kLineBreak;
        wrapped += "</" + upperGroup + ">";
    }
    m_contents += kLineBreak;
    m_contents += wrapped;
}

bool XML_Settings::Save() const
{
    return clsApi().apiSaveFile(m_fileName, RemoveEmptyLines(m_contents));
}

std::string XML_Settings::RemoveEmptyLines(const std::string& text)
{
    std::string result;
    std::size_t begin = 0;
    bool first = true;
    for (;;) {
        const std::size_t at = text.find(kLineBreak, begin);
        const std::size_t stop = at == kNone ? text.size() : at;
        if (stop > begin) {
            if (!first)
                result += kLineBreak;
            result.append(text, begin, stop - begin);
            first = false;
        }
        if (at == kNone)
            break;
        begin = at + kLineBreak.size();
    }
    return result;
}

std::optional<std::vector<std::string>> XML_Settings::ExtractBlock(const std::string& group) const
{
    const Block found = FindBlock(group, std::string(), 1);
    if (!found.Found)
        return std::nullopt;
    const std::string block = m_contents.substr(found.Start - 1, found.End - found.Start);

    std::vector<std::string> values;
    TagFinder finder(block);
    // Start inside the group's own open tag so that it is not taken as a child. Position 2 is
    // the first character of the name; shorter names would otherwise start on the "<".
    std::size_t pos = group.size() > 2 ? group.size() - 1 : 2;
    while (pos <= block.size()) {
        const std::size_t nextTag = block.find('<', pos - 1);
        if (nextTag == kNone)
            break; // no tag left, so no element either
        const std::string name = NextTagName(block, pos);
        const Span child = findElement(finder, name, pos);
        if (child.found && child.end > child.start) {
            const std::size_t innerBegin = child.start - 1 + name.size() + 2;
            const std::size_t closeAt = child.end - 1 - (name.size() + 3);
            values.push_back(closeAt > innerBegin ? block.substr(innerBegin, closeAt - innerBegin)
                                                  : std::string());
            // Also steps over the character after the close tag, so a child that starts
            // right there is skipped; the writers always put a line break between elements.
            pos = child.end + 1;
        } else {
            // Every position up to that "<" names the same tag and finds the same nothing.
            pos = nextTag + 2;
        }
    }
    return values;
}

std::string XML_Settings::GetSetting(const std::string& group, const std::string& key,
                                     const std::string& defaultValue) const
{
    const Block found = FindBlock(group, std::string(), 1);
    if (!found.Found)
        return defaultValue;
    const std::string block = m_contents.substr(found.Start - 1, found.End - found.Start);

    const std::string upperKey = platform::asciiUpper(key);
    const std::string openTag = "<" + upperKey + ">";
    const std::size_t open = block.find(openTag);
    if (open == kNone)
        return defaultValue;
    const std::size_t valueBegin = open + openTag.size();
    const std::size_t close = block.find("</" + upperKey + ">", valueBegin);
    if (close == kNone)
        return defaultValue;
    return block.substr(valueBegin, close - valueBegin);
}

void XML_Settings::SetContents(const std::string& text)
{
    m_contents = text;
}

XML_Settings::Block XML_Settings::FindBlock(const std::string& name, const std::string& searchText,
                                            std::size_t startPos) const
{
    Span span;
    if (searchText.empty()) {
        const std::string upperContents = platform::asciiUpper(m_contents);
        TagFinder finder(upperContents);
        span = findElement(finder, name, startPos);
    } else {
        TagFinder finder(searchText);
        span = findElement(finder, name, startPos);
    }
    return {span.found, span.start, span.end};
}

std::string XML_Settings::NextTagName(const std::string& text, std::size_t pos)
{
    const std::size_t open = text.find('<', pos > 0 ? pos - 1 : 0);
    if (open == kNone)
        return std::string();
    const std::size_t close = text.find('>', open);
    if (close == kNone)
        return std::string();
    std::string name = platform::asciiUpper(text.substr(open, close - open + 1));
    name.erase(
        std::remove_if(name.begin(), name.end(), [](char c) { return c == '<' || c == '>'; }),
        name.end());
    return name;
}
