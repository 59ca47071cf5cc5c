#pragma once

#include "platform/report/page_model.h"
#include "property/property_list_lookups.h"
#include "property/property_list_layout.h"
#include "property/property_list_model.h"
#include "property/property_list_statement.h"
#include "shell/report_list_window.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>
#include <optional>

namespace property {

// A filter on a code table: "TÜMÜ" first (no filter), then the table's names; the code of the
// chosen name is kept until the next choice.
class CodeFilter {
public:
    CodeFilter() = default;
    CodeFilter(QComboBox* combo, CodeTable table) : combo(combo), table(table) {}

    QComboBox* combo = nullptr;
    CodeTable table = CodeTable::Neighbourhood;
    std::optional<int> code;   // nothing: "TÜMÜ"

    // Refills the names (the streets of neighbourhood MKOD), sets "TÜMÜ" and forgets the code.
    void fill(db::Connection& connection, int MKOD = 0);
    // Empties and disables the combo (the streets while no neighbourhood is chosen).
    void clear();
    // Looks up the code of the chosen name (the street within MKOD).
    void pick(db::Connection& connection, int MKOD = 0);
};

// What the property lists read of the settings: the list's part, and the province's and the
// district's names the building list's city export carries.
struct PropertyListSettings : shell::ListSettings {
    QString ILADI;
    QString ILCE;
};
// Read each time, as the list's part is (shell::ListSettingsSource); made where the lists are
// registered.
using PropertyListSettingsSource = std::function<PropertyListSettings()>;
PropertyListSettingsSource propertyListSettingsSource(shell::GlobalSettings& settings);

// The letter a combo of fixed words binds ("Var" "V", "Daimi" "D"); empty on the first item.
QString chosenLetter(const QComboBox* combo);

// The list screen of the property register: a panel of filters, a grid read page by page, the
// count of the list's statement beside "Zerpa Sayısı", the query button, and the print, export
// and exit buttons the list has. A list queries when it is shown and after every change of a
// filter when RSOR is "A" (or always, for lists that do not look at RSOR); otherwise only its
// query button (and Enter in a taxpayer-number box) does. While one of the program's prints is
// on the screen, showing the list again leaves it as it was.
class PropertyListScreen : public shell::ReportListWindow {
public:
    PropertyListScreen(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);
    ~PropertyListScreen() override;

    // Tests replace the print's progress window (direct print and preview alike): told the rows
    // read, false stops the print.
    std::function<bool(qint64 rows)> printProgressHook;

    QGroupBox* FilterPanel = nullptr;
    QToolButton* SBISLEM = nullptr;     // the query button
    QTableView* DBGrid1 = nullptr;
    QLabel* STSAY = nullptr;            // the count
    QPushButton* BtnYazdir = nullptr;   // "F7- Yazdır", when the list prints
    QPushButton* BtnExcel = nullptr;    // the grid export, when the list has one
    QPushButton* BtnCikis = nullptr;    // "ESC-Çıkış"

    // Builds the statement from the filters and reads the first page of the list; the count
    // follows from a connection of its own, so a long list shows its first rows at once.
    void SORGULA();
    // Waits until the count of the last query stands beside the list (tests, benchmarks);
    // false when it did not come within the time.
    bool waitForCount(int timeoutMs = 60000);
    // What the list would read now.
    virtual ListStatement statement() const = 0;

    const PropertyListModel& model() const { return *model_; }
    PropertyListModel& model() { return *model_; }
    int listedRows() const;
    QString countLabel() const;
    // How many list statements ran since the screen was made (tests: a filter change with RSOR
    // "P" runs none).
    int queriesRun() const { return queries_; }
    int currentRow() const;
    void setCurrentRow(int row);

    // The place filters (addPlaceFilters).
    CodeFilter& neighbourhood() { return neighbourhood_; }
    CodeFilter& street() { return street_; }

    // The grid export (list rule 6): the file written, empty when nothing was written.
    QString exportGrid();

protected:
    // The settings the window reads, as they stand now.
    PropertyListSettings settings() const { return settings_(); }
    // Shown outside a print of its own: the set-up, then the query where the list queries at once.
    void whenShown() override;

    // Set-up on every showing outside a print: fills the filters (COMBODOLDUR).
    virtual void setUp() {}
    // Whether the list looks at RSOR; TFRMZRPLIST queries at every change whatever it says.
    virtual bool followsRsor() const { return true; }
    bool queriesAtOnce() const;
    // A filter changed: queries when the list queries at once.
    void filterChanged();

    // Adds a captioned filter to the panel, in order.
    void addFilter(const QString& caption, QWidget* field);
    QComboBox* addCombo(const QString& caption, const QStringList& items = {});
    CodeFilter addCodeFilter(const QString& caption, CodeTable table);
    // Code filters whose change looks the chosen code up and is a filter change; combos whose
    // change is one. Nothing happens while the filters are refilled (filling_) for the code
    // filters; the combos count every change.
    void pickOnChange(std::initializer_list<CodeFilter*> filters);
    void changeOnIndex(std::initializer_list<QComboBox*> combos);
    // "Sıralama": radio buttons; the chosen index.
    QButtonGroup* addSortChoice(const QStringList& captions, int columns = 2);
    int sortIndex() const;
    // A "Mükellef No" box taking digits only; Enter queries whatever RSOR says.
    QLineEdit* addTaxpayerNumberBox();
    // The neighbourhood and street filters with their cascade.
    void addPlaceFilters();
    void fillPlaceFilters();
    CodeFilter neighbourhood_;
    CodeFilter street_;

    // The buttons the list has; the print button is bound to F7.
    void addPrintButton(const QString& caption, std::function<void()> print);
    void addExportButton(const QString& caption, const QString& exportTitle);
    QHBoxLayout* buttonRow() const { return buttons_; }
    // Runs a print with PrintingInProgress set while its preview is up.
    void printWith(const std::function<report::PageModel()>& render);
    // A list of any length, in flat memory, with a progress window whose "Vazgeç" stops the run:
    // printed directly (ONIZ not "E") it goes to the printer a page at a time as its rows are
    // read; previewed, its pages are spooled to disk as they are made and the preview reads them
    // back a page at a time.
    void printList(const PrintedList& list, const ListStatement& statement,
                   const std::function<void(ListRow&)>& complete = {});

    void setColumns(QList<PropertyListModel::Column> columns);
    void setRowCompleter(std::function<void(ListRow&)> completer);

    db::Connection& connection();
    bool filling_ = false;   // filters are being refilled: their change handlers do nothing

private:
    PropertyListSettingsSource settings_;
    PropertyListModel* model_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QGridLayout* filters_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QButtonGroup* sort_ = nullptr;
    QString exportTitle_;
    int filterCount_ = 0;
    int queries_ = 0;

    // The count runs in a thread of its own; its result is taken only while it belongs to the
    // last query and the screen still exists.
    void startCount(const ListStatement& statement);
    void countArrived(quint64 generation, qint64 count, const QString& error);
    struct CountGuard;
    std::shared_ptr<CountGuard> countGuard_;
    std::vector<std::thread> counters_;
    bool countRunning_ = false;
    std::unique_ptr<std::pair<ListStatement, quint64>> pendingCount_;
    quint64 countGeneration_ = 0;
    quint64 countDone_ = 0;
};

// A progress window for long exports, shown only when an export takes a while.
class ExportProgressWindow {
public:
    ExportProgressWindow(QWidget* parent, qint64 total);
    ~ExportProgressWindow();
    void set(qint64 done);

private:
    class Impl;
    Impl* impl_;
};

} // namespace property
