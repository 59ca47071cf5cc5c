#pragma once

#include "common/codes.h"
#include "common/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace db { class Connection; class Query; }
namespace property { class PropertyRow; }

namespace declarations {

struct Valuation;

// A declaration: the BEYAN row of one property of one taxpayer for one tax year. It keeps the
// property's data as declared, every intermediate value of the valuation, the tax base, the rate
// per mille, the property tax and the cultural-assets contribution. Key MUKNO + BHARNO (BHARNO
// from GEN_BHARNO, unique on its own too); BFISNO groups the rows of one save, THKFISNO is the
// accrual voucher written from that save (0 when none).
//
// The three property kinds fill different column sets (see declarationColumns); a column the
// row's kind does not fill is written as NULL and reads back as 0, an empty text or an invalid
// date. Within its kind's set an empty text and an invalid date are written as NULL as well.
struct DeclarationRow {
    // key and links
    qint64 MUKNO = 0;
    qint64 BHARNO = 0;
    QString EMTUR;          // "1" building, "2" building plot, "3" field land
    qint64 BFISNO = 0;
    qint64 EMHARNO = 0;
    int YIL = 0;            // tax year
    qint64 THKFISNO = 0;
    // where the property is (from the property record)
    int MKOD = 0;
    int CKOD = 0;
    QString KAPI;           // 20
    QString DAIRE;          // 20
    QString PAFTA;          // 25
    QString ADA;            // 15
    QString PARSEL;         // 15
    QString CILT;           // 15
    QString SAYFA;          // 15
    double YUZOLC = 0;      // parcel area, m2
    // the building (buildings only)
    qint64 BNARPAY1 = 0;
    qint64 BNARPAY2 = 0;
    double BYUZ = 0;
    QString KAL;            // "V" / "Y"
    QString ASAN;           // "V" / "Y"
    int ITUR = 0;
    int ISINIF = 0;
    int KULSEK = 0;
    QDate IBITTAR;
    // acquisition, exemption, restriction, share
    QDate IKTAR;
    QString MUAF;           // "Y" / "D" / "S"
    QString MBASYIL;        // 4
    int MSUR = 0;
    double MUAFOR = 0;      // percent, 0 = the whole value
    QString KISIT;          // "Y" / "D" / "S"
    QString KBASYIL;        // 4
    int KSUR = 0;
    double KISTOR = 0;
    qint64 HISNIS1 = 0;
    qint64 HISNIS2 = 0;
    // the valuation
    Money ARBIRDEG;
    Money INSBIRDEG;        // building
    Money ARSADEG;
    int BYASI = 0;          // building
    Money INSMAL;           // building
    Money KALFARK;          // building
    Money ASFARK;           // building
    Money ASPAY;            // building
    Money MUAFTUT;
    Money KISTUT;
    Money VERMAT;
    Money ORAN;             // per mille
    Money THKTUT;
    QString DUZ;            // 15: issued by
    QString HESTUR;         // calculation kind (kCalculation...)
    QString EMEKLI;         // written empty by the saves
    double ARM2 = 0;        // building
    double HESM2 = 0;
    double HBYUZ = 0;       // building
    Money YDOR;             // revaluation percent of the year before, revaluation rows only
    Money OVMAT;            // tax base of the year before, revaluation rows only
    QString TTUR;           // "A" / "T"
    QString ACIK;           // 100
    QString APT;            // 35, building
    QDate BEYTAR;           // date of the save
    Money ASGARI;           // minimum value
    Money BEYAN;            // declared value, never below ASGARI
    qint64 EMSIRNO = 0;
    QString KAT;            // 25, building
    int GRP = 0;            // building
    int DER = 0;            // building
    Money KVMAT;
    Money KVTUT;
    Money OKVMAT;
    // field land only
    int ACKOD = 0;
    QString AHD;            // "N" / "T"
    Money ISTISNA;          // relief taken off the base
    // kept by other screens; no save writes them
    QString YZDUR;          // print mark "1" / "0"
    QString BLOK;           // 5
    Money VERDEG;

