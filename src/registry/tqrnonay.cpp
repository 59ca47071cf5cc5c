/*
 * Prints the answer of an identity query as one form, with a section for the identity, one for the
 * address and a field for an address error. Two static tables pair each caption with the names of
 * its values, and the constructor turns them into labels and expressions placed from top to
 * bottom. The layout itself holds no person's data: render fills a copy with the values as
 * parameters, and the expressions look them up by name.
 */
#include "registry/tqrnonay.h"

#include "platform/report/renderer.h"
#include "registry/identity_query.h"

namespace registry {

namespace {

constexpr double kRowMm = 7;
constexpr double kCaptionWidthMm = 50;
// Captions take 0 to 50 mm, the colon the 5 mm after them, and the value starts here and runs to
// the right edge.
constexpr double kValueXMm = 55;

QString joined(const report::RenderContext& ctx, const QStringList& names)
{
    // First name and surname read as one name; any other pair is "code / name".
    const QString separator = names == QStringList{QStringLiteral("ADI"), QStringLiteral("SOYADI")} ? QStringLiteral(" ")
                                                                                                     : QStringLiteral(" / ");
    QStringList parts;
    for (const QString& n : names) parts << ctx.parameter(n).toString();
    // When all parts are empty the result is empty, so no lone separator is printed. One filled
    // part is enough to keep it: 12 and 5 give "12 / 5", 12 and an empty part give "12 / ".
    bool any = false;
    for (const QString& p : parts) any = any || !p.isEmpty();
    return any ? parts.join(separator) : QString();
}

} // namespace

// Each row is a caption with one or two value names. The names are the keys under which render
// stores the parameters, and the first one also names the printed item. The list is built at the
// first call and shared afterwards.
const QList<TQRNONAY::Row>& TQRNONAY::identityRows()
{
    static const QList<Row> rows = {
        {QStringLiteral("T.C.Kimlik No"), {QStringLiteral("TCKNO")}},
        {QStringLiteral("Adı Soyadı"), {QStringLiteral("ADI"), QStringLiteral("SOYADI")}},
        {QStringLiteral("Baba Adı"), {QStringLiteral("BABA")}},
        {QStringLiteral("Ana Adı"), {QStringLiteral("ANA")}},
        {QStringLiteral("Doğum Tarihi"), {QStringLiteral("DTAR")}},
        {QStringLiteral("Doğum Yeri"), {QStringLiteral("DYER")}},
        {QStringLiteral("Cinsiyeti"), {QStringLiteral("CINSIYET")}},
        {QStringLiteral("Medeni Hali"), {QStringLiteral("MEDENIHAL")}},
        {QStringLiteral("Aile / Birey Sıra No"), {QStringLiteral("AILE"), QStringLiteral("SIRA")}},
        {QStringLiteral("Mahalle / Köy"), {QStringLiteral("MAH")}},
        {QStringLiteral("Cilt No"), {QStringLiteral("CILT")}},
        {QStringLiteral("İlkodu / İli"), {QStringLiteral("ILKOD"), QStringLiteral("ILADI")}},
        {QStringLiteral("İlçe Kodu / lçesi "), {QStringLiteral("ILCEKOD"), QStringLiteral("ILCEADI")}},
    };
    return rows;
}

const QList<TQRNONAY::Row>& TQRNONAY::addressRows()
{
    static const QList<Row> rows = {
        {QStringLiteral("İli"), {QStringLiteral("EIL"), QStringLiteral("EILADI")}},
        {QStringLiteral("İlçesi"), {QStringLiteral("EILCE"), QStringLiteral("EILCEADI")}},
        {QStringLiteral("Beldesi"), {QStringLiteral("BELDEKOD"), QStringLiteral("BELDEADI")}},
        {QStringLiteral("Köyü"), {QStringLiteral("KOY")}},
        {QStringLiteral("Mahallesi"), {QStringLiteral("MAHKOD"), QStringLiteral("EMAH")}},
        {QStringLiteral("Cadde / Sokak"), {QStringLiteral("CADKOD"), QStringLiteral("ECAD")}},
        {QStringLiteral("Dış Kapı / İç Kapı"), {QStringLiteral("EKAPI"), QStringLiteral("EDAIRE")}},
    };
    return rows;
}

TQRNONAY::TQRNONAY(const report::HeaderInfo& header)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);

    QFont heading = report::defaultFont();
    heading.setPointSizeF(11);
    heading.setBold(true);
    QFont caption = report::defaultFont();
    caption.setPointSizeF(10);
    caption.setBold(true);
    QFont value = report::defaultFont();
    value.setPointSizeF(10);
    const double width = layout_.page.bodyWidthMm();

    report::Band band;
    // The running top edge in millimetres, moved on by addSection. The first section starts at 4,
    // its rows at 14, and 13 rows of 7 mm end at 105; with the gap of 6 the second starts at 111,
    // and its 7 rows run from 121 to 170, leaving y at 176.
    double y = 4;
    const auto addSection = [&](const QString& title, const QList<Row>& rows) {
        band.add(Item::label(QRectF(0, y, width, 8), title, heading, Qt::AlignLeft | Qt::AlignVCenter).named(title));
        band.add(Item::line(QPointF(0, y + 8), QPointF(width, y + 8), 0.3));
        y += 10;
        for (const Row& row : rows) {
            band.add(Item::label(QRectF(0, y, kCaptionWidthMm, kRowMm), row.caption, caption));
            band.add(Item::label(QRectF(kCaptionWidthMm, y, kValueXMm - kCaptionWidthMm, kRowMm), QStringLiteral(":"),
                                 caption));
            // The expression is evaluated at rendering, long after this loop, so it keeps its own
            // copy of the names. The list must not be empty, since its first entry names the item.
            const QStringList names = row.values;
            band.add(Item::expression(QRectF(kValueXMm, y, width - kValueXMm, kRowMm),
                                      [names](const report::RenderContext& ctx) { return joined(ctx, names); }, value)
                         .named(names.first()));
            y += kRowMm;
        }
        y += 6;
    };
    addSection(QStringLiteral("KİMLİK BİLGİLERİ"), identityRows());
    addSection(QStringLiteral("ADRES BİLGİLERİ"), addressRows());
    QFont error = value;
    error.setBold(true);
    // Steps back into the gap left by the last section: with y at 176 the text starts at 172, 2 mm
    // below the last row, and has two row heights for wrapping.
    band.add(Item::parameter(QRectF(0, y - 4, width, kRowMm * 2), QStringLiteral("ADRESHATA"), error)
                 .named(QStringLiteral("ADRESHATA"))
                 .wrapped());
    // Must cover the error field as well: 172 + 14 + 2 gives 188 mm. A new row in either table
    // raises this by itself, so the page height has to be watched.
    band.heightMm = y - 4 + kRowMm * 2 + 2;
    // The whole form sits in the title band, because render adds no detail rows.
    layout_.title = band;
}

report::PageModel TQRNONAY::render(const IdentityResult& result) const
{
    // Works on a copy, so that this method can stay const and values from one result do not remain
    // for the next.
    report::Layout layout = layout_;
    // Fills the parameters before the renderer is built. A name used in the row tables but absent
    // from identityValueNames() would get no value here.
    for (const QString& name : identityValueNames()) layout.parameters.insert(name, identityValue(result, name));
    report::Renderer renderer(layout);
    return renderer.finish();
}

} // namespace registry
