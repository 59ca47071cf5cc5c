#include "collections/late_charge_moments.h"

#include "shell/global_settings.h"

#include <QRegularExpression>

namespace collections {

ChargeContext ChargeContext::load(db::Connection& connection, const shell::GlobalSettings& settings,
                                  shell::Clock clock)
{
    ChargeContext context;
    context.rates.reload(connection);
    context.settings = settings.calculationSettings();
    context.clock = clock ? std::move(clock) : shell::systemClock();
    context.chargeAtPicking = settings.ETANIM.GBHES.trimmed() == QLatin1String("E");
    return context;
}

QDate chargeDueDate(const QDate& VTAR, const QDate& voucherDate)
{
    return VTAR.isValid() ? VTAR : voucherDate;
}

bool dueBefore(const QDate& due, const QDateTime& moment)
{
    return due.isValid() && QDateTime(due, QTime(0, 0)) < moment;
}

namespace {

Charge compute(const ChargeContext& context, const QString& YHKOD, Money amount, const QDate& due,
               const QDate& calculation)
{
    Charge c;
    if (!due.isValid() || !calculation.isValid()) return c;
    c.amount = shell::GECIKMEBEDELI(context.rates, context.settings, YHKOD, c.discount, amount, due, calculation,
                                    context.clock);
    return c;
}

} // namespace

Charge chargeAt(ChargeMoment moment, const ChargeContext& context, const QString& YHKOD, Money TUTAR,
                const QDate& due, const QDate& voucherDate)
{
    const QDateTime now = context.now();
    switch (moment) {
    case ChargeMoment::Offer:
        if (dueBefore(due, now)) return compute(context, YHKOD, TUTAR, due, now.date());
        return {};
    case ChargeMoment::Picking:
        if (context.chargeAtPicking && dueBefore(due, now)) return compute(context, YHKOD, TUTAR, due, voucherDate);
        return {};
    case ChargeMoment::PickAllVoucherLine:
        if (context.chargeAtPicking && dueBefore(due, QDateTime(voucherDate, QTime(0, 0))))
            return compute(context, YHKOD, TUTAR, due, voucherDate);
        return {};
    case ChargeMoment::Recompute:
        if (dueBefore(due, now)) return {compute(context, YHKOD, TUTAR, due, voucherDate).amount, Money()};
        return {};
    }
    return {};
}

Charge chargeBetween(const ChargeContext& context, const QString& YHKOD, Money amount, const QDate& due,
                     const QDate& calculation)
{
    return compute(context, YHKOD, amount, due, calculation);
}

QString chargeText(Money charge)
{
    return charge.toPlain(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<Money> parseChargeText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Money();
    static const QRegularExpression form(QStringLiteral("\\A\\d*(,\\d*)?\\z"));
    if (!form.match(t).hasMatch() || t == QLatin1String(",")) return std::nullopt;
    const auto value = Money::parse(t);
    if (!value) return std::nullopt;
    return value->roundedToCents();
}

} // namespace collections
