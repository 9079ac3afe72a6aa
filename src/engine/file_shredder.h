#pragma once

// The destruction of one file: a meaningless new name (RENAMEFILE), normal attributes, the passes
// of the erase method (METHOD), then truncation and deletion (ERASEFILE), all as CurrentSettings
// say. In analyze mode (ANALYZEMODE) the road is walked without renaming, writing or deleting.

#include "engine/shred_class.h"

#include <string>

namespace engine {

// Destroys the file at Path and returns whether its overwrite succeeded. When the file got a new
// name, Path holds it afterwards. Anything that is not a regular file reached without following a
// link (a link, FIFO, socket, device or folder) is left untouched and gives false. A failed
// overwrite still truncates and deletes when ERASEFILE is set. events may be null.
bool FileShredder(std::string& Path, ShredClassEvents* events);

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
