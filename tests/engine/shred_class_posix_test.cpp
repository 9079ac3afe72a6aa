#include "engine/shred_class.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

// A FIFO would block an ordinary open, and a link would lead the writes elsewhere: both fail
// without a byte written anywhere.
TEST(ShredFilePosix, FifoAndSymbolicLinkFailWithoutWriting)
{
    TempDir dir;
    writeBytes(dir.file("target"), "keep");
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const char* name : {"fifo", "link"}) {
        engine::ShredClass shredder;
        shredder.setFileName(dir.file(name));
        std::int32_t method = 1;
        shredder.ShredFile(method);
        EXPECT_FALSE(shredder.IsSuccessFull()) << name;
    }
    EXPECT_EQ(readBytes(dir.file("target")), "keep");
}
