#pragma once

#include "common/money.h"
#include "platform/db/dialect.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace definitions {

// The settings row ETANIM as the general settings editor keeps it. A NULL column is an empty
// text or nullopt, and is written back as NULL. The columns the editor does not edit (SUBE,
// RNK, UDUR, IZL, BFORM, MAKDUR, VEZNE, MUHFIS, VER) are never written here, and neither are the
// two secrets NPAS and TOKEN unless a new one was typed (see GeneralSettingsChange).
struct SettingsRowValues {
    QString KURUM;                  // institution name
    QString ILKD;                   // province code
    std::optional<int> ILCEKD;      // district code
    QString BELDE;                  // town name
    QString THK;                    // accrual officer's name
    QString TKGOR;                  // ... title
    QString THS;                    // collection officer's name
    QString TSGOR;                  // ... title
    QString GDUR;                   // "K" user's name, "S" fixed
    QString THSACK;                 // default text of a new collection voucher
    QString THKACK;                 // default text of a new accrual voucher
    QString ONIZ;                   // "E" preview, "H" print directly
    std::optional<double> KDVOR;    // general VAT rate, percent
    std::optional<Money> YUV;       // amount rounding step
    QString GBHES;                  // "E" charge computed when a line is picked
    QString EMAIL;
    QString BN;                     // revenue account of the building tax
    QString A1;                     // ... plot tax
    QString A2;                     // ... field-land tax
    std::optional<double> BMES;     // tax rates per mille
    std::optional<double> BMIS;
    std::optional<double> ARSA;
    std::optional<double> ARAZI;
    std::optional<double> KALOR;    // central-heating surcharge, percent
    std::optional<double> ASAN;     // lift surcharge, percent
    QByteArray LOGO;                // institution logo picture; empty: none
    std::optional<int> GBIND;       // late-payment discount, percent 0..100
    std::optional<double> KVOR;     // cultural-assets contribution, percent
    QString KV;                     // its revenue account
    QString TTHK;                   // "Beyan Toplu Tahakkuk" "E"/"H"
    QString TKV;                    // "Beyan K.V. Toplu Thk" "E"/"H"
    QString KDVSEK;                 // "G" general VAT rate, "H" the account's
    QString NUSR;                   // identity-service user name
    QString CT;                     // revenue account of the environment cleaning tax
    QString CTDUR;                  // "E" the declaration run charges the cleaning tax
    std::optional<Money> ISTISNA;   // field-land relief amount
    std::optional<Money> GYUV;      // late-payment charge rounding step
    std::optional<Money> VERYUV;    // tax-base rounding step
    QString US1;                    // irregularity penalty 1: account and amount
    std::optional<Money> US1TUT;
    QString US2;                    // irregularity penalty 2: account and amount
    std::optional<Money> US2TUT;
    QString ZY;                     // account of the late-declaration penalty
    QString INUS;                   // reduced irregularity penalty: account and amount
    std::optional<Money> INUSTUT;
    QString DVER;                   // stamp duty: account and amount
    std::optional<Money> DVTUT;

    bool operator==(const SettingsRowValues&) const = default;
};

// One instalment period of the property tax (DONEM, TUR "2").
struct PeriodRow {
    std::optional<int> DON;   // period number, never 0
    QString DONEM;            // name
    QDate VTAR;               // last payment date; null: none
    QString BASAY;            // first month

    bool operator==(const PeriodRow&) const = default;
};

// One yearly revaluation rate (YDOR).
struct RevaluationRate {
    QString DONEM;                  // year, the key
    std::optional<double> ORAN;     // property increase rate, percent; required
    std::optional<double> ORAN1;    // full revaluation rate, percent

    bool operator==(const RevaluationRate&) const = default;
};

// One general declaration period (VERDON).
struct DeclarationPeriodRow {
    QString DONAD;
    std::optional<int> BASYIL;
    std::optional<int> BITYIL;

    bool operator==(const DeclarationPeriodRow&) const = default;
};

