/*
 * Runs a property list window: a panel of filters, a grid fed by the page-wise model, a row count,
 * and printing and export. A changed filter stores its code and then calls filterChanged(), which
 * leads to SORGULA() when the screen queries at once; otherwise the button or Enter does.
 * SORGULA() starts the model and then a count on a thread of its own, whose result comes back as a
 * queued call and is matched by generation number. Printing and export read the rows anew from the
 * database instead of taking them from the grid.
 */
#include "property/property_list_screen.h"

#include "platform/db/connection.h"
#include "platform/report/page_spool.h"
#include "platform/report/page_stream.h"
#include "platform/report/print_dialogs.h"
#include "property/property_list_exports.h"
#include "shell/excaktar.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <limits>

namespace property {

namespace {

// Enter in the taxpayer-number box queries; everything else is the box's own.
class EnterQueries : public QObject {
public:
    EnterQueries(QObject* parent, std::function<void()> query) : QObject(parent), query_(std::move(query)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true ends the key here, so Enter neither reaches the box nor goes on
                // to its parent window.
                query_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> query_;
};

} // namespace

// --- filters ---

void CodeFilter::fill(db::Connection& connection, int MKOD)
{
    // Refilling changes the combo's index; with its signals blocked that starts neither a pick nor
    // a query. Row 0 is "TÜMÜ", which stands for no code.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QStringLiteral("TÜMÜ"));
    combo->addItems(codeTableNames(connection, table, MKOD));
    combo->setCurrentIndex(0);
    combo->setEnabled(true);
    code.reset();
}

void CodeFilter::clear()
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->setEnabled(false);
    code.reset();
}

void CodeFilter::pick(db::Connection& connection, int MKOD)
{
    // Index 0 is "TÜMÜ" and -1 an emptied combo; both leave the code unset, so there is no filter.
    // A name that no row carries gives code 0 instead, which still filters.
    if (combo->currentIndex() <= 0) code.reset();
    else code = codeOfName(connection, table, combo->currentText(), MKOD);
}

QString chosenLetter(const QComboBox* combo)
{
    return combo->currentIndex() <= 0 ? QString() : combo->currentText().left(1);
}

// --- the screen ---

struct PropertyListScreen::CountGuard {
    // The screen and its count thread share the guard by shared_ptr, so the mutex outlives
    // whichever of them ends first. The thread reads the pointer, and the destructor clears it,
    // under the mutex; null means the result has nowhere to go.
    QMutex mutex;
    PropertyListScreen* screen = nullptr;
};

PropertyListScreen::PropertyListScreen(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : ReportListWindow(dm, [settings] { return shell::ListSettings(settings()); }, parent),
      settings_(std::move(settings)), countGuard_(std::make_shared<CountGuard>())
{
    countGuard_->screen = this;
    resize(1100, 680);
    layout_ = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    FilterPanel = new QGroupBox(this);
    filters_ = new QGridLayout(FilterPanel);
    top->addWidget(FilterPanel, 1);
    SBISLEM = new QToolButton(this);
    SBISLEM->setObjectName(QStringLiteral("SBISLEM"));
    SBISLEM->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SBISLEM->setIconSize(QSize(32, 32));
    top->addWidget(SBISLEM, 0, Qt::AlignTop);
    layout_->addLayout(top);

    model_ = new PropertyListModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(model_);
    shell::setUpListGrid(DBGrid1);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    layout_->addWidget(DBGrid1, 1);

    buttons_ = new QHBoxLayout;
    buttons_->addWidget(new QLabel(QStringLiteral("Zerpa Sayısı"), this));
    STSAY = new QLabel(this);
    STSAY->setObjectName(QStringLiteral("STSAY"));
    STSAY->setMinimumWidth(90);
    STSAY->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    STSAY->setFrameShape(QFrame::StyledPanel);
    buttons_->addWidget(STSAY);
    buttons_->addStretch();
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setAutoDefault(false);
    buttons_->addWidget(BtnCikis);
    layout_->addLayout(buttons_);

    bindCommand(shell::Command::Exit, BtnCikis, [this] {
        model_->clear();
        closeFromButton(false);
    });
    connect(SBISLEM, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
}

db::Connection& PropertyListScreen::connection()
{
    return dm_.main();
}

void PropertyListScreen::whenShown()
{
    // Shown again while its own report is on the screen: the list stays as it is.
    if (*settings().PrintingInProgress) return;
    {
        // setUp() may fill combos, and the filter handlers return while filling_ is set. Done
        // lowers it before SORGULA() below, and on an exception too; otherwise a failed set-up
        // would leave the filters without effect.
        filling_ = true;
        struct Done {
            bool& f;
            ~Done() { f = false; }
        } done{filling_};
        setUp();
    }
    SBISLEM->setVisible(!queriesAtOnce());
    if (queriesAtOnce()) SORGULA();
}

bool PropertyListScreen::queriesAtOnce() const
{
    return !followsRsor() || listsAtOnce();
}

void PropertyListScreen::filterChanged()
{
    if (filling_ || !queriesAtOnce()) return;
    shell::runGuarded([this] { SORGULA(); });
}

void PropertyListScreen::SORGULA()
{
    // The statement is built first, so if that raises, the old list and its count stay. Raising
    // countGeneration_ before the read makes a count still under way stale. If the read fails,
    // countDone_ is levelled with it, so that waitForCount() does not wait for a count that was
    // not started.
    const ListStatement s = statement();
    ++queries_;
    ++countGeneration_;
    STSAY->clear();
    try {
        model_->run(connection(), s);
    } catch (...) {
        model_->clear();
        countDone_ = countGeneration_;
        throw;
    }
    setCurrentRow(model_->rowCount() > 0 ? 0 : -1);
    startCount(s);
}

void PropertyListScreen::startCount(const ListStatement& statement)
{
    // One count at a time: while one runs, only the last query's waits for its turn, so quick
    // changes of the filters do not pile up counts of the whole register.
    if (countRunning_) {
        pendingCount_ = std::make_unique<std::pair<ListStatement, quint64>>(statement, countGeneration_);
        return;
    }
    for (std::thread& t : counters_)
        if (t.joinable()) t.join();   // finished: it posted its result before it ended
    counters_.clear();
    countRunning_ = true;
    // The thread works on copies and opens its own connection, as a Qt SQL connection may be used
    // only in the thread that made it. It reaches the screen through the guard alone, since the
    // screen may be closing meanwhile.
    const quint64 generation = countGeneration_;
    const db::ConnectionParams params = connection().params();
    std::shared_ptr<CountGuard> guard = countGuard_;
    counters_.emplace_back([guard, params, statement, generation] {
        qint64 n = 0;
        QString error;
        try {
            db::Connection own(params);
            own.open();
            n = statement.count(own);
            own.close();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        const QMutexLocker lock(&guard->mutex);
        if (PropertyListScreen* screen = guard->screen)
            QMetaObject::invokeMethod(
                screen, [screen, generation, n, error] { screen->countArrived(generation, n, error); },
                Qt::QueuedConnection);
    });
}

void PropertyListScreen::countArrived(quint64 generation, qint64 count, const QString& error)
{
    // Say query 5 is being counted when 6 and 7 follow: 7 replaces 6 in pendingCount_, and when 5
    // arrives, the count of 7 starts and the number of 5 is dropped. If query 8 has failed by
    // then, the generation is 8 and the waiting 7 is not started either.
    countRunning_ = false;
    if (pendingCount_) {
        const std::unique_ptr<std::pair<ListStatement, quint64>> next = std::move(pendingCount_);
        if (next->second == countGeneration_) startCount(next->first);
    }
    // A count of an earlier query is not this list's.
    if (generation != countGeneration_) return;
    countDone_ = generation;
    if (!error.isEmpty()) {
        STSAY->clear();
        shell::showUnexpectedError(error);
        return;
    }
    STSAY->setText(countText(count));
}

bool PropertyListScreen::waitForCount(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The result comes as a queued call on this thread, so events must be processed while waiting;
    // a plain sleep would not let countDone_ change. Other handlers can run here too, and a new
    // query among them moves the generation waited for.
    while (countDone_ != countGeneration_) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

PropertyListScreen::~PropertyListScreen()
{
    {
        // Clearing the pointer under the lock leaves a thread two cases: it has posted already,
        // and Qt drops the call together with the screen, or it finds null. The lock ends before
        // the join, since a thread waiting for the mutex could otherwise never finish.
        const QMutexLocker lock(&countGuard_->mutex);
        countGuard_->screen = nullptr;
    }
    // A count still running ends before its connection's library goes away with the program.
    for (std::thread& t : counters_)
        if (t.joinable()) t.join();
}

int PropertyListScreen::listedRows() const
{
    return model_->rowCount();
}

QString PropertyListScreen::countLabel() const
{
    return STSAY->text();
}

int PropertyListScreen::currentRow() const
{
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
}

void PropertyListScreen::setCurrentRow(int row)
{
    if (row < 0 || row >= model_->rowCount()) {
        DBGrid1->setCurrentIndex({});
        DBGrid1->clearSelection();
    } else {
        DBGrid1->setCurrentIndex(model_->index(row, 0));
        DBGrid1->selectRow(row);
    }
}

void PropertyListScreen::setColumns(QList<PropertyListModel::Column> columns)
{
    model_->setColumns(std::move(columns));
}

void PropertyListScreen::setRowCompleter(std::function<void(ListRow&)> completer)
{
    model_->setRowCompleter(std::move(completer));
}

// --- the filter panel ---

void PropertyListScreen::addFilter(const QString& caption, QWidget* field)
{
    // Four filters a row, each its caption over its field.
    const int row = (filterCount_ / 4) * 2;
    // Each filter takes two grid rows: the sixth, with filterCount_ at 5, gets its caption at row
    // 2, column 1 and its field at row 3. An empty caption leaves its cell free, so the fields
    // stay in line.
    const int column = filterCount_ % 4;
    if (!caption.isEmpty()) filters_->addWidget(new QLabel(caption, FilterPanel), row, column);
    filters_->addWidget(field, row + 1, column);
    ++filterCount_;
}

QComboBox* PropertyListScreen::addCombo(const QString& caption, const QStringList& items)
{
    auto* combo = new QComboBox(FilterPanel);
    combo->addItems(items);
    addFilter(caption, combo);
    return combo;
}

CodeFilter PropertyListScreen::addCodeFilter(const QString& caption, CodeTable table)
{
    return CodeFilter(addCombo(caption), table);
}

void PropertyListScreen::pickOnChange(std::initializer_list<CodeFilter*> filters)
{
    // The handler keeps the pointer, so the CodeFilter must stay at its address as long as the
    // combo can signal; a temporary from addCodeFilter() will not do. The code is picked before
    // filterChanged(), because the query may run at once.
    for (CodeFilter* f : filters)
        connect(f->combo, &QComboBox::currentIndexChanged, this, [this, f] {
            if (filling_) return;
            shell::runGuarded([this, f] { f->pick(connection()); });
            filterChanged();
        });
}

void PropertyListScreen::changeOnIndex(std::initializer_list<QComboBox*> combos)
{
    for (QComboBox* c : combos) connect(c, &QComboBox::currentIndexChanged, this, [this] { filterChanged(); });
}

QButtonGroup* PropertyListScreen::addSortChoice(const QStringList& captions, int columns)
{
    auto* box = new QGroupBox(QStringLiteral("Sıralama"), FilterPanel);
    auto* grid = new QGridLayout(box);
    sort_ = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], box);
        // The button's id is the caption's index, which sortIndex() returns, so reordering the
        // captions changes what a choice means. The list must not be empty, as button 0 is checked
        // below without a test. With 2 columns the third caption lands in row 1, column 0.
        sort_->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    sort_->button(0)->setChecked(true);
    addFilter(QString(), box);
    connect(sort_, &QButtonGroup::idClicked, this, [this] { filterChanged(); });
    return sort_;
}

int PropertyListScreen::sortIndex() const
{
    return sort_ ? std::max(0, sort_->checkedId()) : 0;
}

QLineEdit* PropertyListScreen::addTaxpayerNumberBox()
{
    auto* edit = new QLineEdit(FilterPanel);
    edit->setObjectName(QStringLiteral("Edit1"));
    // A taxpayer number: digits only, no more than the column holds.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    // The event filter belongs to the box and goes with it. Enter queries whatever queriesAtOnce()
    // says; typing is not connected to a query here.
    edit->installEventFilter(new EnterQueries(edit, [this] { shell::runGuarded([this] { SORGULA(); }); }));
    addFilter(QStringLiteral("Mükellef No"), edit);
    return edit;
}

void PropertyListScreen::addPlaceFilters()
{
    neighbourhood_ = addCodeFilter(QStringLiteral("Mahalle Adı"), CodeTable::Neighbourhood);
    street_ = addCodeFilter(QStringLiteral("Cadde/Sokak"), CodeTable::Street);
    connect(neighbourhood_.combo, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        shell::runGuarded([this] {
            // The pick must come first, since the streets are read by the code it sets. fill() and
            // clear() block the street combo's signals, so a change of neighbourhood brings one
            // query, not two.
            neighbourhood_.pick(connection());
            // The streets follow the neighbourhood; "TÜMÜ" takes the street filter away.
            if (neighbourhood_.code) street_.fill(connection(), *neighbourhood_.code);
            else street_.clear();
        });
        filterChanged();
    });
    connect(street_.combo, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        shell::runGuarded([this] { street_.pick(connection(), neighbourhood_.code.value_or(0)); });
        filterChanged();
    });
}

void PropertyListScreen::fillPlaceFilters()
{
    neighbourhood_.fill(connection());
    street_.clear();
}

// --- print and export ---

void PropertyListScreen::addPrintButton(const QString& caption, std::function<void()> print)
{
    BtnYazdir = new QPushButton(caption, this);
    BtnYazdir->setAutoDefault(false);
    // Goes in before the last item, which is the exit button, so print and export buttons stand in
    // the order they were added.
    buttons_->insertWidget(buttons_->count() - 1, BtnYazdir);
    bindCommand(shell::Command::Print, BtnYazdir, std::move(print));
}

void PropertyListScreen::addExportButton(const QString& caption, const QString& exportTitle)
{
    exportTitle_ = exportTitle;
    BtnExcel = new QPushButton(caption, this);
    BtnExcel->setObjectName(QStringLiteral("SpeedButton2"));
    BtnExcel->setAutoDefault(false);
    buttons_->insertWidget(buttons_->count() - 1, BtnExcel);
    connect(BtnExcel, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { exportGrid(); }); });
}

