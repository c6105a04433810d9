// The main window's user command and report menus, shortcut claims and edit
// actions on the focused widget.
#include "mainwindow_fakes.h"

#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "app/mainwindow.h"
#include "app/shortcuts.h"
#include "app/usermenus.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Fixture with a fresh settings file and a data folder that has the USERCMD and xlsdef subfolders,
// from which user commands and report definitions are read when the window is built.
class MainWindowEdit : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedRegistry, savedDataDir;
    std::unique_ptr<TfrmMain> main;
    // Set by Create, so tests write command and report files first and then build the window.
    FakeContext *context = nullptr;

    void SetUp() override
    {
        savedRegistry = Registry().Settings().fileName();
        savedDataDir = DataDir;
        SetRegistryFile(dir.filePath("zeph.ini"));
        DataDir = dir.filePath("data") + "/";
        QDir().mkpath(DataDir + "USERCMD");
        QDir().mkpath(DataDir + "xlsdef");
        ResetActionShortcuts();
        SetStartupCommandLine(TzoCommandLine());
        SetLogonDialog(nullptr);
        SetSqlFormatter(nullptr);
    }
    void TearDown() override
    {
        main.reset();
        SetSqlFormatter(nullptr);
        ResetActionShortcuts();
        SetRegistryFile(savedRegistry);
        DataDir = savedDataDir;
    }
    // Writes UTF-8 text under DataDir. The ASSERT in this void helper returns only from the
    // helper, not from the test.
    void Write(const QString &path, const QString &text)
    {
        QFile f(DataDir + path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Writes a version 2 command file. shortcut is the stored key code, e.g. 0x4000 | 'K' is
    // Ctrl+K, as the round-trip table below shows.
    void Command(const QString &name, int seq, int shortcut = 0)
    {
        Write("USERCMD/" + name + ".cmd",
              QString("<?xml version=\"1.0\"?><ZODOC ZODOC-VERSION=\"2\"><USERCMD SEQ=\"%1\" NAME=\"%2\" "
                      "SHORTCUT=\"%3\" SQL=\"SELECT 1\"/></ZODOC>")
                  .arg(seq)
                  .arg(name)
                  .arg(shortcut));
    }
    // Every window starts with one connection, DB2INST1 @ SAMPLE, so actions that need a current
    // connection are enabled.
    TfrmMain &Create()
    {
        main = std::make_unique<TfrmMain>();
        context = new FakeContext("DB2INST1", "SAMPLE");
        main->AddChildWindow(context);
        return *main;
    }
    // Collects items up to the first separator, which is the generated part of a menu before its
    // fixed items.
    QStringList Items(QMenu *menu)
    {
        QStringList items;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                break;
            items << a->text();
        }
        return items;
    }
    // An editor in a child window, focused.
    template <class W> W *Focused(W *widget)
    {
        // The widget is placed in a new child window; the main window is shown and activated and
        // the widget focused, and processEvents lets focus settle before it is checked.
        auto *child = new FakeChild(context, "EDIT");
        auto *layout = new QVBoxLayout(child);
        layout->addWidget(widget);
        main->AddChildWindow(child);
        main->show();
        QApplication::setActiveWindow(main.get());
        widget->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), widget);
        return widget;
    }
    // After a modal box the focus goes back to the editor, as the window
    // system does when the main window is active again.
    void Refocus(QWidget *widget)
    {
        QApplication::processEvents();
        // Deferred deletes remove the closed box before focus is set back on the editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        widget->setFocus();
        QApplication::processEvents();
    }
};

// Files with a too-new version or unreadable content still get an item, with number 0. Number 0
// comes first here, by name: C, D, E. The order among equal numbers depends on the whole list: B,
// A becomes A, B once F is added.
TEST_F(MainWindowEdit, UserCommandMenuFollowsTheExchangePass)
{
    Command("A", 1);
    Command("B", 1);
    Command("C", 0, 0x4000 | 'K');
    Write("USERCMD/D.cmd", "<ZODOC ZODOC-VERSION=\"3\"><USERCMD SEQ=\"5\"/></ZODOC>"); // too new: number 0
    Write("USERCMD/E.cmd", "not xml");
    TfrmMain &w = Create();
    EXPECT_EQ(Items(w.UserCommandMenu()), QStringList({"C", "D", "E", "B", "A"}));
    // The first item, C, takes its stored code as Ctrl+K.
    EXPECT_EQ(w.UserCommandMenu()->actions()[0]->shortcut(), QKeySequence("Ctrl+K"));
    // The setup action stays last, after the generated items.
    EXPECT_EQ(w.UserCommandMenu()->actions().last(), w.Action("actToolCommandSetup"));

    // Index 3 is B in the order above, and triggering it runs B on the current connection.
    w.UserCommandMenu()->actions()[3]->trigger();
    EXPECT_EQ(context->calls.last(), "USERCMD B");

    // Rebuilt after the command editor closes; object lists copy the menu.
    RegisterActionHandler("actToolCommandSetup", [this](TzoContextWindow *) { Command("F", 0); });
    // Enabling is worked out again now that the setup action has a handler.
    w.UpdateDatabaseActions();
    const int before = context->menuRefreshes;
    w.Action("actToolCommandSetup")->trigger();
    EXPECT_EQ(Items(w.UserCommandMenu()), QStringList({"C", "D", "E", "F", "A", "B"}));
    // The open object list is told once to refresh its copy of the menu.
    EXPECT_EQ(context->menuRefreshes, before + 1);
    UnregisterActionHandler("actToolCommandSetup");
}

