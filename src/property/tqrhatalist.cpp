/*
 * Prints the error list, whose main column is worked out while printing. The constructor describes
 * the page, and render gives renderPrintedList a function that checks a row's values and stores
 * the resulting text under HATA, where the last column picks it up.
 */
#include "property/tqrhatalist.h"

#include "property/property_list_filters.h"
#include "property/property_list_checks.h"
#include "property/property_list_model.h"

namespace property {

TQRHATALIST::TQRHATALIST(const report::HeaderInfo& header)
{
    list_.header = header;
    list_.title = title();
    list_.page = report::PageSetup::a4Landscape();
    list_.headerLines = {};
    list_.userLine = false;
    list_.columns = {
        {QStringLiteral("EMTUR"), QStringLiteral("Türü"), 0, 12, false, [](const ListRow& r) { return kindWord(r.text(QStringLiteral("EMTUR"))); }},
        {QStringLiteral("MUKNO"), QStringLiteral("Mükellef No"), 12.5, 18, true, {}},
        {QStringLiteral("ADSOY"), QStringLiteral("Adı Soyadı"), 31.0, 50, false, {}},
        {QStringLiteral("EMHARNO"), QStringLiteral("Zerpa No"), 81.5, 18, true, {}},
        {QStringLiteral("HATA"), QStringLiteral("HATA AÇIKLAMA BİLGİSİ"), 100.0, 165, false, {}},
    };
}

report::PageModel TQRHATALIST::render(db::Connection& connection, const ListStatement& statement, int currentYear) const
{
    // The year is captured by value, so all rows are checked against the same one. A HATA value
    // the row already has is replaced.
    return renderPrintedList(list_, connection, statement, [currentYear](ListRow& r) {
        r.set(QStringLiteral("HATA"), errorText(ErrorCheckValues::of(r), currentYear));
    });
}

} // namespace property
