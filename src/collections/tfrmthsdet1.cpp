/*
 * Shows one subscriber with the collection vouchers of that subscriber and, below them, the lines
 * of the current voucher. Each showing runs activate(), which works from InputSubscriberNo and
 * InputRegistryNo, so both must be set before the window is shown. It fills the panel and the
 * voucher list and makes the first voucher current; the selection signal then leads to
 * showLinesOf(). The rows of the two models stand in the same order as vouchers_ and lines_, and
 * showLinesOf() relies on this to find a voucher by its row.
 */
#include "collections/tfrmthsdet1.h"
#include "shell/right_codes.h"

#include "collections/collection_statement.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

namespace {
const QString& kRight = shell::right_code::kCollections;

// Amount cell aligned to the right; the model takes ownership of the item when appendRow()
// receives it.
QStandardItem* amountItem(const Money& m)
{
    auto* item = new QStandardItem(m.toDisplay());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

// An empty today is replaced by the system date, because calling an empty std::function in
// showLinesOf() would throw. A caller can pass its own function to fix the day.
TFRMTHSDET1::TFRMTHSDET1(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today,
                         QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName("TFRMTHSDET1");
    setWindowTitle(QStringLiteral("ABONE TAHSİLAT DETAYI"));
    setScreenRight(kRight);
    resize(960, 640);
    auto* layout = new QVBoxLayout(this);

    auto* panel = new QGroupBox(QStringLiteral("ABONE  BİLGİLERİ"), this);
    auto* p = new QGridLayout(panel);
    int row = 0;
    // Lays the fields out two to a grid row, each as caption and value, and sets the member
    // through the reference. The sixth field, " Sıra No", has row 5: grid row 5 / 2 = 2, caption
    // in column 2, value in column 3. The order of the calls below is therefore the order on the
    // screen.
    const auto field = [&](const char* caption, QLabel*& label) {
        label = new QLabel(panel);
        p->addWidget(new QLabel(QString::fromUtf8(caption), panel), row / 2, (row % 2) * 2);
        p->addWidget(label, row / 2, (row % 2) * 2 + 1);
        ++row;
    };
    field(" Abone No", LABONENO);
    field(" Sicil No", LTEKSICNO);
    field(" Adı Soyadı", LADSOY);
    field(" Baba Adı", LBABA);
    field(" Sayaç No", LSAYACNO);
    field(" Sıra No", LSIRNO);
    field(" Mahalle", LMAHALLE);
    field(" Abone Türü", LTURADI);
    field(" Sayaç Durumu", LSAYDRM);
    field(" Sayaç Har.", LSAYHAR);
    layout->addWidget(panel);

    // Makes a titled box with a view and its empty model, sets both members through the
    // references, and returns the layout inside the box so that the caller can add to it. The
    // column count follows from the headings, so the items of each appendRow() must keep their
    // order.
    const auto grid = [this](const QString& title, QTableView*& view, QStandardItemModel*& model,
                             const QStringList& heads, QVBoxLayout* into) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        view = new QTableView(box);
        shell::setUpListGrid(view);
        model = new QStandardItemModel(0, heads.size(), this);
        model->setHorizontalHeaderLabels(heads);
        view->setModel(model);
        l->addWidget(view);
        into->addWidget(box, 1);
        return l;
    };
    // The returned layout is kept here to put the total row inside the voucher box, under its
    // grid; the lines grid below needs no such row.
    QVBoxLayout* voucherBox = grid(QStringLiteral("TAHSİLAT FİŞ LİSTESİ"), DBGrid1, vouchersModel_,
                                   {QStringLiteral("Fiş No"), QStringLiteral("Tarihi"), QStringLiteral("Açıklama"),
                                    QStringLiteral("Makbuz No"), QStringLiteral("Türü"), QStringLiteral("Tutar")},
                                   layout);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(new QLabel(QStringLiteral("  TOPLAM"), this));
    STTOPLAM = new QLabel(QStringLiteral("0"), this);
    totalRow->addWidget(STTOPLAM);
    voucherBox->addLayout(totalRow);
    grid(QStringLiteral("TAHSİLAT HAREKET LİSTESİ"), DBGrid2, linesModel_,
         {QStringLiteral("Har.No"), QStringLiteral("H.Kodu"), QStringLiteral("Hesap Adı"), QStringLiteral("Dönem"),
          QStringLiteral("Fiş No"), QStringLiteral("Makbuz No"), QStringLiteral("Vade"), QStringLiteral("Tutar"),
          QStringLiteral("Kdv"), QStringLiteral("Gec.Bed"), QStringLiteral("Toplam"), QStringLiteral("Durum")},
         layout);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BitBtn1->setAutoDefault(false);
    bottom->addWidget(BitBtn1);
    layout->addLayout(bottom);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });

    // This must come after grid(), since setModel() is what gives the view the selection model
    // connected here. Later fills only add and remove rows of the same model, so the connection
    // holds for the life of the screen.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // When no row is current the index is invalid and row() is -1, which showLinesOf()
                // answers with an empty list.
                shell::runGuarded([this, current] { showLinesOf(current.row()); }, &dm_.main());
            });
}

