/*
 * Builds the argument text from argv and keeps it in one process-wide string that callers read by
 * reference.
 */
#include "shell/command_line.h"

namespace shell {

namespace {
std::string g_argumentText;
}

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string text;
    // Starts past argv[0], the program name; a null entry ends the join early.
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

} // namespace shell