void PropertyListScreen::printWith(const std::function<report::PageModel()>& render)
{
    const report::PageModel pages = render();
    // Kept in scope until the preview or print returns. whenShown() looks at PrintingInProgress
    // and leaves the list alone when the window comes back meanwhile.
    const auto flag = printing(shell::PrintingFlag::After::Lowered);
    report::previewOrPrint(pages, previewLetter());
}

void PropertyListScreen::printList(const PrintedList& list, const ListStatement& statement,
                                   const std::function<void(ListRow&)>& complete)
{
    // Either way the printer is set up before the first row is read, and the pages are made a
    // page at a time as the rows are read: straight onto the printer, or into the preview's
    // spool on disk, which the preview then pages through. A stop on the way leaves neither a
    // print run nor a spool behind.
    const bool preview = previewLetter() == QLatin1String("E");
    std::unique_ptr<report::DirectPrint> print;
    std::unique_ptr<report::SpooledPreview> spooled;
    if (preview) {
        spooled = std::make_unique<report::SpooledPreview>(list.layout());
        if (!spooled->setUp()) return;
    } else {
        print = std::make_unique<report::DirectPrint>(list.layout());
        if (!print->setUp()) return;
    }
    std::unique_ptr<QProgressDialog> dialog;
    std::function<bool(qint64)> progress = printProgressHook;
    if (!progress) {
        const QString text = preview ? QStringLiteral("Önizleme hazırlanıyor...") : QStringLiteral("Liste yazdırılıyor...");
        dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Vazgeç"), 0, 0, this);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(500);
        QProgressDialog* p = dialog.get();
        progress = [p, text](qint64 rows) {
            p->setLabelText(QStringLiteral("%1 %2 kayıt").arg(text, countText(rows)));
            // Without this the dialog could neither repaint nor take the click on "Vazgeç" while
            // the rows are read. Returning false is how the cancel is passed on.
            QCoreApplication::processEvents();
            return !p->wasCanceled();
        };
    }
    const auto flag = printing(shell::PrintingFlag::After::Lowered);
    const StreamedList done = streamPrintedList(list, connection(), statement,
                                                preview ? spooled->sink() : print->sink(), complete, progress);
    if (!done.finished) {
        if (preview) spooled->abort();
        else print->abort();
        return;
    }
    // The progress dialog goes away before the preview opens. When the pages were not streamed,
    // done.model is shown or printed in one go; end() follows in both printing cases, while a
    // stopped run has already left through abort().
    dialog.reset();
    if (preview) {
        if (done.streamed) spooled->show();
        else spooled->showWhole(done.model);
        return;
    }
    if (!done.streamed) print->printWhole(done.model);
    print->end();
}