// Report items are ordered by name, and each item's data holds a tag worked out from TYPE and
// OUTPUTTYPE. TABLE with output 1 gives 2, VIEW with 0 gives 1, and OBJECT with 1 and the unknown
// PACKAGE with 0 both give 0.
TEST_F(MainWindowEdit, ReportMenuTagsAndEnabling)
{
    const char *def = "<ZODOC ZODOC-VERSION=\"2\"><XLSDEF TYPE=\"%1\" OUTPUTTYPE=\"%2\"/></ZODOC>";
    Write("xlsdef/表定義.def", QString(def).arg("TABLE").arg(1));
    Write("xlsdef/一覧.def", QString(def).arg("OBJECT").arg(1));
    Write("xlsdef/view.def", QString(def).arg("VIEW").arg(0));
    Write("xlsdef/odd.def", QString(def).arg("PACKAGE").arg(0));
    TfrmMain &w = Create();
    QStringList tags;
    for (QAction *a : w.ReportMenu()->actions()) {
        if (a->isSeparator())
            break;
        tags << a->text() + "=" + a->data().toString();
    }
    EXPECT_EQ(tags, QStringList({"odd=0", "view=1", "一覧=0", "表定義=2"}));
    // Enabling is decided when the menu is about to show; with nothing selected, item 0 is
    // disabled.
    QMetaObject::invokeMethod(w.ReportMenu(), "aboutToShow");
    EXPECT_FALSE(w.ReportMenu()->actions()[0]->isEnabled());
    context->selected = 2;
    QMetaObject::invokeMethod(w.ReportMenu(), "aboutToShow");
    // Item 3 is 表定義. With two objects selected it is enabled, and the trigger reaches the
    // connection with the definition's name.
    ASSERT_TRUE(w.ReportMenu()->actions()[3]->isEnabled());
    w.ReportMenu()->actions()[3]->trigger();
    EXPECT_EQ(context->calls.last(), "REPORT 表定義 2");
}

// A key already held by an earlier action is not given to a later one. The later action is left
// with no key, and one warning names both actions.
TEST_F(MainWindowEdit, ShortcutClaimedTwiceStaysWithTheFirstAction)
{
    ActionShortcuts()["actViewSQL"] = QKeySequence("Ctrl+F");       // actEditFind comes first
    ActionShortcuts()["actToolOption"] = QKeySequence("Ctrl+M");    // the macro item's own key comes first
    Command("Mine", 1, 0x4000 | 'G');                                 // actEditJump has Ctrl+G
    // The same claims are stored in the settings file the window reads at start.
    Registry().OpenKey("\\Software\\Halvex\\ZEPH\\SHORTCUT");
    Registry().WriteString("ViewSQL", "Ctrl+F");
    Registry().WriteString("ToolOption", "Ctrl+M");
    Registry().CloseKey();
    TfrmMain &w = Create();
    EXPECT_EQ(w.Action("actEditFind")->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_TRUE(w.Action("actViewSQL")->shortcut().isEmpty());
    EXPECT_EQ(w.Action("actEditMacroExec")->shortcut(), QKeySequence("Ctrl+M"));
    EXPECT_TRUE(w.Action("actToolOption")->shortcut().isEmpty());
    EXPECT_EQ(w.Action("actEditJump")->shortcut(), QKeySequence("Ctrl+G"));
    // The user command's Ctrl+G loses to actEditJump, so the command item has no key.
    EXPECT_TRUE(w.UserCommandMenu()->actions()[0]->shortcut().isEmpty());
    const QStringList warnings = w.ShortcutWarnings();
    // One warning is given per refused claim: ViewSQL, ToolOption and Mine, in that order.
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_TRUE(warnings[0].contains("「検索」") && warnings[0].contains("「SQL実行」")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[2].contains("「Mine」"));
    // The stored shortcuts are left as the user set them.
    EXPECT_EQ(ActionShortcuts().value("actViewSQL"), QKeySequence("Ctrl+F"));
}

// Edit actions act on whichever widget has focus: a line edit, the line edit of an editable combo
// box, or a table, where select all selects every row.
TEST_F(MainWindowEdit, StandardCommandsGoToTheFocusedWidget)
{
    TfrmMain &w = Create();
    auto *edit = Focused(new QLineEdit("select name"));
    w.Action("actEditSelectAll")->trigger();
    EXPECT_EQ(edit->selectedText(), "select name");
    w.Action("actEditUpperCase")->trigger();
    EXPECT_EQ(edit->text(), "SELECT NAME");
    // Case changes touch only the selection, here the first six characters.
    edit->setSelection(0, 6);
    w.Action("actEditLowerCase")->trigger();
    EXPECT_EQ(edit->text(), "select NAME");
    // Delete removes the selected "select", and undo brings back the text from before it.
    w.Action("actEditDelete")->trigger();
    EXPECT_EQ(edit->text(), " NAME");
    w.Action("actEditUndo")->trigger();
    EXPECT_EQ(edit->text(), "select NAME");

    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->setEditText("abc");
    Focused(combo);
    combo->lineEdit()->selectAll();
    w.Action("actEditUpperCase")->trigger();
    EXPECT_EQ(combo->currentText(), "ABC");

    auto *grid = Focused(new QTableWidget(3, 2));
    w.Action("actEditSelectAll")->trigger();
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 3);
}

