// The type tables and the field-land values: codes made inside the unit, the tax flag's pick list,
// F5 and F6 over the screen's unit, the guard on codes in use, and the grid's failures and rights.

#include "definitions/tfrmacdegtan.h"
#include "definitions/tfrmturtan.h"
#include "definitions/street_grids.h"
#include "definitions/type_tables.h"
#include "definitions/upgrade_steps.h"
#include "reference_fixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

using namespace definitions_test;
using definitions::TypeTable;

namespace {

class TypeTables : public ReferenceTest {
protected:
    std::unique_ptr<definitions::TFRMTURTAN> screen()
    {
        auto s = std::make_unique<definitions::TFRMTURTAN>(dm, shell::globalSettings());
        s->openFieldLandValues = [this] {
            if (onValues) onValues();
        };
        s->show();
        return s;
    }
    // Appends a row with the name typed into the grid's name column.
    static bool add(definitions::ReferenceGrid* grid, const QString& column, const QString& name)
    {
        return grid->appendRow() && grid->typeText(column, name);
    }
    std::function<void()> onValues;
};

} // namespace

TEST_F(TypeTables, ANewCodeIsTheHighestOfItsOwnTablePlusOne)
{
    c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (7, 'Betonarme')");
    auto s = screen();
    // The first class of an empty table gets 1, whatever the types hold.
    ASSERT_TRUE(add(s->ClassGrid, "ISINIF", "1. Sınıf"));
    ASSERT_TRUE(s->ClassGrid->postPending());
    EXPECT_EQ(s->ClassGrid->rows().value(0, "ISINKOD").toInt(), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ISINIF"), 0);   // held until F5

    // After classes 1, 2 and 5 the next is 6; the next type is 8, not 7 of the classes.
    c().exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (2, 'B')");
    c().exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (5, 'C')");
    ASSERT_TRUE(add(s->ClassGrid, "ISINIF", "Lüks"));
    ASSERT_TRUE(add(s->TypeGrid, "ITUR", "Yığma"));   // moving to another grid's row posts nothing else
    ASSERT_TRUE(add(s->UsageGrid, "KULSEK", "Konut"));
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(c().inTransaction());

    auto other = otherDesk();
    EXPECT_EQ(str(joined(*other, "SELECT ISINKOD || ':' || ISINIF FROM ISINIF ORDER BY 1")), "1:1. Sınıf,2:B,5:C,6:Lüks");
    EXPECT_EQ(str(joined(*other, "SELECT ITURKOD || ':' || ITUR FROM ITUR ORDER BY 1")), "7:Betonarme,8:Yığma");
    EXPECT_EQ(str(joined(*other, "SELECT KSKOD FROM KULSEK")), "1");
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join("|"));
}

TEST_F(TypeTables, TheTaxFlagStoresItsFirstLetterAndShowsItsText)
{
    auto s = screen();
    ASSERT_TRUE(add(s->UsageGrid, "KULSEK", "Konut"));
    auto& model = s->UsageGrid->model();
    const QModelIndex flag = model.index(0, model.columnOf("VERGI"));
    ASSERT_TRUE(flag.isValid());
    // The cell editor is the pick list "Var", "Yok".
    QStyleOptionViewItem option;
    QWidget* editor = s->UsageGrid->itemDelegate()->createEditor(s->UsageGrid->viewport(), option, flag);
    auto* box = qobject_cast<QComboBox*>(editor);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(str(box->itemText(0)), "Var");
    box->setCurrentIndex(box->findText("Yok"));
    s->UsageGrid->itemDelegate()->setModelData(editor, &model, flag);
    delete editor;
    EXPECT_EQ(str(model.data(flag, Qt::DisplayRole).toString()), "Yok");

    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT VERGI FROM KULSEK")), "Y");

    // Opened again, the grid shows the text of what is stored.
    s->show();
    EXPECT_EQ(str(s->UsageGrid->model().data(s->UsageGrid->model().index(0, 1), Qt::DisplayRole).toString()), "Yok");
    s->runCommand(shell::Command::Cancel);
}

