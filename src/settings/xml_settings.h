#pragma once

// A tag document held as one text: "<NAME>value</NAME>" elements, upper-case tag names, no
// attributes and no escaping. Groups and values are found by plain text search, not parsed.
//
// Positions are 1-based, as in the document format's description: Start is the "<" of an
// element's open tag, End the position just after the ">" of its close tag.
//
// Group tags are looked up in the upper-cased document, so they match in any letter case; keys
// and children are looked up in the group's text as stored, so they match only in upper case.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class XML_Settings
{
public:
    // Stores the path and replaces the contents with the file's text (empty when unreadable).
    void setFileName(const std::string& path);
    const std::string& FileName() const { return m_fileName; }

    // Removes the group (the first one, if several) and appends a new one holding text at the
    // end of the contents. A text that already names the group is appended as it is.
    void InsertGroup(const std::string& group, const std::string& text);

    // Writes the contents, without empty lines, to FileName. The contents in memory are kept.
    // Returns whether the file now holds them; a failed save leaves the old file untouched.
    bool Save() const;

    // Text without empty lines; lines end with CR LF, and none follows the last line.
    static std::string RemoveEmptyLines(const std::string& text);

    // The values of the group's child elements in document order (a child holding elements is
    // one entry), or nullopt when the group is absent.
    std::optional<std::vector<std::string>> ExtractBlock(const std::string& group) const;

    // The value of the first key element anywhere in the group, or defaultValue when the group,
    // the key or the key's close tag is missing. An element with nothing inside gives "".
    std::string GetSetting(const std::string& group, const std::string& key,
                           const std::string& defaultValue) const;

    // Replaces the contents; neither FileName nor the file is touched.
    void SetContents(const std::string& text);
    const std::string& Contents() const { return m_contents; }

private:
    struct Block
    {
        bool Found = false;
        std::size_t Start = 0; // 1-based position of the open tag's "<"
        std::size_t End = 0;   // 1-based position just after the close tag's ">"
    };

    // Finds the element name at or after startPos: in the upper-cased contents when searchText
    // is empty, otherwise in searchText as it is.
    Block FindBlock(const std::string& name, const std::string& searchText,
                    std::size_t startPos) const;

    // The name of the next tag at or after pos, upper-cased and without its brackets ("ITEM",
    // "/BUILD"); empty when no complete tag follows.
    static std::string NextTagName(const std::string& text, std::size_t pos);

    std::string m_fileName;
    std::string m_contents;
};
