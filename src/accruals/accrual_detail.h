#pragma once

#include "accruals/ledger.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Connection; }

namespace accruals {

// One voucher of a taxpayer as the detail lists it.
struct VoucherRow {
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString ACIK;
    Money TUTAR;
    QString DUZ;
    QString THSDUR;
};

// The taxpayer's vouchers of property tax, newest first.
QList<VoucherRow> taxpayerVouchers(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO);
// "Toplam Tahakkuk": the exact sum of the voucher totals.
Money taxpayerAccrualTotal(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO);

// A line with its account name. The name is the property-tax account's, else the one of type
// "0"; a code held under both shows once, a code no account holds still shows, without a name.
struct DetailLine {
    LedgerLine line;
    QString YHADI;
    QString DON() const { return line.YIL + "/" + QString::number(line.DONEM); }
};
QList<DetailLine> voucherDetailLines(db::Connection& connection, const VoucherKey& key);

// One unpaid line of the taxpayer's debt list ("ZERPA BORÇ LİSTESİ"): vouchers of every revenue
// type of the person and taxpayer, only lines that are not collected.
struct UnpaidLine {
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString YHADI;
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    Money TOPLAM;
    QString DON() const { return YIL + "/" + QString::number(DONEM); }
};
QList<UnpaidLine> unpaidLines(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);

} // namespace accruals