TEST_F(TypeTables, CancelAfterTwoNewUsagesLeavesTheTableAsItWas)
{
    c().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (3, 'Konut', 'V')");
    auto s = screen();
    ASSERT_TRUE(add(s->UsageGrid, "KULSEK", "Dükkan"));
    ASSERT_TRUE(add(s->UsageGrid, "KULSEK", "Depo"));   // appending posts the first one
    ASSERT_TRUE(s->UsageGrid->postPending());
    // Held on the screen with their codes; nothing is written before F5.
    ASSERT_EQ(s->UsageGrid->rows().size(), 3);
    EXPECT_EQ(s->UsageGrid->rows().value(1, "KSKOD").toInt(), 4);
    EXPECT_EQ(s->UsageGrid->rows().value(2, "KSKOD").toInt(), 5);
    EXPECT_EQ(str(joined(c(), "SELECT KSKOD FROM KULSEK")), "3");
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(str(joined(c(), "SELECT KSKOD || KULSEK FROM KULSEK")), "3Konut");
}

TEST_F(TypeTables, AnEmptyNameIsRefusedSilentlyAndTheScreenStays)
{
    auto s = screen();
    ASSERT_TRUE(add(s->ClassGrid, "ISINIF", "A"));
    ASSERT_TRUE(s->ClassGrid->typeText("ISINIF", "   "));
    EXPECT_FALSE(s->ClassGrid->postPending());
    EXPECT_TRUE(s->ClassGrid->rows().editing());
    EXPECT_FALSE(s->runCommand(shell::Command::Save) && !s->isVisible());
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
    // A new row that was never typed into goes away when left; it posts nothing.
    ASSERT_TRUE(s->ClassGrid->typeText("ISINIF", "Lüks"));
    ASSERT_TRUE(s->ClassGrid->appendRow());
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(c(), "SELECT ISINKOD || ISINIF FROM ISINIF")), "1Lüks");
}

TEST_F(TypeTables, ACodeInUseCannotBeDeleted)
{
    const struct {
        TypeTable table;
        const char* insertUse;
    } uses[] = {
        {TypeTable::ConstructionType, "INSERT INTO ASPAYI (ITURKOD, AYASI, AORAN) VALUES (4, 1, 5)"},
        {TypeTable::ConstructionType, "INSERT INTO IMALBED (DONEM, ITURKOD, ISINKOD, KSKOD) VALUES ('2024', 4, 1, 1)"},
        {TypeTable::ConstructionType, "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, ITUR) VALUES (1, 1, '1', 1, 4)"},
        {TypeTable::ConstructionClass, "INSERT INTO IMALBED (DONEM, ITURKOD, ISINKOD, KSKOD) VALUES ('2024', 1, 4, 1)"},
        {TypeTable::ConstructionClass, "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, ISINIF) VALUES (1, 1, '1', 1, 4)"},
        {TypeTable::Usage, "INSERT INTO IMALBED (DONEM, ITURKOD, ISINKOD, KSKOD) VALUES ('2024', 1, 1, 4)"},
        {TypeTable::Usage, "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, KULSEK) VALUES (1, 1, '1', 1, 4)"},
        {TypeTable::FieldLandKind, "INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2024', 4, 1)"},
        {TypeTable::FieldLandKind, "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, ACKOD) VALUES (1, 1, '3', 1, 4)"},
    };
    for (const auto& u : uses) {
        auto fresh = testing_support::openFreshDatabase();
        EXPECT_FALSE(definitions::typeCodeInUse(*fresh, u.table, 4)) << u.insertUse;
        fresh->exec(u.insertUse);
        EXPECT_TRUE(definitions::typeCodeInUse(*fresh, u.table, 4)) << u.insertUse;
        EXPECT_FALSE(definitions::typeCodeInUse(*fresh, u.table, 3)) << u.insertUse;
    }
    // A property of each kind holds its codes.
    c().exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC, ITUR, ISINIF, KULSEK, ACKOD)"
             " VALUES (1, '1', 10, 'H', 1, 1, 100, 2, 3, 5, 6)");
    EXPECT_TRUE(definitions::typeCodeInUse(c(), TypeTable::ConstructionType, 2));
    EXPECT_TRUE(definitions::typeCodeInUse(c(), TypeTable::ConstructionClass, 3));
    EXPECT_TRUE(definitions::typeCodeInUse(c(), TypeTable::Usage, 5));
    EXPECT_TRUE(definitions::typeCodeInUse(c(), TypeTable::FieldLandKind, 6));

    // On the screen: the used class is refused before any question; an unused one goes after it.
    c().exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (3, 'Kullanılan')");
    c().exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (4, 'Boşta')");
    auto s = screen();
    ASSERT_TRUE(s->ClassGrid->selectRow(0));
    EXPECT_FALSE(s->ClassGrid->deleteCurrent());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kCodeInUseMessage});
    messages.clear();
    ASSERT_TRUE(s->ClassGrid->selectRow(1));
    messages.answer(true);
    EXPECT_TRUE(s->ClassGrid->deleteCurrent());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDeleteQuestion});
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT ISINKOD FROM ISINIF")), "3");
}

