/*
 * Keeps the list of land-registry neighbourhoods in TBMAH and ties the program's own
 * neighbourhoods to it through MAHALLE.TBISID. A refresh replaces the TBMAH rows and leaves the
 * ties as they are, so a tie can point at an id the new list lacks; the mapping list then shows it
 * without a name. Both writers work through shell::runStep, so their checks and writes stand or
 * fall together.
 */
#include "property/land_registry_neighbourhoods.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "shell/screen_unit.h"

#include <QHash>

namespace property {

QList<LandRegistryNeighbourhood> registryNeighbourhoods(db::Connection& connection)
{
    auto q = connection.prepare(QStringLiteral("SELECT MHID,MAH FROM TBMAH ORDER BY MAH,MHID"));
    q.exec();
    QList<LandRegistryNeighbourhood> list;
    while (q.next()) list << LandRegistryNeighbourhood{q.value("MHID").toLongLong(), q.value("MAH").toString()};
    return list;
}

int replaceRegistryNeighbourhoods(db::Connection& connection, const QByteArray& resultFile)
{
    // Parsed before the step begins, so an error raised by the parser leaves TBMAH untouched. If
    // it returns no rows, the table ends up empty and the result is 0.
    const QList<LandRegistryNeighbourhood> rows = parseNeighbourhoods(landRegistryLines(resultFile));
    // All or nothing: inside another unit a step of its own, so a failure undoes only the refresh.
    shell::runStep(connection, [&] {
        connection.exec(QStringLiteral("DELETE FROM TBMAH"));
        for (const LandRegistryNeighbourhood& n : rows)
            connection.exec(QStringLiteral("INSERT INTO TBMAH(MHID,MAH) VALUES(:X0,:X1)"), {{"X0", n.MHID}, {"X1", n.MAH}});
    });
    return static_cast<int>(rows.size());
}

QList<NeighbourhoodMapping> neighbourhoodMappings(db::Connection& connection)
{
    // The names are gathered first and looked up per row. A join on TBMAH would list a
    // neighbourhood twice when its id is there twice.
    QHash<qint64, QString> names;
    {
        // The first name of an id, should an id be there twice.
        auto q = connection.prepare(QStringLiteral("SELECT MHID,MAH FROM TBMAH ORDER BY MHID,MAH"));
        q.exec();
        while (q.next()) {
            const QVariant id = q.value("MHID");
            // A null id would read as 0 and give its name to a neighbourhood tied to 0. Rows come
            // sorted by id and name, so the first one kept is the lowest name.
            if (!id.isNull() && !names.contains(id.toLongLong())) names.insert(id.toLongLong(), q.value("MAH").toString());
        }
    }
    auto q = connection.prepare(QStringLiteral("SELECT MKOD,MAHALLE,TBISID FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MKOD"));
    q.exec();
    QList<NeighbourhoodMapping> list;
    while (q.next()) {
        NeighbourhoodMapping m;
        m.MKOD = q.value("MKOD").toLongLong();
        m.MAHALLE = q.value("MAHALLE").toString();
        // Kept as a QVariant so that "not tied" (null) stays distinct from an id of 0.
        m.TBISID = q.value("TBISID");
        if (!m.TBISID.isNull()) m.TBISMAH = names.value(m.TBISID.toLongLong());
        list << m;
    }
    return list;
}

MappingResult setNeighbourhoodMapping(db::Connection& connection, qint64 MKOD, std::optional<qint64> MHID)
{
    // Starts as Set with no message; the step changes it only when it refuses, so reaching the end
    // untouched means success.
    MappingResult result;
    shell::runStep(connection, [&] {
        // Untying skips both checks and goes straight to the update, which then writes a null.
        if (MHID) {
            if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM TBMAH WHERE MHID=:ID"), {{"ID", *MHID}}).toInt() == 0) {
                result = {MappingOutcome::UnknownRegistryId, QStringLiteral("DİKKAT! TakBis Mahallesi Bulunamadı.")};
                // Leaves only the lambda: the step ends normally with nothing written, and the
                // refusal travels in result, not as an exception.
                return;
            }
            // One land-registry neighbourhood names one of ours, or the import could not tell them apart.
            auto q = connection.prepare(QStringLiteral("SELECT MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR
                                                       " AND TBISID=:ID AND MKOD<>:MK ORDER BY MKOD"));
            // The neighbourhood itself is excluded by MKOD<>:MK, so saving a tie it already has is
            // accepted.
            q.bind({{"ID", *MHID}, {"MK", MKOD}}).exec();
            if (q.next()) {
                result = {MappingOutcome::TakenByAnother,
                          QStringLiteral("DİKKAT! Bu TakBis Mahallesi %1 Mahallesine Eşitlenmiş.")
                              .arg(q.value(0).toString().trimmed())};
                return;
            }
        }
        // The number of updated rows tells whether the neighbourhood still exists, so no separate
        // query is needed beforehand.
        if (connection.exec(QStringLiteral("UPDATE MAHALLE SET TBISID=:ID WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK"),
                            {{"ID", MHID ? QVariant(*MHID) : QVariant()}, {"MK", MKOD}}) != 1)
            result = {MappingOutcome::NeighbourhoodMissing, QStringLiteral("DİKKAT! Mahalle Kaydı Bulunamadı.")};
    });
    return result;
}

} // namespace property
