#pragma once

#include "declarations/valuation.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

namespace db { class Connection; }

namespace declarations {

// The reference tables of the valuation, read once: the settings row's rates, the periods, the
// revaluation percents, the street and field-land values (current and by year), the
// construction costs, the depreciation rates, the village neighbourhoods and the usages. A
// valuation through a context then costs only its property and declaration reads, or nothing
// at all for a caller that has read those in bulk (the building list, the value sheets, the
// declaration run). Its results are the ones of the direct reads, datum for datum.
//
// The context does not see later changes of the tables: reload() reads them again (a screen
// that keeps a context across a save of the reference screens calls it).
class ValuationContext : public ReferenceData {
public:
    // Reads everything. Database errors reach the caller.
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
    bool isGeneralDeclarationYear(int year) const { return periodStarts_.contains(year); }

    Rates rates() override { return rates_; }
    Money streetValue(int MKOD, int CKOD) override;
    Money streetValueOfYear(int MKOD, int CKOD, int year) override;
    Money landKindValue(int ACKOD) override;
    Money landKindValueOfYear(int ACKOD, int year) override;
    Money constructionCost(int year, int ITUR, int ISINIF, int KULSEK) override;
    StoredFigure depreciationPercent(int ITUR, int age) override;
    StoredFigure revaluationPercent(int year) override;
    StoredFigure revaluationPercentSum(int fromYear, int toYear) override;
    int periodStartAtOrBefore(int year) override;
    bool isVillage(int MKOD) override { return villages_.contains(MKOD); }
    bool isResidentialUsage(int KSKOD) override { return residentialUsages_.contains(KSKOD); }
    bool isTaxFreeUsage(int KSKOD) override { return taxFreeUsages_.contains(KSKOD); }

private:
    struct AgeRate {
        int age = 0;
        StoredFigure rate;
    };

    db::Connection& connection_;
    ValuationSettings settings_;
    Rates rates_;
    QHash<quint64, Money> streets_;          // MKOD, CKOD
    QHash<quint64, Money> streetYears_;      // year, MKOD, CKOD
    QHash<int, Money> landKinds_;
    QHash<quint64, Money> landKindYears_;    // year, ACKOD
    QHash<quint64, Money> costs_;            // year, ITUR, ISINIF, KULSEK
    QHash<int, QVector<AgeRate>> depreciation_;   // by ITUR, ages ascending
    QMap<int, StoredFigure> revaluation_;           // YDOR by year
    QHash<quint64, StoredFigure> revaluationSums_;  // from, to: asked for every valuation
    QVector<int> periodStarts_;              // BASYIL ascending
    QSet<int> villages_;
    QSet<int> residentialUsages_;
    QSet<int> taxFreeUsages_;
};

} // namespace declarations
