// Eight desks, each a process of its own on the private Firebird server on loopback, take
// overlapping picks of one taxpayer's 40 lines for 50 rounds, changing, deleting and cancelling
// vouchers among them, and spending one deposit among them. Afterwards no line is paid twice,
// every voucher totals its lines, no receipt or document number was given twice, the deposit
// never went below 0, every desk that lost a race was told which lines in Turkish, and every gap
// in the receipt numbers is a number some desk logged as unused (or a deleted voucher's).

#include "collection_save_fixture.h"
#include "collections/collection_deletion.h"
#include "collections/collection_deposits.h"
#include "office/schema.h"
#include "support/ledger_findings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace {

using namespace collections;
using namespace save_fixture;

constexpr int kDesks = 8;
constexpr int kRounds = 50;
constexpr int kLines = 40;

// The deposit the desks spend among them: 1500.00 put on deposit before they start.
const char* const kDeposit = "1500";

const QString kDeskVariable = QStringLiteral("ZERPA_COLLECTION_DESK");
const QString kFileVariable = QStringLiteral("ZERPA_COLLECTION_DESK_FILE");

// The open lines of taxpayer 1 as a desk's offer reads them.
QList<PickedRow> openLines(db::Connection& c)
{
    QList<PickedRow> rows;
    auto q = c.prepare("SELECT HARNO FROM THKTHS WHERE TUR='2' AND TEKSICNO=101 AND MUKNO=1 AND COALESCE(THSFISNO,0)=0");
    q.exec();
    QList<qint64> numbers;
    while (q.next()) numbers << q.value(0).toLongLong();
    for (qint64 HARNO : numbers) rows << pickedLine(c, HARNO);
    return rows;
}

