#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace accruals {

// The accrual dispatch list ("TAHAKKUK İRSALİYESİ"), its summary ("TAHAKKUK İCMALİ") and what the
// transfer to accounting takes over from them. One typed filter is built from the list screen's
// controls once; the list, its total, the summary and the stamp of the transfer all select with
// the conditions it builds, so the transfer stamps exactly the vouchers the list showed.

enum class DispatchReportType { Daily = 0, DateRange = 1, VoucherRange = 2 };   // RG2
enum class DispatchSort { TaxpayerNo = 0, RegistryNo = 1, VoucherNo = 2 };       // "Sıralama"

struct DispatchFilter {
    QString revenueType;              // "0".."7"; empty: "Tümü" (no condition)
    DispatchReportType reportType = DispatchReportType::Daily;
    QDate firstDate;                  // "Günlük": the day; "Tarih Arası": the start
    QDate lastDate;                   // "Tarih Arası": the end; invalid: no end
    qint64 firstVoucher = 0;          // "Fiş Arası"
    qint64 lastVoucher = 0;           // "Fiş Arası": 0 = no end
    bool includeLater = false;        // "Sonrakiler Dahil" ("Günlük" only)
    bool allYears = false;            // "Tüm Yıllar" ("Fiş Arası" only)
    std::optional<int> userNo;        // USERS.HNO of the chosen user
    bool openOnly = true;             // "Açık İrsaliye": not yet transferred
    int workingYear = 0;              // YIL: "Fiş Arası" without "Tüm Yıllar" starts at its 1 January
    QString text1;                    // the two edits as typed, for headings and the dispatch row
    QString text2;
};

// What the list screen's controls hold.
struct DispatchInputs {
    int revenueIndex = 2;             // ComboBox4.ItemIndex; 0 "Tümü"
    int reportType = 0;               // RG2.ItemIndex
    QString text1;                    // MaskEdit1.Text
    QString text2;                    // MaskEdit2.Text
    bool includeLater = false;        // CheckBox1
    bool allYears = false;            // CheckBox2
    int userIndex = 0;                // ComboBox3.ItemIndex; 0 "TÜMÜ"
    int userNo = 0;                   // ThkDispatchUserNo
    bool openOnly = true;             // CheckBox3
    QString workingYear;              // YIL
};

// The filter, or the "DİKKAT!" message of the first edit that cannot be read ("DİKKAT! Tarih
// Hatalı..", "DİKKAT! Fiş No Hatalı.."). Dates are day.month.year; an edit that holds only the
// mask's blanks is empty.
struct DispatchParse {
    std::optional<DispatchFilter> filter;
    QString error;
};
DispatchParse dispatchFilterFrom(const DispatchInputs& inputs);

// The conditions of the filter on the voucher table with the alias (empty for the bare table),
// joined with " AND ", and their parameters. The plan and restructuring vouchers are always left
// out. The revenue type is compared in a form no index is chosen for: every voucher of a year
// carries the same type, and an index led by it would be read whole.
struct SqlCondition {
    QString text;
    QList<QPair<QString, QVariant>> params;
};
SqlCondition dispatchConditions(const DispatchFilter& filter, const QString& alias);

// One row of the list: one voucher. A voucher whose person row is missing is listed all the
// same (with empty names), so the list, its total, the summary and the stamp cover the same
// vouchers and the total needs no join.
struct DispatchRow {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString TUR;          // person kind
    QString ADSOY;        // ADI + " " + SOYADI
    QString KURUM;
    Money TOPTHK;         // the voucher's TUTAR
    QString ACIK;
    // "GENEL" + ACIK for a description beginning with "-", else ADSOY.
    QString BILGI() const;
};

// Every row handed to `take` one at a time as it is read; false from `take` stops (and this
// returns false): a print feeds its pages without holding the year's vouchers.
bool forEachDispatchRow(db::Connection& connection, const DispatchFilter& filter, DispatchSort sort,
                        const std::function<bool(const DispatchRow&)>& take);
Money dispatchTotal(db::Connection& connection, const DispatchFilter& filter);

// One summary row per revenue type and account: the lines of the listed vouchers, without the
// lines of plans and restructurings. The account's name and accounting code are read after the
// lines are grouped; an account without a name row still shows (with its code), so the rows add
// up to the total.
struct DispatchSummaryRow {
    QString TUR;
    QString YHKOD;
    QString YHADI;
    QString HKOD;
    Money TUTAR;
    Money KDV;
    Money TOPTHK() const { return TUTAR + KDV; }
};
struct DispatchSummary {
    QList<DispatchSummaryRow> rows;
    Money ThkSummaryAmountTotal;
    Money ThkSummaryVatTotal;
    Money ThkSummaryTotal;
    // The filter's vouchers already on a dispatch list when the summary was read (open or not by
    // the filter): a transfer that later finds more of them knows another desk has sent some.
    int stampedVouchers = 0;
    // The highest dispatch list those carry (0: none): a list sent since has a higher number, even
    // where another desk took one transfer back and sent another, leaving the count as it was.
    qint64 lastDispatchList = 0;
};
DispatchSummary dispatchSummary(db::Connection& connection, const DispatchFilter& filter);

// The summary beside the list's total over the same filter, both computed: the summary compares
// them whatever "Rapor Durumu" says (with the list's total left for a double click, its box shows
// "0" and the box's text would always differ).
struct ComparedDispatchSummary {
    DispatchSummary summary;
    Money listTotal;
    bool mismatch() const { return listTotal != summary.ThkSummaryTotal; }
};
ComparedDispatchSummary comparedDispatchSummary(db::Connection& connection, const DispatchFilter& filter);

// The heading of the summary: " Rapor Türü" and the two caption/value pairs.
struct DispatchHeading {
    QString STTUR;
    QString STAC1, STVER1, STAC2, STVER2;
};
DispatchHeading dispatchHeading(const DispatchFilter& filter);

// The transfer's stamp, inside the caller's unit of work: the dispatch-list number goes on the
// vouchers the filter selects that carry none yet. Returns the number of vouchers stamped.
int stampDispatch(db::Connection& connection, const DispatchFilter& filter, qint64 IRSNO);

// Every statement the list, summary and stamp functions of these lists prepare is told here
// (the benchmark prints their plans); empty: nothing is told.
using StatementLog = std::function<void(const QString& sql)>;
void setListStatementLog(StatementLog log);
void logListStatement(const QString& sql);

// The amount of a DOUBLE column read as exact money of four decimals in SQL, 0 when empty.
QString moneySql(const QString& column);

// The transfer screen "Muhasebeye Aktar" opens (accrual_api.h, accrualTransferDoor).
inline const char* const kTransferScreen = "TFRMTHKMUHAKT";

} // namespace accruals

Q_DECLARE_METATYPE(accruals::DispatchFilter)
Q_DECLARE_METATYPE(accruals::DispatchSummaryRow)
