// Two desks on one server database, each operation of the registry raced against the delete or
// renumbering of the row it attaches rows to, in both orders: one desk's work is held inside its
// unit while the other desk runs. Whichever comes second meets the row the first holds and is
// refused by the database with nothing written, and no row is ever left under a taxpayer or a
// person that is gone.

#include "registry/registry_lists.h"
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

// The numbers of one round: persons P1 (taxpayer S with a property and a property-tax voucher
// and line), P2 (taxpayer T, no history) and P3 (no taxpayer).
struct Round {
    qint64 base;
    qint64 P1() const { return base + 1; }
    qint64 P2() const { return base + 2; }
    qint64 P3() const { return base + 3; }
    qint64 S() const { return base + 1; }
    qint64 T() const { return base + 2; }
    qint64 unused() const { return base + 9; }
};

void addRound(db::Connection& c, const Round& r)
{
    for (qint64 person : {r.P1(), r.P2(), r.P3()})
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', 'SOYAD')", {{"T", person}});
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", r.S()}, {"T", r.P1()}});
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", r.T()}, {"T", r.P2()}});
    c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, YUZOLC)"
           " VALUES (:M, '2', :N, 1, 'H', 1, 10, 100)",
           {{"M", r.S()}, {"N", r.base + 1}});
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('2', :F, :T, :M, 10)",
           {{"F", r.base + 1}, {"T", r.P1()}, {"M", r.S()}});
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, HARNO, TEKSICNO, MUKNO, TUTAR, KDV, THSFISNO)"
           " VALUES ('2', :F, :H, :T, :M, 10, 0, 0)",
           {{"F", r.base + 1}, {"H", r.base + 1}, {"T", r.P1()}, {"M", r.S()}});
}

class RegistryParentsHeld : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desks.open(QStringLiteral("parents"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        a().exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'MERKEZ')");
        a().exec("INSERT INTO CADDE (TUR, MKOD, CKOD, CADDE) VALUES ('2', 1, 10, 'ATATÜRK')");
        settings.ETANIM.IZL = "E";
    }
    db::Connection& a() { return desks.a(); }
    db::Connection& b() { return desks.b(); }

    testing_support::TwoDesks desks;
    shell::GlobalSettings settings;
};

struct RaceCase {
    const char* name;
    // The work attaching rows to a parent, and the work deleting or renumbering that parent.
    std::function<bool(db::Connection&, const Round&, const shell::GlobalSettings&)> attach;
    std::function<bool(db::Connection&, const Round&, const shell::GlobalSettings&)> remove;
};

TEST_F(RegistryParentsHeld, TheSecondDeskWaitsAndIsRefusedAndNoRowLosesItsParent)
{
    const RaceCase cases[] = {
        {"merge into T against the delete of T",
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(c, r.S(), r.P1(), r.T(), s, kAt) == registry::RenumberProblem::None;
         },
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::deleteTaxpayer(c, r.T(), r.P2(), s, kAt).deleted;
         }},
        {"merge into T against the renumbering of T",
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::mergeTaxpayer(c, r.S(), r.P1(), r.T(), s, kAt) == registry::RenumberProblem::None;
         },
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::renumberTaxpayer(c, r.T(), r.P2(), r.unused(), s, kAt) == registry::RenumberProblem::None;
         }},
        {"the move of S to person P3 against the delete of P3",
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::moveTaxpayerToPerson(c, r.S(), r.P1(), r.P3(), s, kAt) == registry::RenumberProblem::None;
         },
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::deletePerson(c, r.P3(), s, kAt) == registry::PersonDeleteRefusal::None;
         }},
        {"a new taxpayer of P3 against the delete of P3",
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             registry::TaxpayerRecord t;
             t.TEKSICNO = r.P3();
             t.MUKNO = r.base + 3;
             return registry::saveTaxpayer(c, t, true, QStringLiteral("AD SOYAD"), s, kAt).problem ==
                    registry::TaxpayerProblem::None;
         },
         [](db::Connection& c, const Round& r, const shell::GlobalSettings& s) {
             return registry::deletePerson(c, r.P3(), s, kAt) == registry::PersonDeleteRefusal::None;
         }},
    };
    qint64 base = 0;
    for (const RaceCase& k : cases) {
        for (const bool attachFirst : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (attachFirst ? ", the attach held first" : ", the delete held first"));
            const Round r{base += 100};
            addRound(a(), r);
            const DeskWork attach = [&](db::Connection& c) { return k.attach(c, r, settings); };
            const DeskWork remove = [&](db::Connection& c) { return k.remove(c, r, settings); };
            const testing_support::RaceOutcome o = attachFirst ? testing_support::race(a(), attach, b(), remove)
                                                               : testing_support::race(a(), remove, b(), attach);
            EXPECT_TRUE(o.heldDone);
            EXPECT_FALSE(o.otherDone);
            EXPECT_TRUE(o.otherRefusedByTheDatabase()) << o.otherMessage.toStdString();
            // The user of the losing desk reads the database layer's Turkish sentence.
            EXPECT_TRUE(o.otherMessage.contains(db::failureSentences(o.otherFailure).value(0)))
                << o.otherMessage.toStdString();
            EXPECT_EQ(testing_support::rowsWithoutParent(b()).join("; ").toStdString(), "");
        }
    }
}

} // namespace
