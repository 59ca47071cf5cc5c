// Stationery layouts (the defaults stored on the first save, the lists and boxes, the test
// sheet), cashier desks with their users, and the desk picker the start-up opens.

#include "definitions/cashier_desks.h"
#include "definitions/definition_screens.h"
#include "definitions/stationery_layouts.h"
#include "definitions/tfrmformtan.h"
#include "definitions/tfrmvez.h"
#include "definitions/tfrmveztan.h"
#include "reference_fixture.h"
#include "office/office_doors.h"
#include "shell/screen_registry.h"
#include "office/shell_screens.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace definitions_test;
using definitions::DocumentKind;

namespace {

// What each default layout stores: a number, a text ("" for an empty text) or nothing.
struct Expected {
    QString column;
    QVariant receipt;
    QVariant notice;
};

const QVariant none;

QList<Expected> expectedDefaults()
{
    QList<Expected> e = {
        {"TUR", "2", "2"},       {"CTUR", "1", "2"},       {"YZTUR", "N", "N"},     {"FTYPE", "K", "N"},
        {"FNTSIZE", 10, 9},      {"ABNNO1", 4, 4},         {"ABNNO2", 10, 8},       {"SCLNO1", 0, 0},
        {"SCLNO2", 0, 0},        {"ADSOY1", 5, 5},         {"ADSOY2", 10, 8},       {"ADRES1", 6, 6},
        {"ADRES2", 10, 8},       {"FISNO1", 0, 1},         {"FISNO2", 0, 55},       {"TARIH1", 3, 2},
        {"TARIH2", 51, 55},      {"MAKNO1", 1, none},      {"MAKNO2", 51, none},    {"SERI1", 0, none},
        {"SERI2", 0, none},      {"DONEM1", 4, 4},         {"DONEM2", 57, 57},      {"HBASSAT", 9, 9},
        {"HSONSAT", 16, 16},     {"HACIK", 1, 1},          {"HTUT", 54, 54},        {"HDON", 0, 0},
        {"HBYIL", 0, 0},         {"HDONYIL", 0, 0},        {"HHKOD", 0, 0},         {"HHADI", 0, 0},
        {"KDVDUR", "H", "S"},    {"GECDUR", "H", "S"},     {"DONDUR", "1", "1"},    {"TOPTUT1", 17, 19},
        {"TOPTUT2", 50, 54},     {"GBED1", 21, 21},        {"GBED2", 12, 12},       {"YAZI1", 18, 0},
        {"YAZI2", 8, 0},         {"YET1", 19, 21},         {"YET2", 8, 42},         {"SONOD1", 20, 20},
        {"SONOD2", 15, 15},      {"ACK1", "", QStringLiteral("Dönemi.....:")},      {"ACK1_1", 0, 4},
        {"ACK1_2", 0, 45},       {"ACK2", "", none},       {"ACK2_1", 0, none},     {"ACK2_2", 0, none},
        {"ACK3", "", QStringLiteral("Gecikme Bed.:")},      {"ACK3_1", 0, 21},       {"ACK3_2", 0, 1},
        {"ACK4", "", QStringLiteral("Memur.:")},            {"ACK4_1", 0, 21},       {"ACK4_2", 0, 35},
        {"ACK8", "", ""},        {"ACK8_1", 0, 0},         {"ACK8_2", 0, 0},
    };
    for (int n = 5; n <= 7; ++n) {
        e.append({QStringLiteral("ACK%1").arg(n), "", none});
        e.append({QStringLiteral("ACK%1_1").arg(n), 0, none});
        e.append({QStringLiteral("ACK%1_2").arg(n), 0, none});
    }
    // Neither default sets these.
    for (const char* c : {"YUKSEK", "GENIS", "YAZSEK", "ARALIK", "BORC1", "BORC2", "GRPDUR", "ENDDUR", "SAYDRM1", "SARF2"})
        e.append({c, none, none});
    return e;
}

class Layouts : public ReferenceTest {
protected:
    std::unique_ptr<definitions::TFRMFORMTAN> screen(definitions::DocumentKind kind)
    {
        auto s = std::make_unique<definitions::TFRMFORMTAN>(dm, shell::globalSettings());
        s->setKind(kind);
        s->show();
        return s;
    }
    // The stored row of a kind, column by column.
    void expectStored(db::Connection& connection, const QString& ctur, int kayno, bool receipt)
    {
        auto q = connection.prepare("SELECT * FROM FORMTAN WHERE CTUR=:C");
        q.bind("C", ctur).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value("KAYNO").toInt(), kayno);
        for (const Expected& e : expectedDefaults()) {
            const QString& column = e.column;
            const QVariant want = receipt ? e.receipt : e.notice;
            const QVariant got = q.value(column);
            if (want.isNull()) {
                EXPECT_TRUE(got.isNull()) << str(column) << " = " << str(got.toString());
            } else if (want.typeId() == QMetaType::Int) {
                EXPECT_FALSE(got.isNull()) << str(column);
                EXPECT_EQ(got.toInt(), want.toInt()) << str(column);
            } else {
                EXPECT_FALSE(got.isNull()) << str(column);
                EXPECT_EQ(str(got.toString()), str(want.toString())) << str(column);
            }
        }
        EXPECT_FALSE(q.next());
    }
};

} // namespace

