/*
 * Shows and prints the instalments of one plan. The caller hands over a list row with setPlan
 * before the window is shown; each opening then runs activate, which puts that row's figures into
 * the labels and reads the instalments into rows_ and the grid. Printing uses the labels and rows_
 * as they stand and reads nothing again, so paper and window agree. A plan set while the window is
 * open does not change the grid until the next opening.
 */
#include "rescheduling/tfrmtakode.h"

#include "platform/report/print_dialogs.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/tqrtakyaz.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rescheduling {

namespace {

// Amounts stand to the right so that their digits line up; the flags leave out editing.
QTableWidgetItem* cell(const QString& text, bool amount = false)
{
    auto* item = new QTableWidgetItem(text);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TFRMTAKODE::TFRMTAKODE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(kPaymentStateScreen);
    setWindowTitle(QStringLiteral("TAKSİT ÖDEME DURUMU"));
    setScreenRight(kPlanRight);
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("TAKSİT ÖDEME TABLOSU"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // activate fills these seven columns by number, in the order of the headers below.
    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Taksit"), QStringLiteral("Vade Tarihi"),
                                        QStringLiteral("Borç Tutarı"), QStringLiteral("Gecikme"),
                                        QStringLiteral("Tecil"), QStringLiteral("Taksit Tutarı"),
                                        QStringLiteral("Ödeme Tarihi")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1, 1);
    auto* totals = new QFormLayout;
    LTOPLAM = new QLabel(this);
    LODENEN = new QLabel(this);
    LKALAN = new QLabel(this);
    totals->addRow(QStringLiteral("Toplam"), LTOPLAM);
    totals->addRow(QStringLiteral("Ödenen"), LODENEN);
    totals->addRow(QStringLiteral("Kalan"), LKALAN);
    layout->addLayout(totals);
    layout->addLayout(shell::buttonRow(this, {{&BtnYaz, QStringLiteral("F7- Yazdır")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));
    // The hidden "YAZDIR" item's F7 runs the print button.
    bindCommand(shell::Command::Print, BtnYaz, [this] { print(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
}

void TFRMTAKODE::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored from the task bar keeps its rows; only an opening sets it up.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void TFRMTAKODE::activate()
{
    // These three figures are the list row's own and are not summed from the instalments read
    // below.
    LTOPLAM->setText(plan_.BORC.toDisplay());
    LODENEN->setText(plan_.ODENEN.toDisplay());
    LKALAN->setText(plan_.KALAN().toDisplay());
    // A row without a TUR is read as "2"; print() applies the same default, so the heading names
    // what was queried.
    const QString TUR = plan_.TUR.isEmpty() ? QStringLiteral("2") : plan_.TUR;
    // Kept in rows_ because print() hands the same rows to the layout.
    rows_ = paymentState(dm_.main(), TUR, plan_.TEKSICNO, plan_.MUKNO, plan_.TAKFISNO);
    // The window can be opened again for another plan, so the former plan's rows must go first.
    DBGrid1->setRowCount(0);
    for (const PaymentStateRow& r : rows_) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, cell(QString::number(r.TAKNO)));
        DBGrid1->setItem(row, 1, cell(r.VTAR.toString("dd.MM.yyyy")));
        DBGrid1->setItem(row, 2, cell(r.TUTAR().toDisplay(), true));
        DBGrid1->setItem(row, 3, cell(r.GEC.toDisplay(), true));
        DBGrid1->setItem(row, 4, cell(r.TECIL.toDisplay(), true));
        DBGrid1->setItem(row, 5, cell(r.TOPLAM.toDisplay(), true));
        // An invalid date gives an empty text, so an instalment without a payment date shows a
        // blank cell.
        DBGrid1->setItem(row, 6, cell(r.TARIH.toString("dd.MM.yyyy")));
    }
}

void TFRMTAKODE::print()
{
    // The key, name and date come from plan_, the three totals from the labels' texts, so they are
    // printed just as they were formatted for the screen.
    PaymentTableHead head;
    head.TUR = plan_.TUR.isEmpty() ? QStringLiteral("2") : plan_.TUR;
    head.MUKNO = plan_.MUKNO;
    head.BILGI = plan_.BILGI();
    head.TARIH = plan_.TARIH;
    head.TAKFISNO = plan_.TAKFISNO;
    head.borcToplami = LTOPLAM->text();
    head.odenenTaksit = LODENEN->text();
    head.kalanTaksit = LKALAN->text();
    head.userFullName = settings_.LoggedInUserName;
    const TQRTAKYAZ layout(shell::reportHeader(settings_, QDate::currentDate()), head);
    // settings_.ETANIM.ONIZ is passed on as it is and decides between preview and printer.
    report::previewOrPrint(layout.render(rows_), settings_.ETANIM.ONIZ);
}

} // namespace rescheduling
