/*
 * Prints a debt sheet per taxpayer by means of one report group. The group header is the top of
 * the sheet, and each row carries the taxpayer's head values in front of its own line values, so
 * the header can be filled from the row that opens the group. A counter raised by addSheet() is
 * the group key. A run goes from begin() through any number of addSheet() calls to finish(), and
 * it is opened on demand if begin() was not called.
 */
#include "debts/tqrihbaryaz.h"

namespace debts {

namespace {
constexpr double kRowMm = 4.5;
} // namespace

TQRIHBARYAZ::TQRIHBARYAZ(const QString& institution)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    // The first four fields belong to the sheet and repeat on each of its rows; the last four
    // belong to the line. addSheet() joins its two value lists in this order.
    layout_.fields << "SHEET" << "MUKNO" << "BILGI" << "SHEETTOPLAM" << "SIRA" << "TARIH" << "ACK" << "TOPLAM";
    const double width = layout_.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);

    Band sheet(42);
    sheet.add(Item::label(QRectF(0, 2, width, 6), institution, bold, Qt::AlignCenter).named("QRKURUM"));
    sheet.add(Item::label(QRectF(0, 8, width, 6), title(), bold, Qt::AlignCenter));
    sheet.add(Item::label(QRectF(0, 16, 35, 5), QStringLiteral("Mükellef No:")));
    sheet.add(Item::field(QRectF(36, 16, 40, 5), "MUKNO").named("MUKNO"));
    sheet.add(Item::label(QRectF(0, 21, 35, 5), QStringLiteral("Adı ve Soyadı....:")));
    sheet.add(Item::field(QRectF(36, 21, 100, 5), "BILGI").named("BILGI"));
    sheet.add(Item::label(QRectF(0, 26, 35, 5), QStringLiteral("Adresi................:")));
    sheet.add(Item::label(QRectF(120, 26, 30, 5), QStringLiteral("Topkam Borç :")));
    sheet.add(Item::amount(QRectF(150, 26, 40, 5), "SHEETTOPLAM").named("SHEETTOPLAM"));
    // The heads fill 32 to 41, leaving 1 mm of the 42 mm band before the first line.
    sheet.add(Item::frame(QRectF(0, 32, width, 9), 0.3));
    sheet.add(Item::label(QRectF(12, 32, 30, 9), QStringLiteral("Tahakkuk Tarihi"), bold, Qt::AlignCenter));
    sheet.add(Item::label(QRectF(45, 32, 100, 9), QStringLiteral("Açıklama"), bold, Qt::AlignCenter));
    sheet.add(Item::label(QRectF(150, 32, 40, 4.5), QStringLiteral("Borç"), bold, Qt::AlignCenter));
    sheet.add(Item::label(QRectF(150, 36.5, 40, 4.5), QStringLiteral("Tutarı"), bold, Qt::AlignCenter));
    report::Group group;
    // Grouping by the counter and not by "MUKNO" keeps two successive sheets apart even when they
    // carry the same taxpayer number.
    group.keyFields << "SHEET";
    group.header = sheet;
    layout_.groups << group;

    Band line(kRowMm);
    line.add(Item::field(QRectF(0, 0, 10, kRowMm), "SIRA", report::defaultFont(), Qt::AlignRight | Qt::AlignVCenter)
                 .named("SIRA"));
    line.add(Item::field(QRectF(12, 0, 30, kRowMm), "TARIH", report::defaultFont(), Qt::AlignCenter).named("TARIH"));
    line.add(Item::field(QRectF(45, 0, 100, kRowMm), "ACK").named("ACK"));
    line.add(Item::amount(QRectF(150, 0, 40, kRowMm), "TOPLAM").named("TOPLAM"));
    layout_.detail = line;
}

void TQRIHBARYAZ::begin()
{
    renderer_ = std::make_unique<report::Renderer>(layout_);
    // Sheet keys start again at 1 with each run.
    sheets_ = 0;
}

// Has to precede the first addSheet(), because the sink is attached to the renderer made here.
bool TQRIHBARYAZ::begin(report::PageSink sink)
{
    begin();
    return renderer_->streamPagesTo(std::move(sink));
}

void TQRIHBARYAZ::addSheet(const RemainingDebtRow& row, const QList<DebtSheetLine>& lines)
{
    if (!renderer_) begin();
    // The counter rises once per call, so all lines of this sheet share one key. The total is that
    // of `row`, not a sum of `lines`.
    const QVariantList head = {++sheets_, row.MUKNO, row.BILGI(), row.TOPLAM().units()};
    if (lines.isEmpty()) {
        // A taxpayer without lines still needs one row, or his group would never open and the
        // sheet would be missing; the four nulls fill the line fields.
        renderer_->addRow(head + QVariantList{QVariant(), QVariant(), QVariant(), QVariant()});
        return;
    }
    // Line numbers restart at 1 on each sheet.
    int number = 0;
    // A line with an invalid date keeps its place and number and only leaves the date empty.
    for (const DebtSheetLine& l : lines)
        renderer_->addRow(head + QVariantList{++number, l.TARIH.isValid() ? l.TARIH.toString("dd.MM.yyyy") : QString(),
                                              l.ACK, l.TOPLAM.units()});
}

report::PageModel TQRIHBARYAZ::finish()
{
    // Finishing without any sheet still returns a model, from a run opened here.
    if (!renderer_) begin();
    report::PageModel model = renderer_->finish();
    renderer_.reset();
    return model;
}

} // namespace debts
