#include "platform/db/firebird_database.h"

#include "platform/db/db_error.h"

#include <QFileInfo>

#include <ibase.h>

namespace db {

namespace {

QString quoted(const QString& text)
{
    QString s = text;
    s.replace('\'', "''");
    return "'" + s + "'";
}

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromLocal8Bit(buffer);
    return lines.join("\n");
}

} // namespace

void createFirebirdDatabase(const ConnectionParams& params, int pageSize)
{
    if (params.type != DbType::Firebird)
        throw DbError("Yalnızca Firebird veritabanı dosyası oluşturulabilir.");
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
    if (isc_dsql_execute_immediate(status, &handle, &transaction, 0, text.constData(), 3, nullptr)) {
        throw DbError("Veritabanı oluşturulamadı: " + params.firebirdTarget() + "\n" + statusText(status));
    }
    isc_detach_database(status, &handle);
}

void dropFirebirdDatabase(const ConnectionParams& params)
{
    if (params.type != DbType::Firebird) throw DbError("Yalnızca Firebird veritabanı dosyası silinebilir.");
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(qMin<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    };
    add(char(isc_dpb_user_name), params.user.toUtf8());
    if (!params.password.isEmpty()) add(char(isc_dpb_password), params.password.toUtf8());
    const QByteArray target = params.firebirdTarget().toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (isc_attach_database(status, 0, target.constData(), &handle, short(dpb.size()), dpb.constData()))
        throw DbError("Veritabanı açılamadı: " + params.firebirdTarget() + "\n" + statusText(status));
    if (isc_drop_database(status, &handle)) {
        const QString text = statusText(status);
        isc_detach_database(status, &handle);
        throw DbError("Veritabanı silinemedi: " + params.firebirdTarget() + "\n" + text);
    }
}

} // namespace db