TEST_F(TypeTables, CtrlDelAsksAndANoKeepsTheRow)
{
    c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'A')");
    auto s = screen();
    ASSERT_TRUE(s->TypeGrid->selectRow(0));
    messages.answer(false);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(s->TypeGrid, &key);
    EXPECT_EQ(messages.texts(), QStringList{definitions::kDeleteQuestion});
    EXPECT_EQ(s->TypeGrid->rows().size(), 1);
    // Insert appends a row to type into.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(s->TypeGrid, &insert);
    EXPECT_EQ(s->TypeGrid->rows().size(), 2);
    EXPECT_TRUE(s->TypeGrid->rows().untouchedInsert());
    s->runCommand(shell::Command::Cancel);
}

TEST_F(TypeTables, FieldLandValuesShowTheKindAndSaveTheKindsTypedBeforeThem)
{
    c().exec("INSERT INTO ACINS (ACKOD, ACINS, DEGER) VALUES (1, 'Tarla', 2.5)");
    auto s = screen();
    ASSERT_TRUE(add(s->KindGrid, "ACINS", "Bağ"));
    definitions::TFRMACDEGTAN values(dm, shell::globalSettings());
    // Opened from the type tables: the kind just typed is saved first and can be picked.
    onValues = [&] {
        values.show();
        EXPECT_EQ(str(joined(*otherDesk(), "SELECT ACKOD || ACINS FROM ACINS ORDER BY ACKOD")), "1Tarla,2Bağ");
        EXPECT_FALSE(c().inTransaction());
        auto* grid = values.ValueGrid;
        ASSERT_TRUE(grid->appendRow());
        ASSERT_TRUE(grid->typeText("YIL", "2023"));
        ASSERT_TRUE(grid->typeText("ACKOD", "Bağ"));
        ASSERT_TRUE(grid->typeText("DEGER", "12,50"));
        ASSERT_TRUE(grid->postPending());
        EXPECT_EQ(str(grid->model().data(grid->model().index(0, 1), Qt::DisplayRole).toString()), "Bağ");
        EXPECT_EQ(str(grid->model().data(grid->model().index(0, 2), Qt::DisplayRole).toString()), "12,50");
        // Nothing is written before the values' own F5.
        EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM ACDEGER"), 0);
        ASSERT_TRUE(values.runCommand(shell::Command::Save));
    };
    s->pastYearValues();
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT YIL || ':' || ACKOD FROM ACDEGER")), "2023:2");
    EXPECT_EQ(otherDesk()->scalar("SELECT DEGER FROM ACDEGER").toDouble(), 12.5);
    EXPECT_FALSE(c().inTransaction());

    // The type tables' F6 afterwards drops only what was typed since: the kind and its value
    // were saved.
    ASSERT_TRUE(s->runCommand(shell::Command::Cancel));
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM ACDEGER"), 1);

    // The values' own F6 drops only its own rows; the type tables' F5 keeps the rest.
    s->show();
    ASSERT_TRUE(add(s->KindGrid, "ACINS", "Zeytinlik"));
    onValues = [&] {
        values.show();
        ASSERT_TRUE(values.ValueGrid->appendRow());
        ASSERT_TRUE(values.ValueGrid->typeText("YIL", "2024"));
        ASSERT_TRUE(values.ValueGrid->typeText("ACKOD", "Tarla"));
        ASSERT_TRUE(values.runCommand(shell::Command::Cancel));
    };
    s->pastYearValues();
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    auto other = otherDesk();
    EXPECT_EQ(str(joined(*other, "SELECT ACKOD || ACINS FROM ACINS ORDER BY ACKOD")), "1Tarla,2Bağ,3Zeytinlik");
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM ACDEGER"), 1);
}

