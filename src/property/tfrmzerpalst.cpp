/*
 * Shows one taxpayer's properties with header, totals and the details of the current row, and
 * starts the work done on them: adding, changing, deleting, copying, transferring, valuing and
 * printing. setTaxpayer() notes whom to show, and FormActivate() looks that taxpayer up when the
 * window is shown. GUNCELLE() then reloads header and list, while SORGULA() reloads the list and
 * totals alone and keeps the cursor. A change of row leads to showDetails(), which also switches
 * the entries that depend on the row. Handlers take their property from currentRow() and reload
 * once their work returns.
 */
#include "property/tfrmzerpalst.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "property/kind_panels.h"
#include "property/listed_grid.h"
#include "property/listed_rows_model.h"
#include "property/property_api.h"
#include "property/property_extract.h"
#include "property/property_record.h"
#include "property/tqraraziyaz.h"
#include "property/tqrarsayaz.h"
#include "property/tqrbinayaz.h"
#include "property/tqrtapuyaz.h"
#include "property/value_panels.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QAction>
#include <QScrollArea>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace property {

namespace {

// A small menu of the three kinds at a place of the window; nothing when it is left.
std::optional<PropertyKind> kindMenu(QWidget* window, const QStringList& captions, const QStringList& keys,
                                     const QPoint& offset, const std::function<bool(PropertyKind)>& enabled)
{
    QMenu menu(window);
    // This order fixes the pairing: captions[i] and keys[i] belong to kinds[i]. A caller passes
    // three captions as building, plot, land, and either three keys or none.
    const PropertyKind kinds[] = {PropertyKind::Building, PropertyKind::Plot, PropertyKind::Land};
    for (int i = 0; i < 3; ++i) {
        QAction* a = menu.addAction(captions[i]);
        // The kind travels in the action's data, so the choice is read back without comparing
        // captions.
        a->setData(int(kinds[i]));
        if (!keys.isEmpty()) a->setShortcut(QKeySequence(keys[i]));
        a->setEnabled(enabled(kinds[i]));
    }
    // The offset counts from the window's own corner, while exec() wants screen coordinates. It
    // waits for the user and returns null when the menu is left without a choice.
    QAction* chosen = menu.exec(window->mapToGlobal(offset));
    if (!chosen) return std::nullopt;
    return static_cast<PropertyKind>(chosen->data().toInt());
}

} // namespace

TFRMZERPALST::TFRMZERPALST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMZERPALST"));
    setWindowTitle(QStringLiteral("ZERPA BİLGİLERİ"));
    setScreenRight(kPropertyRightCode);
    resize(1100, 720);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(buildHeader());

    auto* middle = new QHBoxLayout;
    layout->addLayout(middle, 1);
    middle->addWidget(buildListPanel(), 2);
    auto* right = new QVBoxLayout;
    middle->addLayout(right, 3);
    right->addWidget(buildDetails(), 1);
    right->addLayout(buildDeclarationValues());
    right->addLayout(buildTotals());

    layout->addLayout(shell::buttonRow(this, {{&SB1, QStringLiteral("Zerpa Ekle (F2)")},
                                              {&SB2, QStringLiteral("Zerpa Değiştir (F4)")},
                                              {&SB3, QStringLiteral("Sil (F10)")},
                                              {&SB4, QStringLiteral("Ara (F3)")},
                                              {&SB5, QStringLiteral("Tapu Yaz")},
                                              {&SB6, QStringLiteral("Bildirim Yaz")},
                                              {&SB7, QStringLiteral("Çıkış(Esc)")}}));

    // The order matters: the menu's actions are hung on the Grid that buildListPanel() made, and
    // connectCommands() needs those actions as well as the buttons of the row above.
    buildGridMenu();
    connectCommands();

    // addProperty(), declarationForm() and search() ask through these stored functions, so they do
    // not depend on a menu or a search window giving the answer.
    chooseKind = [this] {
        return kindMenu(this, {QStringLiteral("Bina"), QStringLiteral("Arsa"), QStringLiteral("Arazi")},
                        {QStringLiteral("Ctrl+B"), QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+R")}, QPoint(10, 440),
                        [](PropertyKind) { return true; });
    };
    chooseDeclarationForm = [this] {
        return kindMenu(this,
                        {QStringLiteral("Bina Bildirimi"), QStringLiteral("Arsa Bildirimi"),
                         QStringLiteral("Arazi Bildirimi")},
                        {}, QPoint(420, 460),
                        [](PropertyKind) { return declarationFormsDoor().installed(); });
    };
    searchTaxpayer = [this] { return registry::pickTaxpayer(settings_); };
}

