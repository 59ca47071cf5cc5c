/*
 * Provides the window base that shows one taxpayer's unpaid accruals and collections, a taxpayer
 * list read page by page, and the window that joins the two. Selecting a taxpayer stores its two
 * numbers through setTaxpayer, and SORGUDET then reads and fills the panels; the year box, delete
 * and receipt cancel run SORGUDET again. The list reads its pages from one snapshot, so that later
 * pages continue the first. The refresh_ flag separates moving the selection from reading the
 * details: code that moves it in several steps turns the flag off and calls for the details once
 * at the end.
 */
#include "collections/tfrmthslst1.h"
#include "shell/right_codes.h"

#include "collections/collection_deletion_commands.h"
#include "collections/collection_list_panels.h"
#include "collections/tfrmthsdet.h"
#include "platform/db/connection.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace collections {

namespace {

// One right code serves the screen right and the add, change and delete commands alike.
const QString& kRight = shell::right_code::kCollections;

// The row a page is read after (or from). A missing name sorts as the empty text; read as a null
// text it would be bound as NULL, and the page after an institution (a name only in KURUM) or
// the list from one would come back empty.
accruals::TaxpayerListRow pageKey(accruals::TaxpayerListRow row)
{
    // isNull is tested and not isEmpty, since Qt treats a null text and an empty one as equal in
    // comparisons but tells them apart here. The row is a copy, so the one held by the model keeps
    // its null.
    if (row.ADI.isNull()) row.ADI = QStringLiteral("");
    if (row.SOYADI.isNull()) row.SOYADI = QStringLiteral("");
    return row;
}

} // namespace

// --- the shared panels ---

