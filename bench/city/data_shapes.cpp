#include "city/data_shapes.h"

#include "common/codes.h"
#include "common/figure_limits.h"
#include "platform/db/connection.h"
#include "registry/number_columns.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace city {

namespace {

NameShape person(const char* label, const QVariant& ADI, const QVariant& SOYADI, bool large = false)
{
    return {QString::fromUtf8(label), QStringLiteral("G"), ADI, SOYADI, QVariant(), large};
}

QVariant text(const char* s)
{
    return QVariant(QString::fromUtf8(s));
}

const QVariant kNull;

} // namespace

const QList<NameShape>& nameShapes()
{
    static const QList<NameShape> shapes = {
        // Missing and empty names in either column; the ones a page's lookup missed are large.
        person("no names", kNull, kNull, true),
        person("empty first name, no surname", text(""), kNull, true),
        person("no first name, empty surname", kNull, text(""), true),
        person("both empty", text(""), text("")),
        person("first name only", text("ALİ"), kNull),
        person("first name, empty surname", text("ALİ"), text("")),
        person("surname only", kNull, text("YILMAZ")),
        person("empty first name, surname", text(""), text("YILMAZ")),
        person("blank first name", text(" "), kNull),
        // Trailing blanks.
        person("first name with trailing blanks", text("ALİ  "), text("YILMAZ")),
        person("surname with a trailing blank", text("ALİ"), text("YILMAZ ")),
        // One name in several cases.
        person("lower case", text("ali"), text("yılmaz")),
        person("title case", text("Ali"), text("Yılmaz")),
        person("upper case", text("ALİ"), text("YILMAZ")),
        person("upper case, one way only", text("MEHMET"), text("KAYA"), true),
        // Dotted and dotless i, at the start and inside.
        person("dotless I", text("IŞIK"), text("ILGAZ")),
        person("dotless ı", text("ışık"), text("ılgaz")),
        person("dotted İ", text("İSMAİL"), text("İNCE")),
        person("dotted i", text("ismail"), text("ince")),
        person("I and İ in one name", text("İLKIN"), text("KIRIŞ")),
        // The other Turkish letters, first and inside.
        person("Ş and Ü", text("ŞÜKRÜ"), text("ÜNAL")),
        person("Ç and Ğ", text("ÇAĞLAR"), text("DOĞAN")),
        person("Ö and Ü", text("ÖZGÜR"), text("GÜNEŞ")),
        person("C before Ç", text("CAN"), text("ÇELİK")),
        person("S before Ş", text("SELİM"), text("ŞAHİN")),
        person("O before Ö", text("OSMAN"), text("ÖZTÜRK")),
        person("lower Turkish letters", text("çiğdem"), text("öztürk")),
        person("Z last", text("ZÜHTÜ"), text("ZORLU")),
        // The ASCII neighbours of Turkish names, as a keyboard without the letters typed them, each
        // spelling larger than a page: S, Ş and the dotted and dotless I are letters of their own,
        // so the spellings are names of their own that sort next to one another.
        person("ŞAHİN", text("SELİM"), text("ŞAHİN"), true),
        person("SAHIN", text("SELİM"), text("SAHIN"), true),
        person("ŞAHIN", text("SELİM"), text("ŞAHIN"), true),
        person("ÇELİK", text("CAN"), text("ÇELİK"), true),
        person("CELIK", text("CAN"), text("CELIK"), true),
        person("ÖZTÜRK", text("OSMAN"), text("ÖZTÜRK"), true),
        person("OZTURK", text("OSMAN"), text("OZTURK"), true),
        // One name with its I's written every way, each spelling larger than a page: I and ı are
        // one letter's cases, İ and i another's, so some spellings are the same name in the
        // collation and others are not.
        person("IŞIK upper dotless", text("ALİ"), text("IŞIK"), true),
        person("ışık lower dotless", text("ALİ"), text("ışık"), true),
        person("İŞİK upper dotted", text("ALİ"), text("İŞİK"), true),
        person("IşİK mixed", text("ALİ"), text("IşİK"), true),
        // Invisible characters: names made only of them (the office holds such a name empty) in ties
        // larger than a page, and names that carry them after or inside the letters.
        person("first name only a non-breaking space", text("\u00A0"), kNull, true),
        person("empty first name, surname only a zero-width space", text(""), text("\u200B"), true),
        person("first name only a tab, empty surname", text("\t"), text(""), true),
        person("blanks and a non-breaking space", text(" \u00A0 "), text("YILMAZ")),
        person("zero-width space and blanks, no surname", text("\u200B  "), kNull),
        person("trailing non-breaking space", text("ALİ\u00A0"), text("YILMAZ")),
        person("trailing tab", text("ALİ\t"), text("YILMAZ")),
        person("zero-width space inside", text("AL\u200Bİ"), text("YILMAZ")),
        person("non-breaking space inside", text("ALİ\u00A0RIZA"), text("YILMAZ")),
        person("surname with trailing blanks and a zero-width space", text("ALİ"), text("YILMAZ \u200B ")),
        // A mark the collation ignores as it does the zero-width space, though it is no format
        // character: alone (a name of ignored characters) and inside the letters.
        person("first name only a grapheme joiner", text("\u034F"), kNull, true),
        person("grapheme joiner inside", text("AL\u034Fİ"), text("YILMAZ")),
        // Not persons: the firm and the public body carry KURUM, one with names left over.
        {QStringLiteral("firm"), QStringLiteral("T"), kNull, kNull, text("ÖRNEK A.Ş."), false},
        {QStringLiteral("firm with empty names"), QStringLiteral("T"), text(""), text(""), text("ŞİRKET LTD."), false},
        {QStringLiteral("public body without a name"), QStringLiteral("K"), kNull, kNull, text(""), false},
    };
    return shapes;
}

