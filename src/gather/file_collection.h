#pragma once

// FileCollection is the ordered, keyed container of file entries that the file list, the shred
// run and the package analysis share. Entries keep their insertion order and are reached by a
// 1-based position or by a text key. Keys follow the file system's case rule: they ignore case
// where file names do (Windows) and compare exactly where they do not (Linux), so two files that
// differ only in case are two entries there.
//
// Lookups by key take constant time, by position logarithmic time; removing entries one by one in
// any order stays linear overall, since the run removes every entry it has dealt with. Removing
// entries while enumerating is allowed: an enumeration goes on with the entry that followed the
// one it delivered last, and it delivers entries added meanwhile.

#include "gather/value_class.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace gather {

class FileCollection
{
    struct Slot;

public:
    using Entry = std::shared_ptr<ValueClass>;

    FileCollection() = default;
    FileCollection(const FileCollection&) = delete;
    FileCollection& operator=(const FileCollection&) = delete;

    // Creates an entry for FileName and stores it under Key, or under FileName when Key is empty.
    // Returns the new entry, or null (storing nothing) when the key is present already.
    Entry Add(const std::string& FileName, const std::string& Key = std::string());

    // The entry at a position (1 to Count) or under a key. Throws std::invalid_argument for a
    // position out of range or a missing key.
    Entry Item(std::int32_t Index) const;
    Entry Item(const std::string& Index) const;

    std::int32_t Count() const { return static_cast<std::int32_t>(m_live); }

    // Removes the entry at a position or under a key. Throws std::invalid_argument for a position
    // out of range or a missing key.
    void Remove(std::int32_t Index);
    void Remove(const std::string& Index);

    // True when an entry is stored under Key (the duplicate test of the file list).
    bool Contains(const std::string& Key) const;

    // Enumerates the entries in insertion order (range-for). The iterator holds the entry it
    // delivered, so removing that entry (or any other) during the enumeration is safe.
    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        Iterator() = default;
        reference operator*() const { return m_current; }
        pointer operator->() const { return &m_current; }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return m_current == other.m_current; }

    private:
        friend class FileCollection;
        Iterator(const FileCollection* owner, std::size_t slot);
        void settleFrom(std::size_t slot);

        const FileCollection* m_owner = nullptr;
        Entry m_current;
        std::uint64_t m_serial = 0;
        std::size_t m_slot = 0;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(); }
    Iterator NewEnum() const { return begin(); }

    // Removes every entry, whatever key it is stored under.
    void Clear();

private:
    // The entries by the key they are stored under, which each entry holds itself (its FileName,
    // or a folded or given key kept beside it), so that no path is stored twice; the entry knows
    // its slot.
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const;
        std::size_t operator()(const ValueClass* entry) const;
    };
    struct KeyEqual
    {
        using is_transparent = void;
        bool operator()(const ValueClass* a, const ValueClass* b) const;
        bool operator()(std::string_view key, const ValueClass* entry) const;
        bool operator()(const ValueClass* entry, std::string_view key) const;
    };
    using KeyIndex = std::unordered_set<ValueClass*, KeyHash, KeyEqual>;

    // Removed entries leave an empty slot behind until the slots are compacted, so that removal
    // never shifts the whole vector. Serial numbers grow with every Add and keep their order
    // through compaction; an iterator finds its place again by its serial.
    struct Slot
    {
        Entry entry;
        std::uint64_t serial = 0;
    };

    KeyIndex::const_iterator findKey(const std::string& key) const;
    std::size_t slotOfPosition(std::int32_t position) const;
    std::size_t slotOfKey(const std::string& key) const;
    void removeSlot(std::size_t slot);
    void compactIfSparse();

    // A Fenwick tree over the slots counting the live ones: position -> slot in O(log n).
    void treeAppend();
    void treeAdd(std::size_t slot, std::int32_t delta);
    std::int32_t treePrefix(std::size_t count) const;
    std::size_t treeSelect(std::int32_t position) const;
    void treeRebuild();

    std::vector<Slot> m_slots;
    std::vector<std::int32_t> m_tree;
    KeyIndex m_index;
    std::size_t m_live = 0;
    std::uint64_t m_nextSerial = 1;
};

} // namespace gather