    std::optional<PropertyKind> kind() const { return propertyKindFromCode(EMTUR); }
    bool operator==(const DeclarationRow&) const = default;
};

// The columns a save writes for a kind, in the table's order: 71 for a building, 50 for a plot,
// 53 for field land (the plot's and ACKOD, AHD, ISTISNA). The rows a save writes for the later
// years of a general period leave the field land's ISTISNA out (withRelief false).
const QStringList& declarationColumns(PropertyKind kind, bool withRelief = true);
// Every column of BEYAN, in the table's order.
const QStringList& allDeclarationColumns();

// Inserts the row with its kind's column set; every other column stays NULL. Throws
// std::invalid_argument for a row without a valid kind, db::DbError unless one row was inserted.
// One unit of work; inside the caller's unit it is a step of it.
void insertDeclaration(db::Connection& connection, const DeclarationRow& row, bool withRelief = true);

// insertDeclaration for the many rows of one save: each column set's statement is prepared at
// its first row and bound again for every later one, instead of prepared anew per row. Same
// rows, same checks, same errors; it runs inside the caller's unit and lives no longer than it
// (a statement kept across units would run on a transaction that has ended).
class DeclarationInserter {
public:
    explicit DeclarationInserter(db::Connection& connection);
    ~DeclarationInserter();
    DeclarationInserter(const DeclarationInserter&) = delete;
    DeclarationInserter& operator=(const DeclarationInserter&) = delete;

    void insert(const DeclarationRow& row, bool withRelief = true);

private:
    db::Connection& connection_;
    std::map<const QStringList*, std::unique_ptr<db::Query>> statements_;   // by column set
};

// The row of that key; nothing when there is none.
std::optional<DeclarationRow> readDeclaration(db::Connection& connection, qint64 MUKNO, qint64 BHARNO);
// The property's row of a tax year (the revaluation reads the year before this way); the first
// by BHARNO when there were ever several; nothing when there is none.
std::optional<DeclarationRow> readDeclarationOfYear(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                                    qint64 EMHARNO, int year);
// The declared value a declaration run offers the valuation of `year`: the larger of BEYAN and
// VERMAT of the property's row of the year before; 0 when there is none.
Money previousDeclaredValue(db::Connection& connection, PropertyKind kind, qint64 MUKNO, qint64 EMHARNO, int year);

// Deletes the row of that key in one unit of work (a step of the caller's unit when one is
// open); false when there was none. The caller writes its audit record in the same unit.
bool deleteDeclaration(db::Connection& connection, qint64 MUKNO, qint64 BHARNO);

// Copies the property's own columns into the row (the columns marked "property" in the table:
// kind, number, place, land-registry data, building data, exemption, restriction, share,
// areas, remark, serial, cleaning-tax group). A column the property leaves empty is 0 / empty.
void copyPropertyColumns(DeclarationRow& row, const property::PropertyRow& property);
// Copies the results of a valuation into the row: for every kind ARBIRDEG, ARSADEG, MUAFTUT,
// KISTUT, ASGARI, BEYAN, VERMAT, ORAN, THKTUT, HESTUR, YDOR, OVMAT, KVMAT, KVTUT, OKVMAT; for a
// building also INSBIRDEG, BYASI, INSMAL, KALFARK, ASFARK and ASPAY.
void applyValuation(DeclarationRow& row, const Valuation& valuation);

// --- calculation kinds and the words of the one-letter codes ---

inline const QString kCalculationGeneral = QStringLiteral("G");        // general declaration period
inline const QString kCalculationFirst = QStringLiteral("İ");          // first declaration
inline const QString kCalculationRevaluation = QStringLiteral("Y");    // revaluation of the year before
inline const QString kCalculationExempt = QStringLiteral("M");         // exempt
inline const QString kCalculationFailed = QStringLiteral("H");         // scratch rows only: valuation failed

// HESTUR as the declaration run's grid shows it: "Gen.Bey.", "İlk.Bey.", "Y.D.", "Muaf", "HATA!"
// for "H", "V.Artış" for "V"; empty for anything else.
QString calculationKindRunText(const QString& HESTUR);
// HESTUR as the work screen's list shows it: "Gen", "İlk", "YDO", "Muaf"; empty for anything else.
QString calculationKindListText(const QString& HESTUR);
// The word of a letter of MUAF, KISIT ("Yok", "Daimi", "Süreli"), KAL, ASAN ("Var", "Yok"),
// EMTUR ("Bina", "Arsa", "Arazi") and AHD ("Normal", "Turizm Bölgesi"); empty for any other
// letter or column.
QString declarationCodeWord(const QString& column, const QString& letter);

} // namespace declarations
