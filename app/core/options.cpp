/*
 * Defines the global option records and the field tables that drive their loading, saving and
 * defaults. Each table lists, in order, the stored name, the member it fills and a function
 * producing the default; ReadRecord, WriteRecord and DefaultRecord all walk the same table. Folder
 * defaults are functions over DataDir or DocDir that are read at call time, so they follow
 * InitFolders even when the table was built earlier. AlertPathList is a reference into LockOption,
 * so both names reach one list.
 */
#include "app/core/options.h"
#include "app/core/folders.h"
#include "app/core/optionio.h"

TzoOption Option;
TzoPrintOption PrintOption;
TScriptOption ScriptOption;
TTrcOption TrcOption;
TCompOption CompOption;
LockAlertSettings LockOption;
QStringList &AlertPathList = LockOption.AlertPath;
TFormatOption FormatOption;

namespace {
// Captures a pointer to the folder string, not its value, so each call reads *base anew. Before
// InitFolders this yields just the tail, such as "temp/". The tail pointer must outlive the
// function, and callers pass literals.
std::function<QVariant()> Folder(const QString *base, const char *tail = "")
{
    return [base, tail] { return QVariant(*base + QString::fromUtf8(tail)); };
}
// Shared default functions reused by many fields below.
const auto True = Fixed(true);
const auto False = Fixed(false);
const auto Empty = Fixed(QString());
const QString GothicFont = QStringLiteral("ＭＳ ゴシック");
} // namespace

// The macro stringifies the member, so each stored name matches its member name.
#define F(name, def) {#name, &TzoOption::name, def}
const OptionTable<TzoOption> &GeneralOptionFields()
{
    // Built once on first call, and its order is the order in which values are read and written.
    // ExcelExt is flagged read-only, so it is loaded but never written.
    static const OptionTable<TzoOption> fields = {
        F(TreeSort, Fixed(0)), F(ShowLevel0, True), F(ShowLevel1, True),
        F(TypeTable, True), F(TypeIndex, True), F(TypeView, True), F(TypeProc, True),
        F(TypeFunc, True), F(TypeType, True), F(TypeTrigger, True), F(TypeSeq, True),
        F(TypeAlias, True), F(TypeMQT, True), F(TypeConst, True),
        F(OpenMode, Fixed(0)), F(UserFirst, False), F(TreeData, False), F(Progress, True),
        F(RowSelect, False), F(DelErr, False), F(Find, True), F(FindAuto, True),
        F(DefaultAutoQuote, False), F(ShowDDL, False), F(CloseDDL, True), F(BackupData, True),
        F(PurgeTable, False), F(ShowStorageSource, True),
        F(SaveBeforeSource, False), F(SaveBeforeSrcDialog, False), F(SaveBeforeSrcRenum, False),
        F(SaveBeforeSrcHead, False), F(SaveBeforeSrcDir, Folder(&DataDir)),
        F(SaveAfterSource, False), F(SaveAfterSrcDialog, False), F(SaveAfterSrcRenum, False),
        F(SaveAfterSrcHead, False), F(SaveAfterSrcDir, Folder(&DataDir)),
        F(DataFontSize, Fixed(10)), F(DataFontName, Fixed(GothicFont)), F(DataShowMode, Fixed(0)),
        F(DataColWidthV, Fixed(30)), F(DataColWidthH, Fixed(20)), F(ShowWhereGrid, True),
        F(WhereAutoQuote, True), F(ShowNull, True), F(DefTopRecord, Fixed(1000)),
        F(SQLBuf, Fixed(32)), F(UsePartial, True), F(DiagramFontSize, Fixed(9)),
        F(DiagramFontName, Fixed(GothicFont)), F(GridFontSize, Fixed(9)),
        F(GridFontName, Fixed(GothicFont)), F(Separator, Fixed(QStringLiteral(";"))),
        F(PasteTitle, Fixed(0)), F(PasteColumn, Fixed(0)), F(PasteDialog, False),
        F(FileDir, Folder(&DocDir)), F(ExcelDir, Folder(&DocDir)), F(ScrExecDir, Empty),
        F(ExcelSheet, Empty), F(ExcelForm, Empty), F(ExcelTop, Fixed(0)), F(ExcelLeft, Fixed(0)),
        F(ExcelFormMatrix, Folder(&DataDir, "xlsdef/zomatrix.xlsx")),
        F(ExcelMatrixRow, Fixed(60)), F(ExcelMatrixCol, Fixed(30)), F(ExcelTitle, Fixed(0)),
        F(ExcelMode, Fixed(0)), F(ExcelRefresh, False), F(ExcelDialog, False),
        F(CrossLevel, Fixed(3)), F(DataGenCommit, Fixed(50)), F(UpdateToCommit, True),
        F(UpdateMode, True), F(ScriptErrStop, False), F(ScriptCompDel, False),
        F(UserLowerName, False), F(CodeAssist, True), F(IsoLevel, Fixed(0)), F(AutoSQL, Empty),
        F(TempDir, Folder(&DataDir, "temp/")),
        {"ExcelExt", &TzoOption::ExcelExt, Empty, true},
        F(ClpTerminator, False), F(LegacyEncoding, Fixed(QStringLiteral("CP932"))),
    };
    return fields;
}
#undef F

