#pragma once

// Real processes of the program for the single-instance tests: the helper program runs the real
// start-up with stand-in windows (see instance_helper.cpp) and reports on stdout.

#include "support/temp_dir.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace instance_testing {

inline constexpr int kProgramTimeoutMs = 20000;

// One started program and everything it wrote to stdout so far.
class Program
{
public:
    Program(const QString& folder, const QStringList& arguments, const QProcessEnvironment& env);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QList<QByteArray> lines() const;
    bool hasLine(const QByteArray& line) const { return lines().contains(line); }
    bool finished() const { return m_process.state() == QProcess::NotRunning; }

    [[nodiscard]] bool waitForLine(const QByteArray& line);
    [[nodiscard]] bool waitForExit();
    // A later start that did its job: normal end, code 0, no window made.
    void expectEndedWithoutWindow();
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The line of a text handed over to the running instance.
QByteArray textLine(const QByteArray& handedOver);

// Each test has its own temporary folder (TMPDIR), config folder and private runtime folder
// (XDG_RUNTIME_DIR, which holds the instance's lock and socket), so that it meets neither a real
// instance of the user nor another test, and two program folders holding a copy of the program:
// the settings file lives beside the program.
class InstancePrograms : public ::testing::Test
{
protected:
    void SetUp() override;

    std::string folder(const char* name) const { return m_root.path() + "/" + name; }
    std::string firstSettings() const { return folder("first") + "/settings.ini"; }
    std::string laterSettings() const { return folder("later") + "/settings.ini"; }
    std::string handledFile() const { return m_root.file("handled"); }
    // What the running instance's Text1 handled so far, one hex line per hand-over.
    std::string handled() const;
    // Where the program's instance listens.
    std::string instanceAddress() const;

    std::unique_ptr<Program> start(const char* programFolder, const QStringList& arguments = {});
    std::unique_ptr<Program> startLater(const QByteArray& argument);

    testing_support::TempDir m_root;
    QProcessEnvironment m_env;
};

} // namespace instance_testing