TEST_F(TypeTables, AFieldLandValueNeedsItsYearAndKindOnceEach)
{
    c().exec("INSERT INTO ACINS (ACKOD, ACINS) VALUES (1, 'Tarla')");
    c().exec("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2023', 1, 4)");
    definitions::TFRMACDEGTAN values(dm, shell::globalSettings());
    values.show();
    // On its own the screen holds no transaction while it is shown.
    EXPECT_FALSE(c().inTransaction());
    auto* grid = values.ValueGrid;
    const struct {
        const char* year;
        const char* kind;
        QString message;
    } cases[] = {
        {"2023", "", definitions::kFieldLandValueIncompleteMessage},
        {"", "Tarla", definitions::kFieldLandValueIncompleteMessage},
        {"202", "Tarla", definitions::kFieldLandValueIncompleteMessage},
        {"2023", "Tarla", definitions::kFieldLandValueDuplicateMessage},
    };
    for (const auto& k : cases) {
        messages.clear();
        ASSERT_TRUE(grid->appendRow());
        if (*k.year) {
            ASSERT_TRUE(grid->typeText("YIL", k.year));
        }
        if (*k.kind) {
            ASSERT_TRUE(grid->typeText("ACKOD", k.kind));
        }
        ASSERT_TRUE(grid->typeText("DEGER", "1"));
        EXPECT_FALSE(grid->postPending()) << k.year << " " << k.kind;
        EXPECT_EQ(messages.texts(), QStringList{k.message}) << k.year << " " << k.kind;
        grid->cancelPending();
    }
    // A text that is no value of its column is refused where it is typed.
    messages.clear();
    ASSERT_TRUE(grid->appendRow());
    EXPECT_FALSE(grid->typeText("DEGER", "on iki"));
    EXPECT_FALSE(grid->typeText("ACKOD", "Bağ"));
    EXPECT_EQ(messages.texts(), (QStringList{definitions::kInvalidValueMessage + "\nYalnız rakam, binlikler arasında nokta ve ondalıktan önce virgül yazılabilir: 1.250,50.",
                                             definitions::kInvalidValueMessage}));
    values.runCommand(shell::Command::Cancel);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ACDEGER"), 1);
}

