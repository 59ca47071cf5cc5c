/*
 * Runs the main desk of the declaration work: a taxpayer list drives the person labels, the
 * property grid and the declaration years, and the current year drives the declaration rows.
 * SORGUDET loads everything below the taxpayer list and SORGUDET1 the rows of one year. The grids
 * show lists held in memory, so a grid's current row is an index into its list. filling_ silences
 * the row handlers during a refill, and queryOnScroll_ those of the taxpayer list while it is
 * repositioned. Commands open other screens with the current keys; many then call activate, which
 * in list mode returns to the first page, and relocate where a given taxpayer must be current.
 */
#include "declaration_screens/tfrmbeylst.h"

#include "shell/right_codes.h"

#include "declarations/declaration_row_api.h"
#include "declarations/valuation.h"
#include "declarations/valuation_window.h"
#include "declaration_screens/declaration_screens_api.h"
#include "declaration_screens/work_screen_commands.h"
#include "declaration_screens/work_screen_doors.h"
#include "declaration_screens/work_screen_deletions.h"
#include "declaration_screens/work_screen_operations.h"
#include "declaration_screens/work_screen_prints.h"
#include "platform/db/connection.h"
#include "property/land_registry_screens.h"
#include "property/property_api.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace declaration_screens {

namespace {

// The editor of a property kind code: anything but a building or a plot is field land.
PropertyKind editorKind(const QString& EMTUR)
{
    return propertyKindFromCode(EMTUR).value_or(PropertyKind::Land);
}

const QString kNotInFilterMessage = QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil.");
const QString kBadNumberMessage = QStringLiteral("DİKKAT! Numara Hatalı..");
const QString kPropertyRightMessage = QStringLiteral("DİKKAT! Zerpa Kayıt Yetkiniz Yoktur.");

QTableWidget* grid(QWidget* parent, const QStringList& headers)
{
    auto* g = workScreenGrid(parent, headers);
    // Rows as high as their text: more of them show in the height an office display leaves.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    return g;
}

// Cells go in by position, so their order must be that of the headers given to grid(). Cells
// beyond the last column are dropped and missing ones leave blanks, so a mismatch shows up as
// shifted or empty columns and not as an error. The table owns the new items and deletes those
// they replace.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int col = 0; col < cells.size() && col < g->columnCount(); ++col)
        g->setItem(row, col, new QTableWidgetItem(cells[col]));
}

QString whole(double v) { return QLocale(QLocale::Turkish).toString(qRound64(v)); }

// The captions of the counts by kind under the property and the declaration grids.
QStringList kindCountCaptions()
{
    // The order is fixed by the counter arrays in buildPropertyBox and buildDeclarationBox, which
    // pair caption i with label i. Moving a caption here without moving the labels there puts a
    // count under the wrong name.
    return {QStringLiteral("Bina(Mes)"), QStringLiteral("Bina(İş)"), QStringLiteral("Arsa"), QStringLiteral("Arazi"),
            QStringLiteral("Toplam")};
}

} // namespace

TFRMBEYLST::TFRMBEYLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : shell::ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("FRMBEYLST"));
    setWindowTitle(QStringLiteral("BEYAN İŞLEMLERİ"));
    // With the customised hints the title bar gets a caption but no close button. Leaving is meant
    // to go through exitScreen or switchLayout, which set SwitchFamilyLayout before they close the
    // window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setScreenRight(shell::right_code::kDeclarations);
    buildWindow();
}

// The order of the steps matters. The boxes create the grids and labels, and buttonRow fills the
// button members through their addresses; buildMenus then hangs its actions on the grids, the two
// connect methods use the buttons, grids and actions, and updateAvailability sets the state of
// some of them. A step moved forward would work on pointers not yet set.
void TFRMBEYLST::buildWindow()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);
    top->addWidget(buildTaxpayerListBox(), 1);
    top->addWidget(buildPersonBox(), 1);
    root->addWidget(buildPropertyBox(), 1);
    root->addWidget(buildDeclarationBox(), 1);
    // The property and declaration grids keep several rows; the taxpayer list above gives way.
    shell::keepRowsInView(DBGrid1, 3);
    for (QTableWidget* g : {DBGrid5, DBGrid3, DBGrid2}) shell::keepRowsInView(g, 4);

    root->addLayout(shell::buttonRow(this,
                                     {{&SB4, QStringLiteral("Ara (F3)")},
                                      {&SB2, QStringLiteral("Pafta(F1)")},
                                      {&SB6, QStringLiteral("Yazdır")},
                                      {&SB7, QStringLiteral(" Beyan Hesapla(F9)")},
                                      {&SpeedButton3, QStringLiteral("Borç Listesi")},
                                      {&SB11, QStringLiteral("Tahakkuklar(F8)")},
                                      {&SB12, QStringLiteral("Tahsilatlar (F10)")},
                                      {&SpeedButton5, QStringLiteral("Takbis (Tapu)")},
                                      {&SpeedButton6, QStringLiteral("Takbis (Ara)")},
                                      {&SB8, QStringLiteral("Çıkış")}}));

    buildMenus();
    connectCommands();
    connectFieldsAndGrids();
    updateAvailability();
}

// "MÜKELLEF  LİSTESİ": the three number boxes, the list or record choice and the taxpayer list.
QGroupBox* TFRMBEYLST::buildTaxpayerListBox()
{
    auto* listBox = new QGroupBox(QStringLiteral("MÜKELLEF  LİSTESİ"), this);
    auto* listLayout = new QGridLayout(listBox);
    Edit1 = new QLineEdit(listBox);
    Edit3 = new QLineEdit(listBox);
    Edit2 = new QLineEdit(listBox);
    ComboBox2 = new QComboBox(listBox);
    ComboBox2->addItems({QStringLiteral("Liste"), QStringLiteral("Kayıt")});
    listLayout->addWidget(new QLabel(QStringLiteral("Mükellef No"), listBox), 0, 0);
    listLayout->addWidget(Edit1, 0, 1);
    listLayout->addWidget(new QLabel(QStringLiteral("TC.Kimlik No"), listBox), 1, 0);
    listLayout->addWidget(Edit3, 1, 1);
    listLayout->addWidget(new QLabel(QStringLiteral("Sicil No"), listBox), 2, 0);
    listLayout->addWidget(Edit2, 2, 1);
    listLayout->addWidget(ComboBox2, 0, 2);
    DBGrid1 = grid(listBox, {QStringLiteral("Mük.No"), QStringLiteral("Adı ve Soyadı")});
    listLayout->addWidget(DBGrid1, 3, 0, 1, 3);
    return listBox;
}

// "MÜKELLEF  BİLGİLERİ": the current taxpayer's person and the switch to the single variant.
QGroupBox* TFRMBEYLST::buildPersonBox()
{
    auto* personBox = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* personLayout = new QGridLayout(personBox);
    int r = 0;
    // The label parameter is a reference to the member pointer, so the call both creates the label
    // and stores it for showPerson. The row number r goes up with each call: seven calls take rows
    // 0 to 6, and the button below lands in row 7.
    auto personRow = [&](const QString& caption, QLabel*& label) {
        personLayout->addWidget(new QLabel(caption, personBox), r, 0);
        label = new QLabel(personBox);
        personLayout->addWidget(label, r++, 1);
    };
    personRow(QStringLiteral(" Sicil No /Tck"), LSICIL);
    personRow(QStringLiteral(" Baba Adı / Tel."), LBABA);
    personRow(QStringLiteral(" D.Yeri / Tarihi"), LDYTAR);
    personRow(QStringLiteral(" Adresi"), LEVADR);
    personRow(QStringLiteral(" Mesleği"), LMESLEK);
    personRow(QStringLiteral(" Durumu"), LDURUM);
    personRow(QStringLiteral(" Cins/ D.No"), LCINS);
    SpeedButton1 = new QPushButton(QStringLiteral("Tek Mükellef"), personBox);
    personLayout->addWidget(SpeedButton1, r, 1);
    return personBox;
}

