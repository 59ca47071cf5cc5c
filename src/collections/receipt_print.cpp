/*
 * Turns picked rows into receipt data, formats amounts and texts for the receipt forms, and prints
 * the receipt whose positions come from a stationery layout row. formReceipt sets up one job and
 * lets FormReceiptWriter print one or two copies into it. Each copy runs header, body, group
 * subtotals, end totals and footer in that order, sharing a current row, a page total and VAT and
 * charge sums. The formatting functions are also used by the fixed layouts, so a change to them
 * shows on those forms too.
 */
#include "collections/receipt_print.h"
#include "common/codes.h"

#include "collections/collection_offer.h"
#include "definitions/stationery_layouts.h"
#include "ledger/transfer_stamps.h"
#include "platform/db/connection.h"
#include "shell/printed_amounts.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace collections {

QList<ReceiptLine> receiptLinesOf(db::Connection& c, const QList<PickedRow>& picked)
{
    // The names are read once for all rows rather than once per row. A code without a name leaves
    // HESAD empty and the line is still printed.
    const QHash<QString, QString> names = accountNames(accountItems(c));
    QList<ReceiptLine> lines;
    for (const PickedRow& p : picked) {
        ReceiptLine l;
        l.THKFISNO = p.THKFISNO;
        l.YIL = p.YIL.toInt();
        l.DONEM = p.DONEM;
        l.YHKOD = p.YHKOD;
        l.HESAD = names.value(p.YHKOD);
        l.TUTAR = p.TUTAR;
        l.KDV = p.KDV;
        l.GEC = p.GEC;
        lines.append(l);
    }
    return lines;
}

