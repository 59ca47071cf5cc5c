/*
 * Builds and runs the window that shows one current taxpayer's vouchers and totals and starts the
 * commands on them. A layout stores the taxpayer's two numbers with setTaxpayer and then calls
 * SORGUDET, which rereads the vouchers and totals and refills the grid and labels. The commands
 * take the selected grid row as an index into the same voucher list, so grid and list must be
 * filled together. After a child screen, afterChild brings the window up to date, by default
 * through SORGUDET.
 */
#include "accruals/accrual_layouts_window.h"
#include "shell/right_codes.h"

#include "accruals/accrual_api.h"
#include "accruals/accrual_layouts_print.h"
#include "accruals/voucher_entry.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

namespace {
// This one right guards the window and its add, change and delete commands; print and exit are
// bound without it.
const QString& kRight = shell::right_code::kAccrualVouchers;
} // namespace

// Hands buttonRow the addresses of the button members so that it can set them, then makes the
// print menu and its two actions. The constructor connects these members, so it has to call this
// first.
QHBoxLayout* LayoutCommands::commandRow(QWidget* parent)
{
    QHBoxLayout* row = shell::buttonRow(parent, {{&BTEKLE, QStringLiteral("Tahakkuk Ekle (F2)")},
                                                 {&BTARA, QStringLiteral("Ara (F3)")},
                                                 {&BTDEG, QStringLiteral("Değiştir (F4)")},
                                                 {&BTSIL, QStringLiteral("Sil (F10)")},
                                                 {&BTYAZ, QStringLiteral("Yazdır")},
                                                 {&SpeedButton5, QStringLiteral("Borç Dökümü")},
                                                 {&SBCIK, QStringLiteral("Çıkış")}});
    printMenu_ = new QMenu(parent);
    BorcListesi = printMenu_->addAction(QStringLiteral("Borç Listesi"));
    TahakkukListesi = printMenu_->addAction(QStringLiteral("Tahakkuk Listesi"));
    return row;
}

QHBoxLayout* TaxpayerLayoutWindow::lookupBoxes(QLineEdit** taxpayerNo, QLineEdit** nationalNo, QLineEdit** registryNo,
                                               const std::function<void(LookupKind, const QString&)>& lookup)
{
    auto* row = new QHBoxLayout;
    const std::tuple<const char*, QLineEdit**, LookupKind> boxes[] = {
        {"Mükellef No", taxpayerNo, LookupKind::TaxpayerNo},
        {"TC.Kimlik No", nationalNo, LookupKind::NationalNo},
        {"Sicil No", registryNo, LookupKind::RegistryNo}};
    // A first pass makes the three boxes, so the caller's pointers are set before a signal is
    // connected.
    for (const auto& [caption, slot, kind] : boxes) *slot = new QLineEdit(this);
    for (const auto& [caption, slot, kind] : boxes) {
        QLineEdit* box = *slot;
        row->addWidget(new QLabel(QString::fromUtf8(caption), this));
        row->addWidget(box);
        // The lambda holds its own copies of the box pointer, the kind and the callback, because
        // the caller's references may be gone when Enter is pressed. Trimming serves the emptiness
        // test alone: three blanks call nothing, while " 12" reaches lookup with its leading
        // blank.
        connect(box, &QLineEdit::returnPressed, this, [box, kind, lookup] {
            if (!box->text().trimmed().isEmpty()) shell::runGuarded([box, kind, lookup] { lookup(kind, box->text()); });
        });
    }
    return row;
}

// Appends to totalsBox_, which must exist by then. Rows appear in call order, so what a layout
// adds later stands below the three totals made by the constructor.
void TaxpayerLayoutWindow::addTotalRows(std::initializer_list<std::pair<const char*, QLabel*>> rows)
{
    for (const auto& [caption, label] : rows) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromUtf8(caption), this));
        row->addWidget(label, 1);
        totalsBox_->addLayout(row);
    }
}

