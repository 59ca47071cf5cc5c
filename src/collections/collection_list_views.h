#pragma once

#include "collections/collection_codes.h"
#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace collections {

struct CheckedVoucher;

// The three interchangeable collection list views ("Tahsilat İşlemleri"), the small collection
// screen of the declaration work screens and the read-only voucher detail: the rules they share
// and what each one reads. The windows only call these; tests call them directly.

// --- switching between the views ---

// The window for each value of THSFRM: "0", "1", "2" and "3" (the last two the same view).
inline const QString kCollectionViewScreens[4] = {QStringLiteral("TFRMTHSLST"), QStringLiteral("TFRMTHSLST1"),
                                                  QStringLiteral("TFRMTHSLST2"), QStringLiteral("TFRMTHSLST2")};
// A switch button: THSFRM becomes the target ("0", "1" or "2") and the menu loop goes on
// (MainWindowTag 1). Any other target changes nothing.
void switchCollectionView(shell::GlobalSettings& settings, const QString& target);
// "Çıkış": the menu loop ends (MainWindowTag 0).
void leaveCollectionViews(shell::GlobalSettings& settings);

// --- display texts ---

// SICIL.KURUM for a person kind other than "G", else first name and surname joined by a blank.
QString payerName(const QString& SICILTUR, const QString& ADI, const QString& SOYADI, const QString& KURUM);
// The payment type in TFRMTHSLST1's collection grid: "Nakit", "Banka", "Mahsup", "Kredi Kartı",
// "Tahsildar", "Diğer".
QString listPaymentTypeText(const QString& ODTUR);
// The payment type of TFRMTHSDET: "Nakit", "Banka", "Mahsup", "Kart".
QString detailPaymentTypeText(const QString& ODTUR);
// MUKELLEF.DURKOD: "Emekli", "Normal", "Şehit A.", "Özürlü".
QString taxpayerStatusText(const QString& DURKOD);
// KIMLIK.CINS: "Erkek", "Kadın".
QString sexCodeText(const QString& CINS);
// SICIL.TUR: "Gerçek Kişilik", "Tüzel Kişilik", "Kamu Kurumu".
QString personKindName(const QString& SICILTUR);

// --- the day list (TFRMTHSLST) ---

// "Sıralama": each choice gives the order its caption names; ties by voucher number.
enum class DayListOrder { VoucherNo, TaxpayerNo, Name, ReceiptNo };

// The payment types of "Tahsil Türü", in the box's order; "TÜMÜ" filters nothing.
inline const QStringList kDayListPaymentTypes = {QStringLiteral("TÜMÜ"), QStringLiteral("Nakit"),
                                                 QStringLiteral("Mahsup"), QStringLiteral("Kredi Kartı")};
// The ODTUR letter an item of "Tahsil Türü" filters on; empty for "TÜMÜ".
QString dayListPaymentLetter(int index);

struct DayListFilter {
    QDate date;            // "Tarih"
    bool fromDate = false; // the box beside it: from that day on
    QString ODTUR;         // empty: every payment type
    DayListOrder order = DayListOrder::VoucherNo;
};

// The date box as typed ("10.04.2024", or with slashes); nothing when it is no date (kBadDateMessage).
std::optional<QDate> dayListDate(const QString& text);

struct DayListRow {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    QString ODTUR;
    QDate TARIH;
    Money TUTAR;
    QString VEZ;
    QString THSTUR;
    QString SICILTUR;
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString BABA;
    QString MESLEK;
    QString BILGI() const { return payerName(SICILTUR, ADI, SOYADI, KURUM); }
};

// How many vouchers the filter lists and their total ("  TOPLAM"); a cancelled voucher counts
// with its amount 0.
struct DayListSize {
    int count = 0;
    Money total;
};
DayListSize dayListSize(db::Connection& connection, const DayListFilter& filter);
// One page of the list in its order: the rows after `after` (from the start without one). Pages
// go on by the row's keys, never by a count of rows skipped, so a voucher another desk saves or
// deletes between two pages neither shows a row twice nor passes one over.
QList<DayListRow> dayListPage(db::Connection& connection, const DayListFilter& filter,
                              const std::optional<DayListRow>& after, int count);
// The rows just before `before`, `count` of them at most, in the list's order: the page above
// rows read from a place in the middle of the list, by the same keys as dayListPage.
QList<DayListRow> dayListPageBefore(db::Connection& connection, const DayListFilter& filter, const DayListRow& before,
                                    int count);
// A listed voucher with its place in the list (how many rows sort before it).
struct DayListPlace {
    int position = 0;
    DayListRow row;
};
std::optional<DayListPlace> dayListVoucherPlace(db::Connection& connection, const DayListFilter& filter, qint64 THSFISNO);
// Where a voucher (after a save) or the first voucher of a taxpayer (search) stands in the list;
// nothing when the filter does not list it.
std::optional<int> dayListVoucherPosition(db::Connection& connection, const DayListFilter& filter, qint64 THSFISNO);
std::optional<int> dayListTaxpayerPosition(db::Connection& connection, const DayListFilter& filter, qint64 MUKNO);
inline const QString kDayListNotListedMessage = QStringLiteral("Bu MUK Seçmiş olduğunuz filtreye uygun değil.");
// What the consistency check walks: every listed voucher, first to last, as values.
QList<CheckedVoucher> dayListCheckRows(db::Connection& connection, const DayListFilter& filter);

// --- the state of an unpaid accrual voucher ---