QString receiptPeriodName(db::Connection& c, int DONEM)
{
    // ZERPA_OWN_TUR is joined to the SQL text at compile time and so must remain a string literal;
    // the period number is bound as DN.
    return c.scalar(QStringLiteral("SELECT DONEM FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " AND DON=:DN"), {{QStringLiteral("DN"), DONEM}})
        .toString();
}

void setTotalsFromLines(ReceiptData& data)
{
    // Cleared first, so a second call on the same data gives the same totals instead of doubling
    // them.
    data.lineTotal = Money();
    data.vatTotal = Money();
    data.chargeTotal = Money();
    for (const ReceiptLine& line : data.lines) {
        data.lineTotal += line.TUTAR;
        data.vatTotal += line.KDV;
        data.chargeTotal += line.GEC;
    }
}

QString receiptAmount(Money amount, int width)
{
    // Rounded to cents before it becomes text, so the two decimals shown are those of the rounded
    // amount.
    return shell::FormatAmountRight(amount.roundedToCents().toPlain(2), width);
}

// The words are built from the amount that ledger::takenAmount gives, not from the raw one. For
// 0.75 the text goes from "0.75" to "0,75" to ",75" before it is put into words. A negative amount
// is turned positive and passed through once more behind "Eksi".
QString receiptWords(Money amount)
{
    const Money taken = ledger::takenAmount(amount);
    // A voucher below zero, saved before the desk refused such a total, prints "Eksi" and the
    // words of what it gave back, rather than no receipt at all.
    if (taken < Money()) return QStringLiteral("Eksi ") + receiptWords(-taken);
    // "#.00": no whole digits for an amount below one lira, a decimal comma, two decimals.
    QString text = taken.toPlain(2).replace(QLatin1Char('.'), QLatin1Char(','));
    if (text.startsWith(QLatin1String("0,"))) text.remove(0, 1);
    return shell::AmountInWords(text);
}

// Each part appears only when its amount is above zero. The VAT part ends in a blank to separate
// it from the charge, and that blank stays when no charge follows.
QString combinedVatChargeText(Money vat, Money charge)
{
    QString text;
    if (vat > Money()) text += QStringLiteral("Kdv Tutarı:") + vat.toDisplay() + QLatin1Char(' ');
    if (charge > Money()) text += QStringLiteral("Gecikme Bedeli:") + charge.toDisplay();
    return text;
}

QStringList receiptPeriods(const QList<ReceiptLine>& lines)
{
    QList<std::pair<int, int>> periods;
    for (const ReceiptLine& line : lines) {
        const std::pair<int, int> p{line.YIL, line.DONEM};
        if (!periods.contains(p)) periods.append(p);
    }
    // Sorted as number pairs and not as text: 2024/10 comes before 2024/9, which a text sort would
    // reverse. The year decides first, then the period.
    std::sort(periods.begin(), periods.end(), std::greater<>());
    QStringList out;
    for (const auto& [year, period] : periods) out << QString::number(year) + QLatin1Char('/') + QString::number(period);
    return out;
}

namespace {

// A value that does not read as a number counts as 0, which as a position means the first column
// or row.
int intOf(const definitions::StationeryLayout& layout, const QString& column)
{
    return layout.value(column).toInt();
}

// Trimmed and in upper case, so that " h" and "H" select the same behaviour in the comparisons
// below.
QString letterOf(const definitions::StationeryLayout& layout, const QString& column)
{
    return layout.value(column).toString().trimmed().toUpper();
}

// One copy of the receipt printed into the job; the sheet it writes on is the job's last one.
class FormReceiptWriter {
public:
    // Keeps references to layout, data and job, so all three must outlive the writer. The switches
    // and columns needed for every row are read once here; the other positions are looked up when
    // they are printed.
    FormReceiptWriter(const definitions::StationeryLayout& layout, const ReceiptData& data, ReceiptJob& job)
        : l_(layout), d_(data), job_(job)
    {
        kdv_ = letterOf(l_, QStringLiteral("KDVDUR"));
        gec_ = letterOf(l_, QStringLiteral("GECDUR"));
        twoCopies_ = letterOf(l_, QStringLiteral("YAZSEK")) == QLatin1String("2");
        hacik_ = intOf(l_, QStringLiteral("HACIK"));
        htut_ = intOf(l_, QStringLiteral("HTUT"));
    }

    // Starts all running values afresh, so the same writer can print the second copy. A sheet is
    // added only if the job has none, which puts the second copy on the sheet the first one ended
    // on, copyRowOffset rows lower.
    void printCopy(int copyRowOffset, bool grouped)
    {
        offset_ = copyRowOffset;
        pageNo_ = 0;
        if (job_.pages.isEmpty()) job_.pages.append(report::StationeryPage());
        header();
        pageTotal_ = Money();
        vat_ = Money();
        charge_ = Money();
        // The offset is already part of firstRow_ and row_, so line must not add it again.
        firstRow_ = intOf(l_, QStringLiteral("HBASSAT")) + offset_;
        row_ = firstRow_;
        if (grouped) groupedBody();
        else lineBody();
        // Subtotals and end totals take their rows directly below the body and must precede the
        // footer. They leave pageTotal_ alone, as the body has already counted VAT and charges in
        // it.
        groupSubtotals();
        endTotals();
        footer();
    }

private:
    report::StationeryPage& sheet() { return job_.pages.last(); }

    // Negative positions are moved to 0. Callers add offset_ themselves, since row_ already
    // contains it.
    void at(int column, int row, const QString& text) { sheet().put(std::max(0, column), std::max(0, row), text); }
    // A header or footer cell: the pair's column (name ending in 2) and row (ending in 1).
    void cell(const QString& item, const QString& text)
    {
        // For "TARIH" the column comes from TARIH2 and the row from TARIH1, with the copy's offset
        // added to the row.
        at(intOf(l_, item + QLatin1Char('2')), intOf(l_, item + QLatin1Char('1')) + offset_, text);
    }
    void line(const QString& text, Money amount)
    {
        at(hacik_, row_, text);
        at(htut_, row_, receiptAmount(amount));
        ++row_;
    }

    void header()
    {
        ++pageNo_;
        // The page number uses only the column of MAKNO and stands in the copy's first row,
        // whatever row the layout gives the receipt number.
        at(intOf(l_, QStringLiteral("MAKNO2")), offset_, QStringLiteral("Sf:") + QString::number(pageNo_));
        cell(QStringLiteral("MAKNO"), d_.EMAKNO);
        cell(QStringLiteral("TARIH"), d_.ETAR);
        cell(QStringLiteral("ABNNO"), d_.STMUKNO);
        cell(QStringLiteral("SCLNO"), QString::number(d_.InputRegistryNo));
        cell(QStringLiteral("ADSOY"), d_.STBILGI);
        cell(QStringLiteral("ADRES"), d_.STADR);
    }

    void footer()
    {
        cell(QStringLiteral("YET"), d_.EDUZ);
        // The one pair given as column, row.
        at(intOf(l_, QStringLiteral("BORC1")), intOf(l_, QStringLiteral("BORC2")) + offset_,
           QStringLiteral("Kalan Borcunuz:") + d_.STTHK + QStringLiteral(" TL."));
        // The total and its words are those of the current page, so pageTotal_ must be complete
        // before the footer is printed.
        cell(QStringLiteral("TOPTUT"), receiptAmount(pageTotal_));
        cell(QStringLiteral("YAZI"), receiptWords(pageTotal_));
        // Up to eight free texts: ACK1 holds the text, ACK1_2 its column and ACK1_1 its row. Blank
        // ones are skipped.
        for (int i = 1; i <= 8; ++i) {
            const QString name = QStringLiteral("ACK%1").arg(i);
            const QString text = l_.value(name).toString();
            if (text.trimmed().isEmpty()) continue;
            at(intOf(l_, name + QStringLiteral("_2")), intOf(l_, name + QStringLiteral("_1")) + offset_, text);
        }
    }

    // The footer has to come before the new sheet is appended, as all writing goes to the last
    // sheet. vat_ and charge_ are left to the caller, because only a change of voucher ends their
    // group.
    void pageBreak()
    {
        footer();
        job_.pages.append(report::StationeryPage());
        header();
        row_ = firstRow_;
        pageTotal_ = Money();
    }

    // "H" in KDVDUR or GECDUR asks for the amount once per group. With "H" in both, VAT and charge
    // share one row; with "H" in one, only that one is printed. A printed sum is cleared so that
    // it does not show again in the next group.
    void groupSubtotals()
    {
        if (kdv_ == QLatin1String("H") && gec_ == QLatin1String("H")) {
            if (vat_ > Money() || charge_ > Money()) line(combinedVatChargeText(vat_, charge_), vat_ + charge_);
            vat_ = Money();
            charge_ = Money();
        } else if (kdv_ == QLatin1String("H")) {
            if (vat_ > Money()) line(QStringLiteral("Katma Değer Vergisi"), vat_);
            vat_ = Money();
        } else if (gec_ == QLatin1String("H")) {
            if (charge_ > Money()) line(QStringLiteral("Gecikme Bedeli"), charge_);
            charge_ = Money();
        }
    }

    // "F" asks for the amount once at the end of the receipt, so this reads the totals of the
    // whole receipt and not the group sums.
    void endTotals()
    {
        const Money vat = d_.vatTotal;
        const Money charge = d_.chargeTotal;
        if (kdv_ == QLatin1String("F") && gec_ == QLatin1String("F")) {
            if (vat > Money() || charge > Money()) line(combinedVatChargeText(vat, charge), vat + charge);
        } else if (kdv_ == QLatin1String("F")) {
            if (vat > Money()) line(QStringLiteral("Katma Değer Vergisi"), vat);
        } else if (gec_ == QLatin1String("F")) {
            if (charge > Money()) line(QStringLiteral("Gecikme Bedeli"), charge);
        }
    }

    // "T" adds VAT or charge to the line's own amount. For 100 with VAT 20 and charge 5, "T" in
    // KDVDUR alone gives 120, in both 125, and in neither 100.
    Money lineAmount(const ReceiptLine& l) const
    {
        const bool k = kdv_ == QLatin1String("T");
        const bool g = gec_ == QLatin1String("T");
        if (k && g) return l.TOPLAM();
        if (k) return l.TUTAR + l.KDV;
        if (g) return l.TUTAR + l.GEC;
        return l.TUTAR;
    }

    void lineBody()
    {
        // With DONDUR "1" every voucher starts on a new page. Like layout4, this compares
        // neighbouring lines and expects a voucher's lines to stand together.
        const bool perVoucher = letterOf(l_, QStringLiteral("DONDUR")) == QLatin1String("1");
        const int lastRow = intOf(l_, QStringLiteral("HSONSAT"));
        qint64 voucher = d_.lines.isEmpty() ? 0 : d_.lines.first().THKFISNO;
        for (const ReceiptLine& l : d_.lines) {
            if (perVoucher && l.THKFISNO != voucher) {
                // The old voucher's subtotals must be printed before the break, or they would land
                // on the next voucher's page.
                groupSubtotals();
                pageBreak();
                vat_ = Money();
                charge_ = Money();
            }
            line(QString::number(l.YIL) + QLatin1Char('/') + QString::number(l.DONEM) + QLatin1Char(' ') + l.HESAD.left(23),
                 lineAmount(l));
            // Only H sums are printed by the group; the others stay at 0 so no group line shows.
            vat_ += l.KDV;
            charge_ += l.GEC;
            // Counts the line in full, even when its VAT and charge are shown in a later row.
            // Adding those rows to the total as well would count them twice.
            pageTotal_ += l.TOPLAM();
            voucher = l.THKFISNO;
            // An overflow keeps the group's VAT and charge sums: they print at the group's end.
            if (!twoCopies_ && row_ > lastRow) pageBreak();
        }
    }

    void groupedBody()
    {
        // One row per account code, in the order of the codes because the map is sorted, with the
        // name from the first line of that code. Two lines of 100 and 50 on one code print as a
        // single 150.
        QMap<QString, std::pair<QString, Money>> accounts;
        for (const ReceiptLine& l : d_.lines) {
            auto it = accounts.find(l.YHKOD);
            if (it == accounts.end()) accounts.insert(l.YHKOD, {l.HESAD, l.TUTAR});
            else it->second += l.TUTAR;
        }
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) line(it->first, it->second);
        if (d_.vatTotal > Money()) line(QStringLiteral("Katma Değer Vergisi"), d_.vatTotal);
        if (d_.chargeTotal > Money()) line(QStringLiteral("Gecikme Bedeli"), d_.chargeTotal);
        const QStringList periods = receiptPeriods(d_.lines);
        if (!periods.isEmpty()) {
            QString list;
            for (const QString& p : periods) list += QLatin1Char(' ') + p;
            at(hacik_, row_, QStringLiteral("(Dönem:") + list + QLatin1Char(')'));
        }
        // Set from the receipt's totals in one step, as the account rows above do not add to it.
        // vat_ and charge_ stay at 0 here, so no group subtotal follows.
        pageTotal_ = d_.grandTotal();
    }

    const definitions::StationeryLayout& l_;
    const ReceiptData& d_;
    ReceiptJob& job_;
    QString kdv_, gec_;
    bool twoCopies_ = false;
    int hacik_ = 0, htut_ = 0;
    int offset_ = 0;
    int pageNo_ = 0;
    int firstRow_ = 0;
    int row_ = 0;
    Money pageTotal_, vat_, charge_;
};

} // namespace

ReceiptJob formReceipt(const definitions::StationeryLayout& layout, const ReceiptData& data, bool grouped)
{
    ReceiptJob job;
    job.title = QStringLiteral("ZERPA TAHSİLAT FİŞİ");
    const int size = intOf(layout, QStringLiteral("FNTSIZE"));
    const QString style = letterOf(layout, QStringLiteral("FTYPE"));
    // Another letter keeps the style the printer has: regular.
    job.font = report::stationeryFont(size > 0 ? size : 10, style == QLatin1String("K"));
    job.font.setItalic(style == QLatin1String("E"));
    FormReceiptWriter writer(layout, data, job);
    // Both copies come from the same writer and data, so they differ only in their row offset.
    writer.printCopy(0, grouped);
    if (letterOf(layout, QStringLiteral("YAZSEK")) == QLatin1String("2"))
        writer.printCopy(intOf(layout, QStringLiteral("ARALIK")), grouped);
    return job;
}

} // namespace collections
