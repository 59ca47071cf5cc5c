#include "accruals/tqrthktopyaz.h"

#include "platform/report/renderer.h"

namespace accruals {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    bool amount;
};

const Column kColumns[] = {
    {"THKFISNO", "Fiş No", 0, 18, false},         {"TARIH", "Tahakkuk Tarihi", 19, 26, false},
    {"YHADI", "Borç Açıklama", 46, 56, false},    {"DON", "Dönemi", 103, 20, false},
    {"VTAR", "Son Ödeme Tarihi", 124, 30, false}, {"TOPLAM", "Tutarı", 155, 35, true},
};

const char* const kLabels[] = {"Mükelle No..........:", "Adı ve Soyadı.....:", "Adresi.................:",
                               "Mesleği.............:", "Durumu............:"};
const char* const kParams[] = {"MUKNO", "ADSOY", "ADRES", "MESLEK", "DURUM"};

} // namespace

TQRTHKTOPYAZ::TQRTHKTOPYAZ(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    for (const Column& c : kColumns) layout_.fields << c.field;
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout_.page.bodyWidthMm();

    Band info(5 * 5 + 2);
    for (int i = 0; i < 5; ++i) {
        info.add(Item::label(QRectF(0, i * 5, 40, 5), QString::fromUtf8(kLabels[i]), bold));
        info.add(Item::parameter(QRectF(41, i * 5, width - 41, 5), kParams[i]).named(kParams[i]));
    }
    layout_.title = info;

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 0.5, width, 7), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 0.5, c.width, 7), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    Band detail(5);
    for (const Column& c : kColumns) {
        const QRectF r(c.x, 0, c.width, 5);
        detail.add((c.amount ? Item::amount(r, c.field) : Item::field(r, c.field)).named(c.field));
    }
    layout_.detail = detail;

    Band summary(14);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(110, 1.5, 40, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    summary.add(Item::sum(QRectF(155, 1.5, 35, 5), "TOPLAM", bold, Qt::AlignRight | Qt::AlignVCenter,
                          report::SumScope::Report)
                    .named("QRTOPLAM"));
    summary.add(Item::label(QRectF(0, 8, width, 5), note()).named("QRNOT"));
    layout_.summary = summary;
}

report::PageModel TQRTHKTOPYAZ::render(const TaxpayerPanel& panel, const QList<UnpaidLine>& lines) const
{
    report::Layout layout = layout_;
    layout.parameters.insert("MUKNO", QString::number(panel.MUKNO) + " / " + QString::number(panel.TEKSICNO));
    layout.parameters.insert("ADSOY", panel.name);
    layout.parameters.insert("ADRES", panel.address);
    layout.parameters.insert("MESLEK", panel.MESLEK);
    layout.parameters.insert("DURUM", panel.status);
    report::Renderer renderer(layout);
    for (const UnpaidLine& l : lines)
        renderer.addRow({l.THKFISNO, l.TARIH.toString("dd.MM.yyyy"), l.YHADI, l.DON(), l.VTAR.toString("dd.MM.yyyy"),
                         l.TOPLAM.units()});
    return renderer.finish();
}

} // namespace accruals
