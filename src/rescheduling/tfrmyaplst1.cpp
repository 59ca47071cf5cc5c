/*
 * Runs the taxpayer-centred restructuring screen, where a person is found by number and the open
 * debt and restructurings can be seen and acted on. Each search settles on a registry number and
 * ends in SORGULA, which fills the taxpayer grid and then has SORGUDET read the details of the
 * selected row. The rows stand in member lists parallel to the grids, so a list must be changed
 * before its grid. While refresh_ is false, moves in the taxpayer grid read no details. Before a
 * restructuring is opened, started or undone, its law is worked out into law_ and copied to the
 * settings.
 */
#include "rescheduling/tfrmyaplst1.h"

#include "collections/collection_statement_api.h"
#include "debts/debt_api.h"
#include "registry/pick.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/restructuring_list_commands.h"
#include "rescheduling/tfrmyaplst.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rescheduling {

namespace {

// The number of headings fixes the number of columns, so a heading added here needs a matching
// setItem where the grid is filled.
QTableWidget* grid(const QStringList& headings, QWidget* parent)
{
    auto* g = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    g->setHorizontalHeaderLabels(headings);
    shell::setUpListGrid(g);
    return g;
}

// A search edit turns red while it is entered and is emptied (white) when left.
class SearchEditFilter : public QObject {
public:
    using QObject::QObject;
    // Returning false lets the edit handle the event as usual. As the text is gone once the focus
    // moves, later reads rely on shownTaxpayerNo_ and shownRegistryNo_, not on the search fields.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && event->type() == QEvent::FocusIn) edit->setStyleSheet(QStringLiteral("background: red;"));
        if (edit && event->type() == QEvent::FocusOut) {
            edit->clear();
            edit->setStyleSheet(QStringLiteral("background: white;"));
        }
        return false;
    }
};

} // namespace

// The panels come first because buildListsMenu and connectCommands use the grids and buttons they
// create; connecting earlier would meet widgets that do not exist yet.
TFRMYAPLST1::TFRMYAPLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), clock_(shell::systemClock())
{
    setObjectName(kRestructuringTaxpayerScreen);
    setWindowTitle(QStringLiteral("YAPILANDIRMA İŞLEMLERİ"));
    setScreenRight(kRestructuringRight);
    resize(1150, 720);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buildSearchPanel(), 2);
    layout->addLayout(buildRestructuringPanel(), 3);
    buildListsMenu();
    connectCommands();
}

// The search panel: the search fields, the person's taxpayer numbers and the person's details.
QVBoxLayout* TFRMYAPLST1::buildSearchPanel()
{
    auto* left = new QVBoxLayout;
    CbEski = new QCheckBox(QStringLiteral("Eski Siciller"), this);
    CbEski->setToolTip(QStringLiteral("Sicil No araması için geçerlidir."));
    left->addWidget(CbEski);
    auto* searchForm = new QFormLayout;
    EdMuk = new QLineEdit(this);
    EdSicil = new QLineEdit(this);
    EdTc = new QLineEdit(this);
    searchForm->addRow(QStringLiteral("Mükellef No"), EdMuk);
    searchForm->addRow(QStringLiteral("Sicil No"), EdSicil);
    searchForm->addRow(QStringLiteral("TC.Kimlik No"), EdTc);
    // One filter object serves the three edits, as it acts on whichever widget the event came
    // from; the screen owns it as its parent.
    auto* editFilter = new SearchEditFilter(this);
    for (QLineEdit* e : {EdMuk, EdSicil, EdTc}) e->installEventFilter(editFilter);
    left->addLayout(searchForm);
    auto* taxpayerBox = new QGroupBox(QStringLiteral("MÜKELLEF  LİSTESİ"), this);
    auto* taxpayerLayout = new QVBoxLayout(taxpayerBox);
    GridMuk = grid({QStringLiteral("Mük.No"), QStringLiteral("Sicil N."), QStringLiteral("Adı ve Soyadı"),
                    QStringLiteral("TC.Kimlik No")},
                   taxpayerBox);
    taxpayerLayout->addWidget(GridMuk);
    LKURUM = new QLabel(taxpayerBox);
    taxpayerLayout->addWidget(LKURUM);
    left->addWidget(taxpayerBox, 1);
    left->addWidget(buildPersonPanel());
    return left;
}

