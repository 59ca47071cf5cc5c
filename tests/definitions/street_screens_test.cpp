// The neighbourhood screen and the dialogs it opens, driven through their grids, commands and
// pop-ups: what it holds from opening to F5 or F6 (no transaction meanwhile), new rows and their
// codes, the delete guards, the recalculation, the street move, the values per year, the export
// and the rights.

#include "definitions/streets.h"
#include "definitions/tfrmcaddeg.h"
#include "definitions/tfrmcdegtan.h"
#include "definitions/tfrmdeghes.h"
#include "definitions/tfrmmahcad.h"
#include "platform/db/failures.h"
#include "platform/db/connection.h"
#include "platform/report_test_support.h"
#include "shell/excaktar.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "street_fixture.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace street_test;
using shell::Command;
using Recalculate = std::function<void(const definitions::StreetRecalculation&)>;

namespace {

QString cell(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QStringLiteral("<yok>");
}

// Neighbourhoods Merkez (1: Atatürk 10 at 100 with two properties, Zafer 11 at 100.20) and the
// village Yeni (2: Okul 20 at 50 with one property); a neighbourhood and a street of the water
// program; the 2024 values of the three streets; logins off.
class StreetScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        auto& db = c();
        neighbourhood(db, 1, "Merkez");
        neighbourhood(db, 2, "Yeni", "2", "K");
        neighbourhood(db, 3, "Su Mahallesi", "1");
        street(db, 1, 10, "Atatürk", "100");
        street(db, 1, 11, "Zafer", "100.20");
        street(db, 2, 20, "Okul", "50");
        street(db, 3, 30, "Su Yolu", "100", "1");
        property(db, 1, 1, 10);
        property(db, 2, 1, 10);
        property(db, 3, 2, 20);
        yearValue(db, 2024, 1, 10, "90");
        yearValue(db, 2024, 1, 11, "95");
        yearValue(db, 2024, 2, 20, "45");
        settings().DeclarationPeriodStartYear = 2024;
    }
    void TearDown() override
    {
        auto& gs = settings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.DeclarationPeriodStartYear = 0;
    }
    db::Connection& c() { return dm.main(); }
    shell::GlobalSettings& settings() { return shell::globalSettings(); }
    // Another desk on the same file: it sees committed rows only.
    std::unique_ptr<db::Connection> otherDesk() { return testing_support::openDatabase(c().params().database); }
    std::unique_ptr<definitions::TFRMMAHCAD> screen()
    {
        auto s = std::make_unique<definitions::TFRMMAHCAD>(dm, settings());
        s->openYearValues = [] { ADD_FAILURE() << "year values opened"; };
        s->openRecalculation = [](const Recalculate&) { ADD_FAILURE() << "recalculation opened"; };
        s->openStreetMove = [](int, int, const QString&) { ADD_FAILURE() << "street move opened"; };
        s->show();
        return s;
    }
    void logInWith(const QString& letters)
    {
        c().exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('kisi', 7, '-----', 'Kişi')");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (7, 143, :G, :A, :D, :S)",
                 {{"G", letters.mid(0, 1)}, {"A", letters.mid(1, 1)}, {"D", letters.mid(2, 1)}, {"S", letters.mid(3, 1)}});
        settings().ETANIM.UDUR = "1";
        settings().completeLogin(c(), 7, "kisi");
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
};

} // namespace

