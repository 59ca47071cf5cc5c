/*
 * Reads query results through Firebird's C client interface, on the attachment a Qt connection
 * already holds. A FastSnapshot runs its own read-only transaction there; a FastQuery prepares,
 * binds and executes in its constructor, and next() then fetches row after row into the same
 * buffers, which the typed getters decode. A getter therefore needs a next() that returned true,
 * and sees only the latest row. Queries register their statement with the snapshot, so that
 * closing the connection can drop the statements and end the transaction first. The snapshot must
 * outlive its queries, which keep plain pointers into it.
 */
#include "platform/db/fast_read.h"
#include "platform/db/bound_value.h"

#include "platform/db/db_error.h"
#include "platform/db/read_stop.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <ibase.h>

namespace db {

namespace {

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    // fb_interpret moves this pointer past each message it words and returns 0 after the last one.
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) lines << QString::fromLocal8Bit(buffer);
    return lines.join("\n");
}

void check(const ISC_STATUS* status, const QString& what)
{
    // A status vector starting with 1 and a nonzero code is an error; 1 followed by 0 is success,
    // possibly with warnings, and passes. DbError::reason() cuts at the first line break, so the
    // first line of `what` has to make sense alone.
    if (status[0] == 1 && status[1] != 0) throw DbError(what + "\n" + statusText(status));
}

// The attachment behind an open Firebird connection of the Qt driver.
bool attachmentOf(Connection& connection, isc_db_handle& handle)
{
    if (connection.type() != DbType::Firebird) return false;
    const QSqlDatabase database = connection.database();
    if (!database.isOpen() || !database.driver()) return false;
    const QVariant v = database.driver()->handle();
    // The driver wraps its native handle in a QVariant; the size is compared first because the
    // copy below takes the bytes as they are.
    if (!v.isValid() || v.metaType().sizeOf() != int(sizeof(isc_db_handle))) return false;
    std::memcpy(&handle, v.constData(), sizeof handle);
    return handle != 0;
}

// ":NAME" parameters become "?" in their order; quoted texts and names are left alone.
QString positional(const QString& sql, QStringList& names)
{
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's'. An
            // unclosed quote copies the rest of the text.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() - 1 : end;
            out += sql.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < sql.size() &&
            (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_'))) ++j;
            // A name used twice is listed twice, once for each "?", so the list's positions match
            // the engine's. Upper case makes the later lookup ignore case.
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += QLatin1Char('?');
            // The loop's own ++i then lands on the first character after the name.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

XSQLDA* newArea(int columns)
{
    // The zeroed area has room for at least one entry, even for a statement without parameters.
    // The owner releases it with std::free.
    const int n = std::max(columns, 1);
    auto* area = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!area) throw DbError("Bellek yetersiz.");
    area->version = SQLDA_VERSION1;
    area->sqln = short(n);
    return area;
}

// kPowers[n] is 10 to the n; 10^18 is the largest power of ten a qint64 holds, hence the limits of
// 18 where it is indexed.
constexpr qint64 kPowers[] = {1LL,         10LL,         100LL,         1000LL,         10000LL,
                              100000LL,    1000000LL,    10000000LL,    100000000LL,    1000000000LL,
                              10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
                              100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                              100000000000000000LL, 1000000000000000000LL};

// A double in ten-thousandths as Money reads it: its shortest decimal form, the digits after
// the fourth decimal rounded half away from zero.
qint64 unitsOfDouble(double d)
{
    if (!std::isfinite(d)) return 0;
    char buffer[64];
    // The shortest form gives back the decimal that was meant: 1.00005 is read as exactly those
    // digits, where multiplying the double by 10000 could fall just below the half.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) ++p;
    // The shortest form has at most 17 digits, so the mantissa fits.
    qint64 mantissa = 0;
    int digits = 0;
    for (; p != r.ptr && *p != 'e'; ++p) {
        if (*p == '.') continue;
        mantissa = mantissa * 10 + (*p - '0');
        ++digits;
    }
    int exponent = 0;
    if (p != r.ptr) {
        ++p;
        if (*p == '+') ++p;
        std::from_chars(p, r.ptr, exponent);
    }
    // The power of ten that turns the digits into ten-thousandths. 12.5 is "1.25e+01": mantissa
    // 125, three digits, shift 1 - 2 + 4 = 3, so 125000. 1.00005 has shift -1: (100005 + 5) / 10 =
    // 10001.
    const int shift = exponent - (digits - 1) + 4;
    qint64 units;
    if (shift >= 0) units = mantissa * kPowers[std::min(shift, 18)];
    else if (-shift > 18) units = 0;
    else {
        const qint64 q = kPowers[-shift];
        units = (mantissa + q / 2) / q;
    }
    // The sign was set aside before rounding, so -1.00005 gives -10001, the mirror of the positive
    // value.
    return negative ? -units : units;
}

QDate dateOf(ISC_DATE days)
{
    // The engine counts days from 17 November 1858, the day before Julian day 2400001.
    return QDate::fromJulianDay(qint64(days) + 2400001);
}

ISC_DATE daysOf(const QDate& date)
{
    // The inverse of dateOf: 18 November 1858 gives 1.
    return ISC_DATE(date.toJulianDay() - 2400001);
}

} // namespace

