/*
 * Gives the shared taxpayer list screen its filtered form: three filter boxes, the property
 * counts, a merge command and a printed list. The grid, the order buttons and most of the command
 * buttons come from the base class and are only arranged here. A change in a filter box calls the
 * base's query, which gets its conditions from the listQuery() override; printing uses the same
 * override, so grid and paper follow the same controls. While the boxes are being refilled a flag
 * holds back the queries their signals would start.
 */
#include "registry/tfrmmuklst.h"

#include "platform/report/print_dialogs.h"
#include "registry/profession.h"
#include "registry/taxpayer_list_model.h"
#include "registry/tqrpmuklst.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace registry {

namespace {

// Zero stays visible as "0", so a taxpayer without open properties of a kind is not mistaken for
// one with a missing count.
QString countText(int n)
{
    return QString::number(n);
}

} // namespace

// The base constructor has already created Grid, Siralama, BtnDegis and the shared buttons when
// this body starts; the body depends on that order.
TFRMMUKLST::TFRMMUKLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : TaxpayerListScreen(TaxpayerListLayout::Filtered, dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMMUKLST"));
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* filters = new QGroupBox(QStringLiteral("Filtre Özellikleri"), this);
    auto* form = new QFormLayout(filters);
    CbMeslek = new QComboBox(filters);
    form->addRow(QStringLiteral("Mesleği"), CbMeslek);
    CbTur = new QComboBox(filters);
    CbTur->addItem(QStringLiteral("Tümü"));
    // The stored code is the first letter of the caption: "Gerçek" gives "G", "Tüzel" gives "T",
    // "Kamu" gives "K". Rewording a caption therefore changes the value filtered by. "Tümü"
    // carries no code.
    for (const QString& kind : {QStringLiteral("Gerçek"), QStringLiteral("Tüzel"), QStringLiteral("Kamu")})
        CbTur->addItem(kind, kind.left(1));
    form->addRow(QStringLiteral("Mükellef Türü"), CbTur);
    CbDurum = new QComboBox(filters);
    CbDurum->addItem(QStringLiteral("Tümü"));
    // Coded by first letter as well: "Normal" gives "N", "Emekli" gives "E".
    for (const QString& status : {QStringLiteral("Normal"), QStringLiteral("Emekli")})
        CbDurum->addItem(status, status.left(1));
    form->addRow(QStringLiteral("Mük.Durumu"), CbDurum);
    top->addWidget(filters, 1);

    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QVBoxLayout(orderBox);
    for (QAbstractButton* b : Siralama->buttons()) orderLayout->addWidget(b);
    top->addWidget(orderBox);
    top->addWidget(BtnDegis, 0, Qt::AlignTop | Qt::AlignRight);
    layout->addLayout(top);

    layout->addWidget(Grid, 1);
    model_->setColumns({
        {QStringLiteral("Mükellef No"), [](const TaxpayerListRow& r) { return QString::number(r.MUKNO); }, true},
        {QStringLiteral("Adı Ve Soyadı"), [](const TaxpayerListRow& r) { return r.BILGI(); }, false},
        {QStringLiteral("Baba Adı"), [](const TaxpayerListRow& r) { return r.BABA; }, false},
        {QStringLiteral("Durumu"), [](const TaxpayerListRow& r) { return r.durumText(); }, false},
        {QStringLiteral("Mesleği"), [](const TaxpayerListRow& r) { return r.MESLEK; }, false},
        {QStringLiteral("Bina"), [](const TaxpayerListRow& r) { return countText(r.counts.BINA); }, true},
        {QStringLiteral("Arsa"), [](const TaxpayerListRow& r) { return countText(r.counts.ARSA); }, true},
        {QStringLiteral("Arazi"), [](const TaxpayerListRow& r) { return countText(r.counts.ARAZI); }, true},
    });
    // The taxpayer number gets 90 pixels, the three narrow count columns 55 each.
    for (int column : {0, 5, 6, 7}) Grid->setColumnWidth(column, column == 0 ? 90 : 55);
    Grid->setColumnWidth(1, 260);
    Grid->setColumnWidth(2, 130);
    Grid->setColumnWidth(3, 80);
    Grid->setColumnWidth(4, 160);

    BtnYazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    BtnYazdir->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnEkle, BtnDegistir, BtnSil, BtnAra, BtnBorc, BtnZerpa, BtnYazdir}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnCikis);
    layout->addLayout(buttons);

    MnMukBirlestir = new QAction(QStringLiteral("Mükellef Birleştir"), this);
    bindCommand(shell::Command::Print, BtnYazdir, [this] { print(); });
    connect(MnMukBirlestir, &QAction::triggered, this, [this] { shell::runGuarded([this] { mergeTaxpayer(); }); });
    connect(Grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) { showColumnMenu(p); });
    // Refilling the boxes emits index changes too; without the flag each of them would read the
    // list again, with the filters half set.
    const auto requery = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    };
    // Connected only now, after the fixed items went in, so that filling them queries nothing.
    for (QComboBox* box : {CbMeslek, CbTur, CbDurum}) connect(box, &QComboBox::currentIndexChanged, this, requery);
}

