#pragma once

// What the end-to-end drivers share: their checks and notes, file helpers, and the screenshots
// they take on request. Each driver is one program, so the failure count is one per process.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QString>

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {

// How long a whole road may take.
inline constexpr int kTimeoutSeconds = 90;
// The user a driver goes on as when it starts as root ("nobody").
inline constexpr uid_t kOtherUser = 65534;

inline int g_failures = 0;

inline void fail(const std::string& what)
{
    ++g_failures;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
}

inline void check(bool condition, const std::string& what)
{
    if (!condition)
        fail(what);
}

inline void note(const std::string& what)
{
    std::printf("%s\n", what.c_str());
    std::fflush(stdout);
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole screen as name.png in folder (nothing when folder is empty): through ImageMagick's
// import where it is installed, else through the screen's own grab.
inline void shot(const QString& folder, const char* name)
{
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (!import.isEmpty() &&
        QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"), file}) == 0)
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

} // namespace e2e
