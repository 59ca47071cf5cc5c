#pragma once

#include "accruals/ledger.h"
#include "common/money.h"
#include "ledger/owed_today.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>
#include <optional>

namespace db { class Connection; class Query; }
namespace shell { class GlobalSettings; class RateCache; struct CalculationSettings; }

namespace accruals {

// The four interchangeable accrual list layouts ("Tahakkuk Fişleri"): the rules they share and
// what each one reads. The windows only call these; tests call them directly.

// --- switching between the layouts ---

inline const QString kLayoutScreens[4] = {QStringLiteral("TFRMTHKLST"), QStringLiteral("TFRMTHKLST1"),
                                          QStringLiteral("TFRMTHKLST2"), QStringLiteral("TFRMTHKLST3")};

// The window the stored THKFRM names; nothing for any other value.
std::optional<QString> layoutScreenOf(const QString& THKFRM);
// A layout button: THKFRM becomes the target and the menu loop goes on (MainWindowTag 1).
void switchToLayout(shell::GlobalSettings& settings, int target);
// "Çıkış": the menu loop ends (MainWindowTag 0).
void leaveLayouts(shell::GlobalSettings& settings);

// --- what every layout shows ---

// ADI + " " + SOYADI for a real person ("G"), the organisation name otherwise.
QString displayName(const QString& SICILTUR, const QString& ADI, const QString& SOYADI, const QString& KURUM);
QString personKindText(const QString& SICILTUR);   // "Gerçek Kişilik", "Tüzel Kişilik", "Kamu Kurumu"
QString statusText(const QString& DURKOD);         // "Emekli", "Normal", "Şehit A.", "Özürlü"
QString sexText(const QString& CINS);              // "Erkek", "Kadın"

// The taxpayer's accrued, paid and remaining amounts over every year; lines without a voucher
// (THKFISNO 0) are not counted.
struct TaxpayerTotals {
    Money accrued;   // STTHK
    Money paid;      // STTHS
    Money remaining() const { return accrued - paid; }   // STKAL
};
TaxpayerTotals taxpayerTotals(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);

// --- layout 0: every voucher, filtered ---

// The filter boxes: profession code (-1 "TÜMÜ"), person kind letter (empty "TÜMÜ"), year text
// (empty or "TÜMÜ": every year) and month (0 "Tümü", 1..12).
struct Layout0Filter {
    int MESKOD = -1;
    QString personKind;
    QString year;
    int month = 0;
};
enum class Layout0Order { VoucherNo, TaxpayerNo, Name, RegistryNo };   // "Sıralama"

struct Layout0Row {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    QString SICILTUR;
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString DURKOD;
    QString MESLEK;
    QDate TARIH;
    Money TUTAR;
    // ADI and SOYADI as read, a missing name (NULL) apart from an empty one: the name order's keys.
    QVariant nameKeys[2];
    QString BILGI() const { return displayName(SICILTUR, ADI, SOYADI, KURUM); }
};

// A year text the filter can use: four digits, or empty / "TÜMÜ" for every year.
bool validFilterYear(const QString& year);
// The FROM and WHERE of the list for the filter (the voucher alias is T), its parameters added to
// `params`; the consistency check groups over the same rows.
QString layout0FromWhere(const db::Connection& connection, const Layout0Filter& filter,
                         QList<QPair<QString, QVariant>>& params);
// One page of the list in the chosen order (ties by voucher number): the rows after `after` (from
// the start without one). Pages go on by key, not by a count of rows skipped, so a voucher another
// desk adds or deletes between two pages neither shows a row twice nor passes one over. Its rows
// are always those of layout0PageStatement; by name over every year (Firebird) they are read
// through the persons' name index in two parts instead of that one statement's sort of every
// voucher of the filter.
QList<Layout0Row> layout0Page(db::Connection& connection, const Layout0Filter& filter, Layout0Order order,
                              const std::optional<Layout0Row>& after, int count);
// The statement layout0Page runs, with its parameters added to `params`. By voucher number, by
// taxpayer and by registry number the page walks an index of the vouchers in its order
// (XTHK1, XTHK2, XTHK4) and stops at its last row; by name its keys span the voucher and its
// person, and the filter's vouchers are sorted (the statement the name page's parts are cut from).
QString layout0PageStatement(const db::Connection& connection, const Layout0Filter& filter, Layout0Order order,
                             const std::optional<Layout0Row>& after, int count, QList<QPair<QString, QVariant>>& params);
// The numbers, smallest first, of the vouchers (this program's kind) whose registry number no
// person holds: those in a gap of the registry's numbers, or below its lowest or above its
// highest (Firebird).
QList<qint64> personlessVoucherNumbers(db::Connection& connection);
// The part of the page by name over every year that holds the vouchers whose person row is
// missing (after `after`, at most `count`, in the list's order), among `vouchers` (at most
// kPersonlessVouchersPerStatement of personlessVoucherNumbers), with its parameters added to
// `params`.
inline constexpr int kPersonlessVouchersPerStatement = 32;
QString layout0PersonlessStatement(const db::Connection& connection, const Layout0Filter& filter,
                                   const std::optional<Layout0Row>& after, const QList<qint64>& vouchers, int count,
                                   QList<QPair<QString, QVariant>>& params);
// One row of layout0PageStatement as the list shows it.
Layout0Row layout0Row(const db::Query& q);
int layout0Count(db::Connection& connection, const Layout0Filter& filter);
// Where the first row of a taxpayer (search) or a voucher (after add or change) stands in the
// list; nothing when the filter does not show it.
std::optional<int> layout0TaxpayerPosition(db::Connection& connection, const Layout0Filter& filter,
                                           Layout0Order order, qint64 MUKNO);
std::optional<int> layout0VoucherPosition(db::Connection& connection, const Layout0Filter& filter,
                                          Layout0Order order, qint64 THKFISNO);
inline const QString kNotInFilterMessage = QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil.");

// What the list stands on after the voucher screen closed: the new or changed voucher when the
// list shows it, else where it stood.
int layout0PositionAfterVoucher(db::Connection& connection, const Layout0Filter& filter, Layout0Order order,
                                std::optional<qint64> savedVoucher, int currentRow);

// --- layouts 1 and 2: taxpayer pages ---

struct TaxpayerListRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString ADI;
    QString SOYADI;
    QString SICILTUR;
    QString KURUM;
    QString TCKNO;
    QString BILGI() const { return displayName(SICILTUR, ADI, SOYADI, KURUM); }
};
enum class TaxpayerOrder { TaxpayerNo, RegistryNo, Name };
// Pages by key: the rows that follow `after` in the order (from the start without one; with
// `inclusive` the row itself first), so a deep page or a lookup costs what the first page does.
QList<TaxpayerListRow> taxpayerPageAfter(db::Connection& connection, TaxpayerOrder order,
                                         const std::optional<TaxpayerListRow>& after, int count, bool inclusive = false);
