/*
 * Prints the land registry records of one person as a landscape table with a source note at the
 * end. The constructor builds a layout that names no person; render copies it, sets the person's
 * values as parameters and adds the records in the order given. The headings and the rows come
 * from the same kColumns table. Its columns touch without gaps and fill the page exactly, 268 + 9
 * = 277, so one can grow only if another shrinks.
 */
#include "property/tqrtbislist.h"

#include "platform/report/renderer.h"
#include "property/land_registry_bands.h"
#include "property/land_registry_scratch.h"

namespace property {

namespace {

// Across the 277 mm of a landscape page.
const report::ListColumn kColumns[] = {
    {"SIRA", "Sıra No", 0, 10},         {"GEC1", "Tipi", 10, 22},
    {"GEC2", "Mahalle / Köy", 32, 28},  {"GEC3", "Cadde / Mevkii", 60, 28},
    {"GEC4", "Niteliği", 88, 26},       {"CILT", "Cilt No", 114, 11},
    {"SAYFA", "Sayfa No", 125, 11},     {"PAFTA", "Pafta", 136, 14},
    {"ADA", "Ada", 150, 12},            {"PARSEL", "Parsel", 162, 12},
    {"PAY", "Pay / Payda", 174, 20},    {"YUZOLCUM", "Yüzölçümü m2", 194, 20, true},
    {"DURUM", "Durumu", 214, 13},       {"ARPAY", "Bina Arsa Pay / Payda", 227, 22},
    {"KAT", "Kat", 249, 10},            {"KAPI", "Kapı", 259, 9},
    {"DAIRE", "No", 268, 9},
};

const HeaderValue kPerson[] = {{"Adı Soyadı", "ADI", 0, 0},
                               {"Baba Adı", "BABA", 0, 5.5},
                               {"T.C.Kimlik No", "TCKNO", 140, 0},
                               {"İl / İlçe", "QRILILCE", 140, 5.5}};

constexpr double kRowMm = 5;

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
    report::addColumnFields(layout_, kColumns);
    const double width = layout_.page.bodyWidthMm();
    const LandRegistryFonts fonts = landRegistryFonts();

    layout_.pageHeader = landRegistryPageHeader(header, title(), layout_.page, kPerson, 28, fonts.bold);

    report::Band heads(11);
    heads.add(Item::frame(QRectF(0, 0.5, width, 10), 0.3));
    // Uses the same top and height as the frame, 0.5 and 10, so the titles stay inside it.
    addColumnTitles(heads, kColumns, 0.5, 10, fonts.smallBold);
    layout_.columnHeader = heads;

    layout_.detail = report::columnRow(kColumns, kRowMm, fonts.small);

    report::Band summary(8);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.3));
    summary.add(Item::label(QRectF(0, 2, width, 5), footerText(), fonts.small).named("QRFOOTER"));
    layout_.summary = summary;
}

report::PageModel TQRTBISLIST::render(const Person& person, const QList<LandRegistryRecord>& rows) const
{
    // Working on a copy keeps this method const and lets one object serve several people, with no
    // personal values left behind in layout_.
    report::Layout layout = layout_;
    layout.parameters.insert("ADI", person.name);
    layout.parameters.insert("BABA", person.fatherName);
    layout.parameters.insert("TCKNO", person.nationalNo);
    layout.parameters.insert("QRILILCE", person.provinceDistrict);
    report::Renderer renderer(layout);
    // Running numbers are passed as data here and start again at 1 on each call. The values after
    // the number must follow kColumns, because addRow takes them by position.
    int line = 0;
    for (const LandRegistryRecord& r : rows)
        renderer.addRow({++line, r.GEC1, r.GEC2, r.GEC3, r.GEC4, r.CILT, r.SAYFA, r.PAFTA, r.ADA, r.PARSEL,
                         sharePair(r.HISSE1, r.HISSE2), r.YUZOLCUM.units(), statusWord(r.HESDUR),
                         sharePair(r.BNARPAY1, r.BNARPAY2), r.KAT, r.KAPI, r.DAIRE});
    return renderer.finish();
}

} // namespace property
