// Every list that reads in pages gives the rows, the order and the total of the one statement it
// stands for, on a registry of every name shape (city/data_shapes.h) large enough that the
// optimizer takes the indexes, with their statistics taken: ties of one name larger than a page,
// NULL and '' in either name column, trailing blanks, case variants, Turkish letters, numbers of
// every kind starting at 1.

#include "city/data_shapes.h"
#include "city/picked_lines.h"

#include <QThread>

#include "accruals/accrual_layouts.h"
#include "accruals/accrual_lists.h"
#include "accruals/tfrmthklst.h"
#include "accruals/tfrmthklst1.h"
#include "accruals/voucher_deletion.h"
#include "collections/collection_check.h"
#include "collections/collection_deletion.h"
#include "collections/collection_codes.h"
#include "collections/collection_list_views.h"
#include "collections/collection_voucher.h"
#include "collections/collection_save.h"
#include "collections/tfrmthslst.h"
#include "collections/tfrmthslst1.h"
#include "debts/holder_list_panels.h"
#include "debts/remaining_debts.h"
#include "debts/service_letters.h"
#include "declaration_screens/declaration_list_filters.h"
#include "declaration_screens/tfrmbeylist.h"
#include "definitions/streets.h"
#include "office/audit_log.h"
#include "office/schema.h"
#include "property/property_list_filters.h"
#include "property/property_list_model.h"
#include "property/property_list_fixture.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_share.h"
#include "property/listed_rows_model.h"
#include "property/tfrmpafara.h"
#include "property/tfrmsatlst.h"
#include "property/tfrmzrplist.h"
#include "common/codes.h"
#include "platform/progress/progress_window.h"
#include "registry/number_columns.h"
#include "registry/person.h"
#include "registry/pick.h"
#include "registry/renumbering.h"
#include "registry/search.h"
#include "registry/search_result_model.h"
#include "registry/tfrmmukara1.h"
#include "registry/taxpayer.h"
#include "registry/taxpayer_list_model.h"
#include "registry/taxpayer_list_screen.h"
#include "registry/tfrmmuklst1.h"
#include "rescheduling/instalment_list.h"
#include "rescheduling/instalment_save.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_lists.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/tfrmtaklst.h"
#include "rescheduling/tfrmyaplst.h"
#include "registry/taxpayer_lists.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "platform/db/held_snapshot.h"
#include "support/qt_app.h"
#include "support/statement_plan.h"
#include "support/test_database.h"
#include "support/attachments.h"
#include "support/two_desks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTableWidget>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace accruals;

namespace {

// A database file built once for a suite of cases: building it takes a few seconds.
template <typename Suite>
class OnOneFile : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        delete file_;
        file_ = nullptr;
    }
    static inline QString* file_ = nullptr;
};

// Persons of every name shape, with the taxpayer and registry numbers from 1001 and ties of
// `tiePersons` to one name, and their vouchers.
void addShapedPersons(db::Connection& c, int persons, int tiePersons)
{
    city::ShapedRegistry shape;
    shape.firstTEKSICNO = 1001;
    shape.firstMUKNO = 1001;
    shape.persons = persons;
    shape.tiePersons = tiePersons;
    city::addShapedRegistry(c, shape);
}

// The same over the property register's reference rows: the owners' taxpayer numbers in order,
// each with its registry number.
QList<std::pair<qint64, qint64>> addShapedOwners(db::Connection& c, int persons, int tiePersons)
{
    property_list_fixture::addReferenceRows(c);
    addShapedPersons(c, persons, tiePersons);
    QList<std::pair<qint64, qint64>> owners;
    auto q = c.prepare(QStringLiteral("SELECT MUKNO, TEKSICNO FROM MUKELLEF WHERE MUKNO>=1001 ORDER BY MUKNO"));
    q.exec();
    while (q.next()) owners.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return owners;
}

// One registry for every case of the program: building it takes a few seconds.
class ListPages : public OnOneFile<ListPages> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::setEveryGenerator(*c);
        counts_ = city::addShapedRegistry(*c, {});
        city::takeIndexStatistics(*c);
    }
    void SetUp() override { c_ = testing_support::openDatabase(*file_); }
    db::Connection& c() { return *c_; }

    static inline city::ShapedCounts counts_;
    std::unique_ptr<db::Connection> c_;
};

QString taxpayerRow(const TaxpayerAccrualRow& r)
{
    return QStringList{QString::number(r.TEKSICNO), QString::number(r.MUKNO), r.TUR, r.DURKOD, r.ADSOY, r.BABA,
                       r.KURUM, r.IRSNO.isNull() ? QStringLiteral("-") : r.IRSNO.toString(), r.TOPTHK.toDisplay()}
        .join('|');
}

QString voucherRow(const VoucherAccrualRow& r)
{
    return QStringList{QString::number(r.TEKSICNO), QString::number(r.MUKNO), r.TUR, r.ADSOY, r.KURUM,
                       QString::number(r.THKFISNO), r.TARIH.toString(Qt::ISODate), r.ACIK, r.DURKOD,
                       r.TOPTHK.toDisplay()}
        .join('|');
}

struct Read {
    QStringList rows;
    Money total;   // of the rows as read
};

Read taxpayers(db::Connection& c, const TaxpayerListFilter& f, TaxpayerSort sort, const ListReading& reading)
{
    Read read;
    forEachTaxpayerRow(
        c, f, sort,
        [&read](const TaxpayerAccrualRow& r) {
            read.rows << taxpayerRow(r);
            read.total = read.total + r.TOPTHK;
            return true;
        },
        reading);
    return read;
}

Read vouchers(db::Connection& c, const VoucherListFilter& f, VoucherSort sort, const ListReading& reading)
{
    Read read;
    forEachVoucherRow(
        c, f, sort,
        [&read](const VoucherAccrualRow& r) {
            read.rows << voucherRow(r);
            read.total = read.total + r.TOPTHK;
            return true;
        },
        reading);
    return read;
}

// The first row where two reads part, for a readable failure.
std::string firstDifference(const QStringList& paged, const QStringList& whole)
{
    for (int i = 0; i < std::min(paged.size(), whole.size()); ++i)
        if (paged[i] != whole[i])
            return QString("row %1: paged \"%2\", the one statement \"%3\"").arg(i).arg(paged[i], whole[i]).toStdString();
    return QString("paged %1 rows, the one statement %2").arg(paged.size()).arg(whole.size()).toStdString();
}

const struct {
    const char* name;
    ListReading reading;
} kReadings[] = {
    {"as the windows read", {}},
    {"pages of 50 persons to the end", {true, 1000000, 1000000, 50}},
    {"pages of 7 persons, the rest after a screen", {true, 200, 1000000, 7}},
};

} // namespace

// The registry the comparisons read holds what its generator promises; a shape lost would leave
// them comparing nothing.
TEST_F(ListPages, TheGeneratedRegistryHoldsEveryShape)
{
    const city::ShapedRegistry shape;
    for (const city::NameShape& n : city::nameShapes()) {
        SCOPED_TRACE(n.label.toStdString());
        // Byte for byte: the collation would hold the case variants and the blanks equal.
        const QString exactly = QStringLiteral(
            "SELECT COUNT(*) FROM SICIL WHERE TUR=:T AND CAST(ADI AS VARCHAR(100) CHARACTER SET OCTETS) IS NOT "
            "DISTINCT FROM CAST(CAST(:A AS VARCHAR(25) CHARACTER SET UTF8) AS VARCHAR(100) CHARACTER SET OCTETS) AND "
            "CAST(SOYADI AS VARCHAR(100) CHARACTER SET OCTETS) IS NOT DISTINCT FROM CAST(CAST(:S AS VARCHAR(25) "
            "CHARACTER SET UTF8) AS VARCHAR(100) CHARACTER SET OCTETS)");
        const int persons = c().scalar(exactly, {{"T", n.TUR}, {"A", n.ADI}, {"S", n.SOYADI}}).toInt();
        if (n.large) {
            EXPECT_GE(persons, shape.tiePersons);
            EXPECT_GT(persons, ListReading{}.namesPerPage);
        } else {
            EXPECT_GE(persons, 1);
        }
    }
    // Numbers of every kind from 1, so a join on the wrong number still finds a row.
    for (const char* sql : {"SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=1", "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=1",
                            "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=1", "SELECT COUNT(*) FROM THKTHS WHERE HARNO=1"})
        EXPECT_EQ(c().scalar(QString::fromLatin1(sql)).toInt(), 1) << sql;
    // Vouchers on the last day of February of a leap year and on a holiday; a line at half a kuruş.
    for (const QDate& day : {QDate(2024, 2, 29), QDate(2024, 10, 29), QDate(2024, 4, 23)})
        EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM TAHAK WHERE TARIH=:D"), {{"D", day}}).toInt(), 0)
            << day.toString(Qt::ISODate).toStdString();
    EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM THKTHS WHERE TUTAR=2.675 OR TUTAR=0.005")).toInt(), 0);
    // Every other generator stands where the generator put it: its next number is 1.
    auto q = c().prepare(QStringLiteral(
        "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"));
    q.exec();
    int generators = 0;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (name == QLatin1String("GEN_TEKSICNO") || name == QLatin1String("GEN_MUKNO")) continue;
        ++generators;
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE").arg(name)).toLongLong(), 0)
            << name.toStdString();
    }
    EXPECT_GT(generators, 3);
}

TEST_F(ListPages, TheAccrualListsInEveryOrderGiveTheOneStatementsRowsOrderAndTotal)
{
    ASSERT_GT(counts_.persons, 2000);
    const ListReading once{false};
    const QList<TaxpayerListFilter> taxpayerFilters = {{}, {0, 0, 2024}, {2, 0, 0, TransferChoice::No}};
    const QList<VoucherListFilter> voucherFilters = {{}, {1, 2024}};
    for (const TaxpayerSort sort : {TaxpayerSort::TaxpayerNo, TaxpayerSort::RegistryNo, TaxpayerSort::Name})
        for (const TaxpayerListFilter& f : taxpayerFilters) {
            SCOPED_TRACE(QString("by taxpayer, sort %1, month %2, year %3, transfer %4")
                             .arg(int(sort)).arg(f.month).arg(f.year).arg(int(f.transfer)).toStdString());
            const Read whole = taxpayers(c(), f, sort, once);
            EXPECT_GT(whole.rows.size(), 100);
            EXPECT_EQ(taxpayerListTotal(c(), f).toDisplay(), whole.total.toDisplay());
            for (const auto& r : kReadings) {
                SCOPED_TRACE(r.name);
                const Read paged = taxpayers(c(), f, sort, r.reading);
                EXPECT_TRUE(paged.rows == whole.rows) << firstDifference(paged.rows, whole.rows);
                EXPECT_EQ(paged.total.toDisplay(), whole.total.toDisplay());
            }
        }
    for (const VoucherSort sort :
         {VoucherSort::TaxpayerNo, VoucherSort::Name, VoucherSort::RegistryNo, VoucherSort::VoucherNo})
        for (const VoucherListFilter& f : voucherFilters) {
            SCOPED_TRACE(QString("by voucher, sort %1, period %2, year %3").arg(int(sort)).arg(f.DON).arg(f.year)
                             .toStdString());
            const Read whole = vouchers(c(), f, sort, once);
            EXPECT_GT(whole.rows.size(), 100);
            EXPECT_EQ(voucherListTotal(c(), f).toDisplay(), whole.total.toDisplay());
            for (const auto& r : kReadings) {
                SCOPED_TRACE(r.name);
                const Read paged = vouchers(c(), f, sort, r.reading);
                EXPECT_TRUE(paged.rows == whole.rows) << firstDifference(paged.rows, whole.rows);
                EXPECT_EQ(paged.total.toDisplay(), whole.total.toDisplay());
            }
        }
}

TEST_F(ListPages, TheOneStatementOfTheNameOrderHoldsEveryTaxpayerOfTheYear)
{
    // Every taxpayer with a voucher of the tax year is a row, whatever its names: counted
    // without any index of the names.
    const qint64 groups = c().scalar(QStringLiteral(
                                         "SELECT COUNT(*) FROM (SELECT DISTINCT TH.MUKNO, TH.IRSNO, TH.TEKSICNO FROM "
                                         "TAHAK TH JOIN THKTHS H ON H.THKFISNO=TH.THKFISNO JOIN MUKELLEF M ON "
                                         "M.MUKNO=TH.MUKNO JOIN SICIL S ON S.TEKSICNO+0=M.TEKSICNO WHERE H.YIL='2024')"))
                              .toLongLong();
    TaxpayerListFilter f;
    f.year = 2024;
    for (const auto& r : kReadings) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(taxpayers(c(), f, TaxpayerSort::Name, r.reading).rows.size(), groups);
    }
}

// The taxpayer pages of the accrual and collection lists by taxpayer (layouts 1 and 2): each page
// the rows after the last one read, in every order, against the whole list read at once, and a
// list read from a row (a lookup) starting at that row. By name the one statement sorts "ali",
// "Ali" and "ALİ" apart while their collation holds them equal; a page that ended inside such a
// name read some taxpayers twice and never showed others.
TEST_F(ListPages, TheTaxpayerPagesOfTheListsByTaxpayerGiveTheWholeListInItsOrder)
{
    const auto text = [](const QList<TaxpayerListRow>& rows) {
        QStringList t;
        for (const TaxpayerListRow& r : rows)
            t << QStringList{QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.ADI, r.SOYADI, r.SICILTUR,
                             r.KURUM}
                     .join('|');
        return t;
    };
    for (const TaxpayerOrder order : {TaxpayerOrder::TaxpayerNo, TaxpayerOrder::RegistryNo, TaxpayerOrder::Name}) {
        SCOPED_TRACE(int(order));
        const QList<TaxpayerListRow> all = taxpayerPageAfter(c(), order, std::nullopt, 1000000);
        const QStringList whole = text(all);
        ASSERT_GT(whole.size(), counts_.taxpayers / 2);
        // Small pages by name, to end inside the runs of one name in several cases.
        for (const int rows : order == TaxpayerOrder::Name ? QList<int>{97, 13} : QList<int>{97}) {
            SCOPED_TRACE(rows);
            QList<TaxpayerListRow> read = taxpayerPageAfter(c(), order, std::nullopt, rows);
            for (int pages = 0; pages < 100000 && !read.isEmpty() && read.size() % rows == 0; ++pages) {
                const QList<TaxpayerListRow> page = taxpayerPageAfter(c(), order, read.last(), rows);
                if (page.isEmpty()) break;
                read << page;
            }
            EXPECT_TRUE(text(read) == whole) << firstDifference(text(read), whole);
        }
        // Read from a row, as after a lookup: that row first, then those after it.
        for (const int at : {0, 1, int(all.size()) / 3, int(all.size()) / 2 + 5, int(all.size()) - 1}) {
            const QStringList from = text(taxpayerPageAfter(c(), order, all[at], 40, true));
            EXPECT_TRUE(from == whole.mid(at, 40)) << "from row " << at << ": " << firstDifference(from, whole.mid(at, 40));
        }
    }
}

// Layout 0 of the accrual lists (every voucher) as its window reads it: a page, and the next one
// when the grid is scrolled to its end, each read on its own.
namespace {

QString layout0Text(const Layout0Row& r)
{
    return QStringList{QString::number(r.THKFISNO), QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.ADI,
                       r.SOYADI, r.KURUM, r.TUTAR.toDisplay()}
        .join('|');
}

QStringList layout0Texts(const QList<Layout0Row>& rows)
{
    QStringList t;
    for (const Layout0Row& r : rows) t << layout0Text(r);
    return t;
}

// The list read page after page to its end; `between` runs after each page (another desk's work).
QList<Layout0Row> layout0Pages(db::Connection& c, const Layout0Filter& f, Layout0Order order, int rows,
                               const std::function<void(const QList<Layout0Row>& read)>& between = {})
{
    QList<Layout0Row> read = layout0Page(c, f, order, std::nullopt, rows);
    for (int pages = 0; pages < 100000 && read.size() % rows == 0 && !read.isEmpty(); ++pages) {
        if (between) between(read);
        const QList<Layout0Row> page = layout0Page(c, f, order, read.last(), rows);
        if (page.isEmpty()) break;
        read << page;
    }
    return read;
}

const Layout0Order kLayout0Orders[] = {Layout0Order::VoucherNo, Layout0Order::TaxpayerNo, Layout0Order::Name,
                                       Layout0Order::RegistryNo};

// The one statement layout 0 stands for (layout0PageStatement), run whole: the rows a page must
// give, whatever way layout0Page reads them.
QList<Layout0Row> layout0Statement(db::Connection& c, const Layout0Filter& f, Layout0Order order)
{
    db::Params params;
    auto q = c.prepare(layout0PageStatement(c, f, order, std::nullopt, 10000000, params));
    q.bind(params).exec();
    QList<Layout0Row> rows;
    while (q.next()) rows << layout0Row(q);
    return rows;
}

// A row as the grid shows it, a missing name apart from an empty one.
QStringList layout0FullTexts(const QList<Layout0Row>& rows)
{
    QStringList t;
    for (const Layout0Row& r : rows)
        t << layout0Text(r) + QStringLiteral("|%1%2|%3|%4|%5")
                                  .arg(r.nameKeys[0].isNull() ? "-" : "+", r.nameKeys[1].isNull() ? "-" : "+", r.SICILTUR,
                                       r.DURKOD, r.TARIH.toString(Qt::ISODate));
    return t;
}

} // namespace

// The pages give the whole list in its order, and the place the window moves to after a search or
// a save (how many rows sort before the row) is the row's place in that list, for every shape of
// name: by name the sort keeps a missing name before an empty one and "ali", "Ali" and "ALİ" apart,
// where their collation holds them equal.
TEST_F(ListPages, LayoutZerosPagesAndPlacesAreThoseOfItsWholeList)
{
    for (const Layout0Order order : kLayout0Orders) {
        SCOPED_TRACE(int(order));
        const QList<Layout0Row> all = layout0Statement(c(), {}, order);
        const QStringList whole = layout0FullTexts(all);
        ASSERT_GT(whole.size(), counts_.vouchers / 2);
        const QStringList paged = layout0FullTexts(layout0Pages(c(), {}, order, 331));
        EXPECT_TRUE(paged == whole) << firstDifference(paged, whole);
        // Every 211th row, and by name the first row of each spelling of a name and the row before it.
        QList<int> rows;
        for (int i = 0; i < all.size(); ++i) {
            const bool newName = order == Layout0Order::Name && i > 0 && (all[i].ADI != all[i - 1].ADI || all[i].SOYADI != all[i - 1].SOYADI ||
                                           all[i].ADI.isNull() != all[i - 1].ADI.isNull() ||
                                           all[i].SOYADI.isNull() != all[i - 1].SOYADI.isNull());
            if (i % 211 == 0 || newName) rows << i;
            if (newName) rows << i - 1;
        }
        int wrong = 0;
        for (const int i : rows) {
            const std::optional<int> at = layout0VoucherPosition(c(), {}, order, all[i].THKFISNO);
            if (at != i && ++wrong <= 5)
                ADD_FAILURE() << "voucher " << all[i].THKFISNO << " (" << layout0Text(all[i]).toStdString()
                              << ") is row " << i << ", placed at " << (at ? *at : -1);
        }
        EXPECT_EQ(wrong, 0) << "of " << rows.size() << " rows placed";
    }
}

// Layout 0 by name reads its pages through the persons' name index, in two parts (the vouchers
// without a first name, then the named ones up to a bound the walk finds); the pages are still the
// one statement's rows in its order, on every name shape and vouchers whose person row is missing
// (they sort first, as a missing name, among the persons without names), with every filter: from
// the start, page after page, and from the first row of every spelling of a name and the row
// before it, where a page's bound falls inside a run of one name and its cases.
class Layout0ByName : public OnOneFile<Layout0ByName> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::ShapedRegistry shape;
        shape.persons = 700;
        shape.tiePersons = 60;
        city::addShapedRegistry(*c, shape);
        // Vouchers of registry numbers no person has, their numbers among the others' (in the
        // gaps the registry leaves), some of a taxpayer there is, dated in and out of each filter.
        db::Transaction unit(*c);
        auto add = c->prepare(QStringLiteral(
            "INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO,"
            " TAKFISNO, YFISNO) VALUES ('2', :F, :S, :M, :D, 'T', 'MEMUR', 'SAHİPSİZ', :T, '2', 1, 0, 0, 0)"));
        int added = 0;
        for (qint64 no = 2; added < 40; no += 53) {
            if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=:F"), {{"F", no}}).toInt() > 0) continue;
            const QDate date = added % 3 == 0 ? QDate(2023, 2, 10) : QDate(2024, 1 + added % 12, 2);
            add.bind({{"F", no}, {"S", 900000 + added % 7}, {"M", added % 2 == 0 ? QVariant(1 + added) : QVariant(800000 + added)},
                      {"D", date}, {"T", 10.5 + added}});
            add.exec();
            ++added;
        }
        unit.commit();
        city::takeIndexStatistics(*c);
    }
    void SetUp() override { c_ = testing_support::openDatabase(*file_); }
    db::Connection& c() { return *c_; }
    std::unique_ptr<db::Connection> c_;
};

