/*
 * Maintains street values per square metre: the current ones in CADDE and those per year in
 * CDEGER. Creating a year takes the previous year's CDEGER values, or the CADDE values where those
 * are unusable, and raises them by the YDOR rates. Recalculation raises the CADDE values
 * themselves and leaves CDEGER alone. Both work out and check the complete list of new values
 * before the first write, so one refused street stops the run with nothing changed.
 */
#include "definitions/street_values.h"
#include "common/codes.h"
#include "common/figure_limits.h"

#include "platform/db/connection.h"
#include "shell/calculations.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>

#include <stdexcept>

namespace definitions {

namespace {

using StreetKey = QPair<int, int>;   // MKOD, CKOD

constexpr qint64 kUnits = Money::kUnitsPerLira;

// A rate in percent (as the YDOR column holds it) as a fraction kept to four decimals.
Money fractionOfPercent(Money percent)
{
    return percent.scaled(1, 100);
}

// value × (1 + percent ÷ 100), kept to four decimals.
Money raisedByPercent(Money value, Money percent)
{
    // percent in units is percent × 10 000; ÷ 100 makes the fraction in millionths.
    return value.scaled(100 * kUnits + percent.units(), 100 * kUnits);
}

// Why a value a year's creation or the recalculation would write is refused, naming its street:
// empty when the valuation can use it.
QString streetValueRefusal(const QString& what, const QString& street, int MKOD, int CKOD, Money value)
{
    const QString why = unitValueRefusal(value);
    if (why.isEmpty()) return {};
    return QStringLiteral("DİKKAT! %1: %2 (Mahalle %3, Kod %4) değeri %5 olurdu.\n%6")
        .arg(what, street)
        .arg(MKOD)
        .arg(CKOD)
        .arg(value.toDisplay(), why);
}

} // namespace

// --- values per year ---

QStringList valueYears(db::Connection& connection)
{
    QStringList years;
    auto q = connection.prepare("SELECT DISTINCT YIL FROM CDEGER ORDER BY YIL DESC");
    q.exec();
    while (q.next()) years << q.value(0).toString();
    return years;
}

// The left join keeps a value whose street is no longer in CADDE; it appears with an empty name
// and can still be edited or deleted.
QList<YearValueRow> yearValues(db::Connection& connection, const QString& year, int MKOD)
{
    QList<YearValueRow> rows;
    auto q = connection.prepare("SELECT V.YIL, V.MKOD, V.CKOD, C.CADDE, V.DEGER FROM CDEGER V "
                                "LEFT JOIN CADDE C ON C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=V.MKOD AND C.CKOD=V.CKOD "
                                "WHERE V.YIL=:YL AND V.MKOD=:MK ORDER BY C.CADDE, V.CKOD");
    q.bind("YL", year).bind("MK", MKOD).exec();
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                     Money::fromVariant(q.value(4))});
    return rows;
}

// Writes without comparing the stored value first, unlike saveYearValueEdits. A negative value
// throws before the unit is opened; zero is accepted.
void updateYearValue(db::Connection& connection, const YearValueRow& row)
{
    if (row.DEGER < Money()) throw std::invalid_argument("negative value per square metre");
    db::Transaction unit(connection);
    connection.exec("UPDATE CDEGER SET DEGER=:DG WHERE YIL=:YL AND MKOD=:MK AND CKOD=:CK",
                    {{"DG", row.DEGER.toVariant()}, {"YL", row.YIL}, {"MK", row.MKOD}, {"CK", row.CKOD}});
    unit.commit();
}

// A deleted value counts as absent, so a later createYearValues for that year adds the street
// again if CADDE still has it.
void deleteYearValue(db::Connection& connection, const QString& year, int MKOD, int CKOD)
{
    db::Transaction unit(connection);
    connection.exec("DELETE FROM CDEGER WHERE YIL=:YL AND MKOD=:MK AND CKOD=:CK",
                    {{"YL", year}, {"MK", MKOD}, {"CK", CKOD}});
    unit.commit();
}

// Opens no unit of its own. Edits ahead of a mismatch or a negative value have already been
// executed when it returns false or throws, so the caller must hold a transaction around it and
// roll back; the row locks also last only as long as that transaction.
bool saveYearValueEdits(db::Connection& connection, const QList<YearValueEdit>& edits)
{
    for (const YearValueEdit& e : edits) {
        const db::Params key = {{"YL", e.YIL}, {"MK", e.MKOD}, {"CK", e.CKOD}};
        auto q = connection.prepare("SELECT DEGER FROM CDEGER WHERE YIL=:YL AND MKOD=:MK AND CKOD=:CK" +
                                    connection.dialect().lockSuffix());
        q.bind(key).exec();
        // False when the row is gone or its value differs from the one read. Two edits of one
        // street in the list collide too: after the first turns 10 into 12, the second still
        // expects 10.
        if (!q.next() || Money::fromVariant(q.value(0)) != e.read) return false;
        // An edit without a new value is a deletion.
        if (e.DEGER) {
            if (*e.DEGER < Money()) throw std::invalid_argument("negative value per square metre");
            db::Params values = key;
            values.append({"DG", e.DEGER->toVariant()});
            connection.exec("UPDATE CDEGER SET DEGER=:DG WHERE YIL=:YL AND MKOD=:MK AND CKOD=:CK", values);
        } else {
            connection.exec("DELETE FROM CDEGER WHERE YIL=:YL AND MKOD=:MK AND CKOD=:CK", key);
        }
    }
    return true;
}

