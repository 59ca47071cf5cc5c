/*
 * Shows a debt summary per revenue account with its total, and prints it. The filter given at
 * construction decides everything: showing the window writes it into the head labels and starts a
 * reading, whose result fills both the kept summary and the grid. Printing reads nothing again; it
 * takes the kept rows and the label texts, so paper and screen agree. A flag for a completed
 * reading joins the two halves, and a shared printing flag keeps a return from the preview from
 * starting a new reading.
 */
#include "debts/tfrmborcicm1.h"
#include "shell/right_codes.h"

#include "debts/tqrborcicm1.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/report_layout.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace debts {

// The filter is copied, so later changes in the list window don't reach this one. The date starts
// as the current day; a caller replaces it through setToday before showing, because the show event
// already queries with it.
TFRMBORCICM1::TFRMBORCICM1(shell::TDM& dm, shell::GlobalSettings& settings, const DebtListFilter& filter,
                           QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), filter_(filter), today_(QDate::currentDate())
{
    setObjectName("TFRMBORCICM1");
    setWindowTitle(QStringLiteral("BORÇ İCMALİ"));
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    resize(700, 500);
    auto* layout = new QVBoxLayout(this);
    auto* heads = new QFormLayout;
    STGTUR = new QLabel(this);
    STDON = new QLabel(this);
    STYIL = new QLabel(this);
    heads->addRow(QStringLiteral(" Kişilik"), STGTUR);
    heads->addRow(QStringLiteral(" Thk. Dönemi"), STDON);
    heads->addRow(QStringLiteral(" Thk. Yılı"), STYIL);
    layout->addLayout(heads);
    Grid = new QTableWidget(0, 3, this);
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("H.Kodu"), QStringLiteral("Hesap Açıklaması"), QStringLiteral("Toplam Borç")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    layout->addWidget(Grid, 1);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("  TOPLAM"), this));
    STTOPTUT = new QLabel(this);
    total->addWidget(STTOPTUT);
    layout->addLayout(total);
    // The button fields are null until this call receives their addresses, so it has to come
    // before the commands are bound to them.
    layout->addLayout(shell::buttonRow(
        this, {{&BtnYazdir, QStringLiteral("F7- Yazdır")}, {&BtnCikis, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));
    bindCommand(shell::Command::Print, BtnYazdir, [this] { print(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
}

// Runs at every show event, not just the first, so the summary is read again each time unless
// activate() returns early.
void TFRMBORCICM1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

void TFRMBORCICM1::activate()
{
    // Back from its own preview: the shown result stays.
    if (settings_.NestedPrintingInProgress) return;
    STGTUR->setText(personTypeText(filter_.personType));
    STDON->setText(filter_.periodText);
    STYIL->setText(filter_.yearsText());
    SORGULA();
}

void TFRMBORCICM1::SORGULA()
{
    ++queries_;
    // The summary groups a year's open lines: read aside, as every long read; nothing of an
    // earlier reading stays meanwhile, nor after a cancel.
    summary_ = {};
    // Lowered before the reading starts: if readAside throws, the assignment below never happens
    // and print() still finds false.
    read_ = false;
    Grid->setRowCount(0);
    STTOPTUT->setText(QStringLiteral("0"));
    // The reading captures these copies instead of the window, so it uses no member while it runs
    // aside.
    const DebtListFilter filter = filter_;
    const QDate today = today_;
    read_ = shell::readAside<DebtSummary>(
        this, dm_.main().params(),
        {[filter, today](db::Connection& c) { return readDebtSummary(c, filter, today); },
         [this](const DebtSummary& read) {
             summary_ = read;
             // Rows must exist before the loop, since QTableWidget doesn't place an item outside
             // its row count.
             Grid->setRowCount(summary_.rows.size());
             for (int i = 0; i < summary_.rows.size(); ++i) {
                 const DebtSummaryRow& r = summary_.rows.at(i);
                 Grid->setItem(i, 0, new QTableWidgetItem(r.YHKOD));
                 Grid->setItem(i, 1, new QTableWidgetItem(r.YHADI));
                 auto* sum = new QTableWidgetItem(report::amountText(r.TOPBORC.units()));
                 sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                 Grid->setItem(i, 2, sum);
             }
             STTOPTUT->setText(summary_.total ? report::amountText(summary_.total->units()) : QStringLiteral("0"));
         },
         {},
         {BtnYazdir}});
}

// A completed reading without rows still prints, with a total of 0.
void TFRMBORCICM1::print()
{
    // A reading cancelled or failed leaves nothing to print.
    if (!read_) return;
    TQRBORCICM1 report({settings_.ETANIM.KURUM, today_, STGTUR->text(), STYIL->text(), STDON->text(),
                        STTOPTUT->text(), settings_.LoggedInUserName});
    const report::PageModel model = report.render(summary_.rows);
    // Set up before the preview opens, because activate() checks this same setting when the window
    // shows again; a cancelled print leaves it down.
    shell::PrintingFlag flag(settings_.NestedPrintingInProgress, shell::PrintingFlag::After::LoweredUnlessPrinted);
    flag.printed(report::previewOrPrint(model, settings_.ETANIM.ONIZ) != report::PrintOutcome::Cancelled);
}

} // namespace debts
