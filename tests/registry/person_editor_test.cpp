// The person editor TFRMSICBIL and the profession dialog TFRMMESEKLE, driven through their
// fields and commands on a test database.

#include "registry/national_number.h"
#include "registry/person.h"
#include "registry/registry_api.h"
#include "registry/tfrmmesekle.h"
#include "registry/tfrmsicbil.h"
#include "registry_fixture.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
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
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using registry_fixture::count;

// Delivers one key press directly to the given widget and returns once it is handled, so the
// result can be checked on the next line. It needs no active window: F5 and F6 go to the editor or
// dialog itself, Return to a single field.
void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The text must match an item exactly, letter case included. The ASSERT leaves only this helper,
// so after a missing item the test runs on with the box unchanged and the failure recorded.
void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
}

// Each test gets its own fixture object and so its own fresh database with person 101 and the
// generator at 200; numbers expected in one test never depend on another. The global settings are
// the shared part, which is why TearDown puts them back.
class PersonEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The QApplication has to exist before any widget is made, and the connection has to be
        // adopted before c() is used by the inserts below.
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        registry_fixture::addReferenceRows(c());
        // Person 101 is the one to change, and also the other holder of national number
        // 11111111110, whose check digits are right. With rows in KIMLIK and ADRES he is a
        // complete person; the test of person 150 covers one who has neither.
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (101, 'G', 'AHMET', 'YILMAZ', '11111111110')");
        c().exec("INSERT INTO KIMLIK (TEKSICNO, ANA, CINS) VALUES (101, 'FATMA', 'E')");
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH) VALUES (101, 'CUMHURİYET')");
        // The next number drawn is 201, which the tests expect both in the hint and as the first
        // generated registry number.
        c().exec("SET GENERATOR GEN_TEKSICNO TO 200");
        auto& gs = shell::globalSettings();
        gs.ETANIM.IZL = "E";
        // These codes decide what a new person starts with: province 34 and district 2 must show
        // as İSTANBUL and ÜSKÜDAR in all three province and district boxes, and BELDE as the town.
        gs.ETANIM.ILKD = "34";
        gs.ETANIM.ILCEKD = "2";
        gs.ETANIM.BELDE = "MERKEZ";
        // With "E" a natural person needs a national number; with "H" he is saved without one. The
        // save-check test switches this per case.
        gs.registry.TCKONT = "E";
    }
    void TearDown() override
    {
        // The settings outlive the fixture, so a login, the defaults or a TCKONT of "H" left here
        // would change what the next test sees. TSIC is not among them: the test that changes it
        // restores it itself.
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry.TCKONT = "E";
    }
    db::Connection& c() { return dm.main(); }

    // A new person with the national number `input` (may be empty), or the person `input` to change.
    std::unique_ptr<registry::TFRMSICBIL> open(registry::OpenMode mode, const QVariant& input = {})
    {
        auto e = std::make_unique<registry::TFRMSICBIL>(dm, shell::globalSettings());
        // The one input is read by mode: as a registry number for Change, as the text of a
        // national number for New. An omitted input becomes an empty national number.
        if (mode == registry::OpenMode::Change) e->setEdit({mode, input.toLongLong(), QString()});
        else e->setEdit({mode, 0, input.toString()});
        // Shown before it is handed out, because isVisible() on a field is false while its window
        // is hidden, and the tests check visibility and focus right after opening.
        e->show();
        return e;
    }
    // Everything a save may write, and the generator.
    QString state()
    {
        // Joins five row counts and the generator's value into one text, so a single comparison
        // shows that a refused save added no row and drew no number. GEN_ID with step 0 reads the
        // generator without moving it. An altered value in an existing row does not show here, so
        // tests of a change also read the columns.
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(count(c(), "SELECT COUNT(*) FROM SICIL"))
            .arg(count(c(), "SELECT COUNT(*) FROM KIMLIK"))
            .arg(count(c(), "SELECT COUNT(*) FROM ADRES"))
            .arg(count(c(), "SELECT COUNT(*) FROM MESLEK"))
            .arg(count(c(), "SELECT COUNT(*) FROM IZLEM"))
            .arg(c().scalar("SELECT GEN_ID(GEN_TEKSICNO, 0) FROM RDB$DATABASE").toLongLong());
    }

    // Editors and dialogs built on dm are locals of the test bodies, so they are destroyed before
    // it.
    shell::TDM dm;
    shell::ScriptedMessages messages;
};

} // namespace

