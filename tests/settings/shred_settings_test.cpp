/*
 * Pins the on-disk form of the shredding settings. It checks the exact bytes of the default file
 * and how LoadSettings fills the global CurrentSettings. It also checks how SaveSettings and
 * WriteDefaultSettings rewrite a file that holds other text. Every test goes through
 * SettingsFileTest, which points the settings path at a file in its own temporary folder and
 * resets CurrentSettings, so load reads whatever write left there. defaultRecord matches
 * kDefaultFile, and missingRecord is what fields read as when absent or unreadable. Parameterized
 * suites cover RANDOMCHAR round trips and the conversion rules for numbers, number switches and
 * word switches.
 */
#include "settings/shred_settings.h"
#include "settings/xml_settings.h"

#include "support/temp_dir.h"

#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The exact bytes: CRLF line ends, one element per line, and no line break after the closing tag.
const std::string kDefaultFile = "<SHREDDING>\r\n"
                                 "<METHOD>1</METHOD>\r\n"
                                 "<ERASEFILE>1</ERASEFILE>\r\n"
                                 "<SHREDCONFIRM>1</SHREDCONFIRM>\r\n"
                                 "<ANALYZEMODE>0</ANALYZEMODE>\r\n"
                                 "<RANDOMTIMES>4</RANDOMTIMES>\r\n"
                                 "<RANDOMCHAR>A</RANDOMCHAR>\r\n"
                                 "<REMOVEFILES>1</REMOVEFILES>\r\n"
                                 "<AUTOSTART>0</AUTOSTART>\r\n"
                                 "<RENAMEFILE>1</RENAMEFILE>\r\n"
                                 "</SHREDDING>";

ShredSettings defaultRecord()
{
    // ANALYZEMODE and AUTOSTART keep their ShredSettings{} values, and the record relies on those
    // being false to match the 0 in kDefaultFile.
    ShredSettings s;
    s.METHOD = 1;
    s.ERASEFILE = true;
    s.SHREDCONFIRM = true;
    s.RANDOMTIMES = 4;
    s.RANDOMCHAR = "A";
    s.REMOVEFILES = true;
    s.RENAMEFILE = true;
    return s;
}

// What every value reads as when it is missing or malformed.
ShredSettings missingRecord()
{
    ShredSettings s;
    // Missing numbers read as -1 and a missing RANDOMCHAR as the text "-1"; every switch reads as
    // on.
    s.METHOD = -1;
    s.ERASEFILE = true;
    s.SHREDCONFIRM = true;
    s.ANALYZEMODE = true;
    s.RANDOMTIMES = -1;
    s.RANDOMCHAR = "-1";
    s.REMOVEFILES = true;
    s.AUTOSTART = true;
    s.RENAMEFILE = true;
    return s;
}

// Each test works on its own settings file and starts with an untouched CurrentSettings.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CurrentSettings is global and shared across tests, hence the reset. By the time SetUp
        // runs, m_path is already built from m_dir.
        SetSettingsFilePath(m_path);
        CurrentSettings = ShredSettings{};
    }

    void write(const std::string& bytes) const { testing_support::writeBytes(m_path, bytes); }
    std::string read() const { return testing_support::readBytes(m_path); }

    ShredSettings load() const
    {
        // LoadSettings returns nothing and fills the global, so the value is copied out of it.
        LoadSettings();
        return CurrentSettings;
    }

    testing_support::TempDir m_dir;
    // Initialized after m_dir because members are built in declaration order.
    std::string m_path = m_dir.file("settings.ini");
};

TEST_F(SettingsFileTest, DefaultFileByteForByte)
{
    EXPECT_TRUE(WriteDefaultSettings());
    EXPECT_EQ(read(), kDefaultFile);
    EXPECT_EQ(load(), defaultRecord());

    // Saving the defaults again over the default file changes nothing.
    EXPECT_TRUE(WriteDefaultSettings());
    EXPECT_EQ(read(), kDefaultFile);
}

TEST_F(SettingsFileTest, DefaultFileWithTrailingLineBreakReadsTheSame)
{
    // A trailing CRLF after the closing tag is ignored when reading.
    write(kDefaultFile + "\r\n");
    EXPECT_EQ(load(), defaultRecord());
}

TEST_F(SettingsFileTest, NoFileReadsAsMissing)
{
    EXPECT_EQ(load(), missingRecord());
    // Loading with no file gives the missing record and creates no file.
    EXPECT_FALSE(platform::pathExists(m_path));
}

