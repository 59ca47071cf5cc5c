/*
 * Maps a declaration row to the BEYAN table and back, with one column list, DECLARATION_COLUMNS,
 * as the source of the select list, the insert statements and the member access. Typically a
 * caller fills a row with copyPropertyColumns, adds the valuation's results with applyValuation
 * and then inserts it. The insert picks the column set from the row's kind and binds each column
 * by name, whereas the reads select the whole table and take values by position. Both ways depend
 * on member names being spelled exactly like the columns. The end of the code turns one-letter
 * codes into display words.
 */
#include "declarations/declaration_record.h"

#include "declarations/valuation.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/property_record.h"

#include <QHash>
#include <QMetaType>
#include <QVariant>

#include <stdexcept>

namespace declarations {

namespace {

// Every column of BEYAN in the table's order: name, how the member is held, member, and the kinds
// whose saves write it (B building, P plot, F field land; none: no save writes it).
#define DECLARATION_COLUMNS(X)                 \
    X(MUKNO, Integer, "BPF")                   \
    X(BHARNO, Integer, "BPF")                  \
    X(EMTUR, Text, "BPF")                      \
    X(BFISNO, Integer, "BPF")                  \
    X(EMHARNO, Integer, "BPF")                 \
    X(YIL, Small, "BPF")                       \
    X(THKFISNO, Integer, "BPF")                \
    X(MKOD, Small, "BPF")                      \
    X(CKOD, Small, "BPF")                      \
    X(KAPI, Text, "BPF")                       \
    X(DAIRE, Text, "BPF")                      \
    X(PAFTA, Text, "BPF")                      \
    X(ADA, Text, "BPF")                        \
    X(PARSEL, Text, "BPF")                     \
    X(CILT, Text, "BPF")                       \
    X(SAYFA, Text, "BPF")                      \
    X(YUZOLC, Floating, "BPF")                 \
    X(BNARPAY1, Integer, "B")                  \
    X(BNARPAY2, Integer, "B")                  \
    X(BYUZ, Floating, "B")                     \
    X(KAL, Text, "B")                          \
    X(ASAN, Text, "B")                         \
    X(ITUR, Small, "B")                        \
    X(ISINIF, Small, "B")                      \
    X(KULSEK, Small, "B")                      \
    X(IBITTAR, Date, "B")                      \
    X(IKTAR, Date, "BPF")                      \
    X(MUAF, Text, "BPF")                       \
    X(MBASYIL, Text, "BPF")                    \
    X(MSUR, Small, "BPF")                      \
    X(MUAFOR, Floating, "BPF")                 \
    X(KISIT, Text, "BPF")                      \
    X(KBASYIL, Text, "BPF")                    \
    X(KSUR, Small, "BPF")                      \
    X(KISTOR, Floating, "BPF")                 \
    X(HISNIS1, Integer, "BPF")                 \
    X(HISNIS2, Integer, "BPF")                 \
    X(ARBIRDEG, Amount, "BPF")                 \
    X(INSBIRDEG, Amount, "B")                  \
    X(ARSADEG, Amount, "BPF")                  \
    X(BYASI, Small, "B")                       \
    X(INSMAL, Amount, "B")                     \
    X(KALFARK, Amount, "B")                    \
    X(ASFARK, Amount, "B")                     \
    X(ASPAY, Amount, "B")                      \
    X(MUAFTUT, Amount, "BPF")                  \
    X(KISTUT, Amount, "BPF")                   \
    X(VERMAT, Amount, "BPF")                   \
    X(ORAN, Amount, "BPF")                     \
    X(THKTUT, Amount, "BPF")                   \
    X(DUZ, Text, "BPF")                        \
    X(HESTUR, Text, "BPF")                     \
    X(EMEKLI, Text, "BPF")                     \
    X(ARM2, Floating, "B")                     \
    X(HESM2, Floating, "BPF")                  \
    X(HBYUZ, Floating, "B")                    \
    X(YDOR, Amount, "BPF")                     \
    X(OVMAT, Amount, "BPF")                    \
    X(TTUR, Text, "BPF")                       \
    X(ACIK, Text, "BPF")                       \
    X(APT, Text, "B")                          \
    X(BEYTAR, Date, "BPF")                     \
    X(ASGARI, Amount, "BPF")                   \
    X(BEYAN, Amount, "BPF")                    \
    X(EMSIRNO, Integer, "BPF")                 \
    X(KAT, Text, "B")                          \
    X(GRP, Small, "B")                         \
    X(DER, Small, "B")                         \
    X(KVMAT, Amount, "BPF")                    \
    X(KVTUT, Amount, "BPF")                    \
    X(OKVMAT, Amount, "BPF")                   \
    X(ACKOD, Small, "F")                       \
    X(AHD, Text, "F")                          \
    X(ISTISNA, Amount, "F")                    \
    X(YZDUR, Text, "")                         \
    X(BLOK, Text, "")                          \
    X(VERDEG, Amount, "")

// The value written for a member: an empty text and an invalid date are NULL.
QVariant toColumn(const QString& v) { return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v); }
// The NULL keeps its date type, so the parameter is bound as a date without a value and not as an
// untyped one.
QVariant toColumn(const QDate& v) { return v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QDate>()); }
// Numbers have no empty state here: a 0 inside the kind's column set is written as 0, not as NULL.
// An MSUR of 0 is stored as 0, while an empty MBASYIL beside it becomes NULL.
QVariant toColumn(qint64 v) { return QVariant(v); }
QVariant toColumn(int v) { return QVariant(v); }
QVariant toColumn(double v) { return QVariant(v); }
QVariant toColumn(Money v) { return v.toVariant(); }

