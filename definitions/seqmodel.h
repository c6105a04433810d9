#pragma once
#include "definitions/defmodel.h"

// One sequence as the sequence window shows it, free of widgets. Numbers
// stay text: a DECIMAL(31) sequence goes beyond any machine integer.
class TzoSeqModel : public TzoDefModel
{
public:
    TzoSeqModel() { id.kind = 58; }
    QString dataType = QStringLiteral("INTEGER"); // SMALLINT, INTEGER, BIGINT or DECIMAL
    int precision = 0;                             // DECIMAL's digits
    QString start = QStringLiteral("1");           // START WITH as created
    QString next;      // the number the sequence goes on with (NEXTCACHEFIRSTVALUE)
    QString minValue = QStringLiteral("1"), maxValue = QStringLiteral("2147483647");
    QString increment = QStringLiteral("1"), cache = QStringLiteral("20"); // cache "": NOCACHE
    bool noMin = true, noMax = true, cycle = false, order = false;
    QString currentValue = QStringLiteral("(不明)"); // PREVVAL on this connection

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoSeqModel>(*this); }
    // PREVVAL of this sequence on the connection; "(不明)" when none was drawn.
    void LoadCurrentValue(TzoDBContext &db);
    // Draws the next value (the "加算(&I)" button).
    static void DrawNext(TzoDBContext &db, const TzoObjectId &id);

    // "AS BIGINT", "AS DECIMAL(20)": the type written in CREATE.
    QString TypeText() const;
    // The smallest and largest value the type holds, as text.
    QString TypeMin() const;
    QString TypeMax() const;
    // The longest text a number of the type takes (sign included).
    int EditLength() const;
    // Fills noMin/noMax from the loaded numbers (DB2 stores NO MINVALUE as
    // the start or the type's limit).
    void InferLimits();
};

// A validation failure of the sequence window: message and field
// ("min", "max", "cache", "start", "increment").
struct TzoSeqIssue {
    QString message, field;
    bool ok() const { return message.isEmpty(); }
};

class TzoSeqGenerator : public TzoDDLGenerator<TzoSeqModel>
{
public:
    QStringList CreateScript(const TzoSeqModel &model, const TzoScriptContext &context) const override;
    // CREATE for a new sequence, else one ALTER SEQUENCE (a changed "next"
    // number restarts the sequence there); empty when nothing changed.
    TzoStatementList ChangeScript(const TzoSeqModel &loaded, const TzoSeqModel &edited,
                                  const TzoScriptContext &context) const override;
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;

    // The re-creation from edited source text, as one unit of work: DROP, the
    // text, the grants and, unless the text changes START WITH, a restart
    // where the old sequence stopped, so that no number is issued twice.
    TzoStatementList SourceRecreation(const TzoSeqModel &loaded, const QStringList &sourceLines,
                                      const QStringList &grants, const TzoScriptContext &context) const;
    // The START WITH value of a CREATE SEQUENCE text ("" when it has none).
    static QString StartOf(const QStringList &lines);
    // The checks of the compile, in the window's order.
    static TzoSeqIssue Validate(const TzoSeqModel &edited);
};

// The privileges others hold on the sequence, as GRANT statements (each
// followed by a separator line); the owner's own come with CREATE.
QStringList SequenceGrantStatements(TzoDBContext &db, const QString &schema, const QString &name,
                                    const TzoScriptContext &context);

// Signed integer texts compared by value (any length); false when either is
// not an integer.
bool CompareIntegers(const QString &a, const QString &b, int &result);

namespace SeqSql {
extern const QString Sequence, Grants;
QString PrevVal(const TzoObjectId &id);
QString NextVal(const TzoObjectId &id);
} // namespace SeqSql
