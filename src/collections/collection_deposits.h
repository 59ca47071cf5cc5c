#pragma once

#include "common/money.h"

#include <QDate>
#include <QString>

namespace db { class Connection; }

namespace collections {

// Deposits (EMANET): money a taxpayer leaves with the office ("E") and later uses ("K").
inline const QString kDepositIn = QStringLiteral("E");
inline const QString kDepositUsed = QStringLiteral("K");
inline const QString kDepositBelowTotalMessage = QStringLiteral("DİKKAT! Emanet Toplamı Fiş Toplamından az olamaz.");

// Whether a voucher of payment type ODTUR may use a deposit: the types paid by document, for
// which the collection screen offers the deposit dialog ("Nakit" and "Kredi Kartı" never).
bool mayUseDeposit(const QString& ODTUR);
bool mayUseDeposit(int paymentIndex);

// The taxpayer's deposit still available: his "E" rows less his "K" rows (revenue type "2").
Money previousDeposits(db::Connection& connection, qint64 MUKNO);

// A deposit accepted in "EMANET İŞLEMLERİ" for the voucher being saved.
struct DepositEntry {
    Money sent;       // " Gönderilen Tutar": put on deposit now
    Money total;      // DepositTotal: the previous deposits plus what was sent
    QString ACIK;     // " Açıklama"
    bool accepted() const { return total > Money(); }
};

// The voucher a deposit movement belongs to.
struct DepositVoucher {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    QDate TARIH;
    QString ODTUR;
    qint64 number = 0;   // its receipt or document number
    Money total;         // the voucher total, used from the deposit
};

// The taxpayer's deposit movements (revenue type "2", by MUKNO) read inside the caller's unit
// with each row locked, so that no other desk spends the same balance until the unit ends: the
// balance of every other voucher's movements, and the "E" and "K" sums of the voucher THSFISNO
// (0: a new voucher, which has none).
struct DepositBalance {
    Money others;    // "E" less "K" of the movements of other vouchers
    Money ownIn;     // this voucher's "E"
    Money ownUsed;   // this voucher's "K"
    bool ownUse() const { return ownUsed > Money(); }
    bool ownMovements() const { return ownIn > Money() || ownUsed > Money(); }
    // Taking this voucher's movements back would leave the taxpayer's deposit below zero: other
    // vouchers have spent what this one left.
    bool spentElsewhere() const { return others < Money(); }
};
DepositBalance lockDepositBalance(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO);

// What a change of a voucher does with the deposit movements it already has, when the change
// brings no new deposit from the dialog: a type that may use a deposit keeps them (the use
// follows the voucher's new total, type and number); any other type takes them back, unless
// another voucher has already spent what they left, when the change is refused.
enum class DepositFate {
    None,       // the voucher has no deposit movements
    Follow,
    TakeBack,
    Refused,
};
DepositFate depositFateOnChange(const QString& ODTUR, const DepositBalance& balance);

// Writes the movements of an accepted deposit inside the caller's unit: an "E" row for the
// amount sent when it is above 0, a "K" row for the voucher total; numbered from GEN_EMKAYNO.
// Returns the rows written.
int writeDeposits(db::Connection& connection, const DepositVoucher& voucher, const DepositEntry& entry);
// Removes the voucher's deposit movements; returns the rows removed.
int removeDeposits(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO);
// Sets the "K" row of a voucher to its new total, and the payment type and number of all its
// movements to the voucher's; returns the rows changed.
int updateDepositUse(db::Connection& connection, const DepositVoucher& voucher);

} // namespace collections
