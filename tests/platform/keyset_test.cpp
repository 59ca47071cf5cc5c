// The keyset of the pages: "the rows after this row" as it writes it are exactly the rows the
// engine's sort puts after that row, over names of every shape a register holds (null and '' in
// either column, blanks only, trailing blanks, case variants of one name, dotted and dotless i,
// Turkish letters), for every row of the list as the page's last row.

#include "platform/db/connection.h"
#include "platform/db/ignored_characters.h"
#include "platform/db/keyset.h"
#include "support/test_database.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QVariant kNames[] = {QVariant(),           QString(),           QStringLiteral("  "),   QStringLiteral("ali"),
                           QStringLiteral("Ali"), QStringLiteral("ALİ"), QStringLiteral("ALİ  "), QStringLiteral("aLi"),
                           QStringLiteral("ALI"), QStringLiteral("alı"), QStringLiteral("ışık"),  QStringLiteral("IŞIK"),
                           QStringLiteral("İNCE"), QStringLiteral("ince"), QStringLiteral("çelik"), QStringLiteral("ÇELİK"),
                           QStringLiteral("ceylan"), QStringLiteral("Şahin"), QStringLiteral("şahin"), QStringLiteral("ÖZ"),
                           QStringLiteral("öz"),  QStringLiteral("Ü"),
                           // ASCII neighbours, and names of or with invisible characters.
                           QStringLiteral("SAHIN"), QStringLiteral("ŞAHIN"), QStringLiteral("CELIK"),
                           QStringLiteral("IşİK"), QStringLiteral("\u00A0"), QStringLiteral("\u200B"),
                           QStringLiteral("\t"), QStringLiteral(" \u00A0 "), QStringLiteral("ALİ\u00A0"),
                           QStringLiteral("ALİ\t"), QStringLiteral("AL\u200Bİ"), QStringLiteral("ALİ \u200B ")};

// The list's order by name: first name, surname, the row's own number.
const QList<db::OrderKey> kNameOrder = {
    {QStringLiteral("ADI"), true, true}, {QStringLiteral("SOYADI"), true, true}, {QStringLiteral("TEKSICNO")}};

QStringList read(db::Connection& c, const QString& where, const db::Params& params,
                 const QString& order = QStringLiteral("ADI, SOYADI, TEKSICNO"))
{
    auto q = c.prepare(QStringLiteral("SELECT TEKSICNO FROM SICIL") + (where.isEmpty() ? QString() : " WHERE " + where) +
                       QStringLiteral(" ORDER BY ") + order);
    q.bind(params).exec();
    QStringList numbers;
    while (q.next()) numbers << q.value(0).toString();
    return numbers;
}

class Keyset : public ::testing::Test {
protected:
    virtual QList<QVariant> names() const { return QList<QVariant>(std::begin(kNames), std::end(kNames)); }

    void SetUp() override
    {
        c_ = testing_support::openFreshDatabase();
        // Every first name with a few surnames (null, '', two cases of one), each pair by two persons.
        const int surnames[] = {0, 3, 6, 10};
        int TEKSICNO = 0;
        auto add = c_->prepare(QStringLiteral("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', :A, :S)"));
        const QList<QVariant> all = names();
        for (const QVariant& ADI : all)
            for (const int s : surnames)
                for (int twice = 0; twice < 2; ++twice) {
                    add.bind({{"T", ++TEKSICNO}, {"A", ADI}, {"S", all[s]}});
                    add.exec();
                }
        auto q = c_->prepare(QStringLiteral("SELECT TEKSICNO, ADI, SOYADI FROM SICIL ORDER BY ADI, SOYADI, TEKSICNO"));
        q.exec();
        while (q.next()) rows_.append({q.value(0), q.value(1), q.value(2)});
    }

