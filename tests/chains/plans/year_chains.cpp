/*
 * Runs a desk through chained working years, each year a database of its own on a real Firebird
 * server. makeWorld seeds the first year, 2024, and starts the program on it; the operations then
 * pay open lines, copy a year into the next with gbak, switch the desk between years and let the
 * connection settings create a missing one. The world carries the state between steps: the year in
 * use, the year the settings dialog will answer with, the scripted messages and the set of years
 * made on purpose. The invariants compare that state with the settings file, the folder and the
 * open database. A year must be recorded as made by the operation that creates it, or the folder
 * check reports it.
 */
#include "plans/year_chains.h"

#include "collections/collection_codes.h"
#include "collections/collection_numbers.h"
#include "collections/collection_offer.h"
#include "collections/collection_save.h"
#include "office/login.h"
#include "office/working_year.h"
#include "shell/right_codes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <tuple>

namespace chain_plans {

using namespace testing_support::chains;

// Fills an empty year with what the chains need and returns the number AYSE was given. Later years
// are copies of this one, so users, rights and debts seeded here travel on into them. Any refused
// save throws, since a half-seeded year would make later failures misleading.
int setUpOfficeYear(db::Connection& c)
{
    c.exec("UPDATE ETANIM SET UDUR = '1'");
    c.exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    // The table is emptied first so that the row inserted next is its only one; its YHKOD '01' is
    // the code the seeded lines below carry.
    c.exec("DELETE FROM HESKOD");
    c.exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,GEC) VALUES ('2','01','Bina Vergisi','120.05.01','E')");
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 3)");
    // usersAsTheyWere logs ZEMO in with this same password in whatever year is in use, so the two
    // literals have to change together.
    if (!shell::claimUserPassword(c, shell::kBuiltInUserNo, "Zemo.2024"))
        throw StepFailed(QStringLiteral("ZEMO's first password was not stored"));
    shell::UserInput in;
    in.USR = "AYSE";
    in.password = in.repeat = "gizli";
    in.ACIK = "Ayşe Veznedar";
    int ayse = 0;
    if (shell::addUser(c, in, &ayse) != shell::UserSave::Saved) throw StepFailed(QStringLiteral("AYSE was not added"));
    for (const QString& code : {shell::right_code::kCollections, shell::right_code::kDeskCollections})
        if (shell::saveRightsRow(c, ayse, shell::RightsRow{code.toInt(), "E", "E", "E", "H"}) != shell::RightsSave::Saved)
            throw StepFailed(QStringLiteral("AYSE's rights were not saved"));
    for (const auto& [MUKNO, TEKSICNO, name] : {std::tuple{1, 101, "AHMET"}, std::tuple{2, 102, "AYŞE"}}) {
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', :A, 'YILMAZ')",
               {{"S", TEKSICNO}, {"A", QString::fromUtf8(name)}});
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", MUKNO}, {"S", TEKSICNO}});
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES"
               " ('2', :F, :S, :M, '2024-01-10', 'A', 'EMLAK 2024', 150, '1', 0)",
               {{"F", 3000 + MUKNO}, {"S", TEKSICNO}, {"M", MUKNO}});
        for (const auto& [HARNO, TUTAR, VTAR, DONEM] :
             {std::tuple{MUKNO * 10 + 1, 100, "2024-11-30", 2}, std::tuple{MUKNO * 10 + 2, 50, "2024-05-31", 1}})
            c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
                   " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', :F, :S, :M,"
                   " :H, '01', '2024', :D, :V, :T, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
                   {{"F", 3000 + MUKNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"H", HARNO}, {"D", DONEM},
                    {"V", QDate::fromString(QString::fromLatin1(VTAR), Qt::ISODate)}, {"T", TUTAR}});
    }
    // This start value is the same 4500 that receiptsHold passes to the gap check; changing one
    // without the other shifts the range being checked.
    c.exec(c.dialect().setGeneratorStatement("MAKNO", 4500));
    return ayse;
}

