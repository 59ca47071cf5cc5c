/*
 * Builds random chains of clerks' steps at two desks that share one database, and judges each save
 * by what the tables held before and after it. A step draws a desk and an action, works a real
 * screen or library call, and returns a log, a refusal or an idle result. The desk remembers what
 * its screens read and what was typed; just before a save this is compared with the tables, so
 * writing over the other desk's change becomes a finding and a refusal without cause fails the
 * step. Findings collect in the world, where the plan's invariants read them.
 */
#include "plans/definitions_chains.h"

#include "declarations/declaration_save_fixture.h"

#include "city/picked_lines.h"
#include "collections/collection_codes.h"
#include "collections/collection_offer.h"
#include "collections/collection_save.h"
#include "collections/late_charge_moments.h"
#include "common/figure_limits.h"
#include "common/typed_amount.h"
#include "declaration_screens/form_marks.h"
#include "declaration_screens/printing_screen_list.h"
#include "declaration_screens/tfrmbeyyaz.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "declarations/valuation.h"
#include "definitions/reference_grid.h"
#include "definitions/revenue_accounts.h"
#include "definitions/street_values.h"
#include "definitions/streets.h"
#include "definitions/tfrmacdegtan.h"
#include "definitions/tfrmcdegtan.h"
#include "definitions/tfrmdeghes.h"
#include "definitions/tfrmturtan.h"
#include "definitions/type_tables.h"
#include "office/schema.h"
#include "platform/db/connection.h"
#include "platform/db/failures.h"
#include "platform/db/firebird_database.h"
#include "property/listed_rows_model.h"
#include "shell/handler_boundary.h"
#include "shell/scripted_messages.h"
#include "support/qt_app.h"
#include "support/table_state.h"
#include "support/test_database.h"
#include "year/year_checks.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>

#include <functional>
#include <stdexcept>

namespace chain_plans {

using namespace testing_support::chains;
using declaration_screens::TFRMBEYYAZ;
using definitions::ReferenceScreen;
using definitions::TFRMACDEGTAN;
using definitions::TFRMCDEGTAN;
using definitions::TFRMDEGHES;
using definitions::TFRMTURTAN;

namespace {

// The day of the fixture's clock. Payments are dated with it and the standing checks are asked
// about the same day, so the two have to move together.
const QDate kDay = run_fixture::kNow.date();
const QDate kVoucherDate(2024, 9, 15);
// The taxpayers the steps draw from. pay works out the registry number as 100 + MUKNO, taxpayer 2
// giving 102, so a number added here needs its SICIL row at that distance.
const QList<qint64> kTaxpayers = {1, 2, 3};

// --- the town ---

// Three taxpayers of the declaration run's town, each with buildings, plots and fields on the
// town's streets and field kinds: taxpayer 2's plot in the village, taxpayer 3's building of the
// tax-free usage.
void addTown(db::Connection& c)
{
    save_fixture::addSaveReferenceRows(c);
    c.exec("UPDATE ETANIM SET ZY=NULL, MAKDUR='E'");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (102, 'G', 'AYŞE', 'ÇELİK')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (103, 'G', 'İSMAİL', 'IŞIK')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (2, 102, 'N')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 103, 'N')");
    using valuation_fixture::addProperty;
    // The numbers run in tens by taxpayer: 1 to 3, then 11 and 12, then 21 and 22. Taxpayer 2 gets
    // no property of kind 3 here and taxpayer 3 none of kind 2, so a step that draws such a pair
    // can end idle.
    addProperty(c, "1", 1, {{"MUKNO", 1}});
    addProperty(c, "2", 2, {{"MUKNO", 1}, {"CKOD", 11}});
    addProperty(c, "3", 3, {{"MUKNO", 1}, {"ACKOD", 3}});
    addProperty(c, "1", 11, {{"MUKNO", 2}, {"CKOD", 12}, {"KULSEK", 2}, {"HBYUZ", 140}});
    addProperty(c, "2", 12, {{"MUKNO", 2}, {"MKOD", 2}, {"CKOD", 20}});
    addProperty(c, "1", 21, {{"MUKNO", 3}, {"KULSEK", 3}});
    addProperty(c, "3", 22, {{"MUKNO", 3}, {"ACKOD", 1}, {"HESM2", 2500}});
    // Accounts nobody uses yet: the list's delete and new code have something to work on.
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV) VALUES ('2', '06', 'İLAN VE REKLAM', 'H', 'H')");
    // Codes 06 and 07 lie inside the 6 to 19 that freeCode draws from. It passes over them while
    // they exist and can hand them out again once a chain has deleted or renumbered them.
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV) VALUES ('2', '07', 'ığdır işgaliye', 'H', 'H')");
    // The plan reads this generator into receiptBase after the town is built, and the standing
    // checks take their receipt numbers from there. Setting it later would leave that base behind.
    c.exec(c.dialect().setGeneratorStatement("MAKNO", 4500));
}

// The stand-in of the maker's central database: the costs of 2024 and 2025, one of a class this
// office has not defined and one without a cost.
db::ConnectionParams makeCentral(const QString& folder)
{
    // Counts the files made in this process, so two worlds alive one after the other or together
    // get definitions-central1.fdb and definitions-central2.fdb and do not meet in one file.
    static int counter = 0;
    db::ConnectionParams p;
    p.database = folder + QStringLiteral("/definitions-central%1.fdb").arg(++counter);
    db::createFirebirdDatabase(p);
    auto c = testing_support::openDatabase(p.database);
    for (const QString& statement : shell::schemaStatements("definitions/central_server.sql")) c->exec(statement);
    // The amounts are chosen for their shapes: a whole one, one with kuruş, a NULL, and 650.005,
    // which is finer than a kuruş. The 2024 rows number four and the 2025 rows two, so a download
    // of either period finds something to look at.
    const char* rows[] = {"('2024', 1, 1, 1, 520)", "('2024', 1, 1, 2, 610.25)", "('2024', 1, 1, 3, NULL)",
                          "('2024', 1, 2, 1, 300)", "('2025', 1, 1, 1, 550)", "('2025', 1, 1, 2, 650.005)"};
    for (const char* row : rows)
        c->exec(QStringLiteral("INSERT INTO IMALBED (DONEM, ITURKOD, ISINKOD, KSKOD, BEDEL) VALUES %1").arg(row));
    return p;
}

// --- what the steps draw ---

DefinitionsDesk& drawDesk(DefinitionsWorld& w, Draw& d)
{
    // below(2) gives 0 or 1, the two desks of the world.
    return w.desk(d.below(2));
}

// The desk beside this one: the clerks of one office work on the same definitions, so a desk
// often opens what the other has open.
DefinitionsDesk& otherDesk(DefinitionsWorld& w, const DefinitionsDesk& desk)
{
    // The desks are told apart by address. The argument has to be the world's own desk, as w.desk
    // gives it; any other object would match neither and yield the first desk.
    return &w.desk(0) == &desk ? w.desk(1) : w.desk(0);
}

// A desk with something open to save, drawn among those that have; nothing when neither has.
DefinitionsDesk* deskWith(DefinitionsWorld& w, Draw& d, const std::function<bool(DefinitionsDesk&)>& has)
{
    // Gathers the desks that pass the test before drawing, so a desk with nothing open is not
    // drawn and then turned away. Callers take the null result as an idle step.
    QList<DefinitionsDesk*> desks;
    for (int i = 0; i < 2; ++i)
        if (has(w.desk(i))) desks << &w.desk(i);
    return desks.isEmpty() ? nullptr : d.pick(desks);
}

// The desk that opens a screen: when one desk has it open already, most often the other one, so
// that two desks hold the same definitions at once.
DefinitionsDesk& deskForOpening(DefinitionsWorld& w, Draw& d, const std::function<bool(DefinitionsDesk&)>& has)
{
    const bool a = has(w.desk(0)), b = has(w.desk(1));
    // With one desk holding the screen, 70 in 100 go straight to the other and the remaining 30
    // are split evenly, so the other desk opens it about 85 times in 100. When both or neither
    // hold it, the draw is even.
    if (a != b && d.chance(70)) return a ? w.desk(1) : w.desk(0);
    return drawDesk(w, d);
}

// A taxpayer the statement finds rows of (:M his number), drawn; 0 when none has.
qint64 taxpayerWith(db::Connection& c, Draw& d, const QString& sql)
{
    // The statement has to return a count and take :M as its one parameter. 0 can stand for nobody
    // because the taxpayers' numbers start at 1.
    QList<qint64> with;
    for (qint64 MUKNO : kTaxpayers)
        if (c.scalar(sql, {{"M", MUKNO}}).toInt() > 0) with << MUKNO;
    return with.isEmpty() ? 0 : d.pick(with);
}

// A square-metre value as a clerk types it: an ordinary one, a kuruş, a half kuruş's neighbour,
// one near the largest the valuation can multiply by the largest area.
QString typedValue(Draw& d)
{
    // Written the Turkish way, a dot between thousands and a comma before the decimals, which is
    // the form money() reads back. "-12,50" is there because a stored value below zero would be
    // reported by valuesInsideTheValuation.
    static const QStringList values = {"125",        "87,50", "0,01",      "12.345,67", "24,69",
                                       "999.999,99", "1.000", "450.000,5", "3,3",       "-12,50"};
    return d.pick(values);
}

// A name as the clerks type them: Turkish letters in every case, dotted and dotless i, some at
// the column's width.
QString typedName(Draw& d, int width)
{
    // The two long names pass 30 characters, so a column of that width gets a cut one: the 43
    // characters of "BETONARME KARKAS İŞ MERKEZİ ÇARŞI ÖZEL YAPI" end after "ÇA". The cut counts
    // characters, not bytes, so a Turkish letter is not split.
    static const QStringList names = {
        QStringLiteral("İŞYERİ"),
        QStringLiteral("işyeri"),
        QStringLiteral("ISYERI"),
        QStringLiteral("Işık Çarşısı Ğüşöç"),
        QStringLiteral("ıiIİ ÇÖŞÜĞ çöşüğ"),
        QStringLiteral("BETONARME KARKAS İŞ MERKEZİ ÇARŞI ÖZEL YAPI"),
        QStringLiteral("yığma kâgir ağıl ve ahır yapıları ile ilgili"),
    };
    return d.pick(names).left(width);
}

// Takes the dots out and turns the comma into a point: "12.345,67" becomes 12345.67, and "1.000"
// is a thousand, not one. The result is dereferenced unchecked, so the text has to be an amount,
// as those of typedValue are.
Money money(const QString& typed)
{
    return *Money::parse(QString(typed).remove('.').replace(',', '.'));
}

// The words of the messages since the last clear, one a line. Steps clear the messages before they
// act, or they would report what an earlier step was told.
QString said(DefinitionsWorld& w)
{
    return w.messages->texts().join(QLatin1Char('\n'));
}

QString deskText(const DefinitionsDesk& desk)
{
    return QStringLiteral("desk %1").arg(desk.name);
}

// Files a finding under the name of the invariant that will report it. Nothing in these steps
// empties the list, so what was filed once is reported again after each later step of the chain.
void find(DefinitionsWorld& w, const QString& invariant, const QString& finding)
{
    w.findings[invariant] << finding;
}

// --- "CADDE/SOKAK M2 DEĞERLERİ" ---

QString yearKey(const QString& YIL, int MKOD, int CKOD)
{
    // Year, neighbourhood and street in one text, 2024, 1 and 11 giving "2024|1|11". The readers
    // below split it at the bars and rely on this order.
    return QStringLiteral("%1|%2|%3").arg(YIL).arg(MKOD).arg(CKOD);
}

// Tells a street without a row, which gives nothing, from one whose value is zero. The checks need
// that difference, since a delete is expected to leave no row at all.
std::optional<Money> storedYearValue(db::Connection& c, const QString& key)
{
    const QStringList k = key.split('|');
    auto q = c.prepare("SELECT DEGER FROM CDEGER WHERE YIL=:YL AND MKOD=:MK AND CKOD=:CK");
    q.bind("YL", k[0]).bind("MK", k[1].toInt()).bind("CK", k[2].toInt()).exec();
    if (!q.next()) return std::nullopt;
    return Money::fromVariant(q.value(0));
}

