#pragma once

// The single-taxpayer declaration work screen's data without widgets: the taxpayer navigator
// (keyed queries, the taxpayer table is never read whole), the property list with its calculated
// fields and the working-year declaration of its owner, the declaration-year groups by kind, the
// totals and counts, the rights of the commands, the two deletes and the papers printed from the
// screen's own rows.

#include "common/money.h"
#include "declaration_screens/work_screen_deletions.h"
#include "declaration_screens/work_screen_search.h"
#include "platform/report/print_dialogs.h"
#include "property/listed_row.h"
#include "property/taxpayer_properties.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QDateTime;
namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declaration_screens {

// --- the navigator ---

// The navigator's row: the taxpayer shown and his registry number.
struct NavigatorRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    bool operator==(const NavigatorRow&) const = default;
};

// Each answers with one keyed statement or a short run of them; nullopt when there is no such
// taxpayer. The highest number and the one below a number are found by halving the gap between
// numbers known to exist and not to exist, since the number index reads upwards only.
std::optional<NavigatorRow> lowestTaxpayer(db::Connection& c);
std::optional<NavigatorRow> highestTaxpayer(db::Connection& c);
std::optional<NavigatorRow> taxpayerAfter(db::Connection& c, qint64 MUKNO);
std::optional<NavigatorRow> taxpayerBefore(db::Connection& c, qint64 MUKNO);
std::optional<NavigatorRow> taxpayerNumbered(db::Connection& c, qint64 MUKNO);

enum class NavigatorMove { First, Prior, Next, Last };
// Where a navigator button lands from the current row: at either end the current row stays, and a
// current row deleted meanwhile moves to its neighbour. Nullopt only when there is no taxpayer.
std::optional<NavigatorRow> navigate(db::Connection& c, const std::optional<NavigatorRow>& current,
                                     NavigatorMove move);
// The activation's and the number box's locate: the taxpayer of that number, else the lowest.
std::optional<NavigatorRow> taxpayerOrFirst(db::Connection& c, qint64 MUKNO);

inline const QString kNotInNavigatorMessage = QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil.");
inline const QString kBadTaxpayerNumberMessage = QStringLiteral("DİKKAT! Numara Hatalı..");

// --- the property list ---

// A whole number of square metres: halves go to the even number.
double roundHalfEven(double value);
// The area of a share: the area rounded to a whole number, divided by the denominator, multiplied
// by the numerator, rounded again; nothing when the rounded area or the denominator is 0.
std::optional<qint64> shareArea(double area, qint64 numerator, qint64 denominator);

// One open property of the taxpayer with its owner's declaration of the working year.
struct SinglePropertyRow {
    QString EMTUR;
    qint64 EMHARNO = 0;
    QString EDNED;
    QDate EDTAR;
    QString MAHALLE, CADDE, KAPI, DAIRE, PAFTA, ADA, PARSEL, CILT, SAYFA, KAT;
    double YUZOLC = 0;
    qint64 BNARPAY1 = 0, BNARPAY2 = 0, HISNIS1 = 0, HISNIS2 = 0;
    QDate IBITTAR, IKTAR;
    QString KBASYIL, KSUR, MBASYIL, MSUR;   // as stored; empty when not set
    QString BYUZ;                           // as the windows show a plain value
    QString KAL, ASAN;
    QString ITUR, ISINIF, KULSEK, ACINS;    // the names of the codes
    bool declared = false;                  // a declaration of the working year exists
    Money VERMAT, THKTUT, BEYAN, ASGARI;
    QString ORAN;
    property::ListedRow columns;            // every column as read, ARM2 and HESM2 as calculated

    QString PAFADA() const;                 // PAFTA/ADA
    QString MUAF() const;                   // MBASYIL-MSUR
    QString HIS() const;                    // HISNIS1/HISNIS2
    std::optional<qint64> ARM2() const;     // the land share of a building
    std::optional<qint64> HISSE() const;    // the area of the ownership share
    QString kindText() const;               // "Bina", "Arsa", "Arazi"
    QString EDNEDText() const;              // "Satınalma", "Yaptırma", "Miras", "Bağış", "Diğer"
    QString KALText() const;                // "Var", "Yok"
    QString ASANText() const;
};
QString wholeText(const std::optional<qint64>& value);   // empty for nothing
QString dateText(const QDate& date);                     // dd.MM.yyyy, empty when not set

