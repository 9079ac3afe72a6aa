/*
 * Keeps the entries in a vector of slots in insertion order, beside a hash set of entry pointers
 * keyed by each entry's stored key and a Fenwick tree counting the live slots. Add appends a slot,
 * indexes the entry and extends the tree. Removal empties the slot in place, lowers the tree and
 * may compact, rewriting the m_slot of each moved entry. Iterators keep the delivered entry and
 * its slot's serial so they can find their place again.
 */
#include "gather/file_collection.h"

#include "platform/file_ops.h"
#include "platform/text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace gather {

namespace {

// Compaction waits for this many empty slots at least, so that small collections never churn.
constexpr std::size_t kMinEmptySlotsToCompact = 64;

std::size_t lowBit(std::size_t i)
{
    // Lowest set bit in two's complement: 12 (binary 1100) gives 4.
    return i & (~i + 1);
}

[[noreturn]] void throwBadPosition(std::int32_t position)
{
    throw std::invalid_argument("no entry at position " + std::to_string(position));
}

[[noreturn]] void throwMissingKey(const std::string& key)
{
    throw std::invalid_argument("no entry with the key " + key);
}

} // namespace

// ---- Iteration ---------------------------------------------------------------------------------

FileCollection::Iterator::Iterator(const FileCollection* owner, std::size_t slot) : m_owner(owner)
{
    settleFrom(slot);
}

// Delivers the first live entry at or after slot, or becomes the end.
void FileCollection::Iterator::settleFrom(std::size_t slot)
{
    const auto& slots = m_owner->m_slots;
    // Skips empty slots. Reaching the end leaves m_current null, which equals end(), since
    // operator== compares only the held entries.
    while (slot < slots.size() && !slots[slot].entry)
        ++slot;
    if (slot == slots.size()) {
        m_current.reset();
        return;
    }
    m_current = slots[slot].entry;
    m_serial = slots[slot].serial;
    m_slot = slot;
}

FileCollection::Iterator& FileCollection::Iterator::operator++()
{
    if (!m_current)
        return *this;
    const auto& slots = m_owner->m_slots;
    std::size_t next;
    // A removed entry leaves its slot and serial behind until compaction, so the same serial still
    // marks the place when the delivered entry itself was removed.
    if (m_slot < slots.size() && slots[m_slot].serial == m_serial) {
        next = m_slot + 1;
    } else {
        // The slots were compacted (or emptied) since: find the first one after our serial.
        const auto it =
            std::upper_bound(slots.begin(), slots.end(), m_serial,
                             [](std::uint64_t serial, const Slot& s) { return serial < s.serial; });
        // Serials rise strictly along the slots, so upper_bound lands on the first slot added
        // after the delivered one, including slots added meanwhile.
        next = static_cast<std::size_t>(it - slots.begin());
    }
    settleFrom(next);
    return *this;
}

// ---- Fenwick tree over the slots ---------------------------------------------------------------

void FileCollection::treeAppend()
{
    // Node n covers the slots (n - lowBit(n), n]; the new slot n is live.
    const std::size_t n = m_slots.size();
    // Node 0 is an unused sentinel, so node numbers start at 1.
    if (m_tree.empty())
        m_tree.push_back(0);
    const std::size_t covered = n - lowBit(n);
    // The new slot is pushed before this runs, so slots (covered, n - 1] exist and their live
    // count is a prefix difference. For n = 6, lowBit is 2 and covered is 4, so node 6 holds 1
    // plus the liveness of slot 5.
    m_tree.push_back(1 + treePrefix(n - 1) - treePrefix(covered));
}

void FileCollection::treeAdd(std::size_t slot, std::int32_t delta)
{
    // Slot is 0-based and nodes are 1-based, hence slot + 1. Each step climbs to the next node
    // whose range also covers the slot.
    for (std::size_t i = slot + 1; i < m_tree.size(); i += lowBit(i))
        m_tree[i] += delta;
}

std::int32_t FileCollection::treePrefix(std::size_t count) const
{
    std::int32_t sum = 0;
    for (std::size_t i = count; i > 0; i -= lowBit(i))
        sum += m_tree[i];
    return sum;
}

std::size_t FileCollection::treeSelect(std::int32_t position) const
{
    const std::size_t n = m_slots.size();
    std::size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    std::size_t at = 0;
    for (; step > 0; step /= 2) {
        // The search keeps the largest prefix holding fewer than position live slots; that prefix
        // length is the wanted 0-based slot. With slots live, empty, live and position 2, node 2
        // holds 1, so at becomes 2 and position becomes 1. Node 3 holds 1, which is not below 1,
        // so slot 2 is returned.
        if (at + step <= n && m_tree[at + step] < position) {
            at += step;
            position -= m_tree[at];
        }
    }
    return at; // the slot after the first `at` slots
}

