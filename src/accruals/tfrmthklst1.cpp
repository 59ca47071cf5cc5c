/*
 * Lists all taxpayers in the chosen order, page by page, and shows the selected one's details
 * beneath. A list starts in SORGULA or positionOn, which take a new snapshot through firstPage;
 * loadUpTo then appends pages from that same snapshot as the grid is scrolled. Each move of the
 * current row goes through currentChanged, which hands the taxpayer to the base class and, while
 * refreshOnScroll_ is on, reads the details in SORGUDET. Code that moves the row itself turns that
 * flag off first and refreshes once at the end.
 */
#include "accruals/tfrmthklst1.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/messages.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

namespace {
// A page with exactly this many rows is taken to have a successor. With 400 taxpayers the third
// read comes back empty, and that ends the list.
constexpr int kPage = 200;
} // namespace

TFRMTHKLST1::TFRMTHKLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : TaxpayerLayoutWindow(dm, settings, DeletionPlace::List1, VoucherAmounts::Lines, parent)
{
    setObjectName(QStringLiteral("TFRMTHKLST1"));
    auto* sort = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* sl = new QHBoxLayout(sort);
    SortTaxpayer = new QRadioButton(QStringLiteral("Mükellef No"), sort);
    SortRegistry = new QRadioButton(QStringLiteral("Sicil No"), sort);
    SortName = new QRadioButton(QStringLiteral("Adı,Soyadı"), sort);
    // Checked before the handlers are connected, so building the window reads nothing;
    // FormActivate does the first reading.
    SortTaxpayer->setChecked(true);
    for (auto* b : {SortTaxpayer, SortRegistry, SortName}) sl->addWidget(b);
    SpeedButton2 = new QPushButton(this);
    SpeedButton1 = new QPushButton(this);
    sl->addWidget(SpeedButton2);
    sl->addWidget(SpeedButton1);
    leftColumn()->addWidget(sort);
    leftColumn()->addWidget(new QLabel(QStringLiteral("MÜKELLEF  LİSTESİ"), this));
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setHorizontalHeaderLabels({"Mük.No", "Sicil N.", "Adı ve Soyadı", "TC.Kimlik No"});
    shell::setUpListGrid(DBGrid1);
    leftColumn()->addWidget(DBGrid1, 1);
    auto* boxes = lookupBoxes(&Edit1, &Edit3, &Edit2, [this](LookupKind kind, const QString& typed) { Lookup(kind, typed); });
    leftColumn()->addLayout(boxes);
    leftColumn()->addWidget(new QLabel(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this));
    Details = new QLabel(this);
    leftColumn()->addWidget(Details);
    Reductions = new QAction(QStringLiteral("Azaltan İşlemleri"), DBGrid2);
    DBGrid2->addAction(Reductions);

    bindCommand(shell::Command::Search, BTARA, [this] { AraClick(); });
    connect(Reductions, &QAction::triggered, this, [this] { shell::runGuarded([this] { ReductionsClick(); }); });
    // The button numbers are not layout numbers: SpeedButton2 leads to layout 0 and SpeedButton1
    // to layout 2.
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { LayoutClick(0); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { LayoutClick(2); }); });
    // Qt sends this for moves made by code as well as by the user, which is why refreshOnScroll_
    // exists.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { shell::runGuarded([this] { currentChanged(); }); });
    // Asking for the row just past the end loads one page: with 200 rows, index 200 is missing,
    // and after the read there can be up to 400. Starting two steps before the bottom brings the
    // rows in before the user runs out of them.
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= DBGrid1->verticalScrollBar()->maximum() - 2) shell::runGuarded([this] { loadUpTo(int(rows_.size())); });
    });
    // clicked comes once for the button pressed; toggled would also come for the button switched
    // off and read the list twice.
    for (auto* b : {SortTaxpayer, SortRegistry, SortName})
        connect(b, &QRadioButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    // A box left without Enter forgets what was typed in it.
    for (QLineEdit* box : {Edit1, Edit3, Edit2}) {
        // editingFinished comes both on Enter and on loss of focus. After Enter the box still has
        // the focus, so its text stays for the lookup.
        connect(box, &QLineEdit::editingFinished, box, [box] {
            if (!box->hasFocus()) box->clear();
        });
    }
}

