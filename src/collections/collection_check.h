#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Connection; }

namespace collections {

// "TAHSİLAT KONTROLÜ": the collection vouchers whose total does not agree with what they paid
// ("Tutar Hatalı"), among the rows a list hands in, and the vouchers of the whole table that
// paid nothing ("Detay Yok").

inline const QString kAmountWrong = QStringLiteral("Tutar Hatalı");
inline const QString kNoDetail = QStringLiteral("Detay Yok");

// One row of the opener's list.
struct CheckedVoucher {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    QDate TARIH;
    Money total;       // the total the list shows for the voucher
    qint64 MAKNO = 0;
    QString THSTUR;
};

// One error row, with the columns of "TAHSİLAT HATA LİSTESİ".
struct CheckError {
    int KAYNO = 0;           // from 1 in the order found
    qint64 HARNO = 0;        // "Sicil No": the registry number
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;     // "Ths No": the collection voucher
    QDate TARIH;
    QString THSDUR;          // the voucher kind
    qint64 GEC = 0;          // "Makbuz No"
    Money TUTAR;
    QString ACIK;            // kAmountWrong or kNoDetail
};

// "Ths Dur.": "Tahsil" for "T", "Normal" for "N", "İptal" for "İ".
QString voucherKindText(const QString& THSTUR);

// The check: first the amount of every handed-in row of kind "N" (its lines' TUTAR + KDV + GEC)
// or "T" (its TAKSIT rows' TUTAR + GEC), exact to the ten-thousandth, no rows counting as 0; then
// every voucher of the table that is not cancelled and paid nothing: a "N" voucher no ledger
// line carries, a "T" voucher no TAKSIT row carries.
QList<CheckError> checkCollections(db::Connection& connection, const QList<CheckedVoucher>& rows);

} // namespace collections
