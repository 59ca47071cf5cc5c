/*
 * Builds and runs the work screen that shows one taxpayer at a time: header, property list, year
 * groups and the detail panels of the selected rows. A taxpayer chosen by navigator, number or
 * search goes through showTaxpayer into shown_, and GUNCELLE then reloads the header and SORGULA
 * the lists from it. SORGUDET redraws the details whenever a selection moves, except while
 * filling_ marks a refill in progress. Commands take their taxpayer, property or year from shown_
 * and the grid selection, and call activate once the screen they opened reports that it ran. The
 * builders must run before anything is connected or filled.
 */
#include "declaration_screens/tfrmbeylst1.h"

#include "shell/right_codes.h"

#include "declarations/declaration_row_api.h"
#include "declarations/valuation.h"
#include "declarations/valuation_window.h"
#include "declaration_screens/tfrmbeylst.h"
#include "declaration_screens/declaration_screens_api.h"
#include "declaration_screens/work_screen_commands.h"
#include "declaration_screens/work_screen_doors.h"
#include "declaration_screens/work_screen_operations.h"
#include "platform/db/connection.h"
#include "property/property_api.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QScrollArea>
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
#include <QTableWidget>
#include <QVBoxLayout>

namespace declaration_screens {

namespace {


// Fills one grid row from a list of texts. Texts beyond the grid's column count are dropped, and
// columns without a text keep their old item. The table owns each new item and deletes the one it
// replaces, so refilling a row does not leak.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int col = 0; col < cells.size() && col < g->columnCount(); ++col)
        g->setItem(row, col, new QTableWidgetItem(cells[col]));
}

QString area(double v) { return property::plainText(v); }

// The separator is added even when both parts are empty, giving " / ". That is why showProperty
// calls this only when a property is selected and passes an empty string otherwise.
QString pair(const QString& a, const QString& b) { return a + QStringLiteral(" / ") + b; }


} // namespace

TFRMBEYLST1::TFRMBEYLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : shell::ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("FRMBEYLST1"));
    setWindowTitle(QStringLiteral("ZERPA ve BEYAN İŞLEMLERİ"));
    // With CustomizeWindowHint Qt adds only the frame parts that are asked for, here a title bar
    // without a close button. The screen is meant to be left through exitScreen or switchLayout,
    // which record for the shell which of the two happened.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The menu item "Beyanname İşlemleri" opens either variant under one right.
    setScreenRight(shell::right_code::kDeclarations);
    // Only widgets are made here. Taxpayer data is first read in showEvent, so the labels stay
    // blank and the counters at 0 until the window is shown.
    buildWindow();
}

void TFRMBEYLST1::buildWindow()
{
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildTaxpayerHeader());

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Left: properties, counts, year groups, number box.
    auto* left = new QVBoxLayout;
    // The stretch factors give the left column three parts of the width to the right column's two,
    // and inside the left column the property list two parts of the height to the year groups'
    // one.
    body->addLayout(left, 3);
    left->addWidget(buildPropertyBox(), 2);
    left->addWidget(buildYearGroupBox(), 1);

    // Right: the selected property. Its deed and tax panels scroll on a display too short for
    // them; the declaration values, the totals and the buttons stay in view.
    auto* right = new QVBoxLayout;
    body->addLayout(right, 2);
    right->addWidget(scrollingBody(buildPropertyDetails(), this), 1);
    right->addWidget(buildDeclarationBox());
    right->addWidget(buildTotalsBox());

    // Button bar.
    root->addLayout(shell::buttonRow(this,
                                     {{&SB1, QStringLiteral("Zerpa Ekle (F2)")},
                                      {&SB2, QStringLiteral("Değiştir (F4)")},
                                      {&SB6, QStringLiteral("Yazdır")},
                                      {&SB7, QStringLiteral(" Beyan Hesapla(F9)")},
                                      {&SB11, QStringLiteral("Tahakkuklar(F8)")},
                                      {&SB13, QStringLiteral("Tahsilatlar (F10)")},
                                      {&SB8, QStringLiteral("Çıkış(Esc)")}}));

    // The order matters. buildMenus hangs its actions on DBGrid1 and DBGrid2, which the box
    // builders made, connectCommands connects those actions and the bar's buttons, and
    // updateAvailability touches SB11 and SB13. Moving a step up would use a widget pointer before
    // it is set.
    buildMenus();
    connectCommands();
    updateAvailability();
}