void TFRMTHKLST1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHKLST1::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising; the list is
    // still in use then and keeps its snapshot.
    if (!event->spontaneous()) snapshot_.release();
}

void TFRMTHKLST1::FormActivate()
{
    // Back from a preview the screen stays as it was.
    if (settings_.PrintingInProgress) return;
    fillYearBox();
    // With the flag off SORGULA sets the first row's taxpayer without reading details, so the
    // SORGUDET below is the single detail query of an opening.
    refreshOnScroll_ = false;
    SORGULA();
    refreshOnScroll_ = true;
    SORGUDET();
    HAKVER();
    Edit1->clear();
    Edit1->setFocus();
}

TaxpayerOrder TFRMTHKLST1::order() const
{
    if (SortRegistry->isChecked()) return TaxpayerOrder::RegistryNo;
    if (SortName->isChecked()) return TaxpayerOrder::Name;
    return TaxpayerOrder::TaxpayerNo;
}

void TFRMTHKLST1::SORGULA()
{
    // The caller's setting is put back at the end: a click on a sort button refreshes the details
    // through currentChanged, while FormActivate, which has it off, does so itself.
    const bool refresh = refreshOnScroll_;
    refreshOnScroll_ = false;
    rows_ = firstPage(std::nullopt);
    more_ = rows_.size() == kPage;
    // Emptying the grid first drops the old current cell and items, so nothing of the previous
    // order remains when the new rows go in.
    DBGrid1->setRowCount(0);
    fillRows(0);
    if (!rows_.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    refreshOnScroll_ = refresh;
    currentChanged();
}

QList<TaxpayerListRow> TFRMTHKLST1::firstPage(const std::optional<TaxpayerListRow>& from)
{
    try {
        // The last argument is true when a starting taxpayer is given, so that he is on the page
        // himself; loadUpTo leaves it out because its last row is already shown.
        return taxpayerPageAfter(snapshot_.take(dm_.main()), order(), from, kPage, from.has_value());
    } catch (...) {
        // The rows shown stay, read no further.
        snapshot_.release();
        more_ = false;
        throw;
    }
}

// Fills from `first` on, so appended pages leave earlier cells and the current row alone. The grid
// owns the items it is given.
void TFRMTHKLST1::fillRows(int first)
{
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = first; i < rows_.size(); ++i) {
        const TaxpayerListRow& r = rows_[i];
        const QStringList cells{QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.BILGI(), r.TCKNO};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
}

void TFRMTHKLST1::loadUpTo(int index)
{
    db::Connection* snapshot = snapshot_.connection();
    // A list let go reads no further until it is started anew.
    if (!snapshot) return;
    // Reads whole pages until `index` is covered or the list ends: for index 450 with 200 rows
    // loaded it reads two pages, to 600 rows at most. The last row serves as the key for the next
    // page, hence the check for an empty list.
    while (index >= rows_.size() && more_ && !rows_.isEmpty()) {
        const auto page = taxpayerPageAfter(*snapshot, order(), rows_.last(), kPage);
        more_ = page.size() == kPage;
        const int first = int(rows_.size());
        rows_ << page;
        fillRows(first);
    }
}

// Callers turn refreshOnScroll_ off beforehand and call currentChanged afterwards. When the list
// is restarted here, the taxpayers sorted before this one are not in it until SORGULA runs again.
bool TFRMTHKLST1::positionOn(const ShownTaxpayer& t)
{
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_[i].MUKNO == t.MUKNO) {
            DBGrid1->setCurrentCell(i, 0);
            return true;
        }
    }
    // Carries the fields the three orders sort by, so the page can start at this taxpayer
    // whichever order is chosen.
    TaxpayerListRow from;
    from.MUKNO = t.MUKNO;
    from.TEKSICNO = t.TEKSICNO;
    from.ADI = t.ADI;
    from.SOYADI = t.SOYADI;
    rows_ = firstPage(from);
    more_ = rows_.size() == kPage;
    DBGrid1->setRowCount(0);
    fillRows(0);
    if (rows_.isEmpty()) return false;
    DBGrid1->setCurrentCell(0, 0);
    return true;
}

int TFRMTHKLST1::currentTaxpayerRow() const
{
    return DBGrid1->currentRow();
}

