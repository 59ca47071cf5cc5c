#include "shell/audit.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QDateTime>

namespace shell {

namespace {

// Counted in characters, as the column's width is: a cut never splits one in two.
QString leftCharacters(const QString& text, int count)
{
    if (text.size() <= count) return text;
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() <= count) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), count);
}

} // namespace

void IZLKAYIT(db::Connection& connection, const QDateTime& at, const GlobalSettings& settings,
              const AuditRecord& record)
{
    if (!settings.auditOn()) return;
    writeAuditRecord(connection, at, settings, record);
}

void writeAuditRecord(db::Connection& connection, const QDateTime& at, const GlobalSettings& settings,
                      const AuditRecord& record)
{
    // Without a login there is no user to name: the last login name kept for the login dialog
    // belongs to whoever worked here before.
    const bool named = settings.loginsOn() && settings.loggedIn();
    db::Transaction unit(connection);
    connection.exec("INSERT INTO IZLEM(PRG,TARIH,SAAT,USR,ADSOY,ACIK,BOLUM,TUR,KAYNO1,KAYNO2)"
                    " VALUES(:PRG,:TAR,:SAT,:US,:AD,:ACK,:BOL,:TUR,:KN1,:KN2)",
                    {{"PRG", QStringLiteral("2")},
                     {"TAR", at.date()},
                     {"SAT", at.time()},
                     {"US", named ? settings.LoggedInLoginName : QStringLiteral("")},
                     {"AD", named ? settings.LoggedInUserName : QStringLiteral("")},
                     {"ACK", leftCharacters(record.ACIK, kAuditDescriptionWidth)},
                     {"BOL", leftCharacters(record.BOLUM, kAuditSectionWidth)},
                     {"TUR", record.TUR},
                     {"KN1", record.KAYNO1},
                     {"KN2", record.KAYNO2}});
    unit.commit();
}

void IZLKAYIT(const AuditRecord& record)
{
    IZLKAYIT(DM().main(), QDateTime::currentDateTime(), globalSettings(), record);
}

} // namespace shell
