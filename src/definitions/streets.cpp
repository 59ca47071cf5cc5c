/*
 * Reads and writes the MAHALLE and CADDE rows that carry the program's own TUR, and exports them
 * as a spreadsheet. There are two write paths, which share the delete guards and the name widths.
 * The single-row functions open and commit their own unit; saveStreetEdits opens none and reports
 * a stop in its result, so that its caller can roll back. Both paths delete in the same order:
 * lock the row, ask the guards, then delete. The export turns a list of rows, read here or handed
 * over by a screen, into a table source for the xlsx writer.
 */
#include "definitions/streets.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/held_rows.h"
#include "platform/report/table_source.h"
#include "shell/code_numbers.h"
#include "shell/excaktar.h"

#include <QFile>

namespace definitions {

namespace {

// A kind left empty is stored as NULL. It reads back through toString() as a null QString, which
// Qt compares equal to an empty one, so the row comparisons in saveStreetEdits still match.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

int count(db::Connection& connection, const QString& sql, const db::Params& params)
{
    return connection.scalar(sql, params).toInt();
}

// Trims only for the test, not for the stored text: "   " is refused, while " A" is written with
// its leading space.
bool blank(const QString& name)
{
    return name.trimmed().isEmpty();
}

// The export's rows as a table of three columns, the value as an amount.
class ExportSource : public report::TableSource {
public:
    explicit ExportSource(const QList<StreetExportRow>& rows) : rows_(rows) {}
    int columnCount() const override { return 3; }
    QString columnTitle(int column) const override
    {
        static const QString titles[] = {QStringLiteral("Mahalle Adı"), QStringLiteral("Cadde Sokak Adı"),
                                         QStringLiteral("M2 Değeri")};
        // Valid for columns 0 to 2 only; the titles, columnKind and value must keep the same
        // column order.
        return titles[column];
    }
    ColumnKind columnKind(int column) const override { return column == 2 ? ColumnKind::Amount : ColumnKind::Text; }
    // The row starts at -1, so the first call moves to row 0, and an empty list ends at once (0 <
    // 0 is false). value() may be called only after this returned true.
    bool next() override { return ++row_ < rows_.size(); }
    QVariant value(int column) const override
    {
        const StreetExportRow& r = rows_[row_];
        if (column == 0) return r.MAHALLE;
        if (column == 1) return r.CADDE;
        return r.DEGER.units();
    }

private:
    // A reference, not a copy: the list must outlive the source. In exportStreetRows it does,
    // since the source is a local of the call that was given the list.
    const QList<StreetExportRow>& rows_;
    qsizetype row_ = -1;
};

} // namespace

QString settlementKindText(const QString& YTUR)
{
    return YTUR == QLatin1String("K") ? QStringLiteral("Köy") : QStringLiteral("Mahalle");
}

// Takes the first letter of the picked word: "Köy" gives "K" and "Mahalle" gives "M". An empty
// word gives an empty letter, which textOrNull writes as NULL.
QString settlementKindLetter(const QString& word)
{
    return word.left(1);
}

QList<NeighbourhoodRow> neighbourhoods(db::Connection& connection)
{
    QList<NeighbourhoodRow> rows;
    // ZERPA_OWN_TUR is joined to the statement as a string literal when compiling, so it is part
    // of the SQL text and not a bound parameter.
    auto q = connection.prepare("SELECT MKOD, MAHALLE, YTUR FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MAHALLE, MKOD");
    q.exec();
    while (q.next()) rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

QList<StreetRow> streetsOf(db::Connection& connection, int MKOD)
{
    QList<StreetRow> rows;
    auto q = connection.prepare("SELECT MKOD, CKOD, CADDE, DEGER FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK "
                                "ORDER BY CADDE, CKOD");
    q.bind("MK", MKOD).exec();
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), Money::fromVariant(q.value(3))});
    return rows;
}

QList<StreetRow> allStreets(db::Connection& connection)
{
    QList<StreetRow> rows;
    auto q = connection.prepare("SELECT MKOD, CKOD, CADDE, DEGER FROM CADDE WHERE TUR=" ZERPA_OWN_TUR
                                " ORDER BY MKOD, CADDE, CKOD");
    q.exec();
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), Money::fromVariant(q.value(3))});
    return rows;
}