// Selects the neighbourhood and year of a key on the screen: the row of its street, -1 when the
// screen does not show it.
int goToYearValue(TFRMCDEGTAN& s, const QString& key)
{
    // The neighbourhood has to be chosen before the year, and the row is then matched on the whole
    // key, so a neighbourhood that was not found cannot lead to a wrong street. The selection
    // stays where the search left it even when -1 comes back.
    const QStringList k = key.split('|');
    for (int r = 0; r < s.MahalleGrid->rowCount(); ++r) {
        s.selectNeighbourhood(r);
        if (s.currentNeighbourhoodCode() == k[1].toInt()) break;
    }
    for (int r = 0; r < s.YilListe->count(); ++r)
        if (s.YilListe->item(r)->text() == k[0]) s.selectYear(r);
    for (int r = 0; r < s.values().size(); ++r)
        if (yearKey(s.values()[r].YIL, s.values()[r].MKOD, s.values()[r].CKOD) == key) return r;
    return -1;
}

TFRMCDEGTAN& yearValuesOf(DefinitionsWorld& w, DefinitionsDesk& desk)
{
    // The window is made once per desk and then kept. While it stays visible it is handed back as
    // it is, with its earlier reading and its typing; that is how a desk comes to hold values the
    // other desk has since changed.
    if (!desk.yearValues) desk.yearValues = std::make_unique<TFRMCDEGTAN>(desk.dm, desk.settings);
    if (!desk.yearValues->isVisible()) {
        // What was read and typed belongs to one showing of the window, so both maps are emptied
        // before it is shown anew. Kept, they would accuse the next save of rows it does not hold.
        desk.yearValuesRead.clear();
        desk.yearValuesTyped.clear();
        w.messages->clear();
        desk.yearValues->show();
    }
    return *desk.yearValues;
}

// The clerk picks a neighbourhood and a year and corrects a street's value, or deletes its row
// ("Cadde Sil"). Nothing is written until F5.
Outcome typeYearValue(DefinitionsWorld& w, Draw& d)
{
    // A desk counts as having this screen open when it holds typed rows, not when the window is
    // merely visible; a conflict needs something typed.
    DefinitionsDesk& desk = deskForOpening(w, d, [](DefinitionsDesk& k) { return !k.yearValuesTyped.isEmpty(); });
    TFRMCDEGTAN& s = yearValuesOf(w, desk);
    // The clerk goes to a row the other desk has typed on, or moves on until a neighbourhood and
    // year show values.
    const QStringList othersKeys = otherDesk(w, desk).yearValuesTyped.keys();
    // The other desk's typed rows are tried in 60 of 100 cases, and -1 from the search falls
    // through to the random walk. The walk makes at least one choice even when values are already
    // shown, then goes on for up to six until a choice shows some.
    int row = -1;
    if (!othersKeys.isEmpty() && d.chance(60)) row = goToYearValue(s, d.pick(othersKeys));
    for (int tries = 0; row < 0 && tries < 6 && (tries == 0 || s.values().isEmpty()); ++tries) {
        s.selectNeighbourhood(d.below(s.MahalleGrid->rowCount()));
        s.selectYear(d.below(s.YilListe->count()));
    }
    if (s.values().isEmpty())
        return idle(QStringLiteral("%1: no value of %2 in neighbourhood %3").arg(deskText(desk), s.currentYear()).arg(s.currentNeighbourhoodCode()));
    if (row < 0) row = d.below(int(s.values().size()));
    const definitions::YearValueRow v = s.values().at(row);
    const QString key = yearKey(v.YIL, v.MKOD, v.CKOD);
    // The first value read is the one that counts. With 100 read, 125 typed and then 87,50 typed
    // over it, the map still says 100, which is what the table should hold if nobody else wrote.
    if (!desk.yearValuesRead.contains(key)) desk.yearValuesRead.insert(key, v.DEGER);
    w.messages->clear();
    if (d.chance(15)) {
        s.selectValue(row);
        // The answer is laid ready before the call, because the delete asks its question while it
        // runs. An empty value in the typed map stands for a row to be deleted.
        w.messages->answer(true);
        s.deleteValue();
        desk.yearValuesTyped.insert(key, std::nullopt);
        return QStringLiteral("%1: the value of street %2 in %3 deleted (read %4)").arg(deskText(desk), key, v.YIL, v.DEGER.toPlain(2));
    }
    const QString typed = typedValue(d);
    // Column 2 of the grid is the value. Setting its text works as the clerk's typing does, and
    // whether the screen took it is read back from its own rows in the next step.
    s.DegerGrid->item(row, 2)->setText(typed);
    if (s.values().at(row).DEGER != money(typed)) {
        // A refused text leaves nothing to save, so a row not typed on before is forgotten. One
        // that holds an earlier correction keeps its first reading, as the save will still write
        // that.
        if (!desk.yearValuesTyped.contains(key)) desk.yearValuesRead.remove(key);
        return refused(QStringLiteral("%1: %2 refused for %3").arg(deskText(desk), typed, key), said(w));
    }
    // For example 125 read, 87,50 typed, then 125 typed again. Left in the map, the row would
    // count as overwritten if the other desk had changed it, though this save has nothing to write
    // there.
    if (money(typed) == desk.yearValuesRead.value(key)) {
        // Typed back to what was read: the screen holds no change of the row.
        desk.yearValuesRead.remove(key);
        desk.yearValuesTyped.remove(key);
    } else {
        desk.yearValuesTyped.insert(key, money(typed));
    }
    return QStringLiteral("%1: %2 typed over %3 for %4").arg(deskText(desk), typed, v.DEGER.toPlain(2), key);
}

// The typed rows another desk changed or deleted since the screen read them.
QStringList changedSinceRead(db::Connection& c, const QMap<QString, Money>& read)
{
    // Has to run before the save, as the save itself changes these rows. A deleted row counts as
    // changed as well, and is told as "gone".
    QStringList out;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        const std::optional<Money> now = storedYearValue(c, it.key());
        if (!now || *now != it.value())
            out << QStringLiteral("%1 read %2, now %3").arg(it.key(), it.value().toPlain(2), now ? now->toPlain(2) : QStringLiteral("gone"));
    }
    return out;
}

// After a save said done: every row typed holds what was typed, every row deleted is gone.
void checkYearValuesWritten(DefinitionsWorld& w, DefinitionsDesk& desk, const QString& step)
{
    // Both sides are optional amounts, so one comparison serves both cases: a typed value needs a
    // row holding just that value, and an empty entry needs that there is no row.
    for (auto it = desk.yearValuesTyped.cbegin(); it != desk.yearValuesTyped.cend(); ++it) {
        const std::optional<Money> now = storedYearValue(desk.dm.main(), it.key());
        if (now != it.value())
            find(w, kSavedAsTypedCheck, QStringLiteral("%1: %2 holds %3, %4 was typed").arg(step, it.key(),
                 now ? now->toPlain(2) : QStringLiteral("nothing"), it.value() ? it.value()->toPlain(2) : QStringLiteral("a delete")));
    }
}

// A save of the year values that went through, refused or failed, as the screen left it.
// `staysOpen`: "Yıl Oluştur" keeps the window open on the year it made, so there a save is a
// window that said nothing; F5 closes it.
Outcome yearValuesSaved(DefinitionsWorld& w, DefinitionsDesk& desk, const QStringList& changed, const QString& what,
                        bool staysOpen = false)
{
    // `changed` is what changedSinceRead found before the save. A save that went through with a
    // list that is not empty is a finding; a refusal for a change meanwhile with an empty list
    // fails the step. Between them they hold the screen to refusing when, and only when, a typed
    // row changed.
    TFRMCDEGTAN& s = *desk.yearValues;
    const QString log = QStringLiteral("%1: %2").arg(deskText(desk), what);
    if (staysOpen ? w.messages->texts().isEmpty() : !s.isVisible()) {
        if (!changed.isEmpty())
            find(w, kOverwriteCheck, QStringLiteral("%1 wrote over rows another desk changed: %2").arg(log, changed.join("; ")));
        checkYearValuesWritten(w, desk, log);
        desk.yearValuesRead.clear();
        desk.yearValuesTyped.clear();
        return log + QStringLiteral(", saved");
    }
    // A refusal for another reason leaves both maps as they are, since the window still holds the
    // typing and a later F5 can try again.
    const QString words = said(w);
    if (words.contains(definitions::kChangedMeanwhileMessage)) {
        // The screen read everything again: what was typed is gone.
        desk.yearValuesRead.clear();
        desk.yearValuesTyped.clear();
        if (changed.isEmpty())
            throw StepFailed(log + QStringLiteral(": refused as changed meanwhile, though no typed row changed"));
    }
    return refused(log + QStringLiteral(", refused: ") + words, words);
}

// F5 of the year values.
Outcome saveYearValues(DefinitionsWorld& w, Draw& d)
{
    // Asks the window for its pending edits instead of trusting the maps, so that F5 is pressed
    // where the screen itself says there is something to write.
    const auto typedAt = [](DefinitionsDesk& k) { return k.yearValues && k.yearValues->isVisible() && k.yearValues->pendingEdits() > 0; };
    // With nothing typed anywhere, a desk types and saves at once.
    if (!deskWith(w, d, typedAt)) typeYearValue(w, d);
    // Asked a second time because the typing just tried may have been refused or have found no
    // values; then no desk has anything and the step is idle.
    DefinitionsDesk* typed = deskWith(w, d, typedAt);
    if (!typed) return idle(QStringLiteral("no desk has year values typed"));
    DefinitionsDesk& desk = *typed;
    // The comparison and the count of edits are taken first. After save() the table holds this
    // desk's own values and the window may have dropped its edits.
    const QStringList changed = changedSinceRead(desk.dm.main(), desk.yearValuesRead);
    const int edits = desk.yearValues->pendingEdits();
    w.messages->clear();
    shell::runGuarded([&] { desk.yearValues->save(); }, &desk.dm.main());
    return yearValuesSaved(w, desk, changed, QStringLiteral("F5 of %1 year value(s)").arg(edits));
}

// "Yıl Oluştur": the values of a year for every street that has none, the corrections held
// written in the same unit.
Outcome createYear(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    TFRMCDEGTAN& s = yearValuesOf(w, desk);
    // 2023 and 2024 stand twice among the eight, so each is drawn 2 times in 8 and the other four
    // years once in 8. Years that already have values come up often, which tests that existing
    // rows are left alone.
    static const int years[] = {2021, 2023, 2023, 2024, 2024, 2025, 2026, 2027};
    const int year = years[d.below(8)];
    const auto count = [&] { return desk.dm.main().scalar("SELECT COUNT(*) FROM CDEGER").toInt(); };
    const int before = count();
    // The unit also writes the corrections held in the window, so they are compared with the table
    // just as before an F5.
    const QStringList changed = changedSinceRead(desk.dm.main(), desk.yearValuesRead);
    const bool edits = s.pendingEdits() > 0;
    // Answers the window's question for a year without a dialog. The year is captured by value
    // because the window outlives this step and keeps the function.
    s.askYear = [year](const QString&) { return std::optional<QString>(QString::number(year)); };
    w.messages->clear();
    shell::runGuarded([&] { s.createYear(); }, &desk.dm.main());
    const QString what = QStringLiteral("\"Yıl Oluştur\" %1").arg(year);
    // A year that adds no rows is idle only when no corrections were held and nothing was said.
    // With corrections held the same call has still saved something, and that goes on to be
    // checked.
    if (w.messages->texts().isEmpty() && !edits && count() == before)
        return idle(QStringLiteral("%1: %2 adds nothing, every street has its value").arg(deskText(desk), what));
    const Outcome out = yearValuesSaved(w, desk, changed, what, true);
    if (out.worked()) return QStringLiteral("%1, %2 row(s) added").arg(out.text()).arg(count() - before);
    return out;
}

