/*
 * Shows the saved restructurings of one law as a paged grid and starts the work done on them: new,
 * view, delete, cancel, search, print, export and re-dating. Showing the window runs FormActivate,
 * which resets the filters, applies the law, reads the list through SORGULA and then settles the
 * rights. Rows come page by page from a database snapshot held in snapshot_; rows_ and the grid
 * run in parallel, and complete_ says that nothing is left to read. Commands that open another
 * window call afterWindow when it closes, which rebuilds rows_, so whatever they need from a row
 * has to be taken before that. The filter choices live partly in the widgets and partly in
 * settings_, which the other screens share.
 */
#include "rescheduling/tfrmyaplst.h"

#include "debts/debt_api.h"
#include "platform/report/print_dialogs.h"
#include "registry/pick.h"
#include "rescheduling/list_paging.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/restructuring_list_commands.h"
#include "rescheduling/restructuring_redating.h"
#include "rescheduling/tqryaplist.h"
#include "shell/excaktar.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHideEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rescheduling {

namespace {

// The order matches the header labels in buildListGrid one for one: cMUKNO is 0 and cEHDUR is 11,
// so cCount is 12, the number of labels. A column added here needs its label there and its cell in
// showRow.
enum Column { cMUKNO, cTEKSICNO, cYFISNO, cTUR, cTARIH, cBILGI, cTSAY, cTUTAR, cTAHSIL, cKALAN, cDUR, cEHDUR, cCount };

} // namespace

// Picks the right that HAKVER checks for the four buttons. "1" gives "20" and "2" gives the
// restructuring right; any other value, "0" and an empty text included, falls through to "218".
QString restructuringRightCode(const QString& revenueTypeFilter)
{
    if (revenueTypeFilter == QLatin1String("1")) return QStringLiteral("20");
    if (revenueTypeFilter == QLatin1String("2")) return kRestructuringRight;
    return QStringLiteral("218");
}

// The widgets have to exist before the connect steps use them. The filters are connected last, so
// filling the combo boxes, which moves their index from -1 to 0, starts no query while the form is
// still being built.
TFRMYAPLST::TFRMYAPLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), clock_(shell::systemClock())
{
    setObjectName(kRestructuringListScreen);
    setWindowTitle(QStringLiteral("BORÇ  YAPILANDIRMA LİSTESİ"));
    setScreenRight(kRestructuringRight);
    resize(1100, 660);
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("BORÇ YAPILANDIRMA LİSTESİ  LİSTESİ"), this);
    QFont bannerFont = banner->font();
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    layout->addWidget(banner);
    layout->addLayout(buildFilterRow());
    layout->addWidget(buildListGrid(), 1);
    layout->addLayout(buildButtonRow());
    buildRedatingAction();
    connectCommands();
    connectFilters();
}

// The order, the filters, "Hesap" and the switch to the taxpayer-centred screen.
QHBoxLayout* TFRMYAPLST::buildFilterRow()
{
    auto* top = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QVBoxLayout(orderBox);
    Siralama = new QButtonGroup(this);
    // The ids follow the caption order, and filter() reads them back: 0 is the taxpayer order, 1
    // the registry order, and 2 the restructuring number, which is checked at the start.
    int id = 0;
    for (const QString& caption : {QStringLiteral("Mükellef No"), QStringLiteral("Sicil No"), QStringLiteral("İşlem No")}) {
        auto* b = new QRadioButton(caption, orderBox);
        Siralama->addButton(b, id++);
        orderLayout->addWidget(b);
    }
    Siralama->button(2)->setChecked(true);
    top->addWidget(orderBox);
    auto* filterBox = new QGroupBox(QStringLiteral("Filtre Özellikleri"), this);
    auto* form = new QFormLayout(filterBox);
    // Only the position of the chosen item is used, through instalmentCountOfItem, so the order of
    // these captions must stay in step with that function.
    CbTaksit = new QComboBox(filterBox);
    CbTaksit->addItems({QStringLiteral("Tümü"), QStringLiteral("Peşin"), QStringLiteral("12 Taksit"),
                        QStringLiteral("18 Taksit"), QStringLiteral("24 Taksit"), QStringLiteral("36 Taksit"),
                        QStringLiteral("48 Taksit")});
    form->addRow(QStringLiteral(" Taksit Sayısı"), CbTaksit);
    CbYasa = new QComboBox(filterBox);
    // chooseLaw receives the index of the chosen item, so the items are added in the order of
    // lawTable, with none left out or sorted.
    for (const Law& l : lawTable()) CbYasa->addItem(l.listItem);
    form->addRow(QStringLiteral(" Yasa"), CbYasa);
    CbZuven = new QComboBox(filterBox);
    CbZuven->addItems({QStringLiteral("Tümü"), QStringLiteral("Kira Programı"), QStringLiteral("İlan & Reklam"),
                       QStringLiteral("Ç.T.Vergisi"), QStringLiteral("Genel Tahakkuk")});
    // Stays off until FormActivate knows the revenue type; it is enabled only when the type is
    // neither "1" nor "2".
    CbZuven->setEnabled(false);
    form->addRow(QStringLiteral("Zuven"), CbZuven);
    top->addWidget(filterBox, 1);
    CbHesap = new QCheckBox(QStringLiteral("Hesap"), this);
    top->addWidget(CbHesap);
    BtnDegistir = new QToolButton(this);
    BtnDegistir->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    BtnDegistir->setToolTip(QStringLiteral("YAPILANDIRMA İŞLEMLERİ"));
    top->addWidget(BtnDegistir, 0, Qt::AlignRight | Qt::AlignTop);
    return top;
}

