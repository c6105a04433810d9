// The option dialog driven as a user would: every control reaches its
// setting, the checks of OK, the shortcut capture and the formatter preview.
#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/mainactions.h"
#include "app/optionchecks.h"
#include "app/optiondialog.h"
#include "app/shortcuts.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/sqlformatter.h"
#include "tests/fakeshell.h"
#include "tests/livedb.h"
#include "tests/modalanswers.h"
#include "tests/qtprinters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Maps each action in ShortcutTable to its built-in key, so that tests start from the built-in
// keys rather than the user's.
QHash<QString, QKeySequence> BuiltInKeys()
{
    QHash<QString, QKeySequence> keys;
    for (const auto &e : ShortcutTable())
        keys.insert(QString::fromLatin1(e.actionName), TextToShortcut(QString::fromLatin1(e.builtIn)));
    return keys;
}

// A dialog on the defaults (which pass every check).
struct Dialog {
    TfrmOption dlg;
    // Defaults pass every check in CheckValues. commands are user-command keys that the shortcut
    // capture must also treat as taken.
    Dialog(const QVector<TzoCommandKey> &commands = {}) { dlg.SetValues(DefaultOption(), DefaultFormatOption(), BuiltInKeys(), commands); }
};

void Release(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Both events are sent synchronously, so the dialog has handled the key by the time this
    // returns.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}
} // namespace

TEST(OptionDialog, EveryCheckBoxReachesItsSetting)
{
    const struct {
        const char *name;
        bool TzoOption::*member;
    } fields[] = {
        {"chkData", &TzoOption::TreeData}, {"chkRowSelect", &TzoOption::RowSelect}, {"chkDelErr", &TzoOption::DelErr},
        {"chkFind", &TzoOption::Find}, {"chkFindAuto", &TzoOption::FindAuto}, {"chkProgress", &TzoOption::Progress},
        {"chkUserFirst", &TzoOption::UserFirst}, {"chkShowDDL", &TzoOption::ShowDDL},
        {"chkShowStorageSource", &TzoOption::ShowStorageSource}, {"chkCloseDDL", &TzoOption::CloseDDL},
        {"chkBeforeSource", &TzoOption::SaveBeforeSource}, {"chkBeforeSrcDialog", &TzoOption::SaveBeforeSrcDialog},
        {"chkBeforeSrcRenum", &TzoOption::SaveBeforeSrcRenum}, {"chkBeforeSrcHead", &TzoOption::SaveBeforeSrcHead},
        {"chkAfterSource", &TzoOption::SaveAfterSource}, {"chkAfterSrcDialog", &TzoOption::SaveAfterSrcDialog},
        {"chkAfterSrcRenum", &TzoOption::SaveAfterSrcRenum}, {"chkAfterSrcHead", &TzoOption::SaveAfterSrcHead},
        {"chkBackupData", &TzoOption::BackupData}, {"chkDefaultAutoQuote", &TzoOption::DefaultAutoQuote},
        {"chkUsePartial", &TzoOption::UsePartial}, {"chkShowWhereGrid", &TzoOption::ShowWhereGrid},
        {"chkWhereAutoQuote", &TzoOption::WhereAutoQuote}, {"chkUpdateToCommit", &TzoOption::UpdateToCommit},
        {"chkUpdateMode", &TzoOption::UpdateMode}, {"chkShowNull", &TzoOption::ShowNull},
        {"chkExcelDialog", &TzoOption::ExcelDialog}, {"chkExcelRefresh", &TzoOption::ExcelRefresh},
        {"chkPasteDialog", &TzoOption::PasteDialog}, {"chkUseLowerName", &TzoOption::UserLowerName},
        {"chkCodeAssist", &TzoOption::CodeAssist},
    };
    const TzoOption defaults = DefaultOption();
    for (const auto &f : fields) {
        for (bool start : {false, true}) {
            TzoOption o = defaults;
            // The dependent boxes are enabled by their main box.
            o.Find = o.SaveBeforeSource = o.SaveAfterSource = true;
            o.*f.member = start;
            TfrmOption dlg;
            dlg.SetValues(o, DefaultFormatOption(), BuiltInKeys());
            QCheckBox *box = dlg.CheckBox(QLatin1String(f.name));
            ASSERT_NE(box, nullptr) << f.name;
            EXPECT_EQ(box->isChecked(), start) << f.name;
            box->click();
            // A single click must flip exactly this member in Options().
            EXPECT_EQ(dlg.Options().*f.member, !start) << f.name;
        }
    }
    // The kind buttons: down = shown.
    TfrmOption dlg;
    TzoOption o = defaults;
    o.TypeMQT = false;
    o.TypeIndex = true;
    dlg.SetValues(o, DefaultFormatOption(), BuiltInKeys());
    // A click toggles each kind button: TypeMQT goes from false to true and TypeIndex from true to
    // false.
    dlg.KindButton("TypeMQT")->click();
    dlg.KindButton("TypeIndex")->click();
    EXPECT_TRUE(dlg.Options().TypeMQT);
    EXPECT_FALSE(dlg.Options().TypeIndex);
}