// "CADDE DEĞERLERİNİN YENİDEN HESABI" opened on its own: the current values raised and written.
Outcome recalculate(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    // The dialog lives for this step alone and is not kept at the desk, so it works on values read
    // just now and no comparison with an earlier reading is needed.
    TFRMDEGHES s(desk.dm, desk.settings);
    w.messages->clear();
    s.show();
    // The dialog takes up to 999.999,9999 %: now and then a clerk types the largest.
    static const QStringList percents = {"5", "10,5", "0,0001", "25", "150", "999.999"};
    // The largest percentage pushes values towards the limit that valuesInsideTheValuation tests
    // after the step. That invariant is what judges the raised values; nothing is compared here.
    const QString percent = d.pick(percents);
    s.EdOran->setText(percent);
    s.CbMahalle->setCurrentIndex(d.below(s.CbMahalle->count()));
    s.CbYuvarlama->setCurrentIndex(d.below(s.CbYuvarlama->count()));
    const QString what = QStringLiteral("%1: %2 % in %3, step %4")
                             .arg(deskText(desk), percent, s.CbMahalle->currentText(), s.CbYuvarlama->currentText());
    shell::runGuarded([&] { s.HESAPLA(); }, &desk.dm.main());
    // The dialog closes when it has done its work. Still being visible means it refused, and its
    // messages say why.
    if (s.isVisible()) {
        const QString words = said(w);
        return refused(what + QStringLiteral(": refused: ") + words, words);
    }
    return what;
}

// --- the reference grids: "TÜR TANIMLARI" and "ARAZİ M2 DEĞERLERİ" ---

ReferenceScreen& openGridScreen(DefinitionsWorld& w, DefinitionsDesk& desk, bool types)
{
    // Shows the type tables or the field-land values and hands back the window. A visible one
    // keeps its rows and its touches; a hidden one is shown anew with its touches emptied, because
    // they describe rows of the earlier showing.
    w.messages->clear();
    if (types) {
        if (!desk.typeTables) desk.typeTables = std::make_unique<TFRMTURTAN>(desk.dm, desk.settings);
        if (!desk.typeTables->isVisible()) {
            desk.typeTouches.clear();
            desk.typeTables->show();
        }
        return *desk.typeTables;
    }
    if (!desk.fieldValues) desk.fieldValues = std::make_unique<TFRMACDEGTAN>(desk.dm, desk.settings);
    if (!desk.fieldValues->isVisible()) {
        desk.fieldTouches.clear();
        desk.fieldValues->show();
    }
    return *desk.fieldValues;
}

// The key's values stand in the order of the table's key columns. storedGridRow binds them by
// position, so the order must not be changed here alone.
QVariantList keyOf(const definitions::ReferenceRows& rows, int row)
{
    QVariantList key;
    for (const QString& column : rows.table().keyColumns) key << rows.value(row, column);
    return key;
}

// The stored columns of the table's row of that key, as the grid holds them; nothing when there is none.
std::optional<QVariantList> storedGridRow(db::Connection& c, const definitions::ReferenceTable& t, const QVariantList& key)
{
    // Only stored fields can be selected; the grid also has fields that no column stands behind.
    QStringList columns, where;
    for (const definitions::ReferenceField& f : t.fields)
        if (f.stored()) columns << f.column;
    db::Params params;
    // A table with two key columns A and B gives "A=:K0 AND B=:K1", with the values taken from the
    // key by the same index.
    for (int i = 0; i < t.keyColumns.size(); ++i) {
        where << QStringLiteral("%1=:K%2").arg(t.keyColumns[i]).arg(i);
        params.append({QStringLiteral("K%1").arg(i), key.value(i)});
    }
    auto q = c.prepare("SELECT " + columns.join(',') + " FROM " + t.table + " WHERE " + where.join(" AND "));
    q.bind(params).exec();
    if (!q.next()) return std::nullopt;
    QVariantList row;
    // This counter moves on stored fields alone, while the loop goes over all of them. With
    // stored, unstored and stored fields, result columns 0 and 1 land at places 0 and 2 and an
    // empty value fills place 1, so the row lines up with the grid's.
    int i = 0;
    for (const definitions::ReferenceField& f : t.fields)
        row << (f.stored() ? definitions::ReferenceRows::fromDatabase(f.kind, q.value(i++)) : QVariant());
    return row;
}

// Fields without a column are passed over, as storedGridRow leaves them empty and they would look
// changed each time. Values are compared by the rule of their kind, not as raw variants.
bool sameGridRow(const definitions::ReferenceTable& t, const QVariantList& a, const QVariantList& b)
{
    for (int i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].stored() && !definitions::ReferenceRows::sameValue(t.fields[i].kind, a.value(i), b.value(i)))
            return false;
    return true;
}

QString keyText(const QVariantList& key)
{
    QStringList parts;
    for (const QVariant& v : key) parts << v.toString();
    return parts.join('/');
}

// Keeps one touch per table and key, and has to be called before the grid is changed, because it
// copies the row as it stands. On a second call the first copy stays and only the delete flag can
// be added. A row added in this sitting keeps its empty reading.
void touch(QList<DefinitionsDesk::GridTouch>& touches, const definitions::ReferenceRows& rows, int row, bool deleted)
{
    const QVariantList key = keyOf(rows, row);
    for (DefinitionsDesk::GridTouch& t : touches)
        if (t.table == rows.table().table && t.key == key) {
            t.deleted = t.deleted || deleted;
            return;
        }
    touches << DefinitionsDesk::GridTouch{rows.table().table, rows.table().keyColumns, key, QVariantList(rows.row(row).begin(), rows.row(row).end()), deleted};
}

// One change typed into a grid: a name, a value, a tax flag, a new row or a delete. The log, or
// what the grid said when it refused.
Outcome typeIntoGrid(DefinitionsWorld& w, definitions::ReferenceGrid& grid, QList<DefinitionsDesk::GridTouch>& touches,
                     const QList<DefinitionsDesk::GridTouch>& othersTouches, Draw& d)
{
    definitions::ReferenceRows& rows = grid.rows();
    const definitions::ReferenceTable& t = rows.table();
    // A row the other desk has typed on, when this grid shows it.
    int othersRow = -1;
    // The chance is the last condition, so a number is drawn for a true match and not for each row
    // passed over. Rows the other desk added have no reading and are left out, since this grid has
    // not read them from the table either.
    for (const DefinitionsDesk::GridTouch& o : othersTouches)
        for (int r = 0; r < rows.size() && othersRow < 0; ++r)
            if (o.table == t.table && o.read && keyOf(rows, r) == o.key && d.chance(60)) othersRow = r;
    // Below 20 adds a row, 20 to 29 deletes and 30 to 99 changes one. A row of the other desk is
    // given 30 or more, so it is changed and both desks hold different values for it. An empty
    // grid can only be added to.
    const int roll = othersRow >= 0 ? 30 + d.below(70) : d.below(100);
    if (roll < 20 || rows.size() == 0) {
        if (!grid.appendRow()) return refused(QStringLiteral("append refused"), said(w));
        // A new row also takes the columns that are closed in a stored row, such as a year or a
        // code. Each text fits its kind; a field of a kind not named here stays as the grid made
        // it.
        for (const definitions::ReferenceField& f : t.fields) {
            if ((!f.editable && !f.editableWhenNew) || f.title.isEmpty()) continue;
            QString text;
            if (f.kind == definitions::FieldKind::Text) text = typedName(d, f.width > 0 ? f.width : 30);
            else if (f.kind == definitions::FieldKind::Amount) text = typedValue(d);
            else if (f.kind == definitions::FieldKind::Choice && !f.choices.isEmpty()) text = d.pick(f.choices).text;
            else if (f.kind == definitions::FieldKind::Integer) text = QString::number(d.between(2022, 2026));
            // Typing stops at the first refusal, and the post below decides whether the row can
            // stand with what it has.
            if (!text.isEmpty() && !grid.typeText(f.column, text)) break;
        }
        if (!grid.postPending()) {
            // The row is taken out again, so the grid does not keep a half-made one that would
            // stop the next step.
            grid.cancelPending();
            return refused(QStringLiteral("%1: the new row refused").arg(t.table), said(w));
        }
        // The key is read after the post, from the row as the grid accepted it. The empty reading
        // marks it as new, which tells the later checks that no such row should be in the table
        // yet.
        touches << DefinitionsDesk::GridTouch{t.table, t.keyColumns, keyOf(rows, rows.current()), std::nullopt, false};
        return QStringLiteral("%1: a row added, key %2").arg(t.table, keyText(touches.last().key));
    }
    const int row = othersRow >= 0 ? othersRow : d.below(rows.size());
    if (!grid.selectRow(row)) return refused(QStringLiteral("%1: row %2 not reached").arg(t.table).arg(row), said(w));
    if (roll < 30) {
        // Once the delete is done the row can no longer be read, so its key and its touch are
        // taken first. The copy of the list undoes the touch if the delete is refused.
        const QVariantList key = keyOf(rows, row);
        const QList<DefinitionsDesk::GridTouch> before = touches;
        touch(touches, rows, row, true);
        w.messages->answer(true);
        if (!grid.deleteCurrent()) {
            touches = before;
            // A delete refused before its question leaves the prepared yes unused, and the next
            // question of any screen would take it. It is withdrawn here.
            if (w.messages->pendingAnswers() > 0) w.messages->clear();
            return refused(QStringLiteral("%1: the delete of %2 refused").arg(t.table, keyText(key)), said(w));
        }
        return QStringLiteral("%1: %2 deleted").arg(t.table, keyText(key));
    }
    // The reading is taken before the first letter is typed. Should nothing come of the typing,
    // effectiveTouches drops the touch later.
    touch(touches, rows, row, false);
    QStringList typed;
    for (const definitions::ReferenceField& f : t.fields) {
        // Columns that are open in new rows alone and key columns are left out: a touch finds its
        // row by key, and a changed key would lose it. About 70 in 100 of the others are typed
        // into.
        if (!f.editable || f.editableWhenNew || f.title.isEmpty() || t.keyColumns.contains(f.column) || !d.chance(70)) continue;
        QString text;
        if (f.kind == definitions::FieldKind::Text) text = typedName(d, f.width > 0 ? f.width : 30);
        else if (f.kind == definitions::FieldKind::Amount) text = typedValue(d);
        else if (f.kind == definitions::FieldKind::Choice && !f.choices.isEmpty() && f.column != "ACKOD") text = d.pick(f.choices).text;
        if (text.isEmpty()) continue;
        // Texts the grid took before the refused one stay in the row. saveGrid posts them before
        // it compares, so they count as typed.
        if (!grid.typeText(f.column, text)) return refused(QStringLiteral("%1 refused in %2").arg(text, f.column), said(w));
        typed << f.column + "=" + text;
    }
    if (!grid.postPending()) {
        grid.cancelPending();
        return refused(QStringLiteral("%1: the change of %2 refused").arg(t.table, keyText(keyOf(rows, row))), said(w));
    }
    return QStringLiteral("%1 %2: %3").arg(t.table, keyText(keyOf(rows, row)), typed.isEmpty() ? QStringLiteral("nothing") : typed.join(", "));
}

Outcome typeIntoTypeTables(DefinitionsWorld& w, Draw& d)
{
    // A desk with touches counts as the one that has the tables open. The four grids share one
    // list of touches, which is why each touch names its table.
    DefinitionsDesk& desk = deskForOpening(w, d, [](DefinitionsDesk& k) { return !k.typeTouches.isEmpty(); });
    TFRMTURTAN& s = static_cast<TFRMTURTAN&>(openGridScreen(w, desk, true));
    definitions::ReferenceGrid* grids[] = {s.TypeGrid, s.ClassGrid, s.UsageGrid, s.KindGrid};
    definitions::ReferenceGrid* grid = grids[d.below(4)];
    const QList<DefinitionsDesk::GridTouch>& others = otherDesk(w, desk).typeTouches;
    if (!others.isEmpty() && d.chance(60))
        for (definitions::ReferenceGrid* g : grids)
            if (g->rows().table().table == d.pick(others).table) grid = g;
    const Outcome out = typeIntoGrid(w, *grid, desk.typeTouches, others, d);
    // The inner log does not know the desk, so it is put in front here. The refusal's own words
    // are passed on unchanged, apart from the log.
    if (out.kind() == Outcome::Kind::Refused) return refused(deskText(desk) + ": " + out.text(), out.said());
    return deskText(desk) + QStringLiteral(", type tables: ") + out.text();
}

Outcome typeIntoFieldValues(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = deskForOpening(w, d, [](DefinitionsDesk& k) { return !k.fieldTouches.isEmpty(); });
    TFRMACDEGTAN& s = static_cast<TFRMACDEGTAN&>(openGridScreen(w, desk, false));
    const Outcome out = typeIntoGrid(w, *s.ValueGrid, desk.fieldTouches, otherDesk(w, desk).fieldTouches, d);
    if (out.kind() == Outcome::Kind::Refused) return refused(deskText(desk) + ": " + out.text(), out.said());
    return deskText(desk) + QStringLiteral(", field-land values: ") + out.text();
}