// The shown taxpayer's header with the navigator and the switch to the list variant.
QGroupBox* TFRMBEYLST1::buildTaxpayerHeader()
{
    auto* head = new QGroupBox(this);
    auto* headLayout = new QGridLayout(head);
    // The label pointer is taken by reference, so the call itself sets the member. The caption
    // goes to the given column and the value to the next: a caption at column 3 puts its value at
    // column 4, which leaves column 2 for STTCK and column 5 for the layout switch.
    auto headLabel = [&](const QString& caption, QLabel*& value, int row, int col) {
        headLayout->addWidget(new QLabel(caption, head), row, col);
        value = new QLabel(head);
        headLayout->addWidget(value, row, col + 1);
    };
    headLabel(QStringLiteral(" Mükellef No"), STMUKNO, 0, 0);
    STTCK = new QLabel(head);
    headLayout->addWidget(STTCK, 0, 2);
    headLabel(QStringLiteral(" Adı Soyadı"), STBILGI, 1, 0);
    headLabel(QStringLiteral(" Baba Adı"), STBABA, 2, 0);
    headLabel(QStringLiteral(" Mesleği"), STMES, 0, 3);
    headLabel(QStringLiteral(" Cinsiyeti"), STCINS, 1, 3);
    headLabel(QStringLiteral(" Durumu"), STDUR, 2, 3);
    headLabel(QStringLiteral(" Adresi"), STADR, 3, 0);
    auto* nav = new QHBoxLayout;
    NavFirst = new QPushButton(QStringLiteral("|<"), head);
    NavPrior = new QPushButton(QStringLiteral("<"), head);
    NavNext = new QPushButton(QStringLiteral(">"), head);
    NavLast = new QPushButton(QStringLiteral(">|"), head);
    for (QPushButton* b : {NavFirst, NavPrior, NavNext, NavLast}) {
        // An auto-default button in a dialog can be pressed by Enter. Enter in Edit1 has to reach
        // numberEntered, so the loose buttons of this screen all turn this off.
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    headLayout->addLayout(nav, 3, 3, 1, 2);
    SpeedButton1 = new QPushButton(QStringLiteral("Liste"), head);
    SpeedButton1->setAutoDefault(false);
    headLayout->addWidget(SpeedButton1, 0, 5);
    return head;
}

// "ZERPA LİSTESİ": the taxpayer's properties, their counts by kind and the parcel search.
QGroupBox* TFRMBEYLST1::buildPropertyBox()
{
    auto* propertyBox = new QGroupBox(QStringLiteral("ZERPA LİSTESİ"), this);
    auto* propertyLayout = new QVBoxLayout(propertyBox);
    SpeedButton2 = new QPushButton(QStringLiteral("Zerpa Listesi"), propertyBox);
    SpeedButton2->setAutoDefault(false);
    propertyLayout->addWidget(SpeedButton2, 0, Qt::AlignLeft);
    DBGrid1 = workScreenGrid(propertyBox, {QStringLiteral("Türü"), QStringLiteral("Mahalle"), QStringLiteral("Cadde"),
                                 QStringLiteral("Pafta/Ada")});
    shell::keepRowsInView(DBGrid1, 4);
    propertyLayout->addWidget(DBGrid1, 1);
    auto* counts = new QHBoxLayout;
    const QStringList countCaptions = {QStringLiteral("Bina(M)"), QStringLiteral("Bina(İ)"), QStringLiteral("Arsa"),
                                       QStringLiteral("Arazi"), QStringLiteral("Toplam")};
    // Pairs with countCaptions by position, and the array holds the addresses of the members so
    // that the loop can create the labels in them. A new kind needs its caption and its label at
    // the same index, and both loop bounds raised.
    QLabel** propertyCounts[] = {&STEBN1, &STEBN2, &STA1, &STA2, &STETOP};
    for (int i = 0; i < 5; ++i) {
        counts->addWidget(new QLabel(countCaptions[i], propertyBox));
        *propertyCounts[i] = new QLabel(QStringLiteral("0"), propertyBox);
        counts->addWidget(*propertyCounts[i]);
    }
    SB12 = new QPushButton(QStringLiteral("Pafta Ara (F1)"), propertyBox);
    SB12->setAutoDefault(false);
    counts->addWidget(SB12);
    propertyLayout->addLayout(counts);
    return propertyBox;
}

// "BEYAN BİLGİLERİ": the declaration-year groups and the taxpayer number box with its search.
QGroupBox* TFRMBEYLST1::buildYearGroupBox()
{
    auto* yearBox = new QGroupBox(QStringLiteral("BEYAN BİLGİLERİ"), this);
    auto* yearLayout = new QVBoxLayout(yearBox);
    DBGrid2 = workScreenGrid(yearBox, {QStringLiteral("Yılı"), QStringLiteral("Say"), QStringLiteral("Türü"),
                             QStringLiteral("Matrah"), QStringLiteral("Vergi Tut.")});
    shell::keepRowsInView(DBGrid2, 4);
    yearLayout->addWidget(DBGrid2, 1);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral(" Mükellef No"), yearBox));
    Edit1 = new QLineEdit(yearBox);
    numberRow->addWidget(Edit1);
    SB4 = new QPushButton(QStringLiteral("Ara (F3)"), yearBox);
    SB4->setAutoDefault(false);
    numberRow->addWidget(SB4);
    yearLayout->addLayout(numberRow);
    return yearBox;
}

// The selected property's deed panel and, below it, the three kind panels in one place.
QWidget* TFRMBEYLST1::buildPropertyDetails()
{
    auto* details = new QWidget;
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    auto* deedBox = new QGroupBox(QStringLiteral(" ZERPA TAPU BİLGİLERİ"), details);
    auto* deedLayout = new QGridLayout(deedBox);
    int r = 0;
    // Adds one caption and value line and moves r on by one, so the order of the calls below is
    // the order on screen. A new line can be put anywhere without renumbering the others.
    auto deedRow = [&](const QString& caption, QLabel*& value) {
        deedLayout->addWidget(new QLabel(caption, deedBox), r, 0);
        value = new QLabel(deedBox);
        deedLayout->addWidget(value, r++, 1);
    };
    deedRow(QStringLiteral(" Zerpa No"), LEMHARNO);
    deedRow(QStringLiteral(" Mahalle / Köy"), LMAHALLE);
    deedRow(QStringLiteral(" Cadde / Sokak"), LCADDE);
    deedRow(QStringLiteral(" Kapı / Daire No "), LKAPI);
    deedRow(QStringLiteral(" Edinme Nedeni / Tar."), LEDNED);
    deedRow(QStringLiteral(" Pafta No"), LPAFTA);
    deedRow(QStringLiteral(" Ada No"), LADA);
    deedRow(QStringLiteral(" Parsel No"), LPARSEL);
    deedRow(QStringLiteral(" Cilt / Sayfa No"), LCILT);
    detailsLayout->addWidget(deedBox);
    detailsLayout->addWidget(buildKindPanels(details), 1);
    return details;
}

