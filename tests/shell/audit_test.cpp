// The audit record: its row, the switch IZL, and that it lives and dies with the unit of work it
// records.

#include "platform/db/connection.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using shell::GlobalSettings;

// A fixed moment handed to IZLKAYIT as an argument, so the TARIH and SAAT columns can be compared
// exactly instead of against the running clock.
const QDateTime kAt(QDate(2024, 3, 20), QTime(14, 35, 12));

// Gives UTF-8 text, so a failed comparison prints readable Turkish letters. A null QString and an
// empty one both become "", so a check for SQL NULL has to be made on the value itself.
std::string str(const QString& s)
{
    return s.toStdString();
}

// IZL defaults to "E", the one value among those tried here that makes IZLKAYIT write. The tests
// that need a user on the row add UDUR and a login on top of this.
GlobalSettings auditing(const char* IZL = "E")
{
    GlobalSettings gs;
    gs.ETANIM.IZL = IZL;
    return gs;
}

// The fields are positional: they reach the row as ACIK, BOLUM, TUR, KAYNO1 and KAYNO2, in that
// order. Reordering them here breaks the column checks in the first test.
const shell::AuditRecord kRecord{"Mük No:15 Fiş No:2001 Tutar:150.00", "TAHAKKUK", "Y", 15, 2001};

int auditRows(db::Connection& c)
{
    return c.scalar("SELECT COUNT(*) FROM IZLEM").toInt();
}

} // namespace

TEST(Audit, TheRowCarriesTheRecordTheUserAndTheMoment)
{
    auto c = testing_support::openFreshDatabase();
    GlobalSettings gs = auditing();
    // The user columns need both UDUR "1" and a completed login. The 2 given to completeLogin is
    // what PRG is expected to hold further down, and "ayse" is what USR holds.
    gs.ETANIM.UDUR = "1";
    gs.LoggedInUserName = "Ayşe Kaya";
    gs.completeLogin(*c, 2, "ayse");
    gs.registry.USR = "someone else";   // the last login name kept for the dialog is not the user

    db::Transaction unit(*c);
    shell::IZLKAYIT(*c, kAt, gs, kRecord);
    unit.commit();

    auto q = c->prepare("SELECT PRG, TARIH, SAAT, USR, ADSOY, ACIK, BOLUM, TUR, KAYNO1, KAYNO2, ILGILI, DEG, ILGNO"
                        " FROM IZLEM");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(str(q.value("PRG").toString()), "2");
    EXPECT_EQ(q.value("TARIH").toDate(), QDate(2024, 3, 20));
    EXPECT_EQ(q.value("SAAT").toTime().toString("HH:mm:ss"), "14:35:12");
    EXPECT_EQ(str(q.value("USR").toString()), "ayse");
    EXPECT_EQ(str(q.value("ADSOY").toString()), "Ayşe Kaya");
    EXPECT_EQ(str(q.value("ACIK").toString()), "Mük No:15 Fiş No:2001 Tutar:150.00");
    EXPECT_EQ(str(q.value("BOLUM").toString()), "TAHAKKUK");
    EXPECT_EQ(str(q.value("TUR").toString()), "Y");
    EXPECT_EQ(q.value("KAYNO1").toInt(), 15);
    EXPECT_EQ(q.value("KAYNO2").toInt(), 2001);
    // These three columns have no counterpart in the record and must stay NULL, not become empty
    // text.
    EXPECT_TRUE(q.value("ILGILI").isNull());
    EXPECT_TRUE(q.value("DEG").isNull());
    EXPECT_TRUE(q.value("ILGNO").isNull());
    EXPECT_FALSE(q.next());
}

// Runs the three combinations in which UDUR "1" and a login do not come together. The row is still
// written each time; only USR and ADSOY are left empty.
TEST(Audit, WithoutALoginTheUserColumnsAreEmpty)
{
    struct Case {
        const char* UDUR;
        bool login;
    };
    for (const Case k : {Case{"0", false}, Case{"0", true}, Case{"1", false}}) {
        auto c = testing_support::openFreshDatabase();
        GlobalSettings gs = auditing();
        gs.ETANIM.UDUR = k.UDUR;
        // A decoy: if IZLKAYIT fell back on the remembered login name, USR would read ZEMO instead
        // of empty.
        gs.registry.USR = "ZEMO";
        if (k.login) {
            gs.LoggedInUserName = "Ayşe Kaya";
            gs.completeLogin(*c, 2, "ayse");
        }
        shell::IZLKAYIT(*c, kAt, gs, kRecord);
        auto q = c->prepare("SELECT USR, ADSOY FROM IZLEM");
        q.exec();
        ASSERT_TRUE(q.next());
        // Checked apart from the text, because toString() on a NULL also gives "" and the next
        // comparison could not tell the two apart.
        EXPECT_FALSE(q.value("USR").isNull()) << "UDUR " << k.UDUR;
        EXPECT_EQ(str(q.value("USR").toString()), "") << "UDUR " << k.UDUR;
        EXPECT_EQ(str(q.value("ADSOY").toString()), "") << "UDUR " << k.UDUR;
    }
}

