#include "engine/file_shredder.h"

#include "engine/erase_methods.h"
#include "engine/shred_class.h"
#include "package/encrypt_class.h"
#include "platform/file_ops.h"
#include "platform/text.h"
#include "settings/shred_settings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// Random bytes behind a new name: 12 bytes give 16 Base64 symbols before stripping.
constexpr std::size_t kNameEntropyBytes = 12;
constexpr std::int16_t kBase64LineLength = 68;
constexpr std::string_view kExtensionLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kInvalidChars = "/\\: *?\"<>|=\r\n";

// The reasons of failures that are ours rather than the system's.
constexpr const char* kChanged = "Changed since it was listed";
constexpr const char* kNotAFile = "Not a regular file";
constexpr const char* kNotAFolder = "Not a folder";

// Records why a step failed, when the caller asked, and gives the failed result.
bool failWith(std::string* failure, std::string reason)
{
    if (failure != nullptr)
        *failure = std::move(reason);
    return false;
}

// A name made of random bytes (Base64 without the characters names cannot hold), a "." and
// three equal letters. It says nothing of the old name and fits any file system.
std::string meaninglessName()
{
    std::array<char, kNameEntropyBytes> noise{};
    platform::systemRandomBytes(noise.data(), noise.size());
    EncryptClass encoder;
    const std::string scrambled = StripInvalidChars(
        encoder.EncodeStr64(std::string(noise.data(), noise.size()), kBase64LineLength));
    return scrambled + "." + RandomExtension();
}

// Renames name inside folder to a meaningless name; returns the name it has afterwards (name
// itself when every attempt failed).
std::string renameInFolder(platform::DirHandle& folder, const std::string& name)
{
    // A clash with an existing name is astronomically rare; a few draws settle it.
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string renamed = meaninglessName();
        if (folder.rename(name, renamed))
            return renamed;
    }
    return name;
}

// Why the subfolder called name cannot be removed as it is ("Folder not removed: it still holds
// 2 hidden items (.git, .env)"), or "" when it is the folder `identity` and holds nothing. The
// folder is closed again before returning: Windows refuses to rename or remove a folder held
// open.
std::string folderContents(platform::DirHandle& parent, const std::string& name,
                           const platform::FileIdentity& identity)
{
    const auto folder = parent.openSubfolder(name);
    if (!folder)
        return platform::lastErrorText();
    if (folder->identity() != identity)
        return kChanged;
    constexpr std::size_t kNamesShown = 3;
    std::size_t count = 0;
    std::size_t hidden = 0;
    std::string names;
    const bool listed = folder->enumerate([&](const platform::DirEntry& entry) {
        ++count;
        hidden += entry.hidden ? 1 : 0;
        if (count <= kNamesShown)
            names += (names.empty() ? "" : ", ") + entry.name;
        return true;
    });
    if (!listed)
        return platform::lastErrorText();
    if (count == 0)
        return {};
    if (count > kNamesShown)
        names += ", ...";
    const std::string what = hidden == count ? (count == 1 ? " hidden item" : " hidden items")
                                             : (count == 1 ? " item" : " items");
    return "Folder not removed: it still holds " + std::to_string(count) + what + " (" + names +
           ")";
}

// Opens the folder of a listed file and checks it is the one that was listed.
std::unique_ptr<platform::DirHandle> openFolderAsListed(const std::string& path,
                                                        const platform::FileIdentity& listed,
                                                        std::string* failure)
{
    auto folder = platform::openDirectory(path);
    std::string reason;
    if (!folder)
        // A listed path holds no link; one that leads through a link now was swapped.
        reason = platform::lastErrorWasLink() ? std::string(kChanged) : platform::lastErrorText();
    else if (listed.known() && folder->identity() != listed)
        reason = kChanged;
    if (!reason.empty()) {
        failWith(failure, std::move(reason));
        return nullptr;
    }
    return folder;
}

