#include "plans/property_chains.h"

#include "declarations/declaration_save_fixture.h"
#include "declarations/valuation_fixture.h"

#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "declaration_screens/work_screen_deletions.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/property_list_checks.h"
#include "property/property_list_model.h"
#include "property/property_record.h"
#include "property/property_transfer.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_share.h"
#include "year/year_checks.h"

#include <numeric>

namespace chain_plans {

using namespace testing_support::chains;

namespace {

const QString kSaleByMove = QStringLiteral("sale by move");
const QString kSaleByCopy = QStringLiteral("sale by copy");
const QString kShareSale = QStringLiteral("share sale");
const QString kTransferMove = QStringLiteral("Taşı");
const QString kTransferCopy = QStringLiteral("Kopyala");
const QString kReversal = QStringLiteral("reversal");
const QString kEditorOpen = QStringLiteral("editor open");
const QString kEditorSave = QStringLiteral("editor save");
const QString kDeclarationRun = QStringLiteral("declaration run");
const QString kTransferBack = QStringLiteral("Taşı back");
const QString kDeclarationDelete = QStringLiteral("declaration delete");
const QString kEditorSaveSecondDesk = QStringLiteral("editor save at the second desk");
const QString kDeclarationRunSecondDesk = QStringLiteral("declaration run at the second desk");

using Share = year_sim::ParcelBook::Share;

struct OpenRow {
    qint64 MUKNO = 0;
    QString EMTUR;
    qint64 EMHARNO = 0;
    qint64 HISNIS1 = 0;
    qint64 HISNIS2 = 0;
    double HESM2 = 0;
    QString ADA, PARSEL;
    bool open = false;
};

QList<OpenRow> rowsOf(db::Connection& c, bool openOnly)
{
    QList<OpenRow> rows;
    auto q = c.prepare(QStringLiteral("SELECT MUKNO, EMTUR, EMHARNO, HISNIS1, HISNIS2, HESM2, ADA, PARSEL, KAPALI"
                                      " FROM ZERPA") +
                       (openOnly ? QStringLiteral(" WHERE KAPALI<>'E'") : QString()) + " ORDER BY EMHARNO");
    q.exec();
    while (q.next())
        rows << OpenRow{q.value(0).toLongLong(), q.value(1).toString(),   q.value(2).toLongLong(),
                        q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toDouble(),
                        q.value(6).toString(),   q.value(7).toString(),   q.value(8).toString() != QLatin1String("E")};
    return rows;
}

db::Connection& conn(PropertyWorld& w)
{
    return w.desk();
}

// The date a clerk types for a sale: the deed's, up to a month before the day he enters it, and
// now and then next year's by mistake.
QDate saleDateOf(PropertyWorld& w, Draw& d)
{
    const QDate today = w.deskClock().date();
    QDate date = d.chance(15) ? today.addYears(1) : today.addDays(-d.below(30));
    if (date.year() < 2024) date = QDate(2024, 1, 1);
    return date;
}

qint64 otherTaxpayer(PropertyWorld& w, Draw& d, qint64 than)
{
    QList<qint64> others;
    for (qint64 m : w.taxpayers)
        if (m != than) others << m;
    return d.pick(others);
}

std::optional<OpenRow> pickOpenRow(PropertyWorld& w, Draw& d)
{
    const QList<OpenRow> rows = rowsOf(conn(w), true);
    if (rows.isEmpty()) return std::nullopt;
    return d.pick(rows);
}

std::optional<OpenRow> rowNumbered(PropertyWorld& w, qint64 EMHARNO)
{
    for (const OpenRow& r : rowsOf(conn(w), false))
        if (r.EMHARNO == EMHARNO) return r;
    return std::nullopt;
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// --- the operations, their choices made ---

QString doWholeSale(PropertyWorld& w, const OpenRow& row, qint64 buyer, property::SaleMode mode, const QDate& date)
{
    property::WholeSale sale;
    sale.seller = row.MUKNO;
    sale.buyer = buyer;
    sale.mode = mode;
    sale.dateText = dateText(date);
    sale.voucherNo = QString::number(w.step);
    sale.items = {{*propertyKindFromCode(row.EMTUR), row.EMHARNO}};
    property::SaleSaved saved;
    try {
        saved = property::saveWholeSale(conn(w), sale, w.town->settings, w.deskClock());
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the sale of row %1 stopped with a database error: %2").arg(row.EMHARNO).arg(e.message()));
    }
    if (saved.problem != property::SaleProblem::None)
        return QStringLiteral("sale of row %1 refused: %2").arg(row.EMHARNO).arg(property::saleProblemMessage(saved.problem));
    w.saleStep.insert(saved.SATFISNO, w.step);
    return QStringLiteral("sale %1 by %2: row %3 (%4) of %5 to %6 dated %7")
        .arg(saved.SATFISNO)
        .arg(mode == property::SaleMode::Move ? QStringLiteral("move") : QStringLiteral("copy"))
        .arg(row.EMHARNO)
        .arg(Share::of(row.HISNIS1, row.HISNIS2).text())
        .arg(sale.seller)
        .arg(sale.buyer)
        .arg(sale.dateText);
}

QString doShareSale(PropertyWorld& w, const OpenRow& row, qint64 buyer, int shares, int rest, const QDate& date)
{
    property::ShareSale sale;
    sale.seller = row.MUKNO;
    sale.EMHARNO = row.EMHARNO;
    sale.kind = *propertyKindFromCode(row.EMTUR);
    sale.dateText = dateText(date);
    sale.voucherNo = QString::number(w.step);
    sale.restText = QString::number(rest);
    sale.buyers = {{buyer, 100 + buyer, shares}};
    property::SaleSaved saved;
    try {
        saved = property::saveShareSale(conn(w), sale, w.town->settings, w.deskClock());
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the share sale of row %1 stopped with a database error: %2").arg(row.EMHARNO).arg(e.message()));
    }
    if (saved.problem != property::SaleProblem::None)
        return QStringLiteral("share sale of row %1 refused: %2").arg(row.EMHARNO).arg(property::saleProblemMessage(saved.problem));
    w.saleStep.insert(saved.SATFISNO, w.step);
    return QStringLiteral("share sale %1: row %2 of %3, %4 shares to %5, %6 kept, dated %7")
        .arg(saved.SATFISNO)
        .arg(row.EMHARNO)
        .arg(sale.seller)
        .arg(shares)
        .arg(buyer)
        .arg(rest)
        .arg(sale.dateText);
}

QString doTransfer(PropertyWorld& w, const OpenRow& row, qint64 to, property::TransferMode mode)
{
    property::TransferRequest r;
    r.mode = mode;
    r.fromMUKNO = row.MUKNO;
    r.toMUKNO = to;
    r.audited = {row.EMTUR, row.EMHARNO};
    r.auditPropertyNo = row.EMHARNO;
    try {
        property::transferProperties(conn(w), w.town->settings, r, {{row.EMTUR, row.EMHARNO}}, w.deskClock());
    } catch (const db::DbError& e) {
        return QStringLiteral("transfer of row %1 refused: %2").arg(row.EMHARNO).arg(e.message());
    }
    if (mode == property::TransferMode::Copy) w.takeNewRows(true);
    return QStringLiteral("%1: row %2 of %3 to %4")
        .arg(mode == property::TransferMode::Move ? kTransferMove : kTransferCopy)
        .arg(row.EMHARNO)
        .arg(r.fromMUKNO)
        .arg(r.toMUKNO);
}

QString doReverse(PropertyWorld& w, qint64 number)
{
    const property::SalesLine line = year_sim::saleLineOf(conn(w), number);
    property::ReversalOutcome out;
    try {
        out = property::undoSale(conn(w), line, w.town->settings, w.deskClock());
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the reversal of sale %1 stopped with a database error: %2").arg(number).arg(e.message()));
    }
    w.lastMessage = out.message;
    // On one desk nothing holds a row the reversal needs: a refusal of the database is a fault.
    if (out.problem == property::ReversalProblem::DatabaseRefused)
        throw StepFailed(QStringLiteral("the reversal of sale %1 was refused by the database: %2").arg(number).arg(out.message));
    if (out.problem != property::ReversalProblem::None)
        return QStringLiteral("reversal of sale %1 refused: %2").arg(number).arg(QString(out.message).replace('\n', ' '));
    w.reversed = number;
    return QStringLiteral("sale %1 reversed").arg(number);
}

QString doEditorOpen(PropertyWorld& w, const OpenRow& row)
{
    w.editor = property::loadProperty(conn(w), row.MUKNO, *propertyKindFromCode(row.EMTUR), row.EMHARNO);
    return QStringLiteral("editor opened on row %1 of %2").arg(row.EMHARNO).arg(row.MUKNO);
}

QString doEditorSave(PropertyWorld& w)
{
    if (!w.editor) return QStringLiteral("no editor open");
    property::PropertyRow typed = *w.editor;
    const property::PropertyRow asRead = *w.editor;
    w.editor.reset();
    typed.set(QStringLiteral("ACIK"), QStringLiteral("DÜZELTME %1").arg(w.step));
    w.editorSaved = typed.integer(QStringLiteral("EMHARNO"));
    property::PropertySaved saved;
    try {
        saved = property::saveProperty(conn(w), typed, false, w.town->settings, w.deskClock(), asRead);
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the editor's save of row %1 stopped with a database error: %2")
                             .arg(w.editorSaved)
                             .arg(e.message()));
    }
    w.lastMessage = property::propertyProblemMessage(saved.problem, *typed.kind());
    if (saved.problem != property::PropertyProblem::None)
        return QStringLiteral("editor's save of row %1 refused: %2").arg(w.editorSaved).arg(w.lastMessage);
    return QStringLiteral("editor saved row %1").arg(w.editorSaved);
}

QString doDeclare(PropertyWorld& w, qint64 MUKNO, int year = 2024)
{
    const QDateTime at = w.deskClock();
    declarations::DeclarationRun run(conn(w), w.town->settings, MUKNO, [at] { return at; });
    run.start();
    run.setUpYear(year);
    run.valuationPass();
    // The late-declaration penalty the run charges, as its grid shows it.
    const Money penalty = run.grid().LatePenaltyTotal + run.grid().MinimumPenaltyTotal;
    const declarations::RunSaveResult r =
        declarations::saveDeclarationRun(conn(w), w.town->settings, declarations::saveInputOf(run, at.date()), at);
    run.close();
    if (r.outcome == declarations::RunSaveOutcome::Failed)
        throw StepFailed(QStringLiteral("the declaration run of %1 failed: %2").arg(MUKNO).arg(r.error));
    for (qint64 b : r.BHARNOs) w.declaredAt.insert(b, w.step);
    w.parcels.ranFor(conn(w), MUKNO, year);
    QStringList rows;
    for (qint64 b : r.BHARNOs) {
        auto q = conn(w).prepare("SELECT EMHARNO, HISNIS1, HISNIS2, THKTUT FROM BEYAN WHERE BHARNO=:B");
        q.bind("B", b).exec();
        if (q.next())
            rows << QStringLiteral("%1 at %2 tax %3")
                        .arg(q.value(0).toString(), Share::of(q.value(1).toLongLong(), q.value(2).toLongLong()).text(),
                             q.value(3).toString());
    }
    QString said = QStringLiteral("declaration run of %1").arg(MUKNO);
    if (year != 2024) said += QStringLiteral(" for %1").arg(year);
    said += ": " + (rows.isEmpty() ? QStringLiteral("nothing") : rows.join(", "));
    if (penalty > Money()) said += QStringLiteral(", late-declaration penalty %1").arg(penalty.toDisplay());
    return said;
}

// One step at the next day's desk, followed by the world's record of what it changed.
QString asStep(PropertyWorld& w, const QString& op, const std::function<QString()>& run)
{
    ++w.step;
    w.clock = w.laterThatDay ? w.clock.addSecs(3600) : w.clock.addDays(1);
    w.laterThatDay = false;
    w.reversed = 0;
    w.editorSaved = 0;
    w.lastMessage.clear();
    w.atSecondDesk = w.nextAtSecondDesk;
    w.nextAtSecondDesk = false;
    // What comes after the step is read at the first desk, whatever the step did.
    struct BackToTheFirstDesk {
        PropertyWorld& w;
        ~BackToTheFirstDesk() { w.atSecondDesk = false; }
    } back{w};
    const QString said = run();
    w.takeNewRows(false);
    w.recordShapes(op);
    return said;
}

// --- the operations with their choices drawn ---

QString wholeSale(PropertyWorld& w, Draw& d, property::SaleMode mode)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return QStringLiteral("no open row");
    const qint64 buyer = otherTaxpayer(w, d, row->MUKNO);
    return doWholeSale(w, *row, buyer, mode, saleDateOf(w, d));
}

QString shareSale(PropertyWorld& w, Draw& d)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return QStringLiteral("no open row");
    const qint64 buyer = otherTaxpayer(w, d, row->MUKNO);
    const int rest = d.below(3);
    const int shares = d.between(1, 2);
    return doShareSale(w, *row, buyer, shares, rest, saleDateOf(w, d));
}