// The taxpayer's header.
QGroupBox* TFRMZERPALST::buildHeader()
{
    auto* header = new QGroupBox(this);
    auto* hg = new QGridLayout(header);
    LMUKNO = valueBeside(hg, header, 0, 0, QStringLiteral(" Mükellef No"), 110);
    LTCKNO = valueLabel(header, 110);
    hg->addWidget(LTCKNO, 0, 2);
    LADSOY = valueBeside(hg, header, 1, 0, QStringLiteral(" Adı Soyadı"), 220);
    LADRES = valueBeside(hg, header, 2, 0, QStringLiteral(" Adresi"), 320);
    LBABA = valueBeside(hg, header, 0, 2, QStringLiteral(" Baba Adı"), 110);
    LMESLEK = valueBeside(hg, header, 1, 2, QStringLiteral(" Mesleği"), 110);
    LCINS = valueBeside(hg, header, 2, 2, QStringLiteral(" Cinsiyeti"), 110);
    LDURUM = valueBeside(hg, header, 3, 2, QStringLiteral(" Durumu"), 110);
    return header;
}

// "ZERPA LİSTESİ" with the counts of each kind and the "Mükellef No" box.
QGroupBox* TFRMZERPALST::buildListPanel()
{
    auto* listBox = new QGroupBox(QStringLiteral("ZERPA LİSTESİ"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    model_ = new ListedRowsModel(this);
    model_->setColumns({
        listedKindColumn(),
        {QStringLiteral("Mahalle"), [](const ListedRow& r) { return r.text("MAHALLE"); }},
        {QStringLiteral("Cadde"), [](const ListedRow& r) { return r.text("CADDE"); }},
        {QStringLiteral("Pafta/Ada"), [](const ListedRow& r) { return r.text("PAFTA") + "/" + r.text("ADA"); }},
    });
    Grid = listedGrid(listBox, model_);
    Grid->horizontalHeader()->setStretchLastSection(true);
    // With this policy the grid offers its own actions as the context menu, so adding an action in
    // buildGridMenu() is enough to make it appear.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    listLayout->addWidget(Grid, 1);
    auto* countRow = new QGridLayout;
    LBINA = valueUnder(countRow, listBox, 0, QStringLiteral("Bina"), 50);
    LARSA = valueUnder(countRow, listBox, 1, QStringLiteral("Arsa"), 50);
    LARAZI = valueUnder(countRow, listBox, 2, QStringLiteral("Arazi"), 50);
    LTOPLAM = valueUnder(countRow, listBox, 3, QStringLiteral("Toplam"), 50);
    countRow->addWidget(new QLabel(QStringLiteral("Mükellef No"), listBox), 0, 4);
    EdMukNo = new QLineEdit(listBox);
    // At most nine digits keeps the number well inside qint64. An empty box passes as well and
    // reads as 0, which taxpayerNoEntered() ignores.
    EdMukNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdMukNo));
    // The filter lets this window see the box lose its focus; see eventFilter().
    EdMukNo->installEventFilter(this);
    countRow->addWidget(EdMukNo, 1, 4);
    listLayout->addLayout(countRow);
    return listBox;
}

// The deed and the panel of the kind; they scroll on a display too short for them, the values,
// the totals and the buttons stay in view.
QScrollArea* TFRMZERPALST::buildDetails()
{
    auto* details = new QWidget;
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    // " ZERPA TAPU BİLGİLERİ"
    detailsLayout->addWidget(deedBox(details, true));
    panels_ = std::make_unique<KindPanels>(details, KindPanels::Source::Property);
    detailsLayout->addWidget(panels_->widget());
    return scrollingBody(details, this);
}

