/*
 * Builds the screen that writes or changes one collection voucher and runs it from showing to
 * closing. open() stores what the next showing is for, and FormActivate does the loading:
 * taxpayer, voucher fields and the lines owed, which go into workspace_. Picking or removing lines
 * changes workspace_, after which TAHAKGOSTER and TOPLAMHESAPLA redraw the two grids and their
 * totals from it. The flags filling_, refused_ and readOnly_ hold handlers back while boxes are
 * being filled, after a voucher was not found, or when it may not be changed. A save hands the
 * screen to the function behind collectionSave(), and hiding the window empties the workspace.
 */
#include "collections/tfrmtahsil.h"
#include "collections/collection_deposits.h"
#include "common/codes.h"

#include "accruals/line_state.h"
#include "collections/collection_api.h"
#include "collections/collection_codes.h"
#include "collections/collection_save.h"
#include "collections/collection_save_screens.h"
#include "collections/tfrmfazla.h"
#include "collections/late_charge_moments.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/tfrmzrpbil.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace collections {

namespace {

// The minimum width keeps an empty box visible before a taxpayer is read; the address box sets it
// back to zero because it spans several columns.
QLabel* valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(100);
    return label;
}

// A read-only edit rather than a label, so the cashier can still select and copy a total.
QLineEdit* totalEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The captions must stand in the order of the column constants used later by the fillers, as cells
// are placed by position alone.
QTableWidget* grid(int columns, const QStringList& captions, QWidget* parent)
{
    auto* g = new QTableWidget(0, columns, parent);
    g->setHorizontalHeaderLabels(captions);
    shell::setUpListGrid(g);
    return g;
}

// The row must already exist, so callers set the row count first. The table takes ownership of
// each new item and deletes the one it replaces, so refilling a grid in place leaks nothing.
void setCells(QTableWidget* g, int row, const QStringList& cells, const QList<int>& rightAligned)
{
    for (int col = 0; col < cells.size(); ++col) {
        auto* item = new QTableWidgetItem(cells[col]);
        if (rightAligned.contains(col)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, col, item);
    }
}

// First item of both filter boxes. filter() recognises it by its index 0, not by this text.
const QString kAll = QStringLiteral("TÜMÜ");

} // namespace

// The panels are built before the commands and signals are bound, because the binding uses the
// buttons, boxes and actions that the build methods create.
TFRMTAHSIL::TFRMTAHSIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTAHSIL"));
    setWindowTitle(QStringLiteral("TAHSİLAT İŞLEMLERİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kCollectionRight);
    // The default size fits a 1366x768 display with the window's frame and the task bar.
    resize(kDefaultWidth, kDefaultHeight);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(buildTaxpayerPanel(), 1);
    top->addWidget(buildVoucherPanel(), 1);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildOfferPanel(), 3);
    middle->addLayout(buildDetailPanels(), 2);
    layout->addLayout(middle, 1);

    layout->addWidget(buildPickedPanel(), 1);
    layout->addLayout(buildButtonRow());

    // Saving and printing both ask for the Add right, also when a stored voucher is changed;
    // HAKVER adds the Change right for that case.
    bindCommand(shell::Command::Save, BitBtn1, [this] { BitBtn1Click(); },
                shell::CommandRight{kCollectionRight, shell::Right::Add});
    bindCommand(shell::Command::Print, BitBtn3, [this] { BitBtn3Click(); },
                shell::CommandRight{kCollectionRight, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BitBtn2, [this] { BitBtn2Click(); });
    connectActions();

    // A new voucher of the first opening proposes the moment the screen was made.
    proposedDate_ = clock();
}

// Stores the request without reading anything; FormActivate acts on it at the next showing. An
// opening without slipDate leaves the earlier proposed date in place. The voucher number is taken
// over in Change mode alone, as a new voucher starts from 0.
void TFRMTAHSIL::open(const CollectionOpening& opening)
{
    opening_.mode = opening.mode;
    opening_.MUKNO = opening.MUKNO;
    opening_.TEKSICNO = opening.TEKSICNO;
    if (opening.mode == CollectionMode::Change) {
        opening_.THSFISNO = opening.THSFISNO;
        slipNo_ = opening.THSFISNO;
    }
    if (opening.slipDate) proposedDate_ = *opening.slipDate;
}

// The taxpayer's panel: number, names, work, state and the address over the whole width.
QGroupBox* TFRMTAHSIL::buildTaxpayerPanel()
{
    auto* taxpayer = new QGroupBox(QStringLiteral("MÜKELLEF BİLGİLERİ"), this);
    auto* tg = new QGridLayout(taxpayer);
    // Each caption and box pair takes two grid columns: c = 1 puts the caption in column 2 and the
    // box in column 3. The label comes in by reference to its pointer, so the call fills the
    // member itself.
    const auto field = [&](int r, int c, const QString& caption, QLabel*& label) {
        tg->addWidget(new QLabel(caption, taxpayer), r, c * 2);
        label = valueLabel(taxpayer);
        tg->addWidget(label, r, c * 2 + 1);
    };
    field(0, 0, QStringLiteral(" Mükellef No"), LMUKNO);
    field(0, 1, QString(), LTCKNO);
    field(1, 0, QStringLiteral(" Adı Soyadı"), LADSOY);
    field(1, 1, QStringLiteral(" Baba Adı"), LBABA);
    field(2, 0, QStringLiteral(" Mesleği"), LMESLEK);
    field(2, 1, QStringLiteral(" Durumu"), LDURUM);
    field(3, 0, QStringLiteral(" Cinsiyeti"), LCINS);
    // The address takes the panel's whole width and wraps, so a long one is never cut.
    tg->addWidget(new QLabel(QStringLiteral(" Adresi"), taxpayer), 4, 0);
    LADRES = valueLabel(taxpayer);
    LADRES->setWordWrap(true);
    LADRES->setMinimumWidth(0);
    // Starts in column 1 and spans three columns, up to the last box column, 3.
    tg->addWidget(LADRES, 4, 1, 1, 3);
    tg->setColumnStretch(1, 1);
    tg->setColumnStretch(3, 1);
    return taxpayer;
}

// The voucher's panel: number, date, description, issuer, receipt or document number, payment
// type and desk.
QGroupBox* TFRMTAHSIL::buildVoucherPanel()
{
    auto* voucher = new QGroupBox(QStringLiteral("TAHSİLAT FİŞİ BİLGİLERİ"), this);
    auto* vg = new QGridLayout(voucher);
    EFISNO = new QLineEdit(voucher);
    EFISNO->setReadOnly(true);
    ETAR = new QLineEdit(voucher);
    // Dates show as the Turkish "10.04.2024", as on the notices and the printed receipt.
    shell::makeDateField(ETAR, QStringLiteral("Fiş Tarihi"));
    EACIK = new QLineEdit(voucher);
    // The same limit of 100 is applied where the default text is loaded and where draft() reads
    // the box; change them together. ESERI has the same arrangement with 4.
    EACIK->setMaxLength(100);
    EDUZ = new QLineEdit(voucher);
    EDUZ->setReadOnly(true);
    LMAKNO = new QLabel(QStringLiteral(" Makbuz No"), voucher);
    EMAKNO = new QLineEdit(voucher);
    // Allows nothing or up to nine digits. The largest entry, 999999999, still fits a 32-bit
    // integer.
    EMAKNO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EMAKNO));
    COTUR = new QComboBox(voucher);
    // The position in this list identifies the payment type: numberBoxCaption, keepsReceiptNumber,
    // mayUseDeposit and paymentTypeLetter all take this index. Filling the box here raises no
    // COTURChange, as the signal is connected later.
    COTUR->addItems(paymentTypeItems());
    EVNO = new QLineEdit(voucher);
    EVNO->setReadOnly(true);
    ESERI = new QLineEdit(voucher);
    ESERI->setMaxLength(4);
    vg->addWidget(new QLabel(QStringLiteral(" Fiş No"), voucher), 0, 0);
    vg->addWidget(EFISNO, 0, 1);
    vg->addWidget(new QLabel(QStringLiteral(" Fiş Tarihi"), voucher), 0, 2);
    vg->addWidget(ETAR, 0, 3);
    vg->addWidget(new QLabel(QStringLiteral(" Açıklama"), voucher), 1, 0);
    vg->addWidget(EACIK, 1, 1, 1, 3);
    vg->addWidget(new QLabel(QStringLiteral(" Düzenleyen"), voucher), 2, 0);
    vg->addWidget(EDUZ, 2, 1);
    vg->addWidget(LMAKNO, 2, 2);
    vg->addWidget(EMAKNO, 2, 3);
    vg->addWidget(new QLabel(QStringLiteral(" Ödeme Türü"), voucher), 3, 0);
    vg->addWidget(COTUR, 3, 1);
    vg->addWidget(new QLabel(QStringLiteral(" Vez.No/Seri"), voucher), 3, 2);
    auto* desk = new QHBoxLayout;
    desk->addWidget(EVNO);
    desk->addWidget(ESERI);
    vg->addLayout(desk, 3, 3);
    return voucher;
}

