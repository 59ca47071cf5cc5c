#include "platform/db/connection.h"

#include "platform/db/db_error.h"
#include "platform/db/read_stop.h"
#include "platform/db/bound_value.h"
#include "platform/db/unit_notes.h"

#include <ibase.h>

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <cstdarg>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

// Every transaction the engine starts with its default parameters (the Qt driver passes none, for
// the units of work and for the short transaction of a statement outside a unit) gets a lock
// time-out: a statement that meets a row another desk holds is refused after a few seconds, with
// a message the user can act on, instead of waiting as long as the other desk keeps its work
// open. The driver's calls reach this definition because the program exports it (see the link
// options of zerpa_platform); the engine's own isc_start_multiple does the work. Parameters given
// explicitly (the fast reader's read-only snapshots) pass unchanged. A unit begun with its
// tables reserved (reserved_unit.h) has them appended to the defaults for that one start.
namespace db::detail {
thread_local const std::vector<char>* pendingReservation = nullptr;
}

extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transaction,
                                                              short count, ...)
{
    // The engine's transaction existence block, as isc_start_transaction hands it on.
    struct Teb {
        isc_db_handle* database;
        int tpbLength;
        const char* tpb;
    };
    const int seconds = db::lockTimeoutSeconds();
    const char defaults[] = {isc_tpb_version3, isc_tpb_write,        isc_tpb_concurrency,
                             isc_tpb_wait,     isc_tpb_lock_timeout, 4,
                             char(seconds & 0xff), char((seconds >> 8) & 0xff), char((seconds >> 16) & 0xff),
                             char((seconds >> 24) & 0xff)};
    std::vector<char> withReservation;
    const char* tpb = defaults;
    int tpbLength = int(sizeof defaults);
    if (const std::vector<char>* reserved = db::detail::pendingReservation) {
        withReservation.assign(defaults, defaults + sizeof defaults);
        withReservation.insert(withReservation.end(), reserved->begin(), reserved->end());
        tpb = withReservation.data();
        tpbLength = int(withReservation.size());
    }
    std::vector<Teb> tebs(count > 0 ? count : 0);
    va_list args;
    va_start(args, count);
    for (Teb& teb : tebs) {
        teb.database = va_arg(args, isc_db_handle*);
        teb.tpbLength = va_arg(args, int);
        teb.tpb = va_arg(args, const char*);
        if (teb.tpbLength == 0 || !teb.tpb) {
            teb.tpbLength = tpbLength;
            teb.tpb = tpb;
        }
    }
    va_end(args);
    return isc_start_multiple(status, transaction, count, tebs.data());
}

namespace db {

namespace {

QString errorText(const QSqlError& e)
{
    QStringList parts;
    if (!e.databaseText().isEmpty()) parts << e.databaseText().trimmed();
    if (!e.driverText().isEmpty() && !e.databaseText().contains(e.driverText()))
        parts << e.driverText().trimmed();
    return parts.join("\n");
}

// A refusal of the engine: the user reads the program's context and the kind's sentences, the
// log gets the engine's text and the statement.
DbError engineError(const QString& context, const QSqlError& e, const QString& sql = {},
                    EngineStage stage = EngineStage::Working)
{
    return DbError::fromEngine(context, errorText(e), e.nativeErrorCode(), sql, stage);
}

QString driverName(DbType type)
{
    return type == DbType::Firebird ? QStringLiteral("QIBASE") : QStringLiteral("QODBC");
}

} // namespace

QString ConnectionParams::firebirdTarget() const
{
    if (host.isEmpty()) return database;
    return host + (port > 0 ? "/" + QString::number(port) : QString()) + ":" + database;
}

// --- Query ----------------------------------------------------------------------------------

Query::Query(Connection& connection, const QString& sql)
    : connection_(connection), sql_(sql), query_(connection.database())
{
    query_.setForwardOnly(true);
    if (!query_.prepare(sql))
        throw engineError(QString(), query_.lastError(), sql);
}

Query::~Query()
{
    // The statement and the transaction of its own end here, as a clean-up call of a reading.
    const ReadCleanUp cleanUp;
    if (query_.driver()) query_.clear();
}

QVariant boundValue(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString) return value;
    const QString text = value.toString();
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(QChar::ByteOrderMark)) ++marks;
    return marks == 0 ? value : QVariant(text.mid(marks));
}

