/*
 * Builds the option dialog with eight tabs. Make* helpers create its controls and register each
 * one by object name in hashes, and static tables pair those names with TzoOption and
 * TFormatOption members through member pointers. SetValues copies settings into the controls and
 * keeps the originals. Options, FormatOptions and Shortcuts read the controls back over those
 * copies, so members without a control pass through unchanged. Live handlers keep enabling, the
 * format preview and the font samples in step, and an event filter turns key releases on the
 * shortcut tree into bindings. OK validates with CheckOptionInput, and ShowOptionDialog writes
 * accepted results back to the global settings.
 */
#include "app/optiondialog.h"
#include "app/core/actionhandlers.h"
#include "app/core/folders.h"
#include "app/optionchecks.h"
#include "app/shortcuts.h"
#include "app/usermenus.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/sqlformatter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// SetValues and Options read and write every entry of the table below, so each name needs a page
// that creates its check box through MakeCheck. The caption is looked up by that name.
struct OptBoolField {
    const char *name;
    bool TzoOption::*member;
    const char *caption;
};
const OptBoolField OptBoolFields[] = {
    {"chkData", &TzoOption::TreeData, "オブジェクト固有の詳細情報を表示する"},
    {"chkRowSelect", &TzoOption::RowSelect, "オブジェクト選択時、行全体を反転する"},
    {"chkDelErr", &TzoOption::DelErr, "オブジェクト一括削除時のエラーを無視する"},
    {"chkFind", &TzoOption::Find, "絞り込み検索機能を表示する"},
    {"chkFindAuto", &TzoOption::FindAuto, "総称検索を行う ( LIKE '%検索値%' )"},
    {"chkProgress", &TzoOption::Progress, "一覧表示中の途中経過を表示する"},
    {"chkUserFirst", &TzoOption::UserFirst, "接続ユーザーを一番最初に表示する"},
    {"chkShowDDL", &TzoOption::ShowDDL, "定義変更時に実行される DDL 文を表示する"},
    {"chkShowStorageSource", &TzoOption::ShowStorageSource, "SQL文に領域情報を含める"},
    {"chkCloseDDL", &TzoOption::CloseDDL, "定義変更時にエラーが発生しなかった場合、自動で DDL 実行画面を閉じる"},
    {"chkBeforeSource", &TzoOption::SaveBeforeSource, "変更前のソースを保存する"},
    {"chkBeforeSrcDialog", &TzoOption::SaveBeforeSrcDialog, "ダイアログ表示"},
    {"chkBeforeSrcRenum", &TzoOption::SaveBeforeSrcRenum, "自動採番"},
    {"chkBeforeSrcHead", &TzoOption::SaveBeforeSrcHead, "修正履歴"},
    {"chkAfterSource", &TzoOption::SaveAfterSource, "変更後のソースを保存する"},
    {"chkAfterSrcDialog", &TzoOption::SaveAfterSrcDialog, "ダイアログ表示"},
    {"chkAfterSrcRenum", &TzoOption::SaveAfterSrcRenum, "自動採番"},
    {"chkAfterSrcHead", &TzoOption::SaveAfterSrcHead, "修正履歴"},
    {"chkBackupData", &TzoOption::BackupData, "テーブル再作成時に、データ退避テーブルを作成する"},
    {"chkDefaultAutoQuote", &TzoOption::DefaultAutoQuote,
     "省略時値に文字列を指定した際、シングルクォーテーョンを自動付加する(TABLE)"},
    {"chkUsePartial", &TzoOption::UsePartial, "文字選択された範囲のSQLのみを実行する"},
    {"chkClpTerminator", &TzoOption::ClpTerminator, "区切り文字を文末の終端文字として扱う (db2 -td 形式)"},
    {"chkShowWhereGrid", &TzoOption::ShowWhereGrid, "抽出条件・ソート順設定画面を予め開いておく"},
    {"chkWhereAutoQuote", &TzoOption::WhereAutoQuote, "抽出条件に文字列を指定した際、シングルクォーテーョンを自動付加する"},
    {"chkUpdateToCommit", &TzoOption::UpdateToCommit, "データ編集時に自動的に COMMIT する"},
    {"chkUpdateMode", &TzoOption::UpdateMode, "初期状態をデータ編集可能にする"},
    {"chkShowNull", &TzoOption::ShowNull, "NULL値を表示する"},
    {"chkExcelDialog", &TzoOption::ExcelDialog, "標準ダイアログを使用する"},
    {"chkExcelRefresh", &TzoOption::ExcelRefresh, "最新のデータを読み直してから出力する"},
    {"chkPasteDialog", &TzoOption::PasteDialog, "出力時に確認ダイアログを表示する"},
    {"chkUseLowerName", &TzoOption::UserLowerName, "英小文字のオブジェクト名を使用可能にする"},
    {"chkCodeAssist", &TzoOption::CodeAssist, "各種エディット時にコード補完を行う"},
};

// The setting name also forms the button name, "btn" plus setting, and keys m_kinds. kind is
// passed to MainImage only to choose the icon.
struct OptKindField {
    const char *setting;
    bool TzoOption::*member;
    const char *hint;
    int kind;
};
const OptKindField OptKindFields[] = {
    {"TypeTable", &TzoOption::TypeTable, "テーブル", 45},     {"TypeIndex", &TzoOption::TypeIndex, "インデックス", 46},
    {"TypeView", &TzoOption::TypeView, "ビュー", 47},         {"TypeProc", &TzoOption::TypeProc, "プロシージャ", 51},
    {"TypeFunc", &TzoOption::TypeFunc, "ファンクション", 52}, {"TypeType", &TzoOption::TypeType, "タイプ", 55},
    {"TypeAlias", &TzoOption::TypeAlias, "エイリアス", 60},   {"TypeConst", &TzoOption::TypeConst, "制約", 66},
    {"TypeTrigger", &TzoOption::TypeTrigger, "トリガー", 57}, {"TypeSeq", &TzoOption::TypeSeq, "シーケンス", 58},
    {"TypeMQT", &TzoOption::TypeMQT, "MQT", 61},
};