TEST_F(Layout0ByName, ThePagesAreTheOneStatementsRowsInItsOrderOnEveryNameShape)
{
    const Layout0Filter filters[] = {{}, {-1, "", "2024", 0}, {-1, "", "TÜMÜ", 2}, {-1, "G", "", 0}, {-1, "T", "2024", 0}};
    // The registry's numbers without a gap (the vouchers without a person lie beyond them), then with
    // one: a person taken out of the middle, his vouchers left without a person among the others.
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap ? "a gap in the registry" : "no gap");
        if (gap) {
            const qint64 middle = c().scalar("SELECT MIN(TEKSICNO) FROM TAHAK WHERE TEKSICNO>1200 AND TEKSICNO<900000").toLongLong();
            c().exec("DELETE FROM SICIL WHERE TEKSICNO=:S", {{"S", middle}});
            ASSERT_EQ(c().scalar("SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=:S", {{"S", middle}}).toInt(), 0);
            ASSERT_GT(c().scalar("SELECT MAX(TEKSICNO) FROM SICIL WHERE TEKSICNO<900000").toLongLong(), middle);
        }
        for (const Layout0Filter& f : filters) {
            const bool whole = f.personKind.isEmpty() && f.year.isEmpty();
            SCOPED_TRACE((f.personKind + "/" + f.year + "/" + QString::number(f.month)).toStdString());
            const QList<Layout0Row> all = layout0Statement(c(), f, Layout0Order::Name);
            const QStringList statement = layout0FullTexts(all);
            ASSERT_FALSE(statement.isEmpty());
            if (f.personKind.isEmpty()) {
                // The vouchers without a person are there, first among the rows without names.
                int missing = 0;
                for (const Layout0Row& r : all) missing += r.TEKSICNO >= 900000;
                EXPECT_GT(missing, 0);
            }
            EXPECT_EQ(layout0Count(c(), f), statement.size());
            const QStringList first = layout0FullTexts(layout0Page(c(), f, Layout0Order::Name, std::nullopt, 200));
            EXPECT_TRUE(first == statement.mid(0, 200)) << firstDifference(first, statement.mid(0, 200));
            for (const int rows : whole ? QList<int>{331, 29} : QList<int>{331}) {
                SCOPED_TRACE(rows);
                const QStringList paged = layout0FullTexts(layout0Pages(c(), f, Layout0Order::Name, rows));
                EXPECT_TRUE(paged == statement) << firstDifference(paged, statement);
            }
            // From the first row of every spelling of a name (and the row before it), as after a row of
            // the grid: the rows that follow it in the statement.
            int wrong = 0;
            for (int i = 1; i < all.size() && whole; ++i) {
                const bool newName = all[i].nameKeys[0] != all[i - 1].nameKeys[0] ||
                                     all[i].nameKeys[1] != all[i - 1].nameKeys[1] ||
                                     all[i].nameKeys[0].isNull() != all[i - 1].nameKeys[0].isNull() ||
                                     all[i].nameKeys[1].isNull() != all[i - 1].nameKeys[1].isNull();
                if (!newName) continue;
                for (const int from : {i - 1, i}) {
                    if (from == 0) continue;
                    const QStringList page = layout0FullTexts(layout0Page(c(), f, Layout0Order::Name, all[from - 1], 17));
                    if (page != statement.mid(from, 17) && ++wrong <= 3)
                        ADD_FAILURE() << "after row " << from - 1 << ": " << firstDifference(page, statement.mid(from, 17));
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The vouchers whose person row is missing are found through the gaps in the registry's numbers:
// a table of registries and the registry numbers of their vouchers, each gap shape where a range
// off by one loses a voucher (a registry without a gap, or without a person, is read below and
// above its numbers instead). Each case's pages by name over every year (and one month of every
// year) are the one statement's rows in its order, and the gaps are looked up in the vouchers of a
// registry number (XTHK4), not by reading every voucher.
class Layout0Personless : public OnOneFile<Layout0Personless> {
protected:
    static void SetUpTestSuite() { file_ = new QString(testing_support::freshDatabaseFile()); }
    void SetUp() override { c_ = testing_support::openDatabase(*file_); }
    db::Connection& c() { return *c_; }
    std::unique_ptr<db::Connection> c_;
};

TEST_F(Layout0Personless, TheVouchersInTheRegistrysGapsAreTheOneStatementsRows)
{
    const auto range = [](qint64 from, qint64 to, qint64 step = 1) {
        QList<qint64> n;
        for (qint64 i = from; i <= to; i += step) n << i;
        return n;
    };
    const auto without = [](QList<qint64> n, const QList<qint64>& gone) {
        for (const qint64 g : gone) n.removeAll(g);
        return n;
    };
    struct Case {
        const char* what;
        QList<qint64> persons;
        QList<qint64> vouchers;   // registry numbers, a voucher each
    };
    QList<qint64> manyGaps = range(1, 300);
    for (qint64 i = 5; i <= 300; i += 7) manyGaps.removeAll(i);
    manyGaps = without(manyGaps, range(100, 130));
    const Case cases[] = {
        {"many gaps", manyGaps, range(0, 320)},
        {"a gap of one number", without(range(1, 50), {25}), {24, 25, 25, 26, 1, 50}},
        {"gaps at the lowest and the highest number", without(range(10, 40), {11, 39}),
         {9, 10, 11, 11, 12, 38, 39, 40, 41, 1}},
        {"gaps and vouchers beyond the highest", without(range(1, 60), {3, 30, 31, 32}),
         {2, 3, 4, 31, 30, 33, 61, 62, 1000, 2147483647}},
        {"numbers 0 and below", without(range(-10, 10), {-4, 0}),
         {-2147483647 - 1, -11, -10, -4, -1, 0, 0, 1, 10, 11}},
        {"no gap", range(1, 40), {0, 1, 20, 40, 41, 5000}},
        {"no person at all", {}, {1, 2, 3, -1}},
        // More vouchers without a person than one statement asks for, the month's scattered over
        // the batches.
        {"more vouchers without a person than a statement's numbers", without(range(1, 200), range(40, 60)),
         range(-700, 300, 1)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        {
            db::Transaction unit(c());
            c().exec("DELETE FROM TAHAK");
            c().exec("DELETE FROM SICIL");
            // Persons with names, without a first name, without both; their numbers in no order of
            // the names, so the vouchers without a person fall among theirs by voucher number.
            auto person = c().prepare(QStringLiteral("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', :A, :Y)"));
            for (const qint64 no : k.persons) {
                const int shape = int(((no % 5) + 5) % 5);
                person.bind({{"S", no}, {"A", shape < 2 ? QVariant(QString()) : QVariant(QStringLiteral("ALİ%1").arg(shape))},
                             {"Y", shape == 0 ? QVariant(QString()) : QVariant(QStringLiteral("VELİ"))}});
                person.exec();
            }
            auto voucher = c().prepare(QStringLiteral(
                "INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO,"
                " TAKFISNO, YFISNO) VALUES ('2', :F, :S, :M, :D, 'T', 'MEMUR', 'SAHİPSİZ', :T, '2', 1, 0, 0, 0)"));
            // The persons' vouchers and the listed ones, their voucher numbers shuffled.
            QList<qint64> numbers = k.persons + k.vouchers;
            for (int i = 0; i < numbers.size(); ++i) {
                voucher.bind({{"F", 1 + (qint64(i) * 7919) % 100003}, {"S", numbers[i]}, {"M", 1 + i},
                              {"D", QDate(2020 + i % 5, i % 2 ? 2 : 1 + i % 3, 2)}, {"T", 10.5 + i}});
                voucher.exec();
            }
            unit.commit();
        }
        // Every year, a month of every year, and a kind of person (which no voucher without a
        // person has).
        for (const Layout0Filter& f : {Layout0Filter{}, Layout0Filter{-1, "", "", 2}, Layout0Filter{-1, "G", "", 0}}) {
            SCOPED_TRACE(f.month);
            SCOPED_TRACE(f.personKind.toStdString());
            const QList<Layout0Row> all = layout0Statement(c(), f, Layout0Order::Name);
            const QStringList statement = layout0FullTexts(all);
            int personless = 0;
            for (const Layout0Row& r : all) personless += !k.persons.contains(r.TEKSICNO);
            if (f.personKind.isEmpty()) EXPECT_GT(personless, 0);
            else EXPECT_EQ(personless, 0);
            EXPECT_EQ(layout0Count(c(), f), statement.size());
            const QStringList first = layout0FullTexts(layout0Page(c(), f, Layout0Order::Name, std::nullopt, 200));
            EXPECT_TRUE(first == statement.mid(0, 200)) << firstDifference(first, statement.mid(0, 200));
            // Row by row on the smaller registries: every row the page goes on after.
            for (const int rows : f.month == 0 && statement.size() < 120 ? QList<int>{7, 1} : QList<int>{7}) {
                const QStringList paged = layout0FullTexts(layout0Pages(c(), f, Layout0Order::Name, rows));
                EXPECT_TRUE(paged == statement) << rows << ": " << firstDifference(paged, statement);
            }
        }
    }
    // The vouchers found in the gaps are read by their numbers (each has its person looked up by
    // its key), not by reading every voucher.
    db::Params params;
    const QList<qint64> numbers = personlessVoucherNumbers(c());
    ASSERT_GT(numbers.size(), kPersonlessVouchersPerStatement);
    const QString plan = testing_support::planOf(
        c(), layout0PersonlessStatement(c(), {}, std::nullopt, numbers.mid(0, kPersonlessVouchersPerStatement), 200, params));
    EXPECT_TRUE(plan.contains("T INDEX (XTHK1,")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("PK_TAHAK")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("T NATURAL")) << plan.toStdString();
}

// Another desk deletes vouchers while the list is read, one on the page read and one further
// on: the pages after it give every row that was there before and is still there, once.
class Layout0SecondDesk : public OnOneFile<Layout0SecondDesk> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::ShapedRegistry shape;
        shape.persons = 260;
        shape.tiePersons = 40;
        city::addShapedRegistry(*c, shape);
        city::takeIndexStatistics(*c);
    }
};

TEST_F(Layout0SecondDesk, ThePagesAfterAnotherDesksDeletionNeitherRepeatNorDropARow)
{
    auto c = testing_support::openDatabase(*file_);
    auto other = testing_support::openDatabase(*file_);
    const shell::GlobalSettings settings;
    constexpr int kRows = 40;
    for (const Layout0Order order : kLayout0Orders) {
        SCOPED_TRACE(int(order));
        const QList<Layout0Row> before = layout0Page(*c, {}, order, std::nullopt, 1000000);
        ASSERT_GT(before.size(), 3 * kRows);
        QSet<qint64> deleted;
        const QList<Layout0Row> read = layout0Pages(*c, {}, order, kRows, [&](const QList<Layout0Row>& sofar) {
            if (sofar.size() != kRows) return;
            // One voucher of the page read and one of a page to come (the first the deletion's
            // guards let go from the middle of each on).
            for (const int from : {kRows / 2, kRows + kRows / 2}) {
                bool gone = false;
                for (int i = from; i < from + kRows / 2 && !gone; ++i) {
                    const Layout0Row& r = before[i];
                    DeletionRequest request;
                    request.key = {r.TEKSICNO, r.MUKNO, r.THKFISNO};
                    request.place = DeletionPlace::List0;
                    gone = executeDeletion(*other, settings, request, false, QDateTime::currentDateTime()) ==
                           DeletionOutcome::Deleted;
                    if (gone) deleted << r.THKFISNO;
                }
                ASSERT_TRUE(gone) << "no voucher from row " << from << " could be deleted";
            }
        });
        QStringList expected;
        for (int i = 0; i < before.size(); ++i)
            if (i < kRows || !deleted.contains(before[i].THKFISNO)) expected << layout0Text(before[i]);
        EXPECT_TRUE(layout0Texts(read) == expected) << firstDifference(layout0Texts(read), expected);
    }
}

// The collection day list's place of a row (after a search or a save: how many rows sort before
// it) is its row in the whole list, in every order, over the day's collections of persons of
// every name shape: by name the sort keeps "ali", "Ali" and "ALİ" apart, where their collation
// holds them equal.
class DayListPlaces : public OnOneFile<DayListPlaces> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::ShapedRegistry shape;
        shape.persons = 400;
        shape.tiePersons = 30;
        city::addShapedRegistry(*c, shape);
        db::Transaction unit(*c);
        auto q = c->prepare(QStringLiteral("SELECT MUKNO, TEKSICNO FROM MUKELLEF ORDER BY MUKNO"));
        q.exec();
        auto add = c->prepare(QStringLiteral(
            "INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, THSTUR, VEZ) VALUES "
            "('2', :F, :S, :M, '2024-04-10', 'N', :T, :K, 'N', 'E')"));
        // Collection numbers in no order of the names; receipt numbers missing, tied and set.
        qint64 n = 0;
        while (q.next()) {
            ++n;
            add.bind({{"F", (n * 7919) % 100003}, {"S", q.value(1)}, {"M", q.value(0)}, {"T", 10.0 + double(n % 13)},
                      {"K", n % 5 == 0 ? QVariant() : QVariant(n % 7 == 0 ? qint64(40000) : 40000 + n)}});
            add.exec();
        }
        unit.commit();
        city::takeIndexStatistics(*c);
    }
};

TEST_F(DayListPlaces, ARowsPlaceIsItsRowInTheWholeListInEveryOrder)
{
    auto c = testing_support::openDatabase(*file_);
    for (const collections::DayListOrder order : {collections::DayListOrder::VoucherNo, collections::DayListOrder::TaxpayerNo,
                                                  collections::DayListOrder::Name, collections::DayListOrder::ReceiptNo}) {
        SCOPED_TRACE(int(order));
        collections::DayListFilter f;
        f.date = QDate(2024, 4, 10);
        f.order = order;
        const QList<collections::DayListRow> all = collections::dayListPage(*c, f, std::nullopt, 1000000);
        ASSERT_GT(all.size(), 300);
        QList<int> rows;
        for (int i = 0; i < all.size(); ++i) {
            const bool newName = order == collections::DayListOrder::Name && i > 0 &&
                                 (all[i].ADI != all[i - 1].ADI || all[i].SOYADI != all[i - 1].SOYADI ||
                                  all[i].ADI.isNull() != all[i - 1].ADI.isNull() ||
                                  all[i].SOYADI.isNull() != all[i - 1].SOYADI.isNull());
            if (i % 37 == 0 || newName) rows << i;
            if (newName) rows << i - 1;
        }
        int wrong = 0;
        for (const int i : rows) {
            const std::optional<int> at = collections::dayListVoucherPosition(*c, f, all[i].THSFISNO);
            if (at != i && ++wrong <= 5)
                ADD_FAILURE() << "collection " << all[i].THSFISNO << " of \"" << all[i].ADI.toStdString() << "\" \""
                              << all[i].SOYADI.toStdString() << "\" is row " << i << ", placed at " << (at ? *at : -1);
        }
        EXPECT_EQ(wrong, 0) << "of " << rows.size() << " rows placed";
    }
}

// The collection day list as its grid reads it (a page of the model at a time, each when a row of
// it is first shown), against the one statement it stands for (the list the consistency check
// walks, and the count and total under the grid): the same rows in the same order with the same
// total, in every order and filter, over collections of persons of every name shape, with ties of
// one name, of one receipt number and of a missing receipt number larger than a page.
class DayListPages : public OnOneFile<DayListPages> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::ShapedRegistry shape;
        shape.persons = 1500;
        shape.tiePersons = collections::DayListModel::kPage + 30;
        city::addShapedRegistry(*c, shape);
        city::addDaysCollections(*c, kDay, 1000);
        city::takeIndexStatistics(*c);
    }
    static inline const QDate kDay{2024, 4, 10};
};

namespace {

QString dayListText(qint64 THSFISNO, qint64 MUKNO, qint64 MAKNO, Money TUTAR)
{
    return QStringLiteral("%1|%2|%3|%4").arg(THSFISNO).arg(MUKNO).arg(MAKNO).arg(TUTAR.toDisplay());
}

// The list as its grid shows it: every row of the model asked in turn, `before(i)` run before row
// i is asked (another desk's work between two pages).
QStringList dayListAsShown(db::Connection& c, const collections::DayListFilter& f, Money* total = nullptr,
                           const std::function<void(int)>& before = {})
{
    collections::DayListModel model(c);
    model.query(f);
    if (total) *total = model.total();
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        if (before) before(i);
        const std::optional<collections::DayListRow> r = model.row(i);
        if (!r) {
            rows << QStringLiteral("(no row %1)").arg(i);
            continue;
        }
        rows << dayListText(r->THSFISNO, r->MUKNO, r->MAKNO, r->TUTAR);
    }
    return rows;
}

// The one statement: the rows the consistency check walks, first to last.
QStringList dayListAtOnce(db::Connection& c, const collections::DayListFilter& f, Money* total = nullptr)
{
    QStringList rows;
    Money sum;
    for (const collections::CheckedVoucher& v : collections::dayListCheckRows(c, f)) {
        rows << dayListText(v.THSFISNO, v.MUKNO, v.MAKNO, v.total);
        sum += v.total;
    }
    if (total) *total = sum;
    return rows;
}

const collections::DayListOrder kDayListOrders[] = {collections::DayListOrder::VoucherNo,
                                                    collections::DayListOrder::TaxpayerNo,
                                                    collections::DayListOrder::Name,
                                                    collections::DayListOrder::ReceiptNo};

} // namespace

TEST_F(DayListPages, TheGridsPagesGiveTheOneStatementsRowsOrderAndTotalInEveryOrder)
{
    auto c = testing_support::openDatabase(*file_);
    const struct {
        const char* name;
        bool fromDate;
        const char* ODTUR;
    } filters[] = {{"the day", false, ""}, {"from the day on", true, ""}, {"from the day on, by card", true, "K"}};
    for (const collections::DayListOrder order : kDayListOrders)
        for (const auto& filter : filters) {
            SCOPED_TRACE(QString("order %1, %2").arg(int(order)).arg(filter.name).toStdString());
            collections::DayListFilter f;
            f.date = kDay;
            f.fromDate = filter.fromDate;
            f.ODTUR = QString::fromLatin1(filter.ODTUR);
            f.order = order;
            Money wholeTotal;
            const QStringList whole = dayListAtOnce(*c, f, &wholeTotal);
            ASSERT_GT(whole.size(), filter.ODTUR[0] ? 2 * collections::DayListModel::kPage
                                                    : 5 * collections::DayListModel::kPage);
            Money shownTotal;
            const QStringList shown = dayListAsShown(*c, f, &shownTotal);
            EXPECT_TRUE(shown == whole) << firstDifference(shown, whole);
            EXPECT_EQ(shownTotal.toDisplay(), wholeTotal.toDisplay());
        }
}

// The grid stood on a voucher (after a save) reads the page around it from the voucher itself, not
// every row above it; scrolled from there up to the top and down to the end it shows the one
// statement's rows in their order, in every order and filter, the voucher at its place: the last
// voucher, one in the middle of a page and one that starts a page.
TEST_F(DayListPages, TheGridStoodOnAVoucherShowsTheOneStatementsRowsAboveAndBelowItInEveryOrder)
{
    auto c = testing_support::openDatabase(*file_);
    constexpr int kPage = collections::DayListModel::kPage;
    for (const collections::DayListOrder order : kDayListOrders)
        for (const bool fromDate : {false, true}) {
            collections::DayListFilter f;
            f.date = kDay;
            f.fromDate = fromDate;
            f.order = order;
            const QStringList whole = dayListAtOnce(*c, f);
            ASSERT_GT(whole.size(), 4 * kPage);
            for (const int target : {int(whole.size()) - 1, 2 * kPage + kPage / 2, 3 * kPage}) {
                SCOPED_TRACE(QString("order %1, from the day on %2, row %3").arg(int(order)).arg(fromDate).arg(target)
                                 .toStdString());
                collections::DayListModel model(*c);
                model.query(f);
                // The first page shown, as the grid shows it before the save's voucher is stood on.
                ASSERT_TRUE(model.row(0).has_value());
                const qint64 THSFISNO = whole[target].section(QLatin1Char('|'), 0, 0).toLongLong();
                EXPECT_EQ(model.locate(THSFISNO), std::optional<int>(target));
                QStringList shown(whole.size());
                for (int i = target; i >= 0; --i) {
                    const auto r = model.row(i);
                    shown[i] = r ? dayListText(r->THSFISNO, r->MUKNO, r->MAKNO, r->TUTAR) : QStringLiteral("(no row)");
                }
                for (int i = target; i < model.rowCount(); ++i) {
                    const auto r = model.row(i);
                    shown[i] = r ? dayListText(r->THSFISNO, r->MUKNO, r->MAKNO, r->TUTAR) : QStringLiteral("(no row)");
                }
                EXPECT_TRUE(shown == whole) << firstDifference(shown, whole);
            }
            // A voucher the filter does not list is not stood on.
            collections::DayListModel model(*c);
            model.query(f);
            EXPECT_EQ(model.locate(999999999), std::nullopt);
        }
}

// The taxpayer list ("MÜKELLEF LİSTESİ") as its grid reads it, in pieces from the top and after
// a jump far down, against its one statement (the list's numbers in its order), on the registry
// of every name shape.
TEST_F(ListPages, TheTaxpayerListsPiecesGiveTheOneStatementsRowsInEveryOrder)
{
    for (const registry::TaxpayerListOrder order : {registry::TaxpayerListOrder::TaxpayerNo,
                                                    registry::TaxpayerListOrder::RegistryNo,
                                                    registry::TaxpayerListOrder::Name}) {
        SCOPED_TRACE(int(order));
        registry::TaxpayerListFilter f;
        f.order = order;
        const registry::TaxpayerListQuery query(registry::TaxpayerListLayout::Filtered, f);
        QStringList whole;
        for (const qint64 n : query.numbers(c())) whole << QString::number(n);
        ASSERT_GT(whole.size(), counts_.taxpayers / 2);
        EXPECT_EQ(query.count(c()), whole.size());
        for (const int jump : {0, 357, int(whole.size()) - 3}) {
            SCOPED_TRACE(jump);
            registry::TaxpayerListModel model;
            model.setPieceRows(97);
            model.run(c(), query, false);
            ASSERT_EQ(model.rowCount(), whole.size());
            // A row far down first, as a drag of the scroll bar asks it; then every row.
            ASSERT_NE(model.row(jump), nullptr);
            QStringList shown;
            for (int i = 0; i < model.rowCount(); ++i) {
                const registry::TaxpayerListRow* r = model.row(i);
                shown << (r ? QString::number(r->MUKNO) : QStringLiteral("(no row)"));
            }
            EXPECT_TRUE(shown == whole) << firstDifference(shown, whole);
        }
    }
}

// The search dialogs' lists as their grid reads them (a page, and the next one each time the grid
// is scrolled to its end), against the one statement each stands for, in every criterion's
// order, of persons and of taxpayers, with and without old registries: names with NULL and '' in
// either column, case variants, dotted and dotless i, ties of one name larger than a page.
namespace {

QString searchRowText(const registry::SearchRow& r)
{
    return QStringList{QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.ADI, r.SOYADI, r.KURUM, r.TCKNO}.join('|');
}

QStringList searchAtOnce(db::Connection& c, const registry::SearchStatement& s)
{
    auto q = c.prepare(s.sql);
    q.bind(s.params).exec();
    const QSqlRecord record = q.raw().record();
    const auto text = [&](const char* name) {
        const int i = record.indexOf(QLatin1String(name));
        return i < 0 ? QString() : q.value(i).toString();
    };
    QStringList rows;
    while (q.next())
        rows << QStringList{QString::number(text("MUKNO").toLongLong()), QString::number(text("TEKSICNO").toLongLong()),
                            text("ADI"), text("SOYADI"), text("KURUM"), text("TCKNO")}
                    .join('|');
    return rows;
}

QStringList searchAsShown(db::Connection& c, const registry::SearchStatement& s, int pageRows)
{
    registry::SearchResultModel model;
    model.setPageRows(pageRows);
    model.run(c, s);
    for (int pages = 0; pages < 100000 && model.canFetchMore({}); ++pages) model.fetchMore({});
    QStringList rows;
    for (const registry::SearchRow& r : model.rows()) rows << searchRowText(r);
    return rows;
}

} // namespace

TEST_F(ListPages, TheSearchListsPagesGiveTheOneStatementsRowsInEveryOrder)
{
    using registry::SearchFamily;
    using registry::SearchLayout;
    int compared = 0;
    for (const SearchFamily family : {SearchFamily::Person, SearchFamily::Taxpayer})
        for (const bool oldRegistries : {false, true}) {
            if (family == SearchFamily::Person && oldRegistries) continue;
            for (int criterion = 0; criterion < registry::criterionCount(family); ++criterion)
                for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("İ"), QStringLiteral("1")}) {
                    registry::SearchRequest r{family, SearchLayout::Short, criterion, text, oldRegistries};
                    // The listing after a change of criterion, and the search with the typed text.
                    for (const bool listing : {true, false}) {
                        if (listing && !text.isEmpty()) continue;
                        SCOPED_TRACE(QString("family %1, old %2, criterion %3, text \"%4\", listing %5")
                                         .arg(int(family)).arg(oldRegistries).arg(criterion).arg(text).arg(listing)
                                         .toStdString());
                        const registry::SearchStatement s = listing ? registry::listStatement(c().type(), r)
                                                                    : registry::searchStatement(c().type(), r);
                        const QStringList whole = searchAtOnce(c(), s);
                        if (whole.size() < 60) continue;
                        ++compared;
                        // A listing of the whole registry sorts every row for each page: the grid's
                        // larger pages keep the run short (the ties of one name are larger still).
                        const int rows = listing ? 200 : 29;
                        const QStringList shown = searchAsShown(c(), s, rows);
                        EXPECT_TRUE(shown == whole) << rows << " a page: " << firstDifference(shown, whole);
                    }
                }
        }
    EXPECT_GT(compared, 15);
}

// A renumbering at another desk while a list is read: the rows after it are still those of the
// moment the reading began (the window reads the total in the same unit as the rows).
TEST_F(ListPages, ARenumberingDuringTheReadNeitherDuplicatesNorDropsARow)
{
    const ListReading reading{true, 1, 1000000, 7};
    for (const TaxpayerSort sort : {TaxpayerSort::Name, TaxpayerSort::TaxpayerNo}) {
        SCOPED_TRACE(int(sort));
        const Read before = taxpayers(c(), {}, sort, {false});
        ASSERT_GT(before.rows.size(), 100);
        // The taxpayer of the list's last row takes a new number past every other.
        const QStringList last = before.rows.last().split('|');
        const qint64 MUKNO = last[1].toLongLong();
        const qint64 TEKSICNO = c().scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"),
                                           {{"M", MUKNO}}).toLongLong();
        const qint64 newMUKNO =
            c().scalar(QStringLiteral("SELECT MAX(MUKNO) FROM MUKELLEF")).toLongLong() + 100000;
        auto other = testing_support::openDatabase(*file_);
        shell::GlobalSettings settings;
        bool renumbered = false;
        Read during;
        forEachTaxpayerRow(
            c(), {}, sort,
            [&](const TaxpayerAccrualRow& r) {
                if (!renumbered) {
                    renumbered = true;
                    EXPECT_EQ(registry::renumberTaxpayer(*other, MUKNO, TEKSICNO, newMUKNO, settings,
                                                         QDateTime::currentDateTime()),
                              registry::RenumberProblem::None);
                }
                during.rows << taxpayerRow(r);
                during.total = during.total + r.TOPTHK;
                return true;
            },
            reading);
        ASSERT_TRUE(renumbered);
        EXPECT_TRUE(during.rows == before.rows) << firstDifference(during.rows, before.rows);
        EXPECT_EQ(during.total.toDisplay(), before.total.toDisplay());
    }
}

