#pragma once

#include "common/money.h"
#include "rescheduling/restructuring_law.h"
#include "shell/calculations.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Connection; }

namespace rescheduling {

// ---------------------------------------------------------------------------------------------
// The restructuring list by law (TFRMYAPLST)
// ---------------------------------------------------------------------------------------------

// "Sıralama": "Mükellef No", "Sicil No", "İşlem No" (newest first).
enum class RestructuringListOrder { TaxpayerNo, RegistryNo, RestructuringNo };

struct RestructuringListFilter {
    // RevenueTypeFilter: "1" and "2" list that type, any other value the types above "2".
    QString revenueType = QStringLiteral("2");
    // The law's application window, both ends included.
    QDate windowStart;
    QDate windowEnd;
    // " Taksit Sayısı": 0 every count, else the highest instalment number (1 = "Peşin").
    int instalmentCount = 0;
    RestructuringListOrder order = RestructuringListOrder::RestructuringNo;
    // "Hesap": the payment columns are worked out for every row read.
    bool withPayments = false;
};

// The filter of a law in use: its window and the list's other choices.
RestructuringListFilter listFilterFor(const LawInUse& law, const QString& revenueType, int instalmentCount,
                                      RestructuringListOrder order, bool withPayments);

// " Taksit Sayısı" items 0..6 → 0, 1, 12, 18, 24, 36, 48.
int instalmentCountOfItem(int item);
// "Zuven" items 0..4 → "0", "3", "4", "5", "6".
QString revenueTypeOfZuvenItem(int item);
// Revenue-type labels of the list by law ("Su", "Zerpa", "Kira", "İ/R", "ÇTV", "GTT").
QString listRevenueTypeLabel(const QString& TUR);
// Revenue-type labels of the taxpayer-centred screen ("Su", "Zerpa", "Kira", "İlan", "Çtv", "Gtt").
QString taxpayerScreenRevenueTypeLabel(const QString& TUR);

// The payment columns of one restructuring: what was paid, the earliest unpaid due date and
// whether the archive holds a line of it.
struct RestructuringPayments {
    Money TAHSIL;
    Money KALAN;
    QString DUR;      // "İPTAL" or empty
    bool archived = false;
};

// One restructuring voucher of the list.
struct RestructuringListRow {
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 YFISNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString ADI, SOYADI;
    Money TUTAR;          // "Yeni Tutar": every line, paid or not
    int TSAY = 0;         // the highest instalment number
    // Filled with "Hesap" (or for the current row by its one-shot); empty otherwise.
    std::optional<RestructuringPayments> payments;
    // Raw facts the payment columns come from, read with the row.
    Money paid;
    QDate firstUnpaidDue;
    bool archived = false;

