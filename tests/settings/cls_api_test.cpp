/*
 * Checks that clsApi saves and reads bytes exactly, that a shorter save replaces a longer file
 * with no temporary file left beside it, and that saving into a missing folder fails while reading
 * it gives an empty string.
 */
#include "settings/cls_api.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ClsApiTest, ReadsAndWritesBytesUnchanged)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("bytes.bin");
    // The length 7 keeps the bytes after the embedded NUL.
    const std::string bytes("a\0b\r\n\xe9\xff", 7);

    const clsApi api;
    ASSERT_TRUE(api.apiSaveFile(path, bytes));
    EXPECT_EQ(api.ApiReadFile(path), bytes);
    ASSERT_TRUE(api.apiSaveFile(path, "short"));
    EXPECT_EQ(api.ApiReadFile(path), "short");
    EXPECT_EQ(testing_support::listNames(dir.path()), std::vector<std::string>{"bytes.bin"});
}

TEST(ClsApiTest, SaveIntoMissingFolderFails)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("nowhere") + "/x.ini";
    EXPECT_FALSE(clsApi().apiSaveFile(path, "data"));
    EXPECT_EQ(clsApi().ApiReadFile(path), "");
}

} // namespace