// The person's details of the current taxpayer number, with the "Güncelle" glyph.
QGroupBox* TFRMYAPLST1::buildPersonPanel()
{
    auto* personBox = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* person = new QFormLayout(personBox);
    STBABA = new QLabel(personBox);
    STDYER = new QLabel(personBox);
    STMESLEK = new QLabel(personBox);
    STTURU = new QLabel(personBox);
    STDURUM = new QLabel(personBox);
    STMUKNO = new QLabel(personBox);
    STMAHCAD = new QLabel(personBox);
    STAPT = new QLabel(personBox);
    STDAIRE = new QLabel(personBox);
    person->addRow(QStringLiteral(" Baba Adı"), STBABA);
    person->addRow(QStringLiteral(" D.Yeri / Tarihi"), STDYER);
    person->addRow(QStringLiteral(" Faaliyeti"), STMESLEK);
    person->addRow(QStringLiteral(" Türü"), STTURU);
    person->addRow(QStringLiteral(" Durumu"), STDURUM);
    person->addRow(QStringLiteral(" Mükellef No"), STMUKNO);
    person->addRow(QStringLiteral(" Mahalle/Cadde"), STMAHCAD);
    person->addRow(QStringLiteral(" Apt / Kapı No"), STAPT);
    person->addRow(QStringLiteral("  Daire No"), STDAIRE);
    BtnGuncelle = new QToolButton(personBox);
    BtnGuncelle->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    BtnGuncelle->setToolTip(QStringLiteral("Güncelle"));
    person->addRow(QString(), BtnGuncelle);
    return personBox;
}

// The restructuring panel: the person's restructurings, the open debt and the command buttons.
QVBoxLayout* TFRMYAPLST1::buildRestructuringPanel()
{
    auto* right = new QVBoxLayout;
    right->addLayout(buildRestructuringList(), 1);
    right->addWidget(buildDebtPanel(), 1);
    right->addLayout(shell::buttonRow(this, {{&BtnYeni, QStringLiteral("Yeni İşlem (F2)")},
                                             {&BtnDeg, QStringLiteral("Değiştir (F4)")},
                                             {&BtnSil, QStringLiteral("Sil (F10)")},
                                             {&BtnAra, QStringLiteral("Ara (F3)")},
                                             {&BtnListeler, QStringLiteral("Listeler")},
                                             {&BtnOdeme, QStringLiteral("Ödeme Durumu")},
                                             {&BtnIptal, QStringLiteral("Yapılandırma İptali")},
                                             {&BtnCikis, QStringLiteral("Çıkış")}}));
    return right;
}

// The restructurings with the current one's state, and the switch to the list by law beside them.
QHBoxLayout* TFRMYAPLST1::buildRestructuringList()
{
    auto* head = new QHBoxLayout;
    auto* yapBox = new QGroupBox(QStringLiteral("YAPILANDIRMA LİSTESİ"), this);
    auto* yapLayout = new QVBoxLayout(yapBox);
    GridYap = grid({QStringLiteral("Prg"), QStringLiteral("İşlem No"), QStringLiteral("Yap.Tarihi"),
                    QStringLiteral("Açıklama"), QStringLiteral("T.Say"), QStringLiteral("Tutar"), QStringLiteral("Ödenen"),
                    QStringLiteral("Kalan"), QStringLiteral("Durum")},
                   yapBox);
    yapLayout->addWidget(GridYap);
    LEHDUR = new QLabel(yapBox);
    yapLayout->addWidget(LEHDUR);
    head->addWidget(yapBox, 1);
    BtnDegistir = new QToolButton(this);
    BtnDegistir->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    BtnDegistir->setToolTip(QStringLiteral("BORÇ  YAPILANDIRMA LİSTESİ"));
    head->addWidget(BtnDegistir, 0, Qt::AlignTop);
    return head;
}

// The open debt with its total, the total with charges and "Detay".
QGroupBox* TFRMYAPLST1::buildDebtPanel()
{
    auto* borcBox = new QGroupBox(QStringLiteral("BORÇ LİSTESİ"), this);
    auto* borcLayout = new QVBoxLayout(borcBox);
    GridBorc = grid({QStringLiteral("Prg"), QStringLiteral("T.Fiş.No"), QStringLiteral("Thk.Tarihi"),
                     QStringLiteral("Açıklama"), QStringLiteral("Tutar"), QStringLiteral("Vade Dur.")},
                    borcBox);
    borcLayout->addWidget(GridBorc);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral(" Toplam Borç"), borcBox));
    STTOPLAM = new QLabel(borcBox);
    totals->addWidget(STTOPLAM);
    STGEC = new QLabel(borcBox);
    STGEC->setStyleSheet(QStringLiteral("color: red;"));
    STGEC->setMinimumWidth(120);
    // A QLabel has no double-click signal, so the form watches the label itself and answers in
    // eventFilter.
    STGEC->installEventFilter(this);
    totals->addWidget(STGEC);
    CbDetay = new QCheckBox(QStringLiteral("Detay"), borcBox);
    totals->addWidget(CbDetay);
    borcLayout->addLayout(totals);
    return borcBox;
}

