#include "debts/remaining_debts.h"
#include "ledger/sql_money.h"
#include "platform/db/keyset.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "ledger/owed_today.h"
#include "shell/calculations.h"
#include "shell/owed_today_charge.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace debts {

namespace {

// Empty number columns count as 0 everywhere ("empty or 0"), written so that an index on the
// column can still serve the equality.
QString zeroOrEmpty(const QString& column)
{
    return QStringLiteral("(%1 = 0 OR %1 IS NULL)").arg(column);
}

// A line's open amount: its principal and VAT, each read as Money reads it.
const QString kOpenTerms =
    ledger::sql::moneyOrZero(QStringLiteral("T.TUTAR")) + "+" + ledger::sql::moneyOrZero(QStringLiteral("T.KDV"));
// The same amounts summed as a list prints them: exact, read as text (ledger::sql::moneySum).
const QString kOpenSum = ledger::sql::moneySum(kOpenTerms);
// The holder's sum as an exact decimal, which the amount range compares.
const QString kOpenDecimalSum = "SUM(" + kOpenTerms + ")";

// The voucher's date of a line without a due date, from which its charge runs; read only for such
// lines, so the dated lines (nearly all) cost no look-up.
const QString kUndatedVoucherDate = QStringLiteral(
    "CASE WHEN T.VTAR IS NULL THEN (SELECT MIN(V.TARIH) FROM TAHAK V WHERE V.TUR = T.TUR AND V.TEKSICNO = T.TEKSICNO"
    " AND V.MUKNO = T.MUKNO AND V.THKFISNO = T.THKFISNO) END");

// 1 when a plan holds the line (ledger::heldByPlan), else 0: its voucher is looked up only for a
// plan line.
const QString& heldByPlanColumn()
{
    static const QString column = ledger::heldByPlanSql(QStringLiteral("T"));
    return column;
}

// The range's ends as exact money: handed over as text and compared with the exact sum of the
// holder's lines, so that a holder whose printed debt is an end is in the range at any amount (a
// sum of doubles with a hair of tolerance missed the ends at the largest amounts).
QString edge(const QString& name) { return ledger::sql::money(":" + name); }
QVariant edgeValue(Money m) { return m.toPlain(4); }

struct Conditions {
    QStringList where;
    db::Params params;
};

// The line conditions the list and its summary share, each only when set.
void addFilterConditions(Conditions& c, const DebtListFilter& f, bool withPersonType)
{
    if (withPersonType && f.personType != PersonType::All) {
        c.where << QStringLiteral("S.TUR = :PTUR");
        c.params << qMakePair(QStringLiteral("PTUR"), QVariant(personTypeCode(f.personType)));
    }
    if (f.yearFrom != 0 || f.yearTo != 0) {
        c.where << QStringLiteral("T.YIL BETWEEN :YIL1 AND :YIL2");
        c.params << qMakePair(QStringLiteral("YIL1"), QVariant(QString::number(f.yearFrom)))
                 << qMakePair(QStringLiteral("YIL2"), QVariant(QString::number(f.yearTo)));
    }
    if (f.periodNo != 0) {
        c.where << QStringLiteral("T.DONEM = :DON");
        c.params << qMakePair(QStringLiteral("DON"), QVariant(f.periodNo));
    }
    if (f.excludeRestructuring) c.where << zeroOrEmpty(QStringLiteral("T.YFISNO"));
    if (f.excludePlans) c.where << zeroOrEmpty(QStringLiteral("T.TAKFISNO"));
}

// The lines of the list's query: unpaid property-tax lines of a taxpayer with a MUKELLEF row
// and a registry person with a SICIL row, under the list's filters.
Conditions listConditions(const DebtListFilter& f)
{
    Conditions c;
    c.where << QStringLiteral("T.TUR=" ZERPA_OWN_TUR) << zeroOrEmpty(QStringLiteral("T.THSFISNO"));
    addFilterConditions(c, f, true);
    if (f.dueOnly) {
        c.where << QStringLiteral("T.VTAR <= :VADE");
        c.params << qMakePair(QStringLiteral("VADE"), QVariant(f.dueBy));
    }
    return c;
}

const QString kListFrom = QStringLiteral(
    " FROM THKTHS T JOIN MUKELLEF M ON M.MUKNO = T.MUKNO JOIN SICIL S ON S.TEKSICNO = T.TEKSICNO");

void addAmountRange(QString& sql, db::Params& params, const DebtListFilter& f, const QString& sum)
{
    if (f.amountTo > Money()) {
        sql += " HAVING " + sum + " BETWEEN " + edge("AMT1") + " AND " + edge("AMT2");
        params << qMakePair(QStringLiteral("AMT1"), edgeValue(f.amountFrom))
               << qMakePair(QStringLiteral("AMT2"), edgeValue(f.amountTo));
    } else if (f.amountFrom > Money()) {
        sql += " HAVING " + sum + " >= " + edge("AMT1");
        params << qMakePair(QStringLiteral("AMT1"), edgeValue(f.amountFrom));
    }
}

QString page(int first, int count)
{
    if (count < 0 && first <= 0) return {};
    if (count < 0) return QStringLiteral(" OFFSET %1 ROWS").arg(first);
    return QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(std::max(first, 0)).arg(count);
}

QString personName(const QString& TUR, const QString& ADI, const QString& SOYADI, const QString& KURUM)
{
    if (TUR != QLatin1String("G")) return KURUM;
    return (ADI + QLatin1Char(' ') + SOYADI).left(51);
}

using Key = std::pair<qint64, qint64>;   // MUKNO, TEKSICNO

// MUKNO IN (...) over a slice of numbers, bound one by one.
QString numberList(const QList<qint64>& numbers, db::Params& params)
{
    QStringList names;
    for (int i = 0; i < numbers.size(); ++i) {
        const QString name = QStringLiteral("N%1").arg(i);
        names << QLatin1Char(':') + name;
        params << qMakePair(name, QVariant(numbers.at(i)));
    }
    return names.join(QLatin1Char(','));
}

// Distinct taxpayer numbers in slices small enough for one IN list.
QList<QList<qint64>> numberSlices(QList<qint64> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QList<QList<qint64>> slices;
    constexpr int kSlice = 500;
    for (int i = 0; i < numbers.size(); i += kSlice) slices << numbers.mid(i, kSlice);
    return slices;
}

} // namespace

