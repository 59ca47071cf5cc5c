/*
 * Fills the settings a declaration run reads, and separately gives one taxpayer a large block of
 * buildings. Each function works in a single transaction. The settings are replaced or matched by
 * key, so running that part again leaves no duplicates. The buildings are plain inserts numbered
 * upward from firstPropertyNo, and their declarations are then derived from the stored rows inside
 * the engine.
 */
#include "city/declaration_run_inputs.h"

#include "platform/db/connection.h"

#include <QDate>

namespace city {

void addDeclarationRunInputs(db::Connection& c, const DeclarationRunInputsShape& s)
{
    db::Transaction unit(c);
    c.exec("DELETE FROM DONEM WHERE TUR='2'");
    c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, '1. TAKSİT', '2000-05-31', '03')");
    c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 2, '2. TAKSİT', '2000-11-30', '09')");
    // Matching on type and code overwrites an account the database already has instead of adding a
    // second one.
    auto account = c.prepare("UPDATE OR INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV, KDVOR)"
                             " VALUES ('2', :K, :N, :G, :V, 0) MATCHING (TUR, YHKOD)");
    const struct { const char* code; const char* name; const char* charge; const char* vat; } accounts[] = {
        {"01", "BİNA VERGİSİ", "E", "H"},        {"02", "ARSA VERGİSİ", "E", "H"},
        {"03", "ARAZİ VERGİSİ", "E", "H"},       {"04", "KÜLTÜR VARLIKLARI", "H", "H"},
        {"05", "ÇEVRE TEMİZLİK VERGİSİ", "H", "H"}, {"20", "EMLAK VERGİSİ GECİKME", "E", "H"},
        {"21", "BEYANNAME GECİKME CEZASI", "H", "H"}, {"22", "USULSÜZLÜK CEZASI", "H", "H"},
        {"30", "HARÇ", "H", "E"}};
    for (const auto& a : accounts)
        account.bind("K", a.code).bind("N", QString::fromUtf8(a.name)).bind("G", a.charge).bind("V", a.vat).exec();
    // There is no WHERE, so whatever settings row exists is changed and none is created. The codes
    // given here must be among the accounts written above.
    c.exec("UPDATE ETANIM SET BN='01', A1='02', A2='03', KV='04', CT='05', CTDUR='E', KDVOR=20, KDVSEK='G',"
           " ISTISNA=1500, ZY='21', US2='22', US2TUT=150, GBIND=0, GYUV=0");

    // All earlier rates go, so only the generated ones apply. Each year gets the same rate on 1
    // January and 1 July, by the year's remainder modulo 3: 2018 gives 2.5, 2019 gives 1.5, 2020
    // gives 2.0.
    c.exec("DELETE FROM FAIZ");
    auto rate = c.prepare("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)");
    for (int y = s.firstYear; y <= s.lastYear; ++y)
        for (int month : {1, 7}) rate.bind("T", QDate(y, month, 1)).bind("O", 1.5 + (y % 3) * 0.5).exec();

    c.exec("DELETE FROM CTVVERGI");
    auto cleaning = c.prepare("INSERT INTO CTVVERGI (DONEM, GRP, D1, D2, D3, D4, D5, D6, D7)"
                              " VALUES (:Y, :G, :D1, :D2, :D3, :D4, :D5, :D6, :D7)");
    for (int y = s.firstYear; y <= s.lastYear; ++y)
        for (int g = 1; g <= s.groups; ++g) {
            cleaning.bind("Y", QString::number(y)).bind("G", g);
            // The amount differs by year, group and degree: with firstYear 2018, group 2 and
            // degree 3 in 2020 give 20 + 15 + 2 = 37. The built names D1 to D7 must match the
            // placeholders above.
            for (int d = 1; d <= 7; ++d) cleaning.bind(QStringLiteral("D%1").arg(d), 10.0 * g + 5 * d + (y - s.firstYear));
            cleaning.exec();
        }
    unit.commit();
}

