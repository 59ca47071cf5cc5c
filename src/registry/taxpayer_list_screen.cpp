/*
 * Drives the taxpayer list window: a grid over TaxpayerListModel, with buttons, keys and a double
 * click that work on the taxpayer under the cursor. SORGULA is the hub: it starts the model anew
 * on a new snapshot and places the cursor, and the actions that may have changed the data go back
 * through it. Since that clears the model's rows, an action copies the numbers it needs from the
 * current row before it opens a window or rereads. Showing the window resets the filters, reads
 * the list and then sets the buttons by rights and installed windows; a hide that the program
 * caused lets the snapshot go.
 */
#include "registry/taxpayer_list_screen.h"
#include "registry/taxpayer_property_door.h"

#include "registry/search_dialog.h"
#include "registry/taxpayer.h"
#include "registry/taxpayer_list_model.h"
#include "platform/db/db_error.h"
#include "registry/taxpayer_windows_api.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/list_grids.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateTime>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace registry {

// Builds the widgets for one of the two layouts and ties them to their actions. The layout chosen
// here later decides whether SORGULA reads property counts, what a double click opens, and whether
// a cancelled change still rereads the list. No rows are read here; the first read comes with
// showEvent.
TaxpayerListScreen::TaxpayerListScreen(TaxpayerListLayout layout, shell::TDM& dm, shell::GlobalSettings& settings,
                                       QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), layout_(layout)
{
    const bool filtered = layout == TaxpayerListLayout::Filtered;
    setWindowTitle(QStringLiteral("MÜKELLEF LİSTESİ"));
    setScreenRight(kTaxpayerRightCode);

    model_ = new TaxpayerListModel(this);
    Grid = new QTableView(this);
    Grid->setModel(model_);
    shell::setUpListGrid(Grid);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fixed row heights: the grid never measures rows it does not show, so it never reads them.
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);

    Siralama = new QButtonGroup(this);
    // The ids follow the order of the captions: 0 taxpayer number, 1 registry number, 2 name. A
    // new order has to be appended to keep these ids.
    int id = 0;
    for (const QString& caption : {filtered ? QStringLiteral("Mükellef No") : QStringLiteral("Abone No"),
                                   QStringLiteral("Sicil No"), QStringLiteral("Adı,Soyadı")}) {
        auto* b = new QRadioButton(caption, this);
        Siralama->addButton(b, id++);
    }
    // idClicked is emitted for a click by the user, not for setChecked, so this choice starts no
    // query.
    Siralama->button(0)->setChecked(true);

    BtnEkle = new QPushButton(QStringLiteral("Mükellef Ekle (F2)"), this);
    BtnDegistir = new QPushButton(QStringLiteral("Değiştir (F4)"), this);
    BtnSil = new QPushButton(QStringLiteral("Sil (F10)"), this);
    BtnAra = new QPushButton(QStringLiteral("Ara (F3)"), this);
    BtnBorc = new QPushButton(filtered ? QStringLiteral("Borç Girişi (F8)") : QStringLiteral("Borç Girişi(F8)"), this);
    BtnZerpa =
        new QPushButton(filtered ? QStringLiteral("Zerpa Bilgileri (F9)") : QStringLiteral("Zerpa Bilgileri(F9)"), this);
    BtnCikis = new QPushButton(QStringLiteral("Çıkış"), this);
    // In a dialog, Qt lets Enter press an auto-default push button; with this off, Enter in the
    // list does not set off one of these commands.
    for (QPushButton* b : {BtnEkle, BtnDegistir, BtnSil, BtnAra, BtnBorc, BtnZerpa, BtnCikis}) b->setAutoDefault(false);
    BtnDegis = new QToolButton(this);
    BtnDegis->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    MnMukNoDegis = new QAction(QStringLiteral("Mükellef No Değiş"), this);

    bindCommand(shell::Command::New, BtnEkle, [this] { addTaxpayer(); }, {kTaxpayerRightCode, shell::Right::Add});
    bindCommand(shell::Command::Change, BtnDegistir, [this] { changeTaxpayer(); },
                {kTaxpayerRightCode, shell::Right::Change});
    bindCommand(shell::Command::Delete, BtnSil, [this] { deleteTaxpayer(); }, {kTaxpayerRightCode, shell::Right::Delete});
    bindCommand(shell::Command::Search, BtnAra, [this] { search(); });
    bindCommand(shell::Command::Summary, BtnBorc, [this] { accrualDetail(); }, {kAccrualRightCode, shell::Right::View});
    bindCommand(shell::Command::Exit, BtnCikis, [this] { exitList(); });
    // No right is bound to the key: runPropertyScreen checks availability itself, because the
    // double click reaches it without passing the button.
    bindKey(Qt::Key_F9, BtnZerpa, [this] { runPropertyScreen(); });
    // These signals are connected directly, not through bindCommand, so each handler wraps itself
    // in runGuarded; a failed read in SORGULA throws and must not escape into Qt's event loop.
    connect(BtnDegis, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { switchLayout(); }); });
    connect(MnMukNoDegis, &QAction::triggered, this, [this] { shell::runGuarded([this] { changeTaxpayerNo(); }); });
    connect(Siralama, &QButtonGroup::idClicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(Grid, &QTableView::doubleClicked, this, [this] {
        if (layout_ == TaxpayerListLayout::Filtered) runPropertyScreen();
        else runCommand(shell::Command::Change);
    });

    // The windows are reached through replaceable function members. The first four are called
    // without a test for emptiness, so a replacement must be callable; searchTaxpayer may be
    // empty, which search() treats as nothing picked.
    taxpayerEditor = registry::openTaxpayerEditor;
    taxpayerNoChange = registry::openTaxpayerNoChange;
    taxpayerMerge = registry::openTaxpayerMerge;
    personMove = registry::openPersonMove;
    searchTaxpayer = [this] { return pickTaxpayer(settings_); };
}