// Numbers kept as text fields (the font sizes too: the leave rule needs an empty field).
struct OptIntField {
    const char *name;
    int TzoOption::*member;
};
// SetValues fills these with QString::number. Options reads them back with toInt, which yields 0
// for empty or unparsable text.
const OptIntField OptIntFields[] = {
    {"txtDiagramFontSize", &TzoOption::DiagramFontSize}, {"txtGridFontSize", &TzoOption::GridFontSize},
    {"txtDataFontSize", &TzoOption::DataFontSize},       {"txtSQLBuf", &TzoOption::SQLBuf},
    {"txtDefTopRecord", &TzoOption::DefTopRecord},       {"txtDataColWidthH", &TzoOption::DataColWidthH},
    {"txtDataColWidthV", &TzoOption::DataColWidthV},     {"txtMatrixRow", &TzoOption::ExcelMatrixRow},
    {"txtMatrixCol", &TzoOption::ExcelMatrixCol},       {"txtCrossLevel", &TzoOption::CrossLevel},
    {"txtDataGenCommit", &TzoOption::DataGenCommit},
};

struct OptTextField {
    const char *name;
    QString TzoOption::*member;
    bool folder; // gets a trailing slash on OK
};
const OptTextField OptTextFields[] = {
    {"txtBeforeSource", &TzoOption::SaveBeforeSrcDir, true}, {"txtAfterSource", &TzoOption::SaveAfterSrcDir, true},
    {"txtSeparator", &TzoOption::Separator, false},          {"txtExcelDir", &TzoOption::ExcelDir, true},
    {"txtFormMatrix", &TzoOption::ExcelFormMatrix, false},   {"txtFormSQL", &TzoOption::ExcelForm, false},
    {"txtFileDir", &TzoOption::FileDir, true},               {"txtTempDir", &TzoOption::TempDir, true},
    {"txtLegacyEncoding", &TzoOption::LegacyEncoding, false},
};

// A radio member stores the id of the checked button, and ids follow the order of the items given
// to MakeRadio.
struct OptRadioField {
    const char *name;
    int TzoOption::*member;
};
const OptRadioField OptRadioFields[] = {
    {"rdoSort", &TzoOption::TreeSort},          {"rdoDataShowMode", &TzoOption::DataShowMode},
    {"rdoExcel", &TzoOption::ExcelMode},        {"rdoExcelTitle", &TzoOption::ExcelTitle},
    {"rdoPasteColumn", &TzoOption::PasteColumn}, {"rdoPasteTitle", &TzoOption::PasteTitle},
};
// Combo boxes reuse the radio struct; the member stores the current index.
const OptRadioField OptComboFields[] = {
    {"cmbOpenMode", &TzoOption::OpenMode}, {"cmbIsoLevel", &TzoOption::IsoLevel}, {"cmbSQLLeft", &TzoOption::ExcelLeft},
};

struct OptFormatRadio {
    const char *name;
    int TFormatOption::*member;
};
const OptFormatRadio OptFormatRadios[] = {
    {"rdoItemReturn", &TFormatOption::ItemReturn}, {"rdoReserveTran", &TFormatOption::ReserveTrans},
    {"rdoItemTran", &TFormatOption::ItemTrans},    {"rdoCommaPos", &TFormatOption::CommaPos},
    {"rdoAndPos", &TFormatOption::AndPos},         {"rdoReservePos", &TFormatOption::ReservePos},
};

// Pairs each font list with its size field. The size itself is written and read through
// OptIntFields; this table carries the family name.
struct OptFontField {
    const char *list, *size;
    QString TzoOption::*name;
    int TzoOption::*sizeMember;
};
const OptFontField OptFontFields[] = {
    {"lstDiagramFontName", "txtDiagramFontSize", &TzoOption::DiagramFontName, &TzoOption::DiagramFontSize},
    {"lstGridFontName", "txtGridFontSize", &TzoOption::GridFontName, &TzoOption::GridFontSize},
    {"lstDataFontName", "txtDataFontSize", &TzoOption::DataFontName, &TzoOption::DataFontSize},
};

struct OptShortcutGroup {
    const char *caption;
    std::vector<const char *> actions;
};
// Built on first use. Group order and action order here are the tree's order on the key page.
const std::vector<OptShortcutGroup> &OptShortcutGroups()
{
    static const std::vector<OptShortcutGroup> groups = {
        {"ファイルメニュー", {"actDBCommit", "actDBRollback", "actDBLogon", "actDBLogoff", "actFileExit"}},
        {"編集メニュー",
         {"actEditUndo", "actEditRedo", "actEditCut", "actEditCopy", "actEditPaste", "actEditDelete",
          "actEditSelectAll", "actEditSelectMode", "actEditFind", "actEditFindNext", "actEditFindPrev",
          "actEditReplace", "actEditJump", "actEditFormat", "actEditComment", "actEditUpperCase",
          "actEditLowerCase", "actEditIndentF", "actEditIndentR", "actEditMacroSave", "actEditMacroExec",
          "actEditOpen"}},
        {"オブジェクトリストメニュー",
         {"actNew", "actOpen", "actOpenDefine", "actOpenSource", "actOpenData", "actOpenDataTop", "actExec",
          "actScript", "actPrint", "actSynonym", "actCross", "actMatrix", "actGrant", "actAnalyze", "actDelete",
          "actGrep"}},
        {"表示メニュー", {"actViewSQL", "actViewScript", "actViewTemplate"}},
        {"管理メニュー",
         {"actAdminUser", "actAdminStorage", "actAdminSession", "actAdminLock", "actAdminDatabase",
          "actAdminBackup", "actAdminRestore"}},
        {"ツールメニュー",
         {"actToolCommandSetup", "actToolReportSetup", "actViewComp", "actToolIndexAdviser", "actToolOption",
          "actToolEditorOption", "actToolScriptOption"}},
    };
    return groups;
}

// Main window actions are looked up first; any other name falls back to the object list's action
// captions.
QString OptActionCaption(const QString &name)
{
    if (const TzoActionInfo *info = FindMainAction(name))
        return QString::fromUtf8(info->caption);
    return ObjectActionCaption(name);
}

// Mixes Latin letters with Japanese characters, so the sample shows how a font renders both.
const char OptSampleText[] = "ABCxzy\nあいう亜井宇";
// A role of its own. Column 0 stores the action name under it and column 1 the shortcut in
// portable text, apart from the displayed text.
constexpr int OptActionRole = Qt::UserRole + 1;
} // namespace