// "Listeler": its menu, opened by the button and on the debt grid, and the lists it opens.
void TFRMYAPLST1::buildListsMenu()
{
    MenuListeler = new QMenu(this);
    ActMukBorc = MenuListeler->addAction(QStringLiteral("Mükellef Borçları"));
    ActSicilBorc = MenuListeler->addAction(QStringLiteral("Sicil Borç Listesi"));
    ActTahsilat = MenuListeler->addAction(QStringLiteral("Tahsilatlar"));
    GridBorc->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the grid's viewport, not of the grid with its
    // headings, so it is mapped from the viewport.
    connect(GridBorc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MenuListeler->popup(GridBorc->viewport()->mapToGlobal(at)); });
    // The menu opens near the lower left of the window but stays inside a low one: with a height
    // of 720 it opens at y 520, with a height of 400 at y 390.
    connect(BtnListeler, &QPushButton::clicked, this,
            [this] { MenuListeler->popup(mapToGlobal(QPoint(15, qMin(520, height() - 10)))); });
    connect(ActMukBorc, &QAction::triggered, this, [this] { shell::runGuarded([this] { listTaxpayerDebts(); }); });
    connect(ActSicilBorc, &QAction::triggered, this, [this] { shell::runGuarded([this] { listRegistryDebts(); }); });
    connect(ActTahsilat, &QAction::triggered, this, [this] { shell::runGuarded([this] { listCollections(); }); });
}

// The commands, the buttons and boxes that act without a command of their own, the grids' moves
// and Enter in the search fields.
void TFRMYAPLST1::connectCommands()
{
    using shell::Command;
    using shell::Right;
    // The hidden pop-up items F2, F4, F3 and F10 run the buttons they name.
    bindCommand(Command::New, BtnYeni, [this] { newRestructuring(); }, {kRestructuringRight, Right::Add});
    bindCommand(Command::Change, BtnDeg, [this] { viewRestructuring(); }, {kRestructuringRight, Right::Change});
    bindCommand(Command::Delete, BtnSil, [this] { undo(false); }, {kRestructuringRight, Right::Delete});
    bindCommand(Command::Search, BtnAra, [this] { search(); });
    bindCommand(Command::Exit, BtnCikis, [this] {
        // A read-only screen: leaving commits nothing.
        settings_.SwitchFamilyLayout = false;
        closeFromButton(false);
    });
    connect(BtnIptal, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { cancelClick(); }); });
    connect(BtnOdeme, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { paymentStateClick(); }); });
    connect(BtnDegistir, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { switchClick(); }); });
    // The clicked signal is not sent by setChecked, so FormActivate can untick the box without
    // running EskiClick.
    connect(CbEski, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { EskiClick(); }); });
    connect(CbDetay, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { SORGUDET(); }); });
    // Goes through the command rather than calling viewRestructuring directly, so a double click
    // and the change button share one path.
    connect(GridYap, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
    // The row is -1 when the grid is emptied, and restructurings_ may already be cleared by then;
    // the range check turns both cases into an empty text. The undo buttons follow because they
    // depend on the current row's TUR.
    connect(GridYap, &QTableWidget::currentCellChanged, this, [this](int row) {
        LEHDUR->setText(row >= 0 && row < restructurings_.size() ? restructurings_[row].EHDUR() : QString());
        updateUndoButtons();
    });
    // Moving between columns of the same row also sends this signal, and comparing the rows keeps
    // such a move from reading the details again. While refresh_ is false only the person labels
    // follow the row, and whoever lowered the flag decides whether SORGUDET runs.
    connect(GridMuk, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous) showPerson(row >= 0 && row < taxpayers_.size() ? &taxpayers_[row] : nullptr);
        if (refresh_ && row != previous) shell::runGuarded([this] { SORGUDET(); });
    });
    connect(EdMuk, &QLineEdit::returnPressed, this, [this] { shell::runGuarded([this] { taxpayerNoEntered(); }); });
    connect(EdSicil, &QLineEdit::returnPressed, this, [this] { shell::runGuarded([this] { registryNoEntered(); }); });
    connect(EdTc, &QLineEdit::returnPressed, this, [this] { shell::runGuarded([this] { nationalNoEntered(); }); });
}

// A spontaneous show comes from the window system, for example when a minimized window is
// restored. It is passed over, since FormActivate would empty the taxpayer list the clerk was
// working with.
void TFRMYAPLST1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

