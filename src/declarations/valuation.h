#pragma once

#include "common/codes.h"
#include "common/money.h"
#include "declarations/stored_figure.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }
namespace property { class PropertyRow; }

namespace declarations {

struct DeclarationRow;
class ReferenceData;
class ValuationContext;

// The valuation of one property for one tax year: the unit values, the construction cost with
// its surcharges and depreciation (buildings), the land value, the minimum and declared values,
// the exemption and restriction amounts, the tax base, the rate per mille, the property tax and
// the cultural-assets contribution, everything a BEYAN row keeps.
//
// Three ways, one rule:
// - a general declaration year (or the tax year is valued afresh): the property's current data
//   and the reference tables of the year ("G");
// - a first declaration (acquired the year before, or no declaration for the year before): the
//   land value of the latest period's first year raised year by year ("İ");
// - any other year: the declaration of the year before revalued ("Y") by that year's YDOR
//   percent, which must be above 0 for the valuation to succeed.
// A property acquired in the tax year or later owes no tax, whichever way it is valued, and a
// declared value counts only when it is above 0.
// "M" marks a base of 0 in a village, for a tax-free usage or through an exemption.
//
// A valuation only reads and shows nothing: its messages come back in Valuation::messages, in
// the order they arose, for the window to show. Every call takes its complete input: nothing of
// an earlier valuation (unit values, age, the declared value offered, the messages switch)
// carries into the next.

// What a caller asks.
struct ValuationInput {
    qint64 MUKNO = 0;               // taxpayer of the property
    qint64 EMHARNO = 0;             // property number
    int year = 0;                   // tax year Y
    // The declared value D the caller offers: the larger of BEYAN and VERMAT of the year
    // before's declaration (declaration run), the scratch row's value (its save); 0 = none.
    Money previousYearValue;
    // Y is the first year of a general declaration period (isGeneralDeclarationYear).
    bool generalDeclarationYear = false;
    // The caller shows the messages (Valuation::messages) to the clerk. The valuation itself
    // only collects them; the showing valuation of the windows (valuation_commands.h) shows
    // them when this is on.
    bool messagesOn = false;
};

// The values of the shell a valuation reads.
struct ValuationSettings {
    int workingYear = 0;            // YIL
    int latestPeriodStartYear = 0;  // BASYIL of the latest VERDON period, 0 when none
    Money VERYUV;                   // step the tax base is cut to before the tax; 0 = none
    Money YUV;                      // step of YUVARLA

    static ValuationSettings of(const shell::GlobalSettings& settings);
};

// The columns of a ZERPA row the valuation reads. Areas and percents as four-decimal amounts.
struct ValuedProperty {
    PropertyKind kind = PropertyKind::Building;
    qint64 MUKNO = 0;
    qint64 EMHARNO = 0;
    int MKOD = 0;
    int CKOD = 0;
    QDate IKTAR;                    // acquisition
    QDate IBITTAR;                  // completion of the building
    Money YUZOLC;                   // parcel area (shown only)
    StoredFigure HESM2;             // land area falling to the share: the area valued
    StoredFigure HBYUZ;             // floor area falling to the share: the area costed
    QString KAL;                    // "V" central heating
    QString ASAN;                   // "V" lift
    int ITUR = 0;
    int ISINIF = 0;
    int KULSEK = 0;
    QString MUAF;                   // exemption "Y" / "D" / "S"
    QString MBASYIL;                // its first year as typed
    int MSUR = 0;                   // its years ("S")
    StoredFigure MUAFOR;            // its percent; 0 = the whole value
    QString KISIT;                  // restriction, the same way
    QString KBASYIL;
    int KSUR = 0;
    StoredFigure KISTOR;
    int ACKOD = 0;                  // field-land kind
    QString AHD;                    // "T" tourism zone

    static ValuedProperty from(const property::PropertyRow& row);
};

// What a revaluation carries forward from the declaration of the year before.
struct PreviousDeclaration {
    Money ARSADEG, INSMAL, KALFARK, ASFARK, ASPAY, MUAFTUT, KISTUT, INSBIRDEG, ARBIRDEG, ASGARI, BEYAN, VERMAT,
        KVMAT;
    int BYASI = 0;

