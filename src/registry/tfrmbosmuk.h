#pragma once

#include "registry/taxpayer.h"
#include "shell/zform.h"

namespace registry {

class FreeNumbersModel;

// "KULLANILMAYAN MÜKELLEF NO": the free taxpayer numbers in a grid of four columns, with their
// count. Opened from the reports menu it only shows them; opened to pick (pickFreeTaxpayerNumber:
// the taxpayer editor, the taxpayer-number change) a double click takes one; "ESC-Çıkış" leaves.
//
// Opened to show the list it is behind the reports' right (131); opened to pick a number for a
// taxpayer, behind the taxpayer records' right (101).
class TFRMBOSMUK : public shell::ZForm {
public:
    TFRMBOSMUK(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableView* Grid = nullptr;
    QLabel* LSayi = nullptr;        // "Kullanılmayan Mükellef No Sayısı :" and the count
    QLabel* LIpucu = nullptr;       // "Seçmek İçin Çift Tıklayınız.." (picking only)
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"

    // Reads the list (at every opening).
    void BOSLISTELE();
    const FreeTaxpayerNumbers& numbers() const;
    // The number in a cell; nothing for an empty cell.
    std::optional<qint64> cellNumber(int row, int column) const;
    // A double click on a cell.
    void pick(int row, int column);
    // Whether the openings are for picking a number (until told otherwise: only showing them).
    void setPicking(bool picking) { picking_ = picking; }
    // The number taken with the double click, once taken.
    std::optional<qint64> picked() const { return picked_; }

    int exec() override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseRight();

    shell::TDM& dm_;
    FreeNumbersModel* model_ = nullptr;
    bool picking_ = false;
    std::optional<qint64> picked_;
};

inline constexpr int kFreeNumberColumns = 4;

} // namespace registry