// A close the base class refuses leaves the window open, so its contents are kept.
void TFRMYAPLST1::closeEvent(QCloseEvent* event)
{
    ZForm::closeEvent(event);
    if (!event->isAccepted()) return;
    // The next opening starts empty: a taxpayer's debt and restructurings are not shown again
    // without a search.
    closeTaxpayerList();
    // Needed besides closeTaxpayerList, which empties the taxpayer grid without touching the debt
    // and restructuring grids.
    clearDetails();
}

// Returning true ends the double click here; other events go on to the base class.
bool TFRMYAPLST1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == STGEC && event->type() == QEvent::MouseButtonDblClick) {
        shell::runGuarded([this] { STGECDoubleClick(); });
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

// Read from the settings at each call, so a change there, such as the one paymentStateClick makes,
// counts from the next query or rights check.
QString TFRMYAPLST1::revenueTypeFilter() const
{
    return settings_.RevenueTypeFilter;
}

// Sets the screen to its opening state: rights, focus, an unticked box and an empty taxpayer list.
// The debt and restructuring grids keep their rows, so callers that want them emptied run SORGUDET
// afterwards, which finds no taxpayer and clears them.
void TFRMYAPLST1::FormActivate()
{
    HAKVER();
    EdMuk->setFocus();
    CbEski->setChecked(false);
    closeTaxpayerList();
    settings_.NewRestructuringLastDate = kNewRestructuringLastDate;
    law_.NewRestructuringLastDate = kNewRestructuringLastDate;
    // Has to come after HAKVER, which enables BtnYeni again. The time is compared with midnight at
    // the start of the date.
    if (now() > QDateTime(kNewRestructuringLastDate, QTime(0, 0)))
        shell::explainDisabled(BtnYeni, newRestructuringClosedReason(kNewRestructuringLastDate));
}

// Brings the screen back to its opening state after another window. Pointers into taxpayers_ are
// invalid once this has run.
void TFRMYAPLST1::afterWindow()
{
    FormActivate();
}

// Enables the four buttons before applying the rights, so that a button disabled under an earlier
// revenue type does not stay so. The code follows the filter: with "2" the rights of "119" apply,
// with "1" those of "20".
void TFRMYAPLST1::HAKVER()
{
    using shell::Right;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnYeni, BtnDeg, BtnSil, BtnIptal}) w->setEnabled(true);
    shell::applyRights(settings_, restructuringRightCode(revenueTypeFilter()),
                       {{BtnYeni, Right::Add}, {BtnDeg, Right::Change}, {BtnSil, Right::Delete},
                        {BtnIptal, Right::Delete}});
    // Without an installed command the button would do nothing, whatever the clerk's rights, so it
    // is disabled.
    if (!restructuringDeleteCommand()) BtnSil->setEnabled(false);
    if (!restructuringCancelCommand()) BtnIptal->setEnabled(false);
    // The outcome of rights and commands is remembered before updateUndoButtons changes the
    // buttons for the current row. Read later, a button disabled for one row would look like a
    // missing right and stay disabled for the others.
    deleteAllowed_ = BtnSil->isEnabled();
    cancelAllowed_ = BtnIptal->isEnabled();
    updateUndoButtons();
}

// Only restructurings with TUR "2" can be deleted or cancelled here: on a row with "1" both
// buttons go off, and on the next row with "2" they return to what HAKVER allowed. Without a
// current row they also show what HAKVER allowed, and undo itself then does nothing.
void TFRMYAPLST1::updateUndoButtons()
{
    const TaxpayerRestructuringRow* r = restructuringRow();
    const bool otherRevenueType = r && r->TUR != QStringLiteral("2");
    BtnSil->setEnabled(deleteAllowed_ && !otherRevenueType);
    BtnIptal->setEnabled(cancelAllowed_ && !otherRevenueType);
}

// Lowers refresh_ so that emptying the grid does not start SORGUDET, and clears the list first so
// that no row can be found meanwhile. The flag goes back to the value it had, not simply to true,
// so a caller that lowered it keeps it lowered.
void TFRMYAPLST1::closeTaxpayerList()
{
    const bool was = refresh_;
    refresh_ = false;
    taxpayers_.clear();
    GridMuk->setRowCount(0);
    showPerson(nullptr);
    refresh_ = was;
}

// The tick changes what SORGULA asks for, so a list found under the other setting is emptied and
// the clerk has to search again.
void TFRMYAPLST1::EskiClick()
{
    closeTaxpayerList();
}

// Grid rows are added in list order, so the row number is also the list index. The pointer is null
// without a current row and holds only until taxpayers_ is next cleared or refilled; openDebtRow
// and restructuringRow work the same way on their lists.
const TaxpayerListRow* TFRMYAPLST1::taxpayerRow() const
{
    const int row = GridMuk->currentRow();
    return row >= 0 && row < taxpayers_.size() ? &taxpayers_[row] : nullptr;
}