Query& Query::bind(const QString& name, const QVariant& value)
{
    query_.bindValue(name.startsWith(':') ? name : ":" + name, boundValue(value));
    return *this;
}

Query& Query::bind(const Params& params)
{
    for (const auto& [name, value] : params) bind(name, value);
    return *this;
}

Query& Query::exec()
{
    throwIfReadStopped();
    if (!query_.exec())
        throw engineError(QString(), query_.lastError(), sql_);
    return *this;
}

bool Query::next()
{
    throwIfReadStopped();
    if (query_.next()) return true;
    // The driver reports an error met while fetching a row (a failed conversion, a lost
    // connection) only through lastError(); without this check it would look like the end of
    // the rows.
    if (query_.lastError().type() != QSqlError::NoError) throw engineError(QString(), query_.lastError(), sql_);
    return false;
}

QVariant Query::value(const QString& column) const
{
    const int index = query_.record().indexOf(column);
    if (index < 0) throw DbError("Sonuçta böyle bir sütun yok: " + column);
    return query_.value(index);
}

QVariant Query::value(int index) const
{
    return query_.value(index);
}

int Query::rowsAffected() const
{
    return query_.numRowsAffected();
}

// --- Connection -----------------------------------------------------------------------------

Connection::Connection(ConnectionParams params)
    : params_(std::move(params)), dialect_(params_.type)
{
    static QAtomicInt counter;
    name_ = QStringLiteral("zerpa-%1").arg(counter.fetchAndAddRelaxed(1));
}

namespace {

// The notes of each connection's open unit (unit_notes.h), dropped at every end of a unit.
struct UnitNotes {
    std::mutex guard;
    std::unordered_map<const Connection*, std::map<QString, QSet<QString>>> byConnection;
};

UnitNotes& heldUnitNotes()
{
    static UnitNotes* held = new UnitNotes;   // never destroyed: connections may close at exit
    return *held;
}

void dropUnitNotes(const Connection* connection)
{
    UnitNotes& notes = heldUnitNotes();
    const std::lock_guard<std::mutex> lock(notes.guard);
    notes.byConnection.erase(connection);
}

} // namespace

QSet<QString>& unitNotes(Connection& connection, const QString& topic)
{
    if (!connection.inTransaction()) {
        thread_local QSet<QString> none;
        none.clear();
        return none;
    }
    UnitNotes& notes = heldUnitNotes();
    const std::lock_guard<std::mutex> lock(notes.guard);
    // The map's nodes stay where they are as other connections come and go.
    return notes.byConnection[&connection][topic];
}

Connection::~Connection()
{
    close();
    dropUnitNotes(this);
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name_, false);
}

QString Connection::describe() const
{
    if (params_.type == DbType::Firebird) return params_.firebirdTarget();
    return params_.host.isEmpty() ? params_.database : params_.host + ":" + params_.database;
}

void Connection::open()
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                    : QSqlDatabase::addDatabase(driverName(params_.type), name_);
    if (!db.isValid())
        throw DbError("Veritabanı sürücüsü yüklenemedi (" + driverName(params_.type) + "): " + describe());
    db.setDatabaseName(params_.database);
    db.setHostName(params_.host);
    if (params_.port > 0) db.setPort(params_.port);
    db.setUserName(params_.user);
    db.setPassword(params_.password);
    if (params_.type == DbType::Firebird && !params_.characterSet.isEmpty())
        db.setConnectOptions("ISC_DPB_LC_CTYPE=" + params_.characterSet);
    if (!db.open()) {
        // The driver keeps the password in memory only; nothing of it goes into the message.
        throw engineError("Veritabanı açılamadı: " + describe(), db.lastError(), QString(), EngineStage::Opening);
    }
    depth_ = 0;
    rollbackOnly_ = false;
}

int Connection::addCloseHook(std::function<void()> hook)
{
    closeHooks_.emplace(++nextCloseHook_, std::move(hook));
    return nextCloseHook_;
}

