#include "property/tqrtbislist.h"

#include "platform/report/renderer.h"
#include "property/land_registry_scratch.h"

namespace property {

namespace {

struct Column {
    const char* field;
    const char* title;
    double width;
    bool amount;
};

// Across the 277 mm of a landscape page.
const Column kColumns[] = {
    {"SIRA", "Sıra No", 10, false},        {"GEC1", "Tipi", 22, false},
    {"GEC2", "Mahalle / Köy", 28, false},  {"GEC3", "Cadde / Mevkii", 28, false},
    {"GEC4", "Niteliği", 26, false},       {"CILT", "Cilt No", 11, false},
    {"SAYFA", "Sayfa No", 11, false},      {"PAFTA", "Pafta", 14, false},
    {"ADA", "Ada", 12, false},             {"PARSEL", "Parsel", 12, false},
    {"PAY", "Pay / Payda", 20, false},     {"YUZOLCUM", "Yüzölçümü m2", 20, true},
    {"DURUM", "Durumu", 13, false},        {"ARPAY", "Bina Arsa Pay / Payda", 22, false},
    {"KAT", "Kat", 10, false},             {"KAPI", "Kapı", 9, false},
    {"DAIRE", "No", 9, false},
};

constexpr double kRowMm = 5;

QString pair(qint64 a, qint64 b)
{
    return QString::number(a) + QStringLiteral(" / ") + QString::number(b);
}

} // namespace

QString TQRTBISLIST::footerText()
{
    return QStringLiteral("Bu liste Tapu ve Kadastro Bilgi Sistemi (TAKBİS) kayıtlarından alınmıştır.");
}

TQRTBISLIST::TQRTBISLIST(const report::HeaderInfo& header)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    for (const Column& c : kColumns) layout_.fields << c.field;
    const double width = layout_.page.bodyWidthMm();

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    QFont smallBold = small;
    smallBold.setBold(true);

    report::Band top = report::standardPageHeader(header, title(), layout_.page);
    double y = report::kStandardHeaderHeightMm;
    const struct {
        const char* caption;
        const char* name;
        double x;
    } people[] = {{"Adı Soyadı", "ADI", 0}, {"Baba Adı", "BABA", 0}, {"T.C.Kimlik No", "TCKNO", 140},
                  {"İl / İlçe", "QRILILCE", 140}};
    for (int i = 0; i < 4; ++i) {
        const double rowY = y + (i % 2) * 5.5;
        top.add(Item::label(QRectF(people[i].x, rowY, 28, 5), QString::fromUtf8(people[i].caption) + " :", bold));
        top.add(Item::parameter(QRectF(people[i].x + 29, rowY, 100, 5), people[i].name).named(people[i].name));
    }
    top.heightMm = y + 12;
    layout_.pageHeader = top;

    report::Band heads(11);
    heads.add(Item::frame(QRectF(0, 0.5, width, 10), 0.3));
    double x = 0;
    for (const Column& c : kColumns) {
        heads.add(Item::label(QRectF(x, 0.5, c.width, 10), QString::fromUtf8(c.title), smallBold, Qt::AlignCenter)
                      .wrapped());
        x += c.width;
    }
    layout_.columnHeader = heads;

    report::Band detail(kRowMm);
    x = 0;
    for (const Column& c : kColumns) {
        const QRectF r(x, 0, c.width, kRowMm);
        detail.add(c.amount ? Item::amount(r, c.field, small).named(c.field)
                            : Item::field(r, c.field, small, Qt::AlignLeft | Qt::AlignVCenter).named(c.field));
        x += c.width;
    }
    layout_.detail = detail;

    report::Band summary(8);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(0, 2, width, 5), footerText(), small).named("QRFOOTER"));
    layout_.summary = summary;
}

report::PageModel TQRTBISLIST::render(const Person& person, const QList<LandRegistryRecord>& rows) const
{
    report::Layout layout = layout_;
    layout.parameters.insert("ADI", person.name);
    layout.parameters.insert("BABA", person.fatherName);
    layout.parameters.insert("TCKNO", person.nationalNo);
    layout.parameters.insert("QRILILCE", person.provinceDistrict);
    report::Renderer renderer(layout);
    int line = 0;
    for (const LandRegistryRecord& r : rows)
        renderer.addRow({++line, r.GEC1, r.GEC2, r.GEC3, r.GEC4, r.CILT, r.SAYFA, r.PAFTA, r.ADA, r.PARSEL,
                         pair(r.HISSE1, r.HISSE2), r.YUZOLCUM.units(), statusWord(r.HESDUR),
                         pair(r.BNARPAY1, r.BNARPAY2), r.KAT, r.KAPI, r.DAIRE});
    return renderer.finish();
}

} // namespace property
