/*
 * Carries a transfer screen from opening to closing. Both exec and setVisible go through
 * prepareOpening, which runs the derived window's setUp once for each showing, and hideEvent
 * undoes what that set-up left. During set-up openAccounting fills accounting_, and fillWorkRows
 * fills workRows_ and accounts_; checkedWriter and post dereference accounting_, so they need an
 * opening that succeeded. A non-null accounting_ together with setUp_ is what marks such an
 * opening.
 */
#include "accounting/transfer_window.h"

#include "accounting/journal_needs.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

TransferWindow::TransferWindow(shell::TDM& dm, shell::GlobalSettings& settings, PlaceReader place, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), place_(std::move(place))
{
}

TransferWindow::~TransferWindow() = default;

void TransferWindow::addFieldRows(QGridLayout* grid, std::initializer_list<FieldRow> rows)
{
    int r = 0;
    for (const FieldRow& row : rows) {
        // The row counter moves on with the field below, not with the caption, so a field without
        // a caption still takes a grid row of its own.
        if (row.caption) grid->addWidget(new QLabel(QString::fromUtf8(row.caption), this), r, 0);
        grid->addWidget(row.field, r++, 1);
    }
}

void TransferWindow::addPostButtons(QVBoxLayout* layout, const QString& what, QPushButton** post, QPushButton** cancel)
{
    layout->addWidget(new QLabel(QStringLiteral("DİKKAT! Mükerrer %1 kaydını önlemek için İlgili %1 "
                                                "işleminin daha önceden aktarılmadığından emin olmalısınız.")
                                     .arg(what),
                                 this));
    *post = new QPushButton(QStringLiteral("F5-Aktar"), this);
    *cancel = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    layout->addWidget(*post);
    layout->addWidget(*cancel);
}