    static PreviousDeclaration from(const DeclarationRow& row);
};

// The result, named after the BEYAN columns it fills. Callers use it only when ValuationOk.
struct Valuation {
    PropertyKind kind = PropertyKind::Building;
    bool ValuationOk = false;
    QString HESTUR;                 // "G", "İ", "Y" or "M"; never empty
    int BYASI = 0;                  // building age
    Money INSBIRDEG;                // construction cost per m2
    Money ARBIRDEG;                 // land unit value per m2
    Money ARSADEG;                  // land value
    Money INSMAL;                   // construction cost
    Money KALFARK, ASFARK;          // heating and lift surcharges
    Money ASPAY;                    // depreciation
    Money MUAFTUT;                  // exemption
    Money KISTUT;                   // restriction (0 for buildings)
    Money ASGARI;                   // minimum value
    Money BEYAN;                    // declared value, never below ASGARI
    Money VERMAT;                   // tax base
    Money ORAN;                     // rate per mille
    Money THKTUT;                   // property tax
    Money YDOR;                     // revaluation percent of Y - 1 (revaluation only)
    Money revaluationFraction;      // YDOR / 100
    Money OVMAT;                    // base of the year before (revaluation only)
    Money KVMAT;                    // base of the contribution: the tax before the 0.50 minimum
    Money KVTUT;                    // cultural-assets contribution
    Money OKVMAT;                   // contribution base of the year before (revaluation only)

    // Shown by the valuation windows only.
    QString modeText;               // "Genel Beyan Dönemi", "İlk Beyan", "Yeniden Değerlendirme"
    Money raisedLandValue;          // land unit value raised since the period's first year
    Money costTotal;                // construction cost with surcharges
    Money buildingValue;            // cost total less depreciation
    Money depreciationPercent;
    Money parcelArea;               // the property's YUZOLC
    Money shareArea;                // the property's HESM2
    Money valuedArea;               // HESM2; for field land as a whole number

    // Every message of the valuation in order, shown or not.
    QStringList messages;

    bool operator==(const Valuation&) const = default;
};

// The year before's declaration, asked at most once and only when a revaluation may apply.
using PreviousLookup = std::function<std::optional<PreviousDeclaration>()>;

// The valuation itself, on a property already read. `references` answers the reference lookups
// (a ValuationContext, or readsReferencesDirectly for a statement per datum).
Valuation valueProperty(ReferenceData& references, const ValuationSettings& settings,
                        const std::optional<ValuedProperty>& property, const PreviousLookup& previous,
                        const ValuationInput& input);

// Reads the property and the year before's declaration and values them, every reference datum
// read by its own statement. A property that does not exist is valued empty: its checks fail.
// Its messages are collected, never shown (valueProperty with the same arguments shows them:
// valuation_commands.h).
Valuation valuePropertyDirectly(db::Connection& connection, const shell::GlobalSettings& settings, PropertyKind kind,
                                const ValuationInput& input);
// The same with the reference tables of a context (identical results, far fewer statements).
Valuation valueProperty(ValuationContext& context, PropertyKind kind, const ValuationInput& input);

// The input every caller without a better value passes: D = 0, the general-year flag from
// VERDON, messages as asked.
ValuationInput plainInput(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, int year, bool messagesOn);

// The columns the valuation reads of the property; nothing when there is no such property.
std::optional<ValuedProperty> readValuedProperty(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                                 qint64 EMHARNO);
// The values a revaluation carries from the property's declaration of `year` (the first by
// BHARNO); nothing when there is none.
std::optional<PreviousDeclaration> readPreviousDeclaration(db::Connection& connection, PropertyKind kind,
                                                           qint64 MUKNO, qint64 EMHARNO, int year);

// Every open property of a kind (KAPALI "E" left out), by EMHARNO, for callers that value many.
std::vector<ValuedProperty> readOpenValuedProperties(db::Connection& connection, PropertyKind kind);
// Every declaration of a kind and year as a revaluation carries it, by taxpayer and property
// number (MUKNO, EMHARNO; the first by BHARNO where a property has several).
QHash<QPair<qint64, qint64>, PreviousDeclaration> readPreviousDeclarations(db::Connection& connection,
                                                                           PropertyKind kind, int year);

// Why the valuation could not value a property whose figures (an area, a m² value, a rate, or an
// amount made of them) go beyond what it holds, in the clerk's words: the figure's own text, or
// that the amount would be too large. The run's pass and its save name the property with it.
QString notValuableReason(const std::overflow_error& error);

// Whether a general declaration period starts in the year (a VERDON row with BASYIL = year).
bool isGeneralDeclarationYear(db::Connection& connection, int year);

// The reference data a valuation reads. ReadsReferencesDirectly runs one statement per datum;
// a ValuationContext answers from the tables it loaded once.
class ReferenceData {
public:
    struct Rates {
        Money BMES, BMIS, ARSA, ARAZI;   // per mille: residential and other buildings, plots, fields
        StoredFigure KALOR, ASAN;        // heating and lift surcharges, percent of the cost
        StoredFigure KVOR;               // contribution, percent of the tax
        QString ILKD;                    // province code
    };