TEST_F(PersonEditor, ANewPersonStartsFromTheDefaults)
{
    auto e = open(registry::OpenMode::New, "12345678901");
    EXPECT_EQ(e->windowTitle(), "SİCİL BİLGİLERİ");
    EXPECT_EQ(e->Sayfalar->currentIndex(), 0);
    EXPECT_EQ(e->Sayfalar->tabText(0), "Sicil Bilgileri");
    EXPECT_EQ(e->Sayfalar->tabText(1), "Adres Bilgileri");
    EXPECT_TRUE(e->EdTEKSICNO->isEnabled());
    EXPECT_TRUE(e->EdTEKSICNO->text().isEmpty());
    // The next number is only a hint beside the empty field; it is not reserved. Another desk can
    // take it before the save, as the generator test below plays through.
    EXPECT_EQ(e->LSICIL->text(), "201");
    EXPECT_EQ(e->lineEdit("TCKNO")->text(), "12345678901");
    EXPECT_EQ(e->comboBox("TUR")->currentText(), "Gerçek");
    EXPECT_EQ(e->comboBox("CINS")->currentText(), "Erkek");
    EXPECT_EQ(e->comboBox("DIN")->currentText(), "İslam");
    EXPECT_EQ(e->lineEdit("UY")->text(), "TC");
    for (const char* province : {"ILKOD", "EIL", "IIL"}) EXPECT_EQ(e->comboBox(province)->currentText(), "İSTANBUL");
    for (const char* district : {"ILCE", "EILCE", "IILCE"}) EXPECT_EQ(e->comboBox(district)->currentText(), "ÜSKÜDAR");
    for (const char* town : {"EBELDE", "IBELDE"}) EXPECT_EQ(e->lineEdit(town)->text(), "MERKEZ");
    EXPECT_TRUE(e->lineEdit("ADI")->text().isEmpty());
    EXPECT_EQ(e->comboBox("MESKOD")->currentIndex(), -1);
    EXPECT_FALSE(e->field("KURUM")->isVisible());
    EXPECT_FALSE(e->LKURUM->isVisible());
    EXPECT_EQ(e->LADI->text(), " Adı");
    // A new person starts at the national number, a person being changed at the first name.
    EXPECT_EQ(e->focusWidget(), e->field("TCKNO"));

    // Opened from the search dialogs: no national number.
    e->closeFromButton(false);
    // The same editor object is set up a second time, so the number left from the first opening
    // must be cleared and not carried over.
    e->setEdit({registry::OpenMode::New, 0, QString()});
    e->show();
    EXPECT_TRUE(e->lineEdit("TCKNO")->text().isEmpty());
    e->closeFromButton(false);
}