void FileCollection::treeRebuild()
{
    const std::size_t n = m_slots.size();
    m_tree.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_slots[i - 1].entry ? 1 : 0;
        // Adds each finished node into its parent once, building the tree in linear time instead
        // of n separate updates.
        if (const std::size_t parent = i + lowBit(i); parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

// ---- Keys and slots ----------------------------------------------------------------------------

std::size_t FileCollection::KeyHash::operator()(std::string_view key) const
{
    return std::hash<std::string_view>()(key);
}

std::size_t FileCollection::KeyHash::operator()(const ValueClass* entry) const
{
    return (*this)(std::string_view(entry->storedKey()));
}

bool FileCollection::KeyEqual::operator()(const ValueClass* a, const ValueClass* b) const
{
    return a == b || a->storedKey() == b->storedKey();
}

bool FileCollection::KeyEqual::operator()(std::string_view key, const ValueClass* entry) const
{
    return key == entry->storedKey();
}

bool FileCollection::KeyEqual::operator()(const ValueClass* entry, std::string_view key) const
{
    return key == entry->storedKey();
}

FileCollection::KeyIndex::const_iterator FileCollection::findKey(const std::string& key) const
{
    // Exact keys need no folded copy.
    if (platform::fileNamesIgnoreCase())
        return m_index.find(std::string_view(platform::asciiLower(key)));
    return m_index.find(std::string_view(key));
}

std::size_t FileCollection::slotOfPosition(std::int32_t position) const
{
    if (position < 1 || position > Count())
        throwBadPosition(position);
    if (m_live == m_slots.size())
        return static_cast<std::size_t>(position - 1);
    return treeSelect(position);
}

std::size_t FileCollection::slotOfKey(const std::string& key) const
{
    const auto it = findKey(key);
    if (it == m_index.end())
        throwMissingKey(key);
    return (*it)->m_slot;
}

void FileCollection::removeSlot(std::size_t slot)
{
    Slot& s = m_slots[slot];
    // The entry is erased before its key is cleared, because the set hashes the entry by storedKey
    // and would otherwise look under the wrong key.
    m_index.erase(s.entry.get());
    // The entry may live on with its holders; it is stored nowhere now.
    s.entry->m_keyIsFileName = false;
    if (s.entry->m_extra)
        s.entry->m_extra->storedKey.clear();
    s.entry.reset();
    treeAdd(slot, -1);
    --m_live;
    compactIfSparse();
}

void FileCollection::compactIfSparse()
{
    if (m_live == 0) {
        m_slots.clear();
        m_tree.clear();
        return;
    }
    const std::size_t empty = m_slots.size() - m_live;
    // Compacts only when at least 64 slots are empty and they are no fewer than the live ones: 100
    // live with 70 empty waits, while 64 live with 64 empty compacts.
    if (empty < kMinEmptySlotsToCompact || empty < m_live)
        return;
    std::size_t to = 0;
    for (std::size_t from = 0; from < m_slots.size(); ++from) {
        if (!m_slots[from].entry)
            continue;
        if (to != from)
            m_slots[to] = std::move(m_slots[from]);
        m_slots[to].entry->m_slot = static_cast<std::uint32_t>(to);
        ++to;
    }
    m_slots.resize(to);
    treeRebuild();
}

// ---- Operations --------------------------------------------------------------------------------

FileCollection::Entry FileCollection::Add(const std::string& FileName, const std::string& Key)
{
    const std::string& key = Key.empty() ? FileName : Key;
    const bool fold = platform::fileNamesIgnoreCase();
    if (m_slots.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many entries");
    // Everything that can fail happens before the slots change.
    auto entry = std::make_shared<ValueClass>();
    entry->m_fileName = FileName;
    // On case-ignoring systems the folded key is kept apart. Otherwise only a given key is kept
    // apart, and an empty Key lets the file name serve as the key.
    if (fold || !Key.empty())
        entry->extra().storedKey = fold ? platform::asciiLower(key) : key;
    else
        entry->m_keyIsFileName = true;
    entry->m_slot = static_cast<std::uint32_t>(m_slots.size());
    // Capacity is reserved before the index insert so that the push_back calls after it do not
    // reallocate. m_tree needs room for two because the first append also pushes the sentinel.
    if (m_slots.size() == m_slots.capacity())
        m_slots.reserve(m_slots.size() * 2 + 16);
    if (m_tree.size() + 2 > m_tree.capacity())
        m_tree.reserve(m_tree.size() * 2 + 16);
    // One lookup both tests the key and stores it; a refused entry was never seen by anyone.
    if (!m_index.insert(entry.get()).second)
        return nullptr;
    m_slots.push_back(Slot{entry, m_nextSerial++});
    ++m_live;
    treeAppend();
    return entry;
}

FileCollection::Entry FileCollection::Item(std::int32_t Index) const
{
    return m_slots[slotOfPosition(Index)].entry;
}

FileCollection::Entry FileCollection::Item(const std::string& Index) const
{
    return m_slots[slotOfKey(Index)].entry;
}

void FileCollection::Remove(std::int32_t Index)
{
    removeSlot(slotOfPosition(Index));
}

void FileCollection::Remove(const std::string& Index)
{
    removeSlot(slotOfKey(Index));
}

bool FileCollection::Contains(const std::string& Key) const
{
    return findKey(Key) != m_index.end();
}

void FileCollection::Clear()
{
    for (Slot& slot : m_slots) {
        if (slot.entry) {
            slot.entry->m_keyIsFileName = false;
            if (slot.entry->m_extra)
                slot.entry->m_extra->storedKey.clear();
        }
    }
    m_index.clear();
    m_slots.clear();
    m_tree.clear();
    m_live = 0;
}

} // namespace gather

// ---- The entry ---------------------------------------------------------------------------------

namespace gather {

const std::string& ValueClass::emptyText()
{
    static const std::string empty;
    return empty;
}

ValueClass::Extra& ValueClass::extra()
{
    if (!m_extra)
        m_extra = std::make_unique<Extra>();
    return *m_extra;
}

const std::string& ValueClass::storedKey() const
{
    return m_keyIsFileName ? m_fileName : m_extra->storedKey;
}

void ValueClass::setFileName(std::string fileName)
{
    // The key stays the one the entry was stored under.
    if (m_keyIsFileName) {
        // When the file name served as the key, the old name is copied aside first, so the index
        // still finds the entry under the key it was hashed with.
        extra().storedKey = m_fileName;
        m_keyIsFileName = false;
    }
    m_fileName = std::move(fileName);
}

} // namespace gather