QString transfer(PropertyWorld& w, Draw& d, property::TransferMode mode)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return QStringLiteral("no open row");
    return doTransfer(w, *row, otherTaxpayer(w, d, row->MUKNO), mode);
}

QString reversal(PropertyWorld& w, Draw& d)
{
    const QList<qint64> sales = scripted::sales(w);
    if (sales.isEmpty()) return QStringLiteral("no sale to reverse");
    return doReverse(w, d.pick(sales));
}

// "Taşı" of a row back to the taxpayer who held it before its last change of holder (a clerk
// undoing his own correction), so that a row goes there and back.
QString transferBack(PropertyWorld& w, Draw& d)
{
    QList<OpenRow> rows;
    for (const OpenRow& r : rowsOf(conn(w), true))
        if (w.formerHolder.value(r.EMHARNO, r.MUKNO) != r.MUKNO) rows << r;
    if (rows.isEmpty()) return QStringLiteral("no row changed hands");
    const OpenRow row = d.pick(rows);
    return doTransfer(w, row, w.formerHolder.value(row.EMHARNO), property::TransferMode::Move);
}

// "Beyan Sil" of a year group of a taxpayer's declarations (its accrual voucher with it, when
// nothing of it was collected), as the declaration work screen does.
QString declarationDelete(PropertyWorld& w, Draw& d)
{
    struct Group {
        qint64 MUKNO = 0;
        int YIL = 0;
        qint64 THKFISNO = 0;
        qint64 EMHARNO = 0;
    };
    QList<Group> groups;
    auto q = conn(w).prepare("SELECT MUKNO, YIL, COALESCE(THKFISNO,0), MIN(EMHARNO) FROM BEYAN"
                             " GROUP BY MUKNO, YIL, COALESCE(THKFISNO,0) ORDER BY 1, 2, 3");
    q.exec();
    while (q.next())
        groups << Group{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toLongLong()};
    if (groups.isEmpty()) return QStringLiteral("no declaration");
    const Group g = d.pick(groups);
    declaration_screens::YearGroupToDelete group;
    group.MUKNO = g.MUKNO;
    group.TEKSICNO = conn(w).scalar("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:M", {{"M", g.MUKNO}}).toLongLong();
    group.YIL = g.YIL;
    group.THKFISNO = g.THKFISNO;
    group.EMHARNO = g.EMHARNO;
    declaration_screens::DeletionOutcome out;
    try {
        out = declaration_screens::deleteYearGroup(conn(w), w.town->settings, w.deskClock(), group, {});
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the delete of %1's %2 declarations stopped: %3").arg(g.MUKNO).arg(g.YIL).arg(e.message()));
    }
    if (!out.deleted)
        return QStringLiteral("delete of %1's %2 declarations refused: %3").arg(g.MUKNO).arg(g.YIL).arg(out.refusal);
    // A run before the delete no longer says what the holder's rows should be declared as.
    w.parcels.forgetRuns(g.YIL);
    return QStringLiteral("%1's %2 declarations (voucher %3) deleted").arg(g.MUKNO).arg(g.YIL).arg(g.THKFISNO);
}