const OpenDebtRow* TFRMYAPLST1::openDebtRow() const
{
    const int row = GridBorc->currentRow();
    return row >= 0 && row < openDebt_.size() ? &openDebt_[row] : nullptr;
}

const TaxpayerRestructuringRow* TFRMYAPLST1::restructuringRow() const
{
    const int row = GridYap->currentRow();
    return row >= 0 && row < restructurings_.size() ? &restructurings_[row] : nullptr;
}

// A blank field is ignored without a message, while text that is no number gets a warning and
// leaves the shown taxpayer as it was.
void TFRMYAPLST1::taxpayerNoEntered()
{
    if (EdMuk->text().trimmed().isEmpty()) return;
    const auto number = parseSearchNumber(EdMuk->text());
    if (!number) {
        shell::showWarning(kWrongNumber);
        return;
    }
    shownTaxpayerNo_ = *number;
    // SORGULA lists by registry number, so the person's other taxpayer numbers can appear too;
    // shownTaxpayerNo_ then picks the row of the number entered.
    shownRegistryNo_ = registryOfTaxpayer(dm_.main(), revenueTypeFilter(), *number);
    SORGULA();
}

// Only the registry number changes. shownTaxpayerNo_ keeps its last value, so that number is
// selected if the new list holds it, and otherwise the first row.
void TFRMYAPLST1::registryNoEntered()
{
    if (EdSicil->text().trimmed().isEmpty()) return;
    const auto number = parseSearchNumber(EdSicil->text());
    if (!number) {
        shell::showWarning(kWrongNumber);
        return;
    }
    // A read-only screen: whatever another screen keeps pending stays pending.
    shownRegistryNo_ = *number;
    SORGULA();
}

// The parsed number serves only as a check; the lookup gets the trimmed text itself.
void TFRMYAPLST1::nationalNoEntered()
{
    const QString text = EdTc->text().trimmed();
    if (text.isEmpty()) return;
    const auto number = parseSearchNumber(text);
    // Both conditions must hold: a ten-character entry is refused even if it parses as a number.
    if (!number || text.size() != 11) {
        shell::showWarning(kWrongNationalNumber);
        return;
    }
    shownRegistryNo_ = registryOfNationalNumber(dm_.main(), text);
    SORGULA();
}

// afterWindow runs even when nothing is picked, so leaving the pick window also empties the
// taxpayer list. With a pick, the registry number is looked up under type "2", where
// taxpayerNoEntered uses the current filter.
void TFRMYAPLST1::search()
{
    refresh_ = false;
    const auto pick = registry::pickTaxpayer(settings_);
    refresh_ = true;
    afterWindow();
    if (!pick) return;
    shownTaxpayerNo_ = pick->taxpayerNo;
    shownRegistryNo_ = registryOfTaxpayer(dm_.main(), QStringLiteral("2"), pick->taxpayerNo);
    SORGULA();
}

// Fills the taxpayer grid for shownRegistryNo_ with refresh_ lowered, so selecting a row does not
// read the details; the closing SORGUDET reads them once. The list is replaced before the grid is
// rebuilt, because the row handler looks up its row there.
void TFRMYAPLST1::SORGULA()
{
    refresh_ = false;
    taxpayers_ = taxpayerList(dm_.main(), revenueTypeFilter(), CbEski->isChecked(), shownRegistryNo_);
    GridMuk->setRowCount(0);
    int found = -1;
    for (int i = 0; i < taxpayers_.size(); ++i) {
        const TaxpayerListRow& r = taxpayers_[i];
        GridMuk->insertRow(i);
        GridMuk->setItem(i, 0, listCell(QString::number(r.MUKNO)));
        GridMuk->setItem(i, 1, listCell(QString::number(r.TEKSICNO)));
        GridMuk->setItem(i, 2, listCell(r.BILGI()));
        GridMuk->setItem(i, 3, listCell(r.TCKNO));
        if (found < 0 && r.MUKNO == shownTaxpayerNo_) found = i;
    }
    // With taxpayer numbers 10, 20 and 30, a shown number of 20 gives row 1 and a shown number of
    // 99 falls back to row 0. An empty list gives -1, and nothing is selected.
    const int at = found >= 0 ? found : (taxpayers_.isEmpty() ? -1 : 0);
    if (at >= 0) GridMuk->selectRow(at);
    // Called directly because an empty list selects no row and so may send no row change. What
    // lasts of it is LKURUM, the one person label SORGUDET does not clear.
    showPerson(taxpayerRow());
    refresh_ = true;
    SORGUDET();
}