TEST_F(StreetScreens, EditsStayPendingUntilF5AndF6DropsThem)
{
    auto s = screen();
    ASSERT_EQ(s->neighbourhoodCount(), 2);
    EXPECT_EQ(str(cell(s->MahalleGrid, 0, 0)), "Merkez");
    EXPECT_EQ(str(cell(s->MahalleGrid, 1, 1)), "Köy");
    EXPECT_EQ(str(s->LbMahalleAdi->text()), "Merkez");
    ASSERT_EQ(s->streetCount(), 2);
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 0)), "Zafer");
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 1)), "100,20");
    EXPECT_TRUE(s->LbMahalleKod->text().contains("1"));
    // Nothing is held open while the administrator looks.
    EXPECT_FALSE(c().inTransaction());

    // Typed edits are held on the screen when the cursor leaves their rows; nothing is written.
    s->MahalleGrid->item(0, 0)->setText("Merkez Mah.");
    s->selectStreet(1);
    s->CaddeGrid->item(1, 1)->setText("101,5");
    s->selectNeighbourhood(1);
    EXPECT_EQ(str(s->neighbourhood(0).MAHALLE), "Merkez Mah.");
    EXPECT_TRUE(s->hasChanges());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(str(streetValue(c(), 1, 11)), "100.2000");
    EXPECT_EQ(str(joined(c(), "SELECT MAHALLE FROM MAHALLE WHERE TUR='2' AND MKOD=1")), "Merkez");
    ASSERT_EQ(s->streetCount(), 1);
    EXPECT_EQ(str(s->street(0).CADDE), "Okul");
    EXPECT_EQ(str(s->LbMahalleAdi->text()), "Yeni");
    // A pick of "Mahalle" stores "M".
    s->MahalleGrid->item(1, 1)->setText("Mahalle");
    s->selectNeighbourhood(0);
    EXPECT_EQ(str(s->neighbourhood(1).YTUR), "M");
    // Back in the first neighbourhood, its street shows the value held for it.
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 1)), "101,50");
    s->selectNeighbourhood(1);

    // A value that is no amount is refused and the cell shows the value again.
    s->CaddeGrid->item(0, 1)->setText("abc");
    EXPECT_EQ(str(messages.last()), "DİKKAT! 'abc' geçerli bir tutar değil."
                                    "\nYalnız rakam, binlikler arasında nokta ve ondalıktan önce virgül yazılabilir: 1.250,50.");
    EXPECT_EQ(str(cell(s->CaddeGrid, 0, 1)), "50,00");
    s->CaddeGrid->item(0, 1)->setText("-3");
    EXPECT_EQ(str(messages.last()), "DİKKAT! M2 Değeri Sıfırdan Küçük Olamaz.");

    EXPECT_TRUE(s->runCommand(Command::Cancel));
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(str(streetValue(c(), 1, 11)), "100.2000");
    EXPECT_EQ(str(joined(c(), "SELECT MAHALLE FROM MAHALLE WHERE TUR='2' AND MKOD=1")), "Merkez");

    // Opened again: the save makes the edits durable.
    s->show();
    s->selectStreet(1);
    s->CaddeGrid->item(1, 1)->setText("1.234,5");
    s->MahalleGrid->item(1, 1)->setText("Mahalle");
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(s->accepted());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(str(streetValue(*otherDesk(), 1, 11)), "1234.5000");
    // A pick of "Mahalle" stores "M".
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT YTUR FROM MAHALLE WHERE TUR='2' AND MKOD=2")), "M");

    // Closed any other way (the program ending): what is pending goes.
    s->show();
    s->selectStreet(1);
    s->CaddeGrid->item(1, 1)->setText("7");
    s->selectStreet(0);
    EXPECT_EQ(str(s->street(1).DEGER.toDisplay()), "7,00");
    EXPECT_EQ(str(streetValue(c(), 1, 11)), "1234.5000");
    s->closeFromButton(false);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(str(streetValue(c(), 1, 11)), "1234.5000");
    EXPECT_TRUE(messages.texts().size() == 2) << messages.texts().join('|').toStdString();
}

