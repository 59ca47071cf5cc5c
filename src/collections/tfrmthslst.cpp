/*
 * Shows the collection vouchers of one day, or from a day on, as a paged table, and runs the add,
 * change, delete, receipt cancel, search and check commands on the selected voucher. The controls
 * become a filter, the model reads size and total with it, and rows are read when the grid or a
 * command asks for an index. Commands take the current row from the model, call the shared
 * collection functions and, if something may have changed, query again and put the selection back
 * where they can. The held rows form one unbroken run of the list, which the reads extend at
 * either end.
 */
#include "collections/tfrmthslst.h"
#include "shell/right_codes.h"

#include "collections/collection_api.h"
#include "collections/collection_check.h"
#include "collections/collection_deletion_commands.h"
#include "collections/collection_list_api.h"
#include "collections/tfrmthsdet.h"
#include "platform/db/connection.h"
#include "registry/pick.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace collections {

namespace {

// The screen itself and its add, change and delete commands are checked against this one right
// code; search and exit are bound without a right.
const QString& kRight = shell::right_code::kCollections;

// A row of the day list carries its own taxpayer, so both numbers come from the row. The qualified
// call picks the shared function that takes the numbers and the place separately.
UndoRequest undoRequestOf(const DayListRow& r)
{
    return collections::undoRequestOf(r, r.TEKSICNO, r.MUKNO, UndoPlace::List);
}

} // namespace

// --- the model ---

DayListModel::DayListModel(std::function<db::Connection&()> desk, QObject* parent)
    : QAbstractTableModel(parent), desk_(std::move(desk))
{
}

// The lambda keeps a pointer to the connection, so the connection has to outlive the model.
DayListModel::DayListModel(db::Connection& connection, QObject* parent)
    : DayListModel([c = &connection]() -> db::Connection& { return *c; }, parent)
{
}

// Reads the count and the total and no rows. The state is emptied before the read, so a failing
// statement leaves an empty, unqueried model instead of old rows under a new filter.
void DayListModel::query(const DayListFilter& filter)
{
    beginResetModel();
    filter_ = filter;
    rows_.clear();
    first_ = 0;
    atEnd_ = false;
    size_ = DayListSize{};
    queried_ = false;
    try {
        size_ = dayListSize(desk_(), filter_);
        queried_ = true;
    } catch (...) {
        // A reset that was begun has to be ended before the error leaves, or the attached views
        // would stay in the middle of it.
        endResetModel();
        throw;
    }
    endResetModel();
}

// Empties the list but keeps filter_ as it was. Callers that use filter() for further reads
// therefore check rowCount() first.
void DayListModel::clear()
{
    beginResetModel();
    rows_.clear();
    first_ = 0;
    atEnd_ = false;
    size_ = DayListSize{};
    queried_ = false;
    endResetModel();
}

// Extends the held run until it covers the index, in whole pages counted from the list's start. It
// is const because data() needs it while painting, which is why the run's members are mutable. A
// read that fails throws and leaves the run as it was.
std::optional<DayListRow> DayListModel::row(int index) const
{
    if (!queried_ || index < 0 || index >= size_.count) return std::nullopt;
    // Example: the run starts at 950 and row 900 is asked for. Its page starts at 800, so 150 rows
    // are read before the first held row and the run then starts at 800.
    if (index < first_) {
        // The pages above the run read, down to the one holding the row, before its first row.
        const int wanted = first_ - (index / kPage) * kPage;
        const QList<DayListRow> more = dayListPageBefore(desk_(), filter_, rows_.first(), wanted);
        // Fewer rows above than counted (another desk deleted some): the run starts the list.
        first_ = more.size() < wanted ? 0 : first_ - int(more.size());
        rows_ = more + rows_;
    }
    // Example: rows 0 to 199 are held and row 450 is asked for. Its page ends before 600, so 400
    // rows are read after the last one in a single statement, and no gap is left.
    const int end = first_ + int(rows_.size());
    if (index >= end && !atEnd_) {
        // The pages up to the one holding the row, after the last row read.
        const int wanted = (index / kPage + 1) * kPage - end;
        const QList<DayListRow> more =
            dayListPage(desk_(), filter_, rows_.isEmpty() ? std::nullopt : std::optional(rows_.last()), wanted);
        // Fewer rows than asked for means the list has ended. Without this mark, a list that
        // shrank after it was counted would be read again at each paint of its missing last rows.
        atEnd_ = more.size() < wanted;
        rows_ << more;
    }
    // The index can still lie outside the run when the list turned out shorter than size_.count;
    // the caller then gets nothing and the grid row stays blank.
    if (index < first_ || index >= first_ + rows_.size()) return std::nullopt;
    return rows_.at(index - first_);
}

