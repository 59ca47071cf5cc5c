/*
 * Shows sums per revenue account for a filter chosen elsewhere, and prints them. takeFilter has to
 * come before the activation, because FormActivate reads what it stored: it empties the window,
 * reads the rows and their total aside, then fills the grid and the total box. Printing starts no
 * reading of its own; it works from the rows left by the last one, and stopped_ tells it whether
 * that reading came to its end.
 */
#include "accruals/tfrmthkicmal.h"
#include "shell/right_codes.h"

#include "accruals/accrual_list_screens.h"
#include "accruals/tqrthkicmal.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace accruals {

TFRMTHKICMAL::TFRMTHKICMAL(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent)
    : AccrualListForm(dm, settings,
                      {QStringLiteral("TFRMTHKICMAL"),
                       QStringLiteral("TAHAKKUK İCMALİ"),
                       {760, 520},
                       QStringLiteral("TAHAKKUK HESAP İCMALİ"),
                       {QStringLiteral("H.Kodu"), QStringLiteral("Hesap Açıklaması"), QStringLiteral("Muh.Hesap Kodu"),
                        QStringLiteral("Toplam Thk.")},
                       {3},
                       QStringLiteral("  TOPLAM"),
                       QStringLiteral("0"),
                       false},
                      parent)
{
    auto* head = new QGridLayout;
    STDON = new QLabel(this);
    STYIL = new QLabel(this);
    STAY = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral(" Thk.Dönemi"), this), 0, 0);
    head->addWidget(STDON, 1, 0);
    head->addWidget(new QLabel(QStringLiteral(" Thk. Yılı"), this), 0, 1);
    head->addWidget(STYIL, 1, 1);
    head->addWidget(new QLabel(QStringLiteral(" İlgili Ay"), this), 0, 2);
    head->addWidget(STAY, 1, 2);
    layout_->addLayout(head);
    addGrid();
    addButtons({}, {});
}

// Only stores the values; nothing is read or drawn until FormActivate. The three texts are
// captions and select nothing, so the caller must pass texts that agree with the filter.
void TFRMTHKICMAL::takeFilter(const TaxpayerListFilter& filter, const QString& period, const QString& year,
                              const QString& month)
{
    filter_ = filter;
    period_ = period;
    year_ = year;
    month_ = month;
}

void TFRMTHKICMAL::FormActivate()
{
    // An activation during a nested print must leave rows_, the boxes and stopped_ as they are,
    // since the printing works from them.
    if (*settings().NestedPrintingInProgress) return;
    STDON->setText(period_);
    STYIL->setText(year_);
    STAY->setText(month_);
    // Nothing of an earlier reading stays while this one runs, nor after a cancel.
    rows_.clear();
    model->clear();
    STTOPTHK->setText(QStringLiteral("0"));
    // Until the reading ends there is nothing to print: a failure leaves it so.
    stopped_ = true;
    using Read = std::pair<QList<AccountSummaryRow>, Money>;
    // The reading captures its own copy, so a later takeFilter cannot change the filter under a
    // running query.
    const TaxpayerListFilter filter = filter_;
    // Rows and total come from two calls inside one reading and travel as a pair, so the grid and
    // the total box are filled in the same step.
    stopped_ = !shell::readAside<Read>(
        this, dm_.main().params(),
        {[filter](db::Connection& c) { return Read{accountSummary(c, filter), accountSummaryTotal(c, filter)}; },
         [this](const Read& read) {
             rows_ = read.first;
             // The cells must keep the order of the headers given in the constructor, with the
             // amount at index 3.
             model->reset(pagesOf<AccountSummaryRow>(rows_, [](const AccountSummaryRow& r) {
                 return QStringList{r.YHKOD, r.YHADI, r.HKOD, r.TOPTHK.toDisplay()};
             }));
             STTOPTHK->setText(read.second.toDisplay());
         },
         {},
         {BTYAZ}});
}

void TFRMTHKICMAL::BTYAZClick()
{
    // A reading cancelled leaves nothing to print.
    if (stopped_) return;
    const TQRTHKICMAL layout(shell::reportHeader(settings().header, today()));
    // The total is passed as its box shows it at this moment; it is not summed again from rows_.
    const report::PageModel pages = layout.render(rows_, STDON->text(), STYIL->text(), STTOPTHK->text());
    // A named local, so that it lives until previewOrPrint has returned.
    const auto flag = nestedPrinting(shell::PrintingFlag::After::Kept);
    report::previewOrPrint(pages, settings().ONIZ);
}

} // namespace accruals
