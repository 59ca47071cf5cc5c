#include "property/tfrmsatlst.h"

#include <QDebug>

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/engine_words.h"
#include "property/sales_screens.h"
#include "property/sale_detail_panels.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <algorithm>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace property {

TFRMSATLST::TFRMSATLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMSATLST"));
    setWindowTitle(QStringLiteral("SATIŞ LİSTESİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kSalesRightCode);
    resize(1000, 600);
    // The month of the day the program started, kept for the life of the window.
    startMonth_ = settings.CurrentMonth >= 1 && settings.CurrentMonth <= 12 ? settings.CurrentMonth
                                                                           : QDate::currentDate().month();
    auto* layout = new QVBoxLayout(this);

    layout->addLayout(buildChoices());
    LBaslik = new QLabel(QStringLiteral("SATIŞ ve KAPATMA  LİSTESİ"), this);
    LBaslik->setAlignment(Qt::AlignCenter);
    layout->addWidget(LBaslik);
    layout->addWidget(buildGrid(), 1);
    layout->addLayout(buildButtonRow());
    buildSaleMenu();
    connectCommands();
}

// "Sıralama" (the first order chosen) and "Filtre Özellikleri" (the month and the kind).
QHBoxLayout* TFRMSATLST::buildChoices()
{
    auto* top = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QHBoxLayout(orderBox);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList orders = {QStringLiteral("Satış Fiş No"), QStringLiteral("Satıcı Mük. No"),
                                QStringLiteral("Alıcı Mük. No")};
    for (int i = 0; i < orders.size(); ++i) {
        auto* b = new QRadioButton(orders[i], orderBox);
        RadioGroup1->addButton(b, i);
        orderLayout->addWidget(b);
    }
    RadioGroup1->button(0)->setChecked(true);
    top->addWidget(orderBox);
    auto* filterBox = new QGroupBox(QStringLiteral("Filtre Özellikleri"), this);
    auto* filterLayout = new QHBoxLayout(filterBox);
    filterLayout->addWidget(new QLabel(QStringLiteral("İlgili Ay"), filterBox));
    ComboBox1 = new QComboBox(filterBox);
    ComboBox1->addItems({QStringLiteral("Tümü"), QStringLiteral("Ocak"), QStringLiteral("Şubat"), QStringLiteral("Mart"),
                         QStringLiteral("Nisan"), QStringLiteral("Mayıs"), QStringLiteral("Haziran"),
                         QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                         QStringLiteral("Ekim"), QStringLiteral("Kasım"), QStringLiteral("Aralık")});
    filterLayout->addWidget(ComboBox1);
    filterLayout->addWidget(new QLabel(QStringLiteral("İşlem Türü"), filterBox));
    ComboBox2 = new QComboBox(filterBox);
    ComboBox2->addItem(QStringLiteral("Tümü"), QString());
    for (SaleKind k : saleKinds(true)) ComboBox2->addItem(saleKindText(k), saleKindLetter(k));
    filterLayout->addWidget(ComboBox2);
    top->addWidget(filterBox, 1);
    return top;
}

// The list of sales, a whole line chosen at a time, read only.
QTableWidget* TFRMSATLST::buildGrid()
{
    DBGrid1 = new QTableWidget(0, 8, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Türü"), QStringLiteral("Fiş No"), QStringLiteral("Fiş Tarihi"),
                                        QStringLiteral("Sayı"), QStringLiteral("S. Mük.No"),
                                        QStringLiteral("Satıcı Adı ve Soyadı"), QStringLiteral("A. Mük. No"),
                                        QStringLiteral("Alıcı Adı ve Soyadı")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(5, 220);
    DBGrid1->setColumnWidth(7, 220);
    return DBGrid1;
}

// "F2-Satış Ekle", "F3-Ara", "F10-Sil" and "ESC-Çıkış" from the left.
QHBoxLayout* TFRMSATLST::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("F2-Satış Ekle"), this);
    BitBtn5 = new QPushButton(QStringLiteral("F3-Ara"), this);
    BitBtn4 = new QPushButton(QStringLiteral("F10-Sil"), this);
    BitBtn6 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    for (QPushButton* b : {BitBtn2, BitBtn5, BitBtn4, BitBtn6}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    return buttons;
}

// The pop-up of "F2-Satış Ekle": a whole sale, or a share sale under the hidden "Hisseli".
void TFRMSATLST::buildSaleMenu()
{
    PopupMenu2 = new QMenu(this);
    am1 = PopupMenu2->addAction(QStringLiteral("Tam"));
    Hisseli = PopupMenu2->addMenu(QStringLiteral("Hisseli"));
    BirdenFazlaHisseye1 = Hisseli->addAction(QStringLiteral("Birden Fazla Alıcı"));
    Hisseli->menuAction()->setVisible(false);
}

// The buttons' commands, the pop-up's entries, the list's requery on a changed choice and its
// paging on a scroll.
void TFRMSATLST::connectCommands()
{
    bindCommand(shell::Command::New, BitBtn2, [this] { BitBtn2Click(); },
                shell::CommandRight{kSalesRightCode, shell::Right::Add});
    bindCommand(shell::Command::Search, BitBtn5, [this] { BitBtn5Click(); });
    bindCommand(shell::Command::Delete, BitBtn4, [this] { BitBtn4Click(); },
                shell::CommandRight{kSalesRightCode, shell::Right::Delete});
    bindCommand(shell::Command::Exit, BitBtn6, [this] { BitBtn6Click(); });
    connect(am1, &QAction::triggered, this, [this] { shell::runGuarded([this] { am1Click(); }); });
    connect(BirdenFazlaHisseye1, &QAction::triggered, this,
            [this] { shell::runGuarded([this] { BirdenFazlaHisseye1Click(); }); });
    const auto requery = [this] {
        if (!loading_) shell::runGuarded([this] { SORGULA(); });
    };
    connect(RadioGroup1, &QButtonGroup::idClicked, this, requery);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, requery);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, requery);
    // The next page when the grid is scrolled to the end of what was read, the page before when
    // it is scrolled to the top of a stretch that starts further down the list.
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!pages_ || scrolling_) return;
        QScrollBar* bar = DBGrid1->verticalScrollBar();
        if (!pages_->atEnd() && value >= bar->maximum()) shell::runGuarded([this] { readMore(); });
        else if (!pages_->atStart() && value <= bar->minimum()) shell::runGuarded([this] { readEarlier(); });
    });
}

void TFRMSATLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMSATLST::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    if (!event->spontaneous()) snapshot_.release();
}

db::Connection& TFRMSATLST::listReader()
{
    db::Connection* held = snapshot_.connection();
    return held ? *held : dm_.main();
}

void TFRMSATLST::FormActivate()
{
    loading_ = true;
    ComboBox1->setCurrentIndex(startMonth_);
    ComboBox2->setCurrentIndex(0);
    loading_ = false;
    // The rights first: a list that cannot be read leaves the buttons as the user's rights set them.
    HAKVER();
    SORGULA();
}

void TFRMSATLST::HAKVER()
{
    shell::applyRights(settings_, kSalesRightCode,
                       {{BitBtn2, shell::Right::Add}, {BitBtn4, shell::Right::Delete}});
}

SalesFilter TFRMSATLST::filter() const
{
    SalesFilter f;
    f.month = ComboBox1->currentIndex();
    f.kind = saleKindFromLetter(ComboBox2->currentData().toString());
    switch (RadioGroup1->checkedId()) {
    case 1: f.order = SalesOrder::Seller; break;
    case 2: f.order = SalesOrder::Buyer; break;
    default: f.order = SalesOrder::SaleNo; break;
    }
    return f;
}

void TFRMSATLST::SORGULA()
{
    lines_.clear();
    DBGrid1->setRowCount(0);
    pages_.emplace(filter(), pageLines);
    try {
        snapshot_.take(dm_.main());
        readMore();
    } catch (...) {
        // The list stays empty and reads nothing further until it is queried anew; the snapshot
        // taken for it is let go, so no transaction stays open on the server behind it. The
        // failure is said by the command that queried (the window's error path).
        snapshot_.release();
        pages_.reset();
        lines_.clear();
        DBGrid1->setRowCount(0);
        throw;
    }
    if (!lines_.isEmpty()) DBGrid1->selectRow(0);
}