QString personTypeCode(PersonType type)
{
    switch (type) {
    case PersonType::Private: return QStringLiteral("G");
    case PersonType::Corporate: return QStringLiteral("T");
    case PersonType::Public: return QStringLiteral("K");
    case PersonType::All: break;
    }
    return {};
}

QString personTypeText(PersonType type)
{
    switch (type) {
    case PersonType::Private: return QStringLiteral("Gerçek Kişilik");
    case PersonType::Corporate: return QStringLiteral("Tüzel Kişilik");
    case PersonType::Public: return QStringLiteral("Resmi Kurum");
    case PersonType::All: break;
    }
    return QStringLiteral("Tümü");
}

int yearValue(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    const QString t = text.trimmed();
    return digits.match(t).hasMatch() ? t.toInt() : 0;
}

TypedAmount amountValue(const QString& text)
{
    return readTypedAmount(text);
}

std::optional<QDate> dueDateValue(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString RemainingDebtRow::BILGI() const { return personName(personTUR, ADI, SOYADI, KURUM); }
QString AccruedCollectedRow::BILGI() const { return personName(personTUR, ADI, SOYADI, KURUM); }

namespace {

// The list's grouped statement; rows are handed over as they come.
int streamRemainingDebts(db::Connection& connection, const DebtListFilter& filter, int first, int count,
                         const std::function<bool(RemainingDebtRow&&)>& take, qint64 fromMUKNO = 0,
                         qint64 toMUKNO = 0)
{
    Conditions c = listConditions(filter);
    if (toMUKNO > 0) {
        c.where << QStringLiteral("T.MUKNO BETWEEN :MFROM AND :MTO");
        c.params << qMakePair(QStringLiteral("MFROM"), QVariant(fromMUKNO))
                 << qMakePair(QStringLiteral("MTO"), QVariant(toMUKNO));
    }
    QString sql = "SELECT T.MUKNO, T.TEKSICNO, " + kOpenSum + QStringLiteral(", S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, P.MESLEK") +
                  kListFrom + QStringLiteral(" LEFT JOIN MESLEK P ON P.MESKOD = S.MESKOD WHERE ") +
                  c.where.join(QStringLiteral(" AND ")) +
                  QStringLiteral(" GROUP BY T.MUKNO, T.TEKSICNO, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, P.MESLEK");
    addAmountRange(sql, c.params, filter, kOpenDecimalSum);
    sql += filter.order == DebtListOrder::ByName
               ? QStringLiteral(" ORDER BY S.ADI, S.SOYADI, T.TEKSICNO, T.MUKNO")
               : QStringLiteral(" ORDER BY T.MUKNO, T.TEKSICNO");
    sql += page(first, count);
    db::Query q = connection.prepare(sql);
    q.bind(c.params);
    q.exec();
    int taken = 0;
    while (q.next()) {
        RemainingDebtRow r;
        r.MUKNO = q.value(0).toLongLong();
        r.TEKSICNO = q.value(1).toLongLong();
        r.BAKIYE = Money::fromVariant(q.value(2));
        r.personTUR = q.value(3).toString();
        r.ADI = q.value(4).toString();
        r.SOYADI = q.value(5).toString();
        r.KURUM = q.value(6).toString();
        r.BABA = q.value(7).toString();
        r.MESLEK = q.value(8).toString().left(25);
        ++taken;
        if (!take(std::move(r))) break;
    }
    return taken;
}

} // namespace

QList<RemainingDebtRow> readRemainingDebts(db::Connection& connection, const DebtListFilter& filter, int first,
                                           int count)
{
    QList<RemainingDebtRow> rows;
    streamRemainingDebts(connection, filter, first, count, [&rows](RemainingDebtRow&& r) {
        rows << std::move(r);
        return true;
    });
    return rows;
}

namespace {

// The list's line conditions for a read that a narrow run or list of numbers leads. They are
// written so that no index serves them: else the engine would merge the wide ranges of the type,
// unpaid, year and due-date indexes into every page's read.
Conditions narrowLineConditions(const DebtListFilter& f)
{
    Conditions c;
    c.where << QStringLiteral("COALESCE(T.THSFISNO, 0) = 0");
    if (f.yearFrom != 0 || f.yearTo != 0) {
        c.where << QStringLiteral("T.YIL || '' BETWEEN :YIL1 AND :YIL2");
        c.params << qMakePair(QStringLiteral("YIL1"), QVariant(QString::number(f.yearFrom)))
                 << qMakePair(QStringLiteral("YIL2"), QVariant(QString::number(f.yearTo)));
    }
    if (f.periodNo != 0) {
        c.where << QStringLiteral("T.DONEM + 0 = :DON");
        c.params << qMakePair(QStringLiteral("DON"), QVariant(f.periodNo));
    }
    if (f.excludeRestructuring) c.where << QStringLiteral("COALESCE(T.YFISNO, 0) = 0");
    if (f.excludePlans) c.where << QStringLiteral("COALESCE(T.TAKFISNO, 0) = 0");
    if (f.dueOnly) {
        c.where << QStringLiteral("T.VTAR + 0 <= :VADE");
        c.params << qMakePair(QStringLiteral("VADE"), QVariant(f.dueBy));
    }
    return c;
}

bool amountInRange(const DebtListFilter& f, Money sum)
{
    if (f.amountTo > Money()) return sum >= f.amountFrom && sum <= f.amountTo;
    if (f.amountFrom > Money()) return sum >= f.amountFrom;
    return true;
}

// The last due date the list charges: the "Vade" date, else the moment's day.
QDate chargedUpTo(const DebtListFilter& filter, const QDateTime& now)
{
    return filter.dueOnly ? filter.dueBy : now.date();
}

// Sums the lines of a read into their rows, and charges each line once when asked
// (debtListLineCharge).
class LineFold {
public:
    LineFold(const DebtListFilter& filter, const ChargeBasis* charges)
        : charging_(filter.withCharges && charges && charges->rates)
    {
        if (charging_) {
            basis_ = *charges;
            upTo_ = chargedUpTo(filter, basis_.now);
        }
    }

    // The line's values at `at`: YHKOD, VTAR, TUTAR, KDV, whether a plan holds it
    // (heldByPlanColumn), the voucher's date of an undated line (kUndatedVoucherDate).
    void add(RemainingDebtRow& row, const db::Query& q, int at) const
    {
        const Money TUTAR = Money::fromVariant(q.value(at + 2));
        const Money KDV = Money::fromVariant(q.value(at + 3));
        row.BAKIYE += TUTAR + KDV;
        if (!charging_) return;
        row.charged = true;
        row.GEC += debtListLineCharge(basis_, upTo_, q.value(at).toString(), q.value(at + 1).toDate(),
                                      q.value(at + 5).toDate(), TUTAR, KDV, q.value(at + 4).toInt() != 0);
    }
    bool charging() const { return charging_; }

private:
    bool charging_;
    QDate upTo_;
    ChargeBasis basis_;
};

bool afterCursor(const DebtListCursor& c, const RemainingDebtRow& r)
{
    return !c.started || r.MUKNO > c.MUKNO || (r.MUKNO == c.MUKNO && r.TEKSICNO > c.TEKSICNO);
}

QHash<qint64, QString> professions(db::Connection& connection)
{
    QHash<qint64, QString> names;
    db::Query q = connection.prepare(QStringLiteral("SELECT MESKOD, MESLEK FROM MESLEK"));
    q.exec();
    while (q.next()) names.insert(q.value(0).toLongLong(), q.value(1).toString().left(25));
    return names;
}

// A registry person as the lists read him.
struct NamedPerson {
    QVariant ADI;
    QVariant SOYADI;
    QString TUR;
    QString KURUM;
    QString BABA;
    QVariant MESKOD;
};

void setPerson(RemainingDebtRow& r, const NamedPerson& p, const QHash<qint64, QString>& meslek)
{
    r.personTUR = p.TUR;
    r.ADI = p.ADI.toString();
    r.SOYADI = p.SOYADI.toString();
    r.KURUM = p.KURUM;
    r.BABA = p.BABA;
    r.MESLEK = p.MESKOD.isNull() ? QString() : meslek.value(p.MESKOD.toLongLong());
}

// The registry persons of the given numbers. Numbers that lie close together (as taxpayers
// registered together do) are read as a range of the key; scattered ones by short lists, since
// the engine tests every row it reads against the whole list.
QHash<qint64, NamedPerson> readPersons(db::Connection& connection, QList<qint64> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QHash<qint64, NamedPerson> persons;
    const auto read = [&](const QString& where, const db::Params& params) {
        db::Query q = connection.prepare(
            QStringLiteral("SELECT TEKSICNO, ADI, SOYADI, TUR, KURUM, BABA, MESKOD FROM SICIL WHERE ") + where);
        q.bind(params);
        q.exec();
        while (q.next()) {
            NamedPerson p{q.value(1), q.value(2), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                          q.value(6)};
            persons.insert(q.value(0).toLongLong(), p);
        }
    };
    QList<qint64> scattered;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i + 1;
        while (j < numbers.size() && j - i < 5000 && numbers[j] - numbers[i] <= 4 * (j - i + 1)) ++j;
        if (j - i >= 16) {
            read(QStringLiteral("TEKSICNO BETWEEN :LO AND :HI"),
                 {qMakePair(QStringLiteral("LO"), QVariant(numbers[i])),
                  qMakePair(QStringLiteral("HI"), QVariant(numbers[j - 1]))});
        } else {
            for (qsizetype k = i; k < j; ++k) scattered << numbers[k];
        }
        i = j;
    }
    for (qsizetype i = 0; i < scattered.size(); i += 100) {
        db::Params params;
        read(QStringLiteral("TEKSICNO IN (") + numberList(scattered.mid(i, 100), params) + QLatin1Char(')'), params);
    }
    return persons;
}

// By number: the rows of a run of the register's taxpayer numbers (ascending), in number order,
// from one read of the run's lines by the number index; the persons are read by their numbers.
QList<RemainingDebtRow> readNumberRun(db::Connection& connection, const DebtListFilter& filter, const LineFold& fold,
                                      const QList<qint64>& run, const QHash<qint64, QString>& meslek)
{
    Conditions c = narrowLineConditions(filter);
    c.where.prepend(QStringLiteral("T.TUR || '' = '2'"));
    c.where.prepend(QStringLiteral("T.MUKNO BETWEEN :MFROM AND :MTO"));
    c.params << qMakePair(QStringLiteral("MFROM"), QVariant(run.first()))
             << qMakePair(QStringLiteral("MTO"), QVariant(run.last()));
    db::Query q = connection.prepare(
        QStringLiteral("SELECT T.MUKNO, T.TEKSICNO, T.YHKOD, T.VTAR, T.TUTAR, T.KDV, ") + heldByPlanColumn() + QStringLiteral(", ") + kUndatedVoucherDate +
        QStringLiteral(" FROM THKTHS T WHERE ") + c.where.join(QStringLiteral(" AND ")));
    q.bind(c.params);
    q.exec();
    std::map<Key, RemainingDebtRow> rows;
    while (q.next()) {
        const Key key{q.value(0).toLongLong(), q.value(1).toLongLong()};
        auto it = rows.find(key);
        if (it == rows.end()) {
            // Only taxpayers of the register (the run holds its numbers).
            if (!std::binary_search(run.begin(), run.end(), key.first)) continue;
            it = rows.emplace(key, RemainingDebtRow()).first;
            it->second.MUKNO = key.first;
            it->second.TEKSICNO = key.second;
            it->second.charged = fold.charging();
        }
        fold.add(it->second, q, 2);
    }
    QList<qint64> numbers;
    for (const auto& [key, row] : rows) numbers << key.second;
    const QHash<qint64, NamedPerson> persons = readPersons(connection, numbers);
    const QString type = personTypeCode(filter.personType);
    QList<RemainingDebtRow> list;
    list.reserve(static_cast<qsizetype>(rows.size()));
    for (auto& [key, row] : rows) {
        // Lines of a registry number without a SICIL row are not listed.
        const auto person = persons.constFind(key.second);
        if (person == persons.constEnd()) continue;
        if (!type.isEmpty() && person->TUR != type) continue;
        if (!amountInRange(filter, row.BAKIYE)) continue;
        setPerson(row, *person, meslek);
        list << std::move(row);
    }
    return list;
}

DebtListPage readPageByNumber(db::Connection& connection, const DebtListFilter& filter, const DebtListCursor& after,
                              int count, const ChargeBasis* charges)
{
    const LineFold fold(filter, charges);
    const QHash<qint64, QString> meslek = professions(connection);
    DebtListPage out;
    out.next = after;
    bool first = true;
    qint64 lastRun = after.MUKNO;
    int size = std::clamp(count + count / 4 + 8, 16, 20000);
    while (out.rows.size() < count) {
        // The next run of the register's taxpayer numbers; the first one again holds the last
        // row's number, whose other registry numbers may follow it.
        QString sql = QStringLiteral("SELECT MUKNO FROM MUKELLEF");
        const bool bounded = after.started || !first;
        if (bounded) sql += first ? QStringLiteral(" WHERE MUKNO >= :FROM") : QStringLiteral(" WHERE MUKNO > :FROM");
        sql += QStringLiteral(" ORDER BY MUKNO") + page(0, size);
        db::Query q = connection.prepare(sql);
        if (bounded) q.bind(QStringLiteral("FROM"), lastRun);
        q.exec();
        QList<qint64> run;
        while (q.next()) run << q.value(0).toLongLong();
        first = false;
        if (run.isEmpty()) {
            out.atEnd = true;
            break;
        }
        const QList<RemainingDebtRow> rows = readNumberRun(connection, filter, fold, run, meslek);
        lastRun = run.last();
        qsizetype i = 0;
        for (; i < rows.size() && out.rows.size() < count; ++i)
            if (afterCursor(after, rows[i])) out.rows << rows[i];
        if (out.rows.size() >= count) {
            // Full: the run may hold more rows, else what follows is the next run's.
            out.atEnd = i >= rows.size() && run.size() < size;
            break;
        }
        if (run.size() < size) {
            out.atEnd = true;
            break;
        }
        // A thin run (few numbers with rows under the filters): take longer runs.
        if (rows.size() < size / 2) size = std::min(size * 2, 20000);
    }
    if (!out.rows.isEmpty()) {
        out.next.started = true;
        out.next.MUKNO = out.rows.last().MUKNO;
        out.next.TEKSICNO = out.rows.last().TEKSICNO;
    } else if (out.atEnd) {
        out.next.started = true;
        out.next.MUKNO = std::max(after.MUKNO, lastRun);
        out.next.TEKSICNO = std::numeric_limits<qint64>::max();
    }
    return out;
}

// The persons' keys of the name order (that of XSIC5): first name and surname, nulls first as the
// engine keeps them, compared as the sort orders them (platform/db/keyset.h), then the registry
// number.
const QList<db::OrderKey> kPersonNameOrder = {
    {QStringLiteral("S.ADI"), true, true}, {QStringLiteral("S.SOYADI"), true, true}, {QStringLiteral("S.TEKSICNO")}};

// A part of the persons after the cursor's person in the name order, with the indexes beside the
// name index that can drop its earlier entries unread.
struct PersonsAfterPart {
    Conditions conditions;
    QStringList filters;
};

// Whether a name bound can come from an index: neither a missing name nor an empty one.
bool indexedName(const QVariant& value)
{
    return !value.isNull() && !db::emptyName(value);
}

// The persons after the cursor's person in the order (name, surname, registry number), as the
// order's three parts, each read after the one before: the rest of his name and surname by
// registry number, the rest of his name by surname, the names after his. The name index can
// start its walk only at the first name as its collation compares it (all its spellings), so
// inside a name of thousands of persons a single walk read every earlier person of the name
// before the cursor; each part now also takes the surname or registry-number index, whose entries
// say without a read which of those persons lie before the cursor. Together the parts are the
// keyset of the full sort key (db::Keyset::row): the same persons in the same order.
QList<PersonsAfterPart> personsAfter(const DebtListCursor& after, db::DbType type)
{
    const db::OrderKey& name = kPersonNameOrder[0];
    const db::OrderKey& surname = kPersonNameOrder[1];
    const db::OrderKey& number = kPersonNameOrder[2];
    const bool bySurname = indexedName(after.SOYADI);
    QList<PersonsAfterPart> parts(3);
    const auto add = [](PersonsAfterPart& part, const db::KeyCondition& condition) {
        if (condition.kind != db::KeyCondition::Kind::True)
            part.conditions.where << QLatin1Char('(') + condition.sql() + QLatin1Char(')');
    };
    {
        PersonsAfterPart& part = parts[0];
        db::Keyset keyset(part.conditions.params, QStringLiteral("CA"), type);
        add(part, keyset.compare(name, db::KeyOp::Equal, after.ADI));
        add(part, keyset.compare(surname, db::KeyOp::Equal, after.SOYADI));
        add(part, keyset.compare(number, db::KeyOp::Greater, QVariant(after.TEKSICNO)));
        if (bySurname) part.filters << QStringLiteral("XSIC2");
        part.filters << QStringLiteral("PK_SICIL");
    }
    {
        PersonsAfterPart& part = parts[1];
        db::Keyset keyset(part.conditions.params, QStringLiteral("CB"), type);
        add(part, keyset.compare(name, db::KeyOp::Equal, after.ADI));
        add(part, keyset.compare(surname, db::KeyOp::Greater, after.SOYADI));
        if (bySurname) part.filters << QStringLiteral("XSIC2");
    }
    {
        PersonsAfterPart& part = parts[2];
        db::Keyset keyset(part.conditions.params, QStringLiteral("CC"), type);
        add(part, keyset.compare(name, db::KeyOp::Greater, after.ADI));
    }
    return parts;
}

// The statement of the name walk: persons joined with their lines, under the list's filters,
// person by person in the name order (name, then registry number). Whether a line's taxpayer
// number has its MUKELLEF row is asked by the page (TaxpayerRows), not joined here.
db::Query namedLines(db::Connection& connection, const DebtListFilter& filter, Conditions c, const QString& plan)
{
    if (filter.personType != PersonType::All) {
        c.where << QStringLiteral("S.TUR = :PTUR");
        c.params << qMakePair(QStringLiteral("PTUR"), QVariant(personTypeCode(filter.personType)));
    }
    QString sql = QStringLiteral(
        "SELECT S.TEKSICNO, S.ADI, S.SOYADI, S.TUR, S.KURUM, S.BABA, S.MESKOD, T.MUKNO, T.YHKOD, T.VTAR, T.TUTAR,"
        " T.KDV, ") + heldByPlanColumn() + QStringLiteral(", ") + kUndatedVoucherDate + QStringLiteral(
        " FROM SICIL S JOIN THKTHS T ON T.TUR=" ZERPA_OWN_TUR " AND T.TEKSICNO = S.TEKSICNO WHERE ") + c.where.join(QStringLiteral(" AND "));
    // Left to itself the optimiser would join the whole ledger and sort it before the first row;
    // walking the name index, the first rows come at once and a page reads only its own persons.
    if (connection.type() == db::DbType::Firebird && !plan.isEmpty()) sql += QStringLiteral(" PLAN ") + plan;
    sql += QStringLiteral(" ORDER BY S.ADI, S.SOYADI, S.TEKSICNO");
    db::Query q = connection.prepare(sql);
    q.bind(c.params);
    q.exec();
    return q;
}

// Whether taxpayer numbers have their MUKELLEF row, each number asked once. Joined to the walk,
// the look-up was made for every line: two thirds of a page's reads, for the page's few numbers.
class TaxpayerRows {
public:
    explicit TaxpayerRows(db::Connection& connection)
        : query_(connection.prepare(QStringLiteral("SELECT 1 FROM MUKELLEF WHERE MUKNO = :MUKNO")))
    {
    }
    bool has(qint64 MUKNO)
    {
        const auto known = known_.constFind(MUKNO);
        if (known != known_.constEnd()) return *known;
        query_.bind(QStringLiteral("MUKNO"), MUKNO);
        query_.exec();
        const bool found = query_.next();
        known_.insert(MUKNO, found);
        return found;
    }

private:
    db::Query query_;
    QHash<qint64, bool> known_;
};

// Fills a page by name from the walk's rows, person by person: a person's rows go in taxpayer
// number order. Once the page is full, the next row that the list would show tells that the list
// goes on.
class NamePageFill {
public:
    NamePageFill(const DebtListFilter& filter, int count, const LineFold& fold, const QHash<qint64, QString>& meslek,
                 TaxpayerRows& taxpayers, DebtListPage& out)
        : filter_(filter), count_(count), fold_(fold), meslek_(meslek), taxpayers_(taxpayers), out_(out)
    {
    }

    // Reads the statement's rows; false when a row after the full page was met (the walk stops).
    bool read(db::Query& q)
    {
        std::map<qint64, RemainingDebtRow> person;   // the current person's rows by taxpayer number
        QVariant ADI, SOYADI;
        qint64 current = 0;
        bool any = false;
        while (q.next()) {
            const qint64 TEKSICNO = q.value(0).toLongLong();
            if (any && TEKSICNO != current) {
                if (!flush(person, ADI, SOYADI)) return false;
                person.clear();
            }
            if (!any || TEKSICNO != current) {
                current = TEKSICNO;
                ADI = q.value(1);
                SOYADI = q.value(2);
                any = true;
            }
            const qint64 MUKNO = q.value(7).toLongLong();
            auto it = person.find(MUKNO);
            if (it == person.end()) {
                // Lines of a taxpayer number without a MUKELLEF row are not listed.
                if (!taxpayers_.has(MUKNO)) continue;
                RemainingDebtRow r;
                r.MUKNO = MUKNO;
                r.TEKSICNO = TEKSICNO;
                r.charged = fold_.charging();
                setPerson(r, NamedPerson{ADI, SOYADI, q.value(3).toString(), q.value(4).toString(),
                                         q.value(5).toString(), q.value(6)},
                          meslek_);
                it = person.emplace(MUKNO, r).first;
            }
            fold_.add(it->second, q, 8);
        }
        return !any || flush(person, ADI, SOYADI);
    }

private:
    bool flush(const std::map<qint64, RemainingDebtRow>& person, const QVariant& ADI, const QVariant& SOYADI)
    {
        for (const auto& [MUKNO, row] : person) {
            if (!amountInRange(filter_, row.BAKIYE)) continue;
            if (out_.rows.size() >= count_) return false;
            out_.rows << row;
            out_.next.started = true;
            out_.next.MUKNO = row.MUKNO;
            out_.next.TEKSICNO = row.TEKSICNO;
            out_.next.ADI = ADI;
            out_.next.SOYADI = SOYADI;
        }
        return true;
    }

    const DebtListFilter& filter_;
    const int count_;
    const LineFold& fold_;
    const QHash<qint64, QString>& meslek_;
    TaxpayerRows& taxpayers_;
    DebtListPage& out_;
};

// By name: the walk goes through the persons in name order, each name's persons by registry
// number (the index on name and registry number), and reaches into the ledger for each person's
// lines (the ledger's person index). It is read only until a row after the full page comes.
// After a cursor the page goes on with the rest of the cursor's person, then the persons after him
// in the order (names compared as the sort orders them, the cases of a name apart), the walk
// starting in the index at the cursor's name.
DebtListPage readPageByName(db::Connection& connection, const DebtListFilter& filter, const DebtListCursor& after,
                            int count, const ChargeBasis* charges)
{
    const LineFold fold(filter, charges);
    const QHash<qint64, QString> meslek = professions(connection);
    DebtListPage out;
    out.next = after;
    TaxpayerRows taxpayers(connection);
    NamePageFill fill(filter, count, fold, meslek, taxpayers, out);
    // Without the name-order index (a database it could not be added to) the engine finds its
    // own way: the same rows, more slowly.
    const QString walk = nameOrderIndexExists(connection)
                             ? QStringLiteral("JOIN (S ORDER XSIC5, T INDEX (XTHKTHS7))")
                             : QString();
    const auto finish = [&out](bool more) {
        out.atEnd = !more;
        return out;
    };
    if (after.started) {
        {
            // The cursor person's rows after the cursor's taxpayer number.
            Conditions c = narrowLineConditions(filter);
            c.where << QStringLiteral("S.TEKSICNO = :CSIC") << QStringLiteral("T.MUKNO > :CMUK");
            c.params << qMakePair(QStringLiteral("CSIC"), QVariant(after.TEKSICNO))
                     << qMakePair(QStringLiteral("CMUK"), QVariant(after.MUKNO));
            db::Query q = namedLines(connection, filter, c,
                                     QStringLiteral("JOIN (S INDEX (PK_SICIL), T INDEX (XTHKTHS7))"));
            if (!fill.read(q)) return finish(true);
        }
    }
    if (!after.started) {
        db::Query q = namedLines(connection, filter, narrowLineConditions(filter), walk);
        return finish(!fill.read(q));
    }
    for (const PersonsAfterPart& part : personsAfter(after, connection.type())) {
        Conditions c = narrowLineConditions(filter);
        c.where << part.conditions.where;
        c.params << part.conditions.params;
        const QString plan = walk.isEmpty() || part.filters.isEmpty()
                                 ? walk
                                 : QStringLiteral("JOIN (S ORDER XSIC5 INDEX (%1), T INDEX (XTHKTHS7))")
                                       .arg(part.filters.join(QStringLiteral(", ")));
        db::Query q = namedLines(connection, filter, c, plan);
        if (!fill.read(q)) return finish(true);
    }
    return finish(false);
}

} // namespace

