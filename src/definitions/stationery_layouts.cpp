/*
 * Keeps the FORMTAN layouts of receipts and notices: it loads or defaults one, saves it back and
 * draws a test sheet from it. A layout travels as a map from column name to value, and
 * layoutColumns fixes the order in which SELECT results are read and save parameters are numbered.
 * openLayout yields either a stored layout, with a snapshot in asRead, or a new one without a
 * snapshot. saveLayout compares that snapshot with the locked row before writing, then refreshes
 * it so the same object can be saved again.
 */
#include "definitions/stationery_layouts.h"
#include "common/codes.h"

#include "platform/db/connection.h"


namespace definitions {

namespace {

// The CTUR value that, with TUR "2" and YZTUR "N", selects a kind's row; storing and reading must
// both use it.
QString kindCode(DocumentKind kind)
{
    return kind == DocumentKind::Notice ? QStringLiteral("2") : QStringLiteral("1");
}

// Decides whether storedLayout keeps a column as text or as an integer. A text column missing from
// this list would go through toInt, so a letter such as "K" would be read as 0. The cell columns
// ACK1_1 to ACK8_2 are left out because they hold numbers.
bool textColumn(const QString& column)
{
    static const QStringList texts = {"TUR",    "CTUR",   "YZTUR",  "FTYPE",  "YAZSEK", "KDVDUR", "GECDUR",
                                      "DONDUR", "GRPDUR", "ENDDUR", "ACK1",   "ACK2",   "ACK3",   "ACK4",
                                      "ACK5",   "ACK6",   "ACK7",   "ACK8"};
    return texts.contains(column);
}

// Row goes under the final digit 1 and column under 2: pair(l, "ADSOY", 5, 10) sets ADSOY1=5 and
// ADSOY2=10. cellOf reads them back by the same rule.
void pair(StationeryLayout& l, const QString& item, int row, int column)
{
    l.set(item + "1", row);
    l.set(item + "2", column);
}

// An extra text takes three columns: n=3 fills ACK3 with the text, ACK3_1 with the row and ACK3_2
// with the column. The underscore is why testPage passes "ACK3_" to cellOf as the item name.
void extra(StationeryLayout& l, int n, const QString& text, int row, int column)
{
    l.set(QStringLiteral("ACK%1").arg(n), text);
    l.set(QStringLiteral("ACK%1_1").arg(n), row);
    l.set(QStringLiteral("ACK%1_2").arg(n), column);
}

} // namespace

const QStringList& layoutColumns()
{
    // Built once and then shared. The names go unquoted into the SQL text, so they must stay fixed
    // identifiers and never come from input.
    static const QStringList columns = [] {
        QStringList c = {"KAYNO", "TUR", "CTUR", "YZTUR", "FTYPE", "FNTSIZE", "YAZSEK", "ARALIK", "YUKSEK", "GENIS"};
        for (const char* item : {"ABNNO", "SCLNO", "ADSOY", "ADRES", "DONEM", "FISNO", "TARIH", "MAKNO", "SERI", "BORC"})
            c << QString(item) + "1" << QString(item) + "2";
        c << "HBASSAT" << "HSONSAT" << "HACIK" << "HTUT" << "HDON" << "HBYIL" << "HDONYIL" << "HHKOD" << "HHADI"
          << "KDVDUR" << "GECDUR" << "DONDUR" << "GRPDUR" << "ENDDUR";
        for (const char* item : {"TOPTUT", "GBED", "YAZI", "YET", "SONOD"}) c << QString(item) + "1" << QString(item) + "2";
        for (int n = 1; n <= 8; ++n) c << QStringLiteral("ACK%1").arg(n);
        for (int n = 1; n <= 8; ++n) c << QStringLiteral("ACK%1_1").arg(n) << QStringLiteral("ACK%1_2").arg(n);
        for (const char* item : {"SAYDRM", "SAYNO", "ABNTUR", "ILKEND", "SONEND", "SARF"})
            c << QString(item) + "1" << QString(item) + "2";
        return c;
    }();
    return columns;
}

StationeryLayout defaultLayout(DocumentKind kind)
{
    StationeryLayout l;
    l.kind = kind;
    // A new layout also leaves asRead empty, which tells saveLayout to expect no stored row.
    // Columns not set below stay absent from the map and are saved as null.
    l.isNew = true;
    const bool receipt = kind == DocumentKind::Receipt;
    l.set("TUR", "2");
    l.set("CTUR", kindCode(kind));
    l.set("YZTUR", "N");
    l.set("FTYPE", receipt ? "K" : "N");
    l.set("FNTSIZE", receipt ? 10 : 9);
    pair(l, "ABNNO", 4, receipt ? 10 : 8);
    // Row 0 with column 0 means not printed; cellOf gives no cell for it.
    pair(l, "SCLNO", 0, 0);
    pair(l, "ADSOY", 5, receipt ? 10 : 8);
    pair(l, "ADRES", 6, receipt ? 10 : 8);
    pair(l, "FISNO", receipt ? 0 : 1, receipt ? 0 : 55);
    pair(l, "TARIH", receipt ? 3 : 2, receipt ? 51 : 55);
    if (receipt) {
        pair(l, "MAKNO", 1, 51);
        pair(l, "SERI", 0, 0);
    }
    pair(l, "DONEM", 4, 57);
    l.set("HBASSAT", 9);
    l.set("HSONSAT", 16);
    l.set("HACIK", 1);
    l.set("HTUT", 54);
    for (const char* c : {"HDON", "HBYIL", "HDONYIL", "HHKOD", "HHADI"}) l.set(c, 0);
    // The letters must be among those placementChoices offers for the same kind: "H" for a
    // receipt, "S" for a notice.
    l.set("KDVDUR", receipt ? "H" : "S");
    l.set("GECDUR", receipt ? "H" : "S");
    l.set("DONDUR", "1");
    pair(l, "TOPTUT", receipt ? 17 : 19, receipt ? 50 : 54);
    pair(l, "GBED", 21, 12);
    pair(l, "YAZI", receipt ? 18 : 0, receipt ? 8 : 0);
    pair(l, "YET", receipt ? 19 : 21, receipt ? 8 : 42);
    pair(l, "SONOD", 20, 15);
    if (receipt) {
        for (int n = 1; n <= 8; ++n) extra(l, n, QString(""), 0, 0);
    } else {
        // The label is 12 characters long, so starting at column 45 it ends just before DONEM at
        // column 57 of the same row. The label at 35 below has 7 characters and meets YET at 42 in
        // the same way; moving one means moving the other.
        extra(l, 1, QStringLiteral("Dönemi.....:"), 4, 45);
        extra(l, 3, QStringLiteral("Gecikme Bed.:"), 21, 1);
        extra(l, 4, QStringLiteral("Memur.:"), 21, 35);
        extra(l, 8, QString(""), 0, 0);
    }
    return l;
}

namespace {

// Fetches the kind's row, or nothing if there is none. With lock set, the dialect's suffix holds
// the row until the caller's transaction ends, so a locking call belongs inside one.
std::optional<StationeryLayout> storedLayout(db::Connection& connection, DocumentKind kind, bool lock)
{
    auto q = connection.prepare("SELECT " + layoutColumns().join(',') +
                                " FROM FORMTAN WHERE TUR=:TUR AND CTUR=:CTUR AND YZTUR=:YZTUR" +
                                (lock ? connection.dialect().lockSuffix() : QString()));
    q.bind("TUR", "2").bind("CTUR", kindCode(kind)).bind("YZTUR", "N").exec();
    if (!q.next()) return std::nullopt;
    StationeryLayout l;
    l.kind = kind;
    const QStringList& columns = layoutColumns();
    // The position in layoutColumns is also the position in the SELECT.
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = q.value(i);
        // A null column stays out of the map, so value() returns a null QVariant for it and cellOf
        // treats the item as unplaced.
        if (v.isNull()) continue;
        // Converting to one of two fixed types makes snapshots comparable: two reads of an
        // unchanged row give equal maps whatever type the driver delivers.
        l.set(columns[i], textColumn(columns[i]) ? QVariant(v.toString()) : QVariant(v.toInt()));
    }
    l.asRead = l.values;
    return l;
}

} // namespace

