#pragma once
#include "definitions/defmodel.h"

// The parts of a trigger the trigger window shows in its controls.
enum class TzoTriggerTiming { None, Before, After, InsteadOf };
enum class TzoTriggerEvent { None, Insert, Update, Delete };
enum class TzoTriggerGranularity { None, Statement, Row };

// Which controls of the trigger window take input, from timing, event and
// granularity alone.
struct TzoTriggerEnabling {
    bool updateColumns = false; // "変更列" and its column list button
    bool oldRow = false, newRow = false;     // transition variables "旧" / "新"
    bool oldTable = false, newTable = false; // transition tables "旧" / "新"
    bool statement = false;     // "ステートメント"
    bool noCascade = false;     // "NO CASCADE"
    bool operator==(const TzoTriggerEnabling &) const = default;
};
TzoTriggerEnabling TriggerEnabling(TzoTriggerTiming timing, TzoTriggerEvent event, TzoTriggerGranularity granularity);

// What the header of a stored CREATE TRIGGER statement says beyond the
// catalog columns, and its triggered action.
struct TzoTriggerText {
    QString updateColumns; // the UPDATE OF list as written
    QString oldRow, newRow, oldTable, newTable; // correlation names as written
    bool noCascade = false;
    QString body;          // after FOR EACH ROW / STATEMENT, trimmed; the whole text without them
    int bodyLine = 0;      // 0-based line of the text where the body starts
    bool operator==(const TzoTriggerText &) const = default;
};
// Reads the header word by word (letter case ignored, comments and literals
// skipped): NO CASCADE, UPDATE OF up to ON, and REFERENCING with OLD, NEW,
// OLD TABLE and NEW TABLE (ROW optional, AS optional, OLD_TABLE and
// NEW_TABLE too). The body is never searched.
TzoTriggerText ParseTriggerText(const QString &text);

// A trigger as the trigger window shows it, free of widgets.
class TzoTriggerModel : public TzoDefModel
{
public:
    TzoTriggerModel() { id.kind = 57; }
    QString tableSchema, table;
    TzoTriggerTiming timing = TzoTriggerTiming::None;
    TzoTriggerEvent event = TzoTriggerEvent::None;
    TzoTriggerGranularity granularity = TzoTriggerGranularity::Row;
    bool noCascade = false;
    QString updateColumns;
    QString oldRow, newRow, oldTable, newTable;
    QString body;
    QString comment;
    QString text; // the stored statement

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoTriggerModel>(*this); }
    // Timing, event and granularity from the catalog letters.
    void SetCatalogLetters(const QString &trigTime, const QString &trigEvent, const QString &granularity);
    // The header and body parts of a stored text.
    void SetText(const QString &text);
    TzoTriggerEnabling Enabling() const { return TriggerEnabling(timing, event, granularity); }
};

// The body editor's text of a new trigger.
QStringList NewTriggerBody();

namespace TriggerSql {
extern const QString Trigger;
}
