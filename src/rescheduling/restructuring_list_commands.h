#pragma once

#include "common/money.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_list_api.h"

#include <QDate>
#include <QString>

#include <optional>

class QTableWidgetItem;

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace rescheduling {

// What the restructuring list by law ("BORÇ  YAPILANDIRMA LİSTESİ") and the taxpayer-centred
// screen ("YAPILANDIRMA İŞLEMLERİ") do alike with the restructuring the clerk stands on. Each
// screen keeps what differs: where the taxpayer and the law come from, what it reads again
// afterwards, and the texts of its own.

// A read-only cell of the two screens' grids; amounts stand to the right.
QTableWidgetItem* listCell(const QString& text, bool amount = false);

// "Yeni İşlem (F2)" before the restructuring screen opens: an unpaid restructuring of the law's
// year asks, an open instalment debt warns, no debt the law covers refuses. True when the new
// restructuring may start.
bool mayStartRestructuring(db::Connection& connection, const RestructuringTarget& target, const LawInUse& law,
                           bool taxpayerScreen);

// Opens the restructuring screen on the target under the law and waits for it: a new one
// (YFISNO 0), or the one the target names, which is refused with a message when its replaced
// lines are not in the archive. Returns whether the screen saved when it closed; none when it did
// not open.
std::optional<bool> runRestructuringScreen(db::Connection& connection, shell::GlobalSettings& settings,
                                          const RestructuringTarget& target, const LawInUse& law);

// "Ödeme Durumu": the payment screen of the target with the figures the screen shows. False when
// the program has no payment screen.
struct PaymentFigures {
    bool cancelled = false;
    Money TUTAR;
    QString paid;
    QString left;
};
bool runPaymentStateScreen(const RestructuringTarget& target, const LawInUse& law, const PaymentFigures& figures);

// The row "Sil (F10)" and "Yapılandırma İptali" hand to the undo, with the fields both screens
// fill alike.
RestructuringRow undoRowOf(RestructuringScreenKind screen, const RestructuringTarget& target, const QDate& TARIH,
                           const Money& TUTAR);

// "Yapılandırma İptali": the delete letter of the revenue type's right guards it as it guards
// "Sil (F10)".
bool cancellationAllowed(const shell::GlobalSettings& settings, bool buttonEnabled, const QString& revenueTypeFilter);

} // namespace rescheduling