std::optional<StationeryLayout> readLayout(db::Connection& connection, DocumentKind kind)
{
    return storedLayout(connection, kind, false);
}

StationeryLayout openLayout(db::Connection& connection, DocumentKind kind)
{
    if (auto stored = readLayout(connection, kind)) return *stored;
    return defaultLayout(kind);
}

// Works on a copy and assigns it to the caller's layout only after the commit, so a refused or
// failed save leaves the caller's values and snapshot as they were.
bool saveLayout(db::Connection& connection, StationeryLayout& layout)
{
    db::Transaction unit(connection);
    StationeryLayout saved = layout;
    // The key columns are set again from the kind, so a value edited into the map cannot turn the
    // row into another kind's layout.
    saved.set("TUR", "2");
    saved.set("CTUR", kindCode(layout.kind));
    saved.set("YZTUR", "N");
    // What this save overwrites must be what the screen showed: another administrator's layout
    // saved meanwhile is not reverted silently.
    const std::optional<StationeryLayout> stored = storedLayout(connection, layout.kind, true);
    // Catches both directions: a row that appeared where none was read, and a row that was read
    // but has since been deleted.
    if (stored.has_value() != layout.asRead.has_value()) return false;
    if (stored && stored->values != *layout.asRead) return false;
    const bool insert = !stored;
    if (insert) {
        // MAX over an empty table is null and gives row number 1; a highest number of 7 gives 8.
        const QVariant highest = connection.scalar("SELECT MAX(KAYNO) SAY FROM FORMTAN");
        saved.set("KAYNO", (highest.isNull() ? 0 : highest.toInt()) + 1);
    } else {
        // The number comes from the locked row, not from the caller's map, because the UPDATE
        // finds its row by it.
        saved.set("KAYNO", stored->value("KAYNO").toInt());
    }
    QStringList names;
    QStringList params;
    QStringList sets;
    db::Params bound;
    const QStringList& columns = layoutColumns();
    for (int i = 0; i < columns.size(); ++i) {
        names << columns[i];
        params << QStringLiteral(":P%1").arg(i);
        // Parameter i belongs to column i in both statements. KAYNO is kept out of the SET list
        // because it is the key of the UPDATE.
        if (columns[i] != "KAYNO") sets << QStringLiteral("%1=:P%2").arg(columns[i]).arg(i);
        // A column absent from the map binds a null, so saving clears it in the table instead of
        // keeping the old value.
        bound.append({QStringLiteral("P%1").arg(i), saved.value(columns[i])});
    }
    if (insert) {
        connection.exec("INSERT INTO FORMTAN (" + names.join(',') + ") VALUES (" + params.join(',') + ")", bound);
    } else {
        bound.append({"KEY", saved.value("KAYNO")});
        connection.exec("UPDATE FORMTAN SET " + sets.join(',') + " WHERE KAYNO=:KEY", bound);
    }
    // As the next save will find it.
    saved.asRead = storedLayout(connection, layout.kind, false)->values;
    unit.commit();
    saved.isNew = false;
    layout = saved;
    return true;
}

