#include "collections/tfrmthsicm3.h"
#include "shell/right_codes.h"

#include "collections/collection_api.h"
#include "collections/tfrmthsicm2.h"
#include "collections/tqrthsicm3.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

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
const QString& kRight = shell::right_code::kReports;
} // namespace

TFRMTHSICM3::TFRMTHSICM3(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today,
                         QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName("TFRMTHSICM3");
    setWindowTitle(QStringLiteral("AYRINTILI TAHSİLAT İCMALİ"));
    setScreenRight(kRight);
    resize(960, 560);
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
    for (QLabel* l : {STGECTOP, STYILTOP, STKDV, STGEC, STTHSTOP}) totals->addWidget(l);
    listLayout->addLayout(totals);
    auto* instalment = new QHBoxLayout;
    auto* instalmentCaption = new QLabel(QStringLiteral(" Taksit Toplamı"), listBox);
    STTAK = new QLabel(QStringLiteral("0"), listBox);
    instalmentCaption->hide();
    STTAK->hide();
    instalment->addWidget(instalmentCaption);
    instalment->addWidget(STTAK);
    listLayout->addLayout(instalment);
    layout->addWidget(listBox, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BitBtn2 = new QPushButton(QStringLiteral("Muhasebeye Aktar"), this);
    BitBtn3 = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn1}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    const shell::CommandRight view{kRight, shell::Right::View};
    bindCommand(shell::Command::Print, BitBtn3, [this] { print(); }, view);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(0); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { transfer(); }); });
}

void TFRMTHSICM3::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); }, &dm_.main());
}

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
    const DispatchHeader h = detailedSummaryHeader(selection_);
    STTUR->setText(h.STTUR);
    STAC1->setText(h.caption1);
    STVER1->setText(h.value1);
    STAC2->setText(h.caption2);
    STVER2->setText(h.value2);
    summary_ = {};
    model_->removeRows(0, model_->rowCount());
    for (QLabel* l : {STGECTOP, STYILTOP, STKDV, STGEC, STTHSTOP}) l->setText(QStringLiteral("0"));
    try {
        summary_ = detailedSummary(dm_.main(), selection_);
    } catch (const DispatchInputError& e) {
        shell::showWarning(e.message());
        return;
    }
    for (const SummaryRow& r : summary_.rows) {
        QList<QStandardItem*> items{new QStandardItem(detailedRevenueTypeName(r.TUR)), new QStandardItem(r.YHKOD),
                                    new QStandardItem(r.YHADI)};
        for (const Money& m : {r.GECTHS, r.YILTHS, r.KDV, r.GEC, r.TOPTHS}) {
            auto* item = new QStandardItem(m.toDisplay());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
    STGECTOP->setText(summary_.GECTHS.toDisplay());
    STYILTOP->setText(summary_.YILTHS.toDisplay());
    STKDV->setText(summary_.KDV.toDisplay());
    STGEC->setText(summary_.GEC.toDisplay());
    STTHSTOP->setText(summary_.TOPTHS.toDisplay());
}

void TFRMTHSICM3::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn3, shell::Right::View}});
    // The transfer lives in a later part of the program: until its screen is there the button
    // cannot do anything and says so by being disabled.
    BitBtn2->setEnabled(prepared_ && shell::ScreenRegistry::instance().has(kTransferScreen) &&
                        shell::isAllowed(settings_, kRight, shell::Right::View));
}

void TFRMTHSICM3::print()
{
    TQRTHSICM3 layout(shell::reportHeader(settings_, today_()));
    const auto outcome =
        report::previewOrPrint(layout.render(detailedSummaryPrint(selection_, summary_)), settings_.ETANIM.ONIZ);
    if (outcome != report::PrintOutcome::Cancelled) settings_.NestedPrintingInProgress = true;
}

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
    handover.TOPTHS = summary_.TOPTHS;
    handover.ThsSummaryTotal = summary_.TOPTHS;
    handover.ThsNetTotal = summary_.TOPTHS;
    handover.listTotal = summary_.TOPTHS;
    handover.STKUL = selection_.userChosen ? selection_.userText : QStringLiteral("TÜMÜ");
    shell::ZForm* target = shell::ScreenRegistry::instance().screen(kTransferScreen);
    if (!target) return;
    target->Tag = 2;
    target->setVar(QStringLiteral("STKUL"), handover.STKUL);
    target->setVar(kDispatchHandoverVar, QVariant::fromValue(handover));
    runCollectionDialog(*target);
}

} // namespace collections
