/*
 * Tests user commands on three levels: the command file (writing and reading it back, the version
 * rules, the listing order and the name checks), the expansion of "&" placeholders in a command's
 * SQL against one selected row, and the runner that asks for confirmation, executes once or per
 * row, and reports through hooks. File tests work in a temporary data directory. The expansion and
 * runner tests reset the global Option to its defaults first.
 */
#include "app/core/options.h"
#include "objects/usercommand.h"
#include "objects/usercommandrunner.h"
#include "tests/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Writes the bytes as they are, at the path a command of that name would have, creating the folder
// first, so hand-made files can be fed to the reader; a failed ASSERT leaves only this helper.
void WriteRaw(const QString &dataDir, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(UserCommandFolder(dataDir));
    QFile f(UserCommandPath(dataDir, name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList Names(const QVector<TzoUserCommandEntry> &entries)
{
    QStringList names;
    for (const auto &e : entries)
        names << e.name;
    return names;
}

// The default SQL holds no "&", so a runner built from such a command runs once, not per row.
TzoUserCommand Command(const QString &name, int seq, const QString &sql = QStringLiteral("SELECT 1"))
{
    TzoUserCommand c;
    c.name = name;
    c.seq = seq;
    c.sql = sql;
    return c;
}
} // namespace

TEST(UserCommandFile, RoundTripKeepsEveryField)
{
    QTemporaryDir dir;
    TzoUserCommand c;
    c.name = QStringLiteral("件数 確認 & more");
    c.seq = 7;
    c.shortcut = 0x4000 | 'K';
    c.dialog = true;
    c.sqlWindow = false;
    c.ignoreErrors = true;
    // The SQL holds CR LF and LF line breaks, a tab, both kinds of quote, "<" and "&", all of
    // which must come back unchanged from the file's attributes.
    c.sql = QStringLiteral("SELECT '&NAME', \"x\"\r\n  FROM &OWNER.&NAME\n\tWHERE a < 1 -- 社員\r\n");
    QString error;
    ASSERT_TRUE(WriteUserCommand(dir.path(), c, &error)) << error.toStdString();
    TzoUserCommand back;
    ASSERT_TRUE(ReadUserCommand(UserCommandPath(dir.path(), c.name), UserCommandVersionRule::MissingIsNew, &back, &error));
    EXPECT_EQ(back.name, c.name);
    EXPECT_EQ(back.seq, 7);
    EXPECT_EQ(back.shortcut, c.shortcut);
    EXPECT_TRUE(back.dialog);
    EXPECT_FALSE(back.sqlWindow);
    EXPECT_TRUE(back.ignoreErrors);
    EXPECT_EQ(back.sql, c.sql); // line breaks, tabs, quotes, "<" and "&" survive

    QFile f(UserCommandPath(dir.path(), c.name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Written files carry version 2 and store booleans as "1" and "0".
    EXPECT_TRUE(text.contains("ZODOC-VERSION=\"2\""));
    EXPECT_TRUE(text.contains("DIALOG=\"1\"") && text.contains("SQLWINDOW=\"0\""));
}

TEST(UserCommandFile, VersionRulesAndLenientBooleans)
{
    QTemporaryDir dir;
    // A file without a version, with booleans written "True", "-1" and "false"; when accepted they
    // read as true, true and false.
    WriteRaw(dir.path(), "noversion", "<ZODOC><USERCMD SEQ=\"3\" DIALOG=\"True\" ERROR=\"-1\" SQLWINDOW=\"false\" SQL=\"X\"/></ZODOC>");
    WriteRaw(dir.path(), "v3", "<ZODOC ZODOC-VERSION=\"3\"><USERCMD SEQ=\"1\" SQL=\"X\"/></ZODOC>");
    WriteRaw(dir.path(), "other", "<XLSDEF ZODOC-VERSION=\"2\"/>");
    WriteRaw(dir.path(), "broken", "<ZODOC ZODOC-VERSION=\"2\"><USERCMD");
    const QString wrong = QStringLiteral("このバージョンのファイルには対応していません。");
    struct Case {
        const char *name;
        UserCommandVersionRule rule;
        bool ok;
        QString error;
    } cases[] = {
        {"noversion", UserCommandVersionRule::MissingIsOld, true, {}},
        {"noversion", UserCommandVersionRule::MissingIsNew, false, wrong},
        {"v3", UserCommandVersionRule::MissingIsOld, false, wrong},
        {"other", UserCommandVersionRule::MissingIsOld, false, wrong},
        {"broken", UserCommandVersionRule::MissingIsOld, false, QStringLiteral("指定されたファイルの形式を認識できません。")},
    };
    for (const Case &c : cases) {
        TzoUserCommand cmd;
        QString error;
        EXPECT_EQ(ReadUserCommand(UserCommandPath(dir.path(), c.name), c.rule, &cmd, &error), c.ok) << c.name;
        if (!c.ok)
            EXPECT_EQ(error, c.error) << c.name;
        else {
            EXPECT_TRUE(cmd.dialog);
            EXPECT_TRUE(cmd.ignoreErrors);
            EXPECT_FALSE(cmd.sqlWindow);
            EXPECT_EQ(cmd.seq, 3);
        }
    }
    // The window's list gives the unreadable files number 0, the menu keeps 3.
    const auto window = ListUserCommands(dir.path(), UserCommandVersionRule::MissingIsNew);
    const auto menu = ListUserCommands(dir.path(), UserCommandVersionRule::MissingIsOld);
    // Under MissingIsNew none of the four files can be read, yet all four are listed with number
    // 0. Under MissingIsOld "noversion" keeps its 3 and sorts last, after the others' 0.
    ASSERT_EQ(window.size(), 4);
    for (const auto &e : window)
        EXPECT_EQ(e.seq, 0) << e.name.toStdString();
    EXPECT_EQ(menu.last().name, QStringLiteral("noversion"));
    EXPECT_EQ(menu.last().seq, 3);
}

TEST(UserCommandFile, OrderByNameThenNumberWithTheExchangePass)
{
    struct Case {
        int a, b, c;
        QStringList expected;
    } cases[] = {
        {1, 1, 2, {"a", "b", "c"}},
        {1, 1, 0, {"c", "b", "a"}},
        {2, 1, 3, {"b", "a", "c"}},
    };
    for (const Case &k : cases) {
        QTemporaryDir dir;
        // Written in another order, and one name in capitals: sorting ignores case.
        ASSERT_TRUE(WriteUserCommand(dir.path(), Command("c", k.c)));
        ASSERT_TRUE(WriteUserCommand(dir.path(), Command("B", k.b)));
        ASSERT_TRUE(WriteUserCommand(dir.path(), Command("a", k.a)));
        QStringList expected;
        for (const QString &n : k.expected)
            expected << (n == "b" ? QStringLiteral("B") : n);
        EXPECT_EQ(Names(ListUserCommands(dir.path(), UserCommandVersionRule::MissingIsNew)), expected);
    }
}

TEST(UserCommandFile, UnsafeNamesAreRefused)
{
    QTemporaryDir dir;
    // Each name with a path separator, a dot name, a reserved character or a line break is refused
    // with a message, and nothing is written.
    for (const char *name : {"../evil", "a/b", "a\\b", ".", "..", "a:b", "a*b", "a?b", "a<b", "a|b", "a\"b", "a\nb"}) {
        QString error;
        EXPECT_FALSE(UserCommandNameProblem(QString::fromUtf8(name)).isEmpty()) << name;
        EXPECT_FALSE(WriteUserCommand(dir.path(), Command(QString::fromUtf8(name), 1), &error)) << name;
        EXPECT_FALSE(error.isEmpty());
    }
    // Passes when the data directory is empty, or when the command folder holds no files.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()
                || QDir(UserCommandFolder(dir.path())).entryList(QDir::Files).isEmpty());
    // Dots inside or at the start of a longer name, blanks and non-ASCII letters are accepted.
    for (const char *name : {"件数", "a.b", "..x", "With blank"})
        EXPECT_TRUE(UserCommandNameProblem(QString::fromUtf8(name)).isEmpty()) << name;
}

// --- Placeholders ---

namespace {
TzoCommandRow Row(const QString &caption, QStringList details) { return {caption, std::move(details)}; }
// Details for a row: owner, kind, then V3 up to Vn, so "&k" for k from 3 to n expands to "Vk".
QStringList Columns(int n)
{
    QStringList c{"DB2INST1", "TABLE"};
    for (int k = 3; k <= n; ++k)
        c << QStringLiteral("V%1").arg(k);
    return c;
}
} // namespace

TEST(UserCommandExpand, PlaceholdersAsATable)
{
    Option = DefaultOption();
    const TzoCommandRow plain = Row("EMPLOYEE", {"DB2INST1", "TABLE", "42", "USERSPACE1"});
    const TzoCommandRow mixed = Row("MixedCase", {"DB2INST1", "TABLE", "O'Neil \"x\"", "1.5"});
    const TzoCommandRow tricky = Row("A&1&TYPE", {"S&NAME", "TABLE"});
    const TzoCommandRow eleven = Row("T", Columns(11));
    const TzoCommandRow five = Row("T", Columns(5));
    struct Case {
        const char *name;
        TzoCommandRow row;
        QString sql, expected;
    } cases[] = {
        {"bare", plain, "SELECT * FROM &OWNER.&NAME", "SELECT * FROM DB2INST1.EMPLOYEE"},
        {"case ignored", plain, "x &owner.&Name &type", "x DB2INST1.EMPLOYEE TABLE"},
        {"numbers", plain, "&0 &1 &2 &3 &4", "EMPLOYEE DB2INST1 TABLE 42 USERSPACE1"},
        {"last column", plain, "&4", "USERSPACE1"},
        {"beyond", plain, "&5 &", "&5 &"},
        {"&10 with eleven", eleven, "&10 &11 &12", "V10 V11 DB2INST1" "2"},
        {"&10 with fewer", five, "&10", "DB2INST1" "0"},
        {"&0 then digit", plain, "&01", "EMPLOYEE1"},
        {"mixed bare", mixed, "DROP TABLE &OWNER.&NAME", "DROP TABLE DB2INST1.\"MixedCase\""},
        {"in literal", mixed, "'&NAME' '&3'", "'MixedCase' 'O''Neil \"x\"'"},
        {"in quoted name", mixed, "\"&3\"", "\"O'Neil \"\"x\"\"\""},
        {"bare detail", mixed, "&3 &4", "\"O'Neil \"\"x\"\"\" 1.5"},
        {"comment", Row("A*/B", {"S\r\nX", "TABLE"}), "/* &NAME */ -- &OWNER\nSELECT 1",
         "/* A* /B */ -- S X\nSELECT 1"},
        {"values not scanned again", tricky, "&NAME|&OWNER|'&NAME'", "\"A&1&TYPE\"|\"S&NAME\"|'A&1&TYPE'"},
        {"kind as it is", plain, "&TYPE &2", "TABLE TABLE"},
        {"quoted looking name", Row("\"X\"", {"S", "TABLE"}), "&NAME", "\"\"\"X\"\"\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandUserCommand(c.sql, c.row), c.expected) << c.name;
}

// --- Runner ---

namespace {
// Collects what each hook receives. execute records the SQL before it may throw, so a failing
// statement still appears in executed.
struct RunLog {
    QStringList executed, errors, infos, questions;
    bool answer = true;
    QStringList failOn; // executing a text holding one of these throws
    UserCommandRunner::Hooks Hooks()
    {
        UserCommandRunner::Hooks h;
        h.confirm = [this](const QString &q) {
            questions << q;
            return answer;
        };
        h.execute = [this](const QString &sql) {
            executed << sql;
            for (const QString &f : failOn)
                if (sql.contains(f))
                    throw std::runtime_error("SQL0204N  \"X\" is an undefined name.");
        };
        h.openInSqlWindow = [this](const QString &sql) { executed << "window:" + sql; };
        h.showError = [this](const QString &t) { errors << t; };
        h.showInformation = [this](const QString &t) { infos << t; };
        return h;
    }
};

// Stops at the first row for which RunRow returns false, and calls Finish in every case.
void RunRows(UserCommandRunner &r, const QStringList &names)
{
    for (const QString &n : names)
        if (!r.RunRow(Row(n, {"S", "TABLE"})))
            break;
    r.Finish();
}
} // namespace

TEST(UserCommandRunnerTest, ErrorsStopOrAreCountedWithIgnore)
{
    Option = DefaultOption();
    for (bool ignore : {false, true}) {
        RunLog log;
        log.failOn = {"B"};
        TzoUserCommand c = Command("cmd", 1, "DELETE FROM &NAME");
        c.ignoreErrors = ignore;
        UserCommandRunner r(c, log.Hooks());
        ASSERT_TRUE(r.PerRow());
        RunRows(r, {"A", "B", "C"});
        // Without ignore, the failure on B stops the run before C. The error text is the message,
        // a blank line and the statement, and no success message follows.
        if (!ignore) {
            EXPECT_EQ(log.executed, QStringList({"DELETE FROM A", "DELETE FROM B"}));
            ASSERT_EQ(log.errors.size(), 1);
            EXPECT_EQ(log.errors[0], QStringLiteral("SQL0204N  \"X\" is an undefined name.\r\n\r\nDELETE FROM B"));
            EXPECT_TRUE(log.infos.isEmpty()); // no success after an error
        } else {
            // With ignore, all three rows run, no error is shown, and the one information text
            // comes from FailedText for 1 failure out of 3 rows.
            EXPECT_EQ(log.executed.size(), 3);
            EXPECT_TRUE(log.errors.isEmpty());
            EXPECT_EQ(log.infos, QStringList{UserCommandRunner::FailedText(1, 3)});
        }
    }
}

TEST(UserCommandRunnerTest, DialogOnceAndWindowMode)
{
    RunLog log;
    TzoUserCommand c = Command("件数", 1, "SELECT COUNT(*) FROM SYSCAT.TABLES");
    c.dialog = true;
    log.answer = false;
    // Refusing the question makes Confirm return false; the question is the command's name
    // followed by a fixed phrase.
    UserCommandRunner no(c, log.Hooks());
    EXPECT_FALSE(no.Confirm());
    EXPECT_EQ(log.questions, QStringList{"件数 を実行しますか？"});

    UserCommandRunner once(c, log.Hooks());
    EXPECT_FALSE(once.PerRow()); // no "&": one run whatever is selected
    EXPECT_TRUE(once.RunOnce());
    once.Finish();
    // A single run reports success only when Finish is called.
    EXPECT_EQ(log.infos, QStringList{"コマンドを実行しました。"});

    c.sqlWindow = true;
    c.sql = "SELECT * FROM &NAME";
    log.infos.clear();
    // In window mode each expanded statement goes to openInSqlWindow instead of execute.
    UserCommandRunner window(c, log.Hooks());
    RunRows(window, {"X"});
    EXPECT_EQ(log.executed.last(), QStringLiteral("window:SELECT * FROM X"));
    EXPECT_TRUE(log.infos.isEmpty()); // the SQL window reports its own results
}
