/*
 * Drives the sale of one property to several buyers by shares. The seller is chosen first, then
 * one of the seller's properties, and only then is the buyer grid enabled. buyers_ holds the real
 * data and the grid displays it, row i showing buyers_[i], so every insertion or removal has to be
 * made in both. Typed shares flow from the cell editor through the grid into buyers_, while
 * loading_ keeps the program's own cell writes from taking that path. Saving copies the controls
 * and buyers_ into a ShareSale, which is checked and then written.
 */
#include "property/tfrmsatdet1.h"

#include "property/sale_panels.h"

#include "platform/db/connection.h"
#include "property/sales_screens.h"
#include "property/tfrmzrpsec.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace property {

namespace {

// These are positions in the grid's header list and also the two columns the clerk can edit; the
// cells between them are filled from the buyer's record.
constexpr int kBuyerColumn = 0;
constexpr int kSharesColumn = 4;

// The buyer's cell shows his number with the ellipsis button that chooses him.
class BuyerCellDelegate : public QStyledItemDelegate {
public:
    // The callback carries no row. DBGrid1EditButtonClick takes it from the grid's current cell,
    // which is the cell whose editor is open.
    BuyerCellDelegate(std::function<void()> choose, QObject* parent)
        : QStyledItemDelegate(parent), choose_(std::move(choose))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QWidget(parent);
        // The editor lies on top of the cell, so without its own background the painted number
        // would show through behind the label.
        editor->setAutoFillBackground(true);
        auto* h = new QHBoxLayout(editor);
        h->setContentsMargins(2, 0, 0, 0);
        auto* label = new QLabel(editor);
        label->setObjectName(QStringLiteral("number"));
        auto* button = new QToolButton(editor);
        button->setText(QStringLiteral("..."));
        h->addWidget(label, 1);
        h->addWidget(button);
        const auto choose = choose_;
        QObject::connect(button, &QToolButton::clicked, editor, [choose] { choose(); });
        return editor;
    }
    // Runs when the editor opens and again when the cell's data changes under it. That is how the
    // number written by showBuyerRow reaches a label that is already on screen.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* label = editor->findChild<QLabel*>(QStringLiteral("number"))) label->setText(index.data().toString());
    }
    // The number changes only through the choice.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    std::function<void()> choose_;
};

// "Aldığı Hisse": a 16-bit whole number, posted as it is typed.
class SharesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        // The range is 0 to 32767, and a digit that would take the number beyond it is refused as
        // it is typed.
        edit->setValidator(new QIntValidator(0, std::numeric_limits<qint16>::max(), edit));
        auto* self = const_cast<SharesDelegate*>(this);
        // Each keystroke is committed to the grid, whose cellChanged then updates buyers_: typing
        // 12 stores 1 and then 12. Otherwise a save with the editor still open could miss the last
        // entry. textEdited ignores text set by the program, so loading the editor commits
        // nothing. The cast is needed because createEditor is const and emitting the signal is
        // not.
        QObject::connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
        return edit;
    }
};

} // namespace