TEST_F(Layouts, TheFirstSaveStoresTheDefaultsWithTheNextRowNumber)
{
    auto s = screen(DocumentKind::Receipt);
    EXPECT_EQ(str(s->windowTitle()), "MAKBUZ TANIMLARI");
    EXPECT_EQ(str(s->HeaderGroup->title()), "Makbuz Üst Bilgileri");
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM FORMTAN"), 0);   // nothing before F5
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_FALSE(s->isVisible());
    expectStored(*otherDesk(), "1", 1, true);

    s = screen(DocumentKind::Notice);
    EXPECT_EQ(str(s->windowTitle()), "İHBAR TANIMLARI");
    EXPECT_EQ(str(s->DetailGroup->title()), "İhbar Hareket Bilgileri");
    EXPECT_EQ(str(s->PeriodBox->text()), "Gecikme Alt Toplama Dahil");
    EXPECT_FALSE(s->GroupBox->isVisibleTo(s.get()));
    EXPECT_FALSE(s->cell("MAKNO1")->isVisibleTo(s.get()));
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    expectStored(*otherDesk(), "2", 2, false);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM FORMTAN"), 2);

    // Opened again, the stored row is changed, not added again.
    s = screen(DocumentKind::Receipt);
    s->cell("ABNNO2")->setValue(12);
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(c(), "SELECT KAYNO || ':' || ABNNO2 FROM FORMTAN WHERE CTUR='1'")), "1:12");
}

TEST_F(Layouts, CancelStoresNothingAndTheRowNumberCountsTheWholeTable)
{
    auto s = screen(DocumentKind::Receipt);
    s->cell("ABNNO1")->setValue(7);
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM FORMTAN"), 0);

    // A sibling program's layout holds number 7: the receipt gets 8.
    c().exec("INSERT INTO FORMTAN (KAYNO, TUR, CTUR, YZTUR, FTYPE) VALUES (7, '1', '1', 'N', 'N')");
    s = screen(DocumentKind::Receipt);
    EXPECT_EQ(s->cell("ABNNO1")->value(), 4);   // the default again
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(c(), "SELECT KAYNO FROM FORMTAN WHERE TUR='2'")), "8");
    // The sibling's row is untouched.
    EXPECT_EQ(str(joined(c(), "SELECT COALESCE(CAST(ABNNO1 AS VARCHAR(5)), 'boş') FROM FORMTAN WHERE TUR='1'")), "boş");
}