QList<double> halfKurusAmounts()
{
    return {0.005, 0.015, 1.005, 2.675, 10.125, 99.995, 1234.565, 0.01, 100.0};
}

QList<Money> figureLimitValues()
{
    return {Money(), Money::fromUnits(1), kLargestFigure - Money::fromUnits(1), kLargestFigure};
}

QList<QDate> edgeDates(int year)
{
    QList<QDate> dates{QDate(year, 3, 1).addDays(-1)};
    const int leap = QDate::isLeapYear(year) ? year : year + (4 - year % 4) % 4;
    if (leap != year) dates << QDate(leap, 2, 29);
    for (const auto& [month, day] : {std::pair{1, 1}, {4, 23}, {5, 1}, {5, 19}, {7, 15}, {8, 30}, {10, 29}})
        dates << QDate(year, month, day);
    return dates;
}

ShapedCounts addShapedRegistry(db::Connection& c, const ShapedRegistry& shape)
{
    std::mt19937 draw(static_cast<unsigned>(shape.seed));
    const QList<NameShape>& shapes = nameShapes();
    // Which shape each person has: the large ones first, `tiePersons` each, then the rest in turn.
    // Every shape is written: the large ones whole and each other one at least once, however few
    // persons were asked for.
    std::vector<int> shapeOf;
    for (int s = 0; s < shapes.size(); ++s)
        if (shapes[s].large)
            for (int k = 0; k < shape.tiePersons; ++k) shapeOf.push_back(s);
    for (int s = 0; int(shapeOf.size()) < shape.persons || s < shapes.size(); ++s) shapeOf.push_back(s % shapes.size());
    // Registry and taxpayer numbers in no order of the names.
    std::vector<qint64> registryNo(shapeOf.size());
    std::iota(registryNo.begin(), registryNo.end(), shape.firstTEKSICNO);
    std::shuffle(registryNo.begin(), registryNo.end(), draw);

    ShapedCounts counts;
    db::Transaction unit(c);
    auto addPerson = c.prepare(QStringLiteral(
        "INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM, BABA) VALUES (:S, :T, :A, :SA, :K, :B)"));
    auto addTaxpayer =
        c.prepare(QStringLiteral("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, :D)"));
    auto addVoucher = c.prepare(QStringLiteral(
        "INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO, "
        "TAKFISNO, YFISNO) VALUES ('2', :F, :S, :M, :D, 'T', 'MEMUR', 'ŞEKİL', :T, '2', 1, :I, 0, 0)"));
    auto addLine = c.prepare(QStringLiteral(
        "INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
        "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, :M, :H, :Y, "
        ":YIL, :D, :V, :T, :K, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)"));

    for (size_t i = 0; i < shapeOf.size(); ++i) {
        const NameShape& n = shapes[shapeOf[i]];
        addPerson.bind({{"S", registryNo[i]}, {"T", n.TUR}, {"A", n.ADI}, {"SA", n.SOYADI}, {"K", n.KURUM},
                        {"B", i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("VELİ"))}});
        addPerson.exec();
        ++counts.persons;
    }
    // Taxpayers: a person's first number near the person's place, a second one far after all.
    struct Taxpayer {
        qint64 MUKNO;
        qint64 TEKSICNO;
    };
    std::vector<Taxpayer> taxpayers;
    std::vector<size_t> order(shapeOf.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), draw);
    qint64 MUKNO = shape.firstMUKNO;
    for (size_t i : order) {
        if (i % 20 == 19) continue;
        taxpayers.push_back({MUKNO++, registryNo[i]});
    }
    const size_t firsts = taxpayers.size();
    for (size_t k = 0; k < firsts; k += 10) taxpayers.push_back({MUKNO++ + 1000, taxpayers[k].TEKSICNO});
    for (const Taxpayer& t : taxpayers) {
        addTaxpayer.bind({{"M", t.MUKNO}, {"S", t.TEKSICNO}, {"D", t.MUKNO % 9 == 0 ? QStringLiteral("E") : QStringLiteral("N")}});
        addTaxpayer.exec();
        ++counts.taxpayers;
    }

    const QList<QDate> edges = edgeDates(2024);
    const QList<double> amounts = halfKurusAmounts();
    const QVariant dispatch[] = {0, QVariant(), 5, 0, 7};
    qint64 THKFISNO = shape.firstTHKFISNO;
    qint64 HARNO = 1;
    const auto voucher = [&](qint64 M, qint64 S, int n) {
        const QDate date = n % 3 == 0 ? edges[n % edges.size()] : QDate(2024, 1 + n % 12, 1 + n % 28);
        const int lines = 1 + n % 2;
        double total = 0;
        for (int l = 0; l < lines; ++l) {
            const double TUTAR = amounts[(n + l) % amounts.size()] + (n % 50);
            const double KDV = l == 1 ? amounts[n % amounts.size()] : 0;
            addLine.bind({{"F", THKFISNO}, {"S", S}, {"M", M}, {"H", HARNO++}, {"Y", l == 0 ? QStringLiteral("01") : QStringLiteral("05")},
                          {"YIL", n % 5 == 0 ? QStringLiteral("2023") : QStringLiteral("2024")}, {"D", 1 + n % 2}, {"V", QDate(2024, 5, 31)},
                          {"T", TUTAR}, {"K", KDV}});
            addLine.exec();
            total += TUTAR + KDV;
            ++counts.lines;
        }
        addVoucher.bind({{"F", THKFISNO}, {"S", S}, {"M", M}, {"D", date}, {"T", total}, {"I", dispatch[n % 5]}});
        addVoucher.exec();
        ++counts.vouchers;
        // Voucher numbers with gaps, some wide.
        THKFISNO += n % 11 == 0 ? 500 : 1 + n % 3;
    };
    int n = 0;
    for (const Taxpayer& t : taxpayers) {
        const int vouchers = 1 + int(t.MUKNO % 3);
        for (int k = 0; k < vouchers; ++k, ++n) {
            // As after a move: a voucher under another registry number than its taxpayer's.
            const qint64 S = n % 7 == 6 ? registryNo[size_t(n) % registryNo.size()] : t.TEKSICNO;
            voucher(t.MUKNO, S, n);
        }
    }
    // A voucher of a taxpayer nobody has.
    voucher(MUKNO + 5000, shape.firstTEKSICNO, n);

    const qint64 lastPerson = shape.firstTEKSICNO + qint64(shapeOf.size());
    c.exec(QStringLiteral("SET GENERATOR GEN_TEKSICNO TO %1").arg(lastPerson));
    c.exec(QStringLiteral("SET GENERATOR GEN_MUKNO TO %1").arg(MUKNO + 1000));
    unit.commit();
    return counts;
}