// The method's settings given to the engine.
void configure(ShredClass& shredder, const ShredSettings& settings)
{
    if (settings.METHOD == static_cast<std::int32_t>(EraseMethodCode::Custom)) {
        shredder.setRandomKey(settings.RANDOMCHAR);
        shredder.setRandomTimes(settings.RANDOMTIMES);
    }
}

} // namespace

std::string MethodProblem(const ShredSettings& settings)
{
    if (!isEraseMethodCode(settings.METHOD))
        return "The erase method in the settings is unknown: METHOD is " +
               std::to_string(settings.METHOD) + ", but must be 0 to 4.";
    if (settings.METHOD != static_cast<std::int32_t>(EraseMethodCode::Custom))
        return {};
    if (settings.RANDOMTIMES <= 0)
        return "The custom erase method would write nothing: RANDOMTIMES is " +
               std::to_string(settings.RANDOMTIMES) + ", but must be at least 1.";
    if (settings.RANDOMCHAR.empty())
        return "The custom erase method would write nothing: RANDOMCHAR is empty, but must hold "
               "the character to write.";
    return {};
}

bool ShredListedFile(std::string& Path, const platform::FileIdentity& listedFolder,
                     const ShredSettings& settings, ShredClassEvents* events, std::string* failure)
{
    const auto fail = [failure](std::string reason) {
        return failWith(failure, std::move(reason));
    };
    if (const std::string problem = MethodProblem(settings); !problem.empty())
        return fail(problem);
    std::string folderPath;
    std::string name;
    if (!platform::splitParent(Path, folderPath, name))
        return fail(kNotAFile);
    const auto folder = openFolderAsListed(folderPath, listedFolder, failure);
    if (!folder)
        return false;
    // Only regular files are destroyed; a link, FIFO or device in the list is an error, and
    // nothing under its name is renamed, written or deleted.
    platform::EntryStatus status;
    if (!folder->status(name, status))
        return fail(platform::lastErrorText());
    if (status.kind != platform::DirEntry::Kind::RegularFile)
        return fail(kNotAFile);

    ShredClass shredder(events);
    configure(shredder, settings);
    std::int32_t method = settings.METHOD;

    if (settings.ANALYZEMODE) {
        const auto file =
            folder->openFile(name, status.identity, platform::OpenPurpose::Inspect, Path);
        if (!file)
            return fail(platform::lastErrorText());
        shredder.setFileName(Path);
        shredder.setRealMode(false);
        shredder.setTarget(file.get());
        shredder.ShredFile(method);
        return shredder.IsSuccessFull();
    }

    const std::string current = settings.RENAMEFILE ? renameInFolder(*folder, name) : name;
    const auto undoRename = [&] {
        if (current != name)
            folder->rename(current, name);
    };
    const std::string currentPath = platform::joinPath(folderPath, current);
    // The identity taken before the rename: a name swapped in meanwhile is not our file.
    auto file =
        folder->openFile(current, status.identity, platform::OpenPurpose::Overwrite, currentPath);
    if (!file) {
        std::string reason = platform::lastErrorText();
        platform::EntryStatus now;
        if (folder->status(current, now) && now.identity != status.identity)
            reason = kChanged;
        undoRename();
        return fail(reason);
    }
    shredder.setFileName(currentPath);
    shredder.setRealMode(true);
    shredder.setTarget(file.get());
    shredder.ShredFile(method);
    if (!shredder.IsSuccessFull()) {
        const std::string reason = platform::lastErrorText();
        file.reset();
        undoRename();
        return fail(reason);
    }
    Path = currentPath;
    if (!settings.ERASEFILE)
        return true;

    if (!file->truncateToZero())
        return fail(platform::lastErrorText());
    file.reset();
    // The name is checked again right before it goes, so that only the file just overwritten
    // is deleted.
    platform::EntryStatus now;
    if (!folder->status(current, now) || now.identity != status.identity)
        return fail(kChanged);
    if (!folder->removeFile(current))
        return fail(platform::lastErrorText());
    return true;
}

