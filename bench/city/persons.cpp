/*
 * Builds the person registry inside the engine: the name tables and percentages are written into
 * the text of one EXECUTE BLOCK per chunk, which scrambles each person number into a hash H and
 * derives the row values mostly from H. The chunks run one after another, each in its own
 * transaction, between switching the indexes off and on. The name functions read the same tables,
 * so a search for their names matches what the block can write.
 */
#include "city/persons.h"

#include "city/city.h"
#include "city/engine_blocks.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace city {

namespace {

const char* const kCommonSurnames[] = {"YILMAZ", "KAYA", "DEMİR", "ŞAHİN", "ÇELİK"};
const char* const kSurnameStems[] = {
    "YILDIZ", "YILDIRIM", "ÖZTÜRK", "AYDIN",  "ÖZDEMİR", "ARSLAN", "DOĞAN",   "KILIÇ", "ASLAN", "ÇETİN",
    "KARA",   "KOÇ",      "KURT",   "ÖZKAN",  "ŞİMŞEK",  "POLAT",  "ÖZCAN",   "KORKMAZ", "ÇAKIR", "ERDOĞAN",
    "YAVUZ",  "CAN",      "ACAR",   "ŞEN",    "AKTAŞ",   "GÜLER",  "YALÇIN",  "GÜNEŞ", "BOZKURT", "BULUT",
    "KESKİN", "ÜNAL",     "TURAN",  "GÜL",    "ÖZER",    "IŞIK",   "KAPLAN",  "AVCI",  "SARI",  "TAŞ",
    "AKSOY",  "TEKİN",    "ATEŞ",   "UÇAR",   "KARACA",  "ÇİFTÇİ", "DEMİRCİ", "ERTEN", "SEZER", "ALTUN"};
const char* const kSurnameEndings[] = {"", "OĞLU", "ER", "GİL", "KAN", "SOY", "TÜRK", "CAN", "DAĞ", "ALP", "KAYA", "BAŞ"};
// The order and the count of 80 matter: block() writes 'E' in CINS for the first 20 names and 'K'
// for the rest, by the same remainder that picks the name, and firstName() repeats the 80.
const char* const kFirstNames[] = {
    "AHMET", "MEHMET", "MUSTAFA", "ALİ",    "HÜSEYİN", "HASAN",  "İBRAHİM", "İSMAİL", "OSMAN",  "YUSUF",
    "MURAT", "ÖMER",   "RAMAZAN", "HALİL",  "SÜLEYMAN", "ABDULLAH", "MAHMUT", "SALİH", "KEMAL", "RECEP",
    "FATMA", "AYŞE",   "EMİNE",   "HATİCE", "ZEYNEP",  "ELİF",   "MERYEM",  "ŞERİFE", "ZEHRA",  "SULTAN",
    "HANİFE", "MERVE", "HAVVA",   "ZELİHA", "ESRA",    "FADİME", "ÖZLEM",   "HÜLYA",  "YASEMİN", "LEYLA",
    "CEM",   "CAN",    "EMRE",    "BURAK",  "SERKAN",  "VOLKAN", "TOLGA",   "UĞUR",   "ŞÜKRÜ",  "GÖKHAN",
    "ÇAĞRI", "IŞIL",   "İLKNUR",  "ÜLKÜ",   "DOĞAN",   "DERYA",  "DENİZ",   "SİBEL",  "GÜLSÜM", "NURAY",
    "KADİR", "ERKAN",  "ORHAN",   "SELİM",  "TARIK",   "YAVUZ",  "BEKİR",   "CEVDET", "NECLA",  "PINAR",
    "SEDA",  "TUĞBA",  "BÜŞRA",   "KÜBRA",  "GİZEM",   "İREM",   "ECE",     "BERK",   "ARDA",   "KAAN"};
const char* const kFirmEndings[] = {" İNŞAAT LTD. ŞTİ.", " TİCARET A.Ş.", " GIDA SAN. TİC.", " BELEDİYESİ",
                                    " MÜDÜRLÜĞÜ", " KOOPERATİFİ"};

constexpr int kChunk = 50000;

// "CASE MOD(expr, n) WHEN 0 THEN 'a' ... END" over a list of names.
template <size_t N>
QString pick(const QString& expr, const char* const (&names)[N])
{
    // There is no ELSE, so a negative expression would match no branch and give NULL. The callers
    // pass quotients of H, which is 0 or more. The names go in unescaped and must hold no
    // apostrophe.
    QString s = "CASE MOD(" + expr + ", " + n(N) + ")";
    for (size_t i = 0; i < N; ++i) s += " WHEN " + n(qint64(i)) + " THEN '" + QString::fromUtf8(names[i]) + "'";
    return s + " END";
}

// Makes persons from .. to - 1. Each property divides H by a number of its own before taking the
// remainder, so that the choices vary apart from each other. Person 1 has H = 2654435761: H / 7
// ends in 08, below 20, so the surname is a common one, and H / 13 = 204187366 leaves 1 of 5,
// KAYA. H / 61 ends in 40, past both taxpayer limits (5 and 10), so he gets one number.
QString block(const RegistryShape& shape, qint64 from, qint64 to)
{
    const QString surname = "CASE WHEN MOD(:H / 7, 100) < " + n(shape.commonSurnamePercent) + " THEN " +
                            pick(":H / 13", kCommonSurnames) + " ELSE " + pick(":H / 17", kSurnameStems) + " || " +
                            pick(":H / 19", kSurnameEndings) + " END";
    const int without = shape.withoutTaxpayerPercent;
    // The two shares lie end to end on one scale of 0..99: with 5 and 5, remainders 0..4 give no
    // taxpayer number, 5..9 give two and the rest one.
    const int two = without + shape.twoTaxpayersPercent;
    return "EXECUTE BLOCK AS"
           " DECLARE P INTEGER; DECLARE H BIGINT; DECLARE TUR VARCHAR(1); DECLARE KURUM VARCHAR(50);"
           " DECLARE T INTEGER; DECLARE I INTEGER;"
           " BEGIN P = " + n(from) + "; WHILE (P < " + n(to) + ") DO BEGIN"
           " H = MOD(CAST(:P AS BIGINT) * 2654435761, 4294967296);"
           " TUR = 'G'; KURUM = NULL;"
           " IF (MOD(:H, 100) < " + n(shape.institutionPercent) + ") THEN BEGIN"
           " TUR = CASE WHEN MOD(:H / 100, 3) = 0 THEN 'K' ELSE 'T' END;"
           " KURUM = " + pick(":H / 43", kSurnameStems) + " || " + pick(":H / 47", kFirmEndings) + "; END"
           " INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, MESKOD, KURUM, TCKNO, BABA)"
           " VALUES (:P, :TUR, " + pick(":H / 23", kFirstNames) + ", " + surname + ", NULL, :KURUM,"
           " CAST(10000000000 + MOD(CAST(:P AS BIGINT) * 7919, 89999999999) AS VARCHAR(11)), " +
           pick(":H / 29", kFirstNames) + ");"
           " INSERT INTO KIMLIK (TEKSICNO, ANA, CINS, DYER, DTAR, UY)"
           " VALUES (:P, " + pick(":H / 31", kFirstNames) + ", CASE WHEN MOD(:H / 23, 80) < 20 THEN 'E' ELSE 'K' END, " +
           pick(":H / 37", kSurnameStems) + ", DATEADD(CAST(MOD(:H, 25000) AS INTEGER) DAY TO DATE '1940-01-01'), 'TC');"
           " INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EKAPI, TEL1)"
           " VALUES (:P, " + pick(":H / 41", kSurnameStems) + " || ' MAH.', (MOD(:H / 53, 500) + 1) || '. SOKAK',"
           " MOD(:H / 59, 120) + 1, '0312' || (1000000 + MOD(:H, 8999999)));"
           " T = CASE WHEN MOD(:H / 61, 100) < " + n(without) + " THEN 0 WHEN MOD(:H / 61, 100) < " + n(two) +
           " THEN 2 ELSE 1 END;"
           " I = 0; WHILE (I < T) DO BEGIN"
           " INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD, SIRNO) VALUES (GEN_ID(GEN_MUKNO, 1), :P, 'N', 1);"
           " I = I + 1; END"
           " P = P + 1; END END";
}

} // namespace