QString PropertyListScreen::exportGrid()
{
    // The list as it stands, read once more from the database in its order: every row, not only
    // those the grid has fetched, and never more than one row in memory.
    const ListStatement s = statement();
    // Declared before the source, whose callback refers to it, so it is destroyed after it. The
    // total comes from a count of its own, apart from the reading of the rows.
    ExportProgressWindow progress(this, s.count(connection()));
    ListTableSource source(connection(), s, model_->columns(), model_->rowCompleter(),
                           [&progress](qint64 done) { progress.set(done); });
    shell::TExcel& e = shell::SpreadsheetExport;
    // SpreadsheetExport is shared, so it is put back to its defaults first; settings of an earlier
    // export would otherwise carry over.
    e = shell::TExcel{};
    e.Klasor = QStringLiteral("ZemoExcel.xls");
    e.Cizgi = true;
    e.Baslik = QString(28, QLatin1Char(' ')) + exportTitle_;
    e.AltBaslik = QStringLiteral("Kurum Adı:") + settings().header.institution;
    return e.ExcAktar(source);
}

// --- progress ---

class ExportProgressWindow::Impl {
public:
    explicit Impl(QWidget* parent) : dialog(parent) {}
    QProgressDialog dialog;
};

ExportProgressWindow::ExportProgressWindow(QWidget* parent, qint64 total) : impl_(new Impl(parent))
{
    QProgressDialog& d = impl_->dialog;
    d.setLabelText(QStringLiteral("Aktarılıyor..."));
    d.setCancelButton(nullptr);
    // Modal to the list, so the bar is painted while the rows are written and nothing else runs.
    d.setWindowModality(Qt::WindowModal);
    d.setMinimumDuration(500);
    // The dialog counts in int, so a total above 2147483647 is capped. set() caps at the same
    // maximum, which also covers more rows being read than were counted.
    d.setRange(0, int(std::min<qint64>(total, std::numeric_limits<int>::max())));
    d.setValue(0);
}

ExportProgressWindow::~ExportProgressWindow()
{
    delete impl_;
}

void ExportProgressWindow::set(qint64 done)
{
    // For a modal dialog Qt's setValue() also processes events, which is what repaints the bar
    // during the export.
    impl_->dialog.setValue(int(std::min<qint64>(done, impl_->dialog.maximum())));
}

} // namespace property