// A fixed statement that UpdatePreview formats with the current settings.
QString FormatPreviewSample()
{
    return QStringLiteral("/* 表示サンプル */\nBEGIN SELECT S01.COL01, S01.COL02 FROM SAMPLE01 S01, SMAPLE02 S02 WHERE "
                          "S01.COL01 = S02.COL1 AND S01.COL2 IS NOT NULL GROUP BY COL1 HAVING COL1 > 1 AND COL2 IS "
                          "NOT NULL ORDER BY COL1, COL2 DESC; END;");
}

// Tabs are added in OptionTab order. CheckValues and SetValues use the enum values as tab indexes,
// so the two orders must match.
TfrmOption::TfrmOption(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    auto *layout = new QVBoxLayout(this);
    pagOption = new QTabWidget(this);
    pagOption->setObjectName(QStringLiteral("pagOption"));
    pagOption->addTab(ObjectListPage(), QStringLiteral("オブジェクトリスト"));
    pagOption->addTab(DefinitionPage(), QStringLiteral("定義情報"));
    pagOption->addTab(SqlPage(), QStringLiteral("SQL実行"));
    pagOption->addTab(DataPage(), QStringLiteral("データ"));
    pagOption->addTab(FormatPage(), QStringLiteral("整形出力"));
    pagOption->addTab(KeyPage(), QStringLiteral("キー操作"));
    pagOption->addTab(OutputPage(), QStringLiteral("外部出力"));
    pagOption->addTab(DetailPage(), QStringLiteral("詳細設定"));
    layout->addWidget(pagOption);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    QPushButton *help = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    // Help is enabled only when an actHelp handler is registered. F1 clicks the button, and
    // clicking a disabled button does nothing.
    help->setEnabled(FindActionHandler(QStringLiteral("actHelp")) != nullptr);
    // OK goes through the accept override, which validates before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded([this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, Guarded([] {
        if (const TzoActionHandler *handler = FindActionHandler(QStringLiteral("actHelp")))
            (*handler)(nullptr);
    }));
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, help, &QPushButton::click);
    layout->addWidget(buttons);
    // Defaults fill the controls at once, with no command keys, until a caller passes real values
    // to SetValues.
    SetValues(DefaultOption(), DefaultFormatOption(), {});
    resize(720, 600);
}

// --- Control makers ---

QCheckBox *TfrmOption::MakeCheck(QWidget *parent, const char *name)
{
    // Captions come from OptBoolFields. A name missing from that table gets an empty caption.
    QString caption;
    for (const OptBoolField &f : OptBoolFields)
        if (qstrcmp(f.name, name) == 0)
            caption = QString::fromUtf8(f.caption);
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    m_checks.insert(QLatin1String(name), c);
    return c;
}

QLineEdit *TfrmOption::MakeEdit(QWidget *parent, const char *name, bool numeric)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (numeric) {
        // Numeric fields accept only digits up to 999999999, so negative values cannot be typed.
        e->setValidator(new QIntValidator(0, 999999999, e));
        e->setMaximumWidth(90);
    }
    m_edits.insert(QLatin1String(name), e);
    return e;
}

QWidget *TfrmOption::MakeRadio(QWidget *parent, const char *name, const QString &caption, const QStringList &items)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    // Button ids are 0..n-1 in item order. They are the values the option members store.
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch();
    // The group box carries the radio name, which lets UpdateEnabling find it with findChild.
    m_radios.insert(QLatin1String(name), group);
    return box;
}

QComboBox *TfrmOption::MakeCombo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    m_combos.insert(QLatin1String(name), c);
    return c;
}

// Creates a font list with the system's families, a sample label named after the list plus
// "Sample", and a numeric size field. All three hashes use the list name as key. Choosing a family
// redraws the sample, and leaving the size field runs FontSizeLeft.
QWidget *TfrmOption::MakeFontBox(QWidget *parent, const QString &caption, const char *list, const char *size)
{
    auto *box = new QGroupBox(caption, parent);
    auto *grid = new QGridLayout(box);
    auto *fonts = new QListWidget(box);
    fonts->setObjectName(QLatin1String(list));
    fonts->addItems(QFontDatabase::families());
    fonts->setMinimumHeight(90);
    auto *sample = new QLabel(QString::fromUtf8(OptSampleText), box);
    sample->setObjectName(QLatin1String(list) + QStringLiteral("Sample"));
    sample->setFrameShape(QFrame::Panel);
    sample->setFrameShadow(QFrame::Sunken);
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumSize(160, 70);
    QLineEdit *sizeEdit = MakeEdit(box, size, true);
    grid->addWidget(fonts, 0, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("サイズ(pt)"), box), 0, 1);
    grid->addWidget(sizeEdit, 0, 2);
    grid->addWidget(sample, 1, 1, 2, 2);
    const QString key = QLatin1String(list);
    m_fontLists.insert(key, fonts);
    m_samples.insert(key, sample);
    m_sampleSizes.insert(key, sizeEdit);
    connect(fonts, &QListWidget::currentRowChanged, this, Guarded([this, key] { ShowFontSample(key); }));
    connect(sizeEdit, &QLineEdit::editingFinished, this, Guarded([this, key, sizeEdit] { FontSizeLeft(key, sizeEdit); }));
    return box;
}

// The edit and its "..." button share one row widget. UpdateEnabling disables the edit's parent to
// switch both at once.
QWidget *TfrmOption::MakePathRow(QWidget *parent, const char *name, bool folder, const QString &title)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLineEdit *edit = MakeEdit(row, name, false);
    auto *button = new QToolButton(row);
    button->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this,
            Guarded([this, edit, folder, title] { ChoosePath(edit, folder, title); }));
    return row;
}

// --- Pages ---

