// How a path argument (command line, hand-over, drop) becomes the path that is listed.

#include "platform/file_ops.h"
#include "instance/command_line.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using instance::PathArgumentTarget;
using instance::ResolveGivenPath;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

class PathArgument : public ::testing::Test
{
protected:
    ~PathArgument() override { instance::SetCommandLineArgumentText(std::string()); }

    TempDir dir;
};

} // namespace

TEST_F(PathArgument, QuotesGoEverywhereAndOuterSpacesAreTrimmed)
{
    const std::string path = dir.file("with space.txt");
    writeBytes(path, "x");

    EXPECT_EQ(PathArgumentTarget("  \"" + path + "\"  "), path);
    // A later start's hand-over ends in one space.
    EXPECT_EQ(PathArgumentTarget("\"" + path + "\" "), path);
    // Quotes inside the text go too; the inner space stays.
    const std::string split = path.substr(0, 4) + "\"" + path.substr(4) + "\"";
    EXPECT_EQ(PathArgumentTarget(split), path);
}

TEST_F(PathArgument, ResetSwitchAndEmptyTextsAddNothing)
{
    for (const char* text :
         {"-RESET", "-reset", "-ReSeT", "\"-RESET\"", "  -RESET ", "\"\"", "   ", " \" \" "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PathArgumentTarget(text), "");
    }
}

TEST_F(PathArgument, TheWholeTextIsOnePath)
{
    writeBytes(dir.file("a"), "x");
    writeBytes(dir.file("b"), "x");
    const std::string two = dir.file("a") + " " + dir.file("b");
    // Not split: the text names one path, which does not exist and is passed on as it is.
    EXPECT_EQ(PathArgumentTarget(two), two);
}

TEST_F(PathArgument, EmptyTextReadsTheProgramsArgumentText)
{
    const std::string path = dir.file("arg.txt");
    writeBytes(path, "");
    instance::SetCommandLineArgumentText("\"" + path + "\"");
    EXPECT_EQ(PathArgumentTarget(""), path);
    instance::SetCommandLineArgumentText("-reset");
    EXPECT_EQ(PathArgumentTarget(""), "");
}

TEST_F(PathArgument, ANameThatReallyHoldsQuotesOrEndsInASpaceIsTakenExactly)
{
    // Cleaning these names would name the neighbouring files, which must not be listed instead.
    writeBytes(dir.file("ab"), "other file");
    writeBytes(dir.file("a\"b"), "meant");
    writeBytes(dir.file("end"), "other file");
    writeBytes(dir.file("end "), "meant");

    EXPECT_EQ(PathArgumentTarget(dir.file("a\"b")), dir.file("a\"b"));
    EXPECT_EQ(PathArgumentTarget(dir.file("end ")), dir.file("end "));
    EXPECT_EQ(PathArgumentTarget(dir.file("end ") + " "), dir.file("end "));
}

TEST_F(PathArgument, LinksAreResolvedToWhatTheyName)
{
    const std::string target = dir.file("target.txt");
    writeBytes(target, "12345");
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(target, dir.file("link"));
    fs::create_symlink(dir.file("link"), dir.file("link-to-link"));
    fs::create_directory_symlink(dir.file("folder"), dir.file("folder-link"));
    fs::create_symlink(dir.file("missing"), dir.file("dangling"));
    fs::create_symlink(dir.file("loop"), dir.file("loop"));

    const std::string canonicalTarget = fs::canonical(target).string();
    EXPECT_EQ(ResolveGivenPath(dir.file("link")), canonicalTarget);
    EXPECT_EQ(ResolveGivenPath(dir.file("link-to-link")), canonicalTarget);
    EXPECT_EQ(PathArgumentTarget("\"" + dir.file("link") + "\""), canonicalTarget);
    EXPECT_EQ(ResolveGivenPath(dir.file("folder-link")),
              fs::canonical(dir.file("folder")).string());
    // Nothing to resolve, or nowhere to go: unchanged.
    EXPECT_EQ(ResolveGivenPath(target), target);
    EXPECT_EQ(ResolveGivenPath(dir.file("dangling")), dir.file("dangling"));
    EXPECT_EQ(ResolveGivenPath(dir.file("loop")), dir.file("loop"));
    EXPECT_EQ(ResolveGivenPath(""), "");
}
