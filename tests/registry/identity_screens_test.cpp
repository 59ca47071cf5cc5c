// The identity query from the person editor's "NVI" button: the wait window, the messages, the
// result window TFRMNONAY with "F5-Aktar", "F6-Vazgeç" and "Yazdır" (TQRNONAY), and the rights,
// against a stand-in query program.

#include "identity_stand_in.h"
#include "platform/report/scripted_print_dialogs.h"
#include "registry/identity_screens.h"
#include "registry/tfrmnonay.h"
#include "registry/tfrmsicbil.h"
#include "registry/tqrnonay.h"
#include "registry_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using identity_stand_in::answerBytes;
using identity_stand_in::Behaviour;
using identity_stand_in::foundLines;
using identity_stand_in::withLines;
using registry_fixture::count;

class IdentityScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        registry_fixture::addReferenceRows(c());
        // The seeded row disagrees with the register's answer where a change must be visible
        // (surname ESKİ against YILMAZ, mother X against FATMA), but agrees on the number and
        // birth date, which are what the query sends.
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (101, 'G', 'AHMET', 'ESKİ', '12345678901')");
        c().exec("INSERT INTO KIMLIK (TEKSICNO, ANA, CINS, DTAR, MHALI) VALUES (101, 'X', 'K', '1970-03-05', '2')");
        // The address differs from the answer too (province 06 against 34). EAPT is the field that
        // must survive a transfer untouched.
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EAPT, EKAPI, EDAIRE, EIL, EILCE, EBELDE)"
                 " VALUES (101, 'ESKİ MH', 'ESKİ CD', 'GÜL APT', '7', '8', '06', 1, 'MERKEZ')");
        // NUSR and NPAS become the program's first two arguments, KURUM is looked for on the
        // printed page, and NVIYOL is the folder the program is started from.
        auto& gs = shell::globalSettings();
        gs.ETANIM.NUSR = "user";
        gs.ETANIM.NPAS = "pass";
        gs.ETANIM.KURUM = "TEST BELEDİYESİ";
        gs.registry.NVIYOL = program.folder();
        gs.registry.TCKONT = "E";
        QSettings store(program.path("ZERPA.ini"), QSettings::IniFormat);
        registry::registerIdentityScreens(gs, dm, store);
        // Takes the place of the normal way of running the result window: show it, let the test
        // act, then close it. It works synchronously inside the button's click, so a test's
        // callback may capture locals by reference.
        registry::setIdentityResultRunner([this](shell::ZForm& w) {
            ++windowsShown;
            w.show();
            // The cast is unchecked. It holds as long as this runner is handed nothing but the
            // identity result window.
            if (inWindow) inWindow(static_cast<registry::TFRMNONAY&>(w));
            // A callback that has already run Save or Cancel leaves the window hidden, and closing
            // it again here could disturb the `accepted()` state the test checks.
            if (w.isVisible()) w.closeFromButton(false);
        });
    }
    // The runner captures this fixture, so leaving it set would let a later query call into a
    // destroyed object. The timeout is put back because one test cuts it to 300 ms, and replacing
    // ETANIM also drops what single tests set there, such as ONIZ and UDUR.
    void TearDown() override
    {
        registry::setIdentityResultRunner({});
        registry::setIdentityQueryTimeout(registry::kIdentityQueryTimeout);
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry.NVIYOL.clear();
    }
    db::Connection& c() { return dm.main(); }

    // Opens person 101 for change in a new editor, so a case starts from what the database holds
    // at that moment and not from an earlier case's typing.
    std::unique_ptr<registry::TFRMSICBIL> openPerson()
    {
        auto e = std::make_unique<registry::TFRMSICBIL>(dm, shell::globalSettings());
        e->setEdit({registry::OpenMode::Change, 101, QString()});
        e->show();
        return e;
    }
    // One string with a value or two from each of the three tables, to compare before and after.
    // With the seeded rows it is "AHMET/ESKİ/X/ESKİ MH". The inner joins need a row in every
    // table.
    QString stored()
    {
        return c().scalar("SELECT S.ADI || '/' || S.SOYADI || '/' || K.ANA || '/' || A.EMAH FROM SICIL S"
                          " JOIN KIMLIK K ON K.TEKSICNO=S.TEKSICNO JOIN ADRES A ON A.TEKSICNO=S.TEKSICNO"
                          " WHERE S.TEKSICNO=101")
            .toString();
    }
    // The texts the editor shows, field by field.
    static QHash<QString, QString> shown(const registry::TFRMSICBIL& e)
    {
        QHash<QString, QString> texts;
        for (const registry::PersonColumn& col : registry::personColumns()) {
            // A column is read from its line edit if it has one, otherwise from its combo box. A
            // column with neither gets no entry.
            if (QLineEdit* edit = e.lineEdit(col.name)) texts.insert(col.name, edit->text());
            else if (QComboBox* box = e.comboBox(col.name)) texts.insert(col.name, box->currentText());
        }
        return texts;
    }

    identity_stand_in::StandIn program;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    // Counts calls of the runner. Loops that expect a window set it back to 0 after each case.
    int windowsShown = 0;
    // Left empty, the runner simply closes the window without accepting it.
    std::function<void(registry::TFRMNONAY&)> inWindow;
};

} // namespace

