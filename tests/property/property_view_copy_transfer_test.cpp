// The copy for the same taxpayer and the transfer to another, without their windows: serials and
// numbers of the copies, the audit records, a failure that leaves nothing behind, the move and
// the copy to another taxpayer, the marks of the batch transfer.

#include "platform/db/db_error.h"
#include "property/copy_screen.h"
#include "property/property_record.h"
#include "property/property_transfer.h"
#include "property_view_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace property;
using namespace property_view_fixture;

class CopyAndTransfer : public ViewTest {
protected:
    // Reads the generator's present value without drawing a number, so the next property created
    // gets this value plus one. The dialect supplies the query because its SQL differs between
    // databases.
    qint64 generatorNow() { return c().scalar(c().dialect().currentGeneratorValueQuery("EMHARNO")).toLongLong(); }
};

TEST(CopyCount, TypedCounts)
{
    struct Case {
        const char* text;
        std::optional<int> count;
    };
    // Blanks around the number and leading zeros are accepted, and 65535 is the largest count.
    // Anything else gives an empty result, which stays apart from a typed 0.
    const Case cases[] = {{"0", 0},          {"1", 1},        {" 12 ", 12},        {"65535", 65535},
                          {"65536", {}},     {"100000", {}},  {"", {}},            {"-1", {}},
                          {"1.5", {}},       {"abc", {}},     {"007", 7}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.text);
        EXPECT_EQ(parseCopyCount(cs.text), cs.count);
    }
}

TEST_F(CopyAndTransfer, CopiesTakeTheNextSerialsAndConsecutiveNumbers)
{
    // Plots 501 to 504 take serials 1 to 4, so the next plot serial is 5, whatever the building
    // below carries.
    for (int serial = 1; serial <= 4; ++serial) add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 500 + serial, .EMSIRNO = serial});
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 510, .EMSIRNO = 9});   // another kind's serials do not count
    c().exec("UPDATE ZERPA SET ACIK='KÖŞE PARSEL', KISIT='D' WHERE EMHARNO=503");
    const auto source = copySource(c(), 1, 503);
    ASSERT_TRUE(source);
    // One copy is made for each working row, so three equal rows give three copies.
    const QList<CopyWorkingRow> rows(3, workingRowOf(*source, true));
    // Read right before the copying, so the expected numbers hold whatever the rows added above
    // did to the generator.
    const qint64 before = generatorNow();

    const CopiesMade made = makeCopies(c(), settings(), *source, rows, "3", kNow);
    EXPECT_EQ(made.count, 3);
    EXPECT_EQ(made.first, before + 1);
    EXPECT_EQ(made.last, before + 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto copy = loadPropertyByNumber(c(), made.first + i);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->integer("MUKNO"), 1);
        EXPECT_EQ(copy->text("EMTUR"), QStringLiteral("2"));
        // The copies get 5, 6 and 7, following the taxpayer's highest plot serial and not the
        // source's own serial 3.
        EXPECT_EQ(copy->integer("EMSIRNO"), 5 + i);
        EXPECT_EQ(copy->text("KAPALI"), QStringLiteral("H"));
        EXPECT_EQ(copy->text("DUZ"), QStringLiteral("MEHMET ÖZ"));
        EXPECT_EQ(copy->text("ACIK"), QStringLiteral("KÖŞE PARSEL"));
        EXPECT_EQ(copy->text("KISIT"), QStringLiteral("D"));
        EXPECT_EQ(copy->integer("BNARPAY2"), 4);
        EXPECT_EQ(copy->date("KAYTAR"), kNow.date());
    }
    // One audit record covers the whole run and names its first and last number; with a generator
    // at 510 that is 511 and 513. The record is filed under the source's number, 503.
    const QString audit = QString("Mük.No:1 EmharNo:503 Kopya:3 İlk:%1 Son:%2|Y|1|503").arg(made.first).arg(made.last);
    EXPECT_EQ(auditRows(c(), kCopyAuditSection), QStringList{audit});
    // The source is untouched.
    EXPECT_EQ(loadPropertyByNumber(c(), 503)->integer("EMSIRNO"), 3);
}

TEST_F(CopyAndTransfer, AFailedCopyLeavesNoCopyAndNoAuditRecord)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    const auto source = copySource(c(), 1, 501);
    // The second copy's number is already taken by a property another program wrote.
    const qint64 next = generatorNow() + 2;
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = next});
    const int before = count(c(), "SELECT COUNT(*) FROM ZERPA");
    EXPECT_THROW(makeCopies(c(), settings(), *source, QList<CopyWorkingRow>(3, workingRowOf(*source, false)), "3", kNow),
                 db::DbError);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), before);
    EXPECT_TRUE(auditRows(c(), kCopyAuditSection).isEmpty());
    // The transaction must be closed after the error, or later work on this connection would still
    // run inside it.
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(CopyAndTransfer, NoWorkingRowsCopiesNothing)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    const auto source = copySource(c(), 1, 501);
    // An empty list is no error: the call returns a count of 0 and writes neither a property nor
    // an audit record.
    const CopiesMade made = makeCopies(c(), settings(), *source, {}, "0", kNow);
    EXPECT_EQ(made.count, 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);
    EXPECT_TRUE(auditRows(c(), kCopyAuditSection).isEmpty());
}

