/*
 * Turns the declaration list's filters into SQL, reads the list page by page and fills the filter
 * boxes. Reading and counting share declarationListCondition, so the total matches the rows that
 * paging walks through. The sort keys from declarationListOrder serve both the ORDER BY and the
 * condition that starts the next page, and each row carries its own key values for that purpose. A
 * caller passes the last row of one page, with unchanged filters and sort, to get the next.
 */
#include "declaration_screens/declaration_list_filters.h"
#include "common/codes.h"

#include "declaration_screens/result_fields.h"
#include "platform/db/connection.h"
#include "platform/db/keyset.h"

namespace declaration_screens {

namespace {

using Fields = ResultFields;

// Left joins keep a declaration in the list even when a code has no match; its name is then null.
// The street is joined through M.MKOD, so a row whose neighbourhood is not found gets no street
// name either.
const QString kJoins = QStringLiteral(
    " FROM BEYAN E LEFT JOIN MUKELLEF MK ON(MK.MUKNO=E.MUKNO) "
    "LEFT JOIN SICIL SC ON (SC.TEKSICNO=MK.TEKSICNO) "
    "LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD) "
    "LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=M.MKOD AND C.CKOD=E.CKOD) "
    "LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR) "
    "LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF) "
    "LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK) ");

// Expects the code in the first column and the name in the second; the items keep the order of the
// statement.
QList<CodeName> codeNames(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    auto q = c.prepare(sql);
    q.bind(params).exec();
    QList<CodeName> out;
    while (q.next()) out << CodeName{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

} // namespace

// Blanks at the ends are ignored. "2024" is Year, "20" is Typing, while "20a" and "20245" are
// Invalid. The test against '9' refuses digits of other scripts, which isDigit alone would let
// through.
YearText checkYearText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return YearText::Blank;
    bool digits = true;
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > '9') digits = false;
    if (t.size() == 4 && digits) return YearText::Year;
    if (t.size() < 4 && digits) return YearText::Typing;
    return YearText::Invalid;
}

// Replaces whatever params held. Text other than a full year adds no condition, so a half-typed
// "20" would list every year; that is why the caller checks the text first.
QString declarationListCondition(const DeclarationListFilters& f, QList<QPair<QString, QVariant>>& params)
{
    QString sql = QStringLiteral("WHERE E.MUKNO=:MUK");
    params = {{"MUK", f.MUKNO}};
    if (checkYearText(f.year) == YearText::Year) {
        sql += QStringLiteral(" AND E.YIL=:YL");
        params.append({"YL", f.year.trimmed().toInt()});
    }
    // Adds a condition and its value together, so the statement never names a parameter that has
    // no value bound.
    auto add = [&](bool on, const char* condition, const char* name, const QVariant& value) {
        if (!on) return;
        sql += QLatin1String(condition);
        params.append({QLatin1String(name), value});
    };
    add(!f.kind.isEmpty(), " AND E.EMTUR=:ETUR", "ETUR", f.kind);
    add(f.neighbourhood >= 0, " AND E.MKOD=:MK", "MK", f.neighbourhood);
    // A street code counts only within its neighbourhood, so a street chosen without one is
    // ignored.
    add(f.neighbourhood >= 0 && f.street >= 0, " AND E.CKOD=:CK", "CK", f.street);
    add(f.constructionType >= 0, " AND E.ITUR=:IT", "IT", f.constructionType);
    add(f.constructionClass >= 0, " AND E.ISINIF=:IS", "IS", f.constructionClass);
    add(!f.lift.isEmpty(), " AND E.ASAN=:AS", "AS", f.lift);
    add(!f.heating.isEmpty(), " AND E.KAL=:KL", "KL", f.heating);
    add(f.usage >= 0, " AND E.KULSEK=:KS", "KS", f.usage);
    // This brings its own EMTUR condition: together with kind "1" or "2" it matches no row.
    add(f.fieldKind > 0, " AND E.EMTUR='3' AND E.ACKOD=:AC", "AC", f.fieldKind);
    return sql;
}

// Uses the same codes as the kind filter; an unknown code gives an empty text.
QString DeclarationListRow::kindText() const
{
    if (EMTUR == QLatin1String("1")) return QStringLiteral("Bina");
    if (EMTUR == QLatin1String("2")) return QStringLiteral("Arsa");
    if (EMTUR == QLatin1String("3")) return QStringLiteral("Arazi");
    return QString();
}

QList<db::OrderKey> declarationListOrder(DeclarationListSort sort)
{
    // The row number ends both orders: it is unique, so no two rows tie and a page goes on after
    // its last row. A year, a sequence number or a place may be missing: null sorts first.
    if (sort == DeclarationListSort::RecordNo)
        return {{QStringLiteral("E.YIL"), true}, {QStringLiteral("E.EMSIRNO"), true}, {QStringLiteral("E.BHARNO")}};
    return {{QStringLiteral("E.MKOD"), true}, {QStringLiteral("E.CKOD"), true}, {QStringLiteral("E.BHARNO")}};
}

QList<DeclarationListRow> readDeclarationList(db::Connection& c, const DeclarationListFilters& f,
                                              const DeclarationListRow* after, int count)
{
    QList<QPair<QString, QVariant>> params;
    QString condition = declarationListCondition(f, params);
    const QList<db::OrderKey> keys = declarationListOrder(f.sort);
    // The next page starts after the last row shown, by its keys, never by a count of rows
    // skipped: another desk's save or delete between two pages moves no row across the seam.
    if (after) {
        db::Keyset keyset(params, QStringLiteral("K"), c.type());
        const QString next = keyset.row(keys, db::KeyOp::Greater, after->orderValues).sql();
        // The brackets keep the key comparison a single term beside the filters, even if it
        // contains OR. After a row with year 2020, sequence 5 and row number 40, the page goes on
        // with 2020/5/41, 2020/6 or 2021, whichever comes first.
        if (!next.isEmpty()) condition += QStringLiteral(" AND (") + next + QStringLiteral(")");
    }
    QStringList order;
    for (const db::OrderKey& key : keys) order << key.expression;
    // The rows start at 1 on every page because the condition has already moved the start. A count
    // of zero or less still asks for one row. MKOD and CKOD are selected under names of their own
    // to supply the sort values.
    auto q = c.prepare(
        QStringLiteral("SELECT E.YIL,E.MUKNO,E.EMTUR,E.EMHARNO,E.BHARNO,M.MAHALLE,C.CADDE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,"
                       "E.SAYFA,E.HESM2,E.BNARPAY1||' / '||E.BNARPAY2 BNPAY,E.MUAF,E.HISNIS1||' / '||E.HISNIS2 HIS,"
                       "E.HBYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,E.ASGARI,E.EMSIRNO,E.BEYAN,E.THKTUT,"
                       "E.MKOD KEYMKOD,E.CKOD KEYCKOD")
        + kJoins + condition + QStringLiteral(" ORDER BY ") + order.join(',') + QStringLiteral(" ROWS 1 TO ")
        + QString::number(qMax(1, count)));
    q.bind(params).exec();
    const Fields col(q);
    QList<DeclarationListRow> out;
    while (q.next()) {
        DeclarationListRow r;
        r.YIL = col("YIL").toInt();
        r.MUKNO = col("MUKNO").toLongLong();
        r.EMTUR = col.text("EMTUR");
        r.EMHARNO = col("EMHARNO").toLongLong();
        r.BHARNO = col("BHARNO").toLongLong();
        readDeedPlace(col, r);
        r.HESM2 = col("HESM2").toDouble();
        r.BNPAY = col.text("BNPAY");
        r.MUAF = col.text("MUAF");
        r.HIS = col.text("HIS");
        r.HBYUZ = col("HBYUZ").toDouble();
        r.KAL = col.text("KAL");
        r.ASAN = col.text("ASAN");
        r.ITUR = col.text("ITUR");
        r.ISINIF = col.text("ISINIF");
        r.KULSEK = col.text("KULSEK");
        r.ASGARI = Money::fromVariant(col("ASGARI"));
        r.EMSIRNO = col("EMSIRNO").toLongLong();
        r.BEYAN = Money::fromVariant(col("BEYAN"));
        r.THKTUT = Money::fromVariant(col("THKTUT"));
        // These must follow the order of the keys in declarationListOrder. They are kept as raw
        // variants because toInt would turn a missing value into 0, and the next page would then
        // start from the wrong place.
        r.orderValues = f.sort == DeclarationListSort::RecordNo
                            ? QVariantList{col("YIL"), col("EMSIRNO"), col("BHARNO")}
                            : QVariantList{col("KEYMKOD"), col("KEYCKOD"), col("BHARNO")};
        out << r;
    }
    return out;
}

// Every condition names columns of E only, which lets the count do without the joined tables. The
// sort plays no part in it.
qint64 countDeclarationList(db::Connection& c, const DeclarationListFilters& f)
{
    QList<QPair<QString, QVariant>> params;
    const QString condition = declarationListCondition(f, params);
    // The joins add no rows (each joins one row by key), so the count reads BEYAN alone.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM BEYAN E ") + condition, params).toLongLong();
}

// The code breaks ties between equal names, so the box keeps a steady order.
QList<CodeName> neighbourhoods(db::Connection& c)
{
    return codeNames(c, QStringLiteral("SELECT MKOD, MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MAHALLE, MKOD"));
}

// The neighbourhood is part of the lookup, as in the list's own join, where a street is matched by
// both codes.
QList<CodeName> streetsOf(db::Connection& c, int MKOD)
{
    return codeNames(c, QStringLiteral("SELECT CKOD, CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK ORDER BY CADDE, CKOD"),
                     {{"MK", MKOD}});
}

QList<CodeName> constructionTypes(db::Connection& c)
{
    return codeNames(c, QStringLiteral("SELECT ITURKOD, ITUR FROM ITUR ORDER BY ITUR, ITURKOD"));
}

QList<CodeName> constructionClasses(db::Connection& c)
{
    return codeNames(c, QStringLiteral("SELECT ISINKOD, ISINIF FROM ISINIF ORDER BY ISINIF, ISINKOD"));
}

// KSKOD is the value that the usage filter compares with E.KULSEK, while the list shows the name.
QList<CodeName> usages(db::Connection& c)
{
    return codeNames(c, QStringLiteral("SELECT KSKOD, KULSEK FROM KULSEK ORDER BY KULSEK, KSKOD"));
}

} // namespace declaration_screens
