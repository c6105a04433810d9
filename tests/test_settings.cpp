/*
 * Checks that the program's global options, reserved words, action shortcuts and workspace list
 * survive being written to an INI file and read back. The Settings fixture gives each test its own
 * temporary folder. Restart clears global state and loads from the file as a program start would,
 * and Shutdown saves. A test therefore changes globals, calls Shutdown then Restart, and compares
 * the results. SetUp clears the shortcuts and reserved words because those globals would otherwise
 * carry over between tests.
 */
#include "app/core/editoroptions.h"
#include "app/core/folders.h"
#include "app/core/optionio.h"
#include "app/core/optionstore.h"
#include "app/core/registry.h"
#include "app/core/reservedwords.h"
#include "app/core/workspace.h"
#include "app/shortcuts.h"

#include <QTemporaryDir>
#include "tests/qtprinters.h"
#include <gtest/gtest.h>

namespace {
class Settings : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The file sits in the fixture's temporary folder, so each test starts with no file and leaves
    // nothing behind.
    QString file() const { return dir.filePath("zeph.ini"); }
    void SetUp() override
    {
        ResetActionShortcuts();
        ReserveWordList.clear();
    }
    // A program start: fresh in-memory state, options loaded from the file.
    void Restart()
    {
        // Only Option and FormatOption are replaced with fresh records here; reserved words and
        // shortcuts are cleared as well.
        Option = TzoOption();
        FormatOption = TFormatOption();
        ReserveWordList.clear();
        ResetActionShortcuts();
        // A new registry object on each call reads the file as it is on disk at that moment.
        TzoRegistry reg(file());
        LoadOptions(reg);
    }
    void Shutdown()
    {
        TzoRegistry reg(file());
        SaveOptions(reg);
    }
};
} // namespace

TEST_F(Settings, FreshStoreGivesDefaultsAndVersion)
{
    Restart();
    EXPECT_EQ(Option.TreeSort, 0);
    EXPECT_TRUE(Option.ShowLevel0);
    EXPECT_TRUE(Option.CloseDDL);
    EXPECT_FALSE(Option.ShowDDL);
    EXPECT_EQ(Option.DefTopRecord, 1000);
    EXPECT_EQ(Option.Separator, ";");
    EXPECT_EQ(Option.DataFontName, QStringLiteral("ＭＳ ゴシック"));
    // The folder defaults are built from DataDir and DocDir rather than fixed paths.
    EXPECT_EQ(Option.TempDir, DataDir + "temp/");
    EXPECT_EQ(Option.FileDir, DocDir);
    EXPECT_EQ(FormatOption.Indent, 4);
    EXPECT_EQ(ScriptOption.Schema, 2);
    EXPECT_TRUE(ScriptOption.SameName);
    EXPECT_EQ(EditorOptions.FontName, "FixedSys");
    EXPECT_EQ(EditorOptions.CRColor, 0x808000);
    EXPECT_EQ(EditorOptions.EOFColor, NoColor);
    EXPECT_EQ(ActionShortcuts().value("actEditFind"), QKeySequence("Ctrl+F"));

    TzoRegistry reg(file());
    reg.OpenKey("\\Software\\Halvex\\ZEPH");
    // Loading from an empty store also writes the current version number into it.
    EXPECT_EQ(reg.ReadIntDef("Version", 0), 80004);
}

TEST_F(Settings, EveryOptionSurvivesARestart)
{
    Restart();
    // Change every field of the general record away from its default.
    for (const auto &f : GeneralOptionFields()) {
        if (f.readOnly)
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(Option.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    Option.*member = !(Option.*member);
                else if constexpr (std::is_same_v<T, int>)
                    Option.*member += 3;
                else if constexpr (std::is_same_v<T, QString>)
                    Option.*member = QStringLiteral("値, with comma ") + f.name;
            },
            f.member);
    }
    ScriptOption.NameTable = {"SAMPLE=NAMES", "TEST=OTHER"};
    LockOption.AlertPath = {"/tmp/a", "/tmp/b"};
    FormatOption.CommaPos = 1;
    EditorOptions.ReserveColor = 0x0000FF;
    // The copy is taken before Shutdown, so the values after Restart are compared with what was
    // saved, not with the reloaded globals.
    const TzoOption saved = Option;
    Shutdown();
    Restart();
    for (const auto &f : GeneralOptionFields()) {
        if (f.readOnly)
            continue;
        std::visit([&](auto member) { EXPECT_EQ(Option.*member, saved.*member) << f.name; }, f.member);
    }
    EXPECT_EQ(ScriptOption.NameTable, QStringList({"SAMPLE=NAMES", "TEST=OTHER"}));
    // The paths set on LockOption come back in AlertPathList after the reload.
    EXPECT_EQ(AlertPathList, QStringList({"/tmp/a", "/tmp/b"}));
    EXPECT_EQ(FormatOption.CommaPos, 1);
    EXPECT_EQ(EditorOptions.ReserveColor, 0x0000FF);
}

TEST_F(Settings, TolerantReads)
{
    {
        // QSettings writes bad values straight into the file, bypassing the option writer. The
        // block ends before Restart so that the QSettings destructor has flushed the file first.
        QSettings raw(file(), QSettings::IniFormat);
        raw.setValue("Version", 80004);
        raw.setValue("Separator", "");      // empty text: default
        raw.setValue("DefTopRecord", "ten"); // not an integer: default
        raw.setValue("ShowDDL", "1");
        raw.setValue("CloseDDL", "x");      // not an integer: default (true)
        // Blanks around a number are trimmed, so " 64 " loads as 64.
        raw.setValue("SQLBuf", " 64 ");
    }
    Restart();
    EXPECT_EQ(Option.Separator, ";");
    EXPECT_EQ(Option.DefTopRecord, 1000);
    EXPECT_TRUE(Option.ShowDDL);
    EXPECT_TRUE(Option.CloseDDL);
    EXPECT_EQ(Option.SQLBuf, 64);
}

