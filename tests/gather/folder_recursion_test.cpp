/*
 * Drives FolderRecursion through real temporary trees and checks the events it raises. The tests
 * cover the order of StartSearch's collecting and file phases, folders on or off, trailing
 * separators, missing roots, stopping from an event or from the yield, and RecurseFileNames with
 * extension masks. EventLog records each event as one line, with the path made relative to the
 * root, and of() pulls out the paths of one kind of event. Where a result depends on the order the
 * file system lists entries, the test reads that order first or compares sorted lists.
 */
#include "gather/folder_recursion.h"
#include "platform/file_ops.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using gather::FolderRecursion;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace fs = std::filesystem;

namespace {

// The platform's path separator as a one-character string, used to build and strip relative paths.
const std::string kSep(1, platform::pathSeparator());

// Every event as one line, paths relative to the root ("" for the root itself).
class EventLog final : public gather::FolderRecursionEvents
{
public:
    explicit EventLog(std::string root) : m_root(std::move(root)) {}

    void FileFound(std::string& FileName) override { add("FileFound", FileName); }
    void PathFound(std::string& Path) override { add("PathFound", Path); }
    void SearchPath(std::string& Path) override { add("SearchPath", Path); }
    void PathStart() override { lines.push_back("PathStart"); }
    void FileStart() override { lines.push_back("FileStart"); }
    void FinishedSearching() override { lines.push_back("FinishedSearching"); }

    std::vector<std::string> of(const std::string& event) const
    {
        std::vector<std::string> result;
        for (const auto& line : lines) {
            // Matches only lines that start with the event name followed by a space, so FileFound
            // never matches a PathFound line.
            if (line.rfind(event + " ", 0) == 0)
                result.push_back(line.substr(event.size() + 1));
        }
        return result;
    }

    std::vector<std::string> lines;
    // Called after each FileFound; a test may stop the search here.
    std::function<void()> afterFileFound;

private:
    void add(const std::string& event, const std::string& path)
    {
        std::string relative = path;
        // Strips the root plus one separator; a path equal to the root becomes the empty string,
        // and any other path is logged as given.
        if (relative.rfind(m_root + kSep, 0) == 0)
            relative = relative.substr(m_root.size() + 1);
        else if (relative == m_root)
            relative.clear();
        lines.push_back(event + " " + relative);
        // The hook runs after the line is recorded, so a stop taken there can be checked against
        // the log.
        if (event == "FileFound" && afterFileFound)
            afterFileFound();
    }

    std::string m_root;
};

std::string rel(std::initializer_list<const char*> parts)
{
    std::string path;
    for (const char* part : parts)
        path += (path.empty() ? "" : kSep) + part;
    return path;
}

// The example tree: t1, A (a1, A/X with x1), B (b1).
void makeExampleTree(const TempDir& dir)
{
    fs::create_directories(dir.file(rel({"A", "X"})));
    fs::create_directory(dir.file("B"));
    writeBytes(dir.file("t1"), "t");
    writeBytes(dir.file(rel({"A", "a1"})), "a");
    writeBytes(dir.file(rel({"A", "X", "x1"})), "x");
    writeBytes(dir.file(rel({"B", "b1"})), "b");
}

// True when the file system lists A before B in the root.
bool aBeforeB(const TempDir& dir)
{
    // Listing order is not fixed, so the expected event order is chosen from the order actually
    // seen; whichever of A or B comes first decides.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const auto name = entry.path().filename().string();
        if (name == "A" || name == "B")
            return name == "A";
    }
    // Not reached with the example tree, which always holds both folders.
    return true;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FolderRecursion, ReportsTheExampleTreeInTheDocumentedOrder)
{
    TempDir dir;
    makeExampleTree(dir);
    EventLog log(dir.path());
    FolderRecursion search(&log);
    std::string root = dir.path();
    search.StartSearch(root, true);

    // The collecting phase lists the root's folders before descending; the file phase walks the
    // pre-order folder list backwards, so every folder comes after the folders below it.
    const std::string X = rel({"A", "X"});
    const std::string x1 = rel({"A", "X", "x1"});
    const std::string a1 = rel({"A", "a1"});
    const std::string b1 = rel({"B", "b1"});
    std::vector<std::string> expected;
    // With A before B, the root's listing announces A and B, then A's listing announces X. Walking
    // T, A, A/X, B backwards gives B, X, A, T. Each folder's files come before its PathFound, and
    // the root gets no PathFound.
    if (aBeforeB(dir)) {
        // Folder list: T, A, A/X, B.
        expected = {"PathStart",        "SearchPath A",    "SearchPath B", "SearchPath " + X,
                    "FileStart",        "FileFound " + b1, "PathFound B",  "FileFound " + x1,
                    "PathFound " + X,   "FileFound " + a1, "PathFound A",  "FileFound t1",
                    "FinishedSearching"};
    } else {
        // Folder list: T, B, A, A/X.
        expected = {"PathStart",        "SearchPath B",    "SearchPath A",   "SearchPath " + X,
                    "FileStart",        "FileFound " + x1, "PathFound " + X, "FileFound " + a1,
                    "PathFound A",      "FileFound " + b1, "PathFound B",    "FileFound t1",
                    "FinishedSearching"};
    }
    EXPECT_EQ(log.lines, expected);
}