int newNeighbourhoodCode(db::Connection& connection)
{
    return int(shell::nextUnusedCode(connection, QStringLiteral("MAHKOD"), QStringLiteral("MAHALLE"),
                                     QStringLiteral("MKOD")));
}

int newStreetCode(db::Connection& connection)
{
    return int(shell::nextUnusedCode(connection, QStringLiteral("CADKOD"), QStringLiteral("CADDE"),
                                     QStringLiteral("CKOD")));
}

QHash<int, int> propertyCountsByNeighbourhood(db::Connection& connection)
{
    QHash<int, int> counts;
    auto q = connection.prepare("SELECT MKOD, COUNT(*) FROM ZERPA GROUP BY MKOD");
    q.exec();
    while (q.next()) counts.insert(q.value(0).toInt(), q.value(1).toInt());
    return counts;
}

// The result is keyed by CKOD alone, so it holds for the given neighbourhood only and must not be
// merged with another's.
QHash<int, int> propertyCountsByStreet(db::Connection& connection, int MKOD)
{
    QHash<int, int> counts;
    auto q = connection.prepare("SELECT CKOD, COUNT(*) FROM ZERPA WHERE MKOD=:MK GROUP BY CKOD");
    q.bind("MK", MKOD).exec();
    while (q.next()) counts.insert(q.value(0).toInt(), q.value(1).toInt());
    return counts;
}

RowSave insertNeighbourhood(db::Connection& connection, NeighbourhoodRow& row)
{
    if (blank(row.MAHALLE)) return RowSave::EmptyName;
    // The cut is made in the caller's row, so the screen shows the name as it was stored.
    row.MAHALLE = row.MAHALLE.left(kNeighbourhoodNameWidth);
    const int code = newNeighbourhoodCode(connection);
    db::Transaction unit(connection);
    connection.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', :MK, :AD, :YT)",
                    {{"MK", code}, {"AD", row.MAHALLE}, {"YT", textOrNull(row.YTUR)}});
    unit.commit();
    // Written back only after the commit: when the insert throws, the caller's row keeps its old
    // code and does not look saved.
    row.MKOD = code;
    return RowSave::Saved;
}

// The row is const here, so the name is cut only in the bound value: the caller's copy keeps the
// longer text, unlike after an insert.
RowSave updateNeighbourhood(db::Connection& connection, const NeighbourhoodRow& row)
{
    if (blank(row.MAHALLE)) return RowSave::EmptyName;
    db::Transaction unit(connection);
    connection.exec("UPDATE MAHALLE SET MAHALLE=:AD, YTUR=:YT WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK",
                    {{"AD", row.MAHALLE.left(kNeighbourhoodNameWidth)}, {"YT", textOrNull(row.YTUR)}, {"MK", row.MKOD}});
    unit.commit();
    return RowSave::Saved;
}

RowSave insertStreet(db::Connection& connection, StreetRow& row)
{
    if (blank(row.CADDE)) return RowSave::EmptyName;
    row.CADDE = row.CADDE.left(kStreetNameWidth);
    const int code = newStreetCode(connection);
    db::Transaction unit(connection);
    connection.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', :CK, :MK, :AD, :DG)",
                    {{"CK", code}, {"MK", row.MKOD}, {"AD", row.CADDE}, {"DG", row.DEGER.toVariant()}});
    unit.commit();
    row.CKOD = code;
    return RowSave::Saved;
}

// MKOD and CKOD together find the row and neither is written, so this cannot carry a street into
// another neighbourhood.
RowSave updateStreet(db::Connection& connection, const StreetRow& row)
{
    if (blank(row.CADDE)) return RowSave::EmptyName;
    db::Transaction unit(connection);
    connection.exec("UPDATE CADDE SET CADDE=:AD, DEGER=:DG WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK",
                    {{"AD", row.CADDE.left(kStreetNameWidth)}, {"DG", row.DEGER.toVariant()}, {"MK", row.MKOD},
                     {"CK", row.CKOD}});
    unit.commit();
    return RowSave::Saved;
}

// Streets are asked first, so a neighbourhood with both streets and properties answers HasStreets
// and not InUse. Only streets of the program's own TUR count.
RowDelete neighbourhoodDeleteRefusal(db::Connection& connection, int MKOD)
{
    const db::Params key = {{"MK", MKOD}};
    if (count(connection, "SELECT COUNT(*) FROM CADDE WHERE MKOD=:MK AND TUR=" ZERPA_OWN_TUR, key) > 0)
        return RowDelete::HasStreets;
    return neighbourhoodInUse(connection, MKOD) ? RowDelete::InUse : RowDelete::Deleted;
}