void TFRMTHSDET1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); }, &dm_.main());
}

void TFRMTHSDET1::activate()
{
    shell::applyRights(settings_, kRight, {});
    const SubscriberDetail d = readSubscriber(dm_.main(), InputSubscriberNo);
    // Shows the number asked for even when no subscriber is found, while the registry and order
    // numbers are then left empty instead of 0.
    LABONENO->setText(QString::number(InputSubscriberNo));
    LTEKSICNO->setText(d.found ? QString::number(d.TEKSICNO) : QString());
    LADSOY->setText(d.name);
    LBABA->setText(d.BABA);
    LSAYACNO->setText(d.SAYACNO);
    LSIRNO->setText(d.found ? QString::number(d.SIRNO) : QString());
    LMAHALLE->setText(d.MAHALLE);
    LTURADI->setText(d.TURADI);
    LSAYDRM->setText(d.meterState);
    LSAYHAR->setText(d.SAYHAR);

    // Both lists are emptied before reading, so a subscriber without vouchers does not keep the
    // lines of the one shown before.
    vouchersModel_->removeRows(0, vouchersModel_->rowCount());
    linesModel_->removeRows(0, linesModel_->rowCount());
    lines_.clear();
    // Filled before the rows are added, because a change of the current row looks its voucher up
    // in vouchers_.
    vouchers_ = subscriberVouchers(dm_.main(), InputRegistryNo, InputSubscriberNo);
    for (const SubscriberVoucher& v : vouchers_)
        vouchersModel_->appendRow({new QStandardItem(QString::number(v.THSFISNO)),
                                   new QStandardItem(v.TARIH.toString(QStringLiteral("dd.MM.yyyy"))),
                                   new QStandardItem(v.ACIK), new QStandardItem(QString::number(v.MAKNO)),
                                   new QStandardItem(statementPaymentTypeName(v.ODTUR)), amountItem(v.TUTAR)});
    // The total is a read of its own with the same two numbers as the list, not a sum of the rows
    // above.
    STTOPLAM->setText(subscriberVoucherTotal(dm_.main(), InputRegistryNo, InputSubscriberNo).toDisplay());
    // Making the first row current fires currentRowChanged, and that loads its lines; no direct
    // call to showLinesOf() is needed. With no vouchers the lower list stays empty.
    if (!vouchers_.isEmpty()) DBGrid1->setCurrentIndex(vouchersModel_->index(0, 0));
}

void TFRMTHSDET1::showLinesOf(int voucherRow)
{
    // Cleared before the range check, so a row of -1 or one past the end leaves an empty list
    // rather than the lines of the last voucher.
    linesModel_->removeRows(0, linesModel_->rowCount());
    lines_.clear();
    if (voucherRow < 0 || voucherRow >= vouchers_.size()) return;
    // today_() is asked at each call, so a window left open past midnight passes the new day with
    // the next voucher chosen.
    lines_ = subscriberVoucherLines(dm_.main(), InputRegistryNo, vouchers_[voucherRow].THSFISNO, today_());
    for (const SubscriberLine& l : lines_)
        linesModel_->appendRow({new QStandardItem(QString::number(l.HARNO)), new QStandardItem(l.YHKOD),
                                new QStandardItem(l.YHADI), new QStandardItem(l.DON),
                                new QStandardItem(QString::number(l.THSFISNO)),
                                new QStandardItem(QString::number(l.MAKNO)),
                                new QStandardItem(l.VTAR.toString(QStringLiteral("dd.MM.yyyy"))), amountItem(l.TUTAR),
                                amountItem(l.KDV), amountItem(l.GEC), amountItem(l.TOPLAM), new QStandardItem(l.state)});
}

} // namespace collections
