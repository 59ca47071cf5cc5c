#pragma once

#include "accruals/accrual_list_screens.h"
#include "common/money.h"

namespace db { class Connection; }
#include "platform/progress/progress_window.h"
#include "shell/background_read_window.h"
#include "shell/report_list_window.h"

#include <QDate>
#include <QLabel>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace report {
enum class ListPrintOutcome;
} // namespace report

class QAbstractButton;
class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace accruals {

// What the accrual lists and their summaries read of the settings: the list's part, and whether
// opening the database at start failed (the voucher list then starts without reading its period).
struct AccrualListSettings : shell::ListSettings {
    bool ConnectFailed = false;
};
// Read each time, as the list's part is (shell::ListSettingsSource).
using AccrualListSettingsSource = std::function<AccrualListSettings()>;
AccrualListSettingsSource accrualListSettingsSource(shell::GlobalSettings& settings);

// What one accrual list or summary window says of itself: its system name, title and size, the
// frame of its grid with the grid's columns (those of amounts aligned right), the caption of its
// total and the total's text before anything is read, and whether a double-click on the total
// sums the selection.
struct AccrualListLook {
    QString name;
    QString title;
    QSize size;
    QString gridTitle;
    QStringList columns;
    QSet<int> amountColumns;
    QString totalCaption = QStringLiteral(" TOPLAM");
    QString totalStart = QStringLiteral("0");
    bool totalOnDoubleClick = true;
};

// The body shared by the accrual lists (TFRMTHKLIST1, TFRMTHKLIST2, TFRMTHKLIST3) and their
// summaries (TFRMTHKICMAL, TFRMTHKICM2): the window of the "Raporlar" branch, the paged grid in
// its frame with the total under it, "F7- Yazdır" and "ESC-Çıkış" at the end of the button row,
// the activation when shown, the listing at once when the office lists as soon as a choice
// changes, the total on a double-click. A window builds its own choices first, then the grid
// (addGrid) and the buttons (addButtons), so that the tab order follows the screen.
class AccrualListForm : public shell::ReportListWindow {
public:
    QTableView* DBGrid1 = nullptr;
    ListRowsModel* model = nullptr;
    QLabel* STTOPTHK = nullptr;
    QPushButton* BTYAZ = nullptr;   // "F7- Yazdır"
    QPushButton* BTCIK = nullptr;   // "ESC-Çıkış"

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    virtual void FormActivate() = 0;
    virtual void BTYAZClick() = 0;
    // Empties the grid and closes the window.
    virtual void BTCIKClick();
    // How the last "F7- Yazdır" ended.
    report::ListPrintOutcome lastPrint() const { return lastPrint_; }

protected:
    AccrualListForm(shell::TDM& dm, AccrualListSettingsSource settings, const AccrualListLook& look, QWidget* parent);
    // The settings the window reads, as they stand now.
    AccrualListSettings settings() const { return settings_(); }

    void whenShown() override { FormActivate(); }

    // The grid in its frame with the total's row under it; further value boxes of the total's
    // row go into totals_.
    void addGrid();
    // The button row: `leading` before the stretch, `trailing` after it, then "F7- Yazdır" and
    // "ESC-Çıkış" (bound to print and exit).
    void addButtons(const QList<QPushButton*>& leading, const QList<QPushButton*>& trailing);
    // A frame of radio buttons, the one at `checked` chosen, laid out along `orientation`.
    QButtonGroup* radioGroup(QWidget** frame, const QString& caption, const QStringList& items, int checked,
                             Qt::Orientation orientation);

    // The list's query, its total and its rows, where the window has them.
    virtual void SORGULA() {}
    virtual void computeTotal() {}
    virtual void clearRows() {}
    // Queries when the office lists at once and the boxes are not being filled.
    void autoQuery();
    // Prints `rows` as every long list prints (printer set-up first, progress and "Vazgeç").
    template <typename Row>
    void printRows(const report::Layout& layout, const QList<Row>& rows, QVariantList (*values)(const Row&))
    {
        print(layout, [&rows, values](const std::function<bool(const QVariantList&)>& add) {
            for (const Row& r : rows)
                if (!add(values(r))) return false;
            return true;
        });
    }
    void print(const report::Layout& layout, const RowFeed& rows);

