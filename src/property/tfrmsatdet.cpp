/*
 * Drives the sale of a seller's properties as whole units. Choosing a seller reads their
 * properties into rows_, and the grid shows rows_ index for index; ticking a row writes the mark
 * to the database first and then reads the list again, so the screen shows what is stored. Saving
 * gathers the marked rows of rows_ and the other controls into one WholeSale, which is checked and
 * then written. seller_ and buyer_ are 0 until chosen, and loading_ silences the button, combo box
 * and menu handlers while the window is being reset.
 */
#include "property/tfrmsatdet.h"

#include "property/sale_panels.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace property {

namespace {

// The index is the position in ComboBox1, so the order of its items is tied to the EMTUR codes:
// index 2, "Arsa", gives the code "2". The -1 of a combo box without a selection gives no kind,
// just as 0 does.
std::optional<PropertyKind> filterKind(int index)
{
    // Item 1, 2 or 3 is the kind whose EMTUR has that number; 0 "Tümü".
    if (index < 1 || index > 3) return std::nullopt;
    return propertyKindFromCode(QString::number(index));
}

} // namespace

TFRMSATDET::TFRMSATDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : SaleDetailForm(dm, settings, QStringLiteral("TFRMSATDET"), QStringLiteral("SATIŞ İŞLEMLERİ"), {980, 680}, parent)
{

    auto* parties = new QHBoxLayout;
    // The box receives the addresses of the label members, because SICOKUYAZ and SICOKUYAZ1 later
    // write to these same members.
    parties->addWidget(salePartyBox(this, QStringLiteral("SATICI MÜKELLEF  BİLGİLERİ"), SpeedButton2,
                                    {{QStringLiteral(" Mükellef No"), &LSMUKNO},
                                     {QStringLiteral(" Adı Soyadı"), &LSADSOY},
                                     {QStringLiteral(" Baba Adı"), &LSBABA},
                                     {QStringLiteral(" T.C.Kimlik No"), &LSTCKNO}}));
    parties->addWidget(salePartyBox(this, QStringLiteral("ALICI MÜKELLEF  BİLGİLERİ"), SpeedButton3,
                                    {{QStringLiteral(" Mükellef No"), &LAMUKNO},
                                     {QStringLiteral(" Adı Soyadı"), &LAADSOY},
                                     {QStringLiteral(" Baba Adı"), &LABABA},
                                     {QStringLiteral(" T.C.Kimlik No"), &LATCKNO}}));
    body_->addLayout(parties);
    addVoucherBox(true);

    auto* listBox = new QGroupBox(QStringLiteral("ZERPA LİSTESİ"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    auto* listTop = new QHBoxLayout;
    listTop->addWidget(new QLabel(QStringLiteral(" Zerpa Türü"), listBox));
    ComboBox1 = new QComboBox(listBox);
    // Filled before the signals are connected, so the jump from no item to "Tümü" starts no list
    // read. A changed order here has to be matched in filterKind.
    ComboBox1->addItems({QStringLiteral("Tümü"), QStringLiteral("Bina"), QStringLiteral("Arsa"), QStringLiteral("Arazi")});
    listTop->addWidget(ComboBox1);
    listTop->addStretch();
    RGMove = new QRadioButton(QStringLiteral("Taşı"), listBox);
    RGCopy = new QRadioButton(QStringLiteral("Kopyala"), listBox);
    auto* modes = new QButtonGroup(this);
    modes->addButton(RGMove, 0);
    modes->addButton(RGCopy, 1);
    // Starts at "Taşı" and keeps the last choice while the program runs.
    RGMove->setChecked(true);
    listTop->addWidget(RGMove);
    listTop->addWidget(RGCopy);
    listLayout->addLayout(listTop);
    DBGrid1 = new QTableWidget(0, 8, listBox);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Seç"), QStringLiteral("Türü"), QStringLiteral("Mahalle"),
                                        QStringLiteral("Cadde"), QStringLiteral("Yüzölçümü"), QStringLiteral("Pafta/Ada"),
                                        QStringLiteral("Parsel/Cilt"), QStringLiteral("Sayfa")});
    shell::setUpListGrid(DBGrid1);
    DBGrid1->setColumnWidth(0, 40);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnSe1 = new QAction(QStringLiteral("Tümünü Seç"), DBGrid1);
    mnKaldr1 = new QAction(QStringLiteral("Tümünü Kaldır"), DBGrid1);
    DBGrid1->addAction(mnSe1);
    DBGrid1->addAction(mnKaldr1);
    listLayout->addWidget(DBGrid1, 1);
    body_->addWidget(listBox, 1);
    addSaleButtons();

    // Wraps a method as a slot. loading_ is tested when the signal arrives, not when it is
    // connected, so one connection serves both the silent reset in FormActivate and the clerk's
    // own actions.
    const auto guarded = [this](void (TFRMSATDET::*method)()) {
        return [this, method] {
            if (!loading_) shell::runGuarded([this, method] { (this->*method)(); });
        };
    };
    connect(SpeedButton2, &QToolButton::clicked, this, guarded(&TFRMSATDET::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded(&TFRMSATDET::SpeedButton3Click));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, guarded(&TFRMSATDET::ComboBox1Change));
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, guarded(&TFRMSATDET::ComboBox2Change));
    connect(mnSe1, &QAction::triggered, this, guarded(&TFRMSATDET::mnSe1Click));
    connect(mnKaldr1, &QAction::triggered, this, guarded(&TFRMSATDET::mnKaldr1Click));
    // Only a click in the "Seç" column changes a mark; a click elsewhere just moves the current
    // cell.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) shell::runGuarded([this, row] { toggleMark(row); });
    });
    DBGrid1->installEventFilter(this);
}

