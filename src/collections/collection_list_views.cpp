/*
 * Reads what the collection lists show and decides where their actions lead. The day list turns a
 * filter into one WHERE text with its parameters, which the size, the pages, the positions and the
 * check rows share, so they agree on which vouchers are listed. Pages and positions rest on the
 * same sort keys and go from a known row instead of a row count. Further down, one taxpayer's
 * panel, open accruals, collections and totals are read, and a voucher's detail is put together.
 * The functions keep no state of their own: connection, filter and the current time come from the
 * caller.
 */
#include "collections/collection_list_views.h"
#include "ledger/sql_money.h"
#include "common/codes.h"

#include "collections/collection_check.h"
#include "platform/db/connection.h"
#include "platform/db/keyset.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"

#include <QHash>
#include <algorithm>

namespace collections {

namespace {

Money moneyOf(const QVariant& v)
{
    return Money::fromVariant(v);
}

// Sums of money columns are taken exactly, not as a sum of doubles: the columns' amounts of a row
// added, summed over the rows, read as the ledger's exact sum (ledger::sql::moneySum).
QString exactSum(const QStringList& columns)
{
    // Each column is wrapped before the '+', because in SQL a single NULL operand would turn the
    // whole row's sum into NULL. For TUTAR and KDV the summed expression is the wrapped TUTAR plus
    // the wrapped KDV.
    QStringList terms;
    for (const QString& column : columns) terms << ledger::sql::moneyOrZero(column);
    return ledger::sql::moneySum(terms.join(QLatin1Char('+')));
}

// The first `count` rows of a statement. A page never skips rows by their count: it goes on after
// the last row read, by that row's keys.
QString firstRows(const QString& select, int count)
{
    // The clause is put at the very end, so `select` must already carry its ORDER BY, which
    // decides what the first rows are. A negative count is raised to 0.
    return select + QStringLiteral(" OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY").arg(qMax(0, count));
}

// A year as a date range, so the date index stays usable.
void addYearRange(QString& where, db::Params& p, const QString& column, int year)
{
    // A year of 0 or less means no restriction: neither text nor parameters are added.
    if (year <= 0) return;
    where += QStringLiteral(" AND %1>=:Y1 AND %1<:Y2").arg(column);
    // The end is the first day of the next year and is excluded. Year 2024 gives TARIH>=2024-01-01
    // and TARIH<2025-01-01, so a time of day on 31 December still falls inside.
    p << qMakePair(QStringLiteral("Y1"), QVariant(QDate(year, 1, 1)))
      << qMakePair(QStringLiteral("Y2"), QVariant(QDate(year + 1, 1, 1)));
}

// --- the day list ---

struct DayListSql {
    // Starts with " WHERE" and already holds conditions, so callers extend it with " AND ...";
    // text and parameters must travel together.
    QString where;
    db::Params params;
};

DayListSql dayListSql(const DayListFilter& f)
{
    DayListSql s;
    // With `fromDate` the list runs from the date onwards, otherwise it holds that single day. The
    // date is bound as GG in both cases.
    s.where = f.fromDate ? QStringLiteral(" WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TARIH>=:GG") : QStringLiteral(" WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TARIH=:GG");
    s.params << qMakePair(QStringLiteral("GG"), QVariant(f.date));
    // An empty payment type leaves the condition out, so vouchers of all types are listed.
    if (!f.ODTUR.isEmpty()) {
        s.where += QStringLiteral(" AND T.ODTUR=:OT");
        s.params << qMakePair(QStringLiteral("OT"), QVariant(f.ODTUR));
    }
    return s;
}

// A left join, so a voucher whose person record is missing stays in the list with empty names.
const QString kDayListFrom = QStringLiteral(" FROM TAHSIL T LEFT JOIN SICIL S ON(S.TEKSICNO=T.TEKSICNO)");

// The keys of each order as the ORDER BY names them, the last one always the voucher number, so
// the order is total: a page goes on after the last row read and a position is exact. Names and
// receipt numbers without a value sort as the empty text and 0; names are compared as the sort
// orders their cases (platform/db/keyset.h).
QList<db::OrderKey> dayListKeys(DayListOrder order)
{
    // Closes each order as the tie-breaker. Two vouchers of taxpayer 15 would otherwise compare
    // equal, and a page ending between them could lose or repeat one.
    const db::OrderKey voucher{QStringLiteral("T.THSFISNO")};
    switch (order) {
    case DayListOrder::VoucherNo: return {voucher};
    case DayListOrder::TaxpayerNo: return {{QStringLiteral("T.MUKNO")}, voucher};
    case DayListOrder::Name:
        return {{QStringLiteral("COALESCE(S.ADI,'')"), false, true}, {QStringLiteral("COALESCE(S.SOYADI,'')"), false, true},
                voucher};
    case DayListOrder::ReceiptNo: return {{QStringLiteral("COALESCE(T.MAKNO,0)")}, voucher};
    }
    return {voucher};
}

// The name order sorts by columns of SICIL; the other orders name columns of T alone, so their
// statements can do without the join.
bool needsPerson(DayListOrder order)
{
    return order == DayListOrder::Name;
}

// The list's order, or its exact reverse (every key descending) for the rows read upwards.
QString orderBy(DayListOrder order, bool reversed = false)
{
    QStringList keys;
    // Each key has to be turned, the voucher number too. Reversed, the taxpayer order reads
    // "T.MUKNO DESC,T.THSFISNO DESC"; with one key left ascending it would no longer be the mirror
    // of the list.
    for (const db::OrderKey& k : dayListKeys(order)) keys << (reversed ? k.expression + QStringLiteral(" DESC") : k.expression);
    return QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(','));
}

// Columns are fetched by name, so each statement read through here must supply all of these names,
// with S.TUR given as STUR. A NULL receipt number becomes 0 here, the same value the receipt
// order's COALESCE gives it.
DayListRow dayListRow(const db::Query& q)
{
    DayListRow r;
    r.TEKSICNO = q.value("TEKSICNO").toLongLong();
    r.MUKNO = q.value("MUKNO").toLongLong();
    r.THSFISNO = q.value("THSFISNO").toLongLong();
    r.MAKNO = q.value("MAKNO").toLongLong();
    r.ODTUR = q.value("ODTUR").toString();
    r.TARIH = q.value("TARIH").toDate();
    r.TUTAR = moneyOf(q.value("TUTAR"));
    r.VEZ = q.value("VEZ").toString();
    r.THSTUR = q.value("THSTUR").toString();
    r.SICILTUR = q.value("STUR").toString();
    r.ADI = q.value("ADI").toString();
    r.SOYADI = q.value("SOYADI").toString();
    r.KURUM = q.value("KURUM").toString();
    r.BABA = q.value("BABA").toString();
    r.MESLEK = q.value("MESLEK").toString();
    return r;
}

// A missing name is compared as the empty text it sorts as; bound as it was read (a null text)
// it would go to the engine as NULL, and no row would sort before or beside it.
QString sortText(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The row's values of its order's sort keys, as the list compares them.
QList<QVariant> sortValues(DayListOrder order, const DayListRow& r)
{
    // Must match dayListKeys case by case, in number and sequence, since the keyset pairs the two
    // lists by place. An order added to one has to be added to the other.
    switch (order) {
    case DayListOrder::VoucherNo: return {r.THSFISNO};
    case DayListOrder::TaxpayerNo: return {r.MUKNO, r.THSFISNO};
    case DayListOrder::Name: return {sortText(r.ADI), sortText(r.SOYADI), r.THSFISNO};
    case DayListOrder::ReceiptNo: return {r.MAKNO, r.THSFISNO};
    }
    return {r.THSFISNO};
}

// How many listed rows sort before the row, through the one keyset.
int rowsBefore(db::Connection& c, const DayListFilter& f, const DayListRow& row)
{
    DayListSql s = dayListSql(f);
    // Built on the filter's parameters, with LT as its own prefix so that its names stay apart
    // from GG and OT. The finished list is bound in the count below.
    db::Keyset keyset(s.params, QStringLiteral("LT"), c.type());
    const db::KeyCondition before = keyset.row(dayListKeys(f.order), db::KeyOp::Less, sortValues(f.order, row));
    // The comparison uses the order's keys, so the person join is needed here under the same rule
    // as in the pages.
    const QString from = needsPerson(f.order) ? kDayListFrom : QStringLiteral(" FROM TAHSIL T");
    QString where = s.where;
    // A condition that holds for all rows is left out. The brackets keep its inner parts from
    // mixing with the filter's ANDs.
    if (before.kind != db::KeyCondition::Kind::True) where += QStringLiteral(" AND (") + before.sql() + QLatin1Char(')');
    // The count is the row's zero-based position: with four vouchers sorting before it the answer
    // is 4, and the first row of the list gets 0.
    return c.scalar(QStringLiteral("SELECT COUNT(*)") + from + where, s.params).toInt();
}

// Finds the first listed voucher whose `key` column equals `value`, in the list's order, then
// counts what stands before it. `key` goes into the statement as text, so it has to be a column
// name fixed in the code; the value is bound.
std::optional<DayListPlace> firstPlace(db::Connection& c, const DayListFilter& f, const QString& key, qint64 value)
{
    DayListSql s = dayListSql(f);
    s.params << qMakePair(QStringLiteral("KEY"), QVariant(value));
    // The profession is not joined here but must still exist as a column for dayListRow, hence the
    // typed NULL; the returned row has an empty MESLEK.
    auto q = c.prepare(firstRows(QStringLiteral("SELECT T.TEKSICNO,T.MUKNO,T.THSFISNO,T.MAKNO,T.ODTUR,T.TARIH,T.TUTAR,T.VEZ,"
                                                "T.THSTUR,S.TUR STUR,S.ADI,S.SOYADI,S.KURUM,S.BABA,CAST(NULL AS VARCHAR(30))"
                                                " MESLEK") +
                                     kDayListFrom + s.where + QStringLiteral(" AND T.%1=:KEY").arg(key) + orderBy(f.order),
                                 1));
    q.bind(s.params).exec();
    // Also the answer for a voucher that exists but lies outside the filter's date or payment
    // type.
    if (!q.next()) return std::nullopt;
    DayListPlace place;
    place.row = dayListRow(q);
    place.position = rowsBefore(c, f, place.row);
    return place;
}

std::optional<int> firstPosition(db::Connection& c, const DayListFilter& f, const QString& key, qint64 value)
{
    const std::optional<DayListPlace> place = firstPlace(c, f, key, value);
    if (!place) return std::nullopt;
    return place->position;
}

// --- texts ---

QString fromTable(const QString& code, std::initializer_list<std::pair<const char*, const char*>> table)
{
    // Codes are trimmed before the comparison, so "N " still finds "N", while case counts. An
    // unknown or empty code ends in a null text. The literals are read as UTF-8, which codes such
    // as "Ş" need.
    const QString key = code.trimmed();
    for (const auto& [c, text] : table)
        if (key == QString::fromUtf8(c)) return QString::fromUtf8(text);
    return QString();
}

} // namespace

// --- switching ---

void switchCollectionView(shell::GlobalSettings& settings, const QString& target)
{
    // Any target but the three known views is ignored and leaves both settings untouched.
    if (target != QLatin1String("0") && target != QLatin1String("1") && target != QLatin1String("2")) return;
    settings.registry.THSFRM = target;
    settings.SwitchFamilyLayout = true;
}

void leaveCollectionViews(shell::GlobalSettings& settings)
{
    // Clears the flag alone; THSFRM keeps the view chosen last.
    settings.SwitchFamilyLayout = false;
}

// --- texts ---

QString payerName(const QString& SICILTUR, const QString& ADI, const QString& SOYADI, const QString& KURUM)
{
    // Only kind "G" is named by first name and surname; other kinds, an empty one included, show
    // KURUM. Both results are cut to 50 characters, the personal one after joining, so a long
    // first name can push the surname out.
    if (SICILTUR.trimmed() != QLatin1String("G")) return KURUM.trimmed().left(50);
    return (ADI.trimmed() + QLatin1Char(' ') + SOYADI.trimmed()).left(50);
}

QString listPaymentTypeText(const QString& ODTUR)
{
    // A letter has its meaning within its own table only: "K" is a credit card here, a woman in
    // sexCodeText and a public body in personKindName.
    return fromTable(ODTUR, {{"N", "Nakit"}, {"B", "Banka"}, {"M", "Mahsup"}, {"K", "Kredi Kartı"}, {"T", "Tahsildar"},
                             {"D", "Diğer"}});
}

QString detailPaymentTypeText(const QString& ODTUR)
{
    // Shorter than the list's table: "T" and "D" give an empty text here, and "K" reads "Kart".
    return fromTable(ODTUR, {{"N", "Nakit"}, {"B", "Banka"}, {"M", "Mahsup"}, {"K", "Kart"}});
}

QString taxpayerStatusText(const QString& DURKOD)
{
    return fromTable(DURKOD, {{"E", "Emekli"}, {"N", "Normal"}, {"Ş", "Şehit A."}, {"Ö", "Özürlü"}});
}

QString sexCodeText(const QString& CINS)
{
    return fromTable(CINS, {{"E", "Erkek"}, {"K", "Kadın"}});
}

QString personKindName(const QString& SICILTUR)
{
    return fromTable(SICILTUR, {{"G", "Gerçek Kişilik"}, {"T", "Tüzel Kişilik"}, {"K", "Kamu Kurumu"}});
}

// --- the day list ---

QString dayListPaymentLetter(int index)
{
    // Entry 0 and any index outside the list, such as the -1 of a box without a choice, give an
    // empty letter, which dayListSql takes as no payment filter.
    if (index <= 0 || index >= kDayListPaymentTypes.size()) return QString();
    return kDayListPaymentTypes[index].left(1);
}

std::optional<QDate> dayListDate(const QString& text)
{
    // The text is read by the shell's own date rule; anything that does not come out as a valid
    // date yields no value instead of an invalid QDate.
    const QDate d = shell::typedDate(text);
    if (!d.isValid()) return std::nullopt;
    return d;
}

DayListSize dayListSize(db::Connection& c, const DayListFilter& f)
{
    const DayListSql s = dayListSql(f);
    // Count and sum come from one statement, so both describe the same set of vouchers. The person
    // join is left out, as the filter names columns of T alone.
    auto q = c.prepare(QStringLiteral("SELECT COUNT(*),") + exactSum({QStringLiteral("T.TUTAR")}) +
                       QStringLiteral(" FROM TAHSIL T") + s.where);
    q.bind(s.params).exec();
    DayListSize size;
    if (q.next()) {
        size.count = q.value(0).toInt();
        size.total = moneyOf(q.value(1));
    }
    return size;
}

namespace {

// `count` rows next to `from` (after it, or before it when `upwards`; from the start without one),
// in the list's order.
QList<DayListRow> pageNextTo(db::Connection& c, const DayListFilter& f, const std::optional<DayListRow>& from,
                             bool upwards, int count)
{
    DayListSql s = dayListSql(f);
    // Without a starting row no key condition is added, and the page begins at the first row of
    // the chosen order.
    if (from) {
        // Beside the filter's own values: named apart from them.
        db::Keyset keyset(s.params, upwards ? QStringLiteral("LT") : QStringLiteral("GT"), c.type());
        const db::KeyCondition next = keyset.row(dayListKeys(f.order), upwards ? db::KeyOp::Less : db::KeyOp::Greater,
                                                 sortValues(f.order, *from));
        if (next.kind != db::KeyCondition::Kind::True) s.where += QStringLiteral(" AND (") + next.sql() + QLatin1Char(')');
    }
    // Upwards the rows nearest `from` come first: the order reversed, the page turned back below.
    const QString order = orderBy(f.order, upwards);
    QString sql;
    // Sorting by name needs the person columns before the page can be cut, so in this case the
    // joins come first and the cut last.
    if (needsPerson(f.order)) {
        sql = firstRows(QStringLiteral("SELECT T.TEKSICNO,T.MUKNO,T.THSFISNO,T.MAKNO,T.ODTUR,T.TARIH,T.TUTAR,T.VEZ,T.THSTUR,"
                                       "S.TUR STUR,S.ADI,S.SOYADI,S.KURUM,S.BABA,MS.MESLEK") +
                            kDayListFrom + QStringLiteral(" LEFT JOIN MESLEK MS ON(MS.MESKOD=S.MESKOD)") + s.where + order,
                        count);
    } else {
        // The page is cut from the vouchers alone; persons and professions are joined to its rows.
        QString outer = order;
        // Outside the bracketed select the alias T no longer exists, so the same order is
        // rewritten for X: "T.MUKNO,T.THSFISNO" becomes "X.MUKNO,X.THSFISNO". It has to be
        // repeated there because the joins need not keep the inner order.
        outer.replace(QStringLiteral("T."), QStringLiteral("X."));
        sql = QStringLiteral("SELECT X.TEKSICNO,X.MUKNO,X.THSFISNO,X.MAKNO,X.ODTUR,X.TARIH,X.TUTAR,X.VEZ,X.THSTUR,"
                             "S.TUR STUR,S.ADI,S.SOYADI,S.KURUM,S.BABA,MS.MESLEK FROM (") +
              firstRows(QStringLiteral("SELECT T.TEKSICNO,T.MUKNO,T.THSFISNO,T.MAKNO,T.ODTUR,T.TARIH,T.TUTAR,T.VEZ,T.THSTUR"
                                       " FROM TAHSIL T") +
                            s.where + order,
                        count) +
              QStringLiteral(") X LEFT JOIN SICIL S ON(S.TEKSICNO=X.TEKSICNO) LEFT JOIN MESLEK MS ON(MS.MESKOD=S.MESKOD)") +
              outer;
    }
    auto q = c.prepare(sql);
    q.bind(s.params).exec();
    QList<DayListRow> rows;
    while (q.next()) rows << dayListRow(q);
    // For vouchers 1 to 10 by number, three rows before 8 are read as 7, 6, 5 and leave here as 5,
    // 6, 7. Callers thus get list order in both directions.
    if (upwards) std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

QList<DayListRow> dayListPage(db::Connection& c, const DayListFilter& f, const std::optional<DayListRow>& after,
                             int count)
{
    // `after` itself is not part of the page. Passing the last row of one page gives the next; no
    // row gives the first.
    return pageNextTo(c, f, after, false, count);
}

QList<DayListRow> dayListPageBefore(db::Connection& c, const DayListFilter& f, const DayListRow& before, int count)
{
    // `before` is excluded too; fewer than `count` rows come back when the top of the list is
    // near.
    return pageNextTo(c, f, before, true, count);
}

std::optional<DayListPlace> dayListVoucherPlace(db::Connection& c, const DayListFilter& f, qint64 THSFISNO)
{
    // A voucher number of 0 or less stands for no voucher, so the database is not asked.
    if (THSFISNO <= 0) return std::nullopt;
    return firstPlace(c, f, QStringLiteral("THSFISNO"), THSFISNO);
}

std::optional<int> dayListVoucherPosition(db::Connection& c, const DayListFilter& f, qint64 THSFISNO)
{
    if (THSFISNO <= 0) return std::nullopt;
    return firstPosition(c, f, QStringLiteral("THSFISNO"), THSFISNO);
}

std::optional<int> dayListTaxpayerPosition(db::Connection& c, const DayListFilter& f, qint64 MUKNO)
{
    // A taxpayer may have several vouchers in the list; the position is that of the first one in
    // the current order.
    return firstPosition(c, f, QStringLiteral("MUKNO"), MUKNO);
}

QList<CheckedVoucher> dayListCheckRows(db::Connection& c, const DayListFilter& f)
{
    const DayListSql s = dayListSql(f);
    // Reads the whole filtered list instead of a page, in the order shown. The person join is
    // added just for the name order, whose ORDER BY would otherwise name an unknown table.
    const QString from = needsPerson(f.order) ? kDayListFrom : QStringLiteral(" FROM TAHSIL T");
    auto q = c.prepare(QStringLiteral("SELECT T.TEKSICNO,T.MUKNO,T.THSFISNO,T.TARIH,T.TUTAR,T.MAKNO,T.THSTUR") + from +
                       s.where + orderBy(f.order));
    q.bind(s.params).exec();
    QList<CheckedVoucher> rows;
    while (q.next()) {
        CheckedVoucher v;
        v.TEKSICNO = q.value(0).toLongLong();
        v.MUKNO = q.value(1).toLongLong();
        v.THSFISNO = q.value(2).toLongLong();
        v.TARIH = q.value(3).toDate();
        v.total = moneyOf(q.value(4));
        v.MAKNO = q.value(5).toLongLong();
        v.THSTUR = q.value(6).toString();
        rows << v;
    }
    return rows;
}

// --- the state word ---

QString accrualStateWord(const StateLine& l, const QDateTime& now)
{
    // The first match wins, so the sequence is a ranking: a line with both an ICRANO and a
    // THSFISNO reads "İcra", not "Ödendi".
    if (l.ICRANO > 0) return QStringLiteral("İcra");
    if (l.TAKFISNO > 0) return QStringLiteral("Taksit");
    if (l.THSFISNO > 0) return QStringLiteral("Ödendi");
    // The due date counts from its midnight and must lie more than a full day back. At noon on 10
    // March a line due on 9 March is past due (9 March 00:00 is before 9 March 12:00), while one
    // due on 10 March is not. A line without a due date gets no word.
    if (l.VTAR.isValid() && QDateTime(l.VTAR, QTime(0, 0)) < now.addDays(-1)) return QStringLiteral("V.Geçmiş");
    return QString();
}

// --- the panels of one taxpayer ---

QString PersonPanel::birthText() const
{
    // The separator stands even when a side is missing: without place and date the text is " - ".
    return DYER + QStringLiteral(" - ") + (DTAR.isValid() ? DTAR.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

QString PersonPanel::addressText() const
{
    return EMAH + QLatin1Char(' ') + ECAD + QLatin1Char(' ') + EAPT + QLatin1Char(' ') + EKAPI;
}

PersonPanel readPersonPanel(db::Connection& c, qint64 MUKNO)
{
    PersonPanel p;
    // `found` stays false both for an unusable number and for one without a record, so callers can
    // tell an absent taxpayer from one with blank fields.
    if (MUKNO <= 0) return p;
    // The left joins let a taxpayer without identity, address or profession records still be
    // found, with those fields empty.
    auto q = c.prepare(QStringLiteral(
        "SELECT M.MUKNO,M.TEKSICNO,S.TUR,S.ADI,S.SOYADI,S.KURUM,S.TCKNO,S.BABA,M.DURKOD,K.CINS,K.DYER,K.DTAR,"
        "A.EMAH,A.ECAD,A.EAPT,A.EKAPI,A.EDAIRE,F.MESLEK FROM MUKELLEF M"
        " LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO) LEFT JOIN KIMLIK K ON(K.TEKSICNO=M.TEKSICNO)"
        " LEFT JOIN ADRES A ON(A.TEKSICNO=M.TEKSICNO) LEFT JOIN MESLEK F ON(F.MESKOD=S.MESKOD) WHERE M.MUKNO=:MUK"));
    q.bind("MUK", MUKNO).exec();
    if (!q.next()) return p;
    p.found = true;
    p.MUKNO = q.value(0).toLongLong();
    p.TEKSICNO = q.value(1).toLongLong();
    p.SICILTUR = q.value(2).toString();
    p.ADI = q.value(3).toString();
    p.SOYADI = q.value(4).toString();
    p.KURUM = q.value(5).toString();
    p.TCKNO = q.value(6).toString();
    p.BABA = q.value(7).toString();
    p.DURKOD = q.value(8).toString();
    p.CINS = q.value(9).toString();
    p.DYER = q.value(10).toString();
    p.DTAR = q.value(11).toDate();
    p.EMAH = q.value(12).toString();
    p.ECAD = q.value(13).toString();
    p.EAPT = q.value(14).toString();
    p.EKAPI = q.value(15).toString();
    p.EDAIRE = q.value(16).toString();
    p.MESLEK = q.value(17).toString();
    return p;
}

QList<UnpaidVoucherRow> unpaidVouchers(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, bool withState,
                                       const QDateTime& now)
{
    QList<UnpaidVoucherRow> rows;
    // Reading stops only if both numbers are unusable; with one of them usable the statement still
    // compares both.
    if (TEKSICNO <= 0 && MUKNO <= 0) return rows;
    // The lines are joined by the voucher's own key: a line of another revenue type or taxpayer
    // that shares the voucher number is never summed.
    auto q = c.prepare(QStringLiteral("SELECT T.THSDUR,T.THKFISNO,T.TARIH,T.ACIK,") + exactSum({QStringLiteral("TH.TUTAR"), QStringLiteral("TH.KDV")}) +
                       QStringLiteral(" TUT FROM TAHAK T JOIN THKTHS TH ON(TH.TUR=T.TUR AND TH.TEKSICNO=T.TEKSICNO AND"
                                      " TH.MUKNO=T.MUKNO AND TH.THKFISNO=T.THKFISNO)"
                                      " WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TEKSICNO=:TSN AND T.MUKNO=:AB AND COALESCE(TH.THSFISNO,0)=0"
                                      " GROUP BY T.THSDUR,T.THKFISNO,T.TARIH,T.ACIK ORDER BY T.TARIH,T.THKFISNO"));
    q.bind({{"TSN", TEKSICNO}, {"AB", MUKNO}}).exec();
    while (q.next()) {
        UnpaidVoucherRow r;
        r.THSDUR = q.value(0).toString();
        r.THKFISNO = q.value(1).toLongLong();
        r.TARIH = q.value(2).toDate();
        r.ACIK = q.value(3).toString();
        r.TUT = moneyOf(q.value(4));
        rows << r;
    }
    // The state takes a second read, which is spared when it is not wanted or no open voucher was
    // found.
    if (!withState || rows.isEmpty()) return rows;

    // Every line of the taxpayer in one read; each voucher's first line in MAKNO order (a
    // missing number first, as the engine sorts it; ties by line number) gives its state.
    struct Candidate {
        qint64 MAKNO = 0;
        bool nullMAKNO = false;
        qint64 HARNO = 0;
        StateLine line;
    };
    // The voucher number suffices as the key because the read below is limited to one revenue
    // type, registry number and taxpayer.
    QHash<qint64, Candidate> first;
    // Lines already paid are read as well, unlike in the sums above. A voucher can therefore be
    // listed with an open amount and still read "Ödendi", if its first line carries a THSFISNO.
    auto l = c.prepare(QStringLiteral("SELECT THKFISNO,MAKNO,TAKFISNO,THSFISNO,VTAR,ICRANO,HARNO FROM THKTHS"
                                      " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MK"));
    l.bind({{"TSN", TEKSICNO}, {"MK", MUKNO}}).exec();
    // Among lines with MAKNO 5, 0 and NULL the NULL one wins, then 0, then 5. The separate flag is
    // needed because toLongLong turns NULL into 0 and would make the first two equal; between
    // equals the smaller HARNO decides.
    auto earlier = [](const Candidate& a, const Candidate& b) {
        if (a.nullMAKNO != b.nullMAKNO) return a.nullMAKNO;
        if (a.MAKNO != b.MAKNO) return a.MAKNO < b.MAKNO;
        return a.HARNO < b.HARNO;
    };
    while (l.next()) {
        Candidate k;
        const qint64 voucher = l.value(0).toLongLong();
        k.nullMAKNO = l.value(1).isNull();
        k.MAKNO = l.value(1).toLongLong();
        k.line.TAKFISNO = l.value(2).toLongLong();
        k.line.THSFISNO = l.value(3).toLongLong();
        k.line.VTAR = l.value(4).toDate();
        k.line.ICRANO = l.value(5).toLongLong();
        k.HARNO = l.value(6).toLongLong();
        auto it = first.find(voucher);
        // Keeps one candidate per voucher and replaces it only by an earlier one, so the order in
        // which the engine delivers the lines does not matter.
        if (it == first.end()) first.insert(voucher, k);
        else if (earlier(k, *it)) *it = k;
    }
    for (UnpaidVoucherRow& r : rows) {
        const auto it = first.constFind(r.THKFISNO);
        // A voucher without a line in the second read keeps an empty state.
        if (it != first.constEnd()) r.DUR = accrualStateWord(it->line, now);
    }
    return rows;
}

Money openAccrualTotal(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO)
{
    // Uses the same amounts (TUTAR plus KDV) and the same test for open lines as unpaidVouchers,
    // but over the taxpayer's lines directly, without going through TAHAK. A NULL THSFISNO counts
    // as open, just like 0.
    return moneyOf(c.scalar(QStringLiteral("SELECT ") + exactSum({QStringLiteral("TUTAR"), QStringLiteral("KDV")}) +
                                QStringLiteral(" FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:AB"
                                               " AND COALESCE(THSFISNO,0)=0"),
                            {{"TSN", TEKSICNO}, {"AB", MUKNO}}));
}

QList<CollectionRow> taxpayerCollections(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, int year, bool newestFirst)
{
    QString where = QStringLiteral(" WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSNO AND MUKNO=:MN");
    db::Params p{{"TSNO", TEKSICNO}, {"MN", MUKNO}};
    // Adds its conditions to both `where` and `p`, so it must run before the statement is prepared
    // and bound. A year of 0 lists all years.
    addYearRange(where, p, QStringLiteral("TARIH"), year);
    auto q = c.prepare(QStringLiteral("SELECT THSFISNO,MAKNO,BELGENO,ODTUR,TARIH,ACIK,TUTAR,THSTUR,VEZ,VEZNO,SERI FROM TAHSIL") +
                       where + (newestFirst ? QStringLiteral(" ORDER BY THSFISNO DESC") : QStringLiteral(" ORDER BY THSFISNO")));
    q.bind(p).exec();
    QList<CollectionRow> rows;
    while (q.next()) {
        CollectionRow r;
        r.THSFISNO = q.value(0).toLongLong();
        r.MAKNO = q.value(1).toLongLong();
        r.BELGENO = q.value(2).toLongLong();
        r.ODTUR = q.value(3).toString();
        r.TARIH = q.value(4).toDate();
        r.ACIK = q.value(5).toString();
        r.TUTAR = moneyOf(q.value(6));
        r.THSTUR = q.value(7).toString();
        r.VEZ = q.value(8).toString();
        r.VEZNO = q.value(9).toInt();
        r.SERI = q.value(10).toString();
        rows << r;
    }
    return rows;
}

Money collectedTotal(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, int year)
{
    // Vouchers without a positive THSFISNO stay out of this sum, though taxpayerCollections would
    // list them. The year works as it does there.
    QString where = QStringLiteral(" WHERE TEKSICNO=:TSN AND TUR=" ZERPA_OWN_TUR " AND MUKNO=:AB AND THSFISNO>0");
    db::Params p{{"TSN", TEKSICNO}, {"AB", MUKNO}};
    addYearRange(where, p, QStringLiteral("TARIH"), year);
    return moneyOf(c.scalar(QStringLiteral("SELECT ") + exactSum({QStringLiteral("TUTAR")}) + QStringLiteral(" FROM TAHSIL") + where, p));
}

Money collectedOn(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, const QDate& day)
{
    // TARIH is compared for equality with the day, as the day list does when it shows a single
    // date.
    return moneyOf(c.scalar(QStringLiteral("SELECT ") + exactSum({QStringLiteral("TUTAR")}) +
                                QStringLiteral(" FROM TAHSIL WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MK AND TARIH=:TR"),
                            {{"TSN", TEKSICNO}, {"MK", MUKNO}, {"TR", day}}));
}

Money receiptLinesTotal(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO)
{
    // Adds GEC to TUTAR and KDV, unlike openAccrualTotal, and picks lines by a receipt number
    // above 0. A NULL MAKNO fails that test and is left out.
    return moneyOf(c.scalar(QStringLiteral("SELECT ") + exactSum({QStringLiteral("TUTAR"), QStringLiteral("KDV"), QStringLiteral("GEC")}) +
                                QStringLiteral(" FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:AB AND MAKNO>0"),
                            {{"TSN", TEKSICNO}, {"AB", MUKNO}}));
}

bool mayStartCollection(qint64 TEKSICNO, Money openTotal)
{
    // Both conditions are needed: a known registry number and something left to collect. A total
    // of exactly zero does not allow a start.
    return TEKSICNO > 0 && openTotal > Money();
}

// --- one person ---

qint64 registryOfTaxpayer(db::Connection& c, qint64 MUKNO)
{
    // A NULL result converts to 0, which personTaxpayers answers with an empty list.
    return c.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:ABN"), {{"ABN", MUKNO}}).toLongLong();
}

qint64 registryOfNationalNo(db::Connection& c, const QString& TCKNO)
{
    // If several records share the number, the lowest TEKSICNO is taken; the ORDER BY makes that
    // choice the same on each call.
    return c.scalar(c.dialect().firstRowOnly(QStringLiteral("SELECT TEKSICNO FROM SICIL WHERE TCKNO=:TSN ORDER BY TEKSICNO")),
                    {{"TSN", TCKNO.trimmed()}})
        .toLongLong();
}

QList<PersonTaxpayerRow> personTaxpayers(db::Connection& c, qint64 TEKSICNO)
{
    QList<PersonTaxpayerRow> rows;
    if (TEKSICNO <= 0) return rows;
    // One person can hold several taxpayer numbers, each giving its own row, so the person's
    // columns repeat from row to row.
    auto q = c.prepare(QStringLiteral("SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO,S.BABA FROM MUKELLEF M"
                                      " LEFT JOIN SICIL S ON(M.TEKSICNO=S.TEKSICNO) WHERE M.TEKSICNO=:TSN ORDER BY M.MUKNO"));
    q.bind("TSN", TEKSICNO).exec();
    while (q.next()) {
        PersonTaxpayerRow r;
        r.MUKNO = q.value(0).toLongLong();
        r.TEKSICNO = q.value(1).toLongLong();
        r.ADI = q.value(2).toString();
        r.SOYADI = q.value(3).toString();
        r.SICILTUR = q.value(4).toString();
        r.KURUM = q.value(5).toString();
        r.TCKNO = q.value(6).toString();
        r.BABA = q.value(7).toString();
        rows << r;
    }
    return rows;
}

// --- routing ---

ChangeRoute changeRoute(CollectionView view, qint64 THSFISNO, const QString& THSTUR, const QString& VEZ)
{
    // Tested first, so without a selected voucher no other rule applies.
    if (THSFISNO <= 0) return ChangeRoute::Nothing;
    const bool desk = VEZ.trimmed() == QLatin1String("E");
    // Holds for List2 alone. In the other views a desk voucher (VEZ "E") falls through to the
    // detail, since the next test excludes it.
    if (view == CollectionView::List2 && desk) return ChangeRoute::DeskMessage;
    // THSTUR "N" with VEZ other than "E" opens the collection screen; "N" with "E" in another
    // view, or a different THSTUR, ends at the detail.
    if (THSTUR.trimmed() == QLatin1String("N") && !desk) return ChangeRoute::CollectionScreen;
    return ChangeRoute::Detail;
}

// --- the voucher detail ---

VoucherDetail readVoucherDetail(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO)
{
    VoucherDetail d;
    auto v = c.prepare(QStringLiteral("SELECT THSFISNO,TARIH,ACIK,ODTUR,DUZ,MAKNO FROM TAHSIL"
                                      " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSNO AND MUKNO=:MN AND THSFISNO=:THF"));
    v.bind({{"TSNO", TEKSICNO}, {"MN", MUKNO}, {"THF", THSFISNO}}).exec();
    // A missing voucher leaves `header.found` false but does not end the reading; the lines are
    // looked up on their own.
    if (v.next()) {
        d.header.found = true;
        d.header.THSFISNO = v.value(0).toLongLong();
        d.header.TARIH = v.value(1).toDate();
        d.header.ACIK = v.value(2).toString();
        d.header.ODTUR = v.value(3).toString();
        d.header.DUZ = v.value(4).toString();
        d.header.MAKNO = v.value(5).toLongLong();
    }
    // Must come before the line read: unpaid lines can carry a THSFISNO of 0, so asking for 0
    // would bring them in as if they belonged to this voucher.
    if (THSFISNO <= 0) return d;
    auto l = c.prepare(QStringLiteral("SELECT TH.HARNO,TH.YIL,TH.DONEM,TH.VTAR,H.YHADI,TH.TUTAR,TH.KDV,TH.GEC FROM THKTHS TH"
                                      " LEFT JOIN HESKOD H ON(H.TUR=TH.TUR AND H.YHKOD=TH.YHKOD)"
                                      " WHERE TH.TUR=" ZERPA_OWN_TUR " AND TH.TEKSICNO=:TSNO AND TH.THSFISNO=:THF"));
    l.bind({{"TSNO", TEKSICNO}, {"THF", THSFISNO}}).exec();
    while (l.next()) {
        PaidLine line;
        line.HARNO = l.value(0).toLongLong();
        line.YIL = l.value(1).toString();
        line.DONEM = l.value(2).toInt();
        line.VTAR = l.value(3).toDate();
        line.YHADI = l.value(4).toString();
        line.TUTAR = moneyOf(l.value(5));
        line.KDV = moneyOf(l.value(6));
        line.GEC = moneyOf(l.value(7));
        d.lines << line;
    }
    // The statement has no ORDER BY, so the line order is settled here, by HARNO.
    std::sort(d.lines.begin(), d.lines.end(),
              [](const PaidLine& a, const PaidLine& b) { return a.HARNO < b.HARNO; });
    // The sums are taken from the lines just read, so the totals always agree with the lines
    // shown; with no lines they keep their starting values.
    for (const PaidLine& line : d.lines) {
        d.TUTAR += line.TUTAR;
        d.KDV += line.KDV;
        d.GEC += line.GEC;
        d.total += line.total();
    }
    return d;
}

} // namespace collections