bool TFRMSATLST::readMore()
{
    if (!pages_ || pages_->atEnd()) return false;
    const QScopedValueRollback<bool> guard(scrolling_, true);
    return readingOrEnd([this] { return appendLines(pages_->next(listReader())); });
}

bool TFRMSATLST::readingOrEnd(const std::function<bool()>& read)
{
    try {
        return read();
    } catch (...) {
        // The list's snapshot could not give a page or a place (the server ended its attachment):
        // the lines shown stay, the list reads nothing more and lets the snapshot go, and the
        // command or scroll that asked says why, once. The next query, or a seller searched,
        // reads the list anew.
        pages_.reset();
        snapshot_.release();
        throw;
    }
}

void TFRMSATLST::showLine(int row)
{
    const SalesLine& l = lines_[row];
    const QStringList cells = {saleLineKindText(l.ISTUR),
                               QString::number(l.SATFISNO),
                               l.ISLTAR.toString(QStringLiteral("dd.MM.yyyy")),
                               l.YEVNO,
                               QString::number(l.SMUKNO),
                               l.sellerName,
                               QString::number(l.AMUKNO),
                               l.buyerName};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (c == 1 || c == 4 || c == 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(row, c, item);
    }
}

bool TFRMSATLST::appendLines(const QList<SalesLine>& read)
{
    const int first = int(lines_.size());
    lines_ += read;
    DBGrid1->setRowCount(int(lines_.size()));
    for (int i = first; i < lines_.size(); ++i) showLine(i);
    return !read.isEmpty();
}

bool TFRMSATLST::readEarlier()
{
    if (!pages_ || pages_->atStart()) return false;
    const QScopedValueRollback<bool> guard(scrolling_, true);
    QList<SalesLine> read;
    readingOrEnd([&] {
        read = pages_->previous(listReader());
        return true;
    });
    if (read.isEmpty()) return false;
    // The line at the top of the grid stays there: the rows come in above it.
    const int top = std::max(0, DBGrid1->rowAt(0));
    const int count = int(read.size());
    lines_ = read + lines_;
    DBGrid1->model()->insertRows(0, count);
    for (int i = 0; i < count; ++i) showLine(i);
    // The scroll range now, not at the next layout, so the view can go back to its line.
    DBGrid1->doItemsLayout();
    if (top + count < DBGrid1->rowCount())
        DBGrid1->scrollTo(DBGrid1->model()->index(top + count, 0), QAbstractItemView::PositionAtTop);
    return true;
}

int TFRMSATLST::currentLine() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < lines_.size() ? row : -1;
}

int TFRMSATLST::lineAt(const SalesListPages::Place& place, const std::function<bool(const SalesLine&)>& wanted) const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (SalesListPages::compare(pages_->placeOf(lines_[i]), place) == 0 && wanted(lines_[i])) return i;
    return -1;
}

bool TFRMSATLST::locate(const std::optional<SalesListPages::Place>& place,
                        const std::function<bool(const SalesLine&)>& wanted)
{
    if (!place || !pages_) return false;
    db::Connection& connection = listReader();
    int i = lineAt(*place, wanted);
    if (i < 0) {
        const QScopedValueRollback<bool> guard(scrolling_, true);
        // Near after the lines read: read on up to it in one statement. Further away, or before
        // them: the stretch restarts at it, so the grid never holds more than a few pages to
        // show a line anywhere in the list.
        const bool after = !pages_->atEnd() && (lines_.isEmpty() || SalesListPages::compare(*place, pages_->lastPlace()) > 0);
        if (after && pages_->within(connection, *place, 2 * pageLines)) {
            appendLines(pages_->through(connection, *place));
        } else {
            lines_.clear();
            DBGrid1->setRowCount(0);
            pages_->restartAt(*place);
            const QList<SalesLine> before = pages_->previous(connection);
            appendLines(before + pages_->next(connection));
        }
        DBGrid1->doItemsLayout();
        i = lineAt(*place, wanted);
    }
    if (i < 0) return false;
    // Shown in the middle of the grid; a grid then at its end or top reads on as when scrolled.
    DBGrid1->selectRow(i);
    DBGrid1->scrollTo(DBGrid1->model()->index(i, 0), QAbstractItemView::PositionAtCenter);
    return true;
}