TEST_F(Layouts, ListsStoreTheFirstLetterAndBoxesTheirFlags)
{
    auto s = screen(DocumentKind::Receipt);
    s->VatBox->setCurrentIndex(s->VatBox->findText("Tutara Dahil Et"));
    s->PeriodBox->setChecked(false);
    s->GroupBox->setChecked(true);
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(c(), "SELECT KDVDUR || GECDUR || DONDUR || GRPDUR FROM FORMTAN WHERE CTUR='1'")), "TH0E");
    s = screen(DocumentKind::Receipt);
    EXPECT_EQ(str(s->VatBox->currentText()), "Tutara Dahil Et");
    EXPECT_FALSE(s->PeriodBox->isChecked());
    EXPECT_TRUE(s->GroupBox->isChecked());
    s->runCommand(shell::Command::Cancel);

    s = screen(DocumentKind::Notice);
    ASSERT_EQ(s->ChargeBox->count(), 2);
    s->ChargeBox->setCurrentIndex(s->ChargeBox->findText("Listenin Sonuna"));
    s->ChargeBox->setCurrentIndex(s->ChargeBox->findText("Sabit Konuma"));
    s->VatBox->setCurrentIndex(s->VatBox->findText("Listenin Sonuna"));
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(c(), "SELECT KDVDUR || GECDUR FROM FORMTAN WHERE CTUR='2'")), "LS");
}

TEST(LayoutPrint, EachPlacedItemLandsAtItsRowAndColumn)
{
    for (const DocumentKind kind : {DocumentKind::Receipt, DocumentKind::Notice}) {
        const definitions::StationeryLayout layout = definitions::defaultLayout(kind);
        const report::StationeryPage page = definitions::testPage(layout);
        const QStringList lines = page.lines();
        int placed = 0;
        for (const auto* items : {&definitions::headerItems(), &definitions::footerItems()}) {
            for (const auto& item : *items) {
                const auto cell = definitions::cellOf(layout, item.column);
                if (!cell) continue;
                ++placed;
                ASSERT_LT(cell->row, lines.size()) << str(item.column);
                EXPECT_EQ(str(lines[cell->row].mid(cell->column, item.column.size())), str(item.column))
                    << str(item.column) << " at " << cell->row << "," << cell->column;
            }
        }
        EXPECT_EQ(str(page.textAt(1, 9, 5)), "HACIK");
        EXPECT_EQ(str(page.textAt(54, 9, 4)), "HTUT");
        if (kind == DocumentKind::Receipt) {
            EXPECT_EQ(placed, 11);   // SCLNO, FISNO and SERI are left out at 0, 0, BORC is not set
            EXPECT_EQ(str(page.textAt(51, 1, 5)), "MAKNO");
            EXPECT_FALSE(definitions::cellOf(layout, "SCLNO").has_value());
        } else {
            EXPECT_EQ(placed, 10);
            EXPECT_EQ(str(page.textAt(45, 4, 12)), "Dönemi.....:");
            EXPECT_EQ(str(page.textAt(35, 21, 7)), "Memur.:");
            EXPECT_FALSE(definitions::cellOf(layout, "MAKNO").has_value());
        }
    }
}

// --- desks ----------------------------------------------------------------------------------

namespace {

class Desks : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        c().exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('ali', 2, '-----', 'Ali Kaya')");
        c().exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('can', 3, '-----', 'Can Ak')");
        c().exec("INSERT INTO VEZNE (VEZNO, VEZNE, SERI, MAKNO) VALUES (1, 'Merkez', 'A', 100)");
        c().exec("INSERT INTO VEZNE (VEZNO, VEZNE, SERI, MAKNO) VALUES (2, 'Şube', 'B', 200)");
        c().exec("INSERT INTO VEZUSR (VEZNO, USRNO) VALUES (1, 2)");
        c().exec("INSERT INTO VEZUSR (VEZNO, USRNO) VALUES (1, 3)");
        c().exec("INSERT INTO VEZUSR (VEZNO, USRNO, SERI, MAKNO) VALUES (2, 3, 'X', 5)");
    }
    std::unique_ptr<definitions::TFRMVEZTAN> screen()
    {
        auto s = std::make_unique<definitions::TFRMVEZTAN>(dm, shell::globalSettings());
        s->show();
        return s;
    }
    QString all(db::Connection& connection)
    {
        return joined(connection, "SELECT VEZNO || VEZNE FROM VEZNE ORDER BY VEZNO") + " | " +
               joined(connection, "SELECT VEZNO || ':' || USRNO || ':' || COALESCE(SERI, '') FROM VEZUSR ORDER BY VEZNO, USRNO");
    }
};

} // namespace

