// Two desks on one server database: the writers that add rows under a taxpayer and his person (a
// manual accrual voucher, a collection that puts money on deposit, a new property) raced against the registry's
// delete of the taxpayer, his new number and his person's new registry number, in both orders:
// one desk's work is held inside its unit while the other desk runs. Whichever comes second
// waits for the row the first holds and is refused, saying why, with nothing written; no row is
// ever left under a number nobody has.

#include "accruals/voucher_entry.h"
#include "collections/collection_codes.h"
#include "collections/collection_save.h"
#include "collections/collection_voucher.h"
#include "platform/db/failures.h"
#include "property/property_record.h"
#include "registry/held_taxpayer.h"
#include "registry/renumbering.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"
#include "support/parent_rows.h"
#include "support/two_desks.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using testing_support::DeskWork;

const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

// The numbers of one round: person P with taxpayer T; a taxpayer number and a registry number
// nobody has.
struct Round {
    qint64 base;
    qint64 P() const { return base + 1; }
    qint64 T() const { return base + 1; }
    qint64 freeTaxpayerNo() const { return base + 9; }
    qint64 freeRegistryNo() const { return base + 8; }
    qint64 line() const { return base + 1; }
};

void addRound(db::Connection& c, const Round& r, bool withOpenLine)
{
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', 'SOYAD')", {{"T", r.P()}});
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", r.T()}, {"T", r.P()}});
    if (!withOpenLine) return;
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR) VALUES ('2', :F, :T, :M, '2024-01-10', 10)",
           {{"F", r.line()}, {"T", r.P()}, {"M", r.T()}});
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO)"
           " VALUES ('2', :F, :H, :T, :M, '01', '2024', 1, '2024-05-31', 10, 0, 0)",
           {{"F", r.line()}, {"H", r.line()}, {"T", r.P()}, {"M", r.T()}});
}

// What a writer did: saved, or refused with the text its window shows.
struct Written {
    bool saved = false;
    QString message;
};

Written manualVoucher(db::Connection& c, const Round& r, const shell::GlobalSettings& s)
{
    accruals::VoucherDraft d;
    d.isNew = true;
    d.header.THKFISNO = r.base + 5;
    d.header.TEKSICNO = r.P();
    d.header.MUKNO = r.T();
    d.header.TARIH = kAt.date();
    d.header.THSDUR = QStringLiteral("T");
    d.header.DUZ = QStringLiteral("MEMUR");
    d.header.ACIK = QStringLiteral("ELLE TAHAKKUK");
    ledger::LedgerLine l;
    l.YHKOD = QStringLiteral("01");
    l.YIL = QStringLiteral("2024");
    l.DONEM = 1;
    l.VTAR = QDate(2024, 5, 31);
    l.TUTAR = *Money::parse("25");
    d.lines << l;
    const accruals::SaveResult result = accruals::saveVoucher(c, d, {}, s, kAt);
    return {result.outcome == accruals::SaveOutcome::Saved, accruals::saveMessage(result)};
}

// The taxpayer's open line paid wholly from what the cashier puts on deposit now.
Written collectionWithDeposit(db::Connection& c, const Round& r, const shell::GlobalSettings& s)
{
    collections::PickedRow row;
    row.KAYNO = 1;
    row.HARNO = r.line();
    row.THKFISNO = r.line();
    row.VTAR = QDate(2024, 5, 31);
    row.YIL = QStringLiteral("2024");
    row.DONEM = 1;
    row.YHKOD = QStringLiteral("01");
    row.TUTAR = *Money::parse("10");
    collections::CollectionDraft d;
    d.isNew = true;
    d.MUKNO = r.T();
    d.TEKSICNO = r.P();
    d.TARIH = kAt.date();
    d.dateText = QStringLiteral("05/03/2024");
    d.ACIK = QStringLiteral("EMLAK TAHSİLATI");
    d.DUZ = QStringLiteral("VEZNEDAR");
    d.VEZNO = 3;
    d.SERI = QStringLiteral("A");
    // A bank voucher: a type the deposit may pay (a receipt's cash or card takes no deposit).
    d.paymentIndex = 1;
    d.ODTUR = collections::paymentTypeLetter(1);
    d.numberText = QString::number(r.base + 7);
    d.deposit = *Money::parse("10");
    d.depositSent = *Money::parse("10");
    d.depositText = QStringLiteral("EMANETTEN");
    d.picked << row;
    const collections::SaveResult result = collections::KAYITISLEMI(c, s, d, kAt);
    return {result.saved(), result.saved() ? QString() : collections::saveMessage(result)};
}

