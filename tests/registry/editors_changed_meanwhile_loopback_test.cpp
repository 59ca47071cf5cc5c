// The person and taxpayer editors left open while another desk works on the same row: desk A
// opens the editor and types, desk B changes, deletes, renumbers or moves the row through the
// registry's own operations, and A's "F5-Kayıt" refuses in Turkish, keeping everything typed on the
// screen and writing nothing over B's work; "F6-Vazgeç" or the title-bar close then leave it so.
// With nothing done in between, A's F5 saves. Two desks on one database of the loopback server.

#include "platform/db/held_rows.h"
#include "registry/person.h"
#include "registry/registry_lists.h"
#include "registry/renumbering.h"
#include "registry/taxpayer.h"
#include "registry/tfrmmukbil.h"
#include "registry/tfrmsicbil.h"
#include "registry_fixture.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/editor_left_open.h"
#include "support/ledger_findings.h"
#include "support/qt_app.h"
#include "support/two_desks.h"
#include "taxpayer_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One fixed moment is handed to desk B's operations, so what they store does not depend on the
// clock.
const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

using testing_support::LeaveEditor;

// The argument counts the refusals so far, so four refused cases leave in turn by Cancel (0),
// title bar (1), Cancel (2) and title bar (3): each way is tried twice per test.
LeaveEditor leaveBy(int round)
{
    return round % 2 == 0 ? LeaveEditor::Cancel : LeaveEditor::TitleBarClose;
}