// The offer: its filters, the grid of lines owed with its pop-up menu, and its totals.
QGroupBox* TFRMTAHSIL::buildOfferPanel()
{
    auto* offer = new QGroupBox(QStringLiteral("TAHAKKUK LİSTESİ"), this);
    auto* ov = new QVBoxLayout(offer);
    auto* filters = new QHBoxLayout;
    CBPTUR = new QComboBox(offer);
    CBDON = new QComboBox(offer);
    filters->addWidget(new QLabel(QStringLiteral("Türü"), offer));
    filters->addWidget(CBPTUR, 1);
    filters->addWidget(new QLabel(QStringLiteral("Dönem"), offer));
    filters->addWidget(CBDON, 1);
    ov->addLayout(filters);
    DBGrid1 = grid(oCount,
                   {QStringLiteral("Thk.Tarihi"), QStringLiteral("Yıl"), QStringLiteral("Dön."),
                    QStringLiteral("Açıklama"), QStringLiteral("Tutarı"), QStringLiteral("Gec.Tut")},
                   offer);
    DBGrid1->setToolTip(QStringLiteral("Tahsil etmek için Çift Tıklayınız."));
    // Every column stays in sight, the charge "Gec.Tut" included: the description takes what
    // the others leave.
    for (const auto& [column, width] : {std::pair{oTarih, 78}, std::pair{oYil, 42}, std::pair{oDon, 36},
                                        std::pair{oTutar, 88}, std::pair{oGec, 80}})
        DBGrid1->setColumnWidth(column, width);
    // The fixed columns take 78 + 42 + 36 + 88 + 80 = 324 pixels and the description gets the
    // remainder, so the scroll bar can be switched off below.
    DBGrid1->horizontalHeader()->setSectionResizeMode(oAcik, QHeaderView::Stretch);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With this policy Qt builds the pop-up menu from the actions added to the grid, so no menu
    // object or handler is needed.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnTumunuAktar = new QAction(QStringLiteral("Tümünü Aktar"), DBGrid1);
    mnZerpaBilgisi = new QAction(QStringLiteral("Zerpa Bilgisi"), DBGrid1);
    DBGrid1->addAction(mnTumunuAktar);
    DBGrid1->addAction(mnZerpaBilgisi);
    ov->addWidget(DBGrid1, 1);
    auto* offerTotalsRow = new QHBoxLayout;
    ETOPLAM = totalEdit(offer);
    EGECIKME = totalEdit(offer);
    EBORC = totalEdit(offer);
    offerTotalsRow->addWidget(new QLabel(QStringLiteral(" Toplam"), offer));
    offerTotalsRow->addWidget(ETOPLAM);
    offerTotalsRow->addWidget(new QLabel(QStringLiteral("Gecikme"), offer));
    offerTotalsRow->addWidget(EGECIKME);
    offerTotalsRow->addWidget(new QLabel(QStringLiteral(" Borç Toplamı"), offer));
    offerTotalsRow->addWidget(EBORC);
    ov->addLayout(offerTotalsRow);
    return offer;
}