// The list of restructurings, one row per voucher.
QTableWidget* TFRMYAPLST::buildListGrid()
{
    DBGrid1 = new QTableWidget(0, cCount, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Mük. No"), QStringLiteral("Ortak Sicil"),
                                        QStringLiteral("İşlem No"), QStringLiteral("P.Tür"),
                                        QStringLiteral("İşlem Tarihi"), QStringLiteral("Adı Ve Soyadı"),
                                        QStringLiteral("Tak."), QStringLiteral("Yeni Tutar"), QStringLiteral("Ödeme"),
                                        QStringLiteral("Kalan"), QStringLiteral("Durum"), QString()});
    shell::setUpListGrid(DBGrid1);
    DBGrid1->setColumnWidth(cEHDUR, 24);
    return DBGrid1;
}

// The command buttons, the cancellation export's glyph among them.
QHBoxLayout* TFRMYAPLST::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    BtnYeni = new QPushButton(QStringLiteral("Yeni İşlem (F2)"), this);
    BtnDeg = new QPushButton(QStringLiteral("Değiştir (F4)"), this);
    BtnSil = new QPushButton(QStringLiteral("Sil (F10)"), this);
    BtnAra = new QPushButton(QStringLiteral("Ara (F3)"), this);
    BtnYaz = new QPushButton(QStringLiteral("F7-Yazdır"), this);
    BtnExcel = new QToolButton(this);
    BtnExcel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BtnExcel->setToolTip(QStringLiteral("YAPILANDIRMA İPTAL LİSTESİ"));
    BtnOdeme = new QPushButton(QStringLiteral("Ödeme Durumu"), this);
    BtnBorc = new QPushButton(QStringLiteral("Borç Sorgula"), this);
    BtnIptal = new QPushButton(QStringLiteral("Yapılandırma İptali"), this);
    BtnCikis = new QPushButton(QStringLiteral("Çıkış"), this);
    for (QPushButton* b : {BtnYeni, BtnDeg, BtnSil, BtnAra, BtnYaz}) {
        // In a dialog an auto-default button answers Enter, so this is turned off to keep a stray
        // Enter from starting a command such as the deletion.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addWidget(BtnExcel);
    for (QPushButton* b : {BtnOdeme, BtnBorc, BtnIptal, BtnCikis}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

// The form's pop-up menu: the re-dating of the 7440 instalments.
void TFRMYAPLST::buildRedatingAction()
{
    ActTarih = new QAction(QStringLiteral("7440 Taksit Tarihi Güncelle"), this);
    // With this policy Qt builds the pop-up menu from the widget's own actions, so addAction is
    // all it takes to make the item appear.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(ActTarih);
    // The re-dating's own unit rolls itself back on an error; the boundary only shows it.
    connect(ActTarih, &QAction::triggered, this, [this] { shell::runGuarded([this] { redatingClick(); }); });
}

// The commands and the buttons that act without a command of their own.
void TFRMYAPLST::connectCommands()
{
    using shell::Command;
    using shell::Right;
    // The hidden pop-up items F2, F4, F3, F10 and F7 run the buttons they name.
    bindCommand(Command::New, BtnYeni, [this] { newRestructuring(); }, {kRestructuringRight, Right::Add});
    bindCommand(Command::Change, BtnDeg, [this] { viewRestructuring(); }, {kRestructuringRight, Right::Change});
    bindCommand(Command::Delete, BtnSil, [this] { undo(false); }, {kRestructuringRight, Right::Delete});
    bindCommand(Command::Search, BtnAra, [this] { search(); });
    bindCommand(Command::Print, BtnYaz, [this] { print(); });
    // The flag is cleared before closing because switchClick closes the same way with the flag
    // set; its value is what tells a plain exit from a switch of screens.
    bindCommand(Command::Exit, BtnCikis, [this] {
        settings_.SwitchFamilyLayout = false;
        closeFromButton(false);
    });
    connect(BtnIptal, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { cancelClick(); }); });
    connect(BtnOdeme, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { paymentStateClick(); }); });
    connect(BtnBorc, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { debtStatementClick(); }); });
    connect(BtnExcel, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { exportClick(); }); });
    connect(BtnDegistir, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { switchClick(); }); });
    // clicked answers the clerk only; a setChecked from code would not start the recalculation.
    connect(CbHesap, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { HesapClick(); }); });
}