TEST_F(StreetScreens, NewRowsTakeGeneratorCodesAndAnEmptyNameKeepsTheCursor)
{
    c().exec("ALTER SEQUENCE GEN_MAHKOD RESTART WITH 40");
    c().exec("ALTER SEQUENCE GEN_CADKOD RESTART WITH 60");
    auto s = screen();

    // An appended row left untouched goes away.
    s->appendNeighbourhood();
    EXPECT_EQ(s->neighbourhoodCount(), 3);
    EXPECT_EQ(s->currentNeighbourhoodRow(), 2);
    EXPECT_EQ(s->streetCount(), 0);
    s->selectNeighbourhood(0);
    EXPECT_EQ(s->neighbourhoodCount(), 2);
    EXPECT_EQ(s->streetCount(), 2);

    // A row with a kind but no name is refused silently: the cursor stays on it.
    s->appendNeighbourhood();
    s->MahalleGrid->item(2, 1)->setText("Köy");
    s->selectNeighbourhood(0);
    EXPECT_EQ(s->currentNeighbourhoodRow(), 2);
    EXPECT_EQ(s->neighbourhoodCount(), 3);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MAHALLE"), 3);

    // Named, it is saved before its first street.
    s->MahalleGrid->item(2, 0)->setText("Çamlık");
    s->appendStreet();
    EXPECT_EQ(s->neighbourhood(2).MKOD, 41);
    EXPECT_TRUE(s->LbMahalleKod->text().contains("41"));
    ASSERT_EQ(s->streetCount(), 1);
    s->CaddeGrid->item(0, 1)->setText("12,5");
    // The street has a value but no name: F5 is refused and the screen stays.
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_TRUE(s->isVisible());
    s->CaddeGrid->item(0, 0)->setText("Lale");
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_FALSE(s->isVisible());

    auto other = otherDesk();
    EXPECT_EQ(str(joined(*other, "SELECT TUR || '|' || MAHALLE || '|' || YTUR FROM MAHALLE WHERE MKOD=41")), "2|Çamlık|K");
    EXPECT_EQ(str(joined(*other, "SELECT TUR || '|' || MKOD || '|' || CADDE FROM CADDE WHERE CKOD=61")), "2|41|Lale");
    EXPECT_EQ(str(streetValue(*other, 41, 61)), "12.5000");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(StreetScreens, DeletesAskFirstKeepTheirGuardsAndF6BringsTheRowsBack)
{
    auto s = screen();
    // Atatürk has properties.
    s->selectStreet(0);
    messages.answer(true);
    s->CaddeSil->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{definitions::kStreetDeleteQuestion, definitions::kInUseMessage}));
    EXPECT_EQ(s->streetCount(), 2);

    // No keeps Zafer; Yes deletes it with its values per year, in the unit.
    s->selectStreet(1);
    messages.clear();
    messages.answer(false);
    s->CaddeSil->trigger();
    EXPECT_EQ(s->streetCount(), 2);
    messages.answer(true);
    s->CaddeSil->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{definitions::kStreetDeleteQuestion, definitions::kStreetDeleteQuestion}));
    ASSERT_EQ(s->streetCount(), 1);
    EXPECT_EQ(str(s->street(0).CADDE), "Atatürk");
    // Held until F5: the street and its values per year are still in the database.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM CDEGER WHERE CKOD=11"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM CADDE WHERE CKOD=11"), 1);

    // A neighbourhood with a street stays.
    messages.clear();
    messages.answer(true);
    s->MahalleSil->trigger();
    EXPECT_EQ(str(messages.last()), str(definitions::kHasStreetsMessage));
    EXPECT_EQ(s->neighbourhoodCount(), 2);

    EXPECT_TRUE(s->runCommand(Command::Cancel));
    EXPECT_EQ(str(streetValue(c(), 1, 11)), "100.2000");
    EXPECT_EQ(str(valueOfYear(c(), 2024, 1, 11)), "95.0000");
}

TEST_F(StreetScreens, PropertyCountsShowWhileTheBoxIsTicked)
{
    auto s = screen();
    EXPECT_EQ(str(cell(s->MahalleGrid, 0, 2)), "");
    s->ZerpaSayilari->setChecked(true);
    EXPECT_EQ(str(cell(s->MahalleGrid, 0, 2)), "2");
    EXPECT_EQ(str(cell(s->MahalleGrid, 1, 2)), "1");
    EXPECT_EQ(str(cell(s->CaddeGrid, 0, 2)), "2");
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 2)), "0");
    s->selectNeighbourhood(1);
    EXPECT_EQ(str(cell(s->CaddeGrid, 0, 2)), "1");
    s->ZerpaSayilari->setChecked(false);
    EXPECT_EQ(str(cell(s->MahalleGrid, 0, 2)), "");
    EXPECT_EQ(str(cell(s->CaddeGrid, 0, 2)), "");
    s->closeFromButton(false);
}