// Everything the editor shows when it opens.
struct GeneralSettingsData {
    bool rowExists = false;          // ETANIM holds a row
    SettingsRowValues row;
    // Whether a secret is stored; the secrets themselves are never read into the program here,
    // only a digest of each, so that a save can tell whether another desk changed it.
    bool hasNPAS = false;
    bool hasTOKEN = false;
    QByteArray NPASDigest;
    QByteArray TOKENDigest;
    QList<PeriodRow> periods;                        // TUR "2" only, by period number
    QList<RevaluationRate> rates;                    // newest year first
    QList<DeclarationPeriodRow> declarationPeriods;  // latest first
    double TECFAIZ = 0;              // deferral interest per mille (NULL reads 0)
    qint64 receiptNumber = 0;        // the last receipt number handed out (GEN_MAKNO now)
    QString schemaVersion;           // TANIM.VER
};

// Reads the row, the grids, the deferral interest, the schema version and the receipt
// generator's current value. The generator is only looked at: no receipt number is taken.
GeneralSettingsData loadGeneralSettings(db::Connection& connection);

// What F5 stores, in one unit of work.
struct GeneralSettingsChange {
    // What the screen read when it opened. Only what differs from it is written (the row, each
    // grid, the deferral interest), and each of those only while the database still holds it
    // as read: another administrator's change meanwhile is never reverted silently.
    GeneralSettingsData read;
    SettingsRowValues row;
    // A newly typed secret replaces the stored one, an empty one removes it; nullopt keeps it.
    std::optional<QString> NPAS;
    std::optional<QString> TOKEN;
    // A grid's rows replace the stored ones; nullopt: the grid was not touched and is not
    // written. Period rows of other revenue types are never touched.
    std::optional<QList<PeriodRow>> periods;
    std::optional<QList<RevaluationRate>> rates;
    std::optional<QList<DeclarationPeriodRow>> declarationPeriods;
    double TECFAIZ = 0;
    // The last receipt number typed, when it differs from the one shown: the next receipt gets
    // this number plus one. nullopt: the generator is not touched.
    std::optional<qint64> receiptNumber;
};

// The "DİKKAT!" text of the first value that cannot be stored, empty when every value can.
// Reads no database.
QString checkGeneralSettings(const GeneralSettingsChange& change);

struct SaveOutcome {
    bool saved = false;
    QString message;   // why it was refused; empty when saved
    // Refused because another desk changed what the save would overwrite since it was read
    // (message: kChangedMeanwhileMessage); the screen reads everything again.
    bool changedMeanwhile = false;
};

// Checks the change and stores it as one unit: the row (inserted when the table is empty), the
// grids that were touched, TANIM.TECFAIZ and the receipt generator, each written only where it
// differs from what was read, after it is found under lock as it was read. An account the row
// names anew is held in the unit too, and one gone since the screen listed it is refused
// (kChosenAccountGoneMessage). A refused change stores nothing and says why; a database error
// rolls everything back and is raised.
SaveOutcome saveGeneralSettings(db::Connection& connection, const GeneralSettingsChange& change);

// The highest receipt number issued: since the newest day a receipt numbered 1 to 4 was issued
// (the numbering was restarted), the highest collection receipt of those days; else the highest
// in the ledger and the collections. Every revenue type counts: they share the generator.
qint64 highestIssuedReceipt(db::Connection& connection);

// The statement that makes `lastReceipt` + 1 the next receipt number; empty where the program
// does not set the sequence (Oracle).
QString receiptGeneratorStatement(db::DbType type, qint64 lastReceipt);
// Whether the receipt number can be set on this database type.
bool receiptNumberSettable(db::DbType type);

// Lookups of the editor's lists.
struct AccountChoice {
    QString YHKOD;
    QString YHADI;
};
// The property-tax revenue accounts (HESKOD, TUR "2"), by code.
QList<AccountChoice> propertyTaxAccounts(db::Connection& connection);
struct ProvinceChoice {
    QString ILKOD;
    QString ILADI;
};
QList<ProvinceChoice> provinces(db::Connection& connection);
struct DistrictChoice {
    int ILCEKOD = 0;
    QString ILCE;
};
QList<DistrictChoice> districtsOf(db::Connection& connection, const QString& ILKOD);

