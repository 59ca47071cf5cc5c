#pragma once

#include "accruals/accrual_layouts.h"

#include <QDate>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace accruals {

// The two prints of the list layouts' "Yazdır": "Borç Listesi" (TQRTHKTOPYAZ) and "Tahakkuk
// Listesi" (the registered layout TQRTHKBYAZ, "ZERPA TAHAKKUK LİSTESİ", with the accrued, paid and
// remaining totals). The print flag is set only
// when something was shown or printed, so a cancelled set-up leaves the next activation alone.
void printDebtList(db::Connection& connection, shell::GlobalSettings& settings, qint64 TEKSICNO, qint64 MUKNO,
                   const QDate& today);
void printAccrualList(db::Connection& connection, shell::GlobalSettings& settings, qint64 TEKSICNO, qint64 MUKNO,
                      const TaxpayerTotals& totals, const QDate& today);

} // namespace accruals