// --- year creation ---

Money valueRaisedByRate(Money previous, Money rate)
{
    // The exact product in cents: units × units ÷ 10 000 gives units, ÷ 100 more gives cents.
    const qint64 riseInCents = previous.scaled(rate.units(), kUnits * 100).units();
    return previous + Money::fromUnits(riseInCents * 100);
}

// 0.50 is unusable and 0.51 usable. A street without a previous value arrives here as zero and is
// unusable as well.
bool usablePreviousValue(Money previous)
{
    // Rounded half to even, 0.50 gives 0 and anything above it at least 1.
    return previous.units() > kUnits / 2;
}

QString yearCreationMessage(YearCreation status)
{
    // Having no default lets the compiler warn when a new status lacks its message.
    switch (status) {
    case YearCreation::Created: return {};
    case YearCreation::BeforeFirstYear: return kBeforeFirstYearMessage;
    case YearCreation::AfterLastYear: return kAfterLastYearMessage;
    case YearCreation::RateMissing: return kRateMissingMessage;
    case YearCreation::Cancelled: return QStringLiteral("Yıl oluşturma durduruldu; hiçbir değer eklenmedi.");
    case YearCreation::BeyondValuation: return QStringLiteral("DİKKAT! Yıl oluşturulmadı; hiçbir değer eklenmedi.");
    }
    return {};
}

// Prefers the refusal that names the street; the general text for the status is the fallback.
QString yearCreationMessage(const YearCreationResult& result)
{
    if (result.status == YearCreation::BeyondValuation && !result.refusal.isEmpty()) return result.refusal;
    return yearCreationMessage(result.status);
}

// Adds the year's missing values and leaves existing ones untouched, so a repeated call fills in
// just the streets added since. The year must lie within five years from the period's start: a
// start of 2022 allows 2022 to 2026. The first year copies the CADDE values and needs no rate.
// Each outcome other than Created leaves CDEGER as it was.
YearCreationResult createYearValues(db::Connection& connection, int year, int periodStartYear,
                                    const progress::Report& progress)
{
    YearCreationResult result;
    if (year < periodStartYear) {
        result.status = YearCreation::BeforeFirstYear;
        return result;
    }
    if (year > periodStartYear + 4) {
        result.status = YearCreation::AfterLastYear;
        return result;
    }
    const QString yearText = QString::number(year);

    // The rates of the period, read once: year → percent.
    QMap<int, Money> rates;
    if (year > periodStartYear) {
        auto q = connection.prepare("SELECT DONEM, ORAN FROM YDOR");
        q.exec();
        while (q.next()) {
            bool ok = false;
            const int y = q.value(0).toString().trimmed().toInt(&ok);
            // Entries that are not a number are skipped; if a year occurs twice, the row read last
            // wins.
            if (ok) rates.insert(y, Money::fromVariant(q.value(1)));
        }
        // Tests the fraction, not the percent: a rate so small that it is zero to four decimals
        // counts as missing, as does a year without an entry. Only the rate of the year just
        // before is required.
        if (fractionOfPercent(rates.value(year - 1)).isZero()) {
            result.status = YearCreation::RateMissing;
            return result;
        }
    }

    db::Transaction unit(connection);
    QSet<StreetKey> present;
    {
        auto q = connection.prepare("SELECT MKOD, CKOD FROM CDEGER WHERE YIL=:YL");
        q.bind("YL", yearText).exec();
        while (q.next()) present.insert({q.value(0).toInt(), q.value(1).toInt()});
    }
    QHash<StreetKey, Money> previousValues;
    // The first year of the period has no predecessor to build on, so the map stays empty.
    if (year > periodStartYear) {
        auto q = connection.prepare("SELECT MKOD, CKOD, DEGER FROM CDEGER WHERE YIL=:YL");
        q.bind("YL", QString::number(year - 1)).exec();
        while (q.next()) previousValues.insert({q.value(0).toInt(), q.value(1).toInt()}, Money::fromVariant(q.value(2)));
    }
    struct NewRow {
        int MKOD;
        int CKOD;
        Money DEGER;
    };
    QList<NewRow> added;
    {
        auto q = connection.prepare("SELECT MKOD, CKOD, DEGER, CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MKOD, CKOD");
        q.exec();
        const Money rate = fractionOfPercent(rates.value(year - 1));
        while (q.next()) {
            const StreetKey key{q.value(0).toInt(), q.value(1).toInt()};
            if (present.contains(key)) continue;
            const Money current = Money::fromVariant(q.value(2));
            Money value = current;
            if (year > periodStartYear) {
                const Money previous = previousValues.value(key);
                if (usablePreviousValue(previous)) {
                    value = valueRaisedByRate(previous, rate);
                } else {
                    // Without a usable previous value, the CADDE value is taken as that of the
                    // period's first year and raised year by year. With a start of 2022, 100.00
                    // and rates of 10 and 20 percent for 2022 and 2023, the value for 2024 is
                    // 132.00. Years without a rate are passed over.
                    for (int y = periodStartYear; y < year; ++y) {
                        const auto r = rates.constFind(y);
                        if (r != rates.constEnd()) value = raisedByPercent(value, r.value());
                    }
                }
            }
            // A value the valuation could not use makes no year: a year half made would look made.
            result.refusal = streetValueRefusal(QStringLiteral("%1 Yılı Oluşturulamadı").arg(year), q.value(3).toString(),
                                                key.first, key.second, value);
            // No row has been inserted yet at this point; the inserts start after the last street
            // has been checked.
            if (!result.refusal.isEmpty()) {
                unit.rollback();
                result.status = YearCreation::BeyondValuation;
                return result;
            }
            added.append({key.first, key.second, value});
        }
    }
    auto insert = connection.prepare("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES (:YL, :MK, :CK, :DG)");
    qint64 done = 0;
    // Collecting the rows first also gives the progress report its total.
    for (const NewRow& row : added) {
        insert.bind("YL", yearText).bind("MK", row.MKOD).bind("CK", row.CKOD).bind("DG", row.DEGER.toVariant());
        insert.exec();
        // Asked after each insert, the last included, so a stop at any point takes back the whole
        // year.
        if (!progress::goOn(progress, ++done, added.size())) {
            unit.rollback();
            result.status = YearCreation::Cancelled;
            return result;
        }
    }
    unit.commit();
    result.added = int(added.size());
    return result;
}

