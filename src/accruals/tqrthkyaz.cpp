#include "accruals/tqrthkyaz.h"

#include "platform/report/renderer.h"

namespace accruals {

namespace {

struct Column {
    const char* field;
    const char* title1;
    const char* title2;
    double x;
    double width;
    bool amount;
};

const Column kColumns[] = {
    {"YHKOD", "Borç.", "Kodu", 0, 18, false},     {"YHADI", "Borç", "Açıklama", 20, 70, false},
    {"VTAR", "Vade", "Tarihi", 92, 25, false},    {"DONEM", "Dönemi", "", 119, 22, false},
    {"TUTAR", "Tutarı", "", 143, 47, true},
};

const char* const kLabels[] = {"Mükellef No....:", "Adı ve Soyadı..:", "Mesleği............:", "Adresi..............:",
                               "Fiş Tarihi.........:", "Fiş Numarası...:"};
const char* const kParams[] = {"MUKNO", "ADSOY", "MESLEK", "ADRES", "TARIH", "FISNO"};

} // namespace

TQRTHKYAZ::TQRTHKYAZ(const report::HeaderInfo& header)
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

    Band info(6 * 5 + 2);
    for (int i = 0; i < 6; ++i) {
        info.add(Item::label(QRectF(0, i * 5, 40, 5), QString::fromUtf8(kLabels[i]), bold));
        info.add(Item::parameter(QRectF(41, i * 5, width - 41, 5), kParams[i]).named(kParams[i]));
    }
    layout_.title = info;

    Band heads(11);
    heads.add(Item::frame(QRectF(0, 0.5, width, 10), 0.3));
    for (const Column& c : kColumns) {
        heads.add(Item::label(QRectF(c.x, 0.5, c.width, 5), QString::fromUtf8(c.title1), bold, Qt::AlignCenter));
        heads.add(Item::label(QRectF(c.x, 5.5, c.width, 5), QString::fromUtf8(c.title2), bold, Qt::AlignCenter));
    }
    layout_.columnHeader = heads;

    Band detail(5);
    for (const Column& c : kColumns) {
        const QRectF r(c.x, 0, c.width, 5);
        detail.add((c.amount ? Item::amount(r, c.field) : Item::field(r, c.field)).named(c.field));
    }
    layout_.detail = detail;

    Band summary(8);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(100, 1.5, 40, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    summary.add(Item::parameter(QRectF(143, 1.5, 47, 5), "TOPLAM", bold, Qt::AlignRight | Qt::AlignVCenter)
                    .named("QRTOPLAM"));
    layout_.summary = summary;
}

report::PageModel TQRTHKYAZ::render(const VoucherPrint& v) const
{
    report::Layout layout = layout_;
    layout.parameters.insert("MUKNO", v.panel.MUKNO);
    layout.parameters.insert("ADSOY", v.panel.name);
    layout.parameters.insert("MESLEK", v.panel.MESLEK);
    layout.parameters.insert("ADRES", v.panel.address);
    layout.parameters.insert("TARIH", v.TARIH.toString("dd.MM.yyyy"));
    layout.parameters.insert("FISNO", v.THKFISNO);
    layout.parameters.insert("TOPLAM", v.total.toDisplay());
    report::Renderer renderer(layout);
    for (const LedgerLine& l : v.lines)
        renderer.addRow({l.YHKOD, v.accountNames.value(l.YHKOD), l.VTAR.toString("dd.MM.yyyy"),
                         l.YIL + "/" + QString::number(l.DONEM), l.TUTAR.units()});
    return renderer.finish();
}

} // namespace accruals
