// Two desks on one server database: a manual accrual voucher saved under a revenue account raced
// against the account's delete and its new code at the account screen. The change reserves the
// tables of lines for its unit: a desk writing lines under any account makes it wait, and it is
// refused saying why when that desk stays; a desk that saves while the change runs waits for it.
// Two desks saving under the same account never meet. Every case ends with the ledger check: no
// line is left under a code no account has.

#include "accruals/voucher_entry.h"
#include "definitions/revenue_accounts.h"
#include "ledger/accounts_standing.h"
#include "platform/db/failures.h"
#include "shell/global_settings.h"
#include "support/two_desks.h"

#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using testing_support::DeskWork;

const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// The numbers of one round: person and taxpayer, the voucher, and the round's own account.
struct Round {
    int index;
    qint64 base() const { return 100 * qint64(index + 1); }
    QString account() const { return QString::number(40 + index); }
    QString freeAccount() const { return QString::number(70 + index); }
};

void addRound(db::Connection& c, const Round& r, bool withLine = false)
{
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', 'SOYAD')", {{"T", r.base()}});
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", r.base()}, {"T", r.base()}});
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :K, 'İLAN BEDELİ', 'H', 0, 'E')",
           {{"K", r.account()}});
    if (!withLine) return;
    // A line already under the account: the delete refuses it, the new code takes it.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR) VALUES ('2', :F, :T, :M, '2024-01-10', 10)",
           {{"F", r.base() + 1}, {"T", r.base()}, {"M", r.base()}});
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO)"
           " VALUES ('2', :F, :H, :T, :M, :K, '2024', 1, '2024-05-31', 10, 0, 0)",
           {{"F", r.base() + 1}, {"H", r.base() + 1}, {"T", r.base()}, {"M", r.base()}, {"K", r.account()}});
}

// What a desk's save or change did: done, or refused with the text its window shows.
struct Outcome {
    bool done = false;
    QString message;
};

// The round's taxpayer's manual voucher of one line under `code` (the round's account when empty).
Outcome manualVoucher(db::Connection& c, const Round& r, const QString& code = {})
{
    const shell::GlobalSettings settings;
    accruals::VoucherDraft d;
    d.isNew = true;
    d.header.THKFISNO = r.base() + 5;
    d.header.TEKSICNO = r.base();
    d.header.MUKNO = r.base();
    d.header.TARIH = kAt.date();
    d.header.THSDUR = QStringLiteral("T");
    d.header.DUZ = QStringLiteral("MEMUR");
    d.header.ACIK = QStringLiteral("ELLE TAHAKKUK");
    ledger::LedgerLine l;
    l.YHKOD = code.isEmpty() ? r.account() : code;
    l.YIL = QStringLiteral("2024");
    l.DONEM = 1;
    l.VTAR = QDate(2024, 5, 31);
    l.TUTAR = *Money::parse("25");
    d.lines << l;
    try {
        const accruals::SaveResult result = accruals::saveVoucher(c, d, {}, settings, kAt);
        return {result.outcome == accruals::SaveOutcome::Saved, accruals::saveMessage(result)};
    } catch (const db::DbError& e) {
        // What the window's error path shows of a refusal the save leaves to it.
        return {false, e.message()};
    }
}

Outcome deleteAccount(db::Connection& c, const QString& code, const std::function<void()>& beforeCommit = {})
{
    QString reason;
    const definitions::AccountDelete d = definitions::deleteAccount(c, code, &reason, beforeCommit);
    return {d == definitions::AccountDelete::Deleted, definitions::accountDeleteMessage(d, reason)};
}

Outcome newCode(db::Connection& c, const Round& r)
{
    QString reason;
    const definitions::Renumber d = definitions::renumberAccount(c, r.account(), r.freeAccount(), {}, {}, &reason);
    return {d == definitions::Renumber::Done, definitions::renumberMessage(d) + "\n" + reason};
}

// The ledger check: lines of the own revenue, live or archived, whose code no account of it has.
QStringList linesWithoutAccount(db::Connection& c)
{
    QStringList found;
    for (const char* table : {"THKTHS", "ESTHK"}) {
        auto q = c.prepare(QStringLiteral("SELECT T.HARNO, T.YHKOD FROM %1 T WHERE T.TUR='2' AND NOT EXISTS"
                                          " (SELECT 1 FROM HESKOD H WHERE H.TUR='2' AND H.YHKOD=T.YHKOD)")
                               .arg(QLatin1String(table)));
        q.exec();
        while (q.next()) found << QString::fromLatin1(table) + " " + q.value(0).toString() + " under " + q.value(1).toString();
    }
    return found;
}

// A refusal that says why: the database's sentence of a lost race.
bool saysWhy(const QString& message)
{
    return message.contains(db::failureSentences(db::Failure::LockConflict).value(0));
}

class AccountChangeAgainstWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desks.open(QStringLiteral("accounts"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    }
    void TearDown() override
    {
        if (desks.params().database.isEmpty()) return;
        EXPECT_EQ(linesWithoutAccount(desks.b()).join("; ").toStdString(), "");
    }
    // `work` on a desk of its own on a thread, with a lock time-out long enough to outwait the
    // other desk's unit; joined by the returned function.
    std::function<void()> onAThirdDesk(const std::function<void(db::Connection&)>& work)
    {
        db::setLockTimeoutSeconds(30);
        auto thread = std::make_shared<std::thread>([this, work] {
            db::Connection c(desks.params());
            c.open();
            work(c);
            c.close();
        });
        return [thread] {
            thread->join();
            db::setLockTimeoutSeconds(1);
        };
    }
    // Desk B deletes the round's account while, inside the delete's unit, a third desk saves the
    // round's voucher: the desk is attached beforehand, and the delete commits only once desk A
    // sees the desk's unit open in the monitoring tables, so the desk's snapshot is taken while
    // the delete's unit is open however slowly the machine runs.
    Outcome deleteWhileADeskSaves(const Round& r, Outcome& written)
    {
        db::setLockTimeoutSeconds(30);
        std::promise<qint64> attached;
        std::promise<void> go;
        std::thread desk([&] {
            db::Connection c(desks.params());
            try {
                c.open();
                attached.set_value(c.scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong());
            } catch (const db::DbError&) {
                attached.set_value(0);
                return;
            }
            go.get_future().wait();
            written = manualVoucher(c, r);
            c.close();
        });
        const qint64 attachment = attached.get_future().get();
        const Outcome deleted = deleteAccount(desks.b(), r.account(), [&] {
            go.set_value();
            QElapsedTimer clock;
            clock.start();
            while (attachment != 0 && clock.elapsed() < 60000 &&
                   desks.a().scalar("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID=:A",
                                    {{"A", attachment}}).toInt() == 0)
                QThread::msleep(20);
            // A moment more, so that the desk most often waits at its first line for the delete.
            QThread::msleep(200);
        });
        desk.join();
        db::setLockTimeoutSeconds(1);
        EXPECT_NE(attachment, 0) << "the third desk could not attach";
        return deleted;
    }
    testing_support::TwoDesks desks;
};

// A desk is saving a voucher (its unit open, its line written) when the other desk deletes the
// account or gives it a new code: the change waits for it and, the desk staying, is refused in
// Turkish with the database's sentence, with nothing changed.
TEST_F(AccountChangeAgainstWriters, AChangeWaitsForADeskWritingLinesAndIsRefusedSayingWhyWhenItStays)
{
    const struct {
        const char* name;
        bool needsALine;
        std::function<Outcome(db::Connection&, const Round&)> run;
        QString refusal;
    } changes[] = {
        {"the account's delete", false, [](db::Connection& c, const Round& r) { return deleteAccount(c, r.account()); },
         definitions::kAccountNotDeletedMessage},
        {"the account's new code", true, newCode, definitions::renumberMessage(definitions::Renumber::Failed)},
    };
    int round = 0;
    for (const auto& k : changes) {
        SCOPED_TRACE(k.name);
        const Round r{round++};
        addRound(desks.a(), r, k.needsALine);
        Outcome written, changed;
        const testing_support::RaceOutcome o = testing_support::race(
            desks.a(), [&](db::Connection& c) { return (written = manualVoucher(c, r)).done; }, desks.b(),
            [&](db::Connection& c) { return (changed = k.run(c, r)).done; });
        EXPECT_TRUE(o.heldDone) << written.message.toStdString();
        EXPECT_FALSE(o.otherDone) << "the change went ahead beside a desk writing lines";
        EXPECT_TRUE(changed.message.startsWith(k.refusal)) << changed.message.toStdString();
        EXPECT_TRUE(saysWhy(changed.message)) << changed.message.toStdString();
        EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM HESKOD WHERE TUR='2' AND YHKOD=:K", {{"K", r.account()}}).toInt(), 1);
        EXPECT_EQ(linesWithoutAccount(desks.b()).join("; ").toStdString(), "");
    }
}

// The desk writing lines ends its unit while the delete waits: the delete goes on and sees the
// voucher's line, so refuses in the screen's words.
TEST_F(AccountChangeAgainstWriters, ADeleteThatOutwaitsTheWritingDeskSeesItsLine)
{
    const Round r{2};
    addRound(desks.a(), r);
    Outcome deleted;
    std::function<void()> join;
    {
        db::Transaction unit(desks.a());
        ASSERT_TRUE(manualVoucher(desks.a(), r).done);
        join = onAThirdDesk([&](db::Connection& c) { deleted = deleteAccount(c, r.account()); });
        // However late the delete starts, it must not see the account free of lines.
        QThread::msleep(500);
        unit.commit();
    }
    join();
    EXPECT_FALSE(deleted.done);
    EXPECT_EQ(deleted.message, QStringLiteral("Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz.."));
}

