// The windows of the property screen, the views, the copy and the transfer, driven as a clerk
// would: the property screen's delete questions, its valuation entry, its rights and its one
// taxpayer; the declared-property view's kind panel; the copy window's counts; the batch
// transfer's marks and target; the parcel search's pick.

#include "property/copy_screen.h"
#include "property/kind_panels.h"
#include "property/listed_rows_model.h"
#include "property/property_api.h"
#include "property/property_transfer.h"
#include "property/taxpayer_properties.h"
#include "property/tfrmekopya.h"
#include "property/tfrmemdeglst.h"
#include "property/tfrmhisse.h"
#include "property/tfrmpafara.h"
#include "property/tfrmzerpalst.h"
#include "property/tfrmzerpat.h"
#include "property/tfrmzerpat1.h"
#include "property/tfrmzrpbil.h"
#include "property/view_screens.h"
#include "property_view_fixture.h"
#include "registry/pick.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace property;
using namespace property_view_fixture;

// Drives the windows as a clerk would, by setting their subject, showing them, clicking and
// typing, then reads the result from the window, the database, the audit rows and the messages.
// Answers to questions are queued before the click that asks them, and the function below counts
// the questions among the shown messages. Taxpayer searches, the clock, the valuation and the
// opening of other windows are replaced by functions, so no dialog waits for input. Subjects,
// clock and target search are set before show(), because opening already reads from the database.
int questions(const shell::ScriptedMessages& m)
{
    int n = 0;
    for (const auto& s : m.shown()) n += s.kind == shell::ScriptedMessages::Shown::Question;
    return n;
}

// Adds to the common fixture the opening of the property screen and the clean-up of what these
// tests register globally.
class PropertyWindows : public ViewTest {
protected:
    // The window runner and the registered screens are global, and their functions refer to this
    // test object or to variables of a test body. They must be gone before the next test; the base
    // class then destroys the screens still alive.
    void TearDown() override
    {
        setWindowRunner({});
        for (const QString& name : standIns) shell::ScreenRegistry::instance().unregisterScreen(name);
        ViewTest::TearDown();
    }

    // A plain window under a name another subsystem registers; what the caller set stays in its vars.
    shell::ZForm* standIn(const QString& name)
    {
        auto& registry = shell::ScreenRegistry::instance();
        registry.unregisterScreen(name);
        registry.registerScreen(name, [] { return new shell::ZForm; });
        standIns << name;
        return registry.screen(name);
    }

    // The property screen of taxpayer 1, opened.
    std::unique_ptr<TFRMZERPALST> openScreen()
    {
        // The taxpayer is set before show(), since the opening fills the list. Rows a test needs
        // must therefore be in the database before this call. The caller owns the window, which
        // goes away before the connection it uses.
        auto w = std::make_unique<TFRMZERPALST>(dm, settings());
        w->setTaxpayer(1, 101);
        w->show();
        return w;
    }

    // Screen names that TearDown takes out of the registry again.
    QStringList standIns;
    // Names of the windows handed to the runner, in the order of opening.
    QStringList opened;
};

TEST_F(PropertyWindows, RegistersEveryWindowByName)
{
    QSettings store;
    registerPropertyViewScreens(settings(), dm, store);
    for (const char* name : {"TFRMZERPALST", "TFRMZRPBIL", "TFRMEMDEGLST", "TFRMHISSE", "TFRMPAFARA", "TFRMEKOPYA",
                             "TFRMEKOPYA1", "TFRMZERPAT", "TFRMZERPAT1"}) {
        SCOPED_TRACE(name);
        // Noted before the ASSERT, so that a failure there still leaves the name to be
        // unregistered.
        standIns << name;   // taken away again afterwards
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        ASSERT_NE(w, nullptr);
        // The object name has to match the registered name, because the entry test below
        // recognises an opened window by it.
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
    }
}

