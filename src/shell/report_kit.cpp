/*
 * Keeps report layouts by name in one shared registry, and works out the totals of the accrual
 * voucher. A layout must be registered before render() can find it.
 */
#include "shell/report_kit.h"

namespace shell {

ReportKit& ReportKit::instance()
{
    static ReportKit kit;
    return kit;
}

void ReportKit::registerLayout(const QString& name, Render render)
{
    // A name already registered gets the new layout in place of the old.
    layouts_.insert(name, std::move(render));
}

void ReportKit::unregisterLayout(const QString& name)
{
    layouts_.remove(name);
}

QStringList ReportKit::names() const
{
    QStringList names = layouts_.keys();
    // QHash gives its keys in no fixed order.
    names.sort();
    return names;
}

std::optional<report::PageModel> ReportKit::render(const QString& name, const std::any& value) const
{
    const auto it = layouts_.find(name);
    if (it == layouts_.end()) return std::nullopt;
    return it.value()(value);
}

int AccrualVoucherForm::SAYTOP() const
{
    int n = 0;
    for (const TaxRow& r : tax) n += r.SAY;
    return n;
}

Money AccrualVoucherForm::MATTOP() const
{
    Money m;
    for (const TaxRow& r : tax) m += r.MATRAH;
    return m;
}

Money AccrualVoucherForm::VERTOP() const
{
    Money m;
    for (const TaxRow& r : tax) m += r.VERTUT;
    return m;
}

Money AccrualVoucherForm::DIGTOP() const
{
    Money m;
    for (const OtherRow& r : other) m += r.DTUT;
    return m;
}

QList<AccrualVoucherForm::OtherRow> AccrualVoucherForm::printedOther() const
{
    if (other.size() <= 4) return other;
    QList<OtherRow> rows = other.mid(0, 3);
    OtherRow rest{QStringLiteral("DİĞERLERİ"), Money()};
    // With six accounts, the first three keep their rows and the last three are summed into the
    // fourth.
    for (int i = 3; i < other.size(); ++i) rest.DTUT += other[i].DTUT;
    rows << rest;
    return rows;
}

Money AccrualVoucherForm::GENTOP() const
{
    // DIGTOP adds the full list, not printedOther(); both come to the same sum.
    return VERTOP() + DIGTOP();
}

} // namespace shell
