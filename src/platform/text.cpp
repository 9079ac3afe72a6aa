/*
 * Case folding copies the text and maps each byte through the char overloads declared in text.h.
 * The path helpers split and join at the last pathSeparator().
 */
#include "platform/text.h"

#include "platform/file_ops.h"

namespace platform {

std::string asciiUpper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = asciiUpper(c);
    return result;
}

std::string asciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = asciiLower(c);
    return result;
}

std::string folderPart(const std::string& path)
{
    const auto at = path.rfind(pathSeparator());
    // A separator at position 0, as in "/x", gives "".
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string namePart(const std::string& path)
{
    const auto at = path.rfind(pathSeparator());
    return at == std::string::npos ? path : path.substr(at + 1);
}

void joinPathInto(std::string& out, std::string_view folder, std::string_view name)
{
    out.assign(folder);
    // A separator is added only when the folder does not already end with one: folder "/" and name
    // "a" give "/a".
    if (out.empty() || out.back() != pathSeparator())
        out.push_back(pathSeparator());
    out.append(name);
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path;
    joinPathInto(path, folder, name);
    return path;
}

} // namespace platform
