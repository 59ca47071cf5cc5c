#include "property/tqrtbislist1.h"

#include "platform/report/renderer.h"

namespace property {

namespace {

struct Column {
    const char* field;
    const char* title;
    double width;
    bool amount;
};

// The immovable's captions and values across the 277 mm of a landscape page.
const Column kImmovableColumns[] = {
    {"SIRA", "Sıra No", 10, false},         {"GEC1", "Tipi", 24, false},
    {"GEC2", "Mahalle / Köy", 30, false},   {"GEC3", "Cadde / Mevkii", 30, false},
    {"GEC4", "Niteliği", 28, false},        {"CILT", "Cilt No", 12, false},
    {"SAYFA", "Sayfa No", 12, false},       {"PAFTA", "Pafta", 16, false},
    {"ADA_", "Ada", 13, false},             {"PARSEL_", "Parsel", 13, false},
    {"GEC5", "Durumu", 16, false},          {"YUZOLCUM", "Yüzölçümü m2", 22, true},
    {"ARPAY", "Bina Arsa Pay / Payda", 24, false}, {"KAT", "Kat", 10, false},
    {"KAPI", "Kapı", 9, false},             {"DAIRE", "No", 8, false},
};

const Column kOwnerColumns[] = {
    {"HGEC5", "Hissedar Öet Bilgi", 130, false}, {"HGEC3", "Malik Tipi", 35, false},
    {"HGEC1", "Hisse Tipi", 35, false},          {"HISSE1", "Pay", 20, false},
    {"HISSE2", "Payda", 20, false},              {"HGEC2", "Tapu Durumu", 37, false},
};

constexpr double kRowMm = 5;

} // namespace

TQRTBISLIST1::TQRTBISLIST1(const report::HeaderInfo& header)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    for (const Column& c : kImmovableColumns) layout_.fields << c.field;
    for (const Column& c : kOwnerColumns) layout_.fields << c.field;
    const double width = layout_.page.bodyWidthMm();

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    QFont smallBold = small;
    smallBold.setBold(true);

    report::Band top = report::standardPageHeader(header, title(), layout_.page);
    const double y = report::kStandardHeaderHeightMm;
    const struct {
        const char* caption;
        const char* name;
        double x;
        double rowY;
    } values[] = {{"Ada No", "ADA", 0, 0}, {"Parsel No", "PARSEL", 0, 5.5}, {"Mahalle ", "MAH", 140, 0},
                  {"İl / İlçe", "QRILILCE", 140, 5.5}};
    for (const auto& v : values) {
        top.add(Item::label(QRectF(v.x, y + v.rowY, 24, 5), QString::fromUtf8(v.caption) + " :", bold));
        top.add(Item::parameter(QRectF(v.x + 25, y + v.rowY, 100, 5), v.name).named(v.name));
    }
    top.heightMm = y + 12;
    layout_.pageHeader = top;

    // One group per immovable: its captions and values, then the owners' heading and titles.
    report::Band head(33);
    head.add(Item::frame(QRectF(0, 1, width, 8), 0.3));
    double x = 0;
    for (const Column& c : kImmovableColumns) {
        head.add(Item::label(QRectF(x, 1, c.width, 8), QString::fromUtf8(c.title), smallBold, Qt::AlignCenter).wrapped());
        const QRectF r(x, 10, c.width, kRowMm);
        head.add(c.amount ? Item::amount(r, c.field, small).named(c.field)
                          : Item::field(r, c.field, small, Qt::AlignLeft | Qt::AlignVCenter).named(c.field));
        x += c.width;
    }
    head.add(Item::label(QRectF(0, 17, width, 5), QStringLiteral("HİSSEDAR LİSTESİ"), bold).named("HISSEDAR"));
    head.add(Item::line(QPointF(0, 27.5), QPointF(width, 27.5), 0.2));
    x = 0;
    for (const Column& c : kOwnerColumns) {
        head.add(Item::label(QRectF(x, 22.5, c.width, 5), QString::fromUtf8(c.title), smallBold,
                             Qt::AlignLeft | Qt::AlignVCenter));
        x += c.width;
    }
    report::Group group;
    group.keyFields = {QStringLiteral("SIRA")};
    group.header = head;
    group.repeatHeaderOnNewPage = true;
    report::Band gap(3);
    group.footer = gap;
    layout_.groups << group;

    report::Band detail(kRowMm);
    x = 0;
    for (const Column& c : kOwnerColumns) {
        detail.add(Item::field(QRectF(x, 0, c.width, kRowMm), c.field, small, Qt::AlignLeft | Qt::AlignVCenter)
                       .named(c.field));
        x += c.width;
    }
    layout_.detail = detail;
}

report::PageModel TQRTBISLIST1::render(const Query& query, const QList<Immovable>& immovables) const
{
    report::Layout layout = layout_;
    layout.parameters.insert("ADA", query.block);
    layout.parameters.insert("PARSEL", query.parcel);
    layout.parameters.insert("MAH", query.neighbourhood);
    layout.parameters.insert("QRILILCE", query.provinceDistrict);
    report::Renderer renderer(layout);
    int line = 0;
    for (const Immovable& entry : immovables) {
        const LandRegistryRecord& r = entry.immovable;
        const QVariantList head = {++line,
                                   r.GEC1,
                                   r.GEC2,
                                   r.GEC3,
                                   r.GEC4,
                                   r.CILT,
                                   r.SAYFA,
                                   r.PAFTA,
                                   r.ADA,
                                   r.PARSEL,
                                   r.GEC5,
                                   r.YUZOLCUM.units(),
                                   QString::number(r.BNARPAY1) + QStringLiteral(" / ") + QString::number(r.BNARPAY2),
                                   r.KAT,
                                   r.KAPI,
                                   r.DAIRE};
        if (entry.owners.isEmpty()) {
            renderer.addRow(head);
            continue;
        }
        for (const LandRegistryRecord& o : entry.owners)
            renderer.addRow(head + QVariantList{o.GEC5, o.GEC3, o.GEC1, o.HISSE1, o.HISSE2, o.GEC2});
    }
    return renderer.finish();
}

} // namespace property
