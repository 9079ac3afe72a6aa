/*
 * Exercises FileCollection, a keyed list of file entries addressed both by 1-based position and by
 * key. The tests cover order, duplicate keys, case rules, bad arguments, removal during
 * enumeration and the cost of removal. Add hands back the stored entry, or null when the key is
 * already present. The key is the file name unless an explicit key is given, and it stays fixed
 * even when the entry is renamed. A randomized run checks positions and keys against a plain
 * vector of names.
 */
#include "gather/file_collection.h"
#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using gather::FileCollection;
using gather::ValueClass;

namespace {

// Collects the file names in enumeration order, so the tests can compare them with the order in
// which entries were added.
std::vector<std::string> fileNames(const FileCollection& collection)
{
    std::vector<std::string> names;
    for (const auto& entry : collection)
        names.push_back(entry->FileName());
    return names;
}

// Adds count entries named f1, f2, up to fcount, so name fN sits at position N; returns the
// collection so calls can be chained.
FileCollection& fill(FileCollection& collection, int count)
{
    for (int i = 1; i <= count; ++i)
        collection.Add("f" + std::to_string(i));
    return collection;
}

} // namespace

TEST(FileCollection, KeepsInsertionOrderAndSharesItsEntries)
{
    FileCollection collection;
    const auto first = collection.Add("/data/b.txt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FileName(), "/data/b.txt");
    EXPECT_EQ(first->ListType(), ValueClass::kFileEntry);
    EXPECT_FALSE(first->IsPackage());
    EXPECT_EQ(first->Key(), "");
    EXPECT_EQ(first->Tag(), "");
    collection.Add("/data/a.txt");
    collection.Add("/data/c.txt");

    EXPECT_EQ(collection.Count(), 3);
    // Positions are 1-based, so Item(1) is the first entry added, and both lookups hand back the
    // same shared entry that Add returned.
    EXPECT_EQ(collection.Item(1), first);
    EXPECT_EQ(collection.Item("/data/b.txt"), first);
    EXPECT_EQ(fileNames(collection),
              (std::vector<std::string>{"/data/b.txt", "/data/a.txt", "/data/c.txt"}));

    // The entry handed out is the stored one; its key stays what it was stored under.
    collection.Item(2)->setIsPackage(true);
    EXPECT_TRUE(collection.Item("/data/a.txt")->IsPackage());
    first->setFileName("/data/renamed.txt");
    EXPECT_EQ(collection.Item("/data/b.txt")->FileName(), "/data/renamed.txt");
    // The key was fixed when the entry was added, so the new file name is not a key.
    EXPECT_FALSE(collection.Contains("/data/renamed.txt"));
    // Removed by the key it was stored under; the key is free again, and the entry lives on
    // with whoever holds it.
    collection.Remove("/data/b.txt");
    EXPECT_FALSE(collection.Contains("/data/b.txt"));
    first->setFileName("/data/again.txt");
    // After the removal the count was 2; adding the freed key again brings it back to 3.
    EXPECT_NE(collection.Add("/data/b.txt"), nullptr);
    EXPECT_EQ(collection.Count(), 3);
}

TEST(FileCollection, APresentKeyAddsNothingAndGivesNull)
{
    FileCollection collection;
    ASSERT_NE(collection.Add("/data/a.txt"), nullptr);
    // A second Add under the same key returns null and leaves the first entry in place.
    EXPECT_EQ(collection.Add("/data/a.txt"), nullptr);
    // An explicit key is the key; the file name is free then.
    ASSERT_NE(collection.Add("/data/a.txt", "item-1"), nullptr);
    EXPECT_EQ(collection.Add("/other", "item-1"), nullptr);
    // Only /data/a.txt and the entry under item-1 are stored; the refused /other added nothing.
    EXPECT_EQ(collection.Count(), 2);
    EXPECT_EQ(collection.Item("item-1")->FileName(), "/data/a.txt");
}

TEST(FileCollection, KeysFollowTheFileSystemsCaseRule)
{
    FileCollection collection;
    collection.Add("C:/Data/a.txt");
    const auto second = collection.Add("c:/data/A.TXT");
    // Whether keys compare without case follows the platform's file name rule, so the expected
    // outcome is chosen at run time.
    if (platform::fileNamesIgnoreCase()) {
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(collection.Count(), 1);
        EXPECT_TRUE(collection.Contains("C:/DATA/A.txt"));
    } else {
        // Two different files here: both are listed.
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(collection.Count(), 2);
        EXPECT_EQ(collection.Item("c:/data/A.TXT"), second);
        EXPECT_FALSE(collection.Contains("C:/DATA/A.txt"));
    }
}

TEST(FileCollection, BadPositionsAndMissingKeysRaiseInvalidArgument)
{
    FileCollection collection;
    fill(collection, 3);
    // With three entries the valid positions are 1 to 3; 0, negatives and anything past Count
    // throw, for Item and Remove alike.
    for (const std::int32_t position : {0, -1, 4, 1000}) {
        SCOPED_TRACE(position);
        EXPECT_THROW(collection.Item(position), std::invalid_argument);
        EXPECT_THROW(collection.Remove(position), std::invalid_argument);
    }
    EXPECT_THROW(collection.Item("missing"), std::invalid_argument);
    EXPECT_THROW(collection.Remove("missing"), std::invalid_argument);
    // Failed lookups and removals leave the contents untouched.
    EXPECT_EQ(collection.Count(), 3);

    FileCollection empty;
    EXPECT_THROW(empty.Item(1), std::invalid_argument);
}

TEST(FileCollection, EnumerationSurvivesRemovingWhatItDelivered)
{
    // Enough entries that the removals compact the storage while the enumeration runs.
    for (const int count : {1, 5, 1000}) {
        SCOPED_TRACE(count);
        FileCollection collection;
        fill(collection, count);
        std::vector<std::string> seen;
        for (const auto& entry : collection) {
            seen.push_back(entry->FileName());
            // Removes the entry just delivered; the enumeration must still deliver every remaining
            // entry, once each and in order.
            collection.Remove(entry->FileName());
        }
        EXPECT_EQ(static_cast<int>(seen.size()), count);
        // The last entry delivered is fN, so no entry was skipped after the removals.
        EXPECT_EQ(seen.back(), "f" + std::to_string(count));
        EXPECT_EQ(collection.Count(), 0);
    }

    // Removing every other entry as it is delivered, and entries added on the way are delivered.
    FileCollection collection;
    fill(collection, 300);
    int visited = 0;
    for (const auto& entry : collection) {
        ++visited;
        if (visited % 2 == 0)
            collection.Remove(entry->FileName());
        // Adding late during the first step puts it at the end, where the enumeration still
        // reaches it.
        if (visited == 1)
            collection.Add("late");
    }
    // 300 filled plus late gives 301 visits. Even visits 2, 4, up to 300 remove f2, f4, up to
    // f300, which is 150 removals. That leaves 151 entries: f1, f3, up to f299 at positions 1 to
    // 150, and late at 151.
    EXPECT_EQ(visited, 301);
    EXPECT_EQ(collection.Count(), 151);
    EXPECT_EQ(collection.Item(1)->FileName(), "f1");
    EXPECT_EQ(collection.Item(2)->FileName(), "f3");
    EXPECT_EQ(collection.Item(150)->FileName(), "f299");
}

TEST(FileCollection, PositionsAndKeysStayRightThroughRandomChanges)
{
    // The collection against a plain vector, through adds and removals by position and by key.
    std::mt19937 random(20240611);
    FileCollection collection;
    std::vector<std::string> model;
    int next = 0;
    for (int step = 0; step < 20000; ++step) {
        // Half the steps add, two tenths remove by position, two tenths remove by key and one
        // tenth checks Item. An empty model forces an add, so a removal always has a target.
        const auto action = random() % 10;
        if (action < 5 || model.empty()) {
            const std::string name = "n" + std::to_string(next++);
            ASSERT_NE(collection.Add(name), nullptr);
            model.push_back(name);
        } else if (action < 7) {
            // random() % size gives a 0-based index, while the collection's positions are 1-based;
            // hence the +1 here and the -1 on the model.
            const auto position = static_cast<std::int32_t>(random() % model.size()) + 1;
            collection.Remove(position);
            model.erase(model.begin() + position - 1);
        } else if (action < 9) {
            const auto at = random() % model.size();
            collection.Remove(model[at]);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            const auto position = static_cast<std::int32_t>(random() % model.size()) + 1;
            ASSERT_EQ(collection.Item(position)->FileName(),
                      model[static_cast<std::size_t>(position - 1)]);
        }
        ASSERT_EQ(collection.Count(), static_cast<std::int32_t>(model.size()));
        // A full comparison of the enumeration every thousand steps catches order errors that
        // Count alone would miss.
        if (step % 1000 == 0) {
            ASSERT_EQ(fileNames(collection), model);
        }
    }
    ASSERT_EQ(fileNames(collection), model);
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(collection.Item(static_cast<std::int32_t>(i + 1))->FileName(), model[i]);
    }
}

