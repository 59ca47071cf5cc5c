#include "city/data_shapes.h"

#include "common/figure_limits.h"
#include "platform/db/connection.h"

#include <QStringList>

#include <algorithm>
#include <numeric>
#include <random>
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
    std::vector<int> shapeOf;
    for (int s = 0; s < shapes.size(); ++s)
        if (shapes[s].large)
            for (int k = 0; k < shape.tiePersons && int(shapeOf.size()) < shape.persons; ++k) shapeOf.push_back(s);
    for (int s = 0; int(shapeOf.size()) < shape.persons; ++s) shapeOf.push_back(s % shapes.size());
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
