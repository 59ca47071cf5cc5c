// The accrual transfer against another desk's change of the account mapping, on one server database
// (the private Firebird server on loopback) with the accounting database beside it.
//
// Desk A opens the accrual transfer screen on a day's dispatch list: the screen reads the summary's
// rows and the account table, and writes its work rows. Desk B moves the revenue account of some of
// the list's lines to another accounting code through the accounts window's own save. Desk A then
// presses F5, through the functions the window's command calls (the request made from the screen's
// rows and table, the plan of the hand-over, runTransfer). Desk B's change comes at a drawn moment:
// committed before F5, as desk A's numbers are drawn, inside desk A's first unit with its vouchers
// stamped (support/desk_race.h: desk A goes on once desk B's save has ended or provably waits for
// it), or after that unit. A change that reaches the first unit refuses the transfer in Turkish,
// with nothing stamped, numbered or posted in either database, and the screen opened again posts
// the new code; a change the unit's snapshot does not see comes after the transfer, which posts
// the table as the unit read it. Every case ends with the ledger's own check and accounting's
// books against what the posted transfers carried.

#include "accounting/accrual_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accounting_fixture.h"
#include "accruals/accrual_dispatch.h"
#include "definitions/revenue_accounts.h"
#include "support/desk_race.h"
#include "support/ledger_findings.h"
#include "support/two_desks.h"

#include <QDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace accounting;
using accounting_fixture::lira;

// Where desk B's change comes, against desk A's transfer.
enum class When { BeforeF5, NumbersDrawn, InsideTheUnit, AfterTheUnit };

struct Case {
    const char* name;
    When when;
    bool movesALine;   // the account of the list's lines, or one no line of the list is on
    bool refused;      // desk A's transfer is refused (else posted on the table its unit read)
};

const Case kCases[] = {
    {"a line's account moved after the screen opened, committed before F5", When::BeforeF5, true, true},
    {"a line's account moved as desk A's numbers are drawn", When::NumbersDrawn, true, true},
    {"a line's account moved inside desk A's first unit, its vouchers stamped", When::InsideTheUnit, true, false},
    {"a line's account moved after desk A's first unit", When::AfterTheUnit, true, false},
    {"an account no line of the list is on moved before F5", When::BeforeF5, false, false},
};

// A day's dispatch list of its own per case: the day, its voucher, the account of its lines.
struct Round {
    int index;
    QDate day() const { return QDate(2024, 3, 1).addDays(index); }
    qint64 voucher() const { return 3001 + index; }
    QString account() const { return QString::number(40 + index); }
    QString otherAccount() const { return QString::number(70 + index); }
};

QString codeOf(const QString& account, bool moved)
{
    return (moved ? QStringLiteral("120.06.") : QStringLiteral("120.05.")) + account;
}

// Net per account (debit less credit); zero sums left out.
using Nets = std::map<QString, Money>;

class AccrualTransferAtTwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desks.open(QStringLiteral("accrualxfer"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        db::Connection& c = desks.a();
        c.exec("DELETE FROM HESKOD");
        c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,GEC) VALUES ('2','05','Çevre Temizlik','120.05.05','E')");
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
        folder = accounting_fixture::makeAccountingFolder();
        acc = accounting_fixture::openAccounting(folder);
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
        acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (3,'Belediye Veznesi')");
    }
    void TearDown() override
    {
        if (acc) acc->close();
        acc.reset();
        if (!folder.isEmpty()) QDir(folder).removeRecursively();
    }

    // The round's accounts and its voucher of the day: 100.00 + 18.00 VAT and 20.00 on the
    // round's account, 50.00 + 9.00 VAT on "05".
    void addRound(const Round& r)
    {
        db::Connection& c = desks.a();
        c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,GEC) VALUES ('2',:K,'İlan Bedeli',:H,'E')",
               {{"K", r.account()}, {"H", codeOf(r.account(), false)}});
        c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,GEC) VALUES ('2',:K,'Başka',:H,'E')",
               {{"K", r.otherAccount()}, {"H", codeOf(r.otherAccount(), false)}});
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES"
               " ('2', :F, 101, 1, :T, 'A', 197, '1', 0)",
               {{"F", r.voucher()}, {"T", r.day()}});
        const struct {
            int HARNO;
            QString YHKOD;
            double TUTAR;
            double KDV;
        } lines[] = {{1, r.account(), 100, 18}, {2, r.account(), 20, 0}, {3, QStringLiteral("05"), 50, 9}};
        for (const auto& l : lines)
            c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                   " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, 101, 1,"
                   " :H, :Y, '2024', 1, '2024-11-30', :T, :K, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)",
                   {{"F", r.voucher()}, {"H", r.voucher() * 10 + l.HARNO}, {"Y", l.YHKOD}, {"T", l.TUTAR}, {"K", l.KDV}});
    }

    // The accrual transfer screen opened on the round's day: the summary's rows handed over, the
    // account table and the work rows as the screen reads and writes them.
    struct Screen {
        accruals::DispatchFilter filter;
        accruals::DispatchSummary summary;
        AccountTable accounts;
        std::unique_ptr<WorkRowSet> rows;
    };
    Screen openScreen(const Round& r)
    {
        Screen s;
        s.filter.revenueType = QStringLiteral("2");
        s.filter.reportType = accruals::DispatchReportType::Daily;
        s.filter.firstDate = r.day();
        s.filter.text1 = r.day().toString("dd.MM.yyyy");
        s.filter.workingYear = 2024;
        s.summary = accruals::dispatchSummary(desks.a(), s.filter);
        s.rows = std::make_unique<WorkRowSet>(desks.a());
        s.accounts = AccountTable::load(desks.a());
        s.rows->write(accrualWorkRows(s.summary.rows));
        return s;
    }

    // F5 on the screen, as its command makes the writer and the plan.
    TransferOutcome pressF5(const Screen& s, const std::function<int(db::Connection&, qint64)>& stampWrap,
                            const TransferHook& hook)
    {
        VoucherRequest boxes;
        boxes.kind = DispatchKind::Accrual;
        boxes.scratchNo = s.rows->ScratchNo();
        boxes.YEVTAR = s.filter.firstDate;
        boxes.ACIK = QStringLiteral("ZERPA TAHAKKUK FİŞİ");
        boxes.unitText = QStringLiteral("Mali Hizmetler");
        boxes.currentAccountText = QStringLiteral("Belediye Veznesi");
        boxes.year = QStringLiteral("2024");
        boxes.accounts = &s.accounts;
        AccrualVoucherWriter writer(accrualVoucherRequest(desks.a(), boxes, QStringLiteral("2024")));
        TransferPlan plan =
            accrualTransferPlan(s.filter, handOverOf(s.summary), boxes.year, 5, QStringLiteral("TAHAKKUKÇU"));
        plan.journal = true;
        if (stampWrap) {
            const auto stamp = plan.stamp;
            plan.stamp = [stamp, stampWrap](db::Connection& m, qint64 IRSNO) {
                const int stamped = stamp(m, IRSNO);
                stampWrap(m, stamped);
                return stamped;
            };
        }
        return runTransfer(desks.a(), *acc, plan, writer, hook);
    }

    // The accounts window's save at desk `desk`: the account given another accounting code.
    static definitions::AccountSave move(db::Connection& desk, const QString& account)
    {
        const std::optional<definitions::AccountInput> read = definitions::findAccount(desk, account);
        if (!read) return definitions::AccountSave::NotFound;
        definitions::AccountInput moved = *read;
        moved.HKOD = codeOf(account, true);
        return definitions::saveAccount(desk, moved, read);
    }

    // What both databases hold of the transfers.
    QStringList footprint()
    {
        QStringList f;
        for (const char* t : {"YEVMIYE", "MUHHAR"})
            f << QStringLiteral("%1=%2").arg(t).arg(acc->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt());
        for (const char* t : {"IRSALIYE", "IRSBEKLE"})
            f << QStringLiteral("%1=%2").arg(t).arg(desks.b().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt());
        f << "sent=" + desks.b().scalar("SELECT COUNT(*) FROM TAHAK WHERE COALESCE(IRSNO,0)>0").toString();
        return f;
    }

    Nets postedNets()
    {
        Nets n;
        auto q = acc->prepare("SELECT HKOD, BORC, ALACAK FROM MUHHAR");
        q.exec();
        while (q.next()) n[q.value(0).toString().trimmed()] += Money::fromVariant(q.value(1)) - Money::fromVariant(q.value(2));
        for (auto it = n.begin(); it != n.end();) it = it->second.isZero() ? n.erase(it) : std::next(it);
        return n;
    }

    static QString text(const Nets& n)
    {
        QStringList out;
        for (const auto& [account, net] : n) out << account + "=" + net.toPlain(2);
        return out.join(' ');
    }

    // A posted transfer of the round: every voucher of the day stamped with its number, its
    // dispatch-list row carrying the total and the journal voucher's key, the voucher in the
    // journal with its total, nothing pending; what it posted is added to `expected`, the round's
    // lines on the code `moved` says.
    void expectPosted(const Round& r, const TransferOutcome& out, bool moved)
    {
        db::Connection& b = desks.b();
        EXPECT_EQ(b.scalar("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=:F AND IRSNO=:I", {{"F", r.voucher()}, {"I", out.IRSNO}})
                      .toInt(),
                  1);
        EXPECT_EQ(Money::fromVariant(b.scalar("SELECT TUTAR FROM IRSALIYE WHERE IRSNO=:I", {{"I", out.IRSNO}})), lira("197"));
        EXPECT_EQ(b.scalar("SELECT YEVKAYNO FROM IRSALIYE WHERE IRSNO=:I", {{"I", out.IRSNO}}).toLongLong(), out.KAYNO);
        EXPECT_EQ(Money::fromVariant(acc->scalar("SELECT TAH FROM YEVMIYE WHERE KAYNO=:K", {{"K", out.KAYNO}})), lira("197"));
        const QString code = codeOf(r.account(), moved);
        expected[code] += lira("138");
        expected[QStringLiteral("600.") + code.mid(4)] -= lira("138");
        expected[QStringLiteral("120.05.05")] += lira("59");
        expected[QStringLiteral("600.05.05")] -= lira("59");
        auto q = acc->prepare("SELECT HKOD FROM MUHHAR WHERE KAYNO=:K AND HKOD STARTING WITH '120.' ORDER BY HARNO");
        q.bind("K", out.KAYNO).exec();
        QStringList debited;
        while (q.next()) debited << q.value(0).toString().trimmed();
        EXPECT_EQ(debited.join(' ').toStdString(), ("120.05.05 " + code).toStdString());
    }

    testing_support::TwoDesks desks;
    QString folder;
    std::unique_ptr<db::Connection> acc;
    Nets expected;   // what the posted transfers carried, per account
};