bool neighbourhoodInUse(db::Connection& connection, int MKOD)
{
    // A declaration (kept or archived) or a property that names the neighbourhood would lose its
    // address.
    const db::Params key = {{"MK", MKOD}};
    // These counts do not filter by TUR, unlike the street count of the guard above. The first
    // table with a match settles the answer and the rest are not queried.
    return count(connection, "SELECT COUNT(*) FROM BEYAN WHERE MKOD=:MK", key) > 0 ||
           count(connection, "SELECT COUNT(*) FROM EBEYAN WHERE MKOD=:MK", key) > 0 ||
           count(connection, "SELECT COUNT(*) FROM ZERPA WHERE MKOD=:MK", key) > 0;
}

RowDelete streetDeleteRefusal(db::Connection& connection, int MKOD, int CKOD)
{
    const db::Params key = {{"MK", MKOD}, {"CK", CKOD}};
    // A property on the street would lose the value its land is assessed by.
    if (count(connection, "SELECT COUNT(*) FROM BEYAN WHERE CKOD=:CK AND MKOD=:MK", key) > 0 ||
        count(connection, "SELECT COUNT(*) FROM EBEYAN WHERE CKOD=:CK AND MKOD=:MK", key) > 0 ||
        count(connection, "SELECT COUNT(*) FROM ZERPA WHERE CKOD=:CK AND MKOD=:MK", key) > 0)
        return RowDelete::InUse;
    return RowDelete::Deleted;
}

RowDelete deleteNeighbourhood(db::Connection& connection, int MKOD)
{
    // The guards and the delete read one state: one unit. A refusal ends it with commit too (it
    // wrote nothing), since a scope left without one would spoil a unit it joined.
    db::Transaction unit(connection);
    // Held before its users are counted: a property or street another desk saves meanwhile
    // holds it too, and one of the two waits (see platform/db/held_rows.h).
    db::holdRow(connection, QStringLiteral("MAHALLE"), {{"TUR", kOwnRevenueType}, {"MKOD", MKOD}});
    const RowDelete result = neighbourhoodDeleteRefusal(connection, MKOD);
    if (result == RowDelete::Deleted)
        connection.exec("DELETE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK", {{"MK", MKOD}});
    unit.commit();
    return result;
}

// Follows deleteNeighbourhood: the row is held before its users are counted, and a refusal ends
// the unit with commit as well.
RowDelete deleteStreet(db::Connection& connection, int MKOD, int CKOD)
{
    db::Transaction unit(connection);
    db::holdRow(connection, QStringLiteral("CADDE"), {{"TUR", kOwnRevenueType}, {"MKOD", MKOD}, {"CKOD", CKOD}});
    const RowDelete result = streetDeleteRefusal(connection, MKOD, CKOD);
    if (result == RowDelete::Deleted) {
        const db::Params key = {{"MK", MKOD}, {"CK", CKOD}};
        // The values per year go in the same unit as their street, so neither can be deleted
        // without the other.
        connection.exec("DELETE FROM CDEGER WHERE CKOD=:CK AND MKOD=:MK", key);
        connection.exec("DELETE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK", key);
    }
    unit.commit();
    return result;
}

namespace {

// The row as the database holds it now, locked until the unit ends; none when it is gone.
std::optional<NeighbourhoodRow> lockedNeighbourhood(db::Connection& connection, int MKOD)
{
    // The column list fixes the order of r[0] to r[2] below; change both together.
    const QList<QVariantList> rows = db::holdRows(connection, QStringLiteral("MAHALLE"),
                                                  {{"TUR", kOwnRevenueType}, {"MKOD", MKOD}},
                                                  {"MKOD", "MAHALLE", "YTUR"});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    return NeighbourhoodRow{r[0].toInt(), r[1].toString(), r[2].toString()};
}

// Name and value are converted as streetsOf and allStreets convert them, so an untouched row
// compares equal to the one read earlier.
std::optional<StreetRow> lockedStreet(db::Connection& connection, int MKOD, int CKOD)
{
    const QList<QVariantList> rows = db::holdRows(connection, QStringLiteral("CADDE"),
                                                  {{"TUR", kOwnRevenueType}, {"MKOD", MKOD}, {"CKOD", CKOD}},
                                                  {"MKOD", "CKOD", "CADDE", "DEGER"});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    return StreetRow{r[0].toInt(), r[1].toInt(), r[2].toString(), Money::fromVariant(r[3])};
}

// A row's name and kind as they are written (and read back).
NeighbourhoodRow asStored(NeighbourhoodRow row)
{
    // Cut before comparing, so that only what would be stored counts as a change: a 34-character
    // name whose first 30 are the stored name is no edit and writes nothing.
    row.MAHALLE = row.MAHALLE.left(kNeighbourhoodNameWidth);
    return row;
}

StreetRow asStored(StreetRow row)
{
    row.CADDE = row.CADDE.left(kStreetNameWidth);
    return row;
}

} // namespace

