#pragma once

#include "collections/collection_check.h"
#include "shell/zform.h"

#include <QList>

namespace collections {

// "TAHSİLAT KONTROLÜ": the error list of the collection vouchers, opened by the taxpayer
// collection list and the collection dispatch list; the opener hands in the rows its list shows
// (openerRows) before showing it. A double click on a normal voucher's row
// opens the collection screen to correct it, for a user who may change collections.
class TFRMTHSKONT : public shell::ZForm {
public:
    TFRMTHSKONT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // The opener's list, first to last: what the amount check walks.
    QList<CheckedVoucher> openerRows;

    QLabel* Label1 = nullptr;           // "Düzeltmek İçin Çift Tıklayınız"
    QTableWidget* DBGrid1 = nullptr;    // "TAHSİLAT HATA LİSTESİ"
    QPushButton* BitBtn1 = nullptr;     // "ESC-Çıkış"

    enum Column { cSicil, cMukellef, cThs, cTarih, cDurum, cMakbuz, cTutar, cAcik, cCount };

    const QList<CheckError>& errors() const { return errors_; }

    void FormActivate();
    void HAKVER();
    void DBGrid1DblClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<CheckError> errors_;
};

} // namespace collections