    // For every row as the last one read: the rows after it (before it) by the keyset, against the
    // engine's own sort; returns the rows where they part.
    // The keys are two names' expressions and the registry number.
    QStringList partings(const QList<db::OrderKey>& keys)
    {
        const QString order = keys[0].expression + "," + keys[1].expression + "," + keys[2].expression;
        QList<QVariantList> rows;
        auto q = c_->prepare("SELECT TEKSICNO, " + keys[0].expression + ", " + keys[1].expression + " FROM SICIL ORDER BY " + order);
        q.exec();
        while (q.next()) rows.append({q.value(0), q.value(1), q.value(2)});
        QStringList sorted;
        for (const QVariantList& r : rows) sorted << r[0].toString();
        QStringList parted;
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantList values = {rows[i][1], rows[i][2], rows[i][0]};
            for (const db::KeyOp op : {db::KeyOp::Greater, db::KeyOp::AtMost}) {
                db::Params params;
                db::Keyset keyset(params, QStringLiteral("K"));
                const db::KeyCondition condition = keyset.row(keys, op, values);
                const QStringList expected = op == db::KeyOp::Greater ? sorted.mid(i + 1) : sorted.mid(0, i + 1);
                if (read(*c_, condition.sql(), params, order) != expected)
                    parted << QStringLiteral("%1 \"%2\" \"%3\" %4")
                                  .arg(rows[i][0].toString(), rows[i][1].toString(), rows[i][2].toString())
                                  .arg(op == db::KeyOp::Greater ? "after" : "up to");
            }
        }
        return parted;
    }

    std::unique_ptr<db::Connection> c_;
    QList<QVariantList> rows_;
};

// The register's names with more names the collation holds equal to '': other characters that
// show nothing, two of them, and one before trailing blanks.
class KeysetOfIgnoredNames : public Keyset {
protected:
    QList<QVariant> names() const override
    {
        return Keyset::names() + QList<QVariant>{QStringLiteral("\u200D"), QStringLiteral("\u00AD"),
                                                  QStringLiteral("\u200B\u200B"), QStringLiteral("\u200B  "),
                                                  QStringLiteral("\u200C")};
    }
};

// The register's names with names typed in decomposed letters (I and a combining dot, S and a
// combining cedilla), which the collation holds equal to their composed forms.
class KeysetOfDecomposedNames : public Keyset {
protected:
    QList<QVariant> names() const override
    {
        return Keyset::names() + QList<QVariant>{QStringLiteral("I\u0307NCE"), QStringLiteral("ALI\u0307"),
                                                  QStringLiteral("S\u0327AHIN"), QStringLiteral("i\u0307nce"),
                                                  QStringLiteral("\u00A0ALİ"), QStringLiteral("AL\u00ADİ")};
    }
};

// The register's names with names of other characters that show nothing: marks of direction,
// a word joiner, and a zero-width space after a blank.
class KeysetOfMoreIgnoredNames : public Keyset {
protected:
    QList<QVariant> names() const override
    {
        return Keyset::names() + QList<QVariant>{QStringLiteral("\u200E"), QStringLiteral("\u2060"),
                                                  QStringLiteral("\u200F "), QStringLiteral(" \u200B"),
                                                  QStringLiteral("\t\u200B"), QStringLiteral("\u00A0\u200B ")};
    }
};

// The register's names with a name of a lone combining grapheme joiner (a mark, not a format
// character, that the collation ignores).
class KeysetOfAGraphemeJoiner : public Keyset {
protected:
    QList<QVariant> names() const override { return Keyset::names() + QList<QVariant>{QStringLiteral("\u034F")}; }
};

// The register's names with names typed with a byte-order mark (a zero-width no-break space) at
// their start, which the driver does not read back.
class KeysetOfAByteOrderMark : public Keyset {
protected:
    QList<QVariant> names() const override
    {
        return Keyset::names() + QList<QVariant>{QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF  "),
                                                  QStringLiteral("\uFEFF\u200B"), QStringLiteral("\uFEFFALİ")};
    }
};

// One code point as a text (QString::fromUcs4 would take a byte-order mark for the mark of its
// encoding and drop it).
QString textOf(char32_t u)
{
    if (!QChar::requiresSurrogates(u)) return QString(QChar(char16_t(u)));
    return QString(QChar(QChar::highSurrogate(u))) + QChar(QChar::lowSurrogate(u));
}