QString commonSurname(int index)
{
    return QString::fromUtf8(kCommonSurnames[std::abs(index) % 5]);
}

// Skips the empty ending, so a bare stem is never returned although the registry holds some. Index
// 0 gives YILDIZOĞLU and index 50 YILDIZER; after 550 pairs of stem and ending the names repeat.
QString rareSurname(int index)
{
    const int i = std::abs(index);
    return QString::fromUtf8(kSurnameStems[i % 50]) + QString::fromUtf8(kSurnameEndings[1 + (i / 50) % 11]);
}

QString firstName(int index)
{
    return QString::fromUtf8(kFirstNames[std::abs(index) % 80]);
}

RegistryCounts addRegistry(db::Connection& c, const RegistryShape& shape)
{
    // The block draws taxpayer numbers from this generator, so it has to stand at 0 for the first
    // to be 1.
    c.exec(c.dialect().setGeneratorStatement("MUKNO", 0));
    for (const char* t : {"SICIL", "MUKELLEF"}) setIndexesActive(c, t, false);
    for (qint64 from = 1; from <= shape.persons; from += kChunk) {
        db::Transaction unit(c);
        // The upper bound is exclusive, hence persons + 1: 120000 persons run as 1..50000,
        // 50001..100000 and 100001..120000.
        runBlock(c, block(shape, from, std::min<qint64>(shape.persons + 1, from + kChunk)));
        unit.commit();
    }
    for (const char* t : {"SICIL", "MUKELLEF"}) setIndexesActive(c, t, true);
    // Registry numbers were written straight from the loop counter, so the generator has to be
    // brought up to them afterwards.
    c.exec(c.dialect().setGeneratorStatement("TEKSICNO", shape.persons));
    RegistryCounts counts;
    counts.persons = c.scalar("SELECT COUNT(*) FROM SICIL").toLongLong();
    counts.taxpayers = c.scalar("SELECT COUNT(*) FROM MUKELLEF").toLongLong();
    // The optimiser weighs the indexes by their selectivity, which a rebuilt index has anew.
    for (const char* index : {"XSIC1", "XSIC2", "XSIC3", "XSIC4", "XMUK1"})
        c.exec("SET STATISTICS INDEX " + QString::fromLatin1(index));
    return counts;
}

} // namespace city
