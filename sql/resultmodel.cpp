/*
 * Holds a query result as a Qt table model that fetches rows lazily and keeps edits apart from the
 * fetched values. Each view row is a RowRef: store indexes its original values in m_store, pending
 * keys its edited values in m_pending, store -1 marks a new row and pending -1 an unedited one.
 * Open resets everything and loads the first packet, and FetchRows appends store rows until the
 * cursor ends and then closes the query. The first change to a stored row copies it into
 * m_pending; Post hands the pending values to the TzoRowWriter and appends them to the store as
 * the new original, Cancel drops them, DeleteRow removes the row through the writer.
 */
#include "sql/resultmodel.h"

#include "db/dberror.h"
#include "db/sharedfuncs.h"
#include "sql/writeback.h"


TzoResultModel::TzoResultModel(QObject *parent) : QAbstractTableModel(parent) {}

TzoResultModel::~TzoResultModel() = default;

void TzoResultModel::Open(TzoSQLConnection &connection, const QString &sql, const QStringList &params,
                          bool paramCheck)
{
    // The reset brackets the whole reopen; on a failed open it is still ended, leaving the model
    // empty and closed, before the error is rethrown.
    beginResetModel();
    m_query.Close();
    m_query.SetConnection(&connection);
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_pending.clear();
    m_fetched = 0;
    m_open = false;
    m_sql = sql;
    m_store.Reset({});
    try {
        m_query.ParamCheck = paramCheck;
        m_query.SetParams(params);
        m_query.SetSQL(sql);
        m_query.Open();
        m_store.Reset(m_query.Columns());
        m_open = true;
    } catch (...) {
        m_query.Close();
        endResetModel();
        throw;
    }
    endResetModel();
    // The first packet is inserted outside the reset as ordinary rows; a fetch error from here
    // reaches the caller.
    FetchRows(PacketRows);
}

void TzoResultModel::Close()
{
    beginResetModel();
    m_query.Close();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_pending.clear();
    m_store.Reset({});
    m_fetched = 0;
    m_open = false;
    endResetModel();
}

// first is a store index, which differs from the view position once rows have been posted
// (appended to the store) or deleted (their store rows stay), so the refs always go at the end of
// m_rows.
void TzoResultModel::AddFetchedRows(int first, int count)
{
    if (count <= 0)
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()) + count - 1);
    for (int i = 0; i < count; ++i)
        m_rows.push_back(RowRef{first + i, -1});
    m_fetched += count;
    endInsertRows();
}

int TzoResultModel::FetchRows(int count)
{
    // Nothing is read when closed, when every row is in, or when count is not positive.
    if (!m_open || AllFetched() || count <= 0)
        return 0;
    const int first = m_store.RowCount();
    DbCursor *cursor = m_query.Cursor();
    int got = 0;
    try {
        // Each row is copied out of the cursor before Next moves it.
        while (got < count && !m_query.Eof()) {
            m_store.AppendFromCursor(*cursor);
            ++got;
            m_query.Next();
        }
    } catch (...) {
        m_query.Close();
        AddFetchedRows(first, got); // the rows read before the error stay shown
        throw;
    }
    AddFetchedRows(first, got);
    if (m_query.Eof())
        m_query.Close(); // the cursor is not needed any more
    Q_EMIT rowsFetched(got);
    return got;
}

// Fetches packets of 1000, reporting m_fetched after each; when progress returns false the result
// tells whether that last packet happened to finish the fetch.
bool TzoResultModel::FetchAll(const std::function<bool(qint64)> &progress)
{
    while (!AllFetched()) {
        FetchRows(1000);
        if (progress && !progress(m_fetched))
            return AllFetched();
    }
    return true;
}

bool TzoResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !AllFetched();
}

void TzoResultModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // Only DbError becomes fetchFailed; any other exception still goes to the caller.
    try {
        FetchRows(PacketRows);
    } catch (const DbError &e) {
        // A view asked: whoever shows the model tells the user.
        Q_EMIT fetchFailed(e.Text());
    }
}

int TzoResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TzoResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_store.ColumnCount();
}

