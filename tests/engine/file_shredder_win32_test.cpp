/*
 * Checks on Windows that the shredder gets past the attributes that block writing and deletion,
 * and that it stays away from folder links. The parameterized cases set read-only, hidden and
 * system attributes and shred with the default settings. They then check the recorded passes, the
 * renamed path and the emptied folder. The other tests keep the file to inspect its attributes and
 * last pass, call TruncateFile and KillFile directly, and refuse a junction or a symbolic folder
 * link.
 */
#include "engine/file_shredder.h"
#include "pass_recorder.h"
#include "platform/file_ops.h"
#include "support/folder_link_win32.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

using testing_support::listNames;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

struct AttributeCase
{
    const char* name;
    DWORD attributes;
    // Lets gtest name a row by its name in failure messages instead of dumping its raw bytes.
    friend void PrintTo(const AttributeCase& row, std::ostream* out) { *out << row.name; }
};

class FileShredderAttributesWin32 : public ::testing::TestWithParam<AttributeCase>
{
protected:
    SettingsFixture m_settings;
    TempDir m_dir;
};

} // namespace

// Windows keeps read-only, hidden and system files from being written or deleted; the shredder
// clears them first, so such a file is overwritten with the method's passes and then gone.
TEST_P(FileShredderAttributesWin32, FileIsOverwrittenAndDeleted)
{
    m_settings.use(kDefaultSettings); // DoD, rename, truncate and delete
    const std::string original = m_dir.file("protected.doc");
    const std::string content(5000, 's');
    writeBytes(original, content);
    // SetFileAttributesA returns nonzero on success, so this asserts the attributes really were
    // applied before the shred.
    ASSERT_NE(::SetFileAttributesA(original.c_str(), GetParam().attributes), 0);

    PassRecorder recorder(content.size());
    std::string path = original;
    EXPECT_TRUE(engine::FileShredder(path, nullptr));
    EXPECT_NE(path, original);
    // rfind with a start position of 0 can only match at the front, so this checks that the new
    // path stays under the same folder.
    EXPECT_EQ(path.rfind(m_dir.path() + "\\", 0), 0u) << path;
    ASSERT_EQ(recorder.passes.size(), 3u);
    EXPECT_EQ(recorder.passes[0], std::vector<std::uint8_t>(content.size(), 0x00));
    // Only the first two passes are fixed patterns; the third is random and is not checked here.
    EXPECT_EQ(recorder.passes[1], std::vector<std::uint8_t>(content.size(), 0xFF));
    EXPECT_TRUE(listNames(m_dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Attributes, FileShredderAttributesWin32,
                         ::testing::Values(AttributeCase{"ReadOnly", FILE_ATTRIBUTE_READONLY},
                                           AttributeCase{"Hidden", FILE_ATTRIBUTE_HIDDEN},
                                           AttributeCase{"ReadOnlyHiddenSystem",
                                                         FILE_ATTRIBUTE_READONLY |
                                                             FILE_ATTRIBUTE_HIDDEN |
                                                             FILE_ATTRIBUTE_SYSTEM}),
                         [](const auto& row) { return std::string(row.param.name); });

// Without ERASEFILE the overwritten file stays, under its new name and with normal attributes,
// holding the last pass over its whole length.
TEST(FileShredderWin32, KeptFileHasNormalAttributesAndTheLastPass)
{
    ShredSettings s = kDefaultSettings;
    s.ERASEFILE = false;
    TempDir dir;
    std::string path = dir.file("kept.txt");
    writeBytes(path, "0123456789");
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

    PassRecorder recorder(10);
    EXPECT_TRUE(engine::ShredListedFile(path, {}, s, nullptr));
    EXPECT_EQ(
        ::GetFileAttributesA(path.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
    ASSERT_EQ(recorder.passes.size(), 3u);
    // With three passes recorded, the file on disk must equal the third pass, the last one
    // written.
    EXPECT_EQ(readBytes(path), std::string(recorder.passes[2].begin(), recorder.passes[2].end()));
}

// Truncation cuts even a hidden file to nothing; deletion then removes it.
TEST(FileShredderWin32, TruncateAndKillAHiddenFile)
{
    TempDir dir;
    const std::string path = dir.file("hidden.bin");
    writeBytes(path, std::string(4096, 'h'));
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    engine::TruncateFile(path);
    EXPECT_EQ(platform::regularFileLength(path), 0);
    EXPECT_TRUE(engine::KillFile(path));
    EXPECT_FALSE(platform::pathExists(path));
    // A second KillFile on the path that is already gone reports failure.
    EXPECT_FALSE(engine::KillFile(path));
}

TEST(FileShredderWin32, FolderLinkIsLeftAlone)
{
    TempDir dir;
    const auto made = testing_support::makeFolderLink(dir);
    if (!made)
        GTEST_SKIP() << "this system can make no junction or symbolic link";
    std::string path = made->link;
    EXPECT_FALSE(engine::ShredListedFile(path, {}, kDefaultSettings, nullptr));
    EXPECT_EQ(path, made->link);
    EXPECT_TRUE(platform::pathExists(made->link));
    // The file behind the link still holds its text, so nothing was written through the link.
    EXPECT_EQ(readBytes(made->inside), "inside");
}
