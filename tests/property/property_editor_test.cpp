// The three property editors driven through their fields, combo boxes and keys: the checks in
// their order, the save of a new building with its audit row, the change that keeps what the
// editors do not own, F6, the rights, a save whose write fails, the street that follows the
// neighbourhood, the panels and the calculated areas as shown.

#include "platform/db/connection.h"
#include "platform/db/held_rows.h"
#include "property/property_record.h"
#include "property/tfrmarazibil.h"
#include "property/tfrmarsabil.h"
#include "property/tfrmbinabil.h"
#include "property_fixture.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"
#include "support/typing.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace property;
using property_fixture::count;

// Drives the building, plot and field land editors as a clerk would and compares messages, focus,
// widgets and stored rows. open() fixes the editor's clock at kNow and hands it mode, taxpayer and
// number; type() and choose() fill fields by column name; press() sends F5 to save or F6 to leave;
// saved() reads the result back. One connection serves the editors and the tests' own statements,
// so a test can change a row behind an open editor. The settings belong to the whole process:
// SetUp fills them, and TearDown clears the login and puts the registry values back.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 45, 10));

// Delivers the key straight to the widget and returns once it has been handled, so the effects of
// F5 or F6 can be checked on the next line. The widget does not need the keyboard focus.
void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// dm is declared first and so destroyed last. The editors are locals of the tests and are gone
// before TearDown resets the settings they were built with.
class PropertyEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        property_fixture::addReferenceRows(c());
        auto& gs = shell::globalSettings();
        // Kept for TearDown, because the settings outlive the test and the working year is changed
        // here.
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        gs.registry.YIL = "2024";
        gs.CurrentYear = 2024;
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
    }
    db::Connection& c() { return dm.main(); }

    // Opens the editor as a calling screen would. The same object may be opened again for another
    // property, as several tests do; number stays 0 for a new one, which draws its own.
    void open(PropertyEditor& e, EditorMode mode, qint64 taxpayer, qint64 number = 0)
    {
        // Set before open(), so that a date the editor takes from its clock is that of kNow from
        // the start.
        e.now = [] { return kNow; };
        e.open({mode, taxpayer, number});
        e.show();
    }
    // Puts a whole text into a field. setText passes by the validator, so it can enter what keys
    // could not; the test of the validators sends a key event instead. An unknown column ends this
    // helper with a failure, not the calling test.
    static void type(PropertyEditor& e, const char* column, const QString& text)
    {
        QLineEdit* edit = e.lineEdit(column);
        ASSERT_NE(edit, nullptr) << column;
        edit->setText(text);
    }
    // Picks an entry by its stored code and not by its words. The entry must be in the list
    // already, so a street can be chosen only after its neighbourhood.
    static void choose(PropertyEditor& e, const char* column, const QVariant& data)
    {
        QComboBox* box = e.comboBox(column);
        ASSERT_NE(box, nullptr) << column;
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << column << " " << data.toString().toStdString();
        box->setCurrentIndex(index);
    }
    // The editor's row as saved, column by column.
    PropertyRow saved(qint64 number) { return *loadPropertyByNumber(c(), number); }

    // Logins on, user 1 holding these letters (G K D S) of 103.
    void loginWith(const QString& letters)
    {
        // The old row goes first, so a test can log in again with other letters. In these tests G
        // decides whether the editor opens and D whether it saves.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 103, :G, :K, :D, :S)",
                 {{"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)}, {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
};

// One step of a check table: what is typed or chosen before F5, the message and the field that
// gets the focus; an empty message means the save goes through.
struct Step {
    // Runs on top of what the earlier steps entered; the form is not emptied in between.
    std::function<void(PropertyEditor&)> enter;
    QString message;
    QString focus;
};

// Runs the steps in one open editor. A refused step must give exactly its message, focus its field
// and leave both tables empty, so the caller must start with no property and no audit row. The
// first step with an empty message must save and ends the run; a table without such a step fails.
void runChecks(PropertyEditors* self, PropertyEditor& e, db::Connection& c, shell::ScriptedMessages& messages,
               const QList<Step>& steps)
{
    (void)self;
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        steps[i].enter(e);
        // Drops what entering may have said, so the comparison covers F5 alone.
        messages.clear();
        press(&e, Qt::Key_F5);
        if (steps[i].message.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
            EXPECT_FALSE(e.isVisible());
            EXPECT_TRUE(e.accepted());
            return;
        }
        EXPECT_EQ(messages.texts(), QStringList{steps[i].message});
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.focusWidget(), e.field(steps[i].focus)) << steps[i].focus.toStdString();
        EXPECT_EQ(count(c, "SELECT COUNT(*) FROM ZERPA"), 0);
        EXPECT_EQ(count(c, "SELECT COUNT(*) FROM IZLEM"), 0);
    }
    ADD_FAILURE() << "the last step should save";
}