// The declaration line of the working year.
QGridLayout* TFRMZERPALST::buildDeclarationValues()
{
    // showDetails() fills these from the current row, so they change with the cursor.
    auto* decl = new QGridLayout;
    LASGARI = valueUnder(decl, this, 0, QStringLiteral(" Beyan Değeri"), 90);
    LVERMAT = valueUnder(decl, this, 1, QStringLiteral(" Vergi Matrahı"), 90);
    LORAN = valueUnder(decl, this, 2, QStringLiteral(" Vergi Oranı (Binde)"), 90);
    LTHKTUT = valueUnder(decl, this, 3, QStringLiteral(" Tahakkuk Tutarı"), 90);
    return decl;
}

// The last declaration and the totals of the taxpayer's properties.
QGridLayout* TFRMZERPALST::buildTotals()
{
    // SORGULA() fills these for the taxpayer as a whole, so moving the cursor leaves them alone.
    auto* totals = new QGridLayout;
    LSONYIL = valueUnder(totals, this, 0, QStringLiteral("Son Beyan Yılı"), 90);
    LSONSAY = valueUnder(totals, this, 1, QStringLiteral("Son Zerpa Say"), 90);
    LTOPMAT = valueUnder(totals, this, 2, QStringLiteral(" Toplam Vergi Matrahı"), 90);
    LTOPTHK = valueUnder(totals, this, 3, QStringLiteral(" Toplam Tahakkuk"), 90);
    return totals;
}

// The grid's menu: valuation, copy, transfer and the extract.
void TFRMZERPALST::buildGridMenu()
{
    VergiHesapla1 = new QAction(QStringLiteral("Vergi Hesapla"), Grid);
    VergiHesapla1->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    ZerpaKopyala1 = new QAction(QStringLiteral("Zerpa Kopyala"), Grid);
    ZerpaKopyala1->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    MukellefeAktar1 = new QAction(QStringLiteral("Mükellefe Aktar"), Grid);
    ZerpaYaz1 = new QAction(QStringLiteral("Zerpa Yaz"), Grid);
    for (QAction* a : {VergiHesapla1, ZerpaKopyala1, MukellefeAktar1, ZerpaYaz1}) {
        // The keys work wherever the focus is in the window, for example in the "Mükellef No" box,
        // and not only in the grid.
        a->setShortcutContext(Qt::WindowShortcut);
        Grid->addAction(a);
    }
}

// The buttons' commands, the menu's entries, Enter in "Mükellef No", and the details that
// follow the current row.
void TFRMZERPALST::connectCommands()
{
    bindCommand(shell::Command::New, SB1, [this] { addProperty(); }, {kPropertyRightCode, shell::Right::Add});
    bindCommand(shell::Command::Change, SB2, [this] { changeProperty(); },
                {kPropertyRightCode, shell::Right::Change});
    bindCommand(shell::Command::Delete, SB3, [this] { SB3Click(); }, {kPropertyRightCode, shell::Right::Delete});
    bindCommand(shell::Command::Search, SB4, [this] { search(); });
    bindCommand(shell::Command::Exit, SB7, [this] { exitScreen(); });
    connect(SB5, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SB5Click(); }); });
    connect(SB6, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { declarationForm(); }); });
    // Runs the command bound to SB2 and does not call changeProperty() itself, so button and
    // double click share one route.
    connect(Grid, &QTableView::doubleClicked, this, [this] { runCommand(shell::Command::Change); });
    connect(VergiHesapla1, &QAction::triggered, this, [this] { shell::runGuarded([this] { VergiHesapla1Click(); }); });
    connect(ZerpaKopyala1, &QAction::triggered, this, [this] { shell::runGuarded([this] { copyProperty(); }); });
    connect(MukellefeAktar1, &QAction::triggered, this, [this] { shell::runGuarded([this] { transferProperty(); }); });
    connect(ZerpaYaz1, &QAction::triggered, this, [this] { shell::runGuarded([this] { writeExtract(); }); });
    connect(EdMukNo, &QLineEdit::returnPressed, this, [this] { shell::runGuarded([this] { taxpayerNoEntered(); }); });
    // This selection model belongs to the model the grid has now. Giving Grid another model would
    // replace it and silently end this connection, so SORGULA() swaps the rows inside model_
    // instead.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (following_) showDetails();
    });
}

void TFRMZERPALST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