CollectionPanelsWindow::CollectionPanelsWindow(shell::TDM& dm, shell::GlobalSettings& settings, CollectionView view,
                                               QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), view_(view)
{
    // The view given to the constructor decides the headings here, the cells in SORGUDET and the
    // place named in an undo request. Derived windows add their own side on top of this.
    setWindowTitle(QStringLiteral("TAHSİLAT İŞLEMLERİ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setScreenRight(kRight);
    resize(1150, 680);
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    // Left empty here; the derived window fills this column, as TFRMTHSLST1 does through
    // leftColumn().
    left_ = new QVBoxLayout;
    columns->addLayout(left_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("ÖDENMEMİŞ TAHAKKUK LİSTESİ"), this));
    // List1 has six accrual columns with "T.D." first, the other view five. SORGUDET builds its
    // cells by the same test, so a column has to be changed in both places.
    const bool list1 = view == CollectionView::List1;
    DBGrid2 = collectionGrid(this, list1 ? QStringList{QStringLiteral("T.D."), QStringLiteral("T.Fiş.No"), QStringLiteral("Thk.Tarihi"),
                                             QStringLiteral("Açıklama"), QStringLiteral("Tutar"), QStringLiteral("Vade Dur.")}
                               : QStringList{QStringLiteral("Thk.No"), QStringLiteral("Thk.Tarihi"), QStringLiteral("Açıklama"),
                                             QStringLiteral("Tutar"), QString()});
    right->addWidget(DBGrid2, 1);
    auto* thk = new QHBoxLayout;
    thk->addWidget(new QLabel(QStringLiteral(" Tahakkuk Toplamı"), this));
    STTHK = new QLabel(this);
    thk->addWidget(STTHK, 1);
    right->addLayout(thk);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("TAHSİLAT LİSTESİ"), this), 1);
    // Has no entries until fillYearBox runs; until then year() gives 0.
    ComboBox3 = new QComboBox(this);
    title->addWidget(ComboBox3);
    right->addLayout(title);
    DBGrid3 = collectionGrid(this, {QStringLiteral("Fiş No"), list1 ? QStringLiteral("Türü") : QStringLiteral("Tür"),
                          QStringLiteral("Mak.No"), QStringLiteral("Tarihi"), QStringLiteral("Açıklama"),
                          QStringLiteral("Tutar")});
    // The cancel action hangs on the collections grid, so its menu does not open over the
    // accruals.
    DBGrid3->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnMakbuzIptal = new QAction(QStringLiteral("Makbuz İptal"), DBGrid3);
    DBGrid3->addAction(mnMakbuzIptal);
    right->addWidget(DBGrid3, 1);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(Label1);
    auto* ths = new QHBoxLayout;
    ths->addWidget(new QLabel(QStringLiteral(" Tahsilat Toplamı"), this));
    STTHS = new QLabel(this);
    ths->addWidget(STTHS, 1);
    right->addLayout(ths);
    for (QLabel* l : {STTHK, STTHS}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
    }
    columns->addLayout(right, 2);
    outer->addLayout(columns, 1);

    // The search button is created here but not bound; each derived window binds it to its own
    // search.
    auto* buttons = shell::buttonRow(this, {{&SBEKLE, QStringLiteral("Tahsilat Ekle (F2)")},
                                        {&SBDEG, QStringLiteral("Değiştir (F4)")},
                                        {&SBSIL, QStringLiteral("Sil (F10)")},
                                        {&SBARA, QStringLiteral("Ara (F3)")},
                                        {&SBCIK, QStringLiteral("Çıkış")}});
    buttons->addStretch(1);
    outer->addLayout(buttons);

    bindCommand(shell::Command::New, SBEKLE, [this] { EkleClick(); }, {kRight, shell::Right::Add});
    bindCommand(shell::Command::Change, SBDEG, [this] { DegistirClick(); }, {kRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, SBSIL, [this] { SilClick(); }, {kRight, shell::Right::Delete});
    // Esc and the title-bar close leave the way "Çıkış" does.
    bindCommand(shell::Command::Exit, SBCIK, [this] { CikisClick(); });
    connect(mnMakbuzIptal, &QAction::triggered, this, [this] { shell::runGuarded([this] { MakbuzIptalClick(); }); });
    // Runs the bound command, so a double click is handled like the change button.
    connect(DBGrid3, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the box changes its index several times; without the flag each change would read
        // all the details.
        if (!fillingYear_) shell::runGuarded([this] { SORGUDET(); });
    });
    searchTaxpayer = [this]() -> std::optional<std::pair<qint64, qint64>> {
        const auto pick = registry::pickTaxpayer(settings_);
        if (!pick) return std::nullopt;
        return std::pair{pick->taxpayerNo, pick->registryNo};
    };
}

// The buttons are enabled before the rights are applied, so each activation starts from the same
// state.
void CollectionPanelsWindow::HAKVER()
{
    for (QPushButton* b : {SBEKLE, SBDEG, SBSIL}) b->setEnabled(true);
    shell::applyRights(settings_, kRight,
                       {{SBEKLE, shell::Right::Add}, {SBDEG, shell::Right::Change}, {SBSIL, shell::Right::Delete}});
}

// "TÜMÜ" stands at index 0 and the working year, when it is a positive number, at index 1; the
// last entry is selected. Example: " 2024 " gives two entries with 2024 chosen, while a blank year
// leaves "TÜMÜ" alone.
void CollectionPanelsWindow::fillYearBox()
{
    fillingYear_ = true;
    ComboBox3->clear();
    ComboBox3->addItem(QStringLiteral("TÜMÜ"));
    bool ok = false;
    const int y = settings_.registry.YIL.trimmed().toInt(&ok);
    if (ok && y > 0) ComboBox3->addItem(QString::number(y));
    ComboBox3->setCurrentIndex(ComboBox3->count() - 1);
    fillingYear_ = false;
}

// Index 0 is "TÜMÜ" and gives 0, as does an empty box with its index of -1; any later entry gives
// its number.
int CollectionPanelsWindow::year() const
{
    return ComboBox3->currentIndex() > 0 ? ComboBox3->currentText().toInt() : 0;
}