TEST_F(PropertyEditors, BuildingChecksInTheirOrder)
{
    TFRMBINABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    // Factories for steps: the returned function keeps the column's pointer, which is a literal,
    // and its own copy of the value, because it runs later, inside runChecks.
    const auto text = [](const char* column, const char* value) {
        return [column, value](PropertyEditor& ed) { type(ed, column, QString::fromUtf8(value)); };
    };
    const auto pick = [](const char* column, const QVariant& value) {
        return [column, value](PropertyEditor& ed) { choose(ed, column, value); };
    };
    // Input accumulates, so a step settles the field complained of before and uncovers the next
    // check. The limit for BYUZ is met from both sides: 0,4999 is refused and 0,5 saves.
    runChecks(this, e, c(), messages,
              {{[](PropertyEditor&) {}, "DİKKAT! Mahalle Giriniz...", "MKOD"},
               {pick("MKOD", 1), "DİKKAT! Cadde Giriniz...", "CKOD"},
               {pick("CKOD", 10), "DİKKAT! Bina Arsa Alanını Giriniz...", "YUZOLC"},
               // "0" is a land area; the land share's numerator 0 is not.
               {[](PropertyEditor& ed) {
                    type(ed, "YUZOLC", "0");
                    type(ed, "BNARPAY1", "0");
                },
                "DİKKAT! Bina Arsa Payı Oranını Girmelisiniz...", "BNARPAY1"},
               {[](PropertyEditor& ed) {
                    type(ed, "BNARPAY1", "1");
                    type(ed, "BNARPAY2", "0");
                },
                "DİKKAT! Bina Arsa Payı Oranını Girmelisiniz...", "BNARPAY2"},
               {text("BNARPAY2", "2"), "DİKKAT! İnşaat Türünü Giriniz...", "ITUR"},
               {pick("ITUR", 1), "DİKKAT! İnşaat Sınıfını Giriniz...", "ISINIF"},
               {pick("ISINIF", 1), "DİKKAT! Kullanım Şeklini Giriniz...", "KULSEK"},
               {pick("KULSEK", 1), "DİKKAT! Dıştan Dışa Yüzölçümünü Giriniz...", "BYUZ"},
               {text("BYUZ", "0,4999"), "DİKKAT! Dıştan Dışa Yüzölçümünü Giriniz...", "BYUZ"},
               {text("BYUZ", "0,5"), "", ""}});
    const PropertyRow row = saved(e.propertyNo());
    EXPECT_DOUBLE_EQ(row.floating("BYUZ"), 0.5);
    // The typed 0 was stored, so it counted as an area and not as a missing one.
    EXPECT_DOUBLE_EQ(row.floating("YUZOLC"), 0);
}

TEST_F(PropertyEditors, PlotChecksInTheirOrder)
{
    TFRMARSABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 2);
    runChecks(this, e, c(), messages,
              {{[](PropertyEditor&) {}, "DİKKAT! Mahalle Giriniz...", "MKOD"},
               {[](PropertyEditor& ed) { choose(ed, "MKOD", 2); }, "DİKKAT! Cadde Giriniz...", "CKOD"},
               {[](PropertyEditor& ed) { choose(ed, "CKOD", 20); }, "DİKKAT! Arsa Yüzölçümünü Giriniz...", "YUZOLC"},
               {[](PropertyEditor& ed) {
                    type(ed, "YUZOLC", "300");
                    type(ed, "HISNIS2", "0");
                },
                "", ""}});
    // A plot whose denominator is 0 is taxed on its whole area.
    const PropertyRow row = saved(e.propertyNo());
    EXPECT_DOUBLE_EQ(row.floating("HESM2"), 300);
    EXPECT_EQ(row.text("EMTUR"), "2");
    EXPECT_EQ(row.integer("EMSIRNO"), 1);
}