bool TFRMZERPALST::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the "Mükellef No" box empties it.
    if (watched == EdMukNo && event->type() == QEvent::FocusOut) EdMukNo->clear();
    return ZForm::eventFilter(watched, event);
}

// Only notes the request. It takes effect in FormActivate(), so it has to be called before the
// window is shown; until then taxpayerNo() keeps its value.
void TFRMZERPALST::setTaxpayer(qint64 MUKNO, qint64 TEKSICNO)
{
    requestedMUKNO_ = MUKNO;
    requestedTEKSICNO_ = TEKSICNO;
}

qint64 TFRMZERPALST::taxpayerNo() const
{
    return shownTaxpayer_;
}

// Turns the request into the taxpayer on show. If 1200 is requested and found, QRMUK_MUKNO becomes
// 1200 and everything is read for it. If it is not found, QRMUK_MUKNO stays 0, GUNCELLE() carries
// that 0 into shownTaxpayer_, and header and list are read for number 0.
void TFRMZERPALST::FormActivate()
{
    // Row changes are not followed while the taxpayer fields are being switched; GUNCELLE() shows
    // the details once they agree.
    following_ = false;
    QRMUK_MUKNO = 0;
    // The query below binds taxpayerNo(), which returns this field, so the request must be in
    // place first.
    shownTaxpayer_ = requestedMUKNO_;
    // Stays as the requested value when no row is found; otherwise the database's value replaces
    // it.
    QRMUK_TEKSICNO = requestedTEKSICNO_;
    auto q = dm_.main().prepare("SELECT MUKNO,TEKSICNO FROM MUKELLEF A WHERE MUKNO=:MN");
    q.bind("MN", taxpayerNo()).exec();
    if (q.next()) {
        QRMUK_MUKNO = q.value(0).toLongLong();
        QRMUK_TEKSICNO = q.value(1).toLongLong();
    }
    following_ = true;
    GUNCELLE();
    HAKVER();
}

// The full refresh, used where the taxpayer's header may be out of date as well. The header comes
// first, so panel_ already belongs to this taxpayer when the list arrives.
void TFRMZERPALST::GUNCELLE()
{
    shownTaxpayer_ = QRMUK_MUKNO;
    SICEKRYAZ();
    SORGULA();
}

// panel_ is kept beyond the labels: the extracts, the title deed print and the audit text of a
// deletion take the taxpayer's data from it.
void TFRMZERPALST::SICEKRYAZ()
{
    panel_ = readTaxpayerPanel(dm_.main(), taxpayerNo(), QRMUK_TEKSICNO);
    const TaxpayerPanel p = panel_.value_or(TaxpayerPanel{});
    LMUKNO->setText(panel_ ? QString::number(p.MUKNO) : QString());
    LTCKNO->setText(p.TCKNO);
    LADSOY->setText(p.ADSOY);
    LADRES->setText(p.ADRES);
    LBABA->setText(p.BABA);
    LMESLEK->setText(p.MESLEK);
    LCINS->setText(p.CINS);
    LDURUM->setText(p.DURUM);
}

// Reloads the list, the totals and the counts for the working year, then finds the cursor's place
// again by property number, as rows can shift.
void TFRMZERPALST::SORGULA()
{
    const ListedRow* before = currentRow();
    // Copied out before setRows() replaces the rows; 0 stands for "no row was current".
    const qint64 was = before ? before->integer("EMHARNO") : 0;
    // The fallback when the property is gone. With the cursor on index 4 of five rows and that
    // property deleted, four rows remain and the clamp of 4 to 0..3 gives index 3. Without a
    // current row this is -1, which the clamp turns into the first row.
    const int wasIndex = Grid->currentIndex().row();
    db::Connection& c = dm_.main();
    const int year = settings_.registry.YIL.toInt();
    model_->setRows(taxpayerProperties(c, taxpayerNo(), year));
    totals_ = propertyTotals(c, taxpayerNo(), year);
    LSONYIL->setText(QString::number(totals_.lastDeclarationYear));
    LSONSAY->setText(QString::number(totals_.lastYearCount));
    LTOPMAT->setText(totals_.VERMAT.toDisplay());
    LTOPTHK->setText(totals_.THKTUT.toDisplay());
    LBINA->setText(QString::number(totals_.buildings));
    LARSA->setText(QString::number(totals_.plots));
    LARAZI->setText(QString::number(totals_.lands));
    LTOPLAM->setText(QString::number(totals_.total));
    // The cursor stays on its property, or at its place when the property went.
    if (!(was != 0 && setCurrent(was)) && model_->rowCount() > 0)
        Grid->setCurrentIndex(model_->index(std::clamp(wasIndex, 0, model_->rowCount() - 1), 0));
    // Called directly because the row signal cannot be relied on here: the list may be empty, or
    // the same row may be current with new values.
    showDetails();
}