// "ZERPA LİSTESİ": the open, closed or all properties of the taxpayer and their counts by kind.
QGroupBox* TFRMBEYLST::buildPropertyBox()
{
    auto* propertyBox = new QGroupBox(QStringLiteral("ZERPA LİSTESİ"), this);
    auto* propertyLayout = new QGridLayout(propertyBox);
    ComboBox1 = new QComboBox(propertyBox);
    // ZRPSORGU reads the choice by index: 0 is every property, 2 the closed ones and anything else
    // the open ones. New entries or another order here need the same change there. The screen
    // starts on index 1, the open properties.
    ComboBox1->addItems({QStringLiteral("Tümü"), QStringLiteral("Açık"), QStringLiteral("Kapalı")});
    ComboBox1->setCurrentIndex(1);
    SpeedButton2 = new QPushButton(QStringLiteral("Zerpa Listesi"), propertyBox);
    propertyLayout->addWidget(ComboBox1, 0, 0);
    propertyLayout->addWidget(SpeedButton2, 0, 1);
    // Twelve headings for the twelve cells that fillPropertyGrid writes, in the same order. The
    // last, with a blank caption, holds closedText().
    DBGrid5 = grid(propertyBox, {QStringLiteral("Türü"), QStringLiteral("Sıra"), QStringLiteral("Mahalle"),
                                 QStringLiteral("Cadde"), QStringLiteral("Apt / Blok"), QStringLiteral("K/D.No"),
                                 QStringLiteral("Pafta"), QStringLiteral("Ada"), QStringLiteral("Parsel"),
                                 QStringLiteral("Alanı"), QStringLiteral("Kullanım Şekli"), QStringLiteral(" ")});
    propertyLayout->addWidget(DBGrid5, 1, 0, 1, 6);
    LZRPNO = new QLabel(propertyBox);
    propertyLayout->addWidget(LZRPNO, 2, 0, 1, 6);
    const QStringList captions = kindCountCaptions();
    // Pointers to the label members, in the order of kindCountCaptions, so that one loop can
    // create the labels and keep them. At i = 2 the caption "Arsa" meets STEA1, which showCounters
    // fills from the plot count; at i = 3 "Arazi" meets STEA2, filled from the field count.
    QLabel** propertyCounters[] = {&STEBN1, &STEBN2, &STEA1, &STEA2, &STETOP};
    for (int i = 0; i < 5; ++i) {
        auto* pair = new QHBoxLayout;
        pair->addWidget(new QLabel(captions[i], propertyBox));
        *propertyCounters[i] = new QLabel(QStringLiteral("0"), propertyBox);
        pair->addWidget(*propertyCounters[i]);
        propertyLayout->addLayout(pair, 3, i);
    }
    return propertyBox;
}

// "BEYAN LİSTESİ": the declaration years, the rows of the selected year and their counts by kind.
QGroupBox* TFRMBEYLST::buildDeclarationBox()
{
    auto* declarationBox = new QGroupBox(QStringLiteral("BEYAN LİSTESİ"), this);
    auto* declarationLayout = new QGridLayout(declarationBox);
    DBGrid3 = grid(declarationBox, {QStringLiteral("Yıl"), QStringLiteral("Tutar"), QStringLiteral("Thk.No")});
    // Seventeen headings matching the cells of fillRowGrid one for one; the column "Apartman"
    // takes APTKDNO() and "Drm" takes hesturText().
    DBGrid2 = grid(declarationBox,
                   {QStringLiteral("Türü"), QStringLiteral("Sıra"), QStringLiteral("Mahalle"), QStringLiteral("Cadde"),
                    QStringLiteral("Kull. Şekli"), QStringLiteral("Pafta"), QStringLiteral("Ada"),
                    QStringLiteral("Parsel"), QStringLiteral("m2"), QStringLiteral("Beyan"), QStringLiteral("V.Matrahı"),
                    QStringLiteral("Tahak"), QStringLiteral("Drm"), QStringLiteral("Apartman"), QStringLiteral("Blok"),
                    QStringLiteral("Kat"), QStringLiteral("Cilt/Sayfa")});
    SpeedButton4 = new QPushButton(QStringLiteral("Beyan Listesi"), declarationBox);
    declarationLayout->addWidget(DBGrid3, 0, 0);
    declarationLayout->addWidget(DBGrid2, 0, 1, 1, 5);
    declarationLayout->addWidget(SpeedButton4, 1, 0);
    LBEYNO = new QLabel(declarationBox);
    declarationLayout->addWidget(LBEYNO, 1, 1, 1, 5);
    const QStringList captions = kindCountCaptions();
    QLabel** declarationCounters[] = {&STBBN1, &STBBN2, &STBA1, &STBA2, &STBTOP};
    for (int i = 0; i < 5; ++i) {
        auto* pair = new QHBoxLayout;
        pair->addWidget(new QLabel(captions[i], declarationBox));
        *declarationCounters[i] = new QLabel(QStringLiteral("0"), declarationBox);
        pair->addWidget(*declarationCounters[i]);
        // One column further right than i, because column 0 holds the year grid and its button:
        // the five counts stand in columns 1 to 5, under the five columns that DBGrid2 spans.
        declarationLayout->addLayout(pair, 2, i + 1);
    }
    return declarationBox;
}