    // Empties the grid, the rows and the total.
    void clearList();
    // Lists a year's rows as every long list reads (shell::readListAside): aside, on a
    // connection of the reading's own, with the progress window and "Vazgeç" while the window
    // keeps answering; the total comes in the same reading, from the same snapshot, when the
    // office lists at once. `forEach` hands the rows over as the statements give them, and the
    // grid shows the first page as soon as it has come while the rest is read. `forEach` and
    // `total` own what they touch (the filter by value). A cancel or a failure leaves the list
    // empty; a cancel closes the commands that work on the rows (commandsNeedingTheList), each
    // saying why, until a reading completes. Returns whether the list was read to its end.
    template <typename Row>
    bool listAside(std::function<bool(db::Connection&, const std::function<bool(const Row&)>&)> forEach,
                   std::function<Money(db::Connection&)> total, QList<Row>& into, QStringList (*cells)(const Row&))
    {
        clearList();
        const bool withTotal = listsAtOnce();
        bool read = false;
        try {
            read = shell::readListAside<Row, std::optional<Money>>(
                this, readingParams(),
                {[forEach = std::move(forEach)](db::Connection& c, const std::function<bool(const Row&)>& take) {
                     forEach(c, take);
                 },
                 [total = std::move(total), withTotal](db::Connection& c) {
                     return withTotal ? std::optional<Money>(total(c)) : std::nullopt;
                 },
                 // Until the grid holds a page the rows come into it; the rest it takes at the end.
                 [this, cells](const QList<Row>& soFar) {
                     if (model->rowCount() < kFirstPage) model->reset(pagesOf<Row>(soFar, cells), kFirstPage);
                 },
                 [this](const std::optional<Money>& sum) {
                     if (sum) STTOPTHK->setText(sum->toDisplay());
                 },
                 commandsNeedingTheList()},
                into);
        } catch (...) {
            clearList();
            throw;
        }
        noteListReading(read);
        if (!read) {
            clearList();
            return false;
        }
        model->reset(pagesOf<Row>(into, cells), kFirstPage);
        return true;
    }
    static constexpr int kFirstPage = 200;
    // The commands that work on the rows read: "F7- Yazdır" prints the rows shown (or the list
    // read again), so after a cancel it would print an empty list as if it were the period's.
    virtual QList<QAbstractButton*> commandsNeedingTheList() const;
    // The parameters of the window's connection, for a reading's own.
    const db::ConnectionParams& readingParams() const;

    QVBoxLayout* layout_ = nullptr;
    QHBoxLayout* totals_ = nullptr;
    report::ListPrintOutcome lastPrint_{};
    bool filling_ = false;

private:
    AccrualListSettingsSource settings_;
    AccrualListLook look_;
};

// The lists by a period of the lines and a tax year (TFRMTHKLIST1, TFRMTHKLIST3): their two
// boxes, each item of the periods carrying its DON, and what was chosen kept for the run.
class PeriodListForm : public AccrualListForm {
public:
    QComboBox* CBDON = nullptr;   // " Thk.Dönemi"
    QComboBox* CBYIL = nullptr;   // " Thk. Yılı"
    QButtonGroup* Siralama = nullptr;
    QPushButton* SBISLEM = nullptr;   // "Listele"

    int periodNo = 0;
    int yearNo = 0;

protected:
    using AccrualListForm::AccrualListForm;

    // The two boxes with their captions into `top` from `column` on; a choice queries at once.
    void addPeriodAndYear(QGridLayout* top, int column);
    // The sort frame (horizontal, the first item chosen) over two rows of `top` at `column`,
    // then "Listele" beside it; both query.
    void addSortAndQuery(QGridLayout* top, int column, const QStringList& sorts);
    // Fills the boxes from the periods and the voucher years and chooses what is kept; at the
    // first activation `start` sets what is kept.
    void fillPeriodAndYear(const std::function<void()>& start);
    // The end of every activation: "Listele" only where the office does not list at once, the
    // list emptied, and listed again at once where it does.
    void finishActivation();
private:
    bool started_ = false;
};

} // namespace accruals
