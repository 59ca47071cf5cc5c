// The taxpayer record on a test database: the free numbers and the number proposals, the save
// with its number rules and audit rows, and the delete with its guards over the taxpayer's
// history.

#include "registry/taxpayer.h"
#include "registry_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"
#include "taxpayer_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

#include <set>

namespace {

using namespace taxpayer_fixture;
using registry::TaxpayerProblem;
using registry_fixture::count;

const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

QList<qint64> range(qint64 from, qint64 to, qint64 step = 1)
{
    QList<qint64> list;
    for (qint64 n = from; n <= to; n += step) list << n;
    return list;
}

// The list as the office's window made it: walk the taxpayer numbers in order, list every number
// skipped since the last one, stop once more than 100 are listed; numbers that history carries
// are not listed.
QList<qint64> walked(const QList<qint64>& taken, const std::set<qint64>& history)
{
    QList<qint64> listed;
    qint64 expected = 1;
    for (qint64 n : taken) {
        if (n == expected) {
            ++expected;
        } else {
            for (qint64 k = expected; k < n; ++k)
                if (!history.count(k)) listed << k;
            expected = n + 1;
        }
        if (listed.size() > 100) break;
    }
    return listed;
}

class Taxpayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = testing_support::openFreshDatabase();
        registry_fixture::addReferenceRows(*c);
        registry_fixture::addPerson(*c, 101, "G", "AHMET", "YILMAZ", {}, "11111111110", "ALİ", "E", 1);
        registry_fixture::addPerson(*c, 102, "T", "HASAN", "KAYA", "ÇINAR LTD", "44444444440");
        settings.ETANIM.IZL = "E";
    }
    void addTaxpayers(const QList<qint64>& numbers)
    {
        for (qint64 n : numbers) addTaxpayer(*c, n, 101);
    }
    QList<qint64> freeNumbers() { return registry::freeTaxpayerNumbers(*c).numbers(); }
    int rows(const char* table) { return count(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }

    std::unique_ptr<db::Connection> c;
    shell::GlobalSettings settings;
};

} // namespace

