#pragma once

#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists_collections.h"
#include "platform/report/page_model.h"
#include "shell/report_list_window.h"

#include <QDate>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <functional>

namespace accruals {

struct CollectionReportHeading;

// What one accrual-and-collection summary window says of itself: its system name, its title and
// the grid's columns (those of amounts aligned right).
struct SummaryListLook {
    QString name;
    QString title;
    QStringList columns;
    QSet<int> amountColumns;
};

// The body shared by the accrual-and-collection summaries (by month TFRMTTLIST, by account
// TFRMTTLIST1): the year and revenue-type boxes, "Listele", the paged grid, print and exit, the
// years read when shown and the listing when the office lists at once. Each window says what
// differs: its look, its rows (`SORGULA`) and its layout (`render`).
class SummaryListForm : public shell::ReportListWindow {
public:
    QComboBox* ComboBox2 = nullptr;   // "Tahakkuk Yılı"
    QComboBox* ComboBox1 = nullptr;   // "Program Türü", fixed at "Zerpa"
    QPushButton* SBISLEM = nullptr;   // "Listele"
    QTableView* DBGrid1 = nullptr;
    ListRowsModel* model = nullptr;
    QPushButton* BitBtn3 = nullptr;   // "F7- Yazdır"
    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    YearChoice yearChoice() const;
    QString revenueType() const;
    void FormActivate();
    void COMBODOLDUR();
    // Reads the window's rows and shows them.
    virtual void SORGULA() = 0;
    void BitBtn3Click();
    void BitBtn1Click();

protected:
    // The summaries read no setting besides the list's part (listSettings).
    SummaryListForm(shell::TDM& dm, shell::ListSettingsSource settings, const SummaryListLook& look, QWidget* parent);

    void whenShown() override { FormActivate(); }
    // Forgets the rows shown.
    virtual void clearRows() = 0;
    // The printed list of the rows shown.
    virtual report::PageModel render(const CollectionReportHeading& heading) const = 0;
    // Reads the window's rows aside with progress and "Vazgeç" and shows them; a cancel or a
    // failure leaves the grid empty and nothing to print.
    template <typename Rows>
    void listWith(const shell::AsideReading<Rows>& reading)
    {
        model->clear();
        clearRows();
        // Until the reading ends there is nothing to print: a failure leaves it so.
        stopped_ = true;
        // After a cancel the print says why it is closed.
        shell::AsideReading<Rows> withPrint = reading;
        withPrint.needing << BitBtn3;
        stopped_ = !shell::readAside(this, readingParams(), withPrint);
    }
    const db::ConnectionParams& readingParams() const;

    QGridLayout* filters_ = nullptr;   // the boxes' row, for a window's own choices

private:
    bool filling_ = false;
    bool stopped_ = false;   // the last reading was cancelled or failed: nothing is shown
};

// An amount cell that may stand empty.
QString summaryCellText(const std::optional<Money>& cell);

} // namespace accruals
