#pragma once

// The commands both declaration work screens (the list variant TFRMBEYLST and the
// single-taxpayer variant TFRMBEYLST1) run the same way: each screen says only whose rows they
// act on, and the screen's activation runs when the opened screen closes.

#include "shell/zform.h"

#include <QStringList>

#include <functional>

namespace declaration_screens {

// The screen's activation, run after a screen opened from it closes.
using AfterClose = std::function<void()>;

// A list grid of the work screens under its column titles.
QTableWidget* workScreenGrid(QWidget* parent, const QStringList& headers);

// " Beyan Hesapla(F9)": warns when the taxpayer's previous year is not declared and opens the
// declaration run TFRMBEYANHES1 on him. Does nothing when the run is not registered; true when it
// was shown.
bool runDeclarationsOf(shell::TDM& dm, qint64 MUKNO, int workingYear, const AfterClose& afterClose);

// "Vergi Hesapla": asks whether the first undeclared year is to be valued when the previous
// year is not declared, notes whether that year opens a general declaration period, and opens
// the valuation window of the property's kind (EMTUR 1 building, 2 plot, 3 land).
void valuePropertyOf(shell::TDM& dm, shell::GlobalSettings& settings, qint64 MUKNO, qint64 EMHARNO,
                     const QString& EMTUR, int workingYear, const AfterClose& afterClose);

// The title-deed keys the co-owner share list TFRMHISSE starts from.
struct TitleDeedKeys {
    QString PAFTA, ADA, PARSEL, CILT, SAYFA;
};

// "Müşterek Hisse Listesi": the co-owners of the property's parcel.
void openCoOwnerShares(const TitleDeedKeys& keys, const AfterClose& afterClose);

} // namespace declaration_screens