// Reads further pages when the row is not loaded yet; an index past the end of the list leaves the
// current row where it is.
void TFRMTHKLST1::setCurrentTaxpayerRow(int index)
{
    if (index < 0) return;
    loadUpTo(index);
    if (index < rows_.size()) DBGrid1->setCurrentCell(index, 0);
}

void TFRMTHKLST1::currentChanged()
{
    const int row = DBGrid1->currentRow();
    // setTaxpayer takes the registry number first, the reverse of the grid's columns. Two zeros
    // mean no taxpayer, and SORGUDET then leaves the details blank.
    if (row < 0 || row >= rows_.size()) setTaxpayer(0, 0);
    else setTaxpayer(rows_[row].TEKSICNO, rows_[row].MUKNO);
    if (refreshOnScroll_) SORGUDET();
}

void TFRMTHKLST1::SORGUDET()
{
    TaxpayerLayoutWindow::SORGUDET();
    QString text;
    if (MUKNO_ > 0) {
        // The values below are read by position, so a change to the column order must be carried
        // over to them. The left joins keep the taxpayer's row even when the registry, identity,
        // address or profession record is missing; those parts are then blank.
        auto q = dm_.main().prepare(QStringLiteral(
            "SELECT S.BABA,K.DYER,K.DTAR,M.DURKOD,K.CINS,A.EMAH,A.ECAD,A.EAPT,A.EKAPI,A.EDAIRE,F.MESLEK FROM MUKELLEF M"
            " LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO) LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO)"
            " LEFT JOIN ADRES A ON(A.TEKSICNO=M.TEKSICNO) LEFT JOIN MESLEK F ON(F.MESKOD=S.MESKOD) WHERE M.MUKNO=:MUK"));
        q.bind({{"MUK", MUKNO_}}).exec();
        if (q.next()) {
            QString address = q.value(5).toString() + ' ' + q.value(6).toString() + ' ' + q.value(7).toString();
            if (!q.value(8).toString().isEmpty()) address += QStringLiteral(" No:") + q.value(8).toString();
            if (!q.value(9).toString().isEmpty()) address += QStringLiteral(" D:") + q.value(9).toString();
            // One arg call with all the texts replaces the markers in a single pass, so a percent
            // sign and digit inside an address is not taken for a marker.
            text = QStringLiteral(" Mesleği: %1\n Baba Adı: %2\n D.Yeri / Tarihi: %3/%4\n Adresi: %5\n Durumu: %6\n Cinsiyeti: %7")
                       .arg(q.value(10).toString(), q.value(0).toString(), q.value(1).toString(),
                            q.value(2).toDate().toString(QStringLiteral("dd.MM.yyyy")), address,
                            statusText(q.value(3).toString()), sexText(q.value(4).toString()));
        }
    }
    Details->setText(text);
}

void TFRMTHKLST1::AraClick()
{
    refreshOnScroll_ = false;
    // Without a search function this counts as a cancelled search: the row stays, and its details
    // are read again below.
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (pick) {
        const LookupResult found = lookupTaxpayer(dm_.main(), LookupKind::TaxpayerNo, QString::number(pick->first));
        if (!found.taxpayer || !positionOn(*found.taxpayer)) shell::showInformation(kNotInFilterMessage);
    }
    refreshOnScroll_ = true;
    currentChanged();
}

void TFRMTHKLST1::Lookup(LookupKind kind, const QString& typed)
{
    // A typed number is checked before anything is read.
    const bool valid = kind == LookupKind::NationalNo ? validNationalNumber(typed) : typedNumber(typed).has_value();
    if (!valid) {
        shell::showWarning(kind == LookupKind::NationalNo ? kBadNationalNumberMessage : kBadNumberMessage);
        return;
    }
    refreshOnScroll_ = false;
    // Nothing found: the current row stays, without a message.
    if (const LookupResult found = lookupTaxpayer(dm_.main(), kind, typed); found.taxpayer) positionOn(*found.taxpayer);
    refreshOnScroll_ = true;
    currentChanged();
}

void TFRMTHKLST1::LayoutClick(int target)
{
    // The target layout is passed on before this window closes.
    switchToLayout(settings_, target);
    closeFromButton(false);
}

} // namespace accruals