void TaxpayerListScreen::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

// A spontaneous hide comes from the window system, for instance on minimising, and keeps the
// snapshot so that the list can read on. After letGo the rows already read remain, but further
// pieces need a new SORGULA.
void TaxpayerListScreen::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    if (!event->spontaneous()) model_->letGo();
}

void TaxpayerListScreen::activate()
{
    resetFilters();
    SORGULA();
    HAKVER();
}

// Works by subtraction: the buttons are enabled first, then rights and finally missing windows
// take them away, so the order matters. The renumbering action depends here on its window alone;
// its rights are asked when it is triggered, with a message on refusal.
void TaxpayerListScreen::HAKVER()
{
    // The design state first: a window registered since the last opening is reachable again.
    for (QPushButton* b : {BtnEkle, BtnDegistir, BtnSil, BtnBorc, BtnZerpa}) b->setEnabled(true);
    shell::applyRights(settings_, kTaxpayerRightCode,
                       {{BtnEkle, shell::Right::Add}, {BtnDegistir, shell::Right::Change}, {BtnSil, shell::Right::Delete}});
    shell::applyRights(settings_, kPropertyRightCode, {{BtnZerpa, shell::Right::View}});
    shell::applyRights(settings_, kAccrualRightCode, {{BtnBorc, shell::Right::View}});
    const auto& registry = shell::ScreenRegistry::instance();
    if (!registry.has(kTaxpayerEditorScreen)) {
        BtnEkle->setEnabled(false);
        BtnDegistir->setEnabled(false);
    }
    if (!accrualDetailDoor().installed()) BtnBorc->setEnabled(false);
    if (!taxpayerPropertiesDoor().installed()) BtnZerpa->setEnabled(false);
    MnMukNoDegis->setEnabled(registry.has(kTaxpayerNoChangeScreen));
    layoutRights();
}

// Rereads the list and puts the cursor on the given taxpayer, or on the first row when none is
// given or the list does not hold him; an empty list gets row -1. Callers that need to know
// whether he was found must compare the current row afterwards.
void TaxpayerListScreen::SORGULA(std::optional<qint64> positionOnTaxpayer)
{
    model_->run(dm_.main(), listQuery(), layout_ == TaxpayerListLayout::Filtered);
    if (positionOnTaxpayer && positionOn(*positionOnTaxpayer)) return;
    setCurrentRow(model_->rowCount() > 0 ? 0 : -1);
}

// Returns false and leaves the cursor alone when the current snapshot's list does not hold the
// number. It does not reread.
bool TaxpayerListScreen::positionOn(qint64 MUKNO)
{
    const std::optional<int> index = model_->indexOf(MUKNO);
    if (!index) return false;
    // The cursor moves once; the panels are read once it stands.
    positioning_ = true;
    setCurrentRow(*index);
    positioning_ = false;
    currentChanged();
    return true;
}

