#pragma once

#include "common/codes.h"
#include "declarations/declaration_row_api.h"
#include "declarations/declaration_row_list.h"
#include "shell/zform.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace declarations {

// The common body of the three declaration row lists (TFRMBNBEYLST, TFRMA1BEYLST,
// TFRMA2BEYLST): the rows of one kind it was asked to show (showRows), the detail panels of
// the current row, F4 to the row editor of the kind and F10 to delete a row that has no
// accrual voucher. F10 needs the delete letter of right 113.
class DeclarationRowListWindow : public shell::ZForm {
public:
    // One line of a detail panel: a caption and the values shown beside it.
    struct DetailLine {
        QString label;
        QStringList values;   // detail value names (BEYAN columns, names, MALIYET)
    };
    struct Layout {
        PropertyKind kind = PropertyKind::Building;
        QString name;
        QString caption;
        QString band;
        QString heading;                     // " A R S A" ... above the first panel
        QList<DetailLine> propertyPanel;     // "VERGİLENDİRMEYE İLİŞKİN BİLGİLER"
        QList<DetailLine> taxPanel;          // "VERGİ BEYAN BİLGİLERİ"
        bool hiddenReliefLine = false;       // field land: " İstisnaTutarı", hidden
    };

    // The tax panel every kind shows: " Vergi Yılı", the kind's own unit prices and costs, the
    // minimum and the declared amount, the kind's reliefs, then the previous year's base, the
    // base, the rate and the tax.
    static QList<DetailLine> taxPanelOf(const QList<DetailLine>& kindLines, const QList<DetailLine>& reliefLines);

    DeclarationRowListWindow(shell::TDM& dm, shell::GlobalSettings& settings, Layout layout, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BtnYeni = nullptr;    // "F2-Yeni Kayıt", hidden
    QPushButton* BitBtn3 = nullptr;    // "F4-Değiş"
    QPushButton* BitBtn4 = nullptr;    // "F10-Sil"
    QPushButton* BtnCikis = nullptr;   // "ESC-Çıkış"

    // The taxpayer and year whose rows the next showing lists.
    void showRows(const DeclarationRowsOf& rows) { rowsAsked_ = rows; }
    const DeclarationRowsOf& rowsAsked() const { return rowsAsked_; }

    // Opens the row editor of the kind for a row; the default shows the registered editor
    // modally. Tests put a stand-in here that drives the editor without waiting.
    std::function<void(qint64 MUKNO, qint64 BHARNO)> openEditor;
    std::function<QDateTime()> clock;

    // FormActivate: the rows, the first one current, its detail.
    void activate();
    void selectRow(int row);
    const QList<DeclarationListRow>& rows() const { return rows_; }
    int currentRow() const;
    // The text shown for a detail value ("" when the grid is empty).
    QString detailText(const QString& name) const;
    QStringList gridTitles() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDetail();
    void change();
    void remove();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    Layout layout_;
    DeclarationRowsOf rowsAsked_;
    QList<DeclarationListRow> rows_;
    QHash<QString, QLabel*> values_;
};

// The text a list shows for one detail value of a row.
QString declarationDetailText(const DeclarationListDetail& detail, const QString& name);

} // namespace declarations