// The building, plot and land panels share one place: one cell of a grid, only one of them
// visible.
QGroupBox* TFRMBEYLST1::buildKindPanels(QWidget* parent)
{
    auto* taxBox = new QGroupBox(QStringLiteral("VERGİLENDİRMEYE İLİŞKİN BİLGİLER"), parent);
    auto* taxLayout = new QGridLayout(taxBox);
    // Makes one kind's panel from its captions and the addresses of its label members. Each panel
    // is added to cell 0, 0 of the same grid, so they overlap, and visibility alone decides which
    // one is seen.
    auto panel = [&](const QString& title, QGroupBox*& box, QList<std::pair<QString, QLabel**>> rows) {
        box = new QGroupBox(title, taxBox);
        auto* l = new QGridLayout(box);
        int row = 0;
        for (auto& [caption, label] : rows) {
            l->addWidget(new QLabel(caption, box), row, 0);
            *label = new QLabel(box);
            l->addWidget(*label, row++, 1);
        }
        taxLayout->addWidget(box, 0, 0);
    };
    panel(QStringLiteral("B İ N A"), PNLBINA,
          {{QStringLiteral(" Bina Arsa Alnı(m2)"), &BYUZOLC}, {QStringLiteral(" Bina Arsa Payı Or."), &BARPAY},
           {QStringLiteral(" Arsa Metrekaresi"), &BARM2}, {QStringLiteral(" İnşaat Türü"), &BITUR},
           {QStringLiteral(" İnşaat Sınıf"), &BISINIF}, {QStringLiteral(" Kullanım Şekli"), &BKULSEK},
           {QStringLiteral(" Kısıtlılık Baş.Yılı/S."), &BKISIT}, {QStringLiteral(" Muafiyet Yılı/Süresi"), &BMUAF},
           {QStringLiteral(" İnşaat Bitim Tarihi"), &BIBITTAR}, {QStringLiteral(" İktisap Tarihi"), &BIKTAR},
           {QStringLiteral(" Bina Hisse Nisbeti"), &BHIS}, {QStringLiteral(" Dıştan Dışa Y.Ölç."), &BBYUZ},
           {QStringLiteral(" Kalorifer Varmı"), &BKAL}, {QStringLiteral(" Asansör Varmı"), &BASAN}});
    panel(QStringLiteral("A R S A"), PNLARSA,
          {{QStringLiteral(" Arsanın Yüzölçümü"), &AYUZOLC}, {QStringLiteral(" Hisse Nisbeti"), &AHIS},
           {QStringLiteral(" Hisseye İsabet Eden"), &AHISSE}, {QStringLiteral(" İktisap Tarihi"), &AIKTAR},
           {QStringLiteral(" Kısıtlılık Baş.Yılı"), &AKBASYIL}, {QStringLiteral(" Kısıtlılık Süresi"), &AKSUR}});
    panel(QStringLiteral("A R A Z İ"), PNLARAZI,
          {{QStringLiteral(" Arsanın Yüzölçümü"), &RYUZOLC}, {QStringLiteral(" Hisse Nisbeti"), &RHIS},
           {QStringLiteral(" Hisseye İsabet Eden"), &RHISSE}, {QStringLiteral(" Arazinin Cinsi"), &RACINS},
           {QStringLiteral(" İktisap Tarihi"), &RIKTAR}, {QStringLiteral(" Kısıtlılık Yılı/Süresi"), &RKISIT},
           {QStringLiteral(" Muafiyet Baş.Yılı"), &RMBASYIL}, {QStringLiteral(" Muafiyet Süresi"), &RMSUR}});
    // Leaves the building panel as the one shown at the start. It stays until showProperty gets a
    // property of another kind, because an empty selection does not touch the panels' visibility.
    PNLARSA->hide();
    PNLARAZI->hide();
    return taxBox;
}

// The selected property's working-year declaration and the selected group's counts by kind.
QGroupBox* TFRMBEYLST1::buildDeclarationBox()
{
    auto* declarationBox = new QGroupBox(this);
    auto* declarationLayout = new QGridLayout(declarationBox);
    int r = 0;
    auto declarationRow = [&](const QString& caption, QLabel*& value) {
        declarationLayout->addWidget(new QLabel(caption, declarationBox), r, 0);
        value = new QLabel(declarationBox);
        declarationLayout->addWidget(value, r++, 1);
    };
    declarationRow(QStringLiteral(" Vergi Matrahı"), LASGARI);
    declarationRow(QStringLiteral(" Vergi Matrahı"), LVERMAT);
    declarationRow(QStringLiteral(" Vergi Oranı (Binde)"), LORAN);
    declarationRow(QStringLiteral(" Tahakkuk Tutarı"), LTHKTUT);
    auto* strip = new QHBoxLayout;
    const QStringList stripCaptions = {QStringLiteral("Bina(M)"), QStringLiteral("Bina(İ)"), QStringLiteral("Arsa"),
                                       QStringLiteral("Arazi"), QStringLiteral("Top.")};
    // Matches stripCaptions by position, as in the property counts. SORGUDET writes these labels,
    // while SORGULA writes the ones under the property list.
    QLabel** stripLabels[] = {&STBBN1, &STBBN2, &STBA1, &STBA2, &STBTOP};
    for (int i = 0; i < 5; ++i) {
        strip->addWidget(new QLabel(stripCaptions[i], declarationBox));
        *stripLabels[i] = new QLabel(QStringLiteral("0"), declarationBox);
        strip->addWidget(*stripLabels[i]);
    }
    // The strip goes under the four value lines (r is 4 here) and spans both columns, so its ten
    // labels do not widen the caption column.
    declarationLayout->addLayout(strip, r++, 0, 1, 2);
    return declarationBox;
}

// The taxpayer's totals: last declaration year, property count, tax base and accrual.
QGroupBox* TFRMBEYLST1::buildTotalsBox()
{
    auto* totalsBox = new QGroupBox(this);
    auto* totalsLayout = new QGridLayout(totalsBox);
    int r = 0;
    auto totalRow = [&](const QString& caption, QLabel*& value) {
        totalsLayout->addWidget(new QLabel(caption, totalsBox), r, 0);
        value = new QLabel(totalsBox);
        totalsLayout->addWidget(value, r++, 1);
    };
    totalRow(QStringLiteral("Son Beyan Yılı"), STBYIL);
    totalRow(QStringLiteral("Son Zerpa Say"), STESAY);
    totalRow(QStringLiteral(" Toplam Vergi Matrahı"), STTMAT);
    totalRow(QStringLiteral(" Toplam Tahakkuk"), STTTHK);
    return totalsBox;
}