// Members read back from a column: NULL is 0, an empty text or an invalid date.
void fromColumn(const QVariant& c, QString& v) { v = c.isNull() ? QString() : c.toString(); }
void fromColumn(const QVariant& c, QDate& v) { v = c.isNull() ? QDate() : c.toDate(); }
// A NULL and a stored 0 read back alike, so after a read the member alone cannot tell whether the
// column was ever written.
void fromColumn(const QVariant& c, qint64& v) { v = c.isNull() ? 0 : c.toLongLong(); }
void fromColumn(const QVariant& c, int& v) { v = c.isNull() ? 0 : c.toInt(); }
void fromColumn(const QVariant& c, double& v) { v = c.isNull() ? 0 : c.toDouble(); }
void fromColumn(const QVariant& c, Money& v) { v = Money::fromVariant(c); }

// One entry of the column list at run time. An empty `kinds` marks a column that is read but
// belongs to no save's set.
struct ColumnKinds {
    QString name;
    QString kinds;
};

// Built on the first call and then shared. The order is that of DECLARATION_COLUMNS, and the
// select list and the insert lists inherit it from here.
const QList<ColumnKinds>& columnKinds()
{
#define DECLARATION_COLUMN_KINDS(name, holding, kinds) {QStringLiteral(#name), QStringLiteral(kinds)},
    static const QList<ColumnKinds> columns = {DECLARATION_COLUMNS(DECLARATION_COLUMN_KINDS)};
#undef DECLARATION_COLUMN_KINDS
    return columns;
}

// Picks the columns whose kinds contain the letter and keeps the table's order. With "P", YUZOLC
// ("BPF") is taken while BYUZ ("B") and YZDUR ("") are not. Without relief ISTISNA is dropped by
// name, which changes only the set for "F", the one kind that has it.
QStringList columnsOf(const QString& kindLetter, bool withRelief)
{
    QStringList names;
    for (const ColumnKinds& c : columnKinds())
        if (c.kinds.contains(kindLetter) && (withRelief || c.name != QLatin1String("ISTISNA"))) names << c.name;
    return names;
}