// Outside the table gives an invalid QVariant; a pending value left invalid, a new row's column
// left to its default, reads as the NULL of the column's kind.
QVariant TzoResultModel::Value(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= columnCount())
        return {};
    const RowRef &r = m_rows[size_t(row)];
    if (r.pending >= 0) {
        const QVariant v = m_pending.value(r.pending).value(column);
        return v.isValid() ? v : NullOf(Columns()[column].kind);
    }
    return m_store.Value(r.store, column);
}

// The value as stored, ignoring edits; a new row has none and gives an invalid QVariant.
QVariant TzoResultModel::Original(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const RowRef &r = m_rows[size_t(row)];
    return r.store < 0 ? QVariant() : m_store.Value(r.store, column);
}

QVariantList TzoResultModel::RowValues(int row) const
{
    QVariantList values;
    for (int i = 0; i < columnCount(); ++i)
        values << Value(row, i);
    return values;
}

// Outside the table counts as NULL; in a pending row an invalid value counts as NULL too, since
// QVariant::isNull is true for it.
bool TzoResultModel::IsNull(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= columnCount())
        return true;
    const RowRef &r = m_rows[size_t(row)];
    if (r.pending >= 0)
        return m_pending.value(r.pending).value(column).isNull();
    return m_store.IsNull(r.store, column);
}

bool TzoResultModel::IsNumeric(const DbColumn &c)
{
    return c.kind == DbValueKind::Integer || c.kind == DbValueKind::Float || c.kind == DbValueKind::Decimal;
}

bool TzoResultModel::IsBinaryLob(const DbColumn &c) { return c.kind == DbValueKind::Binary && c.isLong; }

// Only real doubles in Float columns take the shortest round-trip form, so 0.1 shows as "0.1";
// everything else uses QVariant's own text.
static QString NumberText(const QVariant &v, DbValueKind kind)
{
    if (kind == DbValueKind::Float && (v.metaType().id() == QMetaType::Double))
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// The value's own type decides before the column's kind: bytes as upper-case hex, booleans as
// True/False, any double in the shortest form.
static QString ValueText(const QVariant &v, DbValueKind kind)
{
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: return BytesToHex(v.toByteArray()).toUpper();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return NumberText(v, DbValueKind::Float);
    default: return NumberText(v, kind);
    }
}

// The exact text used for editing and export: empty for NULL and for binary LOB columns.
QString TzoResultModel::Text(int row, int column) const
{
    if (column < 0 || column >= columnCount() || IsNull(row, column))
        return {};
    const DbColumn &c = Columns()[column];
    if (IsBinaryLob(c))
        return {};
    return ValueText(Value(row, column), c.kind);
}

QString TzoResultModel::DisplayText(int row, int column, bool leadingZero) const
{
    if (column < 0 || column >= columnCount())
        return {};
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const RowRef &r = m_rows[size_t(row)];
    // Long text shows its beginning; the rest is read when asked for.
    const QVariant v = r.pending >= 0 ? Value(row, column) : m_store.Preview(r.store, column);
    // "(NULL)" is shown only when ShowNull is set, otherwise an empty cell.
    if (!v.isValid() || v.isNull())
        return ShowNull ? QStringLiteral("(NULL)") : QString();
    const DbColumn &c = Columns()[column];
    if (IsBinaryLob(c))
        return QStringLiteral("(BLOB)");
    QString text = ValueText(v, c.kind);
    switch (c.kind) {
    case DbValueKind::Integer:
    case DbValueKind::Float:
    case DbValueKind::Decimal:
        // leadingZero turns ".5" into "0.5" and "-.5" into "-0.5"; the display role asks for it,
        // PlainTextRole does not.
        if (leadingZero) {
            if (text.startsWith('.'))
                text.prepend('0');
            else if (text.startsWith(QLatin1String("-.")))
                text.insert(1, '0');
        }
        break;
    case DbValueKind::Timestamp:
        // yyyy/mm/dd hh:mm:ss; the exact value stays in the edit and copy texts.
        if (text.size() >= 19 && text[4] == '-' && text[7] == '-') {
            text = text.left(19);
            text[4] = '/';
            text[7] = '/';
            if (text[10] == 'T')
                text[10] = ' ';
            text.replace('.', ':');
        }
        break;
    case DbValueKind::Time:
        // A fraction after the seconds is dropped from the display: "hh:mm:ss.ffffff" shows as
        // "hh:mm:ss".
        if (text.size() > 8 && text[8] == '.')
            text = text.left(8);
        break;
    default: break;
    }
    return text;
}

