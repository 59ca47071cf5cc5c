#pragma once

#include "declaration_screens/calculation_sheet_layout.h"
#include "declaration_screens/calculation_sheets.h"

#include <QStringList>
#include <QVariantList>

namespace declaration_screens {

// The bands and cells the calculation sheets (TQRHESYAZ, TQRHESYAZ1, TQRHESYAZ2) share; each
// sheet says its columns and the fields it sums.

// The fields of the sums `S_<field>` after the columns' own.
void addSumFields(report::Layout& layout, const QStringList& summed);

// The last band: a sum under each summed column, then the signature `signatureTop` mm lower.
report::Band sumsAndSignature(report::Layout& layout, const SheetColumns& columns, const QStringList& summed,
                              double signatureTop, const QString& user, const SheetSignature& signature);

// A row's property cells, from the kind to "Arsa M2": kind, area, description, neighbourhood,
// street, share, sheet, block, parcel, volume, page, the building's plot share and its m2.
QVariantList propertyCells(const CalculationRow& row);

// The columns of those cells, the kind's `kindWidth` wide (the yearly sheet and the list sheet;
// the period sheet sets its own narrower ones).
QList<SheetColumn> propertyColumns(double kindWidth);

// A building's cost cells: construction cost, the heating and lift differences, the wear
// deduction and the plot's value.
QVariantList buildingCostCells(const property::ListedRow& r);

} // namespace declaration_screens