TEST_F(PropertyWindows, DeleteAsksASecondTimeOnlyForADeclarationOfTheWorkingYear)
{
    struct Case {
        const char* name;
        int declaredYear;           // 0: none
        QList<bool> answers;
        int expectedQuestions;
        bool deleted;
    };
    // A declaration from 2023 does not bring the second question; one from 2024 does, and then a
    // No to the second question keeps the property although the first was answered with Yes.
    const Case cases[] = {
        {"no declaration, yes", 0, {true}, 1, true},
        {"no declaration, no", 0, {false}, 1, false},
        {"declaration of an earlier year only", 2023, {true}, 1, true},
        {"declaration of the working year, yes twice", 2024, {true, true}, 2, true},
        {"declaration of the working year, second no", 2024, {true, false}, 2, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // The cases share one database, and the counts below are of whole tables, so the rows of
        // the preceding case have to go.
        c().exec("DELETE FROM ZERPA");
        c().exec("DELETE FROM BEYAN");
        c().exec("DELETE FROM IZLEM");
        add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
        add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 502});
        // The kind "2" is passed because the declaration belongs to the plot 502; the default "1"
        // would make it a building's.
        if (cs.declaredYear) declare(c(), 1, 1, 502, cs.declaredYear, 0, 0, 0, "2");
        auto w = openScreen();
        ASSERT_TRUE(w->setCurrent(502));
        // Drops whatever the opening may have shown, so that the count covers the delete alone.
        messages.clear();
        for (bool a : cs.answers) messages.answer(a);
        w->SB3->click();
        EXPECT_EQ(questions(messages), cs.expectedQuestions);
        // An answer left over would mean that a question the case expects was not asked.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=502"), cs.deleted ? 0 : 1);
        // List and totals must follow the delete without reopening the window: two properties
        // become one.
        EXPECT_EQ(w->list().rowCount(), cs.deleted ? 1 : 2);
        EXPECT_EQ(w->totals().total, cs.deleted ? 1 : 2);
        // The declaration rows stay whatever happens to the property.
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN"), cs.declaredYear ? 1 : 0);
        // Exactly one audit row belongs to a delete, with type S, the taxpayer and the property
        // number. A refusal leaves none.
        EXPECT_EQ(auditRows(c(), kListAuditSection),
                  cs.deleted ? QStringList{QStringLiteral("Zrpa:2/502 Mük.No:1 Ad.Soy:AHMET YILMAZ|S|1|502")}
                             : QStringList{});
    }
}

TEST_F(PropertyWindows, ValuationWaitsForTheDeclarationsAndStartsFromTheChosenYear)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    {
        // Without the valuation windows the entry is off and does nothing.
        auto w = openScreen();
        EXPECT_FALSE(w->VergiHesapla1->isEnabled());
        // Called directly because a click on a disabled entry does nothing anyway; the method
        // itself has to do nothing as well.
        w->VergiHesapla1Click();
        EXPECT_TRUE(messages.shown().isEmpty());
    }
    // The declarations' valuation, behind its door: what the list hands over is recorded.
    QList<PropertyValuationRequest> asked;
    // Takes the handler out again even when an ASSERT leaves the test early. It is declared after
    // the list the handler writes to, so it is destroyed first and the handler cannot outlive that
    // list.
    struct Uninstall {
        ~Uninstall() { propertyValuationDoor().install({}); }
    } uninstall;
    propertyValuationDoor().install([&](QWidget*, const PropertyValuationRequest& r) -> std::optional<bool> {
        asked << r;
        return true;
    });
    // With this period 2022 is a general declaration year and 2023 is not, which separates the
    // second case from the third.
    c().exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    struct Case {
        int lastDeclared;   // 0: none
        int year;
        bool warned;
        bool generalYear;
    };
    // After a last declaration in 2021 the valuation starts from 2022, with a warning and the
    // general flag. After 2023 it is the working year 2024, with neither.
    const Case cases[] = {{0, 2024, false, false}, {2021, 2022, true, true}, {2022, 2023, true, false},
                          {2023, 2024, false, false}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.lastDeclared);
        c().exec("DELETE FROM BEYAN");
        if (cs.lastDeclared) declare(c(), 1, 1, 501, cs.lastDeclared);
        // Starts from the opposite of the expected value, so a click that left the flag alone
        // would be noticed.
        settings().GeneralDeclarationYear = !cs.generalYear;
        asked.clear();
        messages.clear();
        auto w = openScreen();
        ASSERT_TRUE(w->VergiHesapla1->isEnabled());
        w->VergiHesapla1Click();
        // Stops here if nothing was handed over, since the lines below read the first request.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, PropertyKind::Building);
        EXPECT_EQ(asked[0].MUKNO, 1);
        // The request names the current row of the list, here the one property there is.
        EXPECT_EQ(asked[0].EMHARNO, 501);
        EXPECT_EQ(asked[0].year, cs.year);
        EXPECT_EQ(asked[0].generalDeclarationYear, cs.generalYear);
        EXPECT_EQ(messages.texts(), cs.warned ? QStringList{valuationWarning(cs.year)} : QStringList{});
        // The flag is written to the shared settings as well as into the request, and it is also
        // reset to false for an ordinary year.
        EXPECT_EQ(settings().GeneralDeclarationYear, cs.generalYear);
    }
    EXPECT_EQ(valuationWarning(2022),
              QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır.\n       2022 Yılı İçin Hesap Yapılacaktır."));
}