// The remaining-debt list read page after page, and as its window reads it aside, against its
// one statement.
namespace {

void compareRemainingDebtPages(db::Connection& c, debts::DebtListOrder order)
{
    const auto text = [](const debts::RemainingDebtRow& r) {
        return QStringList{QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.personTUR, r.ADI, r.SOYADI,
                           r.KURUM, r.BAKIYE.toDisplay()}
            .join('|');
    };
    for (const int year : {0}) {
        SCOPED_TRACE(QString("order %1, year %2").arg(int(order)).arg(year).toStdString());
        debts::DebtListFilter f;
        f.order = order;
        f.yearFrom = year;
        f.yearTo = year;
        QStringList whole;
        for (const debts::RemainingDebtRow& r : debts::readRemainingDebts(c, f)) whole << text(r);
        ASSERT_GT(whole.size(), 100);
        for (const int rows : {200, 37}) {
            QStringList paged;
            debts::DebtListCursor after;
            for (int pages = 0; pages < 10000; ++pages) {
                const debts::DebtListPage page = debts::readRemainingDebtPage(c, f, after, rows);
                for (const debts::RemainingDebtRow& r : page.rows) paged << text(r);
                if (page.atEnd || page.rows.isEmpty()) break;
                after = page.next;
            }
            EXPECT_TRUE(paged == whole) << rows << " rows a page: " << firstDifference(paged, whole);
            QStringList pagedSet = paged, wholeSet = whole;
            pagedSet.sort();
            wholeSet.sort();
            EXPECT_TRUE(pagedSet == wholeSet) << rows << " rows a page, the rows as a set: "
                                              << firstDifference(pagedSet, wholeSet);
        }
        // As the window reads it aside: a first page of a grid's rows, then longer pages.
        for (const auto& [first, rest] : {std::pair{200, 5000}, std::pair{37, 150}}) {
            QStringList read;
            debts::forEachRemainingDebt(
                c, f, debts::ChargeBasis{},
                [&](const debts::RemainingDebtRow& r) {
                    read << text(r);
                    return true;
                },
                rest, first);
            EXPECT_TRUE(read == whole) << first << " rows, then " << rest << " a page: " << firstDifference(read, whole);
        }
    }
}

} // namespace

TEST_F(ListPages, TheRemainingDebtListsPagesByNumberGiveTheOneStatementsRowsInItsOrder)
{
    compareRemainingDebtPages(c(), debts::DebtListOrder::ByNumber);
}

// By name the pages go on after the last person by comparing the names as the sort orders them:
// "ali", "Ali" and "ALİ" are equal in their collation but sorted apart, and a page that ended
// inside such a name read rows twice or never (docs/deviations/debts.md).
TEST_F(ListPages, TheRemainingDebtListsPagesByNameGiveTheOneStatementsRowsInItsOrder)
{
    compareRemainingDebtPages(c(), debts::DebtListOrder::ByName);
}

// The audit viewer's pages against its one statement, over entries of every shape: users NULL,
// '', in two cases and with a trailing blank, days on the edge dates and missing, hours missing
// and tied, record numbers missing and tied, ties of one key far larger than a page.
TEST_F(ListPages, TheAuditViewersPagesGiveTheOneStatementsRowsInItsOrder)
{
    const QVariant users[] = {QVariant(), QString(), QStringLiteral("ali"), QStringLiteral("ALİ"),
                              QStringLiteral("ali "), QStringLiteral("MEHMET")};
    const QList<QDate> days = city::edgeDates(2024);
    {
        db::Transaction unit(c());
        c().exec(QStringLiteral("DELETE FROM IZLEM"));
        auto add = c().prepare(QStringLiteral(
            "INSERT INTO IZLEM (PRG, TARIH, SAAT, USR, ADSOY, ACIK, TUR, BOLUM, KAYNO1, KAYNO2) VALUES "
            "(:P, :T, :S, :U, 'ŞÜKRÜ ÖZ', :A, 'Y', 'SİCİL', :K, 0)"));
        for (int i = 0; i < 1500; ++i) {
            add.bind({{"P", i % 9 == 0 ? QVariant() : QVariant(QStringLiteral("2"))},
                      {"T", i % 13 == 0 ? QVariant() : QVariant(days[i % 3 == 0 ? 0 : i % days.size()])},
                      {"S", i % 4 == 0 ? QVariant() : QVariant(QTime(10, i % 3))},
                      {"U", users[i % 6]},
                      {"A", QStringLiteral("KAYIT %1").arg(i)},
                      {"K", i % 5 == 0 ? QVariant() : QVariant(i % 40)}});
            add.exec();
        }
        unit.commit();
    }
    city::takeIndexStatistics(c());
    const int width = int(shell::kAuditColumns.count(',')) + 1;
    for (const auto order : {shell::AuditFilter::Order::Date, shell::AuditFilter::Order::User,
                             shell::AuditFilter::Order::RecordNo}) {
        for (const QString& user : {QString(), QStringLiteral("ali")}) {
            SCOPED_TRACE(QString("order %1, user \"%2\"").arg(int(order)).arg(user).toStdString());
            shell::AuditFilter f;
            f.order = order;
            f.user = user;
            // The one statement's rows, and the values of its order of each.
            const shell::AuditQuery whole = shell::auditListQuery(f);
            auto q = c().prepare(whole.sql);
            for (const auto& [name, value] : whole.params) q.bind(name, value);
            q.exec();
            const QString columns = shell::kAuditColumns;
            const QStringList names = columns.split(',');
            const QStringList orderedBy = order == shell::AuditFilter::Order::Date   ? QStringList{"TARIH", "SAAT"}
                                          : order == shell::AuditFilter::Order::User ? QStringList{"USR", "TARIH", "SAAT"}
                                                                                     : QStringList{"KAYNO1"};
            const auto key = [&](const QVariantList& row) {
                QStringList k;
                for (const QString& column : orderedBy) {
                    const QVariant v = row[names.indexOf(column)];
                    // As the engine compares them: trailing blanks and case of the user aside.
                    k << (v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed());
                }
                return k.join('|');
            };
            const auto text = [](const QVariantList& row) {
                QStringList t;
                for (const QVariant& v : row) t << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                return t.join('|');
            };
            QStringList wholeKeys, wholeRows;
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < width; ++i) row << q.value(i);
                wholeKeys << key(row);
                wholeRows << text(row);
            }
            ASSERT_GT(wholeRows.size(), 200);
            QStringList pagedKeys, pagedRows;
            std::optional<shell::AuditPosition> after;
            for (int pages = 0; pages < 1000; ++pages) {
                const shell::AuditPage page = shell::readAuditPage(c(), f, columns, after, 97);
                for (const QVariantList& row : page.rows) {
                    pagedKeys << key(row);
                    pagedRows << text(row);
                }
                if (page.complete) break;
                after = page.last;
            }
            EXPECT_TRUE(pagedKeys == wholeKeys) << firstDifference(pagedKeys, wholeKeys);
            wholeRows.sort();
            pagedRows.sort();
            EXPECT_TRUE(pagedRows == wholeRows) << firstDifference(pagedRows, wholeRows);
        }
    }
}

// The property register's owner lists read a page within a window of owners: over persons of
// every name shape, each owning a building and every third a plot, the pages give the one
// statement's rows in its order.
class PropertyListPages : public OnOneFile<PropertyListPages> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        // Ties of 150 persons: several pages of 37 rows.
        const auto owners = addShapedOwners(*c, 900, 150);
        db::Transaction unit(*c);
        qint64 EMHARNO = 0;
        for (const auto& [MUKNO, TEKSICNO] : owners) {
            property_list_fixture::addProperty(*c, property_list_fixture::building(++EMHARNO, {{"MUKNO", MUKNO}}));
            if (MUKNO % 3 == 0)
                property_list_fixture::addProperty(*c, property_list_fixture::land("2", ++EMHARNO, {{"MUKNO", MUKNO}}));
        }
        unit.commit();
        city::takeIndexStatistics(*c);
    }

    void compareInOrder(property::OwnerListOrder order)
    {
        auto c = testing_support::openDatabase(*file_);
        property::BuildingListFilter buildings;
        buildings.source = property::BuildingListFilter::Source::Properties;
        buildings.order = order;
        property::PlotListFilter plots;
        plots.order = order;
        for (const auto& [name, s] : {std::pair{"buildings", property::buildingListStatement(buildings)},
                                      std::pair{"plots", property::plotListStatement(plots)}}) {
            SCOPED_TRACE(QString("%1, order %2").arg(QString::fromLatin1(name)).arg(int(order)).toStdString());
            QStringList whole;
            property::forEachListRow(*c, s, [&whole](const property::ListRow& r) {
                whole << QString::number(r.integer("EMHARNO"));
            });
            ASSERT_GT(whole.size(), 300);
            EXPECT_EQ(s.count(*c), whole.size());
            property::PropertyListModel model;
            model.setPageRows(37);
            model.run(*c, s);
            model.fetchAll();
            QStringList paged;
            for (int i = 0; i < model.rowCount(); ++i) paged << QString::number(model.row(i)->integer("EMHARNO"));
            EXPECT_TRUE(paged == whole) << firstDifference(paged, whole);
        }
    }
};

TEST_F(PropertyListPages, InNumberOrdersThePagesGiveTheOneStatementsRowsOnEveryNameShape)
{
    compareInOrder(property::OwnerListOrder::RegistryNo);
    compareInOrder(property::OwnerListOrder::TaxpayerNo);
}

// In name order the pages' keyset compares the names as the sort orders them: their collation
// holds "ali", "Ali" and "ALİ" (and "ALİ  ") equal while the sort puts the cases apart, and where
// a page ended inside such a name the next page showed some of its owners' rows again and left
// others out (docs/deviations/property.md).
TEST_F(PropertyListPages, InNameOrderThePagesGiveTheOneStatementsRowsOnEveryNameShape)
{
    compareInOrder(property::OwnerListOrder::Name);
}

// The sales list read in pages forward and backward, as its window reads it, against its one
// statement. The sales are made by the program's own sale operations over persons of every name
// shape: whole sales moved and copied, of one property and of two, share sales to two buyers,
// demolitions (the buyer 0, more than a page), a buyer of forty-five properties who sells forty of
// them on (a seller and a buyer with more sales than a page), dated on the edge dates, the sale
// numbers from 1 where the taxpayer numbers are; statistics taken.

using property::SaleItem;
using property::SaleKind;
using property::SaleMode;
using property::SaleProblem;
using property::SaleSaved;
using property::SalesFilter;
using property::SalesLine;
using property::SalesListPages;
using property::SalesOrder;
using property::SalesStatement;
using property::ShareSale;
using property::WholeSale;

class SalesListPagesTest : public OnOneFile<SalesListPagesTest> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        QList<qint64> owners;
        QHash<qint64, qint64> registryNo;
        for (const auto& [MUKNO, TEKSICNO] : addShapedOwners(*c, 700, 120)) {
            owners << MUKNO;
            registryNo.insert(MUKNO, TEKSICNO);
        }
        // The property numbers far above those the sale's copies draw from their generator (at 1).
        const auto buildingOf = [](int i) { return qint64(500001 + 2 * i); };
        const auto plotOf = [](int i) { return qint64(500002 + 2 * i); };
        {
            db::Transaction unit(*c);
            for (int i = 0; i < owners.size(); ++i) {
                property_list_fixture::addProperty(
                    *c, property_list_fixture::building(buildingOf(i), {{"MUKNO", owners[i]}}));
                if (i % 3 == 0)
                    property_list_fixture::addProperty(
                        *c, property_list_fixture::land("2", plotOf(i), {{"MUKNO", owners[i]}, {"HISNIS2", 1}}));
            }
            unit.commit();
        }
        QList<QDate> dates = city::edgeDates(2024);
        dates << QDate(2023, 12, 31) << QDate(2024, 3, 15) << QDate(2024, 7, 1) << QDate(2024, 11, 30);
        const shell::GlobalSettings settings;
        const QDateTime at(QDate(2025, 6, 2), QTime(10, 0));
        const SaleKind kinds[] = {SaleKind::Sale, SaleKind::Gift, SaleKind::Inheritance, SaleKind::Other};
        int made = 0;
        const auto whole = [&](qint64 seller, qint64 buyer, SaleKind kind, SaleMode mode, QList<SaleItem> items) {
            WholeSale sale;
            sale.seller = seller;
            sale.buyer = kind == SaleKind::Demolished ? 0 : buyer;
            sale.kind = kind;
            sale.mode = mode;
            sale.dateText = dates[made % dates.size()].toString(QStringLiteral("dd/MM/yyyy"));
            sale.YEVNO = made % 4 == 0 ? QString() : QString::number(made);
            sale.voucherNo = QString::number(made);
            sale.items = std::move(items);
            ++made;
            const SaleSaved saved = property::saveWholeSale(*c, sale, settings, at);
            ASSERT_EQ(saved.problem, SaleProblem::None) << seller << ">" << buyer;
        };
        const qint64 collector = owners.last();
        // Forty-five buildings to one buyer, who sells forty of them on, moved and copied.
        for (int i = 0; i < 45; ++i)
            whole(owners[i], collector, SaleKind::Sale, SaleMode::Move, {{PropertyKind::Building, buildingOf(i)}});
        for (int i = 0; i < 40; ++i)
            whole(collector, owners[(i * 13 + 46) % (owners.size() - 1)], kinds[i % 4],
                  i % 2 ? SaleMode::Copy : SaleMode::Move, {{PropertyKind::Building, buildingOf(i)}});
        for (int i = 45; i < 230; ++i) {
            const qint64 buyer = owners[(i * 7 + 3) % (owners.size() - 1)] == owners[i]
                                     ? owners[(i * 7 + 4) % (owners.size() - 1)]
                                     : owners[(i * 7 + 3) % (owners.size() - 1)];
            if (i % 4 == 1) {
                whole(owners[i], 0, SaleKind::Demolished, i % 2 ? SaleMode::Copy : SaleMode::Move,
                      {{PropertyKind::Building, buildingOf(i)}});
            } else if (i % 3 == 0 && i % 2 == 0) {
                whole(owners[i], buyer, kinds[i % 4], SaleMode::Move,
                      {{PropertyKind::Building, buildingOf(i)}, {PropertyKind::Plot, plotOf(i)}});
            } else if (i % 3 == 0) {
                ShareSale sale;
                sale.seller = owners[i];
                sale.EMHARNO = plotOf(i);
                sale.kind = PropertyKind::Plot;
                sale.saleKind = kinds[i % 4];
                sale.dateText = dates[made % dates.size()].toString(QStringLiteral("dd/MM/yyyy"));
                sale.voucherNo = QString::number(made);
                sale.YEVNO = QString::number(made);
                sale.restText = QStringLiteral("1");
                const qint64 other = owners[(i * 5 + 1) % (owners.size() - 1)];
                sale.buyers = {{buyer, registryNo.value(buyer), 1}};
                if (other != buyer && other != owners[i]) sale.buyers.append({other, registryNo.value(other), 2});
                ++made;
                const SaleSaved saved = property::saveShareSale(*c, sale, settings, at);
                ASSERT_EQ(saved.problem, SaleProblem::None) << owners[i];
            } else {
                whole(owners[i], buyer, kinds[i % 4], i % 2 ? SaleMode::Copy : SaleMode::Move,
                      {{PropertyKind::Building, buildingOf(i)}});
            }
        }
        sales_ = made;
        city::takeIndexStatistics(*c);
    }
    void SetUp() override { c_ = testing_support::openDatabase(*file_); }

    static QString text(const SalesLine& l)
    {
        return QStringList{QString::number(l.SATFISNO), l.ISTUR, QString::number(l.SMUKNO),
                           l.ISLTAR.toString(Qt::ISODate), l.YEVNO, QString::number(l.AMUKNO)}
            .join('|');
    }

    // The lines of the one statement, in its order.
    QList<SalesLine> whole(const SalesFilter& f)
    {
        const SalesStatement s = property::salesListStatement(db::DbType::Firebird, f);
        auto q = c_->prepare(s.sql);
        q.bind(s.params).exec();
        QList<SalesLine> lines;
        while (q.next()) {
            SalesLine l;
            l.SATFISNO = q.value("SATFISNO").toLongLong();
            l.ISTUR = q.value("ISTUR").toString();
            l.SMUKNO = q.value("SMUKNO").toLongLong();
            l.ISLTAR = q.value("ISLTAR").toDate();
            l.YEVNO = q.value("YEVNO").toString();
            l.AMUKNO = q.value("AMUKNO").toLongLong();
            lines << l;
        }
        return lines;
    }

    static QStringList texts(const QList<SalesLine>& lines)
    {
        QStringList t;
        for (const SalesLine& l : lines) t << text(l);
        return t;
    }

    static inline int sales_ = 0;
    std::unique_ptr<db::Connection> c_;
};

TEST_F(SalesListPagesTest, ThePagesForwardAndBackGiveTheOneStatementsLinesInItsOrder)
{
    ASSERT_GT(sales_, 250);
    std::optional<SaleKind> demolished = SaleKind::Demolished;
    std::optional<SaleKind> sold = SaleKind::Sale;
    const struct {
        int month;
        std::optional<SaleKind> kind;
    } filters[] = {{0, std::nullopt}, {2, std::nullopt}, {0, demolished}, {0, sold}};
    for (const SalesOrder order : {SalesOrder::SaleNo, SalesOrder::Seller, SalesOrder::Buyer})
        for (const auto& filter : filters) {
            SalesFilter f;
            f.order = order;
            f.month = filter.month;
            f.kind = filter.kind;
            SCOPED_TRACE(QString("order %1, month %2, kind %3")
                             .arg(int(order)).arg(f.month).arg(f.kind ? property::saleKindLetter(*f.kind) : QString("-"))
                             .toStdString());
            const QList<SalesLine> lines = whole(f);
            const QStringList expected = texts(lines);
            ASSERT_GT(expected.size(), 20);
            const QStringList printed = texts(property::readSalesList(*c_, f));
            EXPECT_TRUE(printed == expected) << "the whole list: " << firstDifference(printed, expected);
            for (const int rows : {200, 37}) {
                SCOPED_TRACE(rows);
                SalesListPages pages(f, rows);
                QStringList read;
                for (int n = 0; n < 10000 && !pages.atEnd(); ++n) read += texts(pages.next(*c_));
                EXPECT_TRUE(read == expected) << firstDifference(read, expected);
                // From the place of a sale halfway down: the pages before it, read backwards, and
                // those after it.
                const SalesLine& middle = lines[lines.size() / 2];
                SalesListPages from(f, rows);
                const std::optional<SalesListPages::Place> place = from.placeOfSaleInList(*c_, middle.SATFISNO);
                ASSERT_TRUE(place);
                int first = 0;
                while (first < lines.size() && SalesListPages::compare(from.placeOf(lines[first]), *place) < 0) ++first;
                from.restartAt(*place);
                QStringList after, before;
                for (int n = 0; n < 10000 && !from.atEnd(); ++n) after += texts(from.next(*c_));
                for (int n = 0; n < 10000 && !from.atStart(); ++n) before = texts(from.previous(*c_)) + before;
                EXPECT_TRUE(before == expected.mid(0, first)) << firstDifference(before, expected.mid(0, first));
                EXPECT_TRUE(after == expected.mid(first)) << firstDifference(after, expected.mid(first));
            }
        }
}

// The free taxpayer numbers read gap by gap, a few gaps or one at a time, against the one
// statement they stand for: every number below the highest taxpayer number that no taxpayer
// holds and no column the number catalogue counts as history carries (in the own revenue type
// where the table keeps types), listed up to the taxpayer number after which more than 100 have
// been found. On a registry of every name shape with every generator at 1 (registry and taxpayer
// numbers meet), with retired numbers of every shape (city::retireTaxpayerNumbers), statistics
// taken; then the clerk takes the first numbers listed and the list is compared again, until no
// number is left, so each shape comes to the front of the list and to the ends of reads in turn.
namespace {

struct FreeRange {
    qint64 from;
    qint64 to;
    qint64 after;   // the taxpayer number the gap follows, 0 below the first
};

QList<FreeRange> freeRangesAtOnce(db::Connection& c)
{
    QStringList taken{QStringLiteral("SELECT 0 N, 0 P FROM RDB$DATABASE"),
                      QStringLiteral("SELECT MUKNO, MUKNO FROM MUKELLEF WHERE MUKNO>0")};
    for (const registry::NumberColumn& column : registry::numberColumns()) {
        if (column.history == registry::HistoryKind::None) continue;
        taken << QStringLiteral("SELECT %2, 0 FROM %1 WHERE %2>0%3")
                     .arg(column.table, column.column,
                          column.typed ? QStringLiteral(" AND TUR='%1'").arg(kOwnRevenueType) : QString());
    }
    auto q = c.prepare(QStringLiteral("SELECT T.N+1, T.NXT-1, T.P FROM (SELECT U.N, LEAD(U.N) OVER (ORDER BY U.N) NXT,"
                                      " MAX(U.P) OVER (ORDER BY U.N) P FROM (%1) U) T"
                                      " WHERE T.NXT>T.N+1 AND T.N<(SELECT MAX(MUKNO) FROM MUKELLEF) ORDER BY T.N")
                           .arg(taken.join(QStringLiteral(" UNION "))));
    q.exec();
    QList<FreeRange> ranges;
    while (q.next()) ranges.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    return ranges;
}

// The numbers the list shows of those ranges: up to the end of the gap in which the count
// passes the limit.
QList<qint64> listedOf(const QList<FreeRange>& ranges)
{
    QList<qint64> numbers;
    std::optional<qint64> lastGap;
    for (const FreeRange& r : ranges) {
        if (lastGap && r.after != *lastGap) break;
        for (qint64 n = r.from; n <= r.to; ++n) numbers << n;
        if (!lastGap && numbers.size() > registry::kFreeNumberLimit) lastGap = r.after;
    }
    return numbers;
}

std::string numbersText(const QList<qint64>& numbers)
{
    QStringList t;
    for (qint64 n : numbers) t << QString::number(n);
    return t.join(',').toStdString();
}

} // namespace

class FreeNumberPages : public OnOneFile<FreeNumberPages> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::setEveryGenerator(*c);
        city::addShapedRegistry(*c, {});
        retired_ = city::retireTaxpayerNumbers(*c);
        city::takeIndexStatistics(*c);
    }

    static inline city::RetiredCounts retired_;
};

TEST_F(FreeNumberPages, EveryReadOfGapsGivesTheOneStatementsNumbersUntilTheClerkHasTakenThemAll)
{
    auto c = testing_support::openDatabase(*file_);
    // Every history column of the catalogue keeps a retired number, so each is asked.
    int historyColumns = 0;
    for (const registry::NumberColumn& column : registry::numberColumns())
        historyColumns += column.history != registry::HistoryKind::None;
    ASSERT_EQ(retired_.historyColumns, historyColumns);
    ASSERT_GT(retired_.carryingHistory, 300);
    ASSERT_GT(retired_.retired, retired_.carryingHistory + 50);

    const qint64 person = c->scalar(QStringLiteral("SELECT MIN(TEKSICNO) FROM SICIL")).toLongLong();
    shell::GlobalSettings settings;
    constexpr int kTakenARound = 60;
    int rounds = 0;
    qint64 taken = 0;
    for (; rounds < 200; ++rounds) {
        SCOPED_TRACE(QString("round %1").arg(rounds).toStdString());
        const QList<qint64> whole = listedOf(freeRangesAtOnce(*c));
        for (const int gapsPerRead : {1, 2, 7, registry::kFreeNumberGapsPerRead}) {
            SCOPED_TRACE(QString("%1 gaps a read").arg(gapsPerRead).toStdString());
            const registry::FreeTaxpayerNumbers free = registry::freeTaxpayerNumbers(*c, gapsPerRead);
            const QList<qint64> listed = free.numbers();
            EXPECT_TRUE(listed == whole) << "listed " << numbersText(listed) << "\nthe one statement "
                                         << numbersText(whole);
            ASSERT_EQ(free.count(), whole.size());
            if (!whole.isEmpty()) {
                EXPECT_EQ(free.at(0), whole.first());
                EXPECT_EQ(free.at(free.count() - 1), whole.last());
            }
        }
        if (whole.isEmpty()) break;
        // The clerk takes the first numbers listed for new taxpayers, one by one as the window
        // offers them: the save's own guard takes each. The next list starts further on.
        for (const qint64 n : whole.mid(0, kTakenARound)) {
            registry::TaxpayerRecord record;
            record.MUKNO = n;
            record.TEKSICNO = person;
            const registry::TaxpayerSaved saved =
                registry::saveTaxpayer(*c, record, true, QStringLiteral("ŞÜKRÜ ÖZ"), settings, QDateTime::currentDateTime());
            ASSERT_EQ(saved.problem, registry::TaxpayerProblem::None) << n;
            ++taken;
        }
    }
    EXPECT_LT(rounds, 200);
    EXPECT_GT(rounds, 15);
    // At the end every number below the highest is a taxpayer's or carried by history.
    const qint64 highest = c->scalar(QStringLiteral("SELECT MAX(MUKNO) FROM MUKELLEF")).toLongLong();
    const qint64 taxpayers =
        c->scalar(QStringLiteral("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO BETWEEN 1 AND :H"), {{"H", highest}})
            .toLongLong();
    EXPECT_EQ(taxpayers + retired_.carryingHistory, highest);
    EXPECT_GT(taken, retired_.retired - retired_.carryingHistory);
}