QList<Choice> fontTypeChoices()
{
    return {{QStringLiteral("N"), QStringLiteral("Normal")},
            {QStringLiteral("K"), QStringLiteral("Kalın")},
            {QStringLiteral("E"), QStringLiteral("Eğik")}};
}

// The letters differ by kind, so a KDVDUR or GECDUR value of one kind has no entry in the other
// kind's list.
QList<Choice> placementChoices(DocumentKind kind)
{
    if (kind == DocumentKind::Notice)
        return {{QStringLiteral("L"), QStringLiteral("Listenin Sonuna")}, {QStringLiteral("S"), QStringLiteral("Sabit Konuma")}};
    return {{QStringLiteral("H"), QStringLiteral("Her dönemin Sonuna")},
            {QStringLiteral("T"), QStringLiteral("Tutara Dahil Et")},
            {QStringLiteral("F"), QStringLiteral("Fişin Sonuna Toplam Yaz")}};
}

// Each name must match a pair in layoutColumns, or cellOf finds nothing for it. The third value,
// where given, marks an item testPage leaves out for a notice.
const QList<LayoutItem>& headerItems()
{
    static const QList<LayoutItem> items = {
        {"ABNNO", QStringLiteral(" Mükellef Numarası")},
        {"SCLNO", QStringLiteral(" Sicil Numarası")},
        {"ADSOY", QStringLiteral(" Adı Soyadı Ünvanı")},
        {"ADRES", QStringLiteral(" Adres Bilgileri")},
        {"DONEM", QStringLiteral(" Borç Dönemi")},
        {"FISNO", QStringLiteral(" Fiş Numarası")},
        {"TARIH", QStringLiteral(" Fiş Tarihi")},
        {"MAKNO", QStringLiteral(" Makbuz Numarası"), true},
        {"SERI", QStringLiteral(" Makbuz Seri Numarası"), true},
        {"BORC", QStringLiteral(" Borç Tutarı")},
    };
    return items;
}