// Stores the numbers and reads nothing, so the panels show the former taxpayer until SORGUDET
// runs. Zero for both means that no taxpayer is chosen.
void CollectionPanelsWindow::setTaxpayer(qint64 TEKSICNO, qint64 MUKNO)
{
    TEKSICNO_ = TEKSICNO;
    MUKNO_ = MUKNO;
}

// Qt gives -1 when no cell is current, and the callers test for it.
int CollectionPanelsWindow::currentCollectionRow() const
{
    return DBGrid3->currentRow();
}

void CollectionPanelsWindow::setCurrentCollectionRow(int index)
{
    if (index >= 0 && index < DBGrid3->rowCount()) DBGrid3->setCurrentCell(index, 0);
}

// Reads everything for the stored taxpayer and rebuilds both grids. Row i of the collections grid
// is collections_[i], which DegistirClick and runUndo rely on, so the list and the grid have to be
// replaced together. Without a taxpayer no query is made and the grids are emptied.
void CollectionPanelsWindow::SORGUDET()
{
    db::Connection& c = dm_.main();
    const bool any = TEKSICNO_ > 0 || MUKNO_ > 0;
    // Taken once, so that the unpaid list and the day's total speak of the same moment even around
    // midnight.
    const QDateTime at = now();
    showPerson(any ? readPersonPanel(c, MUKNO_) : PersonPanel{});
    unpaid_ = any ? unpaidVouchers(c, TEKSICNO_, MUKNO_, true, at) : QList<UnpaidVoucherRow>{};
    // The year box limits the collections and their total; the unpaid list, the open total and the
    // amount of the day are read without it.
    collections_ = any ? taxpayerCollections(c, TEKSICNO_, MUKNO_, year(), true) : QList<CollectionRow>{};
    // Kept in a member because EkleClick decides by it whether a collection may be started.
    openTotal_ = any ? openAccrualTotal(c, TEKSICNO_, MUKNO_) : Money();
    const Money collected = any ? collectedTotal(c, TEKSICNO_, MUKNO_, year()) : Money();
    const Money today = any ? collectedOn(c, TEKSICNO_, MUKNO_, at.date()) : Money();

    const bool list1 = view_ == CollectionView::List1;
    DBGrid2->setRowCount(int(unpaid_.size()));
    for (int i = 0; i < unpaid_.size(); ++i) {
        const UnpaidVoucherRow& r = unpaid_[i];
        QList<QTableWidgetItem*> cells{collectionCell(QString::number(r.THKFISNO)), collectionCell(gridDateText(r.TARIH)), collectionCell(r.ACIK),
                                       collectionCell(r.TUT.toDisplay(), true), collectionCell(r.DUR)};
        // Puts the sixth cell in front for List1, to match the headings set in the constructor.
        if (list1) cells.prepend(collectionCell(r.THSDUR));
        // setItem hands the item over to the table, which deletes the one it replaces; nothing has
        // to be freed here.
        for (int col = 0; col < cells.size(); ++col) DBGrid2->setItem(i, col, cells[col]);
    }
    DBGrid3->setRowCount(int(collections_.size()));
    for (int i = 0; i < collections_.size(); ++i) {
        const CollectionRow& r = collections_[i];
        const QList<QTableWidgetItem*> cells{collectionCell(QString::number(r.THSFISNO)),
                                             collectionCell(list1 ? listPaymentTypeText(r.ODTUR) : r.ODTUR),
                                             collectionCell(QString::number(r.MAKNO)), collectionCell(gridDateText(r.TARIH)), collectionCell(r.ACIK),
                                             collectionCell(r.TUTAR.toDisplay(), true)};
        for (int col = 0; col < cells.size(); ++col) DBGrid3->setItem(i, col, cells[col]);
    }
    // Selects the first collection, so the change and undo commands have a row to work on; a row
    // chosen before the reread is not kept.
    if (!collections_.isEmpty()) DBGrid3->setCurrentCell(0, 0);
    STTHK->setText(openTotal_.toDisplay());
    STTHS->setText(collected.toDisplay());
    // The day's collected amount is shown when it is above zero; otherwise the label is blank and
    // not a zero.
    Label1->setText(today > Money() ? today.toDisplay() : QString());
}

