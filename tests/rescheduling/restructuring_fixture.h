#pragma once

// The restructuring tests build on the instalment fixture (10.04.2024 11:00, taxpayers 1 and 2,
// accounts "01" and "05", a water voucher nothing may touch) and add account reductions.

#include "plan_fixture.h"
#include "rescheduling/restructuring_calc.h"

namespace restructuring_fixture {

using plan_fixture::money;

inline void setReduction(db::Connection& c, const QString& YHKOD, const QVariant& YOR)
{
    c.exec("UPDATE HESKOD SET YOR=:Y WHERE TUR='2' AND YHKOD=:K", {{"Y", YOR}, {"K", YHKOD}});
}

class RestructuringTest : public plan_fixture::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        rcontext.rates = &rates;
        rcontext.now = plan_fixture::kNow;
    }
    rescheduling::RestructuringContext rcontext;
};

// A working row of TUTAR + KDV with an index rate in hundredths and a reduction.
inline rescheduling::WorkingRow row(const QString& tutar, int tut1, const QString& tut4 = "0",
                                    const QString& kdv = "0", const QString& yhkod = "01")
{
    rescheduling::WorkingRow r;
    r.YHKOD = yhkod;
    r.TUTAR = money(tutar);
    r.KDV = money(kdv);
    r.TUT1 = tut1;
    r.TUT4 = money(tut4);
    return r;
}

} // namespace restructuring_fixture
