/*
 * Shows the registered persons in a grid and runs the commands on the row under the cursor. The
 * filter and order boxes form a query; SORGULA gives the model its ordered keys and a function
 * that fetches rows by key, then places the cursor. The commands open other windows through
 * replaceable functions or delete directly, and those that can change data read the list again and
 * reposition by registry number or row index. Every showing of the window repeats the read and
 * then applies the user's rights. Database errors in a read travel up to the guard around the
 * handler.
 */
#include "registry/tfrmsiclst.h"

#include "registry/renumbering.h"
#include "registry/search_dialog.h"
#include "registry/taxpayer_list_screen.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/list_grids.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include "platform/db/db_error.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace registry {

namespace {

// A zero number shows as an empty cell: 0 gives "", 15 gives "15".
QString number(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

TFRMSICLST::TFRMSICLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMSICLST"));
    setWindowTitle(QStringLiteral("KAYITLI SİCİL LİSTESİ"));
    setScreenRight(kPersonRightCode);
    resize(1000, 620);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* filterBox = new QGroupBox(QStringLiteral("Filtrele"), this);
    auto* filterLayout = new QHBoxLayout(filterBox);
    CbFiltre = new QComboBox(filterBox);
    CbFiltre->addItems(personKindFilterCaptions());
    filterLayout->addWidget(CbFiltre);
    top->addWidget(filterBox);
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QHBoxLayout(orderBox);
    CbSirala = new QComboBox(orderBox);
    CbSirala->addItems(registryListOrderCaptions());
    orderLayout->addWidget(CbSirala);
    top->addWidget(orderBox);
    top->addStretch();
    layout->addLayout(top);

    // The registry number is the key of a row, so positionOn can find a person again after the
    // list was read anew, whatever row he has moved to.
    model_ = new KeyedListModel<RegistryListRow>([](const RegistryListRow& r) { return r.TEKSICNO; }, this);
    model_->setColumns({
        {QStringLiteral("Sicil No"), [](const RegistryListRow& r) { return number(r.TEKSICNO); }, true},
        {QStringLiteral("Türü"), [](const RegistryListRow& r) { return r.TURText(); }, false},
        {QStringLiteral("Adı Ve Soyadı"), [](const RegistryListRow& r) { return r.BILGI(); }, false},
        {QStringLiteral("Baba Adı"), [](const RegistryListRow& r) { return r.BABA; }, false},
        {QStringLiteral("Mesleği"), [](const RegistryListRow& r) { return r.MESLEK; }, false},
        {QStringLiteral("Cinsiyeti"), [](const RegistryListRow& r) { return r.CINSText(); }, false},
        {QStringLiteral("T.C.Kimlik No"), [](const RegistryListRow& r) { return r.TCKNO; }, false},
        {QStringLiteral("Telefonu"), [](const RegistryListRow& r) { return r.TEL1; }, false},
    });
    Grid = new QTableView(this);
    Grid->setModel(model_);
    shell::setUpListGrid(Grid);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fixed row heights: the grid never measures rows it does not show, so it never reads them.
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->setColumnWidth(0, 80);
    Grid->setColumnWidth(2, 230);
    layout->addWidget(Grid, 1);
    LKurum = new QLabel(this);
    LKurum->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(LKurum);

    BtnEkle = new QPushButton(QStringLiteral("Sicil Ekle (F2)"), this);
    BtnDegistir = new QPushButton(QStringLiteral("Değiştir (F4)"), this);
    BtnSil = new QPushButton(QStringLiteral("Sil (F10)"), this);
    BtnAra = new QPushButton(QStringLiteral("Ara (F3)"), this);
    BtnCikis = new QPushButton(QStringLiteral("Çıkış"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnEkle, BtnDegistir, BtnSil, BtnAra}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnCikis);
    // In a dialog, Enter presses an auto-default button; switching this off keeps Enter in the
    // grid or a box from starting a command.
    for (QPushButton* b : {BtnEkle, BtnDegistir, BtnSil, BtnAra, BtnCikis}) b->setAutoDefault(false);
    layout->addLayout(buttons);
    MnSicilNoDegis = new QAction(QStringLiteral("Sicil No Değiş"), this);

    // Add, change and delete are bound together with the right each needs; search and exit are
    // bound without one.
    bindCommand(shell::Command::New, BtnEkle, [this] { addPerson(); }, {kPersonRightCode, shell::Right::Add});
    bindCommand(shell::Command::Change, BtnDegistir, [this] { changePerson(); },
                {kPersonRightCode, shell::Right::Change});
    bindCommand(shell::Command::Delete, BtnSil, [this] { deleteCurrentPerson(); },
                {kPersonRightCode, shell::Right::Delete});
    bindCommand(shell::Command::Search, BtnAra, [this] { search(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { exitList(); });
    // This action is connected directly and not through bindCommand, so it brings its own guard:
    // an exception must not leave a Qt slot, and changeRegistryNo can throw from the re-read.
    connect(MnSicilNoDegis, &QAction::triggered, this, [this] { shell::runGuarded([this] { changeRegistryNo(); }); });
    // A double click runs the bound command and does not call changePerson itself, so it takes the
    // same path as the button.
    connect(Grid, &QTableView::doubleClicked, this, [this] { runCommand(shell::Command::Change); });
    connect(Grid, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex index = Grid->indexAt(p);
        if (!index.isValid()) return;
        // The renumbering works on the current row, so the row under the pointer must become
        // current before the menu opens. A click below the last row has no valid index and opens
        // no menu.
        setCurrentRow(index.row());
        QMenu menu(this);
        menu.addAction(MnSicilNoDegis);
        menu.exec(Grid->viewport()->mapToGlobal(p));
    });
    // Keeps the institution label in step when the user moves through the grid with keys or mouse.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentChanged(); });
    const auto requery = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    };
    // Connected only after both boxes were filled: addItems selects the first entry and signals
    // it, which would otherwise query the database from the constructor. A later change of either
    // box reads again without a person, so the cursor goes to the first row.
    for (QComboBox* box : {CbFiltre, CbSirala}) connect(box, &QComboBox::currentIndexChanged, this, requery);

    // The real windows are the defaults; a replacement has to be assigned after construction, or
    // these lines would overwrite it.
    personEditor = registry::openPersonEditor;
    registryNoChange = registry::openRegistryNoChange;
    searchPerson = [this] { return pickPerson(settings_); };
}

void TFRMSICLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // SORGULA rethrows a failed read, and an exception must not pass through Qt's event delivery,
    // hence the guard here.
    shell::runGuarded([this] { activate(); });
}