definitions::ReferenceGrid* gridOf(ReferenceScreen& s, const QString& table)
{
    // Finds the grid by the table it edits and not by its place in the window. It gives null when
    // the screen has none for that table, and the callers that gather rows pass such a touch over.
    for (definitions::ReferenceGrid* g : s.findChildren<definitions::ReferenceGrid*>())
        if (g->rows().table().table == table) return g;
    return nullptr;
}

// The rows typed on that the screen will write: those deleted, added, or holding other values
// than it read (a row typed back to what was read, or whose typing was refused, is not written).
QList<DefinitionsDesk::GridTouch> effectiveTouches(ReferenceScreen& s, const QList<DefinitionsDesk::GridTouch>& touches)
{
    QList<DefinitionsDesk::GridTouch> out;
    for (const DefinitionsDesk::GridTouch& t : touches) {
        const definitions::ReferenceGrid* g = gridOf(s, t.table);
        if (!g) continue;
        // Added and deleted rows skip the search and count as written. So does a changed row the
        // grid does not show just now; a row drops out only when it is found and equals its first
        // reading.
        bool unchanged = false;
        for (int r = 0; r < g->rows().size() && t.read && !t.deleted; ++r)
            if (keyOf(g->rows(), r) == t.key) {
                const definitions::RowValues& row = g->rows().row(r);
                unchanged = sameGridRow(g->rows().table(), *t.read, QVariantList(row.begin(), row.end()));
            }
        if (!unchanged) out << t;
    }
    return out;
}

// The rows the screen is about to overwrite or delete that another desk changed since the grid
// read them, and new rows whose key another desk took meanwhile.
QStringList gridChangedSinceRead(db::Connection& c, ReferenceScreen& s, const QList<DefinitionsDesk::GridTouch>& touches)
{
    QStringList out;
    for (const DefinitionsDesk::GridTouch& t : touches) {
        const definitions::ReferenceGrid* g = gridOf(s, t.table);
        if (!g) continue;
        // For a row that was read, trouble is that it is gone or differs from the reading. For a
        // new row it is the reverse: that a row of its key exists at all.
        const std::optional<QVariantList> now = storedGridRow(c, g->rows().table(), t.key);
        if (t.read && (!now || !sameGridRow(g->rows().table(), *t.read, *now)))
            out << QStringLiteral("%1 %2 changed or deleted").arg(t.table, keyText(t.key));
        if (!t.read && now) out << QStringLiteral("%1 %2 added").arg(t.table, keyText(t.key));
    }
    return out;
}

// What each touched row should hold after the save: the grid's row of its key, or nothing.
QList<std::pair<DefinitionsDesk::GridTouch, std::optional<QVariantList>>> expectedGridRows(
    ReferenceScreen& s, const QList<DefinitionsDesk::GridTouch>& touches)
{
    // Taken from the grid before the save, because afterwards the grid may have been read again
    // and would agree with the table by itself.
    QList<std::pair<DefinitionsDesk::GridTouch, std::optional<QVariantList>>> out;
    for (const DefinitionsDesk::GridTouch& t : touches) {
        definitions::ReferenceGrid* g = gridOf(s, t.table);
        if (!g) continue;
        std::optional<QVariantList> row;
        const definitions::ReferenceRows& rows = g->rows();
        // A grid shows one scope at a time; a row of it is found by its key.
        for (int r = 0; r < rows.size() && !t.deleted; ++r)
            if (keyOf(rows, r) == t.key) row = QVariantList(rows.row(r).begin(), rows.row(r).end());
        out.append({t, row});
    }
    return out;
}

// The save of both reference screens, chosen by `types`. The order carries the check: post what is
// half typed, work out what will be written, compare that with the table, note what is expected,
// then save and look again.
Outcome saveGrid(DefinitionsWorld& w, DefinitionsDesk& desk, bool types, Draw& d)
{
    ReferenceScreen* s = types ? static_cast<ReferenceScreen*>(desk.typeTables.get()) : desk.fieldValues.get();
    QList<DefinitionsDesk::GridTouch>& touches = types ? desk.typeTouches : desk.fieldTouches;
    const QString name = types ? QStringLiteral("the type tables") : QStringLiteral("the field-land values");
    if (!s || !s->isVisible() || !s->hasChanges())
        return idle(QStringLiteral("%1 has nothing typed in %2").arg(deskText(desk), name));
    // A cell still being edited is not yet in the grid's rows. Without this post it would be saved
    // by the screen but be unknown to the comparisons below.
    for (definitions::ReferenceGrid* g : s->findChildren<definitions::ReferenceGrid*>()) g->postPending();
    const QList<DefinitionsDesk::GridTouch> written = effectiveTouches(*s, touches);
    const QStringList changed = gridChangedSinceRead(desk.dm.main(), *s, written);
    const auto expected = expectedGridRows(*s, written);
    w.messages->clear();
    // F5, or "Geçmiş Yıl Değerleri" of the type tables, which saves them first and stays.
    const bool pastYears = types && d.chance(30);
    // Starts as false and is set by the save's own answer, so a save that ends early counts as not
    // saved.
    bool saved = false;
    shell::runGuarded([&] { saved = pastYears ? s->saveChanges() : s->KAYITISLEMI(); }, &desk.dm.main());
    const QString log = QStringLiteral("%1: %2 of %3").arg(deskText(desk), pastYears ? QStringLiteral("\"Geçmiş Yıl Değerleri\"") : QStringLiteral("F5"), name);
    if (!saved) {
        const QString words = said(w);
        if (words.contains(definitions::kChangedMeanwhileMessage)) {
            // After a refusal for a change meanwhile the touches are dropped, as they describe a
            // reading that no longer holds. Other refusals keep them, so that the next save is
            // judged by the same readings.
            touches.clear();
            if (changed.isEmpty()) throw StepFailed(log + QStringLiteral(": refused as changed meanwhile, though no row it writes changed"));
        }
        return refused(log + QStringLiteral(", refused: ") + words, words);
    }
    if (!changed.isEmpty())
        find(w, kOverwriteCheck, QStringLiteral("%1 wrote over rows another desk changed: %2").arg(log, changed.join("; ")));
    for (const auto& [t, row] : expected) {
        const definitions::ReferenceGrid* g = gridOf(*s, t.table);
        const std::optional<QVariantList> now = storedGridRow(desk.dm.main(), g->rows().table(), t.key);
        // An expected row has to exist and agree in its stored fields; where no row is expected,
        // the table must have none of that key.
        const bool same = row ? now && sameGridRow(g->rows().table(), *row, *now) : !now;
        if (!same) find(w, kSavedAsTypedCheck, QStringLiteral("%1: %2 %3 is not as typed").arg(log, t.table, keyText(t.key)));
    }
    touches.clear();
    // The button leads on to the field-land values, so they are opened at this desk, or left as
    // they are when already visible.
    if (pastYears) openGridScreen(w, desk, false);
    return log + QStringLiteral(", saved");
}

Outcome saveTypeTables(DefinitionsWorld& w, Draw& d)
{
    // Changes are asked of the window itself. The touches may still list a row that was typed back
    // to what it was, which leaves nothing to save.
    const auto typedAt = [](DefinitionsDesk& k) { return k.typeTables && k.typeTables->isVisible() && k.typeTables->hasChanges(); };
    if (!deskWith(w, d, typedAt)) typeIntoTypeTables(w, d);
    DefinitionsDesk* desk = deskWith(w, d, typedAt);
    if (!desk) return idle(QStringLiteral("no desk has typed into the type tables"));
    return saveGrid(w, *desk, true, d);
}

Outcome saveFieldValues(DefinitionsWorld& w, Draw& d)
{
    const auto typedAt = [](DefinitionsDesk& k) { return k.fieldValues && k.fieldValues->isVisible() && k.fieldValues->hasChanges(); };
    if (!deskWith(w, d, typedAt)) typeIntoFieldValues(w, d);
    DefinitionsDesk* desk = deskWith(w, d, typedAt);
    if (!desk) return idle(QStringLiteral("no desk has typed field-land values"));
    return saveGrid(w, *desk, false, d);
}

// --- construction costs ---

std::optional<std::optional<Money>> storedCost(db::Connection& c, const definitions::CostKey& key)
{
    // Two levels of nothing: the outer one says there is no such cost row, the inner one that the
    // row is there with an empty cost. A check that joined them would take a deleted row for an
    // emptied one.
    const std::optional<definitions::CostRow> row = definitions::findCost(c, key);
    if (!row) return std::nullopt;
    return row->BEDEL;
}

// Period, then the three codes: "2024/1-1-2".
QString costText(const definitions::CostKey& k)
{
    return QStringLiteral("%1/%2-%3-%4").arg(k.DONEM).arg(k.ITURKOD).arg(k.ISINKOD).arg(k.KSKOD);
}

QString costValueText(const std::optional<Money>& v)
{
    return v ? v->toPlain(2) : QStringLiteral("empty");
}

// "BİNA İNŞAAT MALİYET BEDELİ" opened on a stored cost (or for a new one), a cost typed.
Outcome openCost(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = deskForOpening(w, d, [](DefinitionsDesk& k) { return k.cost.has_value(); });
    db::Connection& c = desk.dm.main();
    // The dialog is held as data, not as a window: what was read and what is typed. It is built
    // apart and put at the desk at the end, so a step that stops early leaves an open dialog of
    // this desk untouched.
    DefinitionsDesk::CostDialog dialog;
    static const QStringList periods = {"2023", "2024", "2024", "2025"};
    const QString period = d.pick(periods);
    const DefinitionsDesk& other = otherDesk(w, desk);
    // In 60 of 100 cases the cost the other desk has open is opened here too. It is read again
    // from the table, so this desk gets the present value and the other keeps the older one; the
    // first to save then makes the other's reading stale.
    if (other.cost && other.cost->asRead && d.chance(60)) {
        const definitions::CostKey key = other.cost->asRead->key;
        dialog.asRead = definitions::findCost(c, key);
        if (!dialog.asRead) return idle(QStringLiteral("%1: the cost %2 went").arg(deskText(desk), costText(key)));
        dialog.typed.key = key;
    } else if (d.chance(75)) {
        // Three quarters of the remaining cases open a cost of the list. The picked row is fetched
        // again by its key, as the dialog works on a single row and not on the list's copy.
        const QList<definitions::CostRow> listed = definitions::listCosts(c, period);
        if (listed.isEmpty()) return idle(QStringLiteral("%1: no cost of %2 to open").arg(deskText(desk), period));
        const definitions::CostRow picked = d.pick(listed);
        dialog.asRead = definitions::findCost(c, picked.key);
        if (!dialog.asRead) return idle(QStringLiteral("%1: the cost %2 went").arg(deskText(desk), costText(picked.key)));
        dialog.typed.key = picked.key;
    } else {
        // A new cost with the third code from 1 to 3. Its row may exist already; nothing was read,
        // so the save is asked as for a new one and has to decide for itself.
        dialog.typed.key = {period, 1, 1, d.between(1, 3)};
    }
    // The cost as the dialog reads the box ("Bedeli"): empty, or an amount its rule takes.
    if (!d.chance(10)) {
        const QString text = typedValue(d);
        const TypedAmount typed = readTypedAmount(text);
        if (!typed) return refused(QStringLiteral("%1: %2 refused in the cost box").arg(deskText(desk), text), typed.message(definitions::kInvalidValueMessage));
        dialog.typed.BEDEL = typed.value;
    }
    desk.cost = dialog;
    return QStringLiteral("%1: the cost %2 %3, %4 typed (read %5)")
        .arg(deskText(desk), costText(dialog.typed.key), dialog.asRead ? QStringLiteral("opened") : QStringLiteral("new"),
             costValueText(dialog.typed.BEDEL), costValueText(dialog.asRead ? dialog.asRead->BEDEL : std::nullopt));
}

