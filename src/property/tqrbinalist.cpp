/*
 * Prints the building list and adds a value computed outside the statement, the minimum value of a
 * building. The constructor fixes page, heading and columns; render then hands renderPrintedList
 * the function from rowCompleter, which writes ASGARI into a row for the last column to read. The
 * year in the heading and the year of the valuation arrive separately, so the caller has to give
 * the constructor and render the same one.
 */
#include "property/tqrbinalist.h"

#include "property/property_list_filters.h"
#include "property/property_list_model.h"
#include "property/property_list_valuation.h"

namespace property {

TQRBINALIST::TQRBINALIST(const report::HeaderInfo& header, const QString& year)
{
    list_.header = header;
    list_.title = title();
    list_.page = report::PageSetup::a4Landscape();
    list_.headerLines = {{QStringLiteral("Vergi Yılı"), year}};
    list_.userLine = true;
    // The last column ends at 249.5 + 16 = 265.5, which leaves little of the landscape width for a
    // further one. ASGARI must keep the key that rowCompleter sets, or the column loses its value.
    list_.columns = {
        {QStringLiteral("MUKNO"), QStringLiteral("Mükellef No"), 0, 12, true, {}},
        {QStringLiteral("ADSOY"), QStringLiteral("Adı Soyadı"), 12.5, 30, false, {}},
        {QStringLiteral("MAHALLE"), QStringLiteral("Mahalle"), 43.0, 20, false, {}},
        {QStringLiteral("CADDE"), QStringLiteral("Cadde/Sokak"), 63.5, 20, false, {}},
        {QStringLiteral("PAFTA"), QStringLiteral("Pafta"), 84.0, 9, false, {}},
        {QStringLiteral("ADA"), QStringLiteral("Ada"), 93.5, 8, false, {}},
        {QStringLiteral("PARSEL"), QStringLiteral("Parsel"), 102.0, 8, false, {}},
        {QStringLiteral("CILT"), QStringLiteral("Cilt"), 110.5, 7, false, {}},
        {QStringLiteral("SAYFA"), QStringLiteral("Sayfa"), 118.0, 7, false, {}},
        {QStringLiteral("ITUR"), QStringLiteral("İnşaat Türü"), 125.5, 17, false, {}},
        {QStringLiteral("ISINIF"), QStringLiteral("İnşaat Sınıfı"), 143.0, 13, false, {}},
        {QStringLiteral("KULSEK"), QStringLiteral("Kullanım Şekli"), 156.5, 17, false, {}},
        {QStringLiteral("ARM2"), QStringLiteral("Arsa m2"), 174.0, 13, true, [](const ListRow& r) { return areaText(r.value(QStringLiteral("ARM2"))); }},
        {QStringLiteral("BYUZ"), QStringLiteral("Bina m2"), 187.5, 13, true, [](const ListRow& r) { return areaText(r.value(QStringLiteral("BYUZ"))); }},
        {QStringLiteral("BNPAY"), QStringLiteral("Bina Payı Oranı"), 201.0, 13, false, {}},
        {QStringLiteral("HIS"), QStringLiteral("Hisse Oranı"), 214.5, 11, false, {}},
        {QStringLiteral("KAL"), QStringLiteral("Kalo- rifer"), 226.0, 7, false, [](const ListRow& r) { return presenceWord(r.text(QStringLiteral("KAL"))); }},
        {QStringLiteral("ASAN"), QStringLiteral("Asan- Sör"), 233.5, 7, false, [](const ListRow& r) { return presenceWord(r.text(QStringLiteral("ASAN"))); }},
        {QStringLiteral("MUAF"), QStringLiteral("Muaf"), 241.0, 8, false, [](const ListRow& r) { return exemptionWord(r.text(QStringLiteral("MUAF"))); }},
        {QStringLiteral("ASGARI"), QStringLiteral("Asgari Beyan"), 249.5, 16, true, [](const ListRow& r) { return r.text(QStringLiteral("ASGARI")); }},
    };
}

report::PageModel TQRBINALIST::render(db::Connection& connection, const ListStatement& statement, int taxYear) const
{
    return renderPrintedList(list_, connection, statement, rowCompleter(connection, taxYear));
}

std::function<void(ListRow&)> TQRBINALIST::rowCompleter(db::Connection& connection, int taxYear) const
{
    const std::shared_ptr<BuildingValuation> valuation = makeBuildingValuation(connection, taxYear);
    // Without a valuation the result is an empty std::function. Code that calls it directly must
    // test it first, because calling an empty one throws.
    if (!valuation) return {};
    // The shared pointer is captured by value, so the valuation lives as long as the function
    // does, even after rowCompleter has returned. The statement must deliver EMHARNO as well as
    // MUKNO, although no column prints it, because both go into the lookup.
    return [valuation](ListRow& r) {
        const std::optional<Money> value =
            valuation->minimumValue(r.integer(QStringLiteral("MUKNO")), r.integer(QStringLiteral("EMHARNO")));
        // A building that cannot be valued prints nothing rather than a made-up zero.
        if (value) r.set(QStringLiteral("ASGARI"), value->toDisplay());
    };
}

} // namespace property