QWidget *TfrmOption::ObjectListPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // chkFindAuto is indented under chkFind, and its enabling follows chkFind through
    // UpdateEnabling.
    for (const char *name : {"chkData", "chkRowSelect", "chkDelErr", "chkFind"})
        layout->addWidget(MakeCheck(page, name));
    QCheckBox *findAuto = MakeCheck(page, "chkFindAuto");
    auto *indent = new QHBoxLayout;
    indent->addSpacing(20);
    indent->addWidget(findAuto);
    layout->addLayout(indent);
    auto *kinds = new QGroupBox(QStringLiteral("表示するオブジェクトタイプ"), page);
    auto *kindLayout = new QHBoxLayout(kinds);
    for (const OptKindField &k : OptKindFields) {
        auto *b = new QToolButton(kinds);
        b->setObjectName(QStringLiteral("btn") + QLatin1String(k.setting));
        b->setCheckable(true);
        b->setIcon(MainImage(k.kind));
        b->setToolTip(QString::fromUtf8(k.hint));
        b->setAutoRaise(true);
        kindLayout->addWidget(b);
        m_kinds.insert(QLatin1String(k.setting), b);
    }
    kindLayout->addStretch();
    layout->addWidget(kinds);
    layout->addWidget(MakeCheck(page, "chkProgress"));
    layout->addWidget(MakeCheck(page, "chkUserFirst"));
    layout->addWidget(MakeRadio(page, "rdoSort", QStringLiteral("ツリー順序"),
                                {QStringLiteral("スキーマ → オブジェクトタイプ 順"), QStringLiteral("オブジェクトタイプ → スキーマ 順")}));
    layout->addStretch();
    connect(CheckBox("chkFind"), &QCheckBox::toggled, this, Guarded([this] { UpdateEnabling(); }));
    return page;
}

QWidget *TfrmOption::DefinitionPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("各種オブジェクト定義画面の、共通設定を入力します。"), page));
    auto *open = new QHBoxLayout;
    open->addWidget(new QLabel(QStringLiteral("初期表示タブ"), page));
    open->addWidget(MakeCombo(page, "cmbOpenMode",
                              {QStringLiteral("定義情報"), QStringLiteral("ソース情報"), QStringLiteral("データ")}));
    open->addStretch();
    layout->addLayout(open);
    for (const char *name : {"chkShowDDL", "chkShowStorageSource", "chkCloseDDL"})
        layout->addWidget(MakeCheck(page, name));
    // Each source group has a main check, three sub-options and an output folder row. The label is
    // named after the folder field plus "Label", which UpdateEnabling finds through the last part
    // of its list.
    auto sourceGroup = [this, page, layout](const char *main, const char *dialog, const char *renum, const char *head,
                                            const char *dir) {
        layout->addWidget(MakeCheck(page, main));
        auto *row = new QHBoxLayout;
        row->addSpacing(20);
        for (const char *name : {dialog, renum, head})
            row->addWidget(MakeCheck(page, name));
        row->addStretch();
        layout->addLayout(row);
        auto *dirRow = new QHBoxLayout;
        dirRow->addSpacing(20);
        auto *label = new QLabel(QStringLiteral("出力先"), page);
        label->setObjectName(QLatin1String(dir) + QStringLiteral("Label"));
        dirRow->addWidget(label);
        dirRow->addWidget(MakePathRow(page, dir, true, QStringLiteral("出力先を選択して下さい。")), 1);
        layout->addLayout(dirRow);
        connect(CheckBox(QLatin1String(main)), &QCheckBox::toggled, this, Guarded([this] { UpdateEnabling(); }));
    };
    sourceGroup("chkBeforeSource", "chkBeforeSrcDialog", "chkBeforeSrcRenum", "chkBeforeSrcHead", "txtBeforeSource");
    sourceGroup("chkAfterSource", "chkAfterSrcDialog", "chkAfterSrcRenum", "chkAfterSrcHead", "txtAfterSource");
    layout->addWidget(MakeCheck(page, "chkBackupData"));
    layout->addWidget(MakeCheck(page, "chkDefaultAutoQuote"));
    layout->addStretch();
    return page;
}

QWidget *TfrmOption::SqlPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *builder = new QGroupBox(QStringLiteral("SQLビルダ"), page);
    auto *builderLayout = new QVBoxLayout(builder);
    builderLayout->addWidget(MakeFontBox(builder, QStringLiteral(" ダイアグラム部 "), "lstDiagramFontName", "txtDiagramFontSize"));
    builderLayout->addWidget(MakeFontBox(builder, QStringLiteral(" グリッド部 "), "lstGridFontName", "txtGridFontSize"));
    layout->addWidget(builder);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("SQL履歴数"), MakeEdit(page, "txtSQLBuf", true));
    QLineEdit *separator = MakeEdit(page, "txtSeparator", false);
    separator->setMaximumWidth(90);
    form->addRow(QStringLiteral("区切り文字"), separator);
    QLineEdit *encoding = MakeEdit(page, "txtLegacyEncoding", false);
    encoding->setMaximumWidth(120);
    encoding->setToolTip(QStringLiteral("UTF-8 でないファイルを読む文字コード (CP932, EUC-JP など)"));
    form->addRow(QStringLiteral("UTF-8 以外のファイルの文字コード"), encoding);
    layout->addLayout(form);
    layout->addWidget(MakeCheck(page, "chkClpTerminator"));
    layout->addWidget(MakeCheck(page, "chkUsePartial"));
    layout->addStretch();
    return page;
}

QWidget *TfrmOption::DataPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("件数を指定して開く場合の既定レコード件数"), MakeEdit(page, "txtDefTopRecord", true));
    layout->addLayout(top);
    layout->addWidget(MakeFontBox(page, QStringLiteral(" 結果表示 "), "lstDataFontName", "txtDataFontSize"));
    layout->addWidget(MakeRadio(page, "rdoDataShowMode", QStringLiteral("横方向出力時の表示方法"),
                                {QStringLiteral("標準"), QStringLiteral("左寄せ"), QStringLiteral("右寄せ")}));
    auto *widths = new QFormLayout;
    widths->addRow(QStringLiteral("横方向出力時の列幅(字数)"), MakeEdit(page, "txtDataColWidthH", true));
    widths->addRow(QStringLiteral("縦方向出力時の最大列幅(字数)"), MakeEdit(page, "txtDataColWidthV", true));
    layout->addLayout(widths);
    for (const char *name : {"chkShowWhereGrid", "chkWhereAutoQuote", "chkUpdateToCommit", "chkUpdateMode", "chkShowNull"})
        layout->addWidget(MakeCheck(page, name));
    layout->addStretch();
    return page;
}

