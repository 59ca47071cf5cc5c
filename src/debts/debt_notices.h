#pragma once

#include "common/money.h"
#include "debts/open_debt_reader.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }

namespace debts {

// The filters of "BORÇ İHBAR DÖKÜMLERİ"; 0 and empty mean "not set".
struct NoticeSelection {
    qint64 firstMUKNO = 0;
    qint64 lastMUKNO = 0;
    Money lowerAmount;
    Money upperAmount;
    QString neighbourhood;

    OpenDebtFilter readerFilter() const;
    // The amount filter on a taxpayer's open total: lower > 0 and upper 0: at least lower; upper
    // > 0: between the two, both included; both 0: everything.
    bool amountPasses(const Money& total) const;
};

// What a number field's text does to the value it holds: an emptied field keeps the value in
// force, "0" clears it; digits only (the field drops every other key).
qint64 numberFieldValue(const QString& text, qint64 previous);

// One row of "MÜKELLEF BORÇ LİSTESİ".
struct NoticeListRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    Money TUT;
    QString BILGI;
    QString BABA;
    QString MESLEK;
};

// The taxpayers owing unpaid property tax under the filters, in MUKNO order, a page at a time:
// each page groups the lines of the next run of taxpayer numbers (through the taxpayer-number
// index), with the person and his profession joined, so the first page comes without reading
// the whole ledger. A page may hold fewer rows than numbers (or none) where the amount filter
// drops them; atEnd() tells when the ledger is done. The notices and the letters list through
// this one pager; each says what it filters beyond the numbers and amounts: the notices the
// neighbourhood, the letters the lines due by their cut-off date (`dueBy`; an invalid date
// lists nothing). Each page is a statement of its own on `connection`: a list shown page by page
// gives it the connection of a snapshot held for the whole list (HolderListModel), or a
// taxpayer renumbered between two pages would be read twice or never.
class HolderListPager {
public:
    HolderListPager(db::Connection& connection, NoticeSelection filters, std::optional<QDate> dueBy,
                    int taxpayersPerPage);
    QList<NoticeListRow> next();
    bool atEnd() const { return atEnd_; }

private:
    db::Connection& connection_;
    NoticeSelection filters_;
    std::optional<QDate> dueBy_;
    int perPage_;
    qint64 after_ = -1;      // the last taxpayer number read
    bool atEnd_ = false;
};

// The notices' list: every open line, by the neighbourhood where one is given.
class NoticeListPager : public HolderListPager {
public:
    NoticeListPager(db::Connection& connection, NoticeSelection selection, int taxpayersPerPage = 1000)
        : HolderListPager(connection, std::move(selection), std::nullopt, taxpayersPerPage)
    {
    }
};

// Every row of the selection (all pages).
QList<NoticeListRow> selectNoticeRows(db::Connection& connection, const NoticeSelection& selection);

// "YAZDIRMA TERCİHLERİ" and the moment of the run.
struct NoticeOptions {
    bool pastYearsTotalled = true;   // "Geçmiş Yıl Borçlarını Toplam Yaz."
    bool computeCharge = true;       // "Gecikme Bedeli Hesapla"
    bool detailed = false;           // "Borcu Detaylandır"
    bool noteTicked = false;         // the box in front of "İhbar Notu"
    QString note;                    // "İhbar Notu"
    QString lastPaymentDate;         // " Son Ödeme Tar." as typed ("  .  .    " when empty)
    int CurrentYear = 0;
    QDateTime now;
};

// One list line of a notice.
struct NoticeLine {
    QString year;      // the voucher date's year
    int DONEM = 0;
    QString YHKOD;     // detailed lines only
    QString YHADI;     // detailed lines only
    Money amount;
};

// The printed content of one notice.
struct NoticeContent {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString BILGI;
    QString taxpayerAddress;    // the fixed layout's address (the taxpayer's own person)
    QString registryAddress;    // the stationery's address (the lines' registry person)
    Money openTotal;
    Money pastYears;
    Money charge;
    bool detailed = false;
    QList<NoticeLine> lines;
    // The note printed under the lines (summary list, box ticked, note not empty); else empty.
    QString noteUnderLines;
    // The note printed whole in the foot (box not ticked); else empty.
    QString noteInFoot;
    QString lastPaymentDate;

    Money grandTotal() const { return openTotal + charge; }
};

// The notice of one holder: what he owes today, as the desk would take it. Only the holder's
// lines owed today count (ledger/owed_today.h: open, outside enforcement, of a collectable
// voucher, a whole voucher's outside its plan). The list lines and the past-years line add up to
// the open total: summary lines carry TUTAR + KDV, and with past years totalled the list takes
// every voucher dated in the current year or later (undated vouchers count among the past
// years). The charge is the ledger's late charge of each owed line (on TUTAR alone, from the due
// date or else the voucher date, where the account draws one), computed with `rates` at the
// options' moment.
NoticeContent noticeContent(const OpenDebtHolder& holder, const NoticeOptions& options,
                            const shell::RateCache& rates, const shell::CalculationSettings& settings);

// Line texts of the two layouts.
QString fixedLineText(const NoticeLine& line, bool detailed);
QString stationeryLineText(const NoticeLine& line, bool detailed);

} // namespace debts
