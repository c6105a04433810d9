#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <variant>
#include <vector>

// General options, named after their values under the root key.
struct TzoOption {
    int TreeSort = 0;
    bool ShowLevel0 = false, ShowLevel1 = false;
    bool TypeTable = false, TypeIndex = false, TypeView = false, TypeProc = false, TypeFunc = false,
         TypeType = false, TypeTrigger = false, TypeSeq = false, TypeAlias = false, TypeMQT = false,
         TypeConst = false;
    int OpenMode = 0;
    bool UserFirst = false, TreeData = false, Progress = false, RowSelect = false, DelErr = false,
         Find = false, FindAuto = false, DefaultAutoQuote = false, ShowDDL = false, CloseDDL = false,
         BackupData = false, PurgeTable = false, ShowStorageSource = false;
    bool SaveBeforeSource = false, SaveBeforeSrcDialog = false, SaveBeforeSrcRenum = false,
         SaveBeforeSrcHead = false;
    QString SaveBeforeSrcDir;
    bool SaveAfterSource = false, SaveAfterSrcDialog = false, SaveAfterSrcRenum = false,
         SaveAfterSrcHead = false;
    QString SaveAfterSrcDir;
    int DataFontSize = 0;
    QString DataFontName;
    int DataShowMode = 0, DataColWidthV = 0, DataColWidthH = 0;
    bool ShowWhereGrid = false, WhereAutoQuote = false, ShowNull = false;
    int DefTopRecord = 0, SQLBuf = 0;
    bool UsePartial = false;
    int DiagramFontSize = 0;
    QString DiagramFontName;
    int GridFontSize = 0;
    QString GridFontName;
    QString Separator;
    int PasteTitle = 0, PasteColumn = 0;
    bool PasteDialog = false;
    QString FileDir, ExcelDir, ScrExecDir, ExcelSheet, ExcelForm;
    int ExcelTop = 0, ExcelLeft = 0;
    QString ExcelFormMatrix;
    int ExcelMatrixRow = 0, ExcelMatrixCol = 0, ExcelTitle = 0, ExcelMode = 0;
    bool ExcelRefresh = false, ExcelDialog = false;
    int CrossLevel = 0, DataGenCommit = 0;
    bool UpdateToCommit = false, UpdateMode = false, ScriptErrStop = false, ScriptCompDel = false,
         UserLowerName = false, CodeAssist = false;
    int IsoLevel = 0;
    QString AutoSQL, TempDir, ExcelExt;
    // Statements end at the separator written at their end (DB2's command-line
    // processor), not at separator lines.
    bool ClpTerminator = false;
    // Text files that are not UTF-8 are read in this encoding.
    QString LegacyEncoding;
};

struct TzoPrintOption {
    int Orientation = 0;
    int LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    QString FontName;
    int FontSize = 0;
};

// Script output options.
struct TScriptOption {
    bool OneScript = false, SubDir = false, SameName = false;
    QString Path;
    QStringList NameTable; // "database=table" lines
    int Schema = 0;
    bool Index = false, Insert = false;
    int InsertMode = 0;
    bool Tablespace = false, ViewCol = false, Grant = false;
    int GrantMode = 0;
    bool NullLine = false;
};

struct TTrcOption {
    QStringList Path;
};

struct TCompOption {
    bool Equrl = false, NotEqurl = false, Only1 = false, Only2 = false;
};

struct TFormatOption {
    int Indent = 0, ItemReturn = 0, ReservePos = 0, CommaPos = 0, AndPos = 0, ReserveTrans = 0,
        ItemTrans = 0;
};

// Lock alert folders are a plain list; kept in a record so the table below can serve it.
struct LockAlertSettings {
    QStringList AlertPath;
};

// One stored value of a record: its name, the member it fills and its default.
// Load and save walk the same table, so they cannot drift apart.
template <class Record> struct OptionField {
    using Member = std::variant<bool Record::*, int Record::*, QString Record::*, QStringList Record::*>;
    const char *name;
    Member member;
    std::function<QVariant()> defaultValue;
    bool readOnly = false; // read at load, never written
};

template <class Record> using OptionTable = std::vector<OptionField<Record>>;

const OptionTable<TzoOption> &GeneralOptionFields();
const OptionTable<TzoPrintOption> &PrintOptionFields();
const OptionTable<TScriptOption> &ScriptOptionFields();
const OptionTable<TTrcOption> &TraceOptionFields();
const OptionTable<TCompOption> &CompOptionFields();
const OptionTable<LockAlertSettings> &LockOptionFields();
const OptionTable<TFormatOption> &FormatOptionFields();

// The option records every window reads. They hold zeros until LoadOptions().
extern TzoOption Option;
extern TzoPrintOption PrintOption;
extern TScriptOption ScriptOption;
extern TTrcOption TrcOption;
extern TCompOption CompOption;
extern LockAlertSettings LockOption;
extern QStringList &AlertPathList;
extern TFormatOption FormatOption;

// Records filled with their defaults, for callers that want them without a store.
TzoOption DefaultOption();
TFormatOption DefaultFormatOption();
TScriptOption DefaultScriptOption();
