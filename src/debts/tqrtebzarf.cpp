/*
 * Writes a notice letter that starts on a page of its own and is followed by the debtor's table
 * and a line of totals. The letter part is a set of fixed boxes below the writing position; after
 * it y moves down and writeDebtTable() takes over, breaking pages as the rows need. The totals are
 * placed last, from wherever the table left y.
 */
#include "debts/tqrtebzarf.h"

namespace debts {

void TQRTEBZARF::write(LetterPages& pages, const LetterContent& c) const
{
    const LetterPrintValues& v = values_;
    // Counts the open page as well, so only the first letter goes without a break.
    if (pages.pages() > 0) pages.newPage();
    const int center = pages.style(letterFont(11), Qt::AlignHCenter | Qt::AlignVCenter);
    const int centerBold = pages.style(letterFont(12, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int heading = pages.style(letterFont(14, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int plain = pages.style(letterFont(11));
    const int bold = pages.style(letterFont(11, true));
    const int right = pages.style(letterFont(11), Qt::AlignRight | Qt::AlignVCenter);
    const int small = pages.style(letterFont(8, true), Qt::AlignRight | Qt::AlignVCenter);
    const int tiny = pages.style(letterFont(6));
    const double w = LetterPages::kWidth;

    pages.picture(0, 0, 25, 20, v.logo);
    pages.text(center, 30, 0, 120, 6, QStringLiteral("T.C."));
    pages.text(centerBold, 30, 6, 120, 6, v.KURUM);
    pages.text(center, 30, 12, 120, 6, QStringLiteral("Zerpa Vergi Şefliği"));
    pages.text(plain, 140, 22, 20, 5, QStringLiteral("Tarihi   :"));
    pages.text(plain, 160, 22, 20, 5, v.serviceDate);

    pages.text(bold, 0, 32, 40, 5, QStringLiteral("Mükellef Numarası"));
    pages.text(plain, 41, 32, 40, 5, QString::number(c.MUKNO));
    pages.text(bold, 95, 32, 35, 5, QStringLiteral("T.C. Kimlik No :"));
    pages.text(plain, 131, 32, 49, 5, c.TCKNO);
    pages.text(bold, 0, 38, 65, 5, QStringLiteral("Mükellef Adı Soyadı / Baba Adı"));
    pages.text(plain, 66, 38, 114, 5, c.BILGI + "  /  " + c.BABA);
    pages.text(bold, 0, 44, 65, 5, QStringLiteral("Adresi"));
    pages.text(plain, 66, 44, 114, 5, c.letterAddress);
    pages.text(right, 66, 50, 114, 5, c.place);

    pages.text(heading, 30, 58, 120, 8, v.heading);
    pages.text(bold, 0, 68, 60, 5, QStringLiteral("Sayın Mükellef"));
    pages.text(plain, 10, 75, w - 10, 5,
               QStringLiteral("Belediyemiz Zerpa Servisine belirtilen tarih itibariyle Zerpa Vergisi  Borçlarınızın "
                              "ödenmediği  görülmüştür. "));
    pages.text(plain, 0, 81, 48, 5, totalCaption(v.computeCharge));
    pages.text(right, 48, 81, 26, 5, c.total().toDisplay());
    pages.text(plain, 75, 81, 105, 5,
               QStringLiteral("TL.  Zerpa borcunuz  bulunmaktadır.  Borcunuzu 7 (Yedi) gün içerisinde"));
    pages.text(plain, 0, 87, w, 5,
               QStringLiteral("ödemeniz  gerekmektedir.  Borcunuzu ödemediğiniz taktirde hakkınızda  yasal  işlem  "
                              "yapılacaktır."));
    pages.text(plain, 10, 96, 60, 5, QStringLiteral("Bilgilerinize..."));
    pages.text(center, 120, 102, 60, 5, v.officerTitle);
    pages.text(center, 120, 108, 60, 5, v.officer);
    pages.text(center, 120, 114, 60, 5, QStringLiteral("İmza/Mühür"));
    pages.text(plain, 0, 122, w, 5, v.remark);
    pages.text(tiny, 0, 128, 60, 3, TQRTEBLIG::credit());
    // The letter ends at 131, so from the top of a page the table starts at 12 + 132 = 144 and its
    // heading always fits below.
    pages.y += 132;

    // The table is part of this letter whatever withTable says.
    writeDebtTable(pages, c, [&pages] { writeTableHeading(pages); });
    // The first page holds 24 rows. With 23 the table ends at 276 and the totals fit (282); with
    // 24 it ends at 281, and 287 is past 285, so they go to a new page. The table has put the
    // earlier onNewPage back by then, so its heading is not repeated there.
    if (!pages.fits(kTableRowMm + 1)) pages.newPage();
    pages.rule(112, 0.5, 180);
    pages.text(small, 62, 1, 48, kTableRowMm, QStringLiteral("TOPLAM"));
    // The edges 112, 135, 158 and 180 repeat the table's last three columns, which are private to
    // its own source file; a change there has to be made here too.
    pages.text(small, 112, 1, 23, kTableRowMm, plainAmount(c.sumTUTAR()));
    pages.text(small, 135, 1, 23, kTableRowMm, plainAmount(c.sumGEC()));
    pages.text(small, 158, 1, 22, kTableRowMm, plainAmount(c.sumTOPLAM()));
    pages.y += kTableRowMm + 1;
}

} // namespace debts