QString editorOpen(PropertyWorld& w, Draw& d)
{
    const QList<OpenRow> rows = rowsOf(conn(w), false);
    if (rows.isEmpty()) return QStringLiteral("no row");
    return doEditorOpen(w, d.pick(rows));
}

QString declarationRun(PropertyWorld& w, Draw& d)
{
    return doDeclare(w, d.pick(w.taxpayers));
}

// The step taken at the second desk, whose clock is a few hours off the first's either way.
QString atTheSecondDesk(PropertyWorld& w, Draw& d, const std::function<QString()>& run)
{
    scripted::atTheSecondDesk(w, d.between(-6, 6));
    w.nextAtSecondDesk = false;
    w.atSecondDesk = true;
    return QStringLiteral("at the second desk, %1 hours off: ").arg(w.secondDeskHoursOff) + run();
}

// --- invariants ---

QStringList eachParcelHeldOnce(PropertyWorld& w)
{
    return w.parcels.heldOnce(conn(w));
}

QStringList noParcelTaxedTwice(PropertyWorld& w)
{
    return w.parcels.taxedOnce(conn(w));
}

// A reversal that changed a row somebody declared since the sale was recorded: the declaration
// stays of a row that is no longer what was declared (a share given back whole, a row taken away).
QStringList noReversalPastADeclaration(PropertyWorld& w)
{
    if (w.reversed == 0) return {};
    const int saleStep = w.saleStep.value(w.reversed, 0);
    QStringList out;
    for (qint64 E : w.changedLastStep) {
        auto q = conn(w).prepare("SELECT BHARNO, MUKNO, YIL, HISNIS1, HISNIS2 FROM BEYAN WHERE EMHARNO=:E");
        q.bind("E", E).exec();
        while (q.next()) {
            const int at = w.declaredAt.value(q.value(0).toLongLong(), 0);
            if (at > saleStep)
                out << QStringLiteral("the reversal of sale %1 (recorded at step %2) changed row %3, which %4 declared "
                                      "for %5 at %6 at step %7, since the sale")
                           .arg(w.reversed)
                           .arg(saleStep)
                           .arg(E)
                           .arg(q.value(1).toString(), q.value(2).toString(),
                                Share::of(q.value(3).toLongLong(), q.value(4).toLongLong()).text())
                           .arg(at);
        }
    }
    return out;
}