TEST_F(SettingsFileTest, EnsureWritesDefaultsOnlyWhenMissing)
{
    EnsureSettingsFile();
    EXPECT_EQ(read(), kDefaultFile);

    const std::string own = "<SHREDDING>\r\n<METHOD>3</METHOD>\r\n</SHREDDING>\r\n\r\n";
    write(own);
    EnsureSettingsFile();
    // A file with other content stays byte for byte, even when it lacks most values.
    EXPECT_EQ(read(), own);

    write("");
    EnsureSettingsFile(); // an empty file can be opened, so it stays
    EXPECT_EQ(read(), "");
}

TEST_F(SettingsFileTest, LowerCaseGroupFoundButLowerCaseKeyNot)
{
    write("<shredding>\r\n<method>2</method>\r\n<RANDOMTIMES>7</RANDOMTIMES>\r\n</shredding>");
    const ShredSettings loaded = load();
    // The group tag matches regardless of case, but element tags do not. So METHOD reads -1 while
    // RANDOMTIMES inside the lower-case group reads 7.
    EXPECT_EQ(loaded.METHOD, -1);
    EXPECT_EQ(loaded.RANDOMTIMES, 7);
}

TEST_F(SettingsFileTest, SaveKeepsOtherTextFirstAndRemovesBlankLines)
{
    write("<OTHER>x</OTHER>\r\n\r\n<SHREDDING>\r\n<METHOD>2</METHOD>\r\n\r\n</SHREDDING>\r\n\r\n");
    ASSERT_TRUE(WriteDefaultSettings());
    // Text outside the group keeps its place ahead of the group. Blank lines go both outside and
    // inside, and the new group ends the file with no trailing break.
    EXPECT_EQ(read(), "<OTHER>x</OTHER>\r\n" + kDefaultFile);
}

TEST_F(SettingsFileTest, GroupInTheMiddleMovesToTheEnd)
{
    write("<A>1</A>\r\n" + kDefaultFile + "\r\n<B>2</B>\r\n");
    ShredSettings changed = defaultRecord();
    changed.METHOD = 3;
    ASSERT_TRUE(SaveSettings(changed));

    // The surrounding text keeps its order, and the rewritten group is appended after all of it.
    std::string expected = "<A>1</A>\r\n<B>2</B>\r\n" + kDefaultFile;
    // "<METHOD>1" is 9 characters, so only its digit changes to 3.
    expected.replace(expected.find("<METHOD>1"), 9, "<METHOD>3");
    EXPECT_EQ(read(), expected);
    EXPECT_EQ(load(), changed);
}

TEST_F(SettingsFileTest, TwoGroupsReadFirstAndSaveUncoversSecond)
{
    write("<SHREDDING>\r\n<METHOD>2</METHOD>\r\n</SHREDDING>\r\n"
          "<SHREDDING>\r\n<METHOD>0</METHOD>\r\n</SHREDDING>");
    // Reading takes the first SHREDDING group.
    EXPECT_EQ(load().METHOD, 2);

    ShredSettings changed = defaultRecord();
    changed.METHOD = 4;
    ASSERT_TRUE(SaveSettings(changed));
    // The save removed the first group and appended the new one at the end, so the old second
    // group, with METHOD 0, is found first.
    EXPECT_EQ(load().METHOD, 0); // the older second group now comes first
    EXPECT_EQ(
        read(),
        "<SHREDDING>\r\n<METHOD>0</METHOD>\r\n</SHREDDING>\r\n" +
            std::string(kDefaultFile).replace(kDefaultFile.find("<METHOD>1"), 9, "<METHOD>4"));
}

TEST_F(SettingsFileTest, CutOffGroupIsReplacedBySave)
{
    // A file cut off inside its group: nothing in the group reads, and after a save the values
    // just saved are the ones read back, with the broken text kept.
    write("<SHREDDING>\r\n<METHOD>2</METHOD>\r\n<ERASEFILE>0");
    EXPECT_EQ(load(), missingRecord());

    ShredSettings changed = defaultRecord();
    changed.METHOD = 3;
    ASSERT_TRUE(SaveSettings(changed));
    EXPECT_EQ(load(), changed);
    // The cut-off text stays at the start of the file, now ending in a line break, and the new
    // group follows it.
    EXPECT_EQ(read().rfind("<SHREDDING>\r\n<METHOD>2</METHOD>\r\n<ERASEFILE>0\r\n", 0), 0u);

    ASSERT_TRUE(SaveSettings(defaultRecord()));
    // A second save over the kept broken text also reads back.
    EXPECT_EQ(load(), defaultRecord());
}

