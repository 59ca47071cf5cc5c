#pragma once

#include "property/land_registry_client.h"
#include "property/land_registry_scratch.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class QTableWidgetItem;

namespace property {

// The body shared by the two "TAKBİS Entegrasyonu" screens (the import by national number
// TFRMTAKBIS and the query by parcel TFRMTAKBIS1): the fetch button with the status filter, the
// "Takbis Taşınmaz Listesi" above and a second list below, "Yazdır" and "Çıkış", the pop-up
// "Mahalle / Cadde Eşitle", the screen's scratch rows (a number per opening, released when the
// window closes) and the fetch through the land-registry client. Each screen says what differs:
// what it asks the client and how the answer is stored, its columns, what stands beside the
// lists, what an opening reads and what is shown after it.
class LandRegistryScreen : public shell::ZForm {
public:
    QPushButton* SB9 = nullptr;        // the fetch ("Tapu Getir", "Taşınmaz Getir")
    QComboBox* ComboBox2 = nullptr;    // "Hepsi", "Taslak", "Aktif", "Pasif", ""
    QTableWidget* DBGrid1 = nullptr;   // "Takbis Taşınmaz Listesi"
    QLabel* LTASID = nullptr;          // "Taşınmaz ID:"
    QLabel* LALTTASID = nullptr;       // the sub-immovable's id
    QTableWidget* DBGrid5 = nullptr;   // the list below
    QAction* MahalleCaddeEsitle = nullptr;   // pop-up of the screen
    QPushButton* SB6 = nullptr;        // "Yazdır"
    QPushButton* SB8 = nullptr;        // "Çıkış"

    // "Now" for the print date (and the audit record of a delete); tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    qint64 ScratchNo() const { return scratchNo_; }

    // An opening: the rows of the previous use are released, the screen reads what it is given,
    // the status filter starts at "Hepsi", a new scratch number is drawn and the lists are shown.
    void FormActivate();
    virtual void SB9Click() = 0;   // the fetch
    // The immovables of the scratch rows afresh, through the status filter.
    virtual void GECSORGULA() = 0;
    virtual void SB6Click() = 0;   // "Yazdır"
    // "Mahalle / Cadde Eşitle": the neighbourhood mapping TFRMTBISTNM.
    virtual void MahalleCaddeEsitleClick();

protected:
    LandRegistryScreen(shell::TDM& dm, shell::GlobalSettings& settings, const QString& name, QWidget* parent);

    // What an opening reads before the scratch number is drawn, and what it shows after.
    virtual void openingStarts() = 0;
    virtual void openingShows() = 0;
    // The rows the screen keeps of its scratch rows, dropped with them.
    virtual void forgetRows() = 0;

    // The layout parts, called in the order they stand: the fetch button over the status filter
    // (a column to put beside the screen's own fields), the immovable list with its columns (its
    // box's layout is returned for what stands under the grid), the list below with its title
    // and columns, and last the button row with the pop-up and the commands of them all.
    QVBoxLayout* fetchCommands(QWidget* parent, const QString& caption);
    QVBoxLayout* immovableList(const QStringList& columns);
    QVBoxLayout* lowerList(const QString& title, const QStringList& columns);
    void finishLayout();

    // A row of value labels, each after its caption (an empty caption: the label stands alone),
    // ending in a stretch.
    using CaptionedLabel = std::pair<QString, QLabel**>;
    static QHBoxLayout* labelRow(QWidget* parent, std::initializer_list<CaptionedLabel> labels);

    // The filter the status box names.
    StatusFilter statusFilter() const;
    // "<province> / <district>" of the office, for the prints.
    QString provinceDistrict() const;

    // Asks the client (mode, the office's program folder and key, what `fill` adds), stores a
    // read answer through `store` under the screen's scratch number and shows the list afresh;
    // a refusal or failure is said, a cancel says nothing.
    void fetch(ExchangeMode mode, const std::function<void(ExchangeRequest&)>& fill,
               const std::function<ScratchRead(const QByteArray&, const StoreOptions&)>& store);

    // Shows TFRMTBISTNM; false when it is not there.
    bool openNeighbourhoodMapping();

    // A grid cell; numbers stand right.
    static QTableWidgetItem* cell(const QString& text, bool number = false);
    // Puts a row of cells into the grid.
    static void putRow(QTableWidget* grid, int row, const QList<QTableWidgetItem*>& items);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    qint64 scratchNo_ = 0;
    bool filling_ = false;
    QVBoxLayout* body_ = nullptr;   // the window's column of parts

private:
    void releaseScratchRows();
};

} // namespace property
