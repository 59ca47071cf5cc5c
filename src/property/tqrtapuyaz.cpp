/*
 * Prints the title-deed table of one taxpayer. The constructor writes the taxpayer and the year
 * into the title band as fixed text, so a new object is needed for another person, while render
 * takes only the property rows. It does not check that the rows belong to that taxpayer or year;
 * the caller has to see to it. kColumns sets the field order, the headings and the row items
 * together.
 */
#include "property/tqrtapuyaz.h"

#include "platform/report/renderer.h"
#include "platform/report/text_columns.h"

namespace property {

namespace {

// Across the 277 mm body of a landscape page.
const report::ListColumn kColumns[] = {
    {"TUR", "Türü", 0, 12},          {"YER", "Mahalle / Cadde", 12.5, 58},
    {"ARPAY", "Arsa Payı", 71, 20},  {"HISSE", "Hisse", 91.5, 16},
    {"EDNED", "E.N.", 108, 7},       {"EDTAR", "Ed.Tarihi", 115.5, 17},
    {"ADA", "Ada", 133, 15},         {"PAFTA", "Pafta", 148.5, 18},
    {"PARSEL", "Parsel", 167, 15},   {"CILT", "Cilt", 182.5, 12},
    {"SAYFA", "Sayfa", 195, 12},     {"YUZOLC", "Yüzölçümü", 207.5, 22},
    {"HESM2", "Hisse m2", 230, 22},   {"BEYAN", "Beyan Değeri", 252.5, 24.5},
};

constexpr double kRowMm = 5;

} // namespace

TQRTAPUYAZ::TQRTAPUYAZ(const report::HeaderInfo& header, const Taxpayer& t)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    // The field order set here is the one addRow in render must follow. ADA comes before PAFTA in
    // it, so copying the order of another list would swap the two.
    report::addColumnFields(layout_, kColumns);
    const double width = layout_.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const QFont plain = report::defaultFont();

    report::Band head = report::standardPageHeader(header, title(), layout_.page);
    layout_.pageHeader = head;

    // Three lines start at 1, 7 and 13 and are 5 high, so the last ends at 18 within the band of
    // 20.
    report::Band who(20);
    who.add(Item::label(QRectF(0, 1, 60, 5), QStringLiteral("Vergi Yılı : ") + QString::number(t.YIL), bold)
                .named("QRYIL"));
    who.add(Item::label(QRectF(0, 7, 80, 5), QStringLiteral("Mükellef No : ") + QString::number(t.MUKNO), bold)
                .named("QRMUKNO"));
    // Ends at 80 + 110 = 190, exactly where the father's name begins; widening this label means
    // moving the next one.
    who.add(Item::label(QRectF(80, 7, 110, 5), QStringLiteral("Adı Soyadı : ") + t.ADSOY, bold).named("QRADSOY"));
    who.add(Item::label(QRectF(190, 7, width - 190, 5), QStringLiteral("Baba Adı : ") + t.BABA, plain).named("QRBABA"));
    who.add(Item::label(QRectF(0, 13, width, 5), QStringLiteral("Adresi : ") + t.ADRES, plain).named("QRADRES"));
    layout_.title = who;

    layout_.columnHeader = report::columnHeadings(kColumns, 8, 1, 6.5, width, bold);

    QFont small = report::defaultFont();
    // One point below the default font, because fourteen columns share the page and the last one
    // ends at 252.5 + 24.5 = 277, its full width.
    small.setPointSizeF(small.pointSizeF() - 1);
    report::Band detail(kRowMm);
    // The areas and the declared value stand right, as the list writes them.
    report::addTextColumns(detail, kColumns, 0, kRowMm, small,
                           {QStringLiteral("YUZOLC"), QStringLiteral("HESM2"), QStringLiteral("BEYAN")});
    layout_.detail = detail;
}

report::PageModel TQRTAPUYAZ::render(const QList<ListedRow>& rows) const
{
    report::Renderer renderer(layout_);
    // Several columns are composed here: YER joins neighbourhood and street with a space, which
    // stays even when one of them is empty, and the two shares are pairs joined by a slash.
    for (const ListedRow& r : rows)
        renderer.addRow({kindWord(r.text("EMTUR")), r.text("MAHALLE") + " " + r.text("CADDE"),
                         pairText(r.value("BNARPAY1"), "/", r.value("BNARPAY2")),
                         pairText(r.value("HISNIS1"), "/", r.value("HISNIS2")), r.text("EDNED"), r.value("EDTAR"),
                         r.text("ADA"), r.text("PAFTA"), r.text("PARSEL"), r.text("CILT"), r.text("SAYFA"),
                         plainText(r.value("YUZOLC")), plainText(r.value("HESM2")), amountText(r.value("BEYAN"))});
    return renderer.finish();
}

} // namespace property
