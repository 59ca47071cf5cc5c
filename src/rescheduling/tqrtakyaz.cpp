/*
 * Lays out and renders the payment table of a single plan. The constructor places the plan's
 * fields under the standard header on the page and sets up columns, sums and the user line; render
 * then adds one line per instalment. The totals in the head are printed as the texts they arrive
 * in, while the "TOPLAM" line sums the rendered rows, so the two come from separate sources.
 */
#include "rescheduling/tqrtakyaz.h"

#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"

namespace rescheduling {

namespace {

// Left edge, width and amount flag; columns are 1 apart, as 19 + 28 = 47 is followed by 48. render
// must pass its values in this order.
const report::ListColumn kColumns[] = {
    {"TAKNO", "Taksit No", 0, 18, false},           {"VTAR", "Son Ödeme Tarihi", 19, 28, false},
    {"TUTAR", "Ana Borç Tutarı", 48, 34, true},     {"GEC", "Gecikme Tutarı", 83, 34, true},
    {"TECIL", "Tecil Faizi", 118, 34, true},        {"TOPLAM", "Taksit Genel Toplamı", 153, 37, true},
};

constexpr double kRowMm = 5;

} // namespace

QString TQRTAKYAZ::title(const QString& TUR)
{
    return TUR == QLatin1String("2") ? QStringLiteral("ZERPA TAKSİT LİSTESİ") : QStringLiteral("TAKSİT LİSTESİ");
}

TQRTAKYAZ::TQRTAKYAZ(const report::HeaderInfo& header, const PaymentTableHead& head)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title(head.TUR);
    report::addColumnFields(layout_, kColumns);

    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout_.page.bodyWidthMm();

    Band top = report::standardPageHeader(header, title(head.TUR), layout_.page);
    const double y = report::kStandardHeaderHeightMm + 1;
    // Four lines at a 5.5 step end at y + 3 * 5.5 + 5 = y + 21.5, so 26 leaves 4.5 free below
    // them. Another line on the left needs a taller band.
    top.heightMm = y + 26;
    const QList<std::pair<QString, QString>> left = {
        {QStringLiteral("Sicil/Mük. No"), QString::number(head.MUKNO)},
        {QStringLiteral("Adı ve Soyadı"), head.BILGI},
        {QStringLiteral("Tarihi"), head.TARIH.toString("dd.MM.yyyy")},
        {QStringLiteral("No"), QString::number(head.TAKFISNO)},
    };
    const QList<std::pair<QString, QString>> right = {
        {QStringLiteral("Borç Toplamı"), head.borcToplami},
        {QStringLiteral("Ödenen Taksit"), head.odenenTaksit},
        {QStringLiteral("Kalan Taksit"), head.kalanTaksit},
    };
    for (int i = 0; i < left.size(); ++i) {
        top.add(Item::label(QRectF(0, y + i * 5.5, 28, 5), left[i].first, bold));
        top.add(Item::label(QRectF(29, y + i * 5.5, 80, 5), ": " + left[i].second).named("HEAD" + QString::number(i)));
    }
    // The right block starts at 120, clear of the left values, which end at 29 + 80 = 109.
    for (int i = 0; i < right.size(); ++i) {
        top.add(Item::label(QRectF(120, y + i * 5.5, 30, 5), right[i].first, bold));
        top.add(Item::label(QRectF(150, y + i * 5.5, 40, 5), right[i].second, report::defaultFont(),
                            Qt::AlignRight | Qt::AlignVCenter));
    }
    layout_.pageHeader = top;

    layout_.columnHeader = report::columnHeadings(kColumns, 8, 1, 6.5, width, bold);

    Band detail(kRowMm);
    for (const report::ListColumn& c : kColumns) {
        const QRectF r(c.x, 0, c.width, kRowMm);
        // Amount columns use the amount item; the number and date are centred. Each item is named
        // after its field.
        detail.add((c.amount ? Item::amount(r, c.field) : Item::field(r, c.field, report::defaultFont(), Qt::AlignCenter))
                       .named(c.field));
    }
    layout_.detail = detail;

    // The height of 14 holds two lines: the sums from 1 to 6 and the user from 8 to 13.
    Band summary(14);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(0, 1, 47, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    report::addColumnSums(summary, kColumns, 1, 5, bold, QStringLiteral("TOP"));
    summary.add(Item::label(QRectF(0, 8, 120, 5), QStringLiteral("User: ") + head.userFullName).named("USER"));
    layout_.summary = summary;
}

report::PageModel TQRTAKYAZ::render(const QList<PaymentStateRow>& rows) const
{
    report::Renderer renderer(layout_);
    for (const PaymentStateRow& r : rows)
        renderer.addRow({r.TAKNO, r.VTAR, r.TUTAR().units(), r.GEC.units(), r.TECIL.units(), r.TOPLAM.units()});
    return renderer.finish();
}

} // namespace rescheduling