// Returns at the first problem and leaves what it already wrote in the caller's unit, so any
// status but Saved must be followed by a rollback. Deletes run before changes and new rows, and
// neighbourhoods are written before streets.
StreetSaveResult saveStreetEdits(db::Connection& connection, const StreetEdits& edits)
{
    const StreetSaveResult changedMeanwhile{StreetSave::ChangedMeanwhile, {}, 0, 0};
    // Streets first: a neighbourhood whose streets go with it may go once they are gone.
    for (const StreetRow& gone : edits.deletedStreets) {
        const std::optional<StreetRow> stored = lockedStreet(connection, gone.MKOD, gone.CKOD);
        // A row that is gone and a row that differs in any field, name and value included, end the
        // save alike.
        if (!stored || !(*stored == gone)) return changedMeanwhile;
        // Asked again under the lock, because the street may have come into use since the screen
        // read it.
        const RowDelete refusal = streetDeleteRefusal(connection, gone.MKOD, gone.CKOD);
        if (refusal != RowDelete::Deleted) return {StreetSave::Refused, rowDeleteMessage(refusal), gone.MKOD, gone.CKOD};
        const db::Params key = {{"MK", gone.MKOD}, {"CK", gone.CKOD}};
        connection.exec("DELETE FROM CDEGER WHERE CKOD=:CK AND MKOD=:MK", key);
        connection.exec("DELETE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK", key);
    }
    for (const NeighbourhoodRow& gone : edits.deletedNeighbourhoods) {
        const std::optional<NeighbourhoodRow> stored = lockedNeighbourhood(connection, gone.MKOD);
        if (!stored || !(*stored == gone)) return changedMeanwhile;
        // Runs on the same connection as the deletes above, so the streets removed there no longer
        // count; a street left in place still gives HasStreets.
        const RowDelete refusal = neighbourhoodDeleteRefusal(connection, gone.MKOD);
        if (refusal != RowDelete::Deleted) return {StreetSave::Refused, rowDeleteMessage(refusal), gone.MKOD, 0};
        connection.exec("DELETE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK", {{"MK", gone.MKOD}});
    }
    for (const HeldNeighbourhood& n : edits.neighbourhoods) {
        const NeighbourhoodRow row = asStored(n.row);
        if (n.origin) {
            // An untouched row is neither locked nor compared with the database, so another desk's
            // change to it does not stop this save.
            if (row == *n.origin) continue;
            // The lock goes by the code in origin and the update by the code in row, so a row that
            // was read must keep its code while it is edited. The streets below rely on the same.
            const std::optional<NeighbourhoodRow> stored = lockedNeighbourhood(connection, n.origin->MKOD);
            if (!stored || !(*stored == *n.origin)) return changedMeanwhile;
            connection.exec("UPDATE MAHALLE SET MAHALLE=:AD, YTUR=:YT WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK",
                            {{"AD", row.MAHALLE}, {"YT", textOrNull(row.YTUR)}, {"MK", row.MKOD}});
        } else {
            // A new row already carries its code, which must still be free; a row found under it
            // means another desk added one.
            if (lockedNeighbourhood(connection, row.MKOD)) return changedMeanwhile;
            connection.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', :MK, :AD, :YT)",
                            {{"MK", row.MKOD}, {"AD", row.MAHALLE}, {"YT", textOrNull(row.YTUR)}});
        }
    }
    // Comes after the neighbourhoods, so a new street's new neighbourhood is already written in
    // this unit.
    for (const HeldStreet& st : edits.streets) {
        const StreetRow row = asStored(st.row);
        if (st.origin) {
            if (row == *st.origin) continue;
            const std::optional<StreetRow> stored = lockedStreet(connection, st.origin->MKOD, st.origin->CKOD);
            if (!stored || !(*stored == *st.origin)) return changedMeanwhile;
            connection.exec(
                "UPDATE CADDE SET CADDE=:AD, DEGER=:DG WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK",
                {{"AD", row.CADDE}, {"DG", row.DEGER.toVariant()}, {"MK", row.MKOD}, {"CK", row.CKOD}});
        } else {
            if (lockedStreet(connection, row.MKOD, row.CKOD)) return changedMeanwhile;
            connection.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', :CK, :MK, :AD, :DG)",
                            {{"CK", row.CKOD}, {"MK", row.MKOD}, {"AD", row.CADDE}, {"DG", row.DEGER.toVariant()}});
        }
    }
    // The default result: Saved, no message and both codes 0.
    return {};
}

