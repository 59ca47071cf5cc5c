/*
 * Shows a filtered voucher list page by page and starts the work on a single voucher from it.
 * FormActivate() fills the filter boxes, reads the list and applies the rights; SORGULA() reads
 * the first page and the count, and loadUpTo() adds pages as the user scrolls or a command needs a
 * farther row. All pages and place lookups of one list go through snapshot_, so positions stay
 * comparable. rows_ holds the loaded beginning of the list and total_ its full length. reading_
 * keeps page reads from overlapping, and filling_ mutes the filter boxes while they are filled.
 */
#include "accruals/tfrmthklst.h"
#include <QHideEvent>
#include "shell/right_codes.h"

#include "accruals/accrual_api.h"
#include "accruals/accrual_layouts_print.h"
#include "accruals/accrual_list_api.h"
#include "platform/db/connection.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/background_read_window.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

namespace {
const QString& kRight = shell::right_code::kAccrualVouchers;
// Rows read per page; loadUpTo() also rounds its target up to a multiple of it.
constexpr int kPage = 200;
} // namespace

TFRMTHKLST::TFRMTHKLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHKLST"));
    setWindowTitle(QStringLiteral("MÜKELLEF TAHAKKUK LİSTESİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    resize(1000, 640);
    // Month numbers 1 to 12 double as indexes of ComboBox4, where 0 is "Tümü".
    month = QDate::currentDate().month();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* filters = new QGroupBox(QStringLiteral("Filtre Özellikleri"), this);
    auto* grid = new QGridLayout(filters);
    ComboBox1 = new QComboBox(filters);
    ComboBox2 = new QComboBox(filters);
    // filter() passes on the first letter of the chosen text ("G", "T" or "K"), so a reworded item
    // must keep its initial.
    ComboBox2->addItems({"TÜMÜ", "Gerçek Kişilik", "Tüzel Kişilik", "Kamu İdaresi"});
    ComboBox5 = new QComboBox(filters);
    ComboBox4 = new QComboBox(filters);
    ComboBox4->addItems({"Tümü", "Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül",
                         "Ekim", "Kasım", "Aralık"});
    grid->addWidget(new QLabel(QStringLiteral(" Mesleği"), filters), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(" Kişilik "), filters), 0, 2);
    grid->addWidget(ComboBox2, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("İlgili Yıl"), filters), 1, 0);
    grid->addWidget(ComboBox5, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("İlgili Ay"), filters), 1, 2);
    grid->addWidget(ComboBox4, 1, 3);
    top->addWidget(filters, 1);
    auto* sort = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* sl = new QVBoxLayout(sort);
    SortVoucher = new QRadioButton(QStringLiteral("Thk. Fiş No"), sort);
    SortTaxpayer = new QRadioButton(QStringLiteral("Mükellef No"), sort);
    SortName = new QRadioButton(QStringLiteral("Adı,Soyadı"), sort);
    SortRegistry = new QRadioButton(QStringLiteral("Sicil No"), sort);
    SortVoucher->setChecked(true);
    for (auto* b : {SortVoucher, SortTaxpayer, SortName, SortRegistry}) sl->addWidget(b);
    top->addWidget(sort);
    SpeedButton1 = new QPushButton(this);
    SpeedButton2 = new QPushButton(this);
    SpeedButton1->setToolTip(QStringLiteral("TAHAKKUK İŞLEMLERİ"));
    SpeedButton2->setToolTip(QStringLiteral("TAHAKKUK İŞLEMLERİ"));
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton2);
    layout->addLayout(top);

    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("TAHAKKUK LİSTESİ"), this), 1);
    SpeedButton3 = new QPushButton(this);
    SpeedButton3->setToolTip(QStringLiteral("TAHAKKUK KONTROLÜ"));
    title->addWidget(SpeedButton3);
    layout->addLayout(title);
    DBGrid1 = new QTableWidget(0, 8, this);
    DBGrid1->setHorizontalHeaderLabels(
        {"Thk.Fiş No", "Thk.Tarihi", "Mük.No", "Adı Ve Soyadı", "Mesleği", "Türü", "Durumu", "Thk.Tutarı"});
    shell::setUpListGrid(DBGrid1);
    DBGrid1->setToolTip(QStringLiteral("Sağ Fare Tuşu İle Yeni Tahakkuk  Ekleyebilirsiniz..."));
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    EkleSatir = new QAction(QStringLiteral("Tahakkuk Ekle"), DBGrid1);
    DBGrid1->addAction(EkleSatir);
    layout->addWidget(DBGrid1, 1);

    layout->addLayout(commandRow(this));

    bindCommand(shell::Command::New, BTEKLE, [this] { EkleClick(); }, {kRight, shell::Right::Add});
    bindCommand(shell::Command::Search, BTARA, [this] { AraClick(); });
    bindCommand(shell::Command::Change, BTDEG, [this] { DegistirClick(); }, {kRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, BTSIL, [this] { SilClick(); }, {kRight, shell::Right::Delete});
    bindCommand(shell::Command::Print, BTYAZ, [this] { printMenu_->popup(mapToGlobal(QPoint(400, 500))); });
    connect(EkleSatir, &QAction::triggered, this, [this] { shell::runGuarded([this] { EkleSatirClick(); }); });
    connect(BorcListesi, &QAction::triggered, this, [this] { shell::runGuarded([this] { BorcListesiClick(); }); });
    connect(TahakkukListesi, &QAction::triggered, this, [this] { shell::runGuarded([this] { TahakkukListesiClick(); }); });
    // Esc and the title-bar close leave the way "Çıkış" does.
    bindCommand(shell::Command::Exit, SBCIK, [this] { CikisClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { LayoutClick(1); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { LayoutClick(2); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { KontrolClick(); }); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { BorcDokumuClick(); }); });
    // Goes through the Change command instead of calling DegistirClick(), so a double-click takes
    // the same way as the button.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    // Within two steps of the end, the first row not yet loaded is asked for. With 200 rows loaded
    // that is index 200, which brings the page up to row 400 if the list is that long.
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= DBGrid1->verticalScrollBar()->maximum() - 2) shell::runGuarded([this] { loadUpTo(int(rows_.size())); });
    });
    const auto requery = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    };
    // filter() reads the month member and not the box, so the member has to be set before the
    // query runs.
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this, requery](int index) {
        if (!filling_) month = index;
        requery();
    });
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox5}) connect(box, &QComboBox::currentIndexChanged, this, requery);
    // clicked comes once for a choice, whereas toggled would come from both the button left and
    // the button taken and query twice.
    for (auto* b : {SortVoucher, SortTaxpayer, SortName, SortRegistry}) connect(b, &QRadioButton::clicked, this, requery);

    // Gives the taxpayer number first and the registry number second, or nothing when no one was
    // picked. It is held in a member, and its callers treat an empty function as no pick.
    searchTaxpayer = [this]() -> std::optional<std::pair<qint64, qint64>> {
        const auto pick = registry::pickTaxpayer(settings_);
        if (!pick) return std::nullopt;
        return std::pair{pick->taxpayerNo, pick->registryNo};
    };
}

void TFRMTHKLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHKLST::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising; the list is still in
    // use then and needs its snapshot for further pages. Only a hide by the program lets it go.
    if (!event->spontaneous()) snapshot_.release();
}

// The boxes come first because SORGULA() builds its filter from them.
void TFRMTHKLST::FormActivate()
{
    COMBODOLDUR();
    SORGULA();
    HAKVER();
}

void TFRMTHKLST::HAKVER()
{
    shell::applyRights(settings_, kRight,
                       {{BTEKLE, shell::Right::Add}, {BTDEG, shell::Right::Change}, {BTSIL, shell::Right::Delete}});
}

// Refills the boxes from the database. Profession and person kind go back to all and the year to
// the working year; of the four filters only the month survives, as it is held in a member. Each
// activation, also the one after a child window, therefore resets the other three.
void TFRMTHKLST::COMBODOLDUR()
{
    filling_ = true;
    db::Connection& c = dm_.main();
    ComboBox1->clear();
    professionCodes_.clear();
    ComboBox1->addItem(QStringLiteral("TÜMÜ"));
    // professionCodes_ runs parallel to the items of ComboBox1, with -1 for "TÜMÜ" at 0. Each item
    // added needs its code added too, or filter() picks the wrong profession.
    professionCodes_ << -1;
    auto q = c.prepare(QStringLiteral("SELECT MESKOD,MESLEK FROM MESLEK ORDER BY MESLEK"));
    q.exec();
    while (q.next()) {
        professionCodes_ << q.value(0).toInt();
        ComboBox1->addItem(q.value(1).toString());
    }
    ComboBox2->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(month);
    ComboBox5->clear();
    ComboBox5->addItem(QStringLiteral("TÜMÜ"));
    auto y = c.prepare(QStringLiteral("SELECT DISTINCT %1 YIL FROM TAHAK").arg(c.dialect().yearOf(QStringLiteral("TARIH"))));
    y.exec();
    while (y.next())
        if (!y.value(0).isNull()) ComboBox5->addItem(y.value(0).toString());
    // findText() gives -1 when no voucher is dated in the working year; the box then falls back to
    // "TÜMÜ" at 0.
    const int working = ComboBox5->findText(settings_.registry.YIL);
    ComboBox5->setCurrentIndex(working < 0 ? 0 : working);
    filling_ = false;
}