// A changed order or filter reads the list again (a changed law through applyLaw); reaching the
// grid's end reads the next page.
void TFRMYAPLST::connectFilters()
{
    // filling_ is up while FormActivate resets the boxes. Without the test each changed box would
    // read the list on its own, before the other boxes had been reset.
    const auto requery = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    };
    connect(Siralama, &QButtonGroup::idClicked, this, requery);
    connect(CbTaksit, &QComboBox::currentIndexChanged, this, requery);
    connect(CbYasa, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { applyLaw(); });
    });
    connect(CbZuven, &QComboBox::currentIndexChanged, this, [this, requery](int index) {
        if (filling_) return;
        // Stored before the query because filter() takes the revenue type from settings_ and not
        // from the box.
        settings_.RevenueTypeFilter = revenueTypeOfZuvenItem(index);
        requery();
    });
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!complete_ && value == DBGrid1->verticalScrollBar()->maximum())
            shell::runGuarded([this] { readPage(); });
    });
}

void TFRMYAPLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored from the task bar keeps its rows; an opening sets it up.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

// Minimising is a spontaneous hide and keeps the snapshot, so scrolling can go on after the
// restore. On a real hide the snapshot is let go, and complete_ is set so that no scroll or loop
// tries to read from it; the next opening queries afresh.
void TFRMYAPLST::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    if (!event->spontaneous()) {
        snapshot_.release();
        complete_ = true;
    }
}

QString TFRMYAPLST::revenueTypeFilter() const
{
    return settings_.RevenueTypeFilter;
}

// Sets the list up for an opening and again after each window that it opened. While printing is in
// progress it returns at once, which leaves the filters and the rows as they were.
void TFRMYAPLST::FormActivate()
{
    if (settings_.PrintingInProgress) return;
    filling_ = true;
    const QString type = revenueTypeFilter();
    const bool ownType = type == QLatin1String("1") || type == QLatin1String("2");
    CbZuven->setEnabled(!ownType);
    // Types "1" and "2" are kept and lock the box. Any other type goes back to "0" with the first
    // item shown: a list left on "3", for example, reopens on all types.
    if (!ownType) {
        settings_.RevenueTypeFilter = QStringLiteral("0");
        CbZuven->setCurrentIndex(0);
    }
    CbTaksit->setCurrentIndex(0);
    CbYasa->setCurrentIndex(0);
    filling_ = false;
    // Called directly because the box signals were held back above; this gives one read of the
    // list, with all the filters already reset.
    applyLaw();
    HAKVER();
    law_.NewRestructuringLastDate = kNewRestructuringLastDate;
    settings_.NewRestructuringLastDate = kNewRestructuringLastDate;
    // Has to follow HAKVER, which starts by enabling BtnYeni and would undo the closing of new
    // restructurings.
    if (now() > QDateTime(kNewRestructuringLastDate, QTime(0, 0)))
        shell::explainDisabled(BtnYeni, newRestructuringClosedReason(kNewRestructuringLastDate));
}