bool TFRMSATDET::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the space bar from the table, which would otherwise apply it to its own
    // selection. With no current cell the column is -1, so the key passes on.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The space bar works the check box of the focused "Seç" cell.
        if (key->key() == Qt::Key_Space && DBGrid1->currentColumn() == 0) {
            const int row = DBGrid1->currentRow();
            shell::runGuarded([this, row] { toggleMark(row); });
            return true;
        }
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMSATDET::FormActivate()
{
    // Setting ComboBox1 back to "Tümü" emits a change while seller_ may still hold the previous
    // seller. Without this flag that signal would read the old seller's list into the window being
    // emptied.
    loading_ = true;
    BitBtn2->setEnabled(true);
    SpeedButton2->setEnabled(true);
    SpeedButton3->setEnabled(true);
    rows_.clear();
    DBGrid1->setRowCount(0);
    ComboBox1->setCurrentIndex(0);
    seller_ = 0;
    sellerRegistry_ = 0;
    buyer_ = 0;
    buyerRegistry_ = 0;
    resetVoucher();
    loading_ = false;
    // Runs after both numbers are 0, so the two party panels are refreshed for no seller and no
    // buyer.
    SICOKUYAZ();
    SICOKUYAZ1();
    HAKVER();
}

void TFRMSATDET::SICOKUYAZ()
{
    // The labels go in the order number, T.C. number, name, father's name, which is not the order
    // on screen. All four have the same type, so the compiler does not notice a swap.
    showSaleParty(dm_.main(), seller_, LSMUKNO, LSTCKNO, LSADSOY, LSBABA);
}

void TFRMSATDET::SICOKUYAZ1()
{
    showSaleParty(dm_.main(), buyer_, LAMUKNO, LATCKNO, LAADSOY, LABABA);
}

// A cancelled search leaves the present seller, marks and list as they are. Otherwise seller_ is
// set first, since the panel, the clearing of marks and the list all read it; picking the same
// seller again also clears the marks.
void TFRMSATDET::SpeedButton2Click()
{
    const auto pick = registry::pickTaxpayer(settings_);
    if (!pick) return;
    seller_ = pick->taxpayerNo;
    sellerRegistry_ = pick->registryNo;
    SICOKUYAZ();
    // A sale never picks up marks an earlier screen left on the seller's rows.
    writeMarks([&] { markAllProperties(dm_.main(), seller_, false); });
    openList();
}

// The list depends on the seller alone, so a new buyer refreshes only the panel.
void TFRMSATDET::SpeedButton3Click()
{
    const auto pick = registry::pickTaxpayer(settings_);
    if (!pick) return;
    buyer_ = pick->taxpayerNo;
    buyerRegistry_ = pick->registryNo;
    SICOKUYAZ1();
}

void TFRMSATDET::ComboBox1Change()
{
    openList();
}

// A demolition has no buyer, so one chosen earlier is dropped and cannot travel into the sale.
// Going back to another kind enables the search again but does not restore that buyer.
void TFRMSATDET::ComboBox2Change()
{
    const bool demolished = ComboBox2->currentData().toString() == saleKindLetter(SaleKind::Demolished);
    SpeedButton3->setEnabled(!demolished);
    if (demolished) {
        buyer_ = 0;
        buyerRegistry_ = 0;
        SICOKUYAZ1();
    }
}

// Only a database error ends here; other exceptions go on to the caller. After the warning control
// returns normally, which lets each caller go on to openList and show the marks as stored.
void TFRMSATDET::writeMarks(const std::function<void()>& write)
{
    try {
        write();
    } catch (const db::DbError& e) {
        // A seller's row held by another desk's unfinished work: the marks stay as they were and
        // the list read again shows them so; the clerk is told why instead of the shared error path.
        shell::showWarning(db::withReason(kSaleMarkFailedMessage, e));
    }
}