TEST_F(Settings, OldLayoutLosesWindowSizesOnly)
{
    {
        QSettings raw(file(), QSettings::IniFormat);
        // An older version number makes the loader drop the GUI window-size key. The FORMAT
        // section is kept, and the stored version is raised to the current one.
        raw.setValue("Version", 80003);
        raw.setValue("GUI/MAIN/Width", 800);
        raw.setValue("FORMAT/Indent", 2);
    }
    Restart();
    TzoRegistry reg(file());
    EXPECT_FALSE(reg.KeyExists("GUI"));
    EXPECT_EQ(FormatOption.Indent, 2);
    reg.OpenKey("");
    EXPECT_EQ(reg.ReadIntDef("Version", 0), 80004);

    // At the current version window sizes stay.
    reg.OpenKey("GUI\\MAIN");
    // This value is written at the current version, so the next Restart must keep it.
    reg.WriteInteger("Width", 640);
    Restart();
    reg.OpenKey("GUI\\MAIN");
    EXPECT_EQ(reg.ReadIntDef("Width", 0), 640);
}

TEST_F(Settings, ReservedWords)
{
    EXPECT_EQ(BuiltInReservedWords().size(), 513);
    EXPECT_EQ(BuiltInReservedWords().first(), "ABS");
    EXPECT_EQ(BuiltInReservedWords().last(), "TRUE");
    Restart();
    EXPECT_EQ(ReserveWordList.size(), 513);
    // The user removes a built-in word and adds one of their own.
    ReserveWordList.removeAll("SELECT");
    ReserveWordList.append("MYWORD");
    Shutdown();
    {
        TzoRegistry reg(file());
        reg.OpenKey("RESERVE");
        // The 513 built-ins, minus SELECT, plus MYWORD, give 513 names.
        EXPECT_EQ(reg.GetValueNames().size(), 513); // each word once
    }
    Restart();
    // SELECT returns because loading merges the stored words with the built-in table.
    EXPECT_TRUE(ReserveWordList.contains("SELECT"));
    EXPECT_EQ(ReserveWordList.count("MYWORD"), 1);
    EXPECT_EQ(ReserveWordList.count("FROM"), 2); // from the key and from the table
    EXPECT_TRUE(std::is_sorted(ReserveWordList.begin(), ReserveWordList.end(),
                               [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    Shutdown();
    TzoRegistry reg(file());
    reg.OpenKey("RESERVE");
    // Saving the merged list stores each distinct word once: the 513 built-ins, SELECT among them
    // again, plus MYWORD, make 514.
    EXPECT_EQ(reg.GetValueNames().size(), 514);
}

TEST_F(Settings, Shortcuts)
{
    EXPECT_EQ(ShortcutTable().size(), 60u);
    Restart();
    ActionShortcuts()["actEditFind"] = QKeySequence();            // removed by the user
    ActionShortcuts()["actDBCommit"] = QKeySequence("Ctrl+Shift+C"); // added by the user
    Shutdown();
    {
        TzoRegistry reg(file());
        reg.OpenKey("SHORTCUT");
        EXPECT_EQ(reg.ReadStrDef("EditFind", "missing"), "missing"); // stored as ""
        EXPECT_EQ(reg.ReadStrDef("DBCommit", ""), "Ctrl+Shift+C");
        EXPECT_EQ(reg.ReadStrDef("ObjectDelete", ""), "Del");
        EXPECT_EQ(reg.ReadStrDef("EditComment", ""), "Ctrl+-");
        // These stored names drop the act prefix, while actAdminBackup is stored under its full
        // action name.
        EXPECT_TRUE(reg.ValueExists("actAdminBackup"));
    }
    Restart();
    EXPECT_EQ(ActionShortcuts().value("actEditFind"), QKeySequence("Ctrl+F")); // back to built-in
    EXPECT_EQ(ActionShortcuts().value("actDBCommit"), QKeySequence("Ctrl+Shift+C"));
}

TEST_F(Settings, WorkspaceKeepsItsOrderAfterARestart)
{
    TzoRegistry reg(file());
    WorkSpaces.clear();
    // Twelve entries, with kinds cycling through 45, 46 and 47 and non-ASCII names, check that
    // order and text round-trip.
    for (int i = 0; i < 12; ++i)
        WorkSpaces.append({45 + (i % 3), QStringLiteral("T%1").arg(i), "DB2INST1",
                           QStringLiteral("名前%1").arg(i), "DB2INST1 @ SAMPLE"});
    const auto saved = WorkSpaces;
    SaveWorkSpace(reg);
    WorkSpaces.clear();
    LoadWorkSpace(reg);
    EXPECT_EQ(WorkSpaces, saved);

    // Fewer entries after a delete: no stale subkeys remain.
    WorkSpaces.remove(3, 5);
    SaveWorkSpace(reg);
    LoadWorkSpace(reg);
    EXPECT_EQ(WorkSpaces.size(), 7);
    EXPECT_EQ(WorkSpaces[3].Title, "T8");

    // A missing ObjectType reads as the table kind.
    reg.OpenKey("WORKSPACE\\0");
    reg.DeleteValue("ObjectType");
    LoadWorkSpace(reg);
    // 45 is the code the kind table gives TABLE.
    EXPECT_EQ(WorkSpaces[0].ObjectType, 45);
}