// Shared by the snapshot, its queries and the connection's close hook, which hold its address; it
// lives on the heap so that this address stays the same.
struct FastSnapshot::Handles {
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    Connection* connection = nullptr;   // until it closes
    int hook = 0;
    std::vector<isc_stmt_handle*> statements;   // the open queries' statements

    // Frees the statements and ends the transaction: the attachment can then close.
    void end()
    {
        const ReadCleanUp cleanUp;
        ISC_STATUS_ARRAY status{};
        // The list points at the handles inside the queries, and dropping a statement sets its
        // handle to 0. A query that is still alive notices this in next() and does not drop it
        // again.
        for (isc_stmt_handle* statement : statements)
            if (*statement) isc_dsql_free_statement(status, statement, DSQL_drop);
        if (transaction) {
            // A successful commit clears the handle; if it is still set, the commit failed and a
            // rollback releases the transaction.
            isc_commit_transaction(status, &transaction);
            if (transaction) isc_rollback_transaction(status, &transaction);
        }
        // Zeros tell the others that it is over: a new FastQuery is refused and the snapshot's
        // destructor does not end it twice.
        transaction = 0;
        database = 0;
    }
};

bool FastSnapshot::available(Connection& connection)
{
    isc_db_handle handle = 0;
    return attachmentOf(connection, handle);
}

FastSnapshot::FastSnapshot(Connection& connection) : handles_(std::make_unique<Handles>())
{
    if (!attachmentOf(connection, handles_->database))
        throw DbError("Hızlı okuma için açık bir Firebird bağlantısı gerekir.");
    // Read only, one consistent view of committed rows, never waiting for a lock.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    isc_start_transaction(status, &handles_->transaction, 1, &handles_->database, short(sizeof tpb), tpb);
    check(status, "Okuma işlemi başlatılamadı.");
    Handles* h = handles_.get();
    h->connection = &connection;
    // Added only once the transaction has started: a constructor that throws runs no destructor,
    // and the hook would be left with a dangling pointer.
    h->hook = connection.addCloseHook([h] {
        h->end();
        // The connection may be gone before the snapshot is, so the destructor must not reach back
        // to it.
        h->connection = nullptr;
    });
}

FastSnapshot::~FastSnapshot()
{
    if (!handles_) return;
    // The hook captures the address of handles_, so it has to be removed before that memory is
    // freed.
    if (handles_->connection) handles_->connection->removeCloseHook(handles_->hook);
    // Nothing was written: ending it either way frees it.
    if (handles_->transaction) handles_->end();
}