TEST_F(IdentityScreens, TheAnswerIsShownAndGoesIntoTheFormOnAktar)
{
    EXPECT_TRUE(shell::ScreenRegistry::instance().has("TFRMNONAY"));
    struct Case {
        const char* name;
        QStringList answer;
        QHash<QString, QString> window;   // value fields of TFRMNONAY
        QString errorLine;
        QHash<QString, QString> editor;   // the editor's fields after "F5-Aktar"
    };
    // What the transfer leaves in the editor whether or not an address was found. The editor has
    // its own spelling: the answer's "Evli" shows as "1-Evli", "05/03/1970" as "05.03.1970", and
    // ILKOD shows the province name where the result window shows the code 34.
    const QHash<QString, QString> identityInEditor = {
        {"ADI", "AHMET"}, {"SOYADI", "YILMAZ"}, {"BABA", "ALİ"}, {"ANA", "FATMA"}, {"MHALI", "1-Evli"},
        {"DTAR", "05.03.1970"}, {"CINS", "Erkek"}, {"DYER", "KADIKÖY"}, {"AILE", "12"}, {"SIRA", "34"},
        {"MAH", "CAFERAĞA"}, {"CILT", "101"}, {"ILKOD", "İSTANBUL"}, {"ILCE", "KADIKÖY"},
        // Not in the answer: as they were.
        {"TCKNO", "12345678901"}, {"EAPT", "GÜL APT"}, {"EBELDE", "MERKEZ"},
    };
    const QList<Case> cases = {
        {"identity and address",
         foundLines(),
         {{"TCKNO", "12345678901"}, {"ADI", "AHMET"}, {"SOYADI", "YILMAZ"}, {"CINSIYET", "Erkek"}, {"MEDENIHAL", "Evli"},
          {"DTAR", "05.03.1970"}, {"ILADI", "İSTANBUL"}, {"ILKOD", "34"}, {"EILADI", "İSTANBUL"}, {"EILCE", "2"},
          {"EILCEADI", "ÜSKÜDAR"}, {"BELDEADI", "MERKEZ"}, {"BELDEKOD", "7"}, {"EMAH", "GÜZELTEPE"},
          {"MAHKOD", "4410"}, {"ECAD", "ŞEHİT CD"}, {"EKAPI", "15"}, {"EDAIRE", "3"}},
         "",
         [&] {
             // Works on a copy, so the other case still starts from the plain identity fields.
             auto e = identityInEditor;
             e.insert({{"EIL", "İSTANBUL"}, {"EILCE", "ÜSKÜDAR"}, {"EMAH", "GÜZELTEPE"}, {"ECAD", "ŞEHİT CD"},
                       {"EKAPI", "15"}, {"EDAIRE", "3"}});
             return e;
         }()},
        {"identity without address",
         withLines(foundLines(), {{21, "HK2:1"}, {22, "Adres Bulunamadı"}}),
         {{"ADI", "AHMET"}, {"EILADI", ""}, {"EIL", ""}, {"EMAH", ""}, {"ECAD", ""}, {"EKAPI", ""}, {"EDAIRE", ""},
          {"KOY", ""}},
         "Adres Bulunamadı",
         [&] {
             auto e = identityInEditor;
             e.insert({{"EIL", ""}, {"EILCE", ""}, {"EMAH", ""}, {"ECAD", ""}, {"EKAPI", ""}, {"EDAIRE", ""}});
             return e;
         }()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        program.install(Behaviour::Answer, answerBytes(k.answer));
        // Removes the recorded arguments of the case before, so the check below reads this run's.
        program.forgetRun();
        auto e = openPerson();
        // Read anew for each case because the first one ends with a save: the second starts from
        // "AHMET/YILMAZ/FATMA/GÜZELTEPE".
        const QString before = stored();
        inWindow = [&](registry::TFRMNONAY& w) {
            EXPECT_EQ(w.windowTitle(), "TC Kimlik Sorgu Sonucu");
            // False to begin with, so the true at the end comes from the Save command.
            EXPECT_FALSE(w.accepted());
            for (auto it = k.window.cbegin(); it != k.window.cend(); ++it)
                EXPECT_EQ(w.field(it.key())->text(), it.value()) << it.key().toStdString();
            EXPECT_EQ(w.LHata->text(), k.errorLine);
            EXPECT_EQ(w.LHata->palette().color(QPalette::WindowText), QColor(Qt::red));
            // The wait window is gone before the answer shows.
            const auto* wait = e->findChild<QProgressDialog*>("NVIBekle");
            // The wait window may be deleted or merely hidden; both count as gone.
            EXPECT_TRUE(!wait || !wait->isVisible());
            // In this window the Save command is "F5-Aktar": it hides the window and marks it
            // accepted, and writes nothing to the database.
            w.runCommand(shell::Command::Save);
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(w.accepted());
        };
        e->BtnNVI->click();
        EXPECT_EQ(windowsShown, 1);
        windowsShown = 0;
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        // The birth date goes out as separate day, month and year without leading zeros:
        // 05.03.1970 becomes "5", "3", "1970".
        EXPECT_EQ(program.arguments(), (QStringList{"user", "pass", "12345678901", "5", "3", "1970"}));
        // The answer holds personal data and must not be mistaken for a later one, so it is gone
        // once read.
        EXPECT_FALSE(QFile::exists(program.resultFile()));
        const auto texts = shown(*e);
        for (auto it = k.editor.cbegin(); it != k.editor.cend(); ++it)
            EXPECT_EQ(texts.value(it.key()), it.value()) << it.key().toStdString();
        // Nothing is written before "F5-Kayıt".
        EXPECT_EQ(stored(), before);
        // Here Save is the editor's own "F5-Kayıt", the step that writes the transferred values.
        e->runCommand(shell::Command::Save);
        EXPECT_TRUE(e->accepted());
        // Loaded again from the database, independently of what the editor's widgets show.
        const auto saved = registry::loadPerson(c(), 101);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->text("SOYADI"), "YILMAZ");
        EXPECT_EQ(saved->value("DTAR").toDate(), QDate(1970, 3, 5));
        EXPECT_EQ(saved->text("EMAH"), k.editor.value("EMAH"));
        EXPECT_EQ(saved->text("EAPT"), "GÜL APT");
    }
}