// One desk's rounds; returns a line of counts, or throws on anything a desk must never see.
QString runDesk(db::Connection& c, int desk)
{
    shell::GlobalSettings settings;
    settings.ETANIM.IZL = "E";
    settings.ETANIM.MAKDUR = "E";
    QRandomGenerator random(quint32(1000 + desk));
    int saved = 0, refused = 0, failed = 0, changed = 0, deleted = 0, cancelled = 0, short_ = 0, unused = 0;
    const QDateTime now(QDate(2024, 4, 10), QTime(10, 0));
    // A receipt number drawn for a save that failed: the screen keeps it for its next save and
    // logs it as unused when it closes without one.
    qint64 held = 0;
    const auto closeScreen = [&] {
        if (held > 0) {
            logUnusedReceiptNumber(c, settings, held, 1, now);
            ++unused;
        }
        held = 0;
    };
    for (int round = 0; round < kRounds; ++round) {
        // Now and then the cashier closes the screen and opens a new one.
        if (round % 7 == 6) closeScreen();
        QList<PickedRow> offer = openLines(c);
        // Overlapping picks: a few of the first open lines, which every desk sees too.
        QList<PickedRow> picked;
        const int want = 1 + int(random.bounded(4));
        for (int i = 0; i < offer.size() && picked.size() < want; ++i)
            if (random.bounded(3) != 0) {
                offer[i].GEC = Money::fromUnits(qint64(random.bounded(500)) * 100);
                picked << offer[i];
            }
        if (!picked.isEmpty()) {
            // A held receipt number goes on a receipt voucher; otherwise any type, and now and
            // then a bank voucher paid from the deposit as the dialog read it.
            const int payment = held > 0 ? QList<int>{0, 3}[int(random.bounded(2))]
                                         : QList<int>{0, 1, 2, 3}[int(random.bounded(4))];
            CollectionDraft draft = draftOf(picked, payment, held > 0 ? QString::number(held) : QString());
            if (payment == 1 && random.bounded(2) == 0) draft.deposit = previousDeposits(c, 1);
            const SaveResult r = KAYITISLEMI(c, settings, draft, now);
            if (r.saved()) {
                ++saved;
                held = 0;
            } else if (r.outcome == SaveOutcome::LinesNotOpen) {
                ++refused;
                // The loser is told which lines, by name, in the system's words.
                if (r.lines.isEmpty() || !saveMessage(r).startsWith(kSaveFailedMessage + " ") ||
                    !saveMessage(r).contains(r.lines.first()) || !r.lines.first().contains('/'))
                    throw std::runtime_error("a lost race without its lines: " + saveMessage(r).toStdString());
            } else if (r.outcome == SaveOutcome::DepositShort || r.outcome == SaveOutcome::DepositTooSmall) {
                ++short_;
            } else if (r.outcome == SaveOutcome::Failed) {
                ++failed;
            } else {
                throw std::runtime_error("unexpected save outcome: " + saveMessage(r).toStdString());
            }
            if (!r.saved() && r.numberDrawn) held = r.number;
            // Now and then the desk drops a line of its own voucher again, keeping its payment
            // type and number (a bank voucher's document number typed as a receipt number could
            // lie ahead of the receipt numbers drawn, and a later new save would meet it).
            if (r.saved() && picked.size() > 1 && random.bounded(4) == 0) {
                QList<PickedRow> kept = picked;
                kept.removeLast();
                const SaveResult change = KAYITISLEMI(c, settings,
                                                      draftOf(kept, payment, QString::number(r.number), r.THSFISNO),
                                                      QDateTime(QDate(2024, 4, 10), QTime(10, 5)));
                if (change.saved()) ++changed;
                else if (change.outcome != SaveOutcome::Failed && change.outcome != SaveOutcome::LinesNotOpen &&
                         change.outcome != SaveOutcome::VoucherGone && change.outcome != SaveOutcome::ReceiptNumberUsed &&
                         change.outcome != SaveOutcome::DocumentNumberUsed)
                    throw std::runtime_error("unexpected change outcome: " + saveMessage(change).toStdString());
            }
        }
        // Every fourth round a desk deletes or cancels some voucher, maybe another desk's.
        if (round % 4 == 3) {
            auto q = c.prepare("SELECT THSFISNO, TEKSICNO, MUKNO, THSTUR FROM TAHSIL WHERE TUR='2' AND THSTUR='N'");
            q.exec();
            QList<UndoRequest> candidates;
            while (q.next()) {
                UndoRequest u;
                u.THSFISNO = q.value(0).toLongLong();
                u.TEKSICNO = q.value(1).toLongLong();
                u.MUKNO = q.value(2).toLongLong();
                u.THSTUR = q.value(3).toString();
                candidates << u;
            }
            if (!candidates.isEmpty()) {
                const UndoRequest u = candidates[int(random.bounded(quint32(candidates.size())))];
                shell::ScriptedMessages m;
                m.answer(true);
                if (random.bounded(2) == 0) {
                    if (deleteCollection(c, settings, u, QDateTime(QDate(2024, 4, 10), QTime(11, 0))).outcome ==
                        UndoOutcome::Done)
                        ++deleted;
                } else if (cancelReceipt(c, settings, u, QDateTime(QDate(2024, 4, 10), QTime(11, 0))) ==
                           UndoOutcome::Done) {
                    ++cancelled;
                }
            }
        }
    }
    closeScreen();
    return QString("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(saved)
        .arg(refused)
        .arg(failed)
        .arg(changed)
        .arg(deleted)
        .arg(cancelled)
        .arg(short_)
        .arg(unused);
}

// A desk: runs only inside a process the test below started.
TEST(EightDesks, Desk)
{
    if (!qEnvironmentVariableIsSet(kDeskVariable.toLatin1())) GTEST_SKIP() << "run by EightDesks.Overlapping";
    ensureQApplication();
    const auto server = testing_support::testServer();
    db::Connection c(server.params(qEnvironmentVariable(kFileVariable.toLatin1())));
    c.open();
    const QString counts = runDesk(c, qEnvironmentVariableIntValue(kDeskVariable.toLatin1()));
    std::printf("DESK %s\n", counts.toLatin1().constData());
    c.close();
}

TEST(EightDesks, OverlappingPicksDeletesAndCancelsNeverPayALineTwice)
{
    if (qEnvironmentVariableIsSet(kDeskVariable.toLatin1())) GTEST_SKIP();
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    ensureQApplication();
    const QString file = QString("desks%1.fdb").arg(QCoreApplication::applicationPid());
    const db::ConnectionParams params = server.params(file);
    QFile::remove(params.database);
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    ledger_fixture::addReferenceRows(c);
    QList<Line> lines;
    for (int i = 0; i < kLines; ++i) {
        Line l{5001 + i, 10.0 + i};
        l.DONEM = 1 + i % 2;
        l.YIL = QString::number(2020 + i / 10);
        lines << l;
    }
    collection_fixture::addVoucher(c, 3001, "A", lines);
    c.exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TARIH, BELGENO, ISTUR, GONTUR, ILGNO, TUTAR) VALUES "
           "('2', 101, 1, 1, '2024-01-01', 5, 'E', 'B', 1, :T)",
           {{"T", Money::parse(kDeposit)->toVariant()}});
    c.exec(c.dialect().setGeneratorStatement("EMKAYNO", 10));
    const QStringList before = untouchable(c);

    QList<QProcess*> desks;
    for (int d = 0; d < kDesks; ++d) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kDeskVariable, QString::number(d));
        env.insert(kFileVariable, file);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=EightDesks.Desk"});
        desks << p;
    }
    int saved = 0, refused = 0, failed = 0, deleted = 0, cancelled = 0, unused = 0;
    for (QProcess* p : desks) {
        ASSERT_TRUE(p->waitForFinished(480000));
        const QString out = QString::fromUtf8(p->readAll());
        // What the desk must never see comes first: the whole output, engine logs and all, after.
        QStringList why;
        for (const QString& line : out.split('\n'))
            if (line.contains("exception") || line.contains("Failure") || line.contains("unexpected")) why << line;
        EXPECT_EQ(p->exitCode(), 0) << why.join('\n').toStdString() << "\n" << out.toStdString();
        for (const QString& line : out.split('\n'))
            if (line.startsWith("DESK ")) {
                const QStringList n = line.mid(5).split(' ');
                saved += n.value(0).toInt();
                refused += n.value(1).toInt();
                failed += n.value(2).toInt();
                deleted += n.value(4).toInt();
                cancelled += n.value(5).toInt();
                unused += n.value(7).toInt();
            }
        delete p;
    }
    EXPECT_GT(saved, 0);
    EXPECT_GT(deleted + cancelled, 0);
    EXPECT_EQ(collectionProblems(c, before).join("; ").toStdString(), "");
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM (SELECT MAKNO FROM TAHSIL WHERE MAKNO>0 GROUP BY MAKNO HAVING COUNT(*)>1)")
                  .toInt(),
              0);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM (SELECT ODTUR, BELGENO FROM TAHSIL WHERE BELGENO>0 GROUP BY ODTUR, BELGENO"
                       " HAVING COUNT(*)>1)")
                  .toInt(),
              0);
    // Every saved, changed, deleted or cancelled voucher left its audit row.
    EXPECT_GE(c.scalar("SELECT COUNT(*) FROM IZLEM").toInt(), saved + deleted + cancelled);
    // A cancelled voucher's lines were logged and freed.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM TAHSIL WHERE THSTUR='İ' AND TUTAR<>0").toInt(), 0);
    // A race lost on the line marks is a refusal naming the lines, never a bare failure.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(failed, 0);
    // The deposit was spent at most once: its balance never below 0, and every use of it is a
    // voucher's total.
    EXPECT_GE(previousDeposits(c, 1), Money());
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM EMANET E WHERE E.ISTUR='K' AND NOT EXISTS (SELECT 1 FROM TAHSIL T"
                       " WHERE T.TUR='2' AND T.THSFISNO=E.ILGNO AND T.THSTUR='N' AND ABS(T.TUTAR-E.TUTAR)<0.00005)")
                  .toInt(),
              0);
    // Every receipt number drawn is on a voucher, or its gap is explained in the audit log: a
    // number logged as unused (carried by no voucher) or a deleted voucher's.
    const qint64 drawn = c.scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
    QSet<qint64> onVouchers, logged, deletedNumbers;
    {
        auto q = c.prepare("SELECT MAKNO FROM TAHSIL WHERE MAKNO>0");
        q.exec();
        while (q.next()) onVouchers.insert(q.value(0).toLongLong());
        auto u = c.prepare("SELECT KAYNO2, ACIK FROM IZLEM WHERE BOLUM='TAHSİLAT' AND TUR='S'");
        u.exec();
        static const QRegularExpression makNo(QStringLiteral("MakNo:(\\d+)"));
        while (u.next()) {
            const QString text = u.value(1).toString();
            if (text.startsWith("KULLANILMAYAN MAKBUZ NO ")) logged.insert(u.value(0).toLongLong());
            else if (const auto m = makNo.match(text); m.hasMatch()) deletedNumbers.insert(m.captured(1).toLongLong());
        }
    }
    EXPECT_EQ(logged.size(), unused);
    for (qint64 n : logged) EXPECT_FALSE(onVouchers.contains(n)) << "logged unused but on a voucher: " << n;
    for (qint64 n = 1; n <= drawn; ++n) {
        if (onVouchers.contains(n)) continue;
        EXPECT_TRUE(logged.contains(n) || deletedNumbers.contains(n)) << "receipt number without a trace: " << n;
    }
    // The ledger's own check finds nothing.
    EXPECT_EQ(testing_support::ledgerFindings(c).join('\n').toStdString(), "");
    std::printf("saved %d, refused %d, deleted %d, cancelled %d, unused numbers %d\n", saved, refused, deleted,
                cancelled, unused);
    c.close();
    QFile::remove(params.database);
}

} // namespace
