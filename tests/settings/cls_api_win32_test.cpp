#include "settings/cls_api.h"

#include "support/temp_dir.h"

#include "platform/windows_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Closes a handle when it goes out of scope.
struct HeldOpen
{
    HANDLE handle;
    ~HeldOpen()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};

// Windows refuses to replace a file that another program holds open without sharing it: the
// save fails, and the old file and the folder stay as they were.
TEST(ClsApiWin32Test, FailedSaveLeavesOldFileIntact)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("settings.ini");
    testing_support::writeBytes(path, "old contents");
    {
        const HeldOpen lock{::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)};
        ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(clsApi().ApiReadFile(path), "");
        EXPECT_FALSE(clsApi().apiSaveFile(path, "new contents"));
    }
    EXPECT_EQ(testing_support::readBytes(path), "old contents");
    EXPECT_EQ(testing_support::listNames(dir.path()), std::vector<std::string>{"settings.ini"});

    // A name that leaves no room for the temporary name beside it fails the same way.
    const std::string longName = dir.file(std::string(250, 'n'));
    testing_support::writeBytes(longName, "old contents");
    EXPECT_FALSE(clsApi().apiSaveFile(longName, "new contents"));
    EXPECT_EQ(testing_support::readBytes(longName), "old contents");
    EXPECT_EQ(testing_support::listNames(dir.path()).size(), 2u);
}

} // namespace
