#pragma once

#include "common/money.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>
#include <stdexcept>

namespace ledger { struct CancelledPosting; }

namespace collections {

// --- the selection ---

// "Rapor Türü" of the dispatch list, in the order of its items.
enum class DispatchMode { Daily = 0, DateRange = 1, ReceiptRange = 2, VoucherRange = 3 };

// "Sıralama" of the dispatch list, in the order of its items.
enum class DispatchOrder { TaxpayerNo = 0, RegistryNo = 1, ReceiptNo = 2, VoucherNo = 3 };

// Everything that decides which collection vouchers a dispatch list holds: the list's controls
// and unit variables as they stand. Every statement over the selection (the list, its totals,
// the receipt range, the summary, the instalment total, the past years) takes its conditions
// from this one value, and the transfer to accounting gets it with the summary's rows, so no
// screen has to read another screen's controls.
struct DispatchSelection {
    DispatchMode mode = DispatchMode::Daily;
    // The two range edits as shown: dates "10.04.2024" (an empty edit shows only the dots) in
    // the date modes, digits in the number modes.
    QString startText;
    QString endText;
    bool laterDaysIncluded = false;   // "Sonrakiler Dahil"
    bool allYears = false;            // "Tüm Yıllar"
    bool openOnly = true;             // "Açık İrsaliye"
    QString ThsDispatchRevenueType = QStringLiteral("2");
    // "Türü": the letter of the chosen payment type, empty for "TÜMÜ"; the combo's text.
    QString paymentType;
    QString paymentTypeText = QStringLiteral("TÜMÜ");
    // "Vezne": whether a desk is chosen (item above "TÜMÜ"), its number, the combo's text.
    bool deskChosen = false;
    int ThsDispatchDeskNo = 0;
    QString deskText = QStringLiteral("TÜMÜ");
    // "Kullanıcı": likewise for the user.
    bool userChosen = false;
    int ThsDispatchUserNo = 0;
    QString userText = QStringLiteral("TÜMÜ");
    // The setting VEZNE: only with "E" does the desk count.
    bool desksInUse = false;
    // The working year YIL (four digits).
    QString workYear;