namespace {

// XSIC5's state: -1 missing, 0 inactive, 1 in use.
int nameOrderIndexState(db::Connection& connection)
{
    const QVariant v = connection.scalar(QStringLiteral(
        "SELECT COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'XSIC5'"
        " AND RDB$RELATION_NAME = 'SICIL'"));
    if (!v.isValid() || v.isNull()) return -1;
    return v.toInt() == 0 ? 1 : 0;
}

} // namespace

bool nameOrderIndexExists(db::Connection& connection)
{
    if (connection.type() != db::DbType::Firebird) return false;
    return nameOrderIndexState(connection) == 1;
}

bool ensureNameOrderIndex(db::Connection& connection)
{
    if (connection.type() != db::DbType::Firebird) return false;
    const int state = nameOrderIndexState(connection);
    if (state == 1) return true;
    connection.exec(state == 0 ? QStringLiteral("ALTER INDEX XSIC5 ACTIVE")
                               : QStringLiteral("CREATE INDEX XSIC5 ON SICIL (ADI, SOYADI, TEKSICNO)"));
    return nameOrderIndexExists(connection);
}

DebtListPage readRemainingDebtPage(db::Connection& connection, const DebtListFilter& filter,
                                   const DebtListCursor& after, int count, const ChargeBasis* charges)
{
    count = std::max(count, 1);
    return filter.order == DebtListOrder::ByName ? readPageByName(connection, filter, after, count, charges)
                                                 : readPageByNumber(connection, filter, after, count, charges);
}