// Rates as the screen writes them and the clerk types them, read as every typed number is
// (readTypedAmount): a decimal comma ("1,5"), dots only between thousands, a minus allowed, every
// decimal kept. Surrounding blanks are ignored; empty text and anything else give nullopt, and
// *why says what is wrong with a text that is no number.
std::optional<double> parseDecimal(const QString& text, QString* why = nullptr);
// The shortest text that reads back as exactly this value, with a decimal comma.
QString decimalText(double value);
// A whole number of digits only (no sign); nullopt for anything else or beyond 18 digits.
std::optional<qint64> parseWholeNumber(const QString& text);

// The texts of the refusals.
inline const QString kBadDeskMessage = QStringLiteral("DİKKAT! Vezne Numarası Hatalı.");
inline const QString kBadReceiptNumberMessage = QStringLiteral("DİKKAT! Son Makbuz Numarası Hatalı.");
inline const QString kBadDeferralInterestMessage = QStringLiteral("DİKKAT! Tecil Faizi Hatalı.");
inline const QString kDiscountRangeMessage =
    QStringLiteral("DİKKAT! Faiz İndirim Oranı 0 ile 100 Arasında Olmalıdır.");
// The receipt numbers already issued; %1 is the highest.
inline const QString kReceiptBelowIssuedMessage =
    QStringLiteral("DİKKAT! Makbuz Numarası Kesilmiş Makbuzların Gerisine Alınamaz. Son Kesilen Makbuz No: %1");
// The receipt numbers drawn by the desks, saved or not; %1 is the generator's value.
inline const QString kReceiptBelowDrawnMessage =
    QStringLiteral("DİKKAT! Makbuz Numarası Veznelerin Aldığı Numaraların Gerisine Alınamaz. Son Alınan Makbuz No: %1");
inline const QString kPeriodNumberMessage = QStringLiteral("DİKKAT! Dönem Numarası Boş veya 0 Olamaz.");
inline const QString kDuplicatePeriodMessage = QStringLiteral("DİKKAT! Aynı Dönem Numarası İki Kez Girilmiş.");
inline const QString kRevaluationYearMessage = QStringLiteral("DİKKAT! Yeniden Değerleme Yılı Hatalı.");
// An account the row newly names went since the screen listed it (another desk deleted it or gave
// it another code); %1 is the code chosen.
inline const QString kChosenAccountGoneMessage =
    QStringLiteral("DİKKAT! %1 kodlu hesap bu ekran açıldıktan sonra başka bir kullanıcı tarafından silindi ya da "
                   "kodu değiştirildi. Tanımlar kaydedilmedi; ekranı yeniden açıp hesabı listeden seçiniz.");
inline const QString kDuplicateRevaluationYearMessage =
    QStringLiteral("DİKKAT! Aynı Yılın Yeniden Değerleme Oranı İki Kez Girilmiş.");
inline const QString kRevaluationRateMessage = QStringLiteral("DİKKAT! Zrp.Or. Boş Olamaz.");
inline const QString kDeclarationPeriodMessage = QStringLiteral("DİKKAT! Vergi Döneminin Yılları Hatalı.");
// A value of the row that cannot be stored; %1 is the field's caption.
inline const QString kBadValueMessage = QStringLiteral("DİKKAT! %1 Hatalı.");
inline const QString kNegativeValueMessage = QStringLiteral("DİKKAT! %1 Sıfırdan Küçük Olamaz.");

// The widest receipt number: receipt columns are INTEGER, and the next number must fit too.
inline constexpr qint64 kHighestReceiptNumber = 2147483646;
// The widest cashier desk (VEZNE.VEZNO is a SMALLINT).
inline constexpr int kHighestDesk = 32767;

} // namespace definitions
