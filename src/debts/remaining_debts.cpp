#include "debts/remaining_debts.h"

#include "platform/db/connection.h"
#include "shell/calculations.h"

#include <QHash>
#include <QRegularExpression>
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

const QString kOpenAmount = QStringLiteral("COALESCE(T.TUTAR, 0) + COALESCE(T.KDV, 0)");

// Amounts come back from DOUBLE sums; a hair of tolerance keeps the range's ends inclusive.
double lowerEdge(Money m) { return m.toDouble() - 0.00005; }
double upperEdge(Money m) { return m.toDouble() + 0.00005; }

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
    c.where << QStringLiteral("T.TUR = '2'") << zeroOrEmpty(QStringLiteral("T.THSFISNO"));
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
        sql += QStringLiteral(" HAVING %1 BETWEEN :AMT1 AND :AMT2").arg(sum);
        params << qMakePair(QStringLiteral("AMT1"), QVariant(lowerEdge(f.amountFrom)))
               << qMakePair(QStringLiteral("AMT2"), QVariant(upperEdge(f.amountTo)));
    } else if (f.amountFrom > Money()) {
        sql += QStringLiteral(" HAVING %1 >= :AMT1").arg(sum);
        params << qMakePair(QStringLiteral("AMT1"), QVariant(lowerEdge(f.amountFrom)));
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

Money amountValue(const QString& text)
{
    return Money::parse(text).value_or(Money());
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
    QString sql = QStringLiteral("SELECT T.MUKNO, T.TEKSICNO, SUM(%1), S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, "
                                 "P.MESLEK")
                      .arg(kOpenAmount) +
                  kListFrom + QStringLiteral(" LEFT JOIN MESLEK P ON P.MESKOD = S.MESKOD WHERE ") +
                  c.where.join(QStringLiteral(" AND ")) +
                  QStringLiteral(" GROUP BY T.MUKNO, T.TEKSICNO, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, P.MESLEK");
    addAmountRange(sql, c.params, filter, QStringLiteral("SUM(%1)").arg(kOpenAmount));
    sql += filter.order == DebtListOrder::ByName
               ? QStringLiteral(" ORDER BY S.ADI, S.SOYADI, T.MUKNO, T.TEKSICNO")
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

QList<RemainingDebtRow> readRemainingDebtsAfter(db::Connection& connection, const DebtListFilter& filter,
                                                qint64 afterMUKNO, int count, qint64& lastMUKNO, bool& atEnd)
{
    DebtListFilter byNumber = filter;
    byNumber.order = DebtListOrder::ByNumber;
    QList<RemainingDebtRow> rows;
    lastMUKNO = afterMUKNO;
    atEnd = false;
    const int run = std::max(count, 1) * 2;
    while (rows.size() < count) {
        // The next run of taxpayer numbers of the register.
        db::Query q = connection.prepare(QStringLiteral("SELECT MUKNO FROM MUKELLEF WHERE MUKNO > :LAST ORDER BY MUKNO") +
                                         page(0, run));
        q.bind(QStringLiteral("LAST"), lastMUKNO);
        q.exec();
        qint64 first = 0;
        qint64 last = 0;
        int numbers = 0;
        while (q.next()) {
            last = q.value(0).toLongLong();
            if (numbers++ == 0) first = last;
        }
        if (numbers == 0) {
            atEnd = true;
            break;
        }
        streamRemainingDebts(
            connection, byNumber, 0, -1,
            [&rows](RemainingDebtRow&& r) {
                rows << std::move(r);
                return true;
            },
            first, last);
        lastMUKNO = last;
        if (numbers < run) {
            atEnd = true;
            break;
        }
    }
    return rows;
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
    const shell::Clock clock = [now] { return now; };
    // Plan lines carry no charge whether or not they are listed (TAKFISNO below).
    const DebtListFilter& lineFilter = filter;
    for (const QList<qint64>& slice : numberSlices(numbers)) {
        // Only the taxpayer numbers may lead this read to its lines: the other conditions are
        // written so that no index serves them, else the engine would merge the wide ranges of
        // the type, due-date and year indexes into every page's read.
        Conditions c;
        c.where << QStringLiteral("T.TUR || '' = '2'") << QStringLiteral("COALESCE(T.THSFISNO, 0) = 0")
                << QStringLiteral("T.VTAR + 0 <= :UPTO") << QStringLiteral("COALESCE(T.TAKFISNO, 0) = 0");
        c.params << qMakePair(QStringLiteral("UPTO"), QVariant(filter.dueOnly ? filter.dueBy : now.date()));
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
        const QString in = numberList(slice, c.params);
        db::Query q = connection.prepare(
            QStringLiteral("SELECT T.MUKNO, T.TEKSICNO, T.YHKOD, T.VTAR, %1 FROM THKTHS T WHERE ").arg(kOpenAmount) +
            c.where.join(QStringLiteral(" AND ")) + QStringLiteral(" AND T.MUKNO IN (") + in + QLatin1Char(')'));
        q.bind(c.params);
        q.exec();
        while (q.next()) {
            const auto it = index.constFind({q.value(0).toLongLong(), q.value(1).toLongLong()});
            if (it == index.constEnd()) continue;
            const QDate due = q.value(3).toDate();
            if (!due.isValid() || !(QDateTime(due, QTime(0, 0)) < now)) continue;
            Money discount;
            rows[it.value()].GEC += shell::GECIKMEBEDELI(rates, settings, q.value(2).toString(), discount,
                                                         Money::fromVariant(q.value(4)), due, now.date(), clock);
        }
    }
}

std::optional<Money> principalTotal(db::Connection& connection, const DebtListFilter& filter)
{
    if (filter.hasAmount()) return std::nullopt;
    const Conditions c = listConditions(filter);
    db::Query q = connection.prepare(QStringLiteral("SELECT SUM(%1)").arg(kOpenAmount) + kListFrom +
                                     QStringLiteral(" WHERE ") + c.where.join(QStringLiteral(" AND ")));
    q.bind(c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

int forEachRemainingDebt(db::Connection& connection, const DebtListFilter& filter, const shell::RateCache& rates,
                         const shell::CalculationSettings& settings, const QDateTime& now,
                         const RemainingDebtVisitor& visit, int pageSize)
{
    // One pass of the grouped statement; the charges of each chunk of rows from one read.
    pageSize = std::max(pageSize, 1);
    int visited = 0;
    bool stopped = false;
    QList<RemainingDebtRow> chunk;
    const auto flush = [&] {
        if (filter.withCharges) computeCharges(connection, filter, rates, settings, now, chunk);
        for (const RemainingDebtRow& r : chunk) {
            ++visited;
            if (!visit(r)) {
                stopped = true;
                break;
            }
        }
        chunk.clear();
        return !stopped;
    };
    streamRemainingDebts(connection, filter, 0, -1, [&](RemainingDebtRow&& r) {
        chunk << std::move(r);
        return chunk.size() < pageSize || flush();
    });
    if (!stopped && !chunk.isEmpty()) flush();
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

int forEachDebtSheet(db::Connection& connection, const QList<RemainingDebtRow>& rows, const DebtSheetVisitor& visit)
{
    if (rows.isEmpty()) return 0;
    QHash<Key, int> index;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = 0;
    for (int i = 0; i < rows.size(); ++i) {
        index.insert({rows[i].MUKNO, rows[i].TEKSICNO}, i);
        low = std::min(low, rows[i].MUKNO);
        high = std::max(high, rows[i].MUKNO);
    }
    QList<QList<DebtSheetLine>> sheets(rows.size());
    OpenDebtFilter range;
    range.firstMUKNO = std::max<qint64>(low, 1);
    range.lastMUKNO = std::max<qint64>(high, range.firstMUKNO);
    readOpenDebts(connection, range, [&](const OpenDebtHolder& holder) {
        const auto it = index.constFind({holder.MUKNO, holder.TEKSICNO});
        if (it != index.constEnd()) sheets[it.value()] = debtSheetLines(holder);
        return true;
    });
    int visited = 0;
    for (int i = 0; i < rows.size(); ++i) {
        ++visited;
        if (!visit(rows[i], sheets[i])) break;
    }
    return visited;
}

DebtSummary readDebtSummary(db::Connection& connection, const DebtListFilter& filter, const QDate& today)
{
    Conditions c;
    c.where << QStringLiteral("T.TUR = '2'") << QStringLiteral("T.THKFISNO > 0")
            << zeroOrEmpty(QStringLiteral("T.THSFISNO")) << zeroOrEmpty(QStringLiteral("T.TAKFISNO"));
    addFilterConditions(c, filter, true);
    if (filter.dueOnly) {
        c.where << QStringLiteral("T.VTAR <= :MONTHEND");
        c.params << qMakePair(QStringLiteral("MONTHEND"),
                              QVariant(QDate(today.year(), today.month(), today.daysInMonth())));
    }
    const QString where = QStringLiteral(" WHERE ") + c.where.join(QStringLiteral(" AND "));
    const QString from = QStringLiteral(" FROM THKTHS T JOIN SICIL S ON S.TEKSICNO = T.TEKSICNO");

    DebtSummary summary;
    db::Params params = c.params;
    QString sql = QStringLiteral("SELECT T.YHKOD, H.YHADI, SUM(COALESCE(T.TUTAR, 0))") + from +
                  QStringLiteral(" JOIN HESKOD H ON H.TUR = T.TUR AND H.YHKOD = T.YHKOD") + where +
                  QStringLiteral(" GROUP BY T.YHKOD, H.YHADI");
    addAmountRange(sql, params, filter, QStringLiteral("SUM(%1)").arg(kOpenAmount));
    sql += QStringLiteral(" ORDER BY T.YHKOD");
    db::Query q = connection.prepare(sql);
    q.bind(params);
    q.exec();
    while (q.next())
        summary.rows << DebtSummaryRow{q.value(0).toString(), q.value(1).toString().left(42),
                                       Money::fromVariant(q.value(2))};
    if (!filter.hasAmount()) {
        db::Query t = connection.prepare(QStringLiteral("SELECT SUM(COALESCE(T.TUTAR, 0))") + from + where);
        t.bind(c.params);
        t.exec();
        summary.total = t.next() ? Money::fromVariant(t.value(0)) : Money();
    }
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
            QStringLiteral("SELECT T.MUKNO, T.TEKSICNO, SUM(%1), SUM(CASE WHEN T.THSFISNO > 0 THEN %1 ELSE 0 END) "
                           "FROM THKTHS T WHERE T.TUR = '2' AND T.THKFISNO > 0 AND T.MUKNO IN (")
                .arg(kOpenAmount) +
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