// Clears the labels and fills only LKURUM, which comes with the taxpayer row; the other labels
// wait for the query in SORGUDET. A null row just clears.
void TFRMYAPLST1::showPerson(const TaxpayerListRow* row)
{
    for (QLabel* l : {LKURUM, STBABA, STDYER, STMESLEK, STTURU, STDURUM, STMUKNO, STMAHCAD, STAPT, STDAIRE}) l->clear();
    if (!row) return;
    LKURUM->setText(row->KURUM);
}

// The lists are cleared before the grids, since emptying GridYap can run its row handler, which
// must find no old restructuring. LKURUM is left alone because it belongs to the taxpayer row, not
// to the details.
void TFRMYAPLST1::clearDetails()
{
    openDebt_.clear();
    restructurings_.clear();
    GridBorc->setRowCount(0);
    GridYap->setRowCount(0);
    LEHDUR->clear();
    openDebtTotal_ = Money();
    STTOPLAM->setText(openDebtTotal_.toDisplay());
    STGEC->clear();
    for (QLabel* l : {STBABA, STDYER, STMESLEK, STTURU, STDURUM, STMUKNO, STMAHCAD, STAPT, STDAIRE}) l->clear();
}

// Reads everything shown for the current taxpayer row: person, open debt, restructurings and
// total. Clearing comes first, so without a current row the screen ends up empty instead of
// showing the previous person's figures.
void TFRMYAPLST1::SORGUDET()
{
    clearDetails();
    const TaxpayerListRow* t = taxpayerRow();
    if (!t) return;
    db::Connection& c = dm_.main();
    // A person without a detail record leaves these labels blank, but the debt and restructurings
    // are still read.
    if (const auto d = personDetail(c, t->MUKNO)) {
        STBABA->setText(d->BABA);
        // The separator is added only when a second part follows: "Ankara" with "1960" shows
        // "Ankara / 1960", and without a date just "Ankara". The street and door number below
        // follow the same rule.
        STDYER->setText(d->DYER + (d->DTAR.isEmpty() ? QString() : QStringLiteral(" / ") + d->DTAR));
        STMESLEK->setText(d->MESLEK);
        STTURU->setText(d->kindText());
        STDURUM->setText(d->stateText());
        STMAHCAD->setText(d->EMAH + (d->ECAD.isEmpty() ? QString() : QStringLiteral(" / ") + d->ECAD));
        STAPT->setText(d->EAPT + (d->EKAPI.isEmpty() ? QString() : QStringLiteral(" / ") + d->EKAPI));
        STDAIRE->setText(d->EDAIRE);
    }
    STMUKNO->setText(QString::number(t->MUKNO));
    const QString type = revenueTypeFilter();
    // The "Detay" tick is read here, which is why clicking the box runs the whole of SORGUDET
    // again.
    openDebt_ = openDebtRows(c, type, t->TEKSICNO, t->MUKNO, CbDetay->isChecked(), now());
    for (int i = 0; i < openDebt_.size(); ++i) {
        const OpenDebtRow& r = openDebt_[i];
        GridBorc->insertRow(i);
        GridBorc->setItem(i, 0, listCell(taxpayerScreenRevenueTypeLabel(r.TUR)));
        GridBorc->setItem(i, 1, listCell(QString::number(r.THKFISNO)));
        GridBorc->setItem(i, 2, listCell(r.TAR));
        GridBorc->setItem(i, 3, listCell(r.ACIK1));
        GridBorc->setItem(i, 4, listCell(r.TUT.toDisplay(), true));
        GridBorc->setItem(i, 5, listCell(r.DUR));
    }
    // More than a convenience: newRestructuring takes its revenue type and taxpayer number from
    // the current debt row.
    if (!openDebt_.isEmpty()) GridBorc->selectRow(0);
    // Unlike the open debt, this query is not given the revenue type, so updateUndoButtons has to
    // check each row's TUR. The list is set before any row is inserted, as the row handler reads
    // it.
    restructurings_ = taxpayerRestructurings(c, t->TEKSICNO, t->MUKNO, now());
    for (int i = 0; i < restructurings_.size(); ++i) {
        const TaxpayerRestructuringRow& r = restructurings_[i];
        GridYap->insertRow(i);
        GridYap->setItem(i, 0, listCell(taxpayerScreenRevenueTypeLabel(r.TUR)));
        GridYap->setItem(i, 1, listCell(QString::number(r.YFISNO)));
        GridYap->setItem(i, 2, listCell(r.TARIH.toString("dd.MM.yyyy")));
        GridYap->setItem(i, 3, listCell(r.ACIK));
        GridYap->setItem(i, 4, listCell(QString::number(r.TSAY)));
        GridYap->setItem(i, 5, listCell(r.TUTAR.toDisplay(), true));
        GridYap->setItem(i, 6, listCell(r.payments.TAHSIL.toDisplay(), true));
        GridYap->setItem(i, 7, listCell(r.payments.KALAN.toDisplay(), true));
        auto* status = listCell(r.payments.DUR);
        QFont bold = status->font();
        bold.setBold(true);
        status->setFont(bold);
        GridYap->setItem(i, 8, status);
    }
    // Selecting the row runs the grid's handler, which fills LEHDUR and sets the undo buttons.
    if (!restructurings_.isEmpty()) GridYap->selectRow(0);
    // The total comes from its own query and is not summed from the rows; "Detay" is not passed to
    // it.
    openDebtTotal_ = openDebtTotal(c, type, t->TEKSICNO, t->MUKNO);
    STTOPLAM->setText(openDebtTotal_.toDisplay());
    STGEC->clear();
}

