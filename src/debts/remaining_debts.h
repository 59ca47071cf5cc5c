#pragma once

#include "common/money.h"
#include "common/typed_amount.h"
#include "debts/open_debt_reader.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace debts {

// " Kişilik" / " Sicil Türü" of the debt lists.
enum class PersonType { All, Private, Corporate, Public };
// SICIL.TUR of the choice ("G", "T", "K"); empty for all.
QString personTypeCode(PersonType type);
// The box's own text ("Tümü", "Gerçek Kişilik", "Tüzel Kişilik", "Resmi Kurum").
QString personTypeText(PersonType type);

enum class DebtListOrder { ByNumber, ByName };

// The filters of the remaining-debt list as they stood at its last query. The summary by
// account takes this one value instead of reading the list's boxes, so what it sums is what the
// list showed.
struct DebtListFilter {
    DebtListOrder order = DebtListOrder::ByNumber;
    PersonType personType = PersonType::All;
    int yearFrom = 0;             // DebtListYearFrom
    int yearTo = 0;               // DebtListYearTo
    int periodNo = 0;             // DebtListPeriodNo; 0 for "TÜMÜ"
    QString periodText = QStringLiteral("TÜMÜ");
    Money amountFrom;             // DebtListAmountFrom
    Money amountTo;               // DebtListAmountTo
    bool withCharges = false;          // "Gecikme Hesapla"
    bool excludeRestructuring = false; // "Yapılandırma Hariç"
    bool excludePlans = false;         // "Taksit Hariç"
    bool dueOnly = false;              // "Vadesi Gelen Borçlar"
    QDate dueBy;                       // the "Vade" date, used only with dueOnly

    bool hasAmount() const { return amountFrom > Money() || amountTo > Money(); }
    // The years as the list's report heads them: "2023 - 2024".
    QString yearsText() const { return QString::number(yearFrom) + " - " + QString::number(yearTo); }
};

// A year box as a number: 0 when it does not hold one (empty, or too long for a year).
int yearValue(const QString& text);
// An amount box as an amount, read as every typed amount is (readTypedAmount: "1.250" is one
// thousand two hundred fifty, kuruş at most, never negative); empty is 0, and text that is no
// amount is refused with the reason.
TypedAmount amountValue(const QString& text);
// The "Vade" box (dd.mm.yyyy); nullopt when it is not a valid date.
std::optional<QDate> dueDateValue(const QString& text);

// One row of the remaining-debt list: a taxpayer number under one registry number.
struct RemainingDebtRow : DebtPerson {
    Money BAKIYE;      // TUTAR + KDV of the selected lines
    Money GEC;         // the charge, when computed
    bool charged = false;

    // KURUM when the person is not a private one, else ADI + " " + SOYADI (at most 51 characters).
    QString BILGI() const;
    Money TOPLAM() const { return charged ? BAKIYE + GEC : BAKIYE; }
};

// One page of the list (first row index, at most `count` rows; count < 0: to the end), in the
// filter's order, from one grouped statement with the person and the profession joined.
QList<RemainingDebtRow> readRemainingDebts(db::Connection& connection, const DebtListFilter& filter, int first = 0,
                                           int count = -1);

// What the charges of a query are computed with: the cached rates, the settings and the one
// moment the query was made at.
struct ChargeBasis {
    const shell::RateCache* rates = nullptr;
    shell::CalculationSettings settings;
    QDateTime now;
};

// Where a page of the list ended, so that the next page begins right after its last row instead
// of counting rows from the top: rows that come or go before it (a payment taken meanwhile) do
// not shift the next page, and a page costs its own lines, not those of every page before it.
struct DebtListCursor {
    bool started = false;   // false: from the list's beginning
    qint64 MUKNO = 0;       // the last row given
    qint64 TEKSICNO = 0;
    // By name: the last row's name (SICIL.ADI, SOYADI; a null name is kept apart from an empty one).
    // Persons of one name follow each other by registry number, a person's rows by taxpayer number.
    QVariant ADI;
    QVariant SOYADI;
};

struct DebtListPage {
    QList<RemainingDebtRow> rows;
    DebtListCursor next;    // where the following page begins
    bool atEnd = false;     // no row follows
};

// The registry's index on name and registry number (XSIC5) that the list's pages by name walk;
// a database made before it gets it at start-up. Without it the pages come out the same, more
// slowly. ensureNameOrderIndex returns whether the index is there afterwards; raises db::DbError.
bool nameOrderIndexExists(db::Connection& connection);
bool ensureNameOrderIndex(db::Connection& connection);

// The next `count` rows of the list after `after`, in the filter's order, from one read of their
// lines; amounts and (filter.withCharges with a basis) charges are summed from the lines in the
// same pass, each line charged once. By number the page walks the register in runs of taxpayer
// numbers, reads the run's lines by the number index and then the run's persons by their
// numbers; by name the persons are walked in name order with their lines joined. Persons of
// equal names follow by registry number, a person's rows by taxpayer number.
DebtListPage readRemainingDebtPage(db::Connection& connection, const DebtListFilter& filter,
                                   const DebtListCursor& after, int count, const ChargeBasis* charges = nullptr);