Layout0Filter TFRMTHKLST::filter() const
{
    Layout0Filter f;
    // An index outside the list, such as -1 for an empty box, gives -1, the same code as "TÜMÜ".
    f.MESKOD = professionCodes_.value(ComboBox1->currentIndex(), -1);
    // Index 2, "Tüzel Kişilik", gives "T"; index 0 gives an empty string, as the year does below.
    f.personKind = ComboBox2->currentIndex() > 0 ? ComboBox2->currentText().left(1) : QString();
    f.year = ComboBox5->currentIndex() > 0 ? ComboBox5->currentText() : QString();
    f.month = month;
    return f;
}

Layout0Order TFRMTHKLST::order() const
{
    if (SortTaxpayer->isChecked()) return Layout0Order::TaxpayerNo;
    if (SortName->isChecked()) return Layout0Order::Name;
    if (SortRegistry->isChecked()) return Layout0Order::RegistryNo;
    return Layout0Order::VoucherNo;
}

// SORGULA() hands these buttons to the reading as those that depend on its result. BTEKLE is not
// among them, since EkleClick() asks for a taxpayer and uses no row.
QList<QAbstractButton*> TFRMTHKLST::commandsNeedingTheList() const
{
    return {BTARA, BTDEG, BTSIL, BTYAZ, SpeedButton5};
}