const QList<LayoutItem>& footerItems()
{
    static const QList<LayoutItem> items = {
        {"TOPTUT", QStringLiteral(" Toplam Tutar")},
        {"GBED", QStringLiteral(" Gecikme Bedeli")},
        {"YAZI", QStringLiteral(" Yazıyla")},
        {"YET", QStringLiteral(" Endeks Memuru")},
        {"SONOD", QStringLiteral(" Son Ödeme Tarihi")},
    };
    return items;
}

// A single 0 is still a place: row 0, column 5 is returned, while 0 and 0, a negative number or a
// null in either half gives none.
std::optional<Cell> cellOf(const StationeryLayout& layout, const QString& item)
{
    const QVariant row = layout.value(item + "1");
    const QVariant column = layout.value(item + "2");
    if (row.isNull() || column.isNull()) return std::nullopt;
    const Cell cell{row.toInt(), column.toInt()};
    if ((cell.row == 0 && cell.column == 0) || cell.row < 0 || cell.column < 0) return std::nullopt;
    return cell;
}

report::StationeryPage testPage(const StationeryLayout& layout)
{
    report::StationeryPage page;
    // The extra texts first: an item printed over one of them is what the sheet will show.
    for (int n = 1; n <= 8; ++n) {
        const QString text = layout.value(QStringLiteral("ACK%1").arg(n)).toString();
        const auto cell = cellOf(layout, QStringLiteral("ACK%1_").arg(n));
        if (!text.isEmpty() && cell) page.put(cell->column, cell->row, text);
    }
    // Prints the column name itself, such as "ABNNO", as a stand for the value.
    for (const QList<LayoutItem>* items : {&headerItems(), &footerItems()}) {
        for (const LayoutItem& item : *items) {
            if (item.receiptOnly && layout.kind != DocumentKind::Receipt) continue;
            if (const auto cell = cellOf(layout, item.column)) page.put(cell->column, cell->row, item.column);
        }
    }
    // The detail line needs a first row above 0, while its columns may be 0. The defaults put
    // HACIK at column 1 and HTUT at column 54 of row 9.
    const QVariant first = layout.value("HBASSAT");
    if (!first.isNull() && first.toInt() > 0) {
        for (const char* column : {"HACIK", "HTUT"}) {
            const QVariant at = layout.value(column);
            if (!at.isNull() && at.toInt() >= 0) page.put(at.toInt(), first.toInt(), QString::fromLatin1(column));
        }
    }
    return page;
}

} // namespace definitions
