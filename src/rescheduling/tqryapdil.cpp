/*
 * Builds the printed petition in two steps: the constructor turns the header and print head into a
 * finished layout, and render() runs that layout over the debt rows. The letter text, the option
 * lines and the identity block are fixed labels in the title band, so they are settled once
 * construction ends. Only the debt list depends on the rows. The constructor also keeps the debt
 * kind derived from TUR, because render() no longer has the print head and needs that text for
 * each row.
 */
#include "rescheduling/tqryapdil.h"

#include "platform/report/renderer.h"

namespace rescheduling {

namespace {

// Indexed by option number, 0 for cash up to 5 for 48 instalments. The order must match the
// numbering behind head.option, and the constructor's loop runs over exactly these six entries.
const char* const kOptionNames[] = {"Peşin", "12 eşit taksitle", "18 eşit taksitle", "24 eşit taksitle",
                                    "36 eşit taksitle", "48 eşit taksitle"};

} // namespace

// The caller must keep option within 0 to 5, as it indexes the name table directly. With chosen 3
// and amount "1.250,00", option 3 gives "24 eşit taksitle (   1.250,00 TL.    )" while option 0
// gives "Peşin" followed by the dotted gap. A chosen value that matches no option leaves dots on
// every line.
QString TQRYAPDIL::optionLine(int option, int chosen, const QString& amount)
{
    const QString name = QString::fromUtf8(kOptionNames[option]);
    if (option == chosen) return name + QStringLiteral(" (   ") + amount + QStringLiteral(" TL.    )");
    return name + QStringLiteral(" (....................................)");
}

TQRYAPDIL::TQRYAPDIL(const report::HeaderInfo& header, const RestructuringPrintHead& head)
    : kind_(petitionDebtKind(head.TUR))
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = head.lawNo + QStringLiteral(" SAYILI KANUN");
    layout_.fields = {"SIRA", "ACIK", "YIL", "TUTAR"};
    QFont bold = report::defaultFont();
    bold.setBold(true);
    const QFont plain = report::defaultFont();
    const double width = layout_.page.bodyWidthMm();

    Band title(0);
    double y = 0;
    // Places one full-width line at the current y and then moves y down 5.5, so the order of the
    // calls is the order on the page. The extra additions to y between calls are the blank gaps
    // between paragraphs.
    auto line = [&](const QString& text, const QFont& font = report::defaultFont(),
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const QString& name = {}) {
        Item item = Item::label(QRectF(0, y, width, 5.5), text, font, align);
        title.add(name.isEmpty() ? item : item.named(name));
        y += 5.5;
    };
    line(layout_.documentTitle, bold, Qt::AlignCenter);
    line(header.institution + QStringLiteral("'na"), bold, Qt::AlignCenter);
    y += 4;
    line(QStringLiteral("Belediyeniz Zerpa Servisinde  kayıtlı mükellefim.      Kurumunuza     ") +
         head.cutOffDate.toString("dd.MM.yyyy") + QStringLiteral("      tarihi itibariyle "));
    line(head.totals.STANA.toDisplay() + QStringLiteral(" TL. ana para, ") + head.totals.STGEC.toDisplay() +
         QStringLiteral(" TL. gecikme zammı olmak üzere toplam ") + head.totals.STTOPLAM.toDisplay() +
         QStringLiteral(" TL  borcum bulunmaktadır."));
    line(QStringLiteral("           Birikmiş borçlarımı  ") + head.lawNo +
         QStringLiteral("  sayılı Kanunun ilgili maddelerinden yararlanmayı talep ediyor ve"));
    line(QStringLiteral("yapılandırılan borçlarımı aşağıdaki şekilde ödemek istiyorum."));
    y += 2;
    // For cash the amount is formatted from the new total in the working totals; for instalments
    // it is the text the screen already holds. Only the chosen option's line shows it.
    const QString amount = head.cash ? head.totals.STYENI.toDisplay() : head.STYAPTUT;
    for (int i = 0; i < 6; ++i) line(optionLine(i, head.option, amount), plain, Qt::AlignLeft | Qt::AlignVCenter,
                                     "SECENEK" + QString::number(i));
    y += 2;
    line(QStringLiteral("          Taksitlerimi aksattığım taktirde  ") + head.lawNo +
         QStringLiteral("  sayılı kanunun ilgili maddelerini  kabul ederim."));
    line(head.today.toString("dd.MM.yyyy"), plain, Qt::AlignRight | Qt::AlignVCenter);
    line(QStringLiteral("İmza"), plain, Qt::AlignRight | Qt::AlignVCenter);
    y += 2;
    line(QStringLiteral("BORÇLUNUN KİMLİK VE MÜKELLEF BİLGİLERİ"), bold);
    line(QStringLiteral("Adı Soyadı/Unvanı : ") + head.STBILGI);
    line(QStringLiteral("Mükellef Numarası : ") + head.STABNO);
    line(QStringLiteral("T.C.No : ") + head.STTCK);
    line(QStringLiteral("Adresi : ") + head.STMAH + QLatin1Char(' ') + head.STCAD + QLatin1Char(' ') + head.STAPT +
         QStringLiteral(" No:") + head.STKD);
    line(QStringLiteral("İletişim Bilgileri    Ev/İş Tel. :                    Cep No :"));
    y += 2;
    line(QStringLiteral("BORÇLAR LİSTESİ"), bold);
    // The band starts with height 0 and gets its real height only here, once y has passed the last
    // line: 22 lines of 5.5 plus 12 of gaps make 133. A line added after this point would fall
    // outside the height.
    title.heightMm = y;
    layout_.title = title;