// A new building of the taxpayer saved at the property editor's F5. A property names no person:
// the save holds the taxpayer by his number.
Written newProperty(db::Connection& c, const Round& r, const shell::GlobalSettings& s)
{
    property::PropertyRow row =
        property::newPropertyRow(PropertyKind::Building, r.T(), c.nextGeneratorValue(QStringLiteral("EMHARNO")), kAt.date());
    row.set("MKOD", 1);
    row.set("CKOD", 10);
    row.set("YUZOLC", 200.0);
    row.set("ITUR", 1);
    row.set("ISINIF", 1);
    row.set("KULSEK", 1);
    row.set("BYUZ", 90.0);
    try {
        const property::PropertySaved saved = property::saveProperty(c, row, true, s, kAt);
        if (saved.problem == property::PropertyProblem::None) return {true, {}};
        return {false, property::propertyProblemMessage(saved.problem, PropertyKind::Building)};
    } catch (const db::DbError& e) {
        return {false, db::withReason(QString(), e)};
    }
}

struct Writer {
    const char* name;
    bool withOpenLine;   // the writer works on an open line of the taxpayer
    std::function<Written(db::Connection&, const Round&, const shell::GlobalSettings&)> write;
    // What the writer says instead when the change met first is on the lines it marks: the
    // collection names the line another desk has changed, as for a line paid elsewhere.
    QString lineRefusal = {};
};

struct Change {
    const char* name;
    bool refusedByHistory;   // a taxpayer with an open line is refused by it whatever the race
    std::function<bool(db::Connection&, const Round&, const shell::GlobalSettings&)> run;
};

// The window's own message with why under it: the database's sentence of a lost race, or the
// sentence of a taxpayer found gone.
bool saysWhy(const QString& message)
{
    for (db::Failure f : {db::Failure::LockConflict, db::Failure::UpdateConflict})
        if (message.contains(db::failureSentences(f).value(0))) return true;
    return message.contains(registry::kTaxpayerGoneMessage);
}

class WritersHoldTheTaxpayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desks.open(QStringLiteral("writers"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        settings.ETANIM.IZL = "E";
        // The account the vouchers' lines are written under: the save refuses a code no account has.
        desks.a().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 'E')");
        // The street, construction and usage a new building names.
        desks.a().exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', 1, 'MERKEZ', 'M')");
        desks.a().exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 10, 1, 'ATATÜRK CADDESİ', 100)");
        desks.a().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'BETONARME KARKAS')");
        desks.a().exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (1, 'LÜKS')");
        desks.a().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (1, 'MESKEN', 'H')");
    }
    db::Connection& a() { return desks.a(); }
    db::Connection& b() { return desks.b(); }

    testing_support::TwoDesks desks;
    shell::GlobalSettings settings;
};

TEST_F(WritersHoldTheTaxpayer, TheSecondDeskWaitsAndIsRefusedAndNoRowLosesItsTaxpayer)
{
    const Writer writers[] = {
        {"a manual accrual voucher", false, manualVoucher},
        {"a collection paid from a deposit", true, collectionWithDeposit,
         collections::kSaveFailedMessage + QStringLiteral(" 2024/1 01")},
        {"a new property", false, newProperty},
    };
    const Change changes[] = {
        {"the taxpayer's delete", true,
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::deleteTaxpayer(c, r.T(), r.P(), s, kAt).deleted;
         }},
        {"the taxpayer's new number", false,
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(c, r.T(), r.P(), r.freeTaxpayerNo(), s, kAt) ==
                    registry::RenumberProblem::None;
         }},
        {"the person's new registry number", false,
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::changeRegistryNo(c, r.P(), r.freeRegistryNo(), s, kAt) == registry::RenumberProblem::None;
         }},
    };
    qint64 base = 0;
    int races = 0;
    for (const Writer& w : writers) {
        for (const Change& k : changes) {
            if (w.withOpenLine && k.refusedByHistory) continue;
            for (const bool writeFirst : {true, false}) {
                SCOPED_TRACE(std::string(w.name) + " against " + k.name +
                             (writeFirst ? ", the writer held first" : ", the change held first"));
                ++races;
                const Round r{base += 100};
                addRound(a(), r, w.withOpenLine);
                const QStringList orphansBefore = testing_support::rowsWithoutParent(b());
                Written written;
                const DeskWork write = [&](db::Connection& c) {
                    written = w.write(c, r, settings);
                    return written.saved;
                };
                const DeskWork change = [&](db::Connection& c) { return k.run(c, r, settings); };
                const testing_support::RaceOutcome o = writeFirst ? testing_support::race(a(), write, b(), change)
                                                                  : testing_support::race(a(), change, b(), write);
                EXPECT_TRUE(o.heldDone) << written.message.toStdString();
                EXPECT_FALSE(o.otherDone);
                if (writeFirst) {
                    EXPECT_TRUE(o.otherRefusedByTheDatabase()) << o.otherMessage.toStdString();
                } else {
                    // The writer's window shows its own message and why under it.
                    EXPECT_TRUE(saysWhy(written.message) ||
                                (!w.lineRefusal.isEmpty() && written.message == w.lineRefusal))
                        << written.message.toStdString();
                }
                // No row of this round lost its taxpayer or person.
                QStringList orphans = testing_support::rowsWithoutParent(b());
                for (const QString& before : orphansBefore) orphans.removeAll(before);
                EXPECT_EQ(orphans.join("; ").toStdString(), "");
            }
        }
    }
    EXPECT_EQ(races, 16);
}

} // namespace