TEST_F(StreetScreens, TheRecalculationStaysOnTheScreenUntilItsF5)
{
    auto s = screen();
    int opened = 0;
    QString neighbourhoodShown;
    int step = 1;
    int chosen = 1;   // "Merkez", selected when the dialog opens
    s->openRecalculation = [&](const Recalculate& apply) {
        ++opened;
        definitions::TFRMDEGHES d(dm, settings());
        d.applyInstead(apply);
        d.show();
        neighbourhoodShown = d.CbMahalle->currentText();
        EXPECT_EQ(str(d.EdOran->text()), "0");
        EXPECT_EQ(d.CbMahalle->count(), 3);   // "TÜMÜ" and this program's two neighbourhoods
        // A percentage of 0 does nothing; the dialog stays.
        EXPECT_TRUE(d.runCommand(Command::Save));
        EXPECT_TRUE(d.isVisible());
        d.EdOran->setText("10");
        d.CbMahalle->setCurrentIndex(chosen);
        d.CbYuvarlama->setCurrentIndex(step);
        EXPECT_TRUE(d.runCommand(Command::Save));
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.accepted());
    };
    s->YenidenHesapla->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(str(neighbourhoodShown), "Merkez");
    // The grid shows the new values at once; another desk does not see them yet.
    EXPECT_EQ(str(cell(s->CaddeGrid, 0, 1)), "110,00");
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 1)), "110,50");
    EXPECT_EQ(str(streetValue(c(), 2, 20)), "50.0000");
    EXPECT_EQ(str(streetValue(*otherDesk(), 1, 10)), "100.0000");
    EXPECT_TRUE(s->runCommand(Command::Cancel));
    EXPECT_EQ(str(streetValue(c(), 1, 10)), "100.0000");
    EXPECT_EQ(str(streetValue(c(), 1, 11)), "100.2000");

    // Every street of this program, no step, saved.
    s->show();
    chosen = 0;
    step = 0;
    s->YenidenHesapla->trigger();
    EXPECT_TRUE(s->runCommand(Command::Save));
    auto other = otherDesk();
    EXPECT_EQ(str(streetValue(*other, 1, 10)), "110.0000");
    EXPECT_EQ(str(streetValue(*other, 1, 11)), "110.2200");
    EXPECT_EQ(str(streetValue(*other, 2, 20)), "55.0000");
    EXPECT_EQ(str(streetValue(*other, 3, 30, "1")), "100.0000");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(StreetScreens, TheStreetMoveRefusesTheSameStreetAndLeavesTheSourceEmpty)
{
    auto s = screen();
    s->selectStreet(0);
    s->openStreetMove = [&](int MKOD, int CKOD, const QString& name) {
        definitions::TFRMCADDEG d(dm, settings());
        d.setSource(MKOD, CKOD, name);
        d.show();
        EXPECT_EQ(str(d.LbMevcutCadde->text()), "Atatürk");
        ASSERT_EQ(d.CbYeniCadde->count(), 2);
        EXPECT_EQ(d.targetStreetCode(), 10);
        EXPECT_TRUE(d.runCommand(Command::Save));
        EXPECT_EQ(str(messages.last()), "Cadde Aynı olamaz.");
        EXPECT_TRUE(d.isVisible());
        d.CbYeniCadde->setCurrentIndex(1);
        EXPECT_EQ(d.targetStreetCode(), 11);
        EXPECT_TRUE(d.runCommand(Command::Save));
        EXPECT_FALSE(d.isVisible());
    };
    s->ZerpaDegistir->trigger();
    // Back on the source street, now without properties.
    EXPECT_EQ(s->street(s->currentStreetRow()).CKOD, 10);
    s->ZerpaSayilari->setChecked(true);
    EXPECT_EQ(str(cell(s->CaddeGrid, 0, 2)), "0");
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 2)), "2");
    // The move is a short unit of its own, written at once.
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM ZERPA WHERE MKOD=1 AND CKOD=10"), 0);
    EXPECT_TRUE(s->runCommand(Command::Save));
    auto other = otherDesk();
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM ZERPA WHERE MKOD=1 AND CKOD=10"), 0);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM ZERPA WHERE MKOD=1 AND CKOD=11"), 2);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM CADDE WHERE CKOD=10"), 1);
}