TEST_F(PersonEditor, TheSixSaveChecksInTheirOrderAndARefusalWritesNothing)
{
    const char* const saved = "";
    // Ties the shared constant to its wording, so the last case below can spell the message out
    // like the others.
    ASSERT_EQ(registry::kNationalNoHeldMessage, "DİKKAT! TC. Kimlik Numarası Kayıtlıdır..");
    // Order is proved by cases that break several checks at once: "first name before surname" also
    // lacks the surname and the national number and types 101, which is in use, yet only the first
    // name is reported. The cases share one database and run in sequence, so the expected numbers
    // build on each other: three saves take 201 to 203, the next 204, the typed 777 moves the
    // generator, and the last gets 778. Moving a case changes those numbers.
    const struct {
        const char* name;
        const char* TCKONT;
        const char* kind;
        const char* first;
        const char* last;
        const char* national;
        const char* number;
        const char* message;   // empty: none
        bool stored;
        qint64 registryNo;     // of a stored person, 0: not looked at
        const char* focus;
    } cases[] = {
        // 1. first name, 2. surname, 3. national number of a natural person, 4. typed number in use
        {"first name of blanks", "E", "Gerçek", "   ", "YILMAZ", "12345678901", "", "DİKKAT! Adı Alanı Boş Olamaz..", false, 0, "ADI"},
        {"first name before surname", "E", "Gerçek", "", "", "", "101", "DİKKAT! Adı Alanı Boş Olamaz..", false, 0, "ADI"},
        {"empty surname", "E", "Gerçek", "ALİ", " ", "", "101", "DİKKAT! Soyadı Alanı Boş Olamaz..", false, 0, "SOYADI"},
        {"natural person without national number", "E", "Gerçek", "ALİ", "AK", "", "101",
         "DİKKAT! TC Kimlik No Boş Olamaz..", false, 0, "TCKNO"},
        {"typed number in use", "E", "Gerçek", "ALİ", "AK", "12345678901", "101", "DİKKAT! Sicil Numarası Kayıtlıdır..",
         false, 0, "TEKSICNO"},
        {"legal entity without national number", "E", "Tüzel", "ALİ", "AK", "", "", saved, true, 0, nullptr},
        {"public body without national number", "E", "Kamu", "ALİ", "AK", "", "", saved, true, 0, nullptr},
        {"natural person without national number under TCKONT H", "H", "Gerçek", "ALİ", "AK", "", "", saved, true, 0, nullptr},
        // 5. an empty number takes the generator's next (the earlier saves took 201 to 203)
        {"empty number", "E", "Gerçek", "ALİ", "AK", "12345678901", "", saved, true, 204, nullptr},
        {"typed free number", "E", "Gerçek", "ALİ", "AK", "12345678902", "777", saved, true, 777, nullptr},
        // 6. a national number another person holds: the warning, and the save goes on
        {"national number of another person", "E", "Gerçek", "AHMET", "YILMAZ", "11111111110", "",
         "DİKKAT! TC. Kimlik Numarası Kayıtlıdır..", true, 778, "TCKNO"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        shell::globalSettings().registry.TCKONT = k.TCKONT;
        auto e = open(registry::OpenMode::New);
        choose(e->comboBox("TUR"), QString::fromUtf8(k.kind));
        e->lineEdit("ADI")->setText(QString::fromUtf8(k.first));
        e->lineEdit("SOYADI")->setText(QString::fromUtf8(k.last));
        e->lineEdit("TCKNO")->setText(QString::fromUtf8(k.national));
        e->EdTEKSICNO->setText(QString::fromUtf8(k.number));
        // The address page is showing: a refusal brings its field's page forward.
        e->Sayfalar->setCurrentIndex(1);
        // Taken after the fields are filled and just before F5, so any difference comes from the
        // save alone.
        const QString before = state();
        messages.clear();
        press(e.get(), Qt::Key_F5);
        const QStringList expected = *k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList{};
        EXPECT_EQ(messages.texts(), expected);
        if (k.focus) {
            // focusWidget() gives the child that last took the focus within this window, even when
            // the window is inactive or hidden. The last case relies on that: its save went
            // through and the editor is already closed when the focus on TCKNO is checked.
            EXPECT_EQ(e->focusWidget(), e->field(k.focus));
        }
        if (!k.stored) {
            EXPECT_TRUE(e->isVisible());
            // The test had moved to the address page, so page 0 here means the refusal brought the
            // field's own page back.
            EXPECT_EQ(e->Sayfalar->currentIndex(), 0);
            // The generator is part of this text: a refused save that had already drawn a number
            // would fail here.
            EXPECT_EQ(state(), before);
            // A refused editor stays open; F6 leaves it, so the check after both branches finds
            // the window closed either way.
            press(e.get(), Qt::Key_F6);
            EXPECT_FALSE(e->accepted());
        } else {
            EXPECT_FALSE(e->isVisible());
            EXPECT_TRUE(e->accepted());
            // A missing number becomes 0, which no stored person here has, so the row checks below
            // fail instead of the test stopping on an empty optional.
            const qint64 no = e->savedRegistryNo().value_or(0);
            if (k.registryNo) {
                EXPECT_EQ(no, k.registryNo);
            }
            // The stored kind is the first letter of the word shown: "Tüzel" with first name "ALİ"
            // must read back as "T/ALİ".
            EXPECT_EQ(c().scalar("SELECT TUR || '/' || ADI FROM SICIL WHERE TEKSICNO=:N", {{"N", no}}).toString(),
                      QString::fromUtf8(k.kind).left(1) + "/" + QString::fromUtf8(k.first));
            // A new person leaves exactly one audit row of kind 'Y'; a change is written as 'D',
            // as the audit test below reads.
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE KAYNO1=:N AND TUR='Y'", {{"N", no}}), 1);
        }
        EXPECT_FALSE(e->isVisible());
    }
}

TEST_F(PersonEditor, RegistryNumbersFromTheGeneratorOrTyped)
{
    // Empty: the generator's next number (the hint said 201; another desk took one meanwhile).
    auto e = open(registry::OpenMode::New);
    EXPECT_EQ(e->LSICIL->text(), "201");
    // Draws 201 as another desk would while this editor still shows it as the hint. The save must
    // then take 202, so it has to ask the generator and not reuse the hint.
    c().scalar("SELECT GEN_ID(GEN_TEKSICNO, 1) FROM RDB$DATABASE");
    e->lineEdit("ADI")->setText("AYŞE");
    e->lineEdit("SOYADI")->setText("KAYA");
    e->lineEdit("TCKNO")->setText("22222222220");
    e->runCommand(shell::Command::Save);
    EXPECT_TRUE(e->accepted());
    EXPECT_EQ(e->savedRegistryNo().value_or(0), 202);

    // Typed and free: used, and the generator moves past it.
    e = open(registry::OpenMode::New);
    // A typed number above the generator must push it forward, or later draws would run into 5000.
    // The next editor's hint of 5001 and the number it saves show that it moved.
    e->EdTEKSICNO->setText("5000");
    e->lineEdit("ADI")->setText("CEM");
    e->lineEdit("SOYADI")->setText("AK");
    e->lineEdit("TCKNO")->setText("33333333330");
    e->runCommand(shell::Command::Save);
    EXPECT_EQ(e->savedRegistryNo().value_or(0), 5000);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=5000 AND ADI='CEM'"), 1);
    e = open(registry::OpenMode::New);
    EXPECT_EQ(e->LSICIL->text(), "5001");
    e->lineEdit("ADI")->setText("DENİZ");
    e->lineEdit("SOYADI")->setText("ŞEN");
    e->lineEdit("TCKNO")->setText("44444444440");
    e->runCommand(shell::Command::Save);
    EXPECT_EQ(e->savedRegistryNo().value_or(0), 5001);

    // The number field takes digits only.
    e = open(registry::OpenMode::New);
    e->EdTEKSICNO->setFocus();
    for (const QChar ch : QString("12a,3")) {
        // The event carries only text and key code 0, since a line edit inserts by the text. Sent
        // one character at a time, "12a,3" must lose the letter and the comma and leave "123".
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(e->EdTEKSICNO, &k);
    }
    EXPECT_EQ(e->EdTEKSICNO->text(), "123");
    e->closeFromButton(false);

    // A person being changed keeps his number.
    e = open(registry::OpenMode::Change, 101);
    EXPECT_FALSE(e->EdTEKSICNO->isEnabled());
    EXPECT_EQ(e->EdTEKSICNO->text(), "101");
    // No number will be drawn for an existing person, so there is no hint to show.
    EXPECT_TRUE(e->LSICIL->text().isEmpty());
    e->closeFromButton(false);
}

TEST_F(PersonEditor, ANewNumberIsLookedUpInTheSiblingProgramsTablesOnlyWhereTheDatabaseIsShared)
{
    // Registry numbers the water program's meter readings carry (its table, as the program's
    // stand-in has it): a typed one and the generator's next. Where the database is shared with
    // the sibling programs (TSIC "1") they are in use and the save refuses or passes over them;
    // where it is not, those rows are no person's and the numbers are free.
    c().exec("INSERT INTO ENDEKS (TEKSICNO) VALUES (6000)");
    // 201 is exactly the generator's next number: shared, the save must pass over it to 202; not
    // shared, it must take it.
    c().exec("INSERT INTO ENDEKS (TEKSICNO) VALUES (201)");
    const struct {
        const char* name;
        const char* TSIC;
        const char* typed;
        const char* message;   // empty: saved
        qint64 registryNo;     // of the saved person
    } cases[] = {
        {"typed, shared", "1", "6000", "DİKKAT! Sicil Numarası Kayıtlıdır..", 0},
        {"typed, not shared", "0", "6000", "", 6000},
        {"the generator's next, shared", "1", "", "", 202},
        {"the generator's next, not shared", "0", "", "", 201},
    };
    // Kept by hand because TearDown does not reset TSIC.
    const QString savedTSIC = shell::globalSettings().registry.TSIC;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        shell::globalSettings().registry.TSIC = k.TSIC;
        // Each case starts from the same state, while the ENDEKS rows stay. A person left from an
        // earlier case would hold 22222222220 and bring the national number warning, and without
        // the generator reset the last case could not get 201 after the third had drawn 202.
        c().exec("DELETE FROM IZLEM");
        c().exec("DELETE FROM KIMLIK WHERE TEKSICNO<>101");
        c().exec("DELETE FROM ADRES WHERE TEKSICNO<>101");
        c().exec("DELETE FROM SICIL WHERE TEKSICNO<>101");
        c().exec("SET GENERATOR GEN_TEKSICNO TO 200");
        auto e = open(registry::OpenMode::New);
        e->lineEdit("ADI")->setText("AYŞE");
        e->lineEdit("SOYADI")->setText("KAYA");
        e->lineEdit("TCKNO")->setText("22222222220");
        e->EdTEKSICNO->setText(QString::fromUtf8(k.typed));
        messages.clear();
        press(e.get(), Qt::Key_F5);
        if (*k.message) {
            EXPECT_EQ(messages.texts().join('|').toStdString(), k.message);
            EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SICIL WHERE ADI='AYŞE'"), 0);
            // Leaves the refused editor before the next case; the checks after this block are for
            // saved persons only.
            press(e.get(), Qt::Key_F6);
            continue;
        }
        EXPECT_EQ(messages.texts().join('|').toStdString(), "");
        EXPECT_TRUE(e->accepted());
        EXPECT_EQ(e->savedRegistryNo().value_or(0), k.registryNo);
    }
    shell::globalSettings().registry.TSIC = savedTSIC;
}