TEST_F(AccrualTransferAtTwoDesks, AnAccountMovedByTheOtherDeskIsRefusedOrComesAfterTheTransfer)
{
    int index = 0;
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        const Round r{index++};
        addRound(r);
        const QString moving = k.movesALine ? r.account() : r.otherAccount();
        Screen screen = openScreen(r);
        ASSERT_EQ(screen.summary.ThkSummaryTotal, lira("197"));

        std::optional<definitions::AccountSave> changed;
        bool waited = false;
        std::unique_ptr<testing_support::DeskRace> race;
        const auto change = [&] {
            if (race) return;
            race = std::make_unique<testing_support::DeskRace>(desks.params(), desks.watcher());
            race->start([&](db::Connection& deskB) { changed = move(deskB, moving); });
            waited = race->foundWaiting();
        };
        std::function<int(db::Connection&, qint64)> inside;
        TransferHook hook;
        switch (k.when) {
        case When::BeforeF5: changed = move(desks.b(), moving); break;
        case When::NumbersDrawn:
            hook = [&](TransferStep at) {
                if (at == TransferStep::NumbersDrawn) change();
            };
            break;
        case When::InsideTheUnit:
            inside = [&](db::Connection&, qint64) {
                change();
                return 0;
            };
            break;
        case When::AfterTheUnit:
            hook = [&](TransferStep at) {
                if (at == TransferStep::PendingWritten) change();
            };
            break;
        }
        const QStringList before = footprint();
        const TransferOutcome out = pressF5(screen, inside, hook);
        if (race) EXPECT_EQ(race->finish().toStdString(), "");
        ASSERT_TRUE(changed) << "desk B's change did not run";
        EXPECT_EQ(*changed, definitions::AccountSave::Saved) << definitions::accountSaveMessage(*changed).toStdString();
        // Desk B's save touches no row desk A's unit writes: it never waits for the transfer.
        EXPECT_FALSE(waited);
        EXPECT_EQ(definitions::findAccount(desks.b(), moving)->HKOD.trimmed(), codeOf(moving, true));

        if (k.refused) {
            EXPECT_EQ(out.status, TransferStatus::Refused) << out.message.toStdString() << out.detail.toStdString();
            EXPECT_EQ(out.message.toStdString(), kAccountsChangedMessage.toStdString());
            EXPECT_EQ(footprint(), before);
            // The screen opened again shows the new code and posts it.
            screen = openScreen(r);
            const TransferOutcome again = pressF5(screen, {}, {});
            ASSERT_EQ(again.status, TransferStatus::Posted) << again.message.toStdString() << again.detail.toStdString();
            expectPosted(r, again, true);
        } else {
            ASSERT_EQ(out.status, TransferStatus::Posted) << out.message.toStdString() << out.detail.toStdString();
            // The voucher holds the table as desk A's unit read it: a move its snapshot did not see
            // comes after the transfer.
            expectPosted(r, out, k.movesALine && k.when == When::BeforeF5);
        }
        EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM IRSBEKLE").toInt(), 0);
        // Accounting holds what the posted transfers carried, debits equal to credits, and the
        // ledger's own check finds nothing.
        EXPECT_EQ(text(postedNets()).toStdString(), text(expected).toStdString());
        EXPECT_EQ(testing_support::ledgerFindings(desks.b()).join('\n').toStdString(), "");
    }
}

} // namespace