void TFRMTHKLST::SORGULA()
{
    rows_.clear();
    DBGrid1->setRowCount(0);
    total_ = 0;
    // The first page, then the count, read aside in one unit (one snapshot, so the total holds
    // exactly the rows the pages give): the grid shows the page as soon as it is read, and the
    // count (a pass over every voucher of the filter) follows. Until the count has come the
    // reading is under way (reading_), and no row beyond the page is asked.
    const Layout0Filter f = filter();
    const Layout0Order o = order();
    // Restored on every way out, including an exception; a flag left set would stop loadUpTo() for
    // good.
    const QScopedValueRollback<bool> reading(reading_, true);
    QList<Layout0Row> read;
    shell::AsideList<Layout0Row, int> list;
    list.rows = [f, o, between = afterFirstPage](db::Connection& c, const std::function<bool(const Layout0Row&)>& take) {
        // No preceding row is given, so the page starts at the head of the list.
        for (const Layout0Row& r : layout0Page(c, f, o, std::nullopt, kPage))
            if (!take(r)) return;
        if (between) between();
    };
    list.after = [f](db::Connection& c) { return layout0Count(c, f); };
    // soFar holds everything read up to now, not just the news. With 120 rows shown and 200
    // arrived, mid(120) passes on the last 80, so no row is added twice.
    list.arrived = [this](const QList<Layout0Row>& soFar) { appendRows(soFar.mid(rows_.size())); };
    // Until this runs total_ is 0, so row() and setCurrentRow() refuse every index.
    list.show = [this](const int& count) { total_ = count; };
    list.needing = commandsNeedingTheList();
    const auto empty = [this] {
        rows_.clear();
        DBGrid1->setRowCount(0);
        total_ = 0;
    };
    bool whole = false;
    // The old snapshot is dropped first, so the new list does not come from the earlier moment.
    snapshot_.release();
    try {
        whole = shell::readListAside(this, {snapshot_, dm_.main()}, list, read);
    } catch (...) {
        // Part of the page may already be in the grid when the reading fails; it is removed before
        // the error goes on.
        empty();
        throw;
    }
    // Stopped: nothing of the reading stays.
    if (!whole) return empty();
    if (!rows_.isEmpty()) DBGrid1->selectRow(0);
}

void TFRMTHKLST::loadUpTo(int index)
{
    // A page asked while one is being read (the grid scrolled under the progress window) waits
    // for that one.
    // Without the list's snapshot (a page stopped or failed) the list ends at the rows read: a
    // page of another moment could show a row twice or pass one over.
    if (reading_ || index < rows_.size() || rows_.size() >= total_ || !snapshot_.held()) return;
    // The pages up to the one holding `index`, read aside as the first one was.
    const Layout0Filter f = filter();
    const Layout0Order o = order();
    const int from = int(rows_.size());
    // Rounds up to whole pages but not past the end. Index 450 gives (450 / 200 + 1) * 200 = 600;
    // with 530 vouchers in the list the target is 530.
    const int upTo = std::min(total_, (index / kPage + 1) * kPage);
    // The last loaded row marks where the next page begins; the loop below goes on from the last
    // row of each page it has read.
    const std::optional<Layout0Row> last = rows_.isEmpty() ? std::nullopt : std::optional(rows_.last());
    const QScopedValueRollback<bool> reading(reading_, true);
    shell::readAside<QList<Layout0Row>>(this, {snapshot_, dm_.main()},
                                        {[f, o, from, upTo, last](db::Connection& c) {
                                             QList<Layout0Row> rows;
                                             while (from + rows.size() < upTo) {
                                                 const auto page = layout0Page(
                                                     c, f, o, rows.isEmpty() ? last : std::optional(rows.last()), kPage);
                                                 // If the snapshot gives fewer rows than counted, an
                                                 // empty page ends the loop, which would otherwise
                                                 // never reach upTo.
                                                 if (page.isEmpty()) break;
                                                 rows << page;
                                             }
                                             return rows;
                                         },
                                         [this](const QList<Layout0Row>& rows) { appendRows(rows); }});
}

// Adds rows to rows_ and the grid together, so grid row i stays rows_[i]. Filling starts at the
// old size, leaving the rows already shown and the cursor untouched.
void TFRMTHKLST::appendRows(const QList<Layout0Row>& page)
{
    if (page.isEmpty()) return;
    const int first = int(rows_.size());
    rows_ << page;
    // The grid must have the rows before setItem() can place cells in them.
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = first; i < rows_.size(); ++i) {
        const Layout0Row& r = rows_[i];
        const QStringList cells{QString::number(r.THKFISNO), r.TARIH.toString(QStringLiteral("dd.MM.yyyy")),
                                QString::number(r.MUKNO), r.BILGI(), r.MESLEK, personKindText(r.SICILTUR),
                                statusText(r.DURKOD), r.TUTAR.toDisplay()};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
        DBGrid1->item(i, 2)->setForeground(Qt::red);
    }
}