void TFRMSICLST::activate()
{
    SORGULA();
    HAKVER();
}

void TFRMSICLST::HAKVER()
{
    // Starts from enabled buttons, because the check for the editor below switches two of them off
    // and nothing else here would bring them back at the next opening.
    for (QPushButton* b : {BtnEkle, BtnDegistir, BtnSil}) b->setEnabled(true);
    shell::applyRights(
        settings_, kPersonRightCode,
        {{BtnEkle, shell::Right::Add}, {BtnDegistir, shell::Right::Change}, {BtnSil, shell::Right::Delete}});
    // Comes after the rights so that a missing editor wins over a granted right. Deleting needs no
    // other window and is left as the rights set it.
    if (!shell::ScreenRegistry::instance().has(kPersonEditorScreen)) {
        BtnEkle->setEnabled(false);
        BtnDegistir->setEnabled(false);
    }
    // Depends only on the window being there; the user's right to renumber is tested when the
    // action runs, where a refusal gets a message.
    MnSicilNoDegis->setEnabled(shell::ScreenRegistry::instance().has(kRegistryNoScreen));
}

RegistryListQuery TFRMSICLST::listQuery() const
{
    // The box positions are cast straight to the enums, so the captions must stay in the order of
    // the enum values. An empty box reports -1, which max turns into 0, the first choice.
    return RegistryListQuery(static_cast<PersonKindFilter>(std::max(0, CbFiltre->currentIndex())),
                             static_cast<RegistryListOrder>(std::max(0, CbSirala->currentIndex())));
}

void TFRMSICLST::SORGULA(std::optional<qint64> positionOnPerson)
{
    // The query is taken once and copied into the row function, which the model may call after
    // this method has returned; a reference to this local would dangle. The TDM is captured as a
    // pointer for the same reason, and its connection is asked for at each fetch.
    const RegistryListQuery query = listQuery();
    shell::TDM* dm = &dm_;
    try {
        model_->run(query.numbers(dm_.main()),
                    [dm, query](const QList<qint64>& keys) { return query.rowsOf(dm->main(), keys); });
    } catch (...) {
        // After a failed read the old rows would no longer match the chosen filter, so the list
        // and the institution label are emptied before the error goes on to the caller.
        model_->clear();
        currentChanged();
        throw;
    }
    if (positionOnPerson && positionOn(*positionOnPerson)) return;
    // Reached without a person or when he is not in the list. An empty list gives -1, meaning no
    // current row.
    setCurrentRow(model_->rowCount() > 0 ? 0 : -1);
}

bool TFRMSICLST::positionOn(qint64 TEKSICNO)
{
    // Searches only the list as filtered now. When the person is not in it, the cursor stays where
    // it was and the caller decides what follows.
    const std::optional<int> index = model_->indexOf(TEKSICNO);
    if (!index) return false;
    setCurrentRow(*index);
    return true;
}

