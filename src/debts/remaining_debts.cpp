#include "debts/remaining_debts.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "shell/calculations.h"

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

// Sums the lines of a read into their rows, and charges each line once when asked: a line that
// is not part of a plan, due by the "Vade" date (else today) and before the query's moment.
class LineFold {
public:
    LineFold(const DebtListFilter& filter, const ChargeBasis* charges)
        : charging_(filter.withCharges && charges && charges->rates),
          upTo_(filter.dueOnly ? filter.dueBy : (charges ? charges->now.date() : QDate()))
    {
        if (charging_) {
            basis_ = *charges;
            const QDateTime now = basis_.now;
            clock_ = [now] { return now; };
        }
    }

    // The line's values at `at`: YHKOD, VTAR, TUTAR, KDV, TAKFISNO.
    void add(RemainingDebtRow& row, const db::Query& q, int at) const
    {
        const Money open = Money::fromVariant(q.value(at + 2)) + Money::fromVariant(q.value(at + 3));
        row.BAKIYE += open;
        if (!charging_) return;
        row.charged = true;
        const QVariant plan = q.value(at + 4);
        if (!plan.isNull() && plan.toLongLong() != 0) return;
        const QDate due = q.value(at + 1).toDate();
        if (!due.isValid() || due > upTo_ || !(QDateTime(due, QTime(0, 0)) < basis_.now)) return;
        Money discount;
        row.GEC += shell::GECIKMEBEDELI(*basis_.rates, basis_.settings, q.value(at).toString(), discount, open, due,
                                        basis_.now.date(), clock_);
    }
    bool charging() const { return charging_; }

private:
    bool charging_;
    QDate upTo_;
    ChargeBasis basis_;
    shell::Clock clock_;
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
        QStringLiteral("SELECT T.MUKNO, T.TEKSICNO, T.YHKOD, T.VTAR, T.TUTAR, T.KDV, T.TAKFISNO FROM THKTHS T WHERE ") +
        c.where.join(QStringLiteral(" AND ")));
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

// Names compare as the database compares them: trailing blanks do not count; null is its own value.
QString nameKey(const QVariant& v)
{
    if (v.isNull()) return {};
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return QLatin1Char('=') + s;
}
bool sameName(const QVariant& ADI1, const QVariant& SOYADI1, const QVariant& ADI2, const QVariant& SOYADI2)
{
    return nameKey(ADI1) == nameKey(ADI2) && nameKey(SOYADI1) == nameKey(SOYADI2);
}

// The persons' condition of the name walk: the names after the cursor's name (null names sort
// first, as the index holds them).
void addNamesAfter(Conditions& c, const QVariant& ADI, const QVariant& SOYADI)
{
    const QString soyadi = SOYADI.isNull() ? QStringLiteral("S.SOYADI IS NOT NULL") : QStringLiteral("S.SOYADI > :CSOY");
    if (!ADI.isNull()) {
        c.where << QStringLiteral("S.ADI >= :CADI") << QStringLiteral("(S.ADI > :CADI OR %1)").arg(soyadi);
        c.params << qMakePair(QStringLiteral("CADI"), QVariant(ADI.toString()));
    } else {
        c.where << QStringLiteral("(S.ADI IS NOT NULL OR %1)").arg(soyadi);
    }
    if (!SOYADI.isNull()) c.params << qMakePair(QStringLiteral("CSOY"), QVariant(SOYADI.toString()));
}

// The persons' condition of one name.
void addName(Conditions& c, const QVariant& ADI, const QVariant& SOYADI)
{
    if (ADI.isNull()) c.where << QStringLiteral("S.ADI IS NULL");
    else {
        c.where << QStringLiteral("S.ADI = :CADI");
        c.params << qMakePair(QStringLiteral("CADI"), QVariant(ADI.toString()));
    }
    if (SOYADI.isNull()) c.where << QStringLiteral("S.SOYADI IS NULL");
    else {
        c.where << QStringLiteral("S.SOYADI = :CSOY");
        c.params << qMakePair(QStringLiteral("CSOY"), QVariant(SOYADI.toString()));
    }
}