// The two detail panels beside the offer: a voucher's lines, or a single line's fields.
QVBoxLayout* TFRMTAHSIL::buildDetailPanels()
{
    auto* details = new QVBoxLayout;
    // GB1 and GB2 carry the same caption because DETAYGOSTER shows at most one of them: this one
    // for a whole voucher, the other for a single line.
    GB1 = new QGroupBox(QStringLiteral("Tahakkuk Detayı"), this);
    auto* g1 = new QVBoxLayout(GB1);
    DBGrid3 = grid(4,
                   {QStringLiteral("Dön."), QStringLiteral("Açıklama"), QStringLiteral("Tutarı"),
                    QStringLiteral("K.D.V.")},
                   GB1);
    g1->addWidget(DBGrid3);
    details->addWidget(GB1);
    GB2 = new QGroupBox(QStringLiteral("Tahakkuk Detayı"), this);
    auto* g2 = new QGridLayout(GB2);
    int r = 0;
    // The pairs hold the addresses of the label members, so the assignment in the loop creates
    // each box straight into its member, one grid row per pair.
    for (auto [caption, label] : {std::pair{QStringLiteral(" H. Kodu"), &LHKOD},
                                  std::pair{QStringLiteral(" Hes. Adı"), &LHADI},
                                  std::pair{QStringLiteral(" Yıl / Dön"), &LYILDON},
                                  std::pair{QStringLiteral(" Vade Tar."), &LVTAR},
                                  std::pair{QStringLiteral(" Tutar"), &LTUTAR},
                                  std::pair{QStringLiteral(" Kdv Tut."), &LKDV},
                                  std::pair{QStringLiteral(" Durumu"), &LVDURUM}}) {
        g2->addWidget(new QLabel(caption, GB2), r, 0);
        *label = valueLabel(GB2);
        g2->addWidget(*label, r++, 1);
    }
    LVDURUM->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    details->addWidget(GB2);
    return details;
}

// The lines picked for the voucher with their pop-up menu, the charge button and the totals.
QGroupBox* TFRMTAHSIL::buildPickedPanel()
{
    auto* picked = new QGroupBox(QStringLiteral("TAHSİLAT HAREKETLERİ"), this);
    auto* pv = new QVBoxLayout(picked);
    DBGrid2 = grid(pCount,
                   {QStringLiteral("Dönemi"), QStringLiteral("Thk.No"), QStringLiteral("Hesap Adı"),
                    QStringLiteral("Tutar"), QStringLiteral("KDV Tut."), QStringLiteral("Gec.Bed."),
                    QStringLiteral("Toplam")},
                   picked);
    DBGrid2->setColumnWidth(pHesap, 200);
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnKayitSil = new QAction(QStringLiteral("Kayıt Sil"), DBGrid2);
    mnGecikme = new QAction(QStringLiteral("Gecikme Bedeli"), DBGrid2);
    DBGrid2->addAction(mnKayitSil);
    DBGrid2->addAction(mnGecikme);
    pv->addWidget(DBGrid2, 1);
    auto* pickedTotalsRow = new QHBoxLayout;
    BtnGecHes = new QPushButton(QStringLiteral("Gec.Bed.Hesapla"), picked);
    // In a Qt dialog Enter presses an auto-default button. Switching that off keeps Enter in an
    // edit box from starting a calculation or a save.
    BtnGecHes->setAutoDefault(false);
    pickedTotalsRow->addWidget(BtnGecHes);
    pickedTotalsRow->addStretch();
    ETUTAR = totalEdit(picked);
    EKDV = totalEdit(picked);
    EGEC = totalEdit(picked);
    EGENEL = totalEdit(picked);
    EGBIND = totalEdit(picked);
    for (QLineEdit* e : {ETUTAR, EKDV, EGEC}) pickedTotalsRow->addWidget(e);
    pickedTotalsRow->addWidget(new QLabel(QStringLiteral(" Genel Toplamı"), picked));
    pickedTotalsRow->addWidget(EGENEL);
    pickedTotalsRow->addWidget(new QLabel(QStringLiteral("G.B.ind"), picked));
    pickedTotalsRow->addWidget(EGBIND);
    pv->addLayout(pickedTotalsRow);
    return picked;
}

