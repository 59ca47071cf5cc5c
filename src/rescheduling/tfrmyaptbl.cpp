/*
 * Builds a simulated payment schedule in memory, shows it in a grid and prints it. The schedule
 * and the print head must be set before use: showing the window runs GECDOLDUR, which turns the
 * request into rows_, and printing renders those same rows_ under the stored head.
 */
#include "rescheduling/tfrmyaptbl.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "rescheduling/tqryaptbl.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rescheduling {

TFRMYAPTBL::TFRMYAPTBL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(kScheduleScreen);
    setWindowTitle(QStringLiteral("YAPILANDIRMA ÖDEME TABLOSU"));
    // Part of the restructuring work: the right of "Yapılandırma İşlemleri" guards it.
    setScreenRight(shell::right_code::kRestructuring);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    resize(480, 560);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Taksit"), QStringLiteral("Ödeme Tarihi"),
                                        QStringLiteral("Ödeme Tutarı")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(shell::buttonRow(this, {{&BtnYazdir, QStringLiteral("F7- Yazdır")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));
    bindCommand(shell::Command::Print, BtnYazdir, [this] { BtnYazdirClick(); });
    // Exit empties rows_ before closing, so rows() returns nothing afterwards. The grid keeps its
    // old lines until the next showing refills it.
    bindCommand(shell::Command::Exit, BtnCikis, [this] {
        rows_.clear();
        closeFromButton(false);
    });
}

void TFRMYAPTBL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Only a show made by the program rebuilds the schedule; one from the window system, such as a
    // restore, keeps the current rows.
    if (!event->spontaneous()) shell::runGuarded([this] { GECDOLDUR(); });
}

void TFRMYAPTBL::GECDOLDUR()
{
    // Rows and grid are emptied first, so a request without a usable date cannot leave the
    // previous schedule on screen or in the print.
    rows_.clear();
    DBGrid1->setRowCount(0);
    scratchNo_ = dm_.main().nextGeneratorValue("GECNO");
    // Day, month and year arrive as field texts, so the result is optional. With no date the
    // method stops and the list stays empty.
    const std::optional<QDate> first =
        firstDueDate(schedule_.day, schedule_.month, schedule_.year);
    if (!first) return;
    rows_ = scheduleRows(schedule_.count, schedule_.amount, *first);
    for (const ScheduleRow& r : rows_) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(r.KAYNO)));
        DBGrid1->setItem(row, 1, new QTableWidgetItem(r.THKTAR.toString("dd.MM.yyyy")));
        auto* amount = new QTableWidgetItem(r.TUTAR.toDisplay());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(row, 2, amount);
    }
}

void TFRMYAPTBL::BtnYazdirClick()
{
    // Works on a copy, so head_ stays as it was set and the user name is taken afresh for each
    // print.
    RestructuringPrintHead head = head_;
    head.userFullName = settings_.LoggedInUserName;
    const TQRYAPTBL layout(shell::reportHeader(settings_, QDate::currentDate()), head);
    report::previewOrPrint(layout.render(rows_), settings_.ETANIM.ONIZ);
}

} // namespace rescheduling
