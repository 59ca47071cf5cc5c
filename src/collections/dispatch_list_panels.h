#pragma once

#include "collections/collection_list_panels.h"
#include "shell/report_list_window.h"

#include <QDate>

#include <functional>

class QAbstractItemModel;

namespace db {
class Connection;
} // namespace db

namespace report {
enum class ListPrintOutcome;
struct ListPrintJob;
} // namespace report

namespace collections {

// What the paid-collection lists read of the settings: the list's part, whether the office works
// with cashier desks (VEZNE "E") and the collection officer's name its prints carry (THS, the
// logged-in user's where the officers follow the login).
struct DispatchListSettings : shell::ListSettings {
    QString VEZNE;
    QString THS;
};
// Read each time, as the list's part is (shell::ListSettingsSource); made where the lists are
// registered.
using DispatchListSettingsSource = std::function<DispatchListSettings()>;
DispatchListSettingsSource dispatchListSettingsSource(shell::GlobalSettings& settings);

// Runs a statement of a collection list; a range value that does not convert gets its message.
bool runChecked(const std::function<void()>& work, db::Connection* connection);

// What one of the paid-collection lists says of itself; the rest is the same in both.
struct DispatchListLook {
    const char* name;          // the system name
    QString title;
    int modes;                 // how many of "Günlük", "Tarih Arası", "Makbuz Arası", "Fiş Arası"
    int presetOrder;           // the "Sıralama" choice made at opening, -1 for none
    bool focusStartOnModeChange;
};

// The common body of the collection voucher list ("TAHSİLAT İRSALİYESİ") and the detailed list
// of paid lines ("AYRINTILI İRSALİYESİ"): the order and report-type choices, the range fields and
// their captions per mode, the filter boxes, the list with its total, the commands and their
// rights, the query on every change when lists query at once. Each variant lays its own widgets
// out, in its own order, with the builders below, and runs its own statements.
class DispatchListForm : public shell::ReportListWindow {
public:
    QButtonGroup* RadioGroup1 = nullptr;   // "Sıralama"
    QButtonGroup* RG2 = nullptr;           // "Rapor Türü"
    QLabel* ST1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLabel* ST2 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;        // "Sonrakiler Dahil"
    QPushButton* SBISLEM = nullptr;        // "Sorgula"
    QTableView* DBGrid1 = nullptr;
    QLabel* STTOPTHS = nullptr;
    QLabel* DeskCaption = nullptr;         // "Vezne"
    QComboBox* ComboBox1 = nullptr;        // the payment type
    QComboBox* ComboBox2 = nullptr;        // the desk
    QComboBox* ComboBox3 = nullptr;        // the user
    QComboBox* ComboBox4 = nullptr;        // the program type or the account
    QPushButton* BitBtn2 = nullptr;        // the summary
    QPushButton* BitBtn3 = nullptr;        // "F7- Yazdır"
    QPushButton* BitBtn1 = nullptr;        // "ESC-Çıkış"

    virtual void activate() = 0;
    virtual void SORGULA() = 0;
    virtual void ALTTOPLAM() = 0;
    virtual void print() = 0;
    virtual void openSummary() = 0;
    // How the last "F7- Yazdır" ended.
    report::ListPrintOutcome lastPrint() const { return lastPrint_; }
    void HAKVER();

protected:
    DispatchListForm(const DispatchListLook& look, shell::TDM& dm, DispatchListSettingsSource settings,
                     std::function<QDate()> today, QWidget* parent);
    // The settings the window reads, as they stand now.
    DispatchListSettings settings() const { return settings_(); }

    void whenShown() override { activate(); }

    // The window's column with the "Sıralama" and "Rapor Türü" boxes side by side on top, and
    // the grid of filters with the range fields placed (ST1 MaskEdit1 over ST2 MaskEdit2,
    // CheckBox1 beside the first); the variant adds its own filters to the grid and lays it out.
    QVBoxLayout* makeBody(QGridLayout*& filters);
    // The "TAHSİLAT LİSTESİ" box; the grid is made by addGrid, the total by addTotal.
    QGroupBox* makeListBox(QVBoxLayout*& listLayout);
    void addGrid(QGroupBox* listBox, QVBoxLayout* listLayout, QAbstractItemModel* model);
    // The total row: an optional caption before the total, which sums on a double click where
    // lists do not query at once.
    void addTotal(QGroupBox* listBox, QVBoxLayout* listLayout, const QString& caption, bool handCursor);
    // The buttons' commands and the controls every variant queries on.
    void bindCommonControls();
    // A filter box whose choice is looked up by its text; "TÜMÜ" hands on a null value.
    void connectLookUp(QComboBox* box, const QString& sql, std::function<void(const QVariant&)> set);
    // What the opening does after the variant filled its boxes: the desks shown where desks are
    // in use, the query button where lists do not query at once, the rights, the first mode.
    void finishActivate();

    void modeChanged(bool query);
    // What a mode shows besides the range fields.
    virtual void modeShown(int /*mode*/) {}
    void requeryIfAutomatic();
    // Reads the list anew: a failed read leaves it empty until the next one succeeds.
    void requery(const std::function<void()>& clearRows, const std::function<void()>& readRows);
    virtual void fillGrid() = 0;
    // Says a range that does not convert before the printer is set up; false when it did.
    bool rangeAccepted(const std::function<void()>& check);
    void runPrint(const report::ListPrintJob& job);

    std::function<QDate()> today_;
    bool filling_ = false;
    report::ListPrintOutcome lastPrint_{};

private:
    DispatchListSettingsSource settings_;
    const DispatchListLook look_;
};

} // namespace collections
