/*
 * Draws the debt statement in two stages. The constructor builds the page header, the ruled row
 * and the closing band, with one column table giving field order, captions and cell positions.
 * Texts that differ per statement stay as seven named parameters, which render() fills in on its
 * own copy of the layout before feeding the rows. So one object can print several statements under
 * the same institution, logo, print date and user.
 */
#include "debts/tqrborcdok.h"

#include "platform/report/renderer.h"

namespace debts {

namespace {

// Each x is the previous x plus the previous width (68 + 15 = 83, 83 + 53 = 136), ending at 172 +
// 18 = 190. Widening one column therefore means moving the ones after it.
struct Column {
    // Serves as layout field, item source and item name alike, so one spelling ties the three
    // together.
    const char* field;
    const char* head1;
    // Empty when the caption is a single text centred over the full head height; otherwise the two
    // captions are stacked.
    const char* head2;
    double x;
    double width;
    // True for money columns, whose values arrive as units and are formatted by the amount item
    // instead of being sent as text.
    bool amount;
};

// Across the 190 mm body.
const Column kColumns[] = {
    {"TUR", "Prg Türü", "", 0, 13, false},
    {"MUKNO", "Mükellef No", "", 13, 17, false},
    {"TARIH", "Tahakkuk Tarihi", "", 30, 19, false},
    {"VTAR", "Vade Tarihi", "", 49, 19, false},
    {"DONYIL", "Thk. Dön.", "", 68, 15, false},
    {"ACIK", "Açıklama", "", 83, 53, false},
    {"TOPLAM", "Tahakkuk", "Tutarı", 136, 18, true},
    {"GEC", "Gecikme", "Bedeli", 154, 18, true},
    {"GENTOP", "Toplam", "Borç", 172, 18, true},
};

constexpr double kRowMm = 4.5;
// The last of the three person lines starts at 17 + 2 * 5 = 27 and ends at 32, which leaves 2 mm
// above the column heads.
constexpr double kHeadTop = 34;
// Room for two 4 mm caption lines, at 0.5 and at 4.5 mm from the top of the frame.
constexpr double kHeadHeight = 9;

QFont sized(double points, bool bold = false)
{
    QFont f = report::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

TQRBORCDOK::TQRBORCDOK(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    // The table order becomes the field order, and render() passes its values by position, so a
    // new column needs its value at the same place there.
    for (const Column& c : kColumns) layout_.fields << c.field;
    const double width = layout_.page.bodyWidthMm();
    const QFont small = sized(8);
    const QFont bold = sized(8, true);

    // 34 + 9 + 1 = 44 mm, so the first row starts 1 mm under the frame of the heads.
    Band head(kHeadTop + kHeadHeight + 1);
    // Without a logo only the picture is left out; the other items have fixed positions and do not
    // move.
    if (!header.logo.isNull()) head.add(Item::picture(QRectF(0, 1, 20, 20), header.logo).named("QRLOGO"));
    head.add(Item::label(QRectF(40, 1, width - 80, 7), header.institution, sized(11, true), Qt::AlignCenter)
                 .named("QRKURUM"));
    head.add(Item::label(QRectF(40, 9, width - 80, 7), title(), sized(12, true), Qt::AlignCenter).named("QRBASLIK"));
    const char* const captions[] = {" Sicil No.......................:", "Adı ve Soyadı.............:",
                                    "Adresi..........................:"};
    const char* const params[] = {"QRABNO", "QRADSOY", "QRADRES"};
    for (int i = 0; i < 3; ++i) {
        head.add(Item::label(QRectF(22, 17 + i * 5, 38, 5), QString::fromUtf8(captions[i]), bold));
        // On the 190 mm body this box is 85 mm wide and ends at 145, 5 mm before the date caption
        // at 150.
        head.add(Item::parameter(QRectF(60, 17 + i * 5, width - 105, 5), params[i], small).named(params[i]));
    }
    head.add(Item::label(QRectF(width - 40, 17, 12, 5), QStringLiteral("Tarih"), bold));
    // An invalid print date leaves the place blank.
    head.add(Item::label(QRectF(width - 28, 17, 28, 5),
                         header.printDate.isValid() ? header.printDate.toString(u"dd.MM.yyyy") : QString(), small)
                 .named("QRTARIH"));
    head.add(Item::frame(QRectF(0, kHeadTop, width, kHeadHeight), 0.3));
    for (const Column& c : kColumns) {
        // The first column gets no rule, because the left edge of the frame is already there.
        if (c.x > 0) head.add(Item::line(QPointF(c.x, kHeadTop), QPointF(c.x, kHeadTop + kHeadHeight), 0.2));
        if (*c.head2 == 0) {
            head.add(Item::label(QRectF(c.x, kHeadTop, c.width, kHeadHeight), QString::fromUtf8(c.head1), bold,
                                 Qt::AlignCenter)
                         .wrapped());
        } else {
            head.add(Item::label(QRectF(c.x, kHeadTop + 0.5, c.width, 4), QString::fromUtf8(c.head1), bold, Qt::AlignCenter));
            head.add(Item::label(QRectF(c.x, kHeadTop + 4.5, c.width, 4), QString::fromUtf8(c.head2), bold, Qt::AlignCenter));
        }
    }
    layout_.pageHeader = head;

    Band detail(kRowMm);
    for (const Column& c : kColumns) {
        const QRectF cell(c.x, 0, c.width, kRowMm);
        detail.add(Item::frame(cell, 0.1));
        // Insets the text 0.6 mm on both sides so that it does not touch the ruled cell border.
        const QRectF inner = cell.adjusted(0.6, 0, -0.6, 0);
        detail.add((c.amount ? Item::amount(inner, c.field, small) : Item::field(inner, c.field, small)).named(c.field));
    }
    layout_.detail = detail;

    Band summary(26);
    summary.add(Item::frame(QRectF(0, 0.5, width, 5.5), 0.3));
    summary.add(Item::label(QRectF(83, 0.5, 52, 5.5), QStringLiteral("Genel Toplam"), bold,
                            Qt::AlignRight | Qt::AlignVCenter));
    const char* const totals[] = {"QRTHK", "QRGEC", "QRTOP"};
    for (int i = 0; i < 3; ++i) {
        // Index 6 is "TOPLAM", followed by "GEC" and "GENTOP". A column inserted before them
        // shifts this offset, and the names in `totals` must keep the same order.
        const Column& c = kColumns[6 + i];
        // The box ends 0.6 mm inside the column, the same right edge as the row cells above, so
        // totals and amounts line up.
        summary.add(Item::parameter(QRectF(c.x, 0.5, c.width - 0.6, 5.5), totals[i], bold,
                                    Qt::AlignRight | Qt::AlignVCenter)
                        .named(totals[i]));
    }
    summary.add(Item::parameter(QRectF(0, 8, width, 5), "QRNOT", small).named("QRNOT"));
    summary.add(Item::label(QRectF(0, 15, 60, 4), signature(), sized(6)).named("QRIMZA"));
    summary.add(Item::label(QRectF(width - 70, 20, 10, 5), QStringLiteral("User:"), small,
                            Qt::AlignRight | Qt::AlignVCenter));
    summary.add(Item::label(QRectF(width - 59, 20, 59, 5), header.user, small).named("lbluser"));
    layout_.summary = summary;
}

report::PageModel TQRBORCDOK::render(const StatementPrintLabels& labels, const QList<StatementRow>& rows) const
{
    // The copy keeps the parameters of this print out of the shared layout, which is why the
    // method can be const.
    report::Layout layout = layout_;
    layout.parameters.insert("QRABNO", labels.QRABNO);
    layout.parameters.insert("QRADSOY", labels.QRADSOY);
    layout.parameters.insert("QRADRES", labels.QRADRES);
    layout.parameters.insert("QRNOT", labels.QRNOT);
    // The totals come from the caller as finished text and are not added up from `rows`, so both
    // must be taken from the same state of the statement.
    layout.parameters.insert("QRTHK", labels.totals.accrued.toDisplay());
    layout.parameters.insert("QRGEC", labels.totals.charge.toDisplay());
    layout.parameters.insert("QRTOP", labels.totals.grand.toDisplay());
    report::Renderer renderer(layout);
    // Values follow the order of kColumns. Dates go in as text, an invalid one as an empty cell,
    // while the three amounts go in as units.
    for (const StatementRow& r : rows)
        renderer.addRow({revenueTypeName(r.TUR), " " + QString::number(r.MUKNO), r.TARIH.toString(u"dd.MM.yyyy"),
                         r.VTAR.toString(u"dd.MM.yyyy"), r.DONYIL(), r.ACIK, r.TOPLAM().units(), r.GEC.units(),
                         r.GENTOP().units()});
    return renderer.finish();
}

} // namespace debts