TEST_F(PropertyWindows, ButtonsFollowTheLettersOfTheirRight)
{
    struct Case {
        const char* letters;   // G K D S of 103
        bool add, change, remove;
    };
    // The second letter governs adding, the third changing, the fourth deleting. The taxpayer has
    // no property here, so the buttons depend on the right and not on a selected row.
    const Case cases[] = {{"EEEE", true, true, true},
                          {"EHEE", false, true, true},
                          {"EEHE", true, false, true},
                          {"EEEH", true, true, false}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.letters);
        holdRights(kPropertyRightCode, cs.letters, true);
        auto w = openScreen();
        EXPECT_EQ(w->SB1->isEnabled(), cs.add);
        EXPECT_EQ(w->SB2->isEnabled(), cs.change);
        EXPECT_EQ(w->SB3->isEnabled(), cs.remove);
    }
}

TEST_F(PropertyWindows, CopyAndTransferEntriesAskTheirRightsWhateverTheLoginSwitch)
{
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 501});
    auto& registry = shell::ScreenRegistry::instance();
    // The real windows are registered, so the test also covers how the screen finds them by name
    // and passes the property on.
    registry.registerScreen("TFRMEKOPYA", [this] { return new TFRMEKOPYA(dm, settings()); });
    registry.registerScreen("TFRMZERPAT", [this] { return new TFRMZERPAT(dm, settings()); });
    standIns << "TFRMEKOPYA" << "TFRMZERPAT";
    // The windows record what they were opened on instead of showing.
    PropertySubject seen;
    // Takes the place of showing the window. The casts ask for the interface through which a copy
    // or transfer window tells which property it was given.
    setWindowRunner([&](shell::ZForm& window) {
        opened << window.objectName();
        if (auto* copy = dynamic_cast<PropertyCopyWindow*>(&window)) seen = copy->source();
        if (auto* transfer = dynamic_cast<PropertyTransferWindow*>(&window)) seen = transfer->subject();
    });
    // Gives full rights on the property screen itself, so that a refusal below can come from the
    // code under test alone.
    holdRights(kPropertyRightCode, "EEEE", false);
    struct Case {
        const char* code;
        const char* letters;
        bool loginsOn;
        bool allowed;
    };
    // The first three letters must be "E" for either entry, with logins on or off. "EEEH" is still
    // allowed because the delete letter is not asked.
    const Case cases[] = {
        {"114", "EEEE", false, true}, {"114", "HEEE", false, false}, {"114", "EHEE", false, false},
        {"114", "EEHE", false, false}, {"114", "EEEH", true, true},  {"115", "EEEE", true, true},
        {"115", "EEHE", false, false}, {"115", "HEEE", true, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(cs.code, cs.letters).arg(cs.loginsOn).toStdString());
        // Done before the screen is opened, since this also performs the login with the new
        // letters.
        holdRights(cs.code, cs.letters, cs.loginsOn);
        opened.clear();
        messages.clear();
        auto w = openScreen();
        const bool isCopy = QString(cs.code) == kCopyRightCode;
        if (isCopy) w->copyProperty();
        else w->transferProperty();
        if (cs.allowed) {
            // One window and no message on success; in the other branch one message and no window.
            // The message differs between copy and transfer.
            EXPECT_EQ(opened, QStringList{isCopy ? "TFRMEKOPYA" : "TFRMZERPAT"});
            EXPECT_TRUE(messages.shown().isEmpty());
            EXPECT_EQ(seen.MUKNO, 1);
            EXPECT_EQ(seen.EMHARNO, 501);
            // The plot's kind has to travel with the number, because a property is addressed by
            // taxpayer, kind and number together.
            EXPECT_EQ(seen.EMTUR, QStringLiteral("2"));
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(messages.texts(), QStringList{isCopy ? kNoCopyRightMessage : kNoTransferRightMessage});
        }
    }
}

