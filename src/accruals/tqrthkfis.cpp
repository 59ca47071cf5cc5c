/*
 * Draws the accrual voucher as one tall band of labels, frames and lines, without data rows.
 * render places the head, lets three helpers add their sections to the same band through FormBand,
 * then places the foot and hands the band to the layout. The taxpayer block has fixed positions;
 * below it a running y passes from section to section, so a section that grows pushes the later
 * ones down. registerLayout makes the form printable by name through the shell's report kit.
 */
#include "accruals/tqrthkfis.h"

#include "platform/report/renderer.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"

namespace accruals {

namespace {

// Values on this form are plain labels, so amounts must be turned into text here instead of by an
// amount item of the report.
QString amount(const Money& m)
{
    return report::amountText(m.units());
}

const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

// The form's one band with what its sections share: the width, the fonts and how a caption and
// a named value are placed.
struct FormBand {
    // A reference to the band in render: the const helpers still add to it, and it must outlive
    // this struct.
    report::Band& b;
    double W;
    QFont bold;
    QFont plain;

    // Only builds the item; the caller has to add it to the band. value, by contrast, adds its
    // item itself and gives it a name.
    report::Item label(double x, double y, double w, const QString& text, const QFont& font = report::defaultFont(),
                       Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) const
    {
        return report::Item::label(QRectF(x, y, w, 6), text, font, a);
    }
    void value(double x, double y, double w, const QString& name, const QString& text,
               Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) const
    {
        b.add(report::Item::label(QRectF(x, y, w, 6), text, plain, a).named(name));
    }
};

// The taxpayer block, with the upright picture beside it.
void addTaxpayer(const FormBand& s, const shell::AccrualVoucherForm& f)
{
    using report::Item;
    // Reaches from 30 to 92, which keeps it clear of the line at 95 that closes the block. The
    // captions start at 20, right of its edge at 17.
    s.b.add(Item::frame(QRectF(3, 30, 14, 62), 0.2).named("QRImage2"));
    const double cx = 20, vx = 70;
    const QList<std::tuple<QString, QString, QString>> taxpayer = {
        {QStringLiteral("Zerpa Mükellef (Sicil No)"), "QRMUKNO", f.MUKNO},
        {QStringLiteral("T.C. Kimlik No"), "QRTCKNO", f.TCKNO},
        {QStringLiteral("Adı Soyadı (Ünvanı)"), "QRADSOY", f.ADSOY},
        {QStringLiteral("Baba Adı"), "BABA", f.BABA},
        {QStringLiteral("Doğum yeri /tarihi"), "DYER", f.DYER}};
    double y = 30;
    // Five lines of 7 mm take y from 30 to 65, where the address caption follows. The last address
    // line is at 79 and ends at 85, so there is room for one more 7 mm line before the rule at 95.
    for (const auto& [caption, name, text] : taxpayer) {
        s.b.add(s.label(cx, y, 48, caption, s.bold));
        // The width stops 3 mm short of the right edge. The last value of each address line below
        // does the same: cx + 118 plus W - cx - 121 gives W - 3.
        s.value(vx, y, s.W - vx - 3, name, text);
        y += 7;
    }
    s.b.add(s.label(cx, y, 60, QStringLiteral("İkametgah Adresi"), s.bold));
    y += 7;
    s.b.add(s.label(cx, y, 30, QStringLiteral("Mahalle/Semt"), s.bold));
    s.value(cx + 30, y, 55, "EMAH", f.EMAH);
    s.b.add(s.label(cx + 90, y, 28, QStringLiteral("Cadde/Sokak"), s.bold));
    s.value(cx + 118, y, s.W - cx - 121, "ECAD", f.ECAD);
    y += 7;
    s.b.add(s.label(cx, y, 30, QStringLiteral("Kapı No "), s.bold));
    s.value(cx + 30, y, 20, "EKNO", f.EKNO);
    s.b.add(s.label(cx + 55, y, 25, QStringLiteral("Daire  No :"), s.bold));
    s.value(cx + 80, y, 20, "EDNO", f.EDNO);
    s.b.add(s.label(cx + 105, y, 20, QStringLiteral("İl-İlçe"), s.bold));
    s.value(cx + 125, y, s.W - cx - 128, "EIL", f.EIL);
    s.b.add(Item::line(QPointF(0, 95), QPointF(s.W, 95), 0.3));
}

// The tax by property kind, from `y`; returns where the next section starts.
double addTaxByKind(const FormBand& s, const shell::AccrualVoucherForm& f, double y)
{
    using report::Item;
    s.b.add(Item::label(QRectF(0, y, s.W, 6), QStringLiteral("T A H A K K U K   E D E N    V E R G İ N  İ  N"), s.bold,
                        Qt::AlignCenter));
    y += 7;
    // Left edges and widths of the five columns, used for the heads, the rows and the totals
    // alike. The last column takes what the page width leaves, up to 3 mm from the edge.
    const double col[] = {3, 50, 75, 125, 145};
    const double wid[] = {45, 23, 48, 18, s.W - 148};
    const char* const heads[] = {"T Ü R Ü", "Sayısı", "VERGİ MATRAHI", "ORANI", "VERGİ TUTARI"};
    for (int i = 0; i < 5; ++i)
        s.b.add(Item::label(QRectF(col[i], y, wid[i], 6), QString::fromUtf8(heads[i]), s.bold, Qt::AlignCenter));
    // 37 mm high: 7 for the heads, four kinds of 6 and the total line of 6. Another kind needs 6
    // mm more here as well as in the loop.
    s.b.add(Item::frame(QRectF(2, y, s.W - 4, 6 * 6 + 1), 0.2));
    y += 7;
    // The order must match f.tax, as the index picks both the caption and the figures. The value
    // names count from 1, so the first row gives SAY1, MATRAH1, ORAN1 and VERTUT1.
    const char* const kinds[] = {"Meskenler", "Diğer Binalar", "Arsa", "Arazi"};
    for (int i = 0; i < 4; ++i) {
        const auto& r = f.tax[i];
        const QString n = QString::number(i + 1);
        s.b.add(s.label(col[0], y, wid[0], QString::fromUtf8(kinds[i]), s.bold));
        s.value(col[1], y, wid[1], "SAY" + n, QString::number(r.SAY), right);
        s.value(col[2], y, wid[2], "MATRAH" + n, amount(r.MATRAH), right);
        s.value(col[3], y, wid[3], "ORAN" + n, r.ORAN, right);
        s.value(col[4], y, wid[4], "VERTUT" + n, amount(r.VERTUT), right);
        y += 6;
    }
    s.b.add(s.label(col[0], y, wid[0], QStringLiteral("T O P L A M"), s.bold));
    // The totals come from the form's own methods. The rate column is left blank, since rates do
    // not add up.
    s.value(col[1], y, wid[1], "SAYTOP", QString::number(f.SAYTOP()), right);
    s.value(col[2], y, wid[2], "MATTOP", amount(f.MATTOP()), right);
    s.value(col[4], y, wid[4], "VERTOP", amount(f.VERTOP()), right);
    // y is still the top of the total line, so 10 leaves 4 mm below its 6 mm. Starting from 97,
    // the next section begins at 145.
    return y + 10;
}

// The voucher's other accounts and the totals, from `y`; returns where the next section starts.
double addOtherAccounts(const FormBand& s, const shell::AccrualVoucherForm& f, double y)
{
    using report::Item;
    s.b.add(Item::label(QRectF(0, y, s.W, 6), QStringLiteral("D İ Ğ E R   V E R G İ  B İ L G İ L E R İ"), s.bold,
                        Qt::AlignCenter));
    y += 7;
    s.b.add(Item::label(QRectF(3, y, 120, 6), QStringLiteral("AÇIKLAMA"), s.bold, Qt::AlignCenter));
    s.b.add(Item::label(QRectF(145, y, s.W - 148, 6), QStringLiteral("VERGİ TUTARI"), s.bold, Qt::AlignCenter));
    // 43 mm high: 7 for the heads, four account lines and two total lines of 6 each.
    s.b.add(Item::frame(QRectF(2, y, s.W - 4, 6 * 7 + 1), 0.2));
    y += 7;
    const auto other = f.printedOther();
    // Four lines are placed whatever the number of accounts. With two accounts, ACK3, DTUT3, ACK4
    // and DTUT4 still exist but are empty, so the totals keep their place.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        s.value(3, y, 120, "ACK" + n, i < other.size() ? other[i].ACK : QString());
        s.value(145, y, s.W - 148, "DTUT" + n, i < other.size() ? amount(other[i].DTUT) : QString(), right);
        y += 6;
    }
    s.b.add(s.label(3, y, 120, QStringLiteral(" TOPLAM"), s.bold));
    s.value(145, y, s.W - 148, "DIGTOP", amount(f.DIGTOP()), right);
    y += 6;
    s.b.add(s.label(3, y, 120, QStringLiteral("GENEL TOPLAM"), s.bold));
    s.value(145, y, s.W - 148, "GENTOP", amount(f.GENTOP()), right);
    // Counted from the top of the last total line, which leaves 8 mm before the foot. A section
    // begun at 145 returns 203.
    return y + 14;
}

} // namespace

