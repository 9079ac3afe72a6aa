#pragma once

// Whole-file reader and writer for tag documents (the settings file, package files).
// Texts are bytes in the system's narrow encoding and are passed through unchanged.

#include <string>

class clsApi
{
public:
    // The whole file, or an empty text when it is missing, empty or cannot be read.
    std::string ApiReadFile(const std::string& path) const;

    // Replaces the file with text. The bytes go to a temporary file in the same folder that is
    // flushed and renamed over the old one, so a failed save leaves the old file as it was. A
    // file that is a link is saved through to the file it leads to. Returns whether the new
    // contents are in place.
    bool apiSaveFile(const std::string& path, const std::string& text) const;
};