TEST_F(PersonEditor, ANationalNumberHeldByAnotherPersonWarnsAndTheSaveGoesOn)
{
    auto e = open(registry::OpenMode::New, "11111111110");
    e->lineEdit("ADI")->setText("AHMET");
    e->lineEdit("SOYADI")->setText("YILMAZ");
    e->runCommand(shell::Command::Save);
    EXPECT_EQ(messages.texts(), QStringList{registry::kNationalNoHeldMessage});
    EXPECT_TRUE(e->accepted());
    // Two rows with one national number are the expected result: the number is not unique in
    // SICIL, and the message is a warning, not a refusal.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SICIL WHERE TCKNO='11111111110'"), 2);
}

TEST_F(PersonEditor, ChangingAPersonAndTheAuditRow)
{
    auto e = open(registry::OpenMode::Change, 101);
    EXPECT_EQ(e->lineEdit("ADI")->text(), "AHMET");
    EXPECT_EQ(e->lineEdit("ANA")->text(), "FATMA");
    EXPECT_EQ(e->lineEdit("EMAH")->text(), "CUMHURİYET");
    EXPECT_EQ(e->focusWidget(), e->field("ADI"));
    e->lineEdit("SOYADI")->setText("YILDIZ");
    // Chosen so that the audit text below has a profession to name; it is written there by its
    // word, not its code.
    choose(e->comboBox("MESKOD"), "ÇİFTÇİ");
    e->runCommand(shell::Command::Save);
    EXPECT_TRUE(e->accepted());
    EXPECT_TRUE(messages.texts().isEmpty());   // his own national number does not warn
    EXPECT_EQ(c().scalar("SELECT SOYADI FROM SICIL WHERE TEKSICNO=101").toString(), "YILDIZ");
    auto q = c().prepare("SELECT BOLUM, TUR, KAYNO1, KAYNO2, ACIK FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "SICIL KAY");
    EXPECT_EQ(q.value(1).toString(), "D");
    EXPECT_EQ(q.value(2).toInt(), 101);
    EXPECT_EQ(q.value(3).toInt(), 0);
    // The whole text is compared, spacing included: "Türü" follows the surname without a blank. It
    // carries the new surname YILDIZ, so it is built from the values being saved and not from
    // those loaded.
    EXPECT_EQ(q.value(4).toString(), "Ad:AHMET YILDIZTürü:G Mes:ÇİFTÇİ");
    // One change writes one audit row. The query has no condition, which works because nothing
    // else has been saved in this database.
    EXPECT_FALSE(q.next());
}

TEST_F(PersonEditor, CancelWritesNothing)
{
    // A new person with a profession added: F6 leaves neither behind.
    auto e = open(registry::OpenMode::New);
    // Stands in for the profession dialog and answers at once with code 40, so this test covers
    // only what the editor does with an added profession.
    e->openProfessionDialog = [](const QList<registry::NewProfession>&) {
        return std::optional<registry::NewProfession>(registry::NewProfession{40, "DOKTOR"});
    };
    e->lineEdit("ADI")->setText("AYŞE");
    e->lineEdit("SOYADI")->setText("KAYA");
    e->lineEdit("TCKNO")->setText("22222222220");
    e->MeslekEkle1->trigger();
    EXPECT_EQ(e->comboBox("MESKOD")->currentText(), "DOKTOR");
    // Taken after the profession was added, so a row written at that moment would already be
    // counted in it. That is why DOKTOR is looked up in MESLEK separately below.
    const QString before = state();
    press(e.get(), Qt::Key_F6);
    EXPECT_FALSE(e->accepted());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MESLEK WHERE MESLEK='DOKTOR'"), 0);

    // A change dropped: the person as he was.
    e = open(registry::OpenMode::Change, 101);
    e->lineEdit("ADI")->setText("MEHMET");
    e->lineEdit("EMAH")->setText("YENİ");
    e->runCommand(shell::Command::Cancel);
    EXPECT_FALSE(e->accepted());
    EXPECT_EQ(c().scalar("SELECT ADI FROM SICIL WHERE TEKSICNO=101").toString(), "AHMET");
    EXPECT_EQ(c().scalar("SELECT EMAH FROM ADRES WHERE TEKSICNO=101").toString(), "CUMHURİYET");
    // Compared with the text from before the first cancel: neither of the two abandoned edits may
    // have added a row, an audit entry or a drawn number.
    EXPECT_EQ(state(), before);

    // The title-bar close leaves through "Vazgeç"; Esc does not close an editor.
    e = open(registry::OpenMode::Change, 101);
    e->close();
    EXPECT_FALSE(e->isVisible());
    e = open(registry::OpenMode::Change, 101);
    press(e.get(), Qt::Key_Escape);
    EXPECT_TRUE(e->isVisible());
    e->closeFromButton(false);
}

TEST_F(PersonEditor, TheKindDecidesTheLabelsAndTheInstitutionField)
{
    auto e = open(registry::OpenMode::Change, 101);
    // The order matters: "Gerçek" comes last, which shows the institution field being hidden again
    // and leaves the editor as a natural person for the save that follows.
    const struct {
        const char* kind;
        const char* first;
        const char* last;
        bool institution;
        const char* institutionLabel;
    } kinds[] = {
        {"Tüzel", " Yetkili Adı", " Yetkili Soyadı", true, " Firma Adı"},
        {"Kamu", " Yetkili Adı", " Yetkili Soyadı", true, " Kurum Adı"},
        {"Gerçek", " Adı", " Soyadı", false, nullptr},
    };
    // Emptied so that the same data is refused for a natural person and accepted for a legal
    // entity, which needs no national number.
    e->lineEdit("TCKNO")->clear();
    for (const auto& k : kinds) {
        choose(e->comboBox("TUR"), QString::fromUtf8(k.kind));
        if (k.institution) e->lineEdit("KURUM")->setText("ÇINAR LTD");
        EXPECT_EQ(e->LADI->text(), QString::fromUtf8(k.first)) << k.kind;
        EXPECT_EQ(e->LSOYADI->text(), QString::fromUtf8(k.last)) << k.kind;
        EXPECT_EQ(e->field("KURUM")->isVisible(), k.institution) << k.kind;
        EXPECT_EQ(e->LKURUM->isVisible(), k.institution) << k.kind;
        if (k.institutionLabel) {
            EXPECT_EQ(e->LKURUM->text(), QString::fromUtf8(k.institutionLabel)) << k.kind;
        }
    }
    // Back to a natural person: the hidden institution name stays in the row; without national
    // number he is refused.
    e->runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), "DİKKAT! TC Kimlik No Boş Olamaz..");
    choose(e->comboBox("TUR"), "Tüzel");
    e->runCommand(shell::Command::Save);
    EXPECT_TRUE(e->accepted());
    // The name was typed while the field was showing and has been through a switch to "Gerçek" and
    // a refused save; it must still be there.
    EXPECT_EQ(c().scalar("SELECT KURUM FROM SICIL WHERE TEKSICNO=101").toString(), "ÇINAR LTD");

    // A stored kind without a word shows empty and is kept.
    c().exec("UPDATE SICIL SET TUR='X', TCKNO='1' WHERE TEKSICNO=101");
    e = open(registry::OpenMode::Change, 101);
    // The box has no item for 'X', so nothing is selected. The save must keep the stored letter
    // and not write the empty selection over it.
    EXPECT_EQ(e->comboBox("TUR")->currentIndex(), -1);
    e->runCommand(shell::Command::Save);
    EXPECT_EQ(c().scalar("SELECT TUR FROM SICIL WHERE TEKSICNO=101").toString(), "X");
}