TEST(FolderRecursion, WithoutFoldersReportsFilesOnly)
{
    TempDir dir;
    makeExampleTree(dir);
    EventLog log(dir.path());
    FolderRecursion search(&log);
    std::string root = dir.path();
    search.StartSearch(root, false);

    // With folders off, no PathFound is raised, but every file is still reported, with the root's
    // t1 last.
    EXPECT_TRUE(log.of("PathFound").empty());
    EXPECT_EQ(sorted(log.of("FileFound")),
              sorted({"t1", rel({"A", "a1"}), rel({"A", "X", "x1"}), rel({"B", "b1"})}));
    EXPECT_EQ(log.of("FileFound").back(), "t1");
}

TEST(FolderRecursion, RemovesOneTrailingSeparatorInTheCallersString)
{
    TempDir dir;
    writeBytes(dir.file("f"), "x");
    std::vector<std::string> found;
    struct Sink final : gather::FolderRecursionEvents
    {
        std::vector<std::string>* found;
        void FileFound(std::string& FileName) override { found->push_back(FileName); }
    } sink;
    sink.found = &found;

    FolderRecursion search(&sink);
    std::string root = dir.path() + kSep;
    search.StartSearch(root, true);
    // StartSearch takes the root by reference and drops the trailing separator from the caller's
    // string itself; files are reported under the trimmed root.
    EXPECT_EQ(root, dir.path());
    EXPECT_EQ(found, std::vector<std::string>{dir.file("f")});

    std::string again = dir.path() + kSep;
    std::string mask;
    search.RecurseFileNames(again, mask, true);
    // RecurseFileNames trims the caller's string the same way.
    EXPECT_EQ(again, dir.path());
}

TEST(FolderRecursion, MissingOrEmptyRootReportsNothingButTheFrame)
{
    TempDir dir;
    // A root that does not exist and an empty root behave alike.
    for (const std::string& given : {dir.file("missing"), std::string()}) {
        SCOPED_TRACE("root '" + given + "'");
        EventLog log(dir.path());
        FolderRecursion search(&log);
        std::string root = given;
        search.StartSearch(root, true);
        // StartSearch still frames the run with PathStart, FileStart and FinishedSearching, with
        // nothing between them.
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{"PathStart", "FileStart", "FinishedSearching"}));

        EventLog names(dir.path());
        // setEvents points the same search object at a fresh log.
        search.setEvents(&names);
        std::string mask;
        root = given;
        search.RecurseFileNames(root, mask, true);
        // RecurseFileNames raises no frame events, so on such a root nothing at all is logged.
        EXPECT_TRUE(names.lines.empty());
    }
}

TEST(FolderRecursion, StopDuringTheFilePhaseEndsItButStillFinishes)
{
    TempDir dir;
    makeExampleTree(dir);
    EventLog log(dir.path());
    FolderRecursion search(&log);
    // Stops the search at the first reported file.
    log.afterFileFound = [&] { search.StopSearching(); };
    std::string root = dir.path();
    search.StartSearch(root, true);

    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_EQ(log.of("FileFound").size(), 1u);
    // PathFound comes only after a folder's files, so a stop at the first file leaves none.
    EXPECT_TRUE(log.of("PathFound").empty());
    EXPECT_EQ(log.lines.back(), "FinishedSearching");
    // The stopping FileFound is the last event before FinishedSearching.
    EXPECT_EQ(log.lines[log.lines.size() - 2].rfind("FileFound", 0), 0u);
}

TEST(FolderRecursion, StopFromTheYieldEndsTheSearchAtOnce)
{
    // The progress box's Stop runs inside the yield: nothing may be reported after it, whether it
    // comes while the tree is collected or while files are reported.
    TempDir dir;
    makeExampleTree(dir);
    // Stops at the first yield, then at the second, and so on. The loop ends with the first run
    // that yields fewer than stopAt times, which ran to completion.
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stop at yield " + std::to_string(stopAt));
        EventLog log(dir.path());
        FolderRecursion search(&log);
        int yields = 0;
        bool stopped = false;
        std::size_t linesAtStop = 0;
        search.setYield([&] {
            if (++yields == stopAt) {
                search.StopSearching();
                stopped = true;
                // Remembers how many lines had been logged at the stop, so the lines that follow
                // can be checked.
                linesAtStop = log.lines.size();
            }
        });
        std::string root = dir.path();
        search.StartSearch(root, true);
        if (!stopped) {
            // Past the last yield: the whole search ran.
            EXPECT_EQ(log.of("FileFound").size(), 4u);
            break;
        }
        // Lines after the stop may be frame events, but never files or folders.
        for (std::size_t i = linesAtStop; i < log.lines.size(); ++i) {
            EXPECT_EQ(log.lines[i].rfind("FileFound", 0), std::string::npos) << log.lines[i];
            EXPECT_EQ(log.lines[i].rfind("PathFound", 0), std::string::npos) << log.lines[i];
        }
        EXPECT_EQ(log.lines.back(), "FinishedSearching");
    }
}