// Formatting is refused when any line is longer than 10000 characters. 10001 gives a message and
// leaves the text unchanged, while exactly 10000 is formatted. The formatter hook wraps its input
// in angle brackets so the formatted span can be seen.
TEST_F(MainWindowEdit, FormatRefusesOverlongLines)
{
    SetSqlFormatter([](const QString &sql) { return "<" + sql + ">"; });
    TfrmMain &w = Create();
    auto *editor = Focused(new FakeEditor);
    struct Case {
        int length;
        bool formatted;
    } cases[] = {{10001, false}, {10000, true}};
    for (const auto &c : cases) {
        const QString text = "select 1\n" + QString(c.length, 'x');
        editor->setPlainText(text);
        QString message;
        // Only the refused case shows a box, so only that case arms the answer.
        if (!c.formatted)
            AnswerMessage(&message);
        w.Action("actEditFormat")->trigger();
        Refocus(editor);
        if (c.formatted) {
            EXPECT_EQ(editor->toPlainText(), "<" + text + ">");
        } else {
            EXPECT_EQ(message, "1行の文字数が10000文字を超えているため、整形できません。");
            EXPECT_EQ(editor->toPlainText(), text);
        }
    }
    // A selection widens to whole lines.
    editor->setPlainText("a\nselect b\nc");
    editor->SetSelection(1, 3, 1, 5);
    w.Action("actEditFormat")->trigger();
    EXPECT_EQ(editor->toPlainText(), "a\n<select b>\nc");
}

TEST_F(MainWindowEdit, FindNextJumpAndMacro)
{
    TfrmMain &w = Create();
    auto *editor = Focused(new FakeEditor);
    editor->setPlainText("select a\nfrom t\nwhere a = 1");
    editor->SetSelection(0, 0, 0, 0);
    // The search state is shared by find next, the find dialog and replace all.
    w.SearchState().text = "A";
    w.SearchState().matchCase = false;
    // Without case matching, "A" matches the first "a" after the cursor, in "select a".
    w.Action("actEditFindNext")->trigger();
    EXPECT_EQ(editor->SelectedText(), "a");
    w.SearchState().matchCase = true;
    QString message;
    AnswerMessage(&message);
    // With case matching, no "A" is found, and the message names the search text.
    w.Action("actEditFindNext")->trigger();
    EXPECT_EQ(message, "検索文字列 A は見つかりませんでした。");
    Refocus(editor);

    // The find dialog takes the selection and searches the editor it came from.
    editor->SetSelection(2, 0, 2, 5);
    w.Action("actEditFind")->trigger();
    auto *find = w.findChild<TfrmFind *>("frmFind");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->findChild<QLineEdit *>("txtFind")->text(), "where");
    find->findChild<QLineEdit *>("txtFind")->setText("t");
    find->findChild<QCheckBox *>("chkCase")->setChecked(true);
    editor->SetSelection(0, 0, 0, 0);
    find->findChild<QPushButton *>("btnFindNext")->click();
    // Searching from the start with case matching, "t" is first found in "select", at offset 5.
    EXPECT_EQ(editor->textCursor().selectionStart(), 5); // "selec[t]"
    find->close();
    Refocus(editor);

    // Replace all.
    w.SearchState() = TzoSearchState{"a", "b", true, true};
    ASSERT_EQ(QApplication::focusWidget(), editor);
    w.ReplaceAll();
    EXPECT_EQ(editor->toPlainText(), "select b\nfrom t\nwhere b = 1");

    WhenModal([](QWidget *dlg) {
        dlg->findChild<QLineEdit *>("txtValue")->setText("3");
        ClickButton(dlg, "OK");
    });
    // Jump line numbers count from 1, so 3 lands on block 2; 4 is past the last line and gives a
    // message.
    w.Action("actEditJump")->trigger();
    Refocus(editor);
    EXPECT_EQ(editor->textCursor().blockNumber(), 2);
    message.clear();
    WhenModal([&message](QWidget *dlg) {
        dlg->findChild<QLineEdit *>("txtValue")->setText("4");
        ClickButton(dlg, "OK");
        // The answer is armed inside the dialog callback, so it answers the box that follows the
        // dialog.
        AnswerMessage(&message);
    });
    w.Action("actEditJump")->trigger();
    EXPECT_EQ(message, "指定行 4 は見つかりませんでした。");
    Refocus(editor);

    EXPECT_FALSE(w.Action("actEditMacroExec")->isEnabled() && editor->HasMacro());
    w.Action("actEditMacroSave")->trigger();
    // The first trigger starts recording and the second stops it; the caption always names the
    // next step.
    EXPECT_EQ(w.Action("actEditMacroSave")->text(), "マクロ記録終了");
    w.Action("actEditMacroSave")->trigger();
    EXPECT_EQ(w.Action("actEditMacroSave")->text(), "マクロ記録開始");
    ASSERT_TRUE(w.Action("actEditMacroExec")->isEnabled());
    w.Action("actEditMacroExec")->trigger();
    EXPECT_EQ(editor->plays, 1);
    w.Action("actEditComment")->trigger();
    EXPECT_EQ(editor->comments, 1);
}