TEST_F(PersonEditor, TurkishLettersRoundTripThroughEveryField)
{
    c().exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('ÇŞ', 'ÇİFTLİKŞEHİR')");
    c().exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('ÇŞ', 7, 'ĞÖLÜK')");
    c().exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (30, 'ŞOFÖR')");
    const QString letters = QStringLiteral("ĞÜŞİÖÇğüşıöç");
    auto e = open(registry::OpenMode::New);
    // Runs on from field to field, so the twelve letters start at a different place in most
    // fields: after a field of width 5 the next one begins with the sixth letter, Ç. Two columns
    // mixed up in loading or saving are then likely to show.
    int shift = 0;
    QHash<QString, QString> typed;
    // Walks the person catalogue instead of a list of its own, so a text column added there with a
    // line edit is tested without a change here. Each text is filled to the column's full width,
    // which also shows any cutting off.
    for (const registry::PersonColumn& col : registry::personColumns()) {
        QLineEdit* edit = e->lineEdit(col.name);
        if (!edit || col.type != registry::ColumnType::Text) continue;
        QString s;
        while (s.size() < col.width) s += letters.at(shift++ % letters.size());
        if (col.name == "TCKNO") s = "12345678901";   // the field takes digits
        edit->setText(s);
        typed.insert(col.name, s);
    }
    choose(e->comboBox("TUR"), "Gerçek");
    choose(e->comboBox("DIN"), "İslam");
    choose(e->comboBox("MHALI"), "3-Boşanmış");
    choose(e->comboBox("KAN"), "7-AB RH +");
    choose(e->comboBox("VNKOD"), "1-Değiştirme");
    choose(e->comboBox("MESKOD"), "ŞOFÖR");
    // ĞÖLÜK is stored under province ÇŞ, so the provinces are chosen before the districts.
    for (const char* province : {"ILKOD", "EIL", "IIL"}) choose(e->comboBox(province), "ÇİFTLİKŞEHİR");
    for (const char* district : {"ILCE", "EILCE", "IILCE"}) choose(e->comboBox(district), "ĞÖLÜK");
    // Typed with slashes, stored as 5 March 1970 and shown with dots when opened again; day and
    // month differ, so swapping them would be noticed. The other date is a leap day that does
    // exist.
    e->lineEdit("DTAR")->setText("05/03/1970");
    e->lineEdit("VERTAR")->setText("29/02/2000");
    e->runCommand(shell::Command::Save);
    ASSERT_TRUE(e->accepted()) << messages.texts().join("|").toStdString();
    const qint64 no = e->savedRegistryNo().value_or(0);

    const auto stored = registry::loadPerson(c(), no);
    ASSERT_TRUE(stored.has_value());
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        EXPECT_EQ(stored->text(it.key()), it.value()) << it.key().toStdString();
    // The boxes show words but store short codes: "İslam" its first letter, "3-Boşanmış" the 3
    // before the dash, a province or district the code of its row.
    EXPECT_EQ(stored->text("DIN"), "İ");
    EXPECT_EQ(stored->text("MHALI"), "3");
    EXPECT_EQ(stored->text("KAN"), "7");
    EXPECT_EQ(stored->text("VNKOD"), "1");
    EXPECT_EQ(stored->value("MESKOD").toInt(), 30);
    for (const char* province : {"ILKOD", "EIL", "IIL"}) EXPECT_EQ(stored->text(province), "ÇŞ");
    for (const char* district : {"ILCE", "EILCE", "IILCE"}) EXPECT_EQ(stored->value(district).toInt(), 7);
    EXPECT_EQ(stored->value("DTAR").toDate(), QDate(1970, 3, 5));
    EXPECT_EQ(stored->value("VERTAR").toDate(), QDate(2000, 2, 29));

    // Opened again, every field shows what was typed.
    e = open(registry::OpenMode::Change, no);
    // The second half of the round trip: loading into the fields is checked apart from what
    // loadPerson read from the tables.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        EXPECT_EQ(e->lineEdit(it.key())->text(), it.value()) << it.key().toStdString();
    EXPECT_EQ(e->comboBox("IILCE")->currentText(), "ĞÖLÜK");
    EXPECT_EQ(e->comboBox("KAN")->currentText(), "7-AB RH +");
    EXPECT_EQ(e->lineEdit("DTAR")->text(), "05.03.1970");
    e->closeFromButton(false);
}

