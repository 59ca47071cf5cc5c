/*
 * Builds one grouped list layout in the constructor and keeps it in layout_; each render() call
 * then runs a fresh Renderer over it. Rows travel as plain value lists: values() flattens a row in
 * the order of layout_.fields, and the items, sums and group key refer to the values by field
 * name. Rows are passed on in the order given, without sorting, so the caller keeps the rows of
 * one group together. The demo rows depend on their index alone and come already grouped.
 */
#include "platform/report/sample_list_report.h"

#include "platform/report/renderer.h"

namespace report {

namespace {

// Column places across the 190 mm body, shared by heads, rows and totals.
constexpr double kCode = 0, kCodeW = 25;
// Each column starts 1 mm after the one before it ends: the code ends at 0 + 25 = 25 and the name
// starts at 26, the name ends at 106 and the year starts at 107. The last column ends at 156 + 32
// = 188, inside the body.
constexpr double kName = 26, kNameW = 80;
constexpr double kYear = 107, kYearW = 15;
constexpr double kAmount = 123, kAmountW = 32;
constexpr double kCharge = 156, kChargeW = 32;

} // namespace

SampleListReport::SampleListReport(const HeaderInfo& header)
{
    const QString title = QStringLiteral("MAHALLE BAZINDA TAHAKKUK LİSTESİ");
    layout_.page = PageSetup::a4Portrait();
    layout_.documentTitle = title;
    // The order is a contract with values(), which returns its list in the same order: a field
    // added or moved here must be added or moved there too.
    layout_.fields = {"MAHALLE", "SICNO", "ADSOY", "YIL", "TUTAR", "GEC"};

    const double width = layout_.page.bodyWidthMm();
    QFont bold = defaultFont();
    bold.setBold(true);
    const QFont plain = defaultFont();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto center = Qt::AlignCenter;

    layout_.pageHeader = standardPageHeader(header, title, layout_.page);

    Band titleBand(8);
    titleBand.add(Item::label(QRectF(0, 1, width, 6),
                              QStringLiteral("Listede her mahallenin tahakkukları ve gecikme bedelleri toplanır."),
                              plain, center)
                      .named("ACIKLAMA"));
    layout_.title = titleBand;

    Band heads(9);
    heads.add(Item::frame(QRectF(0, 1, width, 7), 0.3));
    heads.add(Item::label(QRectF(kCode, 1, kCodeW, 7), QStringLiteral("Sicil No"), bold, center));
    heads.add(Item::label(QRectF(kName, 1, kNameW, 7), QStringLiteral("Adı Soyadı"), bold, center));
    heads.add(Item::label(QRectF(kYear, 1, kYearW, 7), QStringLiteral("Yıl"), bold, center));
    heads.add(Item::label(QRectF(kAmount, 1, kAmountW, 7), QStringLiteral("Tahakkuk Tutarı"), bold, center));
    heads.add(Item::label(QRectF(kCharge, 1, kChargeW, 7), QStringLiteral("Gecikme Bedeli"), bold, center));
    layout_.columnHeader = heads;

    Group quarter;
    quarter.keyFields = {"MAHALLE"};
    quarter.repeatHeaderOnNewPage = true;
    Band groupHead(7);
    groupHead.add(Item::expression(
                      QRectF(0, 1, width, 6),
                      [](const RenderContext& c) { return QStringLiteral("Mahalle: ") + c.value("MAHALLE").toString(); },
                      bold)
                      .named("GRPBAS"));
    quarter.header = groupHead;
    Band groupFoot(8);
    // The rule starts at the amount column, so it stands over the two sums and not over the count
    // on the left.
    groupFoot.add(Item::line(QPointF(kAmount, 0.5), QPointF(width, 0.5), 0.2));
    groupFoot.add(Item::count(QRectF(kName, 1, kNameW, 6), QStringLiteral("Mahalle Toplamı (%1 kayıt)"), bold,
                              Qt::AlignLeft | Qt::AlignVCenter)
                      .named("GRPSAY"));
    groupFoot.add(Item::sum(QRectF(kAmount, 1, kAmountW, 6), "TUTAR", bold).named("GRPTUTAR"));
    groupFoot.add(Item::sum(QRectF(kCharge, 1, kChargeW, 6), "GEC", bold).named("GRPGEC"));
    quarter.footer = groupFoot;
    layout_.groups = {quarter};

    // The left edges of these items become the columns of the spreadsheet export: 0, 26, 107, 123
    // and 156. A right-aligned amount is placed by its right edge, 155 - 0.5 = 154.5, which is
    // still before 156, so it lands in the column that starts at 123.
    Band detail(kRowHeightMm);
    detail.add(Item::field(QRectF(kCode, 0, kCodeW, kRowHeightMm), "SICNO", plain).named("SICNO"));
    detail.add(Item::field(QRectF(kName, 0, kNameW, kRowHeightMm), "ADSOY", plain).named("ADSOY"));
    detail.add(Item::field(QRectF(kYear, 0, kYearW, kRowHeightMm), "YIL", plain, center).named("YIL"));
    detail.add(Item::amount(QRectF(kAmount, 0, kAmountW, kRowHeightMm), "TUTAR", plain, right).named("TUTAR"));
    detail.add(Item::amount(QRectF(kCharge, 0, kChargeW, kRowHeightMm), "GEC", plain, right).named("GEC"));
    layout_.detail = detail;

    Band summary(12);
    summary.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.4));
    summary.add(Item::count(QRectF(kName, 2, kNameW, 8), QStringLiteral("Genel Toplam (%1 kayıt)"), bold,
                            Qt::AlignLeft | Qt::AlignVCenter)
                    .named("TOPSAY"));
    summary.add(Item::sum(QRectF(kAmount, 2, kAmountW, 8), "TUTAR", bold).named("TOPTUTAR"));
    summary.add(Item::sum(QRectF(kCharge, 2, kChargeW, 8), "GEC", bold).named("TOPGEC"));
    layout_.summary = summary;

    Band footer(8);
    footer.add(Item::line(QPointF(0, 1), QPointF(width, 1), 0.2));
    footer.add(Item::pageNumber(QRectF(width - 50, 2, 50, 5), QStringLiteral("Sayfa No: %1 / %2"), plain, right)
                   .named("SAYFA"));
    layout_.pageFooter = footer;
}