// Puts the instalment and law boxes back on their first items and rebuilds rows_, so references
// and row indexes taken earlier no longer hold. Callers copy the row or its number first.
void TFRMYAPLST::afterWindow()
{
    // The list is set up again whenever a window it opened closes (but a preview).
    FormActivate();
}

// Fills law_ from the chosen item and copies it to settings_, so that both name the same law. The
// query comes last because filter() builds on law_.
void TFRMYAPLST::applyLaw()
{
    chooseLaw(CbYasa->currentIndex(), law_);
    settings_.CurrentLawNo = law_.CurrentLawNo;
    settings_.CurrentLawCutOffDate = law_.CurrentLawCutOffDate;
    settings_.CurrentLawYear = law_.CurrentLawYear;
    settings_.CurrentLawFirstMonth = law_.CurrentLawFirstMonth;
    settings_.CurrentLawWindowStart = law_.CurrentLawWindowStart;
    settings_.CurrentLawWindowEnd = law_.CurrentLawWindowEnd;
    settings_.NewRestructuringLastDate = law_.NewRestructuringLastDate;
    SORGULA();
}

// Works from wide to narrow: everything enabled, then the rights of the current revenue type, then
// the commands that are not installed. The last step must stay last, or a granted right could
// enable a button with no work behind it. The cancellation has no letter of its own and goes by
// Delete.
void TFRMYAPLST::HAKVER()
{
    using shell::Right;
    // The design state first: with logins off nothing is refused.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnYeni, BtnDeg, BtnSil, BtnIptal}) w->setEnabled(true);
    ActTarih->setEnabled(true);
    const QString code = restructuringRightCode(revenueTypeFilter());
    shell::applyRights(settings_, code,
                       {{BtnYeni, Right::Add}, {BtnDeg, Right::Change}, {BtnSil, Right::Delete},
                        {BtnIptal, Right::Delete}});
    // The re-dating goes by the restructuring right whatever revenue type is listed, unlike the
    // four buttons above.
    if (settings_.loginsOn())
        ActTarih->setEnabled(shell::isAllowed(settings_, kRestructuringRight, Right::Change));
    // Deleting and cancelling come with their own work; until it is installed they stay disabled.
    if (!restructuringDeleteCommand()) BtnSil->setEnabled(false);
    if (!restructuringCancelCommand()) BtnIptal->setEnabled(false);
}

RestructuringListFilter TFRMYAPLST::filter() const
{
    RestructuringListOrder order = RestructuringListOrder::RestructuringNo;
    if (Siralama->checkedId() == 0) order = RestructuringListOrder::TaxpayerNo;
    else if (Siralama->checkedId() == 1) order = RestructuringListOrder::RegistryNo;
    return listFilterFor(law_, revenueTypeFilter(), instalmentCountOfItem(CbTaksit->currentIndex()), order,
                         CbHesap->isChecked());
}

// Starts the list over: empties rows_ and the grid together, reads the first page in a snapshot
// and selects its first row. If the read fails, the rows already added are dropped again, so no
// half-read list stays on the screen, and the error goes on to the caller.
void TFRMYAPLST::SORGULA()
{
    rows_.clear();
    DBGrid1->setRowCount(0);
    // Kept for the later pages, so that they continue with the same filter and order as the first
    // one.
    listed_ = filter();
    try {
        queryInSnapshot(snapshot_, dm_.main(), complete_, [this] { readPage(); });
    } catch (...) {
        rows_.clear();
        DBGrid1->setRowCount(0);
        throw;
    }
    if (!rows_.isEmpty()) DBGrid1->selectRow(0);
}