int TFRMTHKLST::currentRow() const
{
    return DBGrid1->currentRow();
}

// May read pages: a row that is counted but not loaded is fetched first. Nothing comes back for -1
// (no current row), for an index past the total, or when the page was stopped before reaching the
// row.
std::optional<Layout0Row> TFRMTHKLST::row(int index)
{
    if (index < 0 || index >= total_) return std::nullopt;
    loadUpTo(index);
    if (index >= rows_.size()) return std::nullopt;
    return rows_[index];
}

// An index outside the list is ignored, so callers may pass -1 or a place that no longer exists.
void TFRMTHKLST::setCurrentRow(int index)
{
    if (index < 0 || index >= total_) return;
    loadUpTo(index);
    DBGrid1->selectRow(index);
    DBGrid1->setCurrentCell(index, 0);
}

// Rereads the list after a child window and puts the cursor on the given voucher. Without a
// voucher, or when its place could not be read, keepRow is used. If the list has become shorter
// than that, the first row selected by SORGULA() stays.
void TFRMTHKLST::afterChild(std::optional<qint64> voucher, int keepRow)
{
    FormActivate();
    // The voucher's place as the list's snapshot holds it: a voucher another desk saved since the
    // list was read is not in the list, and must not move the place.
    int at = keepRow;
    if (voucher && snapshot_.held()) {
        const Layout0Filter f = filter();
        const Layout0Order o = order();
        shell::readAside<int>(this, {snapshot_, dm_.main()},
                              {[f, o, voucher, keepRow](db::Connection& c) {
                                   return layout0PositionAfterVoucher(c, f, o, voucher, keepRow);
                               },
                               [&at](const int& place) { at = place; }});
    }
    setCurrentRow(at);
}

void TFRMTHKLST::EkleClick()
{
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (!pick) return;
    // Taken before the child window, because afterChild() empties the grid and the current row
    // with it.
    const int keep = currentRow();
    settings_.PrintingInProgress = false;
    const auto saved = newVoucher(pick->first, pick->second);
    afterChild(saved, keep);
}

void TFRMTHKLST::EkleSatirClick()
{
    // Behind the same button and right as "Tahakkuk Ekle (F2)".
    if (!commandAvailable(shell::Command::New)) return;
    const auto r = row(currentRow());
    // A new voucher needs a registry number; a row whose number is zero or below starts nothing.
    if (!r || r->TEKSICNO <= 0) return;
    const int keep = currentRow();
    settings_.PrintingInProgress = false;
    const auto saved = newVoucher(r->MUKNO, r->TEKSICNO);
    afterChild(saved, keep);
}

void TFRMTHKLST::AraClick()
{
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (!pick) return;
    // The place in the list as its snapshot holds it; a taxpayer not there (his vouchers saved
    // since the list was read) is looked for again in the list read anew, and one the filter
    // leaves out is refused with the cursor back on the voucher it stood on.
    const Layout0Filter f = filter();
    const Layout0Order o = order();
    const qint64 MUKNO = pick->first;
    // This local hides the method row() for the rest of the function. The row may be -1, and then
    // there is no voucher to go back to.
    const int row = currentRow();
    // The voucher number is kept and not the row, since SORGULA() below replaces rows_ and rows
    // may shift.
    const std::optional<qint64> stood =
        row >= 0 && row < rows_.size() ? std::optional(rows_[row].THKFISNO) : std::nullopt;
    std::optional<int> at;
    std::optional<int> stoodAt;
    // False when "Vazgeç" stopped the look (or the list's reading before it): nothing more then.
    // With `back`, the place of that voucher too when the taxpayer is not in the list.
    const auto place = [&](std::optional<qint64> back) {
        if (!snapshot_.held()) return false;
        using Places = std::pair<std::optional<int>, std::optional<int>>;
        return shell::readAside<Places>(
            this, {snapshot_, dm_.main()},
            {[f, o, MUKNO, back](db::Connection& c) {
                 Places found{layout0TaxpayerPosition(c, f, o, MUKNO), std::nullopt};
                 // The voucher's place matters only when the taxpayer is missing, so the second
                 // lookup is made just then.
                 if (!found.first && back) found.second = layout0VoucherPosition(c, f, o, *back);
                 return found;
             },
             [&](const Places& found) {
                 at = found.first;
                 stoodAt = found.second;
             }});
    };
    // A list without a snapshot skips this first look and goes straight to the new reading.
    if (snapshot_.held() && !place(std::nullopt)) return;
    if (!at) {
        SORGULA();
        if (!place(stood)) return;
    }
    if (!at) {
        // The new reading left the cursor on the first row, so it is moved back before the message
        // appears.
        if (stoodAt) setCurrentRow(*stoodAt);
        shell::showInformation(kNotInFilterMessage);
        return;
    }
    setCurrentRow(*at);
}