// The sales pages at their edges: a list with no line, a page size that is exactly the whole list
// (the last page full) and one line short of it; read to the end, then back to the start, the
// lines come once each way.
TEST_F(SalesListPagesTest, AnEmptyListAndALastPageExactlyFullReadOnceEachWay)
{
    for (const SalesOrder order : {SalesOrder::SaleNo, SalesOrder::Seller, SalesOrder::Buyer}) {
        SalesFilter some;
        some.order = order;
        some.month = 2;
        SalesFilter none = some;
        none.month = 6;   // no sale is dated in June
        const int lines = int(whole(some).size());
        ASSERT_GT(lines, 3);
        const struct {
            const char* what;
            SalesFilter filter;
            int rows;
        } cases[] = {{"empty", none, 37}, {"exactly full", some, lines}, {"one short", some, lines - 1},
                     {"pages of one", some, 1}};
        for (const auto& k : cases) {
            SCOPED_TRACE(QString("order %1, %2").arg(int(order)).arg(k.what).toStdString());
            const QStringList expected = texts(whole(k.filter));
            SalesListPages pages(k.filter, k.rows);
            QStringList forward;
            int reads = 0;
            for (; reads < 1000 && !pages.atEnd(); ++reads) forward += texts(pages.next(*c_));
            EXPECT_TRUE(forward == expected) << firstDifference(forward, expected);
            EXPECT_LE(reads, expected.size() / k.rows + 1);
            EXPECT_TRUE(pages.next(*c_).isEmpty());
            // Back from the list's last line: every line before it, page by page.
            const QList<SalesLine> all = whole(k.filter);
            if (all.isEmpty()) continue;
            const SalesListPages::Place last = pages.placeOf(all.last());
            int before = 0;
            while (before < all.size() && SalesListPages::compare(pages.placeOf(all[before]), last) < 0) ++before;
            pages.restartAt(last);
            QStringList back;
            for (int n = 0; n < 1000 && !pages.atStart(); ++n) back = texts(pages.previous(*c_)) + back;
            EXPECT_TRUE(back == expected.mid(0, before)) << firstDifference(back, expected.mid(0, before));
        }
    }
}

// Lists read in pages at desk A while desk B saves and deletes rows of them between two pages, on
// the private Firebird server on loopback: the pages after it show every row the list held when
// it was opened, once each, in its order; a row B deleted after its page was shown keeps its
// place, and a row B saved where the list was already read does not push the rows after it
// along (no row shown twice, none passed over).
namespace {

const QDate kDeskDay(2024, 4, 10);
const QDateTime kNow(kDeskDay, QTime(11, 0));

shell::GlobalSettings deskSettings()
{
    shell::GlobalSettings settings;
    settings.registry.YIL = QStringLiteral("2024");
    settings.ETANIM.IZL = QStringLiteral("H");
    settings.ETANIM.MAKDUR = QStringLiteral("E");
    return settings;
}

// Desk B renumbers a taxpayer (the program's own renumbering): past the end of the register, or to
// the first free number below `below`. The new number; 0 when none was taken.
qint64 renumberPastTheEndOrBelow(db::Connection& b, qint64 from, bool pastTheEnd, qint64 below)
{
    const qint64 person =
        b.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", from}}).toLongLong();
    qint64 to = pastTheEnd ? b.scalar(QStringLiteral("SELECT MAX(MUKNO) FROM MUKELLEF")).toLongLong() + 1000 : below - 1;
    for (; to > 0; --to) {
        if (registry::renumberTaxpayer(b, from, person, to, deskSettings(), kNow) == registry::RenumberProblem::None)
            return to;
        if (pastTheEnd) return 0;
    }
    return 0;
}

// The open lines of a taxpayer as the collection screen hands them to the save.
QList<collections::PickedRow> openLines(db::Connection& c, qint64 MUKNO)
{
    // Under the taxpayer's own registry number, as the desk offers them: the city also keeps
    // vouchers under another number, as after a move, which the desk's save does not take.
    auto q = c.prepare(QStringLiteral("SELECT %1 FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND COALESCE(THSFISNO,0)=0"
                                      " AND COALESCE(ICRANO,0)=0 AND COALESCE(TAKFISNO,0)=0"
                                      " AND TEKSICNO=(SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M) ORDER BY HARNO")
                           .arg(QLatin1String(city::kPickedColumns)));
    q.bind("M", MUKNO).exec();
    QList<collections::PickedRow> out;
    while (q.next()) out << city::pickedRowOf(q);
    return out;
}

// Desk B's cashier takes the open lines of the first taxpayer of `rows` (the day list's rows, as
// "THSFISNO|MUKNO|...") that owes any, in cash on the list's day; the new voucher's number.
qint64 payAtDeskB(db::Connection& b, const shell::GlobalSettings& settings, const QStringList& rows)
{
    for (const QString& row : rows) {
        const qint64 MUKNO = row.section('|', 1, 1).toLongLong();
        const QList<collections::PickedRow> open = openLines(b, MUKNO);
        if (open.isEmpty()) continue;
        collections::CollectionDraft d;
        d.MUKNO = MUKNO;
        d.TEKSICNO = b.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", MUKNO}}).toLongLong();
        d.TARIH = kDeskDay;
        d.dateText = kDeskDay.toString(QStringLiteral("dd/MM/yyyy"));
        d.ACIK = QStringLiteral("EMLAK TAHSİLATI");
        d.DUZ = QStringLiteral("VEZNEDAR");
        d.VEZNO = 1;
        d.SERI = QStringLiteral("A");
        d.ODTUR = QStringLiteral("N");
        d.paymentIndex = collections::paymentTypeIndex(d.ODTUR);
        d.picked << open.first();
        const collections::SaveResult r = collections::KAYITISLEMI(b, settings, d, kNow);
        if (!r.saved()) ADD_FAILURE() << "desk B's save was refused: " << collections::saveMessage(r).toStdString();
        return r.saved() ? r.THSFISNO : 0;
    }
    ADD_FAILURE() << "no taxpayer of the rows owes anything";
    return 0;
}

// Desk B deletes the voucher of the row, as the list's "Sil (F10)" does.
void deleteAtDeskB(db::Connection& b, const shell::GlobalSettings& settings, const QString& row)
{
    const qint64 THSFISNO = row.section('|', 0, 0).toLongLong();
    auto q = b.prepare(QStringLiteral("SELECT TEKSICNO, MUKNO, MAKNO, TUTAR, VEZ, THSTUR FROM TAHSIL WHERE TUR='2' AND THSFISNO=:F"));
    q.bind("F", THSFISNO).exec();
    ASSERT_TRUE(q.next()) << THSFISNO;
    collections::UndoRequest u;
    u.TEKSICNO = q.value(0).toLongLong();
    u.MUKNO = q.value(1).toLongLong();
    u.THSFISNO = THSFISNO;
    u.MAKNO = q.value(2).toLongLong();
    u.TARIH = kDeskDay;
    u.TUTAR = Money::fromVariant(q.value(3));
    u.VEZ = q.value(4).toString().trimmed();
    u.THSTUR = q.value(5).toString().trimmed();
    u.place = collections::UndoPlace::List;
    u.transferredAcknowledged = true;
    const collections::DeletionResult r = collections::runDeletion(b, settings, u, kNow);
    EXPECT_EQ(r.outcome, collections::UndoOutcome::Done) << r.message.toStdString();
}

QString deskRowText(qint64 THSFISNO, qint64 MUKNO)
{
    return QStringLiteral("%1|%2").arg(THSFISNO).arg(MUKNO);
}

} // namespace

// In every order of the day list: B deletes a voucher of the first page once A has shown it, and
// before A's third page pays a taxpayer of the first page, the new voucher standing before the
// rows A reads next (or, by receipt number, after them, where A reads it). A shows every row of
// the list as it was opened, once, in its order.
TEST(ListPagesTwoDesks, TheCollectionDayListNeitherRepeatsNorSkipsARowWhileAnotherDeskSavesAndDeletes)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("day_list_pages"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    city::ShapedRegistry shape;
    shape.persons = 900;
    shape.tiePersons = collections::DayListModel::kPage + 20;
    city::addShapedRegistry(desks.a(), shape);
    // Numbers of B's new vouchers start at 1, before every one written here.
    city::addDaysCollections(desks.a(), kDeskDay, 1000);
    city::takeIndexStatistics(desks.a());
    const shell::GlobalSettings settings = deskSettings();
    constexpr int kPage = collections::DayListModel::kPage;
    for (const collections::DayListOrder order : {collections::DayListOrder::VoucherNo,
                                                  collections::DayListOrder::TaxpayerNo,
                                                  collections::DayListOrder::Name,
                                                  collections::DayListOrder::ReceiptNo}) {
        SCOPED_TRACE(int(order));
        collections::DayListFilter f;
        f.date = kDeskDay;
        f.order = order;
        QStringList before;
        for (const collections::CheckedVoucher& v : collections::dayListCheckRows(desks.a(), f))
            before << deskRowText(v.THSFISNO, v.MUKNO);
        ASSERT_GT(before.size(), 3 * kPage);

        collections::DayListModel model(desks.a());
        model.query(f);
        ASSERT_EQ(model.rowCount(), before.size());
        QStringList shown;
        for (int i = 0; i < model.rowCount(); ++i) {
            if (i == kPage) deleteAtDeskB(desks.b(), settings, before[kPage / 10]);
            if (i == 2 * kPage) {
                const qint64 saved = payAtDeskB(desks.b(), settings, before.mid(0, kPage / 2));
                ASSERT_GT(saved, 0);
                const std::optional<int> at = collections::dayListVoucherPosition(desks.b(), f, saved);
                ASSERT_TRUE(at.has_value());
                if (*at >= 2 * kPage) {
                    // In an order where the new voucher stands after what A has read (by receipt
                    // number, its number drawn after the day's), A reads it where it stands: one
                    // row after its place on B's list, which no longer holds the row B deleted.
                    const qint64 MUKNO =
                        desks.b().scalar("SELECT MUKNO FROM TAHSIL WHERE TUR='2' AND THSFISNO=:F", {{"F", saved}}).toLongLong();
                    before.insert(*at + 1, deskRowText(saved, MUKNO));
                }
            }
            const std::optional<collections::DayListRow> r = model.row(i);
            shown << (r ? deskRowText(r->THSFISNO, r->MUKNO) : QStringLiteral("(no row %1)").arg(i));
        }
        // The grid keeps the count it opened with: a voucher read where it stands pushes the
        // list's last row past it.
        before = before.mid(0, shown.size());
        EXPECT_TRUE(shown == before) << firstDifference(shown, before);
    }
}

// The taxpayer list by taxpayer number: A shows its first piece and then a row far down (a drag
// of the scroll bar); between them B deletes a taxpayer A has shown, and before A reads on B
// saves a new taxpayer under a free number at the top of the list. A shows every row of the list
// as it was opened, once, in its order.
TEST(ListPagesTwoDesks, TheTaxpayerListNeitherRepeatsNorSkipsARowWhileAnotherDeskSavesAndDeletes)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("taxpayer_list_pages"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    addShapedPersons(desks.a(), 700, 150);
    city::takeIndexStatistics(desks.a());
    const shell::GlobalSettings settings = deskSettings();
    const qint64 person = desks.a().scalar(QStringLiteral("SELECT MIN(TEKSICNO) FROM SICIL")).toLongLong();
    const auto newTaxpayer = [&](db::Connection& desk, qint64 MUKNO) {
        registry::TaxpayerRecord t;
        t.MUKNO = MUKNO;
        t.TEKSICNO = person;
        const registry::TaxpayerSaved saved = registry::saveTaxpayer(desk, t, true, QStringLiteral("YENİ"), settings, kNow);
        EXPECT_EQ(saved.problem, registry::TaxpayerProblem::None) << MUKNO;
    };
    // A taxpayer without history at the top of the list, for B to delete once A has shown him.
    newTaxpayer(desks.a(), 50);
    constexpr int kPiece = 100;
    for (const registry::TaxpayerListLayout layout :
         {registry::TaxpayerListLayout::Filtered, registry::TaxpayerListLayout::Detailed}) {
        SCOPED_TRACE(int(layout));
        const registry::TaxpayerListQuery query(layout, {});
        QStringList before;
        for (const qint64 n : query.numbers(desks.a())) before << QString::number(n);
        ASSERT_GT(before.size(), 4 * kPiece);
        ASSERT_EQ(before.first(), QStringLiteral("50"));

        registry::TaxpayerListModel model;
        model.setPieceRows(kPiece);
        model.run(desks.a(), query, layout == registry::TaxpayerListLayout::Filtered);
        ASSERT_EQ(model.rowCount(), before.size());
        ASSERT_NE(model.row(0), nullptr);
        const registry::TaxpayerDeleted gone = registry::deleteTaxpayer(desks.b(), 50, person, settings, kNow);
        ASSERT_TRUE(gone.deleted) << gone.refusal.toStdString();
        ASSERT_NE(model.row(2 * kPiece + kPiece / 2), nullptr);
        newTaxpayer(desks.b(), 60);
        QStringList shown;
        for (int i = 0; i < model.rowCount(); ++i) {
            const registry::TaxpayerListRow* r = model.row(i);
            shown << (r ? QString::number(r->MUKNO) : QStringLiteral("(no row %1)").arg(i));
        }
        EXPECT_TRUE(shown == before) << firstDifference(shown, before);
        // Back as it was for the next layout.
        ASSERT_TRUE(registry::deleteTaxpayer(desks.a(), 60, person, settings, kNow).deleted);
        newTaxpayer(desks.a(), 50);
    }
}

// The taxpayer search dialog's lists (the listing by taxpayer number and by surname): A shows the
// first page; B deletes a taxpayer of it before A scrolls to the second, and saves a new taxpayer
// at the top of the list before A scrolls on. A shows every row of the list as it was opened,
// once, in its order.
TEST(ListPagesTwoDesks, TheSearchListsNeitherRepeatNorSkipARowWhileAnotherDeskSavesAndDeletes)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("search_list_pages"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    addShapedPersons(desks.a(), 600, 120);
    city::takeIndexStatistics(desks.a());
    const shell::GlobalSettings settings = deskSettings();
    constexpr int kPage = 30;
    for (const int criterion : {int(registry::TaxpayerCriterion::TaxpayerNo), int(registry::TaxpayerCriterion::Surname)}) {
        SCOPED_TRACE(criterion);
        const registry::SearchRequest request{registry::SearchFamily::Taxpayer, registry::SearchLayout::Short, criterion,
                                              QString(), false};
        const registry::SearchStatement statement = registry::listStatement(desks.a().type(), request);
        // The person at the top of the list takes a taxpayer without history, for B to delete
        // once A has shown him (below every number of the registry, so first among his name).
        const QStringList first = searchAtOnce(desks.a(), statement);
        ASSERT_FALSE(first.isEmpty());
        const qint64 person = first.first().section('|', 1, 1).toLongLong();
        const auto newTaxpayer = [&](db::Connection& desk, qint64 MUKNO) {
            registry::TaxpayerRecord t;
            t.MUKNO = MUKNO;
            t.TEKSICNO = person;
            const registry::TaxpayerSaved saved =
                registry::saveTaxpayer(desk, t, true, QStringLiteral("YENİ"), settings, kNow);
            EXPECT_EQ(saved.problem, registry::TaxpayerProblem::None) << MUKNO;
        };
        newTaxpayer(desks.a(), 50);
        const QStringList before = searchAtOnce(desks.a(), statement);
        ASSERT_GT(before.size(), 4 * kPage);
        ASSERT_TRUE(before.first().startsWith(QStringLiteral("50|%1|").arg(person))) << before.first().toStdString();

        registry::SearchResultModel model;
        model.setPageRows(kPage);
        model.run(desks.a(), statement);
        ASSERT_EQ(model.rows().size(), kPage);
        ASSERT_TRUE(registry::deleteTaxpayer(desks.b(), 50, person, settings, kNow).deleted);
        model.fetchMore({});
        newTaxpayer(desks.b(), 60);
        for (int pages = 0; pages < 100000 && model.canFetchMore({}); ++pages) model.fetchMore({});
        QStringList shown;
        for (const registry::SearchRow& r : model.rows()) shown << searchRowText(r);
        EXPECT_TRUE(shown == before) << firstDifference(shown, before);
        ASSERT_TRUE(registry::deleteTaxpayer(desks.a(), 60, person, settings, kNow).deleted);
    }
}

// The taxpayer search dialog's list by taxpayer number: A shows the first page; B renumbers a
// taxpayer A has shown to a number past the end, or one A has not reached to a free number before
// every other; A scrolls on to the end. A shows every row of the list as it was searched, once, in
// its order, and the next search shows the taxpayer under his new number. The pages were read
// after the last row shown on the desk's own connection: the first was shown twice, the second
// never.
TEST(ListPagesTwoDesks, TheSearchListByNumberShowsEveryTaxpayerOnceWhileAnotherDeskRenumbers)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("search_list_renumber"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    addShapedPersons(desks.a(), 400, 80);
    city::takeIndexStatistics(desks.a());
    const shell::GlobalSettings settings = deskSettings();
    constexpr int kPage = 30;
    const registry::SearchRequest request{registry::SearchFamily::Taxpayer, registry::SearchLayout::Short,
                                          int(registry::TaxpayerCriterion::TaxpayerNo), QString(), false};
    const registry::SearchStatement statement = registry::listStatement(desks.a().type(), request);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "a taxpayer shown, past the end" : "a taxpayer not reached, before every other");
        const QStringList before = searchAtOnce(desks.a(), statement);
        ASSERT_GT(before.size(), 4 * kPage);
        registry::SearchResultModel model;
        model.setPageRows(kPage);
        model.run(desks.a(), statement);
        ASSERT_EQ(model.rows().size(), kPage);
        const QString row = shown ? before[2] : before[3 * kPage];
        const qint64 from = row.section('|', 0, 0).toLongLong();
        const qint64 to = renumberPastTheEndOrBelow(desks.b(), from, shown, before.first().section('|', 0, 0).toLongLong());
        ASSERT_GT(to, 0) << "the renumbering found no number";
        for (int pages = 0; pages < 100000 && model.canFetchMore({}); ++pages) model.fetchMore({});
        QStringList read;
        for (const registry::SearchRow& r : model.rows()) read << searchRowText(r);
        EXPECT_TRUE(read == before) << firstDifference(read, before);
        // The next search shows him under his new number.
        model.run(desks.a(), statement);
        for (int pages = 0; pages < 100000 && model.canFetchMore({}); ++pages) model.fetchMore({});
        QList<qint64> again;
        for (const registry::SearchRow& r : model.rows()) again << r.MUKNO;
        EXPECT_TRUE(again.contains(to));
        EXPECT_FALSE(again.contains(from));
    }
}

// The remaining-debt list walked page after page at desk A, as its grid reads it aside and as its
// print ("Liste Yazdır") walks it, while desk B, after A's first page, renumbers a taxpayer A has
// read to a number past the end, merges a taxpayer A has read into the last one, or renames a
// person A has read so that he sorts last. Whatever B did, the rows A reads must add up to the
// list's one statement (B moves debt, it makes none) and no taxpayer may be read twice. The print
// read each page on the desk's own connection, a read of its own: every one of the three read a
// taxpayer's debt twice.
TEST(ListPagesTwoDesks, TheRemainingDebtListAddsUpWhileAnotherDeskRenumbersMergesOrRenames)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("debt_walk_pages"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    addShapedPersons(desks.a(), 160, 30);
    const shell::GlobalSettings settings = deskSettings();
    using Walk = std::function<void(const debts::DebtListFilter&, const debts::RemainingDebtVisitor&, int page)>;
    const struct {
        const char* name;
        Walk walk;
    } readings[] = {
        {"the grid's reading aside, in its snapshot",
         [&](const debts::DebtListFilter& f, const debts::RemainingDebtVisitor& visit, int page) {
             db::Connection aside(desks.params());
             aside.open();
             db::Transaction snapshot(aside);
             debts::forEachRemainingDebt(aside, f, debts::ChargeBasis{}, visit, page, page);
             snapshot.commit();
         }},
        {"the print's walk",
         [&](const debts::DebtListFilter& f, const debts::RemainingDebtVisitor& visit, int page) {
             debts::forEachRemainingDebtInOneSnapshot(desks.params(), f, debts::ChargeBasis{}, visit, page, page);
         }},
    };
    using Change = std::function<void(db::Connection&, const debts::RemainingDebtRow& read,
                                      const debts::RemainingDebtRow& last)>;
    const struct {
        const char* name;
        debts::DebtListOrder order;
        Change change;
    } changes[] = {
        {"a taxpayer read takes a number past the end", debts::DebtListOrder::ByNumber,
         [&](db::Connection& b, const debts::RemainingDebtRow& r, const debts::RemainingDebtRow&) {
             const qint64 past = b.scalar(QStringLiteral("SELECT MAX(MUKNO) FROM MUKELLEF")).toLongLong() + 1000;
             ASSERT_EQ(registry::renumberTaxpayer(b, r.MUKNO, r.TEKSICNO, past, settings, kNow),
                       registry::RenumberProblem::None);
         }},
        {"a taxpayer read is merged into the last", debts::DebtListOrder::ByNumber,
         [&](db::Connection& b, const debts::RemainingDebtRow& r, const debts::RemainingDebtRow& last) {
             ASSERT_EQ(registry::mergeTaxpayer(b, r.MUKNO, r.TEKSICNO, last.MUKNO, settings, kNow),
                       registry::RenumberProblem::None);
         }},
        {"a person read is renamed to sort last", debts::DebtListOrder::ByName,
         [&](db::Connection& b, const debts::RemainingDebtRow& r, const debts::RemainingDebtRow&) {
             const std::optional<registry::PersonRecord> asRead = registry::loadPerson(b, r.TEKSICNO);
             ASSERT_TRUE(asRead);
             registry::PersonRecord renamed = *asRead;
             for (const char* column : {"ADI", "SOYADI", "KURUM"}) renamed.set(QLatin1String(column), QStringLiteral("ZZZZ"));
             registry::PersonSaveOptions options;
             options.openedNo = r.TEKSICNO;
             options.nationalNoRequired = false;
             options.asRead = asRead;
             ASSERT_EQ(registry::savePerson(b, renamed, options, settings, kNow).problem, registry::PersonProblem::None);
         }},
    };
    constexpr int kPage = 10;
    for (const auto& reading : readings)
        for (const auto& k : changes) {
            SCOPED_TRACE(std::string(reading.name) + ": " + k.name);
            debts::DebtListFilter f;
            f.order = k.order;
            const QList<debts::RemainingDebtRow> whole = debts::readRemainingDebts(desks.a(), f);
            ASSERT_GT(whole.size(), 5 * kPage);
            Money wholeTotal;
            for (const debts::RemainingDebtRow& r : whole) wholeTotal = wholeTotal + r.BAKIYE;
            QStringList read;
            Money readTotal;
            reading.walk(
                f,
                [&](const debts::RemainingDebtRow& r) {
                    read << QStringLiteral("%1/%2").arg(r.TEKSICNO).arg(r.MUKNO);
                    readTotal = readTotal + r.BAKIYE;
                    if (read.size() == kPage) k.change(desks.b(), whole.first(), whole.last());
                    return true;
                },
                kPage);
            EXPECT_EQ(readTotal.toDisplay().toStdString(), wholeTotal.toDisplay().toStdString());
            QStringList once = read;
            once.removeDuplicates();
            EXPECT_EQ(once.size(), read.size()) << "a taxpayer was read twice";
            // The list's one statement after B's change holds the same debt.
            Money after;
            for (const debts::RemainingDebtRow& r : debts::readRemainingDebts(desks.a(), f)) after = after + r.BAKIYE;
            EXPECT_EQ(after.toDisplay().toStdString(), wholeTotal.toDisplay().toStdString());
        }
}