    QString BILGI() const { return ADI + QLatin1Char(' ') + SOYADI; }
    // The grid's texts of the payment columns: empty while not computed.
    QString TAHSILText() const;
    QString KALANText() const;
    QString DUR() const { return payments ? payments->DUR : QString(); }
    QString EHDUR(const QString& mark = QStringLiteral("Y")) const;
};

// A restructuring is due for cancellation when something of it is unpaid and its earliest unpaid
// instalment fell due more than four months of 30.4375 days (121.75 days) before `now`.
bool dueForCancellation(const Money& remaining, const QDate& firstUnpaidDue, const QDateTime& now);
// The payment columns from the facts read with the row.
RestructuringPayments paymentsOf(const Money& TUTAR, const Money& paid, const QDate& firstUnpaidDue, bool archived,
                                 const QDateTime& now);

// One page of the list after `after` (the last row of the previous page) in the filter's order;
// pageSize 0 reads every row. The payment facts are read in the same statement for the page's
// rows; with withPayments they are turned into the payment columns at `now`.
QList<RestructuringListRow> restructuringListPage(db::Connection& connection, const RestructuringListFilter& filter,
                                                  const QDateTime& now, int pageSize = 200,
                                                  const RestructuringListRow* after = nullptr);
// The payment columns of one restructuring, read on their own (the one-shot of "Hesap").
RestructuringPayments restructuringPayments(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                            qint64 MUKNO, qint64 YFISNO, const Money& TUTAR, const QDateTime& now);

// ESTOP of every restructuring of the filter: the archived debt with its late-payment charges up
// to the restructuring's date, keyed by YFISNO and TEKSICNO.
struct PreviousTotalKey {
    qint64 YFISNO = 0;
    qint64 TEKSICNO = 0;
    bool operator==(const PreviousTotalKey&) const = default;
};
size_t qHash(const PreviousTotalKey& key, size_t seed = 0);
QHash<PreviousTotalKey, Money> previousTotals(db::Connection& connection, const RestructuringListFilter& filter,
                                             const shell::RateCache& rates,
                                             const shell::CalculationSettings& settings, const QDateTime& now);

// The cancellation export: a new .xlsx file at `path` with the title in A2 ("ZERPA ZUVENLERİ " +
// the law item + "YAPILANDIRMA İPTAL LİSTESİ"), the headings in row 4 and, from row 5, one row per
// restructuring of `rows` marked "İPTAL" (so none while the payment columns were not worked out):
// taxpayer, name, phone (TEL1 and TEL2 of the person's address), date, instalments, the three
// amounts and the due date of the last paid instalment, with a manual page break after the last
// of those rows (none when there is none). Returns the number of rows written;
// raises report::ReportError when the file cannot be written.
int writeCancellationSheet(db::Connection& connection, const QList<RestructuringListRow>& rows,
                           const QString& lawItem, const QString& path);
inline const QStringList kCancellationHeadings = {
    QStringLiteral("Mükellef No"),   QStringLiteral("Adı ve Soyadı"), QStringLiteral("Telefon No"),
    QStringLiteral("İşlem Tarihi"),  QStringLiteral("Taksit Sayısı"), QStringLiteral("Toplam Tutarı"),
    QStringLiteral("Ödenen Tutar"),  QStringLiteral("Kalan Tutar"),   QStringLiteral("Son Ödeme Tarihi")};
QString cancellationSheetTitle(const QString& lawItem);

// The archive count of "Değiştir (F4)": the view is refused without archived lines.
int archivedLineCount(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, qint64 YFISNO);

// ---------------------------------------------------------------------------------------------
// The guards of a new restructuring
// ---------------------------------------------------------------------------------------------

struct NewRestructuringSums {
    Money unpaidRestructuringOfLawYear;   // unpaid restructuring lines of vouchers dated in the law year
    Money openInstalmentDebt;             // unpaid lines of instalment plans
    Money coveredDebt;                    // unpaid lines outside plans due by the cut-off date
};
NewRestructuringSums newRestructuringSums(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                          qint64 MUKNO, int lawYear, const QDate& cutOffDate);

// The texts of the two screens: the list by law says "abone", the taxpayer-centred screen
// "Mükellef".
struct NewRestructuringTexts {
    QString unpaidQuestion;
    QString instalmentDebt;
    QString noDebt;
};
NewRestructuringTexts newRestructuringTexts(bool taxpayerScreen);

inline const QString kChooseProgramType = QStringLiteral("Yapılandırma için Program Türü seçmelisiniz.");
inline const QString kChooseListProgramType = QStringLiteral("Liste için Program Türü seçmelisiniz.");
inline const QString kNoArchivedLines = QStringLiteral("DİKKAT! Eski Tahakkuk kayıtları bulunamadı.");
inline const QString kRestructuringNotInFilter = QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil.");
inline const QString kWrongNumber = QStringLiteral("DİKKAT! Numara Hatalı..");
inline const QString kWrongNationalNumber = QStringLiteral("DİKKAT! T.C. Kimlik No 11 Rakam Olmalıdır..");

// The restructuring numbers of a taxpayer: the list finds the one a save made as the number that
// was not there before.
QList<qint64> restructuringNumbers(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO);

// ---------------------------------------------------------------------------------------------
// The law of a saved restructuring (KANUNBIL) and its label
// ---------------------------------------------------------------------------------------------

// The law in use for a restructuring dated `date`: each law's window excludes its first and last
// day; outside every window the law values of `last` stay. NewRestructuringLastDate is always
// 10.07.2023 and the window texts are never touched.
LawInUse KANUNBIL(const QDate& date, const LawInUse& last);
// The law label of the restructuring grid ("7440 S.Kanun"), empty outside every window.
QString restructuringLawLabel(const QDate& date);
// The law a new restructuring of the taxpayer-centred screen uses: always 7440.
LawInUse law7440(const LawInUse& last);

// ---------------------------------------------------------------------------------------------
// The taxpayer-centred screen (TFRMYAPLST1)
// ---------------------------------------------------------------------------------------------

// One taxpayer number of the person found.
struct TaxpayerListRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString ADI, SOYADI, TUR, KURUM, TCKNO, BABA;
    QString BILGI() const { return ADI + QLatin1Char(' ') + SOYADI; }
};
// The taxpayer list of a registry number by RevenueTypeFilter and "Eski Siciller".
QList<TaxpayerListRow> taxpayerList(db::Connection& connection, const QString& revenueType, bool oldRegistries,
                                    qint64 registryNo);
