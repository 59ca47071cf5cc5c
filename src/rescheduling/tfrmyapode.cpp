/*
 * Lists the instalments of one saved restructuring and prints them. The target must be set before
 * the window is shown, because showing it runs FormActivate, which reads the rows for that target
 * into rows_ and copies them to the grid. Printing renders the same rows_ without reading them
 * again, and adds the label texts plus a few fields queried at that moment.
 */
#include "rescheduling/tfrmyapode.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/tfrmyapdet.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rescheduling {

TFRMYAPODE::TFRMYAPODE(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(kRestructuringPaymentScreen);
    setWindowTitle(QStringLiteral("YAPILANDIRMA ÖDEME DURUMU"));
    // Part of the restructuring work: the right of "Yapılandırma İşlemleri" guards it.
    setScreenRight(shell::right_code::kRestructuring);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    resize(560, 560);
    auto* layout = new QVBoxLayout(this);
    STKAN = new QLabel(this);
    QFont bold = STKAN->font();
    bold.setBold(true);
    STKAN->setFont(bold);
    layout->addWidget(STKAN);
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Taksit"), QStringLiteral("Vade Tarihi"),
                                        QStringLiteral("Borç Tutarı"), QStringLiteral("Ödeme Tarihi")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGrid1, 1);
    auto* sums = new QGridLayout;
    // The three sum labels start empty and nothing in this class computes them. Printing copies
    // their text as it stands, so they must be filled before F7.
    STTOPLAM = new QLabel(this);
    STODEN = new QLabel(this);
    STKALAN = new QLabel(this);
    sums->addWidget(new QLabel(QStringLiteral("Toplam"), this), 0, 0);
    sums->addWidget(STTOPLAM, 0, 1);
    sums->addWidget(new QLabel(QStringLiteral("Ödenen"), this), 1, 0);
    sums->addWidget(STODEN, 1, 1);
    sums->addWidget(new QLabel(QStringLiteral("Kalan"), this), 2, 0);
    sums->addWidget(STKALAN, 2, 1);
    layout->addLayout(sums);
    LDUR = new QLabel(kLateNote, this);
    LDUR->hide();
    layout->addWidget(LDUR);
    // buttonRow gets the addresses of the two null button pointers, so it has to run before
    // bindCommand uses them.
    layout->addLayout(shell::buttonRow(this, {{&BtnYazdir, QStringLiteral("F7- Yazdır")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));
    bindCommand(shell::Command::Print, BtnYazdir, [this] { BtnYazdirClick(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
}

void TFRMYAPODE::setNoteShown(bool shown)
{
    // The flag is kept apart from the label because a child of a hidden window reports itself as
    // not visible; printing reads the flag.
    noteShown_ = shown;
    LDUR->setVisible(shown);
}

// An empty type counts as "2". The list and the print both go through here, so they use the same
// type.
QString TFRMYAPODE::TUR() const
{
    return target_.TUR.isEmpty() ? QStringLiteral("2") : target_.TUR;
}

void TFRMYAPODE::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A spontaneous show comes from the window system, for example after restoring a minimised
    // window, and does not read the list again.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

void TFRMYAPODE::FormActivate()
{
    // The read comes before the grid is cleared, so an exception here leaves the old rows and the
    // old grid in step.
    rows_ = restructuringPaymentRows(dm_.main(), TUR(), target_.TEKSICNO, target_.MUKNO, target_.YFISNO);
    DBGrid1->setRowCount(0);
    for (const RestructuringPaymentRow& r : rows_) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(r.YTAKNO)));
        DBGrid1->setItem(row, 1, new QTableWidgetItem(r.VTAR.toString("dd.MM.yyyy")));
        auto* amount = new QTableWidgetItem(r.TUTAR.toDisplay());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(row, 2, amount);
        // An instalment without a valid payment date gets a blank cell.
        DBGrid1->setItem(row, 3, new QTableWidgetItem(r.TARIH.isValid() ? r.TARIH.toString("dd.MM.yyyy") : QString()));
    }
}

void TFRMYAPODE::BtnYazdirClick()
{
    PaymentStateHead head;
    head.TUR = TUR();
    head.STKAN = STKAN->text();
    head.MUKNO = target_.MUKNO;
    head.STTOPLAM = STTOPLAM->text();
    head.STODEN = STODEN->text();
    head.STKALAN = STKALAN->text();
    head.noteShown = noteShown_;
    head.userFullName = settings_.LoggedInUserName;
    // Only the first row is used, so DUZ and TARIH come from the matching TAHAK record with the
    // lowest THKFISNO. The LEFT JOIN keeps that record even when SICIL has no match; with no TAHAK
    // record at all, the head keeps its defaults.
    auto q = dm_.main().prepare("SELECT T.DUZ,T.TARIH,S.ADI,S.SOYADI,S.KURUM,S.TUR FROM TAHAK T LEFT JOIN SICIL S ON "
                                "S.TEKSICNO=T.TEKSICNO WHERE T.TEKSICNO=:TSN AND T.TUR=:TT AND T.YFISNO=:YF "
                                "ORDER BY T.THKFISNO");
    q.bind({{"TSN", target_.TEKSICNO}, {"TT", head.TUR}, {"YF", target_.YFISNO}}).exec();
    if (q.next()) {
        head.DUZ = q.value(0).toString();
        head.TARIH = q.value(1).toDate();
        // Column 5 is the TUR of SICIL, not the restructuring's type. "G" prints ADI and SOYADI
        // joined by a space, so "ALİ" and "KAYA" give "ALİ KAYA"; other values, or a missing SICIL
        // row, take KURUM.
        head.BILGI = q.value(5).toString() == QLatin1String("G") ? q.value(2).toString() + QLatin1Char(' ') +
                                                                       q.value(3).toString()
                                                                 : q.value(4).toString();
    }
    const TQRYAPOD layout(shell::reportHeader(settings_, QDate::currentDate()), head);
    report::previewOrPrint(layout.render(rows_), settings_.ETANIM.ONIZ);
}

} // namespace rescheduling
