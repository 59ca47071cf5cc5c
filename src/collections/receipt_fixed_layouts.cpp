/*
 * Places a receipt's texts at fixed columns and rows of pre-printed stationery, one print job per
 * sheet. fixedLayoutReceipt picks the layout function for the form number, and that function
 * drives a FixedWriter: newJob opens a sheet and prints the layout's header on it, at writes on
 * the newest sheet, and the collected jobs are the result. A layout keeps its own row counter and
 * running sums and decides itself when a sheet is full. Whatever belongs on the old sheet must
 * therefore be written before newJob is called.
 */
#include "collections/receipt_fixed_layouts.h"

#include "shell/print_layout_mode.h"

#include <functional>

namespace collections {

bool isFixedLayout(const QString& form)
{
    // Asks the shared print layout mode rather than comparing numbers here, so this answer and the
    // choice made in receiptForm follow the same rule.
    return shell::printLayoutMode(form) == shell::PrintLayoutMode::BuiltIn;
}

namespace {

QString periodText(const ReceiptLine& l)
{
    // YIL/DONEM without padding: year 2024 and period 3 give "2024/3".
    return QString::number(l.YIL) + QLatin1Char('/') + QString::number(l.DONEM);
}

// The jobs of one receipt: every header opens a new job of one sheet.
class FixedWriter {
public:
    // Only a reference to the data is kept, so the ReceiptData must outlive the writer. The header
    // is called anew for every sheet and gets the writer as its argument, which lets it read d and
    // write through at.
    FixedWriter(const ReceiptData& data, double size, bool bold, std::function<void(FixedWriter&)> header)
        : d(data), size_(size), bold_(bold), header_(std::move(header))
    {
    }

    // Must run once before the first at, because at writes to the last job and there is none until
    // then.
    void newJob()
    {
        ReceiptJob job;
        job.title = QStringLiteral("ZERPA TAHSİLAT FİŞİ");
        job.font = report::stationeryFont(size_, bold_);
        job.pages.append(report::StationeryPage());
        jobs.append(job);
        // The header comes after the append, since it writes through at and would otherwise land
        // on the previous sheet.
        header_(*this);
    }
    // Reaches the newest job only; a finished sheet can no longer be written to.
    void at(int column, int row, const QString& text) { jobs.last().pages.last().put(column, row, text); }