// The statement of the name walk: persons joined with their lines, under the list's filters.
db::Query namedLines(db::Connection& connection, const DebtListFilter& filter, Conditions c, const QString& lineRange,
                     const QString& plan, bool ordered)
{
    if (filter.personType != PersonType::All) {
        c.where << QStringLiteral("S.TUR = :PTUR");
        c.params << qMakePair(QStringLiteral("PTUR"), QVariant(personTypeCode(filter.personType)));
    }
    QString sql = QStringLiteral(
        "SELECT S.TEKSICNO, S.ADI, S.SOYADI, S.TUR, S.KURUM, S.BABA, S.MESKOD, T.MUKNO, T.YHKOD, T.VTAR, T.TUTAR,"
        " T.KDV, T.TAKFISNO FROM SICIL S JOIN THKTHS T ON T.TUR = '2' AND T.TEKSICNO = S.TEKSICNO") +
        lineRange + QStringLiteral(" JOIN MUKELLEF M ON M.MUKNO = T.MUKNO WHERE ") + c.where.join(QStringLiteral(" AND "));
    // Left to itself the optimiser would join the whole ledger and sort it before the first row.
    if (connection.type() == db::DbType::Firebird) sql += QStringLiteral(" PLAN ") + plan;
    if (ordered) sql += QStringLiteral(" ORDER BY S.ADI, S.SOYADI");
    db::Query q = connection.prepare(sql);
    q.bind(c.params);
    q.exec();
    return q;
}

// Starts a row of the name walk at its first line.
RemainingDebtRow namedRow(const db::Query& q, const Key& key, const LineFold& fold,
                          const QHash<qint64, QString>& meslek)
{
    RemainingDebtRow r;
    r.MUKNO = key.first;
    r.TEKSICNO = key.second;
    r.charged = fold.charging();
    setPerson(r, NamedPerson{q.value(1), q.value(2), q.value(3).toString(), q.value(4).toString(),
                             q.value(5).toString(), q.value(6)},
              meslek);
    return r;
}

// Persons of one name read together with their lines in one go; more are read in bands.
constexpr int kSmallNameGroup = 64;