    virtual ~ReferenceData() = default;
    virtual Rates rates() = 0;                                                    // ETANIM
    virtual Money streetValue(int MKOD, int CKOD) = 0;                            // CADDE, TUR "2"
    virtual Money streetValueOfYear(int MKOD, int CKOD, int year) = 0;            // CDEGER
    virtual Money landKindValue(int ACKOD) = 0;                                   // ACINS
    virtual Money landKindValueOfYear(int ACKOD, int year) = 0;                   // ACDEGER
    virtual Money constructionCost(int year, int ITUR, int ISINIF, int KULSEK) = 0;   // IMALBED
    virtual StoredFigure depreciationPercent(int ITUR, int age) = 0;              // ASPAYI
    virtual StoredFigure revaluationPercent(int year) = 0;                        // YDOR
    virtual StoredFigure revaluationPercentSum(int fromYear, int toYear) = 0;     // YDOR
    virtual int periodStartAtOrBefore(int year) = 0;                              // VERDON, 0 = none
    virtual bool isVillage(int MKOD) = 0;                                         // MAHALLE.YTUR "K"
    virtual bool isResidentialUsage(int KSKOD) = 0;                               // KULSEK "%MESKEN%"
    virtual bool isTaxFreeUsage(int KSKOD) = 0;                                   // KULSEK.VERGI "Y"
};

// One statement per datum, on the connection.
class ReadsReferencesDirectly : public ReferenceData {
public:
    explicit ReadsReferencesDirectly(db::Connection& connection) : connection_(connection) {}
    Rates rates() override;
    Money streetValue(int MKOD, int CKOD) override;
    Money streetValueOfYear(int MKOD, int CKOD, int year) override;
    Money landKindValue(int ACKOD) override;
    Money landKindValueOfYear(int ACKOD, int year) override;
    Money constructionCost(int year, int ITUR, int ISINIF, int KULSEK) override;
    StoredFigure depreciationPercent(int ITUR, int age) override;
    StoredFigure revaluationPercent(int year) override;
    StoredFigure revaluationPercentSum(int fromYear, int toYear) override;
    int periodStartAtOrBefore(int year) override;
    bool isVillage(int MKOD) override;
    bool isResidentialUsage(int KSKOD) override;
    bool isTaxFreeUsage(int KSKOD) override;

private:
    db::Connection& connection_;
};

// The messages, as the system words them.
inline const QString kAcquiredMessage = QStringLiteral("DİKKAT! İktisap tarihinden önce Hesap yapılamaz.");
inline const QString kFieldAcquiredMessage = QStringLiteral("DİKKAT! İktisap tarihinde  önce Hesap yapılamaz.");
inline const QString kNoCompletionDateMessage = QStringLiteral("DİKKAT! İnşaat Bitiş Tarihi Belirtilmemiş..");
inline const QString kNoStreetValueMessage =
    QStringLiteral("DİKKAT! Arsa m2 Birim fiyatı belirtilmemiş, yada Cadde/Sokak tanımlanmamış.");
inline const QString kNoFieldValueMessage =
    QStringLiteral("DİKKAT! Arazi m2 Birim fiyatı belirtilmemiş, yada Arazi Cinsi tanımlanmamış.");
inline const QString kNoConstructionCostMessage =
    QStringLiteral("DİKKAT! İnşaat m2 Maliyet fiyatı Belirtilmemiş, yada Bina İnşaat bilgileri eksik.");
inline const QString kNoRateMessage = QStringLiteral("DİKKAT! Vergi Oranı Belirtilmemiş.");
inline const QString kNoFieldPeriodStreetValueMessage = QStringLiteral("DİKKAT! İlk Genel Beyan Dönemi Arsa Oranı Belirtilmemiş.");
// "DİKKAT! İlk Genel Beyan Dönemi " + B + " Yılı Arsa Oranı Belirtilmemiş."
QString noPeriodStreetValueMessage(int periodStartYear);
// "DİKKAT! İlk Genel Beyan Dönemi " + B + " Yılı Arazi Birim Değeri Belirtilmemiş."
QString noPeriodFieldValueMessage(int periodStartYear);
// "DİKKAT! " + year + " Yılı Yeniden Değerlendirme Oranı Belirtilmemiş.": a revaluation needs the
// YDOR percent (above 0) of the year before the tax year.
QString noRevaluationRateMessage(int year);

inline const QString kModeGeneral = QStringLiteral("Genel Beyan Dönemi");
inline const QString kModeFirst = QStringLiteral("İlk Beyan");
inline const QString kModeRevaluation = QStringLiteral("Yeniden Değerlendirme");

} // namespace declarations

// The valuation as the windows ask for it, with its messages shown (valueProperty on a
// connection), lives in valuation_commands.h; it is included here so that the callers that
// name it with the valuation keep finding it.
#include "declarations/valuation_commands.h"