// Builds the controls first and connects them afterwards. No taxpayer is set and nothing is
// queried here; the year box stays empty until fillYearBox runs. The search button gets no
// command, since finding the taxpayer is left to each layout.
TaxpayerLayoutWindow::TaxpayerLayoutWindow(shell::TDM& dm, shell::GlobalSettings& settings, DeletionPlace place,
                                           VoucherAmounts amounts, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), place_(place), amounts_(amounts)
{
    setWindowTitle(QStringLiteral("TAHAKKUK İŞLEMLERİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    resize(1100, 680);
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    left_ = new QVBoxLayout;
    columns->addLayout(left_, 1);
    auto* right = new QVBoxLayout;
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("TAHAKKUK LİSTESİ"), this), 1);
    ComboBox3 = new QComboBox(this);
    title->addWidget(ComboBox3);
    right->addLayout(title);
    DBGrid2 = new QTableWidget(0, 0, this);
    shell::setUpListGrid(DBGrid2);
    // With this policy the grid shows the actions added to it as its right-click menu, so a layout
    // has only to add its action to the grid.
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    right->addWidget(DBGrid2, 1);
    totalsBox_ = new QVBoxLayout;
    STTHK = new QLabel(this);
    STTHS = new QLabel(this);
    STKAL = new QLabel(this);
    STKAL->setStyleSheet(QStringLiteral("background-color: red; color: white;"));
    addTotalRows({{" ThkToplamı", STTHK}, {" Ödenen Tutar", STTHS}, {" Kalan Borç", STKAL}});
    right->addLayout(totalsBox_);
    columns->addLayout(right, 2);
    outer->addLayout(columns, 1);

    // Must come before the bindings below, which use the buttons and print actions it creates.
    outer->addLayout(commandRow(this));

    bindCommand(shell::Command::New, BTEKLE, [this] { EkleClick(); }, {kRight, shell::Right::Add});
    bindCommand(shell::Command::Change, BTDEG, [this] { DegistirClick(); }, {kRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, BTSIL, [this] { SilClick(); }, {kRight, shell::Right::Delete});
    // popup expects screen coordinates, so the fixed point, 2 across and 560 down inside the
    // window, is mapped first.
    bindCommand(shell::Command::Print, BTYAZ, [this] { printMenu_->popup(mapToGlobal(QPoint(2, 560))); });
    connect(BorcListesi, &QAction::triggered, this, [this] { shell::runGuarded([this] { BorcListesiClick(); }); });
    connect(TahakkukListesi, &QAction::triggered, this, [this] { shell::runGuarded([this] { TahakkukListesiClick(); }); });
    // Esc and the title-bar close leave the way "Çıkış" does.
    bindCommand(shell::Command::Exit, SBCIK, [this] { CikisClick(); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { BorcDokumuClick(); }); });
    // A double click runs the bound Change command instead of calling DegistirClick directly, so
    // it takes the same path as the button.
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { SORGUDET(); });
    });
    // The pair holds the taxpayer number first and the registry number second, the reverse of
    // setTaxpayer's parameters. An abandoned pick gives nullopt.
    searchTaxpayer = [this]() -> std::optional<std::pair<qint64, qint64>> {
        const auto pick = registry::pickTaxpayer(settings_);
        if (!pick) return std::nullopt;
        return std::pair{pick->taxpayerNo, pick->registryNo};
    };
}

void TaxpayerLayoutWindow::HAKVER()
{
    shell::applyRights(settings_, kRight,
                       {{BTEKLE, shell::Right::Add}, {BTDEG, shell::Right::Change}, {BTSIL, shell::Right::Delete}});
}

void TaxpayerLayoutWindow::fillYearBox()
{
    // Clearing, adding and selecting each can change the current index; the flag keeps the combo's
    // handler from running SORGUDET for these steps.
    filling_ = true;
    ComboBox3->clear();
    ComboBox3->addItem(QStringLiteral("TÜMÜ"));
    if (validFilterYear(settings_.registry.YIL) && !settings_.registry.YIL.isEmpty()) ComboBox3->addItem(settings_.registry.YIL);
    // The last entry is the working year when it was added, at index 1; otherwise the count is 1
    // and index 0, "TÜMÜ", is chosen.
    ComboBox3->setCurrentIndex(ComboBox3->count() - 1);
    filling_ = false;
}

QString TaxpayerLayoutWindow::year() const
{
    // Index 0 is "TÜMÜ" and -1 means an empty box; both give an empty string, which stands for no
    // year.
    return ComboBox3->currentIndex() > 0 ? ComboBox3->currentText() : QString();
}

// Stores the numbers only. Until SORGUDET runs, the vouchers, totals and grid still belong to the
// previous taxpayer, while the commands already use the new numbers.
void TaxpayerLayoutWindow::setTaxpayer(qint64 TEKSICNO, qint64 MUKNO)
{
    TEKSICNO_ = TEKSICNO;
    MUKNO_ = MUKNO;
}

int TaxpayerLayoutWindow::currentVoucherRow() const
{
    // Qt gives -1 when no cell is current, so callers check the range before indexing the
    // vouchers.
    return DBGrid2->currentRow();
}

