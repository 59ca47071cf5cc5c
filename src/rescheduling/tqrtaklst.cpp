/*
 * Lays out and renders the printed list of instalment plans. The constructor fixes the whole
 * layout for one revenue type, and render then feeds the rows through a new renderer, so one
 * object can render several lists. kColumns drives headings, detail cells and sums alike.
 */
#include "rescheduling/tqrtaklst.h"

#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"

namespace rescheduling {

namespace {

const report::ListColumn kColumns[] = {
    {"SIRA", "Sıra No", 0, 11, false},        {"PRG", "", 11.5, 10, false},
    {"MUKNO", "Mükellef No", 22, 16, false},  {"TARIH", "İşlem Tarihi", 38.5, 17, false},
    {"TAKFISNO", "İşlem No", 56, 12, false},  {"TAKSAY", "Tak. Say.", 68.5, 10, false},
    {"BILGI", "Adı Soyadı", 79, 48, false},   {"BORC", "Borç Tutarı", 127.5, 20.5, true},
    {"ODENEN", "Ödeme Tutarı", 148.5, 20.5, true}, {"KALAN", "Kalan Borç", 169.5, 20.5, true},
};

constexpr double kRowMm = 4.5;

} // namespace

QString TQRTAKLST::title(const QString& TUR)
{
    return TUR == QLatin1String("2") ? QStringLiteral("ZERPA BORÇLARI TAKSİT LİSTESİ")
                                     : QStringLiteral("BORÇ TAKSİT LİSTESİ");
}

TQRTAKLST::TQRTAKLST(const report::HeaderInfo& header, const QString& TUR)
{
    using report::Band;
    using report::Item;
    report::startListLayout(layout_, report::PageSetup::a4Portrait(), header, title(TUR), kColumns);
    const QFont bold = report::listBoldFont();
    const QFont small = report::listSmallFont();
    const double width = layout_.page.bodyWidthMm();

    layout_.columnHeader = report::columnHeadings(kColumns, 8, 1, 6.5, width, small);
    layout_.detail = report::columnRow(kColumns, kRowMm, small);

    Band summary(7);
    summary.add(Item::line(QPointF(0, 0.5), QPointF(width, 0.5), 0.3));
    // Shares the edge and width of the BILGI column, so the word ends at 127, just left of the
    // first sum at 127.5.
    summary.add(Item::label(QRectF(79, 1, 48, 5), QStringLiteral("TOPLAM"), bold, Qt::AlignRight | Qt::AlignVCenter));
    report::addColumnSums(summary, kColumns, 1, 5, bold, QStringLiteral("TOP"));
    layout_.summary = summary;
}

report::PageModel TQRTAKLST::render(const QList<PlanListRow>& rows) const
{
    report::Renderer renderer(layout_);
    int number = 0;
    // Numbering restarts at 1 on each call.
    for (const PlanListRow& r : rows)
        renderer.addRow({++number, revenueTypeText(r.TUR), r.MUKNO, r.TARIH, r.TAKFISNO, r.TAKSAY, r.BILGI(),
                         r.BORC.units(), r.ODENEN.units(), r.KALAN().units()});
    return renderer.finish();
}

} // namespace rescheduling