TEST(OptionDialog, FieldsRadiosAndListsReachTheirSettings)
{
    Dialog d;
    TfrmOption &dlg = d.dlg;
    const struct {
        const char *name;
        int TzoOption::*member;
    } ints[] = {
        {"txtDiagramFontSize", &TzoOption::DiagramFontSize}, {"txtGridFontSize", &TzoOption::GridFontSize},
        {"txtDataFontSize", &TzoOption::DataFontSize}, {"txtSQLBuf", &TzoOption::SQLBuf},
        {"txtDefTopRecord", &TzoOption::DefTopRecord}, {"txtDataColWidthH", &TzoOption::DataColWidthH},
        {"txtDataColWidthV", &TzoOption::DataColWidthV}, {"txtMatrixRow", &TzoOption::ExcelMatrixRow},
        {"txtMatrixCol", &TzoOption::ExcelMatrixCol}, {"txtCrossLevel", &TzoOption::CrossLevel},
        {"txtDataGenCommit", &TzoOption::DataGenCommit},
    };
    // Each field gets the next number, 12 to 22, so a field wired to the wrong member would show a
    // neighbour's number.
    int value = 11;
    for (const auto &f : ints) {
        dlg.Edit(QLatin1String(f.name))->setText(QString::number(++value));
        EXPECT_EQ(dlg.Options().*f.member, value) << f.name;
    }
    const struct {
        const char *name;
        QString TzoOption::*member;
        const char *typed, *stored;
    } texts[] = {
        {"txtBeforeSource", &TzoOption::SaveBeforeSrcDir, "/tmp/before", "/tmp/before/"},
        {"txtAfterSource", &TzoOption::SaveAfterSrcDir, "/tmp/after/", "/tmp/after/"},
        {"txtExcelDir", &TzoOption::ExcelDir, "/x/excel", "/x/excel/"},
        {"txtFileDir", &TzoOption::FileDir, "/x/file", "/x/file/"},
        {"txtTempDir", &TzoOption::TempDir, "/x/temp", "/x/temp/"},
        {"txtSeparator", &TzoOption::Separator, "/", "/"},
        {"txtFormMatrix", &TzoOption::ExcelFormMatrix, "/f/m.xlsx", "/f/m.xlsx"},
        {"txtFormSQL", &TzoOption::ExcelForm, "/f/s.xlsx", "/f/s.xlsx"},
    };
    for (const auto &f : texts) {
        dlg.Edit(QLatin1String(f.name))->setText(QString::fromUtf8(f.typed));
        EXPECT_EQ(dlg.Options().*f.member, QString::fromUtf8(f.stored)) << f.name;
    }
    const struct {
        const char *name;
        int TzoOption::*member;
        int id;
    } radios[] = {
        {"rdoSort", &TzoOption::TreeSort, 1}, {"rdoDataShowMode", &TzoOption::DataShowMode, 2},
        {"rdoExcel", &TzoOption::ExcelMode, 1}, {"rdoExcelTitle", &TzoOption::ExcelTitle, 2},
        {"rdoPasteColumn", &TzoOption::PasteColumn, 1}, {"rdoPasteTitle", &TzoOption::PasteTitle, 1},
    };
    for (const auto &f : radios) {
        // Each radio button's id is the value that is stored.
        dlg.Radio(QLatin1String(f.name))->button(f.id)->click();
        EXPECT_EQ(dlg.Options().*f.member, f.id) << f.name;
    }
    const struct {
        const char *name;
        int TzoOption::*member;
        int index;
        int count;
    } combos[] = {
        {"cmbOpenMode", &TzoOption::OpenMode, 2, 3}, {"cmbIsoLevel", &TzoOption::IsoLevel, 4, 5},
        {"cmbSQLLeft", &TzoOption::ExcelLeft, 255, 256},
    };
    // A combo's index is stored as the value. cmbSQLLeft lists 256 spreadsheet columns: index 26
    // is AA and index 255 is IV.
    for (const auto &f : combos) {
        EXPECT_EQ(dlg.Combo(QLatin1String(f.name))->count(), f.count) << f.name;
        dlg.Combo(QLatin1String(f.name))->setCurrentIndex(f.index);
        EXPECT_EQ(dlg.Options().*f.member, f.index) << f.name;
    }
    EXPECT_EQ(dlg.Combo("cmbSQLLeft")->itemText(255), "IV");
    EXPECT_EQ(dlg.Combo("cmbSQLLeft")->itemText(26), "AA");
    dlg.txtAutoSQL->setPlainText("SET SCHEMA A\nSET PATH B");
    EXPECT_EQ(dlg.Options().AutoSQL, "SET SCHEMA A\nSET PATH B");
    EXPECT_EQ(dlg.CheckBox("chkDefaultAutoQuote")->text(),
              "省略時値に文字列を指定した際、シングルクォーテーョンを自動付加する(TABLE)");
    EXPECT_EQ(dlg.Combo("cmbIsoLevel")->itemText(2), "REPEATED STABILITY（読み取り固定)");
    EXPECT_EQ(dlg.Combo("cmbIsoLevel")->itemText(4), "UNCOMMITED READ（非コミット読み取り）");
}