// Appends the next page. The last row held marks where to go on, and with no rows yet the null
// pointer asks for the start.
void TFRMYAPLST::readPage()
{
    readFromSnapshot(snapshot_, complete_, [this](db::Connection& snapshot) {
        const QList<RestructuringListRow> page =
            restructuringListPage(snapshot, listed_, now(), pageRows, rows_.isEmpty() ? nullptr : &rows_.last());
        // A short page ends the list. When the rows fill the last page exactly, complete_ stays
        // false and one more read, which brings no rows, sets it.
        complete_ = page.size() < pageRows;
        addRows(page);
    });
}

// Ends because each read either brings a full page or sets complete_; a failing read leaves the
// loop by its exception.
void TFRMYAPLST::readAll()
{
    while (!complete_) readPage();
}

// The row goes into rows_ and the grid before showRow runs, since showRow reads rows_ at the same
// index that it fills in the grid.
void TFRMYAPLST::addRows(const QList<RestructuringListRow>& rows)
{
    for (const RestructuringListRow& r : rows) {
        rows_.append(r);
        DBGrid1->insertRow(DBGrid1->rowCount());
        showRow(rows_.size() - 1);
    }
}

// Also used to redraw a row whose payments have changed: setItem takes ownership of the new cell
// and deletes the one it replaces.
void TFRMYAPLST::showRow(int row)
{
    const RestructuringListRow& r = rows_[row];
    DBGrid1->setItem(row, cMUKNO, listCell(QString::number(r.MUKNO)));
    DBGrid1->setItem(row, cTEKSICNO, listCell(QString::number(r.TEKSICNO)));
    DBGrid1->setItem(row, cYFISNO, listCell(QString::number(r.YFISNO)));
    DBGrid1->setItem(row, cTUR, listCell(listRevenueTypeLabel(r.TUR)));
    DBGrid1->setItem(row, cTARIH, listCell(r.TARIH.toString("dd.MM.yyyy")));
    DBGrid1->setItem(row, cBILGI, listCell(r.BILGI()));
    DBGrid1->setItem(row, cTSAY, listCell(QString::number(r.TSAY)));
    DBGrid1->setItem(row, cTUTAR, listCell(r.TUTAR.toDisplay(), true));
    DBGrid1->setItem(row, cTAHSIL, listCell(r.TAHSILText(), true));
    DBGrid1->setItem(row, cKALAN, listCell(r.KALANText(), true));
    auto* status = listCell(r.DUR());
    QFont bold = status->font();
    bold.setBold(true);
    status->setFont(bold);
    DBGrid1->setItem(row, cDUR, status);
    DBGrid1->setItem(row, cEHDUR, listCell(r.EHDUR()));
}

// Gives -1 when the grid has no current row, as in an empty list, or when its index lies outside
// rows_. Callers have to test for that before they index.
int TFRMYAPLST::currentRow() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < rows_.size() ? row : -1;
}

// Reads further pages as needed to find the number. If the filter leaves the restructuring out,
// the selection stays where it was.
void TFRMYAPLST::locate(qint64 YFISNO)
{
    const int row =
        findRowReading(rows_, complete_, [&](const auto& r) { return r.YFISNO == YFISNO; }, [this] { readPage(); });
    if (row >= 0) DBGrid1->selectRow(row);
}

// Works out the payments of the current row alone, from the main connection as of now, and redraws
// it. Its position and the other rows do not change.
void TFRMYAPLST::oneShot()
{
    const int row = currentRow();
    if (row < 0) return;
    RestructuringListRow& r = rows_[row];
    r.payments = restructuringPayments(dm_.main(), r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO, r.TUTAR, now());
    showRow(row);
}

void TFRMYAPLST::HesapClick()
{
    // The box works on every row read from now on; the click itself works out the current row.
    const int row = currentRow();
    // The number is kept and not the index, because SORGULA rebuilds rows_; 0 stands for no
    // current row.
    const qint64 current = row >= 0 ? rows_[row].YFISNO : 0;
    if (CbHesap->isChecked()) {
        // The new query brings back one page only. If three pages were on the screen, two more are
        // read, so the clerk finds about as much of the list as before, and then the same
        // restructuring is selected again.
        const int shown = rows_.size();
        SORGULA();
        while (rows_.size() < shown && !complete_) readPage();
        if (current) locate(current);
        return;
    }
    // Unticking needs no query: the amounts are dropped from the rows already held, and oneShot
    // then works them out for the current row only.
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].payments.reset();
        showRow(i);
    }
    oneShot();
}

