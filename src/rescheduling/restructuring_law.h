#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace rescheduling {

// One restructuring law the office applies: which debt it takes (due on or before the cut-off),
// the year every index rate runs to, the default first instalment month and the application
// window of the restructuring list.
struct Law {
    QString listItem;      // "7440 S.K"
    QString lawNo;         // "7440"
    QDate cutOffDate;
    qint16 lawYear = 0;
    qint16 firstMonth = 0;
    QString windowStart;   // day.month.year, as the list filters with it
    QString windowEnd;
};

// The laws in the order the law list offers them.
const QList<Law>& lawTable();

// The last day on which a new restructuring may be started, whatever law is chosen.
inline const QDate kNewRestructuringLastDate = QDate(2023, 7, 10);
// Why "Yeni İşlem (F2)" stays closed after that day.
inline QString newRestructuringClosedReason(const QDate& lastDate)
{
    return QStringLiteral("Yeni yapılandırma başvuruları %1 tarihinde sona ermiştir.")
        .arg(lastDate.toString(QStringLiteral("dd.MM.yyyy")));
}

// The law in use, one value instead of seven loose ones: the list screens set it and hand a
// copy to the restructuring screen, which never reads the main window's state itself.
struct LawInUse {
    QString CurrentLawNo;
    QDate CurrentLawCutOffDate;
    qint16 CurrentLawYear = 0;
    qint16 CurrentLawFirstMonth = 0;
    QString CurrentLawWindowStart;
    QString CurrentLawWindowEnd;
    QDate NewRestructuringLastDate;
    bool isSet() const { return !CurrentLawNo.isEmpty(); }
};

// The law choice of the list: index 0..7 sets every value from its row; any other index leaves
// the law in use as it was and returns false.
bool chooseLaw(int index, LawInUse& law);

// The monthly change of the price index in hundredths of a percent (500 = 5.00 %), from
// January 1993 to December 2016; 0 outside that stretch. Held as whole hundredths so the sums
// are exact, whatever the machine's floating point does.
int priceIndexHundredths(int year, int month);
inline constexpr int kFirstIndexYear = 1993;
inline constexpr int kLastIndexYear = 2016;
// The flat monthly rate from January 2017 on: 0.75 %.
inline constexpr int kFlatRateHundredths = 75;

// TEFEHESAPLA: the index rate of a ledger line in hundredths of a percent, the sum of the
// monthly rates from the month after its due month (a due date before 1993 counts from 1993)
// to EndMonth of EndYear, at least one month; 0 when EndYear is before 2000.
int indexRateHundredths(int startYear, int startMonth, int endYear, int endMonth);

} // namespace rescheduling