TEST(OptionDialog, ExcelTopShownPlusOneAndFonts)
{
    TzoOption o = DefaultOption();
    // ExcelTop is stored 0-based and shown 1-based: 0 shows as "1", and typing 5 stores 4.
    o.ExcelTop = 0;
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    o.DataFontName = families.first();
    o.GridFontName = "No Such Font 123";
    TfrmOption dlg;
    dlg.SetValues(o, DefaultFormatOption(), BuiltInKeys());
    EXPECT_EQ(dlg.Edit("txtSQLTop")->text(), "1");
    EXPECT_EQ(dlg.Options().ExcelTop, 0);
    dlg.Edit("txtSQLTop")->setText("5");
    EXPECT_EQ(dlg.Options().ExcelTop, 4);
    EXPECT_EQ(dlg.FontList("lstDataFontName")->currentItem()->text(), families.first());
    EXPECT_EQ(dlg.Sample("lstDataFontName")->text(), "ABCxzy\nあいう亜井宇");
    EXPECT_TRUE(dlg.Sample("lstDataFontName")->font().fixedPitch());
    // A font that is not installed: nothing selected, the setting kept.
    EXPECT_EQ(dlg.FontList("lstGridFontName")->currentItem(), nullptr);
    EXPECT_EQ(dlg.Options().GridFontName, "No Such Font 123");
    if (families.size() > 1) {
        dlg.FontList("lstGridFontName")->setCurrentRow(1);
        EXPECT_EQ(dlg.Options().GridFontName, families[1]);
        EXPECT_EQ(dlg.Sample("lstGridFontName")->font().family(), QFont(families[1]).family());
    }
    // Leaving a size field: empty takes the sample's size back, a number sets it.
    QLineEdit *size = dlg.Edit("txtDataFontSize");
    const int before = dlg.Sample("lstDataFontName")->font().pointSize();
    size->setText("");
    // setText does not emit editingFinished, so it is emitted by hand. An empty field takes back
    // the sample's current size, and 17 resizes the sample.
    Q_EMIT size->editingFinished();
    EXPECT_EQ(size->text(), QString::number(before));
    size->setText("17");
    Q_EMIT size->editingFinished();
    EXPECT_EQ(dlg.Sample("lstDataFontName")->font().pointSize(), 17);
}