void CollectionPanelsWindow::EkleClick()
{
    // Nothing happens, and nothing is said, for a taxpayer without open accruals.
    if (!mayStartCollection(TEKSICNO_, openTotal_)) return;
    // The returned number is not used, because these panels are read again for the taxpayer and
    // not positioned on a voucher.
    openCollectionScreen(CollectionMode::New, TEKSICNO_, MUKNO_, 0);
    afterChild();
}

void CollectionPanelsWindow::DegistirClick()
{
    if (TEKSICNO_ <= 0) return;
    const int row = currentCollectionRow();
    // The row is checked against the list itself, which also covers -1 for an empty grid.
    if (row < 0 || row >= collections_.size()) return;
    const CollectionRow& r = collections_[row];
    const ChangeResult done = openForChange(view_, TEKSICNO_, MUKNO_, r.THSFISNO, r.THSTUR, r.VEZ);
    // The reference r points into collections_, which a reread replaces, so it must not be used
    // after afterChild.
    if (done.route == ChangeRoute::CollectionScreen || done.route == ChangeRoute::Detail) afterChild();
}

// The common path of deletion and receipt cancel: the same checks, the same request, then one of
// two calls. The taxpayer's numbers come from the window, unlike in the day list, where the row
// carries them.
void CollectionPanelsWindow::runUndo(bool cancel)
{
    if (TEKSICNO_ <= 0) return;
    const int row = currentCollectionRow();
    if (row < 0 || row >= collections_.size()) return;
    const CollectionRow& r = collections_[row];
    UndoRequest u =
        undoRequestOf(r, TEKSICNO_, MUKNO_, view_ == CollectionView::List1 ? UndoPlace::List1 : UndoPlace::List2);
    bool reread = false;
    if (cancel) {
        const UndoOutcome done = cancelReceipt(dm_.main(), settings_, u, now());
        reread = done == UndoOutcome::Done || done == UndoOutcome::Failed;
    } else {
        const UndoOutcome done = deleteCollection(dm_.main(), settings_, u, now()).outcome;
        // Both a done and a failed attempt read the panels again; with other outcomes the grids
        // and the selected row stay.
        reread = done == UndoOutcome::Done || done == UndoOutcome::Failed;
    }
    if (reread) SORGUDET();
}

void CollectionPanelsWindow::SilClick()
{
    runUndo(false);
}

void CollectionPanelsWindow::MakbuzIptalClick()
{
    runUndo(true);
}

// Leaves the collection views as a whole, while SwitchClick names the view to go to next; both
// then close this window.
void CollectionPanelsWindow::CikisClick()
{
    leaveCollectionViews(settings_);
    closeFromButton(false);
}

void CollectionPanelsWindow::SwitchClick(const QString& target)
{
    switchCollectionView(settings_, target);
    closeFromButton(false);
}

// --- the taxpayer pages ---

TaxpayerPageModel::TaxpayerPageModel(std::function<db::Connection&()> desk, QObject* parent)
    : QAbstractTableModel(parent), desk_(std::move(desk))
{
}

// Starts the list anew, from the top or from a given taxpayer, and takes a new snapshot for it.
// After a failure the model is empty, offers no further pages, and the error goes to the caller.
void TaxpayerPageModel::restart(accruals::TaxpayerOrder order, const std::optional<accruals::TaxpayerListRow>& from)
{
    beginResetModel();
    order_ = order;
    rows_.clear();
    more_ = false;
    try {
        db::Connection& snapshot = snapshot_.take(desk_());
        // The last argument makes the page begin with the given row itself; a continuing page in
        // fetchMore begins after its key.
        rows_ = accruals::taxpayerPageAfter(snapshot, order_, from ? std::optional(pageKey(*from)) : std::nullopt, pageRows_,
                                            from.has_value());
        // A full page suggests that more follow. Example: with pages of 100, a list of exactly 200
        // leads to a third read that returns nothing, and fetchMore then clears the mark.
        more_ = rows_.size() == pageRows_;
    } catch (...) {
        snapshot_.release();
        rows_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

// Counts the rows read so far, so the scroll bar grows as pages arrive, unlike the day list with
// its full count.
int TaxpayerPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int TaxpayerPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TaxpayerPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rows_.size()) return {};
    const accruals::TaxpayerListRow& r = rows_[index.row()];
    switch (index.column()) {
    case 0: return QString::number(r.MUKNO);
    case 1: return QString::number(r.TEKSICNO);
    // The name is put together from the kind of registration, the person's names and the
    // institution, since an institution has its name in KURUM.
    case 2: return payerName(r.SICILTUR, r.ADI, r.SOYADI, r.KURUM);
    }
    return {};
}