// The kind menu of "Zerpa Ekle", the two grids' pop-up menus and the print menu.
void TFRMBEYLST1::buildMenus()
{
    addMenu = new QMenu(this);
    mnEkleBina = addMenu->addAction(QStringLiteral("Bina"));
    mnEkleArsa = addMenu->addAction(QStringLiteral("Arsa"));
    mnEkleArazi = addMenu->addAction(QStringLiteral("Arazi"));
    mnEkleBina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    mnEkleArsa->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnEkleArazi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The kinds' keys work on the whole window, as the pop-up's shortcuts did.
    addActions({mnEkleBina, mnEkleArsa, mnEkleArazi});

    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Adds an entry to the property list's pop-up, with an optional key. WidgetShortcut limits the
    // key to the moments when the grid itself has the focus, unlike the window-wide keys of the
    // kind menu. Entries made without a key, such as "Zerpa Sil", can be started only from the
    // pop-up.
    auto gridAction = [this](const QString& caption, QKeySequence key = {}) {
        auto* a = new QAction(caption, DBGrid1);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        DBGrid1->addAction(a);
        return a;
    };
    mnVergiHesapla = gridAction(QStringLiteral("Vergi Hesapla"), QKeySequence(Qt::CTRL | Qt::Key_H));
    mnHisse = gridAction(QStringLiteral("Müşterek Hisse Listesi"), QKeySequence(Qt::CTRL | Qt::Key_M));
    mnKopyala = gridAction(QStringLiteral("Zerpa Kopyala"), QKeySequence(Qt::CTRL | Qt::Key_K));
    auto* transferMenu = new QMenu(QStringLiteral("Mükellefe Aktar"), this);
    mnTekAktar = transferMenu->addAction(QStringLiteral("Tek Zerpa Aktar"));
    mnCokluAktar = transferMenu->addAction(QStringLiteral("Çoklu Zerpa Aktar"));
    // A grid with ActionsContextMenu builds its pop-up from its own actions, so the submenu is
    // attached through its menuAction. Its place in the pop-up follows from the order of these
    // calls.
    DBGrid1->addAction(transferMenu->menuAction());
    mnZerpaSil = gridAction(QStringLiteral("Zerpa Sil"));
    mnZerpaYaz = gridAction(QStringLiteral("Zerpa Yaz"));
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnTopluBeyanSil = new QAction(QStringLiteral("Toplu Beyan Sil"), DBGrid2);
    DBGrid2->addAction(mnTopluBeyanSil);

    printMenu = new QMenu(this);
    mnBinaBildirimi = printMenu->addAction(QStringLiteral("Bina Bildirimi"));
    mnArsaBildirimi = printMenu->addAction(QStringLiteral("Arsa Bildirimi"));
    mnAraziBildirimi = printMenu->addAction(QStringLiteral("Arazi Bildirimi"));
    mnBeyanHesabi = printMenu->addAction(QStringLiteral("Beyan Hesabı"));
    mnTapuYaz = printMenu->addAction(QStringLiteral("Tapu Yaz"));
}

// The commands on their buttons and keys, and the navigator, menus, number box and grids.
void TFRMBEYLST1::connectCommands()
{
    // Keys: F2 add, F3 search, F4 change, F8 accruals, F10 collections, Esc exit, F1 parcel
    // search and F9 the declaration run; each caption names its key. Each command with a right
    // passes it at the kit's door, by key or by button.
    bindCommand(shell::Command::New, SB1, [this] { addCommand(); }, {shell::right_code::kProperties, shell::Right::Add});
    bindCommand(shell::Command::Search, SB4, [this] { searchDialog(); });
    bindCommand(shell::Command::Change, SB2, [this] { changeProperty(); });
    // The Summary and Delete slots of the shell's command set are used here for accruals and
    // collections. The Delete slot therefore removes nothing on this screen: the deletes are
    // pop-up entries of the two grids.
    bindCommand(shell::Command::Summary, SB11, [this] { accrualDetail(); }, {shell::right_code::kAccrualVouchers, shell::Right::View});
    bindCommand(shell::Command::Delete, SB13, [this] { collections(); }, {shell::right_code::kCollections, shell::Right::View});
    bindCommand(shell::Command::Exit, SB8, [this] { exitScreen(); });
    bindKey(Qt::Key_F1, SB12, [this] { parcelSearch(); });
    bindKey(Qt::Key_F9, SB7, [this] { declarationRun(); });

    // Connects a signal to a handler that runs inside shell::runGuarded. The connected lambda
    // takes no arguments, so signals with different parameters, such as clicked(bool) and
    // cellDoubleClicked(int, int), can share it. The handler is captured by value because it must
    // outlive this function.
    auto guarded = [this](auto* sender, auto signal, std::function<void()> handler) {
        connect(sender, signal, this, [handler] { shell::runGuarded(handler); });
    };
    guarded(NavFirst, &QPushButton::clicked, [this] { navigateTo(NavigatorMove::First); });
    guarded(NavPrior, &QPushButton::clicked, [this] { navigateTo(NavigatorMove::Prior); });
    guarded(NavNext, &QPushButton::clicked, [this] { navigateTo(NavigatorMove::Next); });
    guarded(NavLast, &QPushButton::clicked, [this] { navigateTo(NavigatorMove::Last); });
    guarded(SpeedButton1, &QPushButton::clicked, [this] { switchLayout(); });
    guarded(SpeedButton2, &QPushButton::clicked, [this] { propertyListScreen(); });
    connect(SB6, &QPushButton::clicked, this, [this] { printMenu->popup(mapToGlobal(QPoint(300, 440))); });
    // The codes are the EMTUR values that showProperty also tests: "1" opens a building, "2" a
    // plot and "3" a land property. propertyKindFromCode turns them into the editor's kind.
    guarded(mnEkleBina, &QAction::triggered, [this] { newProperty(QStringLiteral("1")); });
    guarded(mnEkleArsa, &QAction::triggered, [this] { newProperty(QStringLiteral("2")); });
    guarded(mnEkleArazi, &QAction::triggered, [this] { newProperty(QStringLiteral("3")); });
    guarded(mnVergiHesapla, &QAction::triggered, [this] { valueProperty(); });
    guarded(mnHisse, &QAction::triggered, [this] { coOwnerShares(); });
    guarded(mnKopyala, &QAction::triggered, [this] { copyProperty(); });
    guarded(mnTekAktar, &QAction::triggered, [this] { transferProperty(false); });
    guarded(mnCokluAktar, &QAction::triggered, [this] { transferProperty(true); });
    guarded(mnZerpaSil, &QAction::triggered, [this] { deleteCurrentProperty(); });
    guarded(mnZerpaYaz, &QAction::triggered, [this] { printPropertyExtract(); });
    guarded(mnTopluBeyanSil, &QAction::triggered, [this] { deleteCurrentYearGroup(); });
    guarded(mnBinaBildirimi, &QAction::triggered, [this] { declarationForms(PropertyKind::Building); });
    guarded(mnArsaBildirimi, &QAction::triggered, [this] { declarationForms(PropertyKind::Plot); });
    guarded(mnAraziBildirimi, &QAction::triggered, [this] { declarationForms(PropertyKind::Land); });
    guarded(mnBeyanHesabi, &QAction::triggered, [this] { declarationPrinting(); });
    guarded(mnTapuYaz, &QAction::triggered, [this] { printTitleDeeds(); });
    guarded(Edit1, &QLineEdit::returnPressed, [this] { numberEntered(); });
    // editingFinished comes both on Enter and when the box loses the focus. The focus test
    // separates the two: after Enter the number stays in the box, and on leaving it the text is
    // cleared.
    connect(Edit1, &QLineEdit::editingFinished, Edit1, [this] {
        if (!Edit1->hasFocus()) Edit1->clear();
    });
    guarded(DBGrid1, &QTableWidget::cellDoubleClicked, [this] { changeProperty(); });
    guarded(DBGrid2, &QTableWidget::cellDoubleClicked, [this] { yearGroupRows(); });
    // The signal comes for any change of the current cell, including a move to another column of
    // the same row, so SORGUDET can run again for an unchanged property. During a refill filling_
    // holds it back, since rows and properties_ are then being brought into step.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { SORGUDET(); });
    });
    // The year list shares the handler of the property list. A move here also redraws the property
    // panels, from the row already in memory, and the counter strip is queried again for the new
    // year.
    connect(DBGrid2, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { SORGUDET(); });
    });
}

