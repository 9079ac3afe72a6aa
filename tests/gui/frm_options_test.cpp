// The options window: what it loads, what OK, Cancel and Reset do to the settings file and the
// context-menu entry, the input rules of the two boxes, and that it fits its texts.

#include "controls/extended_list.h"
#include "platform/registry.h"
#include "settings/context_class.h"
#include "settings/shred_settings.h"
#include "shell/chtml_help.h"
#include "shell/frm_help.h"
#include "shell/frm_main_form.h"
#include "shell/frm_options.h"
#include "support/scripted_dialogs.h"
#include "support/settings_fixture.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using platform::registry::Root;
using shell::DialogSeam;
using shell::Frm_Options;

namespace {

// Key whose default value holds the context-menu command for every file type. filesCommand reads
// it under ClassesRoot, while one test writes it under UserClasses and expects filesCommand to
// return what it wrote.
constexpr const char* kFilesCommandKey = "*\\shell\\Shred with Orvane\\command";
// A DisableRegistryTools value of 1 under this key under CurrentUser is what makes OK report that
// registry settings cannot be edited.
constexpr const char* kPolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// An environment variable set for as long as it lives.
class ScopedVariable
{
public:
    // Records whether the variable was set, and its old value, before overwriting it. The
    // destructor can then restore exactly that state, with m_had telling an unset variable from
    // one set to an empty value.
    ScopedVariable(const char* name, const std::string& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedVariable()
    {
        // Puts back the old value, or removes the variable if it was unset before, so later tests
        // see the environment as it was.
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // Copying is deleted because each copy would restore the variable again on destruction,
    // undoing a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name passed in must outlive the object; the string literals
    // used here do.
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

// Base fixture for the window tests: each test gets its own temporary directory, and the three XDG
// variables point into it while the test runs.
class OptionsWindow : public ::testing::Test
{
protected:
    // The window as the user sees it; the settings file and the registry are the test's own.
    std::unique_ptr<Frm_Options> open()
    {
        // Shows the window without making it modal and waits until it is exposed, so QTest clicks
        // land on laid-out widgets. A failed wait is reported, but the window is still returned.
        auto window = std::make_unique<Frm_Options>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Finds a descendant by object name, so the tests depend on the names the window gives its
    // widgets. A name that is not found fails the test, and the name is printed in the message.
    template <typename T> static T* child(const Frm_Options& window, const char* name)
    {
        T* widget = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Text1 holds the pass count of the custom method and Text2 its fill character; the tests
    // check them against RANDOMTIMES and RANDOMCHAR.
    static QLineEdit* passes(const Frm_Options& w) { return child<QLineEdit>(w, "Text1"); }
    static QLineEdit* character(const Frm_Options& w) { return child<QLineEdit>(w, "Text2"); }
    static controls::ExtendedList* methods(const Frm_Options& w)
    {
        return child<controls::ExtendedList>(w, "ExtendedList1");
    }
    static void click(const Frm_Options& w, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }
    // Clicks the centre of the row's rectangle inside the viewport, so selection goes the same
    // mouse path a user's would. The row must lie inside the viewport, which the font test checks
    // for the last row.
    static void chooseMethod(const Frm_Options& w, int row)
    {
        controls::ExtendedList* list = methods(w);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // The custom row is two labels and two boxes. The helper checks that all four share the
    // enabled state of the passes box and returns that state, so one call covers the whole row.
    static bool customRowEnabled(const Frm_Options& w)
    {
        const bool enabled = passes(w)->isEnabled();
        EXPECT_EQ(child<QLabel>(w, "Label1")->isEnabled(), enabled);
        EXPECT_EQ(child<QLabel>(w, "Label2")->isEnabled(), enabled);
        EXPECT_EQ(character(w)->isEnabled(), enabled);
        return enabled;
    }
    // Compared with plain strings in the tests, where an empty optional compares unequal to any
    // string, so a missing entry fails the comparison.
    static std::optional<std::string> filesCommand()
    {
        return platform::registry::defaultValue(Root::ClassesRoot, kFilesCommandKey);
    }
    // Raw bytes of the settings file, compared before and after to show that Cancel and a declined
    // reset leave it byte for byte the same.
    std::string settingsText() const { return testing_support::readBytes(SettingsFilePath()); }

    // Members are built in declaration order, so the directory exists before the XDG variables
    // point into it, and the settings fixture and dialogs come after the redirect. Destruction
    // runs in reverse, so the variables are restored before the directory goes.
    testing_support::TempDir m_dir;
    ScopedVariable m_config{"XDG_CONFIG_HOME", m_dir.file("config")};
    ScopedVariable m_data{"XDG_DATA_HOME", m_dir.file("data")};
    ScopedVariable m_machine{"XDG_CONFIG_DIRS", m_dir.file("etc")};
    SettingsFixture m_settings;
    shell::ScriptedDialogs m_dialogs;
};

TEST_F(OptionsWindow, LoadsTheSettingsWithTheCustomRowDisabledButFilled)
{
    m_settings.use(ShredSettings{.ANALYZEMODE = true,
                                 .RANDOMTIMES = 12,
                                 .RANDOMCHAR = "<",
                                 .AUTOSTART = true,
                                 .RENAMEFILE = false});
    const auto window = open();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Options"));
    EXPECT_GE(window->width(), 300 - 20); // the frame is part of the 300 × 305
    const auto* tabs = child<QTabWidget>(*window, "TabStrip1");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0) + "|" + tabs->tabText(1) + "|" + tabs->tabText(2),
              QStringLiteral("Erase method|Options|Reset"));

    // Each row's title and text are joined with ": " and compared to one string, so both parts of
    // every row are checked together.
    const QStringList entries{
        "QuickWipe: Erase 1 time. Low security", "DOD 5220.22-M: Erase 3 times. Medium security",
        "NATO: Erase 7 times. High security", "Gutman: Erase 35 times. High security",
        "Custom: Customize shredding. Variable security"};
    controls::ExtendedList* list = methods(*window);
    ASSERT_EQ(list->count(), entries.size());
    for (int row = 0; row < list->count(); ++row)
        EXPECT_EQ(list->titleOf(row) + ": " + list->textOf(row), entries[row]);
    EXPECT_EQ(list->selectedKey(), QStringLiteral("1"));

    // The method is not custom here, so the row is disabled, yet the boxes still show the loaded
    // RANDOMTIMES and RANDOMCHAR.
    EXPECT_FALSE(customRowEnabled(*window));
    EXPECT_EQ(passes(*window)->text(), QStringLiteral("12"));
    EXPECT_EQ(character(*window)->text(), QStringLiteral("<"));

    // Caption and expected state, in the order of Frm_Options::Check, since the loop casts each
    // index to that enum. The context-menu box is unchecked because the test's registry is empty.
    const QList<std::pair<QString, bool>> boxes{
        {"Erase file after shredding", true},
        {"Confirm when shredding", true},
        {"Allow right click on files in context menu", false},
        {"Set shredding mode to analyze", true},
        {"Remove files from list when shredded", true},
        {"Automatically start shredding when files are dropped into the application", true},
        {"Rename file before deletion", false}};
    // Each caption is a separate label named Checks1_<index>_Caption, and its box carries the same
    // text as its accessible name.
    for (int index = 0; index < Frm_Options::CheckCount; ++index) {
        const auto check = static_cast<Frm_Options::Check>(index);
        const QString captionName = QStringLiteral("Checks1_%1_Caption").arg(index);
        EXPECT_EQ(window->findChild<QLabel*>(captionName)->text(), boxes[index].first);
        EXPECT_EQ(window->check(check)->accessibleName(), boxes[index].first);
        EXPECT_EQ(window->check(check)->isChecked(), boxes[index].second) << index;
    }
    EXPECT_EQ(child<QLabel>(*window, "Label3")->text(),
              QStringLiteral("Click here delete the current settings and reset it back to the "
                             "original settings."));
}

TEST_F(OptionsWindow, OnlyCustomEnablesItsRow)
{
    m_settings.use(kDefaultSettings);
    const auto window = open();
    chooseMethod(*window, 4);
    EXPECT_EQ(methods(*window)->selectedKey(), QStringLiteral("4"));
    EXPECT_TRUE(customRowEnabled(*window));
    chooseMethod(*window, 0);
    EXPECT_FALSE(customRowEnabled(*window));
    EXPECT_EQ(passes(*window)->text(), QStringLiteral("4")); // kept while disabled
    // The keyboard moves the selection too.
    QTest::keyClick(methods(*window), Qt::Key_End);
    EXPECT_TRUE(customRowEnabled(*window));
}

TEST_F(OptionsWindow, PassesBoxTakesUpToThreeDigitsTypedOrPasted)
{
    m_settings.use(kDefaultSettings);
    const auto window = open();
    chooseMethod(*window, 4);
    QLineEdit* box = passes(*window);
    box->setFocus();
    // A letter, a minus, a dot and a space are each refused, leaving the default "4".
    for (const char* typed : {"a", "-", ".", " "}) {
        QTest::keyClicks(box, typed);
        EXPECT_EQ(box->text(), QStringLiteral("4")) << typed;
    }
    // With everything selected, pasting "12a" is refused as a whole rather than filtered, so the
    // text stays "4" instead of becoming "12".
    box->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keySequence(box, QKeySequence::Paste);
    EXPECT_EQ(box->text(), QStringLiteral("4"));

    // The box is cleared, then "9999" is typed; the fourth digit is dropped, giving 999, which OK
    // saves along with method 4.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "9999");
    EXPECT_EQ(box->text(), QStringLiteral("999"));
    click(*window, "OKButton");
    EXPECT_EQ(CurrentSettings.RANDOMTIMES, 999);
    EXPECT_EQ(CurrentSettings.METHOD, 4);
}

TEST_F(OptionsWindow, PassesMissingFromTheFileShowAsLoadedAndCanBeReplaced)
{
    // No settings file: RANDOMTIMES reads as -1.
    const auto window = open();
    QLineEdit* box = passes(*window);
    EXPECT_EQ(box->text(), QStringLiteral("-1"));
    chooseMethod(*window, 4);
    box->setFocus();
    // Moves the cursor to the end without selecting, so typing appends. The loaded "-1" stays in
    // the box even though a typed minus is refused.
    box->end(false);
    QTest::keyClicks(box, "a");
    EXPECT_EQ(box->text(), QStringLiteral("-1"));
    // Two backspaces remove "1" and then "-", emptying the box so that "20" is accepted.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "20");
    EXPECT_EQ(box->text(), QStringLiteral("20"));
}

// Whatever the boxes hold, OK writes a file that reads back as what was saved.
struct BoxesCase
{
    // name becomes the instance's test name. passes and character are typed into the cleared
    // boxes, and savedPasses and savedCharacter are what CurrentSettings must hold after OK.
    const char* name;
    const char* passes;
    const char* character;
    std::int32_t savedPasses;
    const char* savedCharacter;
};

class OptionsBoxes : public OptionsWindow, public ::testing::WithParamInterface<BoxesCase>
{
};

TEST_P(OptionsBoxes, OkSavesWhatTheBoxesHold)
{
    // Method 4 enables the custom row so typing reaches the boxes. The 7 is what the empty-passes
    // case expects to find saved.
    m_settings.use(ShredSettings{.METHOD = 4, .RANDOMTIMES = 7});
    const auto window = open();
    passes(*window)->clear();
    QTest::keyClicks(passes(*window), GetParam().passes);
    character(*window)->clear();
    QTest::keyClicks(character(*window), GetParam().character);
    click(*window, "OKButton");
    EXPECT_FALSE(window->isVisible());

    EXPECT_EQ(CurrentSettings.RANDOMTIMES, GetParam().savedPasses);
    EXPECT_EQ(CurrentSettings.RANDOMCHAR, GetParam().savedCharacter);
    EXPECT_EQ(CurrentSettings.METHOD, 4);
    // Re-reading the file overwrites CurrentSettings, so this second check shows the character
    // survived the write itself, including < and >.
    LoadSettings(); // the file itself, once more
    EXPECT_EQ(CurrentSettings.RANDOMCHAR, GetParam().savedCharacter);
}

// Worked cases: "ab" typed saves "a", because the box takes one character, and an empty passes box
// saves the 7 that was loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsBoxes,
    ::testing::Values(BoxesCase{"LessThan", "3", "<", 3, "<"},
                      BoxesCase{"GreaterThan", "0", ">", 0, ">"},
                      BoxesCase{"EmptyCharacter", "12", "", 12, ""},
                      BoxesCase{"EmptyPassesKeepsThePrevious", "", "x", 7, "x"},
                      BoxesCase{"OneCharacterOnly", "5", "ab", 5, "a"}),
    [](const ::testing::TestParamInfo<BoxesCase>& param) { return std::string(param.param.name); });

TEST_F(OptionsWindow, OkWithTheMenuBoxUnchangedLeavesTheRegistryAlone)
{
    const auto window = open();
    // The Options tab is made current so the box is visible before it is clicked.
    child<QTabWidget>(*window, "TabStrip1")->setCurrentIndex(1);
    QTest::mouseClick(window->check(Frm_Options::ShredConfirm), Qt::LeftButton);
    click(*window, "OKButton");
    EXPECT_FALSE(CurrentSettings.SHREDCONFIRM);
    // Neither the registry store under config nor the data directory is created, so OK with the
    // menu box untouched writes no entry at all.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("config/orvane/registry")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("data")));

    // Installed by another copy with another command: checked, and kept as it is.
    ASSERT_TRUE(platform::registry::setDefaultValue(Root::UserClasses, kFilesCommandKey, "old"));
    const auto again = open();
    EXPECT_TRUE(again->check(Frm_Options::ContextMenu)->isChecked());
    click(*again, "OKButton");
    EXPECT_EQ(filesCommand(), "old");
    EXPECT_TRUE(m_dialogs.messages.empty());
}

TEST_F(OptionsWindow, MenuBoxAddsAndRemovesTheEntry)
{
    const auto window = open();
    // Clicking the caption toggles the box, as a check box's own text does.
    auto* caption = window->findChild<QLabel*>(QStringLiteral("Checks1_2_Caption"));
    child<QTabWidget>(*window, "TabStrip1")->setCurrentIndex(1);
    QTest::mouseClick(caption, Qt::LeftButton);
    ASSERT_TRUE(window->check(Frm_Options::ContextMenu)->isChecked());
    click(*window, "OKButton");
    // Adding the entry writes ContextCommandLine as the default value of the files key.
    EXPECT_EQ(filesCommand(), ContextCommandLine());

    const auto again = open();
    EXPECT_TRUE(again->check(Frm_Options::ContextMenu)->isChecked());
    // Unchecking and pressing OK removes the entry, again without any message.
    again->check(Frm_Options::ContextMenu)->setChecked(false);
    click(*again, "OKButton");
    EXPECT_FALSE(IsContextMenuInstalled());
    EXPECT_TRUE(m_dialogs.messages.empty());
}

TEST_F(OptionsWindow, PolicyAgainstRegistryToolsIsToldAndNothingChanges)
{
    ASSERT_TRUE(platform::registry::setDwordValue(Root::CurrentUser, kPolicyKey,
                                                  "DisableRegistryTools", 1));
    const auto window = open();
    window->check(Frm_Options::ContextMenu)->setChecked(true);
    window->check(Frm_Options::AnalyzeMode)->setChecked(true);
    click(*window, "OKButton");

    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    const auto& message = m_dialogs.messages.front();
    // The text has two CR LF pairs between the sentences, and one OK button with a critical icon.
    EXPECT_EQ(message.text,
              QStringLiteral("Can't edit registry settings. Don't have the correct "
                             "permissions. \r\n\r\nPlease contact the administrator"));
    EXPECT_EQ(message.icon, DialogSeam::Icon::Critical);
    EXPECT_EQ(message.buttons, DialogSeam::Buttons::Ok);
    EXPECT_FALSE(IsContextMenuInstalled());
    EXPECT_TRUE(CurrentSettings.ANALYZEMODE); // the settings are saved all the same
    // The window still closes after the error, like a normal OK.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(OptionsWindow, FailedEntryIsToldAndTheBoxShowsTheRealStateNextTime)
{
    // A script of the user's own where the entry's would go: the entry cannot be completed.
    const std::string script = m_dir.file("data/nautilus/scripts/Shred with Orvane");
    std::filesystem::create_directories(std::filesystem::path(script).parent_path());
    testing_support::writeBytes(script, "#!/bin/sh\n");

    const auto window = open();
    window->check(Frm_Options::ContextMenu)->setChecked(true);
    click(*window, "OKButton");
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages.front().text,
              QStringLiteral("The entry \"Shred with Orvane\" could not be added to the file "
                             "managers' context menus."));
    EXPECT_EQ(m_dialogs.messages.front().icon, DialogSeam::Icon::Warning);
    // The user's file is left byte for byte as it was.
    EXPECT_EQ(testing_support::readBytes(script), "#!/bin/sh\n");

    const auto again = open();
    // On the next open the box shows what IsContextMenuInstalled reports, not the state the user
    // asked for.
    EXPECT_EQ(again->check(Frm_Options::ContextMenu)->isChecked(), IsContextMenuInstalled());
}

TEST_F(OptionsWindow, CancelSavesNothing)
{
    m_settings.use(ShredSettings{.METHOD = 2});
    // Taken before the window changes anything, so it is the file as written by the fixture.
    const std::string before = settingsText();
    const auto window = open();
    // Both the method and the menu box are changed before Cancel, so neither the file nor the
    // registry may change.
    chooseMethod(*window, 0);
    window->check(Frm_Options::ContextMenu)->setChecked(true);
    click(*window, "CancelButton");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(CurrentSettings.METHOD, 2);
    EXPECT_FALSE(IsContextMenuInstalled());
}

TEST_F(OptionsWindow, ResetAsksAndOnYesWritesTheDefaults)
{
    m_settings.use(ShredSettings{.METHOD = 3,
                                 .ERASEFILE = false,
                                 .ANALYZEMODE = true,
                                 .RANDOMTIMES = 9,
                                 .RANDOMCHAR = "z",
                                 .AUTOSTART = true});
    const auto window = open();
    // Button2 sits on the Reset tab, index 2, which is made current before it is clicked.
    child<QTabWidget>(*window, "TabStrip1")->setCurrentIndex(2);
    // Answers are given to the scripted questions in order; the reset question gets Yes.
    m_dialogs.answers = {DialogSeam::Answer::Yes};
    click(*window, "Button2");
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages.front().text,
              QStringLiteral("Are you sure you want to delete all settings?"));
    EXPECT_EQ(m_dialogs.messages.front().icon, DialogSeam::Icon::Question);
    EXPECT_EQ(m_dialogs.messages.front().buttons, DialogSeam::Buttons::YesNo);
    EXPECT_FALSE(window->isVisible());
    // After Yes the window closes, and the settings in memory equal kDefaultSettings.
    EXPECT_EQ(CurrentSettings, kDefaultSettings);

    const auto again = open();
    EXPECT_EQ(methods(*again)->selectedKey(), QStringLiteral("1"));
    EXPECT_EQ(passes(*again)->text(), QStringLiteral("4"));
    EXPECT_EQ(character(*again)->text(), QStringLiteral("A"));
    // Default check states in Check order; the analyze, auto-start and context-menu boxes are off.
    const std::vector<bool> checked{true, true, false, false, true, false, true};
    for (int index = 0; index < Frm_Options::CheckCount; ++index)
        EXPECT_EQ(again->check(static_cast<Frm_Options::Check>(index))->isChecked(),
                  checked[static_cast<std::size_t>(index)])
            << index;
}

TEST_F(OptionsWindow, NoToResetKeepsTheUnsavedEdits)
{
    const auto window = open();
    chooseMethod(*window, 4);
    // setText bypasses typing, so "35" is set directly, without going through the key rules tested
    // above.
    passes(*window)->setText(QStringLiteral("35"));
    window->check(Frm_Options::RenameFile)->setChecked(false);
    // The snapshot is taken after the edits, which are only in the window, so an unchanged file
    // shows that No saved nothing.
    const std::string before = settingsText();

    m_dialogs.answers = {DialogSeam::Answer::No};
    click(*window, "Button2");
    // One question is asked, and No leaves the window open with its unsaved edits in place.
    EXPECT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(methods(*window)->selectedKey(), QStringLiteral("4"));
    EXPECT_EQ(passes(*window)->text(), QStringLiteral("35"));
    EXPECT_FALSE(window->check(Frm_Options::RenameFile)->isChecked());
    EXPECT_EQ(settingsText(), before);
}

TEST_F(OptionsWindow, HelpButtonAndF1OpenTheOptionsTopic)
{
    // The help file is found relative to this source file, two levels up. The path is cleared at
    // the end so later tests start without one.
    shell::SetHelpFilePath(QFileInfo(QStringLiteral(__FILE__))
                               .dir()
                               .absoluteFilePath(QStringLiteral("../../help/help.html")));
    const auto window = open();
    // One pass uses the button and one the HelpContents key. Releasing the help between passes
    // means each pass must create it anew.
    for (const bool byKey : {false, true}) {
        if (byKey)
            QTest::keySequence(window.get(), QKeySequence::HelpContents);
        else
            click(*window, "HelpButton");
        ASSERT_NE(shell::HelpInstance(), nullptr);
        shell::Frm_Help* help = shell::HelpInstance()->helpWindow();
        ASSERT_NE(help, nullptr);
        // Only the fragment of the shown page is compared, so the location of the help file does
        // not matter.
        EXPECT_EQ(help->browser()->source().fragment(), shell::Frm_Help::topicAnchor(300));
        shell::ReleaseHelp();
    }
    EXPECT_TRUE(m_dialogs.messages.empty());
    shell::SetHelpFilePath(QString());
}

TEST_F(OptionsWindow, GrowsWithTheFontAndCutsNoText)
{
    const QFont normal = QApplication::font();
    // The check is run at the normal point size and at twice that size.
    for (const double points : {normal.pointSizeF(), 2 * normal.pointSizeF()}) {
        QFont font = normal;
        font.setPointSizeF(points);
        // The application font is set before opening, so the window is built with it.
        QApplication::setFont(font);
        const auto window = open();
        auto* tabs = child<QTabWidget>(*window, "TabStrip1");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Lets the layout run after the tab switch, before anything is measured.
            QApplication::processEvents();
            for (const QLabel* label : tabs->currentWidget()->findChildren<QLabel*>()) {
                // A wrapped label needs the height it reports for its current width, and any other
                // label needs its size hint. Only an unwrapped label must also be as wide as its
                // hint.
                const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->sizeHint().height();
                EXPECT_GE(label->height(), needed)
                    << label->text().toStdString() << " at " << points;
                EXPECT_GE(label->width(), label->wordWrap() ? 1 : label->sizeHint().width())
                    << label->text().toStdString();
            }
        }
        controls::ExtendedList* list = methods(*window);
        tabs->setCurrentIndex(0);
        // The last item's bottom must lie within the viewport, so all five rows show without
        // scrolling.
        EXPECT_GE(list->viewport()->height(),
                  list->visualItemRect(list->item(list->count() - 1)).bottom())
            << points;
    }
    // Restores the font so later tests use the normal size.
    QApplication::setFont(normal);
}

// The main window's OPTIONS button (after RUN and the separator SPLIT13) and its File menu's
// mnuOptions open the window; the main window follows the settings it leaves.
TEST_F(OptionsWindow, MainWindowOpensItFromTheToolbarAndTheFileMenu)
{
    m_settings.use(kDefaultSettings);
    shell::Frm_MainForm main;
    QAction* button = main.toolbarButton(QStringLiteral("OPTIONS"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->toolTip().startsWith(QStringLiteral("Options")))
        << button->toolTip().toStdString();
    const QList<QAction*> toolbar =
        main.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions();
    const qsizetype run = toolbar.indexOf(main.toolbarButton(QStringLiteral("RUN")));
    ASSERT_GE(run, 0);
    // The expected toolbar order is RUN, then the separator SPLIT13, then OPTIONS.
    EXPECT_EQ(toolbar.value(run + 1)->objectName(), QStringLiteral("SPLIT13"));
    EXPECT_EQ(toolbar.value(run + 2), button);
    auto* menu = main.findChild<QAction*>(QStringLiteral("mnuOptions"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), QStringLiteral("&Options"));

    for (QAction* action : {button, menu}) {
        // Each pass flips the current value, so the second pass turns back what the first one set.
        const bool analyze = !CurrentSettings.ANALYZEMODE;
        bool answered = false;
        // trigger opens the window modally and blocks, so a zero-interval timer fires inside the
        // modal loop. It acts once, when the active modal widget is the options window, and its OK
        // click ends the loop and lets trigger return.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* options = qobject_cast<Frm_Options*>(QApplication::activeModalWidget());
            if (options == nullptr || answered)
                return;
            answered = true;
            options->check(Frm_Options::AnalyzeMode)->setChecked(analyze);
            click(*options, "OKButton");
        });
        poll.start(0);
        action->trigger();
        EXPECT_TRUE(answered) << action->objectName().toStdString();
        EXPECT_EQ(CurrentSettings.ANALYZEMODE, analyze);
        // The ANALYZE status panel is shown exactly when the saved setting is on.
        EXPECT_EQ(!main.statusPanel(QStringLiteral("ANALYZE"))->isHidden(), analyze);
    }
}

} // namespace
