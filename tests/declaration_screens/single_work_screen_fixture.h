#pragma once

// The single-taxpayer work screen's town: the work screen's town (work_screen_fixture.h) with
// - building 11: 1250.5 m2 of land at a land share of 1/4, owned at 1/2, bought ("S"), central
//   heating, no lift, door 5 flat 3; its 2024 declaration with ASGARI 1234.5, VERMAT 1000, rate
//   2 and tax 2;
// - building 12: land share 1/0; plot 21: 1251 m2 at 1/2; field land 32: 0.5 m2 at 1/2;
// - vouchers 70 and 71 of taxpayer 1 (registry 101) for his 2024 declarations.

#include "work_screen_fixture.h"

namespace single_fixture {

inline void addTown(db::Connection& c)
{
    work_fixture::addTown(c);
    c.exec("UPDATE ZERPA SET YUZOLC=1250.5, BNARPAY1=1, BNARPAY2=4, HISNIS1=1, HISNIS2=2, EDNED='S', KAL='V',"
           " ASAN='Y' WHERE EMHARNO=11");
    c.exec("UPDATE ZERPA SET BNARPAY1=1, BNARPAY2=0, HISNIS1=1, HISNIS2=1 WHERE EMHARNO=12");
    c.exec("UPDATE ZERPA SET YUZOLC=1251, HISNIS1=1, HISNIS2=2, EDNED='M' WHERE EMHARNO=21");
    c.exec("UPDATE ZERPA SET YUZOLC=0.5, HISNIS1=1, HISNIS2=2 WHERE EMHARNO=32");
    c.exec("UPDATE BEYAN SET ASGARI=1234.5, VERMAT=1000, ORAN=2, THKTUT=2 WHERE EMHARNO=11 AND YIL=2024");
    c.exec("UPDATE BEYAN SET VERMAT=500, THKTUT=1 WHERE EMHARNO=12 AND YIL=2024");
    work_fixture::addVoucher(c, 70, 101, 1, QDate(2024, 3, 1));
    work_fixture::addVoucher(c, 71, 101, 1, QDate(2024, 3, 2));
}

} // namespace single_fixture
