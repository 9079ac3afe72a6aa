/*
 * Tests ShredClass, which overwrites a single file pass by pass, together with the pattern
 * generator and the progress meter it uses. Each test writes a file in a temporary folder and
 * installs a PassRecorder sized to it, so every flushed pass is captured as a whole-file image. It
 * then runs the shred helper and compares those images, the final bytes and the progress callbacks
 * that EventLog collects. Covered are the fixed-pass methods, the 35-pass sequence of method 3,
 * the key-driven method 4, unknown codes, empty and missing files, analyze mode, and the
 * half-to-even rounding of ProgressMeter.
 */
#include "engine/erase_methods.h"
#include "engine/pattern_random.h"
#include "engine/progress_meter.h"
#include "engine/shred_class.h"
#include "pass_recorder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

using engine::ShredClass;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Keeps every progress callback in call order, so tests can compare the exact sequences of maxima,
// values and finished file names.
class EventLog final : public engine::ShredClassEvents
{
public:
    void ProgressBarMax(std::int32_t& Max) override { maxima.push_back(Max); }
    void ProgressBarValue(std::int32_t& Value) override { values.push_back(Value); }
    void ProgressFinished(std::string& FileName) override { finished.push_back(FileName); }

    std::vector<std::int32_t> maxima;
    std::vector<std::int32_t> values;
    std::vector<std::string> finished;
};

bool isRandomPatternValue(std::uint8_t v)
{
    // True only when both hex digits are 0 to 9, which gives the 100 values 0x00 to 0x99; for
    // example, 0x37 passes and 0x3A fails.
    return (v >> 4) <= 9 && (v & 0x0F) <= 9;
}

// The EventLog lives inside the result, so the collected callbacks outlive the ShredClass that
// produced them.
struct Shredded
{
    bool success;
    EventLog events;
};

// Configures a ShredClass, runs ShredFile and returns IsSuccessFull; realMode false is analyze
// mode, and the defaults give method 4 no passes and an empty key.
Shredded shred(const std::string& path, std::int32_t method, bool realMode = true,
               std::int32_t randomTimes = 0, const std::string& randomKey = "")
{
    Shredded result{};
    ShredClass shredder(&result.events);
    shredder.setFileName(path);
    shredder.setRealMode(realMode);
    shredder.setRandomTimes(randomTimes);
    shredder.setRandomKey(randomKey);
    shredder.ShredFile(method);
    result.success = shredder.IsSuccessFull();
    return result;
}

} // namespace

TEST(RandomPatternValue, TakesOnlyTheHundredHexDecimalValues)
{
    engine::PatternRandom random(12345);
    std::set<int> seen;
    for (int i = 0; i < 200000; ++i) {
        const std::uint8_t v = random.nextValue();
        ASSERT_TRUE(isRandomPatternValue(v)) << int(v);
        seen.insert(v);
    }
    std::vector<std::uint8_t> block(100000);
    random.fill(block.data(), block.size());
    for (std::uint8_t v : block)
        ASSERT_TRUE(isRandomPatternValue(v)) << int(v);
    // Across 200000 draws, every one of the 100 allowed values must turn up, and 0x99 must be the
    // largest.
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(*seen.rbegin(), 0x99);
}

// The fixed passes of each method, as (method, expected pattern per pass); 'R' marks the file's
// one random value, the same at every position of that pass.
struct FixedPasses
{
    const char* name;
    std::int32_t method;
    std::vector<int> pattern; // -1 = the file's R
};

class FixedPassMethods : public ::testing::TestWithParam<FixedPasses>
{
};