int TFRMSICLST::listedRows() const
{
    return model_->rowCount();
}

int TFRMSICLST::currentRow() const
{
    return shell::gridRow(Grid);
}

void TFRMSICLST::setCurrentRow(int row)
{
    shell::moveGridCursor(Grid, row);
    // The selection model signals only a change of row number. After a re-read, row 0 may hold
    // another person while the cursor is still on row 0, so the label is refreshed here in any
    // case.
    currentChanged();
}

const RegistryListRow* TFRMSICLST::currentPerson() const
{
    return model_->row(currentRow());
}

void TFRMSICLST::currentChanged()
{
    const RegistryListRow* r = currentPerson();
    LKurum->setText(r ? r->KURUM : QString());
}

bool TFRMSICLST::installed(const QString& name)
{
    return shell::ScreenRegistry::instance().has(name);
}

void TFRMSICLST::addPerson()
{
    if (!installed(kPersonEditorScreen)) return;
    // Zero stands for an editor left without saving. The list is read again either way, and the
    // cursor then goes to the last row.
    const qint64 added = personEditor({OpenMode::New, 0, QString()}).value_or(0);
    SORGULA();
    // The new person where the list holds him; else, as always, the last row.
    if (added > 0 && positionOn(added)) return;
    setCurrentRow(model_->rowCount() - 1);
}

void TFRMSICLST::changePerson()
{
    const RegistryListRow* current = currentPerson();
    if (!current || !installed(kPersonEditorScreen)) return;
    // The number is copied out because the row pointer belongs to the model, which SORGULA refills
    // after the editor closes.
    const qint64 person = current->TEKSICNO;
    personEditor({OpenMode::Change, person, QString()});
    SORGULA(person);
}

void TFRMSICLST::deleteCurrentPerson()
{
    const RegistryListRow* current = currentPerson();
    if (!current) return;
    // Number and row index are both taken before the question: the number names the person to
    // delete, the index serves to place the cursor afterwards.
    const qint64 person = current->TEKSICNO;
    const int row = currentRow();
    if (!shell::askYesNo(kDeletePersonQuestion)) return;
    PersonDeleteRefusal refusal = PersonDeleteRefusal::None;
    // Only the deletion is covered here; a database error in the later re-read goes to the caller.
    try {
        refusal = deletePerson(dm_.main(), person, settings_, QDateTime::currentDateTime());
    } catch (const db::DbError& e) {
        // The unit was rolled back whole: the three rows are all still there.
        shell::showWarning(db::withReason(kDeletePersonFailedMessage, e));
        return;
    }
    if (refusal != PersonDeleteRefusal::None) {
        shell::showWarning(personDeleteRefusalMessage(refusal));
        // With any other refusal the person is still there and the list stands. Missing means that
        // the shown row is out of date, so it goes on to the re-read, which drops the row.
        if (refusal != PersonDeleteRefusal::Missing) return;
    }
    // The cursor stays at the same place in the list: on the row that followed the deleted one.
    SORGULA();
    // With five rows and the last one (index 4) deleted, min(4, 3) moves the cursor to the new
    // last row. Deleting the only row gives min(0, -1) = -1, no current row.
    setCurrentRow(std::min(row, model_->rowCount() - 1));
}

void TFRMSICLST::search()
{
    const std::optional<PersonPick> pick = searchPerson ? searchPerson() : std::nullopt;
    if (!pick) return;
    // The search may pick a person outside the current filter; then the filter is left alone and
    // the user is told.
    if (!positionOn(pick->registryNo)) shell::showWarning(kPersonNotInFilterMessage);
}

void TFRMSICLST::changeRegistryNo()
{
    const RegistryListRow* current = currentPerson();
    // The enabled state is tested too, since this method is public and can be called without the
    // menu.
    if (!current || !installed(kRegistryNoScreen) || !MnSicilNoDegis->isEnabled()) return;
    if (!shell::isAllowed(settings_, kRegistryNoRightCode, shell::Right::View) ||
        !shell::isAllowed(settings_, kRegistryNoRightCode, shell::Right::Change)) {
        shell::showWarning(kNoRegistryNoChangeRightMessage);
        return;
    }
    const qint64 person = current->TEKSICNO;
    const qint64 moved = registryNoChange(person).value_or(0);
    // Follows the person to his new number; if the window was left without a change, the cursor
    // returns to him under the old one.
    SORGULA(moved > 0 ? moved : person);
}

void TFRMSICLST::exitList()
{
    closeFromButton(false);
}

} // namespace registry
