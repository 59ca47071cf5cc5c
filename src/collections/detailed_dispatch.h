#pragma once

#include "collections/collection_dispatch.h"
#include "common/money.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace collections {

// "Rapor Türü" of the detailed dispatch list, in the order of its items.
enum class DetailedMode { Daily = 0, DateRange = 1, ReceiptRange = 2 };

// "Sıralama" of the detailed list; no item is chosen when the screen is created.
enum class DetailedOrder { None = -1, TaxpayerNo = 0, RegistryNo = 1, ReceiptNo = 2, VoucherNo = 3 };

// The detailed list's controls and unit variables as they stand. The list, its total, the
// summary and the summary's past years all take their conditions from this one value, so the
// summary never reads the list's controls.
struct DetailedSelection {
    DetailedMode mode = DetailedMode::Daily;
    // The two range edits as shown: dates "10.04.2024" (an empty date edit shows only the
    // dots), digits in "Makbuz Arası".
    QString startText;
    QString endText;
    bool laterDaysIncluded = false;   // "Sonrakiler Dahil"
    // "Türü": the letter of the chosen item, empty for "TÜMÜ"; the combo's text.
    QString paymentType;
    QString paymentTypeText = QStringLiteral("TÜMÜ");
    // "Vezne": counts only while the setting VEZNE is "E".
    bool deskChosen = false;
    int ListDeskNo = -1;
    QString deskText = QStringLiteral("TÜMÜ");
    // "Kullanıcı".
    bool userChosen = false;
    int ListUserNo = -1;
    QString userText = QStringLiteral("TÜMÜ");
    // "Zuven Türü": the code stays when "TÜMÜ" is chosen again; only the choice applies it.
    bool accountChosen = false;
    QString ListAccountCode;
    bool desksInUse = false;
    QString workYear;   // YIL, four digits
};

// The statements over the selection.
enum class DetailedStatement {
    List,       // the list and its total (voucher alias T)
    Summary,    // the summary rows and a row's past years (voucher alias HK)
};

SqlConditions detailedConditions(const DetailedSelection& selection, DetailedStatement statement);

// The list reads the selection's vouchers (with the taxpayer's name) and their lines apart and
// joins them in the program; detailedList orders the joined lines.
DispatchSql detailedVoucherStatement(const DetailedSelection& selection);
DispatchSql detailedLineStatement(const DetailedSelection& selection);
DispatchSql detailedTotalStatement(const DetailedSelection& selection);
DispatchSql detailedSummaryStatement(const DetailedSelection& selection);
DispatchSql detailedPastYearsStatement(const DetailedSelection& selection, const QString& TUR, const QString& YHKOD);

// One paid ledger line of the list.
struct DetailedListRow {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    QString ODTUR;
    int VEZNO = 0;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    QDate TARIH;
    // The natural person's first name and surname (SICIL.TUR "G"), else the institution's name.
    QString BILGI;
    QString YHKOD;
    QString YHADI;
    Money TUTAR;     // TUTAR + KDV + GEC of the line
    // The receipt number, or the document number of a voucher without one.
    qint64 MAKBEL() const { return MAKNO > 0 ? MAKNO : BELGENO; }
};

// The payment type's name in the detailed list; empty for a letter it does not know.
QString detailedPaymentTypeName(const QString& ODTUR);
// The items of "Türü" ("TÜMÜ", "Nakit", "Banka", ...).
QStringList detailedPaymentTypeItems();

QList<DetailedListRow> detailedList(db::Connection& connection, const DetailedSelection& selection,
                                    DetailedOrder order);
// The list's rows handed to `take` one at a time in the list's order; false from `take` stops
// (and this returns false). The lines are read narrow and sorted in memory (see detailedList);
// the wide rows are made one at a time, so a print never holds them all.
bool forEachDetailedRow(db::Connection& connection, const DetailedSelection& selection, DetailedOrder order,
                        const std::function<bool(const DetailedListRow&)>& take);
// ALTTOPLAM: the total of the lines the selection lists.
Money detailedTotal(db::Connection& connection, const DetailedSelection& selection);
// The total of lines already read: the same sum without a second pass over the day.
Money detailedListTotal(const QList<DetailedListRow>& rows);

// The summary's text for a revenue type ("Kira" for "3" ... "S.S" for "7"), empty for others.
QString detailedRevenueTypeName(const QString& TUR);

// The summary rows per revenue type and account, with their column totals. STTAK stays "0".
struct DetailedSummary {
    QList<SummaryRow> rows;
    Money GECTHS;
    Money YILTHS;
    Money KDV;
    Money GEC;
    Money TOPTHS;
};
// Rows and past-year principal from one grouped statement.
DetailedSummary detailedSummary(db::Connection& connection, const DetailedSelection& selection);
// One row's past-year principal by the per-row statement.
Money detailedPastYears(db::Connection& connection, const DetailedSelection& selection, const QString& TUR,
                        const QString& YHKOD);

// The summary's filter panel and both reports' range lines for the selection's mode.
DispatchHeader detailedSummaryHeader(const DetailedSelection& selection);
DispatchHeader detailedListReportHeader(const DetailedSelection& selection);

// The hand-over to the transfer to accounting: the detailed selection as the collection
// dispatch's selection ("Açık İrsaliye" ticked, revenue type "2"), so the transfer works on what
// this summary shows.
DispatchSelection transferSelectionOf(const DetailedSelection& selection);

} // namespace collections
