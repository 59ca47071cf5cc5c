/*
 * Lays out and prints the register statistics on a portrait page. The constructor writes the
 * totals into the title band as fixed labels and builds the detail band with fields, while render
 * only feeds one row per neighbourhood. Totals and lines therefore come from two separate
 * arguments, and the caller must pass the same statistics to both. Other totals need a new object,
 * since render does not touch the box.
 */
#include "property/tqristat.h"

#include "platform/report/renderer.h"
#include "property/property_list_statement.h"
#include "property/property_list_statistics.h"

namespace property {

namespace {

constexpr double kRowMm = 4.5;

// The counts printed as the neighbourhood lines print them.
QString countWithDecimals(qint64 n)
{
    // The decimals are only text put after the whole number, so a count of 7 ends in "7,00" and
    // nothing is rounded.
    return countText(n) + QStringLiteral(",00");
}

} // namespace

TQRISTAT::TQRISTAT(const report::HeaderInfo& header, const PropertyStatistics& s)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    // This order is a contract with render, which passes its values by position: the name first,
    // then properties, buildings, plots and fields.
    layout_.fields = {QStringLiteral("MAHALLE"), QStringLiteral("ZERPA"), QStringLiteral("BINA"), QStringLiteral("ARSA"),
                      QStringLiteral("ARAZI")};
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);

    QFont bold = report::defaultFont();
    bold.setBold(true);
    const double width = layout_.page.bodyWidthMm();

    Band box(44);
    box.add(Item::label(QRectF(0, 1, 25, 5), QStringLiteral("KURUMU :"), bold));
    box.add(Item::label(QRectF(26, 1, width - 26, 5), header.institution, bold).named(QStringLiteral("QRKURUM")));
    box.add(Item::frame(QRectF(0, 8, width, 34), 0.3));
    // Both arrays share one unnamed struct and must stay equally long, because the loop below
    // reads left[i] and right[i] together. The name identifies the value item, not the caption.
    const struct {
        const char* caption;
        const char* name;
        QString value;
    } left[] = {{"Mükellef Sayısı", "STMUKSAY", countText(s.taxpayers)},
                {"Zerpa Sayısı", "STZERPA", countText(s.properties)},
                {"Bina Sayısı", "STBINA", countText(s.buildings)},
                {"Arsa Sayısı", "STARSA", countText(s.plots)},
                {"Arazi Sayısı", "STARAZI", countText(s.fields)}},
      right[] = {{"Kaloriferli Bina Sayısı", "STKAL", countText(s.heatedBuildings)},
                 {"Asansörlü Bina Sayısı", "STASAN", countText(s.liftBuildings)},
                 {"Toplam Bina Arsa M2", "STBINAM2", areaText(s.buildingLandArea)},
                 {"Toplam Arsa Yüzölçümü", "STARSAM2", areaText(s.plotArea)},
                 {"Toplam Arazi Yüzölçümü", "STARAZIM2", areaText(s.fieldArea)}};
    const double half = width / 2;
    for (int i = 0; i < 5; ++i) {
        // Lines stand 6 apart from 10 on, so the fifth starts at 34 and ends at 39, inside the
        // frame that closes at 8 + 34 = 42. A sixth line would need a taller frame and band.
        const double y = 10 + i * 6;
        box.add(Item::label(QRectF(2, y, 45, 5), QString::fromUtf8(left[i].caption) + QStringLiteral(" :")));
        // Right-aligned values end 2 short of their half: 48 + (half - 50) gives half - 2 here,
        // and the right-hand one ends at width - 2.
        box.add(Item::label(QRectF(48, y, half - 50, 5), left[i].value, bold, Qt::AlignRight | Qt::AlignVCenter)
                    .named(QString::fromUtf8(left[i].name)));
        box.add(Item::label(QRectF(half + 2, y, 50, 5), QString::fromUtf8(right[i].caption) + QStringLiteral(" :")));
        box.add(Item::label(QRectF(half + 53, y, half - 55, 5), right[i].value, bold, Qt::AlignRight | Qt::AlignVCenter)
                    .named(QString::fromUtf8(right[i].name)));
    }
    layout_.title = box;

    Band heads(12);
    heads.add(Item::label(QRectF(0, 0, width, 5), QStringLiteral("MAHALLE İSTATİSTİKLERİ"), bold));
    heads.add(Item::frame(QRectF(0, 6, width, 5.5), 0.3));
    heads.add(Item::label(QRectF(1, 6, 80, 5.5), QStringLiteral("MAHALLESİ"), bold));
    const char* counts[] = {"Zerpa", "Bina", "Arsa", "Arazi"};
    for (int i = 0; i < 4; ++i)
        heads.add(Item::label(QRectF(85 + i * 25, 6, 24, 5.5), QString::fromUtf8(counts[i]), bold,
                              Qt::AlignRight | Qt::AlignVCenter));
    layout_.columnHeader = heads;

    Band detail(kRowMm);
    detail.add(Item::field(QRectF(1, 0, 80, kRowMm), QStringLiteral("MAHALLE")).named(QStringLiteral("MAHALLE")));
    for (int i = 0; i < 4; ++i) {
        // Index 0 is the neighbourhood name, so the counts start at 1. Their places, 85 + i * 25,
        // must match those of the headings above, or the numbers drift away from their titles.
        const QString field = layout_.fields[i + 1];
        detail.add(Item::field(QRectF(85 + i * 25, 0, 24, kRowMm), field, report::defaultFont(),
                               Qt::AlignRight | Qt::AlignVCenter)
                       .named(field));
    }
    layout_.detail = detail;

    Band summary(8);
    summary.add(Item::label(QRectF(0, 2, 15, 5), QStringLiteral("User:"), bold));
    summary.add(Item::label(QRectF(16, 2, 100, 5), header.user, bold).named(QStringLiteral("lbluser")));
    layout_.summary = summary;
}

report::PageModel TQRISTAT::render(const PropertyStatistics& s) const
{
    report::Renderer renderer(layout_);
    // Without neighbourhoods no row is added, and the totals in the title band do not depend on
    // that.
    for (const PropertyStatistics::Neighbourhood& n : s.neighbourhoods)
        renderer.addRow({n.MAHALLE, countWithDecimals(n.properties), countWithDecimals(n.buildings),
                         countWithDecimals(n.plots), countWithDecimals(n.fields)});
    return renderer.finish();
}

} // namespace property