TEST_F(PropertyEditors, FieldLandChecksInTheirOrder)
{
    TFRMARAZIBIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    runChecks(this, e, c(), messages,
              {{[](PropertyEditor&) {}, "DİKKAT! Mahalle Giriniz...", "MKOD"},
               {[](PropertyEditor& ed) { choose(ed, "MKOD", 1); }, "DİKKAT! Cadde Giriniz...", "CKOD"},
               {[](PropertyEditor& ed) { choose(ed, "CKOD", 11); }, "DİKKAT! Arsa Yüzölçümünü Giriniz...", "YUZOLC"},
               {[](PropertyEditor& ed) {
                    type(ed, "YUZOLC", "1000");
                    type(ed, "HISNIS1", "1");
                    type(ed, "HISNIS2", "4");
                },
                "DİKKAT! Arazi Cinsini Giriniz...", "ACKOD"},
               {[](PropertyEditor& ed) { choose(ed, "ACKOD", 2); }, "", ""}});
    const PropertyRow row = saved(e.propertyNo());
    EXPECT_DOUBLE_EQ(row.floating("HESM2"), 250);
    // Not entered by the test: the editor stores N when the field is left alone.
    EXPECT_EQ(row.text("AHD"), "N");
    // No ORDER BY is needed, because runChecks has shown the table empty up to the save that wrote
    // this row.
    auto q = c().prepare("SELECT ACIK, BOLUM, TUR FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    // The text is built from names and not from codes, and the street name stops after ten
    // characters, hence SOKA.
    EXPECT_EQ(q.value(0).toString(),
              "Zrp.No:" + QString::number(row.integer("EMHARNO")) +
                  " Mük.No:1 Ad.Soy:AHMET YILMAZ Baba:ALİ Mah:CUMHURİYET Cad:İNÖNÜ SOKA Arazi M2:1000 Hisse:1/4 "
                  "Muaf:Y Cins:SULAK");
    EXPECT_EQ(q.value(1).toString(), "ARAZİ KAY");
    EXPECT_EQ(q.value(2).toString(), "Y");
}

TEST_F(PropertyEditors, ANewBuildingSavesExactlyItsRowAndItsAuditRow)
{
    // GEN_ID with step 0 reads the generator without moving it, so the editor must draw exactly
    // the next number when it opens.
    const qint64 before = c().scalar("SELECT GEN_ID(GEN_EMHARNO, 0) FROM RDB$DATABASE").toLongLong();
    TFRMBINABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    const qint64 number = e.propertyNo();
    EXPECT_EQ(number, before + 1);
    EXPECT_EQ(e.LMUKNO->text(), "1");
    EXPECT_EQ(e.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(e.LBABA->text(), "ALİ");
    EXPECT_EQ(e.LMESLEK->text(), "MEMUR");
    EXPECT_EQ(e.LCINS->text(), "Erkek");
    EXPECT_EQ(e.LDURUM->text(), "Emekli");
    EXPECT_EQ(e.focusWidget(), e.field("MKOD"));
    // A new property is not closed, so the closing date is hidden. isVisibleTo asks about the
    // field within the editor, whatever the window's own state.
    EXPECT_FALSE(e.field("KAPTAR")->isVisibleTo(&e));
    // The defaults of a new building.
    EXPECT_EQ(e.lineEdit("BNARPAY1")->text(), "1");
    EXPECT_EQ(e.lineEdit("HISNIS2")->text(), "1");
    EXPECT_EQ(e.comboBox("KAL")->currentText(), "Yok");
    EXPECT_EQ(e.comboBox("KISIT")->currentText(), "Yok");
    EXPECT_EQ(e.comboBox("KAPALI")->currentText(), "Hayır");
    EXPECT_EQ(e.comboBox("EDNED")->currentIndex(), -1);

    // Letters such as Ğ, İ, ı and Ş go into several fields to show that they survive the trip to
    // the table and back.
    choose(e, "MKOD", 1);
    choose(e, "CKOD", 10);
    type(e, "APT", "GÜLŞEN APT. ÇİÇEK BLOK");
    type(e, "KAT", "ÜÇÜNCÜ KAT");
    type(e, "KAPI", "12/Ğ");
    type(e, "DAIRE", "İ-5");
    choose(e, "EDNED", "M");
    type(e, "PAFTA", "Ş21-Ö");
    type(e, "ADA", "1042");
    type(e, "PARSEL", "17ç");
    type(e, "CILT", "ı3");
    type(e, "SAYFA", "288ü");
    type(e, "YUZOLC", "300");
    type(e, "BNARPAY2", "2");
    type(e, "HISNIS2", "3");
    type(e, "BYUZ", "120,5");
    choose(e, "ITUR", 2);
    choose(e, "ISINIF", 1);
    choose(e, "KULSEK", 1);
    type(e, "IBITTAR", "15/06/2010");
    choose(e, "KAL", "V");
    choose(e, "ASAN", "V");
    type(e, "GRP", "3");
    type(e, "DER", "5");
    // Chosen before the three fields after it, which this box shows and hides.
    choose(e, "MUAF", "S");
    type(e, "MBASYIL", "2022");
    type(e, "MSUR", "5");
    type(e, "MUAFOR", "50");
    type(e, "IKTAR", "01/02/2011");
    type(e, "ACIK", "Köşe başı, ağaçlı bahçe");
    // Areas are read as every typed number is: "1.250" is one thousand two hundred fifty square
    // metres, and a dot that is no thousands separator is refused with the reason.
    type(e, "YUZOLC", "1.250");
    EXPECT_EQ(e.LCARM2->text(), "625,0000");
    type(e, "YUZOLC", "12.5");
    press(&e, Qt::Key_F5);
    EXPECT_TRUE(e.isVisible());
    // Exactly one message: the number that cannot be read stops the save, and nothing else is
    // complained of.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(kBadNumberMessage + "\nNokta yalnız binlikleri ayırır"))
        << messages.last().toStdString();
    messages.clear();
    type(e, "YUZOLC", "300");
    // The areas build on each other: 300 times 1/2 gives 150, and that times 1/3 gives 50. The
    // building's 120,5 times 1/3 is shown as 40,17, although 40.1667 is stored.
    EXPECT_EQ(e.LCARM2->text(), "150,0000");
    EXPECT_EQ(e.LCHESM2->text(), "50,0000");
    EXPECT_EQ(e.LCHBYUZ->text(), "40,17");
    press(&e, Qt::Key_F5);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(e.accepted());
    // The refused F5 did not use up another number.
    EXPECT_EQ(e.propertyNo(), number);

    // Columns not listed stay empty in expected, so the loop also proves that nothing was written
    // to them, EDTAR for one.
    PropertyRow expected;
    const QList<QPair<QString, QVariant>> values = {
        {"MUKNO", 1},       {"EMTUR", "1"},         {"EMHARNO", number},
        {"EMSIRNO", 1},     {"KAPALI", "H"},        {"EDNED", "M"},
        {"IKTAR", QDate(2011, 2, 1)},               {"MKOD", 1},
        {"CKOD", 10},       {"APT", "GÜLŞEN APT. ÇİÇEK BLOK"},       {"KAPI", "12/Ğ"},
        {"DAIRE", "İ-5"},   {"KAT", "ÜÇÜNCÜ KAT"}, {"PAFTA", "Ş21-Ö"},
        {"ADA", "1042"},    {"PARSEL", "17ç"},      {"CILT", "ı3"},
        {"SAYFA", "288ü"},  {"YUZOLC", 300.0},      {"BNARPAY1", 1},
        {"BNARPAY2", 2},    {"HISNIS1", 1},         {"HISNIS2", 3},
        {"ARM2", 150.0},    {"HESM2", 50.0},        {"BYUZ", 120.5},
        {"HBYUZ", 40.1667}, {"KAL", "V"},           {"ASAN", "V"},
        {"ITUR", 2},        {"ISINIF", 1},          {"KULSEK", 1},
        {"IBITTAR", QDate(2010, 6, 15)},            {"KISIT", "Y"},
        {"MUAF", "S"},      {"MBASYIL", "2022"},    {"MSUR", 5},
        {"MUAFOR", 50.0},   {"GRP", 3},             {"DER", 5},
        {"ACIK", "Köşe başı, ağaçlı bahçe"},        {"KAYTAR", kNow.date()},
    };
    for (const auto& [column, value] : values) expected.set(column, value);
    const PropertyRow row = saved(number);
    for (const PropertyColumn& col : propertyColumns())
        EXPECT_EQ(row.value(col.name), expected.value(col.name)) << col.name.toStdString();

    ASSERT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 1);
    auto q = c().prepare("SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2, PRG, TARIH, SAAT FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Zrp.No:" + QString::number(number) +
                                         " Mük.No:1 Ad.Soy:AHMET YILMAZ Baba:ALİ Mah:CUMHURİYET Cad:ATATÜRK CA"
                                         " Arsa M2:300 Arsa Pay:1/2 Hisse:1/3 Bina M2:120,5 Muaf:S");
    EXPECT_EQ(q.value(1).toString(), "BİNA KAYIT");
    EXPECT_EQ(q.value(2).toString(), "Y");
    EXPECT_EQ(q.value(3).toLongLong(), 1);
    EXPECT_EQ(q.value(4).toLongLong(), 0);
    EXPECT_EQ(q.value(5).toString(), "2");
    // Date and time come from the clock set in open(), so they can be compared exactly.
    EXPECT_EQ(q.value(6).toDate(), kNow.date());
    EXPECT_EQ(q.value(7).toTime(), kNow.time());
}

TEST_F(PropertyEditors, AChangeKeepsWhatTheEditorsDoNotOwnAndLettersWithoutAWord)
{
    // Written by SQL to reach values that the form cannot enter: EDNED H and KAL X have no word in
    // its boxes. The area has six decimals, more than the calculated ones keep.
    c().exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, KAPTAR, EDNED, EDTAR, MKOD, CKOD, YUZOLC,"
             " BNARPAY1, BNARPAY2, HISNIS1, HISNIS2, ARM2, HESM2, BYUZ, HBYUZ, KAL, ITUR, ISINIF, KULSEK, KISIT,"
             " MUAF, DUZ, YZDUR, BLOK, BEYSIRNO, TASID, KAYTAR)"
             " VALUES (1, '1', 700, 3, 'E', '2023-05-06', 'H', '2022-01-02', 1, 10, 100.123456, 1, 1, 1, 1, 1, 1, 80, 80,"
             " 'X', 1, 1, 1, 'Y', 'Y', 'SATIŞ MEMURU', '1', 'A-BL', 0, 4711, '2001-01-01')");
    TFRMBINABIL e(dm, shell::globalSettings());
    open(e, EditorMode::Change, 1, 700);
    // A building opened for change starts on this button, whereas a plot starts on its area field.
    EXPECT_EQ(e.focusWidget(), e.BitBtn5);
    // A closed property shows its closing date; unknown letters show empty.
    EXPECT_TRUE(e.field("KAPTAR")->isVisibleTo(&e));
    EXPECT_EQ(e.lineEdit("KAPTAR")->text(), "06.05.2023");
    EXPECT_EQ(e.comboBox("EDNED")->currentIndex(), -1);
    EXPECT_EQ(e.comboBox("KAL")->currentIndex(), -1);
    // Shown in full; rounding here would alter the area on a save that never touched it.
    EXPECT_EQ(e.lineEdit("YUZOLC")->text(), "100,123456");
    type(e, "BYUZ", "90");
    type(e, "ACIK", "çatı onarıldı");
    press(&e, Qt::Key_F5);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    const PropertyRow row = saved(700);
    // An empty box that the clerk left alone keeps the stored letter.
    EXPECT_EQ(row.text("EDNED"), "H");
    EXPECT_EQ(row.text("KAL"), "X");
    EXPECT_DOUBLE_EQ(row.floating("YUZOLC"), 100.123456);
    EXPECT_EQ(row.date("EDTAR"), QDate(2022, 1, 2));
    EXPECT_EQ(row.date("KAPTAR"), QDate(2023, 5, 6));
    EXPECT_EQ(row.text("DUZ"), "SATIŞ MEMURU");
    EXPECT_EQ(row.text("YZDUR"), "1");
    EXPECT_EQ(row.text("BLOK"), "A-BL");
    EXPECT_DOUBLE_EQ(row.floating("TASID"), 4711);
    // A change leaves this date as it was; a new property gets the date of the day it is saved.
    EXPECT_EQ(row.date("KAYTAR"), QDate(2001, 1, 1));
    EXPECT_EQ(row.integer("EMSIRNO"), 3);
    // Recalculated from the new BYUZ of 90 with the share 1/1; the stored 80 is gone.
    EXPECT_DOUBLE_EQ(row.floating("HBYUZ"), 90);
    EXPECT_EQ(row.text("ACIK"), "çatı onarıldı");
    auto q = c().prepare("SELECT TUR, BOLUM FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    // The audit row of a change has D, where that of a new property has Y.
    EXPECT_EQ(q.value(0).toString(), "D");
    EXPECT_EQ(q.value(1).toString(), "BİNA KAYIT");
}

TEST_F(PropertyEditors, F6LeavesTheTableAsItWas)
{
    property_fixture::addProperty(c(), 1, "2", 700, 1);
    // The whole row is kept for comparison, so a write to a column that the test did not touch
    // would show too.
    const PropertyRow before = saved(700);
    TFRMARSABIL e(dm, shell::globalSettings());
    open(e, EditorMode::Change, 1, 700);
    EXPECT_EQ(e.focusWidget(), e.field("YUZOLC"));
    type(e, "YUZOLC", "555");
    // This also clears the street on the screen; F6 must drop that as well.
    choose(e, "MKOD", 2);
    press(&e, Qt::Key_F6);
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(e.accepted());
    EXPECT_EQ(saved(700), before);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);

    // A new editor left with F6 writes nothing and its number stays unused.
    open(e, EditorMode::New, 1);
    // The number is drawn when the editor opens, not when it saves.
    const qint64 drawn = e.propertyNo();
    press(&e, Qt::Key_F6);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);
    open(e, EditorMode::New, 1);
    // The generator does not go back, so the number of the abandoned editor is skipped and numbers
    // may have gaps.
    EXPECT_EQ(e.propertyNo(), drawn + 1);
    e.closeFromButton(false);
}