    // The values the transfer to accounting names: "0" all, "1".."7" a revenue type; -1 all.
    QString CollectionListRevenueType() const { return ThsDispatchRevenueType; }
    int CollectionListDeskNo() const { return desksInUse && deskChosen ? ThsDispatchDeskNo : -1; }
    int CollectionListUserNo() const { return userChosen ? ThsDispatchUserNo : -1; }
};

// A range value that does not convert (a start that is no date or number, an end date that is
// no date). Its text is the message the screen shows; nothing is queried.
class DispatchInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

inline const QString kBadNumberMessage = QStringLiteral("DİKKAT! Numara Hatalı..");

// The range fields as the collection lists read them; a value that does not convert throws
// DispatchInputError with the message the screen shows.
QDate rangeStartDate(const QString& text);
// An invalid date for an end field left empty.
QDate rangeEndDate(const QString& text);
qint64 rangeNumber(const QString& text);
// An end number left empty or 0 sets no upper bound.
bool openEndedRange(const QString& endText);

// The statements over the selection; each spells the conditions in its own way.
enum class DispatchStatement {
    List,          // the list (alias TH)
    Total,         // its total
    TypeTotals,    // its totals by payment type
    ReceiptRange,  // MAKNOBUL: every voucher kind, dispatched or not
    Summary,       // the summary's rows (alias HK)
    Instalment,    // the summary's instalment total (alias T)
    PastYears,     // one summary row's past-year principal (alias HK, without the revenue type)
};

// Conditions appended to a statement, and the values of their parameters in the order the
// conditions name them.
struct SqlConditions {
    QString text;
    db::Params params;
};

// The dispatch filter: revenue type, the mode's range, payment type, desk, user and "Açık
// İrsaliye", each only when the selection asks for it. Throws DispatchInputError for a range
// value that does not convert.
SqlConditions dispatchConditions(const DispatchSelection& selection, DispatchStatement statement);

struct DispatchSql {
    QString sql;
    db::Params params;
};

DispatchSql listStatement(const DispatchSelection& selection, DispatchOrder order);
// The payment type and amount of each voucher of the list, narrow and unsorted: the list's total
// and its totals by payment type add up what each receipt took (ledger::takenAmount), so they are
// summed here, not by the engine.
DispatchSql totalStatement(const DispatchSelection& selection);
DispatchSql receiptRangeStatement(const DispatchSelection& selection);
// The summary's rows with the past-year principal in the same statement: one row per voucher and
// account, so that each voucher's share is rounded on its own.
DispatchSql summaryStatement(const DispatchSelection& selection);
DispatchSql instalmentStatement(const DispatchSelection& selection);
// The past-year principal of one account, one statement per row.
DispatchSql pastYearsStatement(const DispatchSelection& selection, const QString& TUR, const QString& YHKOD);

// --- the list ---

struct DispatchListRow {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    QString ODTUR;
    int VEZNO = 0;
    qint64 MAKNO = 0;
    QDate TARIH;
    QString TUR;
    QString ADSOY;
    QString KURUM;
    QString THSTUR;
    Money TOPTHS;   // the voucher's TUTAR as stored
    QString ACIK;
    // What the row shows and the print adds up: what its receipt took (ledger::takenAmount).
    Money taken() const;
    // What the name column shows: "GENEL" followed by the description when it begins with "-",
    // else the payer's name.
    QString BILGI() const;
};

QString dispatchName(const QString& ACIK, const QString& ADSOY);

// The payment type's name in the list ("Posta Çeki") and its report caption ("Posta Ç.:");
// empty for a letter the list does not know.
QString dispatchPaymentTypeName(const QString& ODTUR);
QString dispatchPaymentTypeCaption(const QString& ODTUR);
// The items of "Türü" ("TÜMÜ", "Nakit", ... "Diğer").
QStringList dispatchPaymentTypeItems();
// The report slot (1..7) of a payment type, 0 for a letter without one.
int dispatchPaymentTypeSlot(const QString& ODTUR);

QList<DispatchListRow> dispatchList(db::Connection& connection, const DispatchSelection& selection,
                                    DispatchOrder order);
// The list's rows handed to `take` one at a time as they are read, in the list's order, so that
// a year's list is never held whole; false from `take` stops the read (and this returns false).
bool forEachDispatchRow(db::Connection& connection, const DispatchSelection& selection, DispatchOrder order,
                        const std::function<bool(const DispatchListRow&)>& take);
// ALTTOPLAM: the total of the listed vouchers, each as its receipt took it.
Money dispatchTotal(db::Connection& connection, const DispatchSelection& selection);

struct PaymentTypeTotal {
    QString ODTUR;
    Money TOPTHS;
};
// ALTTOPLAM1: the totals by payment type, in the order of the letters, each voucher as its
// receipt took it.
QList<PaymentTypeTotal> dispatchTypeTotals(db::Connection& connection, const DispatchSelection& selection);

// The total of the listed vouchers and its parts by payment type from one statement (the two
// statements of the list over a year's selection would each walk the payer join): each voucher as
// its receipt took it, and the vouchers' amounts as stored.
struct DispatchTotals {
    Money total;
    Money stored;
    QList<PaymentTypeTotal> byType;
};
DispatchTotals dispatchTotals(db::Connection& connection, const DispatchSelection& selection);

// The seven payment-type totals of the summary.
struct PaymentTypeTotals {
    Money ThsCashTotal;       // "N"
    Money ThsBankTotal;       // "B"
    Money ThsCardTotal;       // "K"
    Money ThsOffsetTotal;     // "M"
    Money ThsCollectorTotal;  // "T"
    Money ThsPostalTotal;     // "P"
    Money ThsOtherTotal;      // "D"
    // Takes the totals of the known letters; other letters are passed over.
    static PaymentTypeTotals of(const QList<PaymentTypeTotal>& totals);
    Money CollectionCardTotal() const { return ThsCardTotal; }
    Money CollectionOffsetTotal() const { return ThsOffsetTotal; }
    friend bool operator==(const PaymentTypeTotals&, const PaymentTypeTotals&) = default;
};

// MAKNOBUL: the first and last receipt, the highest series and the first and last date of the
// selection's vouchers of every kind, as the report prints them; empty texts for no voucher.
struct ReceiptRange {
    QString QRMAKNO1;
    QString QRMAKNO2;
    QString QRSER1;   // also QRSER2
    QString ThsDispatchFirstDate;
    QString ThsDispatchLastDate;
    friend bool operator==(const ReceiptRange&, const ReceiptRange&) = default;
};
ReceiptRange MAKNOBUL(db::Connection& connection, const DispatchSelection& selection);

// --- the summary ---

struct SummaryRow {
    QString TUR;
    QString YHKOD;
    QString YHADI;
    Money GECTHS;   // principal of years before the work year
    Money YILTHS;   // TOPTHS - GECTHS - GEC - KDV
    Money KDV;
    Money GEC;
    Money TOPTHS;
    friend bool operator==(const SummaryRow&, const SummaryRow&) = default;
};

// Reads the rows of a grouped summary statement (TUR, YHKOD, YHADI, GECTHS, KDV, GEC, TOPTHS)
// into the summary, each with its work-year principal, and adds them to its column totals.
template <class Summary>
void readSummaryRows(db::Connection& connection, const DispatchSql& s, Summary& into)
{
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    while (q.next()) {
        SummaryRow r;
        r.TUR = q.value("TUR").toString();
        r.YHKOD = q.value("YHKOD").toString();
        r.YHADI = q.value("YHADI").toString();
        r.GECTHS = Money::fromVariant(q.value("GECTHS"));
        r.KDV = Money::fromVariant(q.value("KDV"));
        r.GEC = Money::fromVariant(q.value("GEC"));
        r.TOPTHS = Money::fromVariant(q.value("TOPTHS"));
        r.YILTHS = r.TOPTHS - r.GECTHS - r.GEC - r.KDV;
        into.GECTHS += r.GECTHS;
        into.YILTHS += r.YILTHS;
        into.KDV += r.KDV;
        into.GEC += r.GEC;
        into.TOPTHS += r.TOPTHS;
        into.rows.append(r);
    }
}

// --- the reversals a transfer carries ---

// A cancelled voucher whose posting the next transfer of collections takes back: its number and
// payer, what it posted as the summary sums it (its lines per revenue type and account, the
// principal of years before its own transfer's working year apart; an instalment collection's
// total), and that amount. The dispatch list and the summary show it as a negative row.
struct ReversalRow {
    QString TUR;
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    QString ODTUR;
    QList<SummaryRow> rows;   // what the voucher gave each account (positive amounts)
    Money instalment;         // an instalment collection's total
    Money TOPTHS;             // everything it posted (positive)
    // The amounts as the lists show them: taken back.
    Money shown() const { return -TOPTHS; }
    // "İPTAL Fiş No:… Makbuz No:…": what the name column of a list shows.
    QString caption() const;
    // Its row in the summary: the amounts it takes back, negative, by column (an instalment
    // collection's total in the work year's column); no account code.
    SummaryRow shownRow() const;
    friend bool operator==(const ReversalRow&, const ReversalRow&) = default;
};

// One cancelled voucher's kept posting (its rows) as the summary sums it.
ReversalRow reversalRowOf(const QList<ledger::CancelledPosting>& posting);
// The kept postings grouped by cancelled voucher, in voucher order.
QList<ReversalRow> reversalRowsOf(const QList<ledger::CancelledPosting>& postings);
// The reversals the transfer of the selection carries: with "Açık İrsaliye" the cancelled
// vouchers of its revenue type whose reversal is waiting (ledger::waitingReversals), whatever
// the range, payment type, desk or user (the transfer takes them all); none for a list that is
// not open.
QList<ReversalRow> dispatchReversals(db::Connection& connection, const DispatchSelection& selection);

inline const QString kMismatchMessage = QStringLiteral("DİKKAT! İrsaliye ile İcmal Birbirini tutmamaktadır..");
inline const QString kOpenDispatchNeededMessage = QStringLiteral("Aktarım için Açık İrsaliye Seçimi Yapınız.");

// What the summary shows and the transfer to accounting posts: the selection, the rows per
// account, the instalment, grand, refund and net totals, the payment-type totals and the user
// caption. One value, handed to the transfer whole.
// The transfer's refusal of a hand-over that moves nothing (the transfer frame says the same).
inline const QString kNothingToHandOverMessage = QStringLiteral("Aktarılacak kayıt bulunamadı.");

struct CollectionDispatch {
    DispatchSelection selection;
    QList<SummaryRow> rows;
    Money GECTHS;   // column totals of the rows
    Money YILTHS;
    Money KDV;
    Money GEC;
    Money TOPTHS;
    Money ThsInstalmentTotal;
    Money ThsSummaryTotal;
    Money ThsRefundTotal;
    Money ThsNetTotal;
    PaymentTypeTotals typeTotals;
    QString STKUL;
    // The total of the selection's normal vouchers as the list shows it (each as its receipt took
    // it), against which the summary's total is checked, and the same vouchers as stored, against
    // which their lines are.
    Money listTotal;
    Money listStored;
    // What the vouchers of each payment type post: the sum of their shares (the rows are made of
    // each voucher's shares of the transfer, rounded over its accounts together:
    // ledger::voucherShares).
    // The voucher's card and offset lines take these, never the list's totals as stored.
    PaymentTypeTotals posted;
    // The selection's lines and its instalment collections as stored, before any rounding: what
    // the list's vouchers are checked against.
    Money linesStored;
    Money instalmentStored;
    // The reversals the transfer carries and their total (positive: what they take back).
    QList<ReversalRow> reversals;
    Money ThsReversalTotal;
    // Nothing to send: no voucher of the selection and no reversal waiting.
    bool empty() const { return rows.isEmpty() && listTotal.isZero() && ThsInstalmentTotal.isZero() && reversals.isEmpty(); }

