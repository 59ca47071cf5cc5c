#include "accruals/tfrmthkicm2.h"
#include "shell/right_codes.h"

#include "accruals/accrual_api.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/tqrthkicm2.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace accruals {

namespace {

const QString& kTransferRight = shell::right_code::kAccrualTransfer;

} // namespace

TFRMTHKICM2::TFRMTHKICM2(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent)
    : AccrualListForm(dm, settings,
                      {QStringLiteral("TFRMTHKICM2"),
                       QStringLiteral("TAHAKKUK İCMALİ"),
                       {850, 560},
                       QStringLiteral("TAHAKKUK HESAP LİSTESİ"),
                       {QStringLiteral("H.Kodu"), QStringLiteral("Hesap Açıklaması"), QStringLiteral("Tahkkuk Tutarı"),
                        QStringLiteral("Kdv.Tutarı"), QStringLiteral("Toplam Thk.")},
                       {2, 3, 4},
                       QStringLiteral("  TOPLAM"),
                       QString(),
                       false},
                      parent)
{
    auto* head = new QGridLayout;
    STTUR = new QLabel(this);
    STKUL = new QLabel(this);
    STAC1 = new QLabel(this);
    STVER1 = new QLabel(this);
    STAC2 = new QLabel(this);
    STVER2 = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral(" Rapor Türü"), this), 0, 0);
    head->addWidget(STTUR, 0, 1);
    head->addWidget(new QLabel(QStringLiteral(" Kullanıcı"), this), 1, 0);
    head->addWidget(STKUL, 1, 1);
    head->addWidget(STAC1, 0, 2);
    head->addWidget(STVER1, 0, 3);
    head->addWidget(STAC2, 1, 2);
    head->addWidget(STVER2, 1, 3);
    layout_->addLayout(head);
    addGrid();
    // The amount and the VAT stand before the total.
    STTUTAR = valueBox(STTOPTHK->parentWidget());
    STKDV = valueBox(STTOPTHK->parentWidget());
    totals_->insertWidget(totals_->indexOf(STTOPTHK), STTUTAR);
    totals_->insertWidget(totals_->indexOf(STTOPTHK), STKDV);
    BTAKTAR = new QPushButton(QStringLiteral("Muhasebeye Aktar"), this);
    addButtons({BTAKTAR}, {});
    // The transfer writes to accounting: it needs the add letter of its own right.
    bindCommand(shell::Command::Save, BTAKTAR, [this] { BTAKTARClick(); }, {kTransferRight, shell::Right::Add});
}

void TFRMTHKICM2::takeSelection(const DispatchFilter& filter, const QString& userText)
{
    filter_ = filter;
    STKUL->setText(userText);
    transferred_ = false;
}

bool TFRMTHKICM2::transferOpen() const
{
    // "Muhasebeye Aktar" is there only while the transfer screen exists, the selection has not
    // gone out yet in this visit, and (with logins on) the user holds "E" in the add letter of 125.
    const bool ready = filter_ && !transferred_ && accrualTransferDoor().installed();
    return ready && shell::isAllowed(settings().rights, kTransferRight, shell::Right::Add);
}

void TFRMTHKICM2::HAKVER()
{
    BTAKTAR->setEnabled(transferOpen());
}

void TFRMTHKICM2::FormActivate()
{
    if (*settings().NestedPrintingInProgress) return;
    HAKVER();
    if (!filter_) return;
    const DispatchHeading h = dispatchHeading(*filter_);
    STTUR->setText(h.STTUR);
    STAC1->setText(h.STAC1);
    STVER1->setText(h.STVER1);
    STAC2->setText(h.STAC2);
    STVER2->setText(h.STVER2);
    // Nothing of an earlier reading stays while this one runs, nor after a cancel.
    summary_ = {};
    model->clear();
    for (QLabel* total : {STTUTAR, STKDV, STTOPTHK}) total->clear();
    // Until the reading ends there is nothing to print or hand to the transfer: a failure
    // leaves it so.
    stopped_ = true;
    BTAKTAR->setEnabled(false);
    const DispatchFilter filter = *filter_;
    stopped_ = !shell::readAside<ComparedDispatchSummary>(
        this, dm_.main().params(),
        {[filter](db::Connection& c) { return comparedDispatchSummary(c, filter); },
         [this](const ComparedDispatchSummary& compared) {
             summary_ = compared.summary;
             model->reset(pagesOf<DispatchSummaryRow>(summary_.rows, [](const DispatchSummaryRow& r) {
                 return QStringList{r.YHKOD, r.YHADI, r.TUTAR.toDisplay(), r.KDV.toDisplay(), r.TOPTHK().toDisplay()};
             }));
             STTUTAR->setText(summary_.ThkSummaryAmountTotal.toDisplay());
             STKDV->setText(summary_.ThkSummaryVatTotal.toDisplay());
             STTOPTHK->setText(summary_.ThkSummaryTotal.toDisplay());
             // The list's total as computed, not as its box shows it: under "Rapor Durumu: Pasif"
             // the box says "0" until it is double-clicked.
             if (compared.mismatch())
                 shell::showWarning(QStringLiteral("DİKKAT! İrsaliye ile İcmal birbirini tutmamaktadır.."));
         },
         {},
         {BTYAZ}});
    // A summary read in full may go to the transfer as the rights and the visit allow; one
    // stopped by "Vazgeç" keeps it closed, saying why, where it would have been open.
    if (!stopped_)
        HAKVER();
    else if (transferOpen())
        shell::explainDisabled(BTAKTAR, shell::kReadStoppedReason);
}

void TFRMTHKICM2::BTAKTARClick()
{
    if (!filter_ || stopped_) return;
    if (!filter_->openOnly) {
        shell::showWarning(QStringLiteral("Aktarım için Açık İrsaliye Seçimi Yapınız."));
        return;
    }
    const std::optional<bool> posted =
        accrualTransferDoor().open(this, {*filter_, summary_.rows, summary_.ThkSummaryTotal, STKUL->text(), summary_.stampedVouchers, summary_.lastDispatchList});
    if (!posted) return;
    if (*posted) transferred_ = true;
    // Back from the transfer the summary reads again, as at every activation.
    FormActivate();
}

void TFRMTHKICM2::BTYAZClick()
{
    // A reading cancelled leaves nothing to print.
    if (stopped_) return;
    const TQRTHKICM2 layout(shell::reportHeader(settings().header, today()));
    const report::PageModel pages =
        layout.render(summary_, filter_ ? dispatchHeading(*filter_) : DispatchHeading{}, settings().YIL);
    const auto flag = nestedPrinting(shell::PrintingFlag::After::Kept);
    report::previewOrPrint(pages, settings().ONIZ);
}

} // namespace accruals