int reshapeNames(db::Connection& c, int every)
{
    const QList<NameShape>& shapes = nameShapes();
    int renamed = 0;
    db::Transaction unit(c);
    for (int r = 0; r < shapes.size() && r < every; ++r) {
        const NameShape& n = shapes[r];
        renamed += c.exec(QStringLiteral("UPDATE SICIL SET TUR=:T, ADI=:A, SOYADI=:S, KURUM=:K WHERE MOD(TEKSICNO, :E)=:R"),
                          {{"T", n.TUR}, {"A", n.ADI}, {"S", n.SOYADI}, {"K", n.KURUM}, {"E", every}, {"R", r}});
    }
    unit.commit();
    return renamed;
}

namespace {

// A column of a table as a generated row fills it.
struct TableColumn {
    QString name;
    int type = 0;          // RDB$FIELD_TYPE
    bool required = false; // NOT NULL
};

// Rows under a taxpayer number in any table, whatever its columns: the number in the column asked
// for, the revenue type asked for where the table keeps one, the retired number's value in every
// registry-number column the catalogue knows (numbers meeting), 0 in its other taxpayer-number
// columns, and a value of a counter or a plain value in every other column that takes no NULL.
class NumberRows {
public:
    explicit NumberRows(db::Connection& c) : c_(c) {}