#define F(name, def) {#name, &TzoPrintOption::name, def}
const OptionTable<TzoPrintOption> &PrintOptionFields()
{
    static const OptionTable<TzoPrintOption> fields = {
        F(Orientation, Fixed(0)), F(LeftMargin, Fixed(20)), F(TopMargin, Fixed(20)),
        F(RightMargin, Fixed(20)), F(BottomMargin, Fixed(20)), F(FontName, Fixed(GothicFont)),
        F(FontSize, Fixed(10)),
    };
    return fields;
}
#undef F

#define F(name, def) {#name, &TScriptOption::name, def}
const OptionTable<TScriptOption> &ScriptOptionFields()
{
    static const OptionTable<TScriptOption> fields = {
        F(OneScript, False), F(SubDir, False), F(SameName, True), F(Path, Folder(&DocDir)),
        F(NameTable, Fixed(QStringList())), F(Schema, Fixed(2)), F(Index, False), F(Insert, False),
        F(InsertMode, Fixed(0)), F(Tablespace, True), F(ViewCol, True), F(Grant, False),
        F(GrantMode, Fixed(0)), F(NullLine, False),
    };
    return fields;
}
#undef F

const OptionTable<TTrcOption> &TraceOptionFields()
{
    // A one-field table that lets the generic record functions serve a plain list, as
    // LockOptionFields does.
    static const OptionTable<TTrcOption> fields = {{"Path", &TTrcOption::Path, Fixed(QStringList())}};
    return fields;
}

const OptionTable<TCompOption> &CompOptionFields()
{
    static const OptionTable<TCompOption> fields = {
        {"Equrl", &TCompOption::Equrl, True},
        {"NotEqurl", &TCompOption::NotEqurl, True},
        {"Only1", &TCompOption::Only1, True},
        {"Only2", &TCompOption::Only2, True},
    };
    return fields;
}

const OptionTable<LockAlertSettings> &LockOptionFields()
{
    static const OptionTable<LockAlertSettings> fields = {
        {"AlertPath", &LockAlertSettings::AlertPath, Fixed(QStringList())}};
    return fields;
}

#define F(name, def) {#name, &TFormatOption::name, def}
const OptionTable<TFormatOption> &FormatOptionFields()
{
    static const OptionTable<TFormatOption> fields = {
        F(Indent, Fixed(4)), F(ItemReturn, Fixed(0)), F(ReservePos, Fixed(0)), F(CommaPos, Fixed(0)),
        F(AndPos, Fixed(0)), F(ReserveTrans, Fixed(0)), F(ItemTrans, Fixed(0)),
    };
    return fields;
}
#undef F

// Defaults are evaluated at call time, so calling this before InitFolders gives folder paths
// without their base.
TzoOption DefaultOption() { return DefaultRecord(GeneralOptionFields()); }
TFormatOption DefaultFormatOption() { return DefaultRecord(FormatOptionFields()); }
TScriptOption DefaultScriptOption() { return DefaultRecord(ScriptOptionFields()); }