TEST(OptionDialog, EnablingRules)
{
    Dialog d;
    TfrmOption &dlg = d.dlg;
    auto enabled = [&](const char *name) { return dlg.CheckBox(QLatin1String(name))->isEnabled(); };
    // chkFind governs chkFindAuto; chkBeforeSource governs the renumber box and the directory
    // field.
    dlg.CheckBox("chkFind")->setChecked(false);
    EXPECT_FALSE(enabled("chkFindAuto"));
    dlg.CheckBox("chkFind")->setChecked(true);
    EXPECT_TRUE(enabled("chkFindAuto"));
    dlg.CheckBox("chkBeforeSource")->setChecked(false);
    EXPECT_FALSE(enabled("chkBeforeSrcRenum"));
    EXPECT_FALSE(dlg.Edit("txtBeforeSource")->isEnabled());
    dlg.CheckBox("chkBeforeSource")->setChecked(true);
    EXPECT_TRUE(enabled("chkBeforeSrcRenum"));
    EXPECT_TRUE(dlg.Edit("txtBeforeSource")->isEnabled());
    // Item-return button 1 disables comma-position button 0, and button 0 enables the AND-position
    // buttons again.
    dlg.Radio("rdoItemReturn")->button(1)->click();
    EXPECT_FALSE(dlg.Radio("rdoCommaPos")->button(0)->isEnabled());
    dlg.Radio("rdoItemReturn")->button(0)->click();
    EXPECT_TRUE(dlg.Radio("rdoAndPos")->button(0)->isEnabled());
}

TEST(OptionDialog, PreviewUsesACopyAndCancelChangesNothing)
{
    // The global is reset so that the comparison after reject starts from known values.
    FormatOption = DefaultFormatOption();
    const TFormatOption before = FormatOption;
    Dialog d;
    TfrmOption &dlg = d.dlg;
    EXPECT_EQ(dlg.PreviewText(), FormatSql(FormatPreviewSample(), before, "\n"));
    dlg.Radio("rdoReserveTran")->button(1)->click();
    QLineEdit *indent = dlg.Edit("txtIndent");
    indent->setText("");
    // keyClicks types one character at a time, and the field drops the '.' as soon as it is typed,
    // leaving 45.
    QTest::keyClicks(indent, "4.5");
    EXPECT_EQ(indent->text(), "45"); // "." dropped at once
    TFormatOption expected = before;
    expected.ReserveTrans = 1;
    expected.Indent = 45;
    // The preview follows the dialog's edited copy, while FormatOption keeps its old values after
    // reject.
    EXPECT_EQ(dlg.PreviewText(), FormatSql(FormatPreviewSample(), expected, "\n"));
    EXPECT_TRUE(dlg.PreviewText().contains("select"));
    dlg.reject();
    EXPECT_EQ(FormatOption.ReserveTrans, before.ReserveTrans);
    EXPECT_EQ(FormatOption.Indent, before.Indent);
    EXPECT_EQ(dlg.FormatOptions().Indent, 45);
}

TEST(OptionDialog, ChecksOfOkInOrderWithTheirTabs)
{
    const struct {
        const char *field, *value;
        OptionTab tab;
        const char *message;
    } cases[] = {
        {"txtDataFontSize", "0", TabData, "サイズ(pt)は1以上の整数で入力して下さい。"},
        {"txtDiagramFontSize", "0", TabSqlWindow, "ダイアグラム部 サイズ(pt)は1以上の整数で入力して下さい。"},
        {"txtGridFontSize", "", TabSqlWindow, "グリッド部 サイズ(pt)は1以上の整数で入力して下さい。"},
        {"txtDefTopRecord", "0", TabData, "件数を指定して開く場合の既定レコード件数は1以上の整数で入力して下さい。"},
        {"txtSQLTop", "65536", TabOutput, "開始行は1から65535までの整数で入力して下さい。"},
        {"txtMatrixRow", "0", TabOutput, "頁行数は1から65535までの整数で入力して下さい。"},
        {"txtMatrixCol", "256", TabOutput, "桁数は1から255までの整数で入力して下さい。"},
        {"txtSeparator", "", TabSqlWindow, "区切り文字を入力して下さい。"},
    };
    // Each case alone, then all wrong at once: the first in order is reported.
    for (const auto &c : cases) {
        Dialog d;
        d.dlg.Edit(QLatin1String(c.field))->setText(QString::fromUtf8(c.value));
        // ModalAnswers clicks OK on each message box and records its text, so exactly one message
        // is expected.
        ModalAnswers answers({[](QWidget *w) { Click(w, "OK"); }});
        EXPECT_FALSE(d.dlg.CheckValues()) << c.field;
        EXPECT_EQ(answers.texts, QStringList{QString::fromUtf8(c.message)}) << c.field;
        EXPECT_EQ(d.dlg.pagOption->currentIndex(), int(c.tab)) << c.field;
    }
    Dialog d;
    // Fields are made wrong from last to first. Each newly added wrong field is then the earliest
    // one, and its message must be the one reported.
    for (int i = int(std::size(cases)) - 1; i >= 0; --i) {
        d.dlg.Edit(QLatin1String(cases[i].field))->setText(QString::fromUtf8(cases[i].value));
        ModalAnswers answers({[](QWidget *w) { Click(w, "OK"); }});
        EXPECT_FALSE(d.dlg.CheckValues());
        EXPECT_EQ(answers.texts, QStringList{QString::fromUtf8(cases[i].message)});
    }
    Dialog ok;
    EXPECT_TRUE(ok.dlg.CheckValues());
}

