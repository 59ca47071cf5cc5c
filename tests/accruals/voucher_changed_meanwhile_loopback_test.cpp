// The accrual voucher window ("TAHAKKUK İŞLEMLERİ") left open on a stored voucher while another
// desk works on the same voucher: desk A types a change of a line and of the description, desk B
// changes, collects or deletes a line, adds one or changes the description, and A's "F5-Kayıt"
// refuses in Turkish, keeping what A typed on the screen and writing nothing over B's work;
// "F6-Vazgeç" or the title-bar close then leave it so. With nothing done in between, A's F5 saves.
// Two desks on one database of the loopback server.

#include "accruals/tfrmtahak.h"
#include "accruals/voucher_entry.h"
#include "ledger_fixture.h"
#include "platform/db/held_rows.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/editor_left_open.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace accruals;

const QDateTime kAt(QDate(2024, 4, 10), QTime(11, 0));
const VoucherKey kVoucher{101, 1, 1001};

// The voucher and its lines as a desk reads them, every column.
struct Stored {
    std::optional<VoucherHeader> header;
    QList<LedgerLine> lines;
    bool operator==(const Stored& o) const
    {
        if (header.has_value() != o.header.has_value() || lines != o.lines) return false;
        if (!header) return true;
        return header->ACIK == o.header->ACIK && header->THSDUR == o.header->THSDUR && header->TUTAR == o.header->TUTAR &&
               header->IRSNO == o.header->IRSNO;
    }
};

Stored stored(db::Connection& c)
{
    return {loadVoucher(c, kVoucher), loadLines(c, kVoucher)};
}

// Desk B's voucher window: the voucher as it reads it, changed by `change`, saved at its F5.
void deskBSaves(db::Connection& b, const std::function<void(VoucherDraft&)>& change)
{
    VoucherDraft d;
    d.isNew = false;
    d.header = *loadVoucher(b, kVoucher);
    d.headerAsRead = d.header;
    d.lines = loadLines(b, kVoucher);
    d.original = d.lines;
    change(d);
    ASSERT_EQ(saveVoucher(b, d, {}, shell::globalSettings(), kAt).outcome, SaveOutcome::Saved);
}

class VoucherChangedMeanwhile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        if (!desks.open(QStringLiteral("voucher"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        dm.adoptMainConnection(desks.handOverA());
        ledger_fixture::addReferenceRows(a());
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.registry.YIL = ledger_fixture::kWorkingYear;
        gs.ETANIM.IZL = "E";
        gs.ETANIM.KDVSEK = "H";
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
    }
    db::Connection& a() { return dm.main(); }
    db::Connection& b() { return desks.b(); }

    // Declared before the data module, which closes desk A's connection first.
    testing_support::TwoDesks desks;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
};

} // namespace

TEST_F(VoucherChangedMeanwhile, AVoucherWhoseLinesOrHeaderChangedMeanwhileIsNeverWrittenOverAndTheInputStays)
{
    const QString collected = QStringLiteral("DİKKAT! Bu Kayıt için tahsilat yapılmıştır. Değişiklik Yapamazsınız.");
    const struct {
        const char* name;
        std::function<void(db::Connection&)> otherDesk;   // nothing: no change between
        QString refusal;                                  // empty: A's F5 saves
    } cases[] = {
        {"B changes the amount of the line A changes",
         [](db::Connection& b) { deskBSaves(b, [](VoucherDraft& d) { d.lines[0].TUTAR = *Money::parse("70"); }); },
         db::kChangedSinceReadMessage},
        {"B changes the amount of the other line",
         [](db::Connection& b) { deskBSaves(b, [](VoucherDraft& d) { d.lines[1].TUTAR = *Money::parse("30"); }); },
         db::kChangedSinceReadMessage},
        {"B deletes the line A changes",
         [](db::Connection& b) {
             deskBSaves(b, [](VoucherDraft& d) {
                 d.deleted << d.lines[0].HARNO;
                 d.lines.removeFirst();
             });
         },
         db::kChangedSinceReadMessage},
        {"B adds a line",
         [](db::Connection& b) {
             deskBSaves(b, [](VoucherDraft& d) {
                 LedgerLine n = d.lines[1];
                 n.HARNO = 0;
                 n.TUTAR = *Money::parse("5");
                 d.lines << n;
             });
         },
         db::kChangedSinceReadMessage},
        {"B changes the description",
         [](db::Connection& b) { deskBSaves(b, [](VoucherDraft& d) { d.header.ACIK = QStringLiteral("MASA B"); }); },
         db::kChangedSinceReadMessage},
        // A line collected meanwhile: the other line is A's own, so the voucher is not as read.
        {"B's cashier collects the other line",
         [](db::Connection& b) {
             db::Transaction unit(b);
             b.exec("UPDATE THKTHS SET THSFISNO=70, MAKNO=12 WHERE HARNO=5002");
             unit.commit();
         },
         db::kChangedSinceReadMessage},
        // The line A changes, collected meanwhile: the collection's own refusal, as before.
        {"B's cashier collects the line A changes",
         [](db::Connection& b) {
             db::Transaction unit(b);
             b.exec("UPDATE THKTHS SET THSFISNO=70, MAKNO=12 WHERE HARNO=5001");
             unit.commit();
         },
         collected},
        {"nothing in between", nullptr, {}},
    };
    int round = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        a().exec("DELETE FROM THKTHS");
        a().exec("DELETE FROM TAHAK");
        ledger_fixture::addVoucher(a(), 1001, {{5001, 100}, {5002, 20}});
        TFRMTAHAK editor(dm, shell::globalSettings());
        editor.now = [] { return kAt; };
        editor.open({VoucherMode::Change, 1, 101, 1001});
        editor.show();
        ASSERT_EQ(editor.lines().size(), 2);
        editor.DBGrid1->item(0, TFRMTAHAK::cTutar)->setText(QStringLiteral("55"));
        ASSERT_TRUE(editor.postRow(0));
        editor.EDACIK->setText(QStringLiteral("MASA A"));
        if (k.otherDesk) k.otherDesk(b());
        const Stored asBLeftIt = stored(b());
        testing_support::expectF5AfterOtherDesk(
            editor, messages, a(), k.refusal.isEmpty() ? QStringList{} : QStringList{k.refusal},
            [&] {
                return editor.EDACIK->text() == "MASA A" &&
                       editor.DBGrid1->item(0, TFRMTAHAK::cTutar)->text() == (k.refusal == collected ? "100,00" : "55,00");
             },
            [&] { return stored(b()) == asBLeftIt; },
            ++round % 2 == 0 ? testing_support::LeaveEditor::Cancel : testing_support::LeaveEditor::TitleBarClose);
        if (k.refusal.isEmpty()) {
            const Stored saved = stored(b());
            ASSERT_TRUE(saved.header);
            EXPECT_EQ(saved.header->ACIK, "MASA A");
            EXPECT_EQ(saved.lines.value(0).TUTAR, *Money::parse("55"));
        }
    }
    EXPECT_EQ(round, 8);
}
