/*
 * Lays out and fills a landscape list in which each immovable forms a group and its share owners
 * are the detail lines under it. The constructor builds the fixed layout from the two column
 * tables; render() copies it, adds the query texts and sends the renderer flat rows of immovable
 * values followed by owner values. The values are matched by position, so the tables and the rows
 * of render() have to change together.
 */
#include "property/tqrtbislist1.h"

#include "platform/report/renderer.h"
#include "property/land_registry_bands.h"

namespace property {

namespace {

// The immovable's captions and values across the 277 mm of a landscape page.
const report::ListColumn kImmovableColumns[] = {
    {"SIRA", "Sıra No", 0, 10},          {"GEC1", "Tipi", 10, 24},
    {"GEC2", "Mahalle / Köy", 34, 30},   {"GEC3", "Cadde / Mevkii", 64, 30},
    {"GEC4", "Niteliği", 94, 28},        {"CILT", "Cilt No", 122, 12},
    {"SAYFA", "Sayfa No", 134, 12},      {"PAFTA", "Pafta", 146, 16},
    {"ADA_", "Ada", 162, 13},            {"PARSEL_", "Parsel", 175, 13},
    {"GEC5", "Durumu", 188, 16},         {"YUZOLCUM", "Yüzölçümü m2", 204, 22, true},
    {"ARPAY", "Bina Arsa Pay / Payda", 226, 24}, {"KAT", "Kat", 250, 10},
    {"KAPI", "Kapı", 260, 9},            {"DAIRE", "No", 269, 8},
};

// Ends at the same 277 mm as the immovable's columns (240 + 37). The HGEC names keep an owner's
// fields apart from the GEC fields of the same row.
const report::ListColumn kOwnerColumns[] = {
    {"HGEC5", "Hissedar Öet Bilgi", 0, 130}, {"HGEC3", "Malik Tipi", 130, 35},
    {"HGEC1", "Hisse Tipi", 165, 35},        {"HISSE1", "Pay", 200, 20},
    {"HISSE2", "Payda", 220, 20},            {"HGEC2", "Tapu Durumu", 240, 37},
};

// The second text of an entry is the parameter that render() fills. ADA and PARSEL are taken here
// by the query, so the immovable's own columns are ADA_ and PARSEL_.
const HeaderValue kQuery[] = {{"Ada No", "ADA", 0, 0},
                              {"Parsel No", "PARSEL", 0, 5.5},
                              {"Mahalle ", "MAH", 140, 0},
                              {"İl / İlçe", "QRILILCE", 140, 5.5}};

constexpr double kRowMm = 5;

} // namespace

TQRTBISLIST1::TQRTBISLIST1(const report::HeaderInfo& header)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    report::addColumnFields(layout_, kImmovableColumns);
    report::addColumnFields(layout_, kOwnerColumns);
    const double width = layout_.page.bodyWidthMm();
    const LandRegistryFonts fonts = landRegistryFonts();

    layout_.pageHeader = landRegistryPageHeader(header, title(), layout_.page, kQuery, 24, fonts.bold);

    // One group per immovable: its captions and values, then the owners' heading and titles.
    report::Band head(33);
    // In mm from the top: frame and captions 1 to 9, values 10 to 15, owners' heading 17 to 22,
    // owners' titles 22.5 to 27.5 with the rule under them. The band's 33 leave 5.5 before the
    // first owner line.
    head.add(Item::frame(QRectF(0, 1, width, 8), 0.3));
    addColumnTitles(head, kImmovableColumns, 1, 8, fonts.smallBold);
    addColumnValues(head, kImmovableColumns, 10, kRowMm, fonts.small);
    head.add(Item::label(QRectF(0, 17, width, 5), QStringLiteral("HİSSEDAR LİSTESİ"), fonts.bold).named("HISSEDAR"));
    head.add(Item::line(QPointF(0, 27.5), QPointF(width, 27.5), 0.2));
    for (const report::ListColumn& c : kOwnerColumns)
        head.add(Item::label(QRectF(c.x, 22.5, c.width, 5), QString::fromUtf8(c.title), fonts.smallBold,
                             Qt::AlignLeft | Qt::AlignVCenter));
    report::Group group;
    // SIRA is the running number given by render(), so two immovables with equal registry data
    // still form two groups.
    group.keyFields = {QStringLiteral("SIRA")};
    group.header = head;
    group.repeatHeaderOnNewPage = true;
    report::Band gap(3);
    group.footer = gap;
    layout_.groups << group;

    layout_.detail = report::columnRow(kOwnerColumns, kRowMm, fonts.small);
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
        // Follows the order of kImmovableColumns. The number rises once per immovable, so two
        // owners give two rows with one SIRA and thus one group.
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
                                   sharePair(r.BNARPAY1, r.BNARPAY2),
                                   r.KAT,
                                   r.KAPI,
                                   r.DAIRE};
        // Without this row an immovable that has no owners would send nothing to the renderer and
        // be missing from the list.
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