// Gives the voucher's position and makes sure that its surroundings are held or can be joined to
// the run cheaply. It may reset the model, which drops the grid's current index, so the caller has
// to select the row afterwards.
std::optional<int> DayListModel::locate(qint64 THSFISNO)
{
    if (!queried_) return std::nullopt;
    const std::optional<DayListPlace> place = dayListVoucherPlace(desk_(), filter_, THSFISNO);
    if (!place) return std::nullopt;
    const int at = place->position;
    // Held already, or its page is next to the rows held: read on from them as the grid does.
    const int end = first_ + int(rows_.size());
    // Within one page of either end, row() closes the gap with a short read. Example: with rows
    // 400 to 599 held, positions 200 to 799 are returned without a reset.
    if (!rows_.isEmpty() && at >= first_ - kPage && at < end + kPage) return at;
    // Otherwise the run starts again at the voucher, and its page is read both ways from it:
    // the rows above its page are read only when the grid is scrolled up to them.
    beginResetModel();
    // The run has to be one unbroken stretch, so a distant voucher cannot be added to it and
    // replaces it.
    rows_ = {place->row};
    first_ = at;
    atEnd_ = false;
    endResetModel();
    // Example: for a voucher at 950 this reads rows 800 to 949, and the next call reads 951 to
    // 999. The upper bound is cut to the counted size, since row() refuses an index beyond it.
    row((at / kPage) * kPage);
    row(std::min(size_.count, (at / kPage + 1) * kPage) - 1);
    return at;
}

// Gives the counted size, not the number of rows held, so the scroll bar has its full length
// before the pages are read. A valid parent has no children in a table.
int DayListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : size_.count;
}

int DayListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cCount;
}

// Colour and alignment depend on the column alone and are answered before row() is called, so
// those roles cause no database read.
QVariant DayListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::BackgroundRole && index.column() == cMakNo) return QColor(Qt::red);
    if (role == Qt::TextAlignmentRole && index.column() == cTutar) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    std::optional<DayListRow> r;
    try {
        r = row(index.row());
    } catch (...) {
        // A paint must not throw; the row stays empty and the next command shows the error.
        return {};
    }
    if (!r) return {};
    switch (index.column()) {
    case cFisNo: return QString::number(r->THSFISNO);
    case cTarih: return r->TARIH.toString(QStringLiteral("dd.MM.yyyy"));
    case cMakNo: return QString::number(r->MAKNO);
    case cOdTur: return r->ODTUR;
    case cMukNo: return QString::number(r->MUKNO);
    case cBilgi: return r->BILGI();
    case cBaba: return r->BABA;
    case cMeslek: return r->MESLEK;
    case cTutar: return r->TUTAR.toDisplay();
    }
    return {};
}

// The headings stand in the order of the Column enum; a column added there needs its heading and
// its case in data() at the same place.
QVariant DayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QStringList heads{QStringLiteral("Ths.Fiş No"), QStringLiteral("Ths.Tarihi"), QStringLiteral("Mak.No"),
                                   QStringLiteral("Ö.T."), QStringLiteral("Mük.No"), QStringLiteral("Adı Ve Soyadı"),
                                   QStringLiteral("Baba Adı"), QStringLiteral("Mesleği"), QStringLiteral("Ths.Tutarı")};
    return section >= 0 && section < heads.size() ? QVariant(heads[section]) : QVariant();
}

// --- the window ---