// The delete's unit is open when a desk saves a voucher: the desk waits for the delete. Staying
// (the delete's unit outlasting the desk's lock time-out) it is refused saying why with nothing
// written; outwaiting a delete that was refused, its line lands under the account that is still there.
TEST_F(AccountChangeAgainstWriters, ADeskSavingWhileTheDeleteRunsWaitsForIt)
{
    {
        SCOPED_TRACE("the delete stays");
        const Round r{3};
        addRound(desks.a(), r);
        Outcome written;
        const Outcome deleted = deleteAccount(desks.b(), r.account(), [&] { written = manualVoucher(desks.a(), r); });
        EXPECT_TRUE(deleted.done) << deleted.message.toStdString();
        EXPECT_FALSE(written.done);
        EXPECT_TRUE(saysWhy(written.message)) << written.message.toStdString();
        EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=:F", {{"F", r.base() + 5}}).toInt(), 0);
    }
    {
        SCOPED_TRACE("the delete, refused, ends while the desk waits");
        const Round r{4};
        addRound(desks.a(), r, true);
        Outcome written;
        const Outcome deleted = deleteWhileADeskSaves(r, written);
        EXPECT_FALSE(deleted.done);
        EXPECT_TRUE(written.done) << written.message.toStdString();
        EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM THKTHS WHERE YHKOD=:K", {{"K", r.account()}}).toInt(), 2);
    }
}

// Every declaration save posts the building tax: two desks saving under one account at once
// both save.
TEST_F(AccountChangeAgainstWriters, TwoDesksSavingUnderOneAccountBothSave)
{
    const Round first{5}, second{6};
    addRound(desks.a(), first);
    addRound(desks.a(), second);
    const testing_support::RaceOutcome o = testing_support::race(
        desks.a(), [&](db::Connection& c) { return manualVoucher(c, first).done; }, desks.b(),
        [&](db::Connection& c) { return manualVoucher(c, second, first.account()).done; });
    EXPECT_TRUE(o.heldDone);
    EXPECT_TRUE(o.otherDone) << o.otherMessage.toStdString();
    EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM THKTHS WHERE YHKOD=:K", {{"K", first.account()}}).toInt(), 2);
}