TEST_F(PropertyEditors, WithoutTheChangeLetterTheSaveIsDisabledAndDoesNothing)
{
    // D alone is H, so the editor may open but not save.
    loginWith("EEHE");
    TFRMBINABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    ASSERT_TRUE(e.isVisible());
    EXPECT_FALSE(e.BitBtn2->isEnabled());
    EXPECT_FALSE(e.commandAvailable(shell::Command::Save));
    // The input is complete and valid, so the right is the one thing that can stop the save.
    choose(e, "MKOD", 1);
    choose(e, "CKOD", 10);
    type(e, "YUZOLC", "100");
    choose(e, "ITUR", 1);
    choose(e, "ISINIF", 1);
    choose(e, "KULSEK", 1);
    type(e, "BYUZ", "80");
    // Three ways to the save, the key, the command and the button, must end alike.
    press(&e, Qt::Key_F5);
    EXPECT_FALSE(e.runCommand(shell::Command::Save));
    e.BitBtn2->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
    press(&e, Qt::Key_F6);

    // With the change letter the same save goes through.
    loginWith("EHEH");
    open(e, EditorMode::New, 1);
    EXPECT_TRUE(e.BitBtn2->isEnabled());
    choose(e, "MKOD", 1);
    choose(e, "CKOD", 10);
    type(e, "YUZOLC", "100");
    choose(e, "ITUR", 1);
    choose(e, "ISINIF", 1);
    choose(e, "KULSEK", 1);
    type(e, "BYUZ", "80");
    // K is H in this login and the new building is still stored, so the save asks for D even when
    // the property is new.
    press(&e, Qt::Key_F5);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);

    // Without the view letter the editor does not open.
    loginWith("HEEE");
    open(e, EditorMode::New, 1);
    EXPECT_FALSE(e.isVisible());
}

