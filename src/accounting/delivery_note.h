#pragma once

#include "common/money.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace accounting {

// What a bank delivery note records of its voucher and screen.
struct DeliveryNoteInput {
    qint64 KAYNO = 0;
    Money TUTAR;              // the layout's delivery amount
    QString bankAccount;      // HESKOD of the chosen BANKA row ("Banka Hesabı :" up to ":")
    QString KIMYAT;           // "Cari Hesap:"
    QString TESNED;           // "Fiş Açıklaması :"
    QDate TARIH;              // "Yevmiye Tarihi :"
    QString YIL;              // the working year
    bool yearlySequence = true;   // SIRNO counted in the working year (else over every year)
    int KIMYATLength = -1;        // characters of KIMYAT kept; -1 the whole text
};

// A TESMUZ row.
struct DeliveryNote {
    qint64 TESNO = 0;
    qint64 KAYNO = 0;
    Money TUTAR;
    QString BANKA;
    QString SUBE;
    QString BANHES;
    QString KIMYAT;
    QString TESNED;
    QDate TARIH;
    std::optional<int> BANKOD;   // empty when the account has no BANKA row of the year
    int SIRNO = 0;
    QString YIL;
};

// Writes the note inside the caller's accounting transaction: TESNO from GEN_TESNO, the bank's
// texts (name and branch cut to 25 characters), SIRNO one above the bank's highest (bank code 0
// when the account has no row). Throws on any database failure.
DeliveryNote writeDeliveryNote(db::Connection& accountingDb, const DeliveryNoteInput& input);

// The note of the year and number; nothing when there is none.
std::optional<DeliveryNote> readDeliveryNote(db::Connection& accountingDb, const QString& YIL, qint64 TESNO);

} // namespace accounting