// The total with charges is worked out only on request, with the program's rates and the charges
// up to this moment. It stays until clearDetails next empties the label.
void TFRMYAPLST1::STGECDoubleClick()
{
    const TaxpayerListRow* t = taxpayerRow();
    if (!t) return;
    const Money total = openDebtTotalWithCharges(dm_.main(), revenueTypeFilter(), t->TEKSICNO, t->MUKNO,
                                                 shell::programRates(dm_.main()), settings_.calculationSettings(),
                                                 now());
    STGEC->setText(total.toDisplay());
}

// Copies law_ to the settings, where useLawOf picks it up as the last law in use. The window's
// start and end are not written back, so the settings keep theirs.
void TFRMYAPLST1::storeLaw()
{
    settings_.CurrentLawNo = law_.CurrentLawNo;
    settings_.CurrentLawCutOffDate = law_.CurrentLawCutOffDate;
    settings_.CurrentLawYear = law_.CurrentLawYear;
    settings_.CurrentLawFirstMonth = law_.CurrentLawFirstMonth;
    settings_.NewRestructuringLastDate = law_.NewRestructuringLastDate;
}

// Hands KANUNBIL the date and the law last in use, then keeps its answer both in law_ and in the
// settings. It has to run before a screen that is given law_ is opened, or that screen would get
// the law of an earlier restructuring.
void TFRMYAPLST1::useLawOf(const QDate& date)
{
    // The last law in use is the program's: the list by law may have set it.
    LawInUse last;
    last.CurrentLawNo = settings_.CurrentLawNo;
    last.CurrentLawCutOffDate = settings_.CurrentLawCutOffDate;
    last.CurrentLawYear = static_cast<qint16>(settings_.CurrentLawYear);
    last.CurrentLawFirstMonth = static_cast<qint16>(settings_.CurrentLawFirstMonth);
    last.CurrentLawWindowStart = settings_.CurrentLawWindowStart;
    last.CurrentLawWindowEnd = settings_.CurrentLawWindowEnd;
    law_ = KANUNBIL(date, last);
    storeLaw();
}

void TFRMYAPLST1::newRestructuring()
{
    useLawOf(QDate());
    // The law found for the null date is only the starting point; law7440 replaces it, so storeLaw
    // must run a second time or the settings would keep the first one.
    law_ = law7440(law_);
    storeLaw();
    const TaxpayerListRow* t = taxpayerRow();
    const OpenDebtRow* d = openDebtRow();
    // The taxpayer and revenue type come from the current open-debt row: without open lines
    // there is nothing to restructure.
    const QString TUR = d ? d->TUR : QString();
    const qint64 TEKSICNO = t ? t->TEKSICNO : 0;
    const qint64 MUKNO = d ? d->MUKNO : 0;
    const RestructuringTarget target{TUR, TEKSICNO, MUKNO, 0};
    // A refusal here, or a false result from the screen below, ends the command with the lists
    // still as they were. The 0 in the target stands where viewRestructuring passes the YFISNO of
    // an existing restructuring.
    if (!mayStartRestructuring(dm_.main(), target, law_, true)) return;
    if (!runRestructuringScreen(dm_.main(), settings_, target, law_)) return;
    afterWindow();
    SORGUDET();
}

// Opens the same screen as newRestructuring, but under the law of the restructuring's own date and
// with its YFISNO.
void TFRMYAPLST1::viewRestructuring()
{
    const TaxpayerRestructuringRow* found = restructuringRow();
    if (!found) return;
    const TaxpayerRestructuringRow r = *found;
    useLawOf(r.TARIH);
    if (!runRestructuringScreen(dm_.main(), settings_, {r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO}, law_)) return;
    afterWindow();
    SORGUDET();
}