// Finds a member by its column's name at run time, since the insert walks a list of names.
QVariant columnValue(const DeclarationRow& row, const QString& column)
{
// Expands to one comparison per column. The member's own type selects the toColumn overload, so a
// new column needs a member whose type has an overload both here and in fromColumn.
#define DECLARATION_COLUMN_VALUE(name, holding, kinds) \
    if (column == QLatin1String(#name)) return toColumn(row.name);
    DECLARATION_COLUMNS(DECLARATION_COLUMN_VALUE)
#undef DECLARATION_COLUMN_VALUE
    throw std::invalid_argument("BEYAN has no column " + column.toStdString());
}

// Names the columns instead of using "*", so the result's positions follow the macro's order and
// not the order in the database. rowFrom relies on this.
QString selectAll()
{
    return "SELECT " + allDeclarationColumns().join(',') + " FROM BEYAN";
}

// Reads the current record of a query built from selectAll; the caller must have moved to a record
// with next() first.
DeclarationRow rowFrom(db::Query& q)
{
    DeclarationRow row;
    int index = 0;
// The index advances once per column, so the nth macro entry takes the nth selected value. A
// select list in another order would fill the wrong members without an error.
#define DECLARATION_COLUMN_READ(name, holding, kinds) fromColumn(q.value(index++), row.name);
    DECLARATION_COLUMNS(DECLARATION_COLUMN_READ)
#undef DECLARATION_COLUMN_READ
    return row;
}

} // namespace

const QStringList& declarationColumns(PropertyKind kind, bool withRelief)
{
    // These lists live as long as the program and keep their addresses, which DeclarationInserter
    // uses as keys for its prepared statements. Returning a fresh list per call would break that
    // lookup.
    static const QStringList building = columnsOf(QStringLiteral("B"), true);
    static const QStringList plot = columnsOf(QStringLiteral("P"), true);
    static const QStringList land = columnsOf(QStringLiteral("F"), true);
    static const QStringList landWithoutRelief = columnsOf(QStringLiteral("F"), false);
    switch (kind) {
    case PropertyKind::Building: return building;
    case PropertyKind::Plot: return plot;
    // Only field land has a second set. For a building or a plot withRelief makes no difference
    // and the same list object is returned.
    case PropertyKind::Land: return withRelief ? land : landWithoutRelief;
    }
    return building;
}

const QStringList& allDeclarationColumns()
{
    // Also holds YZDUR, BLOK and VERDEG, which no save writes, so a row that is read carries them
    // too.
    static const QStringList all = [] {
        QStringList names;
        for (const ColumnKinds& c : columnKinds()) names << c.name;
        return names;
    }();
    return all;
}

void insertDeclaration(db::Connection& connection, const DeclarationRow& row, bool withRelief)
{
    // A row without a kind is refused before the unit is joined, so a caller's unit is not
    // marked for rollback by it.
    if (!row.kind()) throw std::invalid_argument("declaration row without a property kind: \"" + row.EMTUR.toStdString() + "\"");
    // If the insert throws, commit is not reached. The inserter is a temporary that ends with its
    // own statement, so its prepared query is gone before the unit commits.
    db::Transaction unit(connection);
    DeclarationInserter(connection).insert(row, withRelief);
    unit.commit();
}

DeclarationInserter::DeclarationInserter(db::Connection& connection) : connection_(connection) {}

// Defined here, where db::Query is a complete type; the header only declares it, and destroying
// the unique_ptr members needs the full definition.
DeclarationInserter::~DeclarationInserter() = default;

// Works in three steps: choose the column set by kind, prepare that set's statement if this is its
// first row, then bind and execute. It opens no unit of its own, so the caller must hold one.
void DeclarationInserter::insert(const DeclarationRow& row, bool withRelief)
{
    const auto kind = row.kind();
    if (!kind) throw std::invalid_argument("declaration row without a property kind: \"" + row.EMTUR.toStdString() + "\"");
    const QStringList& columns = declarationColumns(*kind, withRelief);
    // The key is the list's address, not its contents. Field land with and without relief
    // therefore gets two statements, and a building gets one whatever withRelief says. If
    // preparing throws, the entry stays null and the next row of that set prepares again.
    std::unique_ptr<db::Query>& q = statements_[&columns];
    if (!q) {
        // Each marker is the column's name after a colon, such as ":MUKNO" for MUKNO, so the
        // binding loop can use the same names.
        QStringList markers;
        for (const QString& c : columns) markers << ":" + c;
        q = std::make_unique<db::Query>(
            connection_.prepare("INSERT INTO BEYAN (" + columns.join(',') + ") VALUES (" + markers.join(',') + ")"));
    }
    // Every marker is bound again for each row, empty values as NULL, so nothing of the row before
    // stays in the reused statement.
    for (const QString& c : columns) q->bind(c, columnValue(row, c));
    q->exec();
    if (q->rowsAffected() != 1)
        throw db::DbError(QStringLiteral("Beyan kaydı yazılamadı: %1 / %2").arg(row.MUKNO).arg(row.BHARNO));
}

std::optional<DeclarationRow> readDeclaration(db::Connection& connection, qint64 MUKNO, qint64 BHARNO)
{
    auto q = connection.prepare(selectAll() + " WHERE MUKNO=:MN AND BHARNO=:BH");
    q.bind("MN", MUKNO).bind("BH", BHARNO).exec();
    if (!q.next()) return std::nullopt;
    return rowFrom(q);
}

std::optional<DeclarationRow> readDeclarationOfYear(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                                    qint64 EMHARNO, int year)
{
    // The order makes the choice repeatable when several rows match: the lowest BHARNO is returned
    // and the others are ignored.
    auto q = connection.prepare(selectAll() +
                                " WHERE EMTUR=:ET AND MUKNO=:MN AND EMHARNO=:HN AND YIL=:YL ORDER BY BHARNO");
    q.bind("ET", code(kind)).bind("MN", MUKNO).bind("HN", EMHARNO).bind("YL", year).exec();
    if (!q.next()) return std::nullopt;
    return rowFrom(q);
}

// Reads just two columns of the row that readDeclarationOfYear would return for the year before.
Money previousDeclaredValue(db::Connection& connection, PropertyKind kind, qint64 MUKNO, qint64 EMHARNO, int year)
{
    auto q = connection.prepare("SELECT BEYAN,VERMAT FROM BEYAN WHERE EMTUR=:ET AND MUKNO=:MN AND EMHARNO=:HN"
                                " AND YIL=:YL ORDER BY BHARNO");
    // Called for 2024 it looks at 2023; a BEYAN of 900 and a VERMAT of 750 there give 900.
    q.bind("ET", code(kind)).bind("MN", MUKNO).bind("HN", EMHARNO).bind("YL", year - 1).exec();
    if (!q.next()) return {};
    return std::max(Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1)));
}

