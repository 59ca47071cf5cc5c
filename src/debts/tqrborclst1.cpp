/*
 * Appends one taxpayer's block at the current position, so several short lists can share a page. A
 * fixed band with his details comes first, then the table through writeDebtTable(), then the user
 * line; each part moves `pages.y` on for the next.
 */
#include "debts/tqrborclst1.h"

namespace debts {

namespace {

// The last line of the band ends at 32 + 5 = 37, leaving 3 mm before the table.
constexpr double kBandMm = 40;

} // namespace

void TQRBORCLST1::write(LetterPages& pages, const LetterContent& c) const
{
    // The taxpayer's band stays with the first row of his table.
    if (!pages.fits(kBandMm + kTableHeadingMm + kTableRowMm)) pages.newPage();
    const int institution = pages.style(letterFont(12, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int title = pages.style(letterFont(11, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int plain = pages.style(letterFont(10));
    const int bold = pages.style(letterFont(10, true));
    const int small = pages.style(letterFont(8));
    pages.picture(0, 0, 25, 20, values_.logo);
    pages.text(institution, 30, 0, 120, 6, values_.KURUM);
    pages.text(title, 30, 7, 120, 6, QStringLiteral(" BORÇ LİSTESİ"));
    pages.text(bold, 0, 22, 40, 5, QStringLiteral("Mükellef Sicil No:"));
    pages.text(plain, 41, 22, 30, 5, QString::number(c.TEKSICNO));
    pages.text(plain, 72, 22, 30, 5, QString::number(c.MUKNO));
    pages.text(plain, 140, 22, 20, 5, QStringLiteral("Tarihi   :"));
    pages.text(plain, 160, 22, 20, 5, values_.serviceDate);
    pages.text(bold, 0, 27, 40, 5, QStringLiteral("Adı ve Soyadı......:"));
    pages.text(plain, 41, 27, 139, 5, c.BILGI);
    pages.text(bold, 0, 32, 40, 5, QStringLiteral("Adresi................:"));
    pages.text(plain, 41, 32, 139, 5, c.listAddress);
    pages.y += kBandMm;
    // The heading is handed over as a callback, not drawn here, so no separate call may be added
    // before this one.
    writeDebtTable(pages, c, [&pages] { writeTableHeading(pages); });
    if (!pages.fits(kTableRowMm + 2)) pages.newPage();
    pages.text(small, 0, 1, 12, kTableRowMm, QStringLiteral("User:"));
    pages.text(small, 12, 1, 100, kTableRowMm, values_.user);
    // Moves 2 mm further than the check above asked for, as a gap before the next taxpayer. If
    // that passes the page end, the next block's own check breaks the page.
    pages.y += kTableRowMm + 4;
}

} // namespace debts
