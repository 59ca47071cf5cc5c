/*
 * Reads, checks, completes, saves and deletes single rows of the ZERPA table. One column table
 * drives the work: PropertyRow converts each value to its column's type, and the SELECT list, the
 * comparison of two readings and the full rewrite walk the same table. A save runs as one unit
 * that checks the row while holding what it names, compares it with the editor's reading, fills in
 * the areas and the serial, writes, and then adds the audit record. Refusals come back as a
 * PropertyProblem, which maps to a message and a column, while misuse and database failures raise
 * exceptions.
 */
#include "property/property_record.h"
#include "property/land_registry_file.h"
#include "common/codes.h"

#include "definitions/streets.h"
#include "definitions/type_tables.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "shell/screen_unit.h"

#include <stdexcept>

namespace property {

namespace {

// These three name the key: taxpayer, kind and property number. The editors' column lists leave
// them out, so an insert adds them by hand and an update puts them in its WHERE.
const QString kMUKNO = QStringLiteral("MUKNO");
const QString kEMTUR = QStringLiteral("EMTUR");
const QString kEMHARNO = QStringLiteral("EMHARNO");

// Joins the names in the order of propertyColumns(), so a SELECT built with it fetches just the
// columns that rowOf asks for by name.
QString columnList()
{
    QStringList names;
    for (const PropertyColumn& c : propertyColumns()) names << c.name;
    return names.join(',');
}

// Needs a query already standing on a row. Values pass through PropertyRow::set, which turns the
// driver's types into the column's own, drops nulls and throws when a value does not fit its
// column.
PropertyRow rowOf(db::Query& q)
{
    PropertyRow row;
    for (const PropertyColumn& c : propertyColumns()) row.set(c.name, q.value(c.name));
    return row;
}

// An area as the editors' texts and the audit show a floating value: its shortest decimal form
// with a decimal comma, no grouping ("120,5", "100").
QString plainNumber(double value)
{
    // At four decimals 120.5 is "120.5000", which loses its zeros to become "120.5" and then gets
    // its comma. Zeros are cut only behind a point, otherwise "100" would shrink to "1".
    QString text = Money::fromDouble(value).toPlain(4);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        // A whole number has lost all its decimals by now and ends in a bare point: "100." becomes
        // "100".
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text.replace(u'.', u',');
}

// A share of an area: value / denominator × numerator, worked exactly and rounded half away from
// zero to four decimals.
Money shareOf(Money value, qint64 numerator, qint64 denominator)
{
    // The denominator must not be zero; calculatedAreas tests it before each call.
    return value.scaled(numerator, denominator);
}

// Folds a missing, a zero and a negative area into one empty result, so completeAreas needs a
// single test to decide on its fallback.
std::optional<Money> positive(const std::optional<Money>& value)
{
    if (value && *value > Money()) return value;
    return std::nullopt;
}

// Reads by position: the statement must select the code first and the name second. The order of
// the list is that of the statement's ORDER BY.
QList<CodeName> codeNames(db::Connection& connection, const QString& sql)
{
    QList<CodeName> list;
    auto q = connection.prepare(sql);
    q.exec();
    while (q.next()) list.append({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

// A null result turns into an empty text, so an audit description can be put together even when a
// name is not filled in.
QString nameOf(db::Connection& connection, const QString& sql, const db::Params& params)
{
    return connection.scalar(sql, params).toString();
}

} // namespace

// The single list of columns this code knows. Its order is that of the SELECT, of the rewrite's
// SET list and of the changed columns reported. A column added here is read, compared and
// rewritten at once, but the editors save it only when editorColumns names it too.
const QList<PropertyColumn>& propertyColumns()
{
    using T = ColumnType;
    static const QList<PropertyColumn> columns = {
        {"MUKNO", T::Integer},     {"EMTUR", T::Text, 1},     {"EMHARNO", T::Integer},  {"EMSIRNO", T::Integer},
        {"KAPALI", T::Text, 1},    {"KAPTAR", T::Date},       {"EDNED", T::Text, 1},    {"EDTAR", T::Date},
        {"IKTAR", T::Date},        {"MKOD", T::SmallInt},     {"CKOD", T::SmallInt},    {"APT", T::Text, 35},
        {"KAPI", T::Text, 20},     {"DAIRE", T::Text, 20},    {"KAT", T::Text, 25},     {"BLOK", T::Text, 5},
        {"PAFTA", T::Text, 25},    {"ADA", T::Text, 15},      {"PARSEL", T::Text, 15},  {"CILT", T::Text, 15},
        {"SAYFA", T::Text, 15},    {"YUZOLC", T::Floating},   {"BNARPAY1", T::Integer}, {"BNARPAY2", T::Integer},
        {"HISNIS1", T::Integer},   {"HISNIS2", T::Integer},   {"ARM2", T::Floating},    {"HESM2", T::Floating},
        {"BYUZ", T::Floating},     {"HBYUZ", T::Floating},    {"KAL", T::Text, 1},      {"ASAN", T::Text, 1},
        {"ITUR", T::SmallInt},     {"ISINIF", T::SmallInt},   {"KULSEK", T::SmallInt},  {"IBITTAR", T::Date},
        {"ACKOD", T::SmallInt},    {"AHD", T::Text, 1},       {"KISIT", T::Text, 1},    {"KBASYIL", T::Text, 4},
        {"KSUR", T::SmallInt},     {"KISTOR", T::Floating},   {"MUAF", T::Text, 1},     {"MBASYIL", T::Text, 4},
        {"MSUR", T::SmallInt},     {"MUAFOR", T::Floating},   {"GRP", T::SmallInt},     {"DER", T::SmallInt},
        {"ACIK", T::Text, 100},    {"KAYTAR", T::Date},       {"DUZ", T::Text, 15},     {"YZDUR", T::Text, 1},
        {"BEYSIRNO", T::Integer},  {"TASID", T::Floating},
    };
    return columns;
}

// Looks a column up by its exact name, capitals included, and gives nullptr for an unknown one.
// The index keeps pointers into the static list, which is why that list must not change once it is
// built.
const PropertyColumn* propertyColumn(const QString& name)
{
    static const QHash<QString, const PropertyColumn*> byName = [] {
        QHash<QString, const PropertyColumn*> h;
        for (const PropertyColumn& c : propertyColumns()) h.insert(c.name, &c);
        return h;
    }();
    return byName.value(name, nullptr);
}

// A null that still carries the text type, unlike a default QVariant, which has no type at all.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// --- the row ---

QVariant PropertyRow::value(const QString& column) const
{
    // An unknown name throws rather than reading as null, so a misspelt column shows up at once. A
    // known column without a value gives an invalid QVariant, whose isNull() is true.
    if (!propertyColumn(column)) throw std::invalid_argument("no such property column: " + column.toStdString());
    return values_.value(column);
}

// True for a column never set as well as for one set to null; an empty text that is not null gives
// false.
bool PropertyRow::isNull(const QString& column) const
{
    return value(column).isNull();
}

// Null and empty text look alike in the result; use isNull where the difference matters.
QString PropertyRow::text(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

// Null reads as 0. The checks rely on it: a code or share never filled in is refused by the same
// test as one that is 0.
qint64 PropertyRow::integer(const QString& column) const
{
    return value(column).toLongLong();
}

// Null reads as 0 here too.
double PropertyRow::floating(const QString& column) const
{
    return value(column).toDouble();
}

// Goes from the stored double to Money, so areas are compared and shared out in decimal
// arithmetic; null becomes a zero amount.
Money PropertyRow::amount(const QString& column) const
{
    const QVariant v = value(column);
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble());
}

// Null gives an invalid QDate, so test isValid() before using the result.
QDate PropertyRow::date(const QString& column) const
{
    return value(column).toDate();
}

// The one door for values into the row. It stores text as QString, both integer types as qint64,
// floating values as double and dates as QDate, so two rows can be compared value by value
// whatever type the caller or the driver supplied.
void PropertyRow::set(const QString& column, const QVariant& v)
{
    const PropertyColumn* c = propertyColumn(column);
    if (!c) throw std::invalid_argument("no such property column: " + column.toStdString());
    // Null strings and invalid dates count as null, although the QVariant around them may be
    // valid. An empty string that is not null, such as QString(""), passes and is stored as a
    // value.
    const bool empty = v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
                       (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
                       (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid());
    if (empty) {
        // Null is kept as absence: the entry goes away instead of holding a null variant, so a
        // column cleared and a column never set are the same.
        values_.remove(column);
        return;
    }
    bool ok = true;
    switch (c->type) {
    case ColumnType::Text:
        // Bytes are decoded as UTF-8 explicitly; other types use QVariant's own text form.
        values_.insert(column, v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString());
        return;
    case ColumnType::Integer:
    case ColumnType::SmallInt: {
        // Text holding digits is accepted, so "12" is stored as the number 12. An empty text that
        // is not null fails the conversion and throws, so pass a null to clear a number.
        const qint64 n = v.toLongLong(&ok);
        if (!ok) throw std::invalid_argument("not a whole number for " + column.toStdString());
        values_.insert(column, n);
        return;
    }
    case ColumnType::Floating: {
        const double d = v.toDouble(&ok);
        if (!ok) throw std::invalid_argument("not a number for " + column.toStdString());
        values_.insert(column, d);
        return;
    }
    case ColumnType::Date: {
        // The time of day is dropped, so a date read as a timestamp equals the same day entered in
        // an editor.
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        // The test for empty values above catches invalid values of the date types only; a text
        // that is no date gets as far as here.
        if (!d.isValid()) throw std::invalid_argument("not a date for " + column.toStdString());
        values_.insert(column, d);
        return;
    }
    }
}

// Nulls are never stored, so a column left out of one row equals a column set to null in the
// other. Unlike changedColumns, this comparison includes YZDUR.
bool PropertyRow::operator==(const PropertyRow& other) const
{
    return values_ == other.values_;
}

// Needs the whole key: the right number under another taxpayer or another kind gives nothing. The
// row is read without a lock, so it may change before a later save, which is what asRead in
// saveProperty is for.
std::optional<PropertyRow> loadProperty(db::Connection& connection, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO)
{
    auto q = connection.prepare("SELECT " + columnList() +
                                " FROM ZERPA WHERE MUKNO=:MUK AND EMTUR=:ET AND EMHARNO=:EHN");
    q.bind({{"MUK", MUKNO}, {"ET", code(kind)}, {"EHN", EMHARNO}}).exec();
    if (!q.next()) return std::nullopt;
    return rowOf(q);
}

// The same reading as loadProperty with the dialect's lock suffix added. Call it inside an open
// unit, since the hold lasts only as long as the unit does; saveProperty compares the result with
// the editor's reading.
std::optional<PropertyRow> holdProperty(db::Connection& connection, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO)
{
    auto q = connection.prepare("SELECT " + columnList() + " FROM ZERPA WHERE MUKNO=:MUK AND EMTUR=:ET AND EMHARNO=:EHN" +
                                connection.dialect().lockSuffix());
    q.bind({{"MUK", MUKNO}, {"ET", code(kind)}, {"EHN", EMHARNO}}).exec();
    if (!q.next()) return std::nullopt;
    return rowOf(q);
}

// Shares changedColumns' rules, so YZDUR alone never makes a row count as changed.
bool changedSinceRead(const PropertyRow& asRead, const PropertyRow& now)
{
    return !changedColumns(asRead, now).isEmpty();
}

// Compares column by column in table order. The names in alsoAside are skipped in addition to
// YZDUR, for callers that expect those columns to differ.
QStringList changedColumns(const PropertyRow& asRead, const PropertyRow& now, const QStringList& alsoAside)
{
    QStringList changed;
    for (const PropertyColumn& c : propertyColumns()) {
        // The mark of the sale and transfer lists is written at once by those lists, and says
        // nothing of the property.
        if (c.name == QLatin1String("YZDUR") || alsoAside.contains(c.name)) continue;
        // Both rows were filled through set, so equal values have equal types here. Null against a
        // value is a change, and so is null against an empty text.
        if (asRead.value(c.name) != now.value(c.name)) changed << c.name;
    }
    return changed;
}

// A column without a caption is shown under its own name, so a newly added column still gives a
// readable line.
QString propertyColumnCaption(const QString& column)
{
    static const QHash<QString, QString> captions = {
        {"MUKNO", "Mükellef No"},        {"EMTUR", "Zerpa Türü"},          {"EMHARNO", "Zerpa No"},
        {"EMSIRNO", "Em.Sıra No"},       {"KAPALI", "Kapalı"},             {"KAPTAR", "Kapanış Tarihi"},
        {"EDNED", "Edinme Nedeni"},      {"EDTAR", "Edinme Tarihi"},       {"IKTAR", "İktisap Tarihi"},
        {"MKOD", "Mahalle"},             {"CKOD", "Cadde / Sokak"},        {"APT", "Apartman / Blok"},
        {"KAPI", "Kapı No"},             {"DAIRE", "Daire No"},            {"KAT", "Kat / Bölüm"},
        {"BLOK", "Blok"},                {"PAFTA", "Pafta"},               {"ADA", "Ada"},
        {"PARSEL", "Parsel"},            {"CILT", "Cilt"},                 {"SAYFA", "Sayfa"},
        {"YUZOLC", "Yüzölçümü"},         {"BNARPAY1", "Arsa Payı"},        {"BNARPAY2", "Arsa Paydası"},
        {"HISNIS1", "Hisse Pay"},        {"HISNIS2", "Hisse Payda"},       {"ARM2", "Arsa Metrekaresi"},
        {"HESM2", "Hisseye İsabet Eden"}, {"BYUZ", "Dıştan Dışa Y.Ölç."},  {"HBYUZ", "Hisseye Düşen Bina Alanı"},
        {"KAL", "Kalorifer"},            {"ASAN", "Asansör"},              {"ITUR", "İnşaat Türü"},
        {"ISINIF", "İnşaat Sınıfı"},     {"KULSEK", "Kullanım Şekli"},     {"IBITTAR", "İnşaat Bitim Tarihi"},
        {"ACKOD", "Arazinin Cinsi"},     {"AHD", "Vergi Hesap Şekli"},     {"KISIT", "Kısıtlılık Durumu"},
        {"KBASYIL", "Kısıtlılık Yılı"},  {"KSUR", "Kısıtlılık Süresi"},    {"KISTOR", "Kısıtlılık Oranı"},
        {"MUAF", "Muafiyet Durumu"},     {"MBASYIL", "Muafiyet Yılı"},     {"MSUR", "Muafiyet Süresi"},
        {"MUAFOR", "Muafiyet Oranı"},    {"GRP", "Ç.T.V. Bina Grubu"},     {"DER", "Ç.T.V. Bina Derece"},
        {"ACIK", "Açıklama"},            {"KAYTAR", "Kayıt Tarihi"},       {"DUZ", "Düzenleyen"},
        {"YZDUR", "İşaret"},             {"BEYSIRNO", "Beyan Sıra No"},    {"TASID", "Taşınmaz ID"},
    };
    return captions.value(column, column);
}

// Picks the form by the column's type: dates as day, month and year, floating values with a
// decimal comma, and code letters as their word.
QString propertyValueText(const PropertyRow& row, const QString& column)
{
    const QVariant v = row.value(column);
    // Null has to be written out, since an empty place before or after the arrow in
    // changedColumnsText would not be noticed.
    if (v.isNull()) return QStringLiteral("boş");
    const PropertyColumn* c = propertyColumn(column);
    if (c->type == ColumnType::Date) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (c->type == ColumnType::Floating) return plainNumber(v.toDouble());
    // KAPALI "E" becomes "Evet". A column without code words, such as MKOD, or a letter not in its
    // list finds no word and is shown as stored.
    const QString word = codeWord(column, v.toString());
    return word.isEmpty() ? v.toString() : word;
}

// Gives one part per column, for example "Kapalı: Hayır → Evet". The three texts go into one arg
// call, which fills the places in a single pass, so a "%1" typed into a field such as ACIK is not
// taken for a place to fill.
QString changedColumnsText(const PropertyRow& was, const PropertyRow& now, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("%1: %2 → %3").arg(propertyColumnCaption(c), propertyValueText(was, c), propertyValueText(now, c));
    return parts.join(QStringLiteral(", "));
}

// Searches by the property number alone, for callers that know neither taxpayer nor kind; the row
// found tells both. The first row returned is used.
std::optional<PropertyRow> loadPropertyByNumber(db::Connection& connection, qint64 EMHARNO)
{
    auto q = connection.prepare("SELECT " + columnList() + " FROM ZERPA WHERE EMHARNO=:EHN");
    q.bind("EHN", EMHARNO).exec();
    if (!q.next()) return std::nullopt;
    return rowOf(q);
}

// Fills in only what has a sensible start value. Neighbourhood, street, areas and type codes stay
// null, so checkProperty asks for them, and EMSIRNO stays null, so saveProperty assigns it.
PropertyRow newPropertyRow(PropertyKind kind, qint64 MUKNO, qint64 EMHARNO, const QDate& today)
{
    PropertyRow row;
    row.set(kMUKNO, MUKNO);
    row.set(kEMTUR, code(kind));
    row.set(kEMHARNO, EMHARNO);
    // A share of 1/1 means the whole: until the clerk enters another share, the calculated areas
    // equal the full ones.
    row.set("HISNIS1", 1);
    row.set("HISNIS2", 1);
    // "Y" stands for "Yok" in KISIT and MUAF, and in KAL and ASAN below; KAPALI has its own letter
    // "H" for no.
    row.set("KISIT", "Y");
    row.set("MUAF", "Y");
    row.set("KAPALI", "H");
    // An insert writes the registration date, while an update through saveProperty leaves it alone
    // because editorColumns does not name it.
    row.set("KAYTAR", today);
    switch (kind) {
    case PropertyKind::Building:
        row.set("BNARPAY1", 1);
        row.set("BNARPAY2", 1);
        row.set("KAL", "Y");
        row.set("ASAN", "Y");
        // The explicit QString("") is empty but not null, so set keeps it and the column is
        // written as empty text rather than NULL.
        row.set("KAPI", QString(""));
        row.set("DAIRE", QString(""));
        row.set("APT", QString(""));
        break;
    case PropertyKind::Plot: break;
    case PropertyKind::Land: row.set("AHD", "N"); break;
    }
    return row;
}

// --- codes ---

QList<CodeWord> codeWords(const QString& column)
{
    // Letters have a meaning only within their column: "Y" is "Yaptırma" under EDNED but "Yok"
    // under KAL, and "S" is "Satınalma" under EDNED but "Süreli" under KISIT. A column not listed
    // gives an empty list.
    static const QHash<QString, QList<CodeWord>> words = {
        {"EDNED", {{"S", "Satınalma"}, {"Y", "Yaptırma"}, {"M", "Miras"}, {"B", "Bağış"}, {"D", "Diğer"}}},
        {"KAL", {{"V", "Var"}, {"Y", "Yok"}}},
        {"ASAN", {{"V", "Var"}, {"Y", "Yok"}}},
        {"KISIT", {{"Y", "Yok"}, {"D", "Daimi"}, {"S", "Süreli"}}},
        {"MUAF", {{"Y", "Yok"}, {"D", "Daimi"}, {"S", "Süreli"}}},
        {"KAPALI", {{"E", "Evet"}, {"H", "Hayır"}}},
        {"AHD", {{"N", "Normal"}, {"T", "Turizm Bölgesi"}}},
        {"EMTUR", {{"1", "Bina"}, {"2", "Arsa"}, {"3", "Arazi"}}},
    };
    return words.value(column);
}

// Gives an empty text for an unknown letter or a column without words; propertyValueText then
// falls back to the stored value.
QString codeWord(const QString& column, const QString& letter)
{
    for (const CodeWord& w : codeWords(column))
        if (w.letter == letter) return w.word;
    return {};
}

// --- calculated areas ---

CalculatedAreas calculatedAreas(const PropertyRow& row)
{
    // A result stays empty when an input it needs is zero or null, so "not calculable" can be told
    // from an area of 0. For a building with YUZOLC 1000, BNARPAY 12/100, HISNIS 1/2 and BYUZ 90,
    // CARM2 is 120, CHESM2 is 60 and CHBYUZ is 45.
    CalculatedAreas a;
    const Money land = row.amount("YUZOLC");
    const qint64 h1 = row.integer("HISNIS1");
    const qint64 h2 = row.integer("HISNIS2");
    if (row.kind() == PropertyKind::Building) {
        const qint64 b1 = row.integer("BNARPAY1");
        const qint64 b2 = row.integer("BNARPAY2");
        if (!land.isZero() && b2 != 0) a.CARM2 = shareOf(land, b1, b2);
        // The owner's share is taken from the building's part of the land, not from the whole
        // parcel, so it depends on the line before and stays empty when that gave nothing.
        if (a.CARM2 && !a.CARM2->isZero() && h2 != 0) a.CHESM2 = shareOf(*a.CARM2, h1, h2);
        const Money floor = row.amount("BYUZ");
        if (!floor.isZero() && h2 != 0) a.CHBYUZ = shareOf(floor, h1, h2);
    } else {
        // Plots and fields have no building share, so the ownership share applies to the whole
        // area: 500 at 1/4 gives 125.
        if (!land.isZero() && h2 != 0) a.CHESM2 = shareOf(land, h1, h2);
    }
    return a;
}

// Overwrites the derived areas from the figures they depend on, so values entered in ARM2, HESM2
// or HBYUZ do not survive. It writes none of its own inputs, so a second call gives the same
// result. Where no positive area can be worked out, the undivided area is taken: BYUZ 90 with
// HISNIS2 0 gives HBYUZ 90.
void completeAreas(PropertyRow& row)
{
    const CalculatedAreas a = calculatedAreas(row);
    if (row.kind() == PropertyKind::Building) {
        // ARM2 has to be set before HESM2, whose fallback reads it from the row.
        if (const auto arm2 = positive(a.CARM2)) row.set("ARM2", arm2->toDouble());
        else row.set("ARM2", row.value("YUZOLC"));
        if (const auto hesm2 = positive(a.CHESM2)) row.set("HESM2", hesm2->toDouble());
        else row.set("HESM2", row.value("ARM2"));
        if (const auto hbyuz = positive(a.CHBYUZ)) row.set("HBYUZ", hbyuz->toDouble());
        else row.set("HBYUZ", row.value("BYUZ"));
    } else {
        // With no ARM2 for these kinds, the fallback is the whole area.
        if (const auto hesm2 = positive(a.CHESM2)) row.set("HESM2", hesm2->toDouble());
        else row.set("HESM2", row.value("YUZOLC"));
    }
}

qint64 nextPropertySerial(db::Connection& connection, qint64 MUKNO, PropertyKind kind)
{
    // Numbers run separately for each taxpayer and kind. The highest serial counts, not the number
    // of rows, so gaps do no harm: 1, 2 and 5 lead to 6. Without any row MAX is null, which reads
    // as 0 and gives 1.
    return connection
               .scalar("SELECT MAX(EMSIRNO) SAY FROM ZERPA WHERE MUKNO=:ABN AND EMTUR=:ET",
                       {{"ABN", MUKNO}, {"ET", code(kind)}})
               .toLongLong() +
           1;
}

// --- checks ---

namespace {

// Whether the row a property names is there: read plainly, or held under the unit's lock (the
// save), so no desk deletes it before the property that names it is committed.
bool referenceThere(db::Connection& connection, const QString& table, const db::Params& key, bool hold)
{
    // Holding also answers whether the row exists, so no second query is needed on this path.
    if (hold) return db::holdRow(connection, table, key);
    QStringList where;
    // Each column name doubles as the name of its parameter, so the same key list serves the WHERE
    // and the binding. Table and column names become part of the statement's text and must come
    // from the code, not from input.
    for (const auto& [column, value] : key) where << column + "=:" + column;
    return connection.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where.join(" AND "), key).toInt() > 0;
}

// Whether a type table holds the code; 0 (nothing chosen) never.
bool typeCodeExists(db::Connection& connection, const char* table, const char* column, qint64 code, bool hold)
{
    if (code == 0) return false;
    return referenceThere(connection, QLatin1String(table), {{QLatin1String(column), code}}, hold);
}

} // namespace

// Reports the first problem found, in a fixed order: location, land area, then what the kind
// itself needs. It changes nothing in the row. With holdReferences it must run inside the unit
// that later writes the row, otherwise the holds end too early to protect anything.
PropertyProblem checkProperty(db::Connection& connection, const PropertyRow& row, bool holdReferences)
{
    const std::optional<PropertyKind> kind = row.kind();
    // A missing kind is a programming error, not something the clerk can correct, so it throws
    // instead of returning a problem.
    if (!kind) throw std::invalid_argument("property row without a kind");
    const bool building = *kind == PropertyKind::Building;
    const bool hold = holdReferences;
    // Neighbourhood and street are tested for 0 first, so an unfilled field gets its own message
    // instead of the one about a street outside the neighbourhood.
    if (row.integer("MKOD") == 0) return PropertyProblem::Neighbourhood;
    if (row.integer("CKOD") == 0) return PropertyProblem::Street;
    if (!referenceThere(connection, QStringLiteral("CADDE"),
                        {{"TUR", kOwnRevenueType}, {"MKOD", row.integer("MKOD")}, {"CKOD", row.integer("CKOD")}},
                        hold))
        return PropertyProblem::StreetNotInNeighbourhood;
    // The street's neighbourhood is held with it: a neighbourhood goes only after its streets.
    if (hold && !db::holdRow(connection, QStringLiteral("MAHALLE"),
                             {{"TUR", kOwnRevenueType}, {"MKOD", row.integer("MKOD")}}))
        return PropertyProblem::Neighbourhood;
    // Only null is refused: an area of 0 passes, and completeAreas then has nothing to share out.
    if (row.isNull("YUZOLC")) return PropertyProblem::LandArea;
    // The import's limit: a larger area could not be valued, and stopped the taxpayer's whole run.
    if (row.amount("YUZOLC") > kMaxLandRegistryArea) return PropertyProblem::LandAreaTooLarge;
    if (building) {
        // Both parts of the land share are required of buildings only; the ownership share HISNIS
        // is not checked here, and calculatedAreas copes with a zero denominator itself.
        if (row.integer("BNARPAY1") == 0) return PropertyProblem::LandShareNumerator;
        if (row.integer("BNARPAY2") == 0) return PropertyProblem::LandShareDenominator;
        // A code the type tables no longer hold (deleted by another desk since the list was
        // read) is no choice: it is asked for again like an empty one.
        if (!typeCodeExists(connection, "ITUR", "ITURKOD", row.integer("ITUR"), hold))
            return PropertyProblem::ConstructionType;
        if (!typeCodeExists(connection, "ISINIF", "ISINKOD", row.integer("ISINIF"), hold))
            return PropertyProblem::ConstructionClass;
        if (!typeCodeExists(connection, "KULSEK", "KSKOD", row.integer("KULSEK"), hold)) return PropertyProblem::Usage;
        // "Under 0.5 m²": the area rounded to a whole number, half away from zero, is 0.
        if (row.amount("BYUZ").roundedTo(0).isZero()) return PropertyProblem::FloorArea;
        // The floor area has the same upper limit as the land area.
        if (row.amount("BYUZ") > kMaxLandRegistryArea) return PropertyProblem::FloorAreaTooLarge;
    } else if (*kind == PropertyKind::Land) {
        // Fields need a land kind. Plots fall through both branches, the common checks being
        // enough for them.
        if (!typeCodeExists(connection, "ACINS", "ACKOD", row.integer("ACKOD"), hold))
            return PropertyProblem::FieldLandKind;
    }
    return PropertyProblem::None;
}

// The kind matters only for a missing land area, where buildings have their own wording. The
// switch has no default, so a compiler that warns about unhandled enumerators will point here when
// a problem is added.
QString propertyProblemMessage(PropertyProblem problem, PropertyKind kind)
{
    switch (problem) {
    case PropertyProblem::None: return {};
    case PropertyProblem::Neighbourhood: return QStringLiteral("DİKKAT! Mahalle Giriniz...");
    case PropertyProblem::Street: return QStringLiteral("DİKKAT! Cadde Giriniz...");
    case PropertyProblem::StreetNotInNeighbourhood:
        return QStringLiteral("DİKKAT! Cadde / Sokak Seçilen Mahalleye Ait Değil...");
    case PropertyProblem::LandArea:
        return kind == PropertyKind::Building ? QStringLiteral("DİKKAT! Bina Arsa Alanını Giriniz...")
                                              : QStringLiteral("DİKKAT! Arsa Yüzölçümünü Giriniz...");
    // Both halves of the share have one message; propertyProblemColumn still tells which of the
    // two is wrong.
    case PropertyProblem::LandShareNumerator:
    case PropertyProblem::LandShareDenominator: return QStringLiteral("DİKKAT! Bina Arsa Payı Oranını Girmelisiniz...");
    case PropertyProblem::ConstructionType: return QStringLiteral("DİKKAT! İnşaat Türünü Giriniz...");
    case PropertyProblem::FieldLandKind: return QStringLiteral("DİKKAT! Arazi Cinsini Giriniz...");
    case PropertyProblem::ConstructionClass: return QStringLiteral("DİKKAT! İnşaat Sınıfını Giriniz...");
    case PropertyProblem::Usage: return QStringLiteral("DİKKAT! Kullanım Şeklini Giriniz...");
    case PropertyProblem::FloorArea: return QStringLiteral("DİKKAT! Dıştan Dışa Yüzölçümünü Giriniz...");
    case PropertyProblem::TaxpayerMissing: return QStringLiteral("DİKKAT! Mükellef Kaydı Bulunamadı..");
    case PropertyProblem::PropertyMissing: return kPropertyMissingMessage;
    case PropertyProblem::ChangedMeanwhile: return db::kChangedSinceReadMessage;
    case PropertyProblem::LandAreaTooLarge:
    case PropertyProblem::FloorAreaTooLarge:
        return QStringLiteral("DİKKAT! Yüzölçümü çok büyük (en çok %1 m² girilebilir).").arg(kMaxLandRegistryArea.toDisplay());
    }
    return {};
}

// Names the column a problem belongs to, so the caller can lead the clerk to it. The result is
// empty for problems of the whole record, such as a missing taxpayer or a row changed meanwhile.
QString propertyProblemColumn(PropertyProblem problem)
{
    switch (problem) {
    case PropertyProblem::Neighbourhood: return QStringLiteral("MKOD");
    case PropertyProblem::Street:
    // Of the pair that does not match, the street is the one to choose again.
    case PropertyProblem::StreetNotInNeighbourhood: return QStringLiteral("CKOD");
    case PropertyProblem::LandArea: return QStringLiteral("YUZOLC");
    case PropertyProblem::LandShareNumerator: return QStringLiteral("BNARPAY1");
    case PropertyProblem::LandShareDenominator: return QStringLiteral("BNARPAY2");
    case PropertyProblem::ConstructionType: return QStringLiteral("ITUR");
    case PropertyProblem::FieldLandKind: return QStringLiteral("ACKOD");
    case PropertyProblem::ConstructionClass: return QStringLiteral("ISINIF");
    case PropertyProblem::Usage: return QStringLiteral("KULSEK");
    case PropertyProblem::FloorArea: return QStringLiteral("BYUZ");
    case PropertyProblem::LandAreaTooLarge: return QStringLiteral("YUZOLC");
    case PropertyProblem::FloorAreaTooLarge: return QStringLiteral("BYUZ");
    case PropertyProblem::None:
    case PropertyProblem::TaxpayerMissing:
    case PropertyProblem::PropertyMissing:
    case PropertyProblem::ChangedMeanwhile: return {};
    }
    return {};
}

// --- header, lookups, declaration panel ---

std::optional<TaxpayerHeader> readTaxpayerHeader(db::Connection& connection, qint64 MUKNO)
{
    // The LEFT JOINs keep a taxpayer whose registry, identity or occupation row is missing; those
    // fields then come back null. Only a missing MUKELLEF row gives no header.
    auto q = connection.prepare(
        "SELECT A.MUKNO,S.TEKSICNO,S.ADI,S.SOYADI,S.BABA,S.TUR,S.KURUM,M.MESLEK,K.CINS,A.DURKOD FROM MUKELLEF A"
        " LEFT JOIN SICIL S ON(A.TEKSICNO=S.TEKSICNO)"
        " LEFT JOIN KIMLIK K ON(K.TEKSICNO=S.TEKSICNO)"
        " LEFT JOIN MESLEK M ON(M.MESKOD=S.MESKOD)"
        " WHERE A.MUKNO=:ABN");
    q.bind("ABN", MUKNO).exec();
    if (!q.next()) return std::nullopt;
    TaxpayerHeader h;
    h.MUKNO = q.value("MUKNO").toLongLong();
    // Only TUR "G" takes first name and surname; any other value, null included, takes KURUM.
    h.ADSOY = q.value("TUR").toString() != QLatin1String("G")
                  ? q.value("KURUM").toString()
                  : q.value("ADI").toString() + " " + q.value("SOYADI").toString();
    h.BABA = q.value("BABA").toString();
    h.MESLEK = q.value("MESLEK").toString();
    const QString sex = q.value("CINS").toString();
    // A value other than "E" or "K" leaves the text empty instead of guessing.
    h.CINS = sex == QLatin1String("E") ? QStringLiteral("Erkek") : sex == QLatin1String("K") ? QStringLiteral("Kadın") : QString();
    static const QHash<QString, QString> states = {
        {"E", "Emekli"}, {"N", "Normal"}, {"Ş", "Şehit A."}, {"Ö", "Özürlü"}};
    // An unknown or null DURKOD finds no entry and gives an empty text.
    h.DURUM = states.value(q.value("DURKOD").toString());
    return h;
}

// Reduces the definitions' own records to the code and name pairs the choice lists share.
QList<CodeName> neighbourhoodList(db::Connection& connection)
{
    QList<CodeName> list;
    for (const auto& n : definitions::neighbourhoods(connection)) list.append({n.MKOD, n.MAHALLE});
    return list;
}

// Only the streets of the given neighbourhood are offered, which fits the check in checkProperty
// that the street belongs to it.
QList<CodeName> streetList(db::Connection& connection, int MKOD)
{
    QList<CodeName> list;
    for (const auto& s : definitions::streetsOf(connection, MKOD)) list.append({s.CKOD, s.CADDE});
    return list;
}

QList<CodeName> constructionTypeList(db::Connection& connection)
{
    // Sorted by name for the reader; the code settles the order of equal names, so the list does
    // not shift between readings. The next two lists do the same.
    return codeNames(connection, "SELECT ITURKOD, ITUR FROM ITUR ORDER BY ITUR, ITURKOD");
}

QList<CodeName> constructionClassList(db::Connection& connection)
{
    return codeNames(connection, "SELECT ISINKOD, ISINIF FROM ISINIF ORDER BY ISINIF, ISINKOD");
}

QList<CodeName> usageList(db::Connection& connection)
{
    return codeNames(connection, "SELECT KSKOD, KULSEK FROM KULSEK ORDER BY KULSEK, KSKOD");
}

// The definitions deliver the key as a general value, so it is turned into the integer that ACKOD
// holds.
QList<CodeName> fieldLandKindList(db::Connection& connection)
{
    QList<CodeName> list;
    for (const auto& k : definitions::fieldLandKinds(connection)) list.append({k.value.toInt(), k.text});
    return list;
}

// Buildings take the year from the registry settings, plots and fields the current year. A YIL
// that is no number converts to 0.
int declarationPanelYear(PropertyKind kind, const shell::GlobalSettings& settings)
{
    return kind == PropertyKind::Building ? settings.registry.YIL.toInt() : settings.CurrentYear;
}

// Names the panel entries that are amounts. MALIYET is among them although it is not selected from
// BEYAN, because readDeclarationPanel calculates it; BYASI, YIL, YDOR and ORAN are absent.
const QStringList& declarationMoneyColumns()
{
    static const QStringList columns = {"ARBIRDEG", "INSBIRDEG", "INSMAL", "KALFARK", "ASFARK", "MALIYET",
                                        "ASPAY",    "ARSADEG",   "ASGARI", "BEYAN",   "KISTUT", "MUAFTUT",
                                        "OVMAT",    "VERMAT",    "THKTUT"};
    return columns;
}

// When a property has several declarations in the year, the one with the lowest BHARNO is shown,
// because only the first row of the ordered result is read.
std::optional<DeclarationPanel> readDeclarationPanel(db::Connection& connection, qint64 MUKNO, int year,
                                                     qint64 EMHARNO)
{
    auto q = connection.prepare(
        "SELECT BYASI,ARBIRDEG,INSBIRDEG,YIL,INSMAL,KALFARK,ASFARK,ASPAY,ARSADEG,ASGARI,BEYAN,KISTUT,MUAFTUT,"
        "OVMAT,VERMAT,YDOR,ORAN,THKTUT FROM BEYAN WHERE MUKNO=:MK AND YIL=:YL AND EMHARNO=:EHN ORDER BY BHARNO");
    q.bind({{"MK", MUKNO}, {"YL", year}, {"EHN", EMHARNO}}).exec();
    if (!q.next()) return std::nullopt;
    DeclarationPanel panel;
    // These names must match the SELECT above: each is read from the result by name and becomes
    // the panel's key.
    static const QStringList columns = {"BYASI",  "ARBIRDEG", "INSBIRDEG", "YIL",    "INSMAL", "KALFARK",
                                        "ASFARK", "ASPAY",    "ARSADEG",   "ASGARI", "BEYAN",  "KISTUT",
                                        "MUAFTUT", "OVMAT",   "VERMAT",    "YDOR",   "ORAN",   "THKTUT"};
    for (const QString& c : columns)
        panel.insert(c, q.value(c));
    // The cost is the construction value plus the heating and lift surcharges, added as Money so
    // that no binary rounding creeps in: 1000, 80 and 60 give 1140.
    const Money cost = Money::fromVariant(q.value("INSMAL")) + Money::fromVariant(q.value("KALFARK")) +
                       Money::fromVariant(q.value("ASFARK"));
    panel.insert("MALIYET", cost.toDouble());
    return panel;
}

// --- saving ---

QString propertyAuditDescription(db::Connection& connection, const PropertyRow& row)
{
    // A row without a kind is described as a building instead of raising, unlike checkProperty and
    // saveProperty.
    const PropertyKind kind = row.kind().value_or(PropertyKind::Building);
    const qint64 MUKNO = row.integer(kMUKNO);
    // The names are looked up on the caller's connection, within whatever unit is open on it. When
    // the taxpayer is not found, the number comes from the row and the name and father's name stay
    // empty.
    const std::optional<TaxpayerHeader> header = readTaxpayerHeader(connection, MUKNO);
    const QString neighbourhood = nameOf(connection, "SELECT MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK",
                                         {{"MK", row.integer("MKOD")}});
    const QString street = nameOf(connection, "SELECT CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK",
                                  {{"MK", row.integer("MKOD")}, {"CK", row.integer("CKOD")}});
    // Neighbourhood and street are cut to ten characters to keep the line short.
    QString d = "Zrp.No:" + QString::number(row.integer(kEMHARNO)) + " Mük.No:" +
                QString::number(header ? header->MUKNO : MUKNO) + " Ad.Soy:" + (header ? header->ADSOY : QString()) +
                " Baba:" + (header ? header->BABA : QString()) + " Mah:" + neighbourhood.left(10) +
                " Cad:" + street.left(10);
    // Only fields have their own label; buildings and plots both say "Arsa M2". A null area is
    // written as 0.
    d += (kind == PropertyKind::Land ? " Arazi M2:" : " Arsa M2:") + plainNumber(row.floating("YUZOLC"));
    if (kind == PropertyKind::Building)
        d += " Arsa Pay:" + QString::number(row.integer("BNARPAY1")) + "/" + QString::number(row.integer("BNARPAY2"));
    d += " Hisse:" + QString::number(row.integer("HISNIS1")) + "/" + QString::number(row.integer("HISNIS2"));
    if (kind == PropertyKind::Building) d += " Bina M2:" + plainNumber(row.floating("BYUZ"));
    d += " Muaf:" + row.text("MUAF");
    // The land kind is appended by name, since its code alone would tell a reader of the audit
    // nothing.
    if (kind == PropertyKind::Land)
        d += " Cins:" + nameOf(connection, "SELECT ACINS FROM ACINS WHERE ACKOD=:AK", {{"AK", row.integer("ACKOD")}});
    return d;
}

// saveProperty puts this text into the audit record as its section.
QString propertyAuditSection(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("BİNA KAYIT");
    case PropertyKind::Plot: return QStringLiteral("ARSA KAYIT");
    case PropertyKind::Land: return QStringLiteral("ARAZİ KAY");
    }
    return {};
}

// Lists what a save from the editor writes. EDTAR, BLOK, KAYTAR, DUZ, YZDUR, BEYSIRNO and TASID
// are not in any list, so an update leaves them as they are in the table. Kinds differ too: ARM2
// is written for buildings only. A new editor field must be added here, or its value is dropped on
// saving without a message.
const QStringList& editorColumns(PropertyKind kind)
{
    static const QStringList common = {"MKOD",   "CKOD",    "KAPI",  "DAIRE", "EDNED",  "EMSIRNO", "PAFTA",
                                       "ADA",    "PARSEL",  "CILT",  "SAYFA", "YUZOLC", "HISNIS1", "HISNIS2",
                                       "HESM2",  "KISIT",   "KBASYIL", "KSUR", "KISTOR", "MUAF",   "MBASYIL",
                                       "MSUR",   "MUAFOR",  "IKTAR", "KAPALI", "KAPTAR", "ACIK"};
    static const QStringList building = common + QStringList{"APT", "KAT", "BNARPAY1", "BNARPAY2", "ARM2", "BYUZ",
                                                             "HBYUZ", "ITUR", "ISINIF", "KULSEK", "IBITTAR", "KAL",
                                                             "ASAN", "GRP", "DER"};
    static const QStringList plot = common + QStringList{"APT", "KAT"};
    static const QStringList land = common + QStringList{"ACKOD", "AHD"};
    switch (kind) {
    case PropertyKind::Building: return building;
    case PropertyKind::Plot: return plot;
    case PropertyKind::Land: return land;
    }
    return common;
}

namespace {

QVariant parameterOf(const PropertyRow& row, const QString& column)
{
    const PropertyColumn* c = propertyColumn(column);
    const QVariant v = row.value(column);
    if (!v.isNull()) return v;
    switch (c->type) {
    case ColumnType::Text: return nullText();
    case ColumnType::Integer:
    case ColumnType::SmallInt: return QVariant(QMetaType::fromType<qint64>());
    case ColumnType::Floating: return QVariant(QMetaType::fromType<double>());
    case ColumnType::Date: return QVariant(QMetaType::fromType<QDate>());
    }
    return v;
}

} // namespace

// Each column is bound under its own name, so the order of the list does not matter, but a column
// may appear only once. Columns not listed are left to the table's defaults. A count other than 1
// raises DbError, which ends the caller's unit.
void insertPropertyRow(db::Connection& connection, const PropertyRow& row, const QStringList& columns)
{
    QStringList names;
    db::Params params;
    for (const QString& c : columns) {
        names << ":" + c;
        params.append({c, parameterOf(row, c)});
    }
    if (connection.exec("INSERT INTO ZERPA(" + columns.join(',') + ") VALUES(" + names.join(',') + ")", params) != 1)
        throw db::DbError(QStringLiteral("Zerpa kaydı eklenemedi."));
}

// Writes the whole row except YZDUR and EMHARNO, including MUKNO and EMTUR, so it can move a
// property to another taxpayer. The result is the number of rows written; 0 means that no property
// stood under the given key.
int rewritePropertyRow(db::Connection& connection, const PropertyRow& row, qint64 MUKNO, qint64 EMHARNO)
{
    QStringList sets;
    db::Params params;
    for (const PropertyColumn& c : propertyColumns()) {
        if (c.name == QLatin1String("YZDUR") || c.name == kEMHARNO) continue;
        sets << c.name + "=:" + c.name;
        params.append({c.name, parameterOf(row, c.name)});
    }
    // The old key needs names of its own, since :MUKNO already carries the new value: moving from
    // taxpayer 10 to 20 sets MUKNO=20 where MUKNO=10.
    params.append({"K_MUK", MUKNO});
    params.append({"K_EHN", EMHARNO});
    return connection.exec("UPDATE ZERPA SET " + sets.join(',') + " WHERE MUKNO=:K_MUK AND EMHARNO=:K_EHN", params);
}

// Inserts or updates one property. A refusal is returned in the result with nothing written, while
// database errors raise. Without asRead an update is not compared with an earlier reading and
// overwrites whatever the editor's columns hold now.
PropertySaved saveProperty(db::Connection& connection, PropertyRow& row, bool isNew,
                           const shell::GlobalSettings& settings, const QDateTime& at,
                           const std::optional<PropertyRow>& asRead)
{
    // Tested before the unit opens, so the steps inside can use the kind freely.
    const std::optional<PropertyKind> kind = row.kind();
    if (!kind) throw std::invalid_argument("property row without a kind");
    // Worked on a copy: a refused or failed save leaves the editor's row as the user typed it.
    PropertyRow r = row;
    PropertySaved result;
    shell::runStep(connection, [&] {
        // The rows the property names are held until the save's unit ends: a street, type code or
        // taxpayer another desk deletes meanwhile waits for it, or refuses it.
        result.problem = checkProperty(connection, r, true);
        // Returning here leaves only the lambda; the step then ends normally and the problem
        // reaches the caller through result.
        if (result.problem != PropertyProblem::None) return;
        // The hold comes before the serial is taken, which counts within this taxpayer's
        // properties.
        if (!db::holdRow(connection, QStringLiteral("MUKELLEF"), {{"MUKNO", r.integer(kMUKNO)}})) {
            result.problem = PropertyProblem::TaxpayerMissing;
            return;
        }
        if (!isNew && asRead) {
            // The row as it is now, held until the unit ends, against the row as the editor read
            // it: a sale, a transfer or another desk's editor that changed it meanwhile would be
            // undone by writing the editor's columns back (a sold row reopened, a share given
            // back), so the save is refused and the clerk's input kept.
            const db::SinceRead since = db::rowSinceRead(
                connection, *asRead,
                [&] { return holdProperty(connection, r.integer(kMUKNO), *kind, r.integer(kEMHARNO)); },
                [](const PropertyRow& read, const PropertyRow& now) { return !changedSinceRead(read, now); });
            // The row is no longer there under its key, so there is nothing to update; the clerk
            // gets a different message than for a changed row.
            if (since == db::SinceRead::Gone) {
                result.problem = PropertyProblem::PropertyMissing;
                return;
            }
            if (since == db::SinceRead::Changed) {
                result.problem = PropertyProblem::ChangedMeanwhile;
                return;
            }
        }
        // Comes after the checks, which guarantee a land area and, for buildings, both parts of
        // the land share, and before the write and the audit text, so both see the final figures.
        completeAreas(r);
        // Taken inside the unit that writes it.
        if (r.integer("EMSIRNO") == 0) r.set("EMSIRNO", nextPropertySerial(connection, r.integer(kMUKNO), *kind));
        if (isNew) {
            // The key and the registration date are added here because editorColumns leaves them
            // out; an update must not touch them.
            insertPropertyRow(connection, r, QStringList{kMUKNO, kEMTUR, kEMHARNO, "KAYTAR"} + editorColumns(*kind));
        } else {
            QStringList sets;
            db::Params params;
            for (const QString& c : editorColumns(*kind)) {
                sets << c + "=:" + c;
                params.append({c, parameterOf(r, c)});
            }
            // The key comes from the row itself and is not part of the SET list, so a save cannot
            // move a property to another taxpayer or kind.
            params.append({"K_MUK", r.integer(kMUKNO)});
            params.append({"K_ET", code(*kind)});
            params.append({"K_EHN", r.integer(kEMHARNO)});
            // Another desk may have deleted or moved the property meanwhile.
            if (connection.exec("UPDATE ZERPA SET " + sets.join(',') +
                                    " WHERE MUKNO=:K_MUK AND EMTUR=:K_ET AND EMHARNO=:K_EHN",
                                params) != 1) {
                // No row was touched, so leaving before the audit entry keeps the log free of a
                // change that did not happen.
                result.problem = PropertyProblem::PropertyMissing;
                return;
            }
        }
        // Written last and on the same connection, so the description is built from the completed
        // row. "Y" marks a new property and "D" a changed one.
        shell::IZLKAYIT(connection, at, settings,
                        shell::AuditRecord{propertyAuditDescription(connection, r), propertyAuditSection(*kind),
                                           isNew ? QStringLiteral("Y") : QStringLiteral("D"), r.integer(kMUKNO), 0});
    });
    // Only now does the editor's row take over the calculated areas and the assigned serial; an
    // exception or a refusal has left it untouched.
    if (result.problem == PropertyProblem::None) {
        result.EMHARNO = r.integer(kEMHARNO);
        row = r;
    }
    return result;
}

// --- deleting ---

int declarationCount(db::Connection& connection, qint64 MUKNO, int year, qint64 EMHARNO)
{
    // Counts the declarations of one year only; those of other years do not show. deleteProperty
    // does not consult it, so a caller who wants to warn has to ask first.
    return connection
        .scalar("SELECT COUNT(*) SAY FROM BEYAN WHERE MUKNO=:MUK AND YIL=:YL AND EMHARNO=:EMN",
                {{"MUK", MUKNO}, {"YL", year}, {"EMN", EMHARNO}})
        .toInt();
}

// Deletes by the full key and returns false when no such row exists. Description and section come
// ready from the caller, because the row is not read here and is gone once the delete has run.
bool deleteProperty(db::Connection& connection, qint64 MUKNO, PropertyKind kind, qint64 EMHARNO,
                    const QString& auditDescription, const QString& auditSection,
                    const shell::GlobalSettings& settings, const QDateTime& at)
{
    // Delete and audit entry share the unit: if writing the audit raises, commit is not reached
    // and the deletion does not stand on its own.
    db::Transaction unit(connection);
    if (connection.exec("DELETE FROM ZERPA WHERE MUKNO=:ABN AND EMHARNO=:EHN AND EMTUR=:EMT",
                        {{"ABN", MUKNO}, {"EHN", EMHARNO}, {"EMT", code(kind)}}) == 0) {
        // Nothing written: ending the scope normally keeps an outer unit able to save.
        unit.commit();
        return false;
    }
    // "S" marks a deletion, next to the "Y" and "D" of saveProperty.
    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{auditDescription, auditSection, QStringLiteral("S"), MUKNO, EMHARNO});
    unit.commit();
    return true;
}

} // namespace property
