/*
 * Writes one taxpayer's debt list directly onto the letter pages, moving the cursor `pages.y` down
 * after each block. While write() runs, its page heading is installed as the new-page handler, so
 * a list that runs over repeats heading and column titles on each further page. The handler found
 * on entry is put back at the end, so lists and other letters can follow each other in one set of
 * pages.
 */
#include "debts/tqrborclst.h"

namespace debts {

// Positions are relative to `pages.y`, which moves only at the end, by 48 mm: 0.5 mm past the rule
// under the column titles.
void TQRBORCLST::pageHeading(LetterPages& pages, const LetterContent& c) const
{
    const int institution = pages.style(letterFont(14, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int title = pages.style(letterFont(12, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int plain = pages.style(letterFont(10));
    const int bold = pages.style(letterFont(10, true));
    const int head = pages.style(letterFont(8, true), Qt::AlignHCenter | Qt::AlignVCenter);
    pages.picture(0, 0, 25, 20, values_.logo);
    pages.text(institution, 30, 0, 120, 7, values_.KURUM);
    pages.text(title, 30, 8, 120, 6, QStringLiteral("ZERPA BORÇ LİSTESİ"));
    pages.text(bold, 0, 22, 40, 5, QStringLiteral("Mükellef Sicil No:"));
    pages.text(plain, 41, 22, 60, 5, QString::number(c.TEKSICNO));
    pages.text(plain, 140, 22, 20, 5, QStringLiteral("Tarihi   :"));
    pages.text(plain, 160, 22, 20, 5, values_.serviceDate);
    pages.text(bold, 0, 27, 40, 5, QStringLiteral("Adı ve Soyadı......:"));
    pages.text(plain, 41, 27, 139, 5, c.BILGI);
    pages.text(bold, 0, 32, 40, 5, QStringLiteral("Adresi..................:"));
    pages.text(plain, 41, 32, 139, 5, c.listAddress);
    // The column titles of the debt-line table.
    const double col[] = {0, 16, 40, 62, 112, 135, 158, 180};
    const QStringList top = {"Fiş No", "Tahakkuk Yılı/Dön.", "Son Ödeme Tarihi", "Açıklama", "Tahakkuk", "Gecikme",
                             "Toplam"};
    const QStringList bottom = {"", "", "", "", "Tutarı", "Bedeli", "Borç"};
    for (int i = 0; i < 7; ++i) {
        // Eight edges bound seven columns, each as wide as the distance to the next edge:
        // "Açıklama" runs from 62 to 112, so 50 mm. write() holds the same edges for the rows, and
        // both arrays must change together.
        pages.text(head, col[i], 39, col[i + 1] - col[i], 4, top[i]);
        if (!bottom[i].isEmpty()) pages.text(head, col[i], 43, col[i + 1] - col[i], 4, bottom[i]);
    }
    pages.rule(0, 47.5, LetterPages::kWidth);
    pages.y += 48;
}

void TQRBORCLST::write(LetterPages& pages, const LetterContent& c) const
{
    // The first list uses the page at hand instead of leaving an empty one before it. This break
    // comes before the handler is swapped; otherwise the heading would be drawn by the handler and
    // again by the call below.
    if (pages.pages() > 0) pages.newPage();
    // The page heading carries the table's titles, so the table starts under it on every page.
    pageHeading(pages, c);
    const auto heading = [this, &pages, &c] { pageHeading(pages, c); };
    const std::function<void()> previous = pages.onNewPage;
    // The handler refers to `pages` and `c` by reference, so it must not outlive this call; any
    // early return added below has to restore `previous` first.
    pages.onNewPage = heading;
    const int cell = pages.style(letterFont(8), Qt::AlignLeft | Qt::AlignVCenter);
    const int amount = pages.style(letterFont(8), Qt::AlignRight | Qt::AlignVCenter);
    const int sum = pages.style(letterFont(9, true), Qt::AlignRight | Qt::AlignVCenter);
    const int plain = pages.style(letterFont(8));
    const double col[] = {0, 16, 40, 62, 112, 135, 158, 180};
    for (const LetterLine& l : c.lines) {
        // Checked before drawing, so a row is not split; after a break the handler has moved the
        // cursor below the new heading.
        if (!pages.fits(kTableRowMm)) pages.newPage();
        pages.text(cell, col[0], 0, col[1] - col[0], kTableRowMm, voucherText(l.THKFISNO));
        pages.text(cell, col[1], 0, col[2] - col[1], kTableRowMm, l.DON());
        pages.text(cell, col[2], 0, col[3] - col[2], kTableRowMm, l.VTAR.toString(QStringLiteral("dd.MM.yyyy")));
        pages.text(cell, col[3], 0, col[4] - col[3], kTableRowMm, l.YHADI);
        pages.text(amount, col[4], 0, col[5] - col[4], kTableRowMm, l.TUTAR.toDisplay());
        // A line without a charge gets an empty cell, which keeps it distinct from a charge of
        // zero.
        pages.text(amount, col[5], 0, col[6] - col[5], kTableRowMm, l.GEC ? l.GEC->toDisplay() : QString());
        pages.text(amount, col[6], 0, col[7] - col[6], kTableRowMm, l.TOPLAM().toDisplay());
        pages.y += kTableRowMm;
    }
    // Reserves the totals and the user line as one block, the same height the cursor moves
    // afterwards, so they stay on one page.
    if (!pages.fits(2 * kTableRowMm + 2)) pages.newPage();
    pages.rule(112, 0.5, 180);
    pages.text(sum, 62, 1, 48, kTableRowMm, QStringLiteral("Genel Toplam"));
    // 112, 135 and 158 repeat the edges of the three amount columns, so the sums stand under their
    // amounts.
    pages.text(sum, 112, 1, 23, kTableRowMm, c.sumTUTAR().toDisplay());
    pages.text(sum, 135, 1, 23, kTableRowMm, c.sumGEC().toDisplay());
    pages.text(sum, 158, 1, 22, kTableRowMm, c.sumTOPLAM().toDisplay());
    pages.text(plain, 0, 1 + kTableRowMm, 12, kTableRowMm, QStringLiteral("User:"));
    pages.text(plain, 12, 1 + kTableRowMm, 100, kTableRowMm, values_.user);
    pages.y += 2 * kTableRowMm + 2;
    pages.onNewPage = previous;
}

} // namespace debts