// Owns what one query allocates. It is complete before the FastQuery constructor body runs, so its
// destructor also cleans up when preparing or executing throws.
struct FastQuery::State {
    QString sql;
    FastSnapshot::Handles* handles = nullptr;
    // Points at the snapshot's own handle, not a copy, so that a close is seen here as 0.
    isc_db_handle* database = nullptr;
    isc_tr_handle* transaction = nullptr;
    isc_stmt_handle statement = 0;
    XSQLDA* in = nullptr;
    XSQLDA* out = nullptr;
    std::vector<std::vector<char>> inData;
    std::vector<std::vector<char>> outData;
    std::vector<short> inNull;
    std::vector<short> outNull;
    bool open = false;

    ~State()
    {
        // Taken off the list first, so that Handles::end() cannot follow a pointer into a
        // destroyed query. The pointer is still null if the constructor threw before registering.
        if (handles) {
            auto& list = handles->statements;
            list.erase(std::remove(list.begin(), list.end(), &statement), list.end());
        }
        if (statement) {
            ISC_STATUS_ARRAY status{};
            isc_dsql_free_statement(status, &statement, DSQL_drop);
        }
        std::free(in);
        std::free(out);
    }

    // Allocates and prepares the statement and describes its result columns.
    void prepare(const QByteArray& text);
    // Describes the parameters and sets each by its name from `values`.
    void bindParameters(const QStringList& names, const QHash<QString, QVariant>& values);
    // A buffer and a null indicator for each result column.
    void bindColumns();

    const XSQLVAR& column(int i) const
    {
        if (!out || i < 0 || i >= out->sqld) throw DbError("Sonuçta böyle bir sütun yok: " + QString::number(i) + "\n" + sql);
        return out->sqlvar[i];
    }
};

namespace {

// One parameter, given as the type of its value: the engine converts it to the column's. A null
// keeps the type the engine described, marked null.
void setParameter(XSQLVAR& var, const QVariant& v, std::vector<char>& data, short& null)
{
    // The engine keeps this address and the one in sqldata, so `data` and `null` must stay in
    // place until the statement has executed.
    var.sqlind = &null;
    // The described scale belongs to the column, not to the value given: left at -2, a whole
    // number 5 would be read as 0.05.
    var.sqlscale = 0;
    if (!v.isValid() || v.isNull()) {
        null = -1;
        // The lowest bit of sqltype says that the null indicator is in use; the "+ 1" in the cases
        // below sets the same bit.
        var.sqltype = short(var.sqltype | 1);
        // Two bytes more than the described length leave room for the length prefix of a VARYING
        // value.
        data.resize(std::max<int>(var.sqllen, 8) + 2);
        var.sqldata = data.data();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const ISC_INT64 n = v.toLongLong();
        data.resize(sizeof n);
        std::memcpy(data.data(), &n, sizeof n);
        var.sqltype = SQL_INT64 + 1;
        var.sqllen = sizeof n;
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        data.resize(sizeof d);
        std::memcpy(data.data(), &d, sizeof d);
        var.sqltype = SQL_DOUBLE + 1;
        var.sqllen = sizeof d;
        break;
    }
    case QMetaType::QDate: {
        const ISC_DATE d = daysOf(v.toDate());
        data.resize(sizeof d);
        std::memcpy(data.data(), &d, sizeof d);
        var.sqltype = SQL_TYPE_DATE + 1;
        var.sqllen = sizeof d;
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        ISC_TIMESTAMP stamp;
        stamp.timestamp_date = daysOf(t.date());
        // Firebird counts time in ten-thousandths of a second: 01:00:00 is 3600000 ms, stored as
        // 36000000.
        stamp.timestamp_time = ISC_TIME(t.time().msecsSinceStartOfDay()) * 10;
        data.resize(sizeof stamp);
        std::memcpy(data.data(), &stamp, sizeof stamp);
        var.sqltype = SQL_TIMESTAMP + 1;
        var.sqllen = sizeof stamp;
        break;
    }
    case QMetaType::QTime: {
        const ISC_TIME t = ISC_TIME(v.toTime().msecsSinceStartOfDay()) * 10;
        data.resize(sizeof t);
        std::memcpy(data.data(), &t, sizeof t);
        var.sqltype = SQL_TYPE_TIME + 1;
        var.sqllen = sizeof t;
        break;
    }
    default: {
        const QByteArray bytes = boundValue(v).toString().toUtf8();
        data.assign(bytes.begin(), bytes.end());
        // Gives sqldata a real address for an empty text; sqllen stays 0, so the extra byte is not
        // part of the value.
        if (data.empty()) data.push_back(0);
        var.sqltype = SQL_TEXT + 1;
        var.sqllen = short(bytes.size());
        var.sqlsubtype = 4;   // the bytes are UTF-8
        break;
    }
    }
    var.sqldata = data.data();
}

} // namespace

