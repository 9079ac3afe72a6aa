// The argument text the program works with, and the caption a later start finds it by.

#include "shell/command_line.h"
#include "shell/main_window_caption.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

std::string join(std::vector<const char*> arguments)
{
    arguments.push_back(nullptr);
    return shell::JoinArguments(static_cast<int>(arguments.size() - 1), arguments.data());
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
    EXPECT_TRUE(
        std::regex_match(shell::MainWindowCaption(),
                         std::regex("Orvane (0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)")))
        << shell::MainWindowCaption();
}
