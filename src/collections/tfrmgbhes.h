#pragma once

#include "collections/late_charge_moments.h"
#include "shell/right_codes.h"
#include "common/money.h"
#include "shell/zform.h"

#include <QString>

namespace collections {

// The right whose change letter lets the cashier keep a charge typed or computed here.
inline const QString& kChargeEditRight = shell::right_code::kLateChargeEdit;

// "GECİKME HESABI": the late-payment charge of one picked line, computed between two typed dates
// or typed by hand; opened through askLateCharge (collection_api.h), which fills the inputs below
// and the two dates. "F5-Kayıt" returns the charge in InputDelayCharge, accepted; "F6-Vazgeç"
// leaves InputDelayCharge as it was given.
class TFRMGBHES : public shell::ZForm {
public:
    TFRMGBHES(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QString InputAccountCode;
    Money InputAmount;
    Money InputDelayCharge;

    QLineEdit* EHTUT = nullptr;      // " Hesap Tutarı"
    QLineEdit* EVTAR = nullptr;      // " Vade Tarihi"
    QLineEdit* EHTAR = nullptr;      // " Hesap Tarihi"
    QLineEdit* EGTUT = nullptr;      // " Gecikme Tutarı"
    QPushButton* BitBtn1 = nullptr;  // "F5-Kayıt"
    QPushButton* BitBtn2 = nullptr;  // "F6-Vazgeç"

    // "Now" for the charge's one-month rule; the collection screen passes its own clock.
    shell::Clock clock = shell::systemClock();

    // The charge the dialog holds now (what "F5-Kayıt" returns).
    Money charge() const { return charge_; }

    void FormActivate();
    void HAKVER();
    // Leaving the amount, the due date or the calculation date: the charge anew from the fields.
    void recompute();
    // Leaving the charge field: the typed value becomes the dialog's charge.
    void chargeTyped();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool amountOpen() const;
    // The typed charge becomes the dialog's charge; one that does not read is said and the
    // field shows the charge again.
    bool takeTypedCharge();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    ChargeContext context_;
    Money charge_;
};

} // namespace collections