QVariant TaxpayerPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QStringList heads{QStringLiteral("Mükellef.No"), QStringLiteral("Sicil No"), QStringLiteral("Adı ve Soyadı")};
    return section >= 0 && section < heads.size() ? QVariant(heads[section]) : QVariant();
}

// The last row is the key of the next page, so an empty list cannot go on. Neither can one without
// its snapshot, as a page read elsewhere might skip or repeat taxpayers.
bool TaxpayerPageModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_ && !rows_.isEmpty() && snapshot_.connection();
}

void TaxpayerPageModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    QList<accruals::TaxpayerListRow> page;
    try {
        // Read before beginInsertRows, so a failing read leaves no insertion half announced to the
        // view.
        page = accruals::taxpayerPageAfter(*snapshot_.connection(), order_, pageKey(rows_.last()), pageRows_);
    } catch (const std::exception& e) {
        // Called by the view while it lays out: the list ends here, and the failure is said once
        // the layout is over, so the list is not taken for read to its end.
        more_ = false;
        // The text is copied because the exception is gone when the queued call runs. With the
        // model as context, Qt drops the call if the model is destroyed first.
        const QString text = QString::fromUtf8(e.what());
        QMetaObject::invokeMethod(this, [text] { shell::showUnexpectedError(text); }, Qt::QueuedConnection);
        return;
    }
    more_ = page.size() == pageRows_;
    // An empty page must not reach beginInsertRows, whose last row would then lie before its
    // first.
    if (page.isEmpty()) return;
    beginInsertRows(QModelIndex(), int(rows_.size()), int(rows_.size() + page.size() - 1));
    rows_ << page;
    endInsertRows();
}

// --- TFRMTHSLST1 ---

