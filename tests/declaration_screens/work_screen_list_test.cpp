#include "declaration_screens/declaration_list_filters.h"
#include "declaration_screens/tfrmbeylist.h"
#include "work_screen_fixture.h"

#include "property/tfrmarazibil.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace declaration_screens;

namespace {

// Taxpayer 1's rows (work_fixture) with their list columns:
//   2023/11 building MERKEZ-ATATÜRK, lift V, heating Y, type 1, class 1, usage MESKEN
//   2024/11 the same;  2024/12 building MERKEZ-İNÖNÜ, lift Y, heating V, usage İŞYERİ, ACKOD 3
//   2024/21 plot YAYLA-KÖY YOLU;  2024/32 field YAYLA-KÖY YOLU, ACKOD 3
void addListColumns(db::Connection& c)
{
    c.exec("UPDATE BEYAN SET MKOD=1, CKOD=10, ASAN='V', KAL='Y', ITUR=1, ISINIF=1, EMSIRNO=2 WHERE EMHARNO=11");
    c.exec("UPDATE BEYAN SET MKOD=1, CKOD=11, ASAN='Y', KAL='V', ACKOD=3, EMSIRNO=1 WHERE EMHARNO=12");
    c.exec("UPDATE BEYAN SET MKOD=2, CKOD=20, EMSIRNO=4 WHERE EMHARNO=21");
    c.exec("UPDATE BEYAN SET MKOD=2, CKOD=20, EMSIRNO=3 WHERE EMHARNO=32");
    c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (2, 'YIĞMA')");
}

QStringList keys(const QList<DeclarationListRow>& rows)
{
    QStringList out;
    for (const auto& r : rows) out << QString("%1/%2").arg(r.YIL).arg(r.EMHARNO);
    return out;
}

class DeclarationList : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        work_fixture::addTown(*conn);
        addListColumns(*conn);
    }
    std::unique_ptr<db::Connection> conn;
};