int TaxpayerListScreen::listedRows() const
{
    return model_->rowCount();
}

int TaxpayerListScreen::currentRow() const
{
    return shell::gridRow(Grid);
}

// When moveGridCursor returns false, currentChanged is called by hand so that the panels still
// follow; positioning_ holds this back while positionOn makes its own single call.
void TaxpayerListScreen::setCurrentRow(int row)
{
    if (!shell::moveGridCursor(Grid, row) && !positioning_) currentChanged();
}

// Asking for the current row may read its piece from the database. A place the model could not
// fill has MUKNO 0 and counts as no taxpayer. The pointer leads into the model's own rows and must
// not be used after SORGULA.
const TaxpayerListRow* TaxpayerListScreen::currentTaxpayer() const
{
    const TaxpayerListRow* row = model_->row(currentRow());
    return row && row->MUKNO != 0 ? row : nullptr;
}

bool TaxpayerListScreen::installed(const QString& name)
{
    return shell::ScreenRegistry::instance().has(name);
}

void TaxpayerListScreen::addTaxpayer()
{
    if (!installed(kTaxpayerEditorScreen)) return;
    const TaxpayerListRow* current = currentTaxpayer();
    const qint64 was = current ? current->MUKNO : 0;
    const std::optional<qint64> saved = taxpayerEditor({TaxpayerEditMode::New, 0, 0});
    if (!saved) return;
    const qint64 added = *saved;
    SORGULA(added);
    // A new taxpayer that the filters leave out: the cursor goes back to the one it was on.
    const TaxpayerListRow* now = currentTaxpayer();
    if ((!now || now->MUKNO != added) && was != 0) positionOn(was);
}

// The Filtered layout rereads even after a cancelled edit, the other one only after a save. The
// cursor returns to the number held before the edit.
void TaxpayerListScreen::changeTaxpayer()
{
    const TaxpayerListRow* current = currentTaxpayer();
    if (!current || !installed(kTaxpayerEditorScreen)) return;
    const qint64 number = current->MUKNO;
    const bool saved = taxpayerEditor({TaxpayerEditMode::Change, number, 0}).has_value();
    if (layout_ == TaxpayerListLayout::Filtered || saved) SORGULA(number);
}

// Needs a current taxpayer and a confirmed question. A database error or a refusal because of
// history leaves the list as it was; a taxpayer found to be gone already is reported and the list
// reread, so that his row disappears.
void TaxpayerListScreen::deleteTaxpayer()
{
    const TaxpayerListRow* current = currentTaxpayer();
    if (!current) return;
    const qint64 number = current->MUKNO;
    const qint64 person = current->TEKSICNO;
    const int row = currentRow();
    if (!shell::askYesNo(kDeleteTaxpayerQuestion)) return;
    TaxpayerDeleted result;
    try {
        // The registry:: prefix is needed, since the member function of the same name hides the
        // free one. No shown name is passed, so the audit record takes the person's name.
        result = registry::deleteTaxpayer(dm_.main(), number, person, settings_, QDateTime::currentDateTime());
    } catch (const db::DbError& e) {
        // A race lost to another desk: the command's own message, then the database's why.
        shell::showWarning(db::withReason(kTaxpayerDeleteFailedMessage, e));
        return;
    }
    if (!result.deleted) {
        shell::showWarning(result.refusal);
        if (result.refusal != kTaxpayerMissingMessage) return;
    }
    // The cursor stays at the same place in the list: on the row that followed the deleted one.
    SORGULA();
    // Deleting the last of five rows gives row 4 and a new count of 4, so min(4, 3) puts the
    // cursor on the new last row; an emptied list gives -1.
    setCurrentRow(std::min(row, model_->rowCount() - 1));
}

void TaxpayerListScreen::search()
{
    const std::optional<TaxpayerPick> pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (!pick) return;
    if (positionOn(pick->taxpayerNo)) return;
    // The list's snapshot may predate him (added or renumbered since, here or at another desk):
    // he is looked for in the list read anew; one the filter leaves out is refused, the cursor
    // back on the taxpayer it stood on.
    const TaxpayerListRow* current = currentTaxpayer();
    const qint64 was = current ? current->MUKNO : 0;
    SORGULA(pick->taxpayerNo);
    const TaxpayerListRow* now = currentTaxpayer();
    // SORGULA falls back to the first row when the number is not listed, so only this comparison
    // tells whether he was found.
    if (now && now->MUKNO == pick->taxpayerNo) return;
    if (was != 0) positionOn(was);
    shell::showWarning(kNotInFilterMessage);
}

