#pragma once

// One entry of a FileCollection: a file, package or folder of the shredding list, or an item of
// the option list. Entries are shared: the object returned by FileCollection::Item is the stored
// one, and changing it changes the stored entry (but never the key it is stored under).

#include "platform/dir_handle.h"

#include <cstdint>
#include <string>

namespace gather {

class ValueClass
{
public:
    static constexpr std::int32_t kFileEntry = 0;
    static constexpr std::int32_t kFolderEntry = 1;

    // 0 for a file or package, 1 for a folder.
    std::int32_t ListType() const { return m_listType; }
    void setListType(std::int32_t listType) { m_listType = listType; }
    // True for a package file whose tasks the run expands into files.
    bool IsPackage() const { return m_isPackage; }
    void setIsPackage(bool isPackage) { m_isPackage = isPackage; }
    // Free key text; the file lists leave it empty.
    const std::string& Key() const { return m_key; }
    void setKey(std::string key) { m_key = std::move(key); }
    // Free tag text; the file lists leave it empty.
    const std::string& Tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    // Full path of the file or folder.
    const std::string& FileName() const { return m_fileName; }
    void setFileName(std::string fileName) { m_fileName = std::move(fileName); }
    // What was seen when the entry was listed: for a file, its folder; for a folder, the folder
    // itself. The run acts only where this still holds (unknown: only links are refused).
    const platform::FileIdentity& ListedIdentity() const { return m_listedIdentity; }
    void setListedIdentity(const platform::FileIdentity& identity) { m_listedIdentity = identity; }
    // The bytes the file list counted in its total for this entry when it was listed.
    double CountedSize() const { return m_countedSize; }
    void setCountedSize(double size) { m_countedSize = size; }

private:
    std::int32_t m_listType = kFileEntry;
    bool m_isPackage = false;
    std::string m_key;
    std::string m_tag;
    std::string m_fileName;
    platform::FileIdentity m_listedIdentity;
    double m_countedSize = 0;
};

} // namespace gather