TEST_F(SettingsFileTest, FullRecordRoundTrip)
{
    ShredSettings record;
    record.METHOD = 4;
    record.ERASEFILE = false;
    record.SHREDCONFIRM = true;
    record.ANALYZEMODE = true;
    // 32767 and -32768 are the ends of the range a number is read in; just beyond either end, a
    // value reads as missing.
    record.RANDOMTIMES = 32767;
    record.RANDOMCHAR = "Z";
    record.REMOVEFILES = false;
    record.AUTOSTART = true;
    record.RENAMEFILE = false;
    ASSERT_TRUE(SaveSettings(record));
    EXPECT_EQ(load(), record);

    record = ShredSettings{};
    record.METHOD = -32768;
    // Fields left at ShredSettings{} round-trip too, alongside the smallest METHOD.
    ASSERT_TRUE(SaveSettings(record));
    EXPECT_EQ(load(), record);
}

TEST_F(SettingsFileTest, SaveIntoMissingFolderFailsAndLoadKeepsMissing)
{
    SetSettingsFilePath(m_dir.file("nowhere") + "/settings.ini");
    // A path inside a folder that does not exist makes both kinds of save fail.
    EXPECT_FALSE(SaveSettings(defaultRecord()));
    EXPECT_FALSE(WriteDefaultSettings());
    EXPECT_EQ(load(), missingRecord());
    // Nothing is created in the temporary folder, not even the missing folder.
    EXPECT_TRUE(testing_support::listNames(m_dir.path()).empty());
}

TEST_F(SettingsFileTest, SettingsFilePathIsTheOneSet)
{
    EXPECT_EQ(SettingsFilePath(), m_path);
    const std::string fallback = DefaultSettingsFilePath();
    // 13 is the separator plus "settings.ini" (1 + 12 characters), so the fallback must end in
    // that file name.
    EXPECT_EQ(fallback.substr(fallback.size() - 13),
              std::string(1, platform::pathSeparator()) + "settings.ini");
}

// --- RANDOMCHAR -------------------------------------------------------------------------------

class RandomCharRoundTripTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<const char*>
{
};

TEST_P(RandomCharRoundTripTest, ReadsBackUnchanged)
{
    ShredSettings record = defaultRecord();
    record.RANDOMCHAR = GetParam();
    ASSERT_TRUE(SaveSettings(record));
    EXPECT_EQ(load().RANDOMCHAR, GetParam());
}

// The values cover markup characters, the empty string, a lone space, the text a missing value
// reads as, and a single byte above 0x7F. Rows are named by index because these values cannot be
// test names.
INSTANTIATE_TEST_SUITE_P(Values, RandomCharRoundTripTest,
                         ::testing::Values("<", ">", "", " ", "-1", "\xe9"),
                         [](const auto& row) { return "Case" + std::to_string(row.index); });

TEST_F(SettingsFileTest, EmptyRandomCharIsWrittenAsEmptyElement)
{
    ShredSettings record = defaultRecord();
    record.RANDOMCHAR = "";
    ASSERT_TRUE(SaveSettings(record));
    // An empty RANDOMCHAR is written on its own line as an opening and a closing tag with nothing
    // between.
    EXPECT_NE(read().find("\r\n<RANDOMCHAR></RANDOMCHAR>\r\n"), std::string::npos);
}

// --- Value conversions ------------------------------------------------------------------------

struct ConversionCase
{
    const char* name;
    // The element name written, and the raw text placed between its tags.
    const char* tag;
    std::string value;
    // The field read back, as it would be written: a number, or 1/0 for a switch.
    std::int32_t expected;
};

// gtest prints a failing parameter through this, by its name rather than its bytes.
void PrintTo(const ConversionCase& row, std::ostream* os)
{
    *os << row.name;
}

class ValueConversionTest : public SettingsFileTest,
                            public ::testing::WithParamInterface<ConversionCase>
{
};

// Switch fields convert through bool, so they come back as exactly 1 or 0.
std::int32_t fieldOf(const ShredSettings& s, const std::string& tag)
{
    if (tag == "METHOD")
        return s.METHOD;
    if (tag == "RANDOMTIMES")
        return s.RANDOMTIMES;
    if (tag == "ERASEFILE")
        return s.ERASEFILE;
    if (tag == "SHREDCONFIRM")
        return s.SHREDCONFIRM;
    if (tag == "ANALYZEMODE")
        return s.ANALYZEMODE;
    if (tag == "REMOVEFILES")
        return s.REMOVEFILES;
    if (tag == "AUTOSTART")
        return s.AUTOSTART;
    if (tag == "RENAMEFILE")
        return s.RENAMEFILE;
    // An unknown tag fails the test and yields 0.
    ADD_FAILURE() << "no field " << tag;
    return 0;
}

TEST_P(ValueConversionTest, ReadsValue)
{
    const ConversionCase& c = GetParam();
    // The group holds only this one element, so every other field reads as missing.
    write(std::string("<SHREDDING>\r\n<") + c.tag + ">" + c.value + "</" + c.tag +
          ">\r\n</SHREDDING>\r\n");
    EXPECT_EQ(fieldOf(load(), c.tag), c.expected);
}

