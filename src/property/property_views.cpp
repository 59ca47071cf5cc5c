/*
 * Builds the SQL of the read-only property lists and runs it. The public statement builders return
 * text, with or without named parameters, and touch no database, while the functions beside them
 * pass the result to run(), which prepares, binds, executes and reads the rows. The parcel search
 * is layered: the filter becomes a condition, the condition a page statement, and parcelSearchAll
 * repeats that page until the rows run out. The two code lists at the end feed the search's
 * neighbourhood and street choices.
 */
#include "property/property_views.h"
#include "common/codes.h"

#include "platform/db/dialect.h"
#include "platform/db/starts_with.h"

namespace property {

namespace {

// The left joins keep a property in the list when its taxpayer, registry, neighbourhood or street
// row is absent; those names then come back NULL. The street is joined through M1.MKOD, so without
// a neighbourhood row there is no street name either. The text stops before WHERE, which
// parcelSearchPage adds, and must go on selecting EMHARNO, since parcelSearchAll reads it to find
// the next page.
const QString kParcelHead = QStringLiteral(
    "SELECT E.MUKNO,E.EMHARNO,S.ADI,S.SOYADI,S.KURUM,S.TUR,E.EMTUR,M1.MAHALLE,C.CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,"
    "E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC,E.KAPALI FROM ZERPA E"
    " LEFT JOIN MUKELLEF M ON(M.MUKNO=E.MUKNO)"
    " LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)"
    " LEFT JOIN MAHALLE M1 ON(M1.TUR=" ZERPA_OWN_TUR " AND M1.MKOD=E.MKOD)"
    " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=M1.MKOD AND C.CKOD=E.CKOD)");

// The names in the parameters must be those of the placeholders in the text, without the colon.
QList<ListedRow> run(db::Connection& connection, const Statement& s)
{
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    return readListedRows(q);
}

} // namespace

QString declaredPropertyStatement(db::DbType type)
{
    // Joining texts and turning numbers into text is written differently per engine, so both go
    // through the dialect. Shares of 1 and 4 come back in HIS as "1 / 4".
    const db::Dialect d(type);
    const QString muaf = d.concat({"E.MBASYIL", "'  -  '", d.numberAsText("E.MSUR")});
    const QString his = d.concat({d.numberAsText("E.HISNIS1"), "' / '", d.numberAsText("E.HISNIS2")});
    return "SELECT E.MUKNO,E.EMTUR,E.EMHARNO,MAHALLE,CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,"
           "E.YUZOLC,E.HESM2,E.ARM2,E.BNARPAY1,E.BNARPAY2, E.IBITTAR,E.IKTAR,E.KBASYIL,E.KSUR,E.MBASYIL,E.MSUR," +
           muaf + " MUAF,E.HISNIS1,E.HISNIS2," + his +
           " HIS,E.BYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,AC.ACINS FROM BEYAN  E"
           " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"
           " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=E.MKOD AND C.CKOD=E.CKOD)"
           " LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR)"
           " LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF)"
           " LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)"
           " LEFT JOIN ACINS AC ON(AC.ACKOD=E.ACKOD)"
           " WHERE E.MUKNO=:MK AND E.EMTUR=:ET AND E.EMHARNO=:EHN AND YIL=:YL";
}

QList<ListedRow> declaredProperty(db::Connection& connection, qint64 MUKNO, const QString& EMTUR, qint64 EMHARNO,
                                  int year)
{
    return run(connection, {declaredPropertyStatement(connection.type()),
                            {{"MK", MUKNO}, {"ET", EMTUR}, {"EHN", EMHARNO}, {"YL", year}}});
}

QString changedOwnerStatement(bool byDeclarationYear)
{
    // B is the declaration and E the property as it stands now, so E.MUKNO is the present
    // taxpayer. The test E.MUKNO<>:MN2 also drops a declaration whose property row is gone,
    // because a comparison with NULL is not true. The neighbourhood and street are those declared,
    // taken from B's codes.
    const QString joins = QStringLiteral(
        " FROM BEYAN B"
        " LEFT JOIN ZERPA E ON E.EMHARNO=B.EMHARNO"
        " LEFT JOIN MUKELLEF M ON(M.MUKNO=E.MUKNO)"
        " LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)"
        " LEFT JOIN MAHALLE M1 ON(M1.TUR=" ZERPA_OWN_TUR " AND M1.MKOD=B.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=B.MKOD AND C.CKOD=B.CKOD)"
        " WHERE B.MUKNO=:MN AND E.MUKNO<>:MN2");
    if (byDeclarationYear)
        return "SELECT B.YIL,E.MUKNO,B.EMHARNO,B.EMTUR,B.HISNIS1,B.HISNIS2, M1.MAHALLE,C.CADDE,B.KAPI,B.DAIRE,B.PAFTA,"
               "B.ADA,B.PARSEL,B.CILT,B.SAYFA,B.YUZOLC,B.BEYAN,S.ADI,S.SOYADI,S.KURUM,S.TUR" +
               joins + " ORDER BY E.MUKNO,B.YIL";
    // The grouping names every selected column and so works as a DISTINCT: two rows of 2020 that
    // differ only in BEYAN become one, while rows of 2020 and 2021 stay two. A column added to the
    // select list must be added to the GROUP BY as well.
    return "SELECT B.YIL,E.MUKNO,B.EMHARNO,B.EMTUR,B.HISNIS1,B.HISNIS2, M1.MAHALLE,C.CADDE,B.KAPI,B.DAIRE,B.PAFTA,"
           "B.ADA,B.PARSEL,B.CILT,B.SAYFA,B.YUZOLC,S.ADI,S.SOYADI,S.KURUM,S.TUR" +
           joins +
           " GROUP BY B.YIL,E.MUKNO,B.EMHARNO,B.EMTUR,B.HISNIS1,B.HISNIS2, M1.MAHALLE,C.CADDE,B.KAPI,B.DAIRE,B.PAFTA,"
           "B.ADA,B.PARSEL,B.CILT,B.SAYFA,B.YUZOLC,S.ADI,S.SOYADI,S.KURUM,S.TUR"
           " ORDER BY E.MUKNO,B.YIL";
}

QList<ListedRow> changedOwnerRows(db::Connection& connection, qint64 MUKNO, bool byDeclarationYear)
{
    // The statement uses the taxpayer's number twice under two placeholder names, so it is bound
    // twice.
    return run(connection, {changedOwnerStatement(byDeclarationYear), {{"MN", MUKNO}, {"MN2", MUKNO}}});
}

Statement coOwnerStatement(const DeedEntry& entry)
{
    Statement s;
    s.sql = QStringLiteral(
        "SELECT E.MUKNO,E.EMHARNO,E.EMTUR,S.ADI,S.SOYADI,S.KURUM,S.TUR,HISNIS1,HISNIS2,M1.MAHALLE,C.CADDE,E.KAPI,"
        "E.DAIRE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC FROM ZERPA E"
        " LEFT JOIN MUKELLEF M ON(M.MUKNO=E.MUKNO)"
        " LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)"
        " LEFT JOIN MAHALLE M1 ON(M1.TUR=" ZERPA_OWN_TUR " AND M1.MKOD=E.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.CKOD=E.CKOD)"
        " WHERE ");
    // `parts` and `names` are read by the same index and must keep the same order and length.
    // PAFTA "12" with an empty ADA gives "PAFTA=:PF AND ADA=''", and only PF joins the parameters.
    // All five conditions are written even when every text is empty.
    const QList<QPair<QString, QString>> parts = {{"PAFTA", entry.PAFTA}, {"ADA", entry.ADA}, {"PARSEL", entry.PARSEL},
                                                  {"CILT", entry.CILT},   {"SAYFA", entry.SAYFA}};
    const QStringList names = {"PF", "AD", "PAR", "CL", "SAY"};
    QStringList conditions;
    for (int i = 0; i < parts.size(); ++i) {
        // The driver would send an empty text as NULL, which matches nothing: the empty text is
        // written as a literal instead, so it matches exactly the empty values.
        if (parts[i].second.isEmpty()) {
            conditions << parts[i].first + "=''";
        } else {
            conditions << parts[i].first + "=:" + names[i];
            s.params.append({names[i], parts[i].second});
        }
    }
    s.sql += conditions.join(" AND ");
    return s;
}

QList<ListedRow> coOwners(db::Connection& connection, const DeedEntry& entry)
{
    return run(connection, coOwnerStatement(entry));
}

bool ParcelFilter::hasCriterion() const
{
    // CKOD and `within` are left out because neither narrows the search alone: a street counts
    // only under a neighbourhood, and `within` only changes how a text is compared. Code 0 is a
    // chosen neighbourhood; only negative values mean none.
    return kindIndex > 0 || MKOD >= 0 || !PAFTA.isEmpty() || !ADA.isEmpty() || !PARSEL.isEmpty() ||
           !CILT.isEmpty() || !SAYFA.isEmpty() || stateIndex == 1 || stateIndex == 2;
}

Statement parcelSearchCondition(db::DbType type, const ParcelFilter& f)
{
    Statement s;
    QStringList conditions;
    if (f.kindIndex > 0 && f.kindIndex <= 3) {
        // The list index is itself the stored kind, bound as text: index 2 searches for EMTUR "2".
        conditions << "E.EMTUR=:EK";
        s.params.append({"EK", QString::number(f.kindIndex)});
    }
    if (f.MKOD >= 0) {
        conditions << "E.MKOD=:MK";
        s.params.append({"MK", f.MKOD});
        // Nested on purpose: a street code left over without a neighbourhood adds no condition.
        if (f.CKOD >= 0) {
            conditions << "E.CKOD=:CK";
            s.params.append({"CK", f.CKOD});
        }
    }
    const QList<QPair<QString, QString>> texts = {{"PAFTA", f.PAFTA}, {"ADA", f.ADA}, {"PARSEL", f.PARSEL},
                                                  {"CILT", f.CILT},   {"SAYFA", f.SAYFA}};
    const QStringList names = {"PF", "AD", "PAR", "CL", "SAY"};
    for (int i = 0; i < texts.size(); ++i) {
        // An empty text sets no condition here, unlike in coOwnerStatement, where it must match
        // the empty value.
        if (texts[i].second.isEmpty()) continue;
        // The condition and its value are both made for the same engine type and belong together.
        // ADA "10" finds 10, 101 and 1050 this way, and only 10 in the other branch.
        if (f.within) {
            conditions << db::startsWithCondition(type, texts[i].first, names[i]);
            s.params.append({names[i], db::startsWithValue(type, texts[i].second)});
        } else {
            conditions << texts[i].first + "=:" + names[i];
            s.params.append({names[i], texts[i].second});
        }
    }
    if (f.stateIndex == 1) conditions << "KAPALI<>'E'";
    else if (f.stateIndex == 2) conditions << "KAPALI='E'";
    // With no condition the text stays empty, and parcelSearchPage relies on that to choose
    // between WHERE and AND.
    if (!conditions.isEmpty()) s.sql = "WHERE " + conditions.join(" AND ");
    return s;
}

Statement parcelSearchPage(db::DbType type, const ParcelFilter& f, qint64 after, int rows)
{
    Statement s = parcelSearchCondition(type, f);
    // The comparison is strict, so the last row of one page is not repeated on the next. For
    // closed properties the end reads "WHERE KAPALI='E' AND E.EMHARNO>:LAST".
    QString sql = kParcelHead + " " + s.sql + (s.sql.isEmpty() ? " WHERE " : " AND ") + "E.EMHARNO>:LAST";
    s.params.append({"LAST", after});
    // The property-number index gives the rows in order from the last one shown, and the engine
    // checks them against what the block index found: a page comes at once for a short block
    // beginning that matches a tenth of the city as well as for one parcel, with nothing sorted.
    sql += " ORDER BY E.EMHARNO";
    // The page start comes from :LAST, so the offset stays 0 in the second form, however far the
    // list has gone.
    if (type == db::DbType::Firebird) sql += QStringLiteral(" ROWS %1").arg(rows);
    else sql += QStringLiteral(" OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY").arg(rows);
    s.sql = sql;
    return s;
}

QList<ListedRow> parcelSearch(db::Connection& connection, const ParcelFilter& filter, qint64 after, int rows)
{
    // Without this guard an empty filter would page through the whole property table.
    if (!filter.hasCriterion() || rows <= 0) return {};
    return run(connection, parcelSearchPage(connection.type(), filter, after, rows));
}

QList<ListedRow> parcelSearchAll(db::Connection& connection, const ParcelFilter& filter)
{
    QList<ListedRow> all;
    if (!filter.hasCriterion()) return all;
    // Starting after 0 reaches every row only because property numbers are above zero.
    qint64 after = 0;
    for (;;) {
        // The page size here and in the test below must be the same number. 1200 rows come as 500,
        // 500 and 200, and the short page ends the loop; exactly 1000 rows take a third, empty
        // page. Moving on by the last EMHARNO relies on the number being unique, as a second row
        // with it would be skipped at a page's edge.
        const QList<ListedRow> page = parcelSearch(connection, filter, after, 500);
        all += page;
        if (page.size() < 500) break;
        after = page.last().integer("EMHARNO");
    }
    return all;
}

QList<NamedCode> searchNeighbourhoods(db::Connection& connection)
{
    QList<NamedCode> list;
    auto q = connection.prepare("SELECT MKOD,MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MAHALLE");
    q.exec();
    while (q.next()) list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

QList<NamedCode> searchStreets(db::Connection& connection, int MKOD)
{
    QList<NamedCode> list;
    auto q = connection.prepare("SELECT CKOD,CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK ORDER BY CADDE");
    // Streets are read for one neighbourhood at a time, matching the search, which tests CKOD
    // together with MKOD.
    q.bind("MK", MKOD).exec();
    while (q.next()) list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

} // namespace property