bool deleteDeclaration(db::Connection& connection, qint64 MUKNO, qint64 BHARNO)
{
    db::Transaction unit(connection);
    // Deleting no row is not an error: the unit still commits and the count of 0 becomes false.
    const int deleted = connection.exec("DELETE FROM BEYAN WHERE MUKNO=:MN AND BHARNO=:BH", {{"MN", MUKNO}, {"BH", BHARNO}});
    unit.commit();
    return deleted > 0;
}

// Copies building and field land columns whatever the kind is; the insert later leaves out those
// outside the kind's set. BHARNO, BFISNO, YIL, THKFISNO, BEYTAR and the valuation's results are
// not touched, so the caller sets them separately.
void copyPropertyColumns(DeclarationRow& row, const property::PropertyRow& p)
{
    auto text = [&](const char* c) { return p.text(QString::fromLatin1(c)); };
    auto integer = [&](const char* c) { return p.integer(QString::fromLatin1(c)); };
    auto floating = [&](const char* c) { return p.floating(QString::fromLatin1(c)); };
    auto date = [&](const char* c) { return p.date(QString::fromLatin1(c)); };
    row.MUKNO = integer("MUKNO");
    row.EMTUR = text("EMTUR");
    row.EMHARNO = integer("EMHARNO");
    row.MKOD = int(integer("MKOD"));
    row.CKOD = int(integer("CKOD"));
    row.KAPI = text("KAPI");
    row.DAIRE = text("DAIRE");
    row.PAFTA = text("PAFTA");
    row.ADA = text("ADA");
    row.PARSEL = text("PARSEL");
    row.CILT = text("CILT");
    row.SAYFA = text("SAYFA");
    row.YUZOLC = floating("YUZOLC");
    row.BNARPAY1 = integer("BNARPAY1");
    row.BNARPAY2 = integer("BNARPAY2");
    row.BYUZ = floating("BYUZ");
    row.KAL = text("KAL");
    row.ASAN = text("ASAN");
    row.ITUR = int(integer("ITUR"));
    row.ISINIF = int(integer("ISINIF"));
    row.KULSEK = int(integer("KULSEK"));
    row.IBITTAR = date("IBITTAR");
    row.IKTAR = date("IKTAR");
    row.MUAF = text("MUAF");
    row.MBASYIL = text("MBASYIL");
    row.MSUR = int(integer("MSUR"));
    row.MUAFOR = floating("MUAFOR");
    row.KISIT = text("KISIT");
    row.KBASYIL = text("KBASYIL");
    row.KSUR = int(integer("KSUR"));
    row.KISTOR = floating("KISTOR");
    row.HISNIS1 = integer("HISNIS1");
    row.HISNIS2 = integer("HISNIS2");
    row.ARM2 = floating("ARM2");
    row.HESM2 = floating("HESM2");
    row.HBYUZ = floating("HBYUZ");
    row.ACIK = text("ACIK");
    row.APT = text("APT");
    row.EMSIRNO = integer("EMSIRNO");
    row.KAT = text("KAT");
    row.GRP = int(integer("GRP"));
    row.DER = int(integer("DER"));
    row.ACKOD = int(integer("ACKOD"));
    row.AHD = text("AHD");
}