QStringList editorWritesOnlyWhatWasTyped(PropertyWorld& w)
{
    if (w.editorSaved == 0 || !w.changedLastStep.contains(w.editorSaved)) return {};
    const PropertyWorld::Shape& now = w.shapes.value(w.editorSaved);
    return {QStringLiteral("the editor's save of row %1 changed its owner, closing or shares (now %2, %3, %4/%5): "
                           "a row read before the others' work was written back")
                .arg(w.editorSaved)
                .arg(now.MUKNO)
                .arg(now.open ? QStringLiteral("open") : QStringLiteral("closed"))
                .arg(now.HISNIS1)
                .arg(now.HISNIS2)};
}

// The list of properties without a declaration counts the year as the holder's run does: a row
// is listed for the year exactly when its holder's run would declare it.
QStringList undeclaredListAsTheRunCounts(PropertyWorld& w)
{
    QSet<qint64> listed;
    property::forEachListRow(conn(w), property::undeclaredListStatement(2024),
                             [&listed](const property::ListRow& r) { listed.insert(r.integer("EMHARNO")); });
    QStringList out;
    QHash<qint64, QSet<qint64>> declaredOf;
    for (const OpenRow& r : rowsOf(conn(w), true)) {
        if (!declaredOf.contains(r.MUKNO)) {
            QSet<qint64>& declared = declaredOf[r.MUKNO];
            for (const auto& [E, year] : declarations::yearsDeclaredOfHeldRows(conn(w), r.MUKNO, 2024, 2024)) declared.insert(E);
        }
        const bool runLists = !declaredOf.value(r.MUKNO).contains(r.EMHARNO);
        if (runLists != listed.contains(r.EMHARNO))
            out << QStringLiteral("row %1 of %2 is %3 on the list of properties without a 2024 declaration, while %2's run %4 it")
                       .arg(r.EMHARNO)
                       .arg(r.MUKNO)
                       .arg(listed.contains(r.EMHARNO) ? QStringLiteral("listed") : QStringLiteral("not listed"),
                            runLists ? QStringLiteral("would declare") : QStringLiteral("counts as declared and skips"));
    }
    return out;
}