// Text that is not a number gives 0 and raises no error, and surrounding blanks are ignored: "
// 2020 " gives 2020, an empty setting gives 0. The value is read from the settings at each call,
// so a changed year takes effect at the next reload.
int TFRMBEYLST1::workingYear() const { return settings_.registry.YIL.trimmed().toInt(); }

// The grid row is used directly as the index into properties_, so the grid must keep the order in
// which fillPropertyGrid wrote it and must not be sorted on its own. The result is a copy, which
// lets a command go on using it after a reload has replaced the list. No current row is -1 and
// gives nothing.
std::optional<SinglePropertyRow> TFRMBEYLST1::currentProperty() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= properties_.size()) return std::nullopt;
    return properties_[row];
}

// Follows the same row-to-index rule as currentProperty, with DBGrid2 and groups_.
std::optional<KindYearGroup> TFRMBEYLST1::currentYearGroup() const
{
    const int row = DBGrid2->currentRow();
    if (row < 0 || row >= groups_.size()) return std::nullopt;
    return groups_[row];
}

// Goes through the grid, so the cell-change signal refreshes the details just as a click would.
// Selecting the cell that is already current sends no signal and reloads nothing.
void TFRMBEYLST1::selectPropertyRow(int row) { DBGrid1->setCurrentCell(row, 0); }
void TFRMBEYLST1::selectYearGroupRow(int row) { DBGrid2->setCurrentCell(row, 0); }