// A value per square metre below zero, typed into a field-land kind or a field-land value (the
// grids take a credit where a table has one), is refused where the row is kept, as the street
// screens refuse it: the valuation would make a land value below zero of it. Nothing is written.
TEST_F(TypeTables, ANegativeSquareMetreValueIsRefusedInBothFieldLandGrids)
{
    c().exec("INSERT INTO ACINS (ACKOD, ACINS, DEGER) VALUES (1, 'Tarla', 5)");
    c().exec("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2023', 1, 4)");
    auto s = screen();
    definitions::TFRMACDEGTAN values(dm, shell::globalSettings());
    values.show();
    struct Case {
        const char* what;
        definitions::ReferenceGrid* grid;
        bool newRow;
    };
    const Case cases[] = {{"a kind changed", s->KindGrid, false}, {"a kind added", s->KindGrid, true},
                          {"a value changed", values.ValueGrid, false}, {"a value added", values.ValueGrid, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages.clear();
        if (k.newRow) {
            ASSERT_TRUE(k.grid->appendRow());
            if (k.grid == s->KindGrid) {
                ASSERT_TRUE(k.grid->typeText("ACINS", "Çayır"));
            } else {
                ASSERT_TRUE(k.grid->typeText("YIL", "2024"));
                ASSERT_TRUE(k.grid->typeText("ACKOD", "Tarla"));
            }
        } else {
            ASSERT_TRUE(k.grid->selectRow(0));
        }
        ASSERT_TRUE(k.grid->typeText("DEGER", "-12,50"));
        EXPECT_FALSE(k.grid->postPending());
        EXPECT_EQ(messages.texts(), QStringList{definitions::kNegativeSquareMetreValueMessage});
        k.grid->cancelPending();
        // 0 is a value.
        if (!k.newRow) {
            ASSERT_TRUE(k.grid->typeText("DEGER", "0"));
            EXPECT_TRUE(k.grid->postPending());
        }
    }
    EXPECT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_TRUE(values.runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT ACKOD || '=' || CAST(DEGER AS INTEGER) FROM ACINS ORDER BY ACKOD")), "1=0");
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT YIL || '=' || CAST(DEGER AS INTEGER) FROM ACDEGER ORDER BY YIL")), "2023=0");
}

TEST_F(TypeTables, APostTheDatabaseRefusesLosesNothingElse)
{
    c().exec("INSERT INTO ACINS (ACKOD, ACINS) VALUES (1, 'Tarla')");
    definitions::TFRMACDEGTAN values(dm, shell::globalSettings());
    values.show();
    auto* grid = values.ValueGrid;
    ASSERT_TRUE(grid->appendRow());
    ASSERT_TRUE(grid->typeText("YIL", "2022"));
    ASSERT_TRUE(grid->typeText("ACKOD", "Tarla"));
    ASSERT_TRUE(grid->postPending());
    // Another desk enters the same value meanwhile; this screen's row of it is refused.
    otherDesk()->exec("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2023', 1, 9)");
    ASSERT_TRUE(grid->appendRow());
    ASSERT_TRUE(grid->typeText("YIL", "2023"));
    ASSERT_TRUE(grid->typeText("ACKOD", "Tarla"));
    EXPECT_FALSE(grid->postPending());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kFieldLandValueDuplicateMessage});
    EXPECT_TRUE(grid->rows().editing());   // the row is still there to be corrected
    EXPECT_FALSE(c().inTransaction());
    // The year is corrected and everything of the unit is saved.
    ASSERT_TRUE(grid->typeText("YIL", "2024"));
    ASSERT_TRUE(values.runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT YIL FROM ACDEGER ORDER BY YIL")), "2022,2023,2024");
}

TEST_F(TypeTables, TheLettersOfTheRightGovernAddingChangingAndDeleting)
{
    c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'A')");
    logInWith("146", "EEHH");   // view and add only
    auto s = screen();
    EXPECT_FALSE(s->BtnKayit->isEnabled());   // F5 follows the change letter
    EXPECT_FALSE(s->commandAvailable(shell::Command::Save));
    EXPECT_TRUE(s->commandAvailable(shell::Command::Cancel));
    ASSERT_TRUE(s->TypeGrid->selectRow(0));
    EXPECT_FALSE(s->TypeGrid->typeText("ITUR", "B"));   // no change letter
    EXPECT_FALSE(s->TypeGrid->deleteCurrent());          // no delete letter
    EXPECT_TRUE(add(s->TypeGrid, "ITUR", "Yeni"));        // the add letter
    EXPECT_TRUE(messages.texts().isEmpty());
    s->runCommand(shell::Command::Cancel);
    EXPECT_EQ(str(joined(c(), "SELECT ITUR FROM ITUR")), "A");
}