TEST_F(PersonEditor, APersonWithoutIdentityAndAddressRowsOpensAndSaves)
{
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (150, 'G', 'ALİ', 'VELİ', '1')");
    auto e = open(registry::OpenMode::Change, 150);
    EXPECT_EQ(e->lineEdit("ADI")->text(), "ALİ");
    EXPECT_TRUE(e->lineEdit("ANA")->text().isEmpty());
    EXPECT_EQ(e->comboBox("EIL")->currentIndex(), -1);
    e->lineEdit("EMAH")->setText("ÇARŞI");
    choose(e->comboBox("EIL"), "ANKARA");
    // Chosen after its province, which was empty until the line above because this person has no
    // address row.
    choose(e->comboBox("EILCE"), "ÇANKAYA");
    e->runCommand(shell::Command::Save);
    EXPECT_TRUE(e->accepted());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM KIMLIK WHERE TEKSICNO=150"), 1);
    // In SQL a NULL part makes the whole joined text NULL, so this one comparison also proves that
    // all three columns were written in the new ADRES row.
    EXPECT_EQ(c().scalar("SELECT EMAH || '/' || EIL || '/' || EILCE FROM ADRES WHERE TEKSICNO=150").toString(),
              "ÇARŞI/06/1");
}

TEST_F(PersonEditor, ADateThatIsNoDateIsRefused)
{
    auto e = open(registry::OpenMode::New, "12345678901");
    e->lineEdit("ADI")->setText("AYŞE");
    e->lineEdit("SOYADI")->setText("KAYA");
    e->lineEdit("DTAR")->setText("31/02/1990");
    const QString before = state();
    e->runCommand(shell::Command::Save);
    EXPECT_EQ(messages.texts(), QStringList{shell::impossibleDateMessage("Doğum Tarihi", "31.02.1990")});
    EXPECT_EQ(e->focusWidget(), e->field("DTAR"));
    // The refusal comes before a registry number is drawn, as the generator in this text shows.
    EXPECT_EQ(state(), before);
    // Emptied, the date is simply not there.
    e->lineEdit("DTAR")->clear();
    e->runCommand(shell::Command::Save);
    EXPECT_TRUE(e->accepted());
    // An emptied date is stored as NULL and not as some default day. The same editor is used again
    // after the refusal, so a refused save must leave it able to save.
    EXPECT_TRUE(c().scalar("SELECT DTAR FROM KIMLIK WHERE TEKSICNO=:N", {{"N", e->savedRegistryNo().value_or(0)}}).isNull());
}