QVariantList SampleListReport::values(const SampleListRow& row)
{
    return {row.quarter, row.code, row.name, row.year, row.amount, row.charge};
}

PageModel SampleListReport::render(const QList<SampleListRow>& rows) const
{
    Renderer renderer(layout_);
    for (const SampleListRow& row : rows)
        renderer.addRow(values(row));
    return renderer.finish();
}

// The index must not be negative, because the remainders pick list entries. Index 45 gives group
// "0003 İstiklal" (45 / 20 = 2), code "045" and year 2020.
SampleListRow SampleListReport::demoRow(int index)
{
    static const QStringList quarters = {"Çarşı", "Gülbahçe", "İstiklal", "Şehitler", "Ilıca", "Üçyol", "Öğretmenler"};
    static const QStringList first = {"Ayşe", "Çağrı", "Işıl", "Şükrü", "Gökhan", "İlknur", "Ömer", "Ülkü", "Doğan"};
    static const QStringList last = {"Yılmaz", "Öztürk", "Güneş", "Çelik", "Şahin", "Doğru", "İnce", "Ağaoğlu"};
    // A fixed linear congruential sequence: the same amounts on every run and machine.
    const quint64 mixed = quint64(index) * 6364136223846793005ULL + 1442695040888963407ULL;
    SampleListRow row;
    // The number in front keeps the group keys distinct when the seven names come round again:
    // index 0 gives "0001 Çarşı" and index 140 gives "0008 Çarşı".
    row.quarter = QStringLiteral("%1 %2").arg(index / 20 + 1, 4, 10, QLatin1Char('0')).arg(quarters.at((index / 20) % quarters.size()));
    row.code = QStringLiteral("%1").arg(index % 1000, 3, 10, QLatin1Char('0'));
    row.name = first.at(index % first.size()) + ' ' + last.at((index / first.size()) % last.size());
    row.year = 2020 + int(index % 5);
    // The upper bits are used because the low bits of such a sequence repeat after short periods.
    // The remainder counts kuruş, and times 100 makes it ten-thousandths: 1234567 becomes
    // 123456700, which is 12.345,67.
    row.amount = qint64((mixed >> 33) % 5000000) * 100; // up to 50.000,00 in whole kuruş
    row.charge = qint64((mixed >> 17) % 30000) * 100;
    return row;
}

QList<SampleListRow> SampleListReport::demoRows(int count)
{
    QList<SampleListRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(demoRow(i));
    return rows;
}

} // namespace report
