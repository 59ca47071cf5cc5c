#pragma once

#include "common/money.h"
#include "platform/progress/progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Connection; }

namespace definitions {

// --- values per year (CDEGER) ---

// One street's value in one year, with the street's name.
struct YearValueRow {
    QString YIL;
    int MKOD = 0;
    int CKOD = 0;
    QString CADI;   // the street's name; empty when the street is gone
    Money DEGER;
};

// The years that have values, latest first.
QStringList valueYears(db::Connection& connection);
// The values of one year in one neighbourhood, by street name.
QList<YearValueRow> yearValues(db::Connection& connection, const QString& year, int MKOD);
// A corrected value; a negative value is refused with std::invalid_argument.
void updateYearValue(db::Connection& connection, const YearValueRow& row);
// One street's row of one year.
void deleteYearValue(db::Connection& connection, const QString& year, int MKOD, int CKOD);

// A correction or a delete of one year's value that "CADDE/SOKAK M2 DEĞERLERİ" holds until its
// save: the value as it was read and the new one (none: the row is deleted).
struct YearValueEdit {
    QString YIL;
    int MKOD = 0;
    int CKOD = 0;
    Money read;
    std::optional<Money> DEGER;
};
// Writes the edits inside the caller's unit, each after reading its row with a lock and finding
// it as it was read; false (the caller rolls its unit back) when one was changed or deleted by
// another desk meanwhile.
bool saveYearValueEdits(db::Connection& connection, const QList<YearValueEdit>& edits);

// Creating the values of a year for every street of this program that has none in it yet.
//
// The first year of the declaration period takes the streets' current values. A later year of
// the period takes the year before's value raised by that year's revaluation rate (YDOR.ORAN of
// the year before), the rise rounded to cents; a street without a usable value the year before
// starts from its current value, raised year by year from the period's first year by each
// year's rate (a year without a rate leaves it as it is). A value raised beyond what the
// valuation can multiply by the largest area (unitValueRefusal) makes no year at all.
enum class YearCreation {
    Created,
    BeforeFirstYear,   // before the period's first year
    AfterLastYear,     // after the period's fifth year
    RateMissing,       // no rate (or a rate of 0) for the year before
    Cancelled,         // stopped by the user before the end: nothing was added
    BeyondValuation,   // a street's value would be beyond what the valuation can use: nothing was added
};
struct YearCreationResult {
    YearCreation status = YearCreation::Created;
    int added = 0;
    QString refusal;   // BeyondValuation: the street, its value and why
};
// `progress` hears of each street's row; a stop rolls the unit back, so a year is made whole or
// not at all (a half-made year would look made and be skipped by the next attempt).
YearCreationResult createYearValues(db::Connection& connection, int year, int periodStartYear,
                                    const progress::Report& progress = {});
QString yearCreationMessage(YearCreation status);
// What the screen says of a creation that made no year (the street and its value where one is beyond).
QString yearCreationMessage(const YearCreationResult& result);

// A value raised by the rate of the year before (rate as a fraction, e.g. 0.1250): the rise is
// rounded to cents once, from the exact product.
Money valueRaisedByRate(Money previous, Money rate);
// Whether a value of the year before counts: rounded to a whole number (half to even) it is 1 or
// more.
bool usablePreviousValue(Money previous);

// --- the recalculation of the current values ---

// One street's new value: raised by `percent`, taken as a fraction to four decimals; on a step
// (0.50 or 1) by the step rule of amounts (an amount already on a step stays); cut to cents.
Money recalculatedStreetValue(Money value, Money percent, Money step);
// What the recalculation dialog was asked: the percentage, the step and the neighbourhood (none:
// every neighbourhood).
struct StreetRecalculation {
    Money percent;
    Money step;
    std::optional<int> MKOD;
};
// Raises the current value of every street of this program that is above 0, or only of one
// neighbourhood's streets, and says how many changed. Streets of the other revenue types are
// never touched. A percentage of 0 or below is refused with std::invalid_argument. A value raised
// beyond what the valuation can multiply by the largest area (unitValueRefusal) changes no street:
// the refusal names it.
struct StreetRecalculationResult {
    int changed = 0;
    QString refusal;   // why nothing was written; empty when the values were raised
};
StreetRecalculationResult recalculateStreetValues(db::Connection& connection, Money percent, Money step,
                                                  std::optional<int> MKOD);

inline const QString kBeforeFirstYearMessage = QStringLiteral("İlk Yıldan önceki dönemler aktarılamaz");
inline const QString kAfterLastYearMessage = QStringLiteral("Son Dönemden sonra aktarma yapılamaz");
inline const QString kRateMissingMessage = QStringLiteral("Yeniden Değerlendirme Oranı belirtilmemiş.");

} // namespace definitions
