// OPEN in the main window: a package file chosen in the dialog is listed as one package entry;
// the same file dropped is an ordinary file.

#include "list/file_list.h"
#include "shell/file_list_model.h"
#include "shell/frm_main_form.h"
#include "support/scripted_dialogs.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using shell::Frm_MainForm;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

class MainFormPackageTest : public ::testing::Test
{
protected:
    // The settings are applied before the window is built, because the window reads them as it
    // loads. The members are destroyed in reverse order, so the window goes before the dialogs,
    // folder and settings it used.
    MainFormPackageTest()
    {
        m_settings.use(kDefaultSettings);
        m_window = std::make_unique<Frm_MainForm>();
    }

    // Looks an entry up by its full path, which is the key the file list uses.
    std::shared_ptr<gather::ValueClass> entry(const std::string& path) const
    {
        return m_window->fileList().Entries().Item(path);
    }

    SettingsFixture m_settings;
    shell::ScriptedDialogs m_dialogs;
    TempDir m_dir;
    std::unique_ptr<Frm_MainForm> m_window;
};

TEST_F(MainFormPackageTest, OpenListsThePackageAsOneEntryWithItsIconAndSize)
{
    const std::string package = m_dir.file("tasks.pbf");
    writeBytes(package, std::string(1234, 'A'));
    const std::string other = m_dir.file("notes.txt");
    writeBytes(other, "notes");
    // The empty second answer makes the second OPEN a cancel, which must add nothing.
    m_dialogs.paths = {QString::fromStdString(package), QString()};

    QAction* open = m_window->toolbarButton(QStringLiteral("OPEN"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    open->trigger(); // cancelled: nothing more

    ASSERT_EQ(m_dialogs.pathRequests.size(), 2u);
    EXPECT_EQ(m_dialogs.pathRequests[0].kind, QStringLiteral("open"));
    EXPECT_EQ(m_dialogs.pathRequests[0].filter, QStringLiteral("Package Builder File (*.pbf)"));
    // Neither request starts at an earlier choice, unlike the single-file dialog, whose start path
    // follows the last name chosen.
    EXPECT_EQ(m_dialogs.pathRequests[0].startPath, QString());
    EXPECT_EQ(m_dialogs.pathRequests[1].startPath, QString());

    ASSERT_EQ(m_window->fileList().Entries().Count(), 1);
    EXPECT_TRUE(entry(package)->IsPackage());
    const shell::FileListModel& model = m_window->listModel();
    const int row = model.rowOfKey(package);
    ASSERT_EQ(row, 0);
    EXPECT_EQ(model.iconAt(row), 1); // the package picture, image 1
    EXPECT_EQ(model.data(model.index(row, shell::FileListModel::SizeColumn)).toString(),
              QStringLiteral("1.23 KB"));
    EXPECT_EQ(m_window->statusPanel(QStringLiteral("FILEINFO"))->text(),
              QStringLiteral("(1 item) 1.23 KB"));
    EXPECT_TRUE(m_window->toolbarButton(QStringLiteral("RUN"))->isEnabled());

    // The same kind of file arriving by a drop is a file like any other.
    const std::string dropped = m_dir.file("dropped.pbf");
    writeBytes(dropped, "AAAA");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped)),
                  QUrl::fromLocalFile(QString::fromStdString(other))});
    // The data goes straight to DroppingFunction without drag events. The dropped .pbf becomes an
    // ordinary entry, so together with the package there are three entries.
    m_window->DroppingFunction(&data);
    ASSERT_EQ(m_window->fileList().Entries().Count(), 3);
    EXPECT_FALSE(entry(dropped)->IsPackage());
    EXPECT_NE(model.iconAt(model.rowOfKey(dropped)), 1);
}

} // namespace