QVariant TzoResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= columnCount())
        return {};
    const int row = index.row(), column = index.column();
    const DbColumn &c = Columns()[column];
    switch (role) {
    case Qt::DisplayRole: return DisplayText(row, column, true);
    case PlainTextRole: return DisplayText(row, column, false);
    case Qt::EditRole:
        if (IsBinaryLob(c))
            return {};
        return Text(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment((IsNumeric(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case NullRole: return IsNull(row, column);
    case ExactRole: return Value(row, column);
    case NumericRole: return IsNumeric(c);
    case LobRole: return IsBinaryLob(c);
    default: return {};
    }
}

QVariant TzoResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? Columns()[section].name : QVariant();
    if (section < 0 || section >= int(m_rows.size()))
        return {};
    const RowRef &r = m_rows[size_t(section)];
    // New rows show "*", edited rows their one-based number with a pencil mark, others just the
    // number.
    if (r.store < 0)
        return QStringLiteral("*");
    return r.pending >= 0 ? QStringLiteral("%1 ✎").arg(section + 1) : QString::number(section + 1);
}

bool TzoResultModel::ColumnEditable(int column) const
{
    // Read-only, out-of-range and columns the writer will not write are never editable; binary LOB
    // columns also need m_lobsEditable.
    if (ReadOnly() || column < 0 || column >= columnCount() || !m_writer->ColumnWritable(column))
        return false;
    return m_lobsEditable || !IsBinaryLob(Columns()[column]);
}

Qt::ItemFlags TzoResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && ColumnEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void TzoResultModel::SetWriter(std::unique_ptr<TzoRowWriter> writer)
{
    m_writer = std::move(writer);
    // Editability depends on the writer, so every loaded cell is reported changed.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, std::max(0, columnCount() - 1)));
}

void TzoResultModel::SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

// Editor strings are parsed by column kind, and text that does not parse stays a string; NULL or
// invalid input becomes the kind's NULL.
QVariant TzoResultModel::ConvertInput(int column, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return NullOf(Columns()[column].kind);
    if (value.metaType().id() != QMetaType::QString)
        return value;
    const QString s = value.toString();
    bool ok = false;
    switch (Columns()[column].kind) {
    case DbValueKind::Integer: {
        const qlonglong x = s.trimmed().toLongLong(&ok);
        return ok ? QVariant(x) : QVariant(s);
    }
    case DbValueKind::Float: {
        const double x = s.trimmed().toDouble(&ok);
        return ok ? QVariant(x) : QVariant(s);
    }
    case DbValueKind::Boolean: {
        // Accepts "true"/"1" and "false"/"0" in any case and with blanks around; anything else is
        // kept as typed.
        const QString t = s.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return false;
        return s;
    }
    case DbValueKind::Binary: {
        const QByteArray hex = s.trimmed().toLatin1();
        const QByteArray bytes = QByteArray::fromHex(hex);
        // Hex is taken only when it round-trips: "0a1b" gives the bytes 0A 1B, while "xyz" does
        // not and is kept as its UTF-8 bytes.
        return bytes.toHex().toUpper() == hex.toUpper() ? QVariant(bytes) : QVariant(s.toUtf8());
    }
    default: return s;
    }
}

bool TzoResultModel::SetValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= int(m_rows.size()) || !ColumnEditable(column))
        return false;
    RowRef &r = m_rows[size_t(row)];
    const QVariant v = ConvertInput(column, value);
    // The first change copies the stored row into m_pending; a value SameValue finds equal to the
    // stored one creates no pending row.
    if (r.pending < 0) {
        if (SameValue(m_store.Value(r.store, column), v))
            return true;
        r.pending = m_nextPending++;
        m_pending.insert(r.pending, m_store.Row(r.store));
    }
    QVariantList &values = m_pending[r.pending];
    // Padding keeps column a valid index of the pending list.
    while (values.size() < columnCount())
        values << QVariant();
    values[column] = v;
    Q_EMIT dataChanged(index(row, column), index(row, column));
    // The vertical header changes too, to show the edit mark.
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    return true;
}

