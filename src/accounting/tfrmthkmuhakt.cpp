/*
 * Runs the accrual transfer window from a stored request to a posted voucher. Setting up opens the
 * accounting database, writes the work rows, fills the boxes and works out whether transfers are
 * blocked; transfer() then turns the boxes into a voucher request and posts it with a plan built
 * from the stored request. DOSYAAC has to succeed first, because it supplies the filter and total
 * the plan needs. When it fails, accounting_ is emptied and transfer() does nothing.
 */
#include "accounting/tfrmthkmuhakt.h"

#include "accounting/accrual_journal.h"
#include "accounting/journal_needs.h"
#include "collections/collection_codes.h"
#include "platform/report/report_layout.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

TFRMTHKMUHAKT::TFRMTHKMUHAKT(shell::TDM& dm, shell::GlobalSettings& settings, PlaceReader place,
                             QWidget* parent)
    : TransferWindow(dm, settings, std::move(place), parent)
{
    setObjectName(QStringLiteral("TFRMTHKMUHAKT"));
    setWindowTitle(QStringLiteral("TAHAKKUK AKTARMA İŞLEMLERİ"));
    setScreenRight(kAccrualTransferRight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("MUHASEBE TAHAKKUK FİŞİ AKTARMA İŞLEMİ"), this));
    auto* grid = new QGridLayout;
    ME1 = new QLineEdit(this);
    shell::makeDateField(ME1, QStringLiteral("Yevmiye Tarihi"));
    ME2 = new QLineEdit(this);
    // A 0 in a Qt mask permits a digit without requiring it, so "202" can be left in the box;
    // transfer() therefore checks for four characters itself.
    ME2->setInputMask(QStringLiteral("0000;_"));
    STKUL = new QLabel(this);
    CBBIRIM = new QComboBox(this);
    CBCARI = new QComboBox(this);
    ED1 = new QLineEdit(this);
    addFieldRows(grid, {{"Yevmiye Tarihi :", ME1},
                        {"İşlem Yılı:", ME2},
                        {nullptr, STKUL},
                        {"İlgili Birim :", CBBIRIM},
                        {"Cari Hesap:", CBCARI},
                        {"Fiş Açıklaması :", ED1}});
    layout->addLayout(grid);
    TBLGEC = new QTableWidget(this);
    TBLGEC->setColumnCount(4);
    TBLGEC->setHorizontalHeaderLabels({QStringLiteral("Hesap Kodu"), QStringLiteral("Hesap Açıklaması"),
                                       QStringLiteral("Borç"), QStringLiteral("Kdv.")});
    TBLGEC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(TBLGEC);
    // The two buttons are created here through the pointers passed in, so the commands can be
    // bound only after this call.
    addPostButtons(layout, QStringLiteral("Tahakkuk"), &BTAKTAR, &BTVAZGEC);
    bindCommand(shell::Command::Save, BTAKTAR, [this] { transfer(); }, {kAccrualTransferRight, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BTVAZGEC, [this] { closeFromButton(false); });
}

TFRMTHKMUHAKT::~TFRMTHKMUHAKT() = default;

bool TFRMTHKMUHAKT::DOSYAAC()
{
    if (!openAccounting()) return false;
    if (!request_) {
        shell::showWarning(kWorkRowsFailedMessage);
        return false;
    }
    filter_ = request_->filter;
    total_ = request_->total;
    const QList<accruals::DispatchSummaryRow> rows = request_->rows;
    // The first callback makes the rows from the request and needs no account table; the second
    // turns the written rows into the four grid columns, where the accounts are needed for code
    // and name.
    return fillWorkRows(
        TBLGEC, [&](const AccountTable&) { return accrualWorkRows(rows); },
        [](const QList<WorkRow>& written, const AccountTable& accounts) {
            QList<QStringList> cells;
            for (const AccrualGridLine& l : accrualGridLines(written, accounts))
                cells.append({l.MUHKOD, l.YHADI, report::amountText(l.TUTAR.units()), report::amountText(l.KDV.units())});
            return cells;
        });
}

void TFRMTHKMUHAKT::setUp()
{
    // A true result means request_ and filter_ both hold a value, which the lines below rely on
    // when they dereference them.
    if (!DOSYAAC()) {
        accounting_.reset();
        return;
    }
    STKUL->setText(request_->user);
    COMBODOLDUR();
    ME1->setText(shell::dateText(workingDate()));
    ME2->setText(settings_.registry.YIL);
    ED1->setText(accrualDescription(filter_->revenueType));
    // Must come before HAKVER, which sets the post button from blocked_.
    blocked_ = transfersBlocked(*accounting_);
    HAKVER();
    TBLGEC->setFocus();
}

void TFRMTHKMUHAKT::COMBODOLDUR()
{
    const TransferDefaults d = readTransferDefaults(dm_.main());
    // The units of the working year, the year the voucher header looks its unit up in.
    const QList<Choice> units = unitChoices(*accounting_, settings_.registry.YIL);
    const QList<Choice> currents = currentAccountChoices(*accounting_);
    fillChoiceBox(CBBIRIM, units, d.BRMKOD);
    // CKOD is optional: 12 is looked for as "12", and an unset one is passed as an empty code.
    fillChoiceBox(CBCARI, currents, d.CKOD ? QString::number(*d.CKOD) : QString());
}

void TFRMTHKMUHAKT::HAKVER()
{
    BTAKTAR->setEnabled(!blocked_);
    // Rights are applied only when transfers are not blocked, so a user's right to add has no say
    // over a button the block has disabled.
    if (!blocked_) shell::applyRights(settings_, kAccrualTransferRight, {{BTAKTAR, shell::Right::Add}});
}

void TFRMTHKMUHAKT::transfer()
{
    if (!shell::checkDateFields(this)) return;
    // Checked here as well as on the button, since the plan below dereferences filter_ and a
    // failed set-up leaves accounting_ empty.
    if (!accounting_ || blocked_ || !filter_) return;
    const std::optional<QDate> date = shell::dateOfBox(ME1->text());
    const QString year = ME2->text().trimmed();
    if (!date || !date->isValid() || year.size() != 4) {
        shell::showWarning(collections::kBadDateMessage);
        return;
    }
    VoucherRequest request;
    request.kind = DispatchKind::Accrual;
    request.scratchNo = ScratchNo();
    request.YEVTAR = *date;
    request.ACIK = ED1->text();
    request.unitText = CBBIRIM->currentText();
    request.currentAccountText = CBCARI->currentText();
    request.year = year;
    const std::unique_ptr<VoucherWriter> writer = checkedWriter(request);
    // Without a writer the transfer ends before a plan exists, and the window stays open with its
    // boxes as they were.
    if (!writer) return;
    // The plan takes the year from the ME2 box, the same one the request carries, and not the
    // registry's working year that the box started with.
    post(accrualTransferPlan(*filter_, AccrualHandOver{request_->rows, total_, request_->stampedVouchers, request_->lastDispatchList}, year, settings_.LoggedInUserNo, settings_.LoggedInUserName), *writer,
         false);
    closeFromButton(true);
}

} // namespace accounting