TEST_F(Taxpayers, FreeNumbersAreTheGapsBelowTheHighestNumber)
{
    const struct {
        const char* name;
        QList<qint64> taken;
        QList<qint64> free;
    } cases[] = {
        {"gaps between", {1, 2, 5, 6, 10}, {3, 4, 7, 8, 9}},
        {"one wide gap listed whole past the limit", {1, 500}, range(2, 499)},
        {"no taxpayer at all", {}, {}},
        {"numbers below the first", {4, 5}, {1, 2, 3}},
        {"no gap", {1, 2, 3}, {}},
        // 48 + 49 are not yet more than 100: the third gap is listed whole, the fourth never.
        {"the limit after each taxpayer number", {1, 50, 100, 200, 300}, range(2, 49) + range(51, 99) + range(101, 199)},
        // A gap of one after every number: the list stops at the 101st.
        {"many small gaps", range(1, 501, 2), range(2, 202, 2)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c->exec("DELETE FROM MUKELLEF");
        addTaxpayers(k.taken);
        const registry::FreeTaxpayerNumbers free = registry::freeTaxpayerNumbers(*c);
        EXPECT_EQ(free.numbers(), k.free);
        EXPECT_EQ(free.count(), k.free.size());
        EXPECT_EQ(free.numbers(), walked(k.taken, {}));
        if (!k.free.isEmpty()) {
            EXPECT_EQ(free.at(0), k.free.first());
            EXPECT_EQ(free.at(free.count() - 1), k.free.last());
        }
    }
    // With no taxpayer the first number proposed is 1.
    c->exec("DELETE FROM MUKELLEF");
    EXPECT_EQ(registry::proposedTaxpayerNo(*c), 1);
}

TEST_F(Taxpayers, ANumberThatHistoryCarriesIsNeverOffered)
{
    // Taxpayers deleted before their history was guarded left rows under numbers 3 to 9.
    addTaxpayers({1, 10, 11, 20});
    addProperty(*c, 3, "1", 1, true);           // a closed property
    addDeclaration(*c, 4, 1, 2020, "2");
    addAccrualVoucher(*c, "2", 1, 101, 5);
    addLedgerLine(*c, "2", 1, 101, 6);
    addArchivedLine(*c, "2", 101, 7);
    addCollectionVoucher(*c, "2", 1, 101, 8);
    addDeposit(*c, "2", 101, 9);
    // Rows of the other revenue programs do not belong to a property-tax taxpayer.
    addAccrualVoucher(*c, "1", 2, 101, 2);
    addCollectionVoucher(*c, "3", 2, 101, 12);
    addDeposit(*c, "5", 101, 13);
    addArchivedLine(*c, "4", 101, 14);

    EXPECT_EQ(freeNumbers(), QList<qint64>({2, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(registry::numbersWithHistory(*c, {{1, 10}, {12, 14}}), QList<qint64>({3, 4, 5, 6, 7, 8, 9}));

    // Skipped numbers do not count towards the limit: the list reads on until more than 100
    // numbers can really be offered, over more than one read of the gaps.
    c->exec("DELETE FROM MUKELLEF");
    const QList<qint64> taken = range(1, 801, 2);
    addTaxpayers(taken);
    std::set<qint64> history;
    for (qint64 n = 2; n <= 300; n += 2) {
        addProperty(*c, n, "2", 1000 + n, true);
        history.insert(n);
    }
    const QList<qint64> free = freeNumbers();
    EXPECT_EQ(free, walked(taken, history));
    EXPECT_EQ(free.size(), 101);
    EXPECT_EQ(free.first(), 302);
}

TEST_F(Taxpayers, TheProposalsForANewNumber)
{
    addTaxpayers({1, 2, 7});
    EXPECT_EQ(registry::proposedTaxpayerNo(*c), 8);
    // The numbers right above the highest were a deleted taxpayer's.
    addProperty(*c, 8, "1", 1, true);
    addDeposit(*c, "2", 101, 9);
    EXPECT_EQ(registry::proposedTaxpayerNo(*c), 10);

    const struct {
        const char* name;
        QList<QVariant> files;
        const char* proposal;
    } cases[] = {
        {"no file numbers", {QVariant(), QVariant()}, "1"},
        {"blanks and empty texts", {QString("12"), QString(" 40 "), QString(""), QVariant()}, "41"},
        {"a file number that is no number", {QString("12"), QString("A5")}, "0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c->exec("DELETE FROM MUKELLEF");
        qint64 n = 1;
        for (const QVariant& file : k.files) {
            addTaxpayer(*c, n, 101);
            c->exec("UPDATE MUKELLEF SET DOSYANO=:D WHERE MUKNO=:M",
                    {{"D", file.isNull() ? QVariant(QMetaType::fromType<QString>()) : file}, {"M", n}});
            ++n;
        }
        EXPECT_EQ(registry::proposedArchiveFileNo(*c), k.proposal);
    }
}

TEST_F(Taxpayers, ANewTaxpayerWithoutNumberTakesTheRegistryNumberOnce)
{
    registry::TaxpayerRecord r;
    r.TEKSICNO = 101;
    r.VERNO = "1234567890";
    r.ACIK = "İlk not\nikinci satır";
    r.DOSYANO = "77";
    auto saved = registry::saveTaxpayer(*c, r, true, "AHMET YILMAZ", settings, kAt);
    ASSERT_EQ(saved.problem, TaxpayerProblem::None);
    EXPECT_EQ(saved.MUKNO, 101);
    const auto loaded = registry::loadTaxpayer(*c, 101);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->TEKSICNO, 101);
    EXPECT_EQ(loaded->DURKOD, "N");
    EXPECT_EQ(loaded->SIRNO, 0);
    EXPECT_EQ(loaded->VERNO, "1234567890");
    EXPECT_EQ(loaded->ACIK, "İlk not\nikinci satır");
    EXPECT_EQ(loaded->DOSYANO, "77");

    // Again without a number: the registry number is taken now, the save is refused and the
    // number stays filled in; nothing is written.
    registry::TaxpayerRecord again;
    again.TEKSICNO = 101;
    const int audits = rows("IZLEM");
    saved = registry::saveTaxpayer(*c, again, true, "AHMET YILMAZ", settings, kAt);
    EXPECT_EQ(saved.problem, TaxpayerProblem::NumberTaken);
    EXPECT_EQ(registry::taxpayerProblemMessage(saved.problem), "DİKKAT! Bu Mükellef Numarası Kullanılmıştır..");
    EXPECT_EQ(again.MUKNO, 101);
    EXPECT_EQ(rows("MUKELLEF"), 1);
    EXPECT_EQ(rows("IZLEM"), audits);

    // A second taxpayer of the same person under another number is allowed.
    again.MUKNO = 5000;
    saved = registry::saveTaxpayer(*c, again, true, "AHMET YILMAZ", settings, kAt);
    EXPECT_EQ(saved.problem, TaxpayerProblem::None);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM MUKELLEF WHERE TEKSICNO=101"), 2);

    // Without a person, or with one deleted meanwhile, nothing is written.
    registry::TaxpayerRecord nobody;
    EXPECT_EQ(registry::saveTaxpayer(*c, nobody, true, "", settings, kAt).problem, TaxpayerProblem::NoPerson);
    EXPECT_EQ(registry::taxpayerProblemMessage(TaxpayerProblem::NoPerson), "DİKKAT! Mükellef Sicili Seçili Değil..");
    nobody.TEKSICNO = 999;
    EXPECT_EQ(registry::saveTaxpayer(*c, nobody, true, "", settings, kAt).problem, TaxpayerProblem::PersonMissing);
    EXPECT_EQ(rows("MUKELLEF"), 2);
}

TEST_F(Taxpayers, TheSavesAuditRowsAndAChangeLeavesThePersonAlone)
{
    registry::TaxpayerRecord r;
    r.MUKNO = 15;
    r.TEKSICNO = 102;
    r.DURKOD = "Ş";
    ASSERT_EQ(registry::saveTaxpayer(*c, r, true, "HASAN KAYA", settings, kAt).problem, TaxpayerProblem::None);

    // Another desk moves the taxpayer to another person meanwhile; the change keeps that.
    c->exec("UPDATE MUKELLEF SET TEKSICNO=101 WHERE MUKNO=15");
    r.DURKOD = "Ö";
    r.SIRNO = 3;
    ASSERT_EQ(registry::saveTaxpayer(*c, r, false, "HASAN KAYA", settings, kAt).problem, TaxpayerProblem::None);
    const auto loaded = registry::loadTaxpayer(*c, 15);
    EXPECT_EQ(loaded->TEKSICNO, 101);
    EXPECT_EQ(loaded->DURKOD, "Ö");
    EXPECT_EQ(loaded->SIRNO, 3);

    auto q = c->prepare("SELECT PRG, BOLUM, TUR, KAYNO1, KAYNO2, ACIK, TARIH FROM IZLEM ORDER BY TUR DESC");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2");
    EXPECT_EQ(q.value(1).toString(), "MÜKELLEF K");
    EXPECT_EQ(q.value(2).toString(), "Y");
    EXPECT_EQ(q.value(3).toLongLong(), 15);
    EXPECT_EQ(q.value(4).toLongLong(), 102);
    EXPECT_EQ(q.value(5).toString(), "Mük.No:15 Adı:HASAN KAYA Sicil No:102 Durumu:Şehit A.");
    EXPECT_EQ(q.value(6).toDate(), kAt.date());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), "D");
    EXPECT_EQ(q.value(5).toString(), "Mük.No:15 Adı:HASAN KAYA Sicil No:102 Durumu:Özürlü");
    EXPECT_FALSE(q.next());

    // A taxpayer deleted meanwhile is not reported as saved.
    c->exec("DELETE FROM MUKELLEF WHERE MUKNO=15");
    EXPECT_EQ(registry::saveTaxpayer(*c, r, false, "HASAN KAYA", settings, kAt).problem,
              TaxpayerProblem::TaxpayerMissing);
    EXPECT_EQ(rows("IZLEM"), 2);
    EXPECT_EQ(rows("MUKELLEF"), 0);
}

TEST_F(Taxpayers, TheDeleteRefusesATaxpayerWithHistory)
{
    const QString property = "DİKKAT! Zerpa Bilgileri Bulunmaktadır. Silemezsiniz..";
    const QString declaration = "DİKKAT! Zerpa Beyanname Bilgileri Bulunmaktadır. Silemezsiniz..";
    const QString accrual = "DİKKAT! Tahakkuk Yapılmıştır. Silemezsiniz..";
    const QString collection = "DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz..";
    const struct {
        const char* name;
        std::function<void(db::Connection&)> history;
        QString refusal;   // empty: deleted
    } cases[] = {
        {"an open property", [](db::Connection& c) { addProperty(c, 50, "1", 1); }, property},
        {"only closed properties", [](db::Connection& c) { addProperty(c, 50, "3", 1, true); }, property},
        {"a declaration of an earlier year", [](db::Connection& c) { addDeclaration(c, 50, 1, 2009, "2"); }, declaration},
        {"a property-tax accrual voucher", [](db::Connection& c) { addAccrualVoucher(c, "2", 1, 101, 50); }, accrual},
        {"a voucher moved here by a merge", [](db::Connection& c) { addAccrualVoucher(c, "2", 1, 102, 50); }, accrual},
        {"a property-tax ledger line", [](db::Connection& c) { addLedgerLine(c, "2", 1, 101, 50); }, accrual},
        {"an archived property-tax line", [](db::Connection& c) { addArchivedLine(c, "2", 101, 50); }, accrual},
        {"a property-tax collection", [](db::Connection& c) { addCollectionVoucher(c, "2", 1, 101, 50); }, collection},
        {"a property-tax deposit", [](db::Connection& c) { addDeposit(c, "2", 101, 50); }, collection},
        {"vouchers, lines and deposits of other revenue types",
         [](db::Connection& c) {
             addAccrualVoucher(c, "1", 1, 101, 50);
             addLedgerLine(c, "1", 1, 101, 50);
             addCollectionVoucher(c, "3", 1, 101, 50);
             addDeposit(c, "5", 101, 50);
             addArchivedLine(c, "4", 101, 50);
         },
         QString()},
        {"the property of another taxpayer", [](db::Connection& c) { addProperty(c, 51, "1", 1); }, QString()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* table : {"MUKELLEF", "ZERPA", "BEYAN", "TAHAK", "THKTHS", "ESTHK", "TAHSIL", "EMANET", "IZLEM"})
            c->exec(QStringLiteral("DELETE FROM %1").arg(table));
        addTaxpayer(*c, 50, 101);
        k.history(*c);
        const registry::TaxpayerDeleted result = registry::deleteTaxpayer(*c, 50, 101, settings, kAt);
        EXPECT_EQ(result.deleted, k.refusal.isEmpty());
        EXPECT_EQ(result.refusal, k.refusal);
        if (k.refusal.isEmpty()) {
            EXPECT_EQ(rows("MUKELLEF"), 0);
            EXPECT_EQ(c->scalar("SELECT BOLUM || '/' || TUR || '/' || KAYNO1 || '/' || KAYNO2 || '/' || ACIK FROM IZLEM")
                          .toString(),
                      "MÜKELLEF L/S/50/101/Mük.No:50 Adı:AHMET YILMAZ Sicil No101");
        } else {
            EXPECT_EQ(rows("MUKELLEF"), 1);
            EXPECT_EQ(rows("IZLEM"), 0);
        }
    }

    // Deleted meanwhile, or moved to another person meanwhile: not reported as deleted.
    c->exec("DELETE FROM MUKELLEF");
    c->exec("DELETE FROM ZERPA");
    addTaxpayer(*c, 60, 102);
    EXPECT_EQ(registry::deleteTaxpayer(*c, 60, 101, settings, kAt).refusal, registry::kTaxpayerMissingMessage);
    EXPECT_EQ(registry::deleteTaxpayer(*c, 61, 101, settings, kAt).refusal, registry::kTaxpayerMissingMessage);
    EXPECT_EQ(rows("MUKELLEF"), 1);
}

TEST_F(Taxpayers, ThePersonPanel)
{
    c->exec("INSERT INTO KIMLIK (TEKSICNO, CINS, DYER, DTAR) VALUES (102, 'K', 'ANKARA', '1970-04-23')");
    // District 1 of Istanbul and district 1 of Ankara: the province decides.
    c->exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EIL, EILCE, IMAH, ICAD, IIL, IILCE)"
            " VALUES (102, 'CUMHURİYET', 'ATATÜRK CD', '34', 1, 'KIZILAY', 'GAZİ BLV', '06', 1)");
    const auto p = registry::readPersonPanel(*c, 102);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->BILGI(), "ÇINAR LTD");
    EXPECT_EQ(p->ADSOY(), "HASAN KAYA");
    EXPECT_EQ(p->TURText(), "Tüzel Kişilik");
    EXPECT_EQ(p->CINSText(), "Kadın");
    EXPECT_EQ(p->DYTAR(), "ANKARA - 23.04.1970");
    EXPECT_EQ(p->EVADR(), "CUMHURİYET ATATÜRK CD/KADIKÖY");
    EXPECT_EQ(p->ISADR(), "KIZILAY GAZİ BLV/ÇANKAYA");

    // Without identity and address rows the panel shows the person and leaves the rest empty.
    const auto q = registry::readPersonPanel(*c, 101);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(q->MESLEK, "MEMUR");
    EXPECT_EQ(q->TURText(), "Gerçek Kişilik");
    EXPECT_TRUE(q->EVADR().isEmpty());
    EXPECT_TRUE(q->DYTAR().isEmpty());
    EXPECT_FALSE(registry::readPersonPanel(*c, 999));

    EXPECT_EQ(registry::taxpayerStatusItems(), QStringList({"Normal", "Emekli", "Şehit A.", "Özürlü"}));
    EXPECT_EQ(registry::taxpayerStatusText("Ş"), "Şehit A.");
    EXPECT_TRUE(registry::taxpayerStatusText("A").isEmpty());
}
