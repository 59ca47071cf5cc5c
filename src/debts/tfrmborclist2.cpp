/*
 * Builds the accrued-and-collected list window and feeds its grid in pages from the database. Each
 * showing runs activate(), which refills the profession box, puts both boxes back to their first
 * entry and, when the setting asks for it, queries at once. SORGULA() freezes the boxes into a
 * filter and hands the model a reader, which the model calls for further pages. The filling_ flag
 * keeps the boxes' change signals from querying while activate() is still changing them.
 */
#include "debts/tfrmborclist2.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

namespace {

// Rows asked for in one read. SORGULA() also takes a page shorter than this as the last one, so
// the read and the test must use the same number.
constexpr int kPageRows = 200;

// The grid's columns: a row of the table each.
QList<ListColumn<AccruedCollectedRow>> columns()
{
    using R = AccruedCollectedRow;
    return {
        {QStringLiteral("Mükellef No"), [](const R& r) { return QVariant(r.MUKNO); }},
        {QStringLiteral("Sicil No"), [](const R& r) { return QVariant(r.TEKSICNO); }},
        {QStringLiteral("Adı Ve Soyadı"), [](const R& r) { return QVariant(r.BILGI()); }},
        {QStringLiteral("Baba"), [](const R& r) { return QVariant(r.BABA); }},
        {QStringLiteral("Mesleği"), [](const R& r) { return QVariant(r.MESLEK); }},
        {QStringLiteral("Thk.Tut."), [](const R& r) { return QVariant(listAmount(r.THKTUT)); }, true},
        {QStringLiteral("Tahsil"), [](const R& r) { return QVariant(listAmount(r.TAHSIL)); }, true},
        {QStringLiteral("Bakiye"), [](const R& r) { return QVariant(listAmount(r.KALAN())); }, true},
    };
}

} // namespace

TFRMBORCLIST2::TFRMBORCLIST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMBORCLIST2");
    setWindowTitle(QStringLiteral("BORÇ LİSTESİ - Tahakkuk Tahsilat "));
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    Siralama = addOrderBox(this, filters);
    auto* form = new QFormLayout;
    CbSicilTuru = personTypeBox(this);
    form->addRow(QStringLiteral(" Sicil Türü"), CbSicilTuru);
    CbMeslek = new QComboBox(this);
    form->addRow(QStringLiteral(" MeslekTürü"), CbMeslek);
    filters->addLayout(form, 1);
    SBISLEM = new QPushButton(QStringLiteral("Sorgula"), this);
    SBISLEM->setAutoDefault(false);
    filters->addWidget(SBISLEM);
    layout->addLayout(filters);
    auto* gridBox = new QGroupBox(QStringLiteral("BORÇ LİSTESİ"), this);
    auto* gridLayout = new QVBoxLayout(gridBox);
    Grid = new QTableView(gridBox);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    model_ = new PagedRowsModel<AccruedCollectedRow>(this, columns());
    Grid->setModel(model_);
    gridLayout->addWidget(Grid);
    layout->addWidget(gridBox, 1);
    auto* buttons = new QHBoxLayout;
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnCikis);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Search, SBISLEM, [this] { SORGULA(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // Order and person type need no copy of their own, since filter() reads them from their
    // controls; with the setting off, a change takes effect only at the next press of the button.
    const auto requery = [this] {
        if (!filling_ && autoQuery()) shell::runGuarded([this] { SORGULA(); });
    };
    connect(Siralama, &QButtonGroup::idClicked, this, requery);
    connect(CbSicilTuru, &QComboBox::currentIndexChanged, this, requery);
    connect(CbMeslek, &QComboBox::currentIndexChanged, this, [this, requery](int index) {
        if (filling_) return;
        // filter() reads professionCode_ and not the box, so the code must be stored before
        // requery() runs. Entry 0, "TÜMÜ", and the -1 of an emptied box both give -1.
        professionCode_ = index > 0 ? CbMeslek->currentData().toInt() : -1;
        requery();
    });
}

void TFRMBORCLIST2::keyPressEvent(QKeyEvent* event)
{
    // Only the keys this screen names run commands; the query and the summary have none.
    if (!swallowKey(event, {Qt::Key_F3})) ZForm::keyPressEvent(event);
}

void TFRMBORCLIST2::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

bool TFRMBORCLIST2::autoQuery() const { return settings_.registry.RSOR == QLatin1String("A"); }

void TFRMBORCLIST2::activate()
{
    // clear(), addItem() and setCurrentIndex() can emit currentIndexChanged; without the flag one
    // opening could start several queries and store codes from a half-filled box.
    filling_ = true;
    CbSicilTuru->setCurrentIndex(0);
    CbMeslek->clear();
    CbMeslek->addItem(QStringLiteral("TÜMÜ"), -1);
    db::Query q = dm_.main().prepare(QStringLiteral("SELECT MESLEK, MESKOD FROM MESLEK ORDER BY MESLEK"));
    q.exec();
    while (q.next()) CbMeslek->addItem(q.value(0).toString(), q.value(1).toInt());
    CbMeslek->setCurrentIndex(0);
    professionCode_ = -1;
    filling_ = false;
    // The button is shown only when changes do not query by themselves; then nothing is queried
    // until it is pressed.
    SBISLEM->setVisible(!autoQuery());
    if (autoQuery()) SORGULA();
}

AccruedCollectedFilter TFRMBORCLIST2::filter() const
{
    AccruedCollectedFilter f;
    f.order = orderOf(Siralama);
    f.personType = personTypeOf(CbSicilTuru);
    f.professionCode = professionCode_;
    return f;
}

void TFRMBORCLIST2::SORGULA()
{
    ++queries_;
    // The filter is copied into the reader, so pages fetched later on scrolling still belong to
    // the same list even if the boxes have changed since.
    model_->reset([this, f = filter()](qsizetype loaded, bool& atEnd) {
        const QList<AccruedCollectedRow> page = readAccruedCollected(dm_.main(), f, int(loaded), kPageRows);
        // With 450 rows the pages hold 200, 200 and 50, and the third ends the list; with exactly
        // 400 a third read returns nothing and ends it.
        atEnd = page.size() < kPageRows;
        return page;
    });
}

QList<AccruedCollectedRow> TFRMBORCLIST2::listedRows()
{
    // Takes in the pages not fetched yet, unlike loadedRows(), which counts only the rows the
    // model already holds.
    return model_->readAll();
}

int TFRMBORCLIST2::loadedRows() const { return model_->rowCount(); }

} // namespace debts
