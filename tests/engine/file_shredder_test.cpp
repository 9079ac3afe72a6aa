/*
 * Drives the shredder's top-level calls end to end in a temporary folder. FileShredder and
 * ShredListedFile run under combinations of the analyze, rename and erase flags. The folder
 * listing, the path they hand back and the file's bytes then show what happened. MethodProblem
 * must reject settings under which no pass would be written, and ShredListedFile must then leave
 * the file untouched. The helpers RenameFile, FileNamePart, StripInvalidChars and RandomExtension
 * are also tested on their own, and PassRecorder hooks the platform layer to count the passes.
 */
#include "engine/file_shredder.h"
#include "pass_recorder.h"
#include "platform/file_ops.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// One row of flag settings: name becomes the test's suffix, and the three flags go into
// ANALYZEMODE, RENAMEFILE and ERASEFILE.
struct Road
{
    const char* name;
    bool analyze;
    bool rename;
    bool erase;
};

// Starts from kDefaultSettings, so every field not set here keeps its default; the method defaults
// to 1, the code the fixed-pass tests call Dod.
ShredSettings settingsFor(const Road& road, std::int32_t method = 1)
{
    ShredSettings s = kDefaultSettings;
    s.METHOD = method;
    s.ANALYZEMODE = road.analyze;
    s.RENAMEFILE = road.rename;
    s.ERASEFILE = road.erase;
    return s;
}

} // namespace

class FileShredderRoad : public ::testing::TestWithParam<Road>
{
protected:
    // FileShredder takes no settings argument, so each test hands its settings over through this
    // fixture before the call.
    SettingsFixture m_settings;
    TempDir m_dir;
};