// Rebuilds rows_ and the grid together. A keepEMHARNO of 0 means no particular property: the first
// row becomes current. The same row is taken when the property asked for is no longer in the list.
void TFRMSATDET::openList(qint64 keepEMHARNO)
{
    rows_ = seller_ != 0 ? sellerProperties(dm_.main(), seller_, filterKind(ComboBox1->currentIndex()))
                         : QList<SellerProperty>{};
    DBGrid1->setRowCount(int(rows_.size()));
    int current = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i) {
        const SellerProperty& p = rows_[i];
        const std::optional<PropertyKind> kind = propertyKindFromCode(p.EMTUR);
        const QStringList cells = {p.marked ? QStringLiteral("X") : QString(),
                                   kind ? displayName(*kind) : QString(),
                                   p.MAHALLE,
                                   p.CADDE,
                                   saleAreaText(p.YUZOLC),
                                   p.PAFTA + " / " + p.ADA,
                                   p.PARSEL + " / " + p.CILT,
                                   p.SAYFA};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) item->setTextAlignment(Qt::AlignCenter);
            if (c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns its items and deletes the one replaced, so refilling a row needs no
            // clean-up.
            DBGrid1->setItem(i, c, item);
        }
        if (p.EMHARNO == keepEMHARNO) current = i;
    }
    // After a mark the cursor returns to the "Seç" cell, so the space bar can flip it again. After
    // a plain reload it stands in column 1, where the space bar changes no mark.
    if (current >= 0) DBGrid1->setCurrentCell(current, keepEMHARNO != 0 ? 0 : 1);
}

void TFRMSATDET::mnSe1Click()
{
    if (seller_ == 0) return;
    // The kind chosen in ComboBox1 is not passed along, so this write is not narrowed to the rows
    // on show.
    writeMarks([&] { markAllProperties(dm_.main(), seller_, true); });
    openList();
}

void TFRMSATDET::mnKaldr1Click()
{
    if (seller_ == 0) return;
    writeMarks([&] { markAllProperties(dm_.main(), seller_, false); });
    openList();
}

// Writes the opposite of the mark as last read, not of what the database holds by now. The reload
// looks the property up by EMHARNO, so the cursor follows it even if its row number has changed.
void TFRMSATDET::toggleMark(int row)
{
    if (row < 0 || row >= rows_.size()) return;
    const SellerProperty p = rows_[row];
    writeMarks([&] { markProperty(dm_.main(), seller_, p.EMHARNO, !p.marked); });
    openList(p.EMHARNO);
}

// Takes the controls as they stand and judges nothing; checkWholeSale does that.
WholeSale TFRMSATDET::sale() const
{
    WholeSale s;
    s.seller = seller_;
    s.buyer = buyer_;
    s.kind = saleKindFromLetter(ComboBox2->currentData().toString()).value_or(SaleKind::Sale);
    s.mode = RGCopy->isChecked() ? SaleMode::Copy : SaleMode::Move;
    s.voucherNo = EDFISNO->text();
    s.dateText = METAR->text();
    s.YEVNO = EDYEVNO->text();
    s.DUZ = EDDUZ->text();
    // Only rows_ counts, so the kind filter limits the sale: with "Arsa" chosen, a building marked
    // earlier under "Tümü" is left out. A marked row whose EMTUR gives no kind is skipped too.
    for (const SellerProperty& p : rows_) {
        const std::optional<PropertyKind> kind = propertyKindFromCode(p.EMTUR);
        if (p.marked && kind) s.items.append({*kind, p.EMHARNO});
    }
    return s;
}

void TFRMSATDET::BitBtn2Click()
{
    // The sale is read after the date fields were checked, as typed then.
    WholeSale s;
    // The check fills s and the save reads it, so the check has to run first. Both hold a
    // reference to this local, so they are usable only until this method returns.
    saveSale(*this, METAR,
             {kWholeSaleQuestion, [&] {
                  s = sale();
                  return checkWholeSale(s);
              },
              [&] { return saveWholeSale(dm_.main(), s, settings_, now()); }, {},
              [this] {
                  // The list may be out of date (another desk changed the rows): show what is there now.
                  const int row = DBGrid1->currentRow();
                  // With no usable current row 0 is passed, and the reload starts at the first
                  // row.
                  openList(row >= 0 && row < rows_.size() ? rows_[row].EMHARNO : 0);
              },
              now().date()},
             LastSaleNo);
}

} // namespace property