QStringList standingChecks(PropertyWorld& w)
{
    return year_sim::standingFindings(conn(w), w.receiptBase, w.clock.date());
}

} // namespace

PropertyWorld::PropertyWorld()
{
    town = std::make_unique<save_fixture::Town>([](db::Connection& c) {
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (102, 'T', 'ÇINAR LTD')");
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (103, 'G', 'MEHMET', 'DEMİR')");
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (104, 'G', 'AYŞE', 'KAYA')");
        for (int m : {2, 3, 4})
            c.exec(QStringLiteral("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (%1, %2)").arg(m).arg(100 + m));
        // Plots of 100 m² and a field of 250 m², each a parcel of its own.
        const QList<std::tuple<qint64, qint64, QString, double>> rows = {
            {7, 1, "2", 100}, {8, 2, "2", 100}, {9, 3, "2", 100}, {10, 1, "3", 250}};
        for (const auto& [E, M, kind, area] : rows) {
            valuation_fixture::Columns columns = {{"MUKNO", M},
                                                  {"HISNIS1", 1},
                                                  {"HISNIS2", 1},
                                                  {"YUZOLC", area},
                                                  {"HESM2", area},
                                                  {"ADA", QStringLiteral("A%1").arg(E)},
                                                  {"PARSEL", QStringLiteral("P%1").arg(E)},
                                                  {"YZDUR", "0"}};
            if (kind == "3") columns.insert("ACKOD", 3);
            valuation_fixture::addProperty(c, kind, E, columns);
        }
        c.exec(c.dialect().setGeneratorStatement("EMHARNO", 1000));
    });
    town->settings.ETANIM.IZL = "E";
    receiptBase = town->c->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
    clock = QDateTime(QDate(2024, 2, 1), QTime(10, 0));
    taxpayers = {1, 2, 3, 4};
    qint64 last = 0;
    for (const OpenRow& r : rowsOf(*town->c, false)) {
        parcels.know(*town->c, r.EMHARNO);
        last = std::max(last, r.EMHARNO);
    }
    parcels.setLastNumber(last);
    recordShapes(QString());
}