QString rowDeleteMessage(RowDelete result)
{
    switch (result) {
    case RowDelete::Deleted: return {};
    case RowDelete::HasStreets: return kHasStreetsMessage;
    case RowDelete::InUse: return kInUseMessage;
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // switches can point out a newly added result.
    return {};
}

StreetMoveResult moveStreetProperties(db::Connection& connection, int MKOD, int fromCKOD, int toCKOD)
{
    StreetMoveResult result;
    // Answered before a unit is opened, so nothing is read or written.
    if (fromCKOD == toCKOD) {
        result.status = StreetMove::SameStreet;
        return result;
    }
    db::Transaction unit(connection);
    // The target must lie in the same neighbourhood, because the updates below change CKOD and
    // leave MKOD as it is.
    if (count(connection, "SELECT COUNT(*) FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK",
              {{"MK", MKOD}, {"CK", toCKOD}}) == 0) {
        result.status = StreetMove::NoSuchTarget;
    } else {
        // DG is the target's street code here, not a value as in the street saves. Moving street
        // 12 to 15 in neighbourhood 3 sets CKOD=15 where MKOD=3 and CKOD=12.
        const db::Params params = {{"DG", toCKOD}, {"MK", MKOD}, {"CK", fromCKOD}};
        result.properties = connection.exec("UPDATE ZERPA SET CKOD=:DG WHERE MKOD=:MK AND CKOD=:CK", params);
        result.declarations = connection.exec("UPDATE BEYAN SET CKOD=:DG WHERE MKOD=:MK AND CKOD=:CK", params);
    }
    // Reached for NoSuchTarget too: that unit wrote nothing, and the commit closes it properly.
    unit.commit();
    return result;
}

QList<StreetExportRow> streetExportRows(db::Connection& connection)
{
    QList<StreetExportRow> rows;
    // The inner join gives no line for a neighbourhood without streets. M.MKOD comes before the
    // street name in the order, so the streets of two neighbourhoods with equal names do not mix.
    auto q = connection.prepare("SELECT M.MAHALLE, C.CADDE, C.DEGER FROM MAHALLE M "
                                "JOIN CADDE C ON C.MKOD=M.MKOD AND C.TUR=" ZERPA_OWN_TUR " "
                                "WHERE M.TUR=" ZERPA_OWN_TUR " ORDER BY M.MAHALLE, M.MKOD, C.CADDE, C.CKOD");
    q.exec();
    // The rounding to cents happens here; rows that a screen hands straight to exportStreetRows
    // are written with the values they hold.
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), Money::fromVariant(q.value(2)).roundedToCents()});
    return rows;
}

QString exportStreets(db::Connection& connection)
{
    return exportStreetRows(streetExportRows(connection));
}

QString exportStreetRows(const QList<StreetExportRow>& rows)
{
    const QString path = shell::newSpreadsheetPath(QStringLiteral("MahalleCadde"));
    try {
        ExportSource source(rows);
        report::writeTableXlsx(source, path, QStringLiteral("Sayfa1"));
    } catch (...) {
        // No half-written file, nor the empty one that held the name.
        QFile::remove(path);
        // Passed on after the clean-up, so the caller learns that no file was made.
        throw;
    }
    // Outside the try: the file is complete by now, and a failure to open it must not remove it.
    shell::openSpreadsheet(path);
    return path;
}

} // namespace definitions