bool TFRMSATLST::locateSale(qint64 SATFISNO)
{
    if (!pages_) return false;
    return readingOrEnd([&] {
        return locate(pages_->placeOfSaleInList(listReader(), SATFISNO),
                      [SATFISNO](const SalesLine& l) { return l.SATFISNO == SATFISNO; });
    });
}

bool TFRMSATLST::locateSeller(qint64 SMUKNO)
{
    if (!pages_) return false;
    return readingOrEnd([&] {
        return locate(pages_->placeOfSellerInList(listReader(), SMUKNO),
                      [SMUKNO](const SalesLine& l) { return l.SMUKNO == SMUKNO; });
    });
}

void TFRMSATLST::BitBtn2Click()
{
    PopupMenu2->popup(mapToGlobal(QPoint(BitBtn2->geometry().left(), BitBtn2->geometry().bottom())));
}

void TFRMSATLST::openSale(const QString& windowName)
{
    // The items act only while "F2-Satış Ekle" may.
    if (!commandAvailable(shell::Command::New)) return;
    auto* window = shell::ScreenRegistry::instance().screenAs<SaleDetailForm>(windowName);
    if (!window) return;
    runSalesDialog(*window);
    SORGULA();
    locateSale(window->LastSaleNo);
}

void TFRMSATLST::am1Click()
{
    openSale(QStringLiteral("TFRMSATDET"));
}

void TFRMSATLST::BirdenFazlaHisseye1Click()
{
    openSale(QStringLiteral("TFRMSATDET1"));
}

void TFRMSATLST::BitBtn5Click()
{
    const auto pick = registry::pickTaxpayer(settings_);
    if (!pick) return;
    const qint64 seller = pick->taxpayerNo;
    if (locateSeller(seller)) return;
    // The query's snapshot may predate his sale (saved since, here or at another desk): he is
    // looked for in the list queried anew; when it holds none of his, the grid goes back to the
    // sale it stood on. A list that read no further after a failure is queried anew here too.
    const int row = currentLine();
    const std::optional<qint64> was = row >= 0 ? std::optional(lines_[row].SATFISNO) : std::nullopt;
    SORGULA();
    if (locateSeller(seller)) return;
    if (was) locateSale(*was);
    shell::showWarning(kSellerNotInFilterMessage);
}

void TFRMSATLST::BitBtn4Click()
{
    const int row = currentLine();
    if (row < 0) return;
    const SalesLine line = lines_[row];
    if (!shell::askYesNo(kReversalQuestion)) return;
    try {
        const ReversalOutcome outcome = undoSale(dm_.main(), line, settings_, now());
        if (outcome.problem != ReversalProblem::None) {
            const ReversalNote note = reversalNote(outcome);
            shell::showWarningWithRows(note.text, kLaterChangesTitle, note.rows);
        }
    } catch (const std::exception& e) {
        // Nothing of the reversal stays; the failure is said in Turkish with the database
        // layer's sentence (the engine's words go to the log), and the list shows what is there.
        qWarning().noquote() << QStringLiteral("sale reversal failed: ") + db::engineWords(e);
        shell::showWarning(db::withReason(kReversalFailedMessage, e));
    }
    SORGULA();
}

void TFRMSATLST::BitBtn6Click()
{
    closeFromButton(false);
}

} // namespace property