TEST_F(StreetScreens, TheYearValuesOpenedFromTheScreenStartFromItsSavedEdits)
{
    rate(c(), 2024, "10");
    auto s = screen();
    // An edit held by the neighbourhood screen.
    s->CaddeGrid->item(0, 1)->setText("120");
    s->selectStreet(1);
    ASSERT_EQ(str(streetValue(c(), 1, 10)), "100.0000");

    // The values per year work on what the database holds: the screen's edit is saved before
    // they open. A correction given up with the dialog's F6 goes.
    s->openYearValues = [&] {
        EXPECT_EQ(str(streetValue(*otherDesk(), 1, 10)), "120.0000");
        definitions::TFRMCDEGTAN d(dm, settings());
        d.show();
        EXPECT_EQ(str(d.currentYear()), "2024");
        EXPECT_EQ(str(d.LbMahalle->text()), "Merkez");
        ASSERT_EQ(d.values().size(), 2);
        EXPECT_EQ(str(cell(d.DegerGrid, 0, 1)), "Atatürk");
        EXPECT_EQ(str(cell(d.DegerGrid, 0, 2)), "90,00");
        d.DegerGrid->item(0, 2)->setText("91");
        d.selectValue(1);
        EXPECT_EQ(d.pendingEdits(), 1);
        EXPECT_EQ(str(valueOfYear(c(), 2024, 1, 10)), "90.0000");
        EXPECT_TRUE(d.runCommand(Command::Cancel));
    };
    s->BtnGecmis->click();
    EXPECT_EQ(str(valueOfYear(c(), 2024, 1, 10)), "90.0000");
    EXPECT_FALSE(c().inTransaction());

    // A year before the period is refused; the next year is created in a short unit.
    s->openYearValues = [&] {
        definitions::TFRMCDEGTAN d(dm, settings());
        QStringList presets;
        QStringList years = {"2023", "2025"};
        d.askYear = [&](const QString& preset) -> std::optional<QString> {
            presets << preset;
            return years.takeFirst();
        };
        d.show();
        d.YilOlustur->trigger();
        EXPECT_EQ(str(messages.last()), "İlk Yıldan önceki dönemler aktarılamaz");
        EXPECT_TRUE(d.isVisible());
        d.YilOlustur->trigger();
        // The window stays open on the year it made (it closed with the year prompt).
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(str(d.currentYear()), "2025");
        EXPECT_EQ(presets, (QStringList{"2024", "2024"}));
        EXPECT_TRUE(d.runCommand(Command::Cancel));
    };
    s->BtnGecmis->click();
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM CDEGER WHERE YIL='2025'"), 3);
    EXPECT_EQ(str(valueOfYear(c(), 2025, 1, 10)), "99.0000");

    // The screen's F6 afterwards drops only what was typed since.
    EXPECT_TRUE(s->runCommand(Command::Cancel));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM CDEGER WHERE YIL='2025'"), 3);
    EXPECT_EQ(str(streetValue(c(), 1, 10)), "120.0000");
}

