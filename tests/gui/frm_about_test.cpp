#include "controls/program_info.h"
#include "shell/frm_about.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(Frm_About, ShowsTheNameAndTheBuildsVersion)
{
    const QString version = controls::programVersion();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();

    shell::Frm_About about;
    EXPECT_EQ(about.nameText(), QStringLiteral("Orvane"));
    EXPECT_EQ(about.versionText(), "Version " + version);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Orvane"));
    EXPECT_EQ(about.font().family(), QStringLiteral("Tahoma"));
}

} // namespace
