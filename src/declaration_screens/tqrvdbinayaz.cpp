/*
 * Lays out and fills the landscape tax-value sheet of a taxpayer's buildings. The constructor
 * prepares what stays the same for the whole print: the header with the person's details as
 * parameters, the column titles, the detail line and the closing totals. The render method then
 * feeds one row per building to a fresh renderer and leaves the layout unchanged. Both depend on
 * the column table, whose order is that of the fields, the boxes and the row values; two extra
 * values without a column follow the last one and feed the totals.
 */
#include "declaration_screens/tqrvdbinayaz.h"

#include "declaration_screens/calculation_sheet_layout.h"
#include "declaration_screens/three_column_form.h"
#include "declarations/valuation_figures.h"
#include "platform/report/renderer.h"

namespace declaration_screens {

namespace {

using report::Band;
using report::Item;

// A column has no position of its own: its left edge is the sum of the widths before it.
struct Column {
    const char* field;
    const char* title;
    double width;
    bool number;
};

// Adding, removing or moving an entry means changing the value lists in render in the same way,
// since rows are matched by position. The 26 widths add up to 274 mm of the 297 mm of a landscape
// A4 sheet, so there is little room to widen one without narrowing another.
const Column kColumns[] = {
    {"MAHALLE", "Mahalle", 16, false},
    {"CADDE", "Cadde/Sokak", 18, false},
    {"PAFTA", "Pafta", 8, false},
    {"ADA", "Ada", 8, false},
    {"PARSEL", "Parsel", 8, false},
    {"CILT", "Cilt", 7, false},
    {"SAYFA", "Sayfa", 7, false},
    {"KULSEK", "Kullanım Şekli", 14, false},
    {"ARM2", "Arsa m2", 9, true},
    {"HBYUZ", "Bina m2", 9, true},
    {"ARBIRDEG", "Arsa Birim Değ.", 11, true},
    {"INSBIRDEG", "İnş Birim Değ.", 11, true},
    {"BYASI", "Bina Yaşı", 6, true},
    {"IMALBED", "İnş. Mal. Bedeli", 13, true},
    {"KALFARK", "Kal. Farkı", 10, true},
    {"ASFARK", "Asan. Farkı", 10, true},
    {"ASPAY", "Aşınma Payı İnd.", 11, true},
    {"ARDEG", "Arsa Değeri", 12, true},
    {"INDTUT", "İndirim Tutarı", 11, true},
    {"ASGARI", "Asgari Beyan Değeri", 13, true},
    {"ONCMAT", "Önc.Yıl Vergi Matrahı", 13, true},
    {"ORAN", "Artış Oranı", 7, true},
    {"VERMAT", "Vergi Matrahı ", 13, true},
    {"VEROR", "Vergi Oranı Binde", 7, true},
    {"VERTUT", "Vergi Tutarı", 11, true},
    {"BORC", "Borç Toplamı", 11, true},
};

// Adds up the widths until the name matches: VERMAT starts at 232 and VERTUT at 252. A name that
// is not in the table gives 274, the right edge, while columnWidth gives 0 for it.
double columnX(const char* field)
{
    double x = 0;
    for (const Column& c : kColumns) {
        if (qstrcmp(c.field, field) == 0) return x;
        x += c.width;
    }
    return x;
}

double columnWidth(const char* field)
{
    for (const Column& c : kColumns)
        if (qstrcmp(c.field, field) == 0) return c.width;
    return 0;
}

QString amountText(Money m)
{
    return declarations::shownAmount(m);
}

// One framed title over each column.
Band columnTitleBand()
{
    Band heads(9);
    double x = 0;
    for (const Column& c : kColumns) {
        heads.add(Item::frame(QRectF(x, 0.5, c.width, 8), 0.2));
        // The text box is 0.3 narrower than the frame on both sides, and wrapping lets long titles
        // use the 8 mm height.
        heads.add(Item::label(QRectF(x + 0.3, 0.5, c.width - 0.6, 8), QString::fromUtf8(c.title), sheetFont(4.8, true),
                              Qt::AlignCenter)
                      .wrapped());
        x += c.width;
    }
    return heads;
}

// One building's line: each column's value, numbers to the right, a rule below.
Band lineBand()
{
    Band detail(4);
    double x = 0;
    for (const Column& c : kColumns) {
        const Qt::Alignment align = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        detail.add(Item::field(QRectF(x + 0.3, 0, c.width - 0.6, 4), c.field, sheetFont(4.8), align).named(c.field));
        x += c.width;
    }
    // After the loop x is the full table width, so the rule spans all the columns.
    detail.add(Item::line(QPointF(0, 4), QPointF(x, 4), 0.1));
    return detail;
}

// The user and the totals of the tax base and the tax under their columns.
Band totalsBand()
{
    Band summary(14);
    summary.add(Item::label(QRectF(0, 2, 10, 4.5), QStringLiteral("User:"), sheetFont(7)));
    summary.add(Item::parameter(QRectF(10, 2, 80, 4.5), "lbluser", sheetFont(7)).named("lbluser"));
    // Both boxes begin 4 mm left of their column and end at its right edge, which leaves a sum
    // more room than a single amount: 228 to 245 for VERMAT and 248 to 263 for VERTUT. They add up
    // the SUM fields, because the visible cells hold formatted text.
    summary.add(Item::sum(QRectF(columnX("VERMAT") - 4, 2, columnWidth("VERMAT") + 4, 4.5), "SUMVERMAT", sheetFont(6, true))
                    .named("TOPVERMAT"));
    summary.add(Item::sum(QRectF(columnX("VERTUT") - 4, 7, columnWidth("VERTUT") + 4, 4.5), "SUMVERTUT", sheetFont(6, true))
                    .named("TOPVERTUT"));
    return summary;
}

} // namespace

QStringList TQRVDBINAYAZ::columnTitles()
{
    QStringList titles;
    for (const Column& c : kColumns) titles << QString::fromUtf8(c.title);
    return titles;
}

// Everything that depends on the taxpayer, year and date is fixed here, so another taxpayer needs
// another object.
TQRVDBINAYAZ::TQRVDBINAYAZ(const report::HeaderInfo& header, const std::optional<FormTaxpayer>& taxpayer, int year,
                           const QDate& today)
{
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    for (const Column& c : kColumns) layout_.fields << c.field;
    // These two fields have no column and no item in the detail line. They must stay behind the
    // visible fields, where render appends the unit counts.
    layout_.fields << "SUMVERMAT"
                   << "SUMVERTUT";
    const double width = layout_.page.bodyWidthMm();

    // The header labels, filled once for the print.
    QHash<QString, QVariant>& p = layout_.parameters;
    p.insert("QRKURUM", header.institution);
    p.insert("YIL", QString::number(year));
    p.insert("TARIH", report::displayText(today));
    p.insert("lbluser", header.user);
    // Without a taxpayer none of these parameters is set, but the captions and the frame are still
    // drawn.
    if (taxpayer) {
        const FormTaxpayer& t = *taxpayer;
        p.insert("SOYAD", t.surnameOnForm());
        p.insert("ADI", t.nameOnForm());
        p.insert("BABA", t.BABA);
        p.insert("ANA", t.ANA);
        // An invalid DTAR is passed on as a null value instead of an invalid date; the separator
        // is printed in either case.
        p.insert("DYER", t.DYER + " / " + report::displayText(t.DTAR.isValid() ? QVariant(t.DTAR) : QVariant()));
        p.insert("EMAH", t.EMAH);
        p.insert("ECAD", t.ECAD);
        p.insert("EKNO", t.EKAPI);
        p.insert("EDNO", t.EDAIRE);
        p.insert("EIL", t.homeProvince + " / " + t.homeDistrict);
    }

    // The taxpayer block starts at 20 and its frame is 22 high, so it ends at 42 within the 44 of
    // the band.
    Band top(44);
    // The institution and title are centred between margins of 25 on both sides, so they stay in
    // place with or without a logo.
    if (!header.logo.isNull()) top.add(Item::picture(QRectF(0, 0, 22, 18), header.logo).named("QRLOGO"));
    top.add(Item::parameter(QRectF(25, 0, width - 50, 6), "QRKURUM", sheetFont(11, true), Qt::AlignCenter).named("QRKURUM"));
    top.add(Item::label(QRectF(25, 7, width - 50, 6), title(), sheetFont(11, true), Qt::AlignCenter).named("QRBASLIK"));
    const double blockTop = 20;
    top.add(Item::frame(QRectF(0, blockTop, 7, 22)));
    top.add(sideCaptionItem(QRectF(0, blockTop, 7, 22), QStringLiteral("MÜKELLEFİN")));
    const struct {
        const char* caption;
        const char* name;
    } person[] = {{"Soyadı", "SOYAD"},
                  {"Adı (Kurum ise Ünvanı)", "ADI"},
                  {"Baba Adı", "BABA"},
                  {"Ana Adı", "ANA"},
                  {"Doğum yeri /tarihi", "DYER"}};
    double y = blockTop;
    for (const auto& line : person) {
        top.add(Item::label(QRectF(9, y, 32, 4.2), QString::fromUtf8(line.caption), sheetFont(7)));
        top.add(Item::parameter(QRectF(41, y, 60, 4.2), line.name, sheetFont(7, true)).named(line.name));
        y += 4.4;
    }
    top.add(Item::label(QRectF(110, blockTop, 60, 4.2), QStringLiteral("İkametgah Adresi"), sheetFont(7, true)));
    const struct {
        const char* caption;
        const char* name;
    } address[] = {{"Mahalle/Semt", "EMAH"},
                   {"Cadde/Sokak", "ECAD"},
                   {"Kapı No ", "EKNO"},
                   {"Daire  No :", "EDNO"},
                   {"İl-İlçe", "EIL"}};
    // The address starts one line lower, under its own heading, and uses a tighter step: its fifth
    // line begins at 24.4 + 4 * 3.5 = 38.4 and ends at 41.8, level with the last line of the
    // person.
    y = blockTop + 4.4;
    for (const auto& line : address) {
        top.add(Item::label(QRectF(110, y, 20, 3.4), QString::fromUtf8(line.caption), sheetFont(6.5)));
        top.add(Item::parameter(QRectF(130, y, 60, 3.4), line.name, sheetFont(6.5, true)).named(line.name));
        y += 3.5;
    }
    top.add(Item::label(QRectF(width - 60, blockTop, 25, 4.2), QStringLiteral("Vergi Yılı :"), sheetFont(7.5, true)));
    top.add(Item::parameter(QRectF(width - 35, blockTop, 35, 4.2), "YIL", sheetFont(7.5, true)).named("YIL"));
    top.add(Item::label(QRectF(width - 60, blockTop + 5, 25, 4.2), QStringLiteral("Tarihi :"), sheetFont(7.5, true)));
    top.add(Item::parameter(QRectF(width - 35, blockTop + 5, 35, 4.2), "TARIH", sheetFont(7.5)).named("TARIH"));
    layout_.pageHeader = top;

    layout_.columnHeader = columnTitleBand();

    layout_.detail = lineBand();

    layout_.summary = totalsBand();
}

// Each row must hold 28 values: the 26 columns and then the two unit counts, in the order of the
// layout's fields.
report::PageModel TQRVDBINAYAZ::render(const TaxValueSheet& sheet) const
{
    report::Renderer renderer(layout_);
    for (const TaxValueLine& line : sheet.lines) {
        const declarations::Valuation& v = line.valuation;
        // These ten values come from the property itself and not from its valuation, so they are
        // printed for a failed line too.
        QVariantList row = {line.MAHALLE,
                            line.CADDE,
                            line.PAFTA,
                            line.ADA,
                            line.PARSEL,
                            line.CILT,
                            line.SAYFA,
                            line.KULSEK,
                            report::displayText(line.ARM2),
                            report::displayText(line.HBYUZ)};
        if (line.failed()) {
            // The valuation lacked data: no figure of it is printed or added up.
            row << QStringLiteral("HATA!");
            while (row.size() < int(std::size(kColumns))) row << QString();
            // Ten property values, the error text and 15 blanks make 26, so the zeros land in the
            // two sum fields and leave the totals unchanged.
            row << qint64(0) << qint64(0);
        } else {
            // Several figures go under a column of another name: INSMAL under IMALBED, ARSADEG
            // under ARDEG, MUAFTUT under INDTUT, OVMAT under ONCMAT and THKTUT under VERTUT. Take
            // care with ORAN: the column of that name gets revaluationFraction, while the
            // valuation's ORAN goes under VEROR. The empty text fills BORC.
            row << amountText(v.ARBIRDEG) << amountText(v.INSBIRDEG) << QString::number(v.BYASI) << amountText(v.INSMAL)
                << amountText(v.KALFARK) << amountText(v.ASFARK) << amountText(v.ASPAY) << amountText(v.ARSADEG)
                << amountText(v.MUAFTUT) << amountText(v.ASGARI) << amountText(v.OVMAT)
                << declarations::shownPlainNumber(v.revaluationFraction) << amountText(v.VERMAT)
                << declarations::shownPlainNumber(v.ORAN) << amountText(v.THKTUT) << QString() << v.VERMAT.units()
                << v.THKTUT.units();
        }
        renderer.addRow(row);
    }
    return renderer.finish();
}

} // namespace declaration_screens
