/*
 * Pins the exact SQL text that Dialect builds for Firebird, Oracle and SQL Server by comparing
 * strings, with no connection opened. One table of expected texts drives the same inputs through a
 * Dialect of each type; the other tests cover row limits, index hints, the generator name check
 * and the database type codes. Whole strings are compared, so a change in spacing or letter case
 * fails even where the SQL means the same.
 */
#include "platform/db/dialect.h"

#include <gtest/gtest.h>

using db::DbType;
using db::Dialect;

namespace {

struct DialectCase {
    DbType type;
    const char* nextValue;
    // Firebird reads the value without advancing it by a step of 0. The other two look it up in a
    // catalogue view, where the name stands as a quoted literal and not as an identifier.
    const char* currentValue;
    const char* setGenerator;
    const char* firstRow;
    const char* year;
    const char* concat;
};

const DialectCase kCases[] = {
    {DbType::Firebird,
     "SELECT GEN_ID(GEN_THKFISNO,1) YENINO FROM RDB$DATABASE",
     "SELECT GEN_ID(GEN_THKFISNO,0) YENINO FROM RDB$DATABASE",
     "SET GENERATOR GEN_THKFISNO TO 41",
     "SELECT MUKNO FROM MUKELLEF WHERE TEKSICNO=:T ROWS 1",
     "EXTRACT(YEAR FROM TH.VTAR)",
     "M.ADI || ' ' || M.MUKNO"},
    {DbType::Oracle,
     "SELECT GEN_THKFISNO.NEXTVAL YENINO FROM DUAL",
     "SELECT LAST_NUMBER YENINO FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'GEN_THKFISNO'",
     "ALTER SEQUENCE GEN_THKFISNO RESTART WITH 41",
     "SELECT * FROM (SELECT MUKNO FROM MUKELLEF WHERE TEKSICNO=:T) WHERE ROWNUM<=1",
     "EXTRACT(YEAR FROM TH.VTAR)",
     "M.ADI || ' ' || M.MUKNO"},
    {DbType::SqlServer,
     "SELECT NEXT VALUE FOR GEN_THKFISNO YENINO",
     "SELECT current_value YENINO FROM sys.sequences WHERE NAME='GEN_THKFISNO'",
     "ALTER SEQUENCE GEN_THKFISNO RESTART WITH 41",
     "SELECT TOP 1 MUKNO FROM MUKELLEF WHERE TEKSICNO=:T",
     "YEAR(TH.VTAR)",
     "M.ADI + ' ' + CAST(M.MUKNO AS VARCHAR)"},
};

} // namespace

TEST(Dialect, FormsOfEveryDatabaseType)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const Dialect d(c.type);
        // The name goes in bare and comes out prefixed: THKFISNO becomes GEN_THKFISNO.
        EXPECT_EQ(d.nextGeneratorValueQuery("THKFISNO"), c.nextValue);
        EXPECT_EQ(d.currentGeneratorValueQuery("THKFISNO"), c.currentValue);
        EXPECT_EQ(d.setGeneratorStatement("THKFISNO", 41), c.setGenerator);
        EXPECT_EQ(d.firstRowOnly("SELECT MUKNO FROM MUKELLEF WHERE TEKSICNO=:T"), c.firstRow);
        EXPECT_EQ(d.yearOf("TH.VTAR"), c.year);
        // SQL Server's + would try to add a number to a text, so numberAsText casts there and
        // leaves the column as it is for the other two.
        EXPECT_EQ(d.concat({"M.ADI", "' '", d.numberAsText("M.MUKNO")}), c.concat);
    }
}

