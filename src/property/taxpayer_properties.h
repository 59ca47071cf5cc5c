#pragma once

#include "common/codes.h"
#include "shell/right_codes.h"
#include "common/money.h"
#include "property/listed_row.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace property {

// The taxpayer's property screen (TFRMZERPALST) without its widgets: the header, the list of
// open properties with their declaration of the working year, the counts and totals, the year a
// valuation is made for, the rights of the copy and transfer entries and the delete's audit text.

inline const QString& kCopyRightCode = shell::right_code::kPropertyCopy;
inline const QString& kTransferRightCode = shell::right_code::kTaxpayerTransfer;

// The header (SICEKRYAZ).
struct TaxpayerPanel {
    qint64 MUKNO = 0;
    QString TCKNO;
    QString ADSOY;    // KURUM for a legal person, else first name and surname
    QString ADRES;    // the home address as one text
    QString BABA;
    QString MESLEK;
    QString CINS;     // "Erkek", "Kadın" or empty
    QString DURUM;    // "Emekli", "Normal", "Şehit A.", "Özürlü" or empty
};
// The taxpayer with the address of the registry number the caller gave; nothing when the
// taxpayer does not exist.
std::optional<TaxpayerPanel> readTaxpayerPanel(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO);
// EMAH, then " " ECAD, " " EAPT, " Kapı No:" EKAPI, " Daire No:" EDAIRE, each only when not empty.
QString addressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                    const QString& EDAIRE);

// QRLIST: the taxpayer's open properties (KAPALI other than "E") with the names of their codes
// and their declaration of the year, in kind and number order. Columns as the statement names
// them (MUKNO, EMTUR, EMHARNO, EDNED, EDTAR, MAHALLE, CADDE, ... ASGARI, VERMAT, ORAN, THKTUT,
// KAT).
QString propertyListStatement();
QList<ListedRow> taxpayerProperties(db::Connection& connection, qint64 MUKNO, int year);

// The counts and totals beside the list (SORGULA 2 to 5).
struct PropertyTotals {
    int lastDeclarationYear = 0;   // "Son Beyan Yılı", 0 without declarations
    int lastYearCount = 0;         // "Son Zerpa Say": declarations of that year
    Money VERMAT;                  // " Toplam Vergi Matrahı" of the working year
    Money THKTUT;                  // " Toplam Tahakkuk" of the working year
    int buildings = 0;             // open properties by kind, "Bina", "Arsa", "Arazi"
    int plots = 0;
    int lands = 0;
    int total = 0;                 // every open property, "Toplam"
};
PropertyTotals propertyTotals(db::Connection& connection, qint64 MUKNO, int year);

// The highest tax year of the taxpayer's declarations, 0 when he has none.
int lastDeclarationYear(db::Connection& connection, qint64 MUKNO);

// "Vergi Hesapla": the year a property is valued for. When the last declaration year m lies
// before the year before the working year, the year after it (with the warning); otherwise,
// and without any declaration, the working year.
struct ValuationYear {
    int year = 0;
    bool warned = false;
};
ValuationYear valuationYear(int lastDeclared, int workYear);
QString valuationWarning(int year);
// The valuation window of a kind: TFRMBINAHES, TFRMARSAHES, TFRMARAZIHES.
QString valuationScreenName(PropertyKind kind);
// Whether a declaration period starts with the year (a general declaration year), as the
// declaration work screens tell the valuation.
bool isGeneralDeclarationYear(db::Connection& connection, int year);

// The entries of the grid menu that test their right in the handler whatever the login switch:
// refused when any of the view, add and change letters is "H"; with logins on a letter must be
// "E" (a missing right refuses).
bool entryAllowed(const shell::GlobalSettings& settings, const QString& code);
inline const QString kNoCopyRightMessage = QStringLiteral("DİKKAT! Zerpa Kayıt Yetkiniz Yoktur.");
inline const QString kNoTransferRightMessage = QStringLiteral("DİKKAT! Mükellef Kopyalama Yetkiniz Yoktur.");
inline const QString kNotInFilterMessage = QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil.");

// The delete's audit description and section.
QString listDeleteAuditDescription(const QString& EMTUR, qint64 EMHARNO, qint64 MUKNO, const QString& name);
inline const QString kListAuditSection = QStringLiteral("ZERPA LST");

// --- the record extracts and the title-deed list ---

// The value sentence of the extracts: "Bu Zerpaın <year> yılı zerpa vergi değeri  <ASGARI> TL dir."
QString extractValueSentence(int year, const QVariant& ASGARI);

// The title-deed list's own statement (its declaration joined without the taxpayer) and rows.
QString titleDeedStatement();
QList<ListedRow> titleDeedRows(db::Connection& connection, qint64 MUKNO, int year);

} // namespace property
