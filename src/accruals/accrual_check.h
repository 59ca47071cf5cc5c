#pragma once

#include "accruals/accrual_layouts.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace accruals {

// The accrual consistency check (TFRMTHKKONT) over the vouchers layout 0's filter shows.
struct CheckFinding {
    qint64 HARNO = 0;      // the voucher's registry number, under the grid's column name
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;
    Money TUTAR;           // the stored voucher total
    QString ACIK;          // kAmountWrong or kNoLines
};
inline const QString kAmountWrong = QStringLiteral("Tutar Hatalı");
inline const QString kNoLines = QStringLiteral("Detay Yok");

// Two statements on the values stored now: the vouchers of the filter whose lines do not add up
// to their total (compared as money, so float noise of the sums is no finding), then every
// voucher of the ledger without a line. Nothing is written.
QList<CheckFinding> amountFindings(db::Connection& connection, const Layout0Filter& filter);
QList<CheckFinding> noLineFindings(db::Connection& connection);
QList<CheckFinding> accrualCheck(db::Connection& connection, const Layout0Filter& filter);

// A double-click opens the voucher for correction only with the change letter of 111, as
// layout 0's "Değiştir (F4)", and only for a row with a voucher number.
bool mayCorrectFromCheck(const shell::GlobalSettings& settings, const CheckFinding& finding);

} // namespace accruals