// The printing choices and the command buttons.
QHBoxLayout* TFRMTAHSIL::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    CBMATBU = new QCheckBox(QStringLiteral("Matbu Yazdır"), this);
    CBYAZICI = new QCheckBox(QStringLiteral("Yazıcı Seçimi"), this);
    CBGRUP = new QCheckBox(QStringLiteral("Grup Yazdır."), this);
    // A starting state only: applyReceiptChoice sets this tick again at each opening. The toggled
    // signal is not connected yet, so nothing is remembered as the desk's choice here.
    CBMATBU->setChecked(true);
    CBYAZICI->setChecked(true);
    buttons->addWidget(CBMATBU);
    buttons->addWidget(CBYAZICI);
    buttons->addWidget(CBGRUP);
    buttons->addStretch();
    BtnEmanet = new QPushButton(QStringLiteral("Emanet"), this);
    // Stays hidden until COTURChange finds a payment type that may use a deposit.
    BtnEmanet->hide();
    BitBtn1 = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BitBtn2 = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    BitBtn3 = new QPushButton(QStringLiteral("F7-Fiş Yazdır"), this);
    for (QPushButton* b : {BtnEmanet, BitBtn1, BitBtn3, BitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

// The grids, menus, boxes and buttons that act without a command of their own.
void TFRMTAHSIL::connectActions()
{
    // Wraps a method as a slot. refused_ is tested when the signal arrives, not when it is
    // connected, so a refused voucher silences these actions at once, and the method runs inside
    // shell::runGuarded.
    const auto guarded = [this](void (TFRMTAHSIL::*method)()) {
        return [this, method] {
            if (!refused_) shell::runGuarded([this, method] { (this->*method)(); });
        };
    };
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, guarded(&TFRMTAHSIL::DBGrid1DblClick));
    // A double click on a detail line picks the offer row that is current in DBGrid1; the detail
    // line itself is not picked alone.
    connect(DBGrid3, &QTableWidget::cellDoubleClicked, this, guarded(&TFRMTAHSIL::DBGrid1DblClick));
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        // Refilling the grid also changes the current cell. Without the filling_ test each such
        // change would run DETAYGOSTER, which may read the database, while visible_ is only half
        // built.
        if (!filling_ && !refused_) shell::runGuarded([this] { DETAYGOSTER(); });
    });
    connect(mnTumunuAktar, &QAction::triggered, this, guarded(&TFRMTAHSIL::mnTumunuAktarClick));
    connect(mnZerpaBilgisi, &QAction::triggered, this, guarded(&TFRMTAHSIL::mnZerpaBilgisiClick));
    connect(mnKayitSil, &QAction::triggered, this, guarded(&TFRMTAHSIL::mnKayitSilClick));
    connect(mnGecikme, &QAction::triggered, this, guarded(&TFRMTAHSIL::mnGecikmeClick));
    connect(BtnGecHes, &QPushButton::clicked, this, guarded(&TFRMTAHSIL::BtnGecHesClick));
    connect(BtnEmanet, &QPushButton::clicked, this, guarded(&TFRMTAHSIL::BtnEmanetClick));
    for (QComboBox* box : {CBPTUR, CBDON})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // fillFilters clears and refills these boxes, which changes their index too; filling_
            // keeps that from redrawing an offer not read yet.
            if (!filling_ && !refused_) shell::runGuarded([this] { TAHAKGOSTER(); });
        });
    connect(COTUR, &QComboBox::currentIndexChanged, this, [this] {
        // FormActivate sets the type and its caption itself while filling_ is on, so a loaded
        // voucher does not go through the deposit reset of COTURChange.
        if (!filling_) COTURChange();
    });
    connect(EMAKNO, &QLineEdit::returnPressed, COTUR, [this] { COTUR->setFocus(); });
    // The desk remembers its last choice of stationery with its other settings.
    connect(CBMATBU, &QCheckBox::toggled, this, [](bool on) {
        const ReceiptChoice& choice = receiptChoice();
        if (choice.remember) choice.remember(on);
    });
}

void TFRMTAHSIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Only the program's own showing sets the screen up; the window system's (a restore after
    // minimising) keeps what the cashier has picked.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

void TFRMTAHSIL::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // The working rows end with the opening.
    if (!event->spontaneous()) {
        workspace_.clear();
        visible_.clear();
        // A receipt number drawn and never used leaves its gap explained in the audit log.
        if (heldReceipt_ > 0) {
            const qint64 number = heldReceipt_;
            // Cleared before the log is written, so a log that fails or a second hide does not
            // report the same number again.
            heldReceipt_ = 0;
            shell::runGuarded([this, number] {
                logUnusedReceiptNumber(dm_.main(), settings_, number, MUKNO_, clock());
            });
        }
    }
}

// If 1201 is held and the voucher is stored with 1201, nothing is logged; if it is stored with
// 1305, then 1201 is logged as unused. Either way the held number becomes 0, so hideEvent has
// nothing left to report.
void TFRMTAHSIL::receiptSaved(qint64 number)
{
    // Stored on a voucher, or given up for another number typed in its place: either way this
    // screen no longer holds it. A number given up goes to the log now.
    if (heldReceipt_ > 0 && number != heldReceipt_) {
        const qint64 unused = heldReceipt_;
        shell::runGuarded([this, unused] { logUnusedReceiptNumber(dm_.main(), settings_, unused, MUKNO_, clock()); });
    }
    heldReceipt_ = 0;
}

// Reads the offer anew while the screen stays open. The read finishes before refreshOffer starts,
// so if it throws, the workspace keeps its rows and the grids are redrawn from those. It relies on
// context_ and accountNames_ from FormActivate.
void TFRMTAHSIL::offerAgain()
{
    try {
        workspace_.refreshOffer(readOffer(dm_.main(), MUKNO_, TEKSICNO_, context_, accountNames_));
    } catch (const std::exception& e) {
        shell::showWarning(db::withReason(kUnknownErrorMessage, e));
    }
    TAHAKGOSTER();
    TOPLAMHESAPLA();
}

// Runs as the last step of HAKVER, because for the buttons and menu actions it takes permission
// away and does not restore it.
void TFRMTAHSIL::applyReadOnly()
{
    for (QLineEdit* e : {ETAR, EACIK, EMAKNO, ESERI}) e->setReadOnly(readOnly_);
    COTUR->setEnabled(!readOnly_);
    // The present state is part of the condition so that an action closed for lack of a right
    // stays closed on a voucher that may be changed.
    for (QAction* a : {mnTumunuAktar, mnKayitSil, mnGecikme}) a->setEnabled(a->isEnabled() && !readOnly_);
    BtnGecHes->setEnabled(!readOnly_);
    if (readOnly_) {
        BitBtn1->setEnabled(false);
        BitBtn3->setEnabled(false);
        BtnEmanet->hide();
    }
}

void TFRMTAHSIL::applyReceiptChoice()
{
    // With no pre-printed layout there is nothing to print on stationery: the tick starts off.
    // Otherwise the desk's last choice, ticked the first time.
    const ReceiptChoice& choice = receiptChoice();
    // A missing function counts as a defined layout.
    const bool defined = choice.layoutDefined ? choice.layoutDefined() : true;
    const std::optional<bool> remembered = choice.remembered ? choice.remembered() : std::nullopt;
    // Without the blocker, setting the tick here would raise toggled and store the program's own
    // value as the desk's choice.
    const QSignalBlocker block(CBMATBU);
    // A defined layout with nothing remembered gives a tick, a remembered "off" gives none, and an
    // undefined layout gives none even when "on" was remembered.
    CBMATBU->setChecked(defined && remembered.value_or(true));
}

