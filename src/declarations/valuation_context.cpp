#include "declarations/valuation_context.h"
#include "common/codes.h"

#include "declarations/valuation_rows.h"
#include "platform/db/connection.h"

#include <algorithm>

namespace declarations {

namespace {

quint64 key(int a, int b, int c = 0, int d = 0)
{
    return (quint64(quint16(a)) << 48) | (quint64(quint16(b)) << 32) | (quint64(quint16(c)) << 16) |
           quint64(quint16(d));
}

Money amountOf(const QVariant& v) { return Money::fromVariant(v); }

// A year kept as text (CDEGER.YIL, IMALBED.DONEM ...); nothing for text that is no year, which
// no lookup by a year can match either.
std::optional<int> yearOf(const QVariant& v)
{
    bool ok = false;
    const int year = v.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return year;
}

} // namespace

ValuationContext::ValuationContext(db::Connection& connection, const ValuationSettings& settings)
    : connection_(connection), settings_(settings)
{
    reload();
}

// Prepared anew for each read: a statement kept prepared across the caller's units of work can
// go on reading an old snapshot of the property, and the property must be read as it is now.
std::optional<ValuedProperty> ValuationContext::readProperty(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO)
{
    auto q = connection_.prepare(valuedPropertyQuery());
    q.bind("ET", code(kind)).bind("MN", MUKNO).bind("HN", EMHARNO).exec();
    if (!q.next()) return std::nullopt;
    return valuedPropertyFrom(q, kind);
}

std::optional<PreviousDeclaration> ValuationContext::readPreviousDeclaration(PropertyKind kind, qint64 MUKNO,
                                                                             qint64 EMHARNO, int year)
{
    auto q = connection_.prepare(previousDeclarationQuery());
    q.bind("ET", code(kind)).bind("MN", MUKNO).bind("HN", EMHARNO).bind("YL", year).exec();
    if (!q.next()) return std::nullopt;
    return previousDeclarationFrom(q);
}

void ValuationContext::reload()
{
    read_ = 0;
    statements_ = 0;
    rates_ = Rates();
    streetSlices_.clear();
    streets_.clear();
    streetYearSlices_.clear();
    streetYears_.clear();
    landKinds_.clear();
    landKindYearSlices_.clear();
    landKindYears_.clear();
    costSlices_.clear();
    costs_.clear();
    depreciation_.clear();
    revaluation_.clear();
    revaluationSums_.clear();
    periodStarts_.clear();
    villages_.clear();
    residentialUsages_.clear();
    taxFreeUsages_.clear();
}

bool ValuationContext::needs(Whole part) const
{
    if (read_ & part) return false;
    ++statements_;
    return true;
}

// A part counts as read only once its read went through: a read that failed (the error reached
// the valuation that asked) is read again by the next valuation, never answered as an empty
// table for the rest of the run.
void ValuationContext::haveRead(Whole part) const { read_ |= part; }

ReferenceData::Rates ValuationContext::rates()
{
    if (needs(kRates)) {
        rates_ = ReadsReferencesDirectly(connection_).rates();
        haveRead(kRates);
    }
    return rates_;
}

// The current values of one neighbourhood's streets.
void ValuationContext::readStreets(int MKOD)
{
    if (streetSlices_.contains(MKOD)) return;
    ++statements_;
    auto q = connection_.prepare("SELECT CKOD, DEGER FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK");
    q.bind("MK", MKOD).exec();
    while (q.next()) streets_.insert(key(MKOD, q.value(0).toInt()), amountOf(q.value(1)));
    streetSlices_.insert(MKOD);
}

// The values of one neighbourhood's streets in a year (YIL as the direct read compares it).
void ValuationContext::readStreetYear(int year, int MKOD)
{
    const quint64 slice = key(year, MKOD);
    if (streetYearSlices_.contains(slice)) return;
    ++statements_;
    auto q = connection_.prepare("SELECT CKOD, DEGER FROM CDEGER WHERE YIL=:YL AND MKOD=:MK");
    q.bind("YL", QString::number(year)).bind("MK", MKOD).exec();
    while (q.next()) streetYears_.insert(key(year, MKOD, q.value(0).toInt()), amountOf(q.value(1)));
    streetYearSlices_.insert(slice);
}

void ValuationContext::readLandKindYear(int year)
{
    if (landKindYearSlices_.contains(year)) return;
    ++statements_;
    auto q = connection_.prepare("SELECT ACKOD, DEGER FROM ACDEGER WHERE YIL=:YL");
    q.bind("YL", QString::number(year)).exec();
    while (q.next()) landKindYears_.insert(key(year, q.value(0).toInt()), amountOf(q.value(1)));
    landKindYearSlices_.insert(year);
}

void ValuationContext::readCosts(int year)
{
    if (costSlices_.contains(year)) return;
    ++statements_;
    auto q = connection_.prepare("SELECT ITURKOD, ISINKOD, KSKOD, BEDEL FROM IMALBED WHERE DONEM=:DN");
    q.bind("DN", QString::number(year)).exec();
    while (q.next())
        costs_.insert(key(year, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()), amountOf(q.value(3)));
    costSlices_.insert(year);
}

void ValuationContext::readPeriods() const
{
    if (!needs(kPeriods)) return;
    periodStarts_.clear();   // what a failed read had gathered
    auto vd = connection_.prepare("SELECT BASYIL FROM VERDON WHERE BASYIL IS NOT NULL");
    for (vd.exec(); vd.next();) periodStarts_.append(vd.value(0).toInt());
    std::sort(periodStarts_.begin(), periodStarts_.end());
    haveRead(kPeriods);
}

bool ValuationContext::isGeneralDeclarationYear(int year) const
{
    readPeriods();
    return periodStarts_.contains(year);
}

bool ValuationContext::isVillage(int MKOD)
{
    if (needs(kVillages)) {
        auto mh = connection_.prepare("SELECT MKOD FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND YTUR='K'");
        for (mh.exec(); mh.next();) villages_.insert(mh.value(0).toInt());
        haveRead(kVillages);
    }
    return villages_.contains(MKOD);
}

bool ValuationContext::isResidentialUsage(int KSKOD)
{
    isTaxFreeUsage(KSKOD);   // both come from the one read of the usages
    return residentialUsages_.contains(KSKOD);
}

bool ValuationContext::isTaxFreeUsage(int KSKOD)
{
    if (needs(kUsages)) {
        auto ks = connection_.prepare("SELECT KSKOD, KULSEK, VERGI FROM KULSEK");
        for (ks.exec(); ks.next();) {
            const int code = ks.value(0).toInt();
            // LIKE '%MESKEN%' of the direct read: case matters.
            if (ks.value(1).toString().contains(QLatin1String("MESKEN"), Qt::CaseSensitive)) residentialUsages_.insert(code);
            if (ks.value(2).toString() == QLatin1String("Y")) taxFreeUsages_.insert(code);
        }
        haveRead(kUsages);
    }
    return taxFreeUsages_.contains(KSKOD);
}

Valuation ValuationContext::value(const ValuedProperty& property, const std::optional<PreviousDeclaration>& previous,
                                  const ValuationInput& input)
{
    const PreviousLookup lookup = [&previous] { return previous; };
    return valueProperty(*this, settings_, property, lookup, input);
}

Money ValuationContext::streetValue(int MKOD, int CKOD)
{
    readStreets(MKOD);
    return streets_.value(key(MKOD, CKOD));
}

Money ValuationContext::streetValueOfYear(int MKOD, int CKOD, int year)
{
    readStreetYear(year, MKOD);
    return streetYears_.value(key(year, MKOD, CKOD));
}

Money ValuationContext::landKindValue(int ACKOD)
{
    if (needs(kLandKinds)) {
        auto lk = connection_.prepare("SELECT ACKOD, DEGER FROM ACINS");
        for (lk.exec(); lk.next();) landKinds_.insert(lk.value(0).toInt(), amountOf(lk.value(1)));
        haveRead(kLandKinds);
    }
    return landKinds_.value(ACKOD);
}

Money ValuationContext::landKindValueOfYear(int ACKOD, int year)
{
    readLandKindYear(year);
    return landKindYears_.value(key(year, ACKOD));
}

Money ValuationContext::constructionCost(int year, int ITUR, int ISINIF, int KULSEK)
{
    readCosts(year);
    return costs_.value(key(year, ITUR, ISINIF, KULSEK));
}

StoredFigure ValuationContext::depreciationPercent(int ITUR, int age)
{
    if (needs(kDepreciation)) {
        depreciation_.clear();   // what a failed read had gathered
        // Rows without a type or an age never match the statement of the direct read either.
        auto dp = connection_.prepare(
            "SELECT ITURKOD, AYASI, AORAN FROM ASPAYI WHERE ITURKOD IS NOT NULL AND AYASI IS NOT NULL");
        for (dp.exec(); dp.next();)
            depreciation_[dp.value(0).toInt()].append({dp.value(1).toInt(), StoredFigure::fromVariant(dp.value(2))});
        for (auto& rates : depreciation_)
            std::sort(rates.begin(), rates.end(), [](const AgeRate& a, const AgeRate& b) {
                return a.age != b.age ? a.age < b.age : a.rate < b.rate;
            });
        haveRead(kDepreciation);
    }
    const auto it = depreciation_.constFind(ITUR);
    if (it == depreciation_.constEnd()) return {};
    // The last row of the highest age not above the building's (the larger rate of a tie).
    const auto after = std::upper_bound(it->begin(), it->end(), age,
                                        [](int a, const AgeRate& r) { return a < r.age; });
    return after == it->begin() ? StoredFigure() : std::prev(after)->rate;
}

void ValuationContext::readRevaluation()
{
    if (!needs(kRevaluation)) return;
    auto yd = connection_.prepare("SELECT DONEM, ORAN FROM YDOR");
    for (yd.exec(); yd.next();)
        if (const auto y = yearOf(yd.value(0))) revaluation_.insert(*y, StoredFigure::fromVariant(yd.value(1)));
    haveRead(kRevaluation);
}

StoredFigure ValuationContext::revaluationPercent(int year)
{
    readRevaluation();
    return revaluation_.value(year);
}

StoredFigure ValuationContext::revaluationPercentSum(int fromYear, int toYear)
{
    readRevaluation();
    const quint64 k = (quint64(quint32(fromYear)) << 32) | quint32(toYear);
    const auto found = revaluationSums_.constFind(k);
    if (found != revaluationSums_.constEnd()) return *found;
    StoredFigure sum;
    for (auto it = revaluation_.lowerBound(fromYear); it != revaluation_.end() && it.key() <= toYear; ++it) sum += *it;
    revaluationSums_.insert(k, sum);
    return sum;
}

int ValuationContext::periodStartAtOrBefore(int year)
{
    readPeriods();
    const auto after = std::upper_bound(periodStarts_.begin(), periodStarts_.end(), year);
    return after == periodStarts_.begin() ? 0 : *std::prev(after);
}

} // namespace declarations