report::PageModel TQRTHKFIS::render(const shell::AccrualVoucherForm& f) const
{
    using report::Band;
    using report::Item;
    report::Layout layout;
    layout.page = report::PageSetup::a4Portrait();
    layout.documentTitle = title();
    const double W = layout.page.bodyWidthMm();
    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont big = bold;
    big.setPointSizeF(12);
    const QFont plain = report::defaultFont();

    // The outer frame below is 268 mm high and the foot ends near 223, so the sections can grow by
    // some 45 mm before they cross it.
    Band b(270);
    const auto label = [&](double x, double y, double w, const QString& text, const QFont& font = report::defaultFont(),
                           Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        return Item::label(QRectF(x, y, w, 6), text, font, a);
    };
    const auto value = [&](double x, double y, double w, const QString& name, const QString& text,
                           Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        b.add(Item::label(QRectF(x, y, w, 6), text, plain, a).named(name));
    };
    b.add(Item::frame(QRectF(0, 0, W, 268), 0.4));
    // Without a logo a thin frame of the same size takes its place under the same name, so the
    // head looks alike and QRImage1 can be found either way.
    if (!header_.logo.isNull()) b.add(Item::picture(QRectF(3, 3, 22, 22), header_.logo).named("QRImage1"));
    else b.add(Item::frame(QRectF(3, 3, 22, 22), 0.1).named("QRImage1"));
    b.add(Item::label(QRectF(30, 3, W - 60, 8), header_.institution, big, Qt::AlignCenter).named("QRKURUM"));
    b.add(Item::label(QRectF(30, 12, W - 60, 8), title(), big, Qt::AlignCenter).named("QRLabel1"));
    b.add(label(W - 60, 4, 28, QStringLiteral("Vergi Yılı :"), bold));
    value(W - 31, 4, 28, "YIL", f.YIL);
    b.add(label(W - 60, 11, 28, QStringLiteral("Beyan Tarihi :"), bold));
    value(W - 31, 11, 28, "BEYTAR", f.BEYTAR.toString(u"dd.MM.yyyy"));
    b.add(Item::line(QPointF(0, 27), QPointF(W, 27), 0.3));

    const FormBand sections{b, W, bold, plain};
    addTaxpayer(sections, f);
    // 97 is 2 mm below the line that closes the taxpayer block. That block returns no position, so
    // a change to its height must be carried over here.
    double y = addTaxByKind(sections, f, 97);
    y = addOtherAccounts(sections, f, y);
    b.add(label(3, y, 40, QStringLiteral("Düzenleyen           :"), bold));
    value(45, y, 80, "QRDUZ", f.QRDUZ);
    y += 7;
    b.add(label(3, y, 40, QStringLiteral("Düzenleme Tarihi :"), bold));
    value(45, y, 40, "QRSysData1", f.printDate.toString(u"dd.MM.yyyy"));
    y += 7;
    b.add(label(3, y, 15, QStringLiteral("User:"), bold));
    value(18, y, 80, "lbluser", header_.user);

    // The layout takes a copy of the band, so everything has to be added before this point. The
    // summary band prints once, which gives the form its single print although the row list is
    // empty.
    layout.summary = b;
    return report::Renderer::render(layout, {});
}

void TQRTHKFIS::registerLayout(const shell::GlobalSettings& settings)
{
    // The function keeps a reference to settings, which must therefore live as long as the layout
    // stays registered. The header is made anew in each call, with the form's own print date.
    shell::ReportKit::instance().registerLayout(
        QString::fromLatin1(shell::kAccrualVoucherFormLayout), [&settings](const std::any& value) {
            // The value must hold exactly an AccrualVoucherForm; with another type std::any_cast
            // throws std::bad_any_cast.
            const auto& form = std::any_cast<const shell::AccrualVoucherForm&>(value);
            return TQRTHKFIS(shell::reportHeader(settings, form.printDate)).render(form);
        });
}

} // namespace accruals