    // False when the database has no such table.
    bool add(const QString& table, const QString& column, qint64 MUKNO, const QString& TUR = kOwnRevenueType)
    {
        const QList<TableColumn>& columns = columnsOf(table);
        if (columns.isEmpty()) return false;
        ++key_;
        QStringList names, holders;
        db::Params params;
        for (const TableColumn& tc : columns) {
            QVariant value;
            const registry::NumberColumn* number = registry::numberColumn(table, tc.name);
            if (tc.name == column) value = MUKNO;
            else if (tc.name == QLatin1String("TUR")) value = TUR;
            else if (number) value = number->kind == registry::NumberKind::Registry ? MUKNO : 0;
            else if (!tc.required) continue;
            else if (tc.type == 7) value = key_ % 30000;
            else if (tc.type == 8 || tc.type == 16) value = key_;
            else if (tc.type == 10 || tc.type == 27) value = 1.0;
            else if (tc.type == 12) value = QDate(2020, 1, 1);
            else if (tc.type == 13) value = QTime(10, 0);
            else if (tc.type == 35) value = QDateTime(QDate(2020, 1, 1), QTime(10, 0));
            else value = QStringLiteral("1");
            names << tc.name;
            holders << ":V" + QString::number(params.size());
            params.append({"V" + QString::number(params.size()), value});
        }
        c_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), holders.join(',')),
                params);
        return true;
    }

private:
    const QList<TableColumn>& columnsOf(const QString& table)
    {
        auto it = columns_.find(table);
        if (it != columns_.end()) return *it;
        QList<TableColumn> list;
        auto q = c_.prepare(QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, IIF(COALESCE(RF.RDB$NULL_FLAG, 0)=1 OR "
            "COALESCE(F.RDB$NULL_FLAG, 0)=1, 1, 0) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
            "F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME=:T AND F.RDB$COMPUTED_BLR IS NULL "
            "ORDER BY RF.RDB$FIELD_POSITION"));
        q.bind("T", table).exec();
        while (q.next()) list.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt() == 1});
        return *columns_.insert(table, list);
    }

    db::Connection& c_;
    QHash<QString, QList<TableColumn>> columns_;
    qint64 key_ = 700000;
};

} // namespace

RetiredCounts retireTaxpayerNumbers(db::Connection& c)
{
    QList<const registry::NumberColumn*> history, other;
    for (const registry::NumberColumn& column : registry::numberColumns()) {
        if (column.kind != registry::NumberKind::Taxpayer || column.table == QLatin1String("MUKELLEF")) continue;
        (column.history != registry::HistoryKind::None ? history : other) << &column;
    }
    if (history.isEmpty()) throw std::runtime_error("the number catalogue names no history column");

    RetiredCounts counts;
    db::Transaction unit(c);
    const qint64 lowest = c.scalar(QStringLiteral("SELECT MIN(MUKNO) FROM MUKELLEF WHERE MUKNO>0")).toLongLong();
    const qint64 highest = c.scalar(QStringLiteral("SELECT MAX(MUKNO) FROM MUKELLEF")).toLongLong();
    // The walk stays inside the first unbroken run of taxpayer numbers.
    const qint64 top = c.scalar(QStringLiteral("SELECT MIN(M.MUKNO) FROM MUKELLEF M WHERE M.MUKNO>0 AND NOT EXISTS "
                                               "(SELECT 1 FROM MUKELLEF N WHERE N.MUKNO=M.MUKNO+1)"))
                           .toLongLong();
    qint64 next = lowest;
    // Retires `k` numbers from the walk's place and leaves three taxpayers after them.
    const auto retire = [&](qint64 k) {
        if (next + k + 3 > top) throw std::runtime_error("the registry is too small for the retired shapes");
        const qint64 first = next;
        counts.retired += int(c.exec(QStringLiteral("DELETE FROM MUKELLEF WHERE MUKNO BETWEEN :A AND :B"),
                                     {{"A", first}, {"B", first + k - 1}}));
        next += k + 3;
        return first;
    };
    // The rows are written once every number is retired and its own rows (its vouchers) are gone.
    struct Planned {
        const registry::NumberColumn* column;
        qint64 MUKNO;
        QString TUR;
    };
    QList<Planned> planned;
    const auto carry = [&](const registry::NumberColumn* column, qint64 MUKNO) {
        planned.append({column, MUKNO, kOwnRevenueType});
    };

    // The numbers below the first taxpayer: the second and the last of them carry history.
    {
        const qint64 n = retire(4);
        carry(history[0], n + 1);
        carry(history[history.size() - 1], n + 3);
    }
    for (qsizetype i = 0; i < history.size(); ++i) {
        const registry::NumberColumn* column = history[i];
        carry(column, retire(1));
        retire(1);
        carry(column, retire(3) + 1);
        const qint64 run = retire(5);
        carry(column, run);
        carry(history[(i + 1) % history.size()], run + 4);
        // Another program's row: no history of ours.
        if (column->typed) planned.append({column, retire(1), QStringLiteral("1")});
    }
    // Only the columns that are no history have rows under it.
    {
        const qint64 n = retire(1);
        for (const registry::NumberColumn* column : std::as_const(other)) planned.append({column, n, kOwnRevenueType});
    }
    {
        const qint64 run = retire(150);
        for (qint64 k = 0; k < 150; k += 3) carry(history[(k / 3) % history.size()], run + k);
    }
    {
        const qint64 run = retire(260);
        for (qint64 k = 0; k < 260; ++k) carry(history[k % history.size()], run + k);
    }
    // Rows above the highest taxpayer number and under 0 count for no gap.
    carry(history[0], highest + 10);
    carry(history[0], 0);

    for (const registry::NumberColumn* column : std::as_const(history))
        c.exec(QStringLiteral("DELETE FROM %1 H WHERE %2NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.MUKNO=H.%3)")
                   .arg(column->table,
                        column->typed ? QStringLiteral("H.TUR='" ZERPA_OWN_TUR_CODE "' AND ") : QString(),
                        column->column));
    std::set<qint64> carried;
    std::set<const registry::NumberColumn*> filled;
    NumberRows rows(c);
    for (const Planned& p : std::as_const(planned)) {
        if (!rows.add(p.column->table, p.column->column, p.MUKNO, p.TUR)) continue;
        if (p.column->history != registry::HistoryKind::None && p.TUR == kOwnRevenueType && p.MUKNO >= lowest &&
            p.MUKNO < highest) {
            carried.insert(p.MUKNO);
            filled.insert(p.column);
        }
    }
    unit.commit();
    counts.carryingHistory = int(carried.size());
    counts.historyColumns = int(filled.size());
    return counts;
}