// Every code point the collation ignores, read off the engine: the code points from 1 up to the
// end of the supplementary multilingual plane and the plane of tags, each compared with '' in both
// names' collations by the engine, 2,000 at a time. The blank is left out (ignored only at a
// name's end) and so is the byte-order mark's start: the test's own text is sent as it is built.
QList<char32_t> ignoredByTheEngine(db::Connection& c, const QString& collation)
{
    QList<char32_t> all;
    for (char32_t u = 1; u <= 0x1FFFF; ++u)
        if ((u < 0xD800 || u > 0xDFFF) && u != U' ') all << u;
    for (char32_t u = 0xE0000; u <= 0xE0FFF; ++u) all << u;
    QList<char32_t> ignored;
    for (qsizetype from = 0; from < all.size(); from += 2000) {
        const QList<char32_t> part = all.mid(from, 2000);
        QString text;
        for (const char32_t u : part) text += textOf(u);
        // The place of each code point the collation holds equal to '', as the count of code
        // points up to it.
        auto q = c.prepare(QStringLiteral(
            "EXECUTE BLOCK (S VARCHAR(8000) CHARACTER SET UTF8 = ?) RETURNS (P INTEGER) AS "
            "DECLARE N INTEGER; DECLARE C VARCHAR(1) CHARACTER SET UTF8; BEGIN P = 1; N = CHAR_LENGTH(S); "
            "WHILE (P <= N) DO BEGIN C = SUBSTRING(S FROM P FOR 1); "
            "IF (C COLLATE %1 = '') THEN SUSPEND; P = P + 1; END END").arg(collation));
        // Bound past Query::bind, which would take a mark at the text's start away.
        q.raw().bindValue(0, text);
        q.exec();
        while (q.next()) ignored << part[q.value(0).toInt() - 1];
    }
    return ignored;
}

// The register's names with a name of each run of code points the collation ignores (its first
// and its last), read off the engine, on a few names around them.
class KeysetOfEveryIgnoredCodePoint : public Keyset {
protected:
    QList<QVariant> names() const override
    {
        QList<QVariant> names = {QVariant(), QString(), QStringLiteral("ali"), QStringLiteral("Ali"), QStringLiteral("  ")};
        for (const char32_t u : ignored_) {
            if (collationIgnores(u - 1)) continue;
            names << textOf(u);
        }
        return names;
    }
    static bool collationIgnores(char32_t u) { return ignored_.contains(u); }
    static void SetUpTestSuite() { ignored_ = ignoredByTheEngine(*testing_support::openFreshDatabase(), "ZERPA_TR"); }
    static inline QList<char32_t> ignored_;
};

} // namespace

