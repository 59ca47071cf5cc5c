#pragma once

#include "platform/report/report_layout.h"

#include <QDate>
#include <QImage>
#include <QString>

namespace report {

// What the top of every report carries: the institution, the user who prints and the logo.
// The program takes them from its global settings and main window; a layout class gets them
// from its caller.
struct HeaderInfo {
    QString institution;
    QString user;
    QImage logo;
    QDate printDate; // printed as "Tarih: dd.MM.yyyy" when valid; never read from the clock here
};

// The standard page header band across the page's body width: the logo at the left, the
// institution name centred in bold with the report's title below it, "Sayfa No:" and the page
// number at the right, "User:" with the user's name and the print date under it. The items are
// named "QRLOGO", "QRKURUM", "QRBASLIK", "QRSAYFA", "lbluser" and "QRTARIH"; a layout class may
// add its own items below heightMm after making the band taller.
Band standardPageHeader(const HeaderInfo& header, const QString& title, const PageSetup& page);

// The height of the standard page header, in millimetres.
constexpr double kStandardHeaderHeightMm = 24;

} // namespace report