QWidget *TfrmOption::FormatPage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *indent = new QFormLayout;
    // Not numeric, so the field has no validator. The textEdited handler below filters what is
    // typed.
    QLineEdit *txtIndent = MakeEdit(page, "txtIndent", false);
    txtIndent->setMaximumWidth(60);
    indent->addRow(QStringLiteral("インデント"), txtIndent);
    left->addLayout(indent);
    const QStringList caseItems{QStringLiteral("大文字"), QStringLiteral("小文字"), QStringLiteral("変更しない")};
    const QStringList posItems{QStringLiteral("行頭"), QStringLiteral("行末")};
    left->addWidget(MakeRadio(page, "rdoItemReturn", QStringLiteral("項目の改行"), {QStringLiteral("1行ずつ"), QStringLiteral("なし")}));
    left->addWidget(MakeRadio(page, "rdoReserveTran", QStringLiteral("予約語の変換"), caseItems));
    left->addWidget(MakeRadio(page, "rdoItemTran", QStringLiteral("項目の変換"), caseItems));
    left->addWidget(MakeRadio(page, "rdoCommaPos", QStringLiteral("カンマの位置"), posItems));
    left->addWidget(MakeRadio(page, "rdoAndPos", QStringLiteral("AND(OR)の位置"), posItems));
    left->addWidget(MakeRadio(page, "rdoReservePos", QStringLiteral("予約語の位置"), {QStringLiteral("右揃え"), QStringLiteral("左揃え")}));
    left->addStretch();
    layout->addLayout(left);
    txtFormat = new QPlainTextEdit(page);
    txtFormat->setObjectName(QStringLiteral("txtFormat"));
    txtFormat->setReadOnly(true);
    txtFormat->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFormat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtFormat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtFormat->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(txtFormat, 1);

    // rdoItemReturn decides whether the comma and AND groups are enabled. Any format radio click
    // therefore refreshes the enabling before the preview.
    for (const OptFormatRadio &r : OptFormatRadios)
        connect(Radio(QLatin1String(r.name)), &QButtonGroup::idClicked, this, Guarded([this] {
                    UpdateEnabling();
                    UpdatePreview();
                }));
    // textEdited fires only for user edits, so the setText inside does not re-enter. After dots
    // are removed, the cursor moves back by the number removed; for example "4." with the cursor
    // at 2 becomes "4" with the cursor at 1. The preview is rebuilt only for text that parses and
    // differs from the indent last previewed.
    connect(txtIndent, &QLineEdit::textEdited, this, Guarded([this, txtIndent](const QString &text) {
        const QString clean = IndentWithoutPoint(text);
        if (clean != text) {
            const int pos = txtIndent->cursorPosition();
            txtIndent->setText(clean);
            txtIndent->setCursorPosition(std::max(0, pos - int(text.size() - clean.size())));
        }
        bool ok = false;
        clean.toInt(&ok);
        if (ok && clean != m_lastIndent)
            UpdatePreview();
    }));
    return page;
}

QWidget *TfrmOption::KeyPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("項目を選択し、割り当てたいショートカットキーを入力して下さい。(削除したい場合はSPACEキー)"), page));
    // Column 0 holds captions and stretches; column 1 holds the key at a fixed width of 140.
    tvShortCut = new QTreeWidget(page);
    tvShortCut->setObjectName(QStringLiteral("tvShortCut"));
    tvShortCut->setColumnCount(2);
    tvShortCut->setHeaderHidden(true);
    tvShortCut->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvShortCut->header()->setStretchLastSection(false);
    tvShortCut->header()->resizeSection(1, 140);
    // The selected row white on the menu highlight colour, focus or not.
    QPalette palette = tvShortCut->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    tvShortCut->setPalette(palette);
    // The filter below takes the tree's key events, so shortcut keys bind rows instead of moving
    // in the tree.
    tvShortCut->installEventFilter(this);
    layout->addWidget(tvShortCut);
    return page;
}

QWidget *TfrmOption::OutputPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *excel = new QGroupBox(QStringLiteral(" EXCEL出力 "), page);
    auto *excelLayout = new QVBoxLayout(excel);
    auto *dir = new QFormLayout;
    dir->addRow(QStringLiteral("デフォルトの出力先"), MakePathRow(excel, "txtExcelDir", true, QStringLiteral("出力先を選択して下さい。")));
    excelLayout->addLayout(dir);
    auto *mode = new QHBoxLayout;
    mode->addWidget(MakeRadio(excel, "rdoExcel", QStringLiteral(" 出力方向 "), {QStringLiteral("縦方向"), QStringLiteral("横方向")}));
    mode->addWidget(MakeCheck(excel, "chkExcelDialog"));
    excelLayout->addLayout(mode);
    auto *forms = new QGroupBox(QStringLiteral(" フォームファイル名 "), excel);
    auto *grid = new QGridLayout(forms);
    grid->addWidget(new QLabel(QStringLiteral("マトリックス表"), forms), 0, 0);
    grid->addWidget(MakePathRow(forms, "txtFormMatrix", false, QString()), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("頁行数"), forms), 0, 2);
    grid->addWidget(MakeEdit(forms, "txtMatrixRow", true), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("桁数"), forms), 0, 4);
    grid->addWidget(MakeEdit(forms, "txtMatrixCol", true), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("ＳＱＬ結果"), forms), 1, 0);
    grid->addWidget(MakePathRow(forms, "txtFormSQL", false, QString()), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("開始行"), forms), 1, 2);
    grid->addWidget(MakeEdit(forms, "txtSQLTop", true), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("桁"), forms), 1, 4);
    grid->addWidget(MakeCombo(forms, "cmbSQLLeft", ExcelColumnLetters()), 1, 5);
    grid->setColumnStretch(1, 1);
    excelLayout->addWidget(forms);
    excelLayout->addWidget(MakeCheck(excel, "chkExcelRefresh"));
    const QStringList titles{QStringLiteral("項目名を使用"), QStringLiteral("コメントを使用"), QStringLiteral("出力しない")};
    excelLayout->addWidget(MakeRadio(excel, "rdoExcelTitle", QStringLiteral(" 列タイトル出力 "), titles));
    layout->addWidget(excel);

    auto *clip = new QGroupBox(QStringLiteral(" クリップボード出力 "), page);
    auto *clipLayout = new QVBoxLayout(clip);
    auto *clipRow = new QHBoxLayout;
    clipRow->addWidget(MakeRadio(clip, "rdoPasteColumn", QStringLiteral("項目区切り文字"), {QStringLiteral("タブ"), QStringLiteral("カンマ")}));
    clipRow->addWidget(MakeCheck(clip, "chkPasteDialog"));
    clipLayout->addLayout(clipRow);
    clipLayout->addWidget(MakeRadio(clip, "rdoPasteTitle", QStringLiteral(" 列タイトル出力 "), titles));
    layout->addWidget(clip);

    auto *file = new QGroupBox(QStringLiteral(" ファイル出力 "), page);
    auto *fileLayout = new QFormLayout(file);
    fileLayout->addRow(QStringLiteral("デフォルトの出力先"), MakePathRow(file, "txtFileDir", true, QStringLiteral("出力先を選択して下さい。")));
    layout->addWidget(file);
    layout->addStretch();
    return page;
}