// Loads the filter boxes and, from the same account list, accountNames_, which the offer, the
// details and the picked grid need; it must therefore run before TAHAKDOLDUR. Each item after the
// first carries its code as data, which filter() reads back.
void TFRMTAHSIL::fillFilters()
{
    db::Connection& c = dm_.main();
    const QList<AccountItem> accounts = accountItems(c);
    accountNames_ = accountNames(accounts);
    CBPTUR->clear();
    CBPTUR->addItem(kAll);
    for (const AccountItem& a : accounts) CBPTUR->addItem(a.item(), a.YHKOD);
    CBDON->clear();
    CBDON->addItem(kAll);
    for (const PeriodItem& p : periodItems(c)) CBDON->addItem(p.DONEM, p.DON);
    CBPTUR->setCurrentIndex(0);
    CBDON->setCurrentIndex(0);
}

// Resets the state left by the previous showing, so one window object can serve many vouchers. The
// order matters: filters, names and charge context come first, then the voucher's fields, then the
// offer, then the stored lines, and last the drawing and the rights.
void TFRMTAHSIL::FormActivate()
{
    // Stays on until the boxes are filled, so their change signals do not start handlers on
    // half-loaded data. Both ways out of the loading switch it off.
    filling_ = true;
    refused_ = false;
    readOnly_ = false;
    heldReceipt_ = 0;
    mode_ = opening_.mode == CollectionMode::Change ? 1 : 0;
    MUKNO_ = opening_.MUKNO;
    TEKSICNO_ = opening_.TEKSICNO;
    THSFISNO_ = mode_ == 1 ? slipNo_ : 0;
    saved_ = false;
    workspace_.clear();
    visible_.clear();
    deposit_ = Money();
    depositSent_ = Money();
    depositText_.clear();
    db::Connection& c = dm_.main();
    // The opening's reads share one short transaction instead of one each; inside a unit another
    // screen holds open they simply join it.
    std::optional<db::Transaction> reads;
    // Left empty when a transaction is already running, so the commit further down ends just the
    // one begun here and not another screen's.
    if (!c.inTransaction()) reads.emplace(c);

    fillFilters();
    // The setting "E" hides the button; any other value shows it. BtnGecHesClick tests this
    // visibility again.
    BtnGecHes->setVisible(settings_.ETANIM.GBHES.trimmed() != QLatin1String("E"));
    scratchNo_ = drawScratchNo(dm_);
    applyReceiptChoice();
    if (settings_.ETANIM.BFORM.trimmed() == QLatin1String("F")) {
        // ZERPA_OWN_TUR has to be a string literal, as the compiler joins it to the text on both
        // sides. No row, or a value other than "E", clears the tick.
        const QVariant group = c.scalar("SELECT GRPDUR FROM FORMTAN WHERE TUR=" ZERPA_OWN_TUR " AND CTUR='1' AND YZTUR='N'");
        CBGRUP->setChecked(group.toString().trimmed() == QLatin1String("E"));
    }
    // Must be loaded before the offer is read: readOffer, the picking methods and the overdue test
    // in DETAYGOSTER all use it.
    context_ = ChargeContext::load(c, settings_, clock);
    mnZerpaBilgisi->setEnabled(shell::ScreenRegistry::instance().has(QStringLiteral("TFRMZRPBIL")));

    panel_ = accruals::readTaxpayerPanel(c, MUKNO_, TEKSICNO_);
    LMUKNO->setText(panel_.found ? QString::number(MUKNO_) : QString());
    LTCKNO->setText(panel_.TCKNO);
    LADSOY->setText(panel_.name);
    LBABA->setText(panel_.BABA);
    LMESLEK->setText(panel_.MESLEK);
    LCINS->setText(panel_.sex);
    LDURUM->setText(panel_.status);
    LADRES->setText(panel_.address);

    if (mode_ == 1) {
        const auto stored = voucherForChange(c, TEKSICNO_, THSFISNO_);
        if (!stored) {
            filling_ = false;
            refuseAndClose();
            return;
        }
        EFISNO->setText(QString::number(stored->THSFISNO));
        ETAR->setText(shell::dateText(stored->TARIH));
        EACIK->setText(stored->ACIK);
        EVNO->setText(QString::number(stored->VEZNO));
        ESERI->setText(stored->SERI);
        EDUZ->setText(stored->DUZ);
        // A negative result becomes 0, so the box shows its first type instead of an empty choice.
        const int index = std::max(0, paymentTypeIndex(stored->ODTUR));
        COTUR->setCurrentIndex(index);
        LMAKNO->setText(numberBoxCaption(index));
        // One box serves two stored numbers: the receipt number for types that keep one, otherwise
        // the document number. Zero means no number and shows as empty.
        const qint64 number = keepsReceiptNumber(index) ? stored->MAKNO : stored->BELGENO;
        EMAKNO->setText(number > 0 ? QString::number(number) : QString());
        // Only recorded here; HAKVER applies it at the end, once the rights are known.
        readOnly_ = transferred(*stored);
    } else {
        // A new voucher shows 0 as its number, matching the THSFISNO_ of 0 set above.
        EFISNO->setText(QStringLiteral("0"));
        slipNo_ = 0;
        ETAR->setText(shell::dateText(proposedDate_.date()));
        COTUR->setCurrentIndex(kCashIndex);
        LMAKNO->setText(numberBoxCaption(kCashIndex));
        EDUZ->setText(settings_.ETANIM.THS.left(20));
        EACIK->setText(settings_.ETANIM.THSACK.left(100));
        EVNO->setText(QString::number(settings_.registry.VEZNO));
        ESERI->setText(settings_.registry.SERI.left(4));
        EMAKNO->clear();
    }
    BtnEmanet->hide();
    filling_ = false;

    TAHAKDOLDUR();
    if (mode_ == 1) {
        try {
            // Comes after TAHAKDOLDUR, which resets the workspace with the offer; the voucher's
            // own lines are added on top of that.
            workspace_.addSavedLines(collectedLines(c, TEKSICNO_, MUKNO_, THSFISNO_));
        } catch (const std::exception& e) {
            shell::showWarning(db::withReason(kUnknownErrorMessage, e));
        }
    }
    TAHAKGOSTER();
    // Follows TAHAKGOSTER because that may still read a voucher's lines through DETAYGOSTER, and
    // comes before the closing message so that no transaction stays open while the cashier reads
    // it.
    if (reads) reads->commit();
    TOPLAMHESAPLA();
    HAKVER();
    DBGrid2->setFocus();
    // Said once the voucher is up, so that the cashier sees why nothing can be changed.
    if (readOnly_) shell::showWarning(kTransferredChangeMessage);
}