const ListedRow* TFRMZERPALST::currentRow() const
{
    // Without a current cell the index has row -1. Callers test for null and treat it as "no
    // property". The pointer should not be used after a reload, so handlers copy the numbers they
    // still need beforehand.
    return model_->row(Grid->currentIndex().row());
}

// Searches the rows loaded now, so after a property has been added the list must be reloaded
// first. When the number is absent the cursor stays where it is.
bool TFRMZERPALST::setCurrent(qint64 EMHARNO)
{
    const int index = model_->find(QStringLiteral("EMHARNO"), EMHARNO);
    if (index < 0) return false;
    Grid->setCurrentIndex(model_->index(index, 0));
    return true;
}

void TFRMZERPALST::SORGUDET()
{
    panels_->show(currentRow());
}

// Works with no current row too: an empty row then feeds the value labels through the same calls,
// while the deed and the kind's panel receive the null pointer itself.
void TFRMZERPALST::showDetails()
{
    const ListedRow* r = currentRow();
    const ListedRow empty;
    const ListedRow& row = r ? *r : empty;
    showDeed(r);
    LASGARI->setText(amountText(row.value("ASGARI")));
    LVERMAT->setText(amountText(row.value("VERMAT")));
    LORAN->setText(plainText(row.value("ORAN")));
    LTHKTUT->setText(amountText(row.value("THKTUT")));
    SORGUDET();
    // Follows each row change, since most of the menu's entries depend on whether the new row has
    // a known kind.
    refreshEntries();
}

// An entry for one property needs a row whose EMTUR gives a known kind; some also need their
// window or door to be there. SB6 depends on its door alone, because a declaration form is made
// for the taxpayer and not for the row.
void TFRMZERPALST::refreshEntries()
{
    const ListedRow* row = currentRow();
    const auto kind = row ? propertyKindFromCode(row->text("EMTUR")) : std::nullopt;
    auto& registry = shell::ScreenRegistry::instance();
    // The valuation belongs to the declarations: until its windows exist the entry stays off.
    VergiHesapla1->setEnabled(kind && propertyValuationDoor().installed());
    ZerpaKopyala1->setEnabled(kind && registry.has(QStringLiteral("TFRMEKOPYA")));
    MukellefeAktar1->setEnabled(kind && registry.has(QStringLiteral("TFRMZERPAT")));
    ZerpaYaz1->setEnabled(kind.has_value());
    SB6->setEnabled(declarationFormsDoor().installed());
}

void TFRMZERPALST::HAKVER()
{
    // Enabling comes first and the rights are applied on top; the other way round, this loop would
    // undo what applyRights() had set.
    for (QPushButton* b : {SB1, SB2, SB3}) b->setEnabled(true);
    shell::applyRights(settings_, kPropertyRightCode,
                       {{SB1, shell::Right::Add}, {SB2, shell::Right::Change}, {SB3, shell::Right::Delete}});
}

// The kind is asked first, and leaving that menu changes nothing. Afterwards the window is
// refreshed whether or not a property was saved.
void TFRMZERPALST::addProperty()
{
    const auto kind = chooseKind();
    if (!kind) return;
    const auto saved = newProperty(*kind, taxpayerNo());
    GUNCELLE();
    // Only after the reload does the list contain the new property, so the cursor can be set to it
    // no earlier.
    if (saved) setCurrent(*saved);
}

