#pragma once

#include "declarations/valuation.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

namespace db { class Connection; }

namespace declarations {

// The reference tables of the valuation, each read at most once per context and only as far as
// the valuations ask for them: the settings row's rates, the periods, the revaluation percents,
// the field-land kinds, the depreciation rates, the village neighbourhoods and the usages whole
// (they are small), the current street values a neighbourhood at a time, and the street values,
// field-land values and construction costs of a year (streets: of a year and a neighbourhood) at
// a time. A valuation through a context then costs only its property and declaration reads, or
// nothing at all for a caller that has read those in bulk (the building list, the value sheets,
// the declaration run); a run for a taxpayer with a few properties reads a few slices instead of
// every year of every street. Its results are the ones of the direct reads, datum for datum: a
// slice is read by the direct read's own conditions.
//
// A context lives for one run or one print: what it has read it keeps, later changes of the
// tables are not seen by the parts already read. reload() forgets everything read (a screen
// that keeps a context across a save of the reference screens calls it).
class ValuationContext : public ReferenceData {
public:
    // Reads nothing yet. Database errors reach the caller of the valuation that reads a part.
    ValuationContext(db::Connection& connection, const ValuationSettings& settings);
    void reload();

    db::Connection& connection() { return connection_; }
    const ValuationSettings& settings() const { return settings_; }

    // A valuation of a property the caller read itself, with the year before's declaration
    // (nothing: there is none). Touches no database.
    Valuation value(const ValuedProperty& property, const std::optional<PreviousDeclaration>& previous,
                    const ValuationInput& input);
    // The property and the year before's declaration as they are now (never cached).
    std::optional<ValuedProperty> readProperty(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO);
    std::optional<PreviousDeclaration> readPreviousDeclaration(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO,
                                                               int year);
    // Whether a general declaration period starts in the year, from the periods read.
    bool isGeneralDeclarationYear(int year) const;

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

    // How many statements the context has run since it was made (or reloaded): what a caller
    // that values many properties pays for the reference data.
    int statementsRun() const { return statements_; }

private:
    // The tables read whole, one bit each in read_.
    enum Whole : unsigned { kRates = 1, kLandKinds = 2, kDepreciation = 4, kRevaluation = 8, kPeriods = 16,
                            kVillages = 32, kUsages = 64 };
    bool needs(Whole part) const;   // true until the part has been read: the caller reads it now
    void haveRead(Whole part) const;
    void readPeriods() const;
    void readStreets(int MKOD);
    void readStreetYear(int year, int MKOD);
    void readLandKindYear(int year);
    void readCosts(int year);
    void readRevaluation();

    struct AgeRate {
        int age = 0;
        StoredFigure rate;
    };

    db::Connection& connection_;
    ValuationSettings settings_;
    mutable unsigned read_ = 0;              // Whole parts read
    mutable int statements_ = 0;
    Rates rates_;
    QSet<int> streetSlices_;                 // MKOD read
    QHash<quint64, Money> streets_;          // MKOD, CKOD
    QSet<quint64> streetYearSlices_;         // year, MKOD read
    QHash<quint64, Money> streetYears_;      // year, MKOD, CKOD
    QHash<int, Money> landKinds_;
    QSet<int> landKindYearSlices_;           // years read
    QHash<quint64, Money> landKindYears_;    // year, ACKOD
    QSet<int> costSlices_;                   // years read
    QHash<quint64, Money> costs_;            // year, ITUR, ISINIF, KULSEK
    QHash<int, QVector<AgeRate>> depreciation_;   // by ITUR, ages ascending
    QMap<int, StoredFigure> revaluation_;           // YDOR by year
    QHash<quint64, StoredFigure> revaluationSums_;  // from, to: asked for every valuation
    mutable QVector<int> periodStarts_;      // BASYIL ascending
    QSet<int> villages_;
    QSet<int> residentialUsages_;
    QSet<int> taxFreeUsages_;
};

} // namespace declarations
