// The clerk who loses a race while deleting a collection voucher or cancelling its receipt, on
// one server database (the private Firebird server on loopback) with another desk: the refusal
// says why on a line of its own under the office's message (the voucher is held by the other
// desk: wait and try again; the voucher is gone: the other desk deleted it), nothing is changed,
// and once the other desk let go the same command goes through.

#include "collection_save_fixture.h"
#include "collections/collection_deletion.h"
#include "platform/db/failures.h"
#include "office/schema.h"
#include "shell/scripted_messages.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using namespace collections;
using namespace save_fixture;

class UndoRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        ensureQApplication();
        settings.ETANIM.IZL = "E";
        settings.ETANIM.MAKDUR = "E";
        timeoutBefore = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(1);
    }
    void TearDown() override
    {
        drop();
        db::setLockTimeoutSeconds(timeoutBefore);
    }
    // A fresh server database: one voucher of taxpayer 1 with two lines, both paid by voucher
    // `paid` (its number).
    void make()
    {
        drop();
        static int made = 0;
        params = testing_support::testServer().params(
            QString("undorace%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(++made));
        QFile::remove(params.database);
        shell::createWorkingYearDatabase(params);
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        ledger_fixture::addReferenceRows(*a);
        collection_fixture::addVoucher(*a, 3001, "A", {{5001, 100}, {5002, 200}});
        const SaveResult r =
            KAYITISLEMI(*a, settings, draftOf({pickedLine(*a, 5001), pickedLine(*a, 5002)}), collection_fixture::kNow);
        ASSERT_EQ(r.outcome, SaveOutcome::Saved);
        paid = r.THSFISNO;
    }
    void drop()
    {
        if (!a) return;
        a->close();
        b->close();
        a.reset();
        b.reset();
        QFile::remove(params.database);
    }
    UndoRequest request()
    {
        auto q = a->prepare("SELECT TEKSICNO, MUKNO, MAKNO, TARIH, TUTAR, VEZ, THSTUR FROM TAHSIL WHERE TUR='2' AND"
                            " THSFISNO=:F");
        q.bind("F", paid).exec();
        UndoRequest r;
        r.THSFISNO = paid;
        EXPECT_TRUE(q.next());
        r.TEKSICNO = q.value(0).toLongLong();
        r.MUKNO = q.value(1).toLongLong();
        r.MAKNO = q.value(2).toLongLong();
        r.TARIH = q.value(3).toDate();
        r.TUTAR = Money::fromVariant(q.value(4));
        r.VEZ = q.value(5).toString();
        r.THSTUR = q.value(6).toString();
        return r;
    }
    // What the undo changes: the voucher, the lines' marks, the cancellation log, the audit.
    QString state()
    {
        QStringList rows;
        for (const char* sql : {"SELECT THSTUR||'/'||TUTAR FROM TAHSIL WHERE TUR='2' ORDER BY THSFISNO",
                                "SELECT HARNO||'/'||THSFISNO FROM THKTHS ORDER BY HARNO",
                                "SELECT COUNT(*) FROM IPTAL", "SELECT COUNT(*) FROM IZLEM"}) {
            auto q = a->prepare(QString::fromLatin1(sql));
            q.exec();
            while (q.next()) rows << q.value(0).toString();
        }
        return rows.join(',');
    }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
    qint64 paid = 0;
    int timeoutBefore = 0;
};

enum class Undo { Delete, Cancel };

} // namespace

TEST_F(UndoRace, TheLoserIsToldWhyOnALineOfItsOwnAndChangesNothing)
{
    const QString held1 = db::failureText(db::Failure::LockConflict);
    const QString held2 = db::failureText(db::Failure::UpdateConflict);
    struct Case {
        const char* name;
        Undo undo;
        bool otherDeskDeletes;   // else the other desk holds the voucher in a unit of its own
    };
    const Case cases[] = {
        {"a deletion against a held voucher", Undo::Delete, false},
        {"a cancellation against a held voucher", Undo::Cancel, false},
        {"a deletion of a voucher deleted meanwhile", Undo::Delete, true},
        {"a cancellation of a voucher deleted meanwhile", Undo::Cancel, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        make();
        const UndoRequest asListed = request();
        const auto run = [&] {
            messages.answer(true);
            return k.undo == Undo::Delete
                       ? deleteCollection(*a, settings, asListed, collection_fixture::kNow).outcome
                       : cancelReceipt(*a, settings, asListed, collection_fixture::kNow);
        };
        std::unique_ptr<db::Transaction> otherUnit;
        if (k.otherDeskDeletes) {
            messages.answer(true);
            ASSERT_EQ(deleteCollection(*b, settings, asListed, collection_fixture::kNow).outcome, UndoOutcome::Done);
            messages.clear();
        } else {
            otherUnit = std::make_unique<db::Transaction>(*b);
            b->exec("UPDATE TAHSIL SET ACIK=ACIK WHERE TUR='2' AND THSFISNO=:F", {{"F", paid}});
        }
        const QString before = state();

        EXPECT_EQ(run(), UndoOutcome::Failed);
        const QStringList said = messages.last().split('\n');
        ASSERT_GE(said.size(), 2) << messages.texts().join('|').toStdString();
        EXPECT_EQ(said.first(), kUndoFailedMessage);
        const QString why = said.mid(1).join('\n');
        if (k.otherDeskDeletes)
            EXPECT_EQ(why, kVoucherGoneReason);
        else
            EXPECT_TRUE(why == held1 || why == held2) << why.toStdString();
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(a->inTransaction());
        messages.clear();

        if (!otherUnit) continue;
        // The other desk lets go: the same command goes through.
        otherUnit.reset();
        EXPECT_EQ(run(), UndoOutcome::Done);
        // Its question and nothing else.
        EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join('|').toStdString();
        messages.clear();
    }
}