TEST_F(PropertyWindows, TheScreenStaysOnItsTaxpayer)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = 601});
    auto w = openScreen();
    EXPECT_EQ(w->LMUKNO->text(), QStringLiteral("1"));
    EXPECT_EQ(w->LADSOY->text(), QStringLiteral("AHMET YILMAZ"));
    EXPECT_EQ(w->LADRES->text(), QStringLiteral("CUMHURİYET MAH. GÜL SOKAK Kapı No:7"));

    // The search is replaced by a fixed pick of another taxpayer. The screen answers with a
    // message and keeps its header, list and current row.
    w->searchTaxpayer = [] { return registry::TaxpayerPick{2, 102}; };
    w->search();
    EXPECT_EQ(messages.texts(), QStringList{kNotInFilterMessage});
    EXPECT_EQ(w->LMUKNO->text(), QStringLiteral("1"));
    ASSERT_EQ(w->list().rowCount(), 1);
    EXPECT_EQ(w->currentRow()->integer("EMHARNO"), 501);

    messages.clear();
    w->searchTaxpayer = [] { return registry::TaxpayerPick{1, 101}; };
    w->search();
    // An empty pick stands for a cancelled search. Like picking the same taxpayer, it passes
    // without a message.
    w->searchTaxpayer = [] { return std::optional<registry::TaxpayerPick>(); };
    w->search();
    EXPECT_TRUE(messages.shown().isEmpty());

    // The title-bar close leaves through its exit, as its exit button does.
    w->close();
    EXPECT_FALSE(w->isVisible());
    w->show();
    w->SB7->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PropertyWindows, DeclaredPropertyShowsThePanelOfItsKind)
{
    const PropertyKind kinds[] = {PropertyKind::Building, PropertyKind::Plot, PropertyKind::Land};
    for (const PropertyKind kind : kinds) {
        // The kind's number is also the EMTUR code, so one value serves for the declaration and
        // for the expected panel.
        const QString code = QString::number(int(kind));
        SCOPED_TRACE(code.toStdString());
        c().exec("DELETE FROM BEYAN");
        declare(c(), 1, 7, 700, 2023, 0, 0, 0, code);
        TFRMZRPBIL w(dm, settings());
        // The row is named by taxpayer, kind and number, and the year comes separately.
        w.setRow({1, code, 700}, 2023);
        w.show();
        ASSERT_EQ(w.rows().size(), 1);
        EXPECT_EQ(w.kindPanels().shownKind(), kind);
        // No property row exists in this test, so the area 250 and the share come from the
        // declaration.
        EXPECT_EQ(w.kindPanels().value(kind, "YUZOLC")->text(), QStringLiteral("250"));
        EXPECT_EQ(w.kindPanels().value(kind, "HIS")->text(), QStringLiteral("1 / 2"));
        EXPECT_EQ(w.LMAHALLE->text(), QStringLiteral("CUMHURİYET"));
        w.BtnCikis->click();
        EXPECT_FALSE(w.isVisible());
    }
    // Another year's row is not the declaration asked for: no panel.
    TFRMZRPBIL w(dm, settings());
    w.setRow({1, "3", 700}, 2024);
    w.show();
    EXPECT_TRUE(w.rows().isEmpty());
    // The panel's kind is optional, and without a row it has to stay empty and not fall back to
    // some default kind.
    EXPECT_FALSE(w.kindPanels().shownKind().has_value());
}

