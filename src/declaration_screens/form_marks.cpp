/*
 * Writes the print marks in ZERPA and reads the lists from which they are chosen. A picked
 * neighbourhood name becomes a code through neighbourhoodCode, a street name through streetCode
 * within that neighbourhood, and the codes go to markByPlace; formList then shows the resulting
 * marks. The same marks decide which rows markedPropertyRows picks for the property record forms,
 * so a change here changes what is printed there.
 */
#include "declaration_screens/form_marks.h"
#include "common/codes.h"

#include "declaration_screens/form_rows.h"
#include "platform/db/connection.h"

namespace declaration_screens {

// CKOD counts only together with MKOD, because a street code is looked up within its
// neighbourhood. With neither given, each property of the kind gets '1'.
int markByPlace(db::Connection& connection, PropertyKind kind, qint64 MUKNO, std::optional<int> MKOD,
                std::optional<int> CKOD)
{
    db::Params params = {{"ET", code(kind)}, {"MK", MUKNO}};
    // The mark a row should have; written out twice (the new value and the test for a change),
    // each time with parameters of its own.
    auto wanted = [&](const QString& suffix) {
        // True for any row, so the AND parts can be appended without asking which comes first.
        QString chosen = QStringLiteral("1=1");
        if (MKOD) {
            chosen += " AND MKOD=:MH" + suffix;
            params.append({"MH" + suffix, *MKOD});
            if (CKOD) {
                chosen += " AND CKOD=:CD" + suffix;
                params.append({"CD" + suffix, *CKOD});
            }
        }
        return "CASE WHEN " + chosen + " THEN '1' ELSE '0' END";
    };
    // Both calls of wanted also append to params (MHA and CDA, then MHB and CDB), so the text has
    // to be built before exec. The IS NULL test is needed because NULL<>'1' is not true in SQL,
    // and an unset mark would stay unset.
    const QString sql = "UPDATE ZERPA SET YZDUR=" + wanted("A") +
                        " WHERE EMTUR=:ET AND MUKNO=:MK AND (YZDUR IS NULL OR YZDUR<>" + wanted("B") + ")";
    db::Transaction unit(connection);
    const int changed = connection.exec(sql, params);
    unit.commit();
    return changed;
}

int markAll(db::Connection& connection, PropertyKind kind, qint64 MUKNO, bool marked)
{
    db::Transaction unit(connection);
    // Unlike markByPlace, this does not skip rows whose mark already fits. Closed properties are
    // written too.
    const int changed = connection.exec(
        "UPDATE ZERPA SET YZDUR=:YZ WHERE EMTUR=:ET AND MUKNO=:MK",
        {{"YZ", marked ? QStringLiteral("1") : QStringLiteral("0")}, {"ET", code(kind)}, {"MK", MUKNO}});
    unit.commit();
    return changed;
}

bool markOne(db::Connection& connection, PropertyKind kind, qint64 MUKNO, qint64 EMHARNO, bool marked)
{
    db::Transaction unit(connection);
    // MUKNO and EMTUR stand beside EMHARNO so that a property of another taxpayer or kind is not
    // touched; no row then matches and the result is false.
    const int changed = connection.exec("UPDATE ZERPA SET YZDUR=:YZ WHERE EMTUR=:ET AND MUKNO=:MK AND EMHARNO=:EHN",
                                        {{"YZ", marked ? QStringLiteral("1") : QStringLiteral("0")},
                                         {"ET", code(kind)},
                                         {"MK", MUKNO},
                                         {"EHN", EMHARNO}});
    unit.commit();
    return changed == 1;
}

QList<property::ListedRow> formList(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                    const QString& adaPrefix, const QString& parselPrefix)
{
    const PrefixCondition ada = prefixCondition(connection.type(), "E.ADA", "PADA", adaPrefix);
    const PrefixCondition parsel = prefixCondition(connection.type(), "E.PARSEL", "PPARSEL", parselPrefix);
    // The left joins keep a property whose codes have no matching name; the name is then null. A
    // null KAPALI fails the <>'E' test, so such a row is not listed.
    QString sql = QStringLiteral(
        "SELECT E.MUKNO,E.EMHARNO,M.MAHALLE,C.CADDE,E.PAFTA,E.ADA,E.PARSEL,E.YUZOLC,E.YZDUR,T.ITUR,S.ISINIF,"
        "K.KULSEK,AC.ACINS FROM ZERPA E"
        " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD)"
        " LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR)"
        " LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF)"
        " LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)"
        " LEFT JOIN ACINS AC ON(AC.ACKOD=E.ACKOD)"
        " WHERE E.EMTUR=:ET AND E.MUKNO=:MK AND E.KAPALI<>'E'");
    sql += ada.sql + parsel.sql + QStringLiteral(" ORDER BY E.EMHARNO");
    auto q = connection.prepare(sql);
    q.bind("ET", code(kind)).bind("MK", MUKNO);
    // An empty prefix adds no condition, so its parameter is not in the statement and must not be
    // bound.
    for (const PrefixCondition* p : {&ada, &parsel})
        if (!p->sql.isEmpty()) q.bind(p->parameter, p->value);
    q.exec();
    return property::readListedRows(q);
}

QStringList neighbourhoodNames(db::Connection& connection)
{
    QStringList names;
    auto q = connection.prepare(QStringLiteral("SELECT MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MAHALLE"));
    q.exec();
    while (q.next()) names << q.value(0).toString();
    return names;
}

std::optional<int> neighbourhoodCode(db::Connection& connection, const QString& name)
{
    // Where several neighbourhoods share a name, the order makes the lowest code the answer each
    // time.
    auto q = connection.prepare(QStringLiteral("SELECT MKOD FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MAHALLE=:M ORDER BY MKOD"));
    q.bind("M", name).exec();
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

QStringList streetNames(db::Connection& connection, int MKOD)
{
    QStringList names;
    auto q = connection.prepare(QStringLiteral("SELECT CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK ORDER BY CADDE"));
    q.bind("MK", MKOD).exec();
    while (q.next()) names << q.value(0).toString();
    return names;
}

std::optional<int> streetCode(db::Connection& connection, int MKOD, const QString& name)
{
    auto q = connection.prepare(
        QStringLiteral("SELECT CKOD FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CADDE=:M ORDER BY CKOD"));
    q.bind("MK", MKOD).bind("M", name).exec();
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

} // namespace declaration_screens