TEST_F(DeclarationList, EachFilterOnAndOffWithTheCountEqualToTheRows)
{
    struct Case {
        const char* what;
        std::function<void(DeclarationListFilters&)> set;
        QStringList expected;   // in "Kayıt No" order: year, then EMSIRNO
    };
    const QList<Case> cases = {
        {"no filter", [](auto&) {}, {"2023/11", "2024/12", "2024/11", "2024/32", "2024/21"}},
        {"year", [](auto& f) { f.year = "2024"; }, {"2024/12", "2024/11", "2024/32", "2024/21"}},
        {"year with blanks", [](auto& f) { f.year = " 2023 "; }, {"2023/11"}},
        {"blank year", [](auto& f) { f.year = "   "; }, {"2023/11", "2024/12", "2024/11", "2024/32", "2024/21"}},
        {"kind", [](auto& f) { f.kind = "2"; }, {"2024/21"}},
        {"neighbourhood", [](auto& f) { f.neighbourhood = 2; }, {"2024/32", "2024/21"}},
        {"street", [](auto& f) { f.neighbourhood = 1; f.street = 11; }, {"2024/12"}},
        {"street without neighbourhood stays off", [](auto& f) { f.street = 11; },
         {"2023/11", "2024/12", "2024/11", "2024/32", "2024/21"}},
        {"construction type", [](auto& f) { f.constructionType = 1; }, {"2023/11", "2024/11"}},
        {"unknown type", [](auto& f) { f.constructionType = 2; }, {}},
        {"construction class", [](auto& f) { f.constructionClass = 1; }, {"2023/11", "2024/11"}},
        {"lift Var", [](auto& f) { f.lift = "V"; }, {"2023/11", "2024/11"}},
        {"heating Var", [](auto& f) { f.heating = "V"; }, {"2024/12"}},
        {"usage", [](auto& f) { f.usage = 2; }, {"2024/12"}},
        {"field-land kind matches field land only", [](auto& f) { f.fieldKind = 3; }, {"2024/32"}},
        {"other taxpayer", [](auto& f) { f.MUKNO = 2; }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DeclarationListFilters f;
        f.MUKNO = 1;
        k.set(f);
        const auto rows = readDeclarationList(*conn, f, nullptr, 1000);
        EXPECT_EQ(keys(rows), k.expected);
        EXPECT_EQ(countDeclarationList(*conn, f), rows.size());
    }
}

// One taxpayer's declarations of every shape the list's keys meet: a missing year, sequence
// number, neighbourhood or street, and runs of equal keys longer than a page; the row numbers
// drawn out of order so that they do not follow the sort.
const qint64 kShapedTaxpayer = 7;

void addShapedDeclarations(db::Connection& c, int rows)
{
    QList<int> numbers;
    for (int i = 0; i < rows; ++i) numbers << 5000 + (i * 37) % rows;
    auto q = c.prepare("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, EMSIRNO, MKOD, CKOD)"
                       " VALUES (:M, :B, '1', :E, :Y, :S, :MK, :CK)");
    for (int i = 0; i < rows; ++i) {
        const QVariant none;
        q.bind({{"M", kShapedTaxpayer},
                {"B", numbers[i]},
                {"E", 100 + i},
                {"Y", i % 5 == 0 ? none : QVariant(2023 + i % 2)},
                {"S", i % 3 == 0 ? none : QVariant(i % 4 == 0 ? 1 : 2)},
                {"MK", i % 6 == 0 ? none : QVariant(1)},
                {"CK", i % 4 == 0 ? none : QVariant(10)}})
            .exec();
    }
}

QStringList rowNumbers(const QList<DeclarationListRow>& rows)
{
    QStringList out;
    for (const auto& r : rows) out << QString::number(r.BHARNO);
    return out;
}

// The list read as the window reads it: the first page, then each page after the last row shown,
// with `between` run before each page after the first.
QList<DeclarationListRow> asShown(db::Connection& c, const DeclarationListFilters& f, int pageRows,
                                  const std::function<void(const DeclarationListRow&)>& between = {})
{
    QList<DeclarationListRow> rows = readDeclarationList(c, f, nullptr, pageRows);
    for (int n = 0; n < 1000 && rows.size() % pageRows == 0 && !rows.isEmpty(); ++n) {
        if (between) between(rows.last());
        const QList<DeclarationListRow> next = readDeclarationList(c, f, &rows.last(), pageRows);
        if (next.isEmpty()) break;
        rows += next;
    }
    return rows;
}

TEST_F(DeclarationList, ThePagesGiveTheOneStatementsRowsInBothOrdersOnEveryKeyShape)
{
    addShapedDeclarations(*conn, 90);
    for (const DeclarationListSort sort : {DeclarationListSort::RecordNo, DeclarationListSort::Neighbourhood}) {
        DeclarationListFilters f;
        f.MUKNO = kShapedTaxpayer;
        f.sort = sort;
        const QList<DeclarationListRow> whole = readDeclarationList(*conn, f, nullptr, 1000);
        ASSERT_EQ(whole.size(), 90);
        EXPECT_EQ(countDeclarationList(*conn, f), whole.size());
        for (const int pageRows : {1, 7, 25}) {
            SCOPED_TRACE(testing::Message() << int(sort) << " page " << pageRows);
            EXPECT_EQ(rowNumbers(asShown(*conn, f, pageRows)), rowNumbers(whole));
        }
    }
}

// Between two pages another desk deletes the row last shown (a count of rows skipped would then
// pass a row over) or saves two rows that sort before it (a count would show a row twice): the
// pages show every row that sorts after the first page, once.
TEST_F(DeclarationList, ThePagesNeitherRepeatNorSkipARowWhileAnotherDeskSavesAndDeletes)
{
    const QString file = conn->scalar("SELECT MON$DATABASE_NAME FROM MON$DATABASE").toString();
    auto other = testing_support::openDatabase(file);
    for (const DeclarationListSort sort : {DeclarationListSort::RecordNo, DeclarationListSort::Neighbourhood}) {
        SCOPED_TRACE(int(sort));
        conn->exec(QStringLiteral("DELETE FROM BEYAN WHERE MUKNO=%1").arg(kShapedTaxpayer));
        addShapedDeclarations(*conn, 60);
        DeclarationListFilters f;
        f.MUKNO = kShapedTaxpayer;
        f.sort = sort;
        int seams = 0, added = 0;
        QStringList deleted;
        const QList<DeclarationListRow> shown = asShown(*conn, f, 7, [&](const DeclarationListRow& last) {
            if (seams++ % 2 == 0) {
                other->exec(QStringLiteral("DELETE FROM BEYAN WHERE BHARNO=%1").arg(last.BHARNO));
                deleted << QString::number(last.BHARNO);
                return;
            }
            // No year, sequence number or place and a low row number: first in both orders.
            for (int i = 0; i < 2; ++i, ++added)
                other->exec(QStringLiteral("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO) VALUES (%1, %2, '1', %3)")
                                .arg(kShapedTaxpayer).arg(1 + added).arg(9000 + added));
        });
        ASSERT_GT(seams, 3);
        ASSERT_GE(shown.size(), 7);
        QStringList shownNumbers = rowNumbers(shown);
        EXPECT_EQ(shownNumbers.removeDuplicates(), 0);
        const QStringList afterFirstPage = rowNumbers(readDeclarationList(*conn, f, &shown[6], 1000));
        // The rows deleted at a later seam had been shown before they went.
        QStringList shownAfterFirstPage = rowNumbers(shown.mid(7));
        for (const QString& n : deleted) shownAfterFirstPage.removeOne(n);
        EXPECT_EQ(shownAfterFirstPage, afterFirstPage);
    }
}

TEST_F(DeclarationList, SortsPagesAndYearText)
{
    DeclarationListFilters f;
    f.MUKNO = 1;
    f.sort = DeclarationListSort::Neighbourhood;
    const auto all = readDeclarationList(*conn, f, nullptr, 1000);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[0].MAHALLE, "MERKEZ");
    EXPECT_EQ(all[2].CADDE, "İNÖNÜ SOKAK");
    EXPECT_EQ(all[4].MAHALLE, "YAYLA KÖYÜ");
    // Pages, each read after the last row of the one before, give the one statement's rows in
    // both orders and at every page size.
    for (const DeclarationListSort sort : {DeclarationListSort::RecordNo, DeclarationListSort::Neighbourhood}) {
        DeclarationListFilters g = f;
        g.sort = sort;
        const QStringList whole = keys(readDeclarationList(*conn, g, nullptr, 1000));
        for (int size = 1; size <= 3; ++size) {
            SCOPED_TRACE(size);
            QList<DeclarationListRow> paged = readDeclarationList(*conn, g, nullptr, size);
            for (int n = 0; n < 10 && !paged.isEmpty(); ++n) {
                const QList<DeclarationListRow> next = readDeclarationList(*conn, g, &paged.last(), size);
                if (next.isEmpty()) break;
                paged += next;
            }
            EXPECT_EQ(keys(paged), whole);
        }
    }
    EXPECT_EQ(all[0].kindText(), "Bina");
    EXPECT_EQ(all[0].ITUR, "BETONARME KARKAS");

    struct Year {
        const char* text;
        YearText kind;
    };
    for (const Year& y : {Year{"", YearText::Blank}, Year{"  ", YearText::Blank}, Year{"2024", YearText::Year},
                          Year{"202", YearText::Typing}, Year{"20a4", YearText::Invalid}, Year{"20244", YearText::Invalid},
                          Year{"2'; ", YearText::Invalid}, Year{"٢٠٢٤", YearText::Invalid}})
        EXPECT_EQ(checkYearText(QString::fromUtf8(y.text)), y.kind) << y.text;
}

class DeclarationListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        work_fixture::addTown(dm.main());
        addListColumns(dm.main());
        settings = form_fixture::settingsOf(dm.main());
        previous = shell::ScreenRegistry::instance().unregisterScreen("TFRMARAZIBIL");
        shell::ScreenRegistry::instance().registerScreen(
            "TFRMARAZIBIL", [this] { return new property::TFRMARAZIBIL(dm, settings); });
        // The editor records what it was opened on instead of showing.
        property::setEditorRunner([this](property::PropertyEditor& e) {
            opened << QString("%1:%2/%3")
                          .arg(e.request().mode == property::EditorMode::Change ? "change" : "new")
                          .arg(e.request().MUKNO)
                          .arg(e.request().EMHARNO);
        });
    }
    void TearDown() override
    {
        property::setEditorRunner({});
        shell::ScreenRegistry::instance().unregisterScreen("TFRMARAZIBIL");
        if (previous) shell::ScreenRegistry::instance().registerScreen("TFRMARAZIBIL", previous);
    }
    static QStringList shown(const TFRMBEYLIST& w)
    {
        QStringList out;
        for (int i = 0; i < w.DBGrid1->rowCount(); ++i)
            out << w.DBGrid1->item(i, 0)->text() + "/" + w.DBGrid1->item(i, 21)->text();
        return out;
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
    QStringList opened;
    shell::ScreenRegistry::Factory previous;
};

