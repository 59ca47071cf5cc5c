/*
 * Lists the vouchers that accrualCheck reports for the filter in examined, and opens one for
 * correction on a double-click. Showing the window and coming back from a correction both run
 * FormActivate, which empties the list and reads it again aside. Grid row i always stands for
 * findings_[i]; the double-click finds its voucher by that index alone, so the two have to be
 * cleared and filled together.
 */
#include "accruals/tfrmthkkont.h"
#include "shell/right_codes.h"

#include "accruals/accrual_api.h"
#include "platform/db/connection.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

TFRMTHKKONT::TFRMTHKKONT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHKKONT"));
    setWindowTitle(QStringLiteral("TAHAKKUK KONTROLÜ"));
    // Opened from the accrual list: the accruals' view right guards it as it guards the list.
    setScreenRight(shell::right_code::kAccrualVouchers);
    // The title bar offers no close button; the exit command leads through BitBtn1Click.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("TAHAKKUK HATA LİSTESİ"), this));
    layout->addWidget(new QLabel(QStringLiteral("Düzeltmek İçin Çift Tıklayınız"), this));
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setHorizontalHeaderLabels({"Sicil No", "Mükellef No", "Thk. No", "Tarih", "Açıklama", "Tutar"});
    // Sorting stays off as well, which is the table's default: sorted rows would no longer match
    // the indexes of findings_.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    // An auto-default button in a dialog answers the Enter key, which here would close the list.
    BitBtn1->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { BitBtn1Click(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { shell::runGuarded([this, row] { DBGrid1DblClick(row); }); });
}

void TFRMTHKKONT::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Show events sent by the window system, such as on restoring a minimized window, are not told
    // apart, so they read the list again too.
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHKKONT::FormActivate()
{
    // Current values every time: a voucher corrected meanwhile is no longer listed. The check
    // reads the whole selection of the layout, so it reads aside; a cancel lists nothing.
    findings_.clear();
    DBGrid1->setRowCount(0);
    // examined is public and can be set again at any time; the reading keeps the value it started
    // with.
    const Layout0Filter filter = examined;
    shell::readAside<QList<CheckFinding>>(
        this, dm_.main().params(),
        {[filter](db::Connection& c) { return accrualCheck(c, filter); },
         [this](const QList<CheckFinding>& found) {
             findings_ = found;
             // The rows must exist before setItem, which places nothing outside the table's size.
             // Three findings make rows 0 to 2.
             DBGrid1->setRowCount(int(findings_.size()));
             for (int i = 0; i < findings_.size(); ++i) {
                 const CheckFinding& f = findings_[i];
                 // HARNO comes first here to stand under "Sicil No", while changeVoucher below
                 // takes MUKNO first.
                 const QStringList cells{QString::number(f.HARNO),  QString::number(f.MUKNO),
                                         QString::number(f.THKFISNO), f.TARIH.toString(QStringLiteral("dd.MM.yyyy")),
                                         f.ACIK,                     f.TUTAR.toDisplay()};
                 for (int col = 0; col < cells.size(); ++col)
                     DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
             }
         }});
}

void TFRMTHKKONT::DBGrid1DblClick(int row)
{
    // With three findings, rows 0 to 2 pass, while -1 and 3 are ignored; an empty list ignores
    // every row.
    if (row < 0 || row >= findings_.size()) return;
    // A copy, not a reference: a new activation clears findings_, and the values are still needed
    // for the calls below.
    const CheckFinding f = findings_[row];
    if (!mayCorrectFromCheck(settings_, f)) return;
    // Cleared before another screen opens, because an activation may return early while this flag
    // is set, as the one of TFRMTHKLIST1 does.
    settings_.PrintingInProgress = false;
    changeVoucher(f.MUKNO, f.HARNO, f.THKFISNO);
    // Runs whatever the outcome of the voucher screen, so the list also reads again when nothing
    // was corrected.
    FormActivate();
}

void TFRMTHKKONT::BitBtn1Click()
{
    closeFromButton(false);
}

} // namespace accruals
