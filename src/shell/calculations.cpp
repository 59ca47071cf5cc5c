/*
 * Computes VAT and late-payment charges, keeps the accounts and rates they need, and splits dates
 * and codes into parts. KDVHESAPLA and GECIKMEBEDELI each have a form fed by a RateCache and a
 * form with its own queries; both end in vatFrom or chargeFrom, so the arithmetic is shared
 * however the data was read. programRates holds one RateCache for the whole program and reloads it
 * once refreshProgramRates has marked it stale, or when the connection or database differs. Rates
 * must be scaled and in date order before chargeFrom walks them.
 */
#include "shell/calculations.h"

#include "common/codes.h"
#include "platform/db/connection.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace shell {

namespace {

constexpr qint64 kMillisecondsPerMonth = 2629800000LL;   // 30.4375 days
constexpr qint64 kRateScale = 10000000000LL;             // rates are exact to 1e-10 percent
// Divisor that turns a scaled rate times months into a fraction: 2.5 percent is 25,000,000,000,
// two months make 50,000,000,000, and divided by this that is 0.05 of the amount.
constexpr qint64 kScaledPercent = 100 * kRateScale;

bool isE(const QVariant& v)
{
    // Trimming accepts a value padded with blanks; a null reads as an empty string and so counts
    // as no.
    return v.toString().trimmed() == "E";
}

// What the charge computation needs of one account and of the rate table, however it was read.
struct ChargeInputs {
    bool accountFound = false;
    bool GEC = false;
    bool anyRate = false;
    // The rows with TAR on or before the calculation date, by date (a view: no copy per line).
    const RateCache::Rate* ratesBegin = nullptr;
    const RateCache::Rate* ratesEnd = nullptr;
};

Money chargeFrom(const ChargeInputs& in, const CalculationSettings& settings, Money& discount,
                 Money amount, const QDate& due, const QDate& calculation, const Clock& now)
{
    // Cleared first, so every early return below also reports a zero discount.
    discount = Money();
    if (settings.GBIND == 100) return Money();
    if (amount < Money()) return Money();

    // Weekend: a due date on Saturday or Sunday counts from the Monday after it.
    QDate dueDate = due;
    // Saturday the 1st becomes Monday the 3rd, and the first calculation date that can bring a
    // charge is then Tuesday the 4th.
    if (dueDate.dayOfWeek() == Qt::Saturday) dueDate = dueDate.addDays(2);
    else if (dueDate.dayOfWeek() == Qt::Sunday) dueDate = dueDate.addDays(1);

    // No charge before a full day has passed.
    if (dueDate > calculation.addDays(-1)) return Money();
    if (!in.accountFound || !in.GEC) return Money();
    if (!in.anyRate) return Money();

    QDate start = dueDate;
    const bool noRate = in.ratesBegin == in.ratesEnd;
    // Starts with the earliest rate, so days before the first rate row are charged at that row's
    // rate.
    qint64 rate = noRate ? 0 : in.ratesBegin->scaledRate;
    bool moved = false;
    Money charge;
    // Each rate that begins after the due date closes the span before it at the previous rate.
    // With 1000 due, 2 percent in force, 3 percent from day 92 and the calculation on day 192, the
    // loop adds 3 months at 2 percent (60) and the last span adds 3 months at 3 percent (90). Each
    // span is cut to whole months by itself, so leftover days do not carry over.
    for (const RateCache::Rate* it = in.ratesBegin; it != in.ratesEnd; ++it) {
        const RateCache::Rate& r = *it;
        if (r.TAR > start) {
            charge += amount.scaled(rate * approximateMonthsBetween(r.TAR, start), kScaledPercent);
            start = r.TAR;
            moved = true;
        }
        // Rows on or before the start only replace the rate; of several rows with one date, the
        // last counts.
        rate = r.scaledRate;
    }
    if (!moved) {
        rate = noRate ? 0 : (in.ratesEnd - 1)->scaledRate;
        start = dueDate;
    }
    qint64 months = approximateMonthsBetween(calculation, start);
    // The start is the last rate change if there was one, so a new rate only days old also counts
    // as a full month.
    if (months == 0 && now() > QDateTime(start, QTime(0, 0))) months = 1;   // one month at least
    charge += amount.scaled(rate * months, kScaledPercent);

    // The discount is taken before step rounding: 20 percent of a charge of 101 is 20.20, and only
    // the remaining 80.80 is rounded to the step.
    if (settings.GBIND > 0) {
        discount = charge.scaled(settings.GBIND, 100);
        charge -= discount;
    }
    if (settings.GYUV > Money() && charge > Money()) charge = YUVARLA(charge, settings.GYUV);
    return charge.roundedToCents();
}

Money vatFrom(bool accountFound, bool kdv, double accountRate, const CalculationSettings& settings, Money amount)
{
    if (!accountFound || !kdv) return Money();
    double ratePercent = 0;
    if (settings.KDVSEK == "G") ratePercent = settings.KDVOR;
    else if (settings.KDVSEK == "H") ratePercent = accountRate;
    else return Money();
    // Rounding to cents comes first, so a raw 20.004 becomes 20.00 and stays whole; with a step of
    // 0.50 it would otherwise go up to 20.50.
    return YUVARLA(amount.percent(ratePercent).roundedToCents(), settings.YUV);
}

} // namespace

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

