// The land-registry import among the neighbourhoods and streets it finds its codes in
// (plans/land_registry_chains.h): the drawn chains, then the chains that found a fault.

#include "plans/land_registry_chains.h"

#include "platform/db/connection.h"
#include "platform/db/failures.h"
#include "property/land_registry_fixture.h"
#include "property/land_registry_scratch.h"

#include <gtest/gtest.h>

using namespace testing_support::chains;

TEST(LandRegistryChains, DrawnChainsHoldEveryInvariant)
{
    expectChainsHold(chain_plans::landRegistryPlan(), 1);
    // Found by the long run (seed 1812, 40 chains): the other desk's change to a street it had
    // named "BAŞKA MASA" before wrote the same name again, which is no change, and the save that
    // rightly went through was taken for one that wrote over it.
    expectChainHolds(chain_plans::landRegistryPlan(), {{"MAHALLE TANIMLARI F5", 72252}, {"MAHALLE TANIMLARI F5", 18154}});
    // Found by the long run (seed 424242, 40 chains): the save also deleted a street in use, was
    // rightly refused for it and wrote nothing, and was taken for one that wrote over the street
    // the other desk had changed.
    expectChainHolds(chain_plans::landRegistryPlan(), {{"MAHALLE TANIMLARI F5", 74588}});
}

namespace {

using chain_plans::LandRegistryWorld;
namespace scripted = chain_plans::land_registry_scripted;

void expectHolds(LandRegistryWorld& w)
{
    const QStringList broken = chain_plans::brokenLandRegistryInvariants(w);
    EXPECT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString();
}

} // namespace

// A street the import found by the first word of the answer's name is a guess, as a neighbourhood
// so found is: marked on the row and counted in the closing message. Found by seed 1 of the plan
// before the mend: the street "ŞEHİTLER YOLU" was taken as "ŞEHİTLER CADDESİ" without a word.
TEST(LandRegistryChains, AStreetFoundByTheFirstWordIsMarkedAndCounted)
{
    expectChainHolds(chain_plans::landRegistryPlan(), {{"Tapu Getir", 32462}, {"transfer choice", 6409}, {"Tümünü Aktar", 90665}});

    LandRegistryWorld w;
    scripted::fetch(w, {land_registry_fixture::personLine({{2, "GÜZELYALI MAHALLESİ"}, {3, "ŞEHİTLER YOLU"}, {14, "9101"}, {23, "0"}}),
                        land_registry_fixture::personLine({{2, "CUMHURİYET KÖYÜ"}, {3, "ATATÜRK BULVARI"}, {14, "9102"}, {23, "0"}}),
                        land_registry_fixture::personLine({{2, "CUMHURİYET"}, {3, "İNÖNÜ SOKAK"}, {14, "9103"}, {23, "0"}})});
    for (qint64 row : {1, 2, 3}) scripted::choose(w, row, 2);
    const QString said = scripted::transferAll(w);
    EXPECT_TRUE(said.contains("3 Tapu kaydı aktarması gerçekleştirildi.")) << said.toStdString();
    EXPECT_TRUE(said.contains("1 kaydın mahallesi eşleştirme olmadan adının ilk kelimesiyle bulundu")) << said.toStdString();
    EXPECT_TRUE(said.contains("2 kaydın caddesi adının ilk kelimesiyle bulundu")) << said.toStdString();
    const auto note = [&w](int id) {
        return w.c->scalar("SELECT ACIK FROM ZERPA WHERE TASID=:T", {{"T", double(id)}}).toString();
    };
    EXPECT_EQ(note(9101), "TAKBİS CADDESİ ADININ İLK KELİMESİYLE BULUNDU: ŞEHİTLER YOLU");
    EXPECT_EQ(note(9102), "TAKBİS MAHALLESİ VE CADDESİ İLK KELİMEYLE BULUNDU: CUMHURİYET KÖYÜ / ATATÜRK BULVARI");
    EXPECT_EQ(note(9103), "");
    expectHolds(w);
}

// An empty answer, or one that is no answer at all, says that it could not be read; an answer of
// another number says it is another's. Found by seed 2 of the plan's "Tapu Getir" before the mend:
// an error page read "TC.Kimlik numarası uyuşmuyor".
TEST(LandRegistryChains, AnAnswerThatCannotBeReadSaysSo)
{
    expectChainHolds(chain_plans::landRegistryPlan(), {{"Tapu Getir", 8243}});
    const struct {
        const char* name;
        QByteArray answer;
        QString says;
    } cases[] = {
        {"empty", QByteArray(), property::kUnreadableAnswerMessage},
        {"blank lines", QByteArray("\r\n\r\n"), property::kUnreadableAnswerMessage},
        {"an error page", land_registry_fixture::resultBytes({"<html>Sunucu Hatası</html>"}), property::kUnreadableAnswerMessage},
        {"a number too short", land_registry_fixture::resultBytes({"1234567890"}), property::kUnreadableAnswerMessage},
        {"another person's number", land_registry_fixture::resultBytes({"10987654321", land_registry_fixture::personLine()}),
         property::kMismatchMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LandRegistryWorld w;
        const QString said = scripted::fetchBytes(w, c.answer);
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        expectHolds(w);
    }
}

// A store the database refuses says the database layer's reason under its own sentence, and
// stores nothing. Found by the plan's "Tapu Getir, the database refusing the store" after a drawn
// answer before the mend (the chain below): the clerk read only "Tapu Kayıtları Kaydedilemedi".
TEST(LandRegistryChains, AStoreTheDatabaseRefusesSaysWhy)
{
    expectChainHolds(chain_plans::landRegistryPlan(), {{"Tapu Getir", 32462}, {"Tapu Getir, the database refusing the store", 1}});
    LandRegistryWorld w;
    scripted::fetch(w, {land_registry_fixture::personLine()});
    const QString said = scripted::fetch(w, {land_registry_fixture::personLine({{14, "9002"}})}, true);
    EXPECT_TRUE(said.contains(property::kStoreFailedMessage)) << said.toStdString();
    EXPECT_TRUE(said.contains(db::failureSentences(db::Failure::UpdateConflict).value(0)) ||
                said.contains(db::failureSentences(db::Failure::LockConflict).value(0)))
        << said.toStdString();
    EXPECT_EQ(w.c->scalar("SELECT COUNT(*) FROM GECBEY WHERE KAYNO=501 AND OR2=9001").toInt(), 1);
    expectHolds(w);
}