// The registry number of a typed taxpayer number ("Mükellef No"): MUKELLEF for "2", the water
// subscribers' ABONE for "1" (none when that table is not in the database); any other type lists
// registry numbers as taxpayer numbers. 0 when none.
qint64 registryOfTaxpayer(db::Connection& connection, const QString& revenueType, qint64 taxpayerNo);
// The registry number of a national number; 0 when none.
qint64 registryOfNationalNumber(db::Connection& connection, const QString& TCKNO);
// A typed search number: digits only, at most 18; nullopt when refused.
std::optional<qint64> parseSearchNumber(const QString& text);

// The person detail of a taxpayer.
struct PersonDetail {
    QString DURKOD, BABA, TUR, DYER, DTAR, EMAH, ECAD, EAPT, EKAPI, EDAIRE, MESLEK;
    QString kindText() const;    // "Gerçek Kişilik", "Tüzel Kişilik", "Kamu Kurumu"
    QString stateText() const;   // "Emekli", "Normal", "Şehit A.", "Özürlü"
};
std::optional<PersonDetail> personDetail(db::Connection& connection, qint64 MUKNO);

// One row of the open-debt grid: a voucher ("Detay") or a group of open debt.
struct OpenDebtRow {
    QString TUR;
    qint64 MUKNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QString ACIK;
    qint64 YFISNO = 0;
    qint64 TAKFISNO = 0;
    Money TUT;
    QString ACIK1;    // the text shown
    QString TAR;      // the voucher date as text ("Detay"), else empty
    QString DUR;      // the due state ("Detay"), else empty
};
QList<OpenDebtRow> openDebtRows(db::Connection& connection, const QString& revenueType, qint64 TEKSICNO, qint64 MUKNO,
                                bool detailed, const QDateTime& now);
// The due state of a voucher from its first line: "İcra", "Taksit", "Ödendi", "V.Geçmiş" or empty.
QString voucherDueState(db::Connection& connection, const QString& revenueType, qint64 THKFISNO, qint64 TEKSICNO,
                        const QDateTime& now);

// One restructuring of the taxpayer, every law and revenue type, with its payment columns.
struct TaxpayerRestructuringRow {
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 YFISNO = 0;
    QDate TARIH;
    Money TUTAR;
    int TSAY = 0;
    RestructuringPayments payments;
    QString ACIK;     // the law label
    QString EHDUR() const { return payments.archived ? QString() : QStringLiteral("Detay Yok"); }
};
QList<TaxpayerRestructuringRow> taxpayerRestructurings(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO,
                                                       const QDateTime& now);

// " Toplam Borç": the open lines (voucher above 0, TUTAR+KDV above 0) of the taxpayer.
Money openDebtTotal(db::Connection& connection, const QString& revenueType, qint64 TEKSICNO, qint64 MUKNO);
// STGEC: that total with the late-payment charges of the lines due before now, up to now.
Money openDebtTotalWithCharges(db::Connection& connection, const QString& revenueType, qint64 TEKSICNO, qint64 MUKNO,
                               const shell::RateCache& rates, const shell::CalculationSettings& settings,
                               const QDateTime& now);

} // namespace rescheduling