// The rest of the cursor's group of equal names, after the cursor's row, into the page. A
// group of many persons (a common name) is read in bands of taxpayer numbers: the ledger's
// person index takes the band as its last part, so each person costs one look into the index and
// only the lines of the band are read. Returns whether the group was read to its end.
bool continueNameGroup(db::Connection& connection, const DebtListFilter& filter, const DebtListCursor& after,
                       int count, const LineFold& fold, const QHash<qint64, QString>& meslek, DebtListPage& out)
{
    Conditions persons;
    addName(persons, after.ADI, after.SOYADI);
    // A band known from the page before tells the group is a big one.
    qint64 groupSize = kSmallNameGroup + 1;
    if (after.band <= 0) {
        db::Query size = connection.prepare(QStringLiteral("SELECT COUNT(*) FROM SICIL S WHERE ") +
                                            persons.where.join(QStringLiteral(" AND ")));
        size.bind(persons.params);
        size.exec();
        groupSize = size.next() ? size.value(0).toLongLong() : 0;
    }
    const qint64 start = after.MUKNO;
    qint64 low = start;
    qint64 span = after.band > 0 ? after.band : std::max<qint64>(qint64(count) * 64, 1024);
    int given = 0;
    const auto rememberBand = [&] {
        // The numbers the group's rows of this page took, widened a little, for the next page.
        const qint64 covered = std::max<qint64>(out.next.MUKNO - start, 1);
        out.next.band = std::max<qint64>(1024, covered / std::max(given, 1) * count * 11 / 10);
    };
    bool lastBandEmpty = false;
    for (int round = 0;; ++round) {
        // Small groups, and what is left after a few bands or after an empty band (the group's
        // numbers have most likely run out), are read to the end at once.
        const bool toEnd = groupSize <= kSmallNameGroup || round >= 3 || lastBandEmpty;
        const qint64 high = toEnd ? std::numeric_limits<qint64>::max() : low + span - 1;
        Conditions c = narrowLineConditions(filter);
        c.where += persons.where;
        c.params += persons.params;
        c.params << qMakePair(QStringLiteral("MLO"), QVariant(low));
        QString range = QStringLiteral(" AND T.MUKNO >= :MLO");
        if (!toEnd) {
            range += QStringLiteral(" AND T.MUKNO <= :MHI");
            c.params << qMakePair(QStringLiteral("MHI"), QVariant(high));
        }
        db::Query q = namedLines(connection, filter, c, range,
                                 QStringLiteral("JOIN (S INDEX (XSIC1), T INDEX (XTHKTHS7), M INDEX (PK_MUKELLEF))"),
                                 false);
        std::map<Key, RemainingDebtRow> rows;
        while (q.next()) {
            const Key key{q.value(7).toLongLong(), q.value(0).toLongLong()};
            auto it = rows.find(key);
            if (it == rows.end()) it = rows.emplace(key, namedRow(q, key, fold, meslek)).first;
            fold.add(it->second, q, 8);
        }
        for (const auto& [key, row] : rows) {
            if (!afterCursor(after, row) || !amountInRange(filter, row.BAKIYE)) continue;
            if (out.rows.size() >= count) {
                rememberBand();
                return false;
            }
            out.rows << row;
            ++given;
            out.next.started = true;
            out.next.MUKNO = row.MUKNO;
            out.next.TEKSICNO = row.TEKSICNO;
            out.next.ADI = after.ADI;
            out.next.SOYADI = after.SOYADI;
        }
        if (toEnd) {
            out.next.band = 0;
            return true;
        }
        if (out.rows.size() >= count) {
            rememberBand();
            return false;
        }
        lastBandEmpty = rows.empty();
        low = high + 1;
        span *= 2;
    }
}

