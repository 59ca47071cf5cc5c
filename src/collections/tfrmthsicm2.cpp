/*
 * Shows what a selection of vouchers collected per account, prints it and hands it to accounting.
 * The caller runs resetPaymentTypes and then prepare; activate blanks the earlier summary, reads a
 * new one through readSummaryAside and paints it with showDispatch. dispatch_ is the shared state
 * behind the grid, the totals, the printout and the transfer, so these agree without a second
 * query. The payment-type boxes are filled by prepare instead, and their totals join dispatch_
 * only when a reading arrives.
 */
#include "collections/tfrmthsicm2.h"
#include "shell/right_codes.h"

#include "collections/collection_api.h"
#include "collections/tqrthsicm2.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

namespace {

// Starts at "0", the same text resetPaymentTypes restores. The minimum width keeps a box from
// shrinking to a short amount.
QLabel* amountBox(QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    return l;
}

} // namespace

// The header labels, grid, model and buttons that the base class declares are created here, so
// bindSummaryCommands has to come last, when they exist.
TFRMTHSICM2::TFRMTHSICM2(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today,
                         QWidget* parent)
    : DispatchSummaryForm("TFRMTHSICM2", QStringLiteral("TAHSİLAT İCMALİ"), 980, 600, dm, settings, std::move(today),
                          parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* head = new QGridLayout;
    STTUR = new QLabel(this);
    STKUL = new QLabel(QStringLiteral("TÜMÜ"), this);
    STAC1 = new QLabel(this);
    STVER1 = new QLabel(this);
    STAC2 = new QLabel(this);
    STVER2 = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("Rapor Türü"), this), 0, 0);
    head->addWidget(STTUR, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Kullanıcı"), this), 1, 0);
    head->addWidget(STKUL, 1, 1);
    head->addWidget(STAC1, 0, 2);
    head->addWidget(STVER1, 0, 3);
    head->addWidget(STAC2, 1, 2);
    head->addWidget(STVER2, 1, 3);
    layout->addLayout(head);

    DBGrid1 = new QTableView(this);
    shell::setUpListGrid(DBGrid1);
    // Seven columns: showDispatch supplies the code and the name, which leaves five for the
    // amounts of appendSummaryRow.
    model_ = new QStandardItemModel(0, 7, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("H.Kodu"), QStringLiteral("Hesap Açıklaması"),
                                       QStringLiteral("Geçmiş Yıl."), QStringLiteral("Mevcut Yıl"),
                                       QStringLiteral("Kdv.Tut."), QStringLiteral("Gec.Bed"),
                                       QStringLiteral("Toplam Ths.")});
    DBGrid1->setModel(model_);
    layout->addWidget(DBGrid1, 1);

    // Columns 1 to 5 repeat the order of the five amount columns in the grid. The single amounts,
    // such as the instalment and net totals, share column 5 with the grand total.
    auto* totals = new QGridLayout;
    STTAK = amountBox(this);
    STGECTOP = amountBox(this);
    STYILTOP = amountBox(this);
    STKDV = amountBox(this);
    STGEC = amountBox(this);
    STTHSTOP = amountBox(this);
    STIADE = amountBox(this);
    STTERS = amountBox(this);
    STNET = amountBox(this);
    totals->addWidget(new QLabel(QStringLiteral("Taksit Toplamı"), this), 0, 0);
    totals->addWidget(STTAK, 0, 5);
    totals->addWidget(new QLabel(QStringLiteral("TOPLAM"), this), 1, 0);
    totals->addWidget(STGECTOP, 1, 1);
    totals->addWidget(STYILTOP, 1, 2);
    totals->addWidget(STKDV, 1, 3);
    totals->addWidget(STGEC, 1, 4);
    totals->addWidget(STTHSTOP, 1, 5);
    totals->addWidget(new QLabel(QStringLiteral("Nakit İade Tutarı"), this), 2, 0);
    totals->addWidget(STIADE, 2, 5);
    totals->addWidget(new QLabel(QStringLiteral("İptal Ters Kaydı"), this), 3, 0);
    totals->addWidget(STTERS, 3, 5);
    totals->addWidget(new QLabel(QStringLiteral("Net Tutar"), this), 4, 0);
    totals->addWidget(STNET, 4, 5);
    layout->addLayout(totals);

    auto* types = new QGroupBox(QStringLiteral("Tahsil Türleri"), this);
    auto* typesLayout = new QGridLayout(types);
    int column = 0;
    // Each entry carries the address of a label member, which is null until the loop stores the
    // new box in it. The caption sits in row 0 and its box in row 1 of the same column, from
    // STNAKIT in column 0 to STDIGER in column 6.
    for (auto [box, caption] : {std::pair{&STNAKIT, "Nakit"}, {&STKREDI, "Kredi Kartı"}, {&STBANKA, "Banka"},
                                {&STMAHSUP, "Mahsup"}, {&STTAHSILDAR, "Tahsildar"}, {&STPOSTA, "Posta"},
                                {&STDIGER, "Diğer"}}) {
        *box = amountBox(types);
        typesLayout->addWidget(new QLabel(QString::fromUtf8(caption), types), 0, column);
        typesLayout->addWidget(*box, 1, column);
        ++column;
    }
    layout->addWidget(types);

    layout->addLayout(shell::buttonRow(this, {{&BitBtn3, QStringLiteral("F7- Yazdır")},
                                              {&BitBtn2, QStringLiteral("Muhasebeye Aktar")},
                                              {&BitBtn1, QStringLiteral("ESC-Çıkış")}},
                                       shell::RowAlign::Right));

    bindSummaryCommands();
}