TEST_F(PersonEditor, ABirthDateTypedAfterAClickMidFieldIsSavedAndAPartDateIsRefusedByName)
{
    auto e = open(registry::OpenMode::New, "12345678901");
    e->lineEdit("ADI")->setText("AYŞE");
    e->lineEdit("SOYADI")->setText("KAYA");
    // The clerk clicks into the empty "Doğum Tarihi" at its month and types the whole date.
    QLineEdit* birth = e->lineEdit("DTAR");
    testing_support::clickAt(birth, 4);
    testing_support::typeKeys(birth, "01011980");
    // The click lands inside the month, yet the first digits typed must fill the day. Had typing
    // begun at the click, the date would be shifted or cut short.
    EXPECT_EQ(birth->text(), "01.01.1980");
    // "Veriliş Tarihi" typed only in part: the save names it and writes nothing.
    QLineEdit* issued = e->lineEdit("VERTAR");
    testing_support::clickAt(issued, -1);
    testing_support::typeKeys(issued, "0203");
    const QString before = state();
    e->runCommand(shell::Command::Save);
    EXPECT_EQ(messages.texts(), QStringList{shell::incompleteDateMessage("Veriliş Tarihi")});
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(e->isVisible());
    // Typing goes on where it stopped: "0203" and then "2001" make 02.03.2001, checked below as 2
    // March 2001. The refused save must therefore have kept the partial date.
    testing_support::typeKeys(issued, "2001");
    messages.clear();
    e->runCommand(shell::Command::Save);
    ASSERT_TRUE(e->accepted()) << messages.texts().join("|").toStdString();
    const auto stored = registry::loadPerson(c(), e->savedRegistryNo().value_or(0));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("DTAR").toDate(), QDate(1980, 1, 1));
    EXPECT_EQ(stored->value("VERTAR").toDate(), QDate(2001, 3, 2));
}

TEST_F(PersonEditor, ANationalNumberWithWrongCheckDigitsIsWarnedAtEntryAndMayBeKept)
{
    auto e = open(registry::OpenMode::New);
    e->lineEdit("ADI")->setText("AYŞE");
    e->lineEdit("SOYADI")->setText("KAYA");
    QLineEdit* national = e->lineEdit("TCKNO");
    // Typed by the clerk, the typing ended with Enter: one warning, and the number stays.
    testing_support::typeKeys(national, "12345678901");
    press(national, Qt::Key_Return);
    // For 123456789 the odd places sum to 25 and the even ones to 20, so the tenth digit is
    // (25*7-20) mod 10 = 5, and the eleventh is (45+5) mod 10 = 0. A number ending in 01 therefore
    // warns, while the one ending in 50 further down does not.
    EXPECT_EQ(messages.texts(), QStringList{registry::kNationalNoCheckWarning});
    EXPECT_EQ(national->text(), "12345678901");
    press(national, Qt::Key_Return);
    EXPECT_EQ(messages.texts().size(), 1);   // the same typing is not warned twice
    // Put right: no warning.
    national->clear();
    messages.clear();
    testing_support::typeKeys(national, "12345678950");
    press(national, Qt::Key_Return);
    EXPECT_TRUE(messages.texts().isEmpty());
    // Typed wrong again and kept: the save goes through with it.
    national->clear();
    // Ten digits only, so the warning is the one for length and not the one for check digits.
    testing_support::typeKeys(national, "1234567895");
    press(national, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{registry::kNationalNoLengthWarning});
    messages.clear();
    e->runCommand(shell::Command::Save);
    ASSERT_TRUE(e->accepted()) << messages.texts().join("|").toStdString();
    // The warning belongs to entry alone: the save neither repeats it nor refuses the number.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(c().scalar("SELECT TCKNO FROM SICIL WHERE TEKSICNO=:N", {{"N", e->savedRegistryNo().value_or(0)}}).toString(),
              "1234567895");

    // A stored number is not the clerk's typing: shown and saved again without a word, unchanged.
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (150, 'G', 'ALİ', 'VELİ', '12345678901')");
    e = open(registry::OpenMode::Change, 150);
    e->lineEdit("SOYADI")->setText("VELİOĞLU");
    // Return in the untouched field must stay silent although 12345678901 fails its check digits;
    // only typing makes the editor read the number.
    press(e->lineEdit("TCKNO"), Qt::Key_Return);
    e->runCommand(shell::Command::Save);
    EXPECT_TRUE(e->accepted());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(c().scalar("SELECT TCKNO FROM SICIL WHERE TEKSICNO=150").toString(), "12345678901");
}

