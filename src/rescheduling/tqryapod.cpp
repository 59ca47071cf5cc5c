/*
 * Prints which instalments of a restructuring are due and when they were paid. The constructor
 * lays out the page from the state head, whose totals arrive as finished texts and are printed as
 * they stand. render() adds the payment rows and computes nothing, so rows and head must come from
 * the same state of the screen.
 */
#include "rescheduling/tqryapod.h"

#include "platform/report/renderer.h"

#include <QMap>

namespace rescheduling {

QString TQRYAPOD::title(const QString& TUR, const QString& STKAN)
{
    static const QMap<QString, QString> kinds = {
        {"1", QStringLiteral("(Su Borçları)")},   {"2", QStringLiteral("(Zerpa Borçları)")},
        {"3", QStringLiteral("(Kira Borçları)")}, {"4", QStringLiteral("(İlan Borçları)")},
        {"5", QStringLiteral("(ÇTV Borçları)")},  {"6", QStringLiteral("(Genel Borçlar)")},
    };
    // The kind is appended directly to STKAN: "7440 S.K. ÖDEME LİSTESİ" with TUR "2" ends in
    // "(Zerpa Borçları)". An unknown TUR finds no entry, value() returns an empty string and the
    // title is STKAN alone.
    return STKAN + kinds.value(TUR);
}

TQRYAPOD::TQRYAPOD(const report::HeaderInfo& header, const PaymentStateHead& head)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title(head.TUR, head.STKAN);
    // Set before the detail band is built, because that loop reads the field names back from here
    // by index.
    layout_.fields = {"YTAKNO", "VTAR", "TUTAR", "TARIH"};
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const QFont plain = report::defaultFont();
    const double width = layout_.page.bodyWidthMm();

    Band top = report::standardPageHeader(header, layout_.documentTitle, layout_.page);
    const double y = report::kStandardHeaderHeightMm + 1;
    const QList<std::pair<QString, QString>> lines = {
        {QStringLiteral("Mükellef No...:"), QString::number(head.MUKNO)},
        {QStringLiteral("Adı ve Soyadı..:"), head.BILGI},
        {QStringLiteral("Fiş Tarihi.........:"), head.TARIH.toString("dd.MM.yyyy")},
        {QStringLiteral("Düzenleyen......:"), head.DUZ},
    };
    for (int i = 0; i < lines.size(); ++i) {
        top.add(Item::label(QRectF(0, y + i * 5, 30, 5), lines[i].first, bold));
        top.add(Item::label(QRectF(31, y + i * 5, 150, 5), lines[i].second).named("HEAD" + QString::number(i)));
    }
    top.heightMm = y + lines.size() * 5 + 1;
    layout_.pageHeader = top;

    // Positions, widths and titles run parallel to layout_.fields. The columns touch (10 + 30 =
    // 40, 40 + 40 = 80) and end at 180, which is the right edge of the frame, so a changed width
    // must be carried through to the frame and the summary line.
    const double xs[] = {10, 40, 80, 130};
    const double ws[] = {30, 40, 50, 50};
    const char* const titles[] = {"Taksit No", "Vade Tarihi", "Taksit Tutarı", "Ödeme Tarihi"};
    Band heads(8);
    heads.add(Item::frame(QRectF(10, 1, 170, 6.5), 0.3));
    for (int i = 0; i < 4; ++i)
        heads.add(Item::label(QRectF(xs[i], 1, ws[i], 6.5), QString::fromUtf8(titles[i]), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    Band detail(5);
    for (int i = 0; i < 4; ++i) {
        const QRectF r(xs[i], 0, ws[i], 5);
        const QString f = layout_.fields[i];
        // Index 2 is TUTAR, the one money column; it needs an amount item because render() hands
        // over integer units. The others are centred fields.
        detail.add((i == 2 ? Item::amount(r, f) : Item::field(r, f, plain, Qt::AlignCenter)).named(f));
    }
    layout_.detail = detail;

    Band summary(36);
    summary.add(Item::line(QPointF(10, 0.5), QPointF(180, 0.5), 0.3));
    const QList<std::pair<QString, QString>> sums = {
        {QStringLiteral("Toplam Borç"), head.STTOPLAM},
        {QStringLiteral("Ödenen"), head.STODEN},
        {QStringLiteral("Kalan Borç"), head.STKALAN},
    };
    // The three lines take up 2 to 17, which leaves the place at 18 free for the late note. The
    // captions and figures use the x positions of the last two columns.
    for (int i = 0; i < sums.size(); ++i) {
        summary.add(Item::label(QRectF(80, 2 + i * 5, 50, 5), sums[i].first, bold));
        summary.add(Item::label(QRectF(130, 2 + i * 5, 50, 5), sums[i].second, plain, Qt::AlignRight | Qt::AlignVCenter)
                        .named("SUM" + QString::number(i)));
    }
    // When the note is not shown its space stays empty; the user line keeps its fixed place at 24.
    if (head.noteShown) summary.add(Item::label(QRectF(10, 18, 120, 5), kLateNote, bold).named("LDUR"));
    summary.add(Item::label(QRectF(10, 24, 120, 5), QStringLiteral("User: ") + head.userFullName).named("USER"));
    summary.add(Item::label(QRectF(0, 30, width, 5), kMakerCredit, plain, Qt::AlignRight | Qt::AlignVCenter));
    layout_.summary = summary;
}

report::PageModel TQRYAPOD::render(const QList<RestructuringPaymentRow>& rows) const
{
    report::Renderer renderer(layout_);
    // An instalment without a valid payment date passes a null value in place of an invalid QDate.
    // The values follow the order YTAKNO, VTAR, TUTAR, TARIH.
    for (const RestructuringPaymentRow& r : rows)
        renderer.addRow({r.YTAKNO, r.VTAR, r.TUTAR.units(), r.TARIH.isValid() ? QVariant(r.TARIH) : QVariant()});
    return renderer.finish();
}

} // namespace rescheduling