// The grids' pop-up menus and the print menu of "Yazdır".
void TFRMBEYLST::buildMenus()
{
    // With this policy the grid's pop-up menu is simply its list of actions, in the order they
    // were added. Items added further down, such as "Mükellef Sil", therefore come after the
    // earlier ones.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnMukEkle = new QAction(QStringLiteral("Mükellef Ekle"), DBGrid1);
    mnMukDegis = new QAction(QStringLiteral("Değiş"), DBGrid1);
    DBGrid1->addActions({mnMukEkle, mnMukDegis});
    DBGrid5->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnVergiHesapla = new QAction(QStringLiteral("Vergi Hesapla"), DBGrid5);
    mnVergiHesapla->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // Widget context limits the key to the time this grid has the focus. The same holds for Ctrl+K
    // and Ctrl+M here and for Ctrl+S on the year grid, so none of them acts while the user types
    // in a search box or stands in another grid.
    mnVergiHesapla->setShortcutContext(Qt::WidgetShortcut);
    auto* addMenu = new QMenu(QStringLiteral("Zerpa Ekle"), this);
    mnZerpaEkleBina = addMenu->addAction(QStringLiteral("Bina"));
    mnZerpaEkleArsa = addMenu->addAction(QStringLiteral("Arsa"));
    mnZerpaEkleArazi = addMenu->addAction(QStringLiteral("Arazi"));
    mnKopyala = new QAction(QStringLiteral("Zerpa Kopyala"), DBGrid5);
    mnKopyala->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    mnKopyala->setShortcutContext(Qt::WidgetShortcut);
    auto* transferMenu = new QMenu(QStringLiteral("Mükellefe Aktar "), this);
    mnTekAktar = transferMenu->addAction(QStringLiteral("Tek Zerpa Aktar"));
    mnCokluAktar = transferMenu->addAction(QStringLiteral("Çoklu Zerpa Aktar"));
    mnHisse = new QAction(QStringLiteral("Müşterek Hisse Listesi"), DBGrid5);
    mnHisse->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mnHisse->setShortcutContext(Qt::WidgetShortcut);
    mnSatis = new QAction(QStringLiteral("Satış/Değişim Listesi"), DBGrid5);
    // The two submenus enter the pop-up through their menuAction, since a context menu built from
    // a widget's actions takes actions and not menus.
    DBGrid5->addActions({mnVergiHesapla, addMenu->menuAction(), mnKopyala, transferMenu->menuAction(), mnHisse, mnSatis});
    DBGrid3->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnYenidenTahakkuk = new QAction(QStringLiteral("Yeniden Tahakkuk Oluştur"), DBGrid3);
    DBGrid3->addAction(mnYenidenTahakkuk);
    printMenu_ = new QMenu(this);
    mnBinaBildirimi = printMenu_->addAction(QStringLiteral("Bina Bildirimi"));
    mnArsaBildirimi = printMenu_->addAction(QStringLiteral("Arsa Bildirimi"));
    mnAraziBildirimi = printMenu_->addAction(QStringLiteral("Arazi Bildirimi"));
    mnBeyanHesabi = printMenu_->addAction(QStringLiteral("Beyan Hesabı"));
    mnTahakkukFisi = printMenu_->addAction(QStringLiteral("Tahakkuk Fişi"));
    mnTapuYaz = printMenu_->addAction(QStringLiteral("Tapu Yaz"));
    mnZerpaSil = new QAction(QStringLiteral("Zerpa Sil"), DBGrid5);
    mnZerpaYaz = new QAction(QStringLiteral("Zerpa Yaz"), DBGrid5);
    DBGrid5->addActions({mnZerpaSil, mnZerpaYaz});
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnBeyanSil = new QAction(QStringLiteral("Beyan Sil"), DBGrid2);
    DBGrid2->addAction(mnBeyanSil);
    mnTopluBeyanSil = new QAction(QStringLiteral("Toplu Beyan Sil"), DBGrid3);
    mnTopluBeyanSil->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnTopluBeyanSil->setShortcutContext(Qt::WidgetShortcut);
    DBGrid3->addAction(mnTopluBeyanSil);
    mnMukSil = new QAction(QStringLiteral("Mükellef Sil"), DBGrid1);
    DBGrid1->addAction(mnMukSil);
}

// The commands on their buttons and keys, the other buttons and the menus' items.
void TFRMBEYLST::connectCommands()
{
    // Commands with their keys: F3 search, F8 accruals, F10 collections, Esc exit,
    // F1 parcel search and F9 the declaration run; each caption names its key.
    bindCommand(shell::Command::Search, SB4, [this] { searchDialog(); });
    bindCommand(shell::Command::Summary, SB11, [this] { accrualDetail(); }, {shell::right_code::kAccrualVouchers, shell::Right::View});
    // The Delete command only lends its key here: on this screen it opens the collections and
    // deletes nothing. The deletions are reached through the grids' menus. Whoever changes what a
    // shell command stands for must look at this use as well.
    bindCommand(shell::Command::Delete, SB12, [this] { collections(); }, {shell::right_code::kCollections, shell::Right::View});
    bindCommand(shell::Command::Exit, SB8, [this] { exitScreen(); });
    bindKey(Qt::Key_F1, SB2, [this] { parcelSearch(); });
    bindKey(Qt::Key_F9, SB7, [this] { declarationRun(); });
    // The handler takes no arguments; Qt lets a slot accept fewer than its signal sends, so the
    // bool of clicked and triggered is dropped. Having this object as the context ends the
    // connection when the screen is destroyed, which the captured this pointer relies on.
    auto guarded = [this](auto* sender, auto signal, std::function<void()> handler) {
        connect(sender, signal, this, [handler] { shell::runGuarded(handler); });
    };
    guarded(SpeedButton1, &QPushButton::clicked, [this] { switchLayout(); });
    guarded(SpeedButton2, &QPushButton::clicked, [this] { propertyListScreen(); });
    guarded(SpeedButton3, &QPushButton::clicked, [this] { debtStatement(); });
    guarded(SpeedButton4, &QPushButton::clicked, [this] { declarationList(); });
    guarded(SpeedButton5, &QPushButton::clicked, [this] { landRegistryOfTaxpayer(); });
    guarded(SpeedButton6, &QPushButton::clicked, [this] { landRegistrySearch(); });
    // popup returns at once, and the chosen item then runs through its own triggered connection.
    // The point is measured from the window's top left corner and stays the same whatever the
    // window's size.
    connect(SB6, &QPushButton::clicked, this, [this] { printMenu_->popup(mapToGlobal(QPoint(180, 485))); });
    guarded(mnMukEkle, &QAction::triggered, [this] { newTaxpayer(); });
    guarded(mnMukDegis, &QAction::triggered, [this] { changeTaxpayer(); });
    guarded(mnVergiHesapla, &QAction::triggered, [this] { valueProperty(); });
    guarded(mnZerpaEkleBina, &QAction::triggered, [this] { newProperty(QStringLiteral("1")); });
    guarded(mnZerpaEkleArsa, &QAction::triggered, [this] { newProperty(QStringLiteral("2")); });
    guarded(mnZerpaEkleArazi, &QAction::triggered, [this] { newProperty(QStringLiteral("3")); });
    guarded(mnYenidenTahakkuk, &QAction::triggered, [this] { reaccrue(); });
    guarded(mnKopyala, &QAction::triggered, [this] { copyProperty(); });
    guarded(mnTekAktar, &QAction::triggered, [this] { transferProperty(false); });
    guarded(mnCokluAktar, &QAction::triggered, [this] { transferProperty(true); });
    guarded(mnHisse, &QAction::triggered, [this] { coOwnerShares(); });
    guarded(mnSatis, &QAction::triggered, [this] { salesList(); });
    guarded(mnBinaBildirimi, &QAction::triggered, [this] { declarationForms(PropertyKind::Building); });
    guarded(mnArsaBildirimi, &QAction::triggered, [this] { declarationForms(PropertyKind::Plot); });
    guarded(mnAraziBildirimi, &QAction::triggered, [this] { declarationForms(PropertyKind::Land); });
    guarded(mnBeyanHesabi, &QAction::triggered, [this] { declarationPrinting(); });
    guarded(mnTahakkukFisi, &QAction::triggered, [this] { printAccrualVoucher(); });
    guarded(mnTapuYaz, &QAction::triggered, [this] { printTitleDeedList(); });
    guarded(mnZerpaSil, &QAction::triggered, [this] { deleteCurrentProperty(); });
    guarded(mnZerpaYaz, &QAction::triggered, [this] { printPropertyExtract(); });
    guarded(mnBeyanSil, &QAction::triggered, [this] { deleteCurrentDeclarationRow(); });
    guarded(mnTopluBeyanSil, &QAction::triggered, [this] { deleteCurrentYearGroup(); });
    guarded(mnMukSil, &QAction::triggered, [this] { deleteCurrentTaxpayer(); });
}