// The first line of the voucher in MAKNO order (ties by line number).
struct StateLine {
    qint64 ICRANO = 0;
    qint64 TAKFISNO = 0;
    qint64 THSFISNO = 0;
    QDate VTAR;
};
// "İcra", "Taksit", "Ödendi", "V.Geçmiş" (due before now less one day) or empty; first match wins.
QString accrualStateWord(const StateLine& line, const QDateTime& now);

// --- the panels of one taxpayer (TFRMTHSLST1, TFRMTHSLST2, TFRMTAHS) ---

struct PersonPanel {
    bool found = false;
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString SICILTUR;
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString TCKNO;
    QString BABA;
    QString DURKOD;
    QString CINS;
    QString DYER;
    QDate DTAR;
    QString EMAH;
    QString ECAD;
    QString EAPT;
    QString EKAPI;
    QString EDAIRE;
    QString MESLEK;
    QString BILGI() const { return payerName(SICILTUR, ADI, SOYADI, KURUM); }
    // " D.Yeri / Tarihi" of TFRMTHSLST1: birth place, " - ", birth date.
    QString birthText() const;
    // " Adresi" of TFRMTHSLST1: quarter, street, building and door joined by blanks.
    QString addressText() const;
};
// The person behind a taxpayer number; found false when there is no such taxpayer.
PersonPanel readPersonPanel(db::Connection& connection, qint64 MUKNO);

struct UnpaidVoucherRow {
    QString THSDUR;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString ACIK;
    Money TUT;      // TUTAR + KDV of its unpaid lines
    QString DUR;    // the state word; empty when not asked for
};
// The taxpayer's accrual vouchers that have an unpaid line, by date, with the sum of those lines;
// with `withState` each with its state word at `now`.
QList<UnpaidVoucherRow> unpaidVouchers(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, bool withState,
                                       const QDateTime& now);
// The sum of TUTAR + KDV of the taxpayer's unpaid lines (" Tahakkuk Toplamı"); lines under
// enforcement count too.
Money openAccrualTotal(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);

struct CollectionRow {
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    QString ODTUR;
    QDate TARIH;
    QString ACIK;
    Money TUTAR;
    QString THSTUR;
    QString VEZ;
    int VEZNO = 0;
    QString SERI;
};
// The taxpayer's collection vouchers: of one year (0: every year), newest first (`newestFirst`)
// or oldest first.
QList<CollectionRow> taxpayerCollections(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, int year,
                                         bool newestFirst);
// " Tahsilat Toplamı" of the views: the vouchers' TUTAR, of one year (0: every year).
Money collectedTotal(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, int year);
// What the taxpayer paid on one day (the amount under the collection grid).
Money collectedOn(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, const QDate& day);
// " Tahsilat Toplamı" of TFRMTAHS: TUTAR + KDV + GEC of the lines paid under a receipt number.
Money receiptLinesTotal(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);

// A new voucher from the views and the small screen needs a registry number and an open accrual.
bool mayStartCollection(qint64 TEKSICNO, Money openTotal);

// --- TFRMTHSLST2: one person ---

struct PersonTaxpayerRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString ADI;
    QString SOYADI;
    QString SICILTUR;
    QString KURUM;
    QString TCKNO;
    QString BABA;
    QString BILGI() const { return payerName(SICILTUR, ADI, SOYADI, KURUM); }
};
// The registry number of a taxpayer number, or of a national identity number; 0 when none.
qint64 registryOfTaxpayer(db::Connection& connection, qint64 MUKNO);
qint64 registryOfNationalNo(db::Connection& connection, const QString& TCKNO);
// The taxpayer numbers of one person, by number; empty for 0 or an unknown person.
QList<PersonTaxpayerRow> personTaxpayers(db::Connection& connection, qint64 TEKSICNO);

// --- what "Değiştir" opens ---

enum class CollectionView { List, List1, List2, SmallScreen };
enum class ChangeRoute {
    Nothing,           // no voucher
    CollectionScreen,  // TFRMTAHSIL in change mode
    Detail,            // TFRMTHSDET, read-only
    DeskMessage,       // kDeskChangeMessage, nothing opens
};
inline const QString kDeskChangeMessage = QStringLiteral("DİKKAT! Vezneden Yapılan Tahsilatı Değiştiremezsiniz.");
// Only a normal voucher of this system ("N", VEZ not "E") opens for change; a cancelled,
// instalment or desk voucher opens read-only, except that TFRMTHSLST2 refuses a desk voucher
// with its message.
ChangeRoute changeRoute(CollectionView view, qint64 THSFISNO, const QString& THSTUR, const QString& VEZ);

// --- TFRMTHSDET ---

struct VoucherDetailHeader {
    bool found = false;
    qint64 THSFISNO = 0;
    QDate TARIH;
    QString ACIK;
    QString ODTUR;
    QString DUZ;
    qint64 MAKNO = 0;
};
struct PaidLine {
    qint64 HARNO = 0;
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    QString YHADI;
    Money TUTAR;
    Money KDV;
    Money GEC;
    Money total() const { return TUTAR + KDV + GEC; }
    QString period() const { return YIL + QLatin1Char('/') + QString::number(DONEM); }
};
struct VoucherDetail {
    VoucherDetailHeader header;
    QList<PaidLine> lines;
    Money TUTAR;
    Money KDV;
    Money GEC;
    Money total;
};
// The voucher and the lines it paid, with their sums.
VoucherDetail readVoucherDetail(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO);

} // namespace collections