TFRMTHSLST1::TFRMTHSLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : CollectionPanelsWindow(dm, settings, CollectionView::List1, parent)
{
    // The base constructor has already built the right side and the buttons; this one fills the
    // left column and adds the search.
    setObjectName(QStringLiteral("TFRMTHSLST1"));
    auto* sort = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* sl = new QHBoxLayout(sort);
    auto* group = new QButtonGroup(this);
    RBMukNo = new QRadioButton(QStringLiteral("MükellefNo"), sort);
    RBSicilNo = new QRadioButton(QStringLiteral("Sicil No"), sort);
    RBAdSoyad = new QRadioButton(QStringLiteral("Adı,Soyadı"), sort);
    for (QRadioButton* b : {RBMukNo, RBSicilNo, RBAdSoyad}) {
        group->addButton(b);
        sl->addWidget(b);
    }
    // Set before the group is connected, and setChecked sends no buttonClicked anyway, so nothing
    // is read while the window is built.
    RBMukNo->setChecked(true);
    SpeedButton1 = new QPushButton(this);
    SpeedButton2 = new QPushButton(this);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    for (QPushButton* b : {SpeedButton1, SpeedButton2}) {
        b->setAutoDefault(false);
        sl->addWidget(b);
    }
    leftColumn()->addWidget(sort);
    leftColumn()->addWidget(new QLabel(QStringLiteral("MÜKELLEF  LİSTESİ"), this));
    model_ = new TaxpayerPageModel([this]() -> db::Connection& { return dm_.main(); }, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(model_);
    shell::setUpListGrid(DBGrid1);
    leftColumn()->addWidget(DBGrid1, 1);
    auto* boxes = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    boxes->addWidget(new QLabel(QStringLiteral("Mükellef No"), this));
    boxes->addWidget(Edit1);
    boxes->addWidget(new QLabel(QStringLiteral("Sicil No"), this));
    boxes->addWidget(Edit2);
    leftColumn()->addLayout(boxes);
    auto* person = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* pg = new QGridLayout(person);
    int row = 0;
    // Adds one caption and value line and moves on to the next grid row; the label member is
    // passed by reference and set here.
    auto personRow = [&](const QString& caption, QLabel*& label) {
        pg->addWidget(new QLabel(caption, person), row, 0);
        label = new QLabel(person);
        pg->addWidget(label, row++, 1);
    };
    personRow(QStringLiteral(" Mesleği"), LMESLEK);
    personRow(QStringLiteral(" Baba Adı"), LBABA);
    personRow(QStringLiteral(" D.Yeri / Tarihi"), LDYTAR);
    personRow(QStringLiteral(" Adresi"), LADRES);
    personRow(QStringLiteral(" Durumu"), LDURUM);
    personRow(QStringLiteral(" Cinsiyeti"), LCINS);
    leftColumn()->addWidget(person);

    bindCommand(shell::Command::Search, SBARA, [this] { AraClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SwitchClick(QStringLiteral("2")); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SwitchClick(QStringLiteral("0")); }); });
    // setModel gives the view a new selection model, so this connection has to come after it and
    // be made again if the model is ever exchanged.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { shell::runGuarded([this] { currentChanged(); }); });
    connect(group, &QButtonGroup::buttonClicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    for (auto [box, kind] : {std::pair{Edit1, accruals::LookupKind::TaxpayerNo}, std::pair{Edit2, accruals::LookupKind::RegistryNo}}) {
        connect(box, &QLineEdit::returnPressed, this, [this, box, kind] {
            if (!box->text().trimmed().isEmpty()) shell::runGuarded([this, box, kind] { Lookup(kind, box->text()); });
        });
        connect(box, &QLineEdit::editingFinished, box, [box] {
            // editingFinished also comes on Enter, while the box still has the focus; the typed
            // number is then kept and cleared when the focus moves away.
            if (!box->hasFocus()) box->clear();
        });
    }
}

void TFRMTHSLST1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Restoring a minimised window also sends a show event, a spontaneous one, which must not
    // restart the list.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHSLST1::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // Minimising keeps the model as it is; hiding by the program calls letGo. The next show by the
    // program restarts the list through FormActivate.
    if (!event->spontaneous()) model_->letGo();
}

// The year is filled before the details are read, since SORGUDET asks year(). With refresh_ off,
// SORGULA just stores the first taxpayer, and the details are read once by the call that follows.
void TFRMTHSLST1::FormActivate()
{
    fillYearBox();
    refresh_ = false;
    SORGULA();
    refresh_ = true;
    SORGUDET();
    HAKVER();
    Edit1->setFocus();
}

// "MükellefNo" is the default when neither of the other two buttons is checked.
accruals::TaxpayerOrder TFRMTHSLST1::order() const
{
    if (RBSicilNo->isChecked()) return accruals::TaxpayerOrder::RegistryNo;
    if (RBAdSoyad->isChecked()) return accruals::TaxpayerOrder::Name;
    return accruals::TaxpayerOrder::TaxpayerNo;
}

void TFRMTHSLST1::SORGULA()
{
    // The flag is put aside, because setCurrentIndex signals currentChanged, which would read the
    // details once before the call at the end does.
    const bool refresh = refresh_;
    refresh_ = false;
    model_->restart(order());
    if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(0, 0));
    refresh_ = refresh;
    // Called directly since a model reset clears the current index without a signal; for an empty
    // list this is what sets the taxpayer to none.
    currentChanged();
}

int TFRMTHSLST1::currentTaxpayerRow() const
{
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
}