// The number boxes, the two choices and the grids: searches, the current row's details and the
// double clicks.
void TFRMBEYLST::connectFieldsAndGrids()
{
    auto guarded = [this](auto* sender, auto signal, std::function<void()> handler) {
        connect(sender, signal, this, [handler] { shell::runGuarded(handler); });
    };
    guarded(Edit1, &QLineEdit::returnPressed, [this] { searchByTaxpayerNo(); });
    guarded(Edit2, &QLineEdit::returnPressed, [this] { searchByRegistryNo(); });
    guarded(Edit3, &QLineEdit::returnPressed, [this] { searchByIdentityNo(); });
    // editingFinished comes with Enter as well as with the loss of focus. Testing the focus keeps
    // the number in the box after a search by Enter and empties the box once the user moves on.
    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (!e->hasFocus()) e->clear();
        });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so activate
    // can show the stored mode without writing it back. The choice is kept in the settings and
    // takes effect at the next search or activation; the list on the screen is not queried again
    // here.
    connect(ComboBox2, &QComboBox::activated, this,
            [this](int index) { settings_.registry.SORDRM = index == 1 ? QStringLiteral("K") : QStringLiteral("U"); });
    // Only the property grid is read again. The counts below it do not depend on this filter and
    // stay as SORGUDET wrote them.
    connect(ComboBox1, &QComboBox::activated, this, [this] { shell::runGuarded([this] { ZRPSORGU(); }); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { onTaxpayerRowChanged(); });
    });
    // Moving to a property also moves the declaration grid to the row with the same EMHARNO, if
    // the current year has one; otherwise that grid keeps its row. No query runs here, as both
    // lists are already in memory. During a refill the handler stays quiet and fillPropertyGrid
    // sets the label itself.
    connect(DBGrid5, &QTableWidget::currentCellChanged, this, [this] {
        if (filling_) return;
        const auto p = currentProperty();
        LZRPNO->setText(p ? QStringLiteral(" Zerpa No ") + QString::number(p->EMHARNO) + QLatin1Char(' ') + p->ACIK
                          : QString());
        if (p) locateDeclaration(p->EMHARNO);
    });
    connect(DBGrid3, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { SORGUDET1(); });
    });
    // Unlike the other grid handlers this one does not look at filling_: it only writes a label
    // from rows_, and currentDeclarationRow checks the row against that list, so a call in the
    // middle of a refill costs no query.
    connect(DBGrid2, &QTableWidget::currentCellChanged, this, [this] {
        const auto d = currentDeclarationRow();
        LBEYNO->setText(d ? QString::number(d->EMHARNO) + QLatin1Char(' ') + d->ACIK : QString());
    });
    guarded(DBGrid5, &QTableWidget::cellDoubleClicked, [this] { changeProperty(); });
    guarded(DBGrid2, &QTableWidget::cellDoubleClicked, [this] { changeDeclarationRow(); });
    // A double click on the identity or the telephone number copies the identity number.
    LSICIL->installEventFilter(this);
    LBABA->installEventFilter(this);
}

// Watches the two labels on which connectFieldsAndGrids installed it. Their double click is
// consumed even with no current taxpayer, in which case the clipboard keeps its content. Other
// events go on to the base class.
bool TFRMBEYLST::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == LSICIL || watched == LBABA) && event->type() == QEvent::MouseButtonDblClick) {
        if (const auto t = currentTaxpayer()) QApplication::clipboard()->setText(t->TCKNO);
        return true;
    }
    return shell::ZForm::eventFilter(watched, event);
}

// The setting is text: blanks around it are dropped, so " 2024 " gives 2024, while an empty or
// non-numeric text gives 0.
int TFRMBEYLST::workingYear() const { return settings_.registry.YIL.trimmed().toInt(); }

// Two ways of working hang on this. With "K" the taxpayer grid holds the result of one search
// (SORGULA1) and activate leaves it alone; with anything else it is a list through all taxpayers,
// read page by page and reset by activate.
bool TFRMBEYLST::recordMode() const { return settings_.registry.SORDRM == QLatin1String("K"); }

// Returns a copy, so a handler can go on using the number it took after activate or SORGUDET has
// replaced the list. The grid row serves as the list index, which holds as long as the grid is
// filled in list order and is not sorted by itself. A grid without a current row gives -1 and
// hence nullopt; the three methods below follow the same rule.
std::optional<TaxpayerRow> TFRMBEYLST::currentTaxpayer() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= taxpayers_.size()) return std::nullopt;
    return taxpayers_[row];
}

std::optional<PropertyRow> TFRMBEYLST::currentProperty() const
{
    const int row = DBGrid5->currentRow();
    if (row < 0 || row >= properties_.size()) return std::nullopt;
    return properties_[row];
}

std::optional<YearGroup> TFRMBEYLST::currentYearGroup() const
{
    const int row = DBGrid3->currentRow();
    if (row < 0 || row >= groups_.size()) return std::nullopt;
    return groups_[row];
}

std::optional<DeclarationRow> TFRMBEYLST::currentDeclarationRow() const
{
    const int row = DBGrid2->currentRow();
    if (row < 0 || row >= rows_.size()) return std::nullopt;
    return rows_[row];
}

