/*
 * Prints the restructuring list from one column table that drives the field list, the headings,
 * the detail cells and the totals. The constructor builds the layout from that table, and render()
 * supplies one value per column for each row, looking up the previous total in a separate hash. A
 * missing payment figure travels as a null value from render() to the formatter set up in the
 * constructor, which is how it stays distinct from a real zero.
 */
#include "rescheduling/tqryaplist.h"

#include "platform/report/renderer.h"

namespace rescheduling {

namespace {

struct Column {
    const char* field;
    const char* title;
    double x;
    double width;
    bool amount;
    bool optional;   // empty while the payment columns were not worked out
};

// The order here is also the order of the values in render(), so a column added or moved must
// change in both places. Columns are set 0.5 apart: SIRA ends at 12 and YFISNO starts at 12.5; the
// last one ends at 276.5.
const Column kColumns[] = {
    {"SIRA", "Sıra No", 0, 12, false, false},
    {"YFISNO", "İşlem No", 12.5, 15, false, false},
    {"MUKNO", "Mükellef No", 28, 18, false, false},
    {"BILGI", "Adı Soyadı", 46.5, 62, false, false},
    {"TARIH", "İşlem Tarihi", 109, 20, false, false},
    {"TSAY", "Tak. Say.", 129.5, 12, false, false},
    {"TUTAR", "Borç Tutarı", 142, 32, true, false},
    {"TAHSIL", "Ödeme Tutarı", 174.5, 32, true, true},
    {"KALAN", "Kalan Borç", 207, 32, true, true},
    {"ESTOP", "Önceki Toplam (*)", 239.5, 37, true, false},
};

constexpr double kRowMm = 4.5;

} // namespace

QString TQRYAPLIST::title(const QString& CurrentLawNo)
{
    return CurrentLawNo + QStringLiteral(" S.K. ZERPA BORÇLARI  YAPILANDIRMA LİSTESİ");
}

TQRYAPLIST::TQRYAPLIST(const report::HeaderInfo& header, const QString& CurrentLawNo)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title(CurrentLawNo);
    for (const Column& c : kColumns) {
        layout_.fields << c.field;
        // TAHSIL and KALAN are drawn below as plain fields with their own formatter, not as amount
        // items, so they are named here explicitly as fields to be summed.
        if (c.optional) layout_.summedFields << c.field;
    }
    layout_.pageHeader = report::standardPageHeader(header, title(CurrentLawNo), layout_.page);

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    const double width = layout_.page.bodyWidthMm();

    Band heads(8);
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), small, Qt::AlignCenter));
    layout_.columnHeader = heads;

    // Null gives an empty cell, while zero units still print as an amount: "not worked out" and
    // "nothing paid" must not look alike.
    const auto optionalAmount = [](const QVariant& v) {
        return v.isNull() ? QString() : report::amountText(v.toLongLong());
    };
    Band detail(kRowMm);
    for (const Column& c : kColumns) {
        const QRectF r(c.x, 0, c.width, kRowMm);
        if (c.optional)
            detail.add(Item::field(r, c.field, small, Qt::AlignRight | Qt::AlignVCenter, optionalAmount).named(c.field));
        else if (c.amount)
            detail.add(Item::amount(r, c.field, small).named(c.field));
        else
            detail.add(Item::field(r, c.field, small).named(c.field));
    }
    layout_.detail = detail;

    Band summary(14);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    summary.add(Item::label(QRectF(109, 1, 32, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    // Sums take the x and width of their column, so they line up under it, and are named after it,
    // as in TOPTUTAR or TOPKALAN.
    for (const Column& c : kColumns)
        if (c.amount) summary.add(Item::sum(QRectF(c.x, 1, c.width, 5), c.field, bold).named(QString("TOP") + c.field));
    summary.add(Item::label(QRectF(0, 8, width, 5), kPreviousTotalNote, small));
    layout_.summary = summary;
}

report::PageModel TQRYAPLIST::render(const QList<RestructuringListRow>& rows,
                                     const QHash<PreviousTotalKey, Money>& previousTotals) const
{
    report::Renderer renderer(layout_);
    int number = 0;
    for (const RestructuringListRow& r : rows) {
        // payments is tested before it is read; without it both cells get a null value, which the
        // detail formatter prints as empty.
        const QVariant paid = r.payments ? QVariant(r.payments->TAHSIL.units()) : QVariant();
        const QVariant remaining = r.payments ? QVariant(r.payments->KALAN.units()) : QVariant();
        // A row is matched to its previous total by YFISNO and TEKSICNO together. If the hash has
        // no such key, value() returns a default Money and the row is still printed.
        renderer.addRow({++number, r.YFISNO, QStringLiteral(" %1").arg(r.MUKNO), r.BILGI(),
                         r.TARIH.toString("dd.MM.yyyy"), r.TSAY, r.TUTAR.units(), paid, remaining,
                         previousTotals.value({r.YFISNO, r.TEKSICNO}).units()});
    }
    return renderer.finish();
}

} // namespace rescheduling
