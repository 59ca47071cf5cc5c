#pragma once

#include "common/codes.h"
#include "shell/right_codes.h"
#include "common/money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace db { class Connection; }

namespace shell { class GlobalSettings; }

namespace property {

// A property of a taxpayer: one ZERPA row, a building, a building plot or a piece of field land
// (EMTUR). It is addressed by MUKNO, EMTUR and EMHARNO together; EMHARNO alone is unique, and the
// declaration, sale and scratch tables refer to a property by it.

// The names of a property row's codes, joined to ZERPA E as SQL text: the neighbourhood M, the
// street C of the row's neighbourhood, the construction type T and class S, the usage K and the
// field-land kind AC.
#define ZERPA_PROPERTY_NAME_JOINS                                                               \
    " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"                         \
    " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=E.MKOD AND C.CKOD=E.CKOD)"         \
    " LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR)"                                                    \
    " LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF)"                                                \
    " LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)"                                                  \
    " LEFT JOIN ACINS AC ON(AC.ACKOD=E.ACKOD)"

// The right of the property editors and of the property delete.
inline const QString& kPropertyRightCode = shell::right_code::kProperties;

enum class ColumnType { Text, Integer, SmallInt, Floating, Date };

// The land-register columns of a property row (PAFTA, ADA, PARSEL, CILT, SAYFA) read into a
// record that names them alike.
template <typename Query, typename Row>
void readDeedColumns(const Query& q, Row& row)
{
    row.PAFTA = q.value("PAFTA").toString();
    row.ADA = q.value("ADA").toString();
    row.PARSEL = q.value("PARSEL").toString();
    row.CILT = q.value("CILT").toString();
    row.SAYFA = q.value("SAYFA").toString();
}

struct PropertyColumn {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;   // characters, text columns only
};

// Every column of ZERPA, in the table's order.
const QList<PropertyColumn>& propertyColumns();
// The column of that name, nullptr for none.
const PropertyColumn* propertyColumn(const QString& name);

// One ZERPA row held column by column. An empty column is null; a text column may also hold an
// empty text, which is not the same as null and is written back as it was.
class PropertyRow {
public:
    // The column's value: a null QVariant when empty; QString for text, qint64 for the integer
    // columns, double for the floating ones, QDate for dates.
    QVariant value(const QString& column) const;
    bool isNull(const QString& column) const;
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;   // 0 when empty
    double floating(const QString& column) const;  // 0 when empty
    // A floating column as a four-decimal amount (the precision areas are worked in).
    Money amount(const QString& column) const;
    QDate date(const QString& column) const;       // invalid when empty

    // Sets a column. A null value, a null text and an invalid date empty it; a value of the wrong
    // kind for the column and an unknown column raise std::invalid_argument.
    void set(const QString& column, const QVariant& value);

    std::optional<PropertyKind> kind() const { return propertyKindFromCode(text(QStringLiteral("EMTUR"))); }

