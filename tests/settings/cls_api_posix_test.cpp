#include "settings/cls_api.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClsApiPosixTest, FailedSaveLeavesOldFileIntact)
{
    testing_support::TempDir dir;
    // A name of 250 bytes is allowed, but the temporary file beside it needs a longer one than
    // the file system takes (255 bytes), so the save fails while the old file is there. Unlike
    // a read-only folder, this fails for every user.
    const std::string path = dir.file(std::string(250, 'n'));
    testing_support::writeBytes(path, "old contents");

    ASSERT_FALSE(clsApi().apiSaveFile(path, "new contents"));
    EXPECT_EQ(testing_support::readBytes(path), "old contents");
    EXPECT_EQ(testing_support::listNames(dir.path()).size(), 1u);
}

} // namespace
