// Lists read in pages at desk A while desk B saves and deletes rows of them between two pages, on
// the private Firebird server on loopback: the pages after it show every row the list held when
// it was opened, once each, in its order; a row B deleted after its page was shown keeps its
// place, and a row B saved where the list was already read does not push the rows after it
// along (no row shown twice, none passed over).

#include "city/data_shapes.h"
#include "city/picked_lines.h"

#include "collections/collection_check.h"
#include "collections/collection_codes.h"
#include "collections/collection_deletion.h"
#include "collections/collection_list_views.h"
#include "collections/collection_save.h"
#include "collections/collection_voucher.h"
#include "collections/tfrmthslst.h"
#include "platform/db/connection.h"
#include "registry/search.h"
#include "registry/search_result_model.h"
#include "registry/taxpayer.h"
#include "registry/taxpayer_list_model.h"
#include "registry/taxpayer_lists.h"
#include "shell/global_settings.h"
#include "support/two_desks.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QDate kDay(2024, 4, 10);
const QDateTime kNow(kDay, QTime(11, 0));

shell::GlobalSettings deskSettings()
{
    shell::GlobalSettings settings;
    settings.registry.YIL = QStringLiteral("2024");
    settings.ETANIM.IZL = QStringLiteral("H");
    settings.ETANIM.MAKDUR = QStringLiteral("E");
    return settings;
}

// The first row where two lists part, for a readable failure.
std::string firstDifference(const QStringList& shown, const QStringList& expected)
{
    for (int i = 0; i < std::min(shown.size(), expected.size()); ++i)
        if (shown[i] != expected[i])
            return QString("row %1: shown \"%2\", expected \"%3\"").arg(i).arg(shown[i], expected[i]).toStdString();
    return QString("shown %1 rows, expected %2").arg(shown.size()).arg(expected.size()).toStdString();
}

// The open lines of a taxpayer as the collection screen hands them to the save.
QList<collections::PickedRow> openLines(db::Connection& c, qint64 MUKNO)
{
    auto q = c.prepare(QStringLiteral("SELECT %1 FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND COALESCE(THSFISNO,0)=0"
                                      " AND COALESCE(ICRANO,0)=0 AND COALESCE(TAKFISNO,0)=0 ORDER BY HARNO")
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
        d.TARIH = kDay;
        d.dateText = kDay.toString(QStringLiteral("dd/MM/yyyy"));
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
    u.TARIH = kDay;
    u.TUTAR = Money::fromVariant(q.value(3));
    u.VEZ = q.value(4).toString().trimmed();
    u.THSTUR = q.value(5).toString().trimmed();
    u.place = collections::UndoPlace::List;
    u.transferredAcknowledged = true;
    const collections::DeletionResult r = collections::runDeletion(b, settings, u, kNow);
    EXPECT_EQ(r.outcome, collections::UndoOutcome::Done) << r.message.toStdString();
}

// The search list's one statement, its rows as "MUKNO/TEKSICNO".
QStringList searchAtOnce(db::Connection& c, const registry::SearchStatement& s)
{
    auto q = c.prepare(s.sql);
    q.bind(s.params).exec();
    const QSqlRecord record = q.raw().record();
    const int mukno = record.indexOf(QStringLiteral("MUKNO")), teksicno = record.indexOf(QStringLiteral("TEKSICNO"));
    QStringList rows;
    while (q.next()) rows << QStringLiteral("%1/%2").arg(q.value(mukno).toLongLong()).arg(q.value(teksicno).toLongLong());
    return rows;
}

QString dayListText(qint64 THSFISNO, qint64 MUKNO)
{
    return QStringLiteral("%1|%2").arg(THSFISNO).arg(MUKNO);
}

} // namespace

// In every order of the day list: B deletes a voucher of the first page once A has shown it, and
// before A's third page pays a taxpayer of the first page, the new voucher standing before the
// rows A reads next. A shows every row of the list as it was opened, once, in its order.
TEST(ListPagesTwoDesks, TheCollectionDayListNeitherRepeatsNorSkipsARowWhileAnotherDeskSavesAndDeletes)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("day_list_pages"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    city::ShapedRegistry shape;
    shape.persons = 900;
    shape.tiePersons = collections::DayListModel::kPage + 20;
    city::addShapedRegistry(desks.a(), shape);
    // Numbers of B's new vouchers start at 1, before every one written here.
    city::addDaysCollections(desks.a(), kDay, 1000);
    city::takeIndexStatistics(desks.a());
    const shell::GlobalSettings settings = deskSettings();
    constexpr int kPage = collections::DayListModel::kPage;
    for (const collections::DayListOrder order : {collections::DayListOrder::VoucherNo,
                                                  collections::DayListOrder::TaxpayerNo,
                                                  collections::DayListOrder::Name,
                                                  collections::DayListOrder::ReceiptNo}) {
        SCOPED_TRACE(int(order));
        collections::DayListFilter f;
        f.date = kDay;
        f.order = order;
        QStringList before;
        for (const collections::CheckedVoucher& v : collections::dayListCheckRows(desks.a(), f))
            before << dayListText(v.THSFISNO, v.MUKNO);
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
                // The new voucher stands where A has read already.
                const std::optional<int> at = collections::dayListVoucherPosition(desks.b(), f, saved);
                ASSERT_TRUE(at.has_value());
                ASSERT_LT(*at, 2 * kPage) << "voucher " << saved;
            }
            const std::optional<collections::DayListRow> r = model.row(i);
            shown << (r ? dayListText(r->THSFISNO, r->MUKNO) : QStringLiteral("(no row %1)").arg(i));
        }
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
    city::ShapedRegistry shape;
    shape.persons = 700;
    shape.tiePersons = 150;
    shape.firstMUKNO = 1001;
    shape.firstTEKSICNO = 1001;
    city::addShapedRegistry(desks.a(), shape);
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
    city::ShapedRegistry shape;
    shape.persons = 600;
    shape.tiePersons = 120;
    shape.firstMUKNO = 1001;
    shape.firstTEKSICNO = 1001;
    city::addShapedRegistry(desks.a(), shape);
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
        const qint64 person = first.first().section('/', 1, 1).toLongLong();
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
        ASSERT_EQ(before.first(), QStringLiteral("50/%1").arg(person));

        registry::SearchResultModel model;
        model.setPageRows(kPage);
        model.run(desks.a(), statement);
        ASSERT_EQ(model.rows().size(), kPage);
        ASSERT_TRUE(registry::deleteTaxpayer(desks.b(), 50, person, settings, kNow).deleted);
        model.fetchMore({});
        newTaxpayer(desks.b(), 60);
        for (int pages = 0; pages < 100000 && model.canFetchMore({}); ++pages) model.fetchMore({});
        QStringList shown;
        for (const registry::SearchRow& r : model.rows()) shown << QStringLiteral("%1/%2").arg(r.MUKNO).arg(r.TEKSICNO);
        EXPECT_TRUE(shown == before) << firstDifference(shown, before);
        ASSERT_TRUE(registry::deleteTaxpayer(desks.a(), 60, person, settings, kNow).deleted);
    }
}