TFRMSATDET1::TFRMSATDET1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SaleDetailForm(dm, settings, QStringLiteral("TFRMSATDET1"), QStringLiteral("HİSSELİ SATIŞ İŞLEMLERİ"),
                     {1000, 720}, parent)
{

    auto* top = new QHBoxLayout;
    top->addWidget(salePartyBox(this, QStringLiteral("SATICI MÜKELLEF  BİLGİLERİ"), SpeedButton2,
                                {{QStringLiteral(" Mükellef No"), &LMUKNO},
                                 {QStringLiteral(" Adı Soyadı"), &LADSOY},
                                 {QStringLiteral(" Baba Adı"), &LBABA},
                                 {QStringLiteral(" T.C.Kimlik"), &LTCKNO},
                                 {QStringLiteral(" Sicil No"), &LTEKSICNO},
                                 {QStringLiteral(" Adres"), &LADRES}}));

    auto* soldBox = new QGroupBox(QStringLiteral("SATILAN ZERPA BİLGİLERİ"), this);
    auto* soldGrid = new QGridLayout(soldBox);
    // Each caption and value pair takes two grid columns, c * 2 and c * 2 + 1. Pair 1 therefore
    // fills columns 2 and 3, which leaves column 4 free for the "..." button. The label is passed
    // by reference, so the call sets the member itself.
    const auto soldRow = [&](int r, int c, const QString& caption, QLabel*& label) {
        soldGrid->addWidget(new QLabel(caption, soldBox), r, c * 2);
        label = saleValueLabel(soldBox);
        soldGrid->addWidget(label, r, c * 2 + 1);
    };
    soldRow(0, 0, QStringLiteral(" Zerpa Türü"), LEMTUR);
    SpeedButton3 = new QToolButton(soldBox);
    SpeedButton3->setText(QStringLiteral("..."));
    soldGrid->addWidget(SpeedButton3, 0, 4);
    soldRow(1, 0, QStringLiteral(" Mahalle"), LMAHALLE);
    soldRow(1, 1, QStringLiteral(" Cadde"), LCADDE);
    soldRow(2, 0, QStringLiteral(" Apt / Daire"), LAPT);
    soldRow(2, 1, QStringLiteral(" Yüzölçümü"), LYUZOLC);
    soldRow(3, 0, QStringLiteral(" Ada / Pafta"), LADA);
    soldRow(3, 1, QStringLiteral(" Parsel/Cilt"), LPARSEL);
    soldRow(4, 0, QStringLiteral("Sayfa/Hisse"), LSAYFA);
    soldRow(4, 1, QString(), LCINS);
    soldRow(5, 0, QString(), LACIK);
    top->addWidget(soldBox, 1);
    body_->addLayout(top);
    addVoucherBox(false);

    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Mükellef No"), QStringLiteral("T.C.Kimlik No"),
                                        QStringLiteral("Adı Soyadı"), QStringLiteral("Baba Adı"),
                                        QStringLiteral("Aldığı Hisse")});
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens the editor as soon as a cell becomes current, so the "..." button
    // appears without a double click. The row methods count on this when they end with
    // setCurrentCell on the buyer column.
    DBGrid1->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(kBuyerColumn, 130);
    DBGrid1->setColumnWidth(2, 220);
    // A view does not own its delegates; the grid as parent is what deletes them.
    DBGrid1->setItemDelegateForColumn(
        kBuyerColumn, new BuyerCellDelegate([this] { shell::runGuarded([this] { DBGrid1EditButtonClick(); }); },
                                            DBGrid1));
    DBGrid1->setItemDelegateForColumn(kSharesColumn, new SharesDelegate(DBGrid1));
    body_->addWidget(DBGrid1, 1);

    auto* restRow = new QHBoxLayout;
    restRow->addStretch();
    restRow->addWidget(new QLabel(QStringLiteral(" Satıcı Hisse Miktarı"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(10);
    restRow->addWidget(Edit1);
    body_->addLayout(restRow);
    addSaleButtons();
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { SpeedButton3Click(); }); });
    // The signal comes for every cell write, including those of showBuyerRow, so loading_ decides
    // whether it was the clerk's edit.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!loading_) sharesEdited(row, column);
    });
    DBGrid1->installEventFilter(this);
}