PropertyWorld::~PropertyWorld() = default;

db::Connection& PropertyWorld::desk()
{
    return atSecondDesk && secondDesk ? *secondDesk : *town->c;
}

QDateTime PropertyWorld::deskClock() const
{
    return atSecondDesk ? clock.addSecs(3600 * secondDeskHoursOff) : clock;
}

void PropertyWorld::takeNewRows(bool ownParcels)
{
    parcels.takeNewRows(*town->c, ownParcels);
}

void PropertyWorld::recordShapes(const QString& op)
{
    QMap<qint64, Shape> now;
    for (const OpenRow& r : rowsOf(*town->c, false)) now.insert(r.EMHARNO, Shape{r.MUKNO, r.open, r.HISNIS1, r.HISNIS2});
    changedLastStep.clear();
    QSet<qint64> keys;
    for (auto it = now.cbegin(); it != now.cend(); ++it) keys.insert(it.key());
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) keys.insert(it.key());
    for (qint64 E : keys) {
        if (shapes.contains(E) && now.contains(E) && now.value(E).MUKNO != shapes.value(E).MUKNO)
            formerHolder.insert(E, shapes.value(E).MUKNO);
        if (!(now.value(E) == shapes.value(E))) {
            changedLastStep.insert(E);
            changes[E] << Change{step, op};
        }
    }
    shapes = now;
}

namespace {

// An operation of a plan: one step of the world, its choices drawn.
Operation<PropertyWorld> stepOf(const QString& name, std::function<QString(PropertyWorld&, Draw&)> run, int weight)
{
    return Operation<PropertyWorld>{
        name, [name, run](PropertyWorld& w, Draw& d) { return asStep(w, name, [&] { return run(w, d); }); }, weight};
}

} // namespace