TEST_F(Keyset, TheRowsAfterEveryRowAreThoseTheSortPutsAfterIt)
{
    ASSERT_EQ(rows_.size(), int(std::size(kNames)) * 8);
    const QStringList parted = partings(kNameOrder);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

// Several names of ignored characters only: the rank tells '' from them, not one from another.
TEST_F(KeysetOfIgnoredNames, TheRowsAfterEveryRowAreThoseTheSortPutsAfterIt)
{
    const QStringList parted = partings(kNameOrder);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

// A name of a lone byte-order mark was read as '' while the engine sorted it apart from ''.
TEST_F(KeysetOfAByteOrderMark, TheRowsAfterEveryRowAreThoseTheSortPutsAfterIt)
{
    const QStringList parted = partings(kNameOrder);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

TEST_F(KeysetOfDecomposedNames, TheRowsAfterEveryRowAreThoseTheSortPutsAfterIt)
{
    const QStringList parted = partings(kNameOrder);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

TEST_F(KeysetOfMoreIgnoredNames, TheRowsAfterEveryRowAreThoseTheSortPutsAfterIt)
{
    const QStringList parted = partings(kNameOrder);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

// A name of a lone grapheme joiner, a mark the collation ignores, was not taken for a name of
// ignored characters.
TEST_F(KeysetOfAGraphemeJoiner, TheRowsAfterEveryRowAreThoseTheSortPutsAfterIt)
{
    const QStringList parted = partings(kNameOrder);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

TEST_F(KeysetOfEveryIgnoredCodePoint, TheRowsAfterEveryRowAreThoseTheSortPutsAfterIt)
{
    ASSERT_GT(ignored_.size(), 100);
    const QStringList parted = partings(kNameOrder);
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

// The keyset's code points the collation ignores are those the engine ignores, in both names'
// collations: a code point it ignores that the keyset takes for a letter pages as the grapheme
// joiner did, and one it takes for ignored that the engine compares orders wrongly in the tie
// with ''.
TEST(KeysetIgnoredCharacters, AreThoseTheEngineIgnores)
{
    auto c = testing_support::openFreshDatabase();
    for (const QString& collation : {QStringLiteral("ZERPA_TR"), db::kNameOrderCollation}) {
        const QList<char32_t> ignored = ignoredByTheEngine(*c, collation);
        const QSet<char32_t> engine(ignored.begin(), ignored.end());
        QStringList apart;
        for (char32_t u = 1; u <= 0xE0FFF; ++u) {
            if ((u >= 0xD800 && u <= 0xDFFF) || u == U' ' || (u > 0x1FFFF && u < 0xE0000)) continue;
            if (db::collationIgnores(u) != engine.contains(u))
                apart << QString::number(uint(u), 16) + (engine.contains(u) ? " ignored by the engine" : " compared by the engine");
        }
        EXPECT_TRUE(apart.isEmpty()) << collation.toStdString() << ": " << apart.join("; ").toStdString();
        // Every name of ignored code points only is an empty name.
        for (const char32_t u : engine) EXPECT_TRUE(db::emptyName(textOf(u))) << uint(u);
    }
}

// A missing name read as the empty one, as the day list orders its names.
TEST_F(KeysetOfIgnoredNames, AMissingNameReadAsEmptyPagesAsTheSort)
{
    const QStringList parted = partings({{QStringLiteral("COALESCE(ADI,'')"), false, true},
                                         {QStringLiteral("COALESCE(SOYADI,'')"), false, true},
                                         {QStringLiteral("TEKSICNO")}});
    EXPECT_TRUE(parted.isEmpty()) << parted.join(QStringLiteral("; ")).toStdString();
}

// Why a name is a key of its own kind: compared in the names' collation, which holds the cases of
// a name equal, the rows after a row inside a name spelled several ways are not those the sort
// puts after it.
TEST_F(Keyset, NamesComparedInTheirCollationPartFromTheSort)
{
    const QStringList parted =
        partings({{QStringLiteral("ADI"), true}, {QStringLiteral("SOYADI"), true}, {QStringLiteral("TEKSICNO")}});
    EXPECT_FALSE(parted.isEmpty());
}

// A page's bound on its first key alone, which the engine starts its index walk from, holds every
// row the exact comparison takes; an empty name's bound is written so that no index serves it.
TEST_F(Keyset, TheBoundOfANameIsImpliedByItsComparison)
{
    const db::OrderKey ADI{QStringLiteral("ADI"), true, true};
    for (const QVariant& name : kNames)
        for (const db::KeyOp op : {db::KeyOp::Greater, db::KeyOp::AtLeast, db::KeyOp::Equal, db::KeyOp::Less,
                                   db::KeyOp::AtMost}) {
            db::Params exactParams, boundParams;
            db::Keyset exact(exactParams, QStringLiteral("E")), bound(boundParams, QStringLiteral("B"));
            const QString e = exact.compare(ADI, op, name).sql(), b = bound.bound(ADI, op, name).sql();
            const QStringList taken = read(*c_, e, exactParams);
            const QStringList alsoBound = read(*c_, b.isEmpty() ? e : "(" + b + ") AND " + e, exactParams + boundParams);
            EXPECT_EQ(alsoBound, taken) << name.toString().toStdString() << " op " << int(op);
            if (db::emptyName(name)) {
                EXPECT_TRUE(b.contains(QStringLiteral("(CASE WHEN "))) << b.toStdString();
            }
        }
}

// The one rule of an empty name: nothing but blanks and characters that show nothing (the office
// reads such a name as no name); a name with a letter among them is a name.
TEST(EmptyName, BlanksAndInvisibleCharactersOnlyAreAnEmptyName)
{
    const struct {
        QVariant name;
        bool empty;
    } cases[] = {
        {QVariant(), false},                                  // missing, not empty
        {QString(), true},
        {QStringLiteral("   "), true},
        {QStringLiteral("\u00A0"), true},                     // a non-breaking space
        {QStringLiteral("\t"), true},
        {QStringLiteral("\u200B"), true},                     // a zero-width space
        {QStringLiteral(" \u200B\u00A0\t\uFEFF "), true},     // all of them, and a byte-order mark
        {QStringLiteral("\u034F"), true},                     // a grapheme joiner, which the collation ignores
        {QStringLiteral("\u0001\u0591"), true},               // a control character and a Hebrew accent, ignored too
        {QStringLiteral("\u034FA"), false},
        {QStringLiteral("ALİ"), false},
        {QStringLiteral("ALİ\u00A0"), false},
        {QStringLiteral("AL\u200BI"), false},
        {QStringLiteral("\u200B."), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::emptyName(c.name), c.empty) << c.name.toString().toUtf8().toHex().toStdString();
}