TEST_F(IdentityScreens, F6ChangesNothing)
{
    program.install(Behaviour::Answer, answerBytes(foundLines()));
    auto e = openPerson();
    // An unsaved edit, so the test can tell an untouched form from one reloaded from the database.
    e->lineEdit("BABA")->setText("ELLE YAZILDI");
    // Both the record and the visible texts are kept, since a change could reach one without the
    // other.
    const registry::PersonRecord before = e->record();
    const auto textsBefore = shown(*e);
    inWindow = [](registry::TFRMNONAY& w) {
        EXPECT_EQ(w.field("ADI")->text(), "AHMET");
        EXPECT_EQ(w.field("SOYADI")->text(), "YILMAZ");
        w.runCommand(shell::Command::Cancel);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.accepted());
    };
    e->BtnNVI->click();
    EXPECT_EQ(windowsShown, 1);
    EXPECT_TRUE(e->record() == before);
    EXPECT_EQ(shown(*e), textsBefore);
    // The answer file is removed on cancel as well as on transfer.
    EXPECT_FALSE(QFile::exists(program.resultFile()));
    e->closeFromButton(false);
}

TEST_F(IdentityScreens, RefusedBeforeTheProgramStarts)
{
    // (The field holds at most 11 characters; a longer number is refused by the exchange itself.)
    program.install(Behaviour::Answer, answerBytes(foundLines()));
    // `prepare` spoils one precondition in an otherwise valid setup, so the message belongs to
    // that one.
    struct Case {
        const char* name;
        std::function<void(registry::TFRMSICBIL&)> prepare;
        QString message;
        bool focusOnNationalNo;
    };
    const QList<Case> cases = {
        {"10 digits", [](auto& e) { e.lineEdit("TCKNO")->setText("1234567890"); }, "Kimlik Numarasını Hatalı", true},
        {"not only digits", [](auto& e) { e.lineEdit("TCKNO")->setText("1234567890x"); }, "Kimlik Numarasını Hatalı", true},
        {"empty", [](auto& e) { e.lineEdit("TCKNO")->clear(); }, "Kimlik Numarasını Girmelisiniz", true},
        {"no service user", [](auto&) { shell::globalSettings().ETANIM.NUSR.clear(); },
         "Dikkat! NVI Giriş yetkiniz Yoktur.", false},
        {"no birth date", [](auto& e) { e.lineEdit("DTAR")->setText(""); }, "Doğum Tarihini Girmelisiniz", false},
        {"a birth date that is no date", [](auto& e) { e.lineEdit("DTAR")->setText("31/02/1970"); },
         "DİKKAT! Tarih Hatalı..", false},
        {"no program folder", [](auto&) { shell::globalSettings().registry.NVIYOL.clear(); },
         "DİKKAT! NVI.EXE Eklentisi Çalıştırılamadı.", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& gs = shell::globalSettings();
        // Two of the cases clear these settings, and the settings outlive a case. Spoiled editor
        // fields need no repair because the next editor is loaded afresh.
        gs.ETANIM.NUSR = "user";
        gs.registry.NVIYOL = program.folder();
        messages.clear();
        auto e = openPerson();
        k.prepare(*e);
        // Puts the focus elsewhere first; otherwise finding it on TCKNO afterwards would prove
        // nothing.
        e->lineEdit("ADI")->setFocus();
        const registry::PersonRecord before = e->record();
        e->BtnNVI->click();
        EXPECT_EQ(messages.texts(), QStringList{k.message});
        // No case here starts the program, so no run record has to be cleared between them.
        EXPECT_FALSE(program.ran());
        EXPECT_EQ(windowsShown, 0);
        EXPECT_EQ(e->record().text("ADI"), before.text("ADI"));
        if (k.focusOnNationalNo) {
            // The window's own `focusWidget()` is asked, which works even when the window is not
            // the active one.
            EXPECT_EQ(e->focusWidget(), e->field("TCKNO"));
        }
        e->closeFromButton(false);
    }
}

TEST_F(IdentityScreens, FailuresAreShownAndNothingIsTaken)
{
    struct Case {
        const char* name;
        Behaviour behaviour;
        QByteArray answer;
        int exitCode;
        shell::ScriptedMessages::Shown::Kind kind;
        QString message;
    };
    using Kind = shell::ScriptedMessages::Shown::Kind;
    const QList<Case> cases = {
        {"no answer, an earlier one lying there", Behaviour::NoAnswer, {}, 0, Kind::Warning, "DİKKAT! Dosya Bulunamadı.."},
        {"error code", Behaviour::Answer, answerBytes(foundLines()), 1, Kind::Warning,
         "DİKKAT! NVI.EXE Eklentisi Hata İle Sonlandı. (Çıkış Kodu: 1)"},
        {"the service says no", Behaviour::Answer, answerBytes({"HK1:1", "Kimlik No Hatalı"}), 0, Kind::Warning,
         "Kimlik No Hatalı"},
        {"another person's answer", Behaviour::Answer, answerBytes(withLines(foundLines(), {{3, "10987654321"}})), 0,
         Kind::Warning, "Dikkat! Aranan TCK ile Sorgu uyuşmazlığı var."},
        {"a birth date that is no date", Behaviour::Answer, answerBytes(withLines(foundLines(), {{9, "99/99/1970"}})), 0,
         Kind::Error, "BİR HATA OLUŞTU:'99/99/1970' geçerli bir tarih değil"},
        {"a program that hangs", Behaviour::Stall, answerBytes(foundLines()), 0, Kind::Warning,
         "DİKKAT! NVI Sorgusu Zaman Aşımına Uğradı. Sorgu Durduruldu."},
    };
    // The stalled program's child writes its answer after one second, so 300 ms runs out well
    // before it. The other cases must finish within the same limit.
    registry::setIdentityQueryTimeout(std::chrono::milliseconds(300));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        program.install(k.behaviour, k.answer, k.exitCode);
        // The answer of an earlier query for this very person.
        program.writeFile("NVI.TXT", answerBytes(foundLines()));
        messages.clear();
        auto e = openPerson();
        const registry::PersonRecord before = e->record();
        e->BtnNVI->click();
        // Asserted, not just expected, because `first()` on an empty list is not allowed.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().kind, k.kind);
        EXPECT_EQ(messages.last(), k.message);
        EXPECT_EQ(windowsShown, 0);
        EXPECT_TRUE(e->record() == before);
        // The earlier answer was put there by the test itself, so this also shows that it is
        // removed when the program writes nothing.
        EXPECT_FALSE(QFile::exists(program.resultFile()));
        e->closeFromButton(false);
    }
}

