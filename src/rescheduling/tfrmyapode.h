#pragma once

#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/tqryapod.h"
#include "shell/zform.h"

#include <QList>

namespace rescheduling {

inline const QString kRestructuringPaymentScreen = QStringLiteral("TFRMYAPODE");

// "YAPILANDIRMA ÖDEME DURUMU": the instalments of a saved restructuring with their payment
// dates. The opener gives the restructuring (setTarget), the labels STKAN, STTOPLAM, STODEN,
// STKALAN and LDUR's visibility.
class TFRMYAPODE : public shell::ZForm {
public:
    TFRMYAPODE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QLabel* STKAN = nullptr;
    QLabel* STTOPLAM = nullptr;
    QLabel* STODEN = nullptr;
    QLabel* STKALAN = nullptr;
    QLabel* LDUR = nullptr;
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"
    QPushButton* BtnYazdir = nullptr;  // "F7- Yazdır"

    // The restructuring the next showing reads.
    void setTarget(const RestructuringTarget& target) { target_ = target; }
    // Whether the note is shown (LDUR's own visibility follows the window's).
    void setNoteShown(bool shown);
    bool noteShown() const { return noteShown_; }
    const QList<RestructuringPaymentRow>& rows() const { return rows_; }

    void FormActivate();
    void BtnYazdirClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString TUR() const;
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<RestructuringPaymentRow> rows_;
    RestructuringTarget target_;
    bool noteShown_ = false;
};

} // namespace rescheduling
