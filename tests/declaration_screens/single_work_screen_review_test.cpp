#include "declaration_screens/single_work_screen.h"
#include "single_work_screen_fixture.h"

#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace declaration_screens;

namespace {

const QDateTime kAt(QDate(2024, 6, 3), QTime(10, 15));

qint64 count(db::Connection& c, const QString& sql) { return c.scalar(sql).toLongLong(); }

class SingleWorkScreenReview : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        single_fixture::addTown(*conn);
        settings = form_fixture::settingsOf(*conn);
        settings.ETANIM.IZL = "E";
        settings.ETANIM.UDUR = "0";
    }
    db::Connection& c() { return *conn; }
    QStringList groups()
    {
        QStringList out;
        for (const KindYearGroup& g : readKindYearGroups(c(), 1))
            out << QStringLiteral("%1 %2 %3").arg(g.YIL).arg(g.kindText()).arg(g.THKFISNO);
        return out;
    }
    QStringList auditRows()
    {
        auto q = c().prepare("SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2 FROM IZLEM");
        q.exec();
        QStringList out;
        while (q.next())
            for (int i = 0; i < 5; ++i) out << q.value(i).toString();
        return out;
    }

    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

// A share that comes to an exact half goes to the even number, whatever floating point makes of
// the division: the screen, the panel and the extract all show these values.
TEST_F(SingleWorkScreenReview, ShareAreasAreExactFractions)
{
    struct Case {
        double area;
        qint64 numerator;
        qint64 denominator;
        QString shown;
    };
    for (const Case& k : {Case{14, 75, 100, "10"},   // 10.5
                          Case{15, 11, 22, "8"},     // 7.5
                          Case{25, 11, 22, "12"},    // 12.5
                          Case{3, 47, 94, "2"},      // 1.5
                          Case{21, 19, 38, "10"},    // 10.5
                          Case{1250.5, 1, 4, "312"}, Case{1251, 1, 2, "626"}, Case{1249, 1, 2, "624"},
                          Case{100, 2, 3, "67"}, Case{100, 1, 3, "33"}, Case{7, -1, 2, "-4"}, Case{7, 1, -2, "-4"},
                          Case{0.5, 1, 2, ""}, Case{100, 1, 0, ""}})
        EXPECT_EQ(wholeText(shareArea(k.area, k.numerator, k.denominator)), k.shown)
            << k.area << " " << k.numerator << "/" << k.denominator;

    // Through the list: the land share of building 11 and the ownership share of plot 21.
    c().exec("UPDATE ZERPA SET YUZOLC=14, BNARPAY1=75, BNARPAY2=100 WHERE EMHARNO=11");
    c().exec("UPDATE ZERPA SET YUZOLC=15, HISNIS1=11, HISNIS2=22 WHERE EMHARNO=21");
    const QList<SinglePropertyRow> rows = readSinglePropertyList(c(), 1, 2024);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(wholeText(rows[0].ARM2()), "10");
    EXPECT_EQ(rows[0].columns.value("ARM2").toLongLong(), 10);   // what the extract prints
    EXPECT_EQ(rows[2].EMHARNO, 21);
    EXPECT_EQ(wholeText(rows[2].HISSE()), "8");
    EXPECT_EQ(rows[2].columns.value("HESM2").toLongLong(), 8);
}

// A row saved without a voucher number may hold NULL; it is listed in the voucher-0 group, and
// deleting that group deletes it.
TEST_F(SingleWorkScreenReview, VoucherZeroGroupTakesRowsWithANullVoucher)
{
    form_fixture::addDeclaration(c(), "2", 21, 2022, {{"THKFISNO", 0}});
    form_fixture::addDeclaration(c(), "3", 32, 2022, {{"THKFISNO", 0}});
    c().exec("UPDATE BEYAN SET THKFISNO=NULL WHERE YIL=2022 AND EMHARNO=32");
    ASSERT_TRUE(groups().contains("2022 Arazi 0"));
    messages.answer(true);
    EXPECT_TRUE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2022, 0));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE YIL=2022"), 0);
    EXPECT_FALSE(groups().join(',').contains("2022"));
    EXPECT_EQ(auditRows(),
              (QStringList{"Toplu Beyan Yıl:2022 Thk.No:0 Mük.No:1 Ad.Soy:AHMET YILMAZ", "ABONE LST", "S", "1", "0"}));
    EXPECT_EQ(messages.texts(), QStringList{kYearDeleteQuestion});
}

// The group was deleted on another desk after the screen listed it: nothing is reported as
// deleted and no audit row claims it.
TEST_F(SingleWorkScreenReview, GroupGoneMeanwhileIsNotReportedAsDeleted)
{
    ASSERT_TRUE(groups().contains("2024 Bina 70"));
    c().exec("DELETE FROM BEYAN WHERE MUKNO=1 AND THKFISNO=70 AND YIL=2024");
    c().exec("DELETE FROM TAHAK WHERE MUKNO=1 AND THKFISNO=70");
    c().exec("DELETE FROM THKTHS WHERE MUKNO=1 AND THKFISNO=70");
    const qint64 rows = count(c(), "SELECT COUNT(*) FROM BEYAN");
    messages.answer(true);
    EXPECT_FALSE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2024, 70));
    EXPECT_EQ(messages.texts(), (QStringList{kYearDeleteQuestion, kRecordMissing}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN"), rows);
}

} // namespace