// Every show reloads the data, not just the first, so a screen that was hidden and shown again
// does not keep old figures.
void TFRMBEYLST1::showEvent(QShowEvent* event)
{
    shell::ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

// The reload after another screen has run. It looks the remembered taxpayer up again instead of
// reusing shown_, because the other screen may have changed the record, and it reads the rights
// again. Both lists return to their first row, so a command that wants to stay on a property calls
// locateProperty afterwards.
void TFRMBEYLST1::activate()
{
    showTaxpayer(taxpayerOrFirst(dm_.main(), currentTaxpayerNo_));
    HAKVER();
}

// The way in for activation, the navigator, the number box and both searches. An empty row is
// allowed and blanks the screen: the number becomes 0 and the lists are emptied.
void TFRMBEYLST1::showTaxpayer(const std::optional<NavigatorRow>& row)
{
    shown_ = row;
    GUNCELLE();
}

// Reloads everything for the row in shown_ without looking that row up again. The number is set
// first because SORGULA reads it. The header comes next, and the delete and print commands later
// use the same header_.
void TFRMBEYLST1::GUNCELLE()
{
    currentTaxpayerNo_ = shown_ ? shown_->MUKNO : 0;
    SICEKRYAZ();
    SORGULA();
}

void TFRMBEYLST1::SICEKRYAZ()
{
    // Cleared before the read, so if the read finds nothing, or fails with an exception, header_
    // does not keep the previous taxpayer's name for a later delete or print.
    header_ = property::TaxpayerPanel();
    if (shown_)
        header_ = property::readTaxpayerPanel(dm_.main(), shown_->MUKNO, shown_->TEKSICNO)
                      .value_or(property::TaxpayerPanel());
    STMUKNO->setText(shown_ ? QString::number(shown_->MUKNO) : QString());
    STTCK->setText(header_.TCKNO);
    STBILGI->setText(header_.ADSOY);
    STBABA->setText(header_.BABA);
    STMES->setText(header_.MESLEK);
    STADR->setText(header_.ADRES);
    STCINS->setText(header_.CINS);
    STDUR->setText(header_.DURUM);
}

// Reads the lists and totals and writes them out. The property list and the totals depend on the
// working year, while the year groups are read for the taxpayer alone. With no taxpayer no query
// is made, and default values empty the grids and reset the totals.
void TFRMBEYLST1::SORGULA()
{
    ++listLoads_;
    const qint64 MUKNO = currentTaxpayerNo_;
    properties_ = shown_ ? readSinglePropertyList(dm_.main(), MUKNO, workingYear()) : QList<SinglePropertyRow>();
    groups_ = shown_ ? readKindYearGroups(dm_.main(), MUKNO) : QList<KindYearGroup>();
    totals_ = shown_ ? readSingleTotals(dm_.main(), MUKNO, workingYear()) : SingleTotals();
    fillPropertyGrid();
    fillYearGrid();
    STBYIL->setText(totals_.lastYearText());
    STESAY->setText(QString::number(totals_.lastYearCount));
    STTMAT->setText(totals_.VERMAT.toDisplay());
    STTTHK->setText(totals_.THKTUT.toDisplay());
    STEBN1->setText(QString::number(totals_.properties.residential));
    STEBN2->setText(QString::number(totals_.properties.business));
    STA1->setText(QString::number(totals_.properties.plot));
    STA2->setText(QString::number(totals_.properties.field));
    STETOP->setText(QString::number(totals_.properties.total));
    // Called directly because the fills above suppress the selection signal. Even without that, a
    // grid whose current cell was already row 0 would send none, and the panels would still show
    // the previous taxpayer's property.
    SORGUDET();
    updateAvailability();
}

void TFRMBEYLST1::fillPropertyGrid()
{
    // Changing the row count can move the current cell and send the change signal in the middle of
    // the fill. The flag keeps SORGUDET from running until both lists are complete.
    filling_ = true;
    DBGrid1->setRowCount(int(properties_.size()));
    for (int i = 0; i < properties_.size(); ++i) {
        const SinglePropertyRow& p = properties_[i];
        setRow(DBGrid1, i, {p.kindText(), p.MAHALLE, p.CADDE, p.PAFADA()});
    }
    // Selects the first property, or clears the current cell with row -1 when the list is empty,
    // so that currentProperty then returns nothing.
    DBGrid1->setCurrentCell(properties_.isEmpty() ? -1 : 0, 0);
    filling_ = false;
}

void TFRMBEYLST1::fillYearGrid()
{
    filling_ = true;
    DBGrid2->setRowCount(int(groups_.size()));
    for (int i = 0; i < groups_.size(); ++i) {
        const KindYearGroup& g = groups_[i];
        setRow(DBGrid2, i, {QString::number(g.YIL), QString::number(g.EMSAY), g.kindText(), g.VERMAT.toDisplay(),
                            g.THKTUT.toDisplay()});
    }
    DBGrid2->setCurrentCell(groups_.isEmpty() ? -1 : 0, 0);
    filling_ = false;
}

// Redraws what depends on the two selections. The strip is counted for the taxpayer and the
// group's year only, since the kind is not passed: two groups of 2020, one of buildings and one of
// plots, ask for the same counts. Without a taxpayer or a group the counts are those of a default
// Counters.
void TFRMBEYLST1::SORGUDET()
{
    const auto p = currentProperty();
    showProperty(p);
    const auto g = currentYearGroup();
    const Counters strip = shown_ && g ? declarationCounters(dm_.main(), shown_->MUKNO, g->YIL) : Counters();
    STBBN1->setText(QString::number(strip.residential));
    STBBN2->setText(QString::number(strip.business));
    STBA1->setText(QString::number(strip.plot));
    STBA2->setText(QString::number(strip.field));
    STBTOP->setText(QString::number(strip.total));
}

void TFRMBEYLST1::showProperty(const std::optional<SinglePropertyRow>& p)
{
    // Stands in for a missing property, so the plain text fields below can be written without a
    // test. Values that are put together or formatted from a number test p themselves, because
    // they would otherwise show a lone separator or a zero.
    const SinglePropertyRow empty;
    const SinglePropertyRow& s = p ? *p : empty;
    // With no property the panels stay as they were.
    if (p) {
        // A kind code other than these three hides all the panels. The labels of all three are
        // filled below whatever the kind, so showing one of them needs no further loading.
        PNLBINA->setVisible(s.EMTUR == QLatin1String("1"));
        PNLARSA->setVisible(s.EMTUR == QLatin1String("2"));
        PNLARAZI->setVisible(s.EMTUR == QLatin1String("3"));
    }
    LEMHARNO->setText(p ? QString::number(s.EMHARNO) : QString());
    LMAHALLE->setText(s.MAHALLE);
    LCADDE->setText(s.CADDE);
    LKAPI->setText(p ? pair(s.KAPI, s.DAIRE) : QString());
    LEDNED->setText(p ? pair(s.EDNEDText(), dateText(s.EDTAR)) : QString());
    LPAFTA->setText(s.PAFTA);
    LADA->setText(s.ADA);
    LPARSEL->setText(s.PARSEL);
    LCILT->setText(p ? pair(s.CILT, s.SAYFA) : QString());
    const QString yuzolc = p ? area(s.YUZOLC) : QString();
    BYUZOLC->setText(yuzolc);
    BARPAY->setText(p ? pair(s.columns.text(QStringLiteral("BNARPAY1")), s.columns.text(QStringLiteral("BNARPAY2")))
                      : QString());
    BARM2->setText(wholeText(s.ARM2()));
    BITUR->setText(s.ITUR);
    BISINIF->setText(s.ISINIF);
    BKULSEK->setText(s.KULSEK);
    BKISIT->setText(p ? pair(s.KBASYIL, s.KSUR) : QString());
    BMUAF->setText(p ? s.MUAF() : QString());
    BIBITTAR->setText(dateText(s.IBITTAR));
    BIKTAR->setText(dateText(s.IKTAR));
    BHIS->setText(p ? s.HIS() : QString());
    BBYUZ->setText(s.BYUZ);
    BKAL->setText(s.KALText());
    BASAN->setText(s.ASANText());
    AYUZOLC->setText(yuzolc);
    AHIS->setText(p ? s.HIS() : QString());
    AHISSE->setText(wholeText(s.HISSE()));
    AIKTAR->setText(dateText(s.IKTAR));
    AKBASYIL->setText(s.KBASYIL);
    AKSUR->setText(s.KSUR);
    RYUZOLC->setText(yuzolc);
    RHIS->setText(p ? s.HIS() : QString());
    RHISSE->setText(wholeText(s.HISSE()));
    RACINS->setText(s.ACINS);
    RIKTAR->setText(dateText(s.IKTAR));
    RKISIT->setText(p ? pair(s.KBASYIL, s.KSUR) : QString());
    RMBASYIL->setText(s.MBASYIL);
    RMSUR->setText(s.MSUR);
    // A property may be in the list without a declaration. The four amounts are then left blank,
    // which keeps "not declared" apart from a declared amount of zero.
    const bool declared = p && s.declared;
    LASGARI->setText(declared ? s.ASGARI.toDisplay() : QString());
    LVERMAT->setText(declared ? s.VERMAT.toDisplay() : QString());
    LORAN->setText(declared ? s.ORAN : QString());
    LTHKTUT->setText(declared ? s.THKTUT.toDisplay() : QString());
}

// Sets the two buttons that depend on rights alone and leaves the two that also need a registered
// screen to updateAvailability. The state of SB1 and SB7 matters beyond their look: addCommand,
// newProperty and declarationRun test it before they act.
void TFRMBEYLST1::HAKVER()
{
    const SingleScreenRights r = singleScreenRights(settings_);
    SB1->setEnabled(r.addProperty);
    SB7->setEnabled(r.run);
    updateAvailability();
}

// Both conditions must hold: a clerk with the right to see accruals still gets a disabled button
// while no screen is installed behind the door. SORGULA calls this after each reload, so a door
// installed later is noticed then.
void TFRMBEYLST1::updateAvailability()
{
    const SingleScreenRights r = singleScreenRights(settings_);
    SB11->setEnabled(r.accruals && accrualDetailDoor().installed());
    SB13->setEnabled(r.collections && collectionsDoor().installed());
}

// Moves the selection back to a property after a reload, which brings its details up through the
// cell-change signal. If the number is no longer in the list, for example after a change
// elsewhere, the first row chosen by the refill stays selected.
void TFRMBEYLST1::locateProperty(qint64 EMHARNO)
{
    for (int i = 0; i < properties_.size(); ++i)
        if (properties_[i].EMHARNO == EMHARNO) {
            DBGrid1->setCurrentCell(i, 0);
            return;
        }
}

// --- navigation ---

void TFRMBEYLST1::navigateTo(NavigatorMove move) { showTaxpayer(navigate(dm_.main(), shown_, move)); }

// An empty box is ignored without a message. Text such as "12a", or a number too large for 64
// bits, fails the conversion and brings the warning, and the shown taxpayer stays as it was.
void TFRMBEYLST1::numberEntered()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) return;
    bool ok = false;
    const qint64 MUKNO = text.toLongLong(&ok);
    if (!ok) {
        shell::showWarning(kBadTaxpayerNumberMessage);
        return;
    }
    showTaxpayer(taxpayerOrFirst(dm_.main(), MUKNO));
}