    bool operator==(const PropertyRow& other) const;

private:
    QHash<QString, QVariant> values_;
};

// A null value of a text column (a QVariant holding a null QString is not null in Qt 6).
QVariant nullText();

// Inserts the row into ZERPA writing exactly these columns, an empty one as NULL. Raises
// db::DbError unless one row was inserted.
void insertPropertyRow(db::Connection& connection, const PropertyRow& row, const QStringList& columns);

// The row of that property; nothing when there is none.
std::optional<PropertyRow> loadProperty(db::Connection& connection, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO);
// The same, read under the unit's lock (db::Dialect::lockSuffix), held until the unit ends.
std::optional<PropertyRow> holdProperty(db::Connection& connection, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO);
// Whether a row differs from the row as it was read earlier in any column but the lists' mark
// (YZDUR): the columns that count when the editor's save compares (db::rowSinceRead).
bool changedSinceRead(const PropertyRow& asRead, const PropertyRow& now);
// The columns in which a row differs from the row as it was read earlier, the lists' mark aside,
// in the table's order; `alsoAside` names more columns that do not count.
QStringList changedColumns(const PropertyRow& asRead, const PropertyRow& now, const QStringList& alsoAside = {});
// A column's name as the editors caption it ("Kapalı", "Hisse Pay"), the column's own name for one
// no editor shows; and a value of it as the clerk reads it (a coded letter as its word, a date
// as dd.MM.yyyy, an empty one as "boş").
QString propertyColumnCaption(const QString& column);
QString propertyValueText(const PropertyRow& row, const QString& column);
// "Kapalı: Hayır → Evet, Hisse Pay: 1 → 2": each changed column with its value then and now.
QString changedColumnsText(const PropertyRow& was, const PropertyRow& now, const QStringList& columns);
// Writes every column of `row` but the lists' mark over the row numbered EMHARNO that taxpayer
// MUKNO holds now (the taxpayer itself included, as the row says); the rows changed.
int rewritePropertyRow(db::Connection& connection, const PropertyRow& row, qint64 MUKNO, qint64 EMHARNO);
// The row of that property number, whoever holds it; nothing when there is none.
std::optional<PropertyRow> loadPropertyByNumber(db::Connection& connection, qint64 EMHARNO);

// A new property as an editor opens it: the taxpayer, the kind, the number drawn for it, the
// kind's defaults and the registration date.
PropertyRow newPropertyRow(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO, const QDate& today);

// --- the one-letter codes and their words ---

struct CodeWord {
    QString letter;
    QString word;
};
// The words the editors offer for a coded column (EDNED, KAL, ASAN, KISIT, MUAF, KAPALI, AHD,
// EMTUR); empty for any other column.
QList<CodeWord> codeWords(const QString& column);
// The word of a stored letter; empty for a letter without a word (a sale's kind letter in EDNED).
QString codeWord(const QString& column, const QString& letter);

// --- calculated areas ---

// The areas the editors show beside the typed ones, as four-decimal amounts; a value whose
// condition fails stays empty.
// Building: CARM2 = YUZOLC / BNARPAY2 × BNARPAY1 (YUZOLC ≠ 0, BNARPAY2 ≠ 0);
//           CHESM2 = CARM2 / HISNIS2 × HISNIS1 (CARM2 ≠ 0, HISNIS2 ≠ 0);
//           CHBYUZ = BYUZ / HISNIS2 × HISNIS1 (BYUZ ≠ 0, HISNIS2 ≠ 0).
// Plot and field land: CHESM2 = YUZOLC / HISNIS2 × HISNIS1 (YUZOLC ≠ 0, HISNIS2 ≠ 0).
struct CalculatedAreas {
    std::optional<Money> CARM2;
    std::optional<Money> CHESM2;
    std::optional<Money> CHBYUZ;
};
CalculatedAreas calculatedAreas(const PropertyRow& row);

// The areas a save completes from them. Building: ARM2 := CARM2 when above 0, else YUZOLC;
// HESM2 := CHESM2 when above 0, else that ARM2; HBYUZ := CHBYUZ when above 0, else BYUZ.
// Plot and field land: HESM2 := CHESM2 when above 0, else YUZOLC.
void completeAreas(PropertyRow& row);

// The next serial of the taxpayer's properties of a kind: the highest plus one, 1 when he has
// none of that kind.
qint64 nextPropertySerial(db::Connection& connection, qint64 MUKNO, PropertyKind kind);

// --- checks ---

// Why a save was refused, in the order the checks run.
enum class PropertyProblem {
    None,
    Neighbourhood,          // 1 MKOD 0 or empty
    Street,                 // 2 CKOD 0 or empty
    StreetNotInNeighbourhood,  // 2b (MKOD, CKOD) is no street of this program
    LandArea,               // 3 the land area left empty ("0" passes)
    LandShareNumerator,     // 4 building: BNARPAY1 = 0
    LandShareDenominator,   // 4 building: BNARPAY2 = 0
    ConstructionType,       // 5 building: ITUR 0 or empty
    FieldLandKind,          // 5 field land: ACKOD 0 or empty
    ConstructionClass,      // 6 building: ISINIF 0 or empty
    Usage,                  // 7 building: KULSEK 0 or empty
    FloorArea,              // 8 building: BYUZ rounded to a whole number is 0
    LandAreaTooLarge,       // YUZOLC above the largest area the import takes (kMaxLandRegistryArea)
    FloorAreaTooLarge,      // building: BYUZ above it
    TaxpayerMissing,        // the taxpayer does not exist (any more)
    PropertyMissing,        // the property being changed was deleted meanwhile
    ChangedMeanwhile,       // the property changed since the editor read it (a sale, a transfer,
                            // another desk's save): "DİKKAT! Bu kayıt başka bir kullanıcı
                            // tarafından değiştirildi."
};

// The checks of the kind in their order; the first failure. Reads CADDE for the street. With
// `holdReferences` (the save, inside its unit) the street, its neighbourhood and the type codes
// are read under the unit's lock (db::holdRow), so no desk deletes them before the unit ends.
PropertyProblem checkProperty(db::Connection& connection, const PropertyRow& row, bool holdReferences = false);
QString propertyProblemMessage(PropertyProblem problem, PropertyKind kind);
// The column whose field gets the focus with the message; empty for none.
QString propertyProblemColumn(PropertyProblem problem);

// --- the header, the lookups and the declaration panel ---

// "MÜKELLEF  BİLGİLERİ" of the editors.
struct TaxpayerHeader {
    qint64 MUKNO = 0;
    QString ADSOY;    // KURUM for a legal person, else first name and surname
    QString BABA;
    QString MESLEK;
    QString CINS;     // "Erkek", "Kadın", or empty
    QString DURUM;    // "Emekli", "Normal", "Şehit A.", "Özürlü", or empty
};
std::optional<TaxpayerHeader> readTaxpayerHeader(db::Connection& connection, qint64 MUKNO);

struct CodeName {
    int code = 0;
    QString name;
};
// The lookup lists of the editors, by name: neighbourhoods and the streets of one (revenue
// type "2"), construction types, classes, usages and field-land kinds.
QList<CodeName> neighbourhoodList(db::Connection& connection);
QList<CodeName> streetList(db::Connection& connection, int MKOD);
QList<CodeName> constructionTypeList(db::Connection& connection);
QList<CodeName> constructionClassList(db::Connection& connection);
QList<CodeName> usageList(db::Connection& connection);
QList<CodeName> fieldLandKindList(db::Connection& connection);

// The tax year of the declaration panel: the working year for a building, the calendar year for
// a plot or field land.
int declarationPanelYear(PropertyKind kind, const shell::GlobalSettings& settings);

// "BEYAN BİLGİLERİ": the property's declaration of one year as the panel shows it, column by
// column (BYASI, ARBIRDEG, INSBIRDEG, YIL, INSMAL, KALFARK, ASFARK, ASPAY, ARSADEG, ASGARI, BEYAN,
// KISTUT, MUAFTUT, OVMAT, VERMAT, YDOR, ORAN, THKTUT) and MALIYET = INSMAL + KALFARK + ASFARK;
// nothing when the property has no declaration of that year.
using DeclarationPanel = QHash<QString, QVariant>;
std::optional<DeclarationPanel> readDeclarationPanel(db::Connection& connection, qint64 MUKNO, int year,
                                                     qint64 EMHARNO);
// The panel's columns that hold money ("#,0.00").
const QStringList& declarationMoneyColumns();

// --- saving ---

// The audit description of an editor's save (cut to 150 characters when written) and the
// editor's section.
QString propertyAuditDescription(db::Connection& connection, const PropertyRow& row);
QString propertyAuditSection(PropertyKind kind);

// The columns an editor of the kind writes on a change; the others keep what the copies, sales
// and the land-registry import wrote.
const QStringList& editorColumns(PropertyKind kind);

struct PropertySaved {
    PropertyProblem problem = PropertyProblem::None;
    qint64 EMHARNO = 0;
};

// The editor's "F5-Kayıt": the checks again, then the completed areas and, when EMSIRNO is 0 or
// empty, the next serial; the row is inserted (isNew) or its editor columns updated, and the
// audit record written ("Y" new, "D" change). One unit of work; opened inside another screen's
// unit it is a step of that unit, undone alone when it fails. A refused save writes nothing; a
// write that changes no row is refused as PropertyMissing; a database failure is raised
// (db::DbError) with everything of the save undone. On success `row` holds what was written.
// With `asRead` (the row as the editor read it) a change first reads the row under lock and is
// refused as ChangedMeanwhile when it differs (changedSinceRead), writing nothing.
PropertySaved saveProperty(db::Connection& connection, PropertyRow& row, bool isNew,
                           const shell::GlobalSettings& settings, const QDateTime& at,
                           const std::optional<PropertyRow>& asRead = std::nullopt);

// --- deleting ---

// Declarations of the property in a year ("Bu Zerpa İçin Beyanname Yapılmıştır").
int declarationCount(db::Connection& connection, qint64 MUKNO, int year, qint64 EMHARNO);

// Deletes one property (its declarations and ledger lines stay) with the caller's audit record,
// in one unit. False, with nothing written, when there is no such row.
bool deleteProperty(db::Connection& connection, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO,
                    const QString& auditDescription, const QString& auditSection,
                    const shell::GlobalSettings& settings, const QDateTime& at);

inline const QString kPropertyMissingMessage = QStringLiteral("DİKKAT! Zerpa Kaydı Bulunamadı..");
inline const QString kNoDeleteRightMessage = QStringLiteral("DİKKAT! Zerpa Silme Yetkiniz Yoktur.");
inline const QString kDeleteQuestion = QStringLiteral("DİKKAT! Bu Zerpa Bilgileri Silinecektir.Onaylıyormusunuz");
inline const QString kDeclaredDeleteQuestion =
    QStringLiteral("DİKKAT! Bu Zerpa İçin Beyanname Yapılmıştır. Silme İşlemini Onaylıyormusunuz");

} // namespace property
