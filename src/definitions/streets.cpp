#include "definitions/streets.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/report/table_source.h"
#include "shell/excaktar.h"

#include <QFile>

namespace definitions {

namespace {

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

int count(db::Connection& connection, const QString& sql, const db::Params& params)
{
    return connection.scalar(sql, params).toInt();
}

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
        return titles[column];
    }
    ColumnKind columnKind(int column) const override { return column == 2 ? ColumnKind::Amount : ColumnKind::Text; }
    bool next() override { return ++row_ < rows_.size(); }
    QVariant value(int column) const override
    {
        const StreetExportRow& r = rows_[row_];
        if (column == 0) return r.MAHALLE;
        if (column == 1) return r.CADDE;
        return r.DEGER.units();
    }

private:
    const QList<StreetExportRow>& rows_;
    qsizetype row_ = -1;
};

} // namespace

QString settlementKindText(const QString& YTUR)
{
    return YTUR == QLatin1String("K") ? QStringLiteral("Köy") : QStringLiteral("Mahalle");
}

QString settlementKindLetter(const QString& word)
{
    return word.left(1);
}

QList<NeighbourhoodRow> neighbourhoods(db::Connection& connection)
{
    QList<NeighbourhoodRow> rows;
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

QHash<int, int> propertyCountsByNeighbourhood(db::Connection& connection)
{
    QHash<int, int> counts;
    auto q = connection.prepare("SELECT MKOD, COUNT(*) FROM ZERPA GROUP BY MKOD");
    q.exec();
    while (q.next()) counts.insert(q.value(0).toInt(), q.value(1).toInt());
    return counts;
}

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
    row.MAHALLE = row.MAHALLE.left(kNeighbourhoodNameWidth);
    db::Transaction unit(connection);
    const int code = int(connection.nextGeneratorValue(QStringLiteral("MAHKOD")));
    connection.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', :MK, :AD, :YT)",
                    {{"MK", code}, {"AD", row.MAHALLE}, {"YT", textOrNull(row.YTUR)}});
    unit.commit();
    row.MKOD = code;
    return RowSave::Saved;
}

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
    db::Transaction unit(connection);
    const int code = int(connection.nextGeneratorValue(QStringLiteral("CADKOD")));
    connection.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', :CK, :MK, :AD, :DG)",
                    {{"CK", code}, {"MK", row.MKOD}, {"AD", row.CADDE}, {"DG", row.DEGER.toVariant()}});
    unit.commit();
    row.CKOD = code;
    return RowSave::Saved;
}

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

RowDelete deleteNeighbourhood(db::Connection& connection, int MKOD)
{
    // The guards and the delete read one state: one unit. A refusal ends it with commit too (it
    // wrote nothing), since a scope left without one would spoil a unit it joined.
    db::Transaction unit(connection);
    const db::Params key = {{"MK", MKOD}};
    RowDelete result = RowDelete::Deleted;
    if (count(connection, "SELECT COUNT(*) FROM CADDE WHERE MKOD=:MK AND TUR=" ZERPA_OWN_TUR, key) > 0)
        result = RowDelete::HasStreets;
    // A declaration or a property that names the neighbourhood would lose its address.
    else if (count(connection, "SELECT COUNT(*) FROM BEYAN WHERE MKOD=:MK", key) > 0 ||
             count(connection, "SELECT COUNT(*) FROM ZERPA WHERE MKOD=:MK", key) > 0)
        result = RowDelete::InUse;
    else
        connection.exec("DELETE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK", key);
    unit.commit();
    return result;
}

RowDelete deleteStreet(db::Connection& connection, int MKOD, int CKOD)
{
    db::Transaction unit(connection);
    const db::Params key = {{"MK", MKOD}, {"CK", CKOD}};
    RowDelete result = RowDelete::Deleted;
    // A property on the street would lose the value its land is assessed by.
    if (count(connection, "SELECT COUNT(*) FROM BEYAN WHERE CKOD=:CK AND MKOD=:MK", key) > 0 ||
        count(connection, "SELECT COUNT(*) FROM ZERPA WHERE CKOD=:CK AND MKOD=:MK", key) > 0) {
        result = RowDelete::InUse;
    } else {
        connection.exec("DELETE FROM CDEGER WHERE CKOD=:CK AND MKOD=:MK", key);
        connection.exec("DELETE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK", key);
    }
    unit.commit();
    return result;
}

QString rowDeleteMessage(RowDelete result)
{
    switch (result) {
    case RowDelete::Deleted: return {};
    case RowDelete::HasStreets: return kHasStreetsMessage;
    case RowDelete::InUse: return kInUseMessage;
    }
    return {};
}

StreetMoveResult moveStreetProperties(db::Connection& connection, int MKOD, int fromCKOD, int toCKOD)
{
    StreetMoveResult result;
    if (fromCKOD == toCKOD) {
        result.status = StreetMove::SameStreet;
        return result;
    }
    db::Transaction unit(connection);
    if (count(connection, "SELECT COUNT(*) FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK",
              {{"MK", MKOD}, {"CK", toCKOD}}) == 0) {
        result.status = StreetMove::NoSuchTarget;
    } else {
        const db::Params params = {{"DG", toCKOD}, {"MK", MKOD}, {"CK", fromCKOD}};
        result.properties = connection.exec("UPDATE ZERPA SET CKOD=:DG WHERE MKOD=:MK AND CKOD=:CK", params);
        result.declarations = connection.exec("UPDATE BEYAN SET CKOD=:DG WHERE MKOD=:MK AND CKOD=:CK", params);
    }
    unit.commit();
    return result;
}

QList<StreetExportRow> streetExportRows(db::Connection& connection)
{
    QList<StreetExportRow> rows;
    auto q = connection.prepare("SELECT M.MAHALLE, C.CADDE, C.DEGER FROM MAHALLE M "
                                "JOIN CADDE C ON C.MKOD=M.MKOD AND C.TUR=" ZERPA_OWN_TUR " "
                                "WHERE M.TUR=" ZERPA_OWN_TUR " ORDER BY M.MAHALLE, M.MKOD, C.CADDE, C.CKOD");
    q.exec();
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), Money::fromVariant(q.value(2)).roundedToCents()});
    return rows;
}

QString exportStreets(db::Connection& connection)
{
    const QList<StreetExportRow> rows = streetExportRows(connection);
    const QString path = shell::newSpreadsheetPath(QStringLiteral("MahalleCadde"));
    try {
        ExportSource source(rows);
        report::writeTableXlsx(source, path, QStringLiteral("Sayfa1"));
    } catch (...) {
        // No half-written file, nor the empty one that held the name.
        QFile::remove(path);
        throw;
    }
    shell::openSpreadsheet(path);
    return path;
}

} // namespace definitions