// The property list by taxpayer number read page after page while another desk renumbers an
// owner: one A has read, to a number past the end, or one A has not reached, to a free number
// before every other. Every property of the list as it was started is read once; started anew,
// the list shows the owner's properties under his new number. Each page read after the last key
// on the desk's own connection read the first owner's properties twice and the second's never.
TEST_F(PropertyListPages, ByTaxpayerNumberEveryPropertyIsReadOnceWhileAnotherDeskRenumbersAnOwner)
{
    auto a = testing_support::openDatabase(*file_);
    auto b = testing_support::openDatabase(*file_);
    property::BuildingListFilter buildings;
    buildings.source = property::BuildingListFilter::Source::Properties;
    buildings.order = property::OwnerListOrder::TaxpayerNo;
    const property::ListStatement s = property::buildingListStatement(buildings);
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "an owner read, past the end" : "an owner not reached, before every other");
        QStringList whole;
        QList<qint64> owners;
        property::forEachListRow(*a, s, [&](const property::ListRow& r) {
            whole << QString::number(r.integer("EMHARNO"));
            owners << r.integer("MUKNO");
        });
        ASSERT_GT(whole.size(), 300);
        property::PropertyListModel model;
        model.setPageRows(37);
        model.run(*a, s);
        const qint64 from = read ? owners.first() : owners[owners.size() / 2];
        ASSERT_GT(from, 0);
        const qint64 to = renumberPastTheEndOrBelow(*b, from, read, owners.first());
        ASSERT_GT(to, 0) << "the renumbering found no number";
        model.fetchAll();
        QStringList paged;
        for (int i = 0; i < model.rowCount(); ++i) paged << QString::number(model.row(i)->integer("EMHARNO"));
        EXPECT_TRUE(paged == whole) << firstDifference(paged, whole);
        model.run(*a, s);
        model.fetchAll();
        QList<qint64> again;
        for (int i = 0; i < model.rowCount(); ++i) again << model.row(i)->integer("MUKNO");
        EXPECT_TRUE(again.contains(to));
        EXPECT_FALSE(again.contains(from));
    }
}

// The taxpayer list by number (its first layout): A shows its first piece; B then renumbers a
// taxpayer; A then reads on to the end. Every taxpayer of the list as it was opened must show
// exactly once, under his old number or his new one, and no place may be empty; the list started
// anew shows him under his new one.
namespace {

void renumberWhileTheTaxpayerListIsShown(int at, bool pastTheEnd)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("taxpayer_list_renumber"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    addShapedPersons(desks.a(), 500, 100);
    city::takeIndexStatistics(desks.a());
    const shell::GlobalSettings settings = deskSettings();
    constexpr int kPiece = 100;
    const registry::TaxpayerListQuery query(registry::TaxpayerListLayout::Filtered, {});
    const QList<qint64> before = query.numbers(desks.a());
    ASSERT_GT(before.size(), 4 * kPiece);
    ASSERT_LT(at, before.size());
    registry::TaxpayerListModel model;
    model.setPieceRows(kPiece);
    model.run(desks.a(), query, true);
    ASSERT_NE(model.row(0), nullptr);
    const qint64 from = before[at];
    const qint64 to = pastTheEnd ? before.last() + 1000 : before.first() - 1;
    const qint64 TEKSICNO =
        desks.b().scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", from}}).toLongLong();
    ASSERT_EQ(registry::renumberTaxpayer(desks.b(), from, TEKSICNO, to, settings, kNow), registry::RenumberProblem::None);
    QStringList shown;
    for (int i = 0; i < model.rowCount(); ++i) {
        const registry::TaxpayerListRow* r = model.row(i);
        shown << (!r || r->MUKNO == 0 ? QStringLiteral("(no row %1)").arg(i)
                                      : QString::number(r->MUKNO == to ? from : r->MUKNO));
    }
    QStringList expected;
    for (const qint64 n : before) expected << QString::number(n);
    shown.sort();
    expected.sort();
    EXPECT_TRUE(shown == expected) << firstDifference(shown, expected);
    // Started anew (as the window does at each query), the list shows him under his new number.
    model.run(desks.a(), query, true);
    ASSERT_EQ(model.rowCount(), before.size());
    QList<qint64> again;
    for (int i = 0; i < model.rowCount(); ++i) again << (model.row(i) ? model.row(i)->MUKNO : 0);
    EXPECT_TRUE(again.contains(to));
    EXPECT_FALSE(again.contains(from));
    EXPECT_FALSE(again.contains(0));
}

} // namespace

TEST(ListPagesTwoDesks, TheTaxpayerListByNumberShowsATaxpayerShownAndRenumberedPastTheEndOnce)
{
    renumberWhileTheTaxpayerListIsShown(5, true);
}

// A taxpayer A has not reached, renumbered by B to a free number before every other: the list
// read each piece after the last number it read on the desk's own connection, so he was never
// shown and the list's last place, counted when it opened, stayed empty.
TEST(ListPagesTwoDesks, TheTaxpayerListByNumberShowsATaxpayerNotReachedAndRenumberedBeforeItsPlace)
{
    renumberWhileTheTaxpayerListIsShown(300, false);
}

// The sales list by seller read page after page while another desk (a second connection to the
// file) renumbers a seller: one whose lines A has read, to a number past the end, or one A has not
// reached, to a free number before every other. Every sale line of the list as it was queried must
// be read exactly once, the seller's under the number he had then; the list queried anew shows
// his lines under his new number. Read as the window reads it (its pages and its query anew) and
// as its pages read in the snapshot the window holds. The window read each page on the desk's own
// connection, a read of its own: the seller read was read again past the end, the one not reached
// was never read.
namespace {

// A reading of the list by seller at desk A, page after page.
class SalesReading {
public:
    virtual ~SalesReading() = default;
    // Queries the list anew and reads its first page.
    virtual void query(const SalesFilter& f, int lines) = 0;
    // Reads on to the end of the list.
    virtual void readToTheEnd() = 0;
    virtual QList<SalesLine> read() const = 0;
};

class PagesInAHeldSnapshot : public SalesReading {
public:
    explicit PagesInAHeldSnapshot(db::Connection& a) : a_(a) {}
    void query(const SalesFilter& f, int lines) override
    {
        read_.clear();
        pages_.emplace(f, lines);
        db::Connection& c = snapshot_.take(a_);
        read_ += pages_->next(c);
    }
    void readToTheEnd() override
    {
        for (int n = 0; n < 10000 && !pages_->atEnd(); ++n) read_ += pages_->next(*snapshot_.connection());
    }
    QList<SalesLine> read() const override { return read_; }

private:
    db::Connection& a_;
    db::HeldSnapshot snapshot_;
    std::optional<SalesListPages> pages_;
    QList<SalesLine> read_;
};

class TheWindow : public SalesReading {
public:
    explicit TheWindow(db::Connection& a)
    {
        testing_support::ensureQApplication();
        dm_.adoptMainConnection(testing_support::openDatabase(a.params().database));
        window_ = std::make_unique<property::TFRMSATLST>(dm_, settings_);
    }
    void query(const SalesFilter& f, int lines) override
    {
        window_->pageLines = lines;
        // Every month and kind, by seller: each choice queries the list anew, the last one too.
        window_->ComboBox1->setCurrentIndex(f.month);
        window_->ComboBox2->setCurrentIndex(0);
        window_->RadioGroup1->button(f.order == SalesOrder::Seller ? 1 : f.order == SalesOrder::Buyer ? 2 : 0)->click();
        window_->SORGULA();
    }
    void readToTheEnd() override
    {
        for (int n = 0; n < 10000 && window_->readMore(); ++n) {
        }
    }
    QList<SalesLine> read() const override { return window_->lines(); }

private:
    shell::TDM dm_;
    shell::GlobalSettings settings_;
    std::unique_ptr<property::TFRMSATLST> window_;
};

void renumberASellerWhileTheSalesListIsRead(db::Connection& a, SalesReading& reading, const SalesFilter& f,
                                            const QList<SalesLine>& lines, bool sellerRead)
{
    ASSERT_GT(lines.size(), 200);
    QStringList expected;
    for (const SalesLine& l : lines) expected << QString::number(l.SATFISNO);
    reading.query(f, 37);
    const QList<SalesLine> first = reading.read();
    ASSERT_FALSE(first.isEmpty());
    const qint64 seller = sellerRead ? lines.first().SMUKNO : lines[lines.size() / 2].SMUKNO;
    ASSERT_GT(seller, 0);
    auto b = testing_support::openDatabase(a.params().database);
    // Past the end, or the first free number below the sellers read.
    const qint64 to = renumberPastTheEndOrBelow(*b, seller, sellerRead, first.last().SMUKNO);
    ASSERT_GT(to, 0) << "the renumbering found no number";
    reading.readToTheEnd();
    QStringList read;
    for (const SalesLine& l : reading.read()) {
        read << QString::number(l.SATFISNO);
        EXPECT_NE(l.SMUKNO, to) << "a line of the seller's new number, in the list as it was queried";
    }
    read.sort();
    expected.sort();
    EXPECT_TRUE(read == expected) << firstDifference(read, expected);
    // Queried anew, the list shows the seller's lines under his new number, each once.
    reading.query(f, 37);
    reading.readToTheEnd();
    QStringList again;
    int underNew = 0;
    for (const SalesLine& l : reading.read()) {
        again << QString::number(l.SATFISNO);
        EXPECT_NE(l.SMUKNO, seller) << "the seller's old number after the list was queried anew";
        if (l.SMUKNO == to) ++underNew;
    }
    again.sort();
    EXPECT_TRUE(again == expected) << firstDifference(again, expected);
    EXPECT_GT(underNew, 0);
}

void renumberASellerWhileTheSalesListIsReadEachWay(db::Connection& a, const SalesFilter& f,
                                                   const std::function<QList<SalesLine>()>& whole, bool sellerRead)
{
    {
        SCOPED_TRACE("its pages in the snapshot the window holds");
        PagesInAHeldSnapshot pages(a);
        renumberASellerWhileTheSalesListIsRead(a, pages, f, whole(), sellerRead);
    }
    {
        SCOPED_TRACE("the window");
        TheWindow window(a);
        renumberASellerWhileTheSalesListIsRead(a, window, f, whole(), sellerRead);
    }
}

} // namespace

TEST_F(SalesListPagesTest, ASellerReadAndRenumberedPastTheEndIsReadOnce)
{
    SalesFilter f;
    f.order = SalesOrder::Seller;
    renumberASellerWhileTheSalesListIsReadEachWay(*c_, f, [&] { return whole(f); }, true);
}

TEST_F(SalesListPagesTest, ASellerNotReachedAndRenumberedBeforeEveryOtherIsRead)
{
    SalesFilter f;
    f.order = SalesOrder::Seller;
    renumberASellerWhileTheSalesListIsReadEachWay(*c_, f, [&] { return whole(f); }, false);
}

// The lists of taxpayers read a page at a time, each page after the last key read: the notices'
// and the letters' holder lists and the collection and accrual screens' taxpayers by number, the
// collection screen's taxpayers and the taxpayer search by name. Desk A shows the first page; desk B then
// renumbers, merges or renames a taxpayer A has shown so that he stands after what A has read, or
// one A has not reached so that he stands among what A has read; A reads on to the end. A shows
// every row of the list as it was started, once, as it was then (no debt counted twice); started
// anew, the list shows what B did. Each page read on the desk's own connection, a read of its
// own, showed the first kind twice and never the second.
namespace {

struct ListedTaxpayer {
    qint64 MUKNO = 0;
    QString text;

    bool operator==(const ListedTaxpayer& o) const { return MUKNO == o.MUKNO && text == o.text; }
};

QStringList textsOf(const QList<ListedTaxpayer>& rows)
{
    QStringList t;
    for (const ListedTaxpayer& r : rows) t << r.text;
    return t;
}

// A list of taxpayers as a desk's window reads it: started anew with its first page, then page
// after page as the grid is scrolled to its end.
class TaxpayerPages {
public:
    virtual ~TaxpayerPages() = default;
    virtual void start(db::Connection& desk) = 0;
    virtual void readToTheEnd() = 0;
    virtual QList<ListedTaxpayer> shown() const = 0;
};

// The holder list of the notices ("BORÇ İHBAR DÖKÜMLERİ") or of the letters ("CEZA / TEBLİĞ
// DÖKÜMÜ"), a hundred taxpayer numbers to a page.
class HolderPages : public TaxpayerPages {
public:
    explicit HolderPages(bool letters) : letters_(letters) {}
    void start(db::Connection& desk) override
    {
        const bool letters = letters_;
        model_.select(desk, [letters](db::Connection& snapshot) -> std::unique_ptr<debts::HolderListPager> {
            if (letters) {
                debts::LetterSelection s;
                s.cutOff = QDate(2100, 1, 1);
                return std::make_unique<debts::LetterListPager>(snapshot, s, 100);
            }
            return std::make_unique<debts::NoticeListPager>(snapshot, debts::NoticeSelection{}, 100);
        });
    }
    void readToTheEnd() override
    {
        for (int n = 0; n < 100000 && model_.canFetchMore({}); ++n) model_.fetchMore({});
        EXPECT_TRUE(model_.complete());
    }
    QList<ListedTaxpayer> shown() const override
    {
        QList<ListedTaxpayer> rows;
        for (const debts::NoticeListRow& r : model_.rows())
            rows << ListedTaxpayer{r.MUKNO, QStringLiteral("%1|%2|%3").arg(r.MUKNO).arg(r.TEKSICNO).arg(r.TUT.toDisplay())};
        return rows;
    }

private:
    bool letters_;
    debts::HolderListModel model_;
};

// The taxpayers of the collection screen "TAHSİLAT İŞLEMLERİ" in an order, 300 rows to a page.
class CollectionTaxpayerPages : public TaxpayerPages {
public:
    explicit CollectionTaxpayerPages(accruals::TaxpayerOrder order) : order_(order) {}
    void start(db::Connection& desk) override
    {
        desk_ = &desk;
        if (!model_)
            model_ = std::make_unique<collections::TaxpayerPageModel>([this]() -> db::Connection& { return *desk_; });
        model_->setPageRows(300);
        model_->restart(order_);
    }
    void readToTheEnd() override
    {
        for (int n = 0; n < 100000 && model_->canFetchMore({}); ++n) model_->fetchMore({});
    }
    QList<ListedTaxpayer> shown() const override
    {
        QList<ListedTaxpayer> rows;
        for (const accruals::TaxpayerListRow& r : model_->rows())
            rows << ListedTaxpayer{r.MUKNO, QStringList{QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.ADI,
                                                       r.SOYADI, r.KURUM}
                                               .join('|')};
        return rows;
    }

private:
    accruals::TaxpayerOrder order_;
    db::Connection* desk_ = nullptr;
    std::unique_ptr<collections::TaxpayerPageModel> model_;
};

// The taxpayers of the accrual screen "TAHAKKUK İŞLEMLERİ" (layout 1) by number, as its window
// reads them on a desk's connection of its own.
class AccrualTaxpayerPages : public TaxpayerPages {
public:
    void start(db::Connection& desk) override
    {
        if (!window_) {
            auto own = std::make_unique<db::Connection>(desk.params());
            own->open();
            dm_.adoptMainConnection(std::move(own));
            window_ = std::make_unique<accruals::TFRMTHKLST1>(dm_, settings_);
        }
        window_->SORGULA();
    }
    void readToTheEnd() override
    {
        for (int n = 0; n < 100000; ++n) {
            const qsizetype had = window_->loadedTaxpayers().size();
            window_->setCurrentTaxpayerRow(int(had));
            if (window_->loadedTaxpayers().size() == had) break;
        }
    }
    QList<ListedTaxpayer> shown() const override
    {
        QList<ListedTaxpayer> rows;
        for (const accruals::TaxpayerListRow& r : window_->loadedTaxpayers())
            rows << ListedTaxpayer{r.MUKNO, QStringLiteral("%1|%2|%3").arg(r.MUKNO).arg(r.TEKSICNO).arg(r.BILGI())};
        return rows;
    }

private:
    shell::GlobalSettings settings_;
    shell::TDM dm_;
    std::unique_ptr<accruals::TFRMTHKLST1> window_;
};

// Layout 0 ("Tahakkuk Fişleri"), every voucher of every year by taxpayer number (or by name), 200
// to a page, each page read aside as the grid asks for it.
class Layout0WindowPages : public TaxpayerPages {
public:
    explicit Layout0WindowPages(accruals::Layout0Order order) : order_(order) {}
    void start(db::Connection& desk) override
    {
        if (!window_) {
            auto own = std::make_unique<db::Connection>(desk.params());
            own->open();
            dm_.adoptMainConnection(std::move(own));
            window_ = std::make_unique<accruals::TFRMTHKLST>(dm_, settings_);
            window_->month = 0;
            (order_ == accruals::Layout0Order::Name ? window_->SortName : window_->SortTaxpayer)->setChecked(true);
        }
        const progress::ScriptedProgress go([](const QString&, qint64, qint64) { return true; });
        window_->SORGULA();
    }
    void readToTheEnd() override
    {
        const progress::ScriptedProgress go([](const QString&, qint64, qint64) { return true; });
        for (int n = 0; n < 100000; ++n) {
            const qsizetype had = window_->loadedRows().size();
            window_->row(int(had));
            if (window_->loadedRows().size() == had) break;
        }
    }
    QList<ListedTaxpayer> shown() const override
    {
        QList<ListedTaxpayer> rows;
        for (const accruals::Layout0Row& r : window_->loadedRows())
            rows << ListedTaxpayer{r.MUKNO,
                                   QStringLiteral("%1|%2|%3|%4").arg(r.THKFISNO).arg(r.MUKNO).arg(r.TEKSICNO).arg(r.BILGI())};
        return rows;
    }

private:
    accruals::Layout0Order order_;
    shell::GlobalSettings settings_;
    shell::TDM dm_;
    std::unique_ptr<accruals::TFRMTHKLST> window_;
};

// The taxpayer search dialog's listing by surname, 300 rows to a page.
class SearchPages : public TaxpayerPages {
public:
    void start(db::Connection& desk) override
    {
        const registry::SearchRequest request{registry::SearchFamily::Taxpayer, registry::SearchLayout::Short,
                                              int(registry::TaxpayerCriterion::Surname), QString(), false};
        model_.setPageRows(300);
        model_.run(desk, registry::listStatement(desk.type(), request));
    }
    void readToTheEnd() override
    {
        for (int n = 0; n < 100000 && model_.canFetchMore({}); ++n) model_.fetchMore({});
    }
    QList<ListedTaxpayer> shown() const override
    {
        QList<ListedTaxpayer> rows;
        for (const registry::SearchRow& r : model_.rows()) rows << ListedTaxpayer{r.MUKNO, searchRowText(r)};
        return rows;
    }

private:
    registry::SearchResultModel model_;
};

// What desk B did: the taxpayer it moved, and whether he now stands among the rows A has read.
struct Moved {
    qint64 MUKNO = 0;
    bool amongTheRowsRead = false;
};
// Desk B's change to the list `before`, of which A has read the first `read` rows.
using TaxpayerChange = std::function<Moved(db::Connection& b, const QList<ListedTaxpayer>& before, int read)>;

// Desk B gives the person of the taxpayer every name column `name`, through the registry's save.
void renameAtDeskB(db::Connection& b, qint64 MUKNO, const QString& name)
{
    const qint64 TEKSICNO = b.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", MUKNO}}).toLongLong();
    const std::optional<registry::PersonRecord> asRead = registry::loadPerson(b, TEKSICNO);
    ASSERT_TRUE(asRead);
    registry::PersonRecord renamed = *asRead;
    for (const char* column : {"ADI", "SOYADI", "KURUM"}) renamed.set(QLatin1String(column), name);
    registry::PersonSaveOptions options;
    options.openedNo = TEKSICNO;
    options.nationalNoRequired = false;
    options.asRead = asRead;
    ASSERT_EQ(registry::savePerson(b, renamed, options, deskSettings(), kNow).problem, registry::PersonProblem::None);
}

const TaxpayerChange kRenumberAShownOnePastTheEnd = [](db::Connection& b, const QList<ListedTaxpayer>& before, int) {
    const qint64 to = renumberPastTheEndOrBelow(b, before[2].MUKNO, true, 0);
    EXPECT_GT(to, 0) << "the renumbering found no number";
    return Moved{to, false};
};
const TaxpayerChange kRenumberOneNotReachedBeforeEveryOther = [](db::Connection& b, const QList<ListedTaxpayer>& before,
                                                                 int read) {
    const qint64 to = renumberPastTheEndOrBelow(b, before[(read + before.size()) / 2].MUKNO, false, before.first().MUKNO);
    EXPECT_GT(to, 0) << "the renumbering found no number";
    return Moved{to, true};
};
const TaxpayerChange kMergeAShownOneIntoTheLast = [](db::Connection& b, const QList<ListedTaxpayer>& before, int) {
    const auto registryNo = [&b](qint64 MUKNO) {
        return b.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", MUKNO}}).toLongLong();
    };
    // The last row of a taxpayer (the debt lists also hold lines of numbers without one).
    qint64 last = 0;
    for (qsizetype i = before.size() - 1; i > 0 && last == 0; --i)
        if (registryNo(before[i].MUKNO) > 0) last = before[i].MUKNO;
    const qint64 from = before[2].MUKNO;
    EXPECT_EQ(registry::mergeTaxpayer(b, from, registryNo(from), last, deskSettings(), kNow),
              registry::RenumberProblem::None);
    return Moved{last, false};
};
const TaxpayerChange kRenameAShownOneToSortLast = [](db::Connection& b, const QList<ListedTaxpayer>& before, int) {
    renameAtDeskB(b, before[2].MUKNO, QStringLiteral("ZZZZ"));
    return Moved{before[2].MUKNO, false};
};
const TaxpayerChange kRenameOneNotReachedToSortFirst = [](db::Connection& b, const QList<ListedTaxpayer>& before,
                                                          int read) {
    const qint64 MUKNO = before[(read + before.size()) / 2].MUKNO;
    renameAtDeskB(b, MUKNO, QStringLiteral("A"));
    return Moved{MUKNO, true};
};

} // namespace