void TFRMTHKLST::DegistirClick()
{
    const auto r = row(currentRow());
    if (!r || r->MUKNO == 0) return;
    const int keep = currentRow();
    settings_.PrintingInProgress = false;
    const auto saved = changeVoucher(r->MUKNO, r->TEKSICNO, r->THKFISNO);
    // When nothing was saved, the voucher that was opened is looked for instead, so the cursor
    // returns to it even if its row has shifted.
    afterChild(saved ? saved : std::optional<qint64>(r->THKFISNO), keep);
}

// Rereads with SORGULA() and not afterChild(), so the chosen filters stay as they are.
void TFRMTHKLST::SilClick()
{
    const auto r = row(currentRow());
    if (!r) return;
    const int keep = currentRow();
    DeletionRequest request;
    // The key takes the registry number before the taxpayer number, the reverse of newVoucher()
    // and changeVoucher().
    request.key = {r->TEKSICNO, r->MUKNO, r->THKFISNO};
    request.place = DeletionPlace::List0;
    request.panel = readTaxpayerPanel(dm_.main(), r->MUKNO, r->TEKSICNO);
    deleteVoucherAsked(dm_.main(), settings_, request, now());
    SORGULA();
    // Keeps the place, or takes the new last row. Deleting row 9 of ten leaves nine, so min(9, 8)
    // gives 8; an emptied list gives -1, which setCurrentRow() ignores.
    setCurrentRow(qMin(keep, total_ - 1));
}

// The statement goes by the registry number alone, so the row serves only to supply it.
void TFRMTHKLST::BorcDokumuClick()
{
    const auto r = row(currentRow());
    if (!r) return;
    openRegistryDebtStatement(r->TEKSICNO);
}

// Works on the whole filter and so needs no current row.
void TFRMTHKLST::KontrolClick()
{
    openAccrualCheck(filter());
}

void TFRMTHKLST::BorcListesiClick()
{
    const auto r = row(currentRow());
    if (!r) return;
    printDebtList(dm_.main(), settings_, r->TEKSICNO, r->MUKNO, now().date());
}

void TFRMTHKLST::TahakkukListesiClick()
{
    // Uses the current row and not the filter: the print covers one taxpayer, and without a row
    // there is none.
    const auto r = row(currentRow());
    if (!r) return;
    // The printed row's own taxpayer totals.
    printAccrualList(dm_.main(), settings_, r->TEKSICNO, r->MUKNO, taxpayerTotals(dm_.main(), r->TEKSICNO, r->MUKNO),
                     now().date());
}

// The target is 1 or 2 according to the button. The switch is requested before this window closes,
// while CikisClick() leaves the layouts altogether.
void TFRMTHKLST::LayoutClick(int target)
{
    switchToLayout(settings_, target);
    closeFromButton(false);
}

void TFRMTHKLST::CikisClick()
{
    leaveLayouts(settings_);
    closeFromButton(false);
}

} // namespace accruals
