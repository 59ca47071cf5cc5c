/*
 * Shows a collection summary split by revenue type and account, and prints it. prepare stores the
 * selection; activate blanks the screen, reads through readSummaryAside and fills summary_, the
 * grid and the five totals from one result. print works from selection_ and summary_ as they
 * stand, so it needs a finished reading first. transfer converts the selection for accounting and
 * goes no further than a warning unless the result is openOnly.
 */
#include "collections/tfrmthsicm3.h"
#include "shell/right_codes.h"

#include "collections/collection_api.h"
#include "collections/tfrmthsicm2.h"
#include "collections/tqrthsicm3.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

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

// As in TFRMTHSICM2, the constructor creates the widgets behind the pointers inherited from
// DispatchSummaryForm; nothing is read before activate.
TFRMTHSICM3::TFRMTHSICM3(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today,
                         QWidget* parent)
    : DispatchSummaryForm("TFRMTHSICM3", QStringLiteral("AYRINTILI TAHSİLAT İCMALİ"), 960, 560, dm, settings,
                          std::move(today), parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* filter = new QGroupBox(QStringLiteral("Filtre Özellikleri"), this);
    auto* f = new QGridLayout(filter);
    STTUR = new QLabel(filter);
    STAC1 = new QLabel(filter);
    STVER1 = new QLabel(filter);
    STAC2 = new QLabel(filter);
    STVER2 = new QLabel(filter);
    f->addWidget(new QLabel(QStringLiteral(" Rapor Türü"), filter), 0, 0);
    f->addWidget(STTUR, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("  1."), filter), 1, 0);
    f->addWidget(STAC1, 1, 1);
    f->addWidget(STVER1, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("  2."), filter), 2, 0);
    f->addWidget(STAC2, 2, 1);
    f->addWidget(STVER2, 2, 2);
    layout->addWidget(filter);

    auto* listBox = new QGroupBox(QStringLiteral("TAHSİLAT HESAP LİSTESİ"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    DBGrid1 = new QTableView(listBox);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // Eight columns: activate supplies revenue type, code and name, which leaves five for the
    // amounts of appendSummaryRow. A change of the leading columns must be made in both places.
    model_ = new QStandardItemModel(0, 8, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("P.Tür"), QStringLiteral("H.Kodu"),
                                       QStringLiteral("Hesap Açıklaması"), QStringLiteral("Geçmiş Yıl."),
                                       QStringLiteral("Mevcut Yıl"), QStringLiteral("Kdv.Tut."),
                                       QStringLiteral("Gec.Bed"), QStringLiteral("Toplam Ths.")});
    DBGrid1->setModel(model_);
    listLayout->addWidget(DBGrid1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("  TOPLAM"), listBox));
    totals->addStretch();
    STGECTOP = new QLabel(QStringLiteral("0"), listBox);
    STYILTOP = new QLabel(QStringLiteral("0"), listBox);
    STKDV = new QLabel(QStringLiteral("0"), listBox);
    STGEC = new QLabel(QStringLiteral("0"), listBox);
    STTHSTOP = new QLabel(QStringLiteral("0"), listBox);
    // Added in the order of the amount columns, past year first and grand total last.
    for (QLabel* l : {STGECTOP, STYILTOP, STKDV, STGEC, STTHSTOP}) totals->addWidget(l);
    listLayout->addLayout(totals);
    auto* instalment = new QHBoxLayout;
    auto* instalmentCaption = new QLabel(QStringLiteral(" Taksit Toplamı"), listBox);
    STTAK = new QLabel(QStringLiteral("0"), listBox);
    // Hidden widgets take no room in the layout, so the instalment line does not show. STTAK is
    // created all the same, which keeps the inherited pointer from being null.
    instalmentCaption->hide();
    STTAK->hide();
    instalment->addWidget(instalmentCaption);
    instalment->addWidget(STTAK);
    listLayout->addLayout(instalment);
    layout->addWidget(listBox, 1);

    layout->addLayout(shell::buttonRow(this,
                                       {{&BitBtn2, QStringLiteral("Muhasebeye Aktar")},
                                        {&BitBtn3, QStringLiteral("F7- Yazdır")},
                                        {&BitBtn1, QStringLiteral("ESC-Çıkış")}},
                                       shell::RowAlign::Right));

    // Has to follow buttonRow, which creates the buttons the commands belong to.
    bindSummaryCommands();
}