TEST_F(PropertyWindows, CopyWindowCountsAndSaves)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501, .EMSIRNO = 4});
    TFRMEKOPYA w(dm, settings());
    w.setSource({1, "1", 501});
    // A fixed clock, set before the window opens, keeps the test independent of the current time.
    w.now = [] { return kNow; };
    w.show();
    // The window opens with one copy prepared.
    EXPECT_EQ(w.copyCount(), 1);
    EXPECT_EQ(w.EDKOP->text(), QStringLiteral("1"));

    // Above ten asks; No keeps the rows and shows their count again.
    w.EDKOP->setText("12");
    messages.answer(false);
    w.KOPYAKONT();
    EXPECT_EQ(messages.texts(), QStringList{manyCopiesQuestion(12)});
    EXPECT_EQ(w.copyCount(), 1);
    EXPECT_EQ(w.EDKOP->text(), QStringLiteral("1"));

    // What the count cannot hold changes nothing.
    messages.clear();
    // A number this large is refused with a message and without a question, so no answer is queued
    // here.
    w.EDKOP->setText("70000");
    w.KOPYAKONT();
    EXPECT_EQ(messages.texts(), QStringList{kCopyCountMessage});
    EXPECT_EQ(w.copyCount(), 1);

    // Three rows, one dropped again with "Kayıt Sil".
    messages.clear();
    w.EDKOP->setText("3");
    w.KOPYAKONT();
    EXPECT_EQ(w.copyCount(), 3);
    // Dropping a row asks first. Afterwards the field has to follow the new count, because the
    // save question quotes it.
    messages.answer(true);
    w.KaytSil1Click();
    EXPECT_EQ(w.copyCount(), 2);
    EXPECT_EQ(w.EDKOP->text(), QStringLiteral("2"));

    messages.clear();
    messages.answer(true);
    w.BitBtn3->click();
    EXPECT_EQ(messages.texts(), QStringList{copySaveQuestion("2")});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.made().count, 2);
    // The new numbers follow one another, so first and last describe the whole batch.
    EXPECT_EQ(w.made().last, w.made().first + 1);
    // The source has EMSIRNO 4, and the two copies continue with 5 and 6. The source's own number
    // is excluded from the count.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND EMSIRNO IN (5, 6) AND EMHARNO<>501"), 2);
    // One audit row covers the whole batch, not one for each copy.
    EXPECT_EQ(auditRows(c(), kCopyAuditSection).size(), 1);
}

TEST_F(PropertyWindows, CopyWindowWithNoCopiesSaysSoAndWritesNothing)
{
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 501});
    TFRMEKOPYA w(dm, settings());
    w.setSource({1, "2", 501});
    w.show();
    w.EDKOP->setText("0");
    w.KOPYAKONT();
    // Zero is accepted as a count without a question; the refusal comes when saving.
    EXPECT_EQ(w.copyCount(), 0);
    messages.answer(true);
    w.BitBtn3->click();
    // The save question is still asked with "0". After the Yes the window says that there is
    // nothing to copy and closes without a new property or audit row.
    EXPECT_EQ(messages.texts(), (QStringList{copySaveQuestion("0"), kNoCopiesMessage}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);
    EXPECT_TRUE(auditRows(c(), kCopyAuditSection).isEmpty());
}

TEST_F(PropertyWindows, CopyWindowFindsNoClosedProperty)
{
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 501, .KAPALI = "E"});
    TFRMEKOPYA w(dm, settings());
    w.setSource({1, "2", 501});
    w.show();
    // The message appears on opening, since the lookup takes open properties alone. Saving is then
    // switched off because there is no source row to copy.
    EXPECT_EQ(messages.texts(), QStringList{kCopySourceMissingMessage});
    EXPECT_EQ(w.copyCount(), 0);
    EXPECT_FALSE(w.BitBtn3->isEnabled());
}