int TransferWindow::exec()
{
    // Without the right to open, the set-up is skipped and the call goes straight on to
    // ZForm::exec, so no accounting connection is made for a user who may not see the screen.
    if (mayOpen() && !prepareOpening()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return ZForm::exec();
}

void TransferWindow::setVisible(bool visible)
{
    // The isVisible check keeps a second show of an open window from asking for the set-up again.
    // If the show comes from exec, the set-up has already run and prepareOpening only reports its
    // result.
    if (visible && !isVisible() && mayOpen() && !prepareOpening()) return;
    ZForm::setVisible(visible);
}

void TransferWindow::noDefaultButton()
{
    // Enter in a field must never post: only F5 and the button do. A dialog otherwise makes its
    // first push button the default one, and Enter in "Fiş Açıklaması" pressed it.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

bool TransferWindow::prepareOpening()
{
    if (setUp_) return accounting_ != nullptr;   // once per opening
    // Raised before setUp runs, so a show triggered from inside the set-up does not start it a
    // second time.
    setUp_ = true;
    noDefaultButton();
    bool ok = false;
    shell::runGuarded([this, &ok] {
        setUp();
        // Reached only when setUp ran to its end. A set-up that ends normally but leaves
        // accounting_ empty counts as a refusal too, hence both conditions below.
        ok = true;
    });
    if (ok && accounting_) return true;
    GECBOSALT();
    accounting_.reset();
    // Lowered again so that the next attempt to show the window repeats the whole set-up instead
    // of returning the old failure.
    setUp_ = false;
    return false;
}

void TransferWindow::hideEvent(QHideEvent* event)
{
    // Whatever closes the screen: its work rows go and the next opening sets up again.
    GECBOSALT();
    accounting_.reset();
    setUp_ = false;
    ZForm::hideEvent(event);
}

void TransferWindow::GECBOSALT()
{
    // Rows are cleared through the object before it is dropped, and the resets below happen even
    // when the clearing throws. With nothing loaded the whole method has no effect, so it can run
    // after a failed opening and again on hide.
    if (workRows_) {
        try {
            workRows_->clear();
        } catch (const std::exception&) {
            // Scratch rows only; the next opening draws a new number.
        }
    }
    workRows_.reset();
    accounts_.reset();
}

bool TransferWindow::openAccounting()
{
    try {
        // The place is read anew at each opening. Only AccountingOpenError is turned into a
        // message here; other exceptions, such as one from recoverTransfers, leave this method,
        // and in a set-up they keep ok false in prepareOpening.
        accounting_ = openAccountingDatabase(place_());
    } catch (const AccountingOpenError& e) {
        accounting_.reset();
        shell::showWarning(e.message());
        return false;
    }
    recoverTransfers(dm_.main(), *accounting_);
    return true;
}

bool TransferWindow::fillWorkRows(QTableWidget* grid, const std::function<QList<WorkRow>(const AccountTable&)>& rows,
                                  const std::function<QList<QStringList>(const QList<WorkRow>&, const AccountTable&)>& cells)
{
    try {
        // Stored in the member before anything is written, so that GECBOSALT in the handler below
        // can remove rows already written when a later step throws.
        workRows_ = std::make_unique<WorkRowSet>(dm_.main());
        accounts_ = AccountTable::load(dm_.main());
        workRows_->write(rows(*accounts_));
        // The cells are built from the rows read back, not from those handed to write, so the grid
        // shows what was really stored.
        const QList<QStringList> shown = cells(workRows_->read(), *accounts_);
        // Only the row count is set here; the caller has to give the grid its columns beforehand.
        // The grid takes ownership of the items.
        grid->setRowCount(static_cast<int>(shown.size()));
        for (int i = 0; i < shown.size(); ++i)
            for (int c = 0; c < shown[i].size(); ++c) grid->setItem(i, c, new QTableWidgetItem(shown[i][c]));
    } catch (const std::exception& e) {
        GECBOSALT();
        shell::showWarning(db::withReason(kWorkRowsFailedMessage, e));
        return false;
    }
    return true;
}

std::unique_ptr<VoucherWriter> TransferWindow::checkedWriter(const VoucherRequest& asked)
{
    VoucherRequest request = asked;
    // This points into accounts_, so it holds only until GECBOSALT drops the table at closing.
    // When no table was loaded, the caller's own value stays in the copy.
    if (accounts_) request.accounts = &*accounts_;
    std::unique_ptr<VoucherWriter> writer = makeVoucherWriter(request);
    if (!writer) {
        shell::showWarning(kNoVoucherWriterMessage);
        return nullptr;
    }
    // A voucher the accounting program cannot book by account is not posted at all.
    if (const QStringList gaps = journalGaps(dm_.main(), *accounting_, request, settings_.registry.YIL);
        !gaps.isEmpty()) {
        shell::showWarningWithRows(journalGapsMessage(gaps), kJournalGapsTitle, gaps);
        return nullptr;
    }
    return writer;
}

void TransferWindow::post(TransferPlan plan, VoucherWriter& writer, bool withDetail)
{
    // Only the exact value "H" turns the journal off; an empty or other setting leaves it on. The
    // plan is the method's own copy, so the caller's plan is unchanged.
    plan.journal = settings_.ETANIM.MUHFIS != QLatin1String("H");
    lastOutcome_ = runTransfer(dm_.main(), *accounting_, plan, writer);
    if (!lastOutcome_.message.isEmpty()) {
        QString text = lastOutcome_.message;
        if (withDetail) {
            if (!lastOutcome_.detail.isEmpty()) text += QLatin1Char('\n') + lastOutcome_.detail;
            if (!lastOutcome_.errorClass.isEmpty()) text += QLatin1Char('\n') + lastOutcome_.errorClass;
        }
        shell::showWarning(text);
    }
    // The writer's follow-up runs for a posted transfer alone; with another status the method ends
    // after the message.
    if (lastOutcome_.status == TransferStatus::Posted) writer.afterPosted(*accounting_, lastOutcome_);
}

QDate TransferWindow::workingDate() const
{
    const QDate day(settings_.CurrentYear, settings_.CurrentMonth, settings_.CurrentDay);
    // A date that does not exist, for example month 0 in settings never filled, falls back to the
    // machine's date.
    return day.isValid() ? day : QDate::currentDate();
}

void fillChoiceBox(QComboBox* box, const QList<Choice>& choices, const QString& code)
{
    box->clear();
    // The code goes in as the item's data, so the chosen code can be read back from the box
    // without parsing the shown text.
    for (const Choice& c : choices) box->addItem(c.text, c.code);
    box->setCurrentIndex(defaultIndex(choices, code));
}

} // namespace accounting