TEST_F(StreetScreens, TheYearValuesOnTheirOwnHoldNoTransaction)
{
    rate(c(), 2024, "10");
    definitions::TFRMCDEGTAN d(dm, settings());
    d.show();
    EXPECT_FALSE(c().inTransaction());
    d.selectNeighbourhood(1);
    ASSERT_EQ(d.values().size(), 1);
    EXPECT_EQ(str(d.LbMahalle->text()), "Yeni");
    d.DegerGrid->item(0, 2)->setText("46,25");
    EXPECT_TRUE(d.runCommand(Command::Save));
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(str(valueOfYear(*otherDesk(), 2024, 2, 20)), "46.2500");

    // A row deleted after the question leaves the grid; given up with F6 it stays stored.
    d.show();
    d.EdCaddeAra->setText("Zaf");
    EXPECT_EQ(str(d.values()[d.DegerGrid->currentRow()].CADI), "Zafer");
    messages.answer(true);
    d.CaddeSil->trigger();
    ASSERT_EQ(d.values().size(), 1);
    EXPECT_EQ(str(d.values()[0].CADI), "Atatürk");
    EXPECT_EQ(str(valueOfYear(c(), 2024, 1, 11)), "95.0000");
    EXPECT_TRUE(d.runCommand(Command::Cancel));
    EXPECT_EQ(str(valueOfYear(c(), 2024, 1, 11)), "95.0000");
    // Saved with F5, it goes.
    d.show();
    d.EdCaddeAra->setText("Zaf");
    messages.answer(true);
    d.CaddeSil->trigger();
    EXPECT_TRUE(d.runCommand(Command::Save));
    EXPECT_EQ(str(valueOfYear(*otherDesk(), 2024, 1, 11)), "-");

    // A year created on its own is committed at once.
    d.show();
    d.askYear = [](const QString&) -> std::optional<QString> { return QString("2025"); };
    d.YilOlustur->trigger();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(str(d.currentYear()), "2025");
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM CDEGER WHERE YIL='2025'"), 3);
    EXPECT_EQ(str(valueOfYear(*otherDesk(), 2025, 2, 20)), "50.8800");   // 46.25 + 4.625 → 4.63
}

TEST_F(StreetScreens, AFailedSaveWritesNothingAndKeepsWhatWasTyped)
{
    // The database refuses every new street.
    c().exec("CREATE EXCEPTION E_CADDE_KILITLI 'kilitli'");
    c().exec("CREATE TRIGGER T_CADDE_KILITLI FOR CADDE BEFORE INSERT AS BEGIN EXCEPTION E_CADDE_KILITLI; END");
    auto s = screen();
    s->selectStreet(1);
    s->CaddeGrid->item(1, 1)->setText("300");
    s->selectStreet(0);
    s->appendStreet();
    s->CaddeGrid->item(2, 0)->setText("Çakışan");
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_TRUE(s->isVisible());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().kind, shell::ScriptedMessages::Shown::Error);
    EXPECT_TRUE(messages.last().startsWith("BİR HATA OLUŞTU:"));
    // Nothing of the save stayed, and nothing typed was lost.
    EXPECT_EQ(str(streetValue(c(), 1, 11)), "100.2000");
    EXPECT_FALSE(c().inTransaction());
    ASSERT_EQ(s->streetCount(), 3);
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 1)), "300,00");
    // Once the database takes new streets again, the same F5 saves it all.
    c().exec("DROP TRIGGER T_CADDE_KILITLI");
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_FALSE(s->isVisible());
    auto other = otherDesk();
    EXPECT_EQ(str(streetValue(*other, 1, 11)), "300.0000");
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM CADDE WHERE CADDE='Çakışan' AND MKOD=1"), 1);
}

TEST_F(StreetScreens, TheExportHoldsThePendingRowsInScreenOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previousFolder = shell::setSpreadsheetFolder(dir.path());
    QStringList opened;
    const shell::FileOpener previousOpener = shell::setSpreadsheetOpener([&opened](const QString& p) { opened << p; });
    auto s = screen();
    s->selectStreet(1);
    s->CaddeGrid->item(1, 0)->setText("Zafer Sokak");
    s->BtnExcel->click();
    ASSERT_EQ(opened.size(), 1);
    const report_test::Sheet sheet = report_test::readSheet(opened[0]);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.row(1), (QStringList{"Mahalle Adı", "Cadde Sokak Adı", "M2 Değeri"}));
    EXPECT_EQ(sheet.row(2), (QStringList{"Merkez", "Atatürk", "100"}));
    EXPECT_EQ(sheet.row(3), (QStringList{"Merkez", "Zafer Sokak", "100.2"}));
    EXPECT_EQ(sheet.row(4), (QStringList{"Yeni", "Okul", "50"}));
    EXPECT_EQ(sheet.lastRow(), 4);
    s->closeFromButton(false);
    shell::setSpreadsheetFolder(previousFolder);
    shell::setSpreadsheetOpener(previousOpener);
}