testing_support::chains::Plan<PropertyWorld> propertyChainsPlan()
{
    Plan<PropertyWorld> plan;
    plan.name = QStringLiteral("property ownership");
    plan.world = [] { return std::make_unique<PropertyWorld>(); };
    plan.operations = {
        stepOf(kSaleByMove, [](PropertyWorld& w, Draw& d) { return wholeSale(w, d, property::SaleMode::Move); }, 2),
        stepOf(kSaleByCopy, [](PropertyWorld& w, Draw& d) { return wholeSale(w, d, property::SaleMode::Copy); }, 2),
        stepOf(kShareSale, shareSale, 3),
        stepOf(kTransferMove, [](PropertyWorld& w, Draw& d) { return transfer(w, d, property::TransferMode::Move); }, 1),
        stepOf(kTransferCopy, [](PropertyWorld& w, Draw& d) { return transfer(w, d, property::TransferMode::Copy); }, 1),
        stepOf(kReversal, reversal, 4),
        stepOf(kEditorOpen, editorOpen, 1),
        stepOf(kEditorSave, [](PropertyWorld& w, Draw&) { return doEditorSave(w); }, 1),
        stepOf(kDeclarationRun, declarationRun, 2),
        stepOf(kTransferBack, transferBack, 1),
        stepOf(kDeclarationDelete, declarationDelete, 1),
        // The editor read at the first desk and saved at the second; a run at the second desk,
        // whose moments must still be ordered with the first desk's sales.
        stepOf(kEditorSaveSecondDesk,
               [](PropertyWorld& w, Draw& d) { return atTheSecondDesk(w, d, [&w] { return doEditorSave(w); }); }, 1),
        stepOf(kDeclarationRunSecondDesk,
               [](PropertyWorld& w, Draw& d) { return atTheSecondDesk(w, d, [&] { return declarationRun(w, d); }); }, 1),
    };
    plan.invariants = {
        {QStringLiteral("each parcel is held exactly once"), eachParcelHeldOnce},
        {QStringLiteral("no parcel taxed twice in a year"), noParcelTaxedTwice},
        {QStringLiteral("no reversal undoes a row declared since the sale"), noReversalPastADeclaration},
        {QStringLiteral("an editor's save writes only what was typed"), editorWritesOnlyWhatWasTyped},
        {QStringLiteral("the undeclared list counts the year as the run does"), undeclaredListAsTheRunCounts},
        {QStringLiteral("standing checks"), standingChecks},
    };
    plan.length = 10;
    plan.chains = 8;
    return plan;
}

namespace {

// The newest open row: the last sale's buyer's row, which an onward sale sells again.
std::optional<OpenRow> newestOpenRow(PropertyWorld& w)
{
    const QList<OpenRow> rows = rowsOf(conn(w), true);
    if (rows.isEmpty()) return std::nullopt;
    return rows.last();
}

// A deed date of last year, the sale entered late: its buyer is taxed for this year.
QDate lastYearsDeedDate(Draw& d)
{
    return QDate(2023, 12, 1).addDays(d.below(31));
}

} // namespace

testing_support::chains::Plan<PropertyWorld> propertyOnwardSalesPlan()
{
    Plan<PropertyWorld> plan = propertyChainsPlan();
    plan.name = QStringLiteral("property onward sales");
    plan.world = [] {
        auto w = std::make_unique<PropertyWorld>();
        // The first holder has declared the year: each buyer's row down the chain counts it.
        scripted::declare(*w, 1);
        return w;
    };
    plan.operations = {
        stepOf(kSaleByCopy,
               [](PropertyWorld& w, Draw& d) {
                   const std::optional<OpenRow> row = newestOpenRow(w);
                   if (!row) return QStringLiteral("no open row");
                   return doWholeSale(w, *row, otherTaxpayer(w, d, row->MUKNO), property::SaleMode::Copy, lastYearsDeedDate(d));
               },
               4),
        stepOf(kShareSale,
               [](PropertyWorld& w, Draw& d) {
                   const std::optional<OpenRow> row = newestOpenRow(w);
                   if (!row) return QStringLiteral("no open row");
                   const int rest = d.below(3);
                   const int shares = d.between(1, 2);
                   return doShareSale(w, *row, otherTaxpayer(w, d, row->MUKNO), shares, rest, lastYearsDeedDate(d));
               },
               2),
        stepOf(kDeclarationRun, declarationRun, 1),
        stepOf(kReversal, reversal, 1),
    };
    plan.length = 12;
    plan.chains = 3;
    return plan;
}