// Every taxpayer number of one registry number, by number (layout 2).
QList<TaxpayerListRow> taxpayersOfRegistry(db::Connection& connection, qint64 TEKSICNO);
// Layout 1's lookup boxes and search find the taxpayer by its key; the list is then read from it.
enum class LookupKind { TaxpayerNo, RegistryNo, NationalNo };

// --- the vouchers of one taxpayer (layouts 1 to 3) ---

// How the "TÜMÜ" year shows amounts: layout 1 the sum of the lines (a voucher without lines is not
// listed), layout 2 the same with line-less vouchers listed empty, layout 3 the voucher total.
enum class VoucherAmounts { Lines, LinesOrEmpty, VoucherTotal };

struct VoucherListRow {
    qint64 TEKSICNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString ACIK;
    std::optional<Money> TUTAR;   // empty: a voucher without lines in layout 2
    QString THKTUR;
    QString DUR;
    // layout 3: the parcel of the first declaration behind the voucher
    QString PAFTA;
    QString ADA;
    QString PARSEL;
    QString KDNO;                 // KAPI + "/" + DAIRE
};

// The taxpayer's vouchers, newest first. A year box on a year lists the vouchers of that year
// with all their lines, and older vouchers only while they have unpaid lines, with only those.
QList<VoucherListRow> taxpayerVouchers(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO,
                                       const QString& year, VoucherAmounts amounts, const QDateTime& now,
                                       bool withParcels = false);

