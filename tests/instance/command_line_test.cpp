// The argument text the program works with, and the caption a later start finds it by.

#include "platform/file_ops.h"
#include "instance/command_line.h"
#include "instance/main_window_caption.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

std::string join(std::vector<const char*> arguments)
{
    arguments.push_back(nullptr);
    return instance::JoinArguments(static_cast<int>(arguments.size() - 1), arguments.data());
}

} // namespace

TEST(CommandLine, ArgumentsAfterTheProgramNameJoinWithOneSpace)
{
    EXPECT_EQ(join({}), "");
    EXPECT_EQ(join({"orvane"}), "");
    EXPECT_EQ(join({"orvane", "-RESET"}), "-RESET");
    // The shell split an unquoted path at its spaces: joined, it is the path again.
    EXPECT_EQ(join({"orvane", "/tmp/dir", "with", "space"}), "/tmp/dir with space");
    // One argument holding quotes and spaces passes unchanged.
    EXPECT_EQ(join({"orvane", "  \"/tmp/dir with space/file name.txt\"  "}),
              "  \"/tmp/dir with space/file name.txt\"  ");
    EXPECT_EQ(join({"orvane", "", "x"}), " x");
}

TEST(CommandLine, CaptionIsNameAndVersionWithoutLeadingZeros)
{
    // "Orvane " then three decimal numbers joined by dots, none with a leading zero.
    const std::string caption = instance::MainWindowCaption();
    ASSERT_EQ(caption.rfind("Orvane ", 0), 0u) << caption;
    std::string rest = caption.substr(7) + ".";
    int numbers = 0;
    for (auto dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
        const std::string number = rest.substr(0, dot);
        EXPECT_FALSE(number.empty()) << caption;
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << caption;
        EXPECT_TRUE(number.size() == 1 || number[0] != '0') << caption;
        rest.erase(0, dot + 1);
        ++numbers;
    }
    EXPECT_EQ(numbers, 3) << caption;
}

// A later start hands over absolute paths: the running copy's working folder is another one.
TEST(CommandLine, HandOverTextMakesAnExistingRelativePathAbsolute)
{
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.file("a file.txt"), "x");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    const std::string sep(1, platform::pathSeparator());

    EXPECT_EQ(instance::HandOverText("a file.txt"), dir.file("a file.txt"));
    EXPECT_EQ(instance::HandOverText("  \"a file.txt\"  "), dir.file("a file.txt"));
    EXPECT_EQ(instance::HandOverText("." + sep + "a file.txt"), dir.file("a file.txt"));
    // Absolute paths, names of nothing and the switch go over as they are.
    EXPECT_EQ(instance::HandOverText(dir.file("a file.txt")), dir.file("a file.txt"));
    EXPECT_EQ(instance::HandOverText("missing.txt"), "missing.txt");
    EXPECT_EQ(instance::HandOverText("-reset"), "-reset");
    fs::current_path(previous);
}