TEST_P(FileShredderRoad, RenamesOverwritesAndDeletesAsTheSettingsSay)
{
    const Road& road = GetParam();
    m_settings.use(settingsFor(road));
    const std::string original = m_dir.file("report.txt");
    writeBytes(original, "secret data");

    std::string path = original;
    // The path is passed by reference and comes back holding the file's new name when the file was
    // renamed.
    EXPECT_TRUE(engine::FileShredder(path, nullptr));

    const auto names = listNames(m_dir.path());
    // Analyze mode overrides both flags, so the AnalyzeWithRenameAndErase row expects neither a
    // rename nor a deletion.
    const bool renamed = !road.analyze && road.rename;
    const bool erased = !road.analyze && road.erase;
    EXPECT_EQ(path != original, renamed);
    if (renamed) {
        // Same folder, a meaningless name with three equal letters as its extension.
        EXPECT_EQ(path.substr(0, m_dir.path().size() + 1),
                  m_dir.path() + platform::pathSeparator());
        const std::string name = engine::FileNamePart(path);
        ASSERT_GE(name.size(), 5u);
        const std::string ext = name.substr(name.size() - 3);
        EXPECT_EQ(name[name.size() - 4], '.');
        EXPECT_EQ(ext, std::string(3, ext[0]));
        EXPECT_EQ(name.find("report"), std::string::npos);
    }
    if (erased) {
        EXPECT_TRUE(names.empty());
    } else {
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], engine::FileNamePart(path));
        const std::string content = readBytes(path);
        if (road.analyze) {
            EXPECT_EQ(content, "secret data");
        } else {
            // The overwrite keeps the length of the 11-byte original, while none of its text
            // survives.
            EXPECT_EQ(content.size(), 11u);
            EXPECT_EQ(content.find("secret"), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, FileShredderRoad,
                         ::testing::Values(Road{"RenameAndErase", false, true, true},
                                           Road{"EraseOnly", false, false, true},
                                           Road{"RenameOnly", false, true, false},
                                           Road{"OverwriteOnly", false, false, false},
                                           Road{"AnalyzeWithRenameAndErase", true, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A method that writes no pass would turn the shred into a plain delete: the file keeps its
// name, its data and its length, and the reason names the wrong value.
struct SilentMethod
{
    const char* name;
    std::int32_t method;
    std::int32_t passes;
    const char* character;
    const char* namedValue;
};

class FileShredderSilentMethod : public ::testing::TestWithParam<SilentMethod>
{
};

TEST_P(FileShredderSilentMethod, KeepsTheFileWholeAndNamesTheValue)
{
    const SilentMethod& row = GetParam();
    // Rename and erase are both on, so a file that is left whole shows the shred stopped before
    // either step.
    ShredSettings s = settingsFor(Road{"", false, true, true}, row.method);
    s.RANDOMTIMES = row.passes;
    s.RANDOMCHAR = row.character;
    EXPECT_NE(engine::MethodProblem(s).find(row.namedValue), std::string::npos)
        << engine::MethodProblem(s);

    TempDir dir;
    std::string path = dir.file("a.bin");
    writeBytes(path, "content");
    PassRecorder recorder(7);
    EXPECT_FALSE(engine::ShredListedFile(path, {}, s, nullptr));
    // The recorder is sized to the seven bytes of "content"; it saw no flush, so no pass was
    // written.
    EXPECT_TRUE(recorder.passes.empty());
    EXPECT_EQ(path, dir.file("a.bin"));
    EXPECT_EQ(listNames(dir.path()), std::vector<std::string>{"a.bin"});
    EXPECT_EQ(readBytes(path), "content");
}

INSTANTIATE_TEST_SUITE_P(
    , FileShredderSilentMethod,
    ::testing::Values(SilentMethod{"UnknownCode", 7, 4, "A", "METHOD is 7"},
                      SilentMethod{"MissingCode", -1, 4, "A", "METHOD is -1"},
                      SilentMethod{"CustomNoPasses", 4, 0, "A", "RANDOMTIMES is 0"},
                      SilentMethod{"CustomNegativePasses", 4, -3, "A", "RANDOMTIMES is -3"},
                      SilentMethod{"CustomNoCharacter", 4, 4, "", "RANDOMCHAR is empty"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FileShredder, EveryMethodThatWritesHasNoProblem)
{
    // Road{} leaves every flag false; method 4 only passes here if the defaults carry a positive
    // RANDOMTIMES and a non-empty RANDOMCHAR.
    for (std::int32_t method = 0; method <= 4; ++method)
        EXPECT_EQ(engine::MethodProblem(settingsFor(Road{}, method)), "") << method;
}

TEST(FileShredder, CustomMethodTakesItsCharacterAndPassesFromTheSettings)
{
    TempDir dir;
    ShredSettings s = settingsFor(Road{"", false, false, false}, 4);
    s.RANDOMCHAR = "AB";
    s.RANDOMTIMES = 2;
    std::string path = dir.file("c.bin");
    writeBytes(path, "xyz");
    PassRecorder recorder(3);
    EXPECT_TRUE(engine::ShredListedFile(path, {}, s, nullptr));
    EXPECT_EQ(recorder.passes.size(), 2u);
    // Only the first character of RANDOMCHAR is used: with "AB", the three bytes "xyz" become
    // "AAA" after two passes.
    EXPECT_EQ(readBytes(path), "AAA");
}

TEST(FileShredder, ZeroLengthFileIsShredded)
{
    TempDir dir;
    std::string path = dir.file("empty");
    writeBytes(path, "");
    EXPECT_TRUE(engine::ShredListedFile(path, {}, kDefaultSettings, nullptr));
    EXPECT_TRUE(listNames(dir.path()).empty());
}

TEST(FileShredder, MissingFileFailsEvenInAnalyzeMode)
{
    TempDir dir;
    for (bool analyze : {false, true}) {
        const ShredSettings s = settingsFor(Road{"", analyze, true, true});
        std::string path = dir.file("missing");
        EXPECT_FALSE(engine::ShredListedFile(path, {}, s, nullptr));
        // A failed call leaves the caller's path as it was.
        EXPECT_EQ(path, dir.file("missing"));
    }
}

TEST(RenameFile, NewNameRevealsNothingAndFitsAnyNameLength)
{
    TempDir dir;
    // A name whose Base64 form would run past one encoder line, and one near the limit.
    for (std::size_t length : {1u, 60u, 200u}) {
        const std::string old = dir.file(std::string(length, 'n'));
        writeBytes(old, "x");
        const std::string renamed = engine::RenameFile(old);
        ASSERT_NE(renamed, old) << length;
        const std::string name = engine::FileNamePart(renamed);
        // Even the 200-character name yields a new name of at most 24 characters, none of which
        // StripInvalidChars would remove.
        EXPECT_LE(name.size(), 24u);
        EXPECT_EQ(engine::StripInvalidChars(name), name);
        EXPECT_EQ(readBytes(renamed), "x");
        ASSERT_TRUE(platform::removeFile(renamed));
    }
    // Two renames of equal names give different names: nothing is derived from the old one.
    writeBytes(dir.file("same"), "1");
    const std::string first = engine::FileNamePart(engine::RenameFile(dir.file("same")));
    writeBytes(dir.file("same"), "2");
    const std::string second = engine::FileNamePart(engine::RenameFile(dir.file("same")));
    // Dropping the last four characters removes the dot and the random extension, so only the name
    // stems are compared.
    EXPECT_NE(first.substr(0, first.size() - 4), second.substr(0, second.size() - 4));
}

TEST(RenameFile, MissingFileKeepsItsPath)
{
    TempDir dir;
    // Renaming a file that does not exist hands back the old path instead of a new one.
    EXPECT_EQ(engine::RenameFile(dir.file("gone")), dir.file("gone"));
}

TEST(FileShredderHelpers, NamePartStripAndExtension)
{
    const char sep = platform::pathSeparator();
    EXPECT_EQ(engine::FileNamePart(std::string("a") + sep + "b" + sep + "c.txt"), "c.txt");
    EXPECT_EQ(engine::FileNamePart("plain"), "plain");
    // A trailing separator leaves an empty name part.
    EXPECT_EQ(engine::FileNamePart(std::string("dir") + sep), "");
    // Separators, colon, space, wildcards, quote, angle brackets, pipe, equals sign, CR and LF are
    // dropped, while letters and the plus sign stay.
    EXPECT_EQ(engine::StripInvalidChars("a/b\\c:d e*f?g\"h<i>j|k=l\r\nm+n"), "abcdefghijklm+n");
    for (int i = 0; i < 200; ++i) {
        const std::string ext = engine::RandomExtension();
        ASSERT_EQ(ext.size(), 3u);
        EXPECT_EQ(ext, std::string(3, ext[0]));
        // Two hundred draws check that each extension repeats one letter from A to Z or from a to
        // d.
        EXPECT_TRUE((ext[0] >= 'A' && ext[0] <= 'Z') || (ext[0] >= 'a' && ext[0] <= 'd')) << ext;
    }
}
