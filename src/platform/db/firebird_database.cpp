/*
 * Creates and drops Firebird databases by calling the client library directly, with SQL text for
 * the creation and a parameter block for the attachment that a drop needs. A failed engine call
 * leaves its reason in a status vector, which is turned into text and an SQL code and thrown as a
 * DbError. A successful creation hands its open attachment to a CreatedDatabase, which alone then
 * has to detach it.
 */
#include "platform/db/firebird_database.h"

#include "platform/db/db_error.h"

#include <QFileInfo>

#include <ibase.h>

namespace db {

namespace {

// Doubles each apostrophe so the value cannot end its literal early: a'b becomes 'a''b'.
QString quoted(const QString& text)
{
    QString s = text;
    s.replace('\'', "''");
    return "'" + s + "'";
}

// fb_interpret moves the vector pointer on by one message per call and returns 0 at the end, so
// the loop walks a copy and leaves status usable for sqlCodeOf.
QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromLocal8Bit(buffer);
    return lines.join("\n");
}

QString sqlCodeOf(const ISC_STATUS* status)
{
    return QString::number(isc_sqlcode(status));
}

// A refusal of the engine through the database layer's translation (and its log).
DbError engineRefusal(const QString& context, const ISC_STATUS* status, EngineStage stage, const QString& place = {})
{
    return DbError::fromEngine(context, statusText(status), sqlCodeOf(status), {}, stage, place);
}

} // namespace

CreatedDatabase& CreatedDatabase::operator=(CreatedDatabase&& other) noexcept
{
    // Without this test a self-assignment would detach the very handle it is meant to keep.
    if (this != &other) {
        detach();
        handle_ = other.handle_;
        other.handle_ = 0;
    }
    return *this;
}

void CreatedDatabase::detach()
{
    if (!handle_) return;
    ISC_STATUS_ARRAY status{};
    // The handle is a number or a pointer by platform; the cast reads it back either way.
    isc_db_handle handle = (isc_db_handle)handle_;
    isc_detach_database(status, &handle);
    // Zeroed whatever the engine answered, so the destructor does nothing after an explicit
    // detach.
    handle_ = 0;
}

QString databaseFolder(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Whichever separator comes last counts: C:\data\a.fdb gives C:\data. A path without one (-1)
    // and a file directly under the root, such as /a.fdb (0), both give an empty string.
    return cut > 0 ? path.left(cut) : QString();
}

CreatedDatabase createFirebirdDatabase(const ConnectionParams& params, int pageSize)
{
    if (params.type != DbType::Firebird)
        throw DbError("Yalnızca Firebird veritabanı dosyası oluşturulabilir.");
    // Only an embedded path can be looked up on this machine; with a host the path belongs to the
    // server, and the engine decides.
    if (params.host.isEmpty() && QFileInfo::exists(params.database))
        throw DbError("Veritabanı dosyası zaten var: " + params.database);

    // The statement text goes to the engine only; user input in it (the path) is quoted.
    QString sql = "CREATE DATABASE " + quoted(params.firebirdTarget()) + " USER " + quoted(params.user);
    if (!params.password.isEmpty()) sql += " PASSWORD " + quoted(params.password);
    sql += " PAGE_SIZE " + QString::number(pageSize);
    sql += " DEFAULT CHARACTER SET " + (params.characterSet.isEmpty() ? QString("UTF8") : params.characterSet);
    const QByteArray text = sql.toUtf8();

    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    // Length 0 means the text is null-terminated, and 3 is the SQL dialect. Both handles must
    // start at 0; the statement itself fills in the database handle.
    if (isc_dsql_execute_immediate(status, &handle, &transaction, 0, text.constData(), 3, nullptr))
        throw engineRefusal("Veritabanı oluşturulamadı: " + params.firebirdTarget(), status, EngineStage::Opening,
                            databaseFolder(params.database));
    return CreatedDatabase((std::uintptr_t)handle);
}

void dropFirebirdDatabase(const ConnectionParams& params)
{
    if (params.type != DbType::Firebird) throw DbError("Yalnızca Firebird veritabanı dosyası silinebilir.");
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // Each entry is a tag, one length byte and the value, hence the cut at 255 bytes: a user of
    // six bytes gives tag, 6, then those six.
    auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(qMin<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    };
    add(char(isc_dpb_user_name), params.user.toUtf8());
    if (!params.password.isEmpty()) add(char(isc_dpb_password), params.password.toUtf8());
    const QByteArray target = params.firebirdTarget().toUtf8();
    const QString context = "Veritabanı silinemedi: " + params.firebirdTarget();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, target.constData(), &handle, short(dpb.size()), dpb.constData()))
        throw engineRefusal(context, status, EngineStage::Opening);
    if (isc_drop_database(status, &handle)) {
        // A refused drop leaves the attachment open, so it is detached before throwing. The error
        // is built first from the drop's status, and the detach writes to an array of its own.
        const DbError refused = engineRefusal(context, status, EngineStage::Working);
        ISC_STATUS_ARRAY ignored{};
        isc_detach_database(ignored, &handle);
        throw refused;
    }
}

} // namespace db
