/*
 * Stores ledger lines in ESTHK when an operation takes them out of their voucher, and reads them
 * back for its undo. The two write functions stamp their operation's marks on a copy of the rows
 * and pass it to insertArchiveRows(); the lookups build a condition and share select(), whose rows
 * archivedVouchers() can regroup by header. ISLTUR tells the operations apart, while TAKFISNO and
 * YFISNO tie a row to its plan or restructuring. ensureArchiveColumns() has to run first on an
 * older table, since the reads and the insert name the columns it adds.
 */
#include "ledger/archive.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"

#include <QVariant>

namespace ledger {

namespace {

using db::number;
using db::text;

// readRow() fetches by name, so the order here is free, but a column it asks for must be listed.
// SD is read here though insertArchiveRows() does not write it.
const QString kColumns = QStringLiteral(
    "TUR,TEKSICNO,MUKNO,HARNO,THKFISNO,THKTAR,THKTUR,THSDUR,VTAR,YIL,DONEM,YHKOD,TUTAR,KDV,ILGNO,YFISNO,"
    "TAKFISNO,ACIK,IRSNO,ISLTUR,ISLTAR,SD,TAKNO,ICRANO,EICRNO,ETUTAR,YTAKNO,TEFE,KATS");

// A column that may be empty: empty stays empty, so a restore writes back what was there.
std::optional<Money> optionalMoney(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    return Money::fromVariant(v);
}

// The null still carries the type double, so the parameter is bound as an empty number and not as
// an untyped value.
QVariant moneyOrNull(const std::optional<Money>& m)
{
    return m ? m->toVariant() : QVariant(QMetaType(QMetaType::Double));
}

// TEFE and KATS keep the difference between empty and zero. The other amounts are plain Money and
// have no separate empty state.
ArchiveRow readRow(db::Query& q)
{
    ArchiveRow r;
    r.TUR = text(q.value("TUR"));
    r.TEKSICNO = number(q.value("TEKSICNO"));
    r.MUKNO = number(q.value("MUKNO"));
    r.HARNO = number(q.value("HARNO"));
    r.THKFISNO = number(q.value("THKFISNO"));
    r.THKTAR = q.value("THKTAR").toDate();
    r.THKTUR = text(q.value("THKTUR"));
    r.THSDUR = text(q.value("THSDUR"));
    r.VTAR = q.value("VTAR").toDate();
    r.YIL = text(q.value("YIL"));
    r.DONEM = int(number(q.value("DONEM")));
    r.YHKOD = text(q.value("YHKOD"));
    r.TUTAR = Money::fromVariant(q.value("TUTAR"));
    r.KDV = Money::fromVariant(q.value("KDV"));
    r.ILGNO = number(q.value("ILGNO"));
    r.YFISNO = number(q.value("YFISNO"));
    r.TAKFISNO = number(q.value("TAKFISNO"));
    r.ACIK = text(q.value("ACIK"));
    r.IRSNO = number(q.value("IRSNO"));
    r.ISLTUR = text(q.value("ISLTUR"));
    r.ISLTAR = q.value("ISLTAR").toDate();
    r.SD = int(number(q.value("SD")));
    r.TAKNO = int(number(q.value("TAKNO")));
    r.ICRANO = number(q.value("ICRANO"));
    r.EICRNO = number(q.value("EICRNO"));
    r.ETUTAR = Money::fromVariant(q.value("ETUTAR"));
    r.YTAKNO = number(q.value("YTAKNO"));
    r.TEFE = optionalMoney(q.value("TEFE"));
    r.KATS = optionalMoney(q.value("KATS"));
    return r;
}

// An invalid QDate is how an empty date column looks after reading, and it goes back as a typed
// null.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}


// `where` becomes part of the SQL text, so it must be fixed text with placeholders, and values
// belong in `params`. The sort order gives callers the vouchers by number and their lines in
// sequence.
QList<ArchiveRow> select(db::Connection& connection, const QString& where, const db::Params& params)
{
    db::Query q(connection, "SELECT " + kColumns + " FROM ESTHK WHERE " + where + " ORDER BY THKFISNO, HARNO");
    q.bind(params).exec();
    QList<ArchiveRow> rows;
    while (q.next()) rows.append(readRow(q));
    return rows;
}

bool columnExists(db::Connection& connection, const QString& column)
{
    // Firebird pads catalogue names with spaces, hence the TRIM. Unquoted names are stored there
    // in capitals, so `column` must be given in capitals too.
    if (connection.type() == db::DbType::Firebird)
        return connection
                   .scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='ESTHK' AND "
                           "TRIM(RDB$FIELD_NAME)=:C",
                           {{"C", column}})
                   .toInt() > 0;
    try {
        // The condition 1=0 returns no rows; the statement serves to make the engine resolve the
        // column name. An exception is taken to mean that the column is absent.
        connection.exec("SELECT " + column + " FROM ESTHK WHERE 1=0");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// The statement is prepared once and run for each row, in whatever transaction the caller has
// open. An empty list writes nothing.
void insertArchiveRows(db::Connection& connection, const QList<ArchiveRow>& rows)
{
    db::Query q(
        connection,
        "INSERT INTO ESTHK(TUR,TEKSICNO,HARNO,THKFISNO,THKTAR,THKTUR,THSDUR,MUKNO,VTAR,YIL,DONEM,YHKOD,TUTAR,KDV,"
        "ILGNO,YFISNO,TAKFISNO,ACIK,IRSNO,ISLTUR,ISLTAR,TAKNO,ICRANO,EICRNO,ETUTAR,YTAKNO,TEFE,KATS) VALUES(:X0,"
        ":X1,:X2,:X3,:X4,:X5,:X6,:X7,:X8,:X9,:X10,:X11,:X12,:X13,:X14,:X15,:X16,:X17,:X18,:X19,:X20,:X21,:X22,"
        ":X23,:X24,:X25,:X26,:X27)");
    for (const ArchiveRow& r : rows) {
        // X numbers follow the column list of the INSERT above, not kColumns: MUKNO is X7 here but
        // comes third there. Adding a column means changing the list, the placeholders and these
        // bindings together.
        q.bind("X0", r.TUR).bind("X1", r.TEKSICNO).bind("X2", r.HARNO).bind("X3", r.THKFISNO);
        q.bind("X4", dateValue(r.THKTAR)).bind("X5", r.THKTUR).bind("X6", r.THSDUR).bind("X7", r.MUKNO);
        q.bind("X8", dateValue(r.VTAR)).bind("X9", r.YIL).bind("X10", r.DONEM).bind("X11", r.YHKOD);
        q.bind("X12", r.TUTAR.toVariant()).bind("X13", r.KDV.toVariant()).bind("X14", r.ILGNO);
        q.bind("X15", r.YFISNO);
        // A restructuring row gets NULL as its plan number, whatever the row holds. Since NULL
        // equals nothing in SQL, lookups by TAKFISNO do not find it, not even with 0.
        q.bind("X16", r.ISLTUR == kRestructuringOperation ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(r.TAKFISNO));
        // The description is cut to 100 characters, so one of 120 loses its last 20.
        q.bind("X17", r.ACIK.left(100)).bind("X18", r.IRSNO).bind("X19", r.ISLTUR).bind("X20", dateValue(r.ISLTAR));
        q.bind("X21", r.TAKNO).bind("X22", r.ICRANO).bind("X23", r.EICRNO).bind("X24", r.ETUTAR.toVariant());
        q.bind("X25", r.YTAKNO).bind("X26", moneyOrNull(r.TEFE)).bind("X27", moneyOrNull(r.KATS));
        q.exec();
    }
}

// Lines of 100 + 18 and 50 + 9 give 177. ETUTAR is not part of the sum, and a voucher without rows
// gives the default Money.
Money ArchivedVoucher::total() const
{
    Money sum;
    for (const ArchiveRow& r : rows) sum += r.TUTAR + r.KDV;
    return sum;
}

bool ensureArchiveColumns(db::Connection& connection)
{
    // Fixed names and types, never typed text.
    static const QList<QPair<QString, QString>> columns = {
        {"SD", "SMALLINT"},           {"TAKNO", "SMALLINT"},          {"ICRANO", "INTEGER"},
        {"EICRNO", "INTEGER"},        {"ETUTAR", "DOUBLE PRECISION"}, {"YTAKNO", "INTEGER"},
        {"TEFE", "DOUBLE PRECISION"}, {"KATS", "DOUBLE PRECISION"}};
    bool added = false;
    for (const auto& [name, type] : columns) {
        // Existing columns are skipped, so the function can run again at no cost to the table, and
        // then returns false.
        if (columnExists(connection, name)) continue;
        // One transaction per column: if the fourth ALTER fails, the first three stay, and the
        // next run continues from there.
        db::Transaction unit(connection);
        connection.exec("ALTER TABLE ESTHK ADD " + name + " " + type);
        unit.commit();
        added = true;
    }
    return added;
}

// `rows` is taken by value, so the stamping does not touch the caller's list. The plan number
// written here is what planArchiveRows() and planHasArchive() search for.
void writeInstalmentArchive(db::Connection& connection, QList<ArchiveRow> rows, qint64 TAKFISNO, const QDate& ISLTAR)
{
    for (ArchiveRow& r : rows) {
        r.ISLTUR = kInstalmentOperation;
        r.TAKFISNO = TAKFISNO;
        r.ISLTAR = ISLTAR;
    }
    insertArchiveRows(connection, rows);
}

void writeRestructuringArchive(db::Connection& connection, QList<ArchiveRow> rows, qint64 YFISNO,
                               const QString& lawNumber, const QDate& ISLTAR)
{
    for (ArchiveRow& r : rows) {
        r.ISLTUR = kRestructuringOperation;
        r.YFISNO = YFISNO;
        // The 0 clears a plan number carried over from the ledger line; insertArchiveRows() stores
        // it as NULL for this operation.
        r.TAKFISNO = 0;
        // The voucher's own description is replaced: law number "1234" gives "1234
        // SK.Yapılandırma".
        r.ACIK = lawNumber + QStringLiteral(" SK.Yapılandırma");
        r.ISLTAR = ISLTAR;
    }
    insertArchiveRows(connection, rows);
}

QList<ArchiveRow> planArchiveRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                                  qint64 TAKFISNO, qint64 THKFISNO)
{
    QString where = "TUR=:TT AND TEKSICNO=:TSC AND MUKNO=:MN AND TAKFISNO=:TAK";
    db::Params p = {{"TT", TUR}, {"TSC", TEKSICNO}, {"MN", MUKNO}, {"TAK", TAKFISNO}};
    // Zero or less means the whole plan. The parameter is added together with its condition, so
    // that placeholders and bound values stay in step. ISLTUR is not tested, so rows of other
    // operations that carry this plan number are returned as well.
    if (THKFISNO > 0) {
        where += " AND THKFISNO=:TFN";
        p.append({"TFN", THKFISNO});
    }
    return select(connection, where, p);
}

QList<ArchiveRow> restructuringArchiveRows(db::Connection& connection, const QString& TUR, qint64 MUKNO,
                                           qint64 YFISNO, qint64 TEKSICNO)
{
    QString where = "TUR=:TT AND MUKNO=:MN AND YFISNO=:YFS AND ISLTUR='3'";
    db::Params p = {{"TT", TUR}, {"MN", MUKNO}, {"YFS", YFISNO}};
    // With TEKSICNO at zero or less, the rows of every TEKSICNO under this MUKNO and restructuring
    // are returned.
    if (TEKSICNO > 0) {
        where += " AND TEKSICNO=:TSC";
        p.append({"TSC", TEKSICNO});
    }
    return select(connection, where, p);
}

QList<ArchiveRow> reductionArchiveRows(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                       qint64 MUKNO, qint64 THKFISNO)
{
    // The condition fixes one voucher and one operation, which is the single-voucher list that
    // restoreReducedLines() expects.
    return select(connection, "TUR=:TT AND TEKSICNO=:TSC AND MUKNO=:MN AND ISLTUR='1' AND THKFISNO=:TFN",
                  {{"TT", TUR}, {"TSC", TEKSICNO}, {"MN", MUKNO}, {"TFN", THKFISNO}});
}

// Groups keep the order in which their first rows appear, and rows keep their order within a
// group. All six header fields must agree: two rows of voucher 10 with different descriptions form
// two groups, so each header can be rebuilt as it was archived.
QList<ArchivedVoucher> archivedVouchers(const QList<ArchiveRow>& rows)
{
    QList<ArchivedVoucher> groups;
    for (const ArchiveRow& r : rows) {
        ArchivedVoucher* group = nullptr;
        for (ArchivedVoucher& g : groups)
            if (g.THKFISNO == r.THKFISNO && g.THKTAR == r.THKTAR && g.THKTUR == r.THKTUR && g.THSDUR == r.THSDUR &&
                g.ACIK == r.ACIK && g.IRSNO == r.IRSNO)
                group = &g;
        if (!group) {
            groups.append({r.THKFISNO, r.THKTAR, r.THKTUR, r.THSDUR, r.ACIK, r.IRSNO, {}});
            // The pointer is taken after the append, which may move the list's elements, and is
            // not kept beyond this row.
            group = &groups.last();
        }
        group->rows.append(r);
    }
    return groups;
}

bool planHasArchive(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 TAKFISNO)
{
    // RDB$DATABASE is Firebird's one-row system table, so the count is 1 or 0, and EXISTS can stop
    // at the first match. The placeholder YFS carries the plan number here.
    return connection
        .scalar("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ESTHK WHERE TUR=:TT AND "
                "TEKSICNO=:TSC AND TAKFISNO=:YFS)",
                {{"TT", TUR}, {"TSC", TEKSICNO}, {"YFS", TAKFISNO}})
        .toInt() > 0;
}

bool restructuringHasArchive(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 YFISNO)
{
    // ISLTUR is not tested, unlike in restructuringArchiveRows(). A row archived by another
    // operation that carries this YFISNO therefore also gives true.
    return connection
        .scalar("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ESTHK WHERE TUR=:TT AND "
                "TEKSICNO=:TSC AND YFISNO=:YFS)",
                {{"TT", TUR}, {"TSC", TEKSICNO}, {"YFS", YFISNO}})
        .toInt() > 0;
}

} // namespace ledger
