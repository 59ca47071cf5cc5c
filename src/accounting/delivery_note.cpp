/*
 * Numbers a bank delivery note, stores it as a TESMUZ row and reads one back. Writing draws TESNO,
 * copies the bank's code and texts from the year's BANKA row, takes the next SIRNO from that code
 * and only then inserts, so the order of these steps matters. The returned note holds the values
 * that were bound to the row.
 */
#include "accounting/delivery_note.h"

namespace accounting {

DeliveryNote writeDeliveryNote(db::Connection& accountingDb, const DeliveryNoteInput& input)
{
    DeliveryNote note;
    note.TESNO = accountingDb.nextGeneratorValue(QStringLiteral("TESNO"));
    note.KAYNO = input.KAYNO;
    note.TUTAR = input.TUTAR;
    // A negative length keeps the whole text, 0 would keep none, and a length beyond the end of
    // the text cuts nothing.
    note.KIMYAT = input.KIMYATLength < 0 ? input.KIMYAT : input.KIMYAT.left(input.KIMYATLength);
    note.TESNED = input.TESNED;
    note.TARIH = input.TARIH;
    note.YIL = input.YIL;

    {
        auto q = accountingDb.prepare(
            QStringLiteral("SELECT BANKOD,BANKA,BANSUB,BANHES FROM BANKA WHERE YIL=:YL AND HESKOD=:M"));
        q.bind({{"YL", input.YIL}, {"M", input.bankAccount}});
        q.exec();
        // Without a matching row the note is still written, with empty bank texts and no BANKOD.
        if (q.next()) {
            if (!q.value(0).isNull()) note.BANKOD = q.value(0).toInt();
            note.BANKA = q.value(1).toString().trimmed().left(25);
            note.SUBE = q.value(2).toString().trimmed().left(25);
            note.BANHES = q.value(3).toString().trimmed();
        }
    }
    // A bank account without its row is counted as bank 0, as the accounting program does.
    const int bank = note.BANKOD.value_or(0);
    const QVariant highest =
        input.yearlySequence
            ? accountingDb.scalar(QStringLiteral("SELECT MAX(SIRNO) FROM TESMUZ WHERE YIL=:YL AND BANKOD=:BK"),
                                  {{"YL", input.YIL}, {"BK", bank}})
            : accountingDb.scalar(QStringLiteral("SELECT MAX(SIRNO) FROM TESMUZ WHERE BANKOD=:BK"), {{"BK", bank}});
    // MAX over no rows is NULL, so a bank's first note gets 1; a highest of 41 gives 42.
    note.SIRNO = (highest.isNull() ? 0 : highest.toInt()) + 1;

    // An invalid date and an absent bank code are stored as NULL; the 0 used for counting does not
    // reach the row.
    accountingDb.exec(
        QStringLiteral("INSERT INTO TESMUZ(TESNO,KAYNO,TUTAR,BANKA,SUBE,BANHES,KIMYAT,TESNED,TARIH,BANKOD,SIRNO,YIL)"
                       " VALUES (:TN,:KN,:TU,:BA,:SU,:BH,:KY,:TS,:TA,:BK,:SN,:YL)"),
        {{"TN", note.TESNO},
         {"KN", note.KAYNO},
         {"TU", note.TUTAR.toVariant()},
         {"BA", note.BANKA},
         {"SU", note.SUBE},
         {"BH", note.BANHES},
         {"KY", note.KIMYAT},
         {"TS", note.TESNED},
         {"TA", note.TARIH.isValid() ? QVariant(note.TARIH) : QVariant()},
         {"BK", note.BANKOD ? QVariant(*note.BANKOD) : QVariant()},
         {"SN", note.SIRNO},
         {"YL", note.YIL}});
    return note;
}

std::optional<DeliveryNote> readDeliveryNote(db::Connection& accountingDb, const QString& YIL, qint64 TESNO)
{
    auto q = accountingDb.prepare(QStringLiteral(
        "SELECT TESNO,KAYNO,TUTAR,BANKA,SUBE,BANHES,KIMYAT,TESNED,TARIH,BANKOD,SIRNO,YIL FROM TESMUZ"
        " WHERE YIL=:YL AND TESNO=:M"));
    q.bind({{"YL", YIL}, {"M", TESNO}});
    q.exec();
    if (!q.next()) return std::nullopt;
    DeliveryNote n;
    n.TESNO = q.value(0).toLongLong();
    n.KAYNO = q.value(1).toLongLong();
    n.TUTAR = Money::fromVariant(q.value(2));
    n.BANKA = q.value(3).toString().trimmed();
    n.SUBE = q.value(4).toString().trimmed();
    n.BANHES = q.value(5).toString().trimmed();
    n.KIMYAT = q.value(6).toString();
    n.TESNED = q.value(7).toString();
    n.TARIH = q.value(8).toDate();
    // NULL must stay an empty optional, since toInt would turn it into 0, a code of its own.
    if (!q.value(9).isNull()) n.BANKOD = q.value(9).toInt();
    n.SIRNO = q.value(10).toInt();
    n.YIL = q.value(11).toString().trimmed();
    return n;
}

} // namespace accounting