// F5 of the cost dialog.
Outcome saveCost(DefinitionsWorld& w, Draw& d)
{
    const auto openAt = [](DefinitionsDesk& k) { return k.cost.has_value(); };
    if (!deskWith(w, d, openAt)) openCost(w, d);
    DefinitionsDesk* open = deskWith(w, d, openAt);
    if (!open) return idle(QStringLiteral("no desk has a cost dialog open"));
    DefinitionsDesk& desk = *open;
    const DefinitionsDesk::CostDialog dialog = *desk.cost;
    // The dialog is taken off the desk before the save, so it is closed whatever comes of it. A
    // refused cost is not tried again with the same reading.
    desk.cost.reset();
    db::Connection& c = desk.dm.main();
    QString changed;
    // Only a cost that was opened can have changed since. For a new one there is no reading, and
    // `changed` stays empty.
    if (dialog.asRead) {
        const std::optional<std::optional<Money>> now = storedCost(c, dialog.asRead->key);
        if (!now || *now != dialog.asRead->BEDEL)
            changed = QStringLiteral("%1 read %2, now %3").arg(costText(dialog.asRead->key), costValueText(dialog.asRead->BEDEL),
                                                                now ? costValueText(*now) : QStringLiteral("gone"));
    }
    const definitions::CostSave result = definitions::saveCost(c, dialog.typed, dialog.asRead);
    const QString log = QStringLiteral("%1: F5 of the cost %2 at %3").arg(deskText(desk), costText(dialog.typed.key), costValueText(dialog.typed.BEDEL));
    if (result != definitions::CostSave::Saved) {
        const QString words = definitions::costSaveMessage(result);
        // A refusal as changed has to have a cause. One without it would make clerks type again
        // for nothing, so it ends the chain as a failure.
        if (result == definitions::CostSave::ChangedMeanwhile && changed.isEmpty())
            throw StepFailed(log + QStringLiteral(": refused as changed meanwhile, though nobody changed it"));
        return refused(log + QStringLiteral(", refused: ") + words, words);
    }
    if (!changed.isEmpty()) find(w, kOverwriteCheck, QStringLiteral("%1 wrote over a cost another desk changed: %2").arg(log, changed));
    const std::optional<std::optional<Money>> now = storedCost(c, dialog.typed.key);
    // Read by the typed key and compared with both levels of nothing in mind: the row has to
    // exist, and an empty box has to be stored as an empty cost.
    if (!now || *now != dialog.typed.BEDEL) find(w, kSavedAsTypedCheck, log + QStringLiteral(": not stored as typed"));
    return log + QStringLiteral(", saved");
}

// "Zerpa Bilgilerinden Oluştur".
Outcome createCostsFromBuildings(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    static const QStringList periods = {"2024", "2025", "2026"};
    const QString period = d.pick(periods);
    // 0 rows added is the usual end once a chain has been here for the same period, and is told as
    // idle so that it does not pass for work done.
    const int added = definitions::createCostsFromProperties(desk.dm.main(), period);
    if (added == 0) return idle(QStringLiteral("%1: every combination the buildings use has its cost in %2").arg(deskText(desk), period));
    return QStringLiteral("%1: %2 cost row(s) of %3 made from the buildings").arg(deskText(desk)).arg(added).arg(period);
}

// "İnternetten Güncelle" from the stand-in of the central database, or with no central database
// configured.
Outcome downloadCosts(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    static const QStringList periods = {"2024", "2025"};
    const QString period = d.pick(periods);
    definitions::DownloadOptions o;
    o.insertMissing = d.chance(50);
    o.overwriteEntered = d.chance(50);
    // Empty connection parameters play an office with no central database. The download then has
    // to come back as an outcome with a message, which is logged as a refusal.
    const bool unreachable = d.chance(15);
    const definitions::DownloadOutcome out =
        definitions::downloadCosts(desk.dm.main(), unreachable ? db::ConnectionParams{} : w.central, period, o);
    const QString log = QStringLiteral("%1: download of %2%3%4").arg(deskText(desk), period,
                                                                     o.insertMissing ? QStringLiteral(", adding") : QString(),
                                                                     o.overwriteEntered ? QStringLiteral(", every cost") : QString());
    const QString words = definitions::downloadMessage(out);
    if (out.kind != definitions::DownloadOutcome::Done) return refused(log + QStringLiteral(", refused: ") + words, words);
    // A download that ran but changed no cost is idle. This happens readily when the same period
    // is taken twice with the same options.
    if (out.updated + out.inserted == 0) return idle(log + QStringLiteral(": the central costs change nothing here"));
    return QStringLiteral("%1: %2 updated, %3 added").arg(log).arg(out.updated).arg(out.inserted);
}

// --- "Genel Tanımlar" ---

Outcome openGeneralSettings(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = deskForOpening(w, d, [](DefinitionsDesk& k) { return k.generalRead.has_value(); });
    // This reading is kept as the base of the later save. The account codes are kept beside it, so
    // the clerk can still choose one that the other desk has deleted or renumbered since.
    desk.generalRead = definitions::loadGeneralSettings(desk.dm.main());
    // The editor lists the accounts when it opens.
    desk.generalAccounts.clear();
    for (const definitions::AccountChoice& a : definitions::propertyTaxAccounts(desk.dm.main())) desk.generalAccounts << a.YHKOD;
    return QStringLiteral("%1: the general settings read").arg(deskText(desk));
}

// Takes the list by value and sorts the copy, so comparing two lists does not disturb the order in
// which either is later saved.
template <class T, class Less>
QList<T> sortedBy(QList<T> list, Less less)
{
    std::sort(list.begin(), list.end(), less);
    return list;
}

// The same periods in another order are equal. Without the sorting by DON, a different order from
// the database would pass for a change by the other desk.
bool samePeriods(const QList<definitions::PeriodRow>& a, const QList<definitions::PeriodRow>& b)
{
    const auto less = [](const definitions::PeriodRow& x, const definitions::PeriodRow& y) { return x.DON < y.DON; };
    return sortedBy(a, less) == sortedBy(b, less);
}

bool sameRates(const QList<definitions::RevaluationRate>& a, const QList<definitions::RevaluationRate>& b)
{
    const auto less = [](const definitions::RevaluationRate& x, const definitions::RevaluationRate& y) { return x.DONEM < y.DONEM; };
    return sortedBy(a, less) == sortedBy(b, less);
}

// The change the editor's F5 hands over: the rates per mille, an account of a tax, a due date
// of an instalment period, a revaluation rate, now and then a value the editor refuses.
definitions::GeneralSettingsChange drawSettingsChange(const definitions::GeneralSettingsData& read,
                                                      const QStringList& accounts, Draw& d, QStringList& what)
{
    // The change carries its own reading, by which the save can see whether the tables moved.
    // Periods and rates are set only when they are drawn, so an empty one means that this part is
    // not to be written.
    definitions::GeneralSettingsChange ch;
    ch.read = read;
    ch.row = read.row;
    ch.TECFAIZ = read.TECFAIZ;
    if (d.chance(50)) {
        static const double rates[] = {1, 2, 2.5, 3, 4, 6};
        // Pointers to the four columns let one drawn number choose which to set. In 8 of 100 cases
        // the rate is -1, meant to be refused.
        std::optional<double>* columns[] = {&ch.row.BMES, &ch.row.BMIS, &ch.row.ARSA, &ch.row.ARAZI};
        const int i = d.below(4);
        *columns[i] = d.chance(8) ? -1.0 : rates[d.below(6)];
        what << QStringLiteral("a rate per mille %1").arg(columns[i]->value_or(0));
    }
    if (d.chance(40)) {
        QString* columns[] = {&ch.row.BN, &ch.row.A1, &ch.row.A2, &ch.row.KV};
        // An office with no account to offer leaves the row as it is, and nothing is added to the
        // log.
        if (!accounts.isEmpty()) {
            const int i = d.below(4);
            *columns[i] = d.pick(accounts);
            what << QStringLiteral("account %1").arg(*columns[i]);
        }
    }
    if (d.chance(35) && !read.periods.isEmpty()) {
        QList<definitions::PeriodRow> periods = read.periods;
        definitions::PeriodRow& p = periods[d.below(int(periods.size()))];
        // The first date is 15 or 30 May or June, and period 2 moves it five months on: 30 May
        // becomes 30 October, 15 June becomes 15 November. Both target months have 30 days, so no
        // day is cut.
        p.VTAR = QDate(2000, d.chance(50) ? 5 : 6, d.chance(50) ? 30 : 15).addMonths(p.DON.value_or(1) == 2 ? 5 : 0);
        ch.periods = periods;
        what << QStringLiteral("due date of period %1 %2").arg(p.DON.value_or(0)).arg(p.VTAR.toString(Qt::ISODate));
    }
    if (d.chance(35)) {
        // The whole list goes into the change, not the one rate. A year already there gets the new
        // percentage and a year not found is added, so no year is entered twice.
        QList<definitions::RevaluationRate> rates = read.rates;
        const QString year = QString::number(d.between(2022, 2025));
        static const double percents[] = {5, 10, 12.5, 20, 35};
        const double percent = percents[d.below(5)];
        bool found = false;
        for (definitions::RevaluationRate& r : rates)
            if (r.DONEM == year) {
                r.ORAN = percent;
                found = true;
            }
        if (!found) rates << definitions::RevaluationRate{year, percent, std::nullopt};
        ch.rates = rates;
        what << QStringLiteral("revaluation %1 at %2 %").arg(year).arg(percent);
    }
    return ch;
}

// The parts of the change another desk changed since the editor read them.
QStringList settingsChangedSinceRead(db::Connection& c, const definitions::GeneralSettingsChange& ch)
{
    // A part counts when both desks changed it against the same reading. If this desk changes a
    // rate per mille and the other an instalment date, nothing is lost and both saves may go
    // through; if both changed the settings row, the later one has to be refused.
    const definitions::GeneralSettingsData now = definitions::loadGeneralSettings(c);
    const definitions::GeneralSettingsData& read = ch.read;
    QStringList out;
    if (!(ch.row == read.row) && !(now.row == read.row)) out << QStringLiteral("the settings row");
    if (ch.periods && !samePeriods(*ch.periods, read.periods) && !samePeriods(now.periods, read.periods))
        out << QStringLiteral("the instalment periods");
    if (ch.rates && !sameRates(*ch.rates, read.rates) && !sameRates(now.rates, read.rates))
        out << QStringLiteral("the revaluation rates");
    return out;
}

Outcome saveGeneralSettings(DefinitionsWorld& w, Draw& d)
{
    const auto openAt = [](DefinitionsDesk& k) { return k.generalRead.has_value(); };
    if (!deskWith(w, d, openAt)) openGeneralSettings(w, d);
    DefinitionsDesk* open = deskWith(w, d, openAt);
    if (!open) return idle(QStringLiteral("no desk has the general settings open"));
    DefinitionsDesk& desk = *open;
    db::Connection& c = desk.dm.main();
    QStringList what;
    const definitions::GeneralSettingsChange ch = drawSettingsChange(*desk.generalRead, desk.generalAccounts, d, what);
    // With no part drawn there is nothing to hand over. The desk keeps its reading, which grows
    // older and is more likely to meet a change next time.
    if (what.isEmpty()) return idle(QStringLiteral("%1: nothing changed in the general settings").arg(deskText(desk)));
    const QStringList changed = settingsChangedSinceRead(c, ch);
    const definitions::SaveOutcome out = definitions::saveGeneralSettings(c, ch);
    const QString log = QStringLiteral("%1: F5 of the general settings (%2)").arg(deskText(desk), what.join(", "));
    if (!out.saved) {
        // A refusal keeps what was typed; a change meanwhile reads everything again.
        if (out.changedMeanwhile) {
            // Only after a change meanwhile is the reading renewed. On any other refusal it stays,
            // and the next save is still compared with what the clerk first saw.
            desk.generalRead = definitions::loadGeneralSettings(c);
            if (changed.isEmpty()) throw StepFailed(log + QStringLiteral(": refused as changed meanwhile, though nothing it writes changed"));
        }
        return refused(log + QStringLiteral(", refused: ") + out.message, out.message);
    }
    if (!changed.isEmpty()) find(w, kOverwriteCheck, QStringLiteral("%1 wrote over %2 another desk changed").arg(log, changed.join(", ")));
    const definitions::GeneralSettingsData now = definitions::loadGeneralSettings(c);
    // The row is checked each time, the periods and rates only when the change brought them; what
    // it did not bring may rightly hold the other desk's values.
    if (!(now.row == ch.row) || (ch.periods && !samePeriods(now.periods, *ch.periods)) || (ch.rates && !sameRates(now.rates, *ch.rates)))
        find(w, kSavedAsTypedCheck, log + QStringLiteral(": not stored as typed"));
    // What was saved is in use at once at this desk, as the editor reloads the program's settings.
    desk.settings.TANIMOKU(c);
    // The editor is closed, so the next save at this desk starts from a new reading and not from
    // the one just used up.
    desk.generalRead.reset();
    return log + QStringLiteral(", saved");
}