TEST(Dialect, FirstRowWithoutWhereAndIndexHint)
{
    // The first row of what the statement gives, in its order: a statement with an ORDER BY or
    // a subquery stays valid in every dialect.
    const struct {
        DbType type;
        const char* select;
        // Oracle numbers rows before it sorts them, so the ROWNUM limit has to stand outside the
        // whole statement. SQL Server's TOP 1 goes in after the leading keyword, which is matched
        // in lower case too.
        const char* firstRow;
    } cases[] = {
        {DbType::Oracle, "SELECT VER FROM TANIM", "SELECT * FROM (SELECT VER FROM TANIM) WHERE ROWNUM<=1"},
        {DbType::Oracle, "SELECT MUKNO FROM MUKELLEF ORDER BY MUKNO DESC",
         "SELECT * FROM (SELECT MUKNO FROM MUKELLEF ORDER BY MUKNO DESC) WHERE ROWNUM<=1"},
        {DbType::Oracle, "SELECT MUKNO FROM MUKELLEF WHERE MUKNO IN (SELECT MUKNO FROM EMLAK WHERE EMTUR='1')",
         "SELECT * FROM (SELECT MUKNO FROM MUKELLEF WHERE MUKNO IN (SELECT MUKNO FROM EMLAK WHERE EMTUR='1'))"
         " WHERE ROWNUM<=1"},
        {DbType::SqlServer, "select VER FROM TANIM", "SELECT TOP 1 VER FROM TANIM"},
        {DbType::SqlServer, "SELECT MUKNO FROM MUKELLEF ORDER BY MUKNO DESC",
         "SELECT TOP 1 MUKNO FROM MUKELLEF ORDER BY MUKNO DESC"},
        {DbType::Firebird, "SELECT MUKNO FROM MUKELLEF ORDER BY MUKNO DESC",
         "SELECT MUKNO FROM MUKELLEF ORDER BY MUKNO DESC ROWS 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Dialect(c.type).firstRowOnly(c.select), c.firstRow) << c.select;
    // The plan names the alias TH although only the index is passed in, so the hint fits only a
    // statement that uses that alias.
    EXPECT_EQ(Dialect(DbType::Firebird).indexHint("XTHKTHS7"), "PLAN (TH INDEX (XTHKTHS7))");
    EXPECT_EQ(Dialect(DbType::Oracle).indexHint("XTHKTHS7"), "");
    EXPECT_EQ(Dialect(DbType::SqlServer).indexHint("XTHKTHS7"), "");
}

TEST(Dialect, GeneratorNamesAreCheckedBeforeAnyTextIsBuilt)
{
    for (const char* good : {"GECNO", "THKFISNO", "A_1"})
        EXPECT_TRUE(db::isValidGeneratorName(good)) << good;
    // The last name ends in a line break, which a pattern anchored with $ can let through in some
    // regex engines.
    for (const char* bad : {"", "gecno", "GEC NO", "GECNO'", "GECNO;", "X)/*", "GEÇNO", "GECNO\n"}) {
        EXPECT_FALSE(db::isValidGeneratorName(bad)) << bad;
        // An identifier cannot be bound as a parameter, so the builders themselves must throw,
        // even for a caller that skipped the check.
        EXPECT_THROW(Dialect(DbType::Firebird).nextGeneratorValueQuery(bad), std::invalid_argument) << bad;
        EXPECT_THROW(Dialect(DbType::SqlServer).setGeneratorStatement(bad, 1), std::invalid_argument) << bad;
    }
}

TEST(Dialect, DatabaseTypeCodes)
{
    EXPECT_EQ(db::dbTypeFromCode("1"), DbType::Firebird);
    EXPECT_EQ(db::dbTypeFromCode("2"), DbType::Oracle);
    EXPECT_EQ(db::dbTypeFromCode("3"), DbType::SqlServer);
    EXPECT_EQ(db::dbTypeCode(DbType::SqlServer), "3");
    // "MySQL" of the settings screen has no connection in this program.
    EXPECT_THROW(db::dbTypeFromCode("4"), std::invalid_argument);
    // An unknown or empty code throws and does not fall back to a default type.
    EXPECT_THROW(db::dbTypeFromCode("5"), std::invalid_argument);
    EXPECT_THROW(db::dbTypeFromCode(""), std::invalid_argument);
}