// The limits are 150 characters for ACIK and 10 for BOLUM: "MÜKELLEF KAYIT" has 14 and is kept as
// "MÜKELLEF K", while "BİNA KAYIT" has exactly 10 and stays whole.
TEST(Audit, DescriptionAndSectionAreCutInCharacters)
{
    struct Case {
        QString ACIK;
        QString BOLUM;
        QString expectedACIK;
        QString expectedBOLUM;
    };
    // Twelve letters repeated 13 times make 156, trimmed to 150. Each takes two bytes in UTF-8, so
    // a cut that counted bytes would keep too little of the text and fail this case.
    const QString turkish150 = QString("ÇĞİÖŞÜçğıöşü").repeated(13).left(150);
    const Case cases[] = {
        {"kısa", "BİNA KAYIT", "kısa", "BİNA KAYIT"},
        {QString("x").repeated(151), "MÜKELLEF KAYIT", QString("x").repeated(150), "MÜKELLEF K"},
        {turkish150 + "ĞĞĞ", "İĞİĞİĞİĞİĞİĞ", turkish150, "İĞİĞİĞİĞİĞ"},
        {"", "", "", ""},
    };
    for (const Case& k : cases) {
        auto c = testing_support::openFreshDatabase();
        GlobalSettings gs = auditing();
        shell::AuditRecord record = kRecord;
        record.ACIK = k.ACIK;
        record.BOLUM = k.BOLUM;
        shell::IZLKAYIT(*c, kAt, gs, record);
        auto q = c->prepare("SELECT ACIK, BOLUM FROM IZLEM");
        q.exec();
        ASSERT_TRUE(q.next()) << str(k.BOLUM);
        EXPECT_EQ(str(q.value("ACIK").toString()), str(k.expectedACIK));
        EXPECT_EQ(str(q.value("BOLUM").toString()), str(k.expectedBOLUM));
    }
}

TEST(Audit, WithIzlOtherThanEItWritesNothing)
{
    // The match with "E" is exact: lower case, empty and other values all switch the record off.
    for (const char* izl : {"H", "", "e", "1"}) {
        auto c = testing_support::openFreshDatabase();
        GlobalSettings gs = auditing(izl);
        db::Transaction unit(*c);
        c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('iş', 2022, 2025)");
        shell::IZLKAYIT(*c, kAt, gs, kRecord);
        unit.commit();
        EXPECT_EQ(auditRows(*c), 0) << "IZL '" << izl << "'";
        // Switching the record off must not disturb the work around it, so the VERDON row is still
        // committed.
        EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM VERDON").toInt(), 1);
    }
}

// The three parts share one database, so the counts carry over: the single row committed in the
// first part must still be the only one after the other two.
TEST(Audit, TheRecordBelongsToItsUnitOfWork)
{
    auto c = testing_support::openFreshDatabase();
    GlobalSettings gs = auditing();

    // Committed together.
    {
        db::Transaction unit(*c);
        c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('kalır', 2022, 2025)");
        shell::IZLKAYIT(*c, kAt, gs, kRecord);
        unit.commit();
    }
    EXPECT_EQ(auditRows(*c), 1);

    // A unit rolled back after its record leaves no record.
    {
        // No commit follows, so the unit is rolled back when it goes out of scope at the closing
        // brace, taking the record with it.
        db::Transaction unit(*c);
        c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('gider', 2026, 2029)");
        shell::IZLKAYIT(*c, kAt, gs, kRecord);
    }
    EXPECT_EQ(auditRows(*c), 1);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM VERDON").toInt(), 1);

    // A record that cannot be written fails the unit: neither the work nor the record stays,
    // and the user is told.
    c->exec("ALTER TABLE IZLEM ADD CONSTRAINT CK_IZLEM_TEST CHECK (BOLUM <> 'BOZUK')");
    // This BOLUM breaks the check constraint just added, so the VERDON insert succeeds first and
    // the record after it fails.
    shell::AuditRecord broken = kRecord;
    broken.BOLUM = "BOZUK";
    // Has to exist before runGuarded is called, since it collects the error message that the guard
    // shows.
    shell::ScriptedMessages messages;
    // The failure leaves the lambda before commit is reached, so unwinding destroys the unit and
    // undoes the VERDON insert. runGuarded then reports the error and returns false rather than
    // letting the exception through.
    const bool ran = shell::runGuarded(
        [&] {
            db::Transaction unit(*c);
            c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('yazılmaz', 2030, 2033)");
            shell::IZLKAYIT(*c, kAt, gs, broken);
            unit.commit();
        },
        c.get());
    EXPECT_FALSE(ran);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, shell::ScriptedMessages::Shown::Error);
    EXPECT_TRUE(messages.last().startsWith("BİR HATA OLUŞTU:")) << str(messages.last());
    EXPECT_EQ(auditRows(*c), 1);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM VERDON").toInt(), 1);
    // The connection must come back with no transaction left open, or later work on it would join
    // a dead unit.
    EXPECT_FALSE(c->inTransaction());
}

TEST(Audit, OutsideAUnitTheRecordIsWrittenOnItsOwn)
{
    auto c = testing_support::openFreshDatabase();
    GlobalSettings gs = auditing();
    shell::IZLKAYIT(*c, kAt, gs, kRecord);
    EXPECT_FALSE(c->inTransaction());
    // Seen from a second connection: it was committed.
    auto other = testing_support::openDatabase(c->params().database);
    // Counting through the first connection would prove nothing, as a connection sees its own
    // uncommitted rows.
    EXPECT_EQ(auditRows(*other), 1);
}