// --- RateCache ------------------------------------------------------------------------------

namespace {

QVector<RateCache::Account> readAccounts(db::Connection& connection, const QString& condition,
                                         const db::Params& params)
{
    QVector<RateCache::Account> accounts;
    // The condition is appended right after the table name, so it must be empty or begin with a
    // space.
    auto q = connection.prepare("SELECT TUR, YHKOD, KDV, KDVOR, GEC FROM HESKOD" + condition);
    q.bind(params).exec();
    while (q.next()) {
        RateCache::Account a;
        a.TUR = q.value(0).toString();
        a.YHKOD = q.value(1).toString();
        a.KDV = isE(q.value(2));
        a.KDVOR = q.value(3).toDouble();
        a.GEC = isE(q.value(4));
        accounts.append(a);
    }
    return accounts;
}

} // namespace

RateCache RateCache::ownAccounts(db::Connection& connection, const QStringList& codes)
{
    RateCache cache;
    // An empty list would give "IN ()", which is not valid SQL, so it returns an empty cache
    // without a query.
    if (codes.isEmpty()) return cache;
    QStringList markers;
    db::Params params;
    for (int i = 0; i < codes.size(); ++i) {
        // Each code gets its own parameter: two codes give ":C0,:C1".
        markers << ":C" + QString::number(i);
        params.append({"C" + QString::number(i), codes[i]});
    }
    cache.setAccounts(readAccounts(connection, " WHERE TUR=" ZERPA_OWN_TUR " AND YHKOD IN (" + markers.join(',') + ")",
                                   params));
    return cache;
}

void RateCache::reload(db::Connection& connection)
{
    // Accounts are replaced before the rates are read, so a failure in the rate query leaves new
    // accounts beside the old rates; programRates then marks its copy stale.
    setAccounts(readAccounts(connection, {}, {}));

    QVector<Rate> rates;
    auto r = connection.prepare("SELECT TAR, ORAN FROM FAIZ ORDER BY TAR");
    r.exec();
    while (r.next()) rates.append({r.value(0).toDate(), r.value(1).toDouble(), 0});
    setRates(std::move(rates));
}

namespace {

struct ProgramRates {
    RateCache cache;
    // The connection and the database it was read from: a reopened year may get a connection
    // at the same address.
    const db::Connection* readFrom = nullptr;
    QString database;
    // Marked on any thread (an account changed by work aside), looked at on the window's.
    std::atomic<bool> stale{true};
};

ProgramRates& heldProgramRates()
{
    // Created on first use and kept until the program ends. Only the stale mark is atomic; the
    // cache and the other fields have no lock.
    static ProgramRates held;
    return held;
}

} // namespace

// The reference stays valid, but a later call may refill the cache behind it, so account pointers
// and rate views taken from it must not be kept across calls.
const RateCache& programRates(db::Connection& connection)
{
    ProgramRates& held = heldProgramRates();
    // Taken before the reload, so a mark made while it reads is kept for the next look.
    const bool stale = held.stale.exchange(false);
    if (stale || held.readFrom != &connection || held.database != connection.describe()) {
        try {
            held.cache.reload(connection);
        } catch (...) {
            // The exchange above already cleared the mark, so it is set again; otherwise the next
            // call could return a half-loaded cache.
            held.stale = true;
            throw;
        }
        held.readFrom = &connection;
        held.database = connection.describe();
    }
    return held.cache;
}

