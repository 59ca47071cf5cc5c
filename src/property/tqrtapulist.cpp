/*
 * Describes the title-deed list and prints it through renderPrintedList with no extra row
 * function. The year appears only in the heading line and does not filter anything here, so the
 * statement has to be built for the same year. Kind, name and area are turned into printed text by
 * the column functions, and the other columns have none.
 */
#include "property/tqrtapulist.h"

#include "property/property_list_filters.h"
#include "property/property_list_model.h"

namespace property {

TQRTAPULIST::TQRTAPULIST(const report::HeaderInfo& header, const QString& year)
{
    list_.header = header;
    list_.title = title();
    list_.page = report::PageSetup::a4Landscape();
    list_.headerLines = {{QStringLiteral("Yılı"), year}};
    list_.userLine = true;
    // BILGI is only the column's key: its text is put together from TUR, ADI, SOYADI and KURUM, so
    // the statement must deliver those four. The columns end at 230 + 22 = 252, and a left edge
    // again allows 0.5 after the column before it, as in 16.5 + 40 + 0.5 = 57.
    list_.columns = {
        {QStringLiteral("MUKNO"), QStringLiteral("Mükellef No"), 0, 16, true, {}},
        {QStringLiteral("BILGI"), QStringLiteral("Adı Soyadı"), 16.5, 40, false, [](const ListRow& r) { return titleDeedName(r.text(QStringLiteral("TUR")), r.text(QStringLiteral("ADI")), r.text(QStringLiteral("SOYADI")), r.text(QStringLiteral("KURUM"))); }},
        {QStringLiteral("EMTUR"), QStringLiteral("Türü"), 57.0, 10, false, [](const ListRow& r) { return kindWord(r.text(QStringLiteral("EMTUR"))); }},
        {QStringLiteral("MAHALLE"), QStringLiteral("Mahalle"), 67.5, 26, false, {}},
        {QStringLiteral("CADDE"), QStringLiteral("Cadde/Sokak"), 94.0, 28, false, {}},
        {QStringLiteral("APT"), QStringLiteral("Apartman"), 122.5, 22, false, {}},
        {QStringLiteral("KD"), QStringLiteral("Kapı Daire"), 145.0, 14, false, {}},
        {QStringLiteral("PAFTA"), QStringLiteral("Pafta"), 159.5, 16, false, {}},
        {QStringLiteral("ADA"), QStringLiteral("Ada"), 176.0, 14, false, {}},
        {QStringLiteral("PARSEL"), QStringLiteral("Parsel"), 190.5, 14, false, {}},
        {QStringLiteral("CILT"), QStringLiteral("Cilt"), 205.0, 12, false, {}},
        {QStringLiteral("SAYFA"), QStringLiteral("Sayfa"), 217.5, 12, false, {}},
        {QStringLiteral("YUZOLC"), QStringLiteral("Yüzölçümü m2"), 230.0, 22, true, [](const ListRow& r) { return areaText(r.value(QStringLiteral("YUZOLC"))); }},
    };
}

report::PageModel TQRTAPULIST::render(db::Connection& connection, const ListStatement& statement) const
{
    return renderPrintedList(list_, connection, statement);
}

} // namespace property
