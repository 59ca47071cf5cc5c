/*
 * Lays out one formal debt warning as a full page of fixed boxes. write() registers the looks it
 * needs with LetterPages, then places logo, captions, values and set paragraphs at millimetre
 * offsets from the writing position, which stays put until the last line. Values shared by the
 * whole run come from values_, those of the debtor from the content passed in. Nothing here
 * measures text, so a longer wording means moving the offsets below it by hand.
 */
#include "debts/tqrihtar.h"

namespace debts {

void TQRIHTAR::write(LetterPages& pages, const WarningContent& c) const
{
    const LetterPrintValues& v = values_;
    // pages() counts the open page too, so it is 0 only before the first letter, which starts at
    // the initial y of 12. Later letters need the break: the one before left y at 277, and text()
    // does not check the bottom limit of 285.
    if (pages.pages() > 0) pages.newPage();
    const int heading = pages.style(letterFont(16, true), Qt::AlignHCenter | Qt::AlignVCenter);
    const int plain = pages.style(letterFont(11));
    const int bold = pages.style(letterFont(11, true));
    const int right = pages.style(letterFont(11), Qt::AlignRight | Qt::AlignVCenter);
    const int boldRight = pages.style(letterFont(11, true), Qt::AlignRight | Qt::AlignVCenter);
    const int center = pages.style(letterFont(11), Qt::AlignHCenter | Qt::AlignVCenter);
    const int wrapped = pages.style(letterFont(11), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    const int wrappedBold = pages.style(letterFont(11, true), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    const int user = pages.style(letterFont(7));
    const double w = LetterPages::kWidth;
    const QString total = c.total().toDisplay();

    pages.picture(0, 0, 25, 20, v.logo);
    pages.text(heading, 30, 5, 120, 9, title());
    pages.text(right, 150, 5, 30, 5, v.serviceDate);

    pages.text(bold, 0, 28, 48, 5, QStringLiteral("İHTAR EDEN               :"));
    pages.text(plain, 50, 28, 130, 5, v.KURUM);
    pages.text(bold, 0, 36, 48, 5, QStringLiteral("VEKİLİ                          :"));
    pages.text(plain, 50, 36, 130, 5, v.agent);
    pages.text(bold, 0, 44, 48, 5, QStringLiteral("İHTAR EDİLEN           :"));
    pages.text(plain, 50, 44, 130, 5, c.BILGI);
    pages.text(plain, 50, 49, 130, 5, c.BABA);
    pages.text(plain, 50, 54, 130, 5, c.address);
    pages.text(bold, 0, 64, 48, 5, QStringLiteral("İHTARIN KONUSU     :"));
    pages.text(plain, 50, 64, 130, 5, QStringLiteral("Zerpa borcunun ödenmesi hakkında."));
    pages.text(bold, 0, 74, 48, 5, QStringLiteral("AÇIKLAMALAR   :"));
    // The box runs from 80 to 91 and the next line stands at 93, however many lines the text wraps
    // to.
    pages.text(wrapped, 0, 80, w, 11,
               QStringLiteral("         Müvekkil Belediye, 5393 Sayılı Kanununun 59. maddesi  gereğince  Zerpa Vergisi "
                              "Zuveni alacaklarının tahsilini yapmak veya yaptırmakla görevlidir."));
    pages.text(plain, 0, 93, 150, 5,
               QStringLiteral("Müvekkil Belediyece tarafınıza sağlanan bu hizmetlerden ihtarnamenin keşide edildiği "));
    pages.text(plain, 150, 93, 22, 5, v.serviceDate);
    pages.text(plain, 0, 98, 30, 5, QStringLiteral("tarihine kadar "));
    pages.text(plain, 0, 104, 105, 5, QStringLiteral("Zerpa Vergisi borcunu yasal faizi ile birlikte toplam olarak "));
    // The amount has its own bold, right-aligned look, so the sentence is set in three boxes:
    // words up to 105, amount to 130, words again from 131 to the right edge at 180.
    pages.text(boldRight, 105, 104, 25, 5, total);
    pages.text(plain, 131, 104, 49, 5, QStringLiteral("TL Zerpa Vergisi borcunuz tahakkuk etmiştir. "));
    pages.text(plain, 0, 112, 148, 5,
               QStringLiteral("İş bu ihtarnamenin tarafınıza tebliğ edildiği tarihten itibaren 7 gün içerisinde faizi ile "
                              "birlikte toplam"));
    pages.text(boldRight, 148, 112, 24, 5, total);
    pages.text(plain, 173, 112, 7, 5, QStringLiteral("TL."));
    pages.text(plain, 0, 117, w, 5,
               QStringLiteral("olan Zerpa Vergisi borcunuzu Belediye Su ve Zerpa servisine ödemeniz gerekmektedir."));
    pages.text(wrappedBold, 0, 126, w, 16,
               QStringLiteral("           7(yedi) gün içerisinde ödeme yapmadığınız takdirde iş bu borcunuzdan dolayı "
                              "hakkınızda icra takibi yapılacak ve malvarlıklarınız haczedilerek tahsilât "
                              "sağlanacaktır. İcra takibine uğramanız halinde icra harç ve masrafları ile avukat ücreti "
                              "de ayrıca sizden tahsil edilecektir."));
    pages.text(plain, 0, 146, w, 5,
               QStringLiteral("Yukarıda yazılan hususlar icra takibinden önce son kez tarafınıza İHTAR olunur."));
    pages.text(plain, 0, 160, 110, 5, v.remark);
    pages.text(center, 120, 160, 60, 5, v.serviceDate);
    pages.text(center, 120, 166, 60, 5, v.officer);
    pages.text(center, 120, 172, 60, 5, v.officerTitle);
    pages.text(user, 0, 260, 12, 4, QStringLiteral("User:"));
    pages.text(user, 12, 260, 100, 4, v.user);
    // The last line ends at 264; from the top of a page the step gives 12 + 265 = 277.
    pages.y += 265;
}

} // namespace debts