bool FileShredder(std::string& Path, ShredClassEvents* events)
{
    return ShredListedFile(Path, platform::FileIdentity{}, CurrentSettings, events);
}

bool RemoveListedFolder(const std::string& Path, const platform::FileIdentity& identity,
                        const ShredSettings& settings, std::string* failure)
{
    const auto fail = [failure](std::string reason) {
        return failWith(failure, std::move(reason));
    };
    std::string parentPath;
    std::string name;
    if (!platform::splitParent(Path, parentPath, name))
        return fail(kNotAFolder);
    const auto parent = platform::openDirectory(parentPath);
    if (!parent)
        return fail(platform::lastErrorText());
    platform::EntryStatus status;
    if (!parent->status(name, status))
        return fail(platform::lastErrorText());
    if (status.kind != platform::DirEntry::Kind::Directory)
        return fail(kNotAFolder);
    if (identity.known() && status.identity != identity)
        return fail(kChanged);
    // A folder that still holds something keeps its name: it is not renamed only to fail.
    if (const std::string holds = folderContents(*parent, name, status.identity); !holds.empty())
        return fail(holds);

    const std::string current = settings.RENAMEFILE ? renameInFolder(*parent, name) : name;
    if (parent->removeSubfolder(current))
        return true;
    const std::string reason = platform::lastErrorText();
    if (current != name)
        parent->rename(current, name);
    return fail(reason);
}

std::string RenameFile(const std::string& Path)
{
    std::string folderPath;
    std::string name;
    if (!platform::splitParent(Path, folderPath, name))
        return Path;
    const auto folder = platform::openDirectory(folderPath);
    if (!folder)
        return Path;
    const std::string renamed = renameInFolder(*folder, name);
    return renamed == name ? Path : platform::joinPath(folderPath, renamed);
}

void TruncateFile(const std::string& Path)
{
    platform::truncateToZero(Path);
}

bool KillFile(const std::string& Path)
{
    return platform::removeFile(Path);
}

std::string FileNamePart(const std::string& Path)
{
    return platform::namePart(Path);
}

std::string StripInvalidChars(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    std::copy_if(Text.begin(), Text.end(), std::back_inserter(result),
                 [](char c) { return kInvalidChars.find(c) == std::string_view::npos; });
    return result;
}

std::string RandomExtension()
{
    PatternRandom random;
    // One of the first 30 letters, "A" to "Z" and "a" to "d".
    return std::string(3, kExtensionLetters[random.nextBelow(30)]);
}

// ---- The passes over one open file: ShredClass ------------------------------------------------

// Why pass by pass: writing every pass of one byte before moving to the next byte leaves all but
// the last pass in the page cache, and only the last ever reaches the medium. Each pass here runs
// over the whole file in large blocks and is flushed to the device before the next pass starts,
// so every pass reaches the disk. Each position still receives the same value for each pass as a
// byte-by-byte walk would write (the Gutman state machine is a function of position and pass),
// and progress is the share of bytes × passes done.

namespace {

constexpr std::int32_t kGutmanPasses = 35;
constexpr std::int32_t kGutmanRandomLeadPasses = 4; // position 1 draws fresh values in 1..4
constexpr std::int32_t kGutmanCounterLastPass = 31; // the counter runs through pass 31
constexpr std::uint64_t kGutmanCounterCycle = 100;  // the counter wraps at 100
static_assert(kGutmanCounterLastPass < kGutmanPasses);

} // namespace

ShredClass::ShredClass(ShredClassEvents* events) : m_events(events) {}

void ShredClass::ShredFile(std::int32_t& Method)
{
    switch (Method) {
    case 0:
        QUICKSHRED();
        break;
    case 1:
        DODSHRED();
        break;
    case 2:
        NATOSHRED();
        break;
    case 3:
        GUTMANSHRED();
        break;
    case 4:
        RANDOMSHRED();
        break;
    default:
        break;
    }
}