void TFRMBEYLST::showEvent(QShowEvent* event)
{
    shell::ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

// In list mode the list goes back to its first page with the first row current, and the details
// are loaded once, at the end. A handler that needs a certain taxpayer afterwards must take the
// number before calling this and pass it to relocate. In record mode the grids stay as they are
// and just the rights and the focus are renewed.
void TFRMBEYLST::activate()
{
    // While a print is in progress the screen may be shown again; returning here keeps the rows
    // and the current position instead of querying anew.
    if (settings_.PrintingInProgress) return;
    ComboBox2->setCurrentIndex(recordMode() ? 1 : 0);
    if (!recordMode()) {
        queryOnScroll_ = false;
        SORGULA();
        queryOnScroll_ = true;
        SORGUDET();
    } else {
        queryOnScroll_ = true;
    }
    HAKVER();
    Edit1->setFocus();
}

// Shows taxpayers_ and makes the given row current, limited to the list: with 5 taxpayers, row 9
// becomes row 4, and an empty list gets no current row. Since filling_ silences the row handler,
// the details below are not loaded here; that takes a call of SORGUDET.
void TFRMBEYLST::fillTaxpayerGrid(int currentRow)
{
    filling_ = true;
    DBGrid1->setRowCount(int(taxpayers_.size()));
    for (int i = 0; i < taxpayers_.size(); ++i)
        setRow(DBGrid1, i, {QString::number(taxpayers_[i].MUKNO), taxpayers_[i].BILGI()});
    DBGrid1->setCurrentCell(taxpayers_.isEmpty() ? -1 : qBound(0, currentRow, int(taxpayers_.size()) - 1), 0);
    filling_ = false;
}

void TFRMBEYLST::SORGULA()
{
    taxpayers_ = taxpayerPage(dm_.main());
    fillTaxpayerGrid(0);
}

// Puts the found taxpayer on the screen with its neighbours around it, or falls back to the first
// page when there is none. The caller loads the details afterwards, as relocate and searchBy do.
void TFRMBEYLST::listFrom(const std::optional<TaxpayerRow>& found)
{
    if (!found) {
        SORGULA();
        return;
    }
    // Half a page of the taxpayers before the found one stays in view above it.
    const QList<TaxpayerRow> before = taxpayerPageBefore(dm_.main(), found->MUKNO, kTaxpayerPageRows / 2);
    // taxpayerPage reads on after the number it is given, so one less makes the found taxpayer the
    // first of this part. With three taxpayers read before it they take rows 0 to 2 and the found
    // one is row 3, which is before.size().
    taxpayers_ = before + taxpayerPage(dm_.main(), found->MUKNO - 1);
    fillTaxpayerGrid(int(before.size()));
}

// The search of the record mode. Callers set searchMode_ and searchValue_ first. The details are
// emptied before the query, so a search without a result leaves no property or declaration of the
// previous taxpayer in the grids. Details are loaded for the first row of the result, and only
// when its TEKSICNO is not 0.
void TFRMBEYLST::SORGULA1()
{
    clearDetails();
    taxpayers_ = searchTaxpayers(dm_.main(), searchMode_, searchValue_);
    fillTaxpayerGrid(0);
    const auto t = currentTaxpayer();
    if (t && t->TEKSICNO != 0) SORGUDET();
}

// Empties the lists together with their grids, so that no grid row points past its list. Without
// filling_ the removal of rows would run the handler of the year grid and start a query for every
// step. The closing updateAvailability disables the reaccrual item, as no year is current any
// more.
void TFRMBEYLST::clearDetails()
{
    filling_ = true;
    properties_.clear();
    groups_.clear();
    rows_.clear();
    DBGrid5->setRowCount(0);
    DBGrid3->setRowCount(0);
    DBGrid2->setRowCount(0);
    filling_ = false;
    showPerson(PersonDetails());
    showCounters(Counters(), Counters());
    updateAvailability();
}

// Fills the labels from two sources: the registry, identity and file numbers come from the current
// row of the taxpayer list, the rest from the person record. Both must be there; if either is
// missing the seven labels are emptied, so a half-filled box cannot show.
void TFRMBEYLST::showPerson(const PersonDetails& p)
{
    const auto t = currentTaxpayer();
    const bool any = p.found && t;
    LSICIL->setText(any ? QString::number(t->TEKSICNO) + QStringLiteral(" / ") + t->TCKNO : QString());
    LBABA->setText(any ? p.BABA + QStringLiteral(" / ") + p.TEL1 : QString());
    LDYTAR->setText(any ? p.DYTAR() : QString());
    LEVADR->setText(any ? p.EVADR() : QString());
    LMESLEK->setText(any ? p.MESLEK : QString());
    LDURUM->setText(any ? p.durumText() : QString());
    LCINS->setText(any ? p.cinsText() + QStringLiteral(" / ") + t->DOSYANO : QString());
}

void TFRMBEYLST::showCounters(const Counters& property, const Counters& declaration)
{
    STEBN1->setText(QString::number(property.residential));
    STEBN2->setText(QString::number(property.business));
    STEA1->setText(QString::number(property.plot));
    STEA2->setText(QString::number(property.field));
    STETOP->setText(QString::number(property.total));
    STBBN1->setText(QString::number(declaration.residential));
    STBBN2->setText(QString::number(declaration.business));
    STBA1->setText(QString::number(declaration.plot));
    STBA2->setText(QString::number(declaration.field));
    STBTOP->setText(QString::number(declaration.total));
}

// Loads all that hangs on the current taxpayer. Emptying comes first, so that without a taxpayer
// nothing of the previous one remains. The fill of the year grid makes the first year current
// without running its handler, which is why SORGUDET1 is called explicitly. The declaration counts
// are set to zero here and get their values there.
void TFRMBEYLST::SORGUDET()
{
    ++detailLoads_;
    clearDetails();
    const auto t = currentTaxpayer();
    if (!t) return;
    showPerson(readPerson(dm_.main(), t->MUKNO));
    ZRPSORGU();
    const Counters property = propertyCounters(dm_.main(), t->MUKNO);
    showCounters(property, Counters());
    groups_ = readYearGroups(dm_.main(), t->MUKNO);
    fillYearGrid();
    SORGUDET1();
    // Needed again although ZRPSORGU has already called it: the reaccrual item depends on a
    // current year, and groups_ was still empty at that time.
    updateAvailability();
}

// Reads the properties alone, for the filter box and for SORGUDET. Without a taxpayer the list
// becomes empty and no query runs.
void TFRMBEYLST::ZRPSORGU()
{
    const auto t = currentTaxpayer();
    const PropertyFilter filter = ComboBox1->currentIndex() == 0   ? PropertyFilter::All
                                  : ComboBox1->currentIndex() == 2 ? PropertyFilter::Closed
                                                                   : PropertyFilter::Open;
    properties_ = t ? readProperties(dm_.main(), t->MUKNO, filter) : QList<PropertyRow>();
    fillPropertyGrid();
    updateAvailability();
}

void TFRMBEYLST::fillPropertyGrid()
{
    filling_ = true;
    DBGrid5->setRowCount(int(properties_.size()));
    for (int i = 0; i < properties_.size(); ++i) {
        const PropertyRow& p = properties_[i];
        setRow(DBGrid5, i, {p.kindText(), QString::number(p.EMSIRNO), p.MAHALLE, p.CADDE, p.APT, p.KDNO(), p.PAFTA,
                            p.ADA, p.PARSEL, whole(p.YUZOLC), p.ACK(), p.closedText()});
    }
    DBGrid5->setCurrentCell(properties_.isEmpty() ? -1 : 0, 0);
    filling_ = false;
    // The row handler was silenced during the fill, so the label of the new current property is
    // written here in the same form.
    const auto p = currentProperty();
    LZRPNO->setText(p ? QStringLiteral(" Zerpa No ") + QString::number(p->EMHARNO) + QLatin1Char(' ') + p->ACIK
                      : QString());
}

void TFRMBEYLST::fillYearGrid()
{
    filling_ = true;
    DBGrid3->setRowCount(int(groups_.size()));
    for (int i = 0; i < groups_.size(); ++i)
        setRow(DBGrid3, i, {QString::number(groups_[i].YIL), groups_[i].THKTUT.toDisplay(),
                            QString::number(groups_[i].THKFISNO)});
    DBGrid3->setCurrentCell(groups_.isEmpty() ? -1 : 0, 0);
    filling_ = false;
}

// The rows belong to the year and the BFISNO of the current group, while the counts are asked for
// the taxpayer and the year alone. Two groups of the same year therefore show different rows over
// the same counts. The declaration labels are written one by one because showCounters would
// overwrite the property counts as well.
void TFRMBEYLST::SORGUDET1()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    rows_ = (t && g) ? readDeclarationRows(dm_.main(), t->MUKNO, g->YIL, g->BFISNO) : QList<DeclarationRow>();
    fillRowGrid();
    const Counters declaration = (t && g) ? declarationCounters(dm_.main(), t->MUKNO, g->YIL) : Counters();
    STBBN1->setText(QString::number(declaration.residential));
    STBBN2->setText(QString::number(declaration.business));
    STBA1->setText(QString::number(declaration.plot));
    STBA2->setText(QString::number(declaration.field));
    STBTOP->setText(QString::number(declaration.total));
}

void TFRMBEYLST::fillRowGrid()
{
    filling_ = true;
    DBGrid2->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const DeclarationRow& d = rows_[i];
        setRow(DBGrid2, i, {d.kindText(), QString::number(d.EMSIRNO), d.MAHALLE, d.CADDE, d.ACK(), d.PAFTA, d.ADA,
                            d.PARSEL, whole(d.YUZOLC), d.BEYAN.toDisplay(), d.VERMAT.toDisplay(), d.THKTUT.toDisplay(),
                            d.hesturText(), d.APTKDNO(), d.BLOK, d.KAT, d.CILTSAY()});
    }
    DBGrid2->setCurrentCell(rows_.isEmpty() ? -1 : 0, 0);
    filling_ = false;
    const auto d = currentDeclarationRow();
    LBEYNO->setText(d ? QString::number(d->EMHARNO) + QLatin1Char(' ') + d->ACIK : QString());
}