void TFRMBEYLST1::searchDialog()
{
    const registry::SearchLayout layout = registry::searchLayoutOf(settings_.registry.ARATUR);
    if (!registry::taxpayerSearchAvailable(layout)) return;
    const std::optional<registry::TaxpayerPick> pick = registry::pickTaxpayer(layout);
    // The reload comes before the test of the pick, because the search window has been open and
    // closed even when nothing was chosen. After a cancel the screen thus shows the same taxpayer
    // with fresh data.
    activate();
    if (!pick) return;
    const qint64 chosen = pick->taxpayerNo;
    if (const auto found = taxpayerNumbered(dm_.main(), chosen)) {
        showTaxpayer(found);
    } else {
        // The picked taxpayer has no row for the navigator to stand on. The clerk is told so, and
        // the taxpayer shown before stays on screen.
        shell::showWarning(kNotInNavigatorMessage);
        GUNCELLE();
    }
}

void TFRMBEYLST1::parcelSearch()
{
    const property::PropertySearchClosed search = property::searchPropertyByPlace();
    if (!search.opened) return;
    activate();
    if (!search.chosen) return;
    if (const auto found = taxpayerNumbered(dm_.main(), search.chosen->MUKNO)) showTaxpayer(found);
    // Must follow showTaxpayer: the property has to be in the newly loaded list, and that load
    // puts the selection back on the first row.
    locateProperty(search.chosen->EMHARNO);
}

// --- property commands ---

void TFRMBEYLST1::addCommand()
{
    if (!SB1->isEnabled()) return;
    addMenu->popup(mapToGlobal(QPoint(10, 440)));
}

// The kind keys work on the whole window and reach this method without addCommand, so the button
// state is tested here too. The right is then read afresh from the settings, and a refusal at that
// point is told to the clerk. An unknown kind code opens no editor.
void TFRMBEYLST1::newProperty(const QString& kind)
{
    if (!SB1->isEnabled()) return;
    if (!singleScreenRights(settings_).addProperty) {
        shell::showWarning(kAddRefusedMessage);
        return;
    }
    const qint64 MUKNO = currentTaxpayerNo_;
    if (!shown_) return;
    const auto editor = propertyKindFromCode(kind);
    if (editor && property::runPropertyEditor(*editor, {property::EditorMode::New, MUKNO}).opened) activate();
}

void TFRMBEYLST1::changeProperty()
{
    const auto p = currentProperty();
    if (!shown_ || !p) return;
    const qint64 MUKNO = shown_->MUKNO;
    const auto editor = propertyKindFromCode(p->EMTUR);
    // A property with an unknown kind code, or an editor that did not open, ends the command
    // without a reload. The property's number goes along here, which a new property does not have
    // yet.
    if (!editor || !property::runPropertyEditor(*editor, {property::EditorMode::Change, MUKNO, p->EMHARNO}).opened)
        return;
    activate();
    locateProperty(p->EMHARNO);
}

void TFRMBEYLST1::valueProperty()
{
    const auto p = currentProperty();
    if (!shown_ || !p) return;
    // The reload is handed over as a callback, so valuePropertyOf decides when it runs. Anything
    // added after this call must not assume that the lists have been reloaded.
    valuePropertyOf(dm_, settings_, shown_->MUKNO, p->EMHARNO, p->EMTUR, workingYear(), [this] { activate(); });
}

// The shares are looked up by the parcel's own fields and not by the taxpayer, so shown_ is not
// needed. A selected property already implies a shown taxpayer, because the list is empty without
// one.
void TFRMBEYLST1::coOwnerShares()
{
    const auto p = currentProperty();
    if (!p) return;
    openCoOwnerShares({p->PAFTA, p->ADA, p->PARSEL, p->CILT, p->SAYFA}, [this] { activate(); });
}