// Does nothing without a row or when its EMTUR gives no known kind, as the kind decides which
// property window is meant.
void TFRMZERPALST::changeProperty()
{
    const ListedRow* row = currentRow();
    const auto kind = row ? propertyKindFromCode(row->text("EMTUR")) : std::nullopt;
    if (!kind) return;
    // Taken before the change window opens, because the row itself is replaced by the reload that
    // follows.
    const qint64 number = row->integer("EMHARNO");
    // The namespace is written out because this method's own name hides the free function inside
    // the class.
    property::changeProperty(*kind, row->integer("MUKNO"), number);
    SORGULA();
    setCurrent(number);
    // Brings the header up to date as well; its reload of the list keeps the cursor just set, by
    // property number.
    GUNCELLE();
}

// Everything the deletion needs is copied from the row into the request. The list is then read
// again whatever came of the question, and SORGULA() moves the cursor to a neighbour if the
// property went.
void TFRMZERPALST::SB3Click()
{
    const ListedRow* row = currentRow();
    const auto kind = row ? propertyKindFromCode(row->text("EMTUR")) : std::nullopt;
    if (!kind) return;
    PropertyDeleteRequest request;
    request.MUKNO = row->integer("MUKNO");
    request.kind = *kind;
    request.EMHARNO = row->integer("EMHARNO");
    // The audit text names the window's taxpayer, with an empty name when no panel was read, while
    // the deletion itself uses the row's MUKNO.
    request.auditDescription = listDeleteAuditDescription(row->text("EMTUR"), request.EMHARNO, QRMUK_MUKNO,
                                                          panel_ ? panel_->ADSOY : QString());
    request.auditSection = kListAuditSection;
    deletePropertyAsked(dm_.main(), settings_, request, now());
    SORGULA();
}

void TFRMZERPALST::search()
{
    // A search function that is not set counts as a search left without a choice.
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    if (!pick) return;
    // The window holds only its own taxpayer.
    if (pick->taxpayerNo != QRMUK_MUKNO) shell::showWarning(kNotInFilterMessage);
    // The taxpayer on show stays the same after any pick; a different one only brings the warning,
    // and the window is refreshed in both cases.
    GUNCELLE();
}

// Enter refreshes the window only when the number is that of its own taxpayer; other numbers are
// passed over without a message. The comparison is numeric, so "0042" matches taxpayer 42. The
// test for 0 keeps an empty box from matching when no taxpayer was found.
void TFRMZERPALST::taxpayerNoEntered()
{
    const qint64 typed = EdMukNo->text().toLongLong();
    if (typed != 0 && typed == QRMUK_MUKNO) GUNCELLE();
}

void TFRMZERPALST::VergiHesapla1Click()
{
    const ListedRow* row = currentRow();
    const auto kind = row ? propertyKindFromCode(row->text("EMTUR")) : std::nullopt;
    // The entry's state is asked again here, so a direct call obeys the same conditions as the
    // menu.
    if (!kind || !VergiHesapla1->isEnabled()) return;
    const qint64 MUKNO = row->integer("MUKNO");
    const qint64 EMHARNO = row->integer("EMHARNO");
    // The year is worked out from the taxpayer's last declaration and the working year. A warning
    // about it informs the user but does not stop the valuation.
    const ValuationYear vy = valuationYear(lastDeclarationYear(dm_.main(), MUKNO), settings_.registry.YIL.toInt());
    if (vy.warned) shell::showWarning(valuationWarning(vy.year));
    // The valuation starts from what the declaration work screens give it for that year, never
    // from what its last user left behind.
    settings_.GeneralDeclarationYear = isGeneralDeclarationYear(dm_.main(), vy.year);
    propertyValuationDoor().open(this, {*kind, MUKNO, EMHARNO, vy.year, settings_.GeneralDeclarationYear});
}

// A disabled entry or a missing row ends this silently, while a missing right is told to the user.
// The window is refreshed once the copy window returns.
void TFRMZERPALST::copyProperty()
{
    const ListedRow* row = currentRow();
    if (!row || !ZerpaKopyala1->isEnabled()) return;
    if (!entryAllowed(settings_, kCopyRightCode)) {
        shell::showWarning(kNoCopyRightMessage);
        return;
    }
    const qint64 MUKNO = row->integer("MUKNO");
    const qint64 EMHARNO = row->integer("EMHARNO");
    openPropertyCopy(CopyWindow::KeepsLandShare, {MUKNO, row->text("EMTUR"), EMHARNO});
    GUNCELLE();
}