// Overwrites only the members listed here. ISTISNA, TTUR and DUZ, for example, keep what the row
// already had.
void applyValuation(DeclarationRow& row, const Valuation& v)
{
    row.ARBIRDEG = v.ARBIRDEG;
    row.ARSADEG = v.ARSADEG;
    row.MUAFTUT = v.MUAFTUT;
    row.KISTUT = v.KISTUT;
    row.ASGARI = v.ASGARI;
    row.BEYAN = v.BEYAN;
    row.VERMAT = v.VERMAT;
    row.ORAN = v.ORAN;
    row.THKTUT = v.THKTUT;
    row.HESTUR = v.HESTUR;
    row.YDOR = v.YDOR;
    row.OVMAT = v.OVMAT;
    row.KVMAT = v.KVMAT;
    row.KVTUT = v.KVTUT;
    row.OKVMAT = v.OKVMAT;
    // The test is on the valuation's kind, not the row's EMTUR. For another kind the building
    // members are left as they were, not reset to 0.
    if (v.kind == PropertyKind::Building) {
        row.INSBIRDEG = v.INSBIRDEG;
        row.BYASI = v.BYASI;
        row.INSMAL = v.INSMAL;
        row.KALFARK = v.KALFARK;
        row.ASFARK = v.ASFARK;
        row.ASPAY = v.ASPAY;
    }
}

QString calculationKindRunText(const QString& HESTUR)
{
    static const QHash<QString, QString> words = {{"G", "Gen.Bey."}, {"İ", "İlk.Bey."}, {"Y", "Y.D."},
                                                  {"M", "Muaf"},     {"H", "HATA!"},     {"V", "V.Artış"}};
    return words.value(HESTUR);
}

QString calculationKindListText(const QString& HESTUR)
{
    // Shorter words than calculationKindRunText gives, and fewer letters: "H" and "V" have no
    // entry here and so come back empty.
    static const QHash<QString, QString> words = {{"G", "Gen"}, {"İ", "İlk"}, {"Y", "YDO"}, {"M", "Muaf"}};
    return words.value(HESTUR);
}

QString declarationCodeWord(const QString& column, const QString& letter)
{
    static const QHash<QString, QHash<QString, QString>> words = {
        {"MUAF", {{"Y", "Yok"}, {"D", "Daimi"}, {"S", "Süreli"}}},
        {"KISIT", {{"Y", "Yok"}, {"D", "Daimi"}, {"S", "Süreli"}}},
        {"KAL", {{"V", "Var"}, {"Y", "Yok"}}},
        {"ASAN", {{"V", "Var"}, {"Y", "Yok"}}},
        {"EMTUR", {{"1", "Bina"}, {"2", "Arsa"}, {"3", "Arazi"}}},
        {"AHD", {{"N", "Normal"}, {"T", "Turizm Bölgesi"}}},
    };
    // An unknown column yields an empty inner table, so the second lookup also ends in an empty
    // text. KAL with "V" gives "Var", while MUAF with "V" gives nothing.
    return words.value(column).value(letter);
}

} // namespace declarations