void TFRMBEYLST::HAKVER()
{
    // The qualification is needed: inside the class the plain name finds this member and hides the
    // function of the same name that works out the rights. The print methods further down qualify
    // their calls for the same reason.
    const WorkScreenRights r = declaration_screens::HAKVER(settings_);
    SB7->setEnabled(r.calculate);
    SB11->setEnabled(r.accruals);
    SB12->setEnabled(r.collections);
    mnMukEkle->setEnabled(r.addTaxpayer);
    mnMukDegis->setEnabled(r.changeTaxpayer);
    mnMukSil->setEnabled(deletionAllowed(settings_, kTaxpayerRightCode));
    // Must come last. The lines above enable the accrual and collection buttons by right alone,
    // and this call takes them back where the screen behind the button is not installed.
    updateAvailability();
}

void TFRMBEYLST::deleteCurrentProperty()
{
    const auto t = currentTaxpayer();
    const auto p = currentProperty();
    if (!t || !p) return;
    if (runPropertyDelete(dm_.main(), settings_, QDateTime::currentDateTime(),
                          {t->MUKNO, t->BILGI(), p->EMTUR, p->EMHARNO, workingYear()}))
        SORGUDET();
}

void TFRMBEYLST::deleteCurrentDeclarationRow()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    const auto r = currentDeclarationRow();
    if (!t || !g || !r) return;
    // Only the rows and counts of the year are read again after the deletion. SORGUDET would
    // rebuild the year grid and make its first year current, moving the user away from the year
    // being worked on.
    if (runDeclarationRowDelete(dm_.main(), settings_, QDateTime::currentDateTime(),
                                {t->MUKNO, t->BILGI(), r->EMTUR, r->EMHARNO, r->BHARNO, r->THKFISNO, g->YIL}))
        SORGUDET1();
}

void TFRMBEYLST::deleteCurrentYearGroup()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    if (!t || !g) return;
    const auto r = currentDeclarationRow();
    // The current declaration row is optional here: when the year shows none, 0 goes in place of
    // its EMHARNO. A deleted group changes the year list itself, hence the full reload.
    if (runYearGroupDelete(dm_.main(), settings_, QDateTime::currentDateTime(),
                           {t->MUKNO, t->TEKSICNO, t->BILGI(), g->YIL, g->THKFISNO, r ? r->EMHARNO : 0}))
        SORGUDET();
}

void TFRMBEYLST::deleteCurrentTaxpayer()
{
    const auto t = currentTaxpayer();
    // The menu item's state is the result of deletionAllowed as HAKVER last stored it, so the
    // right is checked here without asking for it again.
    if (!t || !mnMukSil->isEnabled()) return;
    if (runTaxpayerDelete(dm_.main(), settings_, QDateTime::currentDateTime(), t->MUKNO, t->TEKSICNO, t->BILGI()))
        SORGULA();
}

// Gathers the voucher's data from the database at the moment of printing and not from the labels
// on the screen. Nothing is printed without a current taxpayer and a current year.
void TFRMBEYLST::printAccrualVoucher()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    if (!t || !g) return;
    VoucherRequest request;
    request.taxpayer = *t;
    request.person = readPerson(dm_.main(), t->MUKNO);
    request.YIL = g->YIL;
    request.THKFISNO = g->THKFISNO;
    request.counters = declarationCounters(dm_.main(), t->MUKNO, g->YIL);
    declaration_screens::printAccrualVoucher(dm_.main(), settings_, request, QDate::currentDate());
}

void TFRMBEYLST::printTitleDeedList()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    if (!t || !g) return;
    declaration_screens::printTitleDeedList(dm_.main(), settings_, *t, readPerson(dm_.main(), t->MUKNO), g->YIL,
                                            QDate::currentDate());
}

void TFRMBEYLST::printPropertyExtract()
{
    const auto t = currentTaxpayer();
    const auto p = currentProperty();
    if (!t || !p) return;
    declaration_screens::printPropertyExtract(dm_.main(), settings_, *t, readPerson(dm_.main(), t->MUKNO), *p,
                                              QDate::currentDate());
}

// Some commands open screens through doors that may not be installed; a button needs its door and,
// except for the debt list, the right too. The reaccrual item also needs a current year, so this
// must run after groups_ and its grid have changed. The item stays visible while disabled.
void TFRMBEYLST::updateAvailability()
{
    const WorkScreenRights r = declaration_screens::HAKVER(settings_);
    SB11->setEnabled(r.accruals && accrualDetailDoor().installed());
    SB12->setEnabled(r.collections && collectionsDoor().installed());
    SpeedButton3->setEnabled(debtStatementDoor().installed());
    mnYenidenTahakkuk->setVisible(true);
    mnYenidenTahakkuk->setEnabled(r.reaccrue && reaccrualDoor().installed() && currentYearGroup());
}

// Runs when the user moves in the taxpayer list; code that repositions the list switches it off
// through queryOnScroll_. A new page is added before the details are read, and its refill is
// silent, so one move costs one run of SORGUDET.
void TFRMBEYLST::onTaxpayerRowChanged()
{
    if (!queryOnScroll_) return;
    appendNextPageIfAtEnd();
    SORGUDET();
}

void TFRMBEYLST::appendNextPageIfAtEnd()
{
    // The list reads a page at a time: reaching either end reads the next page that way.
    if (recordMode() || taxpayers_.isEmpty()) return;
    const int row = DBGrid1->currentRow();
    // The last row is tested first, so a list of a single row looks for later taxpayers and not
    // for earlier ones. Rows added at the end leave the current row number valid.
    if (row == taxpayers_.size() - 1) {
        const QList<TaxpayerRow> more = taxpayerPage(dm_.main(), taxpayers_.last().MUKNO);
        if (more.isEmpty()) return;
        taxpayers_ += more;
        fillTaxpayerGrid(row);
    } else if (row == 0) {
        const QList<TaxpayerRow> more = taxpayerPageBefore(dm_.main(), taxpayers_.first().MUKNO);
        if (more.isEmpty()) return;
        taxpayers_ = more + taxpayers_;
        // The new rows stand in front, so the same taxpayer has moved down by their number: with
        // 40 rows put before it, row 0 becomes row 40. Keeping row 0 would make another taxpayer
        // current.
        fillTaxpayerGrid(int(more.size()));
    }
}

// These four act like a click of the user: the grid's own handler runs and loads or shows what
// depends on the row. Selecting the row that is already current raises no signal and loads
// nothing.
void TFRMBEYLST::selectTaxpayerRow(int row) { DBGrid1->setCurrentCell(row, 0); }
void TFRMBEYLST::selectPropertyRow(int row) { DBGrid5->setCurrentCell(row, 0); }
void TFRMBEYLST::selectYearGroupRow(int row) { DBGrid3->setCurrentCell(row, 0); }
void TFRMBEYLST::selectDeclarationRow(int row) { DBGrid2->setCurrentCell(row, 0); }

// Looks among the properties now listed. A property left out by the open or closed filter is not
// found, and the current row then stays where it was.
void TFRMBEYLST::locateProperty(qint64 EMHARNO)
{
    for (int i = 0; i < properties_.size(); ++i)
        if (properties_[i].EMHARNO == EMHARNO) DBGrid5->setCurrentCell(i, 0);
}

// Needs both keys, because one year can have several groups. Moving to another group runs the year
// grid's handler, which reloads rows_; locateDeclaration therefore has to be called after this
// method and not before.
void TFRMBEYLST::locateYearGroup(int YIL, qint64 BFISNO)
{
    for (int i = 0; i < groups_.size(); ++i)
        if (groups_[i].YIL == YIL && groups_[i].BFISNO == BFISNO) {
            DBGrid3->setCurrentCell(i, 0);
            return;
        }
}

void TFRMBEYLST::locateDeclaration(qint64 EMHARNO)
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].EMHARNO == EMHARNO) {
            DBGrid2->setCurrentCell(i, 0);
            return;
        }
}