// The open properties (KAPALI neither "E" nor NULL) in kind and number order. The declaration
// is joined by property, taxpayer and year, so a property that changed owners shows this owner's
// declaration once.
QList<SinglePropertyRow> readSinglePropertyList(db::Connection& c, qint64 MUKNO, int workingYear);

// --- the declaration-year groups ---

// One group per year, kind and accrual voucher (THKFISNO 0 for the rows without one).
struct KindYearGroup {
    int YIL = 0;
    QString EMTUR;
    qint64 THKFISNO = 0;
    Money VERMAT;
    Money THKTUT;
    qint64 EMSAY = 0;
    QString kindText() const;
};
QList<KindYearGroup> readKindYearGroups(db::Connection& c, qint64 MUKNO);

// --- totals and counts ---

struct SingleTotals {
    int lastYear = 0;          // "Son Beyan Yılı", 0 without declarations (shown empty)
    qint64 lastYearCount = 0;  // "Son Zerpa Say"
    Money VERMAT;              // " Toplam Vergi Matrahı" of the working year
    Money THKTUT;              // " Toplam Tahakkuk" of the working year
    Counters properties;       // "Bina(M)", "Bina(İ)", "Arsa", "Arazi", "Toplam" of the open properties
    QString lastYearText() const { return lastYear ? QString::number(lastYear) : QString(); }
};
SingleTotals readSingleTotals(db::Connection& c, qint64 MUKNO, int workingYear);

// --- rights ---

// With logins on every command needs its letters "E": the run 113 (any of G, K, D), the accruals
// 111 G, the collections 121 G, adding a property 103 G and K, the copy 114 and the transfers
// 115 (G, K and D), the property delete 103 S and the year delete 112 S. With logins off only
// the transfers ask, and an explicit "H" in their G, K or D refuses.
struct SingleScreenRights {
    bool run = true;
    bool accruals = true;
    bool collections = true;
    bool addProperty = true;
    bool copy = true;
    bool transfer = true;
    bool deleteProperty = true;
    bool deleteYear = true;
    bool operator==(const SingleScreenRights&) const = default;
};
SingleScreenRights singleScreenRights(const shell::GlobalSettings& settings);

inline const QString kAddRefusedMessage = QStringLiteral("DİKKAT! Zerpa Kayıt Yetkiniz Yoktur.");
inline const QString kTransferRefusedMessage = QStringLiteral("DİKKAT! Mükellef Kopyalama Yetkiniz Yoktur.");

// --- the deletes as the screen runs them ---
//
// Right, the questions ("No" the default, only "Yes" goes on), then the delete of the list
// variant as one unit with its audit row; a refusal or failure is shown and changes nothing. True
// when something was deleted.
bool runSinglePropertyDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                             const PropertyCommand& command);
// The group's THKFISNO is the audit row's second number. Nothing happens without a group (YIL 0).
bool runSingleYearDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                         qint64 MUKNO, qint64 TEKSICNO, const QString& BILGI, int YIL, qint64 THKFISNO);

// --- papers ---

// The extract of a listed property, filled from the row itself: its names, its door (KAPI
// alone), its calculated land-share and share areas and its owner's ASGARI of the working year.
std::optional<report::PrintOutcome> printSingleExtract(const shell::GlobalSettings& settings,
                                                       const property::TaxpayerPanel& header,
                                                       const SinglePropertyRow& row, const QDate& today);
// "Tapu Yaz": the title-deed list of the taxpayer for the group's year, the header as shown.
// Nothing, and no dialog, without a group (YIL 0).
std::optional<report::PrintOutcome> printSingleTitleDeeds(db::Connection& c, const shell::GlobalSettings& settings,
                                                          const property::TaxpayerPanel& header, int YIL,
                                                          const QDate& today);

} // namespace declaration_screens
