#include "engine/file_shredder.h"

#include "engine/erase_methods.h"
#include "package/encrypt_class.h"
#include "platform/file_ops.h"
#include "platform/text.h"
#include "settings/shred_settings.h"

#include <algorithm>
#include <array>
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

} // namespace engine
