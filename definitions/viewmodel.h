#pragma once
#include "definitions/defmodel.h"

#include <QVector>

// One row of the view window's column grid.
struct TzoViewColumn {
    int tag = 0;          // 1-based position
    QString name;         // COLNAME as stored (shown unquoted)
    QString type;         // TYPENAME, without its schema
    QString length;       // "10", "10, 2", "", with " FOR BIT DATA" for binary character data
    bool notNull = false;
    QString defaultValue;
    QString comment;
    bool operator==(const TzoViewColumn &) const = default;
};

// A view as the view window shows it, free of widgets.
class TzoViewModel : public TzoDefModel
{
public:
    TzoViewModel() { id.kind = 47; }
    QString text;    // the stored CREATE VIEW statement (SYSCAT.VIEWS.TEXT)
    QString comment;
    QVector<TzoViewColumn> columns;

    // Reads the text, the columns and the comment; false when SYSCAT.VIEWS
    // has no row for the view.
    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoViewModel>(*this); }
    // Only the columns and the comment (the "定義情報" tab); false when the view is gone.
    bool LoadColumns(TzoDBContext &db);
    const TzoViewColumn *ColumnByTag(int tag) const;
};

namespace ViewTypes {
// The length text of a view column: DECIMAL "precision, scale", the length
// types their length; the character types CHAR, CHARACTER, VARCHAR,
// VARCHAR2, NCHAR, NVARCHAR and LONG VARCHAR stored with code page 0 get
// " FOR BIT DATA" after it.
QString LengthText(const QString &type, const QString &length, const QString &scale, const QString &codepage);
} // namespace ViewTypes

// Catalog queries of the view window.
namespace ViewSql {
extern const QString Text, Columns, Comment, Identity;
}