TEST(FileCollection, ClearEmptiesWhateverTheKeys)
{
    FileCollection collection;
    // Clearing an empty collection is allowed and leaves Count at 0.
    collection.Clear();
    EXPECT_EQ(collection.Count(), 0);

    collection.Add("/a");
    collection.Add("/b", "own key");
    // Clear removes entries added by file name and by explicit key alike.
    collection.Clear();
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_TRUE(fileNames(collection).empty());
    // The keys are free again.
    EXPECT_NE(collection.Add("/a"), nullptr);
    EXPECT_NE(collection.Add("/c", "own key"), nullptr);
}

TEST(FileCollection, RemovingAHundredThousandEntriesOneByOneIsNotQuadratic)
{
    // The run removes every entry it has dealt with, front first; so does Remove(1).
    constexpr int kCount = 100000;
    const auto start = std::chrono::steady_clock::now();
    FileCollection byKey;
    fill(byKey, kCount);
    // Removing each delivered entry during enumeration always deletes at the head, as Remove(1)
    // does below.
    for (const auto& entry : byKey)
        byKey.Remove(entry->FileName());
    FileCollection byPosition;
    fill(byPosition, kCount);
    while (byPosition.Count() > 0)
        byPosition.Remove(1);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(byKey.Count(), 0);
    // About 0.1 s; a removal that shifts the whole container would take minutes.
    EXPECT_LT(seconds, 10.0);
}
