#pragma once

// One entry of a FileCollection: a file, package or folder of the shredding list, or an item of
// the option list. Entries are shared: the object returned by FileCollection::Item is the stored
// one, and changing it changes the stored entry (but never the key it is stored under).
//
// A list of a million files holds a million entries, so the record is kept small: the free Key
// and Tag texts, which the file lists never set, live apart and only when set.

#include "platform/dir_handle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gather {

class FileCollection;

class ValueClass
{
public:
    static constexpr std::int32_t kFileEntry = 0;
    static constexpr std::int32_t kFolderEntry = 1;

    ValueClass() = default;
    ValueClass(const ValueClass&) = delete;
    ValueClass& operator=(const ValueClass&) = delete;

    // 0 for a file or package, 1 for a folder (the only values an entry takes; kept in a byte).
    std::int32_t ListType() const { return m_listType; }
    void setListType(std::int32_t listType) { m_listType = static_cast<std::int8_t>(listType); }
    // True for a package file whose tasks the run expands into files.
    bool IsPackage() const { return m_isPackage; }
    void setIsPackage(bool isPackage) { m_isPackage = isPackage; }
    // Free key text; the file lists leave it empty.
    const std::string& Key() const { return m_extra ? m_extra->key : emptyText(); }
    void setKey(std::string key) { extra().key = std::move(key); }
    // Free tag text; the file lists leave it empty.
    const std::string& Tag() const { return m_extra ? m_extra->tag : emptyText(); }
    void setTag(std::string tag) { extra().tag = std::move(tag); }
    // Full path of the file or folder.
    const std::string& FileName() const { return m_fileName; }
    void setFileName(std::string fileName);
    // What was seen when the entry was listed: for a file, its folder; for a folder, the folder
    // itself. The run acts only where this still holds (unknown: only links are refused).
    const platform::FileIdentity& ListedIdentity() const { return m_listedIdentity; }
    void setListedIdentity(const platform::FileIdentity& identity) { m_listedIdentity = identity; }
    // The bytes the file list counted in its total for this entry when it was listed.
    double CountedSize() const { return m_countedSize; }
    void setCountedSize(double size) { m_countedSize = size; }

private:
    friend class FileCollection;

    struct Extra
    {
        std::string key;
        std::string tag;
        // The key this entry is stored under in a collection, when it is not FileName as it
        // stands (a folded or given key, or a FileName changed after the entry was stored).
        std::string storedKey;
    };

    static const std::string& emptyText();
    Extra& extra();
    // The key the collection indexes this entry by.
    const std::string& storedKey() const;

    std::string m_fileName;
    platform::FileIdentity m_listedIdentity;
    double m_countedSize = 0;
    std::unique_ptr<Extra> m_extra;
    // The entry's slot in its collection.
    std::uint32_t m_slot = 0;
    std::int8_t m_listType = kFileEntry;
    bool m_isPackage = false;
    // Stored in a collection under FileName itself (not under an Extra::storedKey).
    bool m_keyIsFileName = false;
};

} // namespace gather
