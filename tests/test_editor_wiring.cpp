// The editor as the program wires it into the main window: the format action
// with the stored format options, the editor option action, the editor menu.
#include "mainwindow_fakes.h"

#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/editoroptions.h"
#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "app/core/reservedwords.h"
#include "app/mainwindow.h"
#include "app/shortcuts.h"
#include "editor/ui/editoroptiondialog.h"
#include "editor/ui/editorservices.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"
#include "sql/sqlformatter.h"

#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
class EditorWiring : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedRegistry;
    TFormatOption savedFormat = FormatOption;
    TzoEditorOptions savedEditor = EditorOptions;
    QStringList savedWords = ReserveWordList;
    std::unique_ptr<TfrmMain> main;
    FakeContext *context = nullptr;

    void SetUp() override
    {
        savedRegistry = Registry().Settings().fileName();
        SetRegistryFile(dir.filePath("zeph.ini"));
        ResetActionShortcuts();
        SetStartupCommandLine(TzoCommandLine());
        // The editor's part of the program services only: the others would
        // stay registered for the tests that follow.
        InstallEditorServices();
        main = std::make_unique<TfrmMain>();
        context = new FakeContext("DB2INST1", "SAMPLE");
        main->AddChildWindow(context);
    }
    void TearDown() override
    {
        main.reset();
        SetSqlFormatter(nullptr);
        UnregisterActionHandler("actToolEditorOption");
        SetLogonDialog(nullptr);
        ResetActionShortcuts();
        SetRegistryFile(savedRegistry);
        FormatOption = savedFormat;
        EditorOptions = savedEditor;
        ReserveWordList = savedWords;
        prpEditor.ApplyToAll();
    }
    // An editor in a child window of the main window, focused.
    TzoMemo *FocusedEditor()
    {
        auto *child = new FakeChild(context, "SQL");
        auto *memo = new TzoMemo;
        (new QVBoxLayout(child))->addWidget(memo);
        main->AddChildWindow(child);
        main->show();
        QApplication::setActiveWindow(main.get());
        memo->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), memo);
        return memo;
    }
    void Refocus(QWidget *widget)
    {
        QApplication::processEvents();
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
        widget->setFocus();
        QApplication::processEvents();
    }
};
} // namespace

TEST_F(EditorWiring, FormatActionUsesTheStoredOptions)
{
    TzoMemo *memo = FocusedEditor();
    QAction *format = main->Action("actEditFormat");
    ASSERT_TRUE(format->isEnabled());

    FormatOption.CommaPos = 1; // as the option dialog would have stored it
    memo->setText("select a, b from t where a = 1");
    format->trigger();
    EXPECT_EQ(memo->text(), "SELECT A,\n       B\n  FROM T\n WHERE A = 1");

    // A selection of whole lines: only those lines; the line after the
    // selection end is not touched, and one undo brings everything back.
    FormatOption.CommaPos = 0;
    const QString text = "-- keep\nselect x, y\nfrom u\nselect z from v";
    memo->setText(text);
    memo->SetSelection(1, 2, 3, 0);
    format->trigger();
    EXPECT_EQ(memo->text(), "-- keep\nSELECT X\n      ,Y\n  FROM U\nselect z from v");
    memo->EditUndo();
    EXPECT_EQ(memo->text(), text);

    // The 10,000-character line rule.
    const QString longLine = "select 1\n" + QString(10001, 'x');
    memo->setText(longLine);
    memo->SetSelection(0, 0, 0, 0);
    QString message;
    AnswerMessage(&message);
    format->trigger();
    Refocus(memo);
    EXPECT_EQ(message, "1行の文字数が10000文字を超えているため、整形できません。");
    EXPECT_EQ(memo->text(), longLine);
}

TEST_F(EditorWiring, EditorOptionActionAppliesToEveryEditorAndSaves)
{
    TzoMemo *first = FocusedEditor();
    TzoMemo *second = FocusedEditor();
    QAction *action = main->Action("actToolEditorOption");
    main->UpdateDatabaseActions();
    ASSERT_TRUE(action->isEnabled());

    WhenModal([](QWidget *w) {
        auto *dlg = qobject_cast<TfrmEditorOption *>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QSpinBox *>("txtTabSize")->setValue(3);
        dlg->AddWord("ZZWIRED");
        ClickButton(dlg, "OK");
    });
    action->trigger();
    for (TzoMemo *memo : {first, second}) {
        EXPECT_EQ(memo->tabWidth(), 3);
        EXPECT_TRUE(memo->ReservedWords().contains("ZZWIRED"));
    }
    // In the store at once, not only when the program ends.
    TzoRegistry stored(dir.filePath("zeph.ini"));
    stored.OpenKey("\\Software\\Halvex\\ZEPH\\EDITOR");
    EXPECT_EQ(stored.ReadIntDef("TabSize", 0), 3);
    stored.OpenKey("\\Software\\Halvex\\ZEPH\\RESERVE");
    EXPECT_TRUE(stored.GetValueNames().contains("ZZWIRED"));
}

TEST_F(EditorWiring, EditorsShowTheMainWindowsEditorMenu)
{
    FocusedEditor();
    EXPECT_EQ(prpEditor.PopupMenu(), main->EditorPopupMenu());
}