// Takes the same steps as copyProperty() but under the transfer's own right, and reloads the list
// without the header.
void TFRMZERPALST::transferProperty()
{
    const ListedRow* row = currentRow();
    if (!row || !MukellefeAktar1->isEnabled()) return;
    if (!entryAllowed(settings_, kTransferRightCode)) {
        shell::showWarning(kNoTransferRightMessage);
        return;
    }
    const QString EMTUR = row->text("EMTUR");
    const qint64 EMHARNO = row->integer("EMHARNO");
    // The giving side is the window's taxpayer, QRMUK_MUKNO, and not the MUKNO of the row.
    openPropertyTransfer(false, {QRMUK_MUKNO, EMTUR, EMHARNO});
    // If the property is no longer in this list, the cursor falls back to the place where it
    // stood.
    SORGULA();
}

// Picks the print by the kind of the current row; a row without a known kind prints nothing.
void TFRMZERPALST::writeExtract()
{
    const ListedRow* row = currentRow();
    const auto kind = row ? propertyKindFromCode(row->text("EMTUR")) : std::nullopt;
    if (!kind) return;
    switch (*kind) {
    case PropertyKind::Building: BINAYAZDIR(); break;
    case PropertyKind::Plot: ARSAYAZDIR(); break;
    case PropertyKind::Land: ARAZIYAZDIR(); break;
    }
}

// Prints the row and the taxpayer panel already loaded, and does nothing if either is absent. It
// does not check the row's kind, so it relies on writeExtract() having chosen it.
void TFRMZERPALST::BINAYAZDIR()
{
    const ListedRow* row = currentRow();
    if (!row || !panel_) return;
    const auto data = extractData(PropertyKind::Building, settings_, *panel_, *row, now().date());
    report::previewOrPrint(TQRBINAYAZ::render(data), settings_.ETANIM.ONIZ);
}

// Differs from BINAYAZDIR() and ARAZIYAZDIR() only in the kind and the layout class, so a change
// to the shared steps belongs in all three.
void TFRMZERPALST::ARSAYAZDIR()
{
    const ListedRow* row = currentRow();
    if (!row || !panel_) return;
    const auto data = extractData(PropertyKind::Plot, settings_, *panel_, *row, now().date());
    report::previewOrPrint(TQRARSAYAZ::render(data), settings_.ETANIM.ONIZ);
}

void TFRMZERPALST::ARAZIYAZDIR()
{
    const ListedRow* row = currentRow();
    if (!row || !panel_) return;
    const auto data = extractData(PropertyKind::Land, settings_, *panel_, *row, now().date());
    report::previewOrPrint(TQRARAZIYAZ::render(data), settings_.ETANIM.ONIZ);
}

// Prints the taxpayer's title deed rows and not just the current property, so it needs a loaded
// panel but no selected row.
void TFRMZERPALST::SB5Click()
{
    if (!panel_) return;
    const QDate today = now().date();
    TQRTAPUYAZ::Taxpayer t;
    t.YIL = settings_.registry.YIL.toInt();
    t.MUKNO = panel_->MUKNO;
    t.ADSOY = panel_->ADSOY;
    t.BABA = panel_->BABA;
    t.ADRES = panel_->ADRES;
    const TQRTAPUYAZ layout(shell::reportHeader(settings_, today), t);
    // The rows are read for the same YIL that was given to the layout, which keeps the taxpayer
    // block and the list on one year.
    report::previewOrPrint(layout.render(titleDeedRows(dm_.main(), taxpayerNo(), t.YIL)), settings_.ETANIM.ONIZ);
}

// Goes by taxpayer and chosen kind, so it also works when the list is empty.
void TFRMZERPALST::declarationForm()
{
    if (!SB6->isEnabled()) return;
    const auto kind = chooseDeclarationForm();
    if (!kind) return;
    const qint64 MUKNO = QRMUK_MUKNO;
    // Cleared before the form opens, so it does not start with the flag left set by an earlier
    // use.
    settings_.PrintingInProgress = false;
    declarationFormsDoor().open(this, {*kind, MUKNO});
}

void TFRMZERPALST::exitScreen()
{
    // Closes with false, as leaving this list hands no choice back to whoever opened it.
    closeFromButton(false);
}

} // namespace property