TEST_F(StreetScreens, TheLettersOf143GuardSaveDeleteAndTheDialogsActions)
{
    logInWith("EHHH");
    auto s = screen();
    ASSERT_TRUE(s->isVisible());
    EXPECT_FALSE(s->BtnKayit->isEnabled());
    EXPECT_FALSE(s->MahalleSil->isEnabled());
    EXPECT_FALSE(s->CaddeSil->isEnabled());
    EXPECT_FALSE(s->runCommand(Command::Save));
    // A disabled delete asks nothing (an unscripted question would fail the test).
    s->selectStreet(1);
    s->CaddeSil->trigger();
    s->MahalleSil->trigger();
    EXPECT_EQ(s->streetCount(), 2);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(s->runCommand(Command::Cancel));

    definitions::TFRMDEGHES recalculation(dm, settings());
    recalculation.show();
    EXPECT_FALSE(recalculation.BtnHesapla->isEnabled());
    recalculation.EdOran->setText("10");
    EXPECT_FALSE(recalculation.runCommand(Command::Save));
    EXPECT_EQ(str(streetValue(c(), 1, 10)), "100.0000");
    definitions::TFRMCADDEG move(dm, settings());
    move.setSource(1, 10, "Atatürk");
    move.show();
    EXPECT_FALSE(move.BtnDegistir->isEnabled());
    definitions::TFRMCDEGTAN values(dm, settings());
    values.show();
    EXPECT_FALSE(values.BtnKayit->isEnabled());
    EXPECT_FALSE(values.YilOlustur->isEnabled());
    EXPECT_FALSE(values.CaddeSil->isEnabled());
    values.closeFromButton(false);

    // Every letter: everything is there.
    c().exec("UPDATE RIGHTS SET K='E', D='E', S='E' WHERE HNO=7");
    settings().completeLogin(c(), 7, "kisi");
    s->show();
    EXPECT_TRUE(s->BtnKayit->isEnabled());
    EXPECT_TRUE(s->MahalleSil->isEnabled());
    EXPECT_TRUE(s->CaddeSil->isEnabled());
    s->closeFromButton(false);
    recalculation.closeFromButton(false);
    recalculation.show();
    EXPECT_TRUE(recalculation.BtnHesapla->isEnabled());
    recalculation.closeFromButton(false);
    move.closeFromButton(false);

    // Without the view letter the screens do not open.
    c().exec("UPDATE RIGHTS SET G='H' WHERE HNO=7");
    settings().completeLogin(c(), 7, "kisi");
    messages.clear();
    s->show();
    EXPECT_FALSE(s->isVisible());
    for (shell::ZForm* w : std::initializer_list<shell::ZForm*>{&recalculation, &move, &values}) EXPECT_FALSE(w->mayOpen());
}

TEST_F(StreetScreens, ThePercentageTakesOnlyDigitsWhileItIsEmptyOrZero)
{
    definitions::TFRMDEGHES d(dm, settings());
    d.show();
    const auto type = [&d](Qt::Key key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(d.EdOran, &press);
    };
    EXPECT_EQ(str(d.EdOran->text()), "0");
    d.EdOran->end(false);
    type(Qt::Key_Comma, ",");
    EXPECT_EQ(str(d.EdOran->text()), "0");
    d.EdOran->clear();
    type(Qt::Key_Comma, ",");
    type(Qt::Key_A, "a");
    EXPECT_EQ(str(d.EdOran->text()), "");
    type(Qt::Key_1, "1");
    type(Qt::Key_2, "2");
    type(Qt::Key_Comma, ",");
    type(Qt::Key_5, "5");
    EXPECT_EQ(str(d.EdOran->text()), "12,5");
    // What is no number never reaches the field, whatever it holds.
    type(Qt::Key_A, "a");
    EXPECT_EQ(str(d.EdOran->text()), "12,5");
    // The thousands dot goes in before the comma, never after it.
    d.EdOran->setText("1.250");
    EXPECT_EQ(str(d.EdOran->text()), "1.250");
    d.EdOran->end(false);
    type(Qt::Key_Comma, ",");
    type(Qt::Key_5, "5");
    type(Qt::Key_Period, ".");
    EXPECT_EQ(str(d.EdOran->text()), "1.250,5");
    d.closeFromButton(false);
}

