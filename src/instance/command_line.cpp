/*
 * Keeps the process's argument text and turns it into the one path the program acts on.
 * JoinArguments rebuilds the text from argv and SetCommandLineArgumentText stores it once at
 * start-up; an empty Text given to PathArgumentTarget or HandOverText falls back to that stored
 * text. givenArgumentPath picks the path as the user wrote it. PathArgumentTarget passes that path
 * through ResolveGivenPath to remove symbolic links, and HandOverText instead makes a relative
 * path absolute before it goes to the running copy.
 */
#include "instance/command_line.h"

#include "platform/file_ops.h"
#include "platform/text.h"

#include <filesystem>
#include <system_error>

namespace instance {

namespace {
std::string g_argumentText;
}

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string text;
    // Stops early at a null entry even when argc counts further; {"prog", "a", "b c"} gives "a b
    // c".
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

const std::string& CommandLineArgumentText()
{
    return g_argumentText;
}

void SetCommandLineArgumentText(std::string text)
{
    g_argumentText = std::move(text);
}

} // namespace instance

namespace instance {

namespace {

std::string withoutQuotes(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != '"')
            result += c;
    }
    return result;
}

std::string trimmedSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool isResetSwitch(const std::string& text)
{
    // sizeof counts the terminating zero, hence the minus one; each character is upper-cased
    // before the compare, so "-reset" and "-Reset" match too.
    static constexpr char kReset[] = "-RESET";
    if (text.size() != sizeof kReset - 1)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (platform::asciiUpper(text[i]) != kReset[i])
            return false;
    }
    return true;
}

} // namespace

namespace {

// Steps 1 to 3 of PathArgumentTarget: the path as the user wrote it.
std::string givenArgumentPath(const std::string& Text)
{
    const std::string& text = Text.empty() ? CommandLineArgumentText() : Text;
    // Quotes are removed first and spaces trimmed after, so `  "a b" ` becomes "a b".
    const std::string cleaned = trimmedSpaces(withoutQuotes(text));
    if (cleaned.empty() || isResetSwitch(cleaned))
        return {};

    std::string path = cleaned;
    // The raw text is tested, not the cleaned one, so a name that really holds quotes or a
    // trailing space still wins.
    if (platform::pathExists(text)) {
        path = text;
    } else if (text.size() > 1 && text.back() == ' ') {
        // Exactly one trailing space is dropped, the one a later start appends to its hand-over.
        const std::string handedOver = text.substr(0, text.size() - 1);
        if (platform::pathExists(handedOver))
            path = handedOver;
    }
    return path;
}

} // namespace

std::string PathArgumentTarget(const std::string& Text)
{
    return ResolveGivenPath(givenArgumentPath(Text));
}

std::string ResolveGivenPath(const std::string& Path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path given(Path);
    // symlink_status does not follow the link, so a dangling link counts as existing and reaches
    // canonical, whose error then returns Path unchanged.
    if (Path.empty() || !fs::exists(fs::symlink_status(given, error)))
        return Path;
    const fs::path target = fs::canonical(given, error);
    if (error)
        return Path;
    return target.string();
}

std::string HandOverText(const std::string& Text)
{
    namespace fs = std::filesystem;
    const std::string target = givenArgumentPath(Text);
    // Returns Text as given, quotes included, unless the chosen path is relative and exists here.
    if (target.empty() || !fs::path(target).is_relative() || !platform::pathExists(target))
        return Text;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(target), error);
    // lexically_normal removes "." and ".." by text alone, without touching the file system.
    return error ? Text : absolute.lexically_normal().string();
}

} // namespace instance