QWidget *TfrmOption::DetailPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral(" その他設定 "), page);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("クロスリファレンス 最大階層"), MakeEdit(box, "txtCrossLevel", true));
    form->addRow(QStringLiteral("作業ファイル作成先"), MakePathRow(box, "txtTempDir", true, QStringLiteral("作業ファイル作成先を選択して下さい。")));
    auto *commit = new QHBoxLayout;
    commit->addWidget(MakeEdit(box, "txtDataGenCommit", true));
    commit->addWidget(new QLabel(QStringLiteral("件ごと"), box));
    commit->addStretch();
    form->addRow(QStringLiteral("データ生成ツール コミット件数"), commit);
    form->addRow(MakeCheck(box, "chkUseLowerName"));
    form->addRow(MakeCheck(box, "chkCodeAssist"));
    form->addRow(QStringLiteral("トランザクション分離レベル"),
                 MakeCombo(box, "cmbIsoLevel",
                           {QStringLiteral("指定しない（データベース既定値）"), QStringLiteral("REPEATABLE READ（反復可能読み取り）"),
                            QStringLiteral("REPEATED STABILITY（読み取り固定)"), QStringLiteral("CURSOR STABILITY（カーソル固定）"),
                            QStringLiteral("UNCOMMITED READ（非コミット読み取り）")}));
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("データベース接続時に以下のSQLを自動実行する"), page));
    txtAutoSQL = new QPlainTextEdit(page);
    txtAutoSQL->setObjectName(QStringLiteral("txtAutoSQL"));
    layout->addWidget(txtAutoSQL, 1);
    return page;
}

// --- Values in and out ---

void TfrmOption::SetValues(const TzoOption &o, const TFormatOption &format, const QHash<QString, QKeySequence> &shortcuts,
                           const QVector<TzoCommandKey> &commands)
{
    // The copies are the base that Options and FormatOptions write the controls over. m_commands
    // feeds the duplicate check in ApplyKey.
    m_option = o;
    m_format = format;
    m_commands = commands;
    pagOption->setCurrentIndex(TabObjectList);
    for (const OptBoolField &f : OptBoolFields)
        CheckBox(QLatin1String(f.name))->setChecked(o.*f.member);
    for (const OptKindField &k : OptKindFields)
        KindButton(QLatin1String(k.setting))->setChecked(o.*k.member);
    for (const OptIntField &f : OptIntFields)
        Edit(QLatin1String(f.name))->setText(QString::number(o.*f.member));
    for (const OptTextField &f : OptTextFields)
        Edit(QLatin1String(f.name))->setText(o.*f.member);
    // button returns null for an id out of range. No button is then checked, and Options keeps the
    // stored value because checkedId stays -1.
    for (const OptRadioField &f : OptRadioFields)
        if (QAbstractButton *b = Radio(QLatin1String(f.name))->button(o.*f.member))
            b->setChecked(true);
    for (const OptRadioField &f : OptComboFields)
        Combo(QLatin1String(f.name))->setCurrentIndex(o.*f.member);
    // ExcelTop is zero-based but shown one-based. For example, ExcelTop 0 is shown as "1", and
    // Options subtracts 1 again.
    Edit(QStringLiteral("txtSQLTop"))->setText(QString::number(o.ExcelTop + 1));
    txtAutoSQL->setPlainText(o.AutoSQL);
    for (const OptFontField &f : OptFontFields) {
        QListWidget *list = FontList(QLatin1String(f.list));
        // MatchFixedString compares the whole name without case.
        const auto found = list->findItems(o.*f.name, Qt::MatchFixedString);
        {
            // Blocking signals stops ShowFontSample from running at each intermediate change; it
            // runs once after the block. Clearing first leaves no current or selected row when the
            // stored font is not found, so Options keeps the stored name.
            const QSignalBlocker block(list);
            list->setCurrentRow(-1);
            list->clearSelection();
            if (!found.isEmpty())
                list->setCurrentItem(found.first());
        }
        if (!found.isEmpty())
            list->scrollToItem(found.first());
        ShowFontSample(QLatin1String(f.list));
    }
    Edit(QStringLiteral("txtIndent"))->setText(QString::number(format.Indent));
    // Seeds the value the indent handler compares against, so retyping the same number does not
    // rebuild the preview.
    m_lastIndent = QString::number(format.Indent);
    for (const OptFormatRadio &r : OptFormatRadios)
        if (QAbstractButton *b = Radio(QLatin1String(r.name))->button(format.*r.member))
            b->setChecked(true);
    // Enabling and the preview run last, after every radio and field they read has been set.
    BuildShortcutTree(shortcuts);
    UpdateEnabling();
    UpdatePreview();
}

