/*
 * Whole-file text reading and saving, passed straight to the platform file operations.
 */
#include "settings/cls_api.h"

#include "platform/file_ops.h"

std::string clsApi::ApiReadFile(const std::string& path) const
{
    std::string text;
    // Clearing on failure means a failed read never returns partial bytes.
    if (!platform::readWholeFile(path, text))
        text.clear();
    return text;
}

bool clsApi::apiSaveFile(const std::string& path, const std::string& text) const
{
    return platform::replaceFileContents(path, text);
}
