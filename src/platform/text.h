#pragma once

// Text helpers every layer shares. Texts are bytes in the system's narrow encoding; case folding
// touches the ASCII letters only, so one byte stays one byte and positions found in a folded copy
// hold in the original text.

#include <string>
#include <string_view>

namespace platform {

constexpr char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);

// The folder part of a path, without its last separator ("" when there is none), and the name
// after the last separator (the whole path when there is none). The separator is the system's.
std::string folderPart(const std::string& path);
std::string namePart(const std::string& path);

// folder + separator + name, without doubling the separator of a root ("/", "C:\"). The Into
// form reuses out's storage, for loops over many names.
void joinPathInto(std::string& out, std::string_view folder, std::string_view name);
std::string joinPath(std::string_view folder, std::string_view name);

} // namespace platform