// Pays one line the way the desk does: it reads the offer for the taxpayer, picks the line with
// the given HARNO out of it and saves a draft holding that pick. The second value returned is the
// late charge the offer showed. Date and charge both depend on the passed time and not on the
// machine's clock.
std::pair<collections::SaveResult, Money> payOpenLine(db::Connection& c, qint64 MUKNO, qint64 TEKSICNO, qint64 HARNO,
                                                      const QDateTime& now)
{
    shell::GlobalSettings settings;
    settings.TANIMOKU(c);
    const collections::ChargeContext context = collections::ChargeContext::load(c, settings, [now] { return now; });
    collections::CollectionDraft d;
    d.MUKNO = MUKNO;
    d.TEKSICNO = TEKSICNO;
    d.TARIH = now.date();
    d.dateText = now.date().toString("dd/MM/yyyy");
    d.ACIK = QStringLiteral("EMLAK TAHSİLATI");
    d.DUZ = QStringLiteral("VEZNEDAR");
    d.ODTUR = QStringLiteral("N");
    d.paymentIndex = collections::paymentTypeIndex(d.ODTUR);
    Money charge;
    for (const collections::OfferRow& row : collections::readOffer(c, MUKNO, TEKSICNO, context, {}))
        for (const ledger::LedgerLine& line : row.lines)
            if (line.HARNO == HARNO) {
                // The line as the desk picks it, with the charge the desk offers.
                collections::PickedRow picked = collections::pickedLine(line);
                // These fields come from the offer row around the line, so they are filled in
                // after pickedLine, which sees the line alone.
                picked.KAYNO = row.KAYNO;
                picked.THKFISNO = line.THKFISNO;
                picked.THKTAR = row.TARIH;
                picked.GEC = row.GEC;
                charge = row.GEC;
                d.picked << picked;
            }
    // A line that is not in the offer ends here with NoLines and a zero charge; nothing is saved,
    // and the caller sees it as a refusal.
    if (d.picked.isEmpty()) {
        collections::SaveResult none;
        none.outcome = collections::SaveOutcome::NoLines;
        return {none, Money()};
    }
    return {collections::KAYITISLEMI(c, settings, d, now), charge};
}

// Copies a year by backing it up and restoring the backup under the new name, and returns an empty
// string on success or the reason for failure. Both runs go through the server's service manager,
// so the server itself opens the paths; they must be valid on its side as well as for the file
// checks made here.
QString makeYearFromAnother(const testing_support::TestServer& server, const QString& folder, const QString& from,
                            const QString& to)
{
    const QString service = QStringLiteral("%1/%2:service_mgr").arg(server.host).arg(server.port);
    const QString backup = folder + "/ZUV" + from + ".fbk";
    const QStringList login = {"-user", "SYSDBA", "-password", server.password};
    // The order matters, as the second run reads the backup the first one writes. The restore uses
    // -c, which creates a database and refuses to replace an existing file.
    const QList<QStringList> runs = {
        QStringList{"-b", "-se", service} + login + QStringList{folder + "/ZUV" + from + ".GDB", backup},
        QStringList{"-c", "-se", service} + login + QStringList{backup, folder + "/ZUV" + to + ".GDB"},
    };
    for (const QStringList& args : runs) {
        QProcess gbak;
        gbak.start(QStringLiteral("gbak"), args);
        // Each run has three minutes. A gbak that cannot be started also ends up here, because the
        // wait returns false for it too.
        if (!gbak.waitForFinished(180000)) return QStringLiteral("gbak did not end");
        if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
            return QStringLiteral("gbak %1: %2").arg(args.first(), QString::fromLocal8Bit(gbak.readAllStandardError()));
    }
    QFile::remove(backup);
    return {};
}