// Two account changes at once: the first holds its unit open (after its first table, or before
// its commit) while another desk starts the second, whose window checked the codes before; the
// second waits for the first and then must not report a change it did not make. Each case names
// what the second desk is told; the codes after both say where the account stands.
TEST_F(AccountChangeAgainstWriters, TwoChangesAtOnceTheLaterSeesTheEarlier)
{
    using definitions::Renumber;
    // The first change on desk B; `inside` runs inside its unit.
    using First = std::function<Outcome(db::Connection&, const Round&, const std::function<void()>& inside)>;
    const First renumberFirst = [](db::Connection& c, const Round& r, const std::function<void()>& inside) {
        QString reason;
        const Renumber d = definitions::renumberAccount(
            c, r.account(), r.freeAccount(), [&](const QString& table) { if (table == "THKTHS") inside(); }, {}, &reason);
        return Outcome{d == Renumber::Done, definitions::renumberMessage(d) + "\n" + reason};
    };
    const First deleteFirst = [](db::Connection& c, const Round& r, const std::function<void()>& inside) {
        return deleteAccount(c, r.account(), inside);
    };
    const auto renumberTo = [](const QString& from, const QString& to) {
        return [from, to](db::Connection& c) {
            const Renumber d = definitions::renumberAccount(c, from, to);
            return Outcome{d == Renumber::Done, definitions::renumberMessage(d)};
        };
    };
    const struct {
        const char* name;
        bool withLine;
        First first;
        // The second change, made from the codes of the round; the account as its window read it.
        std::function<std::function<Outcome(db::Connection&)>(const Round&, const std::optional<definitions::AccountInput>&)> second;
        QString told;         // the second desk's message
        const char* codes;    // the round's own codes after both, in order
    } cases[] = {
        {"one code given two new codes", true, renumberFirst,
         [&](const Round& r, const auto&) { return renumberTo(r.account(), QString::number(80 + r.index)); },
         definitions::renumberMessage(Renumber::Gone), "new other"},
        {"two codes given one new code", true, renumberFirst,
         [&](const Round& r, const auto&) { return renumberTo(QString::number(60 + r.index), r.freeAccount()); },
         definitions::renumberMessage(Renumber::Exists), "new other"},
        {"a code renumbered, then deleted", true, renumberFirst,
         [](const Round& r, const auto&) {
             return [r](db::Connection& c) { return deleteAccount(c, r.account()); };
         },
         definitions::accountDeleteMessage(definitions::AccountDelete::NotFound), "new other"},
        {"a code deleted, then given a new code in its dialog", false, deleteFirst,
         [](const Round& r, const std::optional<definitions::AccountInput>& asRead) {
             return [r, asRead](db::Connection& c) {
                 definitions::AccountInput typed = *asRead;
                 typed.YHKOD = r.freeAccount();
                 const definitions::AccountSave d = definitions::saveAccount(c, typed, asRead);
                 return Outcome{d == definitions::AccountSave::Saved, definitions::accountSaveMessage(d)};
             };
         },
         definitions::accountSaveMessage(definitions::AccountSave::NotFound), "other"},
    };
    int round = 8;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Round r{round++};
        addRound(desks.a(), r, k.withLine);
        // The other code of the round, in use, for the second change that moves it.
        const QString other = QString::number(60 + r.index);
        desks.a().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :K, 'DİĞER', 'H', 0, 'E')",
                       {{"K", other}});
        desks.a().exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO)"
                       " VALUES ('2', :F, :H, :T, :M, :K, '2024', 1, '2024-05-31', 10, 0, 0)",
                       {{"F", r.base() + 1}, {"H", r.base() + 2}, {"T", r.base()}, {"M", r.base()}, {"K", other}});
        const auto second = k.second(r, definitions::findAccount(desks.a(), r.account()));
        Outcome secondDone;
        std::function<void()> join;
        const Outcome firstDone = k.first(desks.b(), r, [&] {
            join = onAThirdDesk([&](db::Connection& c) { secondDone = second(c); });
            QThread::msleep(500);
        });
        join();
        EXPECT_TRUE(firstDone.done) << firstDone.message.toStdString();
        EXPECT_FALSE(secondDone.done) << "the later change reported done";
        EXPECT_EQ(secondDone.message.toStdString(), k.told.toStdString());
        QStringList codes;
        const QList<std::pair<const char*, QString>> known = {
            {"old", r.account()}, {"new", r.freeAccount()}, {"second", QString::number(80 + r.index)}, {"other", other}};
        for (const auto& [name, code] : known)
            if (desks.b().scalar("SELECT COUNT(*) FROM HESKOD WHERE TUR='2' AND YHKOD=:K", {{"K", code}}).toInt() > 0)
                codes << QString::fromLatin1(name);
        EXPECT_EQ(codes.join(' ').toStdString(), k.codes);
        EXPECT_EQ(linesWithoutAccount(desks.b()).join("; ").toStdString(), "");
    }
}

// The voucher window offered the account when it opened; another desk has since given it a new
// code or deleted it, committed. The voucher's save must refuse the line under the code that is
// gone, saying why, rather than leave it under no account.
TEST_F(AccountChangeAgainstWriters, AVoucherUnderACodeChangedSinceTheWindowOfferedItIsRefused)
{
    const struct {
        const char* name;
        bool withLine;
        std::function<Outcome(db::Connection&, const Round&)> change;
    } cases[] = {
        {"the account given a new code", true, newCode},
        {"the account deleted", false, [](db::Connection& c, const Round& r) { return deleteAccount(c, r.account()); }},
    };
    int round = 12;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Round r{round++};
        addRound(desks.a(), r, k.withLine);
        const Outcome changed = k.change(desks.b(), r);
        ASSERT_TRUE(changed.done) << changed.message.toStdString();
        const Outcome written = manualVoucher(desks.a(), r);
        EXPECT_FALSE(written.done) << "the voucher was saved under a code that is gone";
        EXPECT_EQ(written.message.toStdString(), accruals::saveMessage({accruals::SaveOutcome::UnknownAccount}).toStdString());
        EXPECT_EQ(linesWithoutAccount(desks.b()).join("; ").toStdString(), "");
    }
}

// A desk whose unit began while the delete's unit was open, and that outwaits the delete which
// goes ahead, still reads the account in its snapshot: it is refused, saying which account went,
// with nothing written, and no line is left under the deleted code (the ledger check at the end).
TEST_F(AccountChangeAgainstWriters, ADeskOutwaitingADeleteThatWentAheadLeavesNoLineWithoutItsAccount)
{
    const Round r{7};
    addRound(desks.a(), r);
    Outcome written;
    const Outcome deleted = deleteWhileADeskSaves(r, written);
    EXPECT_TRUE(deleted.done) << deleted.message.toStdString();
    EXPECT_FALSE(written.done) << "the voucher went ahead under the deleted account";
    EXPECT_TRUE(written.message.contains(ledger::kAccountGoneMessage.arg(r.account()))) << written.message.toStdString();
    EXPECT_EQ(desks.b().scalar("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=:F", {{"F", r.base() + 5}}).toInt(), 0);
}

} // namespace