void TFRMTAHSIL::refuseAndClose()
{
    // Nothing of the voucher is shown or kept; the window closes once it is up, so that a
    // modal opening returns at once.
    refused_ = true;
    workspace_.clear();
    visible_.clear();
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    // FormActivate returns right after this method, so HAKVER does not run for a refused voucher
    // and the keys are closed here.
    for (QPushButton* b : {BitBtn1, BitBtn3}) b->setEnabled(false);
    shell::showWarning(kVoucherNotFoundMessage);
    // A zero delay runs the close when control is back in the event loop, after the showing has
    // finished. The test covers a window that was closed in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) closeFromButton(false);
    });
}

// Works out which keys and menu entries are open. A new voucher needs the Add right to be saved; a
// stored one needs Add and Change together. It is called again when a new voucher turns into a
// stored one, since the condition then differs.
void TFRMTAHSIL::HAKVER()
{
    // The save comes from collectionSave(); without one the keys stay closed.
    const bool saveInstalled = static_cast<bool>(collectionSave()) && !refused_;
    const bool add = shell::isAllowed(settings_, kCollectionRight, shell::Right::Add);
    const bool change = mode_ == 0 || shell::isAllowed(settings_, kCollectionRight, shell::Right::Change);
    BitBtn1->setEnabled(saveInstalled && add && change);
    BitBtn3->setEnabled(saveInstalled && add && change);
    mnKayitSil->setEnabled(shell::isAllowed(settings_, kCollectionRight, shell::Right::Delete));
    // Opened again each time, as a read-only voucher shown earlier in this window will have closed
    // them.
    mnTumunuAktar->setEnabled(true);
    mnGecikme->setEnabled(true);
    applyReadOnly();
}

// If the read throws, reset is not reached, and the workspace stays as empty as FormActivate left
// it.
void TFRMTAHSIL::TAHAKDOLDUR()
{
    try {
        workspace_.reset(readOffer(dm_.main(), MUKNO_, TEKSICNO_, context_, accountNames_));
    } catch (const std::exception& e) {
        // The screen stays usable with what could be read.
        shell::showWarning(db::withReason(kUnknownErrorMessage, e));
    }
}

// Index 0 is the "all" item and -1 an empty box; in both cases the field keeps its default and
// does not narrow the offer.
OfferFilter TFRMTAHSIL::filter() const
{
    OfferFilter f;
    if (CBPTUR->currentIndex() > 0) f.YHKOD = CBPTUR->currentData().toString();
    if (CBDON->currentIndex() > 0) f.DONEM = CBDON->currentData().toInt();
    return f;
}

// Redraws the offer under the current filters, keeping the current row by its KAYNO instead of its
// position. visible_ is rebuilt alongside, so visible_[i] is the KAYNO of grid row i; the
// selection methods depend on that match.
void TFRMTAHSIL::TAHAKGOSTER()
{
    // Read before the grid and visible_ change, as it is looked up through both.
    const int keep = currentOfferKAYNO();
    const OfferFilter f = filter();
    const QList<const OfferRow*> rows = workspace_.visibleOffer(f);
    // The former value is restored at the end rather than set to false, so a call made during
    // filling does not end the caller's filling.
    const bool filling = filling_;
    filling_ = true;
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->setRowCount(int(rows.size()));
    visible_.clear();
    int current = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        const OfferRow& r = *rows[i];
        visible_.append(r.KAYNO);
        // With KAYNO 4, 7 and 9 shown and 7 current, row 1 stays current; once 7 has left the
        // offer, the selection falls back to row 0.
        if (r.KAYNO == keep) current = i;
        setCells(DBGrid1, i,
                 {shell::dateText(r.TARIH), r.wholeVoucher() ? QString() : r.YIL,
                  r.wholeVoucher() ? QString() : QString::number(r.DONEM), r.ACIK, r.amount().toDisplay(),
                  r.GEC.toDisplay()},
                 {oTutar, oGec});
    }
    if (current >= 0) DBGrid1->setCurrentCell(current, 0);
    DBGrid1->setUpdatesEnabled(true);
    filling_ = filling;
    // Adds up the rows shown, so the totals follow the filters.
    const OfferTotals t = offerTotals(rows);
    ETOPLAM->setText(t.amount.toDisplay());
    EGECIKME->setText(t.charge.toDisplay());
    EBORC->setText(t.debt.toDisplay());
    // Called directly, because filling_ held back the signal of the new current cell.
    DETAYGOSTER();
}

// 0 stands for no current row.
int TFRMTAHSIL::currentOfferKAYNO() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < visible_.size() ? visible_[row] : 0;
}

// Does nothing when the row is hidden by the filters. Otherwise the change of cell also brings up
// its details through the signal.
void TFRMTAHSIL::selectOffer(int KAYNO)
{
    const int row = int(visible_.indexOf(KAYNO));
    if (row >= 0) DBGrid1->setCurrentCell(row, 0);
}

