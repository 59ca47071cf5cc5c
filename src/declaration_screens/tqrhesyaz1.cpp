/*
 * Prints a period of four years side by side, one line per property. The constructor fixes the
 * columns, puts the years into the headings and repeats both the taxpayer block and the headings
 * as page bands; render then fills the columns from each row's record and its chain of yearly
 * values and rates. Cells are matched to fields by position, with the units for the totals after
 * the last column, so the column list, kSummed and render have to change together. Years without a
 * value print blank.
 */
#include "declaration_screens/tqrhesyaz1.h"

#include "declaration_screens/sheet_bands.h"
#include "platform/report/renderer.h"
#include "property/listed_row.h"

namespace declaration_screens {

namespace {

using report::Band;
using report::Item;

// The columns from EMTUR to HESM2 are written out here with their own widths, yet render fills
// them with propertyCells, so their order has to stay that of propertyCells. The value columns and
// THKTUT have no title because theirs contain years and are supplied by the constructor.
QList<SheetColumn> columnsOfPeriodSheet()
{
    return {{"EMTUR", "Zerpa Türü", 0.9},
            {"YUZOLC", "Alanı M2", 0.9, true},
            {"ACIK", "Açıklama", 1.2},
            {"MAHALLE", "Mahalle", 1.3},
            {"CADDE", "Cadde/Sokak", 1.4},
            {"HIS", "Hisse Oranı", 0.7},
            {"PAFTA", "Pafta", 0.7},
            {"ADA", "Ada", 0.7},
            {"PARSEL", "Parsel", 0.7},
            {"CILT", "Cilt", 0.6},
            {"SAYFA", "Sayfa", 0.6},
            {"ARPAY", "Bina Arsa Payı", 0.7},
            {"HESM2", "Arsa M2", 0.8, true},
            {"ARBIRDEG", "Arsa Birim Değ.", 0.9, true},
            {"INSBIRDEG", "İnş Birim Değ.", 0.9, true},
            {"INSMAL", "İnş. Mal. Bedeli", 1.1, true},
            {"KALFARK", "Kal. Farkı", 0.9, true},
            {"ASFARK", "Asan. Farkı", 0.9, true},
            {"ASPAY", "Aşınma Payı İnd.", 0.9, true},
            {"ARSADEG", "Arsa Değeri", 1.0, true},
            {"BEYAN", "Beyan Edilen Değer", 1.1, true},
            {"MUAFTUT", "İnd. Tutarı", 0.9, true},
            {"VERMAT1", "", 1.1, true, true},
            {"YDOR1", "Y.D Artış Oranı", 0.6, true},
            {"VERMAT2", "", 1.1, true, true},
            {"YDOR2", "Y.D Artış Oranı", 0.6, true},
            {"VERMAT3", "", 1.1, true, true},
            {"YDOR3", "Y.D Artış Oranı", 0.6, true},
            {"VERMAT4", "", 1.1, true, true},
            {"ORAN", "Vergi Oranı Binde", 0.6, true},
            {"THKTUT", "", 1.0, true}};
}

// Order of the sum fields behind the columns; render appends its units in the same order.
const QStringList kSummed = {"HESM2", "VERMAT1", "VERMAT2", "VERMAT3", "VERMAT4", "THKTUT"};

// An absent value gives an empty cell, which keeps a year without a figure distinct from one whose
// figure is zero.
QString shown(const std::optional<Money>& value)
{
    return value ? value->toDisplay() : QString();
}

// Same rule for the rates, which are written with two decimals instead of the money display.
QString shownRate(const std::optional<Money>& value)
{
    return value ? twoDecimals(*value) : QString();
}

} // namespace

QString TQRHESYAZ1::valueCaption(bool recompute)
{
    return recompute ? QStringLiteral("Beyan Değeri") : QStringLiteral("Vergi Matrahı");
}

TQRHESYAZ1::TQRHESYAZ1(const report::HeaderInfo& header, const SheetTaxpayer& taxpayer, int taxYear,
                       int periodStartYear, bool recompute, const QDate& today, const SheetSignature& signature)
{
    layout_.page = report::PageSetup::a4Landscape();
    layout_.documentTitle = title();
    const double width = layout_.page.bodyWidthMm();
    const SheetColumns columns(columnsOfPeriodSheet(), width);
    for (const SheetColumn& c : columns.columns()) layout_.fields << c.field;
    addSumFields(layout_, kSummed);

    // Unlike a title band, the page header repeats, so the taxpayer block stands on every page. It
    // begins 16 mm down, below the sheet top, and the band's height is set after the block has
    // reported its own, with 2 mm to spare.
    Band top(0);
    addSheetTop(top, header, title(), width);
    const double identity = addIdentityBlock(layout_, top, 16, taxpayer, QStringLiteral("Doğum yeri /Tarihi"),
                                             QString::number(taxYear), today);
    top.heightMm = 16 + identity + 2;
    layout_.pageHeader = top;

    QHash<QString, QString> headings;
    // Column k + 1 gets year periodStartYear + k: VERMAT1 is headed by the start year itself and
    // VERMAT4 by the start year plus 3, each with the value caption on a second line.
    for (int k = 0; k < 4; ++k)
        headings.insert(QStringLiteral("VERMAT%1").arg(k + 1),
                        QString::number(periodStartYear + k) + QLatin1Char('\n') + valueCaption(recompute));
    headings.insert(QStringLiteral("THKTUT"), QString::number(taxYear) + QStringLiteral("\nVergi Tutarı"));
    Band heads(10);
    columns.addHeadings(heads, 0.5, 9, headings);
    layout_.columnHeader = heads;

    layout_.detail = columns.detail(4);

    layout_.summary = sumsAndSignature(layout_, columns, kSummed, 6, header.user, signature);
}

// Values and rates alternate as the columns do: four values with three rates between them, so
// rates[0] is printed between values[0] and values[1]. A missing value prints blank but still
// passes the units of a default Money to its sum field, since leaving it out would shift the
// numbers after it. ORAN is tested for null first so that a missing rate prints blank as well.
report::PageModel TQRHESYAZ1::render(const PeriodSheet& sheet) const
{
    report::Renderer renderer(layout_);
    for (const PeriodSheetRow& p : sheet.rows) {
        const CalculationRow& c = p.base;
        const property::ListedRow& r = c.row;
        const PeriodChain& chain = p.chain;
        renderer.addRow(propertyCells(c) + QVariantList{money(r.value("ARBIRDEG")),
                         money(r.value("INSBIRDEG"))}
                        + buildingCostCells(r) + QVariantList{money(r.value("BEYAN")),
                         money(r.value("MUAFTUT")),
                         shown(chain.values[0]),
                         shownRate(chain.rates[0]),
                         shown(chain.values[1]),
                         shownRate(chain.rates[1]),
                         shown(chain.values[2]),
                         shownRate(chain.rates[2]),
                         shown(chain.values[3]),
                         r.isNull("ORAN") ? QString() : twoDecimals(r.amount("ORAN")),
                         money(r.value("THKTUT")),
                         r.amount("HESM2").units(),
                         chain.values[0].value_or(Money()).units(),
                         chain.values[1].value_or(Money()).units(),
                         chain.values[2].value_or(Money()).units(),
                         chain.values[3].value_or(Money()).units(),
                         r.amount("THKTUT").units()});
    }
    return renderer.finish();
}

} // namespace declaration_screens