// Desk A works through the data module, because the editors take their connection from it, while
// desk B keeps a bare connection and calls the registry operations directly. The split lets B
// change a row while A's editor stands open in the same thread.
class EditorsChangedMeanwhile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        if (!desks.open(QStringLiteral("editors"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        // Has to come before the first a(), which is dm.main() and has no connection of desk A
        // until it is adopted here.
        dm.adoptMainConnection(desks.handOverA());
        registry_fixture::addReferenceRows(a());
        // Person 101 carries the taxpayers of the second test, and 102 below is there to receive
        // the one that desk B moves away.
        registry_fixture::addPerson(a(), 101, "G", "AHMET", "YILMAZ", {}, "11111111110", "ALİ", "E", 1);
        registry_fixture::addPerson(a(), 102, "G", "AYŞE", "KAYA", {}, "11111111128", "VELİ", "K");
        auto& gs = shell::globalSettings();
        gs.ETANIM.IZL = "E";
        // The settings object is shared by the whole process, so the registry values are copied
        // before the two overrides below and put back by TearDown.
        savedRegistry = gs.registry;
        gs.registry.TCKONT = "E";
        gs.registry.TSIC = "0";
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        // ETANIM goes back to its default values, not to what stood there before SetUp; only the
        // registry part is restored from a copy.
        gs.ETANIM = {};
        gs.registry = savedRegistry;
    }
    db::Connection& a() { return dm.main(); }
    db::Connection& b() { return desks.b(); }
    const shell::GlobalSettings& settings() { return shell::globalSettings(); }

    // Declared before the data module, which closes desk A's connection first.
    testing_support::TwoDesks desks;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
};

// One line of a test's table. A null work goes with an empty refusal: nobody interferes and A's
// save must succeed. The work functions return void because they use ASSERT, and a failed ASSERT
// leaves only the function itself, not the loop that called it.
struct DeskBWork {
    const char* name;
    std::function<void(db::Connection&, qint64 number, const shell::GlobalSettings&)> work;
    QStringList refusal;   // what A's F5 says; empty: A's F5 saves
};

TEST_F(EditorsChangedMeanwhile, ThePersonEditorRefusesARowChangedDeletedOrRenumberedAndKeepsTheInput)
{
    // Makes a work function that loads, changes one column and saves as a real desk would. The two
    // captured pointers come from string literals, so they stay valid until the function is called
    // later.
    const auto changePerson = [](const char* column, const char* value) {
        return [column, value](db::Connection& b, qint64 no, const shell::GlobalSettings& s) {
            std::optional<registry::PersonRecord> read = registry::loadPerson(b, no);
            ASSERT_TRUE(read);
            // A copy, so that read still holds the row as B found it and can go into asRead below,
            // the state the save compares with.
            registry::PersonRecord p = *read;
            p.set(QString::fromLatin1(column), QString::fromUtf8(value));
            registry::PersonSaveOptions o;
            o.openedNo = no;
            o.nationalNoRequired = false;
            o.sharedWithSiblings = false;
            o.asRead = read;
            ASSERT_EQ(registry::savePerson(b, p, o, s, kAt).problem, registry::PersonProblem::None);
        };
    };
    // Deleted and renumbered persons end in the same text, since in both cases nothing is left
    // under the number A has open.
    const QString gone = registry::personProblemMessage(registry::PersonProblem::PersonMissing);
    // A types into ADI and ECAD while B changes BABA or EMAH, so a refusal does not need both
    // desks to touch the same column. The EMAH case changes only the ADRES row, which shows that
    // the address counts as part of the person read.
    const DeskBWork cases[] = {
        {"B saves his father's name", changePerson("BABA", "VELİ"), {db::kChangedSinceReadMessage}},
        {"B saves his home address only", changePerson("EMAH", "YENİ MAHALLE"), {db::kChangedSinceReadMessage}},
        {"B deletes him",
         [](db::Connection& b, qint64 no, const shell::GlobalSettings& s) {
             ASSERT_EQ(registry::deletePerson(b, no, s, kAt), registry::PersonDeleteRefusal::None);
         },
         {gone}},
        // His national number now stands on the person's new number, and the editor's check
        // before the save says so as it always does; then the save finds his row gone.
        {"B changes his registry number",
         [](db::Connection& b, qint64 no, const shell::GlobalSettings& s) {
             // The fourth case is person 304, so he becomes 354, clear of the numbers 301 to 305
             // used by the loop.
             ASSERT_EQ(registry::changeRegistryNo(b, no, no + 50, s, kAt), registry::RenumberProblem::None);
         },
         {registry::kNationalNoHeldMessage, gone}},
        {"nothing in between", nullptr, {}},
    };
    // Raised before use, so the five cases get persons 301 to 305 and none meets what an earlier
    // case left behind.
    qint64 no = 300;
    int round = 0;
    for (const DeskBWork& k : cases) {
        SCOPED_TRACE(k.name);
        ++no;
        // A national number of his own: one another person holds would add its warning.
        registry_fixture::addPerson(a(), int(no), "G", "HASAN", "ÇINAR", {}, QByteArray::number(22222222000 + no), "ALİ",
                                    "E", 1);
        // The address row exists before the editor opens, so B's address case replaces CUMHURİYET
        // in a row that A has already read.
        a().exec("INSERT INTO ADRES (TEKSICNO, EMAH) VALUES (:N, 'CUMHURİYET')", {{"N", no}});
        registry::TFRMSICBIL editor(dm, shell::globalSettings());
        editor.setEdit({registry::OpenMode::Change, no, QString()});
        editor.show();
        // Proves that the editor has read the row before B touches it; otherwise A would simply
        // open B's version and there would be no conflict to refuse.
        ASSERT_EQ(editor.lineEdit("ADI")->text(), "HASAN");
        // One field is stored in SICIL and the next one in ADRES, so the saving case can check
        // that both tables were written.
        editor.lineEdit("ADI")->setText(QStringLiteral("HÜSEYİN"));
        editor.lineEdit("ECAD")->setText(QStringLiteral("İNÖNÜ CD"));
        if (k.work) k.work(b(), no, settings());
        // Empty after a delete or a renumbering. Comparing the optionals later then also catches
        // an F5 that would bring the vanished row back under its old number.
        const std::optional<registry::PersonRecord> asBLeftIt = registry::loadPerson(b(), no);
        testing_support::expectF5AfterOtherDesk(
            editor, messages, a(), k.refusal,
            [&] {
                return editor.lineEdit("ADI")->text() == "HÜSEYİN" && editor.lineEdit("ECAD")->text() == "İNÖNÜ CD";
            },
            [&] { return registry::loadPerson(b(), no) == asBLeftIt; }, leaveBy(round));
        // The result is read over desk B's connection, so it must have reached the database and
        // not merely desk A's session.
        if (k.refusal.isEmpty()) {
            EXPECT_EQ(b().scalar("SELECT ADI FROM SICIL WHERE TEKSICNO=:N", {{"N", no}}).toString(), "HÜSEYİN");
            EXPECT_EQ(b().scalar("SELECT ECAD FROM ADRES WHERE TEKSICNO=:N", {{"N", no}}).toString(), "İNÖNÜ CD");
        } else {
            ++round;
        }
    }
    // Guards the table itself: four refusals must have been counted, and the fifth case must have
    // taken the saving branch.
    EXPECT_EQ(round, 4);
    // Nothing of either desk's work left the books disagreeing with themselves.
    EXPECT_EQ(testing_support::ledgerFindings(b()).join('\n').toStdString(), "");
}

TEST_F(EditorsChangedMeanwhile, TheTaxpayerEditorRefusesARowChangedDeletedRenumberedOrMovedAndKeepsTheInput)
{
    const DeskBWork cases[] = {
        {"B saves his tax number",
         [](db::Connection& b, qint64 no, const shell::GlobalSettings& s) {
             std::optional<registry::TaxpayerRecord> read = registry::loadTaxpayer(b, no);
             ASSERT_TRUE(read);
             registry::TaxpayerRecord t = *read;
             // B writes the very field that A also types, with another value, so an overwrite in
             // either direction would show in VERNO.
             t.VERNO = QStringLiteral("9876543210");
             ASSERT_EQ(registry::saveTaxpayer(b, t, false, QStringLiteral("AHMET YILMAZ"), s, kAt, read).problem,
                       registry::TaxpayerProblem::None);
         },
         {db::kChangedSinceReadMessage}},
        {"B moves him to another person",
         [](db::Connection& b, qint64 no, const shell::GlobalSettings& s) {
             // The row keeps its number and only its person changes from 101 to 102, so A is told
             // that it changed, not that it is missing.
             ASSERT_EQ(registry::moveTaxpayerToPerson(b, no, 101, 102, s, kAt), registry::RenumberProblem::None);
         },
         {db::kChangedSinceReadMessage}},
        {"B deletes him",
         [](db::Connection& b, qint64 no, const shell::GlobalSettings& s) {
             ASSERT_TRUE(registry::deleteTaxpayer(b, no, 101, s, kAt).deleted);
         },
         {registry::kTaxpayerMissingMessage}},
        {"B changes his taxpayer number",
         [](db::Connection& b, qint64 no, const shell::GlobalSettings& s) {
             // The fourth case is taxpayer 14, who becomes 114; under 14 nothing is left, hence
             // the same message as after the delete.
             ASSERT_EQ(registry::renumberTaxpayer(b, no, 101, no + 100, s, kAt), registry::RenumberProblem::None);
         },
         {registry::kTaxpayerMissingMessage}},
        {"nothing in between", nullptr, {}},
    };
    qint64 no = 10;
    int round = 0;
    for (const DeskBWork& k : cases) {
        SCOPED_TRACE(k.name);
        ++no;
        taxpayer_fixture::addTaxpayer(a(), no, 101);
        registry::TFRMMUKBIL editor(dm, shell::globalSettings());
        editor.setEdit({registry::TaxpayerEditMode::Change, no, 0});
        editor.show();
        // The owner shown must be 101 before B acts, which proves that the row was read while it
        // still belonged to him.
        ASSERT_EQ(editor.personNo(), 101);
        editor.EdVERNO->setText(QStringLiteral("1234567890"));
        editor.MemoACIK->setPlainText(QStringLiteral("MASA A NOTU"));
        if (k.work) k.work(b(), no, settings());
        // Holds the moved or changed row, or nothing after a delete or renumbering, and is the
        // state that A's refused F5 must leave untouched.
        const std::optional<registry::TaxpayerRecord> asBLeftIt = registry::loadTaxpayer(b(), no);
        testing_support::expectF5AfterOtherDesk(
            editor, messages, a(), k.refusal,
            [&] { return editor.EdVERNO->text() == "1234567890" && editor.MemoACIK->toPlainText() == "MASA A NOTU"; },
            [&] { return registry::loadTaxpayer(b(), no) == asBLeftIt; }, leaveBy(round));
        if (k.refusal.isEmpty()) {
            const std::optional<registry::TaxpayerRecord> saved = registry::loadTaxpayer(b(), no);
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->VERNO, "1234567890");
            EXPECT_EQ(saved->ACIK, "MASA A NOTU");
            // The save must also leave the taxpayer with the person he was opened under.
            EXPECT_EQ(saved->TEKSICNO, 101);
        } else {
            ++round;
        }
    }
    EXPECT_EQ(round, 4);
    // Nothing of either desk's work left the books disagreeing with themselves.
    EXPECT_EQ(testing_support::ledgerFindings(b()).join('\n').toStdString(), "");
}

} // namespace
