#pragma once

#include "definitions/construction_costs.h"
#include "definitions/definitions_api.h"
#include "platform/db/connection_params.h"
#include "shell/zform.h"

#include <QList>
#include <functional>
#include <optional>

namespace definitions {

// "İNŞAAT MALİYET BEDELLERİ": the construction costs of a period, all types or one. New and
// change go through the cost dialog; the pop-up creates the rows the buildings need and
// downloads the costs of the maker's central database; the list goes to a spreadsheet.
class TFRMIMALBED : public shell::ZForm {
public:
    TFRMIMALBED(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* PeriodEdit = nullptr;   // "Dönemi"
    QComboBox* TypeBox = nullptr;      // " İnşaat Türü": "TÜMÜ" and the types
    QTableWidget* CostGrid = nullptr;  // "HESAP LİSTESİ"
    QPushButton* BtnYeni = nullptr;    // "F2-Yeni Hesap"
    QPushButton* BtnDegis = nullptr;   // "F4-Değiş"
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"
    QPushButton* BtnExcel = nullptr;   // "Excel Aktar"
    QAction* CreateItem = nullptr;     // "Zerpa Bilgilerinden Oluştur"
    QAction* DownloadItem = nullptr;   // "İnternetten Güncelle"

    // The windows and places this screen uses; tests replace them.
    std::function<void(OpenMode mode, const CostKey& key)> openCostEditor;
    std::function<std::optional<DownloadOptions>()> askDownloadOptions;
    std::function<db::ConnectionParams()> centralPlace;

    void activate();
    void SORGULA();
    void HAKVER();
    const QList<CostRow>& costs() const { return costs_; }
    QString period() const;
    void selectCost(int row);
    // Typing into "Dönemi": the list follows once four digits are there.
    void periodTyped(const QString& text);
    void createFromProperties();
    void download();
    QString exportList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void newCost();
    void changeCost();
    qint64 typeFilter() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<CostRow> costs_;
};

} // namespace definitions
