/*
 * Computes the late charges of the collection screen from a ChargeContext. chargeAt picks the
 * cut-off moment and the calculation date for each situation and passes them to compute, which
 * asks the ledger; chargeBetween applies the same charge rule directly to two given dates. The
 * rule writes the discount through a pointer into the Charge being returned.
 */
#include "collections/late_charge_moments.h"

#include "shell/global_settings.h"
#include "shell/owed_today_charge.h"

#include <QRegularExpression>

namespace collections {

ChargeContext ChargeContext::load(db::Connection& connection, const shell::GlobalSettings& settings,
                                  shell::Clock clock)
{
    ChargeContext context;
    context.rates.reload(connection);
    context.settings = settings.calculationSettings();
    context.clock = clock ? std::move(clock) : shell::systemClock();
    // Spaces around the value are ignored, but a small "e" does not count.
    context.chargeAtPicking = settings.ETANIM.GBHES.trimmed() == QLatin1String("E");
    return context;
}

namespace {

// The ledger's late charge of a line due before `dueBy`, computed on `calculation`, with the
// discount the routine took off.
Charge compute(const ChargeContext& context, const QString& YHKOD, Money TUTAR, Money KDV, const QDate& due,
               const QDateTime& dueBy, const QDate& calculation)
{
    Charge c;
    // A missing date gives an empty Charge and not an error.
    if (!due.isValid() || !calculation.isValid()) return c;
    c.amount = ledger::lateCharge(YHKOD, TUTAR, KDV, due, dueBy, calculation,
                                  shell::owedChargeRule(context.rates, context.settings, context.clock, &c.discount));
    return c;
}

} // namespace

Charge chargeAt(ChargeMoment moment, const ChargeContext& context, const QString& YHKOD, Money TUTAR, Money KDV,
                const QDate& due, const QDate& voucherDate)
{
    // Read once, so the cut-off and the calculation date of an offer agree even around midnight.
    const QDateTime now = context.now();
    switch (moment) {
    case ChargeMoment::Offer:
        return compute(context, YHKOD, TUTAR, KDV, due, now, now.date());
    case ChargeMoment::Picking:
        if (!context.chargeAtPicking) return {};
        return compute(context, YHKOD, TUTAR, KDV, due, now, voucherDate);
    case ChargeMoment::PickAllVoucherLine:
        if (!context.chargeAtPicking) return {};
        // The cut-off is the start of the voucher's day: a line due on 10 May is not yet late for
        // a voucher of 10 May, one due on 9 May is.
        return compute(context, YHKOD, TUTAR, KDV, due, QDateTime(voucherDate, QTime(0, 0)), voucherDate);
    case ChargeMoment::Recompute:
        // The discount is dropped, so a recomputed charge adds nothing to a discount total.
        // chargeAtPicking plays no part here.
        return {compute(context, YHKOD, TUTAR, KDV, due, now, voucherDate).amount, Money()};
    }
    return {};
}

Charge chargeBetween(const ChargeContext& context, const QString& YHKOD, Money amount, const QDate& due,
                     const QDate& calculation)
{
    // The dialog charges the amount it shows, between its two typed dates.
    Charge c;
    if (!due.isValid() || !calculation.isValid()) return c;
    // There is no cut-off moment as in compute; two valid dates are enough to reach the rule.
    c.amount = shell::owedChargeRule(context.rates, context.settings, context.clock, &c.discount)(YHKOD, amount, due,
                                                                                                   calculation);
    return c;
}

QString chargeText(Money charge)
{
    return typedAmountText(charge);
}

TypedAmount parseChargeText(const QString& text)
{
    return readTypedAmount(text);
}

} // namespace collections