bool TFRMSATDET1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly: Shift+Insert, for example, goes on to the table.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            insertBuyerRow();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            deleteBuyerRow();
            return true;
        }
        // This also covers the empty grid, where the current row -1 equals 0 - 1, so Down brings
        // back a first row after all have been deleted. The key is consumed even when
        // appendBuyerRow declines to add one.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier &&
            DBGrid1->currentRow() == DBGrid1->rowCount() - 1) {
            appendBuyerRow();
            return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

// Puts the window back to its starting state with the cell signals muted, then fills the panels
// for no seller and no property. The grid stays disabled until SpeedButton3Click accepts a
// property.
void TFRMSATDET1::FormActivae()
{
    loading_ = true;
    BitBtn2->setEnabled(true);
    SpeedButton2->setEnabled(true);
    Edit1->setText(QStringLiteral("0"));
    soldKind_.clear();
    seller_ = 0;
    sellerRegistry_ = 0;
    soldNo_ = 0;
    DBGrid1->setEnabled(false);
    resetVoucher();
    // Each opening starts a new share sale with one empty buyer row.
    buyers_.clear();
    DBGrid1->setRowCount(0);
    loading_ = false;
    // Has to follow the clearing of buyers_: with an old unfilled last row still there,
    // appendBuyerRow would add nothing.
    appendBuyerRow();
    SICOKUYAZ();
    SICOKUYAZ1();
    HAKVER();
}

// The person's data are looked up by taxpayer number but the address by registry number, so
// seller_ and sellerRegistry_ must both be set before this call.
void TFRMSATDET1::SICOKUYAZ()
{
    db::Connection& c = dm_.main();
    const SaleParty p = showSaleParty(c, seller_, LMUKNO, LTCKNO, LADSOY, LBABA);
    LTEKSICNO->setText(p.found ? QString::number(p.TEKSICNO) : QString());
    LADRES->setText(sellerRegistry_ != 0 ? homeAddress(c, sellerRegistry_) : QString());
}

// Shows the property being sold. With soldNo_ at 0 nothing is read and an empty panel is used,
// which is how a dropped property is wiped from the screen. The combined texts are shown only when
// the property was found.
void TFRMSATDET1::SICOKUYAZ1()
{
    const SoldPropertyPanel p =
        soldNo_ != 0 ? readSoldProperty(dm_.main(), seller_, soldNo_) : SoldPropertyPanel{};
    LEMTUR->setText(p.kindText);
    LMAHALLE->setText(p.MAHALLE);
    LCADDE->setText(p.CADDE);
    LAPT->setText(p.found ? p.aptFlat : QString());
    LYUZOLC->setText(p.found ? p.area : QString());
    LADA->setText(p.found ? p.blockSheet : QString());
    LPARSEL->setText(p.found ? p.parcelVolume : QString());
    LSAYFA->setText(p.found ? p.pageShare : QString());
    LACIK->setText(p.ACIK);
    LCINS->setText(p.typeName);
}

void TFRMSATDET1::SpeedButton2Click()
{
    const auto pick = registry::pickTaxpayer(settings_);
    if (!pick) return;
    // Choosing the same seller again keeps the property. For another seller the number and kind
    // are dropped and the grid is locked, while the buyers entered so far stay. SICOKUYAZ1 may run
    // before seller_ changes, because soldNo_ is already 0 and it reads nothing.
    if (pick->taxpayerNo != seller_) {
        // The chosen property belongs to the previous seller: it has to be chosen again.
        soldNo_ = 0;
        soldKind_.clear();
        DBGrid1->setEnabled(false);
        SICOKUYAZ1();
    }
    seller_ = pick->taxpayerNo;
    sellerRegistry_ = pick->registryNo;
    SICOKUYAZ();
}

void TFRMSATDET1::SpeedButton3Click()
{
    if (seller_ == 0) {
        shell::showWarning(kChooseSellerFirstMessage);
        return;
    }
    auto* list = shell::ScreenRegistry::instance().screenAs<TFRMZRPSEC>(QStringLiteral("TFRMZRPSEC"));
    if (!list) return;
    // The picker lists by taxpayer, so it has to be given the seller before it is run.
    list->setTaxpayer(seller_);
    runSalesDialog(*list);
    const std::optional<PickedProperty> pick = list->picked();
    if (!pick) return;
    const qint64 number = pick->EMHARNO;
    const std::optional<PropertyShare> share = propertyShare(dm_.main(), seller_, number);
    // Tested before soldKind_ and soldNo_ are touched, so a refused pick leaves the earlier
    // property in place.
    if (share && !isWholeShare(share->HISNIS1, share->HISNIS2)) {
        shell::showWarning(saleProblemMessage(SaleProblem::NotWhole));
        return;
    }
    soldKind_ = pick->EMTUR;
    soldNo_ = number;
    SICOKUYAZ1();
    DBGrid1->setEnabled(true);
}

// Needs the row to exist in both buyers_ and the grid. A MUKNO below 1 means no buyer yet and
// gives blank cells without a database read.
void TFRMSATDET1::showBuyerRow(int row)
{
    const ShareBuyer& b = buyers_[row];
    const SaleParty p = b.MUKNO >= 1 ? readSaleParty(dm_.main(), b.MUKNO) : SaleParty{};
    // The former value is restored rather than set to false, so a call made during a larger reset
    // does not end that reset's silence.
    const bool wasLoading = loading_;
    loading_ = true;
    const QStringList cells = {b.MUKNO >= 1 ? QString::number(b.MUKNO) : QString(), p.TCKNO, p.ADSOY, p.BABA,
                               b.shares != 0 ? QString::number(b.shares) : QString()};
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem* item = DBGrid1->item(row, c);
        if (!item) {
            // Flags and alignment are set once, when the cell is created; later calls replace only
            // the text. Taking away the editable flag keeps the looked-up cells from opening an
            // editor.
            item = new QTableWidgetItem;
            if (c != kBuyerColumn && c != kSharesColumn) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == kBuyerColumn || c == kSharesColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(row, c, item);
        }
        item->setText(cells[c]);
    }
    loading_ = wasLoading;
}