// Chooses between three views: nothing without a current row, the voucher's lines read from the
// database for a whole voucher, or the fields of a single line already in the workspace.
void TFRMTAHSIL::DETAYGOSTER()
{
    const OfferRow* row = workspace_.offerRow(currentOfferKAYNO());
    if (!row) {
        GB1->hide();
        GB2->hide();
        DBGrid3->setRowCount(0);
        return;
    }
    if (row->wholeVoucher()) {
        GB2->hide();
        GB1->show();
        const QList<VoucherDetailLine> lines =
            voucherDetail(dm_.main(), TEKSICNO_, MUKNO_, row->THKFISNO, accountNames_);
        DBGrid3->setRowCount(int(lines.size()));
        for (int i = 0; i < lines.size(); ++i)
            setCells(DBGrid3, i,
                     {lines[i].period, lines[i].YHADI, lines[i].TUTAR.toDisplay(), lines[i].KDV.toDisplay()}, {2, 3});
        return;
    }
    GB1->hide();
    GB2->show();
    LHKOD->setText(row->YHKOD);
    LHADI->setText(row->ACIK);
    LYILDON->setText(row->YIL + QStringLiteral(" / ") + QString::number(row->DONEM));
    LVTAR->setText(shell::dateText(row->VTAR));
    LTUTAR->setText(row->TUTAR.toDisplay());
    LKDV->setText(row->KDV.toDisplay());
    // Measured against the moment given by context_, not against the voucher date typed on the
    // screen.
    LVDURUM->setText(accruals::overdue(row->VTAR, context_.now()) ? QStringLiteral("Vadesi Geçmiş") : QString());
}

// Redraws the picked lines and their totals. Grid row i is entry i of workspace_.picked(), which
// mnKayitSilClick and mnGecikmeClick use to find a line.
void TFRMTAHSIL::TOPLAMHESAPLA()
{
    const QList<PickedRow>& rows = workspace_.picked();
    const int keep = DBGrid2->currentRow();
    DBGrid2->setUpdatesEnabled(false);
    DBGrid2->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const PickedRow& p = rows[i];
        setCells(DBGrid2, i,
                 {p.period(), QString::number(p.THKFISNO), accountNames_.value(p.YHKOD), p.TUTAR.toDisplay(),
                  p.KDV.toDisplay(), p.GEC.toDisplay(), p.total().toDisplay()},
                 {pTutar, pKdv, pGec, pToplam});
    }
    // Keeps the position within the new range: with index 4 current and three rows left, index 2
    // becomes current; with no earlier selection (-1) it is row 0.
    if (!rows.isEmpty()) DBGrid2->setCurrentCell(std::clamp(keep, 0, int(rows.size()) - 1), 0);
    DBGrid2->setUpdatesEnabled(true);
    const PickedTotals t = workspace_.pickedTotals();
    ETUTAR->setText(t.amount.toDisplay());
    EKDV->setText(t.vat.toDisplay());
    EGEC->setText(t.charge.toDisplay());
    EGENEL->setText(t.total.toDisplay());
    EGBIND->setText(t.discount.toDisplay());
}

