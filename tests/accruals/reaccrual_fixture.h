#pragma once

// What the re-accrual and reduction tests add to the ledger fixture: the tax accounts of the
// settings (BN "01", A1 "02", A2 "03", KV "04"; "05" carries 20 % VAT), the contribution percent,
// and declarations under a voucher number.

#include "ledger_fixture.h"
#include "shell/global_settings.h"

namespace reaccrual_fixture {

inline void addTaxAccounts(db::Connection& c, double KVOR)
{
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '02', 'ARSA VERGİSİ', 'H', 0, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '03', 'ARAZİ VERGİSİ', 'H', 0, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '04', 'KÜLTÜR V.K.P', 'H', 0, 'E')");
    if (c.scalar("SELECT COUNT(*) FROM ETANIM").toInt() == 0) c.exec("INSERT INTO ETANIM (KVOR) VALUES (:K)", {{"K", KVOR}});
    else c.exec("UPDATE ETANIM SET KVOR=:K", {{"K", KVOR}});
    // The settings row names them as useTaxAccounts does: the writers read them from it in their unit.
    c.exec("UPDATE ETANIM SET BN='01', A1='02', A2='03', KV='04'");
}

inline void useTaxAccounts(shell::GlobalSettings& s)
{
    s.ETANIM.BN = "01";
    s.ETANIM.A1 = "02";
    s.ETANIM.A2 = "03";
    s.ETANIM.KV = "04";
    s.ETANIM.KDVSEK = "H";
    s.ETANIM.IZL = "E";
}

struct Declaration {
    qint64 BHARNO;
    QString EMTUR;
    double ORAN;
    double VERMAT;
    double THKTUT;
    int YIL = 2024;
    qint64 THKFISNO = 500;
    qint64 MUKNO = 1;
};

inline void addDeclaration(db::Connection& c, const Declaration& d)
{
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, BFISNO, EMHARNO, YIL, THKFISNO, ORAN, VERMAT, THKTUT) VALUES "
           "(:M, :B, :E, 77, :B, :Y, :T, :O, :V, :K)",
           {{"M", d.MUKNO}, {"B", d.BHARNO}, {"E", d.EMTUR}, {"Y", d.YIL}, {"T", d.THKFISNO}, {"O", d.ORAN},
            {"V", d.VERMAT}, {"K", d.THKTUT}});
}

} // namespace reaccrual_fixture