TFRMTHSLST::TFRMTHSLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    // The three build functions create the widgets that bindCommand and connectActions use, so
    // they have to run first.
    setObjectName(QStringLiteral("TFRMTHSLST"));
    setWindowTitle(QStringLiteral("MÜKELLEF TAHSİLAT LİSTESİ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setScreenRight(kRight);
    resize(1000, 640);
    auto* root = new QVBoxLayout(this);
    root->addLayout(buildFilterRow());
    root->addWidget(buildListGrid(), 1);
    root->addLayout(buildButtonRow());

    bindCommand(shell::Command::New, SBEKLE, [this] { EkleClick(); }, {kRight, shell::Right::Add});
    bindCommand(shell::Command::Change, SBDEG, [this] { DegistirClick(); }, {kRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, SBSIL, [this] { SilClick(); }, {kRight, shell::Right::Delete});
    bindCommand(shell::Command::Search, SBARA, [this] { AraClick(); });
    // Esc and the title-bar close leave the way "Çıkış" does.
    bindCommand(shell::Command::Exit, SBCIK, [this] { CikisClick(); });
    connectActions();

    // The pair is the taxpayer number first and the registry number second, the reverse of the
    // argument order of openCollectionScreen. A replacement has to keep this order.
    searchTaxpayer = [this]() -> std::optional<std::pair<qint64, qint64>> {
        const auto pick = registry::pickTaxpayer(settings_);
        if (!pick) return std::nullopt;
        return std::pair{pick->taxpayerNo, pick->registryNo};
    };
    // The date box is set once, when the screen is made.
    MaskEdit1->setText(shell::dateText(QDate::currentDate()));
}

// The order, the payment type and the day asked for, and the buttons that switch to the other
// views of the collections or check the vouchers listed.
QHBoxLayout* TFRMTHSLST::buildFilterRow()
{
    auto* top = new QHBoxLayout;
    auto* sort = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* sl = new QHBoxLayout(sort);
    // The ids 0 to 3 follow the order of the buttons in the loop below, and order() translates
    // them back. Moving a button in that loop changes the sorting it stands for.
    sortGroup_ = new QButtonGroup(this);
    RBFisNo = new QRadioButton(QStringLiteral("Tahsilat Fiş No"), sort);
    RBMukNo = new QRadioButton(QStringLiteral("Mükellef No"), sort);
    RBAdSoyad = new QRadioButton(QStringLiteral("Adı,Soyadı"), sort);
    RBMakNo = new QRadioButton(QStringLiteral("Makbuz No"), sort);
    int id = 0;
    for (QRadioButton* b : {RBFisNo, RBMukNo, RBAdSoyad, RBMakNo}) {
        sortGroup_->addButton(b, id++);
        sl->addWidget(b);
    }
    RBFisNo->setChecked(true);
    top->addWidget(sort);
    auto* kind = new QGroupBox(QStringLiteral("Tahsil Türü"), this);
    auto* kl = new QHBoxLayout(kind);
    ComboBox3 = new QComboBox(kind);
    // The index in this box is what filter() hands to dayListPaymentLetter, so the items have to
    // stay in the order of that list.
    ComboBox3->addItems(kDayListPaymentTypes);
    kl->addWidget(ComboBox3);
    top->addWidget(kind);
    auto* date = new QGroupBox(QStringLiteral("Tarih"), this);
    auto* dl = new QHBoxLayout(date);
    MaskEdit1 = new QLineEdit(date);
    shell::makeDateField(MaskEdit1, QStringLiteral("Tarih"));
    CheckBox1 = new QCheckBox(date);
    dl->addWidget(MaskEdit1);
    dl->addWidget(CheckBox1);
    top->addWidget(date);
    SpeedButton1 = new QPushButton(this);
    SpeedButton2 = new QPushButton(this);
    SpeedButton3 = new QPushButton(this);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        // In a Qt dialog an auto-default button can take the Enter key, which the date box uses to
        // start a query.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    return top;
}

// The day's vouchers, read a page at a time, with the receipt cancel on their pop-up menu.
QTableView* TFRMTHSLST::buildListGrid()
{
    // The connection is asked of dm_ at each read and not stored, so the model follows when dm_
    // gives another one.
    model_ = new DayListModel([this]() -> db::Connection& { return dm_.main(); }, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(model_);
    shell::setUpListGrid(DBGrid1);
    // With this policy Qt builds the pop-up menu from the actions added to the grid, so no menu
    // code is needed.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnMakbuzIptal = new QAction(QStringLiteral("Makbuz İptal"), DBGrid1);
    DBGrid1->addAction(mnMakbuzIptal);
    return DBGrid1;
}

// The command buttons and the day's total.
QHBoxLayout* TFRMTHSLST::buildButtonRow()
{
    // The button members are passed by address to be filled here; until this has run they are null
    // and cannot be bound to commands.
    auto* bottom = shell::buttonRow(this, {{&SBEKLE, QStringLiteral("Tahsilat Ekle (F2)")},
                                        {&SBDEG, QStringLiteral("Değiştir (F4)")},
                                        {&SBSIL, QStringLiteral("Sil (F10)")},
                                        {&SBARA, QStringLiteral("Ara (F3)")},
                                        {&SBCIK, QStringLiteral("Çıkış")}});
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("  TOPLAM"), this));
    STTOPTHS = new QLabel(this);
    STTOPTHS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    STTOPTHS->setMinimumWidth(140);
    STTOPTHS->setFrameShape(QFrame::Panel);
    bottom->addWidget(STTOPTHS);
    return bottom;
}

// The switch and check buttons, the receipt cancel, the double click and the filters, which
// query again.
void TFRMTHSLST::connectActions()
{
    // The handler is copied into the connected lambda, because the parameter is gone by the time
    // the signal arrives.
    auto guarded = [this](auto* sender, auto signal, std::function<void()> handler) {
        connect(sender, signal, this, [handler] { shell::runGuarded(handler); });
    };
    guarded(SpeedButton1, &QPushButton::clicked, [this] { SwitchClick(QStringLiteral("1")); });
    guarded(SpeedButton2, &QPushButton::clicked, [this] { SwitchClick(QStringLiteral("2")); });
    guarded(SpeedButton3, &QPushButton::clicked, [this] { KontrolClick(); });
    guarded(mnMakbuzIptal, &QAction::triggered, [this] { MakbuzIptalClick(); });
    // Goes through the bound command and not straight to DegistirClick, so the double click takes
    // the same way as the button and its key.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { runCommand(shell::Command::Change); });
    // idClicked comes from a user's click and not from setChecked, so no flag is needed here. The
    // combo box below also signals when code changes its index, hence the filling_ test.
    connect(sortGroup_, &QButtonGroup::idClicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    });
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
}

void TFRMTHSLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Querying again then would lose the selected row.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

// Runs on each show and after the child screens, so the payment type falls back to its first entry
// while order, date and check box stay. filling_ holds back the combo box signal, which would
// otherwise query a second time.
void TFRMTHSLST::FormActivate()
{
    filling_ = true;
    ComboBox3->setCurrentIndex(0);
    filling_ = false;
    SORGULA();
    HAKVER();
}

void TFRMTHSLST::HAKVER()
{
    // All three are enabled first, so a state left by an earlier activation does not carry over
    // when the rights are applied.
    for (QPushButton* b : {SBEKLE, SBDEG, SBSIL}) b->setEnabled(true);
    shell::applyRights(settings_, kRight,
                       {{SBEKLE, shell::Right::Add}, {SBDEG, shell::Right::Change}, {SBSIL, shell::Right::Delete}});
}

// The first button, id 0, falls under the default, as does the -1 that Qt gives when no button is
// checked.
DayListOrder TFRMTHSLST::order() const
{
    switch (sortGroup_->checkedId()) {
    case 1: return DayListOrder::TaxpayerNo;
    case 2: return DayListOrder::Name;
    case 3: return DayListOrder::ReceiptNo;
    default: return DayListOrder::VoucherNo;
    }
}

std::optional<DayListFilter> TFRMTHSLST::filter() const
{
    const auto date = dayListDate(MaskEdit1->text());
    if (!date) return std::nullopt;
    DayListFilter f;
    f.date = *date;
    f.fromDate = CheckBox1->isChecked();
    f.ODTUR = dayListPaymentLetter(ComboBox3->currentIndex());
    f.order = order();
    return f;
}

// On success the first row becomes current, so callers that want another row have to select it
// after this call. An empty list has no current row, and the row commands then do nothing.
void TFRMTHSLST::SORGULA()
{
    const auto f = filter();
    if (!f) {
        // Nothing is queried for a date that is no date; the list shows nothing it does not filter.
        model_->clear();
        STTOPTHS->setText(Money().toDisplay());
        shell::showWarning(kBadDateMessage);
        return;
    }
    model_->query(*f);
    STTOPTHS->setText(model_->total().toDisplay());
    if (model_->rowCount() > 0) setCurrentRow(0);
}

int TFRMTHSLST::currentRow() const
{
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
}