// --- stationery layouts ---

Outcome openLayout(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = deskForOpening(w, d, [](DefinitionsDesk& k) { return k.layout.has_value(); });
    const DefinitionsDesk& other = otherDesk(w, desk);
    // When the other desk has a layout open, the same kind is opened 60 times in 100. Otherwise
    // receipt and notice are equally likely.
    const definitions::DocumentKind kind = other.layout && d.chance(60) ? other.layout->kind
                                           : d.chance(50)             ? definitions::DocumentKind::Receipt
                                                                      : definitions::DocumentKind::Notice;
    desk.layout = definitions::openLayout(desk.dm.main(), kind);
    // These three columns are the ones saveLayout compares afterwards. A column typed here without
    // being added there would go unchecked.
    desk.layout->set("FNTSIZE", d.between(8, 14));
    desk.layout->set("ACK1", typedName(d, 50));
    desk.layout->set("BORC1", d.between(1, 60));
    return QStringLiteral("%1: the %2 layout%3 typed into").arg(deskText(desk), kind == definitions::DocumentKind::Receipt ? "receipt" : "notice",
                                                                  desk.layout->asRead ? QString() : QStringLiteral(" (new)"));
}

Outcome saveLayout(DefinitionsWorld& w, Draw& d)
{
    const auto openAt = [](DefinitionsDesk& k) { return k.layout.has_value(); };
    if (!deskWith(w, d, openAt)) openLayout(w, d);
    DefinitionsDesk* open = deskWith(w, d, openAt);
    if (!open) return idle(QStringLiteral("no desk has a layout open"));
    DefinitionsDesk& desk = *open;
    // The save works on a copy, so desk.layout still holds what was typed when the stored columns
    // are compared with it.
    definitions::StationeryLayout layout = *desk.layout;
    db::Connection& c = desk.dm.main();
    const std::optional<definitions::StationeryLayout> now = definitions::readLayout(c, layout.kind);
    // Changed means that a layout has appeared or gone since it was opened, or that its values
    // differ from those read. The dereference of asRead is reached only when both exist.
    const bool changed = now.has_value() != layout.asRead.has_value() || (now && now->values != *layout.asRead);
    const QString log = QStringLiteral("%1: F5 of a layout").arg(deskText(desk));
    if (!definitions::saveLayout(c, layout)) {
        // The screen says so and reads the layout again.
        desk.layout = definitions::openLayout(c, layout.kind);
        if (!changed) throw StepFailed(log + QStringLiteral(": refused, though nobody changed it"));
        return refused(log + QStringLiteral(", refused"), definitions::kChangedMeanwhileMessage);
    }
    if (changed) find(w, kOverwriteCheck, log + QStringLiteral(" wrote over a layout another desk saved meanwhile"));
    const std::optional<definitions::StationeryLayout> stored = definitions::readLayout(c, layout.kind);
    // A layout that cannot be read back counts as a mismatch in each of the three columns.
    for (const QString& column : {QStringLiteral("FNTSIZE"), QStringLiteral("ACK1"), QStringLiteral("BORC1")})
        if (!stored || stored->value(column) != desk.layout->value(column))
            find(w, kSavedAsTypedCheck, QStringLiteral("%1: %2 is %3, %4 was typed").arg(log, column, stored ? stored->value(column).toString() : QString(),
                                                                                         desk.layout->value(column).toString()));
    desk.layout.reset();
    return log + QStringLiteral(", saved");
}

// --- revenue accounts ---

QStringList accountCodes(db::Connection& c)
{
    QStringList codes;
    for (const definitions::AccountListRow& r : definitions::listAccounts(c, false)) codes << r.YHKOD;
    return codes;
}

// A free code: two digits no revenue type defines.
QString freeCode(db::Connection& c, Draw& d)
{
    // The number is padded to two digits, so 6 is tried as "06". After twenty taken draws "19" is
    // returned without being checked, and the step that uses it may be refused.
    for (int tries = 0; tries < 20; ++tries) {
        const QString code = QStringLiteral("%1").arg(d.between(6, 19), 2, 10, QLatin1Char('0'));
        if (c.scalar("SELECT COUNT(*) FROM HESKOD WHERE YHKOD=:Y", {{"Y", code}}).toInt() == 0) return code;
    }
    return QStringLiteral("19");
}

Outcome addAccount(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    definitions::AccountInput in;
    in.YHKOD = freeCode(desk.dm.main(), d);
    in.YHADI = typedName(d, 30);
    const definitions::AccountSave r = definitions::saveAccount(desk.dm.main(), in, std::nullopt);
    const QString log = QStringLiteral("%1: account %2 \"%3\" added").arg(deskText(desk), in.YHKOD, in.YHADI);
    if (r != definitions::AccountSave::Saved) return refused(log + ", refused", definitions::accountSaveMessage(r));
    // An account that is not found gives an empty name, which differs from the typed one, so a row
    // that was not written is reported by the same comparison.
    if (definitions::findAccount(desk.dm.main(), in.YHKOD).value_or(definitions::AccountInput{}).YHADI != in.YHADI)
        find(w, kSavedAsTypedCheck, log + QStringLiteral(": its name is not as typed"));
    return log;
}

// "F10-Sil" on the account list, as the window asks: the guard, the question, the delete.
Outcome deleteAccount(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    db::Connection& c = desk.dm.main();
    const QString code = d.pick(accountCodes(c));
    const QString log = QStringLiteral("%1: account %2 deleted").arg(deskText(desk), code);
    // The guard is asked first, as the window does before it puts its question. The delete can
    // still refuse afterwards, and then its reason goes into the message.
    const definitions::AccountDelete guard = definitions::accountDeleteGuard(c, code);
    if (guard != definitions::AccountDelete::Deleted) return refused(log + ", refused", definitions::accountDeleteMessage(guard));
    QString reason;
    const definitions::AccountDelete r = definitions::deleteAccount(c, code, &reason);
    if (r != definitions::AccountDelete::Deleted) {
        const QString words = definitions::accountDeleteMessage(r, reason);
        return refused(log + QStringLiteral(", refused: ") + words, words);
    }
    return log;
}

// "Kod Değiş": the old code's checks, the new code typed, the question, the change.
Outcome renumberAccount(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    db::Connection& c = desk.dm.main();
    const QString code = d.pick(accountCodes(c));
    // In 15 of 100 cases the new code is one already in use, possibly the account's own; the
    // change then has to answer for it. Otherwise an unused code is looked for.
    const QString newCode = d.chance(15) ? d.pick(accountCodes(c)) : freeCode(c, d);
    const QString log = QStringLiteral("%1: account %2 given code %3").arg(deskText(desk), code, newCode);
    if (const definitions::Renumber check = definitions::renumberCheck(c, code); check != definitions::Renumber::Done)
        return refused(log + ", refused", definitions::renumberMessage(check));
    QString reason;
    // The old code has passed its checks above; what the new code does is judged in this call. A
    // reason, when one is given, is put on a line under the message.
    const definitions::Renumber r = definitions::renumberAccount(c, code, newCode, {}, {}, &reason);
    if (r != definitions::Renumber::Done) {
        const QString words = reason.isEmpty() ? definitions::renumberMessage(r) : definitions::renumberMessage(r) + '\n' + reason;
        return refused(log + QStringLiteral(", refused: ") + words, words);
    }
    return log;
}

// --- declarations and payments ---

// Each row the run valued against a fresh valuation of the same property with the same inputs.
void compareWithFreshValuation(DefinitionsWorld& w, DefinitionsDesk& desk, const declarations::DeclarationRun& run, const QString& log)
{
    db::Connection& c = desk.dm.main();
    for (const declarations::RunPropertyRow& r : run.rows()) {
        // The inputs are built again from the run's taxpayer and years and from the tables, and
        // nothing the run computed is reused. A value the run carried over from definitions
        // changed since would show as a difference.
        declarations::ValuationInput in;
        in.MUKNO = run.taxpayerNo();
        in.EMHARNO = r.EMHARNO;
        in.year = run.taxYear();
        in.generalDeclarationYear = run.generalDeclarationYear();
        // Last year's value is the larger of BEYAN and VERMAT, taken from the first declaration by
        // BHARNO. With 100 and 120 it is 120. Without a declaration for that year the input keeps
        // its default.
        auto q = c.prepare("SELECT BEYAN, VERMAT FROM BEYAN WHERE MUKNO=:M AND EMHARNO=:E AND YIL=:Y ORDER BY BHARNO");
        q.bind("M", in.MUKNO).bind("E", in.EMHARNO).bind("Y", in.year - 1).exec();
        if (q.next()) in.previousYearValue = std::max(Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1)));
        declarations::Valuation fresh;
        try {
            fresh = declarations::valuePropertyDirectly(c, desk.settings, PropertyKind(r.EMTUR.toInt()), in);
        } catch (const std::overflow_error&) {
            // A valuation too large to compute is replaced by an empty one, to be compared as a
            // property that was not valued.
            fresh = declarations::Valuation{};
        }
        // "H" stands for a property that was not valued. Then it is enough that the run says so
        // too; the amounts are compared only when the fresh valuation succeeded.
        const QString freshKind = fresh.ValuationOk ? fresh.HESTUR : QStringLiteral("H");
        const bool same = r.HESDUR == freshKind &&
                          (!fresh.ValuationOk || (r.VERMAT == fresh.VERMAT && r.BEYAN == fresh.BEYAN && r.ASGARI == fresh.ASGARI &&
                                                  r.ORAN == fresh.ORAN && r.THKTUT == fresh.THKTUT && r.KVTUT == fresh.KVTUT));
        if (!same)
            find(w, kValuationCheck,
                 QStringLiteral("%1: property %2 valued %3 base %4 tax %5, a fresh valuation %6 base %7 tax %8")
                     .arg(log).arg(r.EMHARNO).arg(r.HESDUR, r.VERMAT.toPlain(2), r.THKTUT.toPlain(2), freshKind,
                                                  fresh.VERMAT.toPlain(2), fresh.THKTUT.toPlain(2)));
    }
}

// A taxpayer's declaration run of a year, valued, compared and now and then saved.
Outcome runDeclarations(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    db::Connection& c = desk.dm.main();
    const qint64 MUKNO = d.pick(kTaxpayers);
    static const int years[] = {2022, 2023, 2024, 2024};
    const int year = years[d.below(4)];
    declarations::DeclarationRun run(c, desk.settings, MUKNO, run_fixture::fixedClock());
    run.open();
    // open() already prepares a year of its own, so another one is prepared only when the drawn
    // year differs.
    if (run.taxYear() != year) run.prepareYear(year);
    const QString log = QStringLiteral("%1: the run of taxpayer %2 for %3").arg(deskText(desk)).arg(MUKNO).arg(year);
    const QList<declarations::RunPropertyRow> rows = run.rows();
    if (rows.isEmpty()) return idle(log + QStringLiteral(": every property is declared"));
    // Compared before the decision to save, so runs that are left unsaved are checked as well.
    // About 30 in 100 end there.
    compareWithFreshValuation(w, desk, run, log);
    if (!d.chance(70)) return QStringLiteral("%1: %2 propert(ies) valued, not saved").arg(log).arg(rows.size());
    const declarations::RunSaveResult s =
        declarations::saveDeclarationRun(c, desk.settings, declarations::saveInputOf(run, kVoucherDate), run_fixture::kNow);
    // Rows can be listed though none of them can be declared. That is a proper end of the step,
    // while any outcome other than this and a save fails it.
    if (s.outcome == declarations::RunSaveOutcome::NothingToSave)
        return QStringLiteral("%1: %2 propert(ies) valued, none could be declared").arg(log).arg(rows.size());
    if (s.outcome != declarations::RunSaveOutcome::Saved)
        throw StepFailed(QStringLiteral("%1: the save failed: %2 %3").arg(log, s.error, s.reason));
    return QStringLiteral("%1: saved, voucher %2").arg(log).arg(s.THKFISNO);
}

