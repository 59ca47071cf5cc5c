#include "registry/search.h"
#include "office/turkish_names.h"

#include "common/codes.h"
#include "platform/db/starts_with.h"

#include <QHash>
#include <QSqlRecord>

#include <algorithm>

#include <optional>
#include <stdexcept>

namespace registry {

namespace {

// Widths of the searched columns, in characters: a longer text cannot be the start of any value.
constexpr int kNameWidth = 25;                       // ADI, SOYADI
constexpr int kFullNameWidth = 2 * kNameWidth + 1;   // "SOYADI ADI"
constexpr int kInstitutionWidth = 50;                // KURUM
constexpr int kNationalNoWidth = 11;                 // TCKNO
constexpr int kNumberDigits = 9;                     // registry and taxpayer numbers (INTEGER)

const QString kNoRow = QStringLiteral("1=0");

bool isPerson(const SearchRequest& r)
{
    return r.family == SearchFamily::Person;
}

// A number criterion's text as a number; nothing for a text that is no whole number of at most
// nine digits (such a text finds nothing rather than failing).
std::optional<qint64> numberOf(const QString& text)
{
    if (text.isEmpty() || text.size() > kNumberDigits) return std::nullopt;
    for (const QChar c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return text.toLongLong();
}

void addParam(db::Params& params, const QString& name, const QVariant& value)
{
    params << qMakePair(name, value);
}

// --- the pieces that differ by database type ---

QString joined(db::DbType type, const QString& a, const QString& b)
{
    return a + (type == db::DbType::SqlServer ? "+' '+" : "||' '||") + b;
}

// "A name begins with the text": on Firebird the range of the names' Turkish collation, which
// ignores case the Turkish way (shell::turkishPrefixCondition); the other engines as db::startsWithCondition.
// `width` is the expression's width in characters.
QString namePrefix(db::DbType type, const QString& expression, const QString& parameter, int width,
                   const QString& text, db::Params& params);

// "The column has a value" (what a LIKE with the empty text finds), for the column whose index
// the list walks: Firebird starts the walk at the empty text, past the NULLs at the index's
// start. An empty text is never bound, since the driver would send it as NULL. (Oracle keeps no
// empty texts: there it is the same as NULL.)
QString hasValue(db::DbType type, const QString& column)
{
    if (type == db::DbType::Firebird) return column + " >= ''";
    return column + " IS NOT NULL";
}

// The same for a column the walk does not follow: a plain test of each row read, which no
// engine turns into a scan of that column's own index.
QString isThere(const QString& column)
{
    return column + " IS NOT NULL";
}

// The alternatives of the surname (criterion 1) or first-name (criterion 2) condition: "first, a
// blank, second" begins with the text, both names being there. Each alternative is one range of
// the index over (first, second): the first name column begins with the whole text, or, for
// each blank of the text, the first column is the text before the blank and the second column
// begins with the text after it. The joined text's own condition keeps the match exact.
QStringList nameConditions(db::DbType type, bool surnameFirst, const QString& text, db::Params& params)
{
    const QString first = surnameFirst ? QStringLiteral("S.SOYADI") : QStringLiteral("S.ADI");
    const QString second = surnameFirst ? QStringLiteral("S.ADI") : QStringLiteral("S.SOYADI");
    if (text.isEmpty()) return {hasValue(type, first) + " AND " + isThere(second)};
    if (text.size() > kFullNameWidth) return {kNoRow};
    const QString whole = namePrefix(type, joined(type, first, second), "ADS", kFullNameWidth, text, params);
    QStringList alternatives;
    if (type == db::DbType::Firebird) {
        // The collation's range also holds a beginning that ends with a blank: "AK " takes
        // "AK" and "AK SU", not "AKIN".
        if (text.size() <= kNameWidth)
            alternatives << whole + " AND " + namePrefix(type, first, "ADS0", kNameWidth, text, params);
    } else if (text.size() <= kNameWidth) {
        addParam(params, "ADS0", db::startsWithValue(type, text));
        alternatives << whole + " AND " + db::startsWithCondition(type, first, "ADS0");
    }
    int split = 0;
    for (int k = text.indexOf(' '); k >= 0; k = text.indexOf(' ', k + 1)) {
        const QString head = text.left(k);
        const QString rest = text.mid(k + 1);
        if (head.size() > kNameWidth || rest.size() > kNameWidth) continue;
        ++split;
        QString condition = whole + " AND ";
        if (head.isEmpty()) {
            condition += first + "=''";
        } else {
            addParam(params, QStringLiteral("AD%1").arg(split), head);
            condition += first + QStringLiteral("=:AD%1").arg(split);
        }
        if (rest.isEmpty()) {
            condition += " AND " + isThere(second);
        } else {
            condition += " AND " + namePrefix(type, second, QStringLiteral("SA%1").arg(split), kNameWidth, rest, params);
        }
        alternatives << condition;
    }
    return alternatives.isEmpty() ? QStringList{kNoRow} : alternatives;
}

QString prefixCondition(db::DbType type, const QString& column, const QString& parameter, int width,
                        const QString& text, db::Params& params)
{
    if (text.isEmpty()) return hasValue(type, column);
    if (text.size() > width) return kNoRow;
    addParam(params, parameter, db::startsWithValue(type, text));
    return db::startsWithCondition(type, column, parameter);
}

QString namePrefix(db::DbType type, const QString& expression, const QString& parameter, int width,
                   const QString& text, db::Params& params)
{
    if (type != db::DbType::Firebird) {
        addParam(params, parameter, db::startsWithValue(type, text));
        return db::startsWithCondition(type, expression, parameter);
    }
    addParam(params, parameter, text);
    if (text.size() >= width) return expression + "=:" + parameter;
    addParam(params, parameter + "H", text);
    return shell::turkishPrefixCondition(expression, parameter, width);
}

QString namePrefixCondition(db::DbType type, const QString& column, const QString& parameter, int width,
                            const QString& text, db::Params& params)
{
    if (text.isEmpty()) return hasValue(type, column);
    if (text.size() > width) return kNoRow;
    return namePrefix(type, column, parameter, width, text, params);
}

QString equalNumber(const QString& column, const QString& parameter, const QString& text, db::Params& params)
{
    const auto number = numberOf(text);
    if (!number) return kNoRow;
    addParam(params, parameter, *number);
    return column + "=:" + parameter;
}

// --- select lists and sources ---

QStringList selectList(db::DbType type, const SearchRequest& r)
{
    if (isPerson(r)) {
        if (r.layout == SearchLayout::Full)
            return {"S.TEKSICNO", "S.ADI", "S.SOYADI", "S.TUR", "S.KURUM", "K.CINS", "S.MESKOD", "M.MESLEK", "S.TCKNO", "S.BABA"};
        return {"S.TEKSICNO", "S.ADI", "S.SOYADI", "S.TUR", "S.KURUM", "S.BABA", "S.TCKNO"};
    }
    switch (r.layout) {
    case SearchLayout::Full: {
        // Each part of the address may be empty on its own; the others are still shown.
        QStringList parts;
        for (const char* c : {"EMAH", "ECAD", "EAPT", "EKAPI"}) parts << QStringLiteral("COALESCE(D.%1,'')").arg(c);
        const QString adr = parts.join(type == db::DbType::SqlServer ? "+'/'+" : "||'/'||") + " ADR";
        return {"A.MUKNO", "S.TUR", "S.TEKSICNO", "S.ADI", "S.SOYADI", "S.KURUM", "S.BABA", adr, "S.TCKNO"};
    }
    case SearchLayout::Short:
        return {"A.MUKNO", "S.TUR", "S.TEKSICNO", "S.ADI", "S.SOYADI", "S.KURUM", "S.BABA", "S.TCKNO"};
    case SearchLayout::NoList:
        return {"A.MUKNO", "S.TUR", "S.TEKSICNO", "S.KURUM", "S.ADI", "S.SOYADI", "S.TCKNO"};
    }
    return {};
}

// Which table a taxpayer statement reads first. A condition or an order on the person's columns
// reads the persons first, through their name, institution and number indexes (the join from the
// person keeps them in front); the taxpayer number reads the taxpayers first. Without "Eski
// Siciller" only persons with a taxpayer row are listed, with it every person, a person without
// taxpayer with an empty taxpayer number.
enum class Drive { ByTaxpayer, ByPerson };

struct Part {
    QString from;
    QStringList where;
    QString order;
};

Part source(const SearchRequest& r, Drive drive, bool conditionOnTaxpayer)
{
    Part p;
    if (isPerson(r)) {
        p.from = QStringLiteral("FROM SICIL S");
        if (r.layout == SearchLayout::Full)
            p.from += QStringLiteral(" LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO)"
                                     " LEFT JOIN MESLEK M ON(S.MESKOD=M.MESKOD)");
        return p;
    }
    if (drive == Drive::ByTaxpayer && !r.oldRegistries) {
        p.from = QStringLiteral("FROM MUKELLEF A LEFT JOIN SICIL S ON(A.TEKSICNO=S.TEKSICNO)");
    } else if (drive == Drive::ByTaxpayer && conditionOnTaxpayer) {
        p.from = QStringLiteral("FROM MUKELLEF A JOIN SICIL S ON(A.TEKSICNO=S.TEKSICNO)");
    } else {
        p.from = QStringLiteral("FROM SICIL S LEFT JOIN MUKELLEF A ON(A.TEKSICNO=S.TEKSICNO)");
        if (!r.oldRegistries) p.where << QStringLiteral("A.MUKNO IS NOT NULL");
    }
    if (r.layout == SearchLayout::Full) p.from += QStringLiteral(" LEFT JOIN ADRES D ON(S.TEKSICNO=D.TEKSICNO)");
    return p;
}

// The persons a taxpayer list led by the person's index reads: those with a taxpayer row (every
// person for old registries), the taxpayer table only asked whether it has one, so that the walk
// of the person's index in the list's order is the whole plan.
Part personsOf(const SearchRequest& r)
{
    Part p;
    p.from = QStringLiteral("FROM SICIL S");
    if (!r.oldRegistries) p.where << QStringLiteral("EXISTS(SELECT 1 FROM MUKELLEF A WHERE A.TEKSICNO=S.TEKSICNO)");
    return p;
}

SearchStatement::Piece pieceOf(const QStringList& columns, const Part& p)
{
    return {"SELECT " + columns.join(',') + " " + p.from, p.where, p.order};
}

// The piece's statement, with the condition after a row among its conditions when there is one.
QString pieceText(const SearchStatement::Piece& p, const QString& after = {})
{
    QStringList where = p.where;
    if (!after.isEmpty()) where << "(" + after + ")";
    QString sql = p.head;
    if (!where.isEmpty()) sql += " WHERE " + where.join(" AND ");
    return sql + " ORDER BY " + p.order;
}

QString selectOf(const QStringList& columns, const Part& p)
{
    return pieceText(pieceOf(columns, p));
}

// The columns of an order ("S.SOYADI,S.ADI") with the row's own numbers added last, so that no two
// rows tie and a page can go on after a row: a person's registry number; a taxpayer row's taxpayer
// number and, for a person without one (old registries), his registry number. A taxpayer list led
// by the person's index takes the registry number first: the persons in the index's order, each
// person's taxpayer rows by their number (a person without one, old registries, first).
QStringList orderColumns(const SearchRequest& r, const QString& order, bool personLed = false, bool taxpayerLed = false)
{
    QStringList columns;
    for (const QString& column : order.split(',')) columns << column.trimmed();
    // A list read from the taxpayers has a taxpayer number on every row, its key: it alone
    // orders them, and the engine walks the key instead of sorting every taxpayer.
    const QStringList own = isPerson(r)    ? QStringList{QStringLiteral("S.TEKSICNO")}
                            : personLed   ? QStringList{QStringLiteral("S.TEKSICNO"), QStringLiteral("A.MUKNO")}
                            : taxpayerLed ? QStringList{QStringLiteral("A.MUKNO")}
                                           : QStringList{QStringLiteral("A.MUKNO"), QStringLiteral("S.TEKSICNO")};
    for (const QString& column : own)
        if (!columns.contains(column)) columns << column;
    return columns;
}

// Every key may be missing (a name, a person without a taxpayer row): missing values sort first,
// as Firebird and SQL Server sort them ascending and Oracle is told to.
QString nullsFirst(db::DbType type)
{
    return type == db::DbType::Oracle ? QStringLiteral(" NULLS FIRST") : QString();
}

QString orderOf(db::DbType type, const QStringList& columns)
{
    QStringList keys;
    for (const QString& column : columns) keys << column + nullsFirst(type);
    return keys.join(',');
}

bool isName(const QString& column)
{
    return column == QLatin1String("S.ADI") || column == QLatin1String("S.SOYADI") || column == QLatin1String("S.KURUM");
}

// The order's keys as a page compares them, and the column of the select list each is read from.
void setKeys(SearchStatement& s, const QStringList& orderColumns)
{
    for (const QString& column : orderColumns) {
        s.keys << db::OrderKey{column, true, isName(column)};
        s.keyColumns << column.section('.', 1);
    }
}

// The order of the parts together, by the positions of its columns in the select list.
QString positionsOf(db::DbType type, const QStringList& columns, const QStringList& order)
{
    QStringList positions;
    for (const QString& column : order) {
        const qsizetype i = columns.indexOf(column);
        if (i < 0) throw std::logic_error(("order column not selected: " + column).toStdString());
        positions << QString::number(i + 1) + nullsFirst(type);
    }
    return positions.join(',');
}

QString unionOf(const QStringList& parts, const QString& positions, const QStringList& limited)
{
    QStringList selects;
    for (int i = 0; i < parts.size(); ++i)
        selects << QStringLiteral("SELECT * FROM (%1) P%2").arg(limited.value(i, parts[i])).arg(i + 1);
    // UNION, not UNION ALL: a name stored with a trailing blank lies in two parts.
    return selects.join(" UNION ") + " ORDER BY " + positions;
}

// Every condition alternative becomes a part of its own; one alternative is a plain statement.
// The base's order is that of the list, the row's own numbers added to it. A taxpayer list read
// through the person (`drive`) is led by the person's index: the pieces read persons.
SearchStatement compose(db::DbType type, const SearchRequest& r, Part base, const QStringList& alternatives,
                        db::Params params, Drive drive = Drive::ByPerson)
{
    const bool personLed = !isPerson(r) && drive == Drive::ByPerson;
    const QStringList columns = selectList(type, r);
    const QStringList order = orderColumns(r, base.order, personLed, !isPerson(r) && drive == Drive::ByTaxpayer);
    base.order = orderOf(type, order);
    SearchStatement s;
    s.params = std::move(params);
    setKeys(s, order);
    QStringList parts;
    for (const QString& condition : alternatives.isEmpty() ? QStringList{QString()} : alternatives) {
        Part p = base;
        if (!condition.isEmpty()) p.where << condition;
        s.pieces << pieceOf(columns, p);
        parts << selectOf(columns, p);
    }
    if (parts.size() == 1) {
        s.sql = parts.first();
    } else {
        s.parts = parts;
        s.partsOrder = positionsOf(type, columns, order);
        s.sql = unionOf(parts, s.partsOrder, {});
    }
    if (!personLed) return s;

    // The one statement above stays what the list stands for; its pages read persons, then rows.
    s.personKeys = int(order.indexOf(QStringLiteral("S.TEKSICNO"))) + 1;
    const QStringList personOrder = order.mid(0, s.personKeys);
    s.personRows = "SELECT " + columns.join(',') + " " + base.from;
    s.personRowsWhere = base.where;
    s.pieces.clear();
    s.parts.clear();
    s.partsOrder.clear();
    QStringList personParts;
    for (const QString& condition : alternatives.isEmpty() ? QStringList{QString()} : alternatives) {
        Part p = personsOf(r);
        if (!condition.isEmpty()) p.where << condition;
        p.order = orderOf(type, personOrder);
        s.pieces << pieceOf(personOrder, p);
        personParts << selectOf(personOrder, p);
    }
    if (personParts.size() > 1) {
        s.parts = personParts;
        s.partsOrder = positionsOf(type, personOrder, personOrder);
    }
    return s;
}

QString firstRowsOf(db::DbType type, const QString& sql, int rows)
{
    if (type == db::DbType::Firebird) return sql + QStringLiteral(" ROWS %1").arg(rows);
    return sql + QStringLiteral(" OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY").arg(rows);
}

QString limitedPart(db::DbType type, const QString& part, int rows)
{
    switch (type) {
    case db::DbType::SqlServer: return "SELECT TOP (" + QString::number(rows) + ") " + part.mid(7);
    case db::DbType::Oracle: return part + " FETCH FIRST " + QString::number(rows) + " ROWS ONLY";
    default: return part + " ROWS " + QString::number(rows);
    }
}

} // namespace

SearchLayout searchLayoutOf(const QString& ARATUR)
{
    if (ARATUR == QLatin1String("K")) return SearchLayout::Short;
    if (ARATUR == QLatin1String("S")) return SearchLayout::NoList;
    return SearchLayout::Full;
}

int criterionCount(SearchFamily family)
{
    return family == SearchFamily::Person ? 5 : 6;
}

QStringList criterionCaptions(SearchFamily family, SearchLayout layout)
{
    if (family == SearchFamily::Person)
        return {QStringLiteral("Sicil No"), QStringLiteral("Soyadı"), QStringLiteral("Adı"),
                layout == SearchLayout::Full ? QStringLiteral("T.C.Kimlik No") : QStringLiteral("T.C.K.No"),
                QStringLiteral("Kamu/Tüzel")};
    const QString national = layout == SearchLayout::Full    ? QStringLiteral("TCK.No")
                             : layout == SearchLayout::Short ? QStringLiteral("TCK.No.")
                                                             : QStringLiteral("TC.Kimlik");
    return {layout == SearchLayout::NoList ? QStringLiteral("Abone No") : QStringLiteral("Mükellef No"),
            QStringLiteral("Soyadı"), QStringLiteral("Adı"), QStringLiteral("Sicil No"), QStringLiteral("Kamu/Tüzel"),
            national};
}

bool isNumberCriterion(SearchFamily family, int criterion)
{
    if (criterion == 0) return true;
    return family == SearchFamily::Taxpayer && criterion == int(TaxpayerCriterion::RegistryNo);
}

int criterionTextWidth(SearchFamily family, int criterion)
{
    if (isNumberCriterion(family, criterion)) return kNumberDigits;
    if (criterion == 1 || criterion == 2) return kFullNameWidth;
    if (criterion == 4) return kInstitutionWidth;
    return kNationalNoWidth;
}

int criterionFromSetting(SearchFamily family, const QString& stored)
{
    bool ok = false;
    const int index = stored.trimmed().toInt(&ok);
    return ok && index >= 0 && index < criterionCount(family) ? index : 0;
}

SearchStatement searchStatement(db::DbType type, const SearchRequest& r)
{
    const QString& text = r.text;
    db::Params params;
    QStringList alternatives;   // each one a condition; several are parts of one list
    Drive drive = Drive::ByPerson;
    bool conditionOnTaxpayer = false;
    QString order;
    if (isPerson(r)) {
        switch (PersonCriterion(r.criterion)) {
        case PersonCriterion::RegistryNo:
            if (!text.isEmpty()) alternatives << equalNumber("S.TEKSICNO", "SCNO", text, params);
            order = QStringLiteral("S.TEKSICNO");
            break;
        case PersonCriterion::Surname:
            alternatives = nameConditions(type, true, text, params);
            order = QStringLiteral("S.SOYADI,S.ADI");
            break;
        case PersonCriterion::FirstName:
            alternatives = nameConditions(type, false, text, params);
            order = QStringLiteral("S.ADI,S.SOYADI");
            break;
        case PersonCriterion::NationalNo:
            if (!text.isEmpty()) {
                // The full layout finds every number that begins with the text, the others only
                // the number itself.
                if (r.layout == SearchLayout::Full) {
                    alternatives << prefixCondition(type, "S.TCKNO", "TCKNO", kNationalNoWidth, text, params);
                } else if (text.size() > kNationalNoWidth) {
                    alternatives << kNoRow;
                } else {
                    addParam(params, "TCKNO", text);
                    alternatives << QStringLiteral("S.TCKNO=:TCKNO");
                }
            }
            order = QStringLiteral("S.TCKNO");
            break;
        case PersonCriterion::Institution:
            alternatives << namePrefixCondition(type, "S.KURUM", "KUR", kInstitutionWidth, text, params);
            order = QStringLiteral("S.KURUM");
            break;
        default:
            throw std::invalid_argument("unknown person search criterion");
        }
    } else {
        switch (TaxpayerCriterion(r.criterion)) {
        case TaxpayerCriterion::TaxpayerNo:
            if (text.isEmpty() && r.oldRegistries) return listStatement(type, r);
            drive = Drive::ByTaxpayer;
            if (!text.isEmpty()) {
                alternatives << equalNumber("A.MUKNO", "ABNO", text, params);
                conditionOnTaxpayer = true;
            }
            order = QStringLiteral("A.MUKNO");
            break;
        case TaxpayerCriterion::Surname:
            alternatives = nameConditions(type, true, text, params);
            order = QStringLiteral("S.SOYADI,S.ADI");
            break;
        case TaxpayerCriterion::FirstName:
            alternatives = nameConditions(type, false, text, params);
            order = QStringLiteral("S.ADI,S.SOYADI");
            break;
        case TaxpayerCriterion::RegistryNo:
            if (!text.isEmpty()) alternatives << equalNumber("S.TEKSICNO", "TSNO", text, params);
            order = QStringLiteral("S.TEKSICNO");
            break;
        case TaxpayerCriterion::Institution:
            alternatives << namePrefixCondition(type, "S.KURUM", "KUR", kInstitutionWidth, text, params);
            order = QStringLiteral("S.KURUM");
            break;
        case TaxpayerCriterion::NationalNo:
            alternatives << prefixCondition(type, "S.TCKNO", "TCK", kNationalNoWidth, text, params);
            order = QStringLiteral("S.TCKNO");
            break;
        default:
            throw std::invalid_argument("unknown taxpayer search criterion");
        }
    }
    Part base = source(r, drive, conditionOnTaxpayer);
    base.order = order;
    return compose(type, r, base, alternatives, params, drive);
}

SearchStatement listStatement(db::DbType type, const SearchRequest& r)
{
    const bool noList = r.layout == SearchLayout::NoList;
    Drive drive = Drive::ByPerson;
    QStringList where;
    QString order;
    switch (r.criterion) {
    case 0:
        if (isPerson(r)) {
            order = QStringLiteral("S.TEKSICNO");
        } else if (r.oldRegistries) {
            // Every person by taxpayer number, those without one first: the persons without a
            // taxpayer in registry order, then the taxpayers in their order, each part walking
            // its own key.
            // Within each part its own key orders as the whole order does (the persons' taxpayer
            // number is missing, each taxpayer's number is his own).
            Part persons = source(r, Drive::ByPerson, false);
            persons.where << QStringLiteral("A.MUKNO IS NULL");
            persons.order = QStringLiteral("S.TEKSICNO");
            Part taxpayers = source(r, Drive::ByTaxpayer, true);
            taxpayers.order = QStringLiteral("A.MUKNO");
            const QStringList columns = selectList(type, r);
            const QStringList order = orderColumns(r, QStringLiteral("A.MUKNO"));
            SearchStatement s;
            setKeys(s, order);
            s.pieces = {pieceOf(columns, persons), pieceOf(columns, taxpayers)};
            s.parts = QStringList{selectOf(columns, persons), selectOf(columns, taxpayers)};
            s.partsOrder = positionsOf(type, columns, order);
            s.sql = unionOf(s.parts, s.partsOrder, {});
            return s;
        } else {
            order = QStringLiteral("A.MUKNO");
            drive = Drive::ByTaxpayer;
        }
        break;
    case 1:
        order = isPerson(r) && noList ? QStringLiteral("S.SOYADI") : QStringLiteral("S.SOYADI,S.ADI");
        break;
    case 2:
        order = isPerson(r) && noList ? QStringLiteral("S.ADI") : QStringLiteral("S.ADI,S.SOYADI");
        break;
    case 3:
        order = isPerson(r) ? QStringLiteral("S.TCKNO") : QStringLiteral("S.TEKSICNO");
        break;
    case 4:
        where << QStringLiteral("S.TUR<>'G'");
        order = QStringLiteral("S.KURUM");
        break;
    case 5:
        if (isPerson(r)) throw std::invalid_argument("unknown person search criterion");
        order = QStringLiteral("S.TCKNO");
        break;
    default:
        throw std::invalid_argument("unknown search criterion");
    }
    Part base = source(r, drive, false);
    base.order = order;
    return compose(type, r, base, where, {}, drive);
}

QString pageOf(db::DbType type, const SearchStatement& statement, const QString& after, int rows)
{
    if (statement.pieces.isEmpty()) return firstRowsOf(type, statement.sql, rows);
    if (statement.pieces.size() == 1) return firstRowsOf(type, pieceText(statement.pieces.first(), after), rows);
    // Each part gives at most a page of the rows after the row; the page is cut from them together.
    QStringList parts;
    QStringList limited;
    for (const SearchStatement::Piece& piece : statement.pieces) {
        parts << pieceText(piece, after);
        limited << limitedPart(type, parts.last(), rows);
    }
    return firstRowsOf(type, unionOf(parts, statement.partsOrder, limited), rows);
}

QString SearchRow::BILGI() const
{
    return TUR == QLatin1String("G") ? ADI + " " + SOYADI : KURUM;
}

QString SearchRow::CINSText() const
{
    if (CINS == QLatin1String("E")) return QStringLiteral("Erkek");
    if (CINS == QLatin1String("K")) return QStringLiteral("Kadın");
    return {};
}

namespace {

// The rows of a statement with the list's select list, as the lists show them.
QList<SearchRow> readRows(db::Query& q, const SearchStatement& statement)
{
    const QSqlRecord record = q.raw().record();
    QList<int> keyColumns;
    for (const QString& name : statement.keyColumns) keyColumns << record.indexOf(name);
    const auto column = [&record](const char* name) { return record.indexOf(QLatin1String(name)); };
    const int mukno = column("MUKNO"), teksicno = column("TEKSICNO"), tur = column("TUR"), adi = column("ADI"),
              soyadi = column("SOYADI"), kurum = column("KURUM"), baba = column("BABA"), tckno = column("TCKNO"),
              cins = column("CINS"), meslek = column("MESLEK"), adr = column("ADR");
    const auto text = [&q](int index) { return index < 0 ? QString() : q.value(index).toString(); };
    QList<SearchRow> list;
    while (q.next()) {
        SearchRow row;
        row.MUKNO = mukno < 0 ? 0 : q.value(mukno).toLongLong();
        row.TEKSICNO = teksicno < 0 ? 0 : q.value(teksicno).toLongLong();
        row.TUR = text(tur);
        row.ADI = text(adi);
        row.SOYADI = text(soyadi);
        row.KURUM = text(kurum);
        row.BABA = text(baba);
        row.TCKNO = text(tckno);
        row.CINS = text(cins);
        row.MESLEK = text(meslek);
        row.ADR = text(adr);
        for (const int k : keyColumns) row.orderValues << (k < 0 ? QVariant() : q.value(k));
        list << row;
    }
    return list;
}

// A taxpayer number of the list's order is missing (a person without a taxpayer row, old
// registries) and sorts first.
bool taxpayerBefore(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    return a.toLongLong() < b.toLongLong();
}

// How many persons' rows one statement reads at most (the engine takes a list of at most 1,500
// values; a page is far shorter).
constexpr int kPersonsAStatement = 500;

// A page of a list led by the person's index: the persons of the page (searchPage), then their
// rows, each person's in taxpayer-number order. Both statements see one state of the register, so
// every person read has the rows he was read for.
QList<SearchRow> personLedRows(db::Connection& connection, const SearchStatement& statement,
                               const std::optional<SearchRow>& after, int rows)
{
    const SearchPage page = searchPage(connection.type(), statement, after, rows);
    if (page.nothing) return {};
    db::Transaction unit(connection);
    QList<qint64> order;
    {
        db::Query q(connection, page.sql);
        q.bind(page.params).exec();
        const int teksicno = q.raw().record().indexOf(QStringLiteral("TEKSICNO"));
        while (q.next()) order << q.value(teksicno).toLongLong();
    }
    QHash<qint64, QList<SearchRow>> rowsOf;
    for (qsizetype from = 0; from < order.size(); from += kPersonsAStatement) {
        const QList<qint64> part = order.mid(from, kPersonsAStatement);
        db::Query q(connection, rowsOfPersons(statement, int(part.size())));
        for (int i = 0; i < part.size(); ++i) q.bind(QStringLiteral("P%1").arg(i), part[i]);
        q.exec();
        for (SearchRow& row : readRows(q, statement)) rowsOf[row.TEKSICNO] << std::move(row);
    }
    unit.commit();

    const int taxpayerKey = statement.personKeys;
    const QVariant afterTaxpayer = after ? after->orderValues.value(taxpayerKey) : QVariant();
    QList<SearchRow> list;
    for (const qint64 person : order) {
        QList<SearchRow> own = rowsOf.take(person);
        std::sort(own.begin(), own.end(), [taxpayerKey](const SearchRow& a, const SearchRow& b) {
            return taxpayerBefore(a.orderValues.value(taxpayerKey), b.orderValues.value(taxpayerKey));
        });
        for (SearchRow& row : own) {
            if (after && person == after->TEKSICNO && !taxpayerBefore(afterTaxpayer, row.orderValues.value(taxpayerKey)))
                continue;
            if (list.size() == rows) return list;
            list << std::move(row);
        }
    }
    return list;
}

} // namespace

QString rowsOfPersons(const SearchStatement& statement, int persons)
{
    QStringList numbers;
    for (int i = 0; i < persons; ++i) numbers << QStringLiteral(":P%1").arg(i);
    QStringList where = statement.personRowsWhere;
    where << "S.TEKSICNO IN (" + numbers.join(',') + ")";
    return statement.personRows + " WHERE " + where.join(" AND ");
}

SearchPage searchPage(db::DbType type, const SearchStatement& statement, const std::optional<SearchRow>& after,
                      int rows)
{
    SearchPage page;
    page.params = statement.params;
    QString later;
    if (after) {
        db::Keyset keyset(page.params, QStringLiteral("PK"), type);
        // A list led by the person's index goes on from the row's person: his taxpayer rows after
        // the row's are still to come, and he may have none, so one person more is read.
        const bool personLed = statement.personKeys > 0;
        const db::KeyCondition condition =
            personLed ? keyset.row(statement.keys.mid(0, statement.personKeys), db::KeyOp::AtLeast,
                                   after->orderValues.mid(0, statement.personKeys))
                      : keyset.row(statement.keys, db::KeyOp::Greater, after->orderValues);
        if (condition.kind == db::KeyCondition::Kind::False) {
            page.nothing = true;
            return page;
        }
        later = condition.sql();
        if (personLed) ++rows;
    }
    page.sql = pageOf(type, statement, later, rows);
    return page;
}

QList<SearchRow> searchRows(db::Connection& connection, const SearchStatement& statement,
                            const std::optional<SearchRow>& after, int rows)
{
    if (statement.personKeys > 0) return personLedRows(connection, statement, after, rows);
    const SearchPage page = searchPage(connection.type(), statement, after, rows);
    if (page.nothing) return {};
    db::Query q(connection, page.sql);
    q.bind(page.params).exec();
    return readRows(q, statement);
}

qint64 taxpayerOfOldRegistry(db::Connection& connection, qint64 registryNo)
{
    // Several vouchers may name the person: the latest one (highest voucher number) decides, so
    // the same choice always gives the same taxpayer.
    const QString sql = connection.dialect().firstRowOnly(
        QStringLiteral("SELECT MUKNO FROM TAHAK WHERE TEKSICNO=:TS AND TUR=:TUR ORDER BY THKFISNO DESC"));
    return connection.scalar(sql, {{"TS", registryNo}, {"TUR", kOwnRevenueType}}).toLongLong();
}

QString typedNamePrefix(db::DbType type, const QString& column, const QString& parameter, int width, const QString& text,
                        db::Params& params)
{
    return namePrefixCondition(type, column, parameter, width, text, params);
}

} // namespace registry