TEST_F(PropertyWindows, BatchTransferClearsTheMarksAndMovesOnlyOpenMarkedProperties)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 502});
    add(c(), {.MUKNO = 1, .EMTUR = "3", .EMHARNO = 503, .KAPALI = "E"});
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = 601});
    // Marks all four rows, including the closed one and the other taxpayer's, so the checks after
    // opening can tell whose marks are cleared.
    c().exec("UPDATE ZERPA SET YZDUR='1'");   // left over from another screen

    TFRMZERPAT1 w(dm, settings());
    // Without kind and number the subject is the taxpayer as a whole.
    w.setSubject({1, {}, 0});
    w.now = [] { return kNow; };
    std::optional<registry::TaxpayerPick> pick;
    // The variable is captured by reference, so the test changes what the search returns by
    // assigning to it. It is still empty when the window opens.
    w.pickTarget = [&pick] { return pick; };
    w.show();
    // The opening cleared the taxpayer's marks (closed ones too) and left the other's alone; with
    // the search cancelled there is no target and "F5-Aktar" does nothing.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND YZDUR='1'"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=2 AND YZDUR='1'"), 1);
    EXPECT_EQ(w.targetNo(), 0);
    // The batch window starts with copying, the single transfer below with moving; a test has to
    // choose the other mode through the buttons.
    EXPECT_EQ(w.mode(), TransferMode::Copy);
    w.BitBtn2->click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(w.isVisible());

    // The taxpayer himself is no target.
    pick = registry::TaxpayerPick{1, 101};
    w.SpeedButton2Click();
    EXPECT_EQ(messages.texts(), QStringList{kSameTaxpayerMessage});
    // A refused pick must not remain as the target, or the transfer could start with it.
    EXPECT_EQ(w.targetNo(), 0);

    messages.clear();
    pick = registry::TaxpayerPick{2, 102};
    w.SpeedButton2Click();
    EXPECT_EQ(w.targetNo(), 2);
    EXPECT_EQ(w.Target.ADSOY->text(), QStringLiteral("ÇINAR LTD"));
    EXPECT_EQ(w.list().rowCount(), 2);   // the open ones
    w.mnSe1Click();
    // Marking covers the closed property too, which gives three marks although the list shows two
    // rows. The transfer itself must therefore leave closed ones out.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND YZDUR='1'"), 3);
    w.RG1->button(0)->setChecked(true);   // "Taşı"
    messages.answer(true);
    w.BitBtn2->click();
    EXPECT_EQ(messages.texts(), (QStringList{kTransferQuestion, kTransferDoneMessage}));
    EXPECT_FALSE(w.isVisible());
    // A moved property keeps its number and changes its taxpayer. EDNED becomes 'S' and EDTAR
    // takes the date of the fixed clock.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=2 AND EMHARNO IN (501, 502) AND EDNED='S'"
                         " AND EDTAR='2024-03-05'"),
              2);
    // The closed property stays with its taxpayer.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND EMHARNO=503"), 1);
    // Two properties moved, one audit row for the whole transfer.
    EXPECT_EQ(auditRows(c(), kTransferAuditSection).size(), 1);
}

TEST_F(PropertyWindows, SingleTransferByCopy)
{
    add(c(), {.MUKNO = 1, .EMTUR = "3", .EMHARNO = 501, .EMSIRNO = 6, .ACKOD = 2});
    TFRMZERPAT w(dm, settings());
    w.setSubject({1, "3", 501});
    w.now = [] { return kNow; };
    // The target search answers at once with taxpayer 2, so no dialog is needed to set the target.
    w.pickTarget = [] { return registry::TaxpayerPick{2, 102}; };
    w.show();
    EXPECT_EQ(w.mode(), TransferMode::Move);
    // Makes sure the subject was found before the kind panel is examined.
    ASSERT_EQ(w.shown().size(), 1);
    EXPECT_EQ(w.kindPanels().shownKind(), PropertyKind::Land);
    w.RG1->button(1)->setChecked(true);   // "Kopyala"
    messages.answer(true);
    w.BitBtn2->click();
    EXPECT_EQ(messages.last(), kTransferDoneMessage);
    // Copying leaves the original with taxpayer 1.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND EMHARNO=501"), 1);
    // The copy gets a number of its own but keeps EMSIRNO 6 and ACKOD 2. It is open, and DUZ holds
    // the accrual officer's name from the settings.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=2 AND EMHARNO<>501 AND EMSIRNO=6 AND ACKOD=2"
                         " AND KAPALI='H' AND DUZ='MEHMET ÖZ'"),
              1);
}