// The desk pays some of a taxpayer's open lines in cash, each with the late charge it shows.
Outcome pay(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    db::Connection& c = desk.dm.main();
    const qint64 MUKNO = taxpayerWith(c, d, QStringLiteral("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND MUKNO=:M AND COALESCE(THSFISNO,0)=0"));
    if (MUKNO == 0) return idle(QStringLiteral("%1: nobody owes anything").arg(deskText(desk)));
    const qint64 TEKSICNO = 100 + MUKNO;
    const collections::ChargeContext context = collections::ChargeContext::load(c, desk.settings, run_fixture::fixedClock());
    // Only offers that stand for a single line are kept, because each is fetched below by its
    // HARNO.
    QList<collections::OfferRow> lines;
    for (const collections::OfferRow& r : collections::readOffer(c, MUKNO, TEKSICNO, context, {}))
        if (!r.wholeVoucher()) lines << r;
    if (lines.isEmpty()) return idle(QStringLiteral("%1: taxpayer %2 owes nothing").arg(deskText(desk)).arg(MUKNO));
    // The draft is filled as the payment window would fill it: the fixed day both as date and as
    // text, and the payment type's index worked out from its code so that the two agree.
    collections::CollectionDraft draft;
    draft.MUKNO = MUKNO;
    draft.TEKSICNO = TEKSICNO;
    draft.TARIH = kDay;
    draft.dateText = kDay.toString("dd/MM/yyyy");
    draft.ACIK = QStringLiteral("EMLAK TAHSİLATI");
    draft.DUZ = QStringLiteral("VEZNEDAR");
    draft.VEZNO = 1;
    draft.SERI = QStringLiteral("A");
    draft.ODTUR = QStringLiteral("N");
    draft.paymentIndex = collections::paymentTypeIndex(draft.ODTUR);
    QStringList numbers;
    for (const collections::OfferRow& r : lines) {
        // The first line fetched is always taken and each later one 60 times in 100, so a payment
        // has something to pay. Of three lines about 2.2 are paid on average, which leaves partly
        // paid vouchers behind.
        if (!draft.picked.isEmpty() && !d.chance(60)) continue;
        // The columns and pickedRowOf belong together: the reader takes them in the order this
        // list names them.
        auto q = c.prepare(QStringLiteral("SELECT %1 FROM THKTHS WHERE TUR='2' AND HARNO=:H").arg(QLatin1String(city::kPickedColumns)));
        q.bind("H", r.HARNO).exec();
        if (!q.next()) continue;
        collections::PickedRow p = city::pickedRowOf(q);
        // The late charge comes from the offer, not from the table, so that the sum saved is the
        // one the desk was shown.
        p.GEC = r.GEC;
        draft.picked << p;
        numbers << QString::number(r.HARNO);
    }
    const collections::SaveResult r = collections::KAYITISLEMI(c, desk.settings, draft, run_fixture::kNow);
    const QString log = QStringLiteral("%1: taxpayer %2 pays lines %3").arg(deskText(desk)).arg(MUKNO).arg(numbers.join(','));
    // A failure in the save ends the chain. A payment turned down with a message is an ordinary
    // refusal.
    if (r.outcome == collections::SaveOutcome::Failed) throw StepFailed(log + QStringLiteral(": failed: ") + r.error);
    if (!r.saved()) return refused(log + QStringLiteral(", refused"), collections::saveMessage(r));
    return QStringLiteral("%1: voucher %2, %3").arg(log).arg(r.THSFISNO).arg(r.total.toPlain(2));
}

// --- print marks ---

struct MarkRow {
    qint64 MUKNO;
    qint64 EMHARNO;
    QString EMTUR;
    int MKOD;
    int CKOD;
    QString YZDUR;
};

// Sorted by taxpayer and property, so that two readings line up place by place. markForms compares
// them by index. The texts are trimmed because a fixed-width column pads them with blanks.
QList<MarkRow> propertyMarks(db::Connection& c)
{
    QList<MarkRow> out;
    auto q = c.prepare("SELECT MUKNO, EMHARNO, EMTUR, MKOD, CKOD, YZDUR FROM ZERPA ORDER BY MUKNO, EMHARNO");
    q.exec();
    while (q.next())
        out << MarkRow{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(), q.value(3).toInt(),
                       q.value(4).toInt(), q.value(5).toString().trimmed()};
    return out;
}

// The declaration form screens' marks: the automatic marking by place, "Tümünü Seç" / "Tümünü
// Kaldır" and one row's tick. Every property of the taxpayer and kind takes the mark asked, the
// others keep theirs.
Outcome markForms(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    db::Connection& c = desk.dm.main();
    const qint64 MUKNO = d.pick(kTaxpayers);
    const PropertyKind kind = PropertyKind(d.between(1, 3));
    const QList<MarkRow> before = propertyMarks(c);
    QList<MarkRow> own;
    for (const MarkRow& r : before)
        if (r.MUKNO == MUKNO && r.EMTUR == code(kind)) own << r;
    if (own.isEmpty()) return idle(QStringLiteral("%1: taxpayer %2 has no property of kind %3").arg(deskText(desk)).arg(MUKNO).arg(code(kind)));
    // The mark each touched property should have. A property not in it has to keep its old mark,
    // which is how a marking that reaches too far is noticed.
    QHash<qint64, QString> wanted;
    QString what;
    const int roll = d.below(3);
    if (roll == 0) {
        // A street is drawn only together with a neighbourhood and may come from another property,
        // so the pair can fit none. Then all the marks of this taxpayer and kind have to be taken
        // off.
        const std::optional<int> MKOD = d.chance(70) ? std::optional<int>(d.pick(own).MKOD) : std::nullopt;
        const std::optional<int> CKOD = MKOD && d.chance(50) ? std::optional<int>(d.pick(own).CKOD) : std::nullopt;
        declaration_screens::markByPlace(c, kind, MUKNO, MKOD, CKOD);
        // Marking by place also unmarks: with neighbourhood 1 and no street, the properties there
        // get "1" and the taxpayer's others of the kind get "0". With no place given, all of them
        // get "1".
        for (const MarkRow& r : own)
            wanted.insert(r.EMHARNO, (!MKOD || (r.MKOD == *MKOD && (!CKOD || r.CKOD == *CKOD))) ? "1" : "0");
        what = QStringLiteral("marked by place %1/%2").arg(MKOD.value_or(0)).arg(CKOD.value_or(0));
    } else if (roll == 1) {
        const bool marked = d.chance(50);
        declaration_screens::markAll(c, kind, MUKNO, marked);
        for (const MarkRow& r : own) wanted.insert(r.EMHARNO, marked ? "1" : "0");
        what = marked ? QStringLiteral("\"Tümünü Seç\"") : QStringLiteral("\"Tümünü Kaldır\"");
    } else {
        const MarkRow r = d.pick(own);
        // Whatever is not "1" counts as unmarked and is turned to "1".
        const QString mark = r.YZDUR == "1" ? "0" : "1";
        if (!declaration_screens::markOne(c, kind, MUKNO, r.EMHARNO, mark == "1"))
            find(w, kMarksCheck, QStringLiteral("the tick of property %1 found no row").arg(r.EMHARNO));
        wanted.insert(r.EMHARNO, mark);
        what = QStringLiteral("property %1 ticked to %2").arg(r.EMHARNO).arg(mark);
    }
    const QString log = QStringLiteral("%1: taxpayer %2 kind %3, %4").arg(deskText(desk)).arg(MUKNO).arg(code(kind), what);
    const QList<MarkRow> after = propertyMarks(c);
    // The readings are paired by index. This holds because both have the same order and marking
    // neither adds nor removes a property.
    for (int i = 0; i < after.size() && i < before.size(); ++i) {
        const QString expected = wanted.contains(after[i].EMHARNO) && after[i].MUKNO == MUKNO ? wanted.value(after[i].EMHARNO) : before[i].YZDUR;
        if (after[i].YZDUR != expected)
            find(w, kMarksCheck, QStringLiteral("%1: property %2 of taxpayer %3 marked \"%4\", \"%5\" expected")
                                     .arg(log).arg(after[i].EMHARNO).arg(after[i].MUKNO).arg(after[i].YZDUR, expected));
    }
    // The form's list shows the marks as they stand.
    for (const property::ListedRow& row : declaration_screens::formList(c, kind, MUKNO, {}, {}))
        for (const MarkRow& r : after)
            if (r.MUKNO == MUKNO && r.EMHARNO == row.integer("EMHARNO") && row.text("YZDUR").trimmed() != r.YZDUR)
                find(w, kMarksCheck, QStringLiteral("%1: the list shows property %2 as \"%3\"").arg(log).arg(r.EMHARNO).arg(row.text("YZDUR")));
    return log;
}

// Gives the mark of each property in one year, or in all years when the year is 0. The year is
// bound twice, as :Y and :Y2, for its two uses in the condition.
QHash<qint64, QString> declarationMarks(db::Connection& c, qint64 MUKNO, int year)
{
    QHash<qint64, QString> out;
    auto q = c.prepare("SELECT EMHARNO, YZDUR FROM BEYAN WHERE MUKNO=:M AND (YIL=:Y OR :Y2=0)");
    q.bind("M", MUKNO).bind("Y", year).bind("Y2", year).exec();
    while (q.next()) {
        const QString mark = q.value(1).toString().trimmed();
        // A property is marked in a year when every row of it there is.
        const qint64 EMHARNO = q.value(0).toLongLong();
        // Rows 1, 0 and 1 of one property give "1", then "?", and "?" again: once they disagree,
        // no later row brings the mark back. "?" equals neither mark, so such a property fails a
        // check that expects one.
        out.insert(EMHARNO, out.value(EMHARNO, mark) == mark ? mark : QStringLiteral("?"));
    }
    return out;
}

// The printing screen: opened on a taxpayer (every row of his marked), a year typed, "Tümünü Seç"
// or "Tümünü Kaldır", a row ticked; its list shows the marks as they stand.
Outcome printingScreen(DefinitionsWorld& w, Draw& d)
{
    DefinitionsDesk& desk = drawDesk(w, d);
    db::Connection& c = desk.dm.main();
    const qint64 MUKNO = taxpayerWith(c, d, QStringLiteral("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:M"));
    if (MUKNO == 0) return idle(QStringLiteral("%1: no taxpayer has a declaration").arg(deskText(desk)));
    if (!desk.printing) desk.printing = std::make_unique<TFRMBEYYAZ>(desk.dm, desk.settings);
    TFRMBEYYAZ& s = *desk.printing;
    w.messages->clear();
    QString what;
    // Filled by the actions that mark all the rows alike, and left empty by the tick of a single
    // property, after which the rows may rightly differ.
    QString expected;   // the mark every row of the taxpayer has now; empty: not all alike
    if (!s.isVisible() || s.taxpayerNo() != MUKNO || d.chance(30)) {
        desk.settings.PrintingInProgress = false;
        s.showFor(MUKNO, d.chance(50) ? 2024 : 0);
        // show() does nothing to a window that is already visible, so the work of opening is
        // called by hand there.
        if (s.isVisible()) s.FormActivate();
        else s.show();
        what = QStringLiteral("opened");
        expected = QStringLiteral("1");
    } else if (d.chance(40)) {
        s.EDYIL->setText(QString::number(d.between(2022, 2024)));
        // Setting the text alone does not tell the screen that the clerk has typed. The key
        // handler is called after it and takes up the new year.
        s.EDYILKeyPress();
        what = QStringLiteral("year %1 typed").arg(s.EDYIL->text());
        // An empty list has no row to tick, so it is always sent here and the last branch can draw
        // a row.
        expected = QStringLiteral("1");
    } else if (d.chance(60) || s.list().rowCount() == 0) {
        const bool marked = d.chance(50);
        s.markAllAndList(marked);
        what = marked ? QStringLiteral("\"Tümünü Seç\"") : QStringLiteral("\"Tümünü Kaldır\"");
        expected = marked ? QStringLiteral("1") : QStringLiteral("0");
    } else {
        // The tick of the list: the row's property turned over in every year.
        const int row = d.below(s.list().rowCount());
        const property::ListedRow* r = s.list().row(row);
        const bool marked = r->text("YZDUR") == QLatin1String("1");
        // The mark is turned in the table and the list is then queried again, since a list that
        // kept its old rows would fail the comparison below.
        declaration_screens::markPropertyDeclarations(c, MUKNO, r->integer("EMHARNO"), !marked);
        s.SORGULA();
        what = QStringLiteral("property %1 ticked").arg(r->integer("EMHARNO"));
    }
    const QString log = QStringLiteral("%1: the printing screen of taxpayer %2, %3").arg(deskText(desk)).arg(MUKNO).arg(what);
    // Read over all years, though the list may show one: opening and marking reach each
    // declaration of the taxpayer, and a year left out would be seen here.
    const QHash<qint64, QString> every = declarationMarks(c, MUKNO, 0);
    if (!expected.isEmpty())
        for (auto it = every.cbegin(); it != every.cend(); ++it)
            if (it.value() != expected)
                find(w, kMarksCheck, QStringLiteral("%1: property %2 marked \"%3\", \"%4\" expected").arg(log).arg(it.key()).arg(it.value(), expected));
    // An empty year box reads as 0, which declarationMarks takes for all years, so the table and
    // the list are compared over the same rows.
    const int year = s.EDYIL->text().toInt();
    const QHash<qint64, QString> stored = declarationMarks(c, MUKNO, year);
    for (int i = 0; i < s.list().rowCount(); ++i) {
        const property::ListedRow* r = s.list().row(i);
        if (stored.value(r->integer("EMHARNO")) != r->text("YZDUR").trimmed())
            find(w, kMarksCheck, QStringLiteral("%1: the list shows property %2 as \"%3\", it is \"%4\"")
                                     .arg(log).arg(r->integer("EMHARNO")).arg(r->text("YZDUR"), stored.value(r->integer("EMHARNO"))));
    }
    if (!w.messages->texts().isEmpty()) return refused(log + QStringLiteral(": ") + said(w), said(w));
    return log;
}

