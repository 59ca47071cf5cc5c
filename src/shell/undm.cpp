/*
 * Turns the stored database settings into connection parameters and holds the one main connection
 * built from them. Both ways of getting a connection, opening from settings and adopting a ready
 * one, first close the current one and end by calling afterAttach if it is set. Other code reaches
 * the connection through main(), which throws while none is held.
 */
#include "shell/undm.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

namespace shell {

QString workingYearFileName(const QString& year)
{
    return "ZUV" + year.trimmed() + ".GDB";
}

// Trailing separators are cut before one is added: folder "C:\DATA\" with year "2024" gives
// "C:\DATA\ZUV2024.GDB". A folder with no separator, or with both kinds, is joined with "/".
QString workingYearDatabasePath(const QString& folder, const QString& year)
{
    QString f = folder.trimmed();
    // A folder on a Windows server keeps its own separator.
    const QChar separator = (f.contains('\\') && !f.contains('/')) ? QChar('\\') : QChar('/');
    while (f.size() > 1 && (f.endsWith('/') || f.endsWith('\\'))) f.chop(1);
    return f + separator + workingYearFileName(year);
}

db::ConnectionParams mainConnectionParams(const MainDatabaseSettings& s)
{
    db::ConnectionParams p;
    p.type = db::dbTypeFromCode(s.VT);
    p.host = s.SRV.trimmed();
    switch (p.type) {
    case db::DbType::Firebird:
        p.database = workingYearDatabasePath(s.YOL, s.YIL);
        p.user = "SYSDBA";
        // An embedded file needs no password; a server checks the one from the settings.
        p.password = p.host.isEmpty() ? QString() : s.firebirdPassword;
        // A host such as "srv/3051" already carries its port, so the separate port setting applies
        // only to a plain host name.
        if (!p.host.isEmpty() && !p.host.contains('/')) p.port = s.port;
        p.characterSet = s.ChSet.trimmed() == "1" ? "WIN1254" : "UTF8";
        break;
    case db::DbType::Oracle:
        p.database = "ZEMODATA";
        p.user = "ZEMOZUV";
        p.password = s.fixedPassword;
        p.characterSet.clear();
        break;
    case db::DbType::SqlServer:
        p.database = "ZUVEN";
        p.user = "SA";
        p.password = s.fixedPassword;
        p.characterSet.clear();
        break;
    }
    return p;
}

TDM::TDM() = default;
TDM::~TDM() = default;

bool TDM::hasMainConnection() const
{
    return main_ && main_->isOpen();
}

void TDM::openMainDatabase(const MainDatabaseSettings& settings)
{
    // The old connection goes first, so if opening throws, the module is left with none and
    // afterAttach does not run. The new one is stored only after open() has succeeded.
    closeMainDatabase();
    auto connection = std::make_unique<db::Connection>(mainConnectionParams(settings));
    connection->open();
    main_ = std::move(connection);
    if (afterAttach) afterAttach();
}

void TDM::adoptMainConnection(std::unique_ptr<db::Connection> connection)
{
    closeMainDatabase();
    main_ = std::move(connection);
    if (afterAttach) afterAttach();
}

void TDM::closeMainDatabase()
{
    if (main_) main_->close();
    main_.reset();
}

db::Connection& TDM::main()
{
    // Tests only that a connection is held; hasMainConnection also asks whether it is open.
    if (!main_) throw db::DbError("Veritabanı bağlantısı yok.");
    return *main_;
}

qint64 TDM::GENURET(const QString& name)
{
    // Checked before main(), so a bad name is reported as such even when there is no connection.
    if (!db::isValidGeneratorName(name))
        throw db::DbError("Geçersiz sayaç adı: \"" + name + "\"");
    return main().nextGeneratorValue(name);
}

TDM& DM()
{
    // Constructed on the first call and destroyed at program exit.
    static TDM dm;
    return dm;
}

} // namespace shell