TEST_F(PropertyEditors, AFailedWriteKeepsTheEditorOpenWithItsInputAndWritesNoAuditRow)
{
    // A trigger that raises makes the INSERT fail in the server, after the editor's checks have
    // passed. Both objects are created before the outer transaction starts.
    c().exec("CREATE EXCEPTION ZERPA_KAPALI 'Zerpa tablosu kilitli'");
    c().exec("CREATE TRIGGER ZERPA_KILIT FOR ZERPA BEFORE INSERT AS BEGIN EXCEPTION ZERPA_KAPALI; END");
    TFRMARAZIBIL e(dm, shell::globalSettings());
    // The editor is opened from a screen whose own work is still pending.
    db::Transaction outer(c());
    // Pending work on the same connection, which the editor's failing save must not undo.
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 101, 'N')");
    open(e, EditorMode::New, 1);
    choose(e, "MKOD", 2);
    choose(e, "CKOD", 20);
    type(e, "YUZOLC", "640,25");
    choose(e, "ACKOD", 1);
    type(e, "ACIK", "dere kenarı");
    press(&e, Qt::Key_F5);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("BİR HATA OLUŞTU:")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("Zerpa tablosu kilitli")) << messages.last().toStdString();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.lineEdit("YUZOLC")->text(), "640,25");
    EXPECT_EQ(e.lineEdit("ACIK")->text(), "dere kenarı");
    EXPECT_EQ(e.comboBox("ACKOD")->currentData().toInt(), 1);
    // Counted on the connection that failed: what the save had begun must be undone although the
    // outer transaction is still open.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    // The outer screen's work is untouched and can still be committed.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=3"), 1);
    e.closeFromButton(false);
    outer.commit();
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=3"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
}

