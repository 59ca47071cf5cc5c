/*
 * Describes the list of properties without a declaration and prints it through renderPrintedList.
 * The year given to the constructor is heading text only; the choice of rows rests with the
 * statement passed to render, so the caller must build both for the same year.
 */
#include "property/tqrbyelist.h"

#include "property/property_list_filters.h"
#include "property/property_list_model.h"

namespace property {

TQRBYELIST::TQRBYELIST(const report::HeaderInfo& header, const QString& year)
{
    list_.header = header;
    list_.title = title();
    list_.page = report::PageSetup::a4Portrait();
    list_.headerLines = {{QStringLiteral("Beyan Dönemi"), year}};
    list_.userLine = false;
    // YUZOLC is rounded to a whole number before it is formatted, so 250.6 prints as 251, without
    // the decimals that areaText is there for elsewhere.
    list_.columns = {
        {QStringLiteral("EMTUR"), QStringLiteral("Türü"), 0, 10, false, [](const ListRow& r) { return kindWord(r.text(QStringLiteral("EMTUR"))); }},
        {QStringLiteral("MUKNO"), QStringLiteral("Mükellef No"), 10.5, 16, true, {}},
        {QStringLiteral("ADSOY"), QStringLiteral("Adı Soyadı"), 27.0, 45, false, {}},
        {QStringLiteral("EMHARNO"), QStringLiteral("Zerpa No"), 72.5, 15, true, {}},
        {QStringLiteral("YUZOLC"), QStringLiteral("Yüzölçümü"), 88.0, 17, true, [](const ListRow& r) { return countText(qRound64(r.value(QStringLiteral("YUZOLC")).toDouble())); }},
        {QStringLiteral("PAFADA"), QStringLiteral(" AÇIKLAMA BİLGİSİ"), 105.5, 75, false, {}},
    };
}

report::PageModel TQRBYELIST::render(db::Connection& connection, const ListStatement& statement) const
{
    return renderPrintedList(list_, connection, statement);
}

} // namespace property
