#pragma once

#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

namespace db { class Connection; }

namespace shell {

// The settings the money calculations read (ETANIM, loaded at start).
struct CalculationSettings {
    Money YUV;                 // step of amounts: 0, 0.50 or 1
    Money GYUV;                // step of late-payment charges
    double KDVOR = 0;          // general VAT rate, percent
    QString KDVSEK = "G";      // "G" general rate, "H" the account's rate
    int GBIND = 0;             // late-payment discount, percent; 100 = no charge
};

// "Now", for the one rule of the late-payment charge that looks at the clock. Tests fix it.
using Clock = std::function<QDateTime()>;
Clock systemClock();

// The revenue accounts and late-payment rates, read once for a run (a debt statement, a notice
// run, the collection screen) instead of three statements per ledger line. reload() picks up
// changes made since.
class RateCache {
public:
    struct Account {
        QString TUR;
        QString YHKOD;
        bool KDV = false;      // VAT applies
        double KDVOR = 0;      // the account's VAT rate, percent
        bool GEC = false;      // late-payment charges apply
    };
    struct Rate {
        QDate TAR;
        double ORAN = 0;       // monthly rate, percent
        qint64 scaledRate = 0; // ORAN as an exact decimal, in 1e-10 percent (set by setRates)
    };
    static qint64 scaledRateOf(double percent);

    RateCache() = default;
    explicit RateCache(db::Connection& connection) { reload(connection); }
    void reload(db::Connection& connection);
    // Only the property-tax accounts (TUR "2") of these codes, read by key, and no rates: for
    // work that needs a few accounts' VAT, not the whole account and rate tables.
    static RateCache ownAccounts(db::Connection& connection, const QStringList& codes);

    // The property-tax account (TUR "2") of the code, for VAT.
    const Account* vatAccount(const QString& yhkod) const;
    // The first account of the code in any revenue type, for the late-payment switch.
    const Account* chargeAccount(const QString& yhkod) const;
    const QVector<Rate>& rates() const { return rates_; }

    // Fills the cache directly (benchmarks, tests of the arithmetic).
    void setAccounts(const QVector<Account>& accounts);
    void setRates(QVector<Rate> rates);

private:
    QHash<QString, Account> vat_;
    QHash<QString, Account> charge_;
    QVector<Rate> rates_;
};

// The program's own copy of the rates and accounts, for the screens that compute charges over
// and over: read on first use on a connection, and read again after the late-payment rates or
// the revenue accounts were saved (refreshProgramRates), so that the next charge uses them.
const RateCache& programRates(db::Connection& connection);
// Called after rates or accounts were committed: the next programRates() reads them again.
void refreshProgramRates();

// Step rounding of an amount. An amount already on a step stays as it is; any other amount goes
// up to the next step (or to the next whole lira when its fraction is past the step).
Money YUVARLA(Money amount, Money step);

// The VAT of an amount on a property-tax revenue account.
Money KDVHESAPLA(const RateCache& rates, const CalculationSettings& settings, const QString& yhkod, Money amount);
// The same, reading the account from the database.
Money KDVHESAPLA(db::Connection& connection, const CalculationSettings& settings, const QString& yhkod, Money amount);

// Whole approximate months (30.4375 days) between two dates.
qint64 approximateMonthsBetween(const QDate& a, const QDate& b);

// The late-payment charge of an amount due on `due`, computed on `calculation`, after the
// discount GBIND (returned in `discount`).
Money GECIKMEBEDELI(const RateCache& rates, const CalculationSettings& settings, const QString& yhkod,
                    Money& discount, Money amount, const QDate& due, const QDate& calculation,
                    const Clock& now = systemClock());
// The same, reading the account and the rates from the database for this one call.
Money GECIKMEBEDELI(db::Connection& connection, const CalculationSettings& settings, const QString& yhkod,
                    Money& discount, Money amount, const QDate& due, const QDate& calculation,
                    const Clock& now = systemClock());

// Day, month, year and the Turkish month and day names of a date ("dd.MM.yyyy").
struct DateParts {
    short day = 0;
    short month = 0;
    short year = 0;
    QString monthName;
    QString dayName;
};
DateParts TARIHBUL(const QString& dateText);   // raises std::invalid_argument on a bad date
DateParts TARIHBUL(const QDate& date);
QString turkishMonthName(int month);
QString turkishDayName(const QDate& date);

// The up to four parts of a dotted code ("24.001" → "24", "001", "", "").
std::array<QString, 4> KODCOZ(const QString& code);

} // namespace shell