TEST_F(DeclarationListWindow, YearBoxKindRuleStreetsAndCount)
{
    TFRMBEYLIST w(dm, settings);
    w.showFor(1, "2024");
    w.show();
    EXPECT_EQ(w.STBILGI->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.STDUR->text(), "Şehit A.");
    EXPECT_EQ(shown(w), (QStringList{"2024/12", "2024/11", "2024/32", "2024/21"}));
    EXPECT_EQ(w.STSAY->text(), "4");

    // Three characters do not query, the fourth does; Enter queries a blank box.
    const int before = w.queries();
    w.EBYIL->clear();
    w.EBYIL->insert("202");
    EXPECT_EQ(w.queries(), before);
    w.EBYIL->insert("3");
    EXPECT_EQ(w.queries(), before + 1);
    EXPECT_EQ(shown(w), QStringList{"2023/11"});
    w.EBYIL->clear();
    emit w.EBYIL->returnPressed();
    EXPECT_EQ(w.STSAY->text(), "5");
    w.EBYIL->setText("20x4");
    emit w.EBYIL->returnPressed();
    EXPECT_EQ(messages.texts(), QStringList{kYearTextMessage});
    EXPECT_EQ(w.STSAY->text(), "5");
    w.EBYIL->clear();

    // The kind rule: the field-land kind box is open for "Tümü" and "Arazi" only, and reset.
    w.ComboBox8->setCurrentIndex(3);
    EXPECT_EQ(shown(w), QStringList{"2024/32"});
    struct Kind {
        int index;
        bool enabled;
    };
    for (const Kind& k : {Kind{1, false}, Kind{2, false}, Kind{3, true}, Kind{0, true}}) {
        w.ComboBox->setCurrentIndex(k.index);
        EXPECT_EQ(w.ComboBox8->isEnabled(), k.enabled) << k.index;
        EXPECT_EQ(w.ComboBox8->currentIndex(), 0);
        EXPECT_EQ(w.filters().fieldKind, 0);
        EXPECT_EQ(w.STSAY->text(), QString::number(w.DBGrid1->rowCount()));
    }

    // Neighbourhood → streets; back to "TÜMÜ" empties and disables the street box.
    EXPECT_FALSE(w.ComboBox2->isEnabled());
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("MERKEZ"));
    ASSERT_TRUE(w.ComboBox2->isEnabled());
    EXPECT_EQ(w.ComboBox2->count(), 4);   // "TÜMÜ" and the three MERKEZ streets of the town
    w.ComboBox5->setCurrentIndex(1);
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText("ATATÜRK CADDESİ"));
    EXPECT_EQ(shown(w), (QStringList{"2023/11", "2024/11"}));
    EXPECT_EQ(w.STSAY->text(), "2");
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(w.ComboBox2->isEnabled());
    EXPECT_EQ(w.ComboBox2->count(), 0);
    EXPECT_EQ(w.ComboBox5->currentIndex(), 1);   // the other filters stay
    EXPECT_EQ(shown(w), (QStringList{"2023/11", "2024/11"}));

    w.ComboBox5->setCurrentIndex(0);
    w.SortNeighbourhood->setChecked(true);
    // By neighbourhood and street, rows of one street in the order they were saved.
    EXPECT_EQ(shown(w), (QStringList{"2023/11", "2024/11", "2024/12", "2024/21", "2024/32"}));
    w.SortRecordNo->setChecked(true);
    EXPECT_EQ(shown(w), (QStringList{"2023/11", "2024/12", "2024/11", "2024/32", "2024/21"}));
}

TEST_F(DeclarationListWindow, DoubleClickEditsThenResetsFiltersAndReselectsTheRow)
{
    TFRMBEYLIST w(dm, settings);
    w.showFor(1);
    w.show();
    w.ComboBox->setCurrentIndex(3);
    ASSERT_EQ(shown(w), QStringList{"2024/32"});
    emit w.DBGrid1->cellDoubleClicked(0, 0);
    EXPECT_EQ(opened, QStringList{"change:1/32"});
    EXPECT_EQ(w.ComboBox->currentIndex(), 0);
    EXPECT_EQ(w.STSAY->text(), "5");
    ASSERT_GE(w.currentRow(), 0);
    EXPECT_EQ(w.rows()[w.currentRow()].EMHARNO, 32);
}

} // namespace
