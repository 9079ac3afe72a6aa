#pragma once

// The destruction of one file: a meaningless new name (RENAMEFILE), normal attributes, the passes
// of the erase method (METHOD), then truncation and deletion (ERASEFILE). In analyze mode
// (ANALYZEMODE) the road is walked without renaming, writing, deleting or changing permissions.
//
// Why the file is reached through its open folder: the folder is opened once without following
// a link, checked against the identity it had when it was listed, and every later step (rename,
// open, truncate, delete) names the file relative to it, so a folder swapped for a link while
// the run goes on is never followed. Why a failed overwrite keeps the file: a shredder that
// deletes what it could not overwrite leaves the data on the disk and tells the user it is gone.

#include "engine/shred_class.h"
#include "platform/dir_handle.h"

#include <string>

struct ShredSettings;

namespace engine {

// Why settings would let a file be deleted without being overwritten (a method that writes no
// pass), in words that name the wrong value; empty when the method writes at least one pass.
std::string MethodProblem(const ShredSettings& settings);

// Destroys the regular file at Path as settings say and returns whether it was destroyed: every
// pass written and flushed and, with ERASEFILE, cut to zero and deleted; in analyze mode, whether
// the walk over it completed. listedFolder is the identity of the file's folder when it was
// listed (unknown: only links are refused). When the folder is another one now, the file is not
// a regular file, the method writes nothing or any pass fails, nothing stays changed: a rename
// already done is undone, and the file keeps its data, its name and its length. When the file
// got a new name and keeps it, Path holds it afterwards. events may be null. A failure puts its
// reason in plain words into *failure when that is given.
bool ShredListedFile(std::string& Path, const platform::FileIdentity& listedFolder,
                     const ShredSettings& settings, ShredClassEvents* events,
                     std::string* failure = nullptr);

// The same for a file of unknown listing, with CurrentSettings.
bool FileShredder(std::string& Path, ShredClassEvents* events);

// Removes the listed folder at Path when it is empty and still the folder that was listed
// (identity; unknown: only links are refused). With RENAMEFILE it first gets a meaningless name
// in the style of the file names, so its old name does not stay in the parent's records; a
// removal that fails after the rename takes the old name back.
bool RemoveListedFolder(const std::string& Path, const platform::FileIdentity& identity,
                        const ShredSettings& settings, std::string* failure = nullptr);

// Gives the file a meaningless name in its own folder and returns the new path, or Path itself
// when the rename failed. The new name is made from random bytes, so it reveals nothing of the
// old name, and it is short enough for any file system.
std::string RenameFile(const std::string& Path);

// Cuts the file to zero length and flushes that to the device; a file that cannot be opened
// stays untouched.
void TruncateFile(const std::string& Path);

// Deletes the file; returns whether that worked.
bool KillFile(const std::string& Path);

// The text after the last path separator (the whole path if it has none).
std::string FileNamePart(const std::string& Path);

// Text without the characters that file names cannot hold: / \ : space * ? " < > | = and line
// breaks.
std::string StripInvalidChars(const std::string& Text);

// Three equal random letters, each from "A" to "Z" or "a" to "d".
std::string RandomExtension();

} // namespace engine