// Gives no message, so draft() can call it quietly; chargeDate() is the variant that warns and
// moves the focus to the date.
std::optional<QDate> TFRMTAHSIL::voucherDate() const
{
    const auto d = shell::dateOfBox(ETAR->text());
    if (!d || !d->isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> TFRMTAHSIL::chargeDate()
{
    const auto d = voucherDate();
    if (!d) {
        shell::showWarning(kBadDateMessage);
        ETAR->setFocus();
    }
    return d;
}

// Shared path of picking one line and picking all: it checks the row, gets a date if one is
// needed, runs the given pick and redraws. The row points into workspace_, so it is not used again
// once pick has changed that.
void TFRMTAHSIL::pickFromOffer(const std::function<int(const OfferRow& row, const QDate& date)>& pick)
{
    if (readOnly_) return;
    const OfferRow* row = workspace_.offerRow(currentOfferKAYNO());
    // A row with nothing left to collect, or a negative amount, is not picked.
    if (!row || row->amount() <= Money()) return;
    QDate date;
    // The voucher date is demanded only when charges are worked out at picking; otherwise pick
    // receives a null date.
    if (context_.chargeAtPicking) {
        const auto d = chargeDate();
        if (!d) return;
        date = *d;
    }
    // A result of 0 means nothing was moved, so both grids stay as they are.
    if (pick(*row, date) == 0) return;
    TAHAKGOSTER();
    TOPLAMHESAPLA();
}

void TFRMTAHSIL::DBGrid1DblClick()
{
    pickFromOffer([this](const OfferRow& row, const QDate& date) { return workspace_.pick(row.KAYNO, date, context_); });
}

void TFRMTAHSIL::mnTumunuAktarClick()
{
    pickFromOffer([this](const OfferRow& row, const QDate& date) {
        // The filters go along with the call, so the pick works with the same selection the grid
        // shows.
        return workspace_.pickAll(row.KAYNO, filter(), date, context_);
    });
}

void TFRMTAHSIL::mnKayitSilClick()
{
    if (!mnKayitSil->isEnabled() || readOnly_) return;
    if (workspace_.removeVoucherOf(DBGrid2->currentRow()) == 0) return;
    TAHAKGOSTER();
    TOPLAMHESAPLA();
}

void TFRMTAHSIL::BtnGecHesClick()
{
    // isVisibleTo asks whether the button itself was hidden by the setting, regardless of whether
    // the window is on screen.
    if (!BtnGecHes->isVisibleTo(this) || readOnly_ || workspace_.picked().isEmpty()) return;
    const auto d = chargeDate();
    if (!d) return;
    workspace_.recomputeCharges(*d, context_);
    TOPLAMHESAPLA();
}

void TFRMTAHSIL::mnGecikmeClick()
{
    if (readOnly_) return;
    const int index = DBGrid2->currentRow();
    if (index < 0 || index >= workspace_.picked().size()) return;
    const PickedRow& p = workspace_.picked()[index];
    // The dialog gets the base built from amount and VAT, the present charge, the due date and the
    // voucher date as typed. An empty answer leaves the charge unchanged.
    const std::optional<Money> charge =
        askLateCharge({p.YHKOD, ledger::chargeBase(p.TUTAR, p.KDV), p.GEC, p.dueDate(), ETAR->text(), clock});
    if (!charge) return;
    workspace_.setCharge(index, *charge);
    TOPLAMHESAPLA();
}

void TFRMTAHSIL::mnZerpaBilgisiClick()
{
    if (!mnZerpaBilgisi->isEnabled()) return;
    const OfferRow* row = workspace_.offerRow(currentOfferKAYNO());
    if (!row) return;
    const auto view = propertyOfOfferRow(dm_.main(), MUKNO_, *row);
    if (!view) return;
    auto* window = shell::ScreenRegistry::instance().screenAs<property::TFRMZRPBIL>(QStringLiteral("TFRMZRPBIL"));
    if (!window) return;
    // The row is set before mayOpen is asked and before the window runs, so it opens on the chosen
    // property and year.
    window->setRow({view->MUKNO, view->EMTUR, view->EMHARNO}, view->year);
    if (!window->mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return;
    }
    runCollectionDialog(*window);
}

// A deposit chosen earlier belongs to the former payment type, so any change of type drops it and
// it has to be chosen again.
void TFRMTAHSIL::COTURChange()
{
    LMAKNO->setText(numberBoxCaption(COTUR->currentIndex()));
    deposit_ = Money();
    depositSent_ = Money();
    depositText_.clear();
    // A deposit is offered only when a saved voucher is changed to a type that may use one.
    BtnEmanet->setVisible(mode_ == 1 && !refused_ && !readOnly_ && mayUseDeposit(COTUR->currentIndex()));
}

void TFRMTAHSIL::BtnEmanetClick()
{
    const Money total = workspace_.pickedTotals().total;
    if (total.isZero()) return;
    auto* dialog = shell::ScreenRegistry::instance().screenAs<TFRMFAZLA>(QStringLiteral("TFRMFAZLA"));
    if (!dialog) return;
    // The amount proposed is what was sent before: the earlier total already holds the previous
    // deposits, which the dialog adds itself.
    dialog->open({MUKNO_, depositSent_});
    if (!dialog->mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return;
    }
    runCollectionDialog(*dialog);
    const std::optional<DepositChoice> choice = dialog->chosen();
    // Leaving the dialog without accepting keeps a deposit chosen earlier.
    if (!dialog->accepted() || !choice) return;
    deposit_ = choice->total;
    depositSent_ = choice->sent;
    depositText_ = choice->text;
    // The deposit must cover the voucher: for a total of 500, a deposit of 450 is refused and
    // cleared, while 500 or 600 is kept.
    if (total > deposit_) {
        shell::showWarning(QStringLiteral("DİKKAT! Emanet Toplamı Fiş Toplamından az olamaz."));
        deposit_ = Money();
        depositSent_ = Money();
        depositText_.clear();
    }
}

// Gathers the screen's fields, picked lines and totals into one value and changes nothing on the
// screen.
CollectionDraft TFRMTAHSIL::draft() const
{
    CollectionDraft d;
    d.isNew = mode_ == 0;
    d.MUKNO = MUKNO_;
    d.TEKSICNO = TEKSICNO_;
    d.THSFISNO = THSFISNO_;
    d.scratchNo = scratchNo_;
    d.dateText = ETAR->text();
    // With an unreadable date TARIH keeps its default while dateText still holds what was typed,
    // so the two can be told apart.
    if (const auto date = voucherDate()) d.TARIH = *date;
    d.ACIK = EACIK->text().left(100);
    d.DUZ = EDUZ->text().left(20);
    d.VEZNO = EVNO->text().toInt();
    d.SERI = ESERI->text().left(4);
    d.paymentIndex = COTUR->currentIndex();
    d.ODTUR = paymentTypeLetter(d.paymentIndex);
    d.numberText = EMAKNO->text().trimmed();
    d.deposit = deposit_;
    d.depositSent = depositSent_;
    d.depositText = depositText_;
    d.picked = workspace_.picked();
    d.totals = workspace_.pickedTotals();
    return d;
}

// The save function receives the screen itself. When it returns false the window stays open with
// all picked lines, so the cashier can correct and try again; only success marks the voucher saved
// and closes the window.
void TFRMTAHSIL::saveWith(bool print)
{
    const CollectionSave& save = collectionSave();
    if (!save || refused_ || readOnly_) return;
    if (!save(*this, print)) return;
    saved_ = true;
    closeFromButton(true);
}

void TFRMTAHSIL::BitBtn1Click()
{
    if (!shell::checkDateFields(this)) return;
    saveWith(false);
}

void TFRMTAHSIL::BitBtn3Click()
{
    saveWith(true);
}

// Turns the open screen into a change of the voucher just stored: draft() then reports it as not
// new, so a further save does not add a second one. opening_ and slipNo_ are moved too, so showing
// the window again loads the same voucher.
void TFRMTAHSIL::standOnSavedVoucher(qint64 THSFISNO)
{
    mode_ = 1;
    opening_.mode = CollectionMode::Change;
    opening_.THSFISNO = THSFISNO;
    THSFISNO_ = THSFISNO;
    slipNo_ = THSFISNO;
    saved_ = true;
    HAKVER();
}

void TFRMTAHSIL::BitBtn2Click()
{
    // Drops the picked lines before closing. A receipt number still held is then logged as unused
    // by hideEvent.
    workspace_.clear();
    visible_.clear();
    saved_ = false;
    closeFromButton(false);
}

} // namespace collections