void TaxpayerLayoutWindow::SORGUDET()
{
    db::Connection& c = dm_.main();
    // Either number is enough to list vouchers: registry number 0 with taxpayer number 15 still
    // queries. With neither, the list is empty.
    vouchers_ = TEKSICNO_ > 0 || MUKNO_ > 0 ? taxpayerVouchers(c, TEKSICNO_, MUKNO_, year(), amounts_, now(), parcels_)
                                            : QList<VoucherListRow>{};
    // The totals query takes no year, so changing the year box alters the rows but not these sums.
    totals_ = taxpayerTotals(c, TEKSICNO_, MUKNO_);
    // Headings and cells must agree in number and order: five in the plain case, 5 + 1 = 6 for
    // List2 with the registry number in front, and 5 + 4 = 9 with parcels_ and the parcel columns
    // at the end.
    QStringList heads{"Fiş No", "Tarihi", "Açıklama", "Tutar", "Öd. Dur"};
    if (place_ == DeletionPlace::List2) heads = {"Sicil No", "Thk.No", "Thk.Tarihi", "Açıklama", "Tutar", "Öd."};
    if (parcels_) heads = {"Fiş No", "Tarihi", "Açıklama", "Tutar", "Öd.", "Pafta", "Ada", "Parsel", "Kapı/Daire"};
    // clear() drops the headings along with the items, so the labels are set again on each refill.
    DBGrid2->clear();
    DBGrid2->setColumnCount(int(heads.size()));
    DBGrid2->setHorizontalHeaderLabels(heads);
    DBGrid2->setRowCount(int(vouchers_.size()));
    for (int i = 0; i < vouchers_.size(); ++i) {
        const VoucherListRow& v = vouchers_[i];
        QStringList cells{QString::number(v.THKFISNO), v.TARIH.toString(QStringLiteral("dd.MM.yyyy")), v.ACIK,
                          v.TUTAR ? v.TUTAR->toDisplay() : QString(), v.DUR};
        if (place_ == DeletionPlace::List2) cells.prepend(QString::number(v.TEKSICNO));
        if (parcels_) cells << v.PAFTA << v.ADA << v.PARSEL << v.KDNO;
        for (int col = 0; col < cells.size(); ++col) DBGrid2->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
    // Selects a row at once so that change and delete have a voucher to act on.
    if (!vouchers_.isEmpty()) DBGrid2->selectRow(0);
    STTHK->setText(totals_.accrued.toDisplay());
    STTHS->setText(totals_.paid.toDisplay());
    STKAL->setText(totals_.remaining().toDisplay());
}

void TaxpayerLayoutWindow::EkleClick()
{
    // mayAdd is virtual, so a layout can set its own condition; the default asks for a positive
    // registry number.
    if (!mayAdd()) return;
    settings_.PrintingInProgress = false;
    newVoucher(MUKNO_, TEKSICNO_);
    afterChild();
}

void TaxpayerLayoutWindow::DegistirClick()
{
    if (TEKSICNO_ <= 0) return;
    const int row = currentVoucherRow();
    // A row whose voucher number is 0 cannot be opened for change. The range test covers an empty
    // grid, where the row is -1.
    if (row < 0 || row >= vouchers_.size() || vouchers_[row].THKFISNO == 0) return;
    settings_.PrintingInProgress = false;
    changeVoucher(MUKNO_, TEKSICNO_, vouchers_[row].THKFISNO);
    afterChild();
}

void TaxpayerLayoutWindow::SilClick()
{
    if (TEKSICNO_ <= 0) return;
    const int row = currentVoucherRow();
    if (row < 0 || row >= vouchers_.size()) return;
    DeletionRequest request;
    request.key = {TEKSICNO_, MUKNO_, vouchers_[row].THKFISNO};
    request.place = place_;
    request.panel = readTaxpayerPanel(dm_.main(), MUKNO_, TEKSICNO_);
    const DeletionOutcome outcome = deleteVoucherAsked(dm_.main(), settings_, request, now());
    // A failed deletion also reloads the list, so the grid shows what the database holds
    // afterwards; other outcomes leave the rows and the selection as they are.
    if (outcome == DeletionOutcome::Deleted || outcome == DeletionOutcome::Failed) SORGUDET();
}

void TaxpayerLayoutWindow::BorcDokumuClick()
{
    if (!mayOpenStatement()) return;
    // The result is not used: afterChild runs whether or not the statement opened.
    openTaxpayerDebtStatement(TEKSICNO_, MUKNO_);
    afterChild();
}

void TaxpayerLayoutWindow::ReductionsClick()
{
    if (TEKSICNO_ <= 0) return;
    if (!mayOpenReductions(settings_)) {
        shell::showWarning(kNoRightMessage);
        return;
    }
    if (!shell::ScreenRegistry::instance().has(QStringLiteral("TFRMARTAZBIL"))) return;
    // Set after the checks for taxpayer, right and screen, so a refused call leaves this shared
    // setting unchanged.
    settings_.RevenueTypeFilter = QStringLiteral("2");
    // Refreshes through SORGUDET itself and only when reduceDebts returns true; a layout's own
    // afterChild is not called here.
    if (reduceDebts(MUKNO_, TEKSICNO_)) SORGUDET();
}

void TaxpayerLayoutWindow::BorcListesiClick()
{
    printDebtList(dm_.main(), settings_, TEKSICNO_, MUKNO_, now().date());
}

void TaxpayerLayoutWindow::TahakkukListesiClick()
{
    // The totals on screen; layout 2's charges are not part of them.
    printAccrualList(dm_.main(), settings_, TEKSICNO_, MUKNO_, totals_, now().date());
}

void TaxpayerLayoutWindow::CikisClick()
{
    leaveLayouts(settings_);
    closeFromButton(false);
}

} // namespace accruals
