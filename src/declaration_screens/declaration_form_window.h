#pragma once

#include "common/codes.h"
#include "shell/zform.h"

#include <QList>
#include <QString>

#include <functional>

namespace property {
class ListedRowsModel;
}

namespace declaration_screens {

// The frame the three declaration-form screens share (TFRMBEYBINA, TFRMBEYARSA, TFRMBEYARAZI):
// the list of the taxpayer's open properties of the kind with their print marks ("Yaz" shows
// "X"), the neighbourhood and street boxes that mark automatically, the Ada and Parsel prefixes
// of the list, "Tümünü Seç" / "Tümünü Kaldır" and the print of the marked open properties, three
// a page, in one preview.
//
// The caller names the taxpayer (showFor) and shows the screen; it reads nothing back. Each
// showing resets the boxes, marks every property of the kind (closed ones too) and lists the open
// ones; while the screen's own print runs (printing()) an activation does nothing, so the marks
// stay as they were.
class DeclarationFormWindow : public shell::ZForm {
public:
    QTableView* DBGrid1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // " Mahalle"
    QComboBox* ComboBox2 = nullptr; // " Cadde/Sokak"
    QLineEdit* EADA = nullptr;      // "Ada"
    QLineEdit* EPARSEL = nullptr;   // "Parsel"
    QPushButton* BitBtn1 = nullptr; // "F7-Bildirim Yazdır"
    QPushButton* BitBtn2 = nullptr; // "ESC-Çıkış"
    QAction* YAZ = nullptr;         // hidden pop-up item, F7
    QAction* mnSe1 = nullptr;       // "Tümünü Seç"
    QAction* mnKaldr1 = nullptr;    // "Tümünü Kaldır"

    int NeighbourhoodFilterCode = -1; // MKOD of the chosen neighbourhood, -1 "TÜMÜ"
    int StreetFilterCode = -1;        // CKOD of the chosen street, -1 "TÜMÜ"

    // The taxpayer the next showing lists, with no print of the screen under way.
    void showFor(qint64 MUKNO)
    {
        taxpayerNo_ = MUKNO;
        printing_ = false;
    }

    PropertyKind kind() const { return kind_; }
    qint64 taxpayerNo() const { return taxpayerNo_; }
    bool printing() const { return printing_; }
    property::ListedRowsModel& list() { return *model_; }

    void FormActivate();
    void COMBODOLDUR();
    void ComboBox1Change();
    void ComboBox2Change();
    void ISARETLE();
    void SORGULA();
    void mnSe1Click();
    void mnKaldr1Click();
    // Enter in "Ada" or "Parsel": every mark of the kind cleared and the list read again.
    void EADAKeyPress();
    // Turns the mark of the list's current property over and stays on it.
    void DBCMouseDown();
    // "F7-Bildirim Yazdır".
    void BitBtn1Click();
    void HAKVER();

protected:
    DeclarationFormWindow(PropertyKind kind, const QString& windowName, const QString& caption,
                          const QString& listTitle, shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs a print of the screen with its print flag set, cleared again however the print ends.
    void whilePrinting(const std::function<void()>& print);
    // The year of the declaration joined to buildings: the calendar year of the run.
    int currentYear() const;

    // A print button of the screen: enabled by the view letter of the screen's right.
    void addPrintButton(QPushButton* button);
    bool mayPrint() const;

    QVBoxLayout* body() const { return body_; }
    QHBoxLayout* buttons() const { return buttons_; }

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;

private:
    void fillStreets();

    PropertyKind kind_;
    qint64 taxpayerNo_ = 0;
    bool printing_ = false;
    property::ListedRowsModel* model_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QList<QPushButton*> printButtons_; // the boxes are being filled: their change handlers wait
};

} // namespace declaration_screens