void TFRMMUKLST::showColumnMenu(const QPoint& position)
{
    // The renumbering commands belong to the taxpayer number's column.
    const QModelIndex index = Grid->indexAt(position);
    if (!index.isValid() || index.column() != 0) return;
    // A right click need not move the cursor, so the clicked row is made current before a command
    // can be chosen for it.
    setCurrentRow(index.row());
    QMenu menu(this);
    menu.addAction(MnMukNoDegis);
    menu.addAction(MnMukBirlestir);
    // Positions from the grid are relative to its viewport, not to its frame or header, so the
    // viewport must map them. exec() returns only when the menu is closed, so the menu can live on
    // the stack; it does not own the added actions.
    menu.exec(Grid->viewport()->mapToGlobal(position));
}

// Puts all three boxes back to their "all" entry and reloads the professions, so new or renamed
// ones appear. It reads no list itself; that is left to the caller.
void TFRMMUKLST::resetFilters()
{
    // clear(), the first addItem() and setCurrentIndex() can all emit an index change, so the flag
    // must be up before the first of them.
    filling_ = true;
    CbMeslek->clear();
    CbMeslek->addItem(QStringLiteral("TÜMÜ"));
    // The code travels with the name: two professions of one name stay apart.
    for (const Profession& p : professions(dm_.main())) CbMeslek->addItem(p.MESLEK, p.MESKOD);
    for (QComboBox* box : {CbMeslek, CbTur, CbDurum}) box->setCurrentIndex(0);
    filling_ = false;
}

// Index 0 is the "all" entry and leaves its field at the default, which sets no condition from
// that box. With "Tüzel" chosen, index 2, TUR becomes "T" while MESKOD and DURKOD stay untouched.
TaxpayerListFilter TFRMMUKLST::filter() const
{
    TaxpayerListFilter f;
    if (CbMeslek->currentIndex() > 0) f.MESKOD = CbMeslek->currentData().toInt();
    if (CbTur->currentIndex() > 0) f.TUR = CbTur->currentData().toString();
    if (CbDurum->currentIndex() > 0) f.DURKOD = CbDurum->currentData().toString();
    // The button ids must equal the TaxpayerListOrder values. checkedId() is -1 when no button is
    // checked, and that becomes 0.
    f.order = static_cast<TaxpayerListOrder>(std::max(0, Siralama->checkedId()));
    return f;
}

// Built from the controls at every call and never kept, so it cannot lag behind them.
TaxpayerListQuery TFRMMUKLST::listQuery() const
{
    return TaxpayerListQuery(TaxpayerListLayout::Filtered, filter());
}

// The merge command is enabled only while its screen is registered; otherwise it stays in the
// menu, greyed.
void TFRMMUKLST::layoutRights()
{
    MnMukBirlestir->setEnabled(shell::ScreenRegistry::instance().has(kTaxpayerMergeScreen));
}

void TFRMMUKLST::print()
{
    // Always the preview, without the printer set-up first.
    const TQRPMUKLST layout(shell::reportHeader(settings_, QDate::currentDate()));
    // Without a login the user name from the registry settings goes on the printout.
    const QString user = settings_.loggedIn() ? settings_.LoggedInUserName : settings_.registry.USR;
    report::previewOrPrint(layout.render(listQuery().all(dm_.main()), user), QStringLiteral("E"),
                           report::PrinterSetUp::OnlyBeforePrint);
}

} // namespace registry
