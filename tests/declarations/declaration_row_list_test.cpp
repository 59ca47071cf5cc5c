#include "declaration_row_fixture.h"
#include "declarations/declaration_row_list.h"

#include <gtest/gtest.h>

using namespace declarations;
using row_fixture::addVoucher;
using row_fixture::declarationRow;
using row_fixture::kNow;
using row_fixture::m;
using row_fixture::RowTown;

// The rows of a taxpayer, year and kind with the joined names; a street code that exists in
// another neighbourhood too does not double a row; an unknown code gives an empty name.
TEST(DeclarationRowList, RowsWithJoinedNames)
{
    RowTown t;
    t.c->exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 10, 2, 'KÖY ÇIKMAZI', 5)");
    DeclarationRow a = declarationRow("1", 12, 0, 2024, "10");
    DeclarationRow b = declarationRow("1", 11, 0, 2024, "10");
    b.MKOD = 7;   // no such neighbourhood
    b.CKOD = 99;
    b.SAYFA.clear();
    insertDeclaration(*t.c, a);
    insertDeclaration(*t.c, b);
    insertDeclaration(*t.c, declarationRow("1", 13, 0, 2023, "10"));   // another year
    insertDeclaration(*t.c, declarationRow("2", 14, 0, 2024, "10"));   // another kind

    const auto rows = declarationListRows(*t.c, PropertyKind::Building, 1, 2024);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].BHARNO, 11);
    EXPECT_EQ(rows[0].MAHALLE, "");
    EXPECT_EQ(rows[0].CADDE, "");
    EXPECT_EQ(rows[0].CILTSAY, "4/");
    EXPECT_EQ(rows[1].BHARNO, 12);
    EXPECT_EQ(rows[1].MAHALLE, "MERKEZ");
    EXPECT_EQ(rows[1].CADDE, "ATATÜRK CADDESİ");
    EXPECT_EQ(rows[1].CILTSAY, "4/55");
    EXPECT_EQ(rows[1].HESTUR, "G");
    EXPECT_EQ(declarationListRows(*t.c, PropertyKind::Plot, 1, 2024).size(), 1);
    EXPECT_TRUE(declarationListRows(*t.c, PropertyKind::Land, 1, 2024).isEmpty());
}

// The detail's names and the list's own building cost (land unit price in, wear allowance
// not taken off).
TEST(DeclarationRowList, DetailNamesAndCost)
{
    RowTown t;
    DeclarationRow b = declarationRow("1", 11, 0, 2024, "10");
    b.ARBIRDEG = m("100");
    b.INSMAL = m("2000");
    b.KALFARK = m("30.5");
    b.ASFARK = m("20");
    b.ASPAY = m("500");
    insertDeclaration(*t.c, b);
    DeclarationRow f = declarationRow("3", 12, 0, 2024, "10");
    insertDeclaration(*t.c, f);
    DeclarationRow g = declarationRow("3", 13, 0, 2024, "10");
    g.ACKOD = 42;   // no such land kind
    insertDeclaration(*t.c, g);

    const auto building = declarationListDetail(*t.c, 1, 11);
    ASSERT_TRUE(building);
    EXPECT_EQ(building->ITUR, "BETONARME KARKAS");
    EXPECT_EQ(listMALIYET(building->row), m("2150.5"));
    EXPECT_EQ(declarationListDetail(*t.c, 1, 12)->ACINS, "BAĞ");
    EXPECT_EQ(declarationListDetail(*t.c, 1, 13)->ACINS, "");
    EXPECT_FALSE(declarationListDetail(*t.c, 1, 99));
    EXPECT_EQ(declarationCodeWord("KISIT", "X"), "");
    EXPECT_EQ(declarationCodeWord("MUAF", "S"), "Süreli");
}

// F10: refused while the row's voucher exists (collected or not), allowed for a row never
// accrued or whose voucher is gone; the delete writes an audit record naming the row.
TEST(DeclarationRowList, GuardedDelete)
{
    RowTown t;
    insertDeclaration(*t.c, declarationRow("1", 11, 3001, 2024, "10"));
    insertDeclaration(*t.c, declarationRow("1", 12, 0, 2024, "10"));
    insertDeclaration(*t.c, declarationRow("1", 13, 3009, 2024, "10"));   // its voucher was deleted
    addVoucher(*t.c, 3001, "10");
    // A voucher of another revenue type with the same number does not guard.
    t.c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('1', 3009, 101, 1, 5)");

    EXPECT_EQ(deleteListedDeclaration(*t.c, t.settings, 1, 11, kNow), ListDeleteOutcome::Accrued);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN WHERE BHARNO=11"), 1);
    EXPECT_EQ(t.auditCount(), 0);

    EXPECT_EQ(deleteListedDeclaration(*t.c, t.settings, 1, 12, kNow), ListDeleteOutcome::Deleted);
    EXPECT_EQ(deleteListedDeclaration(*t.c, t.settings, 1, 13, kNow), ListDeleteOutcome::Deleted);
    EXPECT_EQ(deleteListedDeclaration(*t.c, t.settings, 1, 13, kNow), ListDeleteOutcome::Missing);
    EXPECT_EQ(t.count("SELECT COUNT(*) FROM BEYAN"), 1);
    EXPECT_EQ(t.auditTexts(kRowListAuditSection),
              (QStringList{"Beyan Silindi Tür:Bina Zrp.No:7012 Mük.No:1 B.No:12 Yıl:2024 Thk.Tut10,00|S|1|12",
                           "Beyan Silindi Tür:Bina Zrp.No:7013 Mük.No:1 B.No:13 Yıl:2024 Thk.Tut10,00|S|1|13"}));
}
