/*
 * Prints the list of unpaid debts from rows fed one by one. The constructor fixes the layout from
 * a column table; a renderer then exists only from begin() to finish(), holding the state of one
 * run. addRow() and finish() start a run themselves when none is open, and finish() closes it, so
 * the same object can print again. render() wraps the whole sequence for a list already in memory.
 */
#include "debts/tqrbrclist1.h"

#include "platform/report/list_columns.h"

namespace debts {

namespace {

// Columns stand 1 mm apart: 19 + 50 = 69, so the next starts at 70, and the last ends at 166 + 24
// = 190. addRow() passes its values in this order.
const report::ListColumn kColumns[] = {
    {"MUKNO", "Mükellef No", 0, 18, false},      {"BILGI", "Adı ve Soyadı", 19, 50, false},
    {"BABA", "Baba Adı", 70, 20, false},         {"MESLEK", "Mesleği", 91, 24, false},
    {"BAKIYE", "Borç Tutarı", 116, 24, true},    {"GEC", "Gec. Bedeli", 141, 24, true},
    {"TOPLAM", "Toplam Borç", 166, 24, true},
};

constexpr double kRowMm = 4.5;

} // namespace

TQRBRCLIST1::TQRBRCLIST1(const DebtListReportHeads& heads)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    report::addColumnFields(layout_, kColumns);
    const double width = layout_.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont big = bold;
    big.setPointSizeF(big.pointSizeF() + 2);

    Band header(32);
    header.add(Item::label(QRectF(0, 0, width, 6), heads.institution, big, Qt::AlignCenter).named("QRKUR"));
    header.add(Item::label(QRectF(0, 6, width, 6), title(), bold, Qt::AlignCenter));
    header.add(Item::label(QRectF(0, 14, 30, 5), QStringLiteral("Tahakkuk Dönemi")));
    header.add(Item::label(QRectF(31, 14, 50, 5), heads.periodText).named("QRDON"));
    header.add(Item::label(QRectF(0, 19, 30, 5), QStringLiteral("Thk. Yılı")));
    header.add(Item::label(QRectF(31, 19, 50, 5), heads.yearsText).named("QRYIL"));
    header.add(Item::label(QRectF(90, 14, 25, 5), QStringLiteral(" Sicil Türü")));
    header.add(Item::label(QRectF(116, 14, 40, 5), heads.personText).named("QRSTUR"));
    header.add(Item::pageNumber(QRectF(width - 40, 14, 40, 5), QStringLiteral("Sayfa No: %1")));
    // Ends at 31.5, just inside the 32 mm band; the captions below use the same top and height.
    header.add(Item::frame(QRectF(0, 25, width, 6.5), 0.3));
    for (const report::ListColumn& c : kColumns)
        header.add(Item::label(QRectF(c.x, 25, c.width, 6.5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout_.pageHeader = header;

    Band detail(kRowMm);
    for (const report::ListColumn& c : kColumns) {
        const QRectF r(c.x, 0, c.width, kRowMm);
        // Must come before the general amount case, since "GEC" is flagged as an amount too and
        // would otherwise lose its empty cell.
        if (QByteArray(c.field) == "GEC") {
            // Without charges the column stays empty rather than showing 0,00.
            detail.add(Item::field(r, c.field, report::defaultFont(), Qt::AlignRight | Qt::AlignVCenter,
                                   [](const QVariant& v) {
                                       // Only a null value is blank; a charge that was calculated
                                       // as 0 is still printed as an amount.
                                       return v.isNull() ? QString() : report::amountText(v.toLongLong());
                                   }).named(c.field));
        } else if (c.amount) {
            detail.add(Item::amount(r, c.field).named(c.field));
        } else {
            detail.add(Item::field(r, c.field).named(c.field));
        }
    }
    layout_.detail = detail;
    // "GEC" is the one money column drawn through a plain field, and it is registered here by name
    // as a summed field.
    layout_.summedFields << QStringLiteral("GEC");

    Band summary(20);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(91, 1, 24, 5), QStringLiteral("TOPLAM"), bold));
    report::addColumnSums(summary, kColumns, 1, 5, bold, QStringLiteral("SUM_"));
    summary.add(Item::label(QRectF(0, 8, 60, 5), signature()));
    summary.add(Item::label(QRectF(width - 70, 8, 70, 5), QStringLiteral("User: ") + heads.user).named("lbluser"));
    layout_.summary = summary;
}

// Calling this during a run replaces the renderer and drops the rows fed so far.
void TQRBRCLIST1::begin()
{
    renderer_ = std::make_unique<report::Renderer>(layout_);
}

// The sink belongs to the renderer just created, so call this before the first addRow() and do not
// call the plain begin() afterwards, which would discard it.
bool TQRBRCLIST1::begin(report::PageSink sink)
{
    begin();
    return renderer_->streamPagesTo(std::move(sink));
}

void TQRBRCLIST1::addRow(const RemainingDebtRow& r)
{
    // A run started here has no sink, so finish() returns its pages in the model.
    if (!renderer_) begin();
    // An uncharged row passes a null value for "GEC", which the cell formatter turns into an empty
    // cell.
    renderer_->addRow({r.MUKNO, r.BILGI(), r.BABA, r.MESLEK, r.BAKIYE.units(),
                       r.charged ? QVariant(r.GEC.units()) : QVariant(), r.TOPLAM().units()});
}

// Without any rows it opens a run just to close it, which yields the empty list.
report::PageModel TQRBRCLIST1::finish()
{
    if (!renderer_) begin();
    report::PageModel model = renderer_->finish();
    // Ends the run, so the next addRow() begins a new report instead of adding to the finished
    // one.
    renderer_.reset();
    return model;
}

// Starts afresh even if a run is open; rows added earlier with addRow() are not included.
report::PageModel TQRBRCLIST1::render(const QList<RemainingDebtRow>& rows)
{
    begin();
    for (const RemainingDebtRow& r : rows) addRow(r);
    return finish();
}

} // namespace debts