TEST_F(PropertyEditors, AfterAFailedWriteTheSameInputSavesOnceTheDatabaseTakesIt)
{
    c().exec("CREATE EXCEPTION ZERPA_KAPALI 'Zerpa tablosu kilitli'");
    c().exec("CREATE TRIGGER ZERPA_KILIT FOR ZERPA BEFORE INSERT AS BEGIN EXCEPTION ZERPA_KAPALI; END");
    TFRMARSABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 2);
    choose(e, "MKOD", 1);
    choose(e, "CKOD", 11);
    type(e, "YUZOLC", "480");
    type(e, "HISNIS2", "2");
    press(&e, Qt::Key_F5);
    EXPECT_TRUE(e.isVisible());
    // Removes the cause without touching the editor, so the second F5 works with the input left
    // from the first: 480 at a half share gives 240.
    c().exec("DROP TRIGGER ZERPA_KILIT");
    messages.clear();
    press(&e, Qt::Key_F5);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_FALSE(e.isVisible());
    const PropertyRow row = saved(e.propertyNo());
    EXPECT_DOUBLE_EQ(row.floating("HESM2"), 240);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 1);
}

TEST_F(PropertyEditors, ChangingTheNeighbourhoodClearsTheStreetAndAPairThatNamesNoStreetIsRefused)
{
    TFRMARSABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    // The street list follows the neighbourhood; water streets are never offered.
    EXPECT_EQ(e.comboBox("CKOD")->count(), 0);
    choose(e, "MKOD", 1);
    // Neighbourhood 1 offers streets 10 and 11; neighbourhood 2 offers 20 alone.
    EXPECT_EQ(e.comboBox("CKOD")->count(), 2);
    choose(e, "CKOD", 11);
    // findData gives -1 when there is no such entry, so neighbourhood 3 is not on offer.
    EXPECT_EQ(e.comboBox("MKOD")->findData(3), -1);
    choose(e, "MKOD", 2);
    EXPECT_EQ(e.comboBox("CKOD")->currentIndex(), -1);
    EXPECT_EQ(e.comboBox("CKOD")->count(), 1);
    // The row behind the form is emptied too, not just the box; otherwise street 11 could be saved
    // under neighbourhood 2.
    EXPECT_TRUE(e.row().isNull("CKOD"));
    type(e, "YUZOLC", "100");
    press(&e, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Cadde Giriniz..."});
    e.closeFromButton(false);

    // A stored pair whose street belongs to another neighbourhood is refused on the street field.
    c().exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC) VALUES (1, '2', 800, 'H', 2, 10, 50)");
    messages.clear();
    open(e, EditorMode::Change, 1, 800);
    // The box is empty as it was above, yet the message differs: the stored 10 counts as a street
    // of another neighbourhood, not as a missing one.
    EXPECT_EQ(e.comboBox("CKOD")->currentIndex(), -1);
    press(&e, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Cadde / Sokak Seçilen Mahalleye Ait Değil..."});
    EXPECT_EQ(e.focusWidget(), e.field("CKOD"));
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    choose(e, "CKOD", 20);
    messages.clear();
    press(&e, Qt::Key_F5);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(saved(800).integer("CKOD"), 20);
}

TEST_F(PropertyEditors, BadNumbersAndDatesAreRefusedWithTheirField)
{
    TFRMBINABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    // Everything required is filled in, so the date is the one fault left.
    choose(e, "MKOD", 1);
    choose(e, "CKOD", 10);
    type(e, "YUZOLC", "100");
    choose(e, "ITUR", 1);
    choose(e, "ISINIF", 1);
    choose(e, "KULSEK", 1);
    type(e, "BYUZ", "80");
    // Typed with slashes; the message shows the date with the field's own dots.
    type(e, "IBITTAR", "31/02/2020");
    press(&e, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{shell::impossibleDateMessage("İnşaat Bitim Tarihi", "31.02.2020")});
    EXPECT_EQ(e.focusWidget(), e.field("IBITTAR"));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
    // The validators let no letters into a number field.
    type(e, "IBITTAR", "");
    // Emptied of its preset 1, so that a letter let through would be the whole text.
    e.lineEdit("BNARPAY1")->clear();
    // A key event with its text, since setText would go past the validator.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(e.lineEdit("BNARPAY1"), &letter);
    EXPECT_EQ(e.lineEdit("BNARPAY1")->text(), "");
    e.closeFromButton(false);
}

TEST_F(PropertyEditors, AnAcquisitionDateTypedAfterAClickMidFieldIsSavedAndAPartDateIsRefusedByName)
{
    TFRMBINABIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    const qint64 number = e.propertyNo();
    choose(e, "MKOD", 1);
    choose(e, "CKOD", 10);
    type(e, "YUZOLC", "100");
    choose(e, "ITUR", 1);
    choose(e, "ISINIF", 1);
    choose(e, "KULSEK", 1);
    type(e, "BYUZ", "80");
    // "İktisap Tarihi": clicked in the middle of the empty field, typed in part, saved.
    QLineEdit* acquired = e.lineEdit("IKTAR");
    // Position 5 lies inside the empty date field; the digits must still fill the date from its
    // start.
    testing_support::clickAt(acquired, 5);
    // Six of eight digits: day 01, month 02 and the first half of the year.
    testing_support::typeKeys(acquired, "010220");
    press(&e, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{shell::incompleteDateMessage("İktisap Tarihi")});
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
    // The rest of the year typed: the date is saved as typed, not empty.
    testing_support::clickAt(acquired, -1);
    testing_support::typeKeys(acquired, "11");
    EXPECT_EQ(acquired->text(), "01.02.2011");
    messages.clear();
    press(&e, Qt::Key_F5);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(saved(number).value("IKTAR"), QVariant(QDate(2011, 2, 1)));
}

TEST_F(PropertyEditors, RestrictionExemptionAndClosingDetails)
{
    TFRMARAZIBIL e(dm, shell::globalSettings());
    open(e, EditorMode::New, 1);
    const auto visible = [&e](const char* column) { return e.field(column)->isVisibleTo(&e); };
    // Nothing is restricted yet, so the detail field is hidden together with its caption.
    EXPECT_FALSE(visible("KBASYIL"));
    EXPECT_FALSE(e.caption("KBASYIL")->isVisibleTo(&e));
    choose(e, "KISIT", "S");
    EXPECT_TRUE(visible("KBASYIL"));
    EXPECT_TRUE(visible("KSUR"));
    EXPECT_TRUE(visible("KISTOR"));
    EXPECT_TRUE(e.caption("KBASYIL")->isVisibleTo(&e));
    // Going from S to D takes KSUR away again while KBASYIL stays, so the panel follows the
    // present choice and does not just add fields.
    choose(e, "KISIT", "D");
    EXPECT_TRUE(visible("KBASYIL"));
    EXPECT_FALSE(visible("KSUR"));
    // MUAF works like KISIT: D shows the details without MSUR, and Y hides them again.
    choose(e, "MUAF", "D");
    EXPECT_TRUE(visible("MUAFOR"));
    EXPECT_FALSE(visible("MSUR"));
    choose(e, "MUAF", "Y");
    EXPECT_FALSE(visible("MBASYIL"));
    EXPECT_FALSE(visible("MUAFOR"));

    choose(e, "KAPALI", "E");
    EXPECT_TRUE(visible("KAPTAR"));
    // Closing the property presets the date from the editor's clock, here the day of kNow.
    EXPECT_EQ(e.lineEdit("KAPTAR")->text(), "05.03.2024");
    choose(e, "KAPALI", "H");
    EXPECT_FALSE(visible("KAPTAR"));
    // An empty date field still shows the dots of its mask, so they are taken out before the
    // comparison.
    EXPECT_EQ(e.lineEdit("KAPTAR")->text().remove('.'), "");
    e.closeFromButton(false);
}

TEST_F(PropertyEditors, TheDeclarationPanelsShowTheirYears)
{
    auto& gs = shell::globalSettings();
    // With the two years apart, the building panel must follow YIL (2023) and the plot panel
    // CurrentYear (2024). Both properties have a declaration in both years, so the wrong year
    // would show 99 or 11 instead of 1.234,50 or 22,00.
    gs.registry.YIL = "2023";
    gs.CurrentYear = 2024;
    property_fixture::addProperty(c(), 1, "1", 700, 1);
    property_fixture::addProperty(c(), 1, "2", 701, 1);
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR, VERMAT, INSMAL, KALFARK, ASFARK, ORAN, BYASI)"
             " VALUES (1, 1, 700, 2023, '1', 1234.5, 1000, 200.25, 50, 2, 14)");
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR, VERMAT) VALUES (1, 2, 700, 2024, '1', 99)");
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR, VERMAT) VALUES (1, 3, 701, 2023, '2', 11)");
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR, VERMAT, ASGARI) VALUES (1, 4, 701, 2024, '2', 22, 7)");
    TFRMBINABIL building(dm, gs);
    open(building, EditorMode::Change, 1, 700);
    EXPECT_EQ(building.declarationLabel("VERMAT")->text(), "1.234,50");
    // Sum of INSMAL, KALFARK and ASFARK: 1000 + 200.25 + 50 = 1250.25.
    EXPECT_EQ(building.declarationLabel("MALIYET")->text(), "1.250,25");
    EXPECT_EQ(building.declarationLabel("YIL")->text(), "2023");
    EXPECT_EQ(building.declarationLabel("BYASI")->text(), "14");
    building.closeFromButton(false);
    TFRMARSABIL plot(dm, gs);
    open(plot, EditorMode::Change, 1, 701);
    EXPECT_EQ(plot.declarationLabel("VERMAT")->text(), "22,00");
    EXPECT_EQ(plot.declarationLabel("ASGARI")->text(), "7,00");
    // A panel item that the plot does not have is answered with null, not with an empty label.
    EXPECT_EQ(plot.declarationLabel("MALIYET"), nullptr);
    plot.closeFromButton(false);
    // A new property has no declaration.
    open(plot, EditorMode::New, 1);
    // The same editor showed 22,00 a moment ago; opening it anew must clear the panel.
    EXPECT_EQ(plot.declarationLabel("VERMAT")->text(), "");
    plot.closeFromButton(false);
}