void FastQuery::State::prepare(const QByteArray& text)
{
    ISC_STATUS_ARRAY status{};
    isc_dsql_allocate_statement(status, database, &statement);
    check(status, "SQL hazırlanamadı.\n" + sql);
    out = newArea(32);
    isc_dsql_prepare(status, transaction, &statement, 0, text.constData(), SQL_DIALECT_V6, out);
    check(status, "SQL hazırlanamadı.\n" + sql);
    // The first area has room for 32 columns. With 40, sqld is 40 but only 32 are described, so a
    // larger area is made and described again; the statement itself stays prepared.
    if (out->sqld > out->sqln) {
        const int n = out->sqld;
        std::free(out);
        out = newArea(n);
        isc_dsql_describe(status, &statement, SQL_DIALECT_V6, out);
        check(status, "SQL hazırlanamadı.\n" + sql);
    }
}

void FastQuery::State::bindParameters(const QStringList& names, const QHash<QString, QVariant>& values)
{
    ISC_STATUS_ARRAY status{};
    in = newArea(int(names.size()));
    isc_dsql_describe_bind(status, &statement, SQL_DIALECT_V6, in);
    check(status, "SQL hazırlanamadı.\n" + sql);
    // setParameter is called by position, so both counts must agree. A bare "?" in the SQL, for
    // instance, raises the engine's count above the names found.
    if (in->sqld != names.size()) throw DbError("SQL parametreleri okunamadı.\n" + sql);
    // Both vectors get their final size before addresses into them are handed out; growing them
    // later would move the indicators.
    inData.resize(names.size());
    inNull.assign(names.size(), 0);
    for (int i = 0; i < names.size(); ++i) {
        if (!values.contains(names[i])) throw DbError("Parametre verilmedi: " + names[i] + "\n" + sql);
        setParameter(in->sqlvar[i], values.value(names[i]), inData[i], inNull[i]);
    }
}

void FastQuery::State::bindColumns()
{
    outData.resize(out->sqld);
    outNull.assign(out->sqld, 0);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& var = out->sqlvar[i];
        const int type = var.sqltype & ~1;
        int size = var.sqllen;
        // A VARYING value is preceded by its two-byte length, which sqllen leaves out: a sqllen of
        // 40 needs 42 bytes.
        if (type == SQL_VARYING) size += 2;
        outData[i].assign(std::max(size, 1), 0);
        var.sqldata = outData[i].data();
        var.sqlind = &outNull[i];
        // Marks the column as nullable whatever was described, so the getters can read the
        // indicator without a further check.
        var.sqltype = short(var.sqltype | 1);
    }
}

FastQuery::FastQuery(FastSnapshot& snapshot, const QString& sql, const Params& params)
    : state_(std::make_unique<State>())
{
    throwIfReadStopped();
    State& s = *state_;
    s.sql = sql;
    s.database = &snapshot.handles_->database;
    s.transaction = &snapshot.handles_->transaction;
    if (!*s.database) throw DbError("Bağlantı kapandı.\n" + sql);
    s.handles = snapshot.handles_.get();
    // Registered while the handle is still 0, which end() skips; from here on a close also reaches
    // this statement.
    s.handles->statements.push_back(&s.statement);
    QStringList names;
    const QByteArray text = positional(sql, names).toUtf8();
    QHash<QString, QVariant> values;
    // The caller may write ":kod", "kod" or "KOD"; they become the same key. Values the SQL does
    // not name are ignored.
    for (const auto& [name, value] : params) values.insert((name.startsWith(':') ? name.mid(1) : name).toUpper(), value);

    s.prepare(text);
    // Parameters: each given as the type of its value; the engine converts to the column's.
    s.bindParameters(names, values);
    // Result columns, each with its null indicator.
    s.bindColumns();

    ISC_STATUS_ARRAY status{};
    // The input area exists even without parameters, so a null pointer is passed when it describes
    // none.
    isc_dsql_execute(status, s.transaction, &s.statement, SQL_DIALECT_V6, s.in->sqld ? s.in : nullptr);
    check(status, "SQL çalıştırılamadı.\n" + sql);
    s.open = true;
}