// prepare writes only the boxes of the types it receives, so this must run before it. If the last
// selection had 50 under "K" and the new one has only "N", STKREDI would otherwise still show 50.
void TFRMTHSICM2::resetPaymentTypes()
{
    typeTotals_ = {};
    for (QLabel* l : {STNAKIT, STKREDI, STBANKA, STMAHSUP, STTAHSILDAR, STPOSTA, STDIGER}) l->setText(QStringLiteral("0"));
}

// Stores the selection and reads nothing. dispatch_ is emptied so that figures of an earlier
// selection do not sit beside the new one, and prepared_ lets activate go on to its reading.
// typeTotals_ is kept apart because activate replaces dispatch_ as a whole.
void TFRMTHSICM2::prepare(const DispatchSelection& selection, const QList<PaymentTypeTotal>& typeTotals,
                          const ReceiptRange& range)
{
    dispatch_ = {};
    dispatch_.selection = selection;
    prepared_ = true;
    range_ = range;
    STKUL->setText(selection.userText);
    typeTotals_ = PaymentTypeTotals::of(typeTotals);
    // Only the types present get their amount; the others keep "0".
    for (const PaymentTypeTotal& t : typeTotals) {
        // A code outside the seven leaves box null and changes no label. setText replaces the
        // amount and does not add to it, so the list is expected to hold each code once.
        QLabel* box = nullptr;
        if (t.ODTUR == QLatin1String("N")) box = STNAKIT;
        else if (t.ODTUR == QLatin1String("B")) box = STBANKA;
        else if (t.ODTUR == QLatin1String("M")) box = STMAHSUP;
        else if (t.ODTUR == QLatin1String("K")) box = STKREDI;
        else if (t.ODTUR == QLatin1String("T")) box = STTAHSILDAR;
        else if (t.ODTUR == QLatin1String("P")) box = STPOSTA;
        else if (t.ODTUR == QLatin1String("D")) box = STDIGER;
        if (box) box->setText(t.TOPTHS.toDisplay());
    }
}