TEST_F(IdentityScreens, TheWaitWindowStopsTheQuery)
{
    program.install(Behaviour::Stall, answerBytes(foundLines()));
    auto e = openPerson();
    const registry::PersonRecord before = e->record();
    bool waitShown = false;
    // Armed before the click, because `click()` does not return until the query ends. The timer
    // fires from the event loop that runs during the wait, so the locals it captures are still
    // alive.
    QTimer::singleShot(150, [&] {
        auto* wait = e->findChild<QProgressDialog*>("NVIBekle");
        ASSERT_NE(wait, nullptr);
        // Kept in a variable because the wait window is no longer showing once the click returns.
        waitShown = wait->isVisible();
        EXPECT_EQ(wait->labelText(), "NVI Sorgusu Yapılıyor, Lütfen Bekleyiniz...");
        auto* cancel = wait->findChild<QPushButton*>();
        // A failed assertion here leaves only the lambda. The query then goes on until its own
        // timeout.
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "İptal");
        cancel->click();
    });
    e->BtnNVI->click();
    EXPECT_TRUE(waitShown);
    // Stopping by hand is silent, unlike the timeout, which gives a warning.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(windowsShown, 0);
    EXPECT_TRUE(e->record() == before);
    // pid.txt holds the script's own shell. `processGone` polls for up to 500 ms and returns false
    // for a number of 0, so a script that never got as far as writing the file fails the check
    // too.
    EXPECT_TRUE(identity_stand_in::processGone(program.readFile("pid.txt").trimmed().toLongLong()));
    e->closeFromButton(false);
}

