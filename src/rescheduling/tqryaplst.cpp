/*
 * Prints the working rows of a restructuring with their grand totals and the chosen payment
 * option. The constructor fixes everything that comes from the print head, including the totals,
 * which are taken over ready-made and not added up from the rows. render() then adds the rows to
 * that layout. The caller therefore has to pass rows that belong to the same calculation as the
 * head, or the total line will not agree with the list above it.
 */
#include "rescheduling/tqryaplst.h"

#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"

namespace rescheduling {

namespace {

// Two text columns come first, then six amounts. The constructor reaches the amounts by skipping
// two entries, and render() passes its values in this same order, so a new column affects both.
const report::ListColumn kColumns[] = {
    {"TARIH", "Tahakkuk Tarihi", 0, 18, false},      {"ACIK", "Açıklama", 18.5, 49, false},
    {"ANABORC", "Borç Tutarı", 68, 20, true},        {"GEC", "Gecikme Bedeli", 88.5, 20, true},
    {"TOPLAM", "Eski Borç Tutarı", 109, 20, true},   {"TEFETUT", "Tefe/Tüfe Farkı", 129.5, 20, true},
    {"TUT2", "Katsayı Farkı", 150, 20, true},        {"TUT3", "Yeni Borç Tutarı", 170.5, 19.5, true},
};

constexpr double kRowMm = 4.5;

} // namespace

// Any TUR other than "1" or "2", an empty one included, gets the general title without a debt
// kind.
QString TQRYAPLST::title(const QString& TUR, const QString& lawNo)
{
    if (TUR == QLatin1String("1")) return lawNo + QStringLiteral(" S.K. SU BORÇLARI  YAPILANDIRMA LİSTESİ");
    if (TUR == QLatin1String("2")) return lawNo + QStringLiteral(" S.K. ZERPA BORÇLARI  YAPILANDIRMA LİSTESİ");
    return lawNo + QStringLiteral(" S.K. BORÇ YAPILANDIRMA LİSTESİ");
}

// The cash flag is kept because TEFETUT is worked out per row in render(), where the print head is
// no longer at hand.
TQRYAPLST::TQRYAPLST(const report::HeaderInfo& header, const RestructuringPrintHead& head) : cash_(head.cash)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title(head.TUR, head.lawNo);
    report::addColumnFields(layout_, kColumns);
    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    const double width = layout_.page.bodyWidthMm();

    Band top = report::standardPageHeader(header, layout_.documentTitle, layout_.page);
    const double y = report::kStandardHeaderHeightMm + 1;
    const QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("Mükelef/Sicil No:"), head.STABNO},
        {QStringLiteral("Adı ve Soyadı....:"), head.STBILGI},
        {QStringLiteral("Adresi.................:"), head.STMAH + QLatin1Char(' ') + head.STCAD},
        {QStringLiteral("İşlem Tarihi ... :"), head.ETAR},
    };
    for (int i = 0; i < lines.size(); ++i) {
        top.add(Item::label(QRectF(0, y + i * 5, 32, 5), lines[i].first, bold));
        top.add(Item::label(QRectF(33, y + i * 5, 150, 5), lines[i].second).named("HEAD" + QString::number(i)));
    }
    // The band must grow to cover the lines added below the standard header: 1 of space, four
    // lines of 5 and 1 more, so 22 above the standard height.
    top.heightMm = y + lines.size() * 5 + 1;
    layout_.pageHeader = top;

    layout_.columnHeader = report::columnHeadings(kColumns, 9, 1, 7.5, width, small);
    layout_.detail = report::columnRow(kColumns, kRowMm, small);

    Band summary(40);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(18.5, 1, 49, 5), QStringLiteral("Genel Toplam"), bold,
                            Qt::AlignRight | Qt::AlignVCenter));
    // Same order as the amount columns, since entry i is printed under kColumns[i + 2]: STANA
    // under ANABORC, STTEFE under TEFETUT, STYENI under TUT3.
    const Money totals[] = {head.totals.STANA,  head.totals.STGEC,     head.totals.STTOPLAM,
                            head.totals.STTEFE, head.totals.STKATSAYI, head.totals.STYENI};
    for (int i = 0; i < 6; ++i) {
        const report::ListColumn& c = kColumns[i + 2];
        summary.add(Item::label(QRectF(c.x, 1, c.width, 5), totals[i].toDisplay(), small,
                                Qt::AlignRight | Qt::AlignVCenter)
                        .named(QString("ST") + c.field));
    }
    // For cash the coefficient and the instalment amount are blanked but their captions stay, so
    // the lines below keep their places.
    const QList<std::pair<QString, QString>> option = {
        {QStringLiteral("Taksit Sayısı .....:"), head.optionItem},
        {QStringLiteral("Taksit Katsayısı:"), head.cash ? QString() : head.STKAT},
        {QStringLiteral("Toplam Borç :"), head.STYAPTUT},
        {QStringLiteral("Taksit Tutarı :"), head.cash ? QString() : head.STTAKTUT},
    };
    // The four lines start at 8, 13, 18 and 23 and end at 28, just clear of the credit line at 30.
    // A fifth would run into it.
    for (int i = 0; i < option.size(); ++i) {
        summary.add(Item::label(QRectF(0, 8 + i * 5, 32, 5), option[i].first, bold));
        summary.add(Item::label(QRectF(33, 8 + i * 5, 60, 5), option[i].second).named("OPT" + QString::number(i)));
    }
    summary.add(Item::label(QRectF(110, 8, 80, 5), QStringLiteral("Düzenleyen......: ") + head.EDUZ));
    summary.add(Item::label(QRectF(110, 13, 80, 5), QStringLiteral("Kull: ") + head.userFullName));
    summary.add(Item::label(QRectF(0, 30, width, 5), kMakerCredit, small, Qt::AlignRight | Qt::AlignVCenter));
    layout_.summary = summary;
}

report::PageModel TQRYAPLST::render(const QList<WorkingRow>& rows) const
{
    report::Renderer renderer(layout_);
    // ANABORC, TOPLAM and TEFETUT are computed by the row, the last one depending on the cash
    // flag. Money is passed as integer units.
    for (const WorkingRow& r : rows)
        renderer.addRow({r.TARIH, r.ACIK, r.ANABORC().units(), r.GEC.units(), r.TOPLAM().units(),
                         r.TEFETUT(cash_).units(), r.TUT2.units(), r.TUT3.units()});
    return renderer.finish();
}

} // namespace rescheduling