// HAKVER stands before both early returns, so the rights are renewed even after printing or
// without a selection. transfer also calls this method, to reread after a handover.
void TFRMTHSICM2::activate()
{
    HAKVER();
    // Returning from this screen's own print keeps what it shows.
    if (settings_.NestedPrintingInProgress) return;
    // Only the dispatch list's "F8-İcmal" gives the screen a selection to total.
    if (!prepared_) return;
    showHeader(summaryHeader(dispatch_.selection));
    // Nothing of an earlier reading stays while this one runs, nor after a cancel.
    const DispatchSelection selection = dispatch_.selection;
    // Only the selection is carried into the blank dispatch. Painting that one empties the grid
    // and shows the totals of a new CollectionDispatch.
    CollectionDispatch none;
    none.selection = selection;
    dispatch_ = none;
    showDispatch(dispatch_);
    // The first function queries on the connection it is given and captures the selection by
    // value, so it does not touch the form; the second puts the result on the screen. A false
    // return ends the activation before the mismatch check.
    if (!readSummaryAside<CollectionDispatch>([selection](db::Connection& c) { return collectionSummary(c, selection); },
                                              [this](const CollectionDispatch& read) {
                                                  // The result arrives as const, so a copy takes the
                                                  // payment-type totals and the user text held by the
                                                  // form before it is stored.
                                                  CollectionDispatch d = read;
                                                  d.typeTotals = typeTotals_;
                                                  d.STKUL = STKUL->text();
                                                  dispatch_ = d;
                                                  showDispatch(dispatch_);
                                              }))
        return;
    // The warning comes after the figures are shown and does not remove them; transfer refuses on
    // the same condition.
    if (dispatch_.mismatch()) shell::showWarning(kMismatchMessage);
}

// Paints only from d, so the same code serves the blank dispatch and the finished reading.
void TFRMTHSICM2::showDispatch(const CollectionDispatch& d)
{
    model_->removeRows(0, model_->rowCount());
    for (const SummaryRow& r : d.rows) appendSummaryRow({new QStandardItem(r.YHKOD), new QStandardItem(r.YHADI)}, r);
    // The reversals the transfer carries, after the accounts: each cancelled voucher, negative.
    for (const ReversalRow& reversal : d.reversals) {
        // shownRow gives the reversal the shape of an account row, so both use the same columns;
        // the account code cell stays empty.
        const SummaryRow r = reversal.shownRow();
        appendSummaryRow({new QStandardItem(), new QStandardItem(r.YHADI)}, r);
        // The row just added is the last one: after four accounts, the first reversal makes
        // rowCount 5 and row 4 is coloured. item() returns null for a cell without an item, hence
        // the check.
        for (int c = 0; c < model_->columnCount(); ++c)
            if (QStandardItem* item = model_->item(model_->rowCount() - 1, c)) item->setForeground(QColor(0xb0, 0, 0));
    }
    STTAK->setText(d.ThsInstalmentTotal.toDisplay());
    STGECTOP->setText(d.GECTHS.toDisplay());
    STYILTOP->setText(d.YILTHS.toDisplay());
    STKDV->setText(d.KDV.toDisplay());
    STGEC->setText(d.GEC.toDisplay());
    STTHSTOP->setText(d.ThsSummaryTotal.toDisplay());
    STIADE->setText(QStringLiteral("0"));
    // The sign is turned for display: a reversal total of 25 shows as -25.
    STTERS->setText((-d.ThsReversalTotal).toDisplay());
    STNET->setText(d.ThsNetTotal.toDisplay());
}

// Running HAKVER at once lets the buttons follow the new value without waiting for the next
// activation.
void TFRMTHSICM2::setTransferEnabled(bool enabled)
{
    transferEnabled_ = enabled;
    HAKVER();
}

void TFRMTHSICM2::print()
{
    // A reading cancelled or failed leaves nothing to print.
    if (!read_) return;
    // The report date is asked for at each print, while the figures and the receipt range are
    // those already stored.
    TQRTHSICM2 layout(shell::reportHeader(settings_, today_()));
    showPrint(layout.render(dispatchSummaryPrint(dispatch_, range_)));
}

// The button state is checked first, so what disables the button also stops a call that does not
// come from a click. handOver is reached only with an openOnly selection whose totals show no
// mismatch.
void TFRMTHSICM2::transfer()
{
    if (!BitBtn2->isEnabled()) return;
    if (!dispatch_.selection.openOnly) {
        shell::showWarning(kOpenDispatchNeededMessage);
        return;
    }
    // A transfer would mark vouchers as dispatched whose lines it does not post.
    if (dispatch_.mismatch()) {
        shell::showWarning(kMismatchMessage);
        return;
    }
    // A true result runs activate, which blanks the screen and reads the same selection again.
    if (handOver(dispatch_, STKUL->text())) activate();
}

} // namespace collections