FastQuery::~FastQuery() = default;

bool FastQuery::next()
{
    State& s = *state_;
    if (!s.open) return false;
    throwIfReadStopped();
    // The connection closed between two rows and end() dropped the statement; this is reported as
    // an error, so that a partial result is not taken for a complete one.
    if (!s.statement) {
        s.open = false;
        throw DbError("Bağlantı kapandı.\n" + s.sql);
    }
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS result = isc_dsql_fetch(status, &s.statement, SQL_DIALECT_V6, s.out);
    if (result == 0) return true;
    // Set for the end of the rows (100) and for an error alike: later calls return false without
    // asking the engine again.
    s.open = false;
    if (result == 100) return false;
    throw DbError("Satır okunamadı.\n" + statusText(status) + "\n" + s.sql);
}

int FastQuery::columns() const
{
    return state_->out ? state_->out->sqld : 0;
}

bool FastQuery::isNull(int column) const
{
    const XSQLVAR& var = state_->column(column);
    return *var.sqlind < 0;
}

namespace {

// A whole-number column's stored value and its scale.
bool scaledValue(const XSQLVAR& var, qint64& value)
{
    // The scale is left to the caller: 12.34 in a NUMERIC(15,2) column arrives as 1234 with
    // sqlscale -2. For other types the function returns false and `value` is unchanged.
    switch (var.sqltype & ~1) {
    case SQL_SHORT: {
        short v;
        std::memcpy(&v, var.sqldata, sizeof v);
        value = v;
        return true;
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, var.sqldata, sizeof v);
        value = v;
        return true;
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, var.sqldata, sizeof v);
        value = v;
        return true;
    }
    default: return false;
    }
}

double floatValue(const XSQLVAR& var)
{
    // Only SQL_FLOAT has four bytes; the other types isFloat() accepts are read as eight, so
    // callers ask isFloat() first.
    if ((var.sqltype & ~1) == SQL_FLOAT) {
        float f;
        std::memcpy(&f, var.sqldata, sizeof f);
        return f;
    }
    double d;
    std::memcpy(&d, var.sqldata, sizeof d);
    return d;
}

bool isFloat(const XSQLVAR& var)
{
    const int type = var.sqltype & ~1;
    return type == SQL_DOUBLE || type == SQL_FLOAT || type == SQL_D_FLOAT;
}

QString textValue(const XSQLVAR& var)
{
    switch (var.sqltype & ~1) {
    case SQL_VARYING: {
        unsigned short length;
        std::memcpy(&length, var.sqldata, sizeof length);
        // The length counts bytes, not characters, and the text starts right after it.
        return QString::fromUtf8(var.sqldata + 2, length);
    }
    case SQL_TEXT: {
        // Fixed length: the engine pads with blanks to the column's size in bytes.
        int length = var.sqllen;
        while (length > 0 && var.sqldata[length - 1] == ' ') --length;
        return QString::fromUtf8(var.sqldata, length);
    }
    // Other types give an empty text, which the numeric getters turn into 0 and date() into an
    // invalid date.
    default: return {};
    }
}

} // namespace

qint64 FastQuery::integer(int column) const
{
    const XSQLVAR& var = state_->column(column);
    if (*var.sqlind < 0) return 0;
    qint64 v = 0;
    // The division cuts toward zero: 1999 with scale -2 gives 19, and -1999 gives -19. A null
    // reads as 0 too; isNull() tells them apart.
    if (scaledValue(var, v)) return var.sqlscale < 0 ? v / kPowers[std::min(-var.sqlscale, 18)] : v;
    if (isFloat(var)) return qint64(floatValue(var));
    return textValue(var).trimmed().toLongLong();
}

