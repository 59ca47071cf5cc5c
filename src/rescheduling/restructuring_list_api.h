#pragma once

#include "common/money.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace rescheduling {

// The two restructuring list screens by their names; the menu's restructuring loop switches
// between them on the stored choice YAPFRM.
inline const QString kRestructuringListScreen = QStringLiteral("TFRMYAPLST");
inline const QString kRestructuringTaxpayerScreen = QStringLiteral("TFRMYAPLST1");

// The restructuring a command works on and the restructuring screen (TFRMYAPDET) and its payment
// state (TFRMYAPODE) open on: the saved one YFISNO, or a new one for the taxpayer when YFISNO is 0.
struct RestructuringTarget {
    QString TUR;   // the revenue type; empty counts as "2"
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 YFISNO = 0;
};

// Which of the two screens a delete or cancel comes from: texts, filters, the law in use and the
// method choice differ between them.
enum class RestructuringScreenKind { ListByLaw, TaxpayerCentred };

// The selected restructuring as its screen shows it, handed to the undo commands.
struct RestructuringRow {
    RestructuringScreenKind screen = RestructuringScreenKind::ListByLaw;
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 YFISNO = 0;
    QDate TARIH;
    // List by law: the row's name BILGI; taxpayer-centred screen: ADI of the current taxpayer.
    QString name;
    // Sum of TUTAR+KDV of the restructuring's lines.
    Money TUTAR;
    // Paid and remaining as the screen computed them; empty on the list by law while "Hesap" is
    // not ticked.
    std::optional<Money> TAHSIL;
    std::optional<Money> KALAN;
    // "Hesap" of the list by law (always true on the taxpayer-centred screen, which computes
    // the payments for every row).
    bool accountTicked = false;
    // The law in use: set by the law choice on the list by law; empty on the taxpayer-centred
    // screen, whose commands set it from the restructuring's date first.
    QString CurrentLawNo;
};

// "Sil (F10)" and "Yapılandırma İptali" of both screens run what the schedule-undo work
// installs here; while nothing is installed the buttons stay disabled. The screen reads its
// rows again after the command returns and stands on the same YFISNO when it still exists.
using RestructuringCommand = std::function<void(const RestructuringRow&)>;
void setRestructuringUndoCommands(RestructuringCommand deleteRestructuring, RestructuringCommand cancelRestructuring);
const RestructuringCommand& restructuringDeleteCommand();
const RestructuringCommand& restructuringCancelCommand();

} // namespace rescheduling