// The late charge the list gives one unpaid line, and so the debt sheet's "Topkam Borç": none for
// a line a plan holds (ledger::heldByPlan: an instalment line of a voucher not paid line by line,
// which the desk takes only through its plan) or one whose due date lies after `upTo` (the "Vade"
// date, else the moment's day); otherwise the ledger's late charge (ledger/owed_today.h), the
// desk's: on TUTAR alone, from the due date or else the voucher's date, only when that date lies
// before the moment, none for a credit. A plan line of a voucher paid line by line is charged as
// the desk charges it. Which lines the list counts stays its own (lines under enforcement and plan
// lines among them); how a line is charged is the desk's. No rates in the basis: none.
Money debtListLineCharge(const ChargeBasis& basis, const QDate& upTo, const QString& YHKOD, const QDate& VTAR,
                         const QDate& voucherDate, const Money& TUTAR, const Money& KDV, bool heldByPlan);
// The same for a line as the open-debt reader hands it over, with no "Vade" date: the charge of
// that line in its holder's row of the list and on his debt sheet.
Money debtListLineCharge(const OpenDebtLine& line, const ChargeBasis& basis);

// The late-payment charges of the given rows (filter.withCharges), from one read of their lines:
// each line charged once by debtListLineCharge with the cached rates at `now`. Rows without such
// lines get 0. Marks every row as charged.
void computeCharges(db::Connection& connection, const DebtListFilter& filter, const shell::RateCache& rates,
                    const shell::CalculationSettings& settings, const QDateTime& now, QList<RemainingDebtRow>& rows);

// "Ana Borç Toplamı": the sum of TUTAR + KDV over the selected lines without grouping; nullopt
// when an amount range is set (the field then shows "0").
std::optional<Money> principalTotal(db::Connection& connection, const DebtListFilter& filter);

// Walks the whole list in the filter's order, a page of `pageSize` rows at a time (the first of
// `firstPage` rows when given, so a window shows its first rows soon), charges computed with each
// page's lines when asked; the visitor returns false to stop. Returns the number of rows visited.
using RemainingDebtVisitor = std::function<bool(const RemainingDebtRow&)>;
int forEachRemainingDebt(db::Connection& connection, const DebtListFilter& filter, const ChargeBasis& charges,
                         const RemainingDebtVisitor& visit, int pageSize = 5000, int firstPage = 0);
// The same walk, every page from one snapshot, on a connection of its own to the database of
// `params`, whatever the visitor does between rows (a print shows its progress and lets the desk
// work on): another desk's renumbering, merge or change of a name between two pages then reads no
// taxpayer twice and no debt twice. The pages read on the desk's own connection, each its own
// read, did.
int forEachRemainingDebtInOneSnapshot(const db::ConnectionParams& params, const DebtListFilter& filter,
                                      const ChargeBasis& charges, const RemainingDebtVisitor& visit,
                                      int pageSize = 5000, int firstPage = 0);

// One line of a debt sheet: a holder's unpaid lines of one voucher date and one line year.
struct DebtSheetLine {
    QDate TARIH;
    QString ACK;      // YIL + " Zerpa Vergisi"
    Money TOPLAM;
};
// The sheet lines of a holder in voucher-date then year order (the list's filters do not apply).
QList<DebtSheetLine> debtSheetLines(const OpenDebtHolder& holder);

// The debt sheet of each list row, in the list's order: reads the rows' open debts once (over the
// rows' number range when they come in number order, else by their numbers) and calls `visit`
// with the row and its sheet lines (false stops).
using DebtSheetVisitor = std::function<bool(const RemainingDebtRow&, const QList<DebtSheetLine>&)>;
int forEachDebtSheet(db::Connection& connection, const QList<RemainingDebtRow>& rows, const DebtSheetVisitor& visit);

// One row of the summary by account.
struct DebtSummaryRow {
    QString YHKOD;
    QString YHADI;
    Money TOPBORC;     // sum of TUTAR (without VAT)
};
struct DebtSummary {
    QList<DebtSummaryRow> rows;
    std::optional<Money> total;   // nullopt: an amount range is set, the total shows "0"
};
// The summary under the list's filters. "Vadesi Gelen Borçlar" means due by the last day of
// `today`'s month; plan lines never count; the amount range applies to each account's
// TUTAR + KDV; the total takes lines without an account row too.
DebtSummary readDebtSummary(db::Connection& connection, const DebtListFilter& filter, const QDate& today);

// The accrued-and-collected list.
struct AccruedCollectedFilter {
    DebtListOrder order = DebtListOrder::ByNumber;
    PersonType personType = PersonType::All;
    int professionCode = -1;   // MESKOD; -1 for "TÜMÜ"
};
struct AccruedCollectedRow : DebtPerson {
    Money THKTUT;
    Money TAHSIL;

    QString BILGI() const;
    Money KALAN() const { return THKTUT - TAHSIL; }
};
// One page of MUKELLEF (person and profession outer-joined) with the page's totals from one
// grouped statement: accrued = TUTAR + KDV of its property-tax lines with THKFISNO above 0,
// collected = those of them with THSFISNO above 0.
QList<AccruedCollectedRow> readAccruedCollected(db::Connection& connection, const AccruedCollectedFilter& filter,
                                                int first = 0, int count = -1);

} // namespace debts