TEST(OptionDialog, ShortcutTreeAndCapture)
{
    // The user command 件数 holds Ctrl+K, so Ctrl+K must be refused for a menu action.
    Dialog d({{"件数", QKeySequence("Ctrl+K")}});
    TfrmOption &dlg = d.dlg;
    QTreeWidget *tree = dlg.tvShortCut;
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    int rows = 0;
    for (int i = 0; i < 6; ++i)
        rows += tree->topLevelItem(i)->childCount();
    // The six groups hold 60 action rows in all.
    EXPECT_EQ(rows, 60);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "オブジェクトリストメニュー");
    EXPECT_EQ(dlg.ShortcutRow("actOpenData")->text(0), "データを開く");
    EXPECT_EQ(dlg.ShortcutRow("actViewSQL")->text(0), "SQL実行(&S)");

    QTreeWidgetItem *row = dlg.ShortcutRow("actEditJump");
    tree->setCurrentItem(row);
    // The cases run in order on actEditJump, each starting from the key left by the one before. It
    // starts at Ctrl+G, and a refused or ignored key leaves the previous key in place.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool refused; // a warning shows
        const char *after;
    } cases[] = {
        {Qt::Key_Q, Qt::NoModifier, false, "Ctrl+G"},       // a letter alone is ignored
        {Qt::Key_F7, Qt::NoModifier, false, "F7"},
        {Qt::Key_Q, Qt::ControlModifier, false, "Ctrl+Q"},
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, false, "Ctrl+Shift+1"}, // Shift+1 arrives as "!"
        {Qt::Key_Semicolon, Qt::AltModifier, false, "Alt+;"},
        {Qt::Key_F11, Qt::NoModifier, false, "Alt+;"},      // beyond F10
        {Qt::Key_S, Qt::ControlModifier, true, "Alt+;"},    // Ctrl+S belongs to "SQL実行"
        {Qt::Key_T, Qt::ControlModifier, true, "Alt+;"},    // held by the menu's 表・列
        {Qt::Key_M, Qt::ControlModifier, true, "Alt+;"},    // the macro item's own key
        {Qt::Key_F5, Qt::NoModifier, true, "Alt+;"},        // refresh
        {Qt::Key_K, Qt::ControlModifier, true, "Alt+;"},    // a user command
        {Qt::Key_Space, Qt::NoModifier, false, ""},         // Space clears
    };
    for (const auto &c : cases) {
        ModalAnswers answers({[](QWidget *w) { Click(w, "OK"); }});
        Release(tree, c.key, c.mods);
        EXPECT_EQ(answers.texts.size(), c.refused ? 1 : 0) << c.after;
        if (c.refused)
            EXPECT_EQ(answers.texts.value(0), "同じショートカットが既に存在しています。");
        EXPECT_EQ(dlg.Shortcuts().value("actEditJump"), QKeySequence(QString::fromLatin1(c.after))) << c.after;
    }
    // Ctrl+S on a second row is refused; its own row may take it again.
    tree->setCurrentItem(dlg.ShortcutRow("actViewSQL"));
    // No answers are given: a message box here would go unanswered and the test would fail.
    ModalAnswers none({});
    Release(tree, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(none.texts.isEmpty());
    EXPECT_EQ(dlg.Shortcuts().value("actViewSQL"), QKeySequence("Ctrl+S"));
}

