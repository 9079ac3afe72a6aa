/*
 * Checks XML_Settings by feeding it fixed text and comparing what its readers and writers give
 * back. Each parameterised suite pairs a row struct with a PrintTo and an instantiation that both
 * use the row's name, so names must be unique in a suite and made only of letters, digits and
 * underscores. documentOf builds documents in memory through SetContents, so only the file tests
 * touch disk, through setFileName and Save in a TempDir. Group tags are matched in any case, but
 * key and child tags only in upper case, and on damaged text the first usable match wins.
 */
#include "settings/xml_settings.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// Returned by value after SetContents, so each row starts from exactly its own text and no file
// name.
XML_Settings documentOf(const std::string& text)
{
    XML_Settings document;
    document.SetContents(text);
    return document;
}

// --- RemoveEmptyLines -------------------------------------------------------------------------

struct LinesCase
{
    const char* name;
    std::string input;
    std::string expected;
};

// Prints only the label, so a failing row is reported by name instead of a byte dump of its
// strings.
void PrintTo(const LinesCase& row, std::ostream* os)
{
    *os << row.name;
}

class RemoveEmptyLinesTest : public ::testing::TestWithParam<LinesCase>
{
};

// The rows treat only "\r\n" as a break: empty pieces between breaks go, and a line of spaces
// stays. A lone "\r" or "\n" is plain text; "a\r\r\n\nb\n\r\n" splits into "a\r", "\nb\n" and "",
// giving "a\r\r\n\nb\n".
TEST_P(RemoveEmptyLinesTest, DropsOnlyEmptyPiecesBetweenLineBreaks)
{
    EXPECT_EQ(XML_Settings::RemoveEmptyLines(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveEmptyLinesTest,
    ::testing::Values(LinesCase{"Empty", "", ""}, LinesCase{"OnlyBreaks", "\r\n\r\n\r\n", ""},
                      LinesCase{"LeadingAndTrailingBreaks", "\r\na\r\nb\r\n", "a\r\nb"},
                      LinesCase{"BlankLinesInside", "a\r\n\r\n\r\nb", "a\r\nb"},
                      LinesCase{"SpacesKept", "a\r\n  \r\nb", "a\r\n  \r\nb"},
                      LinesCase{"LoneCrAndLfAreText", "a\r\r\n\nb\n\r\n", "a\r\r\n\nb\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- GetSetting -------------------------------------------------------------------------------

struct SettingCase
{
    const char* name;
    std::string contents;
    std::string key;
    std::string expected;
};

void PrintTo(const SettingCase& row, std::ostream* os)
{
    *os << row.name;
}

class GetSettingTest : public ::testing::TestWithParam<SettingCase>
{
};

// Every row reads group SHREDDING with default "dflt", so "dflt" means not found while "" means a
// found empty element. Nesting is not tracked, so a K inside INNER still comes first. When a group
// open tag repeats before any close tag, the later one counts, which is why
// UnclosedGroupBeforeWholeOne gives "new". A key whose close tag lies past the group's close tag
// is not found.
TEST_P(GetSettingTest, ReadsFirstKeyInGroup)
{
    const XML_Settings document = documentOf(GetParam().contents);
    EXPECT_EQ(document.GetSetting("SHREDDING", GetParam().key, "dflt"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetSettingTest,
    ::testing::Values(
        SettingCase{"Plain", "<SHREDDING>\r\n<METHOD>3</METHOD>\r\n</SHREDDING>", "METHOD", "3"},
        SettingCase{"KeyGivenInLowerCase", "<SHREDDING><METHOD>3</METHOD></SHREDDING>", "method",
                    "3"},
        SettingCase{"LowerCaseGroupTagsFound", "<shredding>\r\n<METHOD>2</METHOD>\r\n</Shredding>",
                    "METHOD", "2"},
        SettingCase{"LowerCaseKeyTagsNotFound", "<SHREDDING>\r\n<method>2</method>\r\n</SHREDDING>",
                    "METHOD", "dflt"},
        SettingCase{"EmptyElementIsEmptyNotDefault",
                    "<SHREDDING><RANDOMCHAR></RANDOMCHAR></SHREDDING>", "RANDOMCHAR", ""},
        SettingCase{"ValueUnchanged", "<SHREDDING><X> a b\r\n</X></SHREDDING>", "X", " a b\r\n"},
        SettingCase{"FirstOccurrenceEvenWhenNested",
                    "<SHREDDING><INNER><K>1</K></INNER><K>2</K></SHREDDING>", "K", "1"},
        SettingCase{"KeyOutsideGroupIgnored", "<K>1</K><SHREDDING></SHREDDING>", "K", "dflt"},
        SettingCase{"FirstGroupWins",
                    "<SHREDDING><K>1</K></SHREDDING><SHREDDING><K>2</K></SHREDDING>", "K", "1"},
        SettingCase{"NoGroup", "<OTHER><K>1</K></OTHER>", "K", "dflt"},
        SettingCase{"EmptyDocument", "", "K", "dflt"},
        SettingCase{"GroupCloseTagMissing", "<SHREDDING><K>1</K>", "K", "dflt"},
        SettingCase{"KeyCloseTagMissing", "<SHREDDING><K>1</SHREDDING>", "K", "dflt"},
        SettingCase{"KeyCloseTagOnlyAfterGroup", "<SHREDDING><K>1</SHREDDING></K>", "K", "dflt"},
        SettingCase{"UnclosedGroupBeforeWholeOne",
                    "<SHREDDING>\r\n<K>old</K>\r\n<SHREDDING>\r\n<K>new</K>\r\n</SHREDDING>", "K",
                    "new"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- ExtractBlock -----------------------------------------------------------------------------

struct ExtractCase
{
    const char* name;
    std::string contents;
    std::string group;
    // std::nullopt means the group itself was not found, as distinct from an empty Values for a
    // group with no children.
    std::optional<Values> expected;
};

void PrintTo(const ExtractCase& row, std::ostream* os)
{
    *os << row.name;
}

class ExtractBlockTest : public ::testing::TestWithParam<ExtractCase>
{
};

// Each child's value is its raw text, nested markup and line breaks included. A child whose open
// tag directly follows the previous close tag is skipped, so <ITEM>1</ITEM><ITEM>2</ITEM> on one
// line gives only "1", while the same children on separate lines give both. A missing group close
// tag gives nullopt, while a child without a close tag is passed over.
TEST_P(ExtractBlockTest, ListsChildValues)
{
    const XML_Settings document = documentOf(GetParam().contents);
    EXPECT_EQ(document.ExtractBlock(GetParam().group), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractBlockTest,
    ::testing::Values(
        ExtractCase{"ChildrenOnSeparateLines",
                    "<BUILD>\r\n<ITEM>1</ITEM>\r\n<ITEM>2</ITEM>\r\n</BUILD>", "BUILD",
                    Values{"1", "2"}},
        ExtractCase{"ChildRightAfterCloseTagIsSkipped",
                    "<BUILD><ITEM>1</ITEM><ITEM>2</ITEM></BUILD>", "BUILD", Values{"1"}},
        ExtractCase{"NestedChildIsOneEntry",
                    "<BUILD>\r\n<ITEM>\r\n<ACTION>1</ACTION>\r\n</ITEM>\r\n</BUILD>\r\n", "BUILD",
                    Values{"\r\n<ACTION>1</ACTION>\r\n"}},
        ExtractCase{"GroupFoundInAnyCase", "<build>\r\n<ITEM>x</ITEM>\r\n</build>", "BUILD",
                    Values{"x"}},
        ExtractCase{"LowerCaseChildNotFound",
                    "<BUILD>\r\n<item>x</item>\r\n<ITEM>y</ITEM>\r\n</BUILD>", "BUILD",
                    Values{"y"}},
        ExtractCase{"EmptyChildAndTextOutsideElements",
                    "<BUILD>text<A></A> more </X>\r\n<B>b</B></BUILD>", "BUILD", Values{"", "b"}},
        ExtractCase{"EmptyGroup", "<BUILD></BUILD>", "BUILD", Values{}},
        ExtractCase{"AbsentGroup", "<OTHER><ITEM>1</ITEM></OTHER>", "BUILD", std::nullopt},
        ExtractCase{"EmptyDocument", "", "BUILD", std::nullopt},
        // Damaged documents give what can be found and never run past the text.
        ExtractCase{"GroupCloseTagMissing", "<BUILD>\r\n<ITEM>1</ITEM>\r\n", "BUILD", std::nullopt},
        ExtractCase{"ChildCloseTagMissing", "<BUILD>\r\n<ITEM>1\r\n<ITEM2>2</ITEM2>\r\n</BUILD>",
                    "BUILD", Values{"2"}},
        ExtractCase{"StrayLessThan", "<BUILD>\r\n<ITEM>1</ITEM>\r\n< x</BUILD>", "BUILD",
                    Values{"1"}},
        ExtractCase{"TrailingLessThan", "<BUILD>\r\n<ITEM>1</ITEM>\r\n<</BUILD>", "BUILD",
                    Values{"1"}},
        ExtractCase{"OneLetterGroup", "<B>\r\n<ITEM>1</ITEM>\r\n</B>", "B", Values{"1"}},
        ExtractCase{"TwoLetterGroup", "<BD>\r\n<ITEM>1</ITEM>\r\n</BD>", "BD", Values{"1"}},
        ExtractCase{"EmptyGroupName", "<>\r\n<ITEM>1</ITEM>\r\n</>", "", Values{"1"}}),
    [](const auto& row) { return std::string(row.param.name); });

// No time limit is asserted; the count and the last value show that every one of the 20000
// children was found and none was merged with its neighbour.
TEST(ExtractBlockLargeTest, ManyChildrenInOnePass)
{
    // A package with many tasks: the scan must not search the rest of the text at every tag.
    constexpr int kCount = 20000;
    std::string text = "<BUILD>\r\n";
    for (int i = 0; i < kCount; ++i)
        text += "<ITEM>\r\n<ACTION>" + std::to_string(i) + "</ACTION>\r\n</ITEM>\r\n";
    text += "</BUILD>";

    const auto values = documentOf(text).ExtractBlock("BUILD");
    // Both asserts stop the test before a missing optional is dereferenced or back() is called on
    // a list of the wrong size.
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(values->back(), "\r\n<ACTION>" + std::to_string(kCount - 1) + "</ACTION>\r\n");
}

// --- InsertGroup ------------------------------------------------------------------------------

struct InsertCase
{
    const char* name;
    std::string contents;
    std::string group;
    std::string text;
    std::string expected;
};

void PrintTo(const InsertCase& row, std::ostream* os)
{
    *os << row.name;
}

class InsertGroupTest : public ::testing::TestWithParam<InsertCase>
{
};

// The rows expect the first group element, in any case, to be removed and empty lines dropped,
// then "\r\n<G>\r\n", the text and "\r\n</G>" appended with the name upper-cased. The new text is
// not cleaned: in IntoEmpty its trailing CRLF leaves a blank line before </G>. Text that already
// holds the group's open tag is appended bare with one CRLF after it. A group with no close tag is
// left in place.
TEST_P(InsertGroupTest, ReplacesGroupAtEnd)
{
    XML_Settings document = documentOf(GetParam().contents);
    document.InsertGroup(GetParam().group, GetParam().text);
    EXPECT_EQ(document.Contents(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertGroupTest,
    ::testing::Values(
        InsertCase{"IntoEmpty", "", "G", "<A>1</A>\r\n", "\r\n<G>\r\n<A>1</A>\r\n\r\n</G>"},
        InsertCase{"GroupNameUpperCased", "", "g", "x", "\r\n<G>\r\nx\r\n</G>"},
        InsertCase{"OldGroupRemovedAndLinesCleaned",
                   "<O>x</O>\r\n<G>\r\nold\r\n</G>\r\n\r\n<P>y</P>", "G", "new",
                   "<O>x</O>\r\n<P>y</P>\r\n<G>\r\nnew\r\n</G>"},
        InsertCase{"LowerCaseGroupReplaced", "<g>old</g>", "G", "new", "\r\n<G>\r\nnew\r\n</G>"},
        InsertCase{"OnlyFirstOfTwoGroupsRemoved", "<G>1</G>\r\n<G>2</G>", "G", "3",
                   "<G>2</G>\r\n<G>\r\n3\r\n</G>"},
        InsertCase{"TextNamingGroupNotWrapped", "<O>x</O>", "G", "<G>bare</G>",
                   "<O>x</O>\r\n<G>bare</G>\r\n"},
        InsertCase{"GroupWithoutCloseTagKept", "<G>\r\n<A>1</A>", "G", "x",
                   "<G>\r\n<A>1</A>\r\n<G>\r\nx\r\n</G>"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Files ------------------------------------------------------------------------------------

TEST(XmlSettingsFileTest, FileNameReadsAndSaveWritesWithoutEmptyLines)
{
    // setFileName reads the file at once, since GetSetting finds the value with no separate load
    // call.
    testing_support::TempDir dir;
    const std::string path = dir.file("doc.ini");
    testing_support::writeBytes(path, "<O>x</O>\r\n\r\n<G>\r\n<A>1</A>\r\n</G>\r\n");

    XML_Settings document;
    document.setFileName(path);
    EXPECT_EQ(document.FileName(), path);
    EXPECT_EQ(document.GetSetting("G", "A", ""), "1");

    document.InsertGroup("G", "<A>2</A>\r\n");
    const std::string inMemory = document.Contents();
    // Save writes the text with empty lines removed but leaves memory as it was. So the blank line
    // before </G>, left by the inserted text's own CRLF, is gone on disk yet still in Contents().
    EXPECT_TRUE(document.Save());
    EXPECT_EQ(document.Contents(), inMemory);
    EXPECT_EQ(testing_support::readBytes(path), "<O>x</O>\r\n<G>\r\n<A>2</A>\r\n</G>");
}

TEST(XmlSettingsFileTest, UnreadableFileGivesEmptyContents)
{
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.file("empty.ini"), "");

    // A missing file, an empty file and a folder each leave Contents() empty. Setting "stale"
    // before each one shows that a failed read drops the old text rather than keeping it.
    XML_Settings document;
    document.SetContents("stale");
    document.setFileName(dir.file("missing.ini"));
    EXPECT_EQ(document.Contents(), "");
    document.SetContents("stale");
    document.setFileName(dir.file("empty.ini"));
    EXPECT_EQ(document.Contents(), "");
    document.SetContents("stale");
    document.setFileName(dir.path()); // a folder
    EXPECT_EQ(document.Contents(), "");
}

} // namespace
