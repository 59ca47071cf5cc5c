#pragma once

#include "common/money.h"
#include "common/typed_amount.h"
#include "ledger/owed_today.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace collections {

// Everything a charge of the collection screen is computed with: the revenue accounts and the
// late-payment rates read once when the screen opens, the settings, and "now" from the clock the
// screen was given, so that every charge of one opening agrees and tests can fix the moment.
struct ChargeContext {
    shell::RateCache rates;
    shell::CalculationSettings settings;
    shell::Clock clock = shell::systemClock();
    bool chargeAtPicking = false;   // GBHES "E": a picked line gets its charge at once

    QDateTime now() const { return clock(); }
    static ChargeContext load(db::Connection& connection, const shell::GlobalSettings& settings, shell::Clock clock);
};

// The due date a charge runs from (the line's VTAR, or the date of its accrual voucher when the
// line has none) and whether it lies before a moment: the ledger's owed-today rule.
using ledger::chargeDueDate;
using ledger::dueBefore;

// The moments at which the screen computes a charge; each has its own condition and date.
enum class ChargeMoment {
    Offer,              // building the offer list: at now when due before now (shown only)
    Picking,            // picking one item: with GBHES "E", at the voucher date when due before now
    PickAllVoucherLine, // "Tümünü Aktar", a line of a whole voucher: with GBHES "E", at the voucher
                        // date when due before the voucher date
    Recompute,          // "Gec.Bed.Hesapla": at the voucher date when due before now, else 0
};

struct Charge {
    Money amount;
    Money discount;    // what GBIND took off; only picking adds it to the screen's discount total
};

// The charge of one line at a moment, on the ledger's charge base (ledger::chargeBase: its TUTAR,
// VAT not included).
Charge chargeAt(ChargeMoment moment, const ChargeContext& context, const QString& YHKOD, Money TUTAR, Money KDV,
                const QDate& due, const QDate& voucherDate);

// The charge dialog's computation between its two typed dates.
Charge chargeBetween(const ChargeContext& context, const QString& YHKOD, Money amount, const QDate& due,
                     const QDate& calculation);

// The charge dialog shows a charge as a plain decimal with "," and no grouping ("1234,50") and
// reads it back as every typed amount is read (readTypedAmount: "1.250" is 1250.00, kuruş at
// most, never negative). An empty text is 0.
QString chargeText(Money charge);
TypedAmount parseChargeText(const QString& text);

} // namespace collections
