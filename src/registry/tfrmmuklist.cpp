/*
 * Shows the address list of taxpayers on screen and prints it, both from the filters and the order
 * in the controls. The controls are turned into a filter, the filter into a query, and the query
 * gives the model its keys and a way to fetch rows by key. Changes reach the query directly,
 * through a typing timer or by the button, depending on a setting that is looked up at each event.
 * After a query the cursor is set, which refreshes the telephone label. Printing bypasses the
 * model and runs a query of its own.
 */
#include "registry/tfrmmuklist.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "registry/tqrmuklist.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/list_grids.h"
#include "shell/printing_flag.h"
#include "shell/report_header.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace registry {

namespace {

// How long the typing must pause before the list is read again.
constexpr int kTypingPauseMs = 300;

// Zero becomes an empty cell: 0 gives "", 42 gives "42".
QString number(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

// The widgets are built and filled first and connected last, so nothing done while building can
// start a query.
TFRMMUKLIST::TFRMMUKLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMMUKLIST"));
    setWindowTitle(QStringLiteral("MÜKELLEF LİSTESİ"));
    setScreenRight(kReportsRightCode);
    resize(1000, 620);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* filterBox = new QGroupBox(this);
    auto* form = new QFormLayout(filterBox);
    EdMahalle = new QLineEdit(filterBox);
    EdMahalle->setMaxLength(25);
    form->addRow(QStringLiteral("Mahalle Adı"), EdMahalle);
    EdCadde = new QLineEdit(filterBox);
    EdCadde->setMaxLength(25);
    form->addRow(QStringLiteral("Cadde Adı"), EdCadde);
    top->addWidget(filterBox, 1);
    auto* orderBox = new QGroupBox(QStringLiteral("Filtreleme"), this);
    auto* orderLayout = new QHBoxLayout(orderBox);
    CbSirala = new QComboBox(orderBox);
    // Filling the empty box moves its index from -1 to 0, which emits currentIndexChanged; the
    // handler is connected further down and does not see it.
    CbSirala->addItems(addressListOrderCaptions());
    orderLayout->addWidget(CbSirala);
    top->addWidget(orderBox);
    BtnSorgula = new QToolButton(this);
    BtnSorgula->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    top->addWidget(BtnSorgula, 0, Qt::AlignTop | Qt::AlignRight);
    layout->addLayout(top);

    model_ = new KeyedListModel<AddressListRow>([](const AddressListRow& r) { return r.MUKNO; }, this);
    model_->setColumns({
        {QStringLiteral("Mükellef No"), [](const AddressListRow& r) { return number(r.MUKNO); }, true},
        {QStringLiteral("Sicil No"), [](const AddressListRow& r) { return number(r.TEKSICNO); }, true},
        {QStringLiteral("TC.Kimlik No"), [](const AddressListRow& r) { return r.TCKNO; }, false},
        {QStringLiteral("Adı Ve Soyadı"), [](const AddressListRow& r) { return r.BILGI(); }, false},
        {QStringLiteral("Adres"), [](const AddressListRow& r) { return r.ADRES(); }, false},
    });
    Grid = new QTableView(this);
    Grid->setModel(model_);
    shell::setUpListGrid(Grid);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for all rows, taken from the font: a font height of 16 gives rows of 22
    // pixels.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->setColumnWidth(3, 250);
    Grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Grid, 1);
    LTel = new QLabel(this);
    LTel->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(LTel);