void refreshProgramRates()
{
    // Only sets the mark; the reading happens in the next programRates call, on that caller's
    // connection.
    heldProgramRates().stale = true;
}

void RateCache::setAccounts(const QVector<Account>& accounts)
{
    vat_.clear();
    charge_.clear();
    // The first row of a code wins in both maps. If a code comes first under another type and then
    // under kOwnRevenueType, charge_ keeps the first row and vat_ the second.
    for (const auto& a : accounts) {
        if (a.TUR == kOwnRevenueType && !vat_.contains(a.YHKOD)) vat_.insert(a.YHKOD, a);
        if (!charge_.contains(a.YHKOD)) charge_.insert(a.YHKOD, a);
    }
}

qint64 RateCache::scaledRateOf(double percent)
{
    // The same decimal reading of a double that Money applies to every factor.
    return Money::fromUnits(kRateScale).multipliedBy(percent).units();
}

void RateCache::setRates(QVector<Rate> rates)
{
    for (auto& r : rates) r.scaledRate = scaledRateOf(r.ORAN);
    // GECIKMEBEDELI's binary search needs this order, and the stable sort keeps rows of one date
    // in the order given, so the later one still wins in chargeFrom.
    std::stable_sort(rates.begin(), rates.end(), [](const Rate& a, const Rate& b) { return a.TAR < b.TAR; });
    rates_ = std::move(rates);
}

const RateCache::Account* RateCache::vatAccount(const QString& yhkod) const
{
    const auto it = vat_.constFind(yhkod);
    // The pointer leads into the map and is good only until the accounts are set again.
    return it == vat_.constEnd() ? nullptr : &it.value();
}

const RateCache::Account* RateCache::chargeAccount(const QString& yhkod) const
{
    const auto it = charge_.constFind(yhkod);
    return it == charge_.constEnd() ? nullptr : &it.value();
}

// --- YUVARLA, KDVHESAPLA --------------------------------------------------------------------

Money YUVARLA(Money amount, Money step)
{
    // A zero step means no step rounding.
    if (amount.isZero() || step.isZero()) return amount;
    const qint64 units = amount.units();
    const qint64 whole = units / Money::kUnitsPerLira * Money::kUnitsPerLira;   // towards zero
    const qint64 fraction = units - whole;                                       // keeps the sign
    if (fraction == 0) return amount;                                            // already whole
    if (fraction == step.units() || -fraction == step.units()) return amount;   // already on the step
    // With a step of 0.50, 12.30 has the fraction 0.30, below the step, and becomes 12.50.
    if (step.units() > fraction) return Money::fromUnits(whole) + step;
    // With the same step, 12.70 is past it and becomes 13.00.
    return Money::fromUnits(whole + Money::kUnitsPerLira);
}

Money KDVHESAPLA(const RateCache& rates, const CalculationSettings& settings, const QString& yhkod, Money amount)
{
    const auto* a = rates.vatAccount(yhkod);
    // A code without an account gives zero VAT, as an account with VAT switched off does.
    return vatFrom(a != nullptr, a && a->KDV, a ? a->KDVOR : 0, settings, amount);
}