void TFRMYAPLST::newRestructuring()
{
    // Type "0" means all programs, while a restructuring belongs to one, so the clerk has to
    // choose a program first.
    if (revenueTypeFilter() == QLatin1String("0")) {
        shell::showWarning(kChooseProgramType);
        return;
    }
    const auto pick = registry::pickTaxpayer(settings_);
    afterWindow();
    if (!pick) return;
    const QString TUR = revenueTypeFilter();
    // The 0 in the place of the restructuring number stands for a new one; viewRestructuring hands
    // over the saved number there.
    const RestructuringTarget target{TUR, pick->registryNo, pick->taxpayerNo, 0};
    if (!mayStartRestructuring(dm_.main(), target, law_, false)) return;
    // The screen reports only whether it saved, not the number, so the new one is found by
    // comparison. With 4 and 9 before and 4, 9 and 12 after, saved becomes 12. If several are new,
    // the last one in the returned order is taken.
    const QList<qint64> before = restructuringNumbers(dm_.main(), TUR, pick->registryNo, pick->taxpayerNo);
    const std::optional<bool> accepted = runRestructuringScreen(dm_.main(), settings_, target, law_);
    // An empty answer leaves the list untouched, while false, closed without saving, still sets
    // the list up again but looks for no new number.
    if (!accepted) return;
    afterWindow();
    if (!*accepted) return;
    // The list stands on the restructuring the save made.
    qint64 saved = 0;
    for (const qint64 n : restructuringNumbers(dm_.main(), TUR, pick->registryNo, pick->taxpayerNo))
        if (!before.contains(n)) saved = n;
    SORGULA();
    if (saved > 0) locate(saved);
}

void TFRMYAPLST::viewRestructuring()
{
    const int row = currentRow();
    if (row < 0) return;
    // A copy and not a reference, because afterWindow and SORGULA clear rows_ and r.YFISNO is
    // still needed at the end.
    const RestructuringListRow r = rows_[row];
    const std::optional<bool> saved = runRestructuringScreen(dm_.main(), settings_, {r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO}, law_);
    if (!saved) return;
    afterWindow();
    if (!*saved) return;
    SORGULA();
    locate(r.YFISNO);
}

// Looks for the taxpayer number only, in the list as afterWindow has just set it up, and reads on
// through the pages until a row matches. The message appears only when the whole list has none.
void TFRMYAPLST::search()
{
    const auto pick = registry::pickTaxpayer(settings_);
    afterWindow();
    if (!pick) return;
    const int row =
        findRowReading(rows_, complete_, [&](const auto& r) { return r.MUKNO == pick->taxpayerNo; },
                       [this] { readPage(); });
    if (row >= 0) {
        DBGrid1->selectRow(row);
        return;
    }
    shell::showInformation(kRestructuringNotInFilter);
}

// The taxpayer comes from the picker, not from the current row. Two windows open one after the
// other, so the list is set up twice.
void TFRMYAPLST::debtStatementClick()
{
    const auto pick = registry::pickTaxpayer(settings_);
    afterWindow();
    if (!pick) return;
    debts::openTaxpayerStatement(pick->taxpayerNo, pick->registryNo);
    afterWindow();
}

void TFRMYAPLST::paymentStateClick()
{
    if (revenueTypeFilter() == QLatin1String("0")) {
        shell::showWarning(kChooseListProgramType);
        return;
    }
    const int row = currentRow();
    if (row < 0) return;
    settings_.NestedPrintingInProgress = false;
    // Fills in the payments first, so the paid and remaining amounts handed over are worked out
    // even when "Hesap" is not ticked.
    oneShot();
    const RestructuringListRow& r = rows_[row];
    // The cancelled state is taken from the status text of the row, so this comparison depends on
    // the exact wording that DUR returns.
    if (!runPaymentStateScreen({r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO}, law_,
                               {r.DUR() == QStringLiteral("İPTAL"), r.TUTAR, r.TAHSILText(), r.KALANText()}))
        return;
    afterWindow();
}