TEST_F(Desks, DeletingADeskTakesItsUsersAndCancelBringsAllBack)
{
    const QString before = all(c());
    auto s = screen();
    ASSERT_EQ(s->DeskGrid->rows().size(), 2);
    EXPECT_EQ(s->UserGrid->rows().size(), 2);   // the users of desk 1
    auto& model = s->UserGrid->model();
    EXPECT_EQ(str(model.data(model.index(0, 0), Qt::DisplayRole).toString()), "Ali Kaya");
    messages.answer(true);
    s->DeskSil->trigger();
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDeleteQuestion});
    EXPECT_EQ(all(c()), before);   // held until F5
    ASSERT_EQ(s->DeskGrid->rows().size(), 1);
    EXPECT_EQ(s->UserGrid->rows().size(), 1);   // now the users of desk 2
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_EQ(all(c()), before);
}

TEST_F(Desks, UsersAreDeletedOneByOneAndAddedOnceEach)
{
    auto s = screen();
    ASSERT_TRUE(s->DeskGrid->selectRow(1));
    ASSERT_EQ(s->UserGrid->rows().size(), 1);
    ASSERT_TRUE(s->UserGrid->appendRow());
    ASSERT_TRUE(s->UserGrid->typeText("USRNO", "Can Ak"));
    EXPECT_FALSE(s->UserGrid->postPending());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDeskUserTwiceMessage});
    ASSERT_TRUE(s->UserGrid->typeText("USRNO", "Ali Kaya"));
    ASSERT_TRUE(s->UserGrid->postPending());
    // Writing the desk's users keeps what a sibling program set on a row (Can Ak's series).
    ASSERT_TRUE(s->saveChanges());
    EXPECT_EQ(str(all(*otherDesk())), "1Merkez,2Şube | 1:2:,1:3:,2:2:,2:3:X");
    messages.clear();
    int ali = -1;
    for (int r = 0; r < s->UserGrid->rows().size(); ++r)
        if (s->UserGrid->rows().value(r, "USRNO").toInt() == 2) ali = r;
    ASSERT_TRUE(s->UserGrid->selectRow(ali));
    messages.answer(true);
    s->UserSil->trigger();
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(all(*otherDesk())), "1Merkez,2Şube | 1:2:,1:3:,2:3:X");
}

TEST_F(Desks, ADeskNeedsANewNumberWhichStaysOnceGiven)
{
    auto s = screen();
    ASSERT_TRUE(s->DeskGrid->appendRow());
    ASSERT_TRUE(s->DeskGrid->typeText("VEZNE", "Yeni"));
    EXPECT_FALSE(s->DeskGrid->postPending());
    ASSERT_TRUE(s->DeskGrid->typeText("VEZNO", "2"));
    EXPECT_FALSE(s->DeskGrid->postPending());
    EXPECT_EQ(messages.texts(), (QStringList{definitions::kDeskNumberMessage, definitions::kDeskNumberTakenMessage}));
    ASSERT_TRUE(s->DeskGrid->typeText("VEZNO", "3"));
    ASSERT_TRUE(s->DeskGrid->typeText("MAKNO", "1000000"));   // receipt numbers go past a SMALLINT
    ASSERT_TRUE(s->DeskGrid->postPending());
    EXPECT_FALSE(s->DeskGrid->typeText("VEZNO", "4"));         // the number of a stored desk stays
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT VEZNO || VEZNE || MAKNO FROM VEZNE WHERE VEZNO=3")), "3Yeni1000000");
}

TEST_F(Desks, InsertStartsTheNewDeskInItsFirstColumn)
{
    auto s = screen();
    auto& grid = *s->DeskGrid;
    grid.setFocus();
    // The cursor on the receipt number of the second desk, as a clerk leaves it.
    grid.setCurrentIndex(grid.model().index(1, 3));
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &insert);
    ASSERT_EQ(grid.rows().size(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.currentIndex().column(), 0);
    EXPECT_EQ(str(grid.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()), "Vezne No");
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
}