// By name: one statement walks the persons in name order (the name index) and reaches into the
// ledger for each person's lines (the ledger's person index); it is read only until the page is
// full, at the end of a group of equal names, whose rows go in taxpayer-number order. A page that
// ends inside a group goes on with the rest of that group first.
DebtListPage readPageByName(db::Connection& connection, const DebtListFilter& filter, const DebtListCursor& after,
                            int count, const ChargeBasis* charges)
{
    const LineFold fold(filter, charges);
    const QHash<qint64, QString> meslek = professions(connection);
    DebtListPage out;
    out.next = after;
    if (after.started && !continueNameGroup(connection, filter, after, count, fold, meslek, out)) return out;
    // Even when the group's last rows filled the page, the walk looks on for a row to come.

    // The walk goes on after the cursor's name; a group of many persons met on the way is read
    // in bands like the cursor's own, so that a common name costs the page its rows, not the group.
    bool named = after.started;
    QVariant fromADI = after.ADI;
    QVariant fromSOYADI = after.SOYADI;
    for (;;) {
        Conditions c = narrowLineConditions(filter);
        if (named) addNamesAfter(c, fromADI, fromSOYADI);
        db::Query q = namedLines(connection, filter, c, QString(),
                                 QStringLiteral("JOIN (S ORDER XSIC1, T INDEX (XTHKTHS7), M INDEX (PK_MUKELLEF))"), true);

        // The rows of the current group of equal names, in (MUKNO, TEKSICNO) order, and its name.
        std::map<Key, RemainingDebtRow> group;
        QVariant groupADI;
        QVariant groupSOYADI;
        int groupPersons = 0;
        bool inGroup = false;
        bool full = false;
        bool big = false;
        const auto flush = [&] {
            for (const auto& [key, row] : group) {
                if (!amountInRange(filter, row.BAKIYE)) continue;
                if (out.rows.size() >= count) {
                    full = true;
                    break;
                }
                out.rows << row;
                out.next.started = true;
                out.next.MUKNO = row.MUKNO;
                out.next.TEKSICNO = row.TEKSICNO;
                out.next.ADI = groupADI;
                out.next.SOYADI = groupSOYADI;
                out.next.band = 0;
            }
            group.clear();
        };
        bool more = false;
        qint64 lastPerson = 0;
        while ((more = q.next())) {
            // A person's lines come together: only a new person can begin a new group.
            const qint64 person = q.value(0).toLongLong();
            const bool samePerson = inGroup && person == lastPerson;
            lastPerson = person;
            if (!samePerson) {
                const QVariant ADI = q.value(1);
                const QVariant SOYADI = q.value(2);
                if (!inGroup || !sameName(ADI, SOYADI, groupADI, groupSOYADI)) {
                    if (inGroup) {
                        flush();
                        // Full, or just filled by the group before: the row read belongs to a later page.
                        if (full || out.rows.size() >= count) break;
                    }
                    inGroup = true;
                    groupADI = ADI;
                    groupSOYADI = SOYADI;
                    groupPersons = 0;
                }
                if (++groupPersons > kSmallNameGroup) {
                    big = true;
                    break;
                }
            }
            const Key key{q.value(7).toLongLong(), person};
            auto it = group.find(key);
            if (it == group.end()) it = group.emplace(key, namedRow(q, key, fold, meslek)).first;
            fold.add(it->second, q, 8);
        }
        if (big) {
            if (out.rows.size() >= count) return out;   // a row follows: the group's
            DebtListCursor start;
            start.started = true;
            start.MUKNO = -1;
            start.ADI = groupADI;
            start.SOYADI = groupSOYADI;
            // Known to be big; the band of the page before is the best guess of its density.
            start.band = after.band > 0 ? after.band : std::max<qint64>(qint64(count) * 64, 1024);
            if (!continueNameGroup(connection, filter, start, count, fold, meslek, out) || out.rows.size() >= count)
                return out;
            named = true;
            fromADI = groupADI;
            fromSOYADI = groupSOYADI;
            continue;
        }
        if (!more && inGroup) flush();
        // The end of the statement and no row held back: nothing follows.
        out.atEnd = !more && !full;
        return out;
    }
}

} // namespace

DebtListPage readRemainingDebtPage(db::Connection& connection, const DebtListFilter& filter,
                                   const DebtListCursor& after, int count, const ChargeBasis* charges)
{
    count = std::max(count, 1);
    return filter.order == DebtListOrder::ByName ? readPageByName(connection, filter, after, count, charges)
                                                 : readPageByNumber(connection, filter, after, count, charges);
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

int forEachRemainingDebt(db::Connection& connection, const DebtListFilter& filter, const ChargeBasis& charges,
                         const RemainingDebtVisitor& visit, int pageSize)
{
    // Page after page from the last row on: each page's lines read once, summed and charged in
    // the same pass; memory holds one page.
    pageSize = std::max(pageSize, 1);
    int visited = 0;
    DebtListCursor cursor;
    for (;;) {
        const DebtListPage p = readRemainingDebtPage(connection, filter, cursor, pageSize, &charges);
        for (const RemainingDebtRow& r : p.rows) {
            ++visited;
            if (!visit(r)) return visited;
        }
        if (p.atEnd || p.rows.isEmpty()) break;
        cursor = p.next;
    }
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
        QStringLiteral("SELECT T.YHKOD, SUM(COALESCE(T.TUTAR, 0)), SUM(%1) FROM THKTHS T"
                       " JOIN SICIL S ON S.TEKSICNO + 0 = T.TEKSICNO + 0 WHERE ")
            .arg(kOpenAmount) +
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
    db::Query h = connection.prepare(QStringLiteral("SELECT YHKOD, YHADI FROM HESKOD WHERE TUR = '2'"));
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