TEST_F(CopyAndTransfer, ClosedOrForeignPropertyIsNoCopySource)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501, .KAPALI = "E"});
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = 502});
    EXPECT_FALSE(copySource(c(), 1, 501));
    EXPECT_FALSE(copySource(c(), 1, 502));
    EXPECT_FALSE(copySource(c(), 1, 999));
    // The property refused above for taxpayer 1 is accepted for its owner, so that refusal was
    // about the taxpayer and not about the property.
    EXPECT_TRUE(copySource(c(), 2, 502));
}

TEST_F(CopyAndTransfer, FieldLandCopyKeepsItsKindAndTheWorkingRowsLandShare)
{
    add(c(), {.MUKNO = 1, .EMTUR = "3", .EMHARNO = 501, .ACKOD = 2});
    const auto source = copySource(c(), 1, 501);
    CopyWorkingRow working = workingRowOf(*source, true);
    // The share is changed in the working row after it was filled from the source. The copy must
    // carry 3/8 in BNARPAY1 and BNARPAY2, while ACKOD still comes from the source.
    working.OR1 = 3;
    working.OR2 = 8;
    const CopiesMade made = makeCopies(c(), settings(), *source, {working}, "1", kNow);
    const auto copy = loadPropertyByNumber(c(), made.first);
    EXPECT_EQ(copy->integer("ACKOD"), 2);
    EXPECT_EQ(copy->integer("BNARPAY1"), 3);
    EXPECT_EQ(copy->integer("BNARPAY2"), 8);
    EXPECT_EQ(copy->integer("EMSIRNO"), 2);
}

// The audit fields are left at their defaults; a test that compares the audit text sets them
// itself.
TransferRequest request(TransferMode mode, qint64 from, qint64 to)
{
    TransferRequest r;
    r.mode = mode;
    r.fromMUKNO = from;
    r.toMUKNO = to;
    r.fromName = "AHMET YILMAZ";
    r.toName = "ÇINAR LTD";
    return r;
}

TEST_F(CopyAndTransfer, MoveKeepsNumberAndSerial)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501, .EMSIRNO = 4});
    TransferRequest r = request(TransferMode::Move, 1, 2);
    // The kind and number given here end up in the audit text as "1:501", while auditPropertyNo
    // fills the record's last column.
    r.audited = {"1", 501};
    r.auditPropertyNo = 501;
    EXPECT_EQ(transferProperties(c(), settings(), r, {{"1", 501}}, kNow), 1);
    const auto moved = loadPropertyByNumber(c(), 501);
    EXPECT_EQ(moved->integer("MUKNO"), 2);
    // The serial is taken along unchanged. Drawing a new one would give 1, since the receiving
    // taxpayer has no building yet.
    EXPECT_EQ(moved->integer("EMSIRNO"), 4);
    EXPECT_EQ(moved->text("EDNED"), QStringLiteral("S"));
    EXPECT_EQ(moved->date("EDTAR"), kNow.date());
    EXPECT_EQ(moved->integer("BNARPAY2"), 4);
    // A move changes the owner in the existing row and adds none.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);
    EXPECT_EQ(auditRows(c(), kTransferAuditSection),
              QStringList{QStringLiteral(" Aktaran:1 AHMET YILMAZ Aktarılan:2 ÇINAR LTD Zerpa:1:501|Y|1|501")});
}

TEST_F(CopyAndTransfer, CopyGetsANewNumberAndStaysOpen)
{
    add(c(), {.MUKNO = 1, .EMTUR = "3", .EMHARNO = 501, .EMSIRNO = 6, .ACKOD = 2});
    // These values tell the carried columns from the renewed ones: MUAFOR must reach the copy, DUZ
    // must be replaced and the mark YZDUR dropped.
    c().exec("UPDATE ZERPA SET MUAFOR=12.5, DUZ='ESKİ', YZDUR='1' WHERE EMHARNO=501");
    const qint64 next = generatorNow() + 1;
    EXPECT_EQ(transferProperties(c(), settings(), request(TransferMode::Copy, 1, 2), {{"3", 501}}, kNow), 1);
    const auto copy = loadPropertyByNumber(c(), next);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->integer("MUKNO"), 2);
    EXPECT_EQ(copy->text("KAPALI"), QStringLiteral("H"));
    EXPECT_EQ(copy->text("DUZ"), QStringLiteral("MEHMET ÖZ"));
    // Unlike a copy for the same taxpayer, a copy to another one keeps the source's serial.
    EXPECT_EQ(copy->integer("EMSIRNO"), 6);
    EXPECT_EQ(copy->integer("ACKOD"), 2);
    EXPECT_DOUBLE_EQ(copy->floating("MUAFOR"), 12.5);
    EXPECT_EQ(copy->date("KAYTAR"), kNow.date());
    EXPECT_TRUE(copy->isNull("YZDUR"));   // copies carry no mark
    // The source stays with its taxpayer as it was.
    const auto source = loadPropertyByNumber(c(), 501);
    EXPECT_EQ(source->integer("MUKNO"), 1);
    EXPECT_EQ(source->text("DUZ"), QStringLiteral("ESKİ"));
}