bool TzoResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    // An editor shows NULL as an empty text: closing it unchanged keeps NULL,
    // and an empty entry in a column that is not character data is NULL.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty()) {
        // Only stored rows keep NULL here; in a new row the empty entry goes on to become an
        // explicit NULL or empty text instead of staying at the column default.
        if (IsNull(index.row(), index.column()) && !IsNewRow(index.row()))
            return true;
        if (Columns()[index.column()].kind != DbValueKind::Text)
            return SetValue(index.row(), index.column(), QVariant());
    }
    return SetValue(index.row(), index.column(), value);
}

bool TzoResultModel::IsPending(int row) const
{
    return row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].pending >= 0;
}

bool TzoResultModel::IsNewRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].store < 0;
}

int TzoResultModel::InsertNewRow(int row)
{
    // An out-of-range position appends.
    if (row < 0 || row > int(m_rows.size()))
        row = int(m_rows.size());
    beginInsertRows({}, row, row);
    RowRef r;
    r.pending = m_nextPending++;
    QVariantList values;
    for (int i = 0; i < columnCount(); ++i)
        values << QVariant(); // invalid: left to the column default
    m_pending.insert(r.pending, values);
    m_rows.insert(m_rows.begin() + row, r);
    endInsertRows();
    return row;
}

// Returns "" on success or when nothing is pending, otherwise the message to show with the row
// still pending; new rows go to Insert, edited rows to Update with their stored originals.
QString TzoResultModel::Post(int row)
{
    if (!IsPending(row))
        return {};
    if (ReadOnly())
        return QStringLiteral("書き込み禁止のデータは変更できません。");
    RowRef &r = m_rows[size_t(row)];
    const QVariantList current = m_pending.value(r.pending);
    QString message;
    try {
        // A DbError becomes the returned message, so the row stays pending and can be corrected or
        // cancelled.
        message = r.store < 0 ? m_writer->Insert(current) : m_writer->Update(m_store.Row(r.store), current);
    } catch (const DbError &e) {
        message = e.Text();
    }
    if (!message.isEmpty())
        return message;
    // The written values become the row's original ones.
    QVariantList stored = current;
    // Columns left to their default are stored as the kind's NULL; the value the database chose is
    // not read back here.
    for (int i = 0; i < stored.size(); ++i)
        if (!stored[i].isValid())
            stored[i] = NullOf(Columns()[i].kind);
    // The old store row stays in the store, unreferenced; r.store now points at the appended copy.
    r.store = m_store.Append(stored);
    m_pending.remove(r.pending);
    r.pending = -1;
    Q_EMIT dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    return {};
}

QString TzoResultModel::PostAll()
{
    // Stops at the first failure, leaving that row and the later ones pending while the earlier
    // ones are already written.
    for (int row = 0; row < int(m_rows.size()); ++row)
        if (IsPending(row))
            if (const QString message = Post(row); !message.isEmpty())
                return message;
    return {};
}

void TzoResultModel::Cancel(int row)
{
    if (!IsPending(row))
        return;
    RowRef &r = m_rows[size_t(row)];
    m_pending.remove(r.pending);
    r.pending = -1;
    // Cancelling a new row removes it from the view; an edited row goes back to its stored values.
    if (r.store < 0) {
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
        return;
    }
    Q_EMIT dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

QString TzoResultModel::DeleteRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    RowRef &r = m_rows[size_t(row)];
    // A stored row is removed through the writer first and stays when a message comes back; a new
    // row only leaves the view, and any pending edits go with it.
    if (r.store >= 0) {
        if (ReadOnly())
            return QStringLiteral("書き込み禁止のデータは変更できません。");
        QString message;
        try {
            message = m_writer->Remove(m_store.Row(r.store));
        } catch (const DbError &e) {
            message = e.Text();
        }
        if (!message.isEmpty())
            return message;
    }
    if (r.pending >= 0)
        m_pending.remove(r.pending);
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return {};
}