// Numbers are trimmed of spaces, may carry one sign, and are accepted only within -32768 to 32767.
// Anything else reads as missing, -1: out-of-range values such as 32768 or an overflowing one,
// trailing text, a decimal point, an empty value, or a space inside.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ValueConversionTest,
    ::testing::Values(ConversionCase{"Plain", "METHOD", "3", 3},
                      ConversionCase{"Negative", "METHOD", "-7", -7},
                      ConversionCase{"PlusSign", "METHOD", "+2", 2},
                      ConversionCase{"SurroundingSpaces", "METHOD", " 3 ", 3},
                      ConversionCase{"LeadingZeros", "RANDOMTIMES", "007", 7},
                      ConversionCase{"Largest", "RANDOMTIMES", "32767", 32767},
                      ConversionCase{"Smallest", "RANDOMTIMES", "-32768", -32768},
                      ConversionCase{"AboveRange", "RANDOMTIMES", "40000", -1},
                      ConversionCase{"JustAboveRange", "METHOD", "32768", -1},
                      ConversionCase{"BelowRange", "METHOD", "-32769", -1},
                      ConversionCase{"HugeNumber", "METHOD", "99999999999999999999999", -1},
                      ConversionCase{"TrailingLetter", "METHOD", "1x", -1},
                      ConversionCase{"Decimal", "METHOD", "1.5", -1},
                      ConversionCase{"Empty", "METHOD", "", -1},
                      ConversionCase{"OnlySign", "METHOD", "-", -1},
                      ConversionCase{"SpaceInside", "METHOD", "1 2", -1},
                      ConversionCase{"Word", "RANDOMTIMES", "four", -1}),
    [](const auto& row) { return std::string(row.param.name); });

// These switches read as numbers: 0, also written -0 or padded with spaces, is off, and any other
// in-range number is on. Words, out-of-range numbers and empty text count as missing, which reads
// as on.
INSTANTIATE_TEST_SUITE_P(
    NumberSwitches, ValueConversionTest,
    ::testing::Values(ConversionCase{"Zero", "ANALYZEMODE", "0", 0},
                      ConversionCase{"MinusZero", "ANALYZEMODE", "-0", 0},
                      ConversionCase{"One", "ANALYZEMODE", "1", 1},
                      ConversionCase{"OtherNumber", "SHREDCONFIRM", "-5", 1},
                      ConversionCase{"ZeroWithSpaces", "SHREDCONFIRM", " 0 ", 0},
                      ConversionCase{"WordTrueIsMalformed", "ERASEFILE", "True", 1},
                      ConversionCase{"WordFalseIsMalformed", "ERASEFILE", "False", 1},
                      ConversionCase{"OutOfRangeIsMissing", "ERASEFILE", "70000", 1},
                      ConversionCase{"EmptyIsMissing", "ANALYZEMODE", "", 1}),
    [](const auto& row) { return std::string(row.param.name); });

// These switches also take True or False in any case, and decimal numbers. A value equal to zero,
// such as 0.0, -0.0 or .0, is off, and any other number is on. A malformed number such as 0.0.0 or
// a lone point, another word, or empty text counts as missing and reads as on.
INSTANTIATE_TEST_SUITE_P(
    WordSwitches, ValueConversionTest,
    ::testing::Values(ConversionCase{"WordTrue", "AUTOSTART", "True", 1},
                      ConversionCase{"WordFalse", "AUTOSTART", "False", 0},
                      ConversionCase{"UpperCaseFalse", "REMOVEFILES", "FALSE", 0},
                      ConversionCase{"LowerCaseFalse", "RENAMEFILE", "false", 0},
                      ConversionCase{"FalseWithSpaces", "RENAMEFILE", " false ", 0},
                      ConversionCase{"Zero", "AUTOSTART", "0", 0},
                      ConversionCase{"BigNumber", "AUTOSTART", "40000", 1},
                      ConversionCase{"DecimalZero", "AUTOSTART", "0.0", 0},
                      ConversionCase{"NegativeDecimalZero", "REMOVEFILES", "-0.0", 0},
                      ConversionCase{"DecimalZeroWithBlanks", "RENAMEFILE", " 0.00 ", 0},
                      ConversionCase{"PointOnlyZero", "AUTOSTART", ".0", 0},
                      ConversionCase{"DecimalNonZero", "AUTOSTART", "0.5", 1},
                      ConversionCase{"TwoPointsIsMissing", "AUTOSTART", "0.0.0", 1},
                      ConversionCase{"LonePointIsMissing", "AUTOSTART", ".", 1},
                      ConversionCase{"OtherWordIsMissing", "REMOVEFILES", "no", 1},
                      ConversionCase{"EmptyIsMissing", "RENAMEFILE", "", 1}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