std::uint8_t ShredClass::RandomPatternValue()
{
    return m_random.nextValue();
}

void ShredClass::QUICKSHRED()
{
    const std::uint8_t r = RandomPatternValue();
    overwrite({Pass{Pass::Kind::Constant, r, false}});
}

void ShredClass::DODSHRED()
{
    const std::uint8_t r = RandomPatternValue();
    overwrite({Pass{Pass::Kind::Constant, 0x00, false}, Pass{Pass::Kind::Constant, 0xFF, false},
               Pass{Pass::Kind::Constant, r, false}});
}

void ShredClass::NATOSHRED()
{
    const std::uint8_t r = RandomPatternValue();
    std::vector<Pass> passes;
    for (int k = 1; k <= 6; ++k)
        passes.push_back(Pass{Pass::Kind::Constant,
                              k % 2 == 1 ? std::uint8_t{0x00} : std::uint8_t{0xFF}, false});
    passes.push_back(Pass{Pass::Kind::Constant, r, false});
    overwrite(passes);
}

// The Gutman state machine, unrolled by pass: position 1 draws four fresh values, then the
// counter (0) until pass 31; every later position p writes the counter (p - 1) mod 100 in passes
// 1 to 31; passes 32 to 35 draw fresh values at every position.
void ShredClass::GUTMANSHRED()
{
    std::vector<Pass> passes;
    for (std::int32_t k = 1; k <= kGutmanPasses; ++k) {
        if (k <= kGutmanCounterLastPass)
            passes.push_back(Pass{Pass::Kind::GutmanCounter, 0, k <= kGutmanRandomLeadPasses});
        else
            passes.push_back(Pass{Pass::Kind::FreshRandom, 0, false});
    }
    overwrite(passes);
}

void ShredClass::RANDOMSHRED()
{
    if (m_randomKey.empty()) {
        m_isSuccessFull = false;
        return;
    }
    const auto c = static_cast<std::uint8_t>(m_randomKey.front());
    std::vector<Pass> passes(static_cast<std::size_t>(std::max(m_randomTimes, 0)),
                             Pass{Pass::Kind::Constant, c, false});
    overwrite(passes);
}

void ShredClass::raiseMax()
{
    std::int32_t max = 100;
    if (m_events)
        m_events->ProgressBarMax(max);
}

void ShredClass::raisePass(std::uint64_t index, std::uint64_t count)
{
    if (m_events)
        m_events->PassStarted(static_cast<std::int32_t>(index + 1),
                              static_cast<std::int32_t>(count));
}

void ShredClass::raiseValue(std::int32_t value)
{
    if (m_events)
        m_events->ProgressBarValue(value);
}

// Contract: raises ProgressBarMax(100) and ProgressBarValue(0), opens FileName (a regular file,
// not through a link) unless a target was set, writes the passes in real mode, flushing after each,
// and walks them without writing in analyze mode. On success IsSuccessFull is true and
// ProgressFinished is raised; any failure sets IsSuccessFull false and raises nothing more. No pass
// at all (custom method with RandomTimes <= 0) walks the positions once without writing.
void ShredClass::overwrite(const std::vector<Pass>& passes)
{
    m_isSuccessFull = false;
    raiseMax();
    raiseValue(0);

    std::unique_ptr<platform::OverwriteHandle> opened;
    if (m_target == nullptr)
        opened = platform::openForOverwrite(m_fileName);
    platform::OverwriteHandle* file = m_target != nullptr ? m_target : opened.get();
    if (file == nullptr)
        return;
    const std::int64_t length = file->length();
    const auto bytes = static_cast<std::uint64_t>(length);
    const std::uint64_t passCount = passes.empty() ? 1 : passes.size();
    ProgressMeter meter(bytes * passCount);
    std::uint64_t done = 0;

    if (!m_realMode || passes.empty()) {
        for (std::uint64_t k = 0; k < passCount; ++k) {
            raisePass(k, passCount);
            walkWithoutWriting(length, meter, done);
        }
    } else if (length > 0) {
        m_buffer.resize(static_cast<std::size_t>(
            std::min<std::uint64_t>(bytes, kBlockSize + kGutmanCounterCycle)));
        for (std::size_t k = 0; k < passes.size(); ++k) {
            raisePass(k, passes.size());
            if (!writePass(*file, passes[k], meter, done))
                return;
        }
    }
    opened.reset();

    m_isSuccessFull = true;
    if (m_events) {
        std::string name = m_fileName;
        m_events->ProgressFinished(name);
    }
}