TEST_F(StreetScreens, AStreetMoveThatFailsChangesNothingAndSaysSo)
{
    // The declarations cannot be changed: the properties moved before must come back.
    c().exec("CREATE EXCEPTION E_BEYAN_KILITLI 'kilitli'");
    c().exec("CREATE TRIGGER T_BEYAN_KILITLI FOR BEYAN BEFORE UPDATE AS BEGIN EXCEPTION E_BEYAN_KILITLI; END");
    declaration(c(), 1, 1, 10);
    auto s = screen();
    s->selectStreet(1);
    s->CaddeGrid->item(1, 1)->setText("200");
    s->selectStreet(0);
    ASSERT_EQ(str(streetValue(c(), 1, 11)), "100.2000");
    bool stayedOpen = false;
    s->openStreetMove = [&](int MKOD, int CKOD, const QString& name) {
        definitions::TFRMCADDEG d(dm, settings());
        d.setSource(MKOD, CKOD, name);
        d.show();
        d.CbYeniCadde->setCurrentIndex(1);
        EXPECT_TRUE(d.runCommand(Command::Save));
        // Under the message, on lines of their own, the database's rule and what to do.
        EXPECT_EQ(messages.texts(), QStringList{"Hata Oluştuğundan İşlem Yapılamadı.\nkilitli\n" +
                                                db::failureSentences(db::Failure::DatabaseRule)[1]});
        stayedOpen = d.isVisible();
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MKOD=1 AND CKOD=10"), 2);
        d.closeFromButton(false);
    };
    s->ZerpaDegistir->trigger();
    EXPECT_TRUE(stayedOpen);
    // The move's unit was rolled back as a whole; the edit the screen held was saved before the
    // move opened, and the screen shows it.
    EXPECT_EQ(str(streetValue(*otherDesk(), 1, 11)), "200.0000");
    EXPECT_EQ(str(cell(s->CaddeGrid, 1, 1)), "200,00");
    EXPECT_FALSE(c().inTransaction());
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM ZERPA WHERE MKOD=1 AND CKOD=10"), 2);
}

TEST_F(StreetScreens, TheProgramEndingWithTheScreenOpenLosesOnlyThePendingWork)
{
    const QString file = c().params().database;
    auto s = screen();
    s->selectStreet(1);
    s->CaddeGrid->item(1, 1)->setText("500");
    s->selectStreet(0);
    ASSERT_TRUE(s->hasChanges());
    // The connection goes first (the program's end), the screen after it.
    dm.closeMainDatabase();
    s->closeFromButton(false);
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(s->hasChanges());
    s.reset();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(str(streetValue(*testing_support::openDatabase(file), 1, 11)), "100.2000");
}

TEST_F(StreetScreens, TheSearchBoxesFindANameWhateverTheCaseItIsTypedIn)
{
    auto s = screen();
    const struct {
        QLineEdit* box;
        const char* typed;
        int neighbourhoodRow;
        int streetRow;
    } cases[] = {
        {s->EdMahalleAra, "yen", 1, 0},
        {s->EdMahalleAra, "MER", 0, 0},
        {s->EdCaddeAra, "zaf", 0, 1},
        {s->EdCaddeAra, "atatürk", 0, 0},
        {s->EdCaddeAra, "ZAFER", 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        k.box->clear();
        k.box->setText(QString::fromUtf8(k.typed));
        EXPECT_EQ(s->currentNeighbourhoodRow(), k.neighbourhoodRow);
        EXPECT_EQ(s->currentStreetRow(), k.streetRow);
    }
    s->closeFromButton(false);
}