Money debtListLineCharge(const ChargeBasis& basis, const QDate& upTo, const QString& YHKOD, const QDate& VTAR,
                         const QDate& voucherDate, const Money& TUTAR, const Money& KDV, bool heldByPlan)
{
    if (!basis.rates || heldByPlan) return Money();
    const QDate due = ledger::chargeDueDate(VTAR, voucherDate);
    if (!due.isValid() || due > upTo) return Money();
    const QDateTime now = basis.now;
    return ledger::lateCharge(YHKOD, TUTAR, KDV, due, now, now.date(),
                              shell::owedChargeRule(*basis.rates, basis.settings, [now] { return now; }));
}

Money debtListLineCharge(const OpenDebtLine& line, const ChargeBasis& basis)
{
    return debtListLineCharge(basis, basis.now.date(), line.YHKOD, line.VTAR, line.TARIH, line.TUTAR, line.KDV,
                              ledger::heldByPlan(line.THSDUR, line.TAKFISNO));
}

void computeCharges(db::Connection& connection, const DebtListFilter& filter, const shell::RateCache& rates,
                    const shell::CalculationSettings& settings, const QDateTime& now, QList<RemainingDebtRow>& rows)
{
    QHash<Key, int> index;
    QList<qint64> numbers;
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].GEC = Money();
        rows[i].charged = true;
        index.insert({rows[i].MUKNO, rows[i].TEKSICNO}, i);
        numbers << rows[i].MUKNO;
    }
    const ChargeBasis basis{&rates, settings, now};
    const QDate upTo = chargedUpTo(filter, now);
    // The lines a plan holds carry no charge whether or not they are listed (heldByPlanColumn below);
    // a plan line of a voucher paid line by line is charged as the desk charges it.
    const DebtListFilter& lineFilter = filter;
    for (const QList<qint64>& slice : numberSlices(numbers)) {
        // Only the taxpayer numbers may lead this read to its lines: the other conditions are
        // written so that no index serves them, else the engine would merge the wide ranges of
        // the type, due-date and year indexes into every page's read.
        Conditions c;
        c.where << QStringLiteral("T.TUR || '' = '2'") << QStringLiteral("COALESCE(T.THSFISNO, 0) = 0")
                << QStringLiteral("(T.VTAR IS NULL OR T.VTAR + 0 <= :UPTO)");
        c.params << qMakePair(QStringLiteral("UPTO"), QVariant(upTo));
        if (lineFilter.yearFrom != 0 || lineFilter.yearTo != 0) {
            c.where << QStringLiteral("T.YIL || '' BETWEEN :YIL1 AND :YIL2");
            c.params << qMakePair(QStringLiteral("YIL1"), QVariant(QString::number(lineFilter.yearFrom)))
                     << qMakePair(QStringLiteral("YIL2"), QVariant(QString::number(lineFilter.yearTo)));
        }
        if (lineFilter.periodNo != 0) {
            c.where << QStringLiteral("T.DONEM + 0 = :DON");
            c.params << qMakePair(QStringLiteral("DON"), QVariant(lineFilter.periodNo));
        }
        if (lineFilter.excludeRestructuring) c.where << QStringLiteral("COALESCE(T.YFISNO, 0) = 0");
        // The list without plans counts and charges none of their lines.
        if (lineFilter.excludePlans) c.where << QStringLiteral("COALESCE(T.TAKFISNO, 0) = 0");
        const QString in = numberList(slice, c.params);
        db::Query q = connection.prepare(
            QStringLiteral("SELECT T.MUKNO, T.TEKSICNO, T.YHKOD, T.VTAR, T.TUTAR, T.KDV, ") + kUndatedVoucherDate +
            QStringLiteral(", ") + heldByPlanColumn() + QStringLiteral(" FROM THKTHS T WHERE ") +
            c.where.join(QStringLiteral(" AND ")) + QStringLiteral(" AND T.MUKNO IN (") + in + QLatin1Char(')'));
        q.bind(c.params);
        q.exec();
        while (q.next()) {
            const auto it = index.constFind({q.value(0).toLongLong(), q.value(1).toLongLong()});
            if (it == index.constEnd()) continue;
            rows[it.value()].GEC +=
                debtListLineCharge(basis, upTo, q.value(2).toString(), q.value(3).toDate(), q.value(6).toDate(),
                                   Money::fromVariant(q.value(4)), Money::fromVariant(q.value(5)), q.value(7).toInt() != 0);
        }
    }
}