TEST_F(PropertyWindows, ParcelSearchPicksOnlyARealRow)
{
    add(c(), {.MUKNO = 2, .EMTUR = "2", .EMHARNO = 601, .ADA = "12", .PARSEL = "4"});
    TFRMPAFARA w(dm, settings());
    w.show();
    // Without a criterion nothing is listed, and a pick on the empty list is ignored.
    EXPECT_EQ(w.list().rowCount(), 0);
    // With no row under the cursor the window must stay open and choose nothing.
    w.select();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.chosen(), std::nullopt);

    // Typing waits for a pause before it searches.
    w.EADA->setText("1");
    w.EADA->setText("12");
    EXPECT_EQ(w.list().rowCount(), 0);
    EXPECT_TRUE(w.TypingPause->isActive());
    // Qt timers fire only while an event loop runs. This one ends 200 ms after the pause interval,
    // which leaves the search time to finish.
    QEventLoop pause;
    QTimer::singleShot(w.TypingPause->interval() + 200, &pause, &QEventLoop::quit);
    pause.exec();
    EXPECT_FALSE(w.TypingPause->isActive());
    // Block 12 matches the single row, and the pick that follows needs a row to stand on.
    ASSERT_EQ(w.list().rowCount(), 1);
    w.select();
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(w.chosen());
    // The pick carries both the property number and its taxpayer, so the caller can go straight to
    // the owner.
    EXPECT_EQ(w.chosen()->EMHARNO, 601);
    EXPECT_EQ(w.chosen()->MUKNO, 2);
}

TEST_F(PropertyWindows, ChangedOwnerListFollowsItsCheckBox)
{
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = 501});   // taxpayer 1 declared it; taxpayer 2 owns it now
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 502});   // still his own
    // Two declarations for the same property and year: one grouped row, or two rows when listed by
    // declaration. The declaration of 502 must not appear in either list, since its owner has not
    // changed.
    declare(c(), 1, 1, 501, 2023, 0, 0, 1000);
    declare(c(), 1, 2, 501, 2023, 0, 0, 1000);
    declare(c(), 1, 3, 502, 2023, 0, 0, 1000);
    TFRMEMDEGLST w(dm, settings());
    w.setTaxpayer(1);
    w.show();
    // Once per property and year; by declaration every row of it.
    EXPECT_FALSE(w.CbYil->isChecked());
    ASSERT_EQ(w.list().rowCount(), 1);
    EXPECT_EQ(w.LEMHARNO->text(), QStringLiteral("501"));
    // A click is used so that the box reacts as it does for the clerk and the list is read again.
    w.CbYil->click();
    EXPECT_EQ(w.list().rowCount(), 2);
    w.BtnCikis->click();
    EXPECT_FALSE(w.isVisible());
    // The check box keeps its state for the next opening.
    w.show();
    EXPECT_TRUE(w.CbYil->isChecked());
    EXPECT_EQ(w.list().rowCount(), 2);
}

TEST_F(PropertyWindows, CoOwnerListShowsOneTitleDeedEntry)
{
    add(c(), {.MUKNO = 1, .EMHARNO = 501, .PAFTA = "P", .ADA = "12", .PARSEL = "3", .CILT = "", .SAYFA = "9"});
    add(c(), {.MUKNO = 2, .EMHARNO = 502, .KAPALI = "E", .PAFTA = "P", .ADA = "12", .PARSEL = "3", .CILT = "",
              .SAYFA = "9"});
    add(c(), {.MUKNO = 2, .EMHARNO = 503, .PAFTA = "P", .ADA = "12", .PARSEL = "3", .SAYFA = "9"});
    TFRMHISSE w(dm, settings());
    // The texts go in the order PAFTA, ADA, PARSEL, CILT, SAYFA.
    w.setEntry({"P", "12", "3", "", "9"});
    w.show();
    // Open and closed, every taxpayer's; the entry without a volume is another entry.
    ASSERT_EQ(w.list().rowCount(), 2);
    // The sum avoids depending on the row order. Of the three numbers 501, 502 and 503, only the
    // first two add up to 1003.
    EXPECT_EQ(w.list().row(0)->integer("EMHARNO") + w.list().row(1)->integer("EMHARNO"), 501 + 502);
    w.BtnSec->click();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