TEST_F(TypeTables, MovingTheCursorPostsTheRowAndARefusedRowKeepsTheCursor)
{
    c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'A')");
    c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (2, 'B')");
    auto s = screen();
    auto* grid = s->TypeGrid;
    grid->setCurrentIndex(grid->model().index(0, 0));
    ASSERT_TRUE(grid->typeText("ITUR", "A2"));
    grid->setCurrentIndex(grid->model().index(1, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->rows().current(), 1);
    EXPECT_FALSE(grid->rows().editing());
    EXPECT_EQ(str(grid->rows().value(0, "ITUR").toString()), "A2");
    EXPECT_EQ(str(joined(c(), "SELECT ITUR FROM ITUR WHERE ITURKOD=1")), "A");   // held until F5

    // An empty name cannot be left: the cursor comes back to it.
    ASSERT_TRUE(grid->typeText("ITUR", " "));
    grid->setCurrentIndex(grid->model().index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->rows().current(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_TRUE(grid->rows().editing());

    // Esc drops the edit; Down on the last row appends a row, which goes again when left as it came.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &esc);
    EXPECT_FALSE(grid->rows().editing());
    EXPECT_EQ(str(grid->rows().value(1, "ITUR").toString()), "B");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &down);
    EXPECT_EQ(grid->rows().size(), 3);
    EXPECT_TRUE(grid->rows().untouchedInsert());
    grid->setCurrentIndex(grid->model().index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->rows().size(), 2);
    EXPECT_EQ(grid->model().rowCount(), 2);
    EXPECT_EQ(grid->rows().current(), 0);
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT ITUR FROM ITUR ORDER BY ITURKOD")), "A2,B");
}

TEST_F(TypeTables, TheCodeGeneratorsStepStartsAboveEveryCodeStillNamed)
{
    // An older file: no generators of the type tables; a property still names usage 7, whose row
    // was deleted long ago.
    for (const char* g : {"GEN_ITURKOD", "GEN_ISINKOD", "GEN_KSKOD", "GEN_ACKOD", "GEN_SNO"})
        c().exec(QStringLiteral("DROP SEQUENCE %1").arg(QLatin1String(g)));
    c().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (3, 'Konut', 'V')");
    c().exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC, KULSEK) VALUES (1, '1', 1, 'H', 1, 1, "
             "100, 7)");
    c().exec("INSERT INTO THKSAB (SNO, ACIK) VALUES (4, 'Dört')");
    definitions::ensureCodeGenerators(c());
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(c().scalar(c().dialect().currentGeneratorValueQuery("KSKOD")).toLongLong(), 7);
    EXPECT_EQ(c().scalar(c().dialect().currentGeneratorValueQuery("SNO")).toLongLong(), 4);
    // Run again (every start), it changes nothing.
    c().nextGeneratorValue("KSKOD");
    definitions::ensureCodeGenerators(c());
    EXPECT_EQ(c().scalar(c().dialect().currentGeneratorValueQuery("KSKOD")).toLongLong(), 8);

    // The next usage typed is 9: never the 7 a property still names.
    auto s = screen();
    ASSERT_TRUE(add(s->UsageGrid, "KULSEK", "Depo"));
    ASSERT_TRUE(s->runCommand(shell::Command::Save));
    EXPECT_EQ(str(joined(*otherDesk(), "SELECT KSKOD FROM KULSEK ORDER BY KSKOD")), "3,9");
}