// The amounts and the cancelled state are handed over from the row already read, so the window
// starts from the figures in the grid.
void TFRMYAPLST1::paymentStateClick()
{
    const TaxpayerRestructuringRow* found = restructuringRow();
    if (!found) return;
    const TaxpayerRestructuringRow r = *found;
    useLawOf(r.TARIH);
    settings_.NestedPrintingInProgress = false;
    // The filter is set to the row's type before the window opens and is not put back here, so
    // later searches on this screen use that type as well.
    settings_.RevenueTypeFilter = r.TUR;
    if (!runPaymentStateScreen({r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO}, law_,
                               {r.payments.DUR == QStringLiteral("İPTAL"), r.TUTAR, r.payments.TAHSIL.toDisplay(),
                                r.payments.KALAN.toDisplay()}))
        return;
    afterWindow();
}

// Deleting and cancelling differ only in the command fetched; the row handed over and the reading
// afterwards are the same. Without a command or a current row nothing happens.
void TFRMYAPLST1::undo(bool cancel)
{
    const RestructuringCommand& command = cancel ? restructuringCancelCommand() : restructuringDeleteCommand();
    const TaxpayerRestructuringRow* found = restructuringRow();
    if (!command || !found) return;
    // A copy is essential: SORGULA refills restructurings_, and the loop at the end still needs
    // this row's YFISNO, which a pointer into the old list could no longer give.
    const TaxpayerRestructuringRow r = *found;
    useLawOf(r.TARIH);
    RestructuringRow handed =
        undoRowOf(RestructuringScreenKind::TaxpayerCentred, {r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO}, r.TARIH, r.TUTAR);
    const TaxpayerListRow* t = taxpayerRow();
    handed.name = t ? t->ADI : QString();
    handed.TAHSIL = r.payments.TAHSIL;
    handed.KALAN = r.payments.KALAN;
    handed.accountTicked = true;
    command(handed);
    // Reads again whatever the command did, as its result is not looked at here.
    SORGULA();
    // A restructuring that is still listed, such as one the clerk decided to keep, becomes the
    // current row again. One that is gone matches nothing, and the first row chosen by SORGUDET
    // stays selected.
    for (int i = 0; i < restructurings_.size(); ++i)
        if (restructurings_[i].YFISNO == r.YFISNO) GridYap->selectRow(i);
}

// The button's state is passed along, so the check takes in the rights and the current row's TUR
// as last set by updateUndoButtons.
void TFRMYAPLST1::cancelClick()
{
    if (cancellationAllowed(settings_, BtnIptal->isEnabled(), revenueTypeFilter())) undo(true);
}

// Does nothing without a current taxpayer or with taxpayer number 0. The numbers must be used
// before afterWindow, which clears the list the pointer refers to; SORGUDET then finds no taxpayer
// and empties the details.
void TFRMYAPLST1::listTaxpayerDebts()
{
    settings_.NestedPrintingInProgress = false;
    const TaxpayerListRow* t = taxpayerRow();
    if (!t || t->MUKNO == 0) return;
    debts::openDebtStatement(debts::StatementKind::Taxpayer, t->TEKSICNO, t->MUKNO);
    afterWindow();
    SORGUDET();
    EdMuk->setFocus();
}

// Asks for the statement by registry instead of by taxpayer, with the same conditions. Only the
// taxpayer list is emptied afterwards, since SORGUDET is not run.
void TFRMYAPLST1::listRegistryDebts()
{
    settings_.NestedPrintingInProgress = false;
    const TaxpayerListRow* t = taxpayerRow();
    if (!t || t->MUKNO == 0) return;
    debts::openDebtStatement(debts::StatementKind::Registry, t->TEKSICNO, t->MUKNO);
    afterWindow();
}

// Follows the same conditions as the debt lists, but leaves NestedPrintingInProgress as it is.
void TFRMYAPLST1::listCollections()
{
    const TaxpayerListRow* t = taxpayerRow();
    if (!t || t->MUKNO == 0) return;
    collections::openCollectionStatement(t->TEKSICNO, t->MUKNO);
    afterWindow();
}

// Closes the same way as the exit button, but with SwitchFamilyLayout true where exit sets it to
// false; both values must therefore be set before closing. YAPFRM is set to "0" as well, which
// exit leaves unchanged.
void TFRMYAPLST1::switchClick()
{
    settings_.registry.YAPFRM = QStringLiteral("0");
    settings_.SwitchFamilyLayout = true;
    closeFromButton(false);
}

} // namespace rescheduling