// Opening a definition queries the object's schema and types, then opens windows from the rows
// returned. Of the three rows here, two lead to open calls, each using the OpenMode option as its
// mode.
TEST_F(MainWindowEdit, DefinitionFromTheEditorOpensEachObjectFound)
{
    TfrmMain &w = Create();
    auto *editor = Focused(new FakeEditor);
    context->rows = {{"APP", "TABLE"}, {"APP", "TABLE PARTITION"}, {"APP", "INDEX"}};
    editor->setPlainText("select * from app.staff");
    // Columns 14 to 23 select "app.staff"; the name and schema reach the query upper-cased.
    editor->SetSelection(0, 14, 0, 23);
    Option.OpenMode = 2;
    w.Action("actEditOpen")->trigger();
    ASSERT_EQ(context->calls.size(), 3);
    // Routines are found by their own name (OBJECTOWNERS lists their specific names).
    EXPECT_EQ(context->calls[0], "QUERY SELECT TRIM(OBJECTSCHEMA), OBJECTTYPE FROM SYSIBMADM.OBJECTOWNERS WHERE "
                                 "OBJECTNAME = :NAME AND TRIM(OBJECTSCHEMA) = :OWNER AND OBJECTTYPE NOT IN ('FUNCTION', "
                                 "'PROCEDURE', 'METHOD') UNION SELECT DISTINCT TRIM(ROUTINESCHEMA), CASE ROUTINETYPE WHEN "
                                 "'P' THEN 'PROCEDURE' ELSE 'FUNCTION' END FROM SYSCAT.ROUTINES WHERE ROUTINENAME = :NAME "
                                 "AND TRIM(ROUTINESCHEMA) = :OWNER AND ROUTINETYPE IN ('F', 'P') NAME=STAFF OWNER=APP");
    EXPECT_EQ(context->calls[1], "OPEN 45 APP.STAFF mode 2 top 0");
    EXPECT_EQ(context->calls[2], "OPEN 46 APP.STAFF mode 2 top 0");
    // Without a schema the connection's user is the owner.
    editor->SetSelection(0, 18, 0, 23);
    w.Action("actEditOpen")->trigger();
    EXPECT_TRUE(context->calls[3].endsWith("NAME=STAFF OWNER=DB2INST1"));
}

// Stored codes keep modifiers in high bits: 0x4000 Ctrl, 0x2000 Shift, 0x8000 Alt. Key codes such
// as 0x72 for F3, 0x2E for Del and 0xBD for "-" sit in the low bits. Both directions are checked,
// and 0 is no key.
TEST(MainWindowShortcutCodes, StoredCodesRoundTrip)
{
    struct Case {
        int code;
        const char *key;
    } cases[] = {{0, ""}, {0x4000 | 'K', "Ctrl+K"}, {0x2000 | 0x72, "Shift+F3"}, {0x2E, "Del"},
                 {0x4000 | 0xBD, "Ctrl+-"}, {0x8000 | 0x4000 | '1', "Ctrl+Alt+1"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ShortcutFromCode(c.code).toString(QKeySequence::PortableText), c.key) << c.code;
        EXPECT_EQ(ShortcutToCode(QKeySequence(c.key)), c.code) << c.key;
    }
}
} // namespace