TEST_F(PersonEditor, AProfessionIsAddedThroughItsDialogAndWrittenWithThePerson)
{
    // One dialog serves every call of the lambda below and is declared before the editor, so it
    // outlives it. The name is captured by reference: the test sets it and then calls
    // MeslekEkle().
    registry::TFRMMESEKLE dialog(dm, shell::globalSettings());
    QString name;
    // The dialog as the editor opens it, with the name typed and F5 pressed.
    const auto addThrough = [&](const QList<registry::NewProfession>& added) -> std::optional<registry::NewProfession> {
        // Names added in this editing are not in MESLEK yet, so the dialog can refuse a repeat
        // only by being given the editor's own list.
        dialog.alreadyAdded = added;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "MESLEK EKLEME");
        dialog.EdMeslek->setText(name);
        press(&dialog, Qt::Key_F5);
        // Still open after F5 means the name was refused. F6 then leaves the dialog, and the empty
        // result tells the editor that nothing was added.
        if (dialog.isVisible()) {
            EXPECT_EQ(dialog.focusWidget(), dialog.EdMeslek);
            press(&dialog, Qt::Key_F6);
            EXPECT_FALSE(dialog.accepted());
            return std::nullopt;
        }
        EXPECT_TRUE(dialog.accepted());
        return dialog.added();
    };
    auto e = open(registry::OpenMode::New, "12345678901");
    e->openProfessionDialog = addThrough;
    e->lineEdit("ADI")->setText("AYŞE");
    e->lineEdit("SOYADI")->setText("KAYA");

    const struct {
        const char* name;
        const char* message;
    } refused[] = {{"", "Dikkat! Meslek Adını Giriniz.."}, {"MEMUR", "Dikkat! Bu Meslek Adı Kayıtlıdır.."}};
    for (const auto& k : refused) {
        messages.clear();
        name = QString::fromUtf8(k.name);
        e->MeslekEkle();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(k.message)}) << k.name;
        EXPECT_TRUE(e->addedProfessions().isEmpty());
    }
    messages.clear();
    name = "DOKTOR";
    e->MeslekEkle();
    ASSERT_EQ(e->addedProfessions().size(), 1);
    const int code = e->addedProfessions().first().MESKOD;
    // The two refused names before this one drew no code, otherwise DOKTOR would have a higher
    // one.
    EXPECT_EQ(code, 3);   // the generator stood at 2
    EXPECT_EQ(e->comboBox("MESKOD")->currentText(), "DOKTOR");
    // Not yet in the table; a second time in the same editing is refused.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MESLEK WHERE MESLEK='DOKTOR'"), 0);
    // The name is still DOKTOR and the table does not have it, so this refusal can only come from
    // the list of added professions.
    e->MeslekEkle();
    EXPECT_EQ(messages.texts(), QStringList{"Dikkat! Bu Meslek Adı Kayıtlıdır.."});

    e->runCommand(shell::Command::Save);
    ASSERT_TRUE(e->accepted());
    // The save writes the new profession together with the person who refers to it, under the code
    // the dialog had given.
    EXPECT_EQ(c().scalar("SELECT MESLEK FROM MESLEK WHERE MESKOD=:K", {{"K", code}}).toString(), "DOKTOR");
    EXPECT_EQ(c().scalar("SELECT MESKOD FROM SICIL WHERE TEKSICNO=:N", {{"N", e->savedRegistryNo().value_or(0)}}).toInt(), code);
}

TEST_F(PersonEditor, TheSaveFollowsTheLettersOf102)
{
    c().exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD=102");
    // Replaces the rights row so that K is 'H' and D is 'E': K governs saving a new person, D
    // saving a change. The row must be in place before completeLogin.
    c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 102, 'E', 'H', 'E', 'H')");
    auto& gs = shell::globalSettings();
    gs.ETANIM.UDUR = "1";
    gs.completeLogin(c(), 1, "ZEMO");
    const QString before = state();
    auto e = open(registry::OpenMode::New, "12345678901");
    EXPECT_FALSE(e->BtnKayit->isEnabled());
    e->lineEdit("ADI")->setText("AYŞE");
    e->lineEdit("SOYADI")->setText("KAYA");
    // The key has to obey the same right as the disabled button: the editor stays open and nothing
    // is written.
    press(e.get(), Qt::Key_F5);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(state(), before);
    e->closeFromButton(false);
    // A change is allowed by the change letter.
    e = open(registry::OpenMode::Change, 101);
    EXPECT_TRUE(e->BtnKayit->isEnabled());
    e->runCommand(shell::Command::Save);
    EXPECT_TRUE(e->accepted());
}

TEST_F(PersonEditor, ItsOpenerGivesTheSavedNumberAndNothingWhenLeft)
{
    auto& screens = shell::ScreenRegistry::instance();
    // The registry of screens is shared by the whole test program, so the earlier factory is kept
    // and put back at the end.
    const auto previous = screens.unregisterScreen("TFRMSICBIL");
    screens.registerScreen("TFRMSICBIL", [this] { return new registry::TFRMSICBIL(dm, shell::globalSettings()); });
    // The editor as the opener shows it: what it was opened with, then saved or left.
    QStringList shown;
    bool save = true;
    // Takes the place of running the window: the opener calls it, the keys are sent, and it
    // returns with the editor saved or left. The cast throws if the opener hands over some other
    // window.
    registry::setWindowRunner([&](shell::ZForm& w) {
        auto& e = dynamic_cast<registry::TFRMSICBIL&>(w);
        e.show();
        shown << e.lineEdit("TCKNO")->text() + "/" + e.lineEdit("ADI")->text();
        if (!save) {
            press(&e, Qt::Key_F6);
            return;
        }
        // Only the new person has no name yet; a person being changed is saved just as he was
        // loaded.
        if (e.lineEdit("ADI")->text().isEmpty()) {
            e.lineEdit("ADI")->setText("AYŞE");
            e.lineEdit("SOYADI")->setText("KAYA");
        }
        press(&e, Qt::Key_F5);
    });
    EXPECT_EQ(registry::openPersonEditor({registry::OpenMode::New, 0, "22222222220"}), 201);
    EXPECT_EQ(registry::openPersonEditor({registry::OpenMode::Change, 101, QString()}), 101);
    save = false;
    // Leaving with F6 gives no number at all, so a caller can tell it from a save of person 101,
    // which returns 101.
    EXPECT_EQ(registry::openPersonEditor({registry::OpenMode::Change, 101, QString()}), std::nullopt);
    EXPECT_EQ(shown, QStringList({"22222222220/", "11111111110/AHMET", "11111111110/AHMET"}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=201 AND TCKNO='22222222220'"), 1);
    // The runner refers to locals of this test and the factory to its fixture, so both are removed
    // before the test ends. The screens are destroyed before the earlier factory is registered
    // again.
    registry::setWindowRunner({});
    screens.unregisterScreen("TFRMSICBIL");
    screens.destroyAll();
    if (previous) screens.registerScreen("TFRMSICBIL", previous);
}