// An editor left open while another desk works on its row: F5 compares, under lock, the row as
// the editor read it with the row as it is, and refuses a row changed meanwhile with the
// definition screens' sentence, keeping the clerk's input and writing nothing over the other
// desk's work (a row sold by copy reopened, a share-sale seller given his whole share back);
// a row moved to another taxpayer is no longer there; the lists' mark alone, or nothing in
// between, lets the save through.
TEST_F(PropertyEditors, F5RefusesARowAnotherDeskChangedSinceTheEditorReadItAndKeepsTheInput)
{
    struct Case {
        const char* what;
        const char* meanwhile;   // the other desk's work on row :E; empty: none
        QString said;            // empty: saved
    };
    // The first four cases are refused and the last two save. YZDUR does not count as a change,
    // which is why the fifth goes through. The fourth has its own message, because the row is
    // looked up under its taxpayer and not found there.
    const Case cases[] = {
        {"sold by copy: closed", "UPDATE ZERPA SET KAPALI='E', KAPTAR='2024-03-01' WHERE EMHARNO=:E",
         db::kChangedSinceReadMessage},
        {"share-sold: the seller keeps half", "UPDATE ZERPA SET HISNIS1=1, HISNIS2=2, HESM2=50 WHERE EMHARNO=:E",
         db::kChangedSinceReadMessage},
        {"another clerk's note", "UPDATE ZERPA SET ACIK='B MASASI' WHERE EMHARNO=:E", db::kChangedSinceReadMessage},
        {"moved to another taxpayer", "UPDATE ZERPA SET MUKNO=2 WHERE EMHARNO=:E", kPropertyMissingMessage},
        {"marked on the sales list", "UPDATE ZERPA SET YZDUR='1' WHERE EMHARNO=:E", {}},
        {"nothing in between", "", {}},
    };
    qint64 number = 700;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A property of its own for the case, from 701 on, so nothing an earlier case did can
        // reach it.
        property_fixture::addProperty(c(), 1, "2", ++number, 1);
        TFRMARSABIL e(dm, shell::globalSettings());
        open(e, EditorMode::Change, 1, number);
        type(e, "YUZOLC", "555");
        type(e, "ACIK", "A MASASI");
        if (*k.meanwhile) c().exec(QString::fromLatin1(k.meanwhile), {{"E", number}});
        // Taken after the other desk's work and before F5, so equality later means that F5 wrote
        // nothing.
        const PropertyRow asLeft = saved(number);
        const int audits = count(c(), "SELECT COUNT(*) FROM IZLEM");
        messages.clear();
        press(&e, Qt::Key_F5);
        if (k.said.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
            EXPECT_TRUE(e.accepted());
            EXPECT_EQ(saved(number).text("ACIK"), "A MASASI");
            EXPECT_DOUBLE_EQ(saved(number).floating("YUZOLC"), 555);
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{k.said});
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.lineEdit("YUZOLC")->text(), "555");
        EXPECT_EQ(e.lineEdit("ACIK")->text(), "A MASASI");
        // saved() looks up by number alone, so it finds the row even when it has moved to another
        // taxpayer.
        EXPECT_EQ(saved(number), asLeft);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), audits);
        // The lock lives as long as its transaction; a refusal must end it, or the other desk
        // would stay shut out of the row.
        EXPECT_FALSE(c().inTransaction());
        press(&e, Qt::Key_F6);
        EXPECT_FALSE(e.isVisible());
        EXPECT_EQ(saved(number), asLeft);
    }
}