// Makes the given taxpayer current in either mode and loads the details. In record mode this is a
// search by number; in list mode the list is rebuilt around the taxpayer, or starts at the first
// page if the number is not found. The scroll query stays off during the rebuild, so the details
// are read once, by the last call.
void TFRMBEYLST::relocate(qint64 MUKNO)
{
    if (recordMode()) {
        searchMode_ = SearchMode::TaxpayerNo;
        searchValue_ = QString::number(MUKNO);
        SORGULA1();
        return;
    }
    queryOnScroll_ = false;
    listFrom(locateTaxpayer(dm_.main(), SearchMode::TaxpayerNo, QString::number(MUKNO)));
    queryOnScroll_ = true;
    SORGUDET();
}

// Shown only when the setting UYRDUR is "E", and about the taxpayer who is current at the time of
// the call, so the list must be in its place before. No text from unpaidDebtNotice means no
// message.
void TFRMBEYLST::unpaidNotice()
{
    if (settings_.registry.UYRDUR != QLatin1String("E")) return;
    const auto t = currentTaxpayer();
    if (!t) return;
    const auto text = unpaidDebtNotice(dm_.main(), shell::programRates(dm_.main()), settings_.calculationSettings(),
                                       t->TEKSICNO, t->MUKNO);
    if (text) shell::showWarning(*text);
}

// What differs between the three search boxes: the two number boxes are trimmed and must hold a
// number, and their list starts at the first page when no taxpayer was found; an identity number
// not found leaves the list where it was; only the taxpayer number reminds of unpaid debts.
struct TFRMBEYLST::SearchBox {
    SearchMode mode;
    bool number;
    bool firstPageWhenNotFound;
    bool unpaidNotice;
};

void TFRMBEYLST::searchByTaxpayerNo() { searchBy({SearchMode::TaxpayerNo, true, true, true}, Edit1->text()); }

void TFRMBEYLST::searchByRegistryNo() { searchBy({SearchMode::RegistryNo, true, true, false}, Edit2->text()); }

void TFRMBEYLST::searchByIdentityNo() { searchBy({SearchMode::IdentityNo, false, false, false}, Edit3->text()); }

// An empty box does nothing. In the number boxes " 12 " is searched as "12", while "12a" or a
// number too large for 64 bits gives the warning and leaves the list alone; the conversion is just
// a test, and the text itself goes to the query. An identity number is passed on exactly as typed.
// In record mode the method ends after SORGULA1, without the reminder of unpaid debts.
void TFRMBEYLST::searchBy(const SearchBox& box, const QString& typed)
{
    const QString text = box.number ? typed.trimmed() : typed;
    if (text.isEmpty()) return;
    if (box.number) {
        bool ok = false;
        text.toLongLong(&ok);
        if (!ok) {
            shell::showWarning(kBadNumberMessage);
            return;
        }
    }
    if (recordMode()) {
        searchMode_ = box.mode;
        searchValue_ = text;
        SORGULA1();
        return;
    }
    queryOnScroll_ = false;
    const auto found = locateTaxpayer(dm_.main(), box.mode, text);
    if (found || box.firstPageWhenNotFound) listFrom(found);
    queryOnScroll_ = true;
    SORGUDET();
    if (box.unpaidNotice) unpaidNotice();
}

void TFRMBEYLST::searchDialog()
{
    const registry::SearchLayout layout = registry::searchLayoutOf(settings_.registry.ARATUR);
    if (!registry::taxpayerSearchAvailable(layout)) return;
    if (!recordMode()) {
        queryOnScroll_ = false;
        const std::optional<registry::TaxpayerPick> pick = registry::pickTaxpayer(layout);
        // Called even when the dialog was left without a choice, so the list then stands on its
        // first page.
        activate();
        if (pick) {
            const qint64 chosen = pick->taxpayerNo;
            const auto found = locateTaxpayer(dm_.main(), SearchMode::TaxpayerNo, QString::number(chosen));
            // activate has just switched the scroll query on again, so it is switched off a second
            // time for the repositioning.
            queryOnScroll_ = false;
            if (found) listFrom(found);
            else shell::showWarning(kNotInFilterMessage);
            queryOnScroll_ = true;
            SORGUDET();
        }
        queryOnScroll_ = true;
        unpaidNotice();
        return;
    }
    const std::optional<registry::TaxpayerPick> pick = registry::pickTaxpayer(layout);
    activate();
    if (pick) {
        searchMode_ = SearchMode::TaxpayerNo;
        searchValue_ = QString::number(pick->taxpayerNo);
        SORGULA1();
    }
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

void TFRMBEYLST::declarationRun()
{
    // Tested in the handler as well because F9 leads here too; the button's state carries the
    // right that HAKVER found.
    if (!SB7->isEnabled()) return;
    const auto t = currentTaxpayer();
    const qint64 MUKNO = t ? t->MUKNO : 0;
    // The number was taken before the run, since the activate passed along can bring the list back
    // to its first page. relocate then returns to the taxpayer the run was started for. Without a
    // taxpayer the number is 0.
    if (runDeclarationsOf(dm_, MUKNO, workingYear(), [this] { activate(); })) relocate(MUKNO);
}

void TFRMBEYLST::valueProperty()
{
    const auto t = currentTaxpayer();
    const auto p = currentProperty();
    if (!t || !p) return;
    valuePropertyOf(dm_, settings_, t->MUKNO, p->EMHARNO, p->EMTUR, workingYear(), [this] { activate(); });
}

// The kind is the property code of the menu item: "1" building, "2" plot, "3" field land. The
// right is checked before anything opens. A taxpayer is not required: without one the editor gets
// 0. If the editor did not open, nothing is read again.
void TFRMBEYLST::newProperty(const QString& kind)
{
    const auto t = currentTaxpayer();
    if (!handlerAllowed(settings_, HandlerCheck::AddProperty)) {
        shell::showWarning(kPropertyRightMessage);
        return;
    }
    const qint64 MUKNO = t ? t->MUKNO : 0;
    if (!property::runPropertyEditor(editorKind(kind), {property::EditorMode::New, MUKNO}).opened) return;
    activate();
    SORGUDET();
}

void TFRMBEYLST::changeProperty()
{
    const auto t = currentTaxpayer();
    const auto p = currentProperty();
    if (!t || !p) return;
    if (!property::runPropertyEditor(editorKind(p->EMTUR), {property::EditorMode::Change, t->MUKNO, p->EMHARNO})
             .opened)
        return;
    activate();
    SORGUDET();
    locateProperty(p->EMHARNO);
}

void TFRMBEYLST::copyProperty()
{
    const auto t = currentTaxpayer();
    const auto p = currentProperty();
    if (!handlerAllowed(settings_, HandlerCheck::DeclarationEditor)) {
        shell::showWarning(kPropertyRightMessage);
        return;
    }
    if (!t || !p) return;
    // The window depends on the kind code: "1", the code newProperty uses for a building, opens
    // the one that keeps the land share, and any other code the one that carries it.
    const auto window = p->EMTUR == QLatin1String("1") ? property::CopyWindow::KeepsLandShare
                                                       : property::CopyWindow::CarriesLandShare;
    if (!property::openPropertyCopy(window, {t->MUKNO, p->EMTUR, p->EMHARNO})) return;
    activate();
    SORGUDET();
}

void TFRMBEYLST::transferProperty(bool several)
{
    const auto t = currentTaxpayer();
    const auto p = currentProperty();
    if (!handlerAllowed(settings_, HandlerCheck::DeclarationTransfer)) {
        shell::showWarning(QStringLiteral("DİKKAT! Mükellef Kopyalama Yetkiniz Yoktur."));
        return;
    }
    if (!t || !p) return;
    // Only the first character of the kind code is handed over, so a code "21" would go as "2";
    // the copy above passes the code whole.
    if (!property::openPropertyTransfer(several, {t->MUKNO, p->EMTUR.left(1), p->EMHARNO})) return;
    activate();
    SORGUDET();
}

// Works from the property and not from the taxpayer: the parcel's sheet, block and parcel numbers
// together with volume and page are what the share list is opened with.
void TFRMBEYLST::coOwnerShares()
{
    const auto p = currentProperty();
    if (!p) return;
    openCoOwnerShares({p->PAFTA, p->ADA, p->PARSEL, p->CILT, p->SAYFA}, [this] { activate(); });
}

void TFRMBEYLST::salesList()
{
    const auto t = currentTaxpayer();
    if (!t) return;
    if (property::showChangedOwners(t->MUKNO)) activate();
}

void TFRMBEYLST::changeDeclarationRow()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    const auto d = currentDeclarationRow();
    if (!t || !g || !d) return;
    const auto kind = propertyKindFromCode(d->EMTUR);
    // The editor of the kind; a row of no known kind goes to the field-land editor.
    if (!declarations::editDeclarationRow(kind.value_or(PropertyKind::Land), {t->MUKNO, d->BHARNO})) return;
    activate();
    queryOnScroll_ = true;
    SORGUDET();
    locateYearGroup(g->YIL, g->BFISNO);
    locateDeclaration(d->EMHARNO);
}

