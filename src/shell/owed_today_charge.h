#pragma once

#include "ledger/owed_today.h"
#include "shell/calculations.h"

namespace shell {

// The late-payment charge routine as the owed-today rule of the ledger asks for it: GECIKMEBEDELI
// on the rates and settings given (held by reference: they must outlive the rule), with "now"
// from `clock`. When `discount` is given, each call adds the discount it took off to it.
inline ledger::ChargeRule owedChargeRule(const RateCache& rates, const CalculationSettings& settings, Clock clock,
                                         Money* discount = nullptr)
{
    return [&rates, &settings, clock = std::move(clock), discount](const QString& YHKOD, const Money& base,
                                                                    const QDate& due, const QDate& calculation) {
        Money taken;
        const Money charge = GECIKMEBEDELI(rates, settings, YHKOD, taken, base, due, calculation, clock);
        if (discount) *discount += taken;
        return charge;
    };
}

} // namespace shell