TEST_F(PropertyEditors, APropertyDeletedMeanwhileCannotBeSaved)
{
    TFRMBINABIL e(dm, shell::globalSettings());
    // No row 12345 exists. The editor still opens, but with the message and its save switched off;
    // F6 remains the way out.
    open(e, EditorMode::Change, 1, 12345);
    EXPECT_EQ(messages.texts(), QStringList{kPropertyMissingMessage});
    EXPECT_FALSE(e.BitBtn2->isEnabled());
    press(&e, Qt::Key_F5);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
    press(&e, Qt::Key_F6);
    EXPECT_FALSE(e.isVisible());
}

TEST_F(PropertyEditors, TheWindowsCaptionsAndTheirLookups)
{
    TFRMBINABIL building(dm, shell::globalSettings());
    TFRMARSABIL plot(dm, shell::globalSettings());
    TFRMARAZIBIL land(dm, shell::globalSettings());
    EXPECT_EQ(building.windowTitle(), "BİNA BİLGİLERİ");
    EXPECT_EQ(plot.windowTitle(), "ARSA BİLGİLERİ");
    EXPECT_EQ(land.windowTitle(), "ARAZİ BİLGİLERİ");
    // The same column has its own caption in each of the three windows; the leading space is part
    // of it.
    EXPECT_EQ(building.caption("YUZOLC")->text(), " Bina Arsa Alnı(m2)");
    EXPECT_EQ(plot.caption("YUZOLC")->text(), " Arsanın Yüzölçümü (m2)");
    EXPECT_EQ(land.caption("YUZOLC")->text(), " Arazinin Yüzölçümü (m2)");
    // A column that the kind does not have gives null from field(), so callers must check before
    // use.
    EXPECT_EQ(plot.field("ITUR"), nullptr);
    EXPECT_EQ(land.field("APT"), nullptr);
    EXPECT_NE(land.field("ACKOD"), nullptr);
    open(building, EditorMode::New, 2);
    // A legal person is named by its institution name; lists by name.
    EXPECT_EQ(building.LADSOY->text(), "ÇINAR LTD");
    EXPECT_EQ(building.comboBox("ITUR")->itemText(0), "BETONARME KARKAS");
    EXPECT_EQ(building.comboBox("ITUR")->itemText(1), "YIĞMA KAGİR");
    EXPECT_EQ(building.comboBox("MKOD")->count(), 2);
    building.closeFromButton(false);
}

} // namespace