TEST(ListPagesTwoDesks, TheTaxpayerListsShowEveryRowOnceWhileAnotherDeskRenumbersMergesOrRenames)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("taxpayer_pages_snapshot"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    // Ties of a name small enough that "A" sorts within the first page of the name orders.
    addShapedPersons(desks.a(), 450, 30);
    city::takeIndexStatistics(desks.a());
    using accruals::TaxpayerOrder;
    const struct {
        const char* list;
        std::function<std::unique_ptr<TaxpayerPages>()> make;
        const char* change;
        TaxpayerChange run;
    } cases[] = {
        {"the notices' holders", [] { return std::make_unique<HolderPages>(false); },
         "a taxpayer shown renumbered past the end", kRenumberAShownOnePastTheEnd},
        {"the notices' holders", [] { return std::make_unique<HolderPages>(false); },
         "a taxpayer not reached renumbered before every other", kRenumberOneNotReachedBeforeEveryOther},
        {"the notices' holders", [] { return std::make_unique<HolderPages>(false); },
         "a taxpayer shown merged into the last", kMergeAShownOneIntoTheLast},
        {"the letters' holders", [] { return std::make_unique<HolderPages>(true); },
         "a taxpayer shown renumbered past the end", kRenumberAShownOnePastTheEnd},
        {"the letters' holders", [] { return std::make_unique<HolderPages>(true); },
         "a taxpayer not reached renumbered before every other", kRenumberOneNotReachedBeforeEveryOther},
        {"the letters' holders", [] { return std::make_unique<HolderPages>(true); },
         "a taxpayer shown merged into the last", kMergeAShownOneIntoTheLast},
        {"the collection screen's taxpayers by number",
         [] { return std::make_unique<CollectionTaxpayerPages>(TaxpayerOrder::TaxpayerNo); },
         "a taxpayer shown renumbered past the end", kRenumberAShownOnePastTheEnd},
        {"the collection screen's taxpayers by number",
         [] { return std::make_unique<CollectionTaxpayerPages>(TaxpayerOrder::TaxpayerNo); },
         "a taxpayer not reached renumbered before every other", kRenumberOneNotReachedBeforeEveryOther},
        {"the accrual screen's taxpayers by number", [] { return std::make_unique<AccrualTaxpayerPages>(); },
         "a taxpayer shown renumbered past the end", kRenumberAShownOnePastTheEnd},
        {"the accrual screen's taxpayers by number", [] { return std::make_unique<AccrualTaxpayerPages>(); },
         "a taxpayer not reached renumbered before every other", kRenumberOneNotReachedBeforeEveryOther},
        {"the vouchers by taxpayer number",
         [] { return std::make_unique<Layout0WindowPages>(accruals::Layout0Order::TaxpayerNo); },
         "a taxpayer shown renumbered past the end", kRenumberAShownOnePastTheEnd},
        {"the vouchers by taxpayer number",
         [] { return std::make_unique<Layout0WindowPages>(accruals::Layout0Order::TaxpayerNo); },
         "a taxpayer not reached renumbered before every other", kRenumberOneNotReachedBeforeEveryOther},
        {"the vouchers by taxpayer number",
         [] { return std::make_unique<Layout0WindowPages>(accruals::Layout0Order::TaxpayerNo); },
         "a taxpayer shown merged into the last", kMergeAShownOneIntoTheLast},
        {"the collection screen's taxpayers by name",
         [] { return std::make_unique<CollectionTaxpayerPages>(TaxpayerOrder::Name); },
         "a person shown renamed to sort last", kRenameAShownOneToSortLast},
        {"the collection screen's taxpayers by name",
         [] { return std::make_unique<CollectionTaxpayerPages>(TaxpayerOrder::Name); },
         "a person not reached renamed to sort first", kRenameOneNotReachedToSortFirst},
        {"the taxpayer search by surname", [] { return std::make_unique<SearchPages>(); },
         "a person shown renamed to sort last", kRenameAShownOneToSortLast},
        {"the taxpayer search by surname", [] { return std::make_unique<SearchPages>(); },
         "a person not reached renamed to sort first", kRenameOneNotReachedToSortFirst},
    };
    const auto atOnce = [](const auto& make, db::Connection& desk) {
        const std::unique_ptr<TaxpayerPages> list = make();
        list->start(desk);
        list->readToTheEnd();
        return list->shown();
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.list) + ": " + k.change);
        const QList<ListedTaxpayer> before = atOnce(k.make, desks.a());
        const std::unique_ptr<TaxpayerPages> a = k.make();
        a->start(desks.a());
        const int read = int(a->shown().size());
        ASSERT_GT(read, 2);
        ASSERT_GT(before.size(), read + 50) << "too few pages";
        const Moved moved = k.run(desks.b(), before, read);
        if (testing::Test::HasFatalFailure()) return;
        // Where B's change put him: among what A has read, or after it.
        const QList<ListedTaxpayer> now = atOnce(k.make, desks.b());
        int at = -1;
        for (int i = 0; i < now.size() && at < 0; ++i)
            if (now[i].MUKNO == moved.MUKNO) at = i;
        ASSERT_GE(at, 0);
        if (moved.amongTheRowsRead) ASSERT_LT(at, read) << "the change put him after the rows A has read";
        else ASSERT_GE(at, read) << "the change left him among the rows A has read";

        a->readToTheEnd();
        const QStringList shown = textsOf(a->shown());
        const QStringList expected = textsOf(before);
        EXPECT_TRUE(shown == expected) << firstDifference(shown, expected);
        // Started anew, the list shows the change.
        a->start(desks.a());
        a->readToTheEnd();
        EXPECT_TRUE(textsOf(a->shown()) == textsOf(now)) << firstDifference(textsOf(a->shown()), textsOf(now));
    }
}

// The declaration list of a taxpayer ("BEYAN LİSTESİ") by neighbourhood and street: A shows the
// first page; B moves the declarations of a street A has shown to a street after it, or of a street
// A has not reached to the first street; A moves down to the end of the grid. A shows every row of
// the list as it was queried, once, with its count; queried anew, it shows the move. The pages were
// read on the desk's own connection: the moved street's rows were shown twice, or never.
TEST(ListPagesTwoDesks, TheDeclarationListShowsEveryRowOnceWhileAnotherDeskMovesAStreetsProperties)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("declaration_pages_snapshot"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    property_list_fixture::addReferenceRows(desks.a());
    desks.a().exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 12, 1, 'YENİ SOKAK')");
    const auto declare = [&](db::Connection& c) {
        c.exec("DELETE FROM BEYAN WHERE MUKNO=1");
        db::Transaction unit(c);
        // Twenty declarations on each of streets 10, 11 and 12 of neighbourhood 1, the row numbers
        // in no order of the streets.
        for (int i = 0; i < 60; ++i)
            property_list_fixture::addDeclaration(
                c, property_list_fixture::building(100 + i, {{"MKOD", 1}, {"CKOD", 10 + i % 3}}), 2024,
                {{"BHARNO", 5000 + (i * 37) % 60}});
        unit.commit();
    };
    shell::GlobalSettings settings = deskSettings();
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    declaration_screens::TFRMBEYLIST w(dm, settings);
    w.pageRows = 12;
    w.showFor(1);
    const auto rowNumbers = [](const QList<declaration_screens::DeclarationListRow>& rows) {
        QStringList n;
        for (const auto& r : rows) n << QString::number(r.BHARNO);
        return n;
    };
    const auto readToTheEnd = [&] {
        for (int n = 0; n < 1000 && !w.rows().isEmpty(); ++n) {
            const qsizetype had = w.rows().size();
            // Down to the grid's last row, as the arrow key goes.
            w.DBGrid1->setCurrentCell(0, 0);
            w.DBGrid1->setCurrentCell(int(had) - 1, 0);
            if (w.rows().size() == had) break;
        }
    };
    const struct {
        const char* name;
        int from;
        int to;
    } cases[] = {
        {"a street shown moved to the last street", 10, 12},
        {"a street not reached moved to the first street", 12, 10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        declare(desks.a());
        declaration_screens::DeclarationListFilters f;
        f.MUKNO = 1;
        f.sort = declaration_screens::DeclarationListSort::Neighbourhood;
        const QStringList before = rowNumbers(declaration_screens::readDeclarationList(desks.a(), f, nullptr, 1000));
        ASSERT_EQ(before.size(), 60);
        w.activate();
        w.SortNeighbourhood->setChecked(true);
        ASSERT_EQ(w.rows().size(), w.pageRows);
        ASSERT_EQ(w.STSAY->text(), QStringLiteral("60"));
        const definitions::StreetMoveResult moved = definitions::moveStreetProperties(desks.b(), 1, k.from, k.to);
        ASSERT_EQ(moved.status, definitions::StreetMove::Moved);
        ASSERT_EQ(moved.declarations, 20);
        readToTheEnd();
        const QStringList shown = rowNumbers(w.rows());
        EXPECT_TRUE(shown == before) << firstDifference(shown, before);
        EXPECT_EQ(w.STSAY->text(), QStringLiteral("60"));
        // Queried anew, the list shows the declarations on their new street.
        w.SORGULA();
        readToTheEnd();
        const QStringList again = rowNumbers(w.rows());
        const QStringList now = rowNumbers(declaration_screens::readDeclarationList(desks.b(), f, nullptr, 1000));
        EXPECT_TRUE(again == now) << firstDifference(again, now);
        EXPECT_NE(now, before);
    }
}

// The parcel search ("ZERPA LİSTESİ") of the open properties of a sheet, read a page at a time by
// property number: A shows the first page; B sells a property A has shown, copied to the buyer
// under a new number past the end (the seller's row closed), or demolishes a property A has not
// reached (its row closed); A scrolls to the end. A shows every property of the search as it ran,
// once; searched anew, the list shows the sale. The pages were read on the desk's own connection:
// the sold parcel was shown twice, open under both owners, and the demolished one never.
TEST(ListPagesTwoDesks, TheParcelSearchShowsEveryPropertyOnceWhileAnotherDeskSellsOrDemolishes)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("parcel_pages_snapshot"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    constexpr int kProperties = 3 * property::TFRMPAFARA::kPageRows + 50;
    property_list_fixture::addReferenceRows(desks.a());
    {
        db::Transaction unit(desks.a());
        for (int n = 1; n <= kProperties; ++n) property_list_fixture::addProperty(desks.a(), property_list_fixture::building(n));
        unit.commit();
    }
    // The sale's copies draw their numbers past the properties.
    for (int n = 0; n <= kProperties; ++n) desks.a().nextGeneratorValue(QStringLiteral("EMHARNO"));
    shell::GlobalSettings settings = deskSettings();
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    property::TFRMPAFARA w(dm, settings);
    w.EPAFTA->setText(QStringLiteral("P1"));
    w.CbDurum->setCurrentIndex(1);   // "Açık"
    const auto numbers = [&] {
        QList<qint64> n;
        for (const property::ListedRow& r : w.list().rows()) n << r.integer("EMHARNO");
        return n;
    };
    const auto readToTheEnd = [&] {
        for (int n = 0; n < 1000 && w.list().canFetchMore({}); ++n) w.list().fetchMore({});
    };
    const struct {
        const char* name;
        bool shown;   // the property sold is one A has shown
    } cases[] = {
        {"a property shown, sold and copied to the buyer", true},
        {"a property not reached, demolished", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const property::ParcelFilter f = w.filter();
        QList<qint64> before;
        for (const property::ListedRow& r : property::parcelSearchAll(desks.b(), f)) before << r.integer("EMHARNO");
        ASSERT_GT(before.size(), 3 * property::TFRMPAFARA::kPageRows);
        w.SORGULA();
        ASSERT_EQ(w.list().rowCount(), property::TFRMPAFARA::kPageRows);
        WholeSale sale;
        sale.seller = 1;
        sale.buyer = k.shown ? 2 : 0;
        sale.kind = k.shown ? SaleKind::Sale : SaleKind::Demolished;
        sale.mode = SaleMode::Copy;
        sale.dateText = QStringLiteral("15/02/2024");
        const qint64 property = k.shown ? before[2] : before[before.size() / 2 + 50];
        sale.items = {{PropertyKind::Building, property}};
        const SaleSaved saved = property::saveWholeSale(desks.b(), sale, settings, kNow);
        ASSERT_EQ(saved.problem, SaleProblem::None);
        readToTheEnd();
        EXPECT_EQ(numbers(), before);
        // Searched anew: the seller's row is closed, the buyer's copy open past the end.
        w.SORGULA();
        readToTheEnd();
        const QList<qint64> again = numbers();
        EXPECT_FALSE(again.contains(property));
        EXPECT_EQ(again.size(), before.size() - (k.shown ? 0 : 1));
        if (k.shown) {
            EXPECT_GT(again.last(), before.last());
        }
    }
}

// Every list window holds its list's snapshot while it is shown and lets it go when it is closed
// (its Esc): windows are made once and kept, so a snapshot left held would keep a transaction open
// on the server for as long as the program runs, holding back the garbage of every desk's
// changes. A watcher counts the transactions open on the server: one more while the window shows
// its list, none left once it is closed. The taxpayer search and the property list let it go only
// when they were shown again.
TEST(ListPagesTwoDesks, AClosedListWindowHoldsNoSnapshot)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("closed_window_snapshot"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    addShapedPersons(desks.a(), 20, 3);
    property_list_fixture::addReferenceRows(desks.a());
    for (int n = 1; n <= 5; ++n) property_list_fixture::addProperty(desks.a(), property_list_fixture::building(n));
    property_list_fixture::addDeclaration(desks.a(), property_list_fixture::building(1), 2024);
    shell::GlobalSettings settings = deskSettings();
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    const auto openOnTheServer = [&] {
        return desks.watcher()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION"))
            .toInt();
    };
    const struct {
        const char* window;
        std::function<std::unique_ptr<shell::ZForm>()> make;
        std::function<void(shell::ZForm&)> showList;   // shows the window with its list read
    } cases[] = {
        {"the declaration list",
         [&] {
             auto w = std::make_unique<declaration_screens::TFRMBEYLIST>(dm, settings);
             w->showFor(1);
             return w;
         },
         [](shell::ZForm& w) { w.show(); }},
        {"the parcel search", [&] { return std::make_unique<property::TFRMPAFARA>(dm, settings); },
         [](shell::ZForm& w) {
             w.show();
             auto& search = static_cast<property::TFRMPAFARA&>(w);
             search.EPAFTA->setText(QStringLiteral("P1"));
             search.SORGULA();
         }},
        {"the sales list", [&] { return std::make_unique<property::TFRMSATLST>(dm, settings); },
         [](shell::ZForm& w) { w.show(); }},
        {"the accrual screen's taxpayers", [&] { return std::make_unique<accruals::TFRMTHKLST1>(dm, settings); },
         [](shell::ZForm& w) { w.show(); }},
        {"the collection screen's taxpayers", [&] { return std::make_unique<collections::TFRMTHSLST1>(dm, settings); },
         [](shell::ZForm& w) { w.show(); }},
        {"the accrual vouchers (layout 0)", [&] { return std::make_unique<accruals::TFRMTHKLST>(dm, settings); },
         [](shell::ZForm& w) {
             const progress::ScriptedProgress go([](const QString&, qint64, qint64) { return true; });
             w.show();
         }},
        {"the taxpayer search", [&] { return std::make_unique<registry::TFRMMUKARA1>(dm, settings); },
         [](shell::ZForm& w) { w.show(); }},
        {"the property list of a taxpayer",
         [&] {
             auto w = std::make_unique<property::TFRMZRPLIST>(dm, property::propertyListSettingsSource(settings));
             w->setTaxpayer(1);
             return w;
         },
         [](shell::ZForm& w) {
             w.show();
             // The count is read aside on a connection of its own, which it closes.
             EXPECT_TRUE(static_cast<property::PropertyListScreen&>(w).waitForCount());
         }},
        {"the plan list", [&] { return std::make_unique<rescheduling::TFRMTAKLST>(dm, settings); },
         [](shell::ZForm& w) { w.show(); }},
        {"the restructuring list by law", [&] { return std::make_unique<rescheduling::TFRMYAPLST>(dm, settings); },
         [](shell::ZForm& w) { w.show(); }},
    };
    settings.RevenueTypeFilter = QStringLiteral("2");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.window);
        const std::unique_ptr<shell::ZForm> w = k.make();
        const int before = openOnTheServer();
        k.showList(*w);
        ASSERT_EQ(openOnTheServer(), before + 1) << "the window shows no list read from a snapshot";
        // Closed from its title bar: the window's own way out, as its Esc. A snapshot held aside
        // is ended by its own thread, which the window does not wait for: looked at until then.
        w->close();
        ASSERT_FALSE(w->isVisible());
        for (int look = 0; look < 200 && openOnTheServer() != before; ++look) QThread::msleep(50);
        EXPECT_EQ(openOnTheServer(), before);
    }
}