Money KDVHESAPLA(db::Connection& connection, const CalculationSettings& settings, const QString& yhkod, Money amount)
{
    auto q = connection.prepare("SELECT KDV,KDVOR FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " AND YHKOD=:YH");
    q.bind("YH", yhkod).exec();
    if (!q.next()) return Money();
    return vatFrom(true, isE(q.value(0)), q.value(1).toDouble(), settings, amount);
}

// --- GECIKMEBEDELI --------------------------------------------------------------------------

qint64 approximateMonthsBetween(const QDate& a, const QDate& b)
{
    // Counted on whole days, so a change of daylight-saving time cannot shorten a span.
    const qint64 days = a.daysTo(b);
    // The order of the dates does not matter, and the division drops the remainder: 30 days give
    // 0, 31 give 1 and 365 give 11.
    return (days < 0 ? -days : days) * 86400000LL / kMillisecondsPerMonth;
}

Money GECIKMEBEDELI(const RateCache& rates, const CalculationSettings& settings, const QString& yhkod,
                    Money& discount, Money amount, const QDate& due, const QDate& calculation, const Clock& now)
{
    ChargeInputs in;
    if (const auto* a = rates.chargeAccount(yhkod)) {
        in.accountFound = true;
        in.GEC = a->GEC;
    }
    const auto& all = rates.rates();
    in.anyRate = !all.isEmpty();
    in.ratesBegin = all.constData();
    // Finds the first rate dated after the calculation, so a rate starting on that very day is
    // included.
    in.ratesEnd = std::upper_bound(in.ratesBegin, in.ratesBegin + all.size(), calculation,
                                   [](const QDate& d, const RateCache::Rate& r) { return d < r.TAR; });
    return chargeFrom(in, settings, discount, amount, due, calculation, now);
}

Money GECIKMEBEDELI(db::Connection& connection, const CalculationSettings& settings, const QString& yhkod,
                    Money& discount, Money amount, const QDate& due, const QDate& calculation, const Clock& now)
{
    ChargeInputs in;
    auto account = connection.prepare("SELECT GEC FROM HESKOD WHERE YHKOD=:YH");
    account.bind("YH", yhkod).exec();
    if (account.next()) {
        in.accountFound = true;
        in.GEC = isE(account.value(0));
    }
    // Counts the whole table, because the dated query below cannot tell an empty table from one
    // whose rates all start later.
    in.anyRate = connection.scalar("SELECT COUNT(*) SAY FROM FAIZ").toInt() > 0;
    auto rates = connection.prepare("SELECT TAR,ORAN FROM FAIZ WHERE TAR<=:TT ORDER BY TAR");
    rates.bind("TT", calculation).exec();
    QVector<RateCache::Rate> upTo;
    while (rates.next()) {
        const double oran = rates.value(1).toDouble();
        upTo.append({rates.value(0).toDate(), oran, RateCache::scaledRateOf(oran)});
    }
    // The pointers are taken after the last append, since growing the vector may move its rows,
    // and the vector has to outlive the chargeFrom call.
    in.ratesBegin = upTo.constData();
    in.ratesEnd = upTo.constData() + upTo.size();
    return chargeFrom(in, settings, discount, amount, due, calculation, now);
}

// --- TARIHBUL, KODCOZ -----------------------------------------------------------------------

QString turkishMonthName(int month)
{
    static const char* const names[] = {"OCAK", "ŞUBAT", "MART", "NİSAN", "MAYIS", "HAZİRAN",
                                        "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM", "KASIM", "ARALIK"};
    if (month < 1 || month > 12) return {};
    return QString::fromUtf8(names[month - 1]);
}

QString turkishDayName(const QDate& date)
{
    static const char* const names[] = {"PAZARTESİ", "SALI", "ÇARŞAMBA", "PERŞEMBE", "CUMA", "CUMARTESİ", "PAZAR"};
    if (!date.isValid()) return {};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the shift by one.
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

DateParts TARIHBUL(const QDate& date)
{
    // Raises on an invalid date, where the two name functions return an empty text instead.
    if (!date.isValid()) throw std::invalid_argument("Geçersiz tarih");
    DateParts p;
    p.day = short(date.day());
    p.month = short(date.month());
    p.year = short(date.year());
    p.monthName = turkishMonthName(date.month());
    p.dayName = turkishDayName(date);
    return p;
}

DateParts TARIHBUL(const QString& dateText)
{
    const QDate date = QDate::fromString(dateText.trimmed(), "dd.MM.yyyy");
    if (!date.isValid())
        throw std::invalid_argument(("Geçersiz tarih: " + dateText).toStdString());
    return TARIHBUL(date);
}

std::array<QString, 4> KODCOZ(const QString& code)
{
    std::array<QString, 4> parts;
    QString rest = code;
    // Stops after four parts, so "1.2.3.4.5" loses its "5"; an empty part keeps its place, and
    // "24..5" gives "24", "", "5", "".
    for (int i = 0; i < 4; ++i) {
        const int dot = rest.indexOf('.');
        if (dot < 0) {
            parts[i] = rest;
            break;
        }
        parts[i] = rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    return parts;
}

} // namespace shell