// Missing selections do not stop the list from being opened: no taxpayer goes as 0 and no year as
// an empty text.
void TFRMBEYLST::declarationList()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    const qint64 MUKNO = t ? t->MUKNO : 0;
    if (!showDeclarationList(MUKNO, g ? QString::number(g->YIL) : QString())) return;
    activate();
    SORGUDET();
}

void TFRMBEYLST::propertyListScreen()
{
    const auto t = currentTaxpayer();
    const qint64 MUKNO = t ? t->MUKNO : 0;
    if (!property::showTaxpayerProperties(MUKNO)) return;
    activate();
    SORGUDET();
}

// Has three ends: a search that did not open changes nothing, one closed without a choice just
// renews the screen, and a choice moves to the owner and then to the property. The property can be
// located only after relocate, which loads the owner's properties; one hidden by the open or
// closed filter is not selected.
void TFRMBEYLST::parcelSearch()
{
    const property::PropertySearchClosed search = property::searchPropertyByPlace();
    if (!search.opened) return;
    activate();
    if (!search.chosen) return;
    const qint64 MUKNO = search.chosen->MUKNO;
    const qint64 EMHARNO = search.chosen->EMHARNO;
    if (recordMode()) {
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
    }
    relocate(MUKNO);
    locateProperty(EMHARNO);
}

void TFRMBEYLST::landRegistryOfTaxpayer()
{
    const auto t = currentTaxpayer();
    if (!t) return;
    const PersonDetails p = readPerson(dm_.main(), t->MUKNO);
    // The title-deed list's prints stay on the screen over this list: it keeps its rows after them.
    const shell::PrintingFlag printing(settings_.PrintingInProgress, shell::PrintingFlag::After::Kept);
    settings_.NestedPrintingInProgress = false;
    if (property::openLandRegistryImport({t->TCKNO, t->BILGI(), p.BABA, p.DYTAR()}, t->MUKNO)) activate();
    queryOnScroll_ = true;
    SORGUDET();
}

void TFRMBEYLST::landRegistrySearch()
{
    const auto t = currentTaxpayer();
    // Remembered before the query, because activate moves the list to its first row. If no parcel
    // owner was picked, relocate uses this number to come back to the taxpayer who was current.
    const qint64 kept = t ? t->MUKNO : 0;
    settings_.NestedPrintingInProgress = false;
    const property::ParcelQueryClosed query = property::queryParcel();
    if (!query.opened) return;
    activate();
    relocate(query.picked.value_or(kept));
}

// This and the next two hand the taxpayer's two numbers to a screen behind a door. The list is
// renewed only if the door reports true; otherwise the rows and the current position stay.
void TFRMBEYLST::accrualDetail()
{
    const auto t = currentTaxpayer();
    if (!t) return;
    if (accrualDetailDoor().open(this, {t->MUKNO, t->TEKSICNO})) activate();
}

void TFRMBEYLST::collections()
{
    const auto t = currentTaxpayer();
    if (!t) return;
    if (collectionsDoor().open(this, {t->MUKNO, t->TEKSICNO})) activate();
}

void TFRMBEYLST::debtStatement()
{
    const auto t = currentTaxpayer();
    if (!t) return;
    if (debtStatementDoor().open(this, {t->MUKNO, t->TEKSICNO})) activate();
}

void TFRMBEYLST::reaccrue()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    if (!t || !g) return;
    // The right is worked out afresh from the settings at the time of the click, independent of
    // the menu item's state, and refused with a message.
    if (!declaration_screens::HAKVER(settings_).reaccrue) {
        shell::showWarning(shell::kNoRightMessage);
        return;
    }
    if (!reaccrualDoor().open(this, {t->MUKNO, g->YIL, g->THKFISNO})) return;
    activate();
    SORGUDET();
}

void TFRMBEYLST::newTaxpayer()
{
    if (!mnMukEkle->isEnabled() || !registry::taxpayerEditorAvailable()) return;
    const std::optional<qint64> saved = taxpayerEditor({registry::TaxpayerEditMode::New});
    // activate comes before relocate: the other way round, the list mode would jump from the saved
    // taxpayer back to the first page. Without a saved number the list stays as activate left it.
    activate();
    if (saved) relocate(*saved);
}

void TFRMBEYLST::changeTaxpayer()
{
    if (!mnMukDegis->isEnabled()) return;
    const auto t = currentTaxpayer();
    if (!t) return;
    if (!registry::taxpayerEditorAvailable()) return;
    const std::optional<qint64> saved = taxpayerEditor({registry::TaxpayerEditMode::Change, t->MUKNO});
    activate();
    if (saved) relocate(*saved);
}

void TFRMBEYLST::declarationForms(PropertyKind kind)
{
    const auto t = currentTaxpayer();
    // Cleared before the forms open, because activate returns at once while this flag is set and a
    // value left from earlier printing would keep the list from being renewed.
    settings_.PrintingInProgress = false;
    if (showDeclarationForms(kind, t ? t->MUKNO : 0)) activate();
}

void TFRMBEYLST::declarationPrinting()
{
    const auto t = currentTaxpayer();
    const auto g = currentYearGroup();
    settings_.PrintingInProgress = false;
    // Without a current year the printing is offered for the working year of the settings, and
    // without a taxpayer for number 0.
    if (showDeclarationPrinting(t ? t->MUKNO : 0, g ? g->YIL : workingYear())) activate();
}

// Marks a plain exit, so that a request left by switchLayout does not count for this closing.
void TFRMBEYLST::exitScreen()
{
    settings_.SwitchFamilyLayout = false;
    closeFromButton(false);
}

// Both settings are written before the window closes, so they are in place for whatever reads them
// once it has closed. BEYFRM keeps the chosen variant, while SwitchFamilyLayout tells this closing
// from the plain exit.
void TFRMBEYLST::switchLayout()
{
    settings_.registry.BEYFRM = QStringLiteral("1");
    settings_.SwitchFamilyLayout = true;
    closeFromButton(true);
}

} // namespace declaration_screens