// A list whose first page fails lets the snapshot it took for it go: the failure is shown and
// the list stays empty, and no transaction stays open on the server behind it until the window
// is next used. The search's list kept it held.
TEST(ListPagesTwoDesks, AListWhoseFirstPageFailsHoldsNoSnapshot)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("failed_page_snapshot"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    addShapedPersons(desks.a(), 20, 3);
    const auto openOnTheServer = [&] {
        return desks.watcher()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION"))
            .toInt();
    };
    // A page the engine refuses: a column it does not know.
    const auto refusedPage = [](db::Connection& snapshot) {
        snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM MUKELLEF WHERE NO_SUCH_COLUMN=1"));
    };
    debts::HolderListModel holders;
    property::ListedRowsModel parcels;
    registry::SearchResultModel search;
    const struct {
        const char* list;
        std::function<void(db::Connection& desk)> start;
    } cases[] = {
        {"the notices' holders",
         [&](db::Connection& desk) {
             holders.select(desk, [&](db::Connection& snapshot) -> std::unique_ptr<debts::HolderListPager> {
                 refusedPage(snapshot);
                 return nullptr;
             });
         }},
        {"the parcel search",
         [&](db::Connection& desk) {
             parcels.setPaged(
                 desk,
                 [&](db::Connection& snapshot, qint64, int) {
                     refusedPage(snapshot);
                     return QList<property::ListedRow>();
                 },
                 QStringLiteral("EMHARNO"), 10);
         }},
        {"the taxpayer search",
         [&](db::Connection& desk) {
             const registry::SearchRequest request{registry::SearchFamily::Taxpayer, registry::SearchLayout::Short,
                                                   int(registry::TaxpayerCriterion::TaxpayerNo), QStringLiteral("1"),
                                                   false};
             registry::SearchStatement s = registry::searchStatement(desk.type(), request);
             s.sql = QStringLiteral("SELECT NO_SUCH_COLUMN FROM MUKELLEF");
             for (registry::SearchStatement::Piece& piece : s.pieces) piece.where << QStringLiteral("NO_SUCH_COLUMN=1");
             search.run(desk, s);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.list);
        const int before = openOnTheServer();
        EXPECT_THROW(k.start(desks.a()), db::DbError);
        EXPECT_EQ(openOnTheServer(), before);
    }
    EXPECT_TRUE(search.rows().isEmpty());
}

// The sales list whose first page fails (here the file lacks a column its lines read): whichever
// way the list is started (the window shown, another month or order chosen, the search of a
// seller its snapshot holds no line of), the failure is said through the window's error path, the
// list stays empty and the snapshot taken for it is let go, so no transaction stays open on the
// server behind the empty list. The window kept it held. Nothing of the failed list is read
// further: the search that comes next queries the list anew in a snapshot of its own, where it
// read the seller's line on the desk's own connection, outside any snapshot.
TEST(ListPagesTwoDesks, TheSalesListWhoseFirstPageFailsSaysWhyAndHoldsNoSnapshot)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("sales_failed_page"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    const auto sell = [](db::Connection& desk, qint64 n) {
        desk.exec(QStringLiteral("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO)"
                                 " VALUES (:N,'S','2024-02-10',:N,3,'2',:N)"),
                  {{"N", n}});
    };
    sell(desks.a(), 1);
    shell::GlobalSettings settings = deskSettings();
    settings.CurrentMonth = 2;   // the window opens on the sales' month
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    shell::ScriptedMessages messages;
    qint64 picked = 0;
    auto& screens = shell::ScreenRegistry::instance();
    const QString searchName = registry::searchScreenName(registry::SearchFamily::Taxpayer,
                                                          registry::searchLayoutOf(settings.registry.ARATUR));
    screens.registerScreen(searchName, [] { return new shell::ZForm; });
    registry::setDialogRunner([&](shell::ZForm&) { return std::optional(registry::TaxpayerPick{picked, 0}); });
    const auto openOnTheServer = [&] {
        return desks.watcher()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION"))
            .toInt();
    };
    // The lines' statement reads the parties' names; the places the search looks up read SATIS
    // alone (a statement prepared in a unit begun before the change reads the file as it was).
    const auto lineColumn = [&](const char* from, const char* to) {
        desks.b().exec(QStringLiteral("ALTER TABLE SICIL ALTER COLUMN %1 TO %2").arg(from, to));
    };
    property::TFRMSATLST w(dm, settings);
    const int idle = openOnTheServer();
    const struct {
        const char* way;
        std::function<void()> start;
    } cases[] = {
        {"the window shown", [&] {
             w.closeFromButton(false);
             w.show();
         }},
        {"another month chosen", [&] { w.ComboBox1->setCurrentIndex(0); }},
        {"another order chosen", [&] { w.RadioGroup1->button(1)->click(); }},
        {"the search of a seller without a line in the snapshot", [&] {
             picked = 2;
             w.BitBtn5->click();
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.way);
        desks.b().exec(QStringLiteral("DELETE FROM SATIS WHERE SMUKNO=2"));
        w.show();
        w.RadioGroup1->button(0)->click();
        ASSERT_EQ(w.lines().size(), 1);
        ASSERT_EQ(openOnTheServer(), idle + 1) << "the list is not read from a snapshot";
        // Seller 2's sale saved at another desk since the query: the search reads the list anew.
        sell(desks.b(), 2);
        lineColumn("KURUM", "KURUM_GONE");
        const int said = int(messages.texts().size());
        k.start();
        ASSERT_EQ(int(messages.texts().size()), said + 1) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(messages.texts().last(),
                  shell::messageText(shell::unexpectedErrorText(QStringLiteral("\n") + db::failureText(db::Failure::Other))));
        EXPECT_TRUE(w.lines().isEmpty());
        EXPECT_EQ(w.DBGrid1->rowCount(), 0);
        EXPECT_EQ(openOnTheServer(), idle);
        // Nothing of the failed list is read on: no page, no sale reached, and "F10-Sil" has no
        // line to ask about.
        EXPECT_FALSE(w.readMore());
        EXPECT_FALSE(w.locateSale(1));
        EXPECT_TRUE(w.runCommand(shell::Command::Delete));
        EXPECT_EQ(int(messages.texts().size()), said + 1);
        EXPECT_EQ(openOnTheServer(), idle);
        // The file mended, the search queries the list anew in a snapshot and finds the seller.
        lineColumn("KURUM_GONE", "KURUM");
        picked = 1;
        w.BitBtn5->click();
        EXPECT_EQ(int(messages.texts().size()), said + 1) << messages.texts().join('\n').toStdString();
        ASSERT_GE(w.currentLine(), 0);
        EXPECT_EQ(w.lines()[w.currentLine()].SMUKNO, 1);
        EXPECT_EQ(openOnTheServer(), idle + 1);
        w.closeFromButton(false);
        EXPECT_EQ(openOnTheServer(), idle);
    }
    registry::setDialogRunner({});
    screens.unregisterScreen(searchName);
}

// The server ends the attachment the sales list's snapshot reads on (an idle time-out, an
// administrator's clean-up) while the clerk looks at the list. The next page asked (the grid
// scrolled to its end) or the place of a seller searched ("F3-Ara") fails once and says why; the
// list keeps the lines it shows, reads nothing more and lets its snapshot go, and the search that
// comes next reads the list anew and finds the seller. The window asked the dead snapshot again at
// every scroll and every search, each saying the failure once more, until another month, kind or
// order was chosen.
TEST(ListPagesTwoDesks, TheSalesListWhosePageFailsSaysWhyOnceAndItsSearchReadsItAnew)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("sales_later_page_failed"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    {
        db::Transaction unit(desks.a());
        for (int n = 1; n <= 60; ++n)
            desks.a().exec(QStringLiteral("INSERT INTO SATIS (SATFISNO,ISTUR,ISLTAR,SMUKNO,AMUKNO,EMTUR,EMHARNO)"
                                          " VALUES (:N,'S','2024-02-10',:N,1000,'2',:N)"),
                           {{"N", n}});
        unit.commit();
    }
    const QVariant deskA = desks.a().scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    shell::GlobalSettings settings = deskSettings();
    settings.CurrentMonth = 2;
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    shell::ScriptedMessages messages;
    qint64 picked = 0;
    auto& screens = shell::ScreenRegistry::instance();
    const QString searchName = registry::searchScreenName(registry::SearchFamily::Taxpayer,
                                                          registry::searchLayoutOf(settings.registry.ARATUR));
    screens.registerScreen(searchName, [] { return new shell::ZForm; });
    registry::setDialogRunner([&](shell::ZForm&) { return std::optional(registry::TaxpayerPick{picked, 0}); });
    property::TFRMSATLST w(dm, settings);
    w.pageLines = 20;
    w.resize(1000, 600);
    QScrollBar* bar = w.DBGrid1->verticalScrollBar();
    const auto scrollToTheEnd = [&] {
        bar->setValue(bar->maximum() - 1);
        bar->setValue(bar->maximum());
    };
    const auto search = [&](qint64 seller) {
        picked = seller;
        w.BitBtn5->click();
    };
    const struct {
        const char* way;
        std::function<void()> ask;
    } cases[] = {
        {"the grid scrolled to its end", scrollToTheEnd},
        {"a seller searched past the lines read", [&] { search(50); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.way);
        w.show();
        ASSERT_EQ(w.lines().size(), 20);
        // Every attachment but the two desks' own (and the watcher's, none yet): the snapshot's.
        desks.b().exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG=0 AND "
                                      "MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$ATTACHMENT_ID<>:A"),
                       {{"A", deskA}});
        const int said = int(messages.texts().size());
        k.ask();
        EXPECT_EQ(int(messages.texts().size()), said + 1) << "the failure was not said";
        EXPECT_EQ(w.lines().size(), 20);
        // Read no further, said no more.
        scrollToTheEnd();
        EXPECT_EQ(w.lines().size(), 20);
        EXPECT_EQ(int(messages.texts().size()), said + 1) << messages.texts().join('\n').toStdString();
        // The search reads the list anew.
        search(50);
        EXPECT_EQ(int(messages.texts().size()), said + 1) << messages.texts().join('\n').toStdString();
        ASSERT_GE(w.currentLine(), 0);
        EXPECT_EQ(w.lines()[w.currentLine()].SMUKNO, 50);
        w.closeFromButton(false);
    }
    registry::setDialogRunner({});
    screens.unregisterScreen(searchName);
}

// The server ends the attachment a list's snapshot reads on (an administrator's clean-up, a cut
// line, an idle time-out), while the desk's own connection stays: the page then asked fails, and
// the list read anew (its F5, a new query) reads again on a new attachment. The dead one was kept
// because the program still counted it open, and every later start of the list failed until the
// program was closed.
TEST(ListPagesTwoDesks, AListReadAnewAfterItsSnapshotsAttachmentEndedReadsAgain)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("dead_snapshot_attachment"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    addShapedPersons(desks.a(), 20, 3);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM MUKELLEF");
    const int taxpayers = desks.a().scalar(count).toInt();
    db::HeldSnapshot held;
    const QVariant attachment = held.take(desks.a()).scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    desks.b().exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=:A"), {{"A", attachment}});
    ASSERT_NE(held.connection(), nullptr);
    EXPECT_THROW(held.connection()->scalar(count), db::DbError);
    // Read anew, twice: the first start after the failure and every one after it.
    for (int start = 0; start < 2; ++start) {
        db::Connection* snapshot = nullptr;
        EXPECT_NO_THROW(snapshot = &held.take(desks.a()));
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(snapshot->scalar(count).toInt(), taxpayers);
        EXPECT_NE(snapshot->scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")), attachment);
    }
}

// The taxpayer list's search ("Ara (F3)") of a taxpayer its snapshot predates: one added since the
// list was read, at another desk or at this one in another window. The list shows him read anew,
// the cursor on him; it said "not in the filter" of a taxpayer the filter holds. One the filter
// leaves out is still refused, the cursor staying where it was.
TEST(ListPagesTwoDesks, TheTaxpayerListsSearchFindsATaxpayerAddedSinceTheListWasRead)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("taxpayer_list_search_added"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    addShapedPersons(desks.a(), 30, 3);
    shell::GlobalSettings settings = deskSettings();
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    shell::ScriptedMessages messages;
    registry::TFRMMUKLST1 w(dm, settings);
    qint64 picked = 0;
    w.searchTaxpayer = [&] { return std::optional(registry::TaxpayerPick{picked, 1001}); };
    const auto addTaxpayer = [](db::Connection& desk, qint64 MUKNO) {
        desk.exec(QStringLiteral("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, 1001)"), {{"M", MUKNO}});
    };
    const struct {
        const char* name;
        std::function<void()> add;
        qint64 MUKNO;
    } cases[] = {
        {"added at another desk, before every other", [&] { addTaxpayer(desks.b(), 7); }, 7},
        {"added at this desk in another window, past the end", [&] { addTaxpayer(dm.main(), 900000); }, 900000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        w.show();
        w.setCurrentRow(3);
        ASSERT_EQ(w.currentRow(), 3);
        k.add();
        picked = k.MUKNO;
        const int warned = int(messages.texts().size());
        w.BtnAra->click();
        EXPECT_EQ(int(messages.texts().size()), warned) << messages.texts().join('\n').toStdString();
        const registry::TaxpayerListRow* at = w.model()->row(w.currentRow());
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->MUKNO, k.MUKNO);
        w.closeFromButton(false);
    }
    // A number nobody has: refused, the cursor where it stood.
    w.show();
    w.setCurrentRow(3);
    const qint64 standing = w.model()->row(3)->MUKNO;
    picked = 123456789;
    w.BtnAra->click();
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.texts().last(), registry::kNotInFilterMessage);
    ASSERT_NE(w.model()->row(w.currentRow()), nullptr);
    EXPECT_EQ(w.model()->row(w.currentRow())->MUKNO, standing);
}

// The sales list's search of a seller ("F3-Ara") whose sale was saved since the list was queried,
// at another desk or at this one in another window: the list shows his line, read anew; it said
// "not in the filter" of a seller whose sale the filter holds, looking in the snapshot of the
// query only. A seller without a sale is still refused.
TEST(ListPagesTwoDesks, TheSalesListsSearchFindsASellerWhoseSaleWasSavedSinceTheQuery)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("sales_list_search_saved"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    property_list_fixture::addReferenceRows(desks.a());
    property_list_fixture::addProperty(desks.a(), property_list_fixture::building(1));
    property_list_fixture::addProperty(desks.a(), property_list_fixture::building(2, {{"MUKNO", 2}}));
    for (int n = 0; n <= 10; ++n) desks.a().nextGeneratorValue(QStringLiteral("EMHARNO"));
    shell::GlobalSettings settings = deskSettings();
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    shell::ScriptedMessages messages;
    qint64 picked = 0;
    auto& screens = shell::ScreenRegistry::instance();
    const QString searchName = registry::searchScreenName(registry::SearchFamily::Taxpayer,
                                                          registry::searchLayoutOf(settings.registry.ARATUR));
    screens.registerScreen(searchName, [] { return new shell::ZForm; });
    registry::setDialogRunner([&](shell::ZForm&) { return std::optional(registry::TaxpayerPick{picked, 0}); });
    property::TFRMSATLST w(dm, settings);
    const auto sell = [&](db::Connection& desk, qint64 seller, qint64 property) {
        WholeSale sale;
        sale.seller = seller;
        sale.buyer = 3 - seller;
        sale.kind = SaleKind::Sale;
        sale.mode = SaleMode::Copy;
        sale.dateText = QStringLiteral("15/02/2024");
        sale.items = {{PropertyKind::Building, property}};
        ASSERT_EQ(property::saveWholeSale(desk, sale, settings, kNow).problem, SaleProblem::None);
    };
    const struct {
        const char* name;
        std::function<void()> save;
        qint64 seller;
    } cases[] = {
        {"saved at another desk", [&] { sell(desks.b(), 1, 1); }, 1},
        {"saved at this desk in another window", [&] { sell(dm.main(), 2, 2); }, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        w.show();
        w.ComboBox1->setCurrentIndex(0);   // every month
        k.save();
        if (testing::Test::HasFatalFailure()) break;
        picked = k.seller;
        const int warned = int(messages.texts().size());
        w.BitBtn5Click();
        EXPECT_EQ(int(messages.texts().size()), warned) << messages.texts().join('\n').toStdString();
        ASSERT_GE(w.currentLine(), 0);
        EXPECT_EQ(w.lines()[w.currentLine()].SMUKNO, k.seller);
        w.closeFromButton(false);
    }
    // A seller without a sale: refused, the grid on the line it stood on.
    w.show();
    w.ComboBox1->setCurrentIndex(0);
    ASSERT_EQ(w.lines().size(), 2);
    w.DBGrid1->selectRow(1);
    const qint64 standing = w.lines()[1].SATFISNO;
    picked = 3;
    w.BitBtn5Click();
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.texts().last(), property::kSellerNotInFilterMessage);
    ASSERT_GE(w.currentLine(), 0);
    EXPECT_EQ(w.lines()[w.currentLine()].SATFISNO, standing);
    registry::setDialogRunner({});
    screens.unregisterScreen(searchName);
}

// A page that fails (here the server ended the attachment the list's snapshot reads on) says why
// and ends the list where it is; the list started anew reads every row again. The collection
// screen's taxpayers ended without a word, as if the list were read to its end.
TEST(ListPagesTwoDesks, APageThatFailsSaysWhyAndTheListStartedAnewReadsEveryRow)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("failed_page_said"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    addShapedPersons(desks.a(), 450, 30);
    shell::ScriptedMessages messages;
    const QVariant deskA = desks.a().scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    const struct {
        const char* list;
        std::function<std::unique_ptr<TaxpayerPages>()> make;
    } cases[] = {
        {"the collection screen's taxpayers by number",
         [] { return std::make_unique<CollectionTaxpayerPages>(accruals::TaxpayerOrder::TaxpayerNo); }},
        {"the taxpayer search by surname", [] { return std::make_unique<SearchPages>(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.list);
        const std::unique_ptr<TaxpayerPages> whole = k.make();
        whole->start(desks.a());
        whole->readToTheEnd();
        const std::unique_ptr<TaxpayerPages> list = k.make();
        list->start(desks.a());
        const int read = int(list->shown().size());
        ASSERT_LT(read, whole->shown().size());
        // Every attachment but the two desks' own: the list's snapshot's.
        desks.b().exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG=0 AND "
                                      "MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND MON$ATTACHMENT_ID<>:A"),
                       {{"A", deskA}});
        const int said = int(messages.texts().size());
        list->readToTheEnd();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->shown().size(), read);
        EXPECT_GT(int(messages.texts().size()), said) << "the failure was not said";
        list->start(desks.a());
        list->readToTheEnd();
        EXPECT_TRUE(textsOf(list->shown()) == textsOf(whole->shown()))
            << firstDifference(textsOf(list->shown()), textsOf(whole->shown()));
    }
}

// A desk alone on its database with a list window open is still alone: the list's snapshot is
// read on an attachment of the desk's own, which is no other desk. The work that needs the desk
// alone counted it as one: the last receipt deleted at the collection screen ("TAHSİLAT
// İŞLEMLERİ", which holds its taxpayers' snapshot) was never given back to the next receipt, and
// the working year's creation check (office otherAttachments) saw another desk. An attachment of
// another desk still counts.
TEST(ListPagesOneDesk, AListWindowsSnapshotIsNoOtherDesk)
{
    testing_support::ensureQApplication();
    shell::TDM dm;
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    db::Connection& c = dm.main();
    addShapedPersons(c, 20, 3);
    shell::GlobalSettings settings = deskSettings();
    collections::TFRMTHSLST1 w(dm, settings);
    w.show();
    ASSERT_EQ(testing_support::attachmentsBesidesMine(c), 1) << "the list holds no snapshot of its own";
    EXPECT_EQ(shell::otherAttachments(c), 0);
    // The collection screen's last receipt, deleted: its number goes back to the next receipt.
    const qint64 MUKNO =
        c.scalar(QStringLiteral("SELECT MIN(MUKNO) FROM THKTHS WHERE TUR='2' AND COALESCE(THSFISNO,0)=0")).toLongLong();
    const qint64 THSFISNO = payAtDeskB(c, settings, {deskRowText(0, MUKNO)});
    ASSERT_GT(THSFISNO, 0);
    auto q = c.prepare(QStringLiteral("SELECT TEKSICNO, MAKNO, TUTAR, VEZ, THSTUR FROM TAHSIL WHERE TUR='2' AND THSFISNO=:F"));
    q.bind("F", THSFISNO).exec();
    ASSERT_TRUE(q.next());
    collections::UndoRequest u;
    u.TEKSICNO = q.value(0).toLongLong();
    u.MUKNO = MUKNO;
    u.THSFISNO = THSFISNO;
    u.MAKNO = q.value(1).toLongLong();
    u.TARIH = kDeskDay;
    u.TUTAR = Money::fromVariant(q.value(2));
    u.VEZ = q.value(3).toString().trimmed();
    u.THSTUR = q.value(4).toString().trimmed();
    u.place = collections::UndoPlace::List;
    u.transferredAcknowledged = true;
    const collections::DeletionResult r = collections::runDeletion(c, settings, u, kNow);
    ASSERT_EQ(r.outcome, collections::UndoOutcome::Done) << r.message.toStdString();
    EXPECT_TRUE(r.rewound);
    // Another desk is another desk.
    const std::unique_ptr<db::Connection> other = testing_support::openDatabase(c.params().database);
    EXPECT_EQ(shell::otherAttachments(c), 1);
    w.closeFromButton(false);
}

// The collection screen ("TAHSİLAT İŞLEMLERİ", layout 1) is made once and kept; the working year
// opened anew (the connection command) replaces the desk's connection. Shown again, its taxpayer
// list is read from the year open now. It kept the connection it was made with, gone with the
// year it left: the list read through a connection that no longer existed.
TEST(ListPagesOneDesk, TheCollectionScreensTaxpayersAreReadFromTheYearOpenNow)
{
    testing_support::ensureQApplication();
    shell::TDM dm;
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    addShapedPersons(dm.main(), 20, 3);
    shell::GlobalSettings settings = deskSettings();
    collections::TFRMTHSLST1 w(dm, settings);
    w.show();
    ASSERT_FALSE(w.model()->rows().isEmpty());
    w.closeFromButton(false);
    // Another year: its registry holds one taxpayer.
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    dm.main().exec(QStringLiteral("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (77, 0)"));
    w.show();
    ASSERT_EQ(w.model()->rows().size(), 1);
    EXPECT_EQ(w.model()->rows().first().MUKNO, 77);
    w.closeFromButton(false);
}

// Layout 0's search of a taxpayer ("F3-Ara") looks in the list's snapshot first; a taxpayer whose
// voucher was saved since the list was read (at another desk, past every number) is found in the
// list read anew. One the filter leaves out is refused, the cursor back on the voucher it stood
// on, as the other lists' searches do; it was left on the first row of the list read anew.
TEST(ListPagesTwoDesks, LayoutZerosSearchFindsATaxpayerSavedSinceAndRefusesOneOutsideWhereItStood)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("layout0_search_aside"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    addShapedPersons(desks.a(), 150, 10);
    shell::GlobalSettings settings = deskSettings();
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    shell::ScriptedMessages messages;
    const progress::ScriptedProgress go([](const QString&, qint64, qint64) { return true; });
    accruals::TFRMTHKLST w(dm, settings);
    w.month = 0;
    w.SortTaxpayer->setChecked(true);
    qint64 picked = 0;
    w.searchTaxpayer = [&] { return std::optional(std::pair<qint64, qint64>{picked, 0}); };
    w.show();
    ASSERT_GT(w.rowCount(), 300);
    w.setCurrentRow(250);
    ASSERT_EQ(w.currentRow(), 250);
    const int shown = w.rowCount();

    // Saved at desk B since: a new taxpayer of the first person, past every number.
    const qint64 voucher = desks.b().scalar(QStringLiteral("SELECT MAX(THKFISNO) FROM TAHAK")).toLongLong() + 1;
    desks.b().exec(QStringLiteral("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (900000, 1001)"));
    desks.b().exec(QStringLiteral("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR,"
                                  " THKTUR, USRNO, IRSNO, TAKFISNO, YFISNO) VALUES ('2', :F, 1001, 900000,"
                                  " '2024-05-02', 'T', 'MEMUR', 'BAŞKA MASA', 10, '2', 1, 0, 0, 0)"),
                   {{"F", voucher}});
    picked = 900000;
    w.BTARA->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(w.rowCount(), shown + 1);
    ASSERT_GE(w.currentRow(), 0);
    ASSERT_LT(w.currentRow(), w.loadedRows().size());
    EXPECT_EQ(w.loadedRows()[w.currentRow()].MUKNO, 900000);

    // Not in the list: refused, the cursor on the voucher it stood on.
    w.setCurrentRow(250);
    const qint64 before = w.loadedRows()[250].THKFISNO;
    picked = 123456789;
    w.BTARA->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().last(), accruals::kNotInFilterMessage);
    ASSERT_GE(w.currentRow(), 0);
    ASSERT_LT(w.currentRow(), w.loadedRows().size());
    EXPECT_EQ(w.loadedRows()[w.currentRow()].THKFISNO, before);
    w.closeFromButton(false);
}

// Layout 0's snapshot held aside, let go while the window reads or stays open, leaves nothing open
// on the server: the window hidden while a later page is read (the page comes, the snapshot goes),
// the desk's database closed and opened again (a change of year) under the open window (a scroll
// then reads nothing more and says nothing; a search reads the list anew), and two windows of the
// layout at once, each on its own snapshot, neither counted as another desk.
TEST(ListPagesTwoDesks, LayoutZerosSnapshotLetGoWhileTheWindowReadsOrStaysOpenLeavesNothingOpen)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("layout0_aside_let_go"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    addShapedPersons(desks.a(), 150, 10);
    shell::GlobalSettings settings = deskSettings();
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    shell::ScriptedMessages messages;
    const auto openOnTheServer = [&] {
        return desks.watcher()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION"))
            .toInt();
    };
    // A snapshot let go is ended by its own thread, which the window does not wait for.
    const auto settled = [&](int open) {
        for (int look = 0; look < 200 && openOnTheServer() != open; ++look) QThread::msleep(50);
        return openOnTheServer();
    };
    const int before = openOnTheServer();
    const int desksBefore = db::otherFirebirdDesks(dm.main());
    const progress::ScriptedProgress go([](const QString&, qint64, qint64) { return true; });
    accruals::TFRMTHKLST w(dm, settings);
    w.month = 0;
    w.SortTaxpayer->setChecked(true);
    w.show();
    ASSERT_GT(w.rowCount(), 450);
    ASSERT_EQ(w.loadedRows().size(), 200);
    ASSERT_EQ(openOnTheServer(), before + 1);

    {
        SCOPED_TRACE("hidden while a later page is read");
        const progress::ScriptedProgress hide([&](const QString&, qint64, qint64) {
            if (w.isVisible()) w.hide();
            return true;
        });
        ASSERT_TRUE(w.row(250).has_value());
        EXPECT_EQ(w.loadedRows().size(), 400);
        EXPECT_EQ(settled(before), before);
    }
    {
        SCOPED_TRACE("the desk's database opened anew under the open window");
        w.show();
        ASSERT_EQ(openOnTheServer(), before + 1);
        auto reopened = std::make_unique<db::Connection>(dm.main().params());
        reopened->open();
        dm.adoptMainConnection(std::move(reopened));
        EXPECT_EQ(settled(before), before);
        QScrollBar* bar = w.DBGrid1->verticalScrollBar();
        bar->setValue(bar->maximum());
        EXPECT_EQ(w.loadedRows().size(), 200);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        const qint64 last = w.loadedRows().last().MUKNO + 20;
        w.searchTaxpayer = [last] { return std::optional(std::pair<qint64, qint64>{last, 0}); };
        w.BTARA->click();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        ASSERT_GE(w.currentRow(), 200);
        EXPECT_EQ(w.loadedRows()[w.currentRow()].MUKNO, last);
        EXPECT_EQ(openOnTheServer(), before + 1);
    }
    {
        SCOPED_TRACE("two windows of the layout");
        accruals::TFRMTHKLST other(dm, settings);
        other.month = 0;
        other.show();
        EXPECT_EQ(openOnTheServer(), before + 2);
        EXPECT_EQ(db::otherFirebirdDesks(dm.main()), desksBefore);
        other.closeFromButton(false);
        EXPECT_EQ(settled(before + 1), before + 1);
        ASSERT_TRUE(w.row(450).has_value());
        EXPECT_EQ(w.loadedRows().size(), w.rowCount() < 600 ? w.rowCount() : 600);
    }
    w.closeFromButton(false);
    EXPECT_EQ(settled(before), before);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// The instalment list ("BORÇ TAKSİTLENDİRME LİSTESİ") and the restructuring list by law ("BORÇ
// YAPILANDIRMA LİSTESİ") read a page at a time: every page after the last row read, in every order
// and filter, against the one statement each stands for (the same statement run whole), on a
// registry of every name shape whose vouchers are made plans and restructurings: plan numbers tied
// by two vouchers, a taxpayer with more plans and more restructurings than a page, restructurings
// under another registry number than their taxpayer's, dated on and just outside the law's window,
// of every instalment count the filter offers and of revenue type "3", lines paid and archived here
// and there. The windows read them the same, a page of their grid at a time.
namespace {

// Plans and restructurings made of the registry's vouchers, and more of them for one taxpayer.
void addShapedSchedules(db::Connection& c)
{
    db::Transaction unit(c);
    // Every voucher 4k and 4k+1 a plan's, the two under one plan number, dated over two years.
    c.exec("UPDATE TAHAK SET TAKFISNO=TRUNC(THKFISNO/4)*2+7, TARIH=DATEADD(MOD(THKFISNO*37, 700) DAY TO DATE "
           "'2023-01-01') WHERE TUR='2' AND MOD(THKFISNO,4) IN (0,1)");
    // Every 4k+2 a 7440 restructuring's inside the law's window, every 8k+3 one on its edges or
    // just outside it.
    c.exec("UPDATE TAHAK SET YFISNO=TRUNC(THKFISNO/3)+11, THKTUR='6', TARIH=DATEADD(MOD(THKFISNO*13, 110) DAY TO "
           "DATE '2023-03-20') WHERE TUR='2' AND MOD(THKFISNO,4)=2");
    c.exec("UPDATE TAHAK SET YFISNO=TRUNC(THKFISNO/3)+11, THKTUR='6', TARIH=CASE MOD(THKFISNO,32) WHEN 3 THEN DATE "
           "'2023-03-19' WHEN 11 THEN DATE '2023-03-20' WHEN 19 THEN DATE '2023-07-10' ELSE DATE '2023-07-11' END "
           "WHERE TUR='2' AND MOD(THKFISNO,8)=3");
    // One taxpayer with more plans and more restructurings than a page.
    const qint64 M = c.scalar("SELECT MIN(MUKNO) FROM MUKELLEF").toLongLong();
    const qint64 S = c.scalar("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M", {{"M", M}}).toLongLong();
    for (int i = 0; i < 460; ++i) {
        const qint64 F = 2000000 + i;
        const bool plan = i % 2 == 0;
        c.exec(
            "INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO, TAKFISNO, YFISNO)"
            " VALUES ('2', :F, :S, :M, :D, 'A', 10, :K, 0, :P, :Y)",
            {{"F", F},
             {"S", S},
             {"M", M},
             {"D", plan ? QDate(2024, 1 + i % 12, 1 + i % 28) : QDate(2023, 4, 1 + i % 30)},
             {"K", plan ? QStringLiteral("2") : QStringLiteral("6")},
             {"P", plan ? 3000000 - i : 0},
             {"Y", plan ? 0 : 3000000 - i}});
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
               "THSFISNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, :M, :H, '01', '2023', 1, "
               "'2023-08-31', 10, 0, 0, 0, 0, 1, 0, 0, 0)",
               {{"F", F}, {"S", S}, {"M", M}, {"H", 5000000 + i}});
    }
    // Restructurings of revenue type "3" (the list's "Zuven" types above "2").
    for (int i = 0; i < 40; ++i)
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO, YFISNO) VALUES "
               "('3', :F, :S, :M, '2023-05-02', 'A', 0, '6', 0, :Y)",
               {{"F", 10 + i}, {"S", S + i % 3}, {"M", M + i % 5}, {"Y", 40 - i / 2}});
    // The lines follow their vouchers: a plan's instalments, a restructuring's of every count.
    c.exec("UPDATE THKTHS L SET TAKFISNO=(SELECT T.TAKFISNO FROM TAHAK T WHERE T.TUR=L.TUR AND T.THKFISNO=L.THKFISNO "
           "AND T.TEKSICNO=L.TEKSICNO AND T.MUKNO=L.MUKNO), TAKNO=1+MOD(HARNO,5) WHERE EXISTS (SELECT 1 FROM TAHAK T "
           "WHERE T.TUR=L.TUR AND T.THKFISNO=L.THKFISNO AND T.TEKSICNO=L.TEKSICNO AND T.MUKNO=L.MUKNO AND "
           "T.TAKFISNO>0)");
    c.exec("UPDATE THKTHS L SET YFISNO=(SELECT T.YFISNO FROM TAHAK T WHERE T.TUR=L.TUR AND T.THKFISNO=L.THKFISNO "
           "AND T.TEKSICNO=L.TEKSICNO AND T.MUKNO=L.MUKNO), VTAR=DATEADD(MOD(HARNO,9) MONTH TO DATE '2023-07-31') "
           "WHERE EXISTS (SELECT 1 FROM TAHAK T WHERE T.TUR=L.TUR AND T.THKFISNO=L.THKFISNO AND "
           "T.TEKSICNO=L.TEKSICNO AND T.MUKNO=L.MUKNO AND T.YFISNO>0)");
    c.exec("UPDATE THKTHS SET YTAKNO=CASE MOD(YFISNO,4) WHEN 0 THEN 1 WHEN 1 THEN 12 WHEN 2 THEN 24 ELSE "
           "1+MOD(HARNO,12) END WHERE YFISNO>0");
    c.exec("UPDATE THKTHS SET THSFISNO=900000+HARNO WHERE (TAKFISNO>0 OR YFISNO>0) AND MOD(HARNO,3)=0");
    c.exec("UPDATE THKTHS SET THSFISNO=NULL WHERE (TAKFISNO>0 OR YFISNO>0) AND MOD(HARNO,7)=1");
    // Archived lines of every third plan and restructuring; the others show the list's mark.
    c.exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, TUTAR, KDV, TAKFISNO, YFISNO, ISLTUR) SELECT "
           "TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, TUTAR, KDV, TAKFISNO, YFISNO, CASE WHEN TAKFISNO>0 THEN '2' ELSE "
           "'3' END FROM THKTHS WHERE MOD(COALESCE(TAKFISNO,0)+COALESCE(YFISNO,0),3)=0 AND (TAKFISNO>0 OR YFISNO>0)");
    unit.commit();
}