void TFRMSATDET1::sharesEdited(int row, int column)
{
    if (column != kSharesColumn || row < 0 || row >= buyers_.size()) return;
    const QTableWidgetItem* item = DBGrid1->item(row, column);
    bool ok = false;
    const qint64 shares = item ? item->text().trimmed().toLongLong(&ok) : 0;
    // Blank or unreadable text counts as 0, and showBuyerRow displays 0 as blank, so an emptied
    // cell stays empty when the row is drawn again.
    buyers_[row].shares = ok ? shares : 0;
}

void TFRMSATDET1::insertBuyerRow()
{
    // The new row goes above the current one: with row 1 of three current, it becomes row 1 and
    // the old one row 2. Without a current row it goes to the end. Unlike appendBuyerRow, this
    // does not ask for a filled last row.
    const int at = DBGrid1->currentRow() < 0 ? DBGrid1->rowCount() : DBGrid1->currentRow();
    buyers_.insert(at, ShareBuyer{});
    DBGrid1->insertRow(at);
    showBuyerRow(at);
    DBGrid1->setCurrentCell(at, kBuyerColumn);
}

void TFRMSATDET1::appendBuyerRow()
{
    // A new row only after a row that holds a buyer, as the grid appends a record only after
    // one that was filled in.
    if (!buyers_.isEmpty() && buyers_.last().MUKNO < 1) return;
    const int at = DBGrid1->rowCount();
    buyers_.append(ShareBuyer{});
    DBGrid1->insertRow(at);
    showBuyerRow(at);
    DBGrid1->setCurrentCell(at, kBuyerColumn);
}

void TFRMSATDET1::deleteBuyerRow()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= buyers_.size()) return;
    // Removed from both at the same index, so the rows below move up together and keep matching.
    buyers_.removeAt(row);
    DBGrid1->removeRow(row);
}

void TFRMSATDET1::DBGrid1EditButtonClick()
{
    // Stops only when a cell in another column is current. With no current cell the choice goes
    // on, and the buyer gets a new row at the end.
    if (DBGrid1->currentColumn() != kBuyerColumn && DBGrid1->currentRow() >= 0) return;
    const auto pick = registry::pickTaxpayer(settings_);
    if (!pick) return;
    if (pick->taxpayerNo == seller_) {
        shell::showWarning(saleProblemMessage(SaleProblem::SellerIsBuyer));
        return;
    }
    // A number below 1 is the sign of an unfilled row in buyers_, so it cannot stand for a buyer.
    if (pick->taxpayerNo < 1) return;
    int row = DBGrid1->currentRow();
    if (row < 0 || row >= buyers_.size()) {
        buyers_.append(ShareBuyer{});
        row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
    }
    // Only the two numbers are replaced; shares already typed in the row stay with the new buyer.
    buyers_[row].MUKNO = pick->taxpayerNo;
    buyers_[row].TEKSICNO = pick->registryNo;
    showBuyerRow(row);
    DBGrid1->setCurrentCell(row, kBuyerColumn);
}

ShareSale TFRMSATDET1::sale() const
{
    ShareSale s;
    s.seller = seller_;
    s.EMHARNO = soldNo_;
    // The fallback applies when no property is chosen; soldNo_ is then 0 too, so the kind means
    // something only together with a nonzero EMHARNO.
    s.kind = propertyKindFromCode(soldKind_).value_or(PropertyKind::Building);
    s.saleKind = saleKindFromLetter(ComboBox2->currentData().toString()).value_or(SaleKind::Sale);
    s.voucherNo = EDFISNO->text();
    s.dateText = METAR->text();
    s.YEVNO = EDYEVNO->text();
    s.DUZ = EDDUZ->text();
    s.restText = Edit1->text().trimmed();
    // The rows are copied as they stand, including an unfilled last one.
    s.buyers = buyers_;
    return s;
}

void TFRMSATDET1::BitBtn2Click()
{
    // The sale is read after the date fields were checked, as typed then.
    ShareSale s;
    // The check fills s and the save reads the same object, so what is stored is what was checked.
    // The references to this local hold only until the method returns.
    saveSale(*this, METAR,
             {kShareSaleQuestion, [&] {
                  s = sale();
                  return checkShareSale(s);
              },
              [&] { return saveShareSale(dm_.main(), s, settings_, now()); },
              [this](SaleProblem problem) {
                  // A wrong remaining share takes the clerk straight to its box; for other
                  // problems nothing is done here.
                  if (problem == SaleProblem::BadRest) Edit1->setFocus();
              },
              [this] { SICOKUYAZ1(); }, now().date()},
             LastSaleNo);
}

} // namespace property