TzoOption TfrmOption::Options() const
{
    // Starting from the stored copy keeps members that have no control here.
    TzoOption o = m_option;
    for (const OptBoolField &f : OptBoolFields)
        o.*f.member = CheckBox(QLatin1String(f.name))->isChecked();
    for (const OptKindField &k : OptKindFields)
        o.*k.member = KindButton(QLatin1String(k.setting))->isChecked();
    for (const OptIntField &f : OptIntFields)
        o.*f.member = Edit(QLatin1String(f.name))->text().trimmed().toInt();
    for (const OptTextField &f : OptTextFields) {
        const QString text = Edit(QLatin1String(f.name))->text();
        // Folder fields get a trailing slash from WithSlash; other text is taken as typed.
        o.*f.member = f.folder ? WithSlash(text) : text;
    }
    // A group with nothing checked gives -1 and leaves the member as it was.
    for (const OptRadioField &f : OptRadioFields)
        if (Radio(QLatin1String(f.name))->checkedId() >= 0)
            o.*f.member = Radio(QLatin1String(f.name))->checkedId();
    for (const OptRadioField &f : OptComboFields)
        if (Combo(QLatin1String(f.name))->currentIndex() >= 0)
            o.*f.member = Combo(QLatin1String(f.name))->currentIndex();
    o.ExcelTop = Edit(QStringLiteral("txtSQLTop"))->text().trimmed().toInt() - 1;
    o.AutoSQL = txtAutoSQL->toPlainText();
    for (const OptFontField &f : OptFontFields) {
        const QListWidget *list = FontList(QLatin1String(f.list));
        // The family is replaced only by a current item that is also selected. A font not found in
        // SetValues therefore stays as stored.
        if (list->currentItem() && list->currentItem()->isSelected())
            o.*f.name = list->currentItem()->text();
    }
    return o;
}

TFormatOption TfrmOption::FormatOptions() const
{
    TFormatOption f = m_format;
    bool ok = false;
    // The indent text is trimmed and parsed; text that does not parse keeps m_format's value.
    const int indent = Edit(QStringLiteral("txtIndent"))->text().trimmed().toInt(&ok);
    if (ok)
        f.Indent = indent;
    for (const OptFormatRadio &r : OptFormatRadios)
        if (Radio(QLatin1String(r.name))->checkedId() >= 0)
            f.*r.member = Radio(QLatin1String(r.name))->checkedId();
    return f;
}

QHash<QString, QKeySequence> TfrmOption::Shortcuts() const
{
    QHash<QString, QKeySequence> keys;
    // Every row of every group gives one entry, keyed by action name. The key is rebuilt from the
    // portable text kept in column 1.
    for (int g = 0; g < tvShortCut->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = tvShortCut->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            keys.insert(group->child(i)->data(0, OptActionRole).toString(), TextToShortcut(group->child(i)->data(1, OptActionRole).toString()));
    }
    return keys;
}

// --- Live behaviour ---

void TfrmOption::UpdateEnabling()
{
    CheckBox(QStringLiteral("chkFindAuto"))->setEnabled(CheckBox(QStringLiteral("chkFind"))->isChecked());
    for (const auto &[main, parts] :
         {std::pair<const char *, std::vector<const char *>>{
              "chkBeforeSource", {"chkBeforeSrcDialog", "chkBeforeSrcRenum", "chkBeforeSrcHead", "txtBeforeSource"}},
          std::pair<const char *, std::vector<const char *>>{
              "chkAfterSource", {"chkAfterSrcDialog", "chkAfterSrcRenum", "chkAfterSrcHead", "txtAfterSource"}}}) {
        const bool on = CheckBox(QLatin1String(main))->isChecked();
        for (const char *part : parts) {
            const QString name = QLatin1String(part);
            // The last part of each list is a text field. It is switched through its parent row,
            // and its label is handled below.
            if (QCheckBox *c = CheckBox(name))
                c->setEnabled(on);
            else if (QLineEdit *e = Edit(name))
                e->parentWidget()->setEnabled(on); // the field and its folder button
        }
        if (QLabel *label = findChild<QLabel *>(QLatin1String(parts.back()) + QStringLiteral("Label")))
            label->setEnabled(on);
    }
    // The comma and AND position groups apply only while rdoItemReturn has its first choice
    // checked.
    const bool perLine = Radio(QStringLiteral("rdoItemReturn"))->checkedId() == 0;
    for (const char *name : {"rdoCommaPos", "rdoAndPos"})
        findChild<QGroupBox *>(QLatin1String(name))->setEnabled(perLine);
}

QString TfrmOption::PreviewText() const { return txtFormat->toPlainText(); }

void TfrmOption::UpdatePreview()
{
    // The preview uses the controls' current values and "\n" line ends, and records the indent it
    // used for the handler's comparison.
    const TFormatOption f = FormatOptions();
    m_lastIndent = QString::number(f.Indent);
    txtFormat->setPlainText(FormatSql(FormatPreviewSample(), f, QStringLiteral("\n")));
}

void TfrmOption::ShowFontSample(const QString &list)
{
    QLabel *sample = Sample(list);
    QListWidget *fonts = FontList(list);
    // The family comes from the current list item and the size from the size field when it parses
    // above 0. Otherwise the sample keeps its current values.
    QFont font = sample->font();
    if (fonts->currentItem())
        font.setFamily(fonts->currentItem()->text());
    bool ok = false;
    const int size = m_sampleSizes.value(list)->text().trimmed().toInt(&ok);
    if (ok && size > 0)
        font.setPointSize(size);
    font.setFixedPitch(true);
    sample->setFont(font);
}

void TfrmOption::FontSizeLeft(const QString &list, QLineEdit *size)
{
    QLabel *sample = Sample(list);
    // A cleared field is refilled with the sample's current size; for example, clearing it while
    // the sample is at 9 pt puts back "9". A result of 0 or less leaves the sample's font
    // unchanged.
    const int points = LeftFontSize(size->text(), sample->font().pointSize());
    if (size->text().isEmpty())
        size->setText(QString::number(points));
    if (points > 0) {
        QFont font = sample->font();
        font.setPointSize(points);
        sample->setFont(font);
    }
}

void TfrmOption::ChoosePath(QLineEdit *edit, bool folder, const QString &title)
{
    // A folder picker starts at the field's text. Cancelling returns an empty string and leaves
    // the field as it was.
    if (folder) {
        const QString dir = QFileDialog::getExistingDirectory(this, title, edit->text());
        if (!dir.isEmpty())
            edit->setText(dir);
        return;
    }
    QString start = edit->text();
    // Trailing slashes and backslashes are removed from the start path before the file picker
    // receives it.
    while (start.endsWith(QLatin1Char('/')) || start.endsWith(QLatin1Char('\\')))
        start.chop(1);
    const QString file = QFileDialog::getOpenFileName(this, QString(), start,
                                                      QStringLiteral("Excelファイル (*.xlsx);;すべてのファイル (*)"));
    if (!file.isEmpty())
        edit->setText(file);
}

// --- Shortcuts ---

