/*
 * Describes the plot and field-land list once, in the constructor, and leaves fetching and page
 * building to renderPrintedList. render passes no row function, so the columns draw on what the
 * statement's rows hold. It does not change the description, so one object can print several
 * statements under the same header.
 */
#include "property/tqrarlist.h"

#include "property/property_list_filters.h"
#include "property/property_list_model.h"

namespace property {

TQRARLIST::TQRARLIST(const report::HeaderInfo& header)
{
    list_.header = header;
    list_.title = title();
    list_.page = report::PageSetup::a4Landscape();
    list_.headerLines = {};
    list_.userLine = true;
    // An entry gives row key, caption, left edge, width, a flag set for the numeric columns and an
    // optional function that makes the printed text. A left edge is the previous edge plus its
    // width plus a gap of 0.5, as in 10.5 + 15 + 0.5 = 26.0, so widening one column means moving
    // those after it.
    list_.columns = {
        {QStringLiteral("EMTUR"), QStringLiteral("Türü"), 0, 10, false, [](const ListRow& r) { return kindWord(r.text(QStringLiteral("EMTUR"))); }},
        {QStringLiteral("MUKNO"), QStringLiteral("Mükellef No"), 10.5, 15, true, {}},
        {QStringLiteral("ADSOY"), QStringLiteral("Adı Soyadı"), 26.0, 38, false, {}},
        {QStringLiteral("MAHALLE"), QStringLiteral("Mahalle"), 64.5, 26, false, {}},
        {QStringLiteral("CADDE"), QStringLiteral("Cadde/Sokak"), 91.0, 28, false, {}},
        {QStringLiteral("PAFTA"), QStringLiteral("Pafta"), 119.5, 14, false, {}},
        {QStringLiteral("ADA"), QStringLiteral("Ada"), 134.0, 12, false, {}},
        {QStringLiteral("PARSEL"), QStringLiteral("Parsel"), 146.5, 12, false, {}},
        {QStringLiteral("CILT"), QStringLiteral("Cilt"), 159.0, 10, false, {}},
        {QStringLiteral("SAYFA"), QStringLiteral("Sayfa"), 169.5, 10, false, {}},
        {QStringLiteral("ACINS"), QStringLiteral("Arazi Cinsi"), 180.0, 20, false, {}},
        {QStringLiteral("YUZOLC"), QStringLiteral("Yüzölçümü m2"), 200.5, 20, true, [](const ListRow& r) { return areaText(r.value(QStringLiteral("YUZOLC"))); }},
        {QStringLiteral("HIS"), QStringLiteral("Hisse Oranı"), 221.0, 16, false, {}},
        {QStringLiteral("MUAF"), QStringLiteral("Muaf"), 237.5, 10, false, [](const ListRow& r) { return exemptionWord(r.text(QStringLiteral("MUAF"))); }},
    };
}

report::PageModel TQRARLIST::render(db::Connection& connection, const ListStatement& statement) const
{
    return renderPrintedList(list_, connection, statement);
}

} // namespace property