void Connection::removeCloseHook(int id)
{
    closeHooks_.erase(id);
}

void Connection::close()
{
    const ReadCleanUp cleanUp;
    const auto hooks = std::exchange(closeHooks_, {});
    for (const auto& [id, hook] : hooks) hook();
    if (!QSqlDatabase::contains(name_)) return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) {
        if (depth_ > 0) db.rollback();
        db.close();
    }
    depth_ = 0;
    rollbackOnly_ = false;
    ++unit_;
    dropUnitNotes(this);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(name_) && database().isOpen();
}

int Connection::exec(const QString& sql, const Params& params)
{
    Query q(*this, sql);
    q.bind(params).exec();
    // Only data changes have a row count; the driver complains when asked for one of DDL.
    static const QRegularExpression dml("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b",
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch() ? q.rowsAffected() : 0;
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    Query q(*this, sql);
    q.bind(params).exec();
    return q.next() ? q.value(0) : QVariant();
}

namespace {

QString checkedGeneratorName(const QString& name)
{
    if (!isValidGeneratorName(name)) throw DbError("Geçersiz sayaç adı: \"" + name + "\"");
    return name;
}

qint64 generatorValue(const QVariant& v, const QString& name)
{
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    if (!ok) throw DbError("Sayaç değeri okunamadı: GEN_" + name);
    return value;
}

} // namespace

qint64 Connection::nextGeneratorValue(const QString& name)
{
    return generatorValue(scalar(dialect_.nextGeneratorValueQuery(checkedGeneratorName(name))), name);
}

GeneratorDraw::GeneratorDraw(Connection& connection, const QString& name)
    : name_(checkedGeneratorName(name)), query_(connection, connection.dialect().nextGeneratorValueQuery(name))
{
}

qint64 GeneratorDraw::next()
{
    query_.exec();
    return generatorValue(query_.next() ? query_.value(0) : QVariant(), name_);
}

quint64 Connection::begin()
{
    if (depth_ == 0) {
        if (!isOpen()) throw DbError("Veritabanı bağlantısı açık değil: " + describe());
        QSqlDatabase db = database();
        if (!db.transaction()) throw engineError("İşlem başlatılamadı.", db.lastError());
        rollbackOnly_ = false;
        ++unit_;
        dropUnitNotes(this);
    }
    ++depth_;
    return unit_;
}

void Connection::finish(quint64 unit, bool commit)
{
    if (depth_ == 0 || unit != unit_) {
        // The unit this scope belonged to was already rolled back (by the error boundary or a
        // reconnection): committing it now would report work as saved that is not.
        if (commit) throw DbError("İşlem daha önce geri alındı; kayıt yapılmadı.");
        return;
    }
    if (!commit) rollbackOnly_ = true;
    if (--depth_ > 0) return;
    dropUnitNotes(this);
    const ReadCleanUp cleanUp;
    QSqlDatabase db = database();
    if (rollbackOnly_ || !commit) {
        rollbackOnly_ = false;
        db.rollback();
        if (commit) throw DbError("İşlemin bir bölümü geri alındığı için kayıt yapılmadı.");
        return;
    }
    if (!db.commit()) {
        const QSqlError why = db.lastError();
        db.rollback();
        throw engineError("Kayıt tamamlanamadı.", why);
    }
}

void Connection::rollbackOpenUnit()
{
    if (depth_ == 0) return;
    const ReadCleanUp cleanUp;
    if (isOpen()) database().rollback();
    depth_ = 0;
    rollbackOnly_ = false;
    ++unit_;
    dropUnitNotes(this);
}

// --- Transaction ----------------------------------------------------------------------------

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    unit_ = connection_.begin();
}

Transaction::~Transaction()
{
    if (!done_) {
        try {
            connection_.finish(unit_, false);
        } catch (...) {
            // A destructor may not throw; the rollback is what matters here.
        }
    }
}

void Transaction::commit()
{
    if (done_) return;
    done_ = true;
    connection_.finish(unit_, true);
}

void Transaction::rollback()
{
    if (done_) return;
    done_ = true;
    connection_.finish(unit_, false);
}

} // namespace db