// The year declared by the program's own run and save, for the town the chains start from.
void declareYear(DefinitionsDesk& desk, qint64 MUKNO, int year)
{
    // Works as a clerk's run does, so the town starts with declarations and vouchers the program
    // itself wrote. Having nothing to save is a failure here too, because the later steps need
    // these debts and rows.
    declarations::DeclarationRun run(desk.dm.main(), desk.settings, MUKNO, run_fixture::fixedClock());
    run.open();
    if (run.taxYear() != year) run.prepareYear(year);
    const declarations::RunSaveResult s = declarations::saveDeclarationRun(
        desk.dm.main(), desk.settings, declarations::saveInputOf(run, kVoucherDate), run_fixture::kNow);
    if (s.outcome != declarations::RunSaveOutcome::Saved)
        throw StepFailed(QStringLiteral("the town's %1 declarations of taxpayer %2 not saved: %3").arg(year).arg(MUKNO).arg(s.error));
}

// --- invariants ---

QStringList recorded(DefinitionsWorld& w, const QString& invariant)
{
    return w.findings.value(invariant);
}

// Every square-metre value and construction cost is 0 or more and one the valuation can multiply
// by the largest area the register takes (the definitions' one limit, unitValueRefusal).
QStringList valuesInsideTheValuation(DefinitionsWorld& w)
{
    // Reads the tables themselves and not the findings, so it also catches a value that came in by
    // a download, a recalculation or a new year and was not typed.
    QStringList out;
    // Each statement gives a label and an amount, so that one loop serves the five tables. The
    // label names the row in the finding.
    const char* sources[] = {"SELECT 'CADDE ' || MKOD || '/' || CKOD, DEGER FROM CADDE WHERE TUR='2'",
                             "SELECT 'CDEGER ' || YIL || ' ' || MKOD || '/' || CKOD, DEGER FROM CDEGER",
                             "SELECT 'ACINS ' || ACKOD, DEGER FROM ACINS",
                             "SELECT 'ACDEGER ' || YIL || ' ' || ACKOD, DEGER FROM ACDEGER",
                             "SELECT 'IMALBED ' || DONEM || ' ' || ITURKOD || '-' || ISINKOD || '-' || KSKOD, BEDEL FROM IMALBED"};
    for (const char* sql : sources) {
        auto q = w.a().prepare(QString::fromLatin1(sql));
        q.exec();
        while (q.next()) {
            // An empty cost is allowed and cannot be multiplied, so it is passed over.
            if (q.value(1).isNull()) continue;
            const Money value = Money::fromVariant(q.value(1));
            if (value < Money() || !unitValueRefusal(value).isEmpty())
                out << QStringLiteral("%1 holds %2").arg(q.value(0).toString(), value.toPlain(4));
        }
    }
    return out;
}

} // namespace

// Defined here, where the screen classes are complete, because the desk owns its windows through
// pointers that have to be able to destroy them.
DefinitionsDesk::DefinitionsDesk() = default;

DefinitionsDesk::~DefinitionsDesk()
{
    // The screens go before the data module closes the connection they work on.
    printing.reset();
    yearValues.reset();
    typeTables.reset();
    fieldValues.reset();
    dm.closeMainDatabase();
}

DefinitionsWorld::DefinitionsWorld() = default;

DefinitionsWorld::~DefinitionsWorld()
{
    // The desks go first, while the messages their windows speak through still exist. The database
    // files are removed last, after the connections to them are closed.
    for (auto& desk : desks) desk.reset();
    messages.reset();
    db::setLockTimeoutSeconds(lockTimeoutBefore);
    // The names are empty when the building of the world stopped before that database was made,
    // and then there is no file to remove.
    if (!params.database.isEmpty()) QFile::remove(params.database);
    if (!central.database.isEmpty()) QFile::remove(central.database);
}

Plan<DefinitionsWorld> definitionsChainsPlan(DefinitionsMix mix)
{
    Plan<DefinitionsWorld> plan;
    const bool month = mix == DefinitionsMix::Month;
    plan.name = month ? QStringLiteral("definitions at two desks, a month of the office")
                      : QStringLiteral("definitions at two desks, the screens side by side");
    plan.world = [] {
        ensureQApplication();
        const testing_support::TestServer server = testing_support::testServer();
        if (!server.available()) throw StepFailed(QStringLiteral("no test server (run through ./dev test)"));
        auto w = std::make_unique<DefinitionsWorld>();
        // The old lock timeout is noted before it is changed, for the destructor to put back. At
        // one second, a step that meets a row held by the other desk is soon over.
        w->lockTimeoutBefore = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(1);
        w->params = server.newYear(QStringLiteral("definitions"));
        w->messages = std::make_unique<shell::ScriptedMessages>();
        for (int i = 0; i < 2; ++i) {
            w->desks[std::size_t(i)] = std::make_unique<DefinitionsDesk>();
            DefinitionsDesk& desk = w->desk(i);
            desk.name = i == 0 ? QStringLiteral("A") : QStringLiteral("B");
            // Each desk has a connection of its own, so the two meet in the database as two
            // workstations do. The town is written through the first desk, before the second one
            // connects.
            auto c = std::make_unique<db::Connection>(w->params);
            c->open();
            desk.dm.adoptMainConnection(std::move(c));
            if (i == 0) addTown(desk.dm.main());
        }
        // The settings are read after the town is in place, as addTown still changes ETANIM. Each
        // desk keeps its own copy, and a save of the general settings renews it at the desk that
        // saved.
        for (int i = 0; i < 2; ++i) w->desk(i).settings = run_fixture::settingsOf(w->desk(i).dm.main(), 2024);
        // Last year declared by taxpayers 1 and 2: this year's runs revalue it, the desk has debts
        // to take and the printing screen rows to mark.
        for (qint64 MUKNO : {1, 2}) declareYear(w->desk(0), MUKNO, 2023);
        w->central = makeCentral(testing_support::scratchFolder());
        // A step of 0 reads the generator without moving it on. It is read last, so nothing the
        // building of the world did is taken for a payment of the chain.
        w->receiptBase = w->a().scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
        return w;
    };
    // The tables named with the operations below; tablesState gives the state of such a list. A
    // table that a step comes to write has to be added to its list.
    const QStringList yearTables = {"CDEGER"};
    const QStringList typeTables = {"ITUR", "ISINIF", "KULSEK", "ACINS"};
    const QStringList costTables = {"IMALBED"};
    const QStringList settingsTables = {"ETANIM", "DONEM", "YDOR", "VERDON", "TANIM"};
    const QStringList accountTables = {"HESKOD", "THKTHS", "ESTHK", "TSABHAR", "ETANIM"};
    // The weight of an operation in a month of the office and with the two desks' definitions
    // screens side by side (their F5s meeting each other's changes; a run now and then).
    const auto w = [month](int inMonth, int sideBySide) { return month ? inMonth : sideBySide; };
    // The weights add up to 48 for the month and 44 side by side, so the declarations have 5 parts
    // in 48 there and 1 in 44 here. Payments and marks weigh 0 side by side, where the steps go to
    // screens two desks hold at once.
    plan.operations = {
        {QStringLiteral("type year values"), typeYearValue, w(4, 4), yearTables},
        {QStringLiteral("F5 the year values"), saveYearValues, w(3, 3), yearTables},
        {QStringLiteral("create a year"), createYear, w(2, 1), yearTables},
        {QStringLiteral("recalculate the street values"), recalculate, w(1, 0), {"CADDE"}},
        {QStringLiteral("type into the type tables"), typeIntoTypeTables, w(3, 4), typeTables},
        {QStringLiteral("F5 the type tables"), saveTypeTables, w(2, 3), typeTables},
        {QStringLiteral("type field-land values"), typeIntoFieldValues, w(2, 4), {"ACDEGER"}},
        {QStringLiteral("F5 the field-land values"), saveFieldValues, w(2, 3), {"ACDEGER"}},
        {QStringLiteral("open a construction cost"), openCost, w(3, 5), costTables},
        {QStringLiteral("F5 the construction cost"), saveCost, w(2, 3), costTables},
        {QStringLiteral("make the costs from the buildings"), createCostsFromBuildings, w(1, 0), costTables},
        {QStringLiteral("download the costs"), downloadCosts, w(1, 0), costTables},
        {QStringLiteral("open the general settings"), openGeneralSettings, w(2, 4)},
        {QStringLiteral("F5 the general settings"), saveGeneralSettings, w(2, 3), settingsTables},
        {QStringLiteral("open a stationery layout"), openLayout, w(1, 3)},
        {QStringLiteral("F5 the stationery layout"), saveLayout, w(1, 2), {"FORMTAN"}},
        {QStringLiteral("add a revenue account"), addAccount, w(1, 0), {"HESKOD"}},
        {QStringLiteral("delete a revenue account"), deleteAccount, w(1, 0), accountTables},
        {QStringLiteral("give an account a new code"), renumberAccount, 1, accountTables},
        {QStringLiteral("run the declarations"), runDeclarations, w(5, 1)},
        {QStringLiteral("pay at the desk"), pay, w(3, 0), {"TAHSIL", "THKTHS", "TAHAK"}},
        {QStringLiteral("mark the form's properties"), markForms, w(2, 0)},
        {QStringLiteral("the printing screen"), printingScreen, w(3, 0), {"BEYAN"}},
    };
    // Four of these report what the steps filed while they ran, as it can be seen only at the
    // moment of the save or the marking. The other two look at the database as it stands after the
    // step.
    plan.invariants = {
        {kOverwriteCheck, [](DefinitionsWorld& w) { return recorded(w, kOverwriteCheck); }},
        {kSavedAsTypedCheck, [](DefinitionsWorld& w) { return recorded(w, kSavedAsTypedCheck); }},
        {QStringLiteral("every square-metre value and cost can be multiplied by the largest area"), valuesInsideTheValuation},
        {kValuationCheck, [](DefinitionsWorld& w) { return recorded(w, kValuationCheck); }},
        {kMarksCheck, [](DefinitionsWorld& w) { return recorded(w, kMarksCheck); }},
        {QStringLiteral("the standing checks"),
         [](DefinitionsWorld& w) { return year_sim::standingFindings(w.a(), w.receiptBase, kDay); }},
    };
    plan.tablesState = [](DefinitionsWorld& w, const QStringList& tables) { return testing_support::tablesState(w.a(), tables); };
    // Four chains of 14 steps make 56 for the month, and four of 20 make 80 side by side, where a
    // conflict needs several steps: both desks opening, both typing and one saving before the
    // other.
    plan.length = month ? 14 : 20;
    plan.chains = 4;
    plan.shrinkRuns = 80;
    return plan;
}

} // namespace chain_plans