    const ReceiptData& d;
    QList<ReceiptJob> jobs;

private:
    double size_;
    bool bold_;
    std::function<void(FixedWriter&)> header_;
};

// Layouts "0" and "1" have fixed footer rows and no page break of their own: lines and the VAT
// and charge rows that do not fit go on a further sheet with the same header, and the footer
// is printed on the last sheet only, so no line ever lands on a footer row.
QList<ReceiptJob> smallLayout(const ReceiptData& d, bool zero)
{
    // Layout "0" has ten body rows (10 to 19) above a footer starting at row 20, layout "1" has
    // five (10 to 14) above its total in row 15. A change to lastRow has to stay above these
    // footer rows.
    const int width = zero ? 8 : 6;
    const QString suffix = zero ? QStringLiteral(".TL") : QString();
    const int amountColumn = zero ? 45 : 35;
    const int lastRow = zero ? 19 : 14;
    auto amount = [&](Money m) { return receiptAmount(m, width) + suffix; };
    // zero is captured by value and everything else comes through the writer passed in, so the
    // header depends on no local that changes while the lines are printed.
    FixedWriter w(d, 10, true, [zero](FixedWriter& w) {
        if (zero) {
            w.at(51, 2, w.d.EMAKNO);
            w.at(51, 3, w.d.ETAR);
            w.at(9, 5, QString::number(w.d.InputTaxpayerNo) + QStringLiteral(" / ") + QString::number(w.d.InputRegistryNo));
            w.at(9, 6, w.d.STBILGI);
            w.at(9, 7, w.d.STADR);
            w.at(45, 7, w.d.periodName);
        } else {
            w.at(30, 3, QStringLiteral("Ref.No.:") + w.d.EMAKNO);
            w.at(35, 5, w.d.ETAR);
            w.at(14, 5, w.d.STMUKNO);
            w.at(14, 6, w.d.STBILGI);
            w.at(14, 7, w.d.STADR);
            w.at(10, 10, w.d.periodName);
        }
    });
    w.newJob();
    int row = 10;
    // Tests the row before writing, so a sheet is opened only when there is something to put on
    // it. With layout "1" and six rows, the first five fill rows 10 to 14, row becomes 15, and the
    // sixth opens a second sheet and prints in row 10.
    auto put = [&](const QString& text, Money m) {
        if (row > lastRow) {
            w.newJob();
            row = 10;
        }
        w.at(1, row, text);
        w.at(amountColumn, row, amount(m));
        ++row;
    };
    for (const ReceiptLine& l : d.lines) put(periodText(l) + QLatin1Char(' ') + l.HESAD, l.TUTAR);
    // VAT and charges go through put like the lines do, so they too can move to a further sheet.
    // They come from the receipt's totals, and a total that is not above zero gets no row.
    if (d.vatTotal > Money()) put(zero ? QStringLiteral("Katma Değer Vergisi") : QStringLiteral("K.D.V. Tutarı"), d.vatTotal);
    if (d.chargeTotal > Money())
        put(zero ? QStringLiteral("Gecikme Bedeli") : QStringLiteral("Gecikme Bedeli Tutarı"), d.chargeTotal);
    // The footer is written after all rows, when the newest job is the last sheet; earlier sheets
    // carry no total.
    if (zero) {
        w.at(45, 20, amount(d.grandTotal()));
        w.at(8, 21, receiptWords(d.grandTotal()));
        w.at(8, 22, d.EDUZ);
    } else {
        w.at(35, 15, amount(d.grandTotal()));
    }
    return w.jobs;
}

// Seven lines fit on a sheet, rows 9 to 15. A full sheet is closed with the sum of its own line
// amounts, while the last sheet shows the grand total of the whole receipt.
QList<ReceiptJob> layout2(const ReceiptData& d)
{
    FixedWriter w(d, 10, false, [](FixedWriter& w) {
        w.at(51, 1, w.d.ESERI + QStringLiteral(" / ") + w.d.EMAKNO);
        w.at(51, 3, w.d.ETAR);
        w.at(9, 5, QString::number(w.d.InputTaxpayerNo));
        w.at(9, 6, w.d.STBILGI);
        w.at(9, 7, w.d.STADR);
    });
    w.newJob();
    int row = 9;
    // tutar starts again on every sheet, but vat and charge run on to the end, because their one
    // combined row is printed only after the last line.
    Money tutar, vat, charge;
    for (const ReceiptLine& l : d.lines) {
        // The break is made when a further line arrives, not when the sheet fills. Exactly seven
        // lines thus stay on one sheet, and row 16 remains free for the combined VAT and charge
        // row above the footer in row 18.
        if (row >= 16) {
            w.at(1, 18, d.EDUZ);
            w.at(50, 18, receiptAmount(tutar));
            w.at(8, 19, receiptWords(tutar));
            tutar = Money();
            w.newJob();
            row = 9;
        }
        // The account name is cut to 23 characters to keep it clear of the amount at column 50.
        w.at(1, row, periodText(l) + QLatin1Char(' ') + l.HESAD.left(23));
        w.at(50, row, receiptAmount(l.TUTAR));
        ++row;
        tutar += l.TUTAR;
        vat += l.KDV;
        charge += l.GEC;
    }
    if (vat > Money() || charge > Money()) {
        w.at(1, row, combinedVatChargeText(vat, charge));
        w.at(50, row, receiptAmount(vat + charge));
    }
    w.at(50, 18, receiptAmount(d.grandTotal()));
    w.at(8, 19, receiptWords(d.grandTotal()));
    w.at(1, 18, d.EDUZ);
    return w.jobs;
}

// VAT and charges follow each line here, so a line takes one or two rows. Full sheets end with the
// issuer and the request to keep the document, without an amount; the total and its words appear
// on the last sheet only.
QList<ReceiptJob> layout3(const ReceiptData& d)
{
    FixedWriter w(d, 10, true, [](FixedWriter& w) {
        w.at(51, 2, w.d.EMAKNO);
        w.at(51, 3, w.d.ETAR);
        w.at(7, 5, QString::number(w.d.InputTaxpayerNo));
        w.at(7, 6, w.d.STBILGI);
        w.at(7, 7, w.d.STADR);
    });
    w.newJob();
    int row = 9;
    // Sums the printed rows over all sheets and is not reset at a break, as the last sheet shows
    // it as the total.
    Money running;
    for (const ReceiptLine& l : d.lines) {
        // Tested once per line, not per row, so a line is never parted from its VAT and charge
        // row. A line in row 16 puts that row in 17, still above the total in row 18.
        if (row > 16) {
            w.at(8, 19, d.EDUZ);
            w.at(1, 20, QStringLiteral("Bu Belgeyi Saklayınız.."));
            w.newJob();
            row = 9;
        }
        w.at(1, row, periodText(l) + QLatin1Char(' ') + l.HESAD.left(23));
        w.at(50, row, receiptAmount(l.TUTAR));
        ++row;
        running += l.TUTAR;
        // Each line's own VAT and charge row follows it.
        if (l.KDV > Money() || l.GEC > Money()) {
            w.at(1, row, combinedVatChargeText(l.KDV, l.GEC));
            w.at(50, row, receiptAmount(l.KDV + l.GEC));
            running += l.KDV + l.GEC;
            ++row;
        }
    }
    w.at(50, 18, receiptAmount(running));
    w.at(7, 19, receiptWords(running));
    w.at(7, 20, d.EDUZ);
    return w.jobs;
}

// Two things open a new sheet: a change of voucher, which first closes the old one with its VAT
// and charge row, total and words, and a full sheet, which just continues the same voucher. Lines
// of one voucher must therefore stand together in the list.
QList<ReceiptJob> layout4(const ReceiptData& d)
{
    FixedWriter w(d, 9, false, [](FixedWriter& w) {
        w.at(68, 3, w.d.ESERI + QLatin1Char('-') + w.d.EMAKNO);
        w.at(68, 4, w.d.ETAR);
        w.at(12, 5, QString::number(w.d.InputTaxpayerNo));
        w.at(12, 6, w.d.STBILGI);
        w.at(12, 8, w.d.STADR);
    });
    w.newJob();
    int row = 11;
    Money tutar, vat, charge;
    // Prints the combined row at the current position and returns its amount, or zero when there
    // was nothing to print, so the caller can add the result to the line sum directly.
    auto combinedRow = [&]() -> Money {
        if (vat > Money() || charge > Money()) {
            w.at(1, row, combinedVatChargeText(vat, charge));
            w.at(65, row, receiptAmount(vat + charge));
            ++row;
            return vat + charge;
        }
        return Money();
    };
    // Starts with the first line's voucher so that the first line does not count as a change and
    // leave an empty sheet in front.
    qint64 voucher = d.lines.isEmpty() ? 0 : d.lines.first().THKFISNO;
    for (const ReceiptLine& l : d.lines) {
        if (l.THKFISNO != voucher) {
            // combinedRow writes on the current sheet and reads the sums, so it has to run before
            // the sums are cleared and before newJob.
            const Money total = tutar + combinedRow();
            w.at(65, 22, receiptAmount(total));
            w.at(10, 24, receiptWords(total));
            w.at(10, 25, d.EDUZ);
            tutar = vat = charge = Money();
            w.newJob();
            row = 11;
        } else if (row >= 18) {
            w.newJob();
            row = 11;
        }
        w.at(1, row, periodText(l) + QLatin1Char(' ') + l.HESAD.left(23));
        w.at(65, row, receiptAmount(l.TUTAR));
        ++row;
        tutar += l.TUTAR;
        vat += l.KDV;
        charge += l.GEC;
        voucher = l.THKFISNO;
    }
    combinedRow();
    w.at(60, 20, receiptAmount(d.grandTotal()));
    w.at(10, 21, receiptWords(d.grandTotal()));
    w.at(10, 22, d.EDUZ);
    return w.jobs;
}

// Works like layout2 with twelve lines to a sheet, rows 12 to 23, and the period in a column of
// its own. Row 24 stays free for the combined VAT and charge row above the total in row 26.
QList<ReceiptJob> layout5(const ReceiptData& d)
{
    FixedWriter w(d, 9, false, [](FixedWriter& w) {
        w.at(75, 3, w.d.ESERI + QLatin1Char('-') + w.d.EMAKNO);
        w.at(76, 8, w.d.ETAR);
        w.at(76, 7, QString::number(w.d.InputTaxpayerNo));
        w.at(26, 7, w.d.STBILGI);
        w.at(26, 8, w.d.STADR);
    });
    w.newJob();
    int row = 12;
    Money tutar, vat, charge;
    // On a break only the line sum is cleared; VAT and charges are gathered over the whole receipt
    // for the single row after the loop.
    for (const ReceiptLine& l : d.lines) {
        if (row >= 24) {
            w.at(65, 26, receiptAmount(tutar));
            w.at(20, 28, receiptWords(tutar));
            w.at(22, 31, d.EDUZ);
            tutar = Money();
            w.newJob();
            row = 12;
        }
        w.at(15, row, l.HESAD.left(23));
        w.at(55, row, periodText(l));
        w.at(65, row, receiptAmount(l.TUTAR));
        ++row;
        tutar += l.TUTAR;
        vat += l.KDV;
        charge += l.GEC;
    }
    if (vat > Money() || charge > Money()) {
        w.at(15, row, combinedVatChargeText(vat, charge));
        w.at(65, row, receiptAmount(vat + charge));
    }
    w.at(65, 26, receiptAmount(d.grandTotal()));
    w.at(20, 28, receiptWords(d.grandTotal()));
    w.at(22, 31, d.EDUZ);
    return w.jobs;
}

// VAT, charge and line total have columns of their own, so no combined row is needed. Eight lines
// fit, rows 15 to 22, and the column sums go in row 24; the words and the issuer are printed on
// the last sheet only.
QList<ReceiptJob> layout6(const ReceiptData& d)
{
    FixedWriter w(d, 9, false, [](FixedWriter& w) {
        w.at(87, 3, w.d.EMAKNO);
        w.at(84, 11, w.d.ETAR);
        w.at(84, 9, QString::number(w.d.InputTaxpayerNo));
        w.at(15, 9, w.d.STBILGI);
        w.at(15, 10, w.d.STADR);
        w.at(87, 2, w.d.ESERI);
        w.at(84, 12, w.d.EVNO);
    });
    w.newJob();
    int row = 15;
    Money tutar, vat, charge;
    // Captures the sums by reference and prints what they hold at the moment of the call, so it
    // must run before tutar is cleared and before newJob.
    auto sums = [&]() {
        w.at(40, 24, receiptAmount(tutar));
        w.at(55, 24, receiptAmount(vat));
        w.at(68, 24, receiptAmount(charge));
    };
    for (const ReceiptLine& l : d.lines) {
        if (row >= 23) {
            sums();
            w.at(85, 24, receiptAmount(tutar + vat + charge));
            tutar = Money();
            w.newJob();
            row = 15;
        }
        w.at(3, row, QString::number(d.InputTaxpayerNo));
        w.at(10, row, l.HESAD.left(19));
        w.at(30, row, periodText(l));
        w.at(40, row, receiptAmount(l.TUTAR));
        w.at(55, row, receiptAmount(l.KDV));
        w.at(68, row, receiptAmount(l.GEC));
        w.at(85, row, receiptAmount(l.TOPLAM()));
        ++row;
        tutar += l.TUTAR;
        vat += l.KDV;
        charge += l.GEC;
    }
    sums();
    w.at(85, 24, receiptAmount(d.grandTotal()));
    w.at(11, 27, receiptWords(d.grandTotal()));
    w.at(22, 25, d.EDUZ);
    return w.jobs;
}

} // namespace

// The form is compared exactly, so the caller has to trim it: "2 " matches nothing and gives an
// empty list, which prints no sheet at all.
QList<ReceiptJob> fixedLayoutReceipt(const QString& form, const ReceiptData& data)
{
    if (form == QLatin1String("0")) return smallLayout(data, true);
    if (form == QLatin1String("1")) return smallLayout(data, false);
    if (form == QLatin1String("2")) return layout2(data);
    if (form == QLatin1String("3")) return layout3(data);
    if (form == QLatin1String("4")) return layout4(data);
    if (form == QLatin1String("5")) return layout5(data);
    if (form == QLatin1String("6")) return layout6(data);
    return {};
}

} // namespace collections