QString planListText(const rescheduling::PlanListRow& r)
{
    return QStringList{r.TUR, QString::number(r.TEKSICNO), QString::number(r.MUKNO), QString::number(r.TAKFISNO),
                       QString::number(r.THKFISNO), r.TARIH.toString(Qt::ISODate), r.BILGI(), QString::number(r.TAKSAY),
                       r.BORC.toPlain(4), r.ODENEN.toPlain(4), r.EHDUR}
        .join('|');
}

QString restructuringListText(const rescheduling::RestructuringListRow& r)
{
    return QStringList{r.TUR, QString::number(r.TEKSICNO), QString::number(r.MUKNO), QString::number(r.YFISNO),
                       QString::number(r.THKFISNO), r.TARIH.toString(Qt::ISODate), r.BILGI(), r.TUTAR.toPlain(4),
                       QString::number(r.TSAY), r.TAHSILText(), r.KALANText(), r.DUR(), r.EHDUR()}
        .join('|');
}

template <class Row, class Text>
QStringList textsOfRows(const QList<Row>& rows, Text text)
{
    QStringList out;
    for (const Row& r : rows) out << text(r);
    return out;
}

// A list read page after page to its end: `read(after)` gives the page after the row.
template <class Row, class Read>
QList<Row> everyPage(Read read, int pageRows)
{
    QList<Row> rows;
    for (int n = 0; n < 100000; ++n) {
        const QList<Row> page = read(rows.isEmpty() ? nullptr : &rows.last());
        rows += page;
        if (page.size() < pageRows) break;
    }
    return rows;
}

const QDateTime kScheduleListNow(QDate(2024, 4, 10), QTime(11, 0));

class ScheduleListPages : public OnOneFile<ScheduleListPages> {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        city::setEveryGenerator(*c);
        city::ShapedRegistry shape;
        shape.persons = 1200;
        shape.tiePersons = 250;
        city::addShapedRegistry(*c, shape);
        addShapedSchedules(*c);
        city::takeIndexStatistics(*c);
    }
    void SetUp() override { c_ = testing_support::openDatabase(*file_); }
    db::Connection& c() { return *c_; }

    std::unique_ptr<db::Connection> c_;
};

} // namespace

TEST_F(ScheduleListPages, ThePlanListsPagesGiveTheOneStatementsRowsInEveryOrderAndFilter)
{
    using rescheduling::PlanListFilter;
    using rescheduling::PlanListOrder;
    int compared = 0;
    for (const PlanListOrder order : {PlanListOrder::PlanNumber, PlanListOrder::TaxpayerNumber})
        for (const QString& TUR : {QStringLiteral("2"), QString()})
            for (const int month : {0, 4})
                for (const std::optional<int> year : {std::optional<int>(), std::optional<int>(2024)}) {
                    if (TUR.isEmpty() && (month || year)) continue;
                    PlanListFilter f;
                    f.order = order;
                    f.TUR = TUR;
                    f.month = month;
                    f.year = year;
                    SCOPED_TRACE(QStringLiteral("order %1, type '%2', month %3, year %4")
                                     .arg(int(order))
                                     .arg(TUR)
                                     .arg(month)
                                     .arg(year.value_or(0))
                                     .toStdString());
                    const QStringList whole = textsOfRows(rescheduling::planList(c(), f), planListText);
                    // The one statement holds every plan voucher of the filter.
                    QString count = "SELECT COUNT(*) FROM TAHAK WHERE TAKFISNO>0";
                    if (!TUR.isEmpty()) count += " AND TUR='2'";
                    if (month) count += QStringLiteral(" AND EXTRACT(MONTH FROM TARIH)=%1").arg(month);
                    if (year) count += QStringLiteral(" AND EXTRACT(YEAR FROM TARIH)=%1").arg(*year);
                    ASSERT_EQ(whole.size(), c().scalar(count).toInt());
                    for (const int pageRows : {37, 200}) {
                        const QStringList paged = textsOfRows(
                            everyPage<rescheduling::PlanListRow>(
                                [&](const rescheduling::PlanListRow* after) {
                                    return rescheduling::planListPage(c(), f, pageRows, after);
                                },
                                pageRows),
                            planListText);
                        EXPECT_TRUE(paged == whole) << pageRows << ": " << firstDifference(paged, whole);
                    }
                    compared += int(whole.size());
                }
    EXPECT_GT(compared, 2000);
}

TEST_F(ScheduleListPages, TheRestructuringListsPagesGiveTheOneStatementsRowsInEveryOrderAndFilter)
{
    using rescheduling::RestructuringListOrder;
    rescheduling::LawInUse law;
    ASSERT_TRUE(rescheduling::chooseLaw(0, law));   // 7440
    int compared = 0;
    for (const RestructuringListOrder order : {RestructuringListOrder::TaxpayerNo, RestructuringListOrder::RegistryNo,
                                               RestructuringListOrder::RestructuringNo})
        for (const QString& type : {QStringLiteral("2"), QStringLiteral("0")})
            for (const int count : {0, 1, 12, 24})
                for (const bool withPayments : {false, true}) {
                    if (withPayments && (count == 1 || type != QLatin1String("2"))) continue;
                    const rescheduling::RestructuringListFilter f =
                        rescheduling::listFilterFor(law, type, count, order, withPayments);
                    SCOPED_TRACE(QStringLiteral("order %1, type %2, count %3, payments %4")
                                     .arg(int(order))
                                     .arg(type)
                                     .arg(count)
                                     .arg(withPayments)
                                     .toStdString());
                    const QStringList whole = textsOfRows(
                        rescheduling::restructuringListPage(c(), f, kScheduleListNow, 0), restructuringListText);
                    QString sql = "SELECT COUNT(*) FROM TAHAK T WHERE T.YFISNO>0 AND T.TARIH BETWEEN '2023-03-20' AND "
                                  "'2023-07-10' AND " +
                                  QString(type == "2" ? "T.TUR='2'" : "T.TUR>'2'");
                    if (count)
                        sql += QStringLiteral(" AND (SELECT MAX(H.YTAKNO) FROM THKTHS H WHERE H.TUR=T.TUR AND "
                                              "H.TEKSICNO=T.TEKSICNO AND H.THKFISNO=T.THKFISNO)=%1")
                                   .arg(count);
                    ASSERT_EQ(whole.size(), c().scalar(sql).toInt());
                    for (const int pageRows : {37, 200}) {
                        const QStringList paged = textsOfRows(everyPage<rescheduling::RestructuringListRow>(
                                                                  [&](const rescheduling::RestructuringListRow* after) {
                                                                      return rescheduling::restructuringListPage(
                                                                          c(), f, kScheduleListNow, pageRows, after);
                                                                  },
                                                                  pageRows),
                                                              restructuringListText);
                        EXPECT_TRUE(paged == whole) << pageRows << ": " << firstDifference(paged, whole);
                    }
                    compared += int(whole.size());
                }
    EXPECT_GT(compared, 2000);
}

// The two windows read their grid's pages the same, a page each time the grid is scrolled to its
// end, from the snapshot of their query.
TEST_F(ScheduleListPages, TheWindowsShowTheOneStatementsRowsPageByPage)
{
    testing_support::ensureQApplication();
    shell::GlobalSettings settings = deskSettings();
    settings.RevenueTypeFilter = QStringLiteral("2");
    shell::TDM dm;
    dm.adoptMainConnection(testing_support::openDatabase(*file_));
    shell::ScriptedMessages messages;
    {
        rescheduling::TFRMTAKLST plans(dm, settings);
        plans.pageRows = 9;
        plans.EDYIL->clear();
        plans.CbAy->setCurrentIndex(0);
        for (const int order : {0, 1}) {
            plans.Siralama->button(order)->click();
            plans.readAll();
            rescheduling::PlanListFilter f;
            f.order =
                order == 1 ? rescheduling::PlanListOrder::TaxpayerNumber : rescheduling::PlanListOrder::PlanNumber;
            const QStringList whole = textsOfRows(rescheduling::planList(c(), f), planListText);
            const QStringList shown = textsOfRows(plans.rows(), planListText);
            EXPECT_GT(whole.size(), 1000);
            EXPECT_TRUE(shown == whole) << order << ": " << firstDifference(shown, whole);
        }
    }
    {
        rescheduling::TFRMYAPLST restructurings(dm, settings);
        restructurings.setClock([] { return kScheduleListNow; });
        restructurings.pageRows = 9;
        restructurings.FormActivate();
        rescheduling::LawInUse law;
        ASSERT_TRUE(rescheduling::chooseLaw(0, law));
        for (const int order : {0, 1, 2}) {
            restructurings.Siralama->button(order)->click();
            restructurings.readAll();
            const auto listOrder = order == 0   ? rescheduling::RestructuringListOrder::TaxpayerNo
                                   : order == 1 ? rescheduling::RestructuringListOrder::RegistryNo
                                                : rescheduling::RestructuringListOrder::RestructuringNo;
            const QStringList whole = textsOfRows(
                rescheduling::restructuringListPage(c(), rescheduling::listFilterFor(law, "2", 0, listOrder, false),
                                                    kScheduleListNow, 0),
                restructuringListText);
            const QStringList shown = textsOfRows(restructurings.rows(), restructuringListText);
            EXPECT_GT(whole.size(), 500);
            EXPECT_TRUE(shown == whole) << order << ": " << firstDifference(shown, whole);
        }
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// Desk A's schedule lists by taxpayer number, nine rows a page, each window on a connection of its
// own, while desk B renumbers a taxpayer A has shown past the end of the register, renumbers one A
// has not reached before every other, merges one A has shown into the last, or saves a plan or a
// restructuring for a taxpayer A has not reached. A shows every plan and restructuring of the list
// as it was queried, once, as it was then; queried anew, the list shows what B did. Each page was
// read in a unit of its own: the renumbered taxpayer's plans were shown twice or never, and the
// plan saved at B showed in a list queried before it.
namespace {

// The plan list or the restructuring list by law, by taxpayer number, as its window reads it.
class ScheduleWindowPages : public TaxpayerPages {
public:
    explicit ScheduleWindowPages(bool plans) : plans_(plans) {}
    void start(db::Connection& desk) override
    {
        if (!dm_.hasMainConnection()) {
            auto own = std::make_unique<db::Connection>(desk.params());
            own->open();
            dm_.adoptMainConnection(std::move(own));
            settings_ = deskSettings();
            settings_.RevenueTypeFilter = QStringLiteral("2");
        }
        if (plans_) {
            if (!planList_) {
                planList_ = std::make_unique<rescheduling::TFRMTAKLST>(dm_, settings_);
                planList_->pageRows = 9;
                planList_->EDYIL->clear();
                planList_->CbAy->setCurrentIndex(0);
                planList_->Siralama->button(1)->setChecked(true);
            }
            planList_->SORGULA();
            return;
        }
        if (!restructurings_) {
            restructurings_ = std::make_unique<rescheduling::TFRMYAPLST>(dm_, settings_);
            restructurings_->setClock([] { return kNow; });
            restructurings_->pageRows = 9;
            restructurings_->Siralama->button(0)->setChecked(true);
            restructurings_->FormActivate();
            return;
        }
        restructurings_->SORGULA();
    }
    void readToTheEnd() override
    {
        if (plans_) planList_->readAll();
        else restructurings_->readAll();
    }
    QList<ListedTaxpayer> shown() const override
    {
        QList<ListedTaxpayer> rows;
        if (plans_)
            for (const rescheduling::PlanListRow& r : planList_->rows())
                rows << ListedTaxpayer{r.MUKNO, planListText(r)};
        else
            for (const rescheduling::RestructuringListRow& r : restructurings_->rows())
                rows << ListedTaxpayer{r.MUKNO, restructuringListText(r)};
        return rows;
    }

private:
    bool plans_;
    shell::GlobalSettings settings_;
    shell::TDM dm_;
    std::unique_ptr<rescheduling::TFRMTAKLST> planList_;
    std::unique_ptr<rescheduling::TFRMYAPLST> restructurings_;
};

// The first row from `from` on (up to `to`) whose taxpayer's rows of the list all stand under his
// own registry number, which a renumbering or a merge moves with him (a voucher under another
// registry number, as after a move, stays where it is); -1 when none.
int movableRow(db::Connection& b, const QList<ListedTaxpayer>& rows, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const qint64 M = rows[i].MUKNO;
        const QString S =
            b.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", M}}).toString();
        bool own = !S.isEmpty();
        for (const ListedTaxpayer& r : rows)
            if (r.MUKNO == M && r.text.section('|', 1, 1) != S) own = false;
        if (own) return i;
    }
    return -1;
}

const TaxpayerChange kRenumberAShownScheduleHolderPastTheEnd = [](db::Connection& b,
                                                                  const QList<ListedTaxpayer>& before, int read) {
    const int i = movableRow(b, before, 2, read);
    EXPECT_GE(i, 0) << "no taxpayer shown holds his rows under his own registry number";
    return kRenumberAShownOnePastTheEnd(b, before.mid(std::max(i, 2) - 2), read);
};
const TaxpayerChange kRenumberAScheduleHolderNotReachedBeforeEveryOther =
    [](db::Connection& b, const QList<ListedTaxpayer>& before, int read) {
        const int i = movableRow(b, before, (read + int(before.size())) / 2, int(before.size()));
        EXPECT_GE(i, 0) << "no taxpayer not reached holds his rows under his own registry number";
        const qint64 to = renumberPastTheEndOrBelow(b, before[std::max(i, 0)].MUKNO, false, before.first().MUKNO);
        EXPECT_GT(to, 0) << "the renumbering found no number";
        return Moved{to, true};
    };
const TaxpayerChange kMergeAShownScheduleHolderIntoTheLast = [](db::Connection& b, const QList<ListedTaxpayer>& before,
                                                                int read) {
    const int i = movableRow(b, before, 2, read);
    EXPECT_GE(i, 0) << "no taxpayer shown holds his rows under his own registry number";
    return kMergeAShownOneIntoTheLast(b, before.mid(std::max(i, 2) - 2), read);
};

// Desk B's instalment screen saves a plan (F5) of the first taxpayer from the middle of what A has
// not read that owes lines due by the day, in two instalments.
const TaxpayerChange kSavePlanOfOneNotReached = [](db::Connection& b, const QList<ListedTaxpayer>& before, int read) {
    const QDate day(2024, 6, 15);
    for (int i = (read + int(before.size())) / 2; i < before.size(); ++i) {
        const qint64 M = before[i].MUKNO;
        const qint64 S =
            b.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", M}}).toLongLong();
        rescheduling::PlanSaveInput in;
        in.TEKSICNO = S;
        in.MUKNO = M;
        in.lines = rescheduling::selectOpenLines(b, in.TUR, S, M, day, false);
        if (in.lines.isEmpty()) continue;
        in.TAKFISNO = b.nextGeneratorValue(QStringLiteral("TAKFISNO"));
        in.accounts = rescheduling::accountRows(in.lines, rescheduling::kDeferralRate, false);
        for (rescheduling::AccountRow& a : in.accounts) a.TUT1 = Money();
        in.options = rescheduling::PlanOptions{false, false};
        in.N = 2;
        in.firstDate = QDate(2024, 7, 31);
        in.TARIH = day;
        in.DUZ = QStringLiteral("MEMUR");
        in.today = day;
        EXPECT_EQ(rescheduling::KAYITISLEMI(b, in).outcome, rescheduling::SaveOutcome::Saved);
        return Moved{M, false};
    }
    ADD_FAILURE() << "no taxpayer A has not reached owes a line to plan";
    return Moved{};
};

// Desk B's restructuring screen saves a 7440 restructuring (F5, twelve instalments) of the first
// taxpayer from the middle of what A has not read that owes lines due by the law's cut-off.
const TaxpayerChange kSaveRestructuringOfOneNotReached = [](db::Connection& b, const QList<ListedTaxpayer>& before,
                                                            int read) {
    rescheduling::LawInUse law;
    EXPECT_TRUE(rescheduling::chooseLaw(0, law));
    shell::RateCache rates;
    rates.reload(b);
    for (int i = (read + int(before.size())) / 2; i < before.size(); ++i) {
        const qint64 M = before[i].MUKNO;
        const qint64 S =
            b.scalar(QStringLiteral("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M"), {{"M", M}}).toLongLong();
        rescheduling::RestructuringSaveInput in;
        in.TEKSICNO = S;
        in.MUKNO = M;
        in.lawNo = law.CurrentLawNo;
        in.cutOffDate = law.CurrentLawCutOffDate;
        in.lawYear = law.CurrentLawYear;
        in.now = QDateTime(QDate(2023, 5, 15), QTime(11, 0));
        in.context.rates = &rates;
        in.context.now = in.now;
        in.rows = rescheduling::gatherRestructuringRows(b, in.TUR, S, M, in.cutOffDate, in.lawYear, in.context);
        if (in.rows.isEmpty()) continue;
        in.option = 2;
        rescheduling::applyOption(in.rows, in.option);
        in.firstDate = QDate(2023, 7, 31);
        in.TARIH = in.now.date();
        in.DUZ = QStringLiteral("MEMUR");
        EXPECT_EQ(rescheduling::saveRestructuring(b, in).outcome, rescheduling::RestructuringOutcome::Saved);
        return Moved{M, false};
    }
    ADD_FAILURE() << "no taxpayer A has not reached owes a line to restructure";
    return Moved{};
};

} // namespace

TEST(ListPagesTwoDesks, TheScheduleListsShowEveryPlanOnceWhileAnotherDeskRenumbersMergesOrSaves)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("schedule_pages_snapshot")))
        GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    db::Connection& a = desks.a();
    addShapedPersons(a, 200, 10);
    addShapedSchedules(a);
    a.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'E')");
    a.exec(
        "INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '05', 'ÇEVRE TEMİZLİK', 'E', 20, 'E')");
    // A debt of 2022 for every taxpayer, which a 7440 restructuring takes.
    a.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) SELECT '2', "
           "4000000+MUKNO, TEKSICNO, MUKNO, '2022-01-10', 'A', 80, '2', 0 FROM MUKELLEF");
    a.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
           "THSFISNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) SELECT '2', 4000000+MUKNO, TEKSICNO, MUKNO, "
           "4000000+MUKNO, '01', '2022', 1, '2022-05-31', 80, 0, 0, 0, 0, 1, 0, 0, 0 FROM MUKELLEF");
    for (const char* generator : {"THKFISNO", "HARNO", "TAKFISNO", "YFISNO"})
        a.exec(a.dialect().setGeneratorStatement(QLatin1String(generator), 6000000));
    city::takeIndexStatistics(a);
    shell::ScriptedMessages messages;
    const struct {
        const char* list;
        bool plans;
        const char* change;
        TaxpayerChange run;
    } cases[] = {
        {"the plan list", true, "a taxpayer shown renumbered past the end", kRenumberAShownScheduleHolderPastTheEnd},
        {"the plan list", true, "a taxpayer not reached renumbered before every other",
         kRenumberAScheduleHolderNotReachedBeforeEveryOther},
        {"the plan list", true, "a taxpayer shown merged into the last", kMergeAShownScheduleHolderIntoTheLast},
        {"the plan list", true, "a plan saved of a taxpayer not reached", kSavePlanOfOneNotReached},
        {"the restructuring list", false, "a taxpayer shown renumbered past the end",
         kRenumberAShownScheduleHolderPastTheEnd},
        {"the restructuring list", false, "a taxpayer not reached renumbered before every other",
         kRenumberAScheduleHolderNotReachedBeforeEveryOther},
        {"the restructuring list", false, "a taxpayer shown merged into the last",
         kMergeAShownScheduleHolderIntoTheLast},
        {"the restructuring list", false, "a restructuring saved of a taxpayer not reached",
         kSaveRestructuringOfOneNotReached},
    };
    const auto atOnce = [](bool plans, db::Connection& desk) {
        ScheduleWindowPages list(plans);
        list.start(desk);
        list.readToTheEnd();
        return list.shown();
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.list) + ": " + k.change);
        const QList<ListedTaxpayer> before = atOnce(k.plans, a);
        ScheduleWindowPages pages(k.plans);
        pages.start(a);
        const int read = int(pages.shown().size());
        ASSERT_EQ(read, 9);
        ASSERT_GT(before.size(), read + 50) << "too few pages";
        const Moved moved = k.run(desks.b(), before, read);
        ASSERT_GT(moved.MUKNO, 0) << "desk B's change did not happen";
        const QList<ListedTaxpayer> now = atOnce(k.plans, desks.b());
        int at = -1;
        for (int i = 0; i < now.size() && at < 0; ++i)
            if (now[i].MUKNO == moved.MUKNO) at = i;
        ASSERT_GE(at, 0);
        if (moved.amongTheRowsRead) ASSERT_LT(at, read) << "the change put him after the rows A has read";
        else ASSERT_GE(at, read) << "the change left him among the rows A has read";

        pages.readToTheEnd();
        const QStringList shown = textsOf(pages.shown());
        const QStringList expected = textsOf(before);
        EXPECT_TRUE(shown == expected) << firstDifference(shown, expected);
        pages.start(a);
        pages.readToTheEnd();
        EXPECT_TRUE(textsOf(pages.shown()) == textsOf(now)) << firstDifference(textsOf(pages.shown()), textsOf(now));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// A schedule list whose first page fails (here the file lacks the archive its pages read) says why
// through the window's error path, stays empty and lets the snapshot it took go, so no transaction
// stays open on the server behind the empty list.
TEST(ListPagesTwoDesks, AScheduleListWhoseFirstPageFailsSaysWhyAndHoldsNoSnapshot)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("schedule_page_fails"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    testing_support::ensureQApplication();
    addShapedPersons(desks.a(), 20, 3);
    addShapedSchedules(desks.a());
    desks.a().exec("DROP TABLE ESTHK");
    shell::GlobalSettings settings = deskSettings();
    settings.RevenueTypeFilter = QStringLiteral("2");
    shell::TDM dm;
    dm.adoptMainConnection(desks.handOverA());
    const auto openOnTheServer = [&] {
        return desks.watcher()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION"))
            .toInt();
    };
    rescheduling::TFRMTAKLST plans(dm, settings);
    rescheduling::TFRMYAPLST restructurings(dm, settings);
    restructurings.CbHesap->setChecked(true);   // the payment columns read the archive
    for (shell::ZForm* w : std::initializer_list<shell::ZForm*>{&plans, &restructurings}) {
        SCOPED_TRACE(w->objectName().toStdString());
        shell::ScriptedMessages messages;
        const int before = openOnTheServer();
        w->show();
        EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(openOnTheServer(), before);
        w->closeFromButton(false);
    }
    EXPECT_TRUE(plans.rows().isEmpty());
    EXPECT_TRUE(restructurings.rows().isEmpty());
}