namespace scripted {

QString wholeSale(PropertyWorld& w, qint64 EMHARNO, qint64 buyer, bool byCopy, const QDate& deedDate)
{
    return asStep(w, byCopy ? kSaleByCopy : kSaleByMove, [&] {
        const std::optional<OpenRow> row = rowNumbered(w, EMHARNO);
        if (!row) throw StepFailed(QStringLiteral("no row %1").arg(EMHARNO));
        return doWholeSale(w, *row, buyer, byCopy ? property::SaleMode::Copy : property::SaleMode::Move, deedDate);
    });
}

QString shareSale(PropertyWorld& w, qint64 EMHARNO, qint64 buyer, int shares, int rest, const QDate& deedDate)
{
    return asStep(w, kShareSale, [&] {
        const std::optional<OpenRow> row = rowNumbered(w, EMHARNO);
        if (!row) throw StepFailed(QStringLiteral("no row %1").arg(EMHARNO));
        return doShareSale(w, *row, buyer, shares, rest, deedDate);
    });
}

QString transfer(PropertyWorld& w, qint64 EMHARNO, qint64 to, bool byCopy)
{
    return asStep(w, byCopy ? kTransferCopy : kTransferMove, [&] {
        const std::optional<OpenRow> row = rowNumbered(w, EMHARNO);
        if (!row) throw StepFailed(QStringLiteral("no row %1").arg(EMHARNO));
        return doTransfer(w, *row, to, byCopy ? property::TransferMode::Copy : property::TransferMode::Move);
    });
}

QString reverse(PropertyWorld& w, qint64 SATFISNO)
{
    return asStep(w, kReversal, [&] { return doReverse(w, SATFISNO); });
}

QString editorOpen(PropertyWorld& w, qint64 EMHARNO)
{
    return asStep(w, kEditorOpen, [&] {
        const std::optional<OpenRow> row = rowNumbered(w, EMHARNO);
        if (!row) throw StepFailed(QStringLiteral("no row %1").arg(EMHARNO));
        return doEditorOpen(w, *row);
    });
}

QString editorSave(PropertyWorld& w)
{
    return asStep(w, kEditorSave, [&] { return doEditorSave(w); });
}

QString declare(PropertyWorld& w, qint64 MUKNO, int year)
{
    return asStep(w, kDeclarationRun, [&] { return doDeclare(w, MUKNO, year); });
}

QString laterThatDay(PropertyWorld& w)
{
    w.laterThatDay = true;
    return QStringLiteral("the next step an hour later, the same day");
}

QString atTheSecondDesk(PropertyWorld& w, int hoursOff)
{
    if (!w.secondDesk) {
        w.secondDesk = std::make_unique<db::Connection>(w.town->c->params());
        w.secondDesk->open();
    }
    w.secondDeskHoursOff = hoursOff;
    w.nextAtSecondDesk = true;
    return QStringLiteral("the next step at the second desk, whose clock is %1 hours off").arg(hoursOff);
}

QList<qint64> sales(PropertyWorld& w)
{
    QList<qint64> numbers;
    auto q = conn(w).prepare("SELECT DISTINCT SATFISNO FROM SATIS ORDER BY SATFISNO");
    q.exec();
    while (q.next()) numbers << q.value(0).toLongLong();
    return numbers;
}

} // namespace scripted

QStringList brokenInvariants(PropertyWorld& w)
{
    QStringList out;
    for (const Invariant<PropertyWorld>& inv : propertyChainsPlan().invariants)
        for (const QString& f : inv.check(w)) out << inv.name + ": " + f;
    return out;
}

} // namespace chain_plans