// --- recalculation ---

Money recalculatedStreetValue(Money value, Money percent, Money step)
{
    const Money fraction = fractionOfPercent(percent);
    Money v = value.scaled(kUnits + fraction.units(), kUnits);
    if (step > Money()) v = shell::YUVARLA(v, step);
    return v.roundedToCents();
}

// Raises the stored values in place, so running it twice compounds: 100.00 at 10 percent becomes
// 110.00, then 121.00. Without MKOD it covers the streets of every MKOD under the program's own
// TUR.
StreetRecalculationResult recalculateStreetValues(db::Connection& connection, Money percent, Money step,
                                                  std::optional<int> MKOD)
{
    if (percent <= Money()) throw std::invalid_argument("the percentage must be above 0");
    StreetRecalculationResult result;
    db::Transaction unit(connection);
    struct Change {
        int MKOD;
        int CKOD;
        Money DEGER;
    };
    QList<Change> changes;
    {
        QString sql = QStringLiteral("SELECT MKOD, CKOD, DEGER, CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND DEGER>0");
        if (MKOD) sql += QStringLiteral(" AND MKOD=:MK");
        auto q = connection.prepare(sql);
        if (MKOD) q.bind("MK", *MKOD);
        q.exec();
        while (q.next()) {
            const Money value = Money::fromVariant(q.value(2));
            if (value <= Money()) continue;   // a value that is 0 to four decimals stays
            const Change c{q.value(0).toInt(), q.value(1).toInt(), recalculatedStreetValue(value, percent, step)};
            result.refusal = streetValueRefusal(QStringLiteral("Değerler Yeniden Hesaplanmadı"), q.value(3).toString(),
                                                c.MKOD, c.CKOD, c.DEGER);
            if (!result.refusal.isEmpty()) {
                // Nothing was written; the unit ends without marking one it may have joined.
                unit.commit();
                return result;
            }
            changes.append(c);
        }
    }
    // Runs after the reading loop has accepted each new value, so a refusal cannot leave some
    // streets raised and others not.
    auto update = connection.prepare("UPDATE CADDE SET DEGER=:DG WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK");
    for (const Change& c : changes) {
        update.bind("DG", c.DEGER.toVariant()).bind("MK", c.MKOD).bind("CK", c.CKOD);
        update.exec();
    }
    unit.commit();
    // Counts the streets written, including one whose value the rounding brought back to what it
    // was.
    result.changed = int(changes.size());
    return result;
}

} // namespace definitions
