#pragma once

#include "accounting/accounting_connection.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "shell/zform.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace shell {
class GlobalSettings;
class TDM;
}

namespace accounting {

// The body shared by the two transfer windows (the accrual transfer TFRMTHKMUHAKT and the
// collection transfer TFRMTHSMUHAKT): the opening once per showing, the accounting connection
// with the recovery of transfers left unsettled, the work rows and their grid, the voucher
// writer's checks and the posting. Each window says what differs: its hand-over, its rows and
// their cells, its voucher request, its dispatch row and stamp, and how it closes.
class TransferWindow : public shell::ZForm {
public:
    ~TransferWindow() override;

    void GECBOSALT();
    qint64 ScratchNo() const { return workRows_ ? workRows_->ScratchNo() : 0; }
    const TransferOutcome& lastOutcome() const { return lastOutcome_; }

    // Opened as its callers open it (exec) or shown: the set-up runs before the window shows,
    // so a failed opening (no accounting database, no hand-over) says so and leaves no window
    // and no event loop behind.
    int exec() override;
    void setVisible(bool visible) override;

protected:
    TransferWindow(shell::TDM& dm, shell::GlobalSettings& settings, PlaceReader place, QWidget* parent);

    void hideEvent(QHideEvent* event) override;

    // The window's set-up of one opening; it leaves the accounting connection empty when the
    // screen may not open.
    virtual void setUp() = 0;

    // Opens the accounting database and settles the transfers a failure or a dead process left
    // unsettled, before anything else; false (said) when the database cannot be opened.
    bool openAccounting();

    // Writes this opening's work rows and shows them in `grid`, one row of `cells` for each; a
    // failure removes what was written and says so (false).
    bool fillWorkRows(QTableWidget* grid, const std::function<QList<WorkRow>(const AccountTable&)>& rows,
                      const std::function<QList<QStringList>(const QList<WorkRow>&, const AccountTable&)>& cells);

    // One row of the fields above a transfer's grid: its caption and its field; a field without a
    // caption stands alone in the field column. Fills an empty grid.
    struct FieldRow {
        const char* caption;
        QWidget* field;
    };
    void addFieldRows(QGridLayout* grid, std::initializer_list<FieldRow> rows);

    // Under the grid: the warning against posting one `what` ("Tahakkuk", "Tahsilat") twice, then
    // "F5-Aktar" and "F6-Vazgeç" one under the other.
    void addPostButtons(QVBoxLayout* layout, const QString& what, QPushButton** post, QPushButton** cancel);

    // The writer of the request's voucher, made from the account table this opening read (the
    // one its grid shows), or nothing (said) when there is none or the accounting program cannot
    // book the voucher by account.
    std::unique_ptr<VoucherWriter> checkedWriter(const VoucherRequest& request);

    // Posts the plan with the writer (the journal as the office's settings say); the outcome's
    // message is shown, with the failure's text and class on lines of their own when
    // `withDetail`.
    void post(TransferPlan plan, VoucherWriter& writer, bool withDetail);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    PlaceReader place_;
    std::unique_ptr<db::Connection> accounting_;
    std::unique_ptr<WorkRowSet> workRows_;
    // The account table this opening read for its work rows and grid.
    std::optional<AccountTable> accounts_;
    bool blocked_ = false;
    TransferOutcome lastOutcome_;

    // The voucher date a transfer starts from: the program's working date (the one the start-up
    // gave the settings), the machine's only when none was given.
    QDate workingDate() const;

private:
    // The set-up of this opening, once; false: the screen does not open.
    bool prepareOpening();
    // No button of the window is a default button: Enter in a field posts nothing.
    void noDefaultButton();

    bool setUp_ = false;
};

// Fills a box with the choices and puts it on the one whose code is `code` (as `defaultIndex`).
void fillChoiceBox(QComboBox* box, const QList<Choice>& choices, const QString& code);

} // namespace accounting