    Money CollectionInstalmentTotal() const { return ThsInstalmentTotal; }
    Money CollectionGrandTotal() const { return ThsSummaryTotal; }
    // The summary's warning: the list's total and the summary's total of its vouchers differ as
    // shown (both add up what each receipt took), or the rows do not add up to the list's
    // vouchers as stored (some voucher differs from its lines or a line is on an account the
    // summary cannot name). Instalment vouchers are in neither.
    bool mismatch() const { return listTotal != TOPTHS || listStored != linesStored; }
};

// The summary rows with their past-year principal (one grouped statement), the column totals,
// the instalment total and the net total, each voucher's share rounded to kuruş on its own.
CollectionDispatch collectionSummary(db::Connection& connection, const DispatchSelection& selection);
// The payment-type totals and the user caption, as "F8-İcmal" hands them over.
void setPaymentTypes(CollectionDispatch& dispatch, const QList<PaymentTypeTotal>& totals);
// The instalment total alone: the sum of each instalment collection's share.
Money instalmentTotal(db::Connection& connection, const DispatchSelection& selection);
// One row's past-year principal by the per-row statement.
Money pastYearsPrincipal(db::Connection& connection, const DispatchSelection& selection, const QString& TUR,
                         const QString& YHKOD);

// The header of the summary and of both reports for the selection's mode: the kind of list and
// the two caption-value lines.
struct DispatchHeader {
    QString STTUR;
    QString caption1;
    QString value1;
    QString caption2;
    QString value2;
};
// The summary's header (STTUR, STAC1/STVER1, STAC2/STVER2).
DispatchHeader summaryHeader(const DispatchSelection& selection);
// The dispatch list report's QRACK1/QRDEG1, QRACK2/QRDEG2.
DispatchHeader listReportHeader(const DispatchSelection& selection);

} // namespace collections

Q_DECLARE_METATYPE(collections::CollectionDispatch)
Q_DECLARE_METATYPE(QList<collections::DispatchListRow>)