void ShredClass::walkWithoutWriting(std::int64_t length, ProgressMeter& meter, std::uint64_t& done)
{
    for (std::int64_t offset = 0; offset < length;
         offset += static_cast<std::int64_t>(kBlockSize)) {
        done += std::min<std::uint64_t>(kBlockSize, static_cast<std::uint64_t>(length - offset));
        meter.advanceTo(done, [this](std::int32_t value) { raiseValue(value); });
    }
}

// Contract: makes the pass buffer ready for fillPattern: one value everywhere for a constant
// pass; for the Gutman counter, the sequence 0, 1, ..., 99, 0, ... once, longer than a block, so
// that every block is a window into it starting at (offset mod 100). Fresh random passes need
// nothing until their blocks.
void ShredClass::preparePass(const Pass& pass)
{
    if (pass.kind == Pass::Kind::Constant)
        std::memset(m_buffer.data(), pass.value, m_buffer.size());
    if (pass.kind == Pass::Kind::GutmanCounter) {
        for (std::size_t i = 0; i < m_buffer.size(); ++i)
            m_buffer[i] = static_cast<std::uint8_t>(i % kGutmanCounterCycle);
    }
}

// Contract: the size bytes (at most kBlockSize) that the pass writes at file positions offset
// onwards, as the byte-by-byte walk would write them, except position 1's fresh values in the
// first Gutman passes (writePass writes those itself). Valid until the next call.
const std::uint8_t* ShredClass::fillPattern(const Pass& pass, std::uint64_t offset,
                                            std::size_t size)
{
    switch (pass.kind) {
    case Pass::Kind::FreshRandom:
        m_random.fill(m_buffer.data(), size);
        return m_buffer.data();
    case Pass::Kind::GutmanCounter:
        return m_buffer.data() + offset % kGutmanCounterCycle;
    case Pass::Kind::Constant:
        break;
    }
    return m_buffer.data();
}

// Writes one pass over the whole file in blocks, then flushes it to the device.
bool ShredClass::writePass(platform::OverwriteHandle& file, const Pass& pass, ProgressMeter& meter,
                           std::uint64_t& done)
{
    const std::int64_t length = file.length();
    preparePass(pass);

    for (std::int64_t offset = 0; offset < length;
         offset += static_cast<std::int64_t>(kBlockSize)) {
        const auto size = static_cast<std::size_t>(
            std::min<std::uint64_t>(kBlockSize, static_cast<std::uint64_t>(length - offset)));
        const std::uint8_t* data = fillPattern(pass, static_cast<std::uint64_t>(offset), size);

        bool ok;
        if (pass.kind == Pass::Kind::GutmanCounter && pass.randomFirstByte && offset == 0) {
            // Position 1 takes a fresh random value in the first four passes.
            const std::uint8_t first = RandomPatternValue();
            ok = file.writeAt(0, &first, 1) && (size == 1 || file.writeAt(1, data + 1, size - 1));
        } else {
            ok = file.writeAt(offset, data, size);
        }
        if (!ok)
            return false;

        done += size;
        meter.advanceTo(done, [this](std::int32_t value) { raiseValue(value); });
    }
    return file.flushData();
}

} // namespace engine