TEST_F(IdentityScreens, YazdirRendersTQRNONAYInThePreview)
{
    struct Case {
        const char* name;
        QStringList answer;
        QHash<QString, QString> printed;   // named value items
    };
    const QList<Case> cases = {
        {"identity and address",
         foundLines(),
         {{"TCKNO", "12345678901"}, {"ADI", "AHMET YILMAZ"}, {"DTAR", "05.03.1970"}, {"CINSIYET", "Erkek"},
          {"MEDENIHAL", "Evli"}, {"AILE", "12 / 34"}, {"ILKOD", "34 / İSTANBUL"}, {"ILCEKOD", "1 / KADIKÖY"},
          {"EIL", "34 / İSTANBUL"}, {"EILCE", "2 / ÜSKÜDAR"}, {"BELDEKOD", "7 / MERKEZ"}, {"KOY", ""},
          {"MAHKOD", "4410 / GÜZELTEPE"}, {"CADKOD", "998 / ŞEHİT CD"}, {"EKAPI", "15 / 3"}, {"ADRESHATA", ""}}},
        {"identity without address",
         withLines(foundLines(), {{21, "HK2:1"}, {22, "Adres Bulunamadı"}}),
         {{"ADI", "AHMET YILMAZ"}, {"EIL", ""}, {"EKAPI", ""}, {"MAHKOD", ""}, {"ADRESHATA", "Adres Bulunamadı"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        program.install(Behaviour::Answer, answerBytes(k.answer));
        // The preview comes whatever ONIZ says.
        shell::globalSettings().ETANIM.ONIZ = "H";
        auto e = openPerson();
        // Created per case, so its call count and list of previews start empty.
        report::ScriptedPrintDialogs dialogs;
        inWindow = [&](registry::TFRMNONAY& w) {
            // The printer set-up left without a printer: nothing.
            dialogs.acceptSetUp = false;
            w.runCommand(shell::Command::Print);
            EXPECT_EQ(dialogs.setUpCalls, 1);
            EXPECT_TRUE(dialogs.previewed.isEmpty());
            dialogs.acceptSetUp = true;
            // The first attempt went through the command and this one through the button, so both
            // ways into printing are exercised.
            w.BtnYazdir->click();
            // Printing does not close the result window; it takes the Cancel below to do that.
            EXPECT_TRUE(w.isVisible());
            w.runCommand(shell::Command::Cancel);
        };
        e->BtnNVI->click();
        ASSERT_EQ(dialogs.previewed.size(), 1);
        const report::PageModel& page = dialogs.previewed.first();
        EXPECT_EQ(page.pages.size(), 1);
        EXPECT_EQ(page.orientation, QPageLayout::Portrait);
        EXPECT_TRUE(page.pageSize.isEquivalentTo(QPageSize(QPageSize::A4)));
        const QStringList texts = page.texts(0);
        for (const QString& text : {QStringLiteral("TEST BELEDİYESİ"), QStringLiteral("KİMLİK BİLGİLERİ"),
                                    QStringLiteral("ADRES BİLGİLERİ")})
            EXPECT_TRUE(texts.contains(text)) << text.toStdString();
        // The captions are expected in both cases, so the address block is printed with its labels
        // even when no address was found.
        for (const auto& rows : {registry::TQRNONAY::identityRows(), registry::TQRNONAY::addressRows()})
            for (const auto& row : rows) EXPECT_TRUE(texts.contains(row.caption)) << row.caption.toStdString();
        for (auto it = k.printed.cbegin(); it != k.printed.cend(); ++it) {
            const QList<report::PageItem> items = page.named(0, it.key());
            ASSERT_EQ(items.size(), 1) << it.key().toStdString();
            EXPECT_EQ(items.first().text, it.value()) << it.key().toStdString();
        }
        e->closeFromButton(false);
    }
}

TEST_F(IdentityScreens, TheButtonFollowsTheSaveLettersOf102)
{
    program.install(Behaviour::Answer, answerBytes(foundLines()));
    auto& gs = shell::globalSettings();
    gs.ETANIM.UDUR = "1";
    auto* window = shell::ScreenRegistry::instance().screen("TFRMNONAY");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->screenRight(), "102");
    // For a changed person the third letter decides, for a new one the second: "EHE" enables the
    // button with tag 1 and disables it with tag 0, and "EEH" does the reverse.
    const struct {
        const char* letters;   // G, K, D of 102
        int tag;               // 0 new person, 1 change
        bool enabled;
    } cases[] = {
        {"EHH", 1, false}, {"EHE", 1, true}, {"EEH", 1, false}, {"EEH", 0, true}, {"EHE", 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.letters) + " tag " + std::to_string(k.tag));
        // The row is replaced before the login is completed again, and it carries HNO 1, the
        // number given to `completeLogin`.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD=102");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 102, :G, :K, :D, 'H')",
                 {{"G", QString(QChar(k.letters[0]))}, {"K", QString(QChar(k.letters[1]))}, {"D", QString(QChar(k.letters[2]))}});
        gs.completeLogin(c(), 1, "ZEMO");
        // `ran()` looks for a file left by the program, so a run from an earlier enabled case
        // would otherwise count for this one.
        program.forgetRun();
        auto e = std::make_unique<registry::TFRMSICBIL>(dm, gs);
        e->setEdit({k.tag == 1 ? registry::OpenMode::Change : registry::OpenMode::New, 101, "12345678901"});
        e->show();
        // A new person has no birth date yet, and without one the query is refused before the
        // program starts, whatever the rights are.
        if (k.tag == 0) e->lineEdit("DTAR")->setText("05/03/1970");
        EXPECT_EQ(e->BtnNVI->isEnabled(), k.enabled);
        // Called directly because `click()` does nothing on a disabled button. The method itself
        // must refuse without the right.
        e->queryIdentity();
        EXPECT_EQ(program.ran(), k.enabled);
        EXPECT_EQ(windowsShown, k.enabled ? 1 : 0);
        windowsShown = 0;
        e->closeFromButton(false);
    }
}