TEST_F(Desks, ThePickerGivesTheChosenDeskOrTheOneItHad)
{
    auto& gs = shell::globalSettings();
    gs.registry.VEZNO = 1;
    definitions::TFRMVEZ picker(dm, gs);
    picker.show();
    ASSERT_EQ(picker.desks().size(), 2);
    EXPECT_EQ(str(picker.DeskGrid->item(1, 1)->text()), "Şube");
    EXPECT_EQ(picker.DeskGrid->currentRow(), 0);   // the workstation's desk
    picker.selectDesk(1);
    ASSERT_TRUE(picker.runCommand(shell::Command::Save));
    EXPECT_EQ(picker.desk(), 2);
    EXPECT_FALSE(picker.isVisible());

    picker.show();
    picker.selectDesk(1);
    ASSERT_TRUE(picker.runCommand(shell::Command::Exit));
    EXPECT_EQ(picker.desk(), 1);
}

TEST_F(Desks, TheStartUpsDeskCheckOffersThisPicker)
{
    // The program's registry with this library's windows, on the program's data module.
    shell::DM().adoptMainConnection(testing_support::openDatabase(c().params().database));
    QTemporaryDir dir;
    QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    definitions::registerReferenceScreens(shell::globalSettings(), shell::DM(), store);
    auto& registry = shell::ScreenRegistry::instance();
    ASSERT_TRUE(registry.has("TFRMVEZ"));
    auto& gs = shell::globalSettings();
    gs.registry.VEZNO = 0;
    const shell::StartupDialogs dialogs = shell::programStartupDialogs(gs);
    ASSERT_TRUE(dialogs.deskPicker);

    // Whatever happens, no modal window outlives a few seconds of this test.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget())) w->closeFromButton(false);
    });
    guard.start(3000);
    // The picker comes up modally; the user takes the second desk with F5.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget());
        if (!w) return;
        shown << w->objectName();
        auto* picker = static_cast<definitions::TFRMVEZ*>(w);
        picker->selectDesk(1);
        picker->runCommand(shell::Command::Save);
    });
    dialogs.deskPicker();
    EXPECT_EQ(shown, QStringList{"TFRMVEZ"});
    EXPECT_EQ(gs.registry.VEZNO, 2);

    // Left with Esc, the desk stays.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget())) w->runCommand(shell::Command::Exit);
    });
    dialogs.deskPicker();
    EXPECT_EQ(gs.registry.VEZNO, 2);
    gs.registry.VEZNO = 0;
    registry.destroyAll();
    shell::DM().closeMainDatabase();
}

TEST_F(Desks, TheMenusDoorOpensTheLayoutsOfTheDocumentItNames)
{
    // The program's registry with this library's windows, on the program's data module.
    shell::DM().adoptMainConnection(testing_support::openDatabase(c().params().database));
    QTemporaryDir dir;
    QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    definitions::registerReferenceScreens(shell::globalSettings(), shell::DM(), store);
    ASSERT_TRUE(shell::stationeryLayoutsDoor().installed());

    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget())) w->closeFromButton(false);
    });
    guard.start(3000);
    // Each opening shows the document its menu item names, whatever the one before showed.
    const struct {
        shell::StationeryKind kind;
        const char* title;
    } cases[] = {{shell::StationeryKind::Notice, "İHBAR TANIMLARI"},
                 {shell::StationeryKind::Receipt, "MAKBUZ TANIMLARI"},
                 {shell::StationeryKind::Notice, "İHBAR TANIMLARI"}};
    for (const auto& k : cases) {
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget());
            if (!w) return;
            shown = w->objectName() + " " + w->windowTitle();
            w->runCommand(shell::Command::Cancel);
        });
        // Left with "F6-Vazgeç": not saved.
        EXPECT_EQ(shell::stationeryLayoutsDoor().open(nullptr, k.kind), std::optional<bool>(false));
        EXPECT_EQ(str(shown), str(QString("TFRMFORMTAN ") + QString::fromUtf8(k.title)));
    }
    shell::ScreenRegistry::instance().destroyAll();
    shell::DM().closeMainDatabase();
}
