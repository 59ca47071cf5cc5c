#pragma once

#include "common/money.h"
#include "debts/debt_notices.h"
#include "debts/open_debt_reader.h"
#include "ledger/owed_today.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace debts {

// The selection of "CEZA / TEBLİĞ DÖKÜMÜ": the number and amount filters of the notices (no
// neighbourhood) on the lines due by the cut-off date "VadeTarihi".
struct LetterSelection {
    qint64 firstMUKNO = 0;
    qint64 lastMUKNO = 0;
    Money lowerAmount;
    Money upperAmount;
    QDate cutOff;

    NoticeSelection filters() const;
};

// "VadeTarihi" as typed (dd.MM.yyyy); none when empty or not a date.
std::optional<QDate> cutOffOfText(const QString& text);

// A line's due date: VTAR, or its voucher's date when it has none (invalid when neither).
QDate dueDateOf(const OpenDebtLine& line);
// The line falls due on or before the cut-off date (a line without any date never does).
bool dueBy(const OpenDebtLine& line, const QDate& cutOff);
// Unpaid and not held by a plan (ledger::heldByPlan): a line the letters list and charge, as the
// desk charges it (a plan line of a voucher paid line by line among them).
inline bool listedOnLetter(const OpenDebtLine& line) { return !ledger::heldByPlan(line.THSDUR, line.TAKFISNO); }

// The taxpayers with lines due by the cut-off date, in MUKNO order, a page at a time (the
// notices' pager): TUT is the sum of TUTAR + KDV of those lines, plan lines included.
class LetterListPager : public HolderListPager {
public:
    LetterListPager(db::Connection& connection, const LetterSelection& selection, int taxpayersPerPage = 1000)
        : HolderListPager(connection, selection.filters(), selection.cutOff, taxpayersPerPage)
    {
    }
};

QList<NoticeListRow> selectLetterRows(db::Connection& connection, const LetterSelection& selection);

// What the letters take from the screen besides the list.
struct LetterOptions {
    bool computeCharge = true;   // "Gecikme Bedeli Hesapla"
    QDate cutOff;                // "VadeTarihi"
    QDateTime now;               // the one moment every charge of a print is computed at
};

// The late charge a letter gives one of the holder's lines: none for a line of an instalment plan
// or when charges are not computed; otherwise the ledger's late charge at the print's moment
// (ledger/owed_today.h), the desk's: on TUTAR alone, from the due date or else the voucher's date,
// only when that date lies before the moment, none for a credit. The warning letter adds it for
// every line, the service-of-notice letter and the debt lists for the lines due by the cut-off.
Money letterLineCharge(const OpenDebtLine& line, const LetterOptions& options, const shell::RateCache& rates,
                       const shell::CalculationSettings& settings);

// One row of a letter's or list's debt-line table.
struct LetterLine {
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;             // the ledger line (not printed)
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    QString YHADI;
    Money TUTAR;                  // TUTAR + KDV of the ledger line
    std::optional<Money> GEC;     // empty when charges are not computed
    QString DON() const { return YIL + "/" + QString::number(DONEM); }
    Money TOPLAM() const { return TUTAR + GEC.value_or(Money()); }
};

// Everything the service-of-notice letter, its envelope and the debt lists print of one holder.
struct LetterContent {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString BILGI;
    QString BABA;
    QString TCKNO;
    QString letterAddress;   // the taxpayer's own person (MUKELLEF), for the letters and envelope
    QString listAddress;     // the registry person (ADRES by TEKSICNO), for the debt lists
    QString place;           // "district / province", or the province alone
    Money TUT;               // the list amount: lines due by the cut-off date, plan lines included
    Money charge;            // the charges of the table's lines
    QList<LetterLine> lines; // due by the cut-off date, outside plans, in YIL, DONEM order

    Money total() const { return TUT + charge; }
    Money sumTUTAR() const;
    Money sumGEC() const;
    Money sumTOPLAM() const;
};

// The content of a holder's letter. Each line's charge (on TUTAR alone, 0 for a line not yet due,
// from the voucher date when there is no due date) is computed once and serves both the table
// and the total.
LetterContent letterContent(const OpenDebtHolder& holder, const LetterOptions& options,
                            const shell::RateCache& rates, const shell::CalculationSettings& settings);

// The caption before the letter total.
QString totalCaption(bool computeCharge);

// The formal warning letter of one holder.
struct WarningContent {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString BILGI;
    QString BABA;
    QString address;
    Money TUT;
    Money charge;
    Money total() const { return TUT + charge; }
};

// The warning letter's own address form: each of EMAH, ECAD, EAPT that is not empty followed by
// a blank, then " K:" + EKAPI and " D:" + EDAIRE when not empty.
QString warningAddress(const HomeAddress& address);

// TUT as the list has it; the charge of every overdue line outside plans, whatever the cut-off.
WarningContent warningContent(const OpenDebtHolder& holder, const LetterOptions& options,
                              const shell::RateCache& rates, const shell::CalculationSettings& settings);

// Which holders a print takes: the selection, and when the list was read whole, only its rows.
struct LetterRun {
    LetterSelection selection;
    QSet<QPair<qint64, qint64>> listed;   // (MUKNO, TEKSICNO); empty: every holder of the selection
    bool onlyListed = false;
};

// Hands the run's holders over in MUKNO, TEKSICNO order from one read of the ledger; only
// holders with a line due by the cut-off date that pass the amount filter. The visitor returns
// false to stop. Returns the holders visited.
int forEachLetterHolder(db::Connection& connection, const LetterRun& run,
                        const std::function<bool(const OpenDebtHolder&)>& visit);

// The one holder of a list row, read with all its unpaid lines; none when it owes nothing now.
std::optional<OpenDebtHolder> readLetterHolder(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO);

} // namespace debts