TEST_F(CopyAndTransfer, NoTransferOntoTheSameTaxpayerOrWithoutTarget)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    EXPECT_EQ(transferRefusal(request(TransferMode::Copy, 1, 1)), TransferRefusal::SameTaxpayer);
    EXPECT_EQ(transferRefusal(request(TransferMode::Copy, 1, 0)), TransferRefusal::NoTarget);
    EXPECT_EQ(transferRefusal(request(TransferMode::Copy, 1, 2)), TransferRefusal::None);
    // The transfer checks the request itself, in both modes, and throws before anything is
    // written. A caller that did not ask transferRefusal first does no damage.
    for (TransferMode mode : {TransferMode::Move, TransferMode::Copy})
        EXPECT_THROW(transferProperties(c(), settings(), request(mode, 1, 1), {{"1", 501}}, kNow), std::invalid_argument);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 1);
    EXPECT_TRUE(auditRows(c(), kTransferAuditSection).isEmpty());
}

TEST_F(CopyAndTransfer, AFailureUndoesTheWholeTransfer)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 502});
    // The second property was moved away by another desk meanwhile.
    for (TransferMode mode : {TransferMode::Move, TransferMode::Copy}) {
        SCOPED_TRACE(int(mode));
        // Property 501 is handled first and succeeds, then 999 is not found and the whole transfer
        // is undone. The count for taxpayer 2 would show a move left standing, and a copy left
        // standing would raise the total as well.
        EXPECT_THROW(transferProperties(c(), settings(), request(mode, 1, 2), {{"1", 501}, {"2", 999}}, kNow),
                     db::DbError);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=2"), 0);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 2);
        EXPECT_TRUE(auditRows(c(), kTransferAuditSection).isEmpty());
    }
}

TEST_F(CopyAndTransfer, BatchTransferTakesOnlyOpenMarkedProperties)
{
    add(c(), {.MUKNO = 1, .EMTUR = "1", .EMHARNO = 501});
    add(c(), {.MUKNO = 1, .EMTUR = "2", .EMHARNO = 502});
    add(c(), {.MUKNO = 1, .EMTUR = "3", .EMHARNO = 503, .KAPALI = "E"});
    add(c(), {.MUKNO = 2, .EMTUR = "1", .EMHARNO = 601});
    markAll(c(), 1, true);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE YZDUR='1'"), 3);   // the closed one too
    // Now 501 and 503 carry the mark, but 503 is closed, so 501 is the one property left to
    // transfer. The transfer list leaves out closed properties and shows 501 and 502 whether
    // marked or not.
    markOne(c(), 1, 502, false);
    const QList<TransferItem> marked = markedProperties(c(), 1);
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked[0].EMHARNO, 501);
    EXPECT_EQ(transferList(c(), 1).size(), 2);

    TransferRequest r = request(TransferMode::Move, 1, 2);
    // The audited property is the caller's choice and need not be among those transferred: 502 is
    // named here although it stays where it is.
    r.audited = {"2", 502};
    EXPECT_EQ(transferMarkedProperties(c(), settings(), r, kNow), 1);
    EXPECT_EQ(loadPropertyByNumber(c(), 501)->integer("MUKNO"), 2);
    EXPECT_EQ(loadPropertyByNumber(c(), 501)->text("YZDUR"), QStringLiteral("1"));   // the mark goes along
    EXPECT_EQ(loadPropertyByNumber(c(), 502)->integer("MUKNO"), 1);
    EXPECT_EQ(loadPropertyByNumber(c(), 503)->integer("MUKNO"), 1);   // closed: never transferred
    // The other taxpayer's marks were not touched.
    EXPECT_TRUE(loadPropertyByNumber(c(), 601)->isNull("YZDUR"));

    // Nothing marked: nothing moves, the record is still written.
    markAll(c(), 1, false);
    EXPECT_EQ(transferMarkedProperties(c(), settings(), r, kNow), 0);
    // One record for each of the two calls, the empty one included. A copy run without working
    // rows, by contrast, writes none.
    EXPECT_EQ(auditRows(c(), kTransferAuditSection).size(), 2);
}

TEST_F(CopyAndTransfer, Panels)
{
    // The panel is put together from the taxpayer's reference row; an unknown taxpayer gives an
    // empty result and not a blank panel.
    const auto p = readTransferPanel(c(), 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ADSOY, QStringLiteral("AHMET YILMAZ"));
    EXPECT_EQ(p->TEKSICNO, 101);
    EXPECT_EQ(p->EMAH, QStringLiteral("CUMHURİYET MAH."));
    EXPECT_EQ(p->TCKNO, QStringLiteral("12345678901"));
    EXPECT_FALSE(readTransferPanel(c(), 77));
}

} // namespace