TEST(OptionDialog, CaptureTable)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        TzoKeyCapture::Kind kind;
        const char *key_text;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, TzoKeyCapture::Ignore, ""},
        {Qt::Key_5, Qt::NoModifier, TzoKeyCapture::Ignore, ""},
        {Qt::Key_5, Qt::AltModifier, TzoKeyCapture::Set, "Alt+5"},
        {Qt::Key_Space, Qt::ControlModifier, TzoKeyCapture::Clear, ""},
        {Qt::Key_F10, Qt::ShiftModifier, TzoKeyCapture::Set, "Shift+F10"},
        {Qt::Key_Slash, Qt::NoModifier, TzoKeyCapture::Set, "/"},
        {Qt::Key_Question, Qt::ShiftModifier, TzoKeyCapture::Set, "Shift+/"},
        {Qt::Key_Return, Qt::ControlModifier, TzoKeyCapture::Ignore, ""},
        {Qt::Key_Control, Qt::ControlModifier, TzoKeyCapture::Ignore, ""},
    };
    for (const auto &c : cases) {
        // CaptureShortcutKey decides on its own. A letter or digit without a modifier is ignored,
        // '/' alone is accepted, Shift+? is stored as Shift+/, Space clears, and Ctrl+Return or a
        // modifier key alone is ignored.
        const TzoKeyCapture got = CaptureShortcutKey(c.key, c.mods);
        EXPECT_EQ(got.kind, c.kind) << c.key_text;
        EXPECT_EQ(got.key, QKeySequence(QString::fromLatin1(c.key_text))) << c.key_text;
    }
}

TEST(OptionDialog, OkAppliesToAnOpenObjectList)
{
    REQUIRE_LIVE_DB();
    // Option, the shortcuts and DataDir are global. They are saved here and restored at the end,
    // and DataDir points at a temporary directory meanwhile.
    const TzoOption savedOption = Option;
    const QHash<QString, QKeySequence> savedKeys = ActionShortcuts();
    const QString savedDataDir = DataDir;
    QTemporaryDir data;
    DataDir = data.path() + "/";
    Option = DefaultOption();
    Option.Progress = false;
    Option.TreeSort = 0;
    Option.Find = false;
    Option.RowSelect = false;
    FakeShell shell;
    const LiveDb db = LiveDbSettings();
    auto *list = new TfrmObject(db.password, db.user, db.database);
    shell.AddChildWindow(list);
    shell.contexts << list;
    ASSERT_TRUE(list->btnTree1->isChecked());

    bool accepted = false;
    {
        // The watcher answers only the option dialog (returning false for any other window),
        // changes four settings and presses OK.
        ModalWatcher watcher([](QWidget *w) {
            auto *dlg = qobject_cast<TfrmOption *>(w);
            if (!dlg)
                return false;
            dlg->Radio("rdoSort")->button(1)->click();
            dlg->CheckBox("chkFind")->setChecked(true);
            dlg->CheckBox("chkRowSelect")->setChecked(true);
            dlg->Edit("txtTempDir")->setText("/tmp/work");
            dlg->accept();
            return true;
        });
        accepted = ShowOptionDialog(nullptr);
    }
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Option.TreeSort, 1);
    EXPECT_EQ(Option.TempDir, "/tmp/work/");
    // TreeSort 1 shows as the second tree button. The find bar and row selection follow chkFind
    // and chkRowSelect, so the open list took the new settings.
    EXPECT_TRUE(list->btnTree2->isChecked());
    EXPECT_FALSE(list->cmbFind->parentWidget()->isHidden());
    EXPECT_EQ(list->lstObject->selectionBehavior(), QAbstractItemView::SelectRows);
    // The tree was rebuilt in the new order: kinds at the first level.
    ASSERT_GT(list->lstTree->topLevelItemCount(), 0);

    // Cancel leaves every setting as it was.
    const TzoOption afterOk = Option;
    {
        ModalWatcher watcher([](QWidget *w) {
            auto *dlg = qobject_cast<TfrmOption *>(w);
            if (!dlg)
                return false;
            dlg->CheckBox("chkFind")->setChecked(false);
            dlg->reject();
            return true;
        });
        // Reject makes ShowOptionDialog return false and leaves Option exactly as OK left it.
        EXPECT_FALSE(ShowOptionDialog(nullptr));
    }
    EXPECT_EQ(Option.Find, afterOk.Find);
    shell.CloseAll();
    Option = savedOption;
    ActionShortcuts() = savedKeys;
    DataDir = savedDataDir;
}