// Reads further pages until the row is held or no more can be fetched. A row still beyond the end
// leaves the selection unchanged.
void TFRMTHSLST1::setCurrentTaxpayerRow(int index)
{
    while (index >= model_->rowCount() && model_->canFetchMore(QModelIndex())) model_->fetchMore(QModelIndex());
    if (index >= 0 && index < model_->rowCount()) DBGrid1->setCurrentIndex(model_->index(index, 0));
}

// Brings the stored taxpayer in line with the current row at once, but reads the details just when
// refresh_ is on. A missing row stores zeros, which empties the panels.
void TFRMTHSLST1::currentChanged()
{
    const int row = currentTaxpayerRow();
    const auto& rows = model_->rows();
    if (row < 0 || row >= rows.size()) setTaxpayer(0, 0);
    else setTaxpayer(rows[row].TEKSICNO, rows[row].MUKNO);
    if (refresh_) SORGUDET();
}

// Selects the taxpayer among the rows held or, failing that, restarts the list at it. After such a
// restart the taxpayers sorted before it are not in the list until SORGULA starts from the top
// again.
bool TFRMTHSLST1::positionOn(const accruals::ShownTaxpayer& t)
{
    const auto& rows = model_->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].MUKNO == t.MUKNO) {
            DBGrid1->setCurrentIndex(model_->index(i, 0));
            return true;
        }
    }
    // Not read yet: the list is read again from that taxpayer on, by key.
    accruals::TaxpayerListRow from;
    // The numbers and the names are all filled in, because the order in force decides which of
    // them serve as the key.
    from.MUKNO = t.MUKNO;
    from.TEKSICNO = t.TEKSICNO;
    from.ADI = t.ADI;
    from.SOYADI = t.SOYADI;
    model_->restart(order(), from);
    // A read from a key begins with the next taxpayer when the one sought is not in the list, so
    // the first row has to be compared.
    if (model_->rows().isEmpty() || model_->rows().first().MUKNO != t.MUKNO) return false;
    DBGrid1->setCurrentIndex(model_->index(0, 0));
    return true;
}

void TFRMTHSLST1::Lookup(accruals::LookupKind kind, const QString& typed)
{
    if (!accruals::typedNumber(typed)) {
        shell::showWarning(accruals::kBadNumberMessage);
        return;
    }
    // Off while the selection may move, so that the details are read once, by the currentChanged
    // call at the end.
    refresh_ = false;
    // Nothing found: the grid stays where it was, without a message.
    if (const auto found = accruals::lookupTaxpayer(dm_.main(), kind, typed); found.taxpayer) positionOn(*found.taxpayer);
    refresh_ = true;
    currentChanged();
}

void TFRMTHSLST1::AraClick()
{
    refresh_ = false;
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (pick) {
        // The dialog gives just numbers, but a position in name order needs the names too, so the
        // taxpayer is looked up before positionOn.
        const auto found = accruals::lookupTaxpayer(dm_.main(), accruals::LookupKind::TaxpayerNo, QString::number(pick->first));
        if (!found.taxpayer || !positionOn(*found.taxpayer))
            shell::showInformation(QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil."));
    }
    refresh_ = true;
    currentChanged();
}

void TFRMTHSLST1::afterChild()
{
    // The activation when the collection screen closes, then the details, an empty "Mükellef No"
    // with the focus.
    FormActivate();
    Edit1->clear();
    Edit1->setFocus();
}

// Called by SORGUDET for each taxpayer, and with an empty panel when none is chosen. The birth and
// address texts are put together from several values, so they are left blank when no person was
// found.
void TFRMTHSLST1::showPerson(const PersonPanel& p)
{
    LMESLEK->setText(p.MESLEK);
    LBABA->setText(p.BABA);
    LDYTAR->setText(p.found ? p.birthText() : QString());
    LADRES->setText(p.found ? p.addressText() : QString());
    LDURUM->setText(taxpayerStatusText(p.DURKOD));
    LCINS->setText(sexCodeText(p.CINS));
}

} // namespace collections