    Band heads(7);
    heads.add(Item::frame(QRectF(0, 0.5, width, 6), 0.3));
    heads.add(Item::label(QRectF(0, 0.5, 20, 6), QStringLiteral("SIRA NO"), bold, Qt::AlignCenter));
    heads.add(Item::label(QRectF(20, 0.5, 80, 6), QStringLiteral("BORCUN TÜRÜ"), bold, Qt::AlignCenter));
    heads.add(Item::label(QRectF(100, 0.5, 30, 6), QStringLiteral("BORÇ YILI"), bold, Qt::AlignCenter));
    heads.add(Item::label(QRectF(130, 0.5, 60, 6), QStringLiteral("G.ZAMMI DAHİL TUTARI"), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    // The x positions and widths repeat those of the headings above (0, 20, 100, 130), so a column
    // has to be moved in both bands.
    Band detail(5);
    detail.add(Item::field(QRectF(0, 0, 20, 5), "SIRA", plain, Qt::AlignCenter).named("SIRA"));
    detail.add(Item::field(QRectF(20, 0, 80, 5), "ACIK").named("ACIK"));
    detail.add(Item::field(QRectF(100, 0, 30, 5), "YIL", plain, Qt::AlignCenter).named("YIL"));
    detail.add(Item::amount(QRectF(130, 0, 60, 5), "TUTAR").named("TUTAR"));
    layout_.detail = detail;

    Band summary(18);
    summary.add(Item::label(QRectF(0, 3, 120, 5), QStringLiteral("Düzenleyen......: ") + head.EDUZ));
    summary.add(Item::label(QRectF(0, 11, width, 5), kMakerCredit, plain, Qt::AlignRight | Qt::AlignVCenter));
    layout_.summary = summary;
}

report::PageModel TQRYAPDIL::render(const QList<PetitionDebtRow>& rows) const
{
    report::Renderer renderer(layout_);
    int number = 0;
    // Values go in the order of layout_.fields: SIRA, ACIK, YIL, TUTAR. The number restarts at 1
    // on each call, and the amount is passed as integer units for the amount item to format.
    for (const PetitionDebtRow& r : rows) renderer.addRow({++number, kind_, r.YIL, r.TUTAR.units()});
    return renderer.finish();
}

} // namespace rescheduling