TEST(FolderRecursion, YieldsBeforeEveryFileItReports)
{
    TempDir dir;
    makeExampleTree(dir);
    struct Checker final : gather::FolderRecursionEvents
    {
        bool yielded = false;
        int reported = 0;
        int unyielded = 0;
        void FileFound(std::string&) override
        {
            ++reported;
            // Counts reports that came without a yield since the previous report; the yield sets
            // the flag and each report clears it.
            if (!yielded)
                ++unyielded;
            yielded = false;
        }
    } checker;
    FolderRecursion search(&checker);
    search.setYield([&] { checker.yielded = true; });
    std::string root = dir.path();
    search.StartSearch(root, true);
    EXPECT_EQ(checker.reported, 4);
    EXPECT_EQ(checker.unyielded, 0);
}

TEST(FolderRecursion, RecurseFileNamesReportsFilesOnlyDeepestFirst)
{
    TempDir dir;
    makeExampleTree(dir);
    EventLog log(dir.path());
    FolderRecursion search(&log);
    std::string mask;

    std::string root = dir.path();
    // Non-recursive: only the root's own file t1 is reported.
    search.RecurseFileNames(root, mask, false);
    EXPECT_EQ(log.lines, std::vector<std::string>{"FileFound t1"});

    // A stop left over from an earlier search does not stop this one.
    search.StopSearching();
    log.lines.clear();
    // The new call must clear the earlier stop; otherwise this run would report nothing.
    search.RecurseFileNames(root, mask, true);
    const auto found = log.of("FileFound");
    EXPECT_EQ(sorted(found),
              sorted({"t1", rel({"A", "a1"}), rel({"A", "X", "x1"}), rel({"B", "b1"})}));
    EXPECT_EQ(found.back(), "t1");
    const auto x1 = std::find(found.begin(), found.end(), rel({"A", "X", "x1"}));
    const auto a1 = std::find(found.begin(), found.end(), rel({"A", "a1"}));
    // Deepest first: x1 in A/X comes before a1 in A, whatever the listing order.
    EXPECT_LT(x1, a1);
    // Subfolders are still announced while the tree is collected; nothing else is raised.
    EXPECT_EQ(log.of("SearchPath").size(), 3u);
    // Seven lines: three SearchPath and four FileFound, with no frame events and no PathFound.
    EXPECT_EQ(log.lines.size(), 7u);
}

// ---- Extension masks ---------------------------------------------------------------------------

struct MaskCase
{
    const char* name;
    const char* mask;
    std::vector<std::string> expected;
};

class FolderRecursionMask : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(FolderRecursionMask, KeepsFilesWhoseUpperCaseExtensionOccursInTheMask)
{
    TempDir dir;
    for (const char* name : {"a.txt", "b.DOC", "c.oc", "d.pdf", "README", "e.tar.gz"})
        writeBytes(dir.file(name), "x");
    EventLog log(dir.path());
    FolderRecursion search(&log);
    std::string root = dir.path();
    std::string mask = GetParam().mask;
    search.RecurseFileNames(root, mask, false);
    EXPECT_EQ(sorted(log.of("FileFound")), sorted(GetParam().expected));
    // The mask is passed by reference but must come back unchanged.
    EXPECT_EQ(mask, GetParam().mask);
}

// Each row gives a case name, a mask and the expected files. e.tar.gz, whose extension is GZ,
// fails TXT,DOC, while c.oc passes because OC occurs in DOC. README has no dot, so it is matched
// by its whole upper-cased name. The lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Masks, FolderRecursionMask,
    ::testing::Values(MaskCase{"EmptyMaskTakesAll",
                               "",
                               {"a.txt", "b.DOC", "c.oc", "d.pdf", "README", "e.tar.gz"}},
                      // OC occurs in DOC.
                      MaskCase{"ListOfExtensions", "TXT,DOC", {"a.txt", "b.DOC", "c.oc"}},
                      MaskCase{"LowerCaseMaskMatchesNothing", "txt,doc", {}},
                      MaskCase{"NameWithoutDotIsItsOwnExtension", "README", {"README"}},
                      MaskCase{"OnlyTheLastExtensionCounts", "GZ", {"e.tar.gz"}},
                      MaskCase{"SubstringOfAWord", "XPDFX", {"d.pdf"}}),
    [](const ::testing::TestParamInfo<MaskCase>& row) { return std::string(row.param.name); });

TEST(FolderRecursion, MaskExtensionIsTheUpperCaseTextAfterTheLastDot)
{
    EXPECT_EQ(gather::maskExtension("a.txt"), "TXT");
    EXPECT_EQ(gather::maskExtension("archive.tar.Gz"), "GZ");
    EXPECT_EQ(gather::maskExtension("Makefile"), "MAKEFILE");
    // A trailing dot leaves an empty extension, while a name with no dot is taken whole,
    // upper-cased.
    EXPECT_EQ(gather::maskExtension("trailing."), "");
}