void TfrmOption::BuildShortcutTree(const QHash<QString, QKeySequence> &shortcuts)
{
    tvShortCut->clear();
    for (const OptShortcutGroup &g : OptShortcutGroups()) {
        auto *group = new QTreeWidgetItem(tvShortCut, {QString::fromUtf8(g.caption)});
        for (const char *action : g.actions) {
            const QString name = QLatin1String(action);
            // Column 1 shows the key in the platform's native form, converted through the portable
            // text, while the portable text itself is kept under OptActionRole for Shortcuts and
            // ApplyKey.
            const QString text = ShortcutToText(shortcuts.value(name));
            auto *row = new QTreeWidgetItem(group, {OptActionCaption(name), QKeySequence(text, QKeySequence::PortableText).toString(QKeySequence::NativeText)});
            row->setData(0, OptActionRole, name);
            row->setData(1, OptActionRole, text);
        }
        group->setExpanded(true);
    }
}

// Returns the first row whose stored action name matches, or null when none does.
QTreeWidgetItem *TfrmOption::ShortcutRow(const QString &actionName) const
{
    for (int g = 0; g < tvShortCut->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = tvShortCut->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, OptActionRole).toString() == actionName)
                return group->child(i);
    }
    return nullptr;
}

bool TfrmOption::ApplyKey(QTreeWidgetItem *row, int key, Qt::KeyboardModifiers modifiers)
{
    // Group rows store no action name, so keys on them are ignored.
    if (!row || row->data(0, OptActionRole).toString().isEmpty())
        return false;
    const TzoKeyCapture capture = CaptureShortcutKey(key, modifiers);
    if (capture.kind == TzoKeyCapture::Ignore)
        return false;
    const QString action = row->data(0, OptActionRole).toString();
    // Only a new key is checked for clashes; clearing always succeeds. The claims combine the
    // tree's current keys with the user command keys. On a clash a warning is shown and the row
    // keeps its old key.
    if (capture.kind == TzoKeyCapture::Set) {
        // Everything the main window binds counts, not only the rows here.
        const std::vector<TzoShortcutClaim> claims = MainShortcutClaims(Shortcuts(), m_commands);
        if (ClaimOfKey(claims, capture.key, action)) {
            ShowMessageBoxFmt(QStringLiteral("同じ%1が既に存在しています。"), {QStringLiteral("ショートカット")},
                              MB::OK | MB::IconWarning);
            return false;
        }
    }
    // For Clear, the key is a default-constructed sequence, so the row shows empty native text.
    // The return value is true only when the row changed.
    const QString text = ShortcutToText(capture.key);
    row->setData(1, OptActionRole, text);
    row->setText(1, capture.key.toString(QKeySequence::NativeText));
    return true;
}

// For keys the tree captures, and for F1, ShortcutOverride is accepted. That keeps window
// shortcuts, including the dialog's F1 help, from firing, and returning false lets the key still
// reach the tree. Their press and release are then consumed so the tree does not act on them. A
// binding is applied only on a release that is not auto-repeated, and it uses the modifiers still
// held at that moment.
bool TfrmOption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvShortCut) {
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool f1 = key->key() == Qt::Key_F1;
            const bool captured = CaptureShortcutKey(key->key(), key->modifiers()).kind != TzoKeyCapture::Ignore;
            if (type == QEvent::ShortcutOverride) {
                // The tree takes the keys it captures; F1 opens no help here.
                if (f1 || captured)
                    event->accept();
                return false;
            }
            if (type == QEvent::KeyRelease && !key->isAutoRepeat())
                Guard([&] { ApplyKey(tvShortCut->currentItem(), key->key(), key->modifiers()); });
            if (f1 || captured)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- OK ---

bool TfrmOption::CheckValues()
{
    // Gathers the nine field texts that CheckOptionInput tests. Other numeric fields are not part
    // of it.
    TzoOptionCheckInput in;
    in.dataFontSize = Edit(QStringLiteral("txtDataFontSize"))->text();
    in.diagramFontSize = Edit(QStringLiteral("txtDiagramFontSize"))->text();
    in.gridFontSize = Edit(QStringLiteral("txtGridFontSize"))->text();
    in.defTopRecord = Edit(QStringLiteral("txtDefTopRecord"))->text();
    in.sqlTop = Edit(QStringLiteral("txtSQLTop"))->text();
    in.matrixRow = Edit(QStringLiteral("txtMatrixRow"))->text();
    in.matrixCol = Edit(QStringLiteral("txtMatrixCol"))->text();
    in.separator = Edit(QStringLiteral("txtSeparator"))->text();
    in.legacyEncoding = Edit(QStringLiteral("txtLegacyEncoding"))->text();
    const auto failure = CheckOptionInput(in);
    if (!failure)
        return true;
    // The failing check's tab is shown and its warning raised. Focus then moves to the field whose
    // object name the check reported.
    pagOption->setCurrentIndex(failure->tab);
    ShowMessageBox(failure->message, MB::OK | MB::IconWarning);
    if (QLineEdit *e = Edit(failure->field))
        e->setFocus();
    return false;
}

void TfrmOption::accept()
{
    // On a failed check the dialog stays open so the value can be corrected.
    if (CheckValues())
        QDialog::accept();
}

// Loads the user command shortcuts so the duplicate check covers them too. Settings change only
// when the dialog is accepted. Shortcuts are merged key by key into ActionShortcuts rather than
// replacing the map. The old tree order is saved before Option is overwritten so each object list
// window can compare it. Returns whether the dialog was accepted.
bool ShowOptionDialog(QWidget *parent)
{
    QVector<TzoCommandKey> commands;
    for (const TzoMenuFile &f : ReadUserCommandFiles(DataDir))
        commands.append({f.name, ShortcutFromCode(f.shortcut)});
    TfrmOption dialog(parent);
    dialog.SetValues(Option, FormatOption, ActionShortcuts(), commands);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int oldTreeSort = Option.TreeSort;
    Option = dialog.Options();
    FormatOption = dialog.FormatOptions();
    const QHash<QString, QKeySequence> keys = dialog.Shortcuts();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        ActionShortcuts()[it.key()] = it.value();
    if (AppShell())
        for (TzoContextWindow *context : AppShell()->ContextWindows())
            if (auto *list = qobject_cast<TfrmObject *>(context))
                list->ApplyListOptions(oldTreeSort);
    return true;
}