YearWorld::~YearWorld()
{
    // The controller goes first, while the settings store, globals and data module it was built
    // with still exist, and the connection is closed before the folder holding its database is
    // deleted.
    controller.reset();
    dm.closeMainDatabase();
    // The folder is still empty when makeWorld throws for want of a server. QDir takes an empty
    // path as the current directory, so without this test the removal would run there.
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
}

namespace {

const QDate kToday(2025, 1, 15);

QDateTime nowOf(YearWorld& w)
{
    // The clock follows the year in use: 20 December 2024 at 10:00 while the desk is in 2024, 15
    // January 2025 at 10:00 in any other year. Both lie after the two seeded due dates.
    return QDateTime(w.globals.registry.YIL == QLatin1String("2024") ? QDate(2024, 12, 20) : kToday, QTime(10, 0));
}

QString yearFile(YearWorld& w, const QString& year)
{
    return w.folder + "/ZUV" + year + ".GDB";
}

// Pays an open line of the years in `years` (any when empty) in the year in use.
Outcome payIn(YearWorld& w, Draw& draw, const QStringList& years)
{
    db::Connection& c = w.dm.main();
    QList<std::tuple<qint64, qint64, qint64>> open;
    // A line is open while its THSFISNO is null or 0. The fixed order keeps the list the same from
    // run to run, so that an equal draw picks the same line.
    auto q = c.prepare("SELECT MUKNO, TEKSICNO, HARNO, YIL FROM THKTHS WHERE TUR='2' AND COALESCE(THSFISNO,0)=0"
                       " ORDER BY HARNO");
    q.exec();
    while (q.next())
        if (years.isEmpty() || years.contains(q.value(3).toString().trimmed()))
            open << std::tuple{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
    // Having nothing to pay is an idle step, while a refusal of a line that was found open is a
    // failure and throws below.
    if (open.isEmpty()) return idle(QStringLiteral("no open line of %1 in %2").arg(years.join(','), w.globals.registry.YIL));
    const auto [MUKNO, TEKSICNO, HARNO] = draw.pick(open);
    const auto [r, charge] = payOpenLine(c, MUKNO, TEKSICNO, HARNO, nowOf(w));
    if (!r.saved()) throw StepFailed(QStringLiteral("line %1 was refused: %2").arg(HARNO).arg(collections::saveMessage(r)));
    return QStringLiteral("in %1 taxpayer %2 pays line %3 with %4 late, receipt %5")
        .arg(w.globals.registry.YIL)
        .arg(MUKNO)
        .arg(HARNO)
        .arg(charge.toPlain(2))
        .arg(r.number);
}

Outcome pay(YearWorld& w, Draw& draw)
{
    return payIn(w, draw, {});
}

Outcome makeNextYear(YearWorld& w, Draw&)
{
    const QString from = w.globals.registry.YIL;
    const QString to = QString::number(from.toInt() + 1);
    // The copy is made once per year: from 2024 the first call makes 2025, and a second call in
    // 2024 changes nothing.
    if (QFile::exists(yearFile(w, to))) return idle(QStringLiteral("%1 is made already").arg(to));
    const QString failed = makeYearFromAnother(w.server, w.folder, from, to);
    if (!failed.isEmpty()) throw StepFailed(failed);
    // Recorded only after the copy succeeded; onlyMadeYears accepts a file other than 2024's only
    // if its year is in this set.
    w.made.insert(to);
    return QStringLiteral("the office makes %1 from %2").arg(to, from);
}

// "Genel Tanımlar" (Ctrl+G) with the year typed.
Outcome switchTo(YearWorld& w, const QString& year)
{
    // The year before the switch is kept because a switch to a missing year must leave the desk
    // there. The year typed is handed over through editorYear, which the settings dialog set up in
    // makeWorld returns.
    const QString before = w.globals.registry.YIL;
    w.editorYear = year;
    // Cleared so that the last message read below belongs to this switch.
    w.messages->clear();
    // Whatever the program asks, the cashier answers "Evet".
    if (w.messages->pendingAnswers() == 0) w.messages->answer(true);
    if (!w.controller->workYearSwitch(kToday)) throw StepFailed(QStringLiteral("the program ended at the switch"));
    // Looked up after the switch on purpose. If the switch itself created the file, this branch is
    // passed over, but the year is not in the made set and onlyMadeYears reports it.
    if (!QFile::exists(yearFile(w, year))) {
        if (w.globals.registry.YIL != before)
            throw StepFailed(QStringLiteral("the switch to the missing %1 left %2").arg(year, before));
        return refused(QStringLiteral("the switch to %1 says %2").arg(year, w.messages->last()), w.messages->last());
    }
    if (w.globals.registry.YIL != year || !w.controller->ready())
        throw StepFailed(QStringLiteral("the switch to %1 stayed in %2: %3").arg(year, w.globals.registry.YIL, w.messages->texts().join(" | ")));
    return QStringLiteral("Ctrl+G from %1 to %2, AYSE logs in").arg(before, year);
}

Outcome switchForward(YearWorld& w, Draw&)
{
    // The next year may not have been made yet; switchTo then checks that the desk stayed put and
    // returns a refusal, which is a valid outcome here.
    return switchTo(w, QString::number(w.globals.registry.YIL.toInt() + 1));
}

// In the first year, the office makes the next one and the desk switches to it first.
QString intoASecondYear(YearWorld& w, Draw& draw)
{
    // Returns an empty text when the desk is already past 2024, otherwise moves it to 2025 and
    // returns the log of both steps. Afterwards the year before the one in use is at least 2024,
    // so callers can subtract one.
    if (w.globals.registry.YIL.toInt() > 2024) return {};
    // Only the text is used, because the step may be idle when 2025 was made earlier; the switch
    // after it has to work in either case.
    QString log = makeNextYear(w, draw).text() + QStringLiteral("; ");
    const Outcome switched = switchForward(w, draw);
    if (!switched.worked()) throw StepFailed(log + switched.text());
    return log + switched.text() + QStringLiteral("; ");
}

Outcome switchBack(YearWorld& w, Draw& draw)
{
    const QString before = intoASecondYear(w, draw);
    return before + switchTo(w, QString::number(w.globals.registry.YIL.toInt() - 1)).text();
}

// The switch to the next year with a payment of last year's debt after it.
Outcome payLastYearsDebt(YearWorld& w, Draw& draw)
{
    const QString before = intoASecondYear(w, draw);
    // The seeded lines all have YIL 2024, so from 2025 this looks for those still open; from 2026
    // it asks for lines of 2025 instead and is idle if there are none.
    const Outcome paid = payIn(w, draw, {QString::number(w.globals.registry.YIL.toInt() - 1)});
    if (!paid.worked()) return idle(before + paid.text());
    return before + paid.text();
}

// The connection settings of a desk setting up a year that is missing on the server: asked and
// made, whole.
Outcome settingsMakeAYear(YearWorld& w, Draw& draw)
{
    // These years lie well ahead of 2024, apart from the ones makeNextYear reaches first by
    // counting up.
    const QString year = QString::number(2030 + draw.below(2));
    if (QFile::exists(yearFile(w, year))) return idle(QStringLiteral("%1 is there").arg(year));
    // A copy of the desk's settings is changed, so the desk itself keeps working in its own year.
    shell::MainDatabaseSettings place = w.globals.mainDatabase();
    place.YIL = year;
    QList<shell::YearQuestion> asked;
    const shell::YearDatabase made = shell::openYearDatabase(place, [&](shell::YearQuestion q, const QString&) {
        asked << q;
        return true;
    });
    if (!made.connection) throw StepFailed(QStringLiteral("the connection settings could not make %1: %2").arg(year, made.message));
    // Exactly one question, the one about creating the missing database, must have been asked. No
    // question, a different one or a second one fails the step.
    if (!made.created || asked != QList<shell::YearQuestion>{shell::YearQuestion::CreateMissing})
        throw StepFailed(QStringLiteral("%1 was opened without being asked for").arg(year));
    // Reading a table shows that the new database has its schema and can be queried, not merely
    // that a file appeared.
    const int users = made.connection->scalar("SELECT COUNT(*) FROM USERS").toInt();
    made.connection->close();
    w.made.insert(year);
    return QStringLiteral("the connection settings make %1 (%2 user)").arg(year).arg(users);
}

// --- invariants ---

QStringList yearInUse(YearWorld& w)
{
    QStringList out;
    const QString year = w.globals.registry.YIL;
    // Three records of the year have to agree: the one in memory, the one in the settings file and
    // the database the open connection points to. In 2025 that path must end in /ZUV2025.GDB.
    if (w.store->value("YIL").toString() != year)
        out << QStringLiteral("the desk works in %1, its settings file says %2").arg(year, w.store->value("YIL").toString());
    if (!w.dm.hasMainConnection() || !w.dm.main().params().database.endsWith("/ZUV" + year + ".GDB"))
        out << QStringLiteral("the desk works in %1 on another database").arg(year);
    return out;
}

QStringList onlyMadeYears(YearWorld& w)
{
    QStringList out;
    for (const QString& file : QDir(w.folder).entryList({"ZUV*.GDB"}, QDir::Files)) {
        // Takes the year out of the file name, so ZUV2025.GDB gives 2025. The year 2024 is exempt
        // because makeWorld places it without recording it as made.
        const QString year = file.mid(3, 4);
        if (year != QLatin1String("2024") && !w.made.contains(year))
            out << QStringLiteral("%1 is there though the office made no such year").arg(file);
    }
    return out;
}

QStringList usersAsTheyWere(YearWorld& w)
{
    QStringList out;
    db::Connection& c = w.dm.main();
    if (w.globals.LoggedInUserNo != w.ayse) out << QStringLiteral("user %1 works, not AYSE").arg(w.globals.LoggedInUserNo);
    // The rights are read from the year in use and compared with those makeWorld kept from 2024,
    // so a copy that lost or altered them shows up.
    if (shell::rightsOf(c, w.ayse) != w.ayseRights) out << QStringLiteral("AYSE's rights differ from the first year's");
    for (const auto& [name, password] : {std::pair{"ZEMO", "Zemo.2024"}, std::pair{"AYSE", "gizli"}})
        if (shell::decideLogin(shell::findLoginUser(c, name), password, shell::kDefaultScrambleShift) !=
            shell::LoginDecision::Accepted)
            out << QStringLiteral("%1 cannot log in with his password").arg(name);
    return out;
}

QStringList receiptsHold(YearWorld& w)
{
    QStringList out;
    db::Connection& c = w.dm.main();
    const collections::ReceiptGaps gaps = collections::receiptNumberGaps(c, 4500);
    for (qint64 n : gaps.unexplained) out << QStringLiteral("receipt number %1 is on no voucher and recorded nowhere").arg(n);
    for (qint64 n : gaps.recordedButUsed) out << QStringLiteral("receipt number %1 is recorded unused and on a voucher").arg(n);
    // Vouchers without a receipt number are left out, otherwise several of them with 0 would count
    // as duplicates.
    auto q = c.prepare("SELECT MAKNO FROM TAHSIL WHERE MAKNO>0 GROUP BY MAKNO HAVING COUNT(*)>1");
    q.exec();
    while (q.next()) out << QStringLiteral("receipt number %1 is on two vouchers").arg(q.value(0).toLongLong());
    return out;
}

// Builds a world with its own folder, first year and started desk. A throw part way still runs the
// destructor, which removes whatever was placed in the folder by then.
std::unique_ptr<YearWorld> makeWorld()
{
    auto w = std::make_unique<YearWorld>();
    w->server = testing_support::testServer();
    if (!w->server.available()) throw StepFailed(QStringLiteral("no test server (run through ./dev test)"));
    static int worlds = 0;
    // Process id and counter keep worlds of parallel runs and of one run apart; the removal after
    // it clears leftovers of an earlier process that had the same id.
    w->folder = w->server.folder + QStringLiteral("/yearchains%1_%2").arg(QCoreApplication::applicationPid()).arg(++worlds);
    QDir(w->folder).removeRecursively();
    QDir().mkpath(w->folder);
    if (!QFile::copy(testing_support::freshDatabaseFile(), yearFile(*w, "2024")))
        throw StepFailed(QStringLiteral("the first year could not be placed"));
    {
        // The seeding uses a connection of its own, closed before the controller opens the same
        // database for the desk.
        db::Connection c(w->server.params(QDir(w->server.folder).relativeFilePath(yearFile(*w, "2024"))));
        c.open();
        w->ayse = setUpOfficeYear(c);
        w->ayseRights = shell::rightsOf(c, w->ayse);
        c.close();
    }
    w->messages = std::make_unique<shell::ScriptedMessages>();
    w->store = std::make_unique<QSettings>(w->dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    // The settings are complete before the controller is built on this store, as they tell it
    // which server, folder and year to open. YIL must name the year file placed above.
    w->store->setValue("VT", "1");
    w->store->setValue("SRV", w->server.host);
    w->store->setValue("PORT", QString::number(w->server.port));
    w->store->setValue("YOL", w->folder);
    w->store->setValue("YIL", "2024");
    w->store->setValue("FirebirdPassword", w->server.password);
    w->store->sync();
    // The dialogs capture the plain pointer because the world stays at its address when the
    // unique_ptr is returned, whereas a reference to the local w would dangle. They read the world
    // when called, so each switch gets the editorYear set just before it.
    YearWorld* world = w.get();
    shell::StartupDialogs dialogs;
    dialogs.login = [world] { return shell::LoginOutcome{1, world->ayse, QStringLiteral("AYSE")}; };
    dialogs.settingsEditor = [world] { return world->editorYear; };
    w->controller = std::make_unique<shell::StartupController>(w->globals, w->dm, *w->store, w->dir.path() + "/DATA", dialogs);
    w->controller->IBASEAC(kToday);
    if (!w->controller->startupSteps(kToday))
        throw StepFailed(QStringLiteral("the desk did not start: ") + w->messages->texts().join(" | "));
    return w;
}

} // namespace

Plan<YearWorld> yearChainsPlan()
{
    Plan<YearWorld> plan;
    plan.name = QStringLiteral("the working years on the server");
    plan.world = makeWorld;
    // Making a year and switching forward are separate operations, so a chain can also try a year
    // that does not exist yet. Switching back and paying last year's debt bring the desk into a
    // second year themselves and can therefore come first in a chain.
    plan.operations = {
        {QStringLiteral("pay a debt"), pay, 2},
        {QStringLiteral("make the next year from this one"), makeNextYear, 2},
        {QStringLiteral("switch to the next year (Ctrl+G)"), switchForward, 3},
        {QStringLiteral("switch back a year (Ctrl+G)"), switchBack, 1},
        {QStringLiteral("pay last year's debt"), payLastYearsDebt, 2},
        {QStringLiteral("the connection settings make a missing year"), settingsMakeAYear, 1},
    };
    // Each check returns its complaints as texts, and an empty list means the rule holds. They
    // read the year in use afresh, so the same checks serve before and after a switch.
    plan.invariants = {
        {QStringLiteral("the year in use is the stored year and its database"), yearInUse},
        {QStringLiteral("a switch makes no database"), onlyMadeYears},
        {QStringLiteral("the users log in and hold their rights as in the first year"), usersAsTheyWere},
        {QStringLiteral("every receipt number explained, none on two vouchers"), receiptsHold},
    };
    plan.length = 6;
    plan.chains = 2;
    plan.shrinkRuns = 30;
    return plan;
}

} // namespace chain_plans