    BtnYazdir = new QPushButton(QStringLiteral("Yazdır (F7)"), this);
    BtnCikis = new QPushButton(QStringLiteral("Çıkış(Esc)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnYazdir);
    buttons->addStretch();
    buttons->addWidget(BtnCikis);
    // In a dialog an auto-default button would react to Enter typed in a filter field.
    for (QPushButton* b : {BtnYazdir, BtnCikis}) b->setAutoDefault(false);
    layout->addLayout(buttons);

    TypingPause = new QTimer(this);
    // Each start() restarts the running timer, so a burst of keys ends in one query: with keys at
    // 0, 200 and 400 ms it runs at about 700 ms.
    TypingPause->setSingleShot(true);
    TypingPause->setInterval(kTypingPauseMs);

    bindCommand(shell::Command::Print, BtnYazdir, [this] { print(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // SORGULA() rethrows what goes wrong, and an exception must not travel out of a slot into Qt's
    // event loop, hence the guard around each handler.
    connect(BtnSorgula, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(TypingPause, &QTimer::timeout, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    for (QLineEdit* edit : {EdMahalle, EdCadde})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (queriesAtOnce()) TypingPause->start();
        });
    // A new order is a single finished choice, so it queries directly without waiting for the
    // timer.
    connect(CbSirala, &QComboBox::currentIndexChanged, this, [this] {
        if (queriesAtOnce()) shell::runGuarded([this] { SORGULA(); });
    });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentChanged(); });
}

void TFRMMUKLIST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

// Compared anew at each call, so a changed setting counts from the next event on; the button's
// visibility follows only at the next activate().
bool TFRMMUKLIST::queriesAtOnce() const
{
    return settings_.registry.RSOR == QLatin1String("A");
}

void TFRMMUKLIST::activate()
{
    // Shown again while its own report is on the screen: the list stays as it is.
    if (settings_.PrintingInProgress) return;
    // A pause left over from before would otherwise run a query after this opening has already
    // settled the list.
    TypingPause->stop();
    BtnSorgula->setVisible(!queriesAtOnce());
    if (queriesAtOnce()) {
        SORGULA();
    } else {
        // The telephone label is refreshed by hand, so that it does not keep the numbers of a row
        // that is gone.
        model_->clear();
        currentChanged();
    }
}

AddressListFilter TFRMMUKLIST::filter() const
{
    AddressListFilter f;
    f.quarter = EdMahalle->text();
    f.street = EdCadde->text();
    // The position in the box is the enum value, so the captions must stand in the order of
    // AddressListOrder. An index of -1 (nothing chosen) counts as 0.
    f.order = static_cast<AddressListOrder>(std::max(0, CbSirala->currentIndex()));
    return f;
}

// The query is copied into the row loader, so rows the model asks for later still belong to the
// filter of this run, even if the fields have been edited since.
void TFRMMUKLIST::SORGULA()
{
    // This run already covers the typed text; a timer left running would repeat it.
    TypingPause->stop();
    const AddressListQuery query(dm_.main().type(), filter());
    shell::TDM* dm = &dm_;
    try {
        model_->run(query.numbers(dm_.main()),
                    [dm, query](const QList<qint64>& keys) { return query.rowsOf(dm->main(), keys); });
    } catch (...) {
        // After a failure the old rows would stand under filters they do not match, so the list
        // and the label are emptied before the error goes on to the caller.
        model_->clear();
        currentChanged();
        throw;
    }
    // The first row becomes current; an empty result gives -1, no row.
    setCurrentRow(model_->rowCount() > 0 ? 0 : -1);
}

void TFRMMUKLIST::runPendingQuery()
{
    if (TypingPause->isActive()) SORGULA();
}

int TFRMMUKLIST::listedRows() const
{
    return model_->rowCount();
}

int TFRMMUKLIST::currentRow() const
{
    return shell::gridRow(Grid);
}

void TFRMMUKLIST::setCurrentRow(int row)
{
    shell::moveGridCursor(Grid, row, shell::GridScroll::Keep);
    // Called directly because a new query may leave the cursor on the same row number, where no
    // row-change signal need come. A second call only sets the same text again.
    currentChanged();
}

void TFRMMUKLIST::currentChanged()
{
    const AddressListRow* r = model_->row(currentRow());
    LTel->setText(r ? r->TEL() : QString());
}

// Reads the rows afresh for the filters as they stand now, so it prints even when nothing has been
// listed, and filters edited since the last query count too.
void TFRMMUKLIST::print()
{
    const AddressListQuery query(dm_.main().type(), filter());
    const TQRMUKLIST layout(shell::reportHeader(settings_, QDate::currentDate()));
    const report::PageModel pages = layout.render(query.all(dm_.main()));
    // Stays in scope until the preview or print call returns; activate() checks the same setting
    // and leaves the list alone if the screen is shown again meanwhile.
    shell::PrintingFlag printing(settings_.PrintingInProgress, shell::PrintingFlag::After::Lowered);
    report::previewOrPrint(pages, settings_.ETANIM.ONIZ, report::PrinterSetUp::First);
}

} // namespace registry