// An index outside the list is ignored and the present selection stays, so callers may pass a
// remembered or located position unchecked.
void TFRMTHSLST::setCurrentRow(int index)
{
    if (index < 0 || index >= model_->rowCount()) return;
    const QModelIndex at = model_->index(index, 0);
    DBGrid1->setCurrentIndex(at);
    DBGrid1->scrollTo(at);
}

// With no current row the index is -1, for which the model gives nothing. The result is a copy, so
// it remains valid when the list is queried again.
std::optional<DayListRow> TFRMTHSLST::currentVoucher() const
{
    return model_->row(currentRow());
}

// To be called after the query. A number of zero or less, or a voucher outside the filter, leaves
// the row chosen by SORGULA.
void TFRMTHSLST::positionOnVoucher(qint64 THSFISNO)
{
    if (THSFISNO <= 0 || model_->rowCount() == 0) return;
    if (const auto at = model_->locate(THSFISNO)) setCurrentRow(*at);
}

void TFRMTHSLST::EkleClick()
{
    // The date is checked before the taxpayer is searched, as the new collection is opened with
    // it.
    const auto date = dayListDate(MaskEdit1->text());
    if (!date) {
        shell::showWarning(kBadDateMessage);
        return;
    }
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (!pick) return;
    const qint64 saved = openCollectionScreen(CollectionMode::New, pick->second, pick->first, 0, *date);
    FormActivate();
    positionOnVoucher(saved);
}

void TFRMTHSLST::DegistirClick()
{
    const auto r = currentVoucher();
    if (!r) return;
    const ChangeResult done = openForChange(CollectionView::List, r->TEKSICNO, r->MUKNO, r->THSFISNO, r->THSTUR, r->VEZ);
    // These two routes leave the list and its selection as they are. The others query again, and
    // the collection screen alone gives a voucher number to stand on.
    if (done.route == ChangeRoute::Nothing || done.route == ChangeRoute::DeskMessage) return;
    FormActivate();
    if (done.route == ChangeRoute::CollectionScreen) positionOnVoucher(done.slipNo);
}

void TFRMTHSLST::SilClick()
{
    const auto r = currentVoucher();
    if (!r) return;
    const DeletionResult done = deleteCollection(dm_.main(), settings_, undoRequestOf(*r), now());
    // A failed deletion also rereads the list; other outcomes keep the rows and the selection.
    if (done.outcome == UndoOutcome::Done || done.outcome == UndoOutcome::Failed) SORGULA();
}

void TFRMTHSLST::MakbuzIptalClick()
{
    const auto r = currentVoucher();
    if (!r) return;
    // SORGULA moves to the first row, so the row number is taken beforehand. If the list has
    // become shorter than that, setCurrentRow ignores the number and the first row stays.
    const int row = currentRow();
    const UndoOutcome done = cancelReceipt(dm_.main(), settings_, undoRequestOf(*r), now());
    if (done == UndoOutcome::Done || done == UndoOutcome::Failed) {
        SORGULA();
        setCurrentRow(row);
    }
}

// The model's own filter is used and not filter(), because the date box may have been edited
// without Enter. A position counted with the new date would point at the wrong row of the old
// list.
void TFRMTHSLST::AraClick()
{
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (!pick) return;
    // The taxpayer is looked for in the list as it was queried.
    const auto at = model_->rowCount() > 0 ? dayListTaxpayerPosition(dm_.main(), model_->filter(), pick->first)
                                           : std::nullopt;
    if (at) setCurrentRow(*at);
    else shell::showInformation(kDayListNotListedMessage);
}

void TFRMTHSLST::KontrolClick()
{
    auto& registry = shell::ScreenRegistry::instance();
    // When the check screen is not registered, the button does nothing and gives no message.
    if (!registry.has(QStringLiteral("TFRMTHSKONT"))) return;
    // The check walks the list as it stands.
    if (!openCollectionCheck(model_->rowCount() > 0 ? dayListCheckRows(dm_.main(), model_->filter())
                                                    : QList<CheckedVoucher>{}))
        return;
    FormActivate();
}

void TFRMTHSLST::SwitchClick(const QString& target)
{
    switchCollectionView(settings_, target);
    closeFromButton(false);
}

void TFRMTHSLST::CikisClick()
{
    leaveCollectionViews(settings_);
    // The window can be kept and shown again, so its rows are dropped on leaving; the next show
    // queries afresh.
    model_->clear();
    closeFromButton(false);
}

} // namespace collections