// --- layout 2: late-payment charges ---

// What the taxpayer owes today, as the desk takes it (ledger/owed_today.h): his lines owed today
// (open, outside enforcement, of a collectable voucher, a whole voucher's outside its plan) and
// their late charges on the ledger's base at `now`.
ledger::OwedTotal owedTodayTotal(db::Connection& connection, const shell::RateCache& rates,
                            const shell::CalculationSettings& settings, qint64 TEKSICNO, qint64 MUKNO,
                            const QDateTime& now);
// The late charges of those lines ("Kalan Borç Gec").
Money lateChargeTotal(db::Connection& connection, const shell::RateCache& rates,
                      const shell::CalculationSettings& settings, qint64 TEKSICNO, qint64 MUKNO, const QDateTime& now);

struct Layout2Totals {
    TaxpayerTotals base;                                                   // STTHK, STTHS, STKAL
    ledger::OwedTotal owed;                                                // what is owed today
    Money charges;                                                         // STGEC
    // " Toplam Borç": what the taxpayer owes today, the desk's figure.
    Money totalDebt() const { return owed.amount + charges; }              // STTOPLAM
    // Add needs a registry number and something accrued; the statement a remaining debt.
    bool mayAdd(qint64 TEKSICNO) const { return TEKSICNO > 0 && base.accrued > Money(); }
    bool mayOpenStatement() const { return base.remaining() > Money(); }
};
Layout2Totals layout2Totals(db::Connection& connection, const shell::RateCache& rates,
                            const shell::CalculationSettings& settings, qint64 TEKSICNO, qint64 MUKNO,
                            const QDateTime& now);

// --- layout 3: one taxpayer looked up by a number ---

struct ShownTaxpayer {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString TCKNO;
    QString ADI;
    QString SOYADI;
    QString SICILTUR;
    QString KURUM;
    QString BABA;
    QString DURKOD;
    QString ADRES;
    QString ESICNO;
    QString MESLEK;
    QString BILGI() const { return displayName(SICILTUR, ADI, SOYADI, KURUM); }
};

struct LookupResult {
    QString message;                        // a refused text: "DİKKAT!" and nothing queried
    std::optional<ShownTaxpayer> taxpayer;  // nothing: no such taxpayer
};
inline const QString kBadNumberMessage = QStringLiteral("DİKKAT! Numara Hatalı..");
inline const QString kBadNationalNumberMessage = QStringLiteral("DİKKAT! T.C. Kimlik No 11 Rakam Olmalıdır..");

// A whole positive number as typed, digits only.
std::optional<qint64> typedNumber(const QString& text);
bool validNationalNumber(const QString& text);
// By taxpayer number, by registry number (its lowest taxpayer number) or by national number.
LookupResult lookupTaxpayer(db::Connection& connection, LookupKind kind, const QString& typed);

struct WriteOffRow {
    QString THK_NO;
    QDate TARIH;
    QString ACIK;
    QString TTUR;
    Money TUTAR;
    QString kindText() const;   // "Terkin", "Yapılandırma Geri Dönüşüm"
};
// The grid follows the year box; the totals take every year.
QList<WriteOffRow> writeOffs(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO, const QString& year);
struct WriteOffTotals {
    Money writeOffs;              // "Terkin Toplamı": every TTUR but "Y"
    Money restructuringReturns;   // "Yapılandırma Toplamı": TTUR "Y"
};
WriteOffTotals writeOffTotals(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO);

// --- commands opened from the layouts ---

// Reductions from layouts 1 and 3: with logins on only K "E" of right 127 opens them.
bool mayOpenReductions(const shell::GlobalSettings& settings);
inline const QString kNoRightMessage = QStringLiteral("DİKKAT! İşlem yapma yetkiniz yoktur.");

// The statements open a window (accrual_layouts_commands.cpp).
// Layout 0's "Borç Dökümü": the statement of the row's whole registry number, through the
// registry's door to the debt statement. False when the statement is not there or no number is
// given.
bool openRegistryDebtStatement(qint64 TEKSICNO);
// Layouts 1 to 3: the statement of one taxpayer number.
bool openTaxpayerDebtStatement(qint64 TEKSICNO, qint64 MUKNO);

} // namespace accruals