std::optional<Money> principalTotal(db::Connection& connection, const DebtListFilter& filter)
{
    if (filter.hasAmount()) return std::nullopt;
    const Conditions c = listConditions(filter);
    db::Query q = connection.prepare("SELECT " + kOpenSum + kListFrom +
                                     QStringLiteral(" WHERE ") + c.where.join(QStringLiteral(" AND ")));
    q.bind(c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

int forEachRemainingDebt(db::Connection& connection, const DebtListFilter& filter, const ChargeBasis& charges,
                         const RemainingDebtVisitor& visit, int pageSize, int firstPage)
{
    // Page after page from the last row on: each page's lines read once, summed and charged in
    // the same pass; memory holds one page.
    pageSize = std::max(pageSize, 1);
    int visited = 0;
    DebtListCursor cursor;
    for (int rows = firstPage > 0 ? firstPage : pageSize;; rows = pageSize) {
        const DebtListPage p = readRemainingDebtPage(connection, filter, cursor, rows, &charges);
        for (const RemainingDebtRow& r : p.rows) {
            ++visited;
            if (!visit(r)) return visited;
        }
        if (p.atEnd || p.rows.isEmpty()) break;
        cursor = p.next;
    }
    return visited;
}

int forEachRemainingDebtInOneSnapshot(const db::ConnectionParams& params, const DebtListFilter& filter,
                                      const ChargeBasis& charges, const RemainingDebtVisitor& visit, int pageSize,
                                      int firstPage)
{
    db::Connection reader(params);
    reader.open();
    db::Transaction snapshot(reader);
    const int visited = forEachRemainingDebt(reader, filter, charges, visit, pageSize, firstPage);
    snapshot.commit();
    return visited;
}

QList<DebtSheetLine> debtSheetLines(const OpenDebtHolder& holder)
{
    // Undated vouchers sort first, as the reader hands them over.
    std::map<std::pair<qint64, QString>, std::pair<QDate, Money>> sums;
    for (const OpenDebtLine& l : holder.lines) {
        const qint64 day = l.TARIH.isValid() ? l.TARIH.toJulianDay() : std::numeric_limits<qint64>::min();
        auto& slot = sums[{day, l.YIL}];
        slot.first = l.TARIH;
        slot.second += l.open();
    }
    QList<DebtSheetLine> lines;
    for (const auto& [key, value] : sums)
        lines << DebtSheetLine{value.first, key.second + QStringLiteral(" Zerpa Vergisi"), value.second};
    return lines;
}

namespace {

// The unpaid lines of the given taxpayer numbers with their voucher dates, for rows that do not
// come in number order (the list by name): read by the numbers rather than over their range.
void readSheetLinesByNumbers(db::Connection& connection, const QList<qint64>& numbers,
                             const std::function<void(const Key&, const OpenDebtLine&)>& take)
{
    for (const QList<qint64>& slice : numberSlices(numbers)) {
        db::Params params;
        const QString in = numberList(slice, params);
        db::Query q = connection.prepare(
            QStringLiteral("SELECT TH.MUKNO, TH.TEKSICNO, T.TARIH, TH.YIL, TH.TUTAR, TH.KDV FROM THKTHS TH"
                           " LEFT JOIN TAHAK T ON (T.THKFISNO = TH.THKFISNO AND T.TUR = TH.TUR AND"
                           " T.TEKSICNO = TH.TEKSICNO AND T.MUKNO = TH.MUKNO)"
                           " WHERE TH.TUR || '' = '2' AND COALESCE(TH.THSFISNO, 0) = 0 AND TH.MUKNO IN (") +
            in + QLatin1Char(')'));
        q.bind(params);
        q.exec();
        while (q.next()) {
            OpenDebtLine l;
            l.TARIH = q.value(2).toDate();
            l.YIL = q.value(3).toString();
            l.TUTAR = Money::fromVariant(q.value(4));
            l.KDV = Money::fromVariant(q.value(5));
            take({q.value(0).toLongLong(), q.value(1).toLongLong()}, l);
        }
    }
}

} // namespace

int forEachDebtSheet(db::Connection& connection, const QList<RemainingDebtRow>& rows, const DebtSheetVisitor& visit)
{
    if (rows.isEmpty()) return 0;
    QHash<Key, int> index;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = 0;
    bool numberOrder = true;
    QList<qint64> numbers;
    for (int i = 0; i < rows.size(); ++i) {
        index.insert({rows[i].MUKNO, rows[i].TEKSICNO}, i);
        low = std::min(low, rows[i].MUKNO);
        high = std::max(high, rows[i].MUKNO);
        if (i > 0 && rows[i].MUKNO < rows[i - 1].MUKNO) numberOrder = false;
        numbers << rows[i].MUKNO;
    }
    QList<QList<DebtSheetLine>> sheets(rows.size());
    if (numberOrder) {
        OpenDebtFilter range;
        range.firstMUKNO = std::max<qint64>(low, 1);
        range.lastMUKNO = std::max<qint64>(high, range.firstMUKNO);
        readOpenDebts(connection, range, [&](const OpenDebtHolder& holder) {
            const auto it = index.constFind({holder.MUKNO, holder.TEKSICNO});
            if (it != index.constEnd()) sheets[it.value()] = debtSheetLines(holder);
            return true;
        });
    } else {
        QList<OpenDebtHolder> holders(rows.size());
        readSheetLinesByNumbers(connection, numbers, [&](const Key& key, const OpenDebtLine& l) {
            const auto it = index.constFind(key);
            if (it != index.constEnd()) holders[it.value()].lines << l;
        });
        for (int i = 0; i < rows.size(); ++i) sheets[i] = debtSheetLines(holders[i]);
    }
    int visited = 0;
    for (int i = 0; i < rows.size(); ++i) {
        ++visited;
        if (!visit(rows[i], sheets[i])) break;
    }
    return visited;
}

DebtSummary readDebtSummary(db::Connection& connection, const DebtListFilter& filter, const QDate& today)
{
    // The summary reads nearly the whole ledger: a scan of it hashed against the persons beats
    // looking each line's person up by the key and walking the wide indexes of the conditions,
    // so none of the conditions or the join is written in a form an index could serve.
    DebtListFilter lines = filter;
    lines.dueOnly = false;
    lines.excludePlans = false;
    Conditions c = narrowLineConditions(lines);
    c.where << QStringLiteral("T.TUR || '' = '2'") << QStringLiteral("T.THKFISNO + 0 > 0")
            << QStringLiteral("COALESCE(T.TAKFISNO, 0) = 0");
    if (filter.personType != PersonType::All) {
        c.where << QStringLiteral("S.TUR = :PTUR");
        c.params << qMakePair(QStringLiteral("PTUR"), QVariant(personTypeCode(filter.personType)));
    }
    if (filter.dueOnly) {
        c.where << QStringLiteral("T.VTAR + 0 <= :MONTHEND");
        c.params << qMakePair(QStringLiteral("MONTHEND"),
                              QVariant(QDate(today.year(), today.month(), today.daysInMonth())));
    }
    // One grouped read of the lines per account; the account names, the amount range and the
    // total (which takes accounts without a row too) come from its few result rows.
    db::Query q = connection.prepare(
        "SELECT T.YHKOD, " + ledger::sql::moneySum(ledger::sql::moneyOrZero(QStringLiteral("T.TUTAR"))) + ", " + kOpenSum +
            QStringLiteral(" FROM THKTHS T JOIN SICIL S ON S.TEKSICNO + 0 = T.TEKSICNO + 0 WHERE ") +
        c.where.join(QStringLiteral(" AND ")) + QStringLiteral(" GROUP BY T.YHKOD"));
    q.bind(c.params);
    q.exec();
    struct Account {
        QString YHKOD;
        Money TUTAR;
        Money open;
    };
    QList<Account> accounts;
    Money total;
    while (q.next()) {
        accounts << Account{q.value(0).toString(), Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2))};
        total += accounts.last().TUTAR;
    }
    QHash<QString, QString> names;
    db::Query h = connection.prepare(QStringLiteral("SELECT YHKOD, YHADI FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR));
    h.exec();
    while (h.next())
        if (!names.contains(h.value(0).toString())) names.insert(h.value(0).toString(), h.value(1).toString());
    std::sort(accounts.begin(), accounts.end(), [](const Account& a, const Account& b) { return a.YHKOD < b.YHKOD; });

    DebtSummary summary;
    for (const Account& a : accounts) {
        const auto name = names.constFind(a.YHKOD);
        if (name == names.constEnd()) continue;
        if (!amountInRange(filter, a.open)) continue;
        summary.rows << DebtSummaryRow{a.YHKOD, name.value().left(42), a.TUTAR};
    }
    if (!filter.hasAmount()) summary.total = total;
    return summary;
}

QList<AccruedCollectedRow> readAccruedCollected(db::Connection& connection, const AccruedCollectedFilter& filter,
                                                int first, int count)
{
    QStringList where;
    db::Params params;
    if (filter.personType != PersonType::All) {
        where << QStringLiteral("S.TUR = :PTUR");
        params << qMakePair(QStringLiteral("PTUR"), QVariant(personTypeCode(filter.personType)));
    }
    if (filter.professionCode != -1) {
        where << QStringLiteral("S.MESKOD = :MESKOD");
        params << qMakePair(QStringLiteral("MESKOD"), QVariant(filter.professionCode));
    }
    QString sql = QStringLiteral("SELECT M.MUKNO, M.TEKSICNO, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, P.MESLEK "
                                 "FROM MUKELLEF M LEFT JOIN SICIL S ON S.TEKSICNO = M.TEKSICNO "
                                 "LEFT JOIN MESLEK P ON P.MESKOD = S.MESKOD");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += filter.order == DebtListOrder::ByName ? QStringLiteral(" ORDER BY S.ADI, S.SOYADI, M.MUKNO")
                                                 : QStringLiteral(" ORDER BY M.MUKNO");
    sql += page(first, count);
    db::Query q = connection.prepare(sql);
    q.bind(params);
    q.exec();
    QList<AccruedCollectedRow> rows;
    QHash<Key, QList<int>> index;
    QList<qint64> numbers;
    while (q.next()) {
        AccruedCollectedRow r;
        r.MUKNO = q.value(0).toLongLong();
        r.TEKSICNO = q.value(1).toLongLong();
        r.personTUR = q.value(2).toString();
        r.ADI = q.value(3).toString();
        r.SOYADI = q.value(4).toString();
        r.KURUM = q.value(5).toString();
        r.BABA = q.value(6).toString().left(15);
        r.MESLEK = q.value(7).toString();
        index[{r.MUKNO, r.TEKSICNO}] << static_cast<int>(rows.size());
        numbers << r.MUKNO;
        rows << r;
    }
    // Collected charges (GEC) are no part of either total.
    for (const QList<qint64>& slice : numberSlices(numbers)) {
        db::Params sp;
        const QString in = numberList(slice, sp);
        db::Query s = connection.prepare(
            "SELECT T.MUKNO, T.TEKSICNO, " + kOpenSum + ", " +
                ledger::sql::moneySum("CASE WHEN T.THSFISNO > 0 THEN " + ledger::sql::moneyOrZero(QStringLiteral("T.TUTAR")) +
                                      "+" + ledger::sql::moneyOrZero(QStringLiteral("T.KDV")) + " ELSE 0 END") +
                QStringLiteral(" FROM THKTHS T WHERE T.TUR=" ZERPA_OWN_TUR " AND T.THKFISNO > 0 AND T.MUKNO IN (") +
            in + QStringLiteral(") GROUP BY T.MUKNO, T.TEKSICNO"));
        s.bind(sp);
        s.exec();
        while (s.next()) {
            const auto it = index.constFind({s.value(0).toLongLong(), s.value(1).toLongLong()});
            if (it == index.constEnd()) continue;
            for (int i : it.value()) {
                rows[i].THKTUT = Money::fromVariant(s.value(2));
                rows[i].TAHSIL = Money::fromVariant(s.value(3));
            }
        }
    }
    return rows;
}

} // namespace debts