int addDaysCollections(db::Connection& c, const QDate& day, qint64 firstTHSFISNO)
{
    db::Transaction unit(c);
    auto q = c.prepare(QStringLiteral("SELECT MUKNO, TEKSICNO FROM MUKELLEF ORDER BY MUKNO"));
    q.exec();
    auto add = c.prepare(QStringLiteral(
        "INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, THSTUR, VEZ) VALUES "
        "(" ZERPA_OWN_TUR ", :F, :S, :M, :D, :O, :T, :K, 'N', '')"));
    const QList<double> halves = halfKurusAmounts();
    constexpr qint64 kSpread = 100003;   // a prime: n * 7919 mod it runs through every number once
    qint64 n = 0;
    int written = 0;
    while (q.next()) {
        ++n;
        const QVariant receipt = n % 6 == 0 ? QVariant() : QVariant(n % 7 == 0 ? qint64(40000) : 40000 + n);
        const double amount = n % 11 == 0 ? halves[int(n / 11) % halves.size()] : 10.0 + double(n % 13);
        add.bind({{"F", firstTHSFISNO + (n * 7919) % kSpread}, {"S", q.value(1)}, {"M", q.value(0)}, {"D", day},
                  {"O", QStringLiteral("N")}, {"T", amount}, {"K", receipt}});
        add.exec();
        ++written;
        if (n % 3 != 0) continue;
        add.bind({{"F", firstTHSFISNO + kSpread + n}, {"S", q.value(1)}, {"M", q.value(0)}, {"D", day.addDays(1)},
                  {"O", QStringLiteral("K")}, {"T", 7.5}, {"K", QVariant(50000 + n)}});
        add.exec();
        ++written;
    }
    unit.commit();
    return written;
}

void setEveryGenerator(db::Connection& c, qint64 next)
{
    QStringList names;
    auto q = c.prepare(QStringLiteral(
        "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"));
    q.exec();
    while (q.next()) names << q.value(0).toString();
    for (const QString& name : names) {
        db::Transaction unit(c);
        c.exec(QStringLiteral("ALTER SEQUENCE \"%1\" RESTART WITH %2").arg(name).arg(next - 1));
        unit.commit();
    }
}

void takeIndexStatistics(db::Connection& c)
{
    QStringList names;
    auto q = c.prepare(QStringLiteral(
        "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"));
    q.exec();
    while (q.next()) names << q.value(0).toString();
    for (const QString& name : names) {
        db::Transaction unit(c);
        c.exec(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(name));
        unit.commit();
    }
}

} // namespace city