void TaxpayerListScreen::accrualDetail()
{
    const TaxpayerListRow* current = currentTaxpayer();
    if (!current) return;
    accrualDetailDoor().open(this, {current->MUKNO, current->TEKSICNO});
}

void TaxpayerListScreen::propertyScreen()
{
    const TaxpayerListRow* current = currentTaxpayer();
    if (!current) return;
    const qint64 number = current->MUKNO;
    // The list is reread only when the door's open returns true; otherwise list and cursor stay as
    // they are.
    if (!taxpayerPropertiesDoor().open(this, {number, current->TEKSICNO})) return;
    // The properties may have changed, and the counts with them.
    SORGULA(number);
}

// Asks the right and the door again besides the button's state. isVisibleTo(this) tests whether
// the button itself is hidden within the window, whether or not the window is on screen.
bool TaxpayerListScreen::propertyScreenAvailable() const
{
    return BtnZerpa->isEnabled() && BtnZerpa->isVisibleTo(this) && mayOpen() &&
           shell::isAllowed(settings_, kPropertyRightCode, shell::Right::View) &&
           taxpayerPropertiesDoor().installed();
}

bool TaxpayerListScreen::runPropertyScreen()
{
    if (!propertyScreenAvailable()) return false;
    return shell::runGuarded([this] { propertyScreen(); });
}

// Clears the switch flag so that a plain exit does not make the main menu open the other layout.
void TaxpayerListScreen::exitList()
{
    settings_.SwitchFamilyLayout = false;
    closeFromButton(false);
}

// Stores "1" when leaving the Filtered layout and "0" when leaving the other. Both settings must
// stand before the close, because the main menu reads the flag once this window has closed.
void TaxpayerListScreen::switchLayout()
{
    // The main menu opens the other layout as soon as this one closes with SwitchFamilyLayout set.
    settings_.registry.MUKFRM = layout_ == TaxpayerListLayout::Filtered ? QStringLiteral("1") : QStringLiteral("0");
    settings_.SwitchFamilyLayout = true;
    closeFromButton(false);
}

// Shared path of the three number changes: it needs a current taxpayer, the installed window, and
// both the view and the change right, else it shows the refusal. The list is reread even when
// nothing was changed.
void TaxpayerListScreen::openRenumbering(const QString& name, const QString& rightCode, const QString& refusal,
                                         const std::function<std::optional<qint64>(const TaxpayerListRow&)>& open)
{
    const TaxpayerListRow* current = currentTaxpayer();
    if (!current || !installed(name)) return;
    if (!shell::isAllowed(settings_, rightCode, shell::Right::View) ||
        !shell::isAllowed(settings_, rightCode, shell::Right::Change)) {
        shell::showWarning(refusal);
        return;
    }
    const qint64 number = current->MUKNO;
    const qint64 moved = open(*current).value_or(0);
    // If 120 became 450, open returns 450 and the cursor goes there; a cancelled window gives 0
    // and the cursor returns to 120.
    SORGULA(moved > 0 ? moved : number);
}

void TaxpayerListScreen::changeTaxpayerNo()
{
    openRenumbering(kTaxpayerNoChangeScreen, kTaxpayerNoChangeRightCode, kNoTaxpayerNoChangeRightMessage,
                    [this](const TaxpayerListRow& t) { return taxpayerNoChange({t.MUKNO, t.TEKSICNO}); });
}

void TaxpayerListScreen::mergeTaxpayer()
{
    openRenumbering(kTaxpayerMergeScreen, kTaxpayerNoChangeRightCode, kNoTaxpayerNoChangeRightMessage,
                    [this](const TaxpayerListRow& t) { return taxpayerMerge(t.MUKNO); });
}

void TaxpayerListScreen::changeRegistryNo()
{
    // The list stays on the taxpayer, whichever person it moved to.
    openRenumbering(kRegistryNoChangeScreen, kRegistryNoChangeRightCode, kNoRegistryNoChangeRightMessage,
                    [this](const TaxpayerListRow& t) {
                        personMove(t.MUKNO);
                        // The empty result becomes 0 in openRenumbering, which then positions on
                        // the unchanged taxpayer number.
                        return std::optional<qint64>();
                    });
}

} // namespace registry