TEST_P(FixedPassMethods, WriteEachPassOverTheWholeFileAndFlushIt)
{
    const auto& param = GetParam();
    TempDir dir;
    const std::string path = dir.file("f.bin");
    const std::string original(3000, 'x');
    writeBytes(path, original);

    PassRecorder recorder(original.size());
    const auto result = shred(path, param.method);
    ASSERT_TRUE(result.success);

    ASSERT_EQ(recorder.passes.size(), param.pattern.size());
    EXPECT_EQ(recorder.unflushedBytes(), 0u);
    // R cannot be known in advance, so it is read back from position 1 of the last pass; each -1
    // entry must then equal it.
    const std::uint8_t r = recorder.at(1, param.pattern.size());
    EXPECT_TRUE(isRandomPatternValue(r));
    for (std::size_t k = 1; k <= param.pattern.size(); ++k) {
        // Each pass must write exactly the file length before its flush, neither stopping short
        // nor running past the end.
        EXPECT_EQ(recorder.bytesPerPass[k - 1], original.size()) << "pass " << k;
        const std::uint8_t expected =
            param.pattern[k - 1] < 0 ? r : static_cast<std::uint8_t>(param.pattern[k - 1]);
        const std::vector<std::uint8_t> whole(original.size(), expected);
        EXPECT_EQ(recorder.passes[k - 1], whole) << "pass " << k;
    }
    const std::string final = readBytes(path);
    // The last pass is the random one, so the file ends up filled with R.
    EXPECT_EQ(final, std::string(original.size(), static_cast<char>(r)));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FixedPassMethods,
    ::testing::Values(FixedPasses{"QuickWipe", 0, {-1}}, FixedPasses{"Dod", 1, {0x00, 0xFF, -1}},
                      FixedPasses{"Nato", 2, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, -1}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Gutman, FollowsTheStateMachineAtEveryPositionAndPass)
{
    TempDir dir;
    const std::string path = dir.file("g.bin");
    const std::size_t length = 250;
    writeBytes(path, std::string(length, 'x'));

    PassRecorder recorder(length);
    ASSERT_TRUE(shred(path, 3).success);
    ASSERT_EQ(recorder.passes.size(), 35u);

    // Position 1: four random values, 27 writes of 0, four random values.
    for (std::size_t k = 1; k <= 4; ++k)
        EXPECT_TRUE(isRandomPatternValue(recorder.at(1, k)));
    // At position 1, passes 5 to 31 are the 27 writes of 0, following the four random passes.
    for (std::size_t k = 5; k <= 31; ++k)
        EXPECT_EQ(recorder.at(1, k), 0) << "pass " << k;
    // Later positions: 31 writes of (p - 1) mod 100; the counter wraps at 100.
    for (std::size_t p = 2; p <= length; ++p) {
        // Position p gets (p - 1) mod 100 in every one of passes 1 to 31: position 2 gets 1, and
        // position 101 wraps back to 0.
        for (std::size_t k = 1; k <= 31; ++k)
            ASSERT_EQ(recorder.at(p, k), (p - 1) % 100) << "position " << p << " pass " << k;
    }
    EXPECT_EQ(recorder.at(2, 1), 1);
    EXPECT_EQ(recorder.at(101, 17), 0);
    // Passes 32 to 35 draw fresh values at every position.
    std::set<std::uint8_t> lastPass;
    for (std::size_t p = 1; p <= length; ++p) {
        for (std::size_t k = 32; k <= 35; ++k)
            ASSERT_TRUE(isRandomPatternValue(recorder.at(p, k)));
        lastPass.insert(recorder.at(p, 35));
    }
    // More than 20 distinct values across 250 positions shows that the last passes draw a new
    // value per position, not one per pass.
    EXPECT_GT(lastPass.size(), 20u);
    EXPECT_EQ(readBytes(path),
              std::string(recorder.passes.back().begin(), recorder.passes.back().end()));
}

TEST(Gutman, OneByteFileGetsFourRandomTwentySevenZerosFourRandom)
{
    TempDir dir;
    const std::string path = dir.file("one");
    writeBytes(path, "x");
    PassRecorder recorder(1);
    ASSERT_TRUE(shred(path, 3).success);
    ASSERT_EQ(recorder.passes.size(), 35u);
    int zeros = 0;
    for (std::size_t k = 5; k <= 31; ++k)
        zeros += recorder.at(1, k) == 0;
    EXPECT_EQ(zeros, 27);
}

TEST(Gutman, CounterContinuesAcrossBlockBoundaries)
{
    TempDir dir;
    const std::string path = dir.file("big");
    // Two full blocks plus 137 bytes, so the writes cross two block boundaries and end in a
    // partial block.
    const std::size_t length = ShredClass::kBlockSize * 2 + 137;
    writeBytes(path, std::string(length, 'x'));
    PassRecorder recorder(length);
    ASSERT_TRUE(shred(path, 3).success);
    for (std::size_t k : {1u, 20u, 31u}) {
        const auto& pass = recorder.passes.at(k - 1);
        for (std::size_t p = 2; p <= length; ++p)
            ASSERT_EQ(pass[p - 1], (p - 1) % 100) << "position " << p << " pass " << k;
    }
}

struct CustomCase
{
    const char* name;
    std::int32_t times;
    std::string key;
    bool success;
    std::size_t passes;
};

class CustomMethod : public ::testing::TestWithParam<CustomCase>
{
};

TEST_P(CustomMethod, WritesTheFirstByteOfTheKeyRandomTimesOver)
{
    const auto& param = GetParam();
    TempDir dir;
    const std::string path = dir.file("c.bin");
    writeBytes(path, "12345678");
    PassRecorder recorder(8);
    const auto result = shred(path, 4, true, param.times, param.key);
    EXPECT_EQ(result.success, param.success);
    ASSERT_EQ(recorder.passes.size(), param.passes);
    for (const auto& pass : recorder.passes)
        EXPECT_EQ(pass, std::vector<std::uint8_t>(8, static_cast<std::uint8_t>(param.key.at(0))));
    if (param.passes == 0) {
        EXPECT_EQ(readBytes(path), "12345678");
    }
    if (param.success) {
        EXPECT_EQ(result.events.finished.size(), 1u);
    }
}

// Zero or negative pass counts still count as success with nothing written, and only the empty key
// fails; ShredListedFile refuses all three settings through MethodProblem.
INSTANTIATE_TEST_SUITE_P(Cases, CustomMethod,
                         ::testing::Values(CustomCase{"AB", 2, "AB", true, 2},
                                           CustomCase{"HighByte", 1, "\xE9", true, 1},
                                           CustomCase{"ZeroPasses", 0, "A", true, 0},
                                           CustomCase{"NegativePasses", -3, "A", true, 0},
                                           CustomCase{"EmptyKey", 2, "", false, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ShredFile, UnknownMethodCodesWriteNothingAndFail)
{
    TempDir dir;
    const std::string path = dir.file("u.bin");
    // The codes 5, -1 and 7 lie outside 0 to 4; each must fail before any progress value, even 0,
    // is reported.
    for (std::int32_t code : {5, -1, 7}) {
        writeBytes(path, "content");
        PassRecorder recorder(7);
        const auto result = shred(path, code);
        EXPECT_FALSE(result.success) << code;
        EXPECT_TRUE(result.events.values.empty()) << code;
        EXPECT_TRUE(recorder.passes.empty()) << code;
        EXPECT_EQ(readBytes(path), "content");
    }
}

TEST(ShredFile, EightByteFileReportsProgressRoundedHalfToEven)
{
    TempDir dir;
    const std::string path = dir.file("eight");
    writeBytes(path, "12345678");
    const auto result = shred(path, 0);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.events.maxima, std::vector<std::int32_t>{100});
    EXPECT_EQ(result.events.values,
              (std::vector<std::int32_t>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
    EXPECT_EQ(result.events.finished, std::vector<std::string>{path});
}

TEST(ShredFile, ProgressCoversAllPassesOfALargeFile)
{
    TempDir dir;
    const std::string path = dir.file("large");
    // Three full blocks plus 5 bytes, written in three passes, make the total large enough for
    // every integer from 0 to 100 to be reached.
    writeBytes(path, std::string(3 * ShredClass::kBlockSize + 5, 'x'));
    const auto result = shred(path, 1);
    ASSERT_TRUE(result.success);
    // Blocks of a megabyte cross many percentages at once; each is still reported, in order.
    std::vector<std::int32_t> everyPercent;
    for (std::int32_t v = 0; v <= 100; ++v)
        everyPercent.push_back(v);
    EXPECT_EQ(result.events.values, everyPercent);
}

TEST(ShredFile, ZeroLengthFileSucceedsWithoutWrites)
{
    TempDir dir;
    const std::string path = dir.file("empty");
    writeBytes(path, "");
    PassRecorder recorder(0);
    const auto result = shred(path, 2);
    EXPECT_TRUE(result.success);
    // An empty file reports only the starting 0 and never 100, since no byte is ever done.
    EXPECT_EQ(result.events.values, std::vector<std::int32_t>{0});
    EXPECT_TRUE(recorder.passes.empty());
}

TEST(ShredFile, AnalyzeModeLeavesTheFileAsItWas)
{
    TempDir dir;
    const std::string path = dir.file("keep.txt");
    writeBytes(path, "12345678");
    PassRecorder recorder(8);
    const auto result = shred(path, 3, false);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(readBytes(path), "12345678");
    // Analyze mode writes and flushes nothing, yet its progress still runs to 100.
    EXPECT_TRUE(recorder.passes.empty());
    EXPECT_EQ(recorder.unflushedBytes(), 0u);
    EXPECT_EQ(result.events.values.back(), 100);
}

TEST(ShredFile, MissingFileOrFolderFails)
{
    TempDir dir;
    const std::string missing = dir.file("missing");
    for (bool real : {true, false}) {
        const auto result = shred(missing, 1, real);
        EXPECT_FALSE(result.success);
        EXPECT_TRUE(result.events.finished.empty());
    }
    EXPECT_FALSE(shred(dir.path(), 0).success);
}

TEST(ProgressMeter, RoundsHalfToEvenWithoutOverflowAboveFourGiB)
{
    using engine::ProgressMeter;
    // Each case is an exact half: 12.5 goes down to 12, 37.5 goes up to 38, and 62.5 goes down to
    // 62.
    EXPECT_EQ(ProgressMeter::roundedPercent(1, 8), 12);
    EXPECT_EQ(ProgressMeter::roundedPercent(3, 8), 38);
    EXPECT_EQ(ProgressMeter::roundedPercent(5, 8), 62);

    // 6 GiB × 35 passes: far past 32 and 64 bits once multiplied by 100.
    const std::uint64_t total = (6ull << 30) * 35;
    // Halfway is an exact 50; one byte short of the end still rounds to 100; and total / 200 - 1
    // lies just under 0.5 percent, so it rounds to 0.
    EXPECT_EQ(ProgressMeter::roundedPercent(total / 2, total), 50);
    EXPECT_EQ(ProgressMeter::roundedPercent(total - 1, total), 100);
    EXPECT_EQ(ProgressMeter::roundedPercent(total / 200 - 1, total), 0);

    ProgressMeter meter(total);
    std::vector<std::int32_t> reported;
    for (std::uint64_t done = 0; done <= total; done += total / 1000)
        meter.advanceTo(done, [&](std::int32_t v) { reported.push_back(v); });
    // total is not a multiple of 1000, so the stepped loop stops short of the end; this call
    // reaches 100.
    meter.advanceTo(total, [&](std::int32_t v) { reported.push_back(v); });
    // Exactly 100 reports, 1 to 100 in order: the meter starts at 0 without reporting it and never
    // repeats a value.
    ASSERT_EQ(reported.size(), 100u);
    for (std::int32_t v = 1; v <= 100; ++v)
        EXPECT_EQ(reported[static_cast<std::size_t>(v - 1)], v);
}

TEST(ProgressMeter, ReportsTheSameSequenceInOneBlockAsByteByByte)
{
    for (std::uint64_t total : {1ull, 3ull, 7ull, 8ull, 99ull, 101ull, 200ull, 777ull}) {
        std::vector<std::int32_t> expected;
        std::int32_t last = 0;
        for (std::uint64_t d = 1; d <= total; ++d) {
            const std::int32_t v = engine::ProgressMeter::roundedPercent(d, total);
            if (v > last)
                expected.push_back(last = v);
        }
        engine::ProgressMeter blockwise(total);
        std::vector<std::int32_t> actual;
        // A single jump from 0 to total must report that same sequence and nothing more; for a
        // total of 3, no percentages in between are added.
        blockwise.advanceTo(total, [&](std::int32_t v) { actual.push_back(v); });
        EXPECT_EQ(actual, expected) << total;
    }
}