void TFRMBEYLST1::copyProperty()
{
    const auto p = currentProperty();
    // The right is tested before the selection, so a clerk without it gets the refusal even when
    // no property is selected. With the right but no selection the command ends silently.
    if (!singleScreenRights(settings_).copy) {
        shell::showWarning(kAddRefusedMessage);
        return;
    }
    if (!shown_ || !p) return;
    const qint64 MUKNO = shown_->MUKNO;
    // Buildings, code "1", are copied through the window that keeps the land share. The other
    // kinds use the one that carries it.
    const auto window = p->EMTUR == QLatin1String("1") ? property::CopyWindow::KeepsLandShare
                                                       : property::CopyWindow::CarriesLandShare;
    if (property::openPropertyCopy(window, {MUKNO, p->EMTUR, p->EMHARNO})) activate();
}

// Serves both menu items. For a single transfer the selected property's number is passed, for
// several it is 0, but a property must be selected in both cases because its kind code is passed
// too.
void TFRMBEYLST1::transferProperty(bool several)
{
    const auto p = currentProperty();
    if (!singleScreenRights(settings_).transfer) {
        shell::showWarning(kTransferRefusedMessage);
        return;
    }
    if (!shown_ || !p) return;
    const qint64 MUKNO = shown_->MUKNO;
    // The several-property transfer names no property of this screen in its audit record.
    if (property::openPropertyTransfer(several, {MUKNO, p->EMTUR.left(1), several ? 0 : p->EMHARNO})) activate();
}

void TFRMBEYLST1::propertyListScreen()
{
    const qint64 MUKNO = currentTaxpayerNo_;
    if (property::showTaxpayerProperties(MUKNO)) activate();
}

// Opens the rows of the double-clicked group. The kind comes from the group itself and not from
// the property list, whose selection may be of another kind.
void TFRMBEYLST1::yearGroupRows()
{
    const auto g = currentYearGroup();
    if (!shown_ || !g) return;
    const auto kind = propertyKindFromCode(g->EMTUR);
    if (!kind) return;
    if (declarations::showDeclarationRows(*kind, {shown_->MUKNO, g->YIL})) activate();
}

// --- run, accruals, collections ---

void TFRMBEYLST1::declarationRun()
{
    // The right to run is checked through the button, whose state HAKVER set at the last
    // activation. As in valueProperty, the reload is left to the callback.
    if (!SB7->isEnabled() || !shown_) return;
    runDeclarationsOf(dm_, shown_->MUKNO, workingYear(), [this] { activate(); });
}

void TFRMBEYLST1::accrualDetail()
{
    if (!shown_) return;
    // The door gets both the taxpayer number and TEKSICNO from the shown row. The lists are
    // reloaded only when open returns true, so a door that opened nothing costs no queries.
    if (accrualDetailDoor().open(this, {shown_->MUKNO, shown_->TEKSICNO})) activate();
}

void TFRMBEYLST1::collections()
{
    if (!shown_) return;
    if (collectionsDoor().open(this, {shown_->MUKNO, shown_->TEKSICNO})) activate();
}

// --- deletes ---

void TFRMBEYLST1::deleteCurrentProperty()
{
    const auto p = currentProperty();
    if (!shown_ || !p) return;
    // GUNCELLE is enough here, since the taxpayer does not change and no rights need reading
    // again. A false result leaves the lists and the selection untouched.
    if (runSinglePropertyDelete(dm_.main(), settings_, QDateTime::currentDateTime(),
                                {shown_->MUKNO, header_.ADSOY, p->EMTUR, p->EMHARNO, workingYear()}))
        GUNCELLE();
}

void TFRMBEYLST1::deleteCurrentYearGroup()
{
    const auto g = currentYearGroup();
    if (!shown_ || !g) return;
    // The group is named by its year and THKFISNO, and its kind is not passed on. Whoever changes
    // how the groups are formed has to check that these two values still point to the intended
    // declarations.
    if (runSingleYearDelete(dm_.main(), settings_, QDateTime::currentDateTime(), shown_->MUKNO, shown_->TEKSICNO,
                            header_.ADSOY, g->YIL, g->THKFISNO))
        GUNCELLE();
}

// --- papers ---

void TFRMBEYLST1::declarationForms(PropertyKind kind)
{
    // The forms keep their own print flag: the shell's is left as it is.
    if (showDeclarationForms(kind, currentTaxpayerNo_)) activate();
}

void TFRMBEYLST1::declarationPrinting()
{
    const auto g = currentYearGroup();
    // Cleared before the printing screen opens, unlike in declarationForms. The year offered is
    // that of the selected group, or the working year when the taxpayer has no groups.
    settings_.PrintingInProgress = false;
    if (showDeclarationPrinting(currentTaxpayerNo_, g ? g->YIL : workingYear())) activate();
}

void TFRMBEYLST1::printTitleDeeds()
{
    const auto g = currentYearGroup();
    if (!shown_ || !g) return;
    // The deeds need a selected group, with no fallback to the working year. Nothing is reloaded
    // afterwards, because no work screen was opened.
    printSingleTitleDeeds(dm_.main(), settings_, header_, g->YIL, QDate::currentDate());
}

void TFRMBEYLST1::printPropertyExtract()
{
    const auto p = currentProperty();
    if (!shown_ || !p) return;
    // Printed from the header and the property row already in memory, without a connection being
    // passed. The paper shows what the screen showed at its last reload.
    printSingleExtract(settings_, header_, *p, QDate::currentDate());
}

// --- closing ---

void TFRMBEYLST1::exitScreen()
{
    // Set explicitly because the flag lives in the shared settings and could still be true from an
    // earlier layout switch. It is written before the close, so whatever runs on closing already
    // sees it.
    settings_.SwitchFamilyLayout = false;
    closeFromButton(false);
}

void TFRMBEYLST1::switchLayout()
{
    // Stores the layout choice in the registry settings and raises the switch flag, both before
    // closing. The true passed to closeFromButton also sets this apart from a plain exit, which
    // passes false and leaves BEYFRM alone.
    settings_.registry.BEYFRM = QStringLiteral("0");
    settings_.SwitchFamilyLayout = true;
    closeFromButton(true);
}

} // namespace declaration_screens
