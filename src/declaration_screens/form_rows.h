#pragma once

#include "common/codes.h"
#include "shell/right_codes.h"
#include "platform/db/dialect.h"
#include "property/listed_row.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace declaration_screens {

// The right of the declaration screens: the form screens open with its view letter.
inline const QString& kDeclarationFormRightCode = shell::right_code::kDeclarations;

// --- the taxpayer block of every form and sheet ---

// One taxpayer with his person, identity and address rows and the names of his provinces and
// districts. A missing person, identity or address row leaves its fields empty.
struct FormTaxpayer {
    qint64 MUKNO = 0;
    QString VERNO, TUR, ADI, SOYADI, KURUM, TCKNO, BABA;
    QString ANA, CINS, DYER, VYER, CILT, AILE, SIRA;
    QDate DTAR;
    QString EMAH, ECAD, EKAPI, EDAIRE, TEL1, homeProvince, homeDistrict;
    QString IMAH, ICAD, IKAPI, IDAIRE, workProvince, workDistrict;

    // A natural person ("G"); anything else is named by KURUM.
    bool isPerson() const { return TUR == QLatin1String("G"); }
    QString surnameOnForm() const { return isPerson() ? SOYADI : QString(); }
    QString nameOnForm() const { return isPerson() ? ADI : KURUM; }
};

// Nothing when the taxpayer number does not exist.
std::optional<FormTaxpayer> readFormTaxpayer(db::Connection& connection, qint64 MUKNO);

// The header labels of the declaration forms, by label name (bld, EVSCN, VKN, TCKNO, SOYAD, ADI,
// BABA, ANA, DYER, NKYER, UY, CILT, ASN, SIRA, ERK, KAD, EMAH, ECAD, EKNO, EDNO, EIL, ETEL, IMAH,
// ICAD, IKNO, IDNO, IIL, ITEL, LBLUSER, TARIH). Without a taxpayer row only the institution, the
// user and the fixed texts are filled.
QHash<QString, QString> formHeaderValues(const std::optional<FormTaxpayer>& taxpayer, const QString& institution,
                                         const QString& user);

// --- typed prefixes ---

// A typed Ada or Parsel prefix as a condition on a column: the text exactly as typed (leading
// blanks and apostrophes are part of it), bound as a parameter; a text of blanks only sets no
// condition. Firebird matches with STARTING WITH, the other engines with a LIKE whose wildcards
// in the text are escaped.
struct PrefixCondition {
    QString sql; // " AND <column> STARTING WITH :<param>", empty for no condition
    QString parameter;
    QVariant value;
};
PrefixCondition prefixCondition(db::DbType type, const QString& column, const QString& parameter, const QString& typed);

// --- values as the forms print them ---

// Land share of a building in m2: YUZOLC / BNARPAY2 x BNARPAY1 to a whole number (halves to the
// even neighbour); nothing unless the area as a whole number and BNARPAY2 are both non-zero.
std::optional<qint64> landShareM2(const QVariant& YUZOLC, const QVariant& BNARPAY1, const QVariant& BNARPAY2);
// Area of the owned share of a plot or field land: YUZOLC / HISNIS2 x HISNIS1, unrounded for a
// plot, to four decimals for field land; a null value unless the area (whole) and HISNIS2 are
// non-zero.
QVariant shareArea(PropertyKind kind, const QVariant& YUZOLC, const QVariant& HISNIS1, const QVariant& HISNIS2);
// "Var" for "V", "Yok" for anything else.
QString presentWord(const QString& letter);
// Plain print form of a value: dates dd.MM.yyyy, numbers without grouping, empty for null.
QString plain(const QVariant& value);
// A money column "#,0.00"; empty for null.
QString money(const QVariant& value);
// A money column as a plain number ("54500", "1234,5"); empty for null.
QString plainMoney(const QVariant& value);

// --- the property rows of the form screens ---

// The properties a form screen prints: the taxpayer's marked properties of the kind that are not
// closed (a NULL KAPALI counts as not open), by EMHARNO, with the names of neighbourhood, street,
// construction type, class, usage and field-land kind and, for buildings, the values of the
// property's own declaration of `year` (MUKNO, EMHARNO and YIL; the first by BHARNO), so each
// property comes once.
QList<property::ListedRow> markedPropertyRows(db::Connection& connection, PropertyKind kind, qint64 MUKNO, int year);

// The taxpayer's declaration rows of a year and kind marked for printing (BEYAN.YZDUR "1"), with
// the property's current descriptive data and the reference names, filtered by the typed Ada and
// Parsel prefixes of the declaration rows, by EMHARNO.
QList<property::ListedRow> markedDeclarationRows(db::Connection& connection, PropertyKind kind, qint64 MUKNO, int year,
                                                 const QString& adaPrefix, const QString& parselPrefix);

} // namespace declaration_screens
