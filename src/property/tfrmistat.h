#pragma once

#include "property/property_list_statistics.h"
#include "shell/zform.h"

#include <QHash>

namespace property {

// "ZERPA İSTATİSTİK BİLGİLERİ": the register's figures, the open properties per neighbourhood
// and the buildings per usage, construction type and class and the field land per kind. The
// figures are read when the window is shown (not again on coming back from its print) and kept
// while it is open; "F7-Fiş Yazdır" prints TQRISTAT and "Excel Aktar" writes them all into a
// sheet. Behind the reports' right 131.
class TFRMISTAT : public shell::ZForm {
public:
    TFRMISTAT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // The figure labels by the captions they stand beside ("Mükellef Sayısı", "Zerpa Sayısı" ...).
    QLabel* figure(const QString& caption) const { return figures_.value(caption); }
    QTableWidget* DBGrid1 = nullptr;   // per neighbourhood
    QTableWidget* DBGrid2 = nullptr;   // "Bina Kullanım Şekli"
    QTableWidget* DBGrid4 = nullptr;   // "Bina İnşaat Türü"
    QTableWidget* DBGrid3 = nullptr;   // "Bina İnşaat Sınıfı"
    QTableWidget* DBGrid5 = nullptr;   // "Arazi Cinsi"
    QPushButton* BitBtn2 = nullptr;    // "F7-Fiş Yazdır"
    QPushButton* SpeedButton1 = nullptr; // "Excel Aktar"
    QPushButton* BitBtn1 = nullptr;    // "ESC-Çıkış"

    const PropertyStatistics& statistics() const { return statistics_; }
    // How many times the figures were read (tests: coming back from a print reads nothing).
    int reads() const { return reads_; }
    void activate();
    void print();
    QString exportSheet();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFigures(const PropertyStatistics& s);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    PropertyStatistics statistics_;
    QHash<QString, QLabel*> figures_;
    int reads_ = 0;
};

} // namespace property