qint64 FastQuery::moneyUnits(int column) const
{
    const XSQLVAR& var = state_->column(column);
    if (*var.sqlind < 0) return 0;
    qint64 v = 0;
    if (scaledValue(var, v)) {
        const int shift = 4 + var.sqlscale;   // Money keeps four decimals
        // 1234 with scale -2 has shift 2 and becomes 123400, which is 12.3400.
        if (shift >= 0) return v * kPowers[std::min(shift, 18)];
        // More than four decimals have to be rounded: 1234550 with scale -6 is 1.234550, p is 100,
        // and (1234550 + 50) / 100 gives 12346.
        const qint64 p = kPowers[std::min(-shift, 18)];
        // Half away from zero, as Money rounds.
        return v >= 0 ? (v + p / 2) / p : -((-v + p / 2) / p);
    }
    if (isFloat(var)) return unitsOfDouble(floatValue(var));
    return unitsOfDouble(textValue(var).trimmed().toDouble());
}

double FastQuery::number(int column) const
{
    const XSQLVAR& var = state_->column(column);
    if (*var.sqlind < 0) return 0;
    qint64 v = 0;
    // Dividing by an exact power of ten gives the double nearest to 12.34; multiplying by 0.01
    // would add that factor's own error.
    if (scaledValue(var, v)) return var.sqlscale < 0 ? double(v) / double(kPowers[std::min(-var.sqlscale, 18)]) : double(v);
    if (isFloat(var)) return floatValue(var);
    return textValue(var).trimmed().toDouble();
}

QString FastQuery::text(int column) const
{
    const XSQLVAR& var = state_->column(column);
    if (*var.sqlind < 0) return {};
    const int type = var.sqltype & ~1;
    if (type == SQL_VARYING || type == SQL_TEXT) return textValue(var);
    // Numbers lose their trailing zeros on this way: 12.50 becomes the double 12.5 and then
    // "12.5".
    return value(column).toString();
}

QDate FastQuery::date(int column) const
{
    const XSQLVAR& var = state_->column(column);
    if (*var.sqlind < 0) return {};
    switch (var.sqltype & ~1) {
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, var.sqldata, sizeof d);
        return dateOf(d);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP t;
        std::memcpy(&t, var.sqldata, sizeof t);
        return dateOf(t.timestamp_date);
    }
    // Text is accepted in ISO form only, such as "2024-01-31"; anything else gives an invalid
    // date.
    default: return QDate::fromString(textValue(var).trimmed(), Qt::ISODate);
    }
}

QVariant FastQuery::value(int column) const
{
    const XSQLVAR& var = state_->column(column);
    if (*var.sqlind < 0) return {};
    qint64 v = 0;
    if (scaledValue(var, v)) {
        // A column with decimals becomes a double and one without stays a whole number, so the
        // variant's type follows the column's scale.
        if (var.sqlscale < 0) return number(column);
        return QVariant(qlonglong(v));
    }
    if (isFloat(var)) return floatValue(var);
    switch (var.sqltype & ~1) {
    case SQL_TYPE_DATE: return date(column);
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP t;
        std::memcpy(&t, var.sqldata, sizeof t);
        const qint64 ms = qint64(t.timestamp_time) / 10;   // the time counts ten-thousandths of a second
        return QDateTime(dateOf(t.timestamp_date), QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, var.sqldata, sizeof t);
        return QTime::fromMSecsSinceStartOfDay(int(qint64(t) / 10));
    }
    case SQL_VARYING:
    case SQL_TEXT: return textValue(var);
    // A column such as a BLOB is refused here, and through text() as well, instead of being shown
    // as empty.
    default: throw DbError("Bu sütun türü hızlı okunamaz: " + QString::number(column) + "\n" + state_->sql);
    }
}

} // namespace db