// summary_ keeps the figures of the earlier selection until activate clears it, so activate must
// run between this call and a print.
void TFRMTHSICM3::prepare(const DetailedSelection& selection)
{
    selection_ = selection;
    prepared_ = true;
}

void TFRMTHSICM3::activate()
{
    // Back from its own preview the summary keeps what it shows.
    if (settings_.NestedPrintingInProgress) return;
    HAKVER();
    if (!prepared_) return;
    showHeader(detailedSummaryHeader(selection_));
    // Everything is blanked before the reading, so one that is cancelled or fails leaves an empty
    // grid and "0" totals, not the figures of another selection.
    summary_ = {};
    model_->removeRows(0, model_->rowCount());
    for (QLabel* l : {STGECTOP, STYILTOP, STKDV, STGEC, STTHSTOP}) l->setText(QStringLiteral("0"));
    // The reading function captures this copy by value and so does not depend on the form's own
    // selection_ while it runs.
    const DetailedSelection selection = selection_;
    try {
        // The result of the call is not needed: nothing follows the reading, and the second
        // function does all the storing and showing.
        readSummaryAside<DetailedSummary>(
            [selection](db::Connection& c) { return detailedSummary(c, selection); },
            [this](const DetailedSummary& read) {
                // Stored before the grid is filled, so the rows shown, the totals and a later
                // printout come from the same object.
                summary_ = read;
                for (const SummaryRow& r : summary_.rows)
                    appendSummaryRow({new QStandardItem(detailedRevenueTypeName(r.TUR)), new QStandardItem(r.YHKOD),
                                      new QStandardItem(r.YHADI)},
                                     r);
                STGECTOP->setText(summary_.GECTHS.toDisplay());
                STYILTOP->setText(summary_.YILTHS.toDisplay());
                STKDV->setText(summary_.KDV.toDisplay());
                STGEC->setText(summary_.GEC.toDisplay());
                STTHSTOP->setText(summary_.TOPTHS.toDisplay());
            });
    } catch (const DispatchInputError& e) {
        // Only a DispatchInputError becomes a warning here, with its own message; other exceptions
        // pass on to the caller. In either case the screen has already been blanked.
        shell::showWarning(e.message());
        return;
    }
}

void TFRMTHSICM3::print()
{
    // A reading cancelled or failed leaves nothing to print.
    if (!read_) return;
    // The report gets the stored selection and summary, so it repeats the last reading; only the
    // date for its header is asked for anew.
    TQRTHSICM3 layout(shell::reportHeader(settings_, today_()));
    showPrint(layout.render(detailedSummaryPrint(selection_, summary_)));
}

// The conversion comes first because openOnly is a field of the selection that transferSelectionOf
// returns. The check on it stands before any figure is copied.
void TFRMTHSICM3::transfer()
{
    if (!BitBtn2->isEnabled()) return;
    CollectionDispatch handover;
    handover.selection = transferSelectionOf(selection_);
    // The same guard as the collection summary: only a selection of vouchers not yet
    // dispatched may be posted, and this screen's selection never is one.
    if (!handover.selection.openOnly) {
        shell::showWarning(kOpenDispatchNeededMessage);
        return;
    }
    handover.rows = summary_.rows;
    handover.GECTHS = summary_.GECTHS;
    handover.YILTHS = summary_.YILTHS;
    handover.KDV = summary_.KDV;
    handover.GEC = summary_.GEC;
    // The detailed summary has one grand total, and it goes into six fields of the handover: with
    // a TOPTHS of 120, the summary, net, list and stored totals all become 120.
    handover.TOPTHS = summary_.TOPTHS;
    handover.ThsSummaryTotal = summary_.TOPTHS;
    handover.ThsNetTotal = summary_.TOPTHS;
    handover.listTotal = summary_.TOPTHS;
    handover.listStored = summary_.TOPTHS;
    handover.linesStored = summary_.TOPTHS;
    // userText counts only when a user was chosen; otherwise the handover names "TÜMÜ", whatever
    // text the selection holds.
    handover.STKUL = selection_.userChosen ? selection_.userText : QStringLiteral("TÜMÜ");
    handOver(handover, handover.STKUL);
}

} // namespace collections
