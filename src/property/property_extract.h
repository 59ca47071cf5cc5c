#pragma once

#include "common/codes.h"
#include "platform/report/page_model.h"
#include "property/listed_row.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace shell { class GlobalSettings; }

namespace property {

struct TaxpayerPanel;

// The one-page record extract of a property ("ZERPA (BİNA) BİLGİLERİ KAYIT SURETİ" and its plot and
// field-land forms), the common design of TQRBINAYAZ, TQRARSAYAZ and TQRARAZIYAZ.
struct ExtractData {
    PropertyKind kind = PropertyKind::Building;
    QString KURUM;        // institution
    QString SAYI;         // the reference text of the settings
    QDate date;           // "Tarih :"
    QString ADSOY;
    QString BABA;
    qint64 MUKNO = 0;     // printed as "Sicil No"
    QString ADRES;
    ListedRow property;   // the property screen's row (names, values, the declaration's ASGARI)
    int YIL = 0;          // the working year of the value sentence
    QString THK;          // the accrual officer's name and title
    QString TKGOR;
    QString user;         // the logged-in user's full name (lbluser)
};
ExtractData extractData(PropertyKind kind, const shell::GlobalSettings& settings, const TaxpayerPanel& panel,
                        const ListedRow& property, const QDate& today);

// The extract's lines below its heading as printed: caption and value, by kind.
QList<QPair<QString, QString>> extractLines(const ExtractData& data);
// The heading by kind: "ZERPA (BİNA) BİLGİLERİ KAYIT SURETİ" ...
QString extractHeading(PropertyKind kind);

// Lays the extract onto its page. Items are named "QRBASLIK" (heading), "QRSAYI", "QRTARIH",
// "QRDEGER" (the value sentence), "QRTHK", "QRTKGOR" and "lbluser".
report::PageModel renderExtract(const ExtractData& data);

} // namespace property