qint64 addLargeHolder(db::Connection& c, const LargeHolderShape& s)
{
    // Buildings, declarations and the generator change share this unit, and the declarations
    // select the buildings before they are committed.
    db::Transaction unit(c);
    auto insert = c.prepare(
        "INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, IKTAR, MKOD, CKOD, PAFTA, ADA, PARSEL, CILT, SAYFA,"
        " YUZOLC, BNARPAY1, BNARPAY2, HISNIS1, HISNIS2, ARM2, HESM2, BYUZ, HBYUZ, KAL, ASAN, ITUR, ISINIF, KULSEK,"
        " IBITTAR, MUAF, KISIT, DER, GRP, KAYTAR, DUZ, YZDUR)"
        " VALUES (:MN, '1', :EHN, :SN, 'H', :IK, :MK, :CK, :PAFTA, :ADA, :PARSEL, :CILT, :SAYFA, :YZ, 1, 4, 1, 1,"
        " :A2, :A2, :BZ, :BZ, :KAL, :ASAN, :IT, :IS, :KS, :IB, 'Y', 'Y', :DER, :GRP, DATE '2015-01-01', 'BENCH', '0')");
    for (int i = 0; i < s.buildings; ++i) {
        const qint64 p = s.firstPropertyNo + i;
        const int mk = i % s.neighbourhoods + 1;
        // Keeps the street inside its neighbourhood's own range of numbers. With 40 neighbourhoods
        // of 30 streets, i = 45 gives neighbourhood 6 and street 5 * 30 + 1 + 1 = 152, within 151
        // to 180. Both counts must be above zero, as they are divisors here.
        const int ck = (mk - 1) * s.streetsPerNeighbourhood + (i / s.neighbourhoods) % s.streetsPerNeighbourhood + 1;
        const double area = 200 + (i * 37) % 1800;
        insert.bind("MN", s.taxpayerNo)
            .bind("EHN", p)
            .bind("SN", 1000 + i)
            .bind("IK", QDate(1995, 1, 1).addDays(i % 9000))
            .bind("MK", mk)
            .bind("CK", ck)
            .bind("PAFTA", QStringLiteral("H%1").arg(1 + i / 2500))
            .bind("ADA", QString::number(1 + i / 25))
            .bind("PARSEL", QString::number(1 + i % 25))
            .bind("CILT", QString::number(1 + i / 500))
            .bind("SAYFA", QString::number(1 + i % 500))
            .bind("YZ", area)
            .bind("A2", area / 4)
            .bind("BZ", 80.0 + (i * 13) % 200)
            .bind("KAL", i % 3 == 0 ? "V" : "Y")
            .bind("ASAN", i % 4 == 0 ? "V" : "Y")
            .bind("IT", i % 4 + 1)
            .bind("IS", i % 3 + 1)
            .bind("KS", i % 5 + 1)
            .bind("IB", QDate(1990, 1, 1).addDays(i % 9000))
            .bind("DER", i % 7 + 1)
            .bind("GRP", i % 3 + 1)
            .exec();
    }
    // The lower bound on EMHARNO leaves out properties the taxpayer held before, and the even
    // numbers make it every second building. The figures agree with each other: HESM2 100 and
    // HBYUZ 80 give 10000 for land and 40000 for the building, less 4000 (the 10 percent in
    // BYASI), so the base is 46000 and the tax at 2 per thousand is 92.00.
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, MKOD, CKOD, YUZOLC, BYUZ, KAL, ASAN, ITUR, ISINIF,"
           " KULSEK, IKTAR, HESM2, HBYUZ, ARSADEG, INSMAL, KALFARK, ASFARK, ASPAY, MUAFTUT, KISTUT, INSBIRDEG, ARBIRDEG,"
           " ASGARI, BEYAN, VERMAT, ORAN, THKTUT, KVMAT, BYASI, BEYTAR, DUZ, YZDUR)"
           " SELECT MUKNO, GEN_ID(GEN_BHARNO, 1), EMTUR, EMHARNO, :YL, MKOD, CKOD, YUZOLC, BYUZ, KAL, ASAN, ITUR, ISINIF,"
           " KULSEK, IKTAR, HESM2, HBYUZ, HESM2 * 100, HBYUZ * 500, 0, 0, HBYUZ * 50, 0, 0, 500, 100,"
           " HESM2 * 100 + HBYUZ * 450, HESM2 * 100 + HBYUZ * 450, HESM2 * 100 + HBYUZ * 450, 2,"
           " ROUND((HESM2 * 100 + HBYUZ * 450) * 2 / 1000, 2), ROUND((HESM2 * 100 + HBYUZ * 450) * 2 / 1000, 2), 10,"
           " DATE '2024-03-01', 'BENCH', '0'"
           " FROM ZERPA WHERE MUKNO=:MN AND EMHARNO >= :FROM AND MOD(EMHARNO, 2) = 0",
           {{"YL", s.declaredYear}, {"MN", s.taxpayerNo}, {"FROM", s.firstPropertyNo}});
    // Set to the last number used, without comparing the current value, so firstPropertyNo must
    // lie above every existing property or the generator would move back.
    c.exec(c.dialect().setGeneratorStatement("EMHARNO", s.firstPropertyNo + s.buildings - 1));
    unit.commit();
    return s.buildings;
}

} // namespace city