void TFRMYAPLST::print()
{
    // The report runs over every row of the list's filter and order, read for it alone: the grid
    // keeps reading its pages as the clerk scrolls.
    const RestructuringListFilter f = filter();
    // A page size of 0 asks for the whole list at once, and no earlier row is given to continue
    // from.
    const QList<RestructuringListRow> rows = restructuringListPage(dm_.main(), f, now(), 0);
    const TQRYAPLIST layout(shell::reportHeader(settings_, now().date()), law_.CurrentLawNo);
    const auto totals =
        previousTotals(dm_.main(), f, shell::programRates(dm_.main()), settings_.calculationSettings(), now());
    // The list keeps its filters when the preview closes.
    shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
    flag.printed(report::previewOrPrint(layout.render(rows, totals), settings_.ETANIM.ONIZ) !=
                 report::PrintOutcome::Cancelled);
}

// Reads the whole list anew with the filters as they stand, so the sheet does not depend on how
// far the grid was scrolled. It is opened only after it has been written, and the path goes back
// to the caller.
QString TFRMYAPLST::exportClick()
{
    const QList<RestructuringListRow> rows = restructuringListPage(dm_.main(), filter(), now(), 0);
    const QString path = shell::newSpreadsheetPath(QStringLiteral("ZerpaYapilandirmaIptal"));
    writeCancellationSheet(dm_.main(), rows, CbYasa->currentText(), path);
    shell::openSpreadsheet(path);
    return path;
}

void TFRMYAPLST::redatingClick()
{
    // The right is asked again here, in addition to the enabled state that HAKVER left on the
    // action, and is skipped when logins are off.
    if (!ActTarih->isEnabled() ||
        (settings_.loginsOn() && !shell::isAllowed(settings_, kRestructuringRight, shell::Right::Change))) {
        shell::showWarning(shell::kNoRightMessage);
        return;
    }
    QProgressDialog progress(QStringLiteral("7440 Taksit Tarihi Güncelle"), QString(), 0, 100, this);
    progress.setCancelButton(nullptr);
    // Qt shows the dialog only if the work is expected to take longer than half a second, so a
    // short run does not flash it.
    progress.setMinimumDuration(500);
    RedatingHooks hooks;
    hooks.progress = [&progress](int done, int total) {
        // The total is known only once the work reports it, so the range is set before the value;
        // the 100 given at the start is just a placeholder.
        progress.setMaximum(total);
        progress.setValue(done);
        return true;
    };
    redate7440Instalments(dm_.main(), hooks);
    progress.reset();
    shell::showInformation(kRedatingDone);
    SORGULA();
}

// Shared by deletion and cancellation: the flag picks the installed command, and nothing happens
// when there is none or no row is current. The command gets its own copy of the row's data.
void TFRMYAPLST::undo(bool cancel)
{
    const RestructuringCommand& command = cancel ? restructuringCancelCommand() : restructuringDeleteCommand();
    const int row = currentRow();
    if (!command || row < 0) return;
    const RestructuringListRow& r = rows_[row];
    RestructuringRow handed =
        undoRowOf(RestructuringScreenKind::ListByLaw, {r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO}, r.TARIH, r.TUTAR);
    handed.name = r.BILGI();
    // Amounts are passed only if they were worked out for this row; otherwise the fields keep what
    // undoRowOf gave them.
    if (r.payments) {
        handed.TAHSIL = r.payments->TAHSIL;
        handed.KALAN = r.payments->KALAN;
    }
    handed.accountTicked = CbHesap->isChecked();
    handed.CurrentLawNo = law_.CurrentLawNo;
    // Copied out because r points into rows_, which SORGULA clears. If the restructuring is no
    // longer listed, locate finds nothing and the first row stays selected.
    const qint64 YFISNO = r.YFISNO;
    command(handed);
    SORGULA();
    locate(YFISNO);
}

void TFRMYAPLST::cancelClick()
{
    // The delete letter guards the cancellation as it guards "Sil (F10)".
    if (cancellationAllowed(settings_, BtnIptal->isEnabled(), revenueTypeFilter())) undo(true);
}

void TFRMYAPLST::switchClick()
{
    // Both settings are written before the close, so they already hold when the closing is
    // handled.
    settings_.registry.YAPFRM = QStringLiteral("1");
    settings_.SwitchFamilyLayout = true;
    closeFromButton(false);
}

} // namespace rescheduling
