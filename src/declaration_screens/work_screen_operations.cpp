/*
 * Picks the tax year to value from the latest year in BEYAN, the working year and the clerk's
 * answer.
 */
#include "declaration_screens/work_screen_operations.h"

#include "platform/db/connection.h"

namespace declaration_screens {

int latestDeclaredYear(db::Connection& c, qint64 MUKNO)
{
    return c.scalar(QStringLiteral("SELECT MAX(YIL) FROM BEYAN WHERE MUKNO=:MN"), {{"MN", MUKNO}}).toInt();
}

bool previousYearMissing(int latestYear, int workingYear)
{
    return latestYear >= 1 && latestYear < workingYear - 1;
}

int valuationTaxYear(int latestYear, int workingYear, bool answeredYes)
{
    // With 2020 declared and 2023 as working year, a yes gives 2021; with 2022 declared it stays
    // 2023.
    if (previousYearMissing(latestYear, workingYear) && answeredYes) return latestYear + 1;
    return workingYear;
}

} // namespace declaration_screens
