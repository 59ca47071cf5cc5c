/*
 * Runs chains of sales, transfers, reversals, editor saves, deletions and declaration runs on one
 * town's database and checks after a step that the ownership of the parcels still adds up. The
 * drawn operations choose rows, buyers and dates and hand them to the do... functions; the
 * scripted functions hand the same functions fixed choices, so a table case replays the same work.
 * Both go through asStep, which moves the clock, clears the notes of the step before and records
 * which rows changed. The invariants read those notes, so work done outside asStep would escape
 * them or be put down to the wrong step.
 */
#include "plans/property_chains.h"
#include "plans/declared_groups.h"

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
#include "support/table_state.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_share.h"
#include "year/year_checks.h"

#include <QRegularExpression>

#include <numeric>

namespace chain_plans {

using namespace testing_support::chains;

namespace {

// These names do more than label the operations: recordShapes stores them with each changed row,
// and refusalNamesWhatHappened compares them to tell a transfer from other work. A new operation
// that moves a row by a transfer must be added to that comparison, or a correct refusal would be
// reported as false.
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
const QString kEditorClose = QStringLiteral("editor closes a row");
const QString kEditorReopen = QStringLiteral("editor reopens a row");
const QString kEditorReshare = QStringLiteral("editor re-shares a row");
const QString kPropertyDelete = QStringLiteral("Zerpa Sil");
const QString kSeveralRowsSale = QStringLiteral("whole sale of several rows");
const QString kShareSaleToSeveral = QStringLiteral("share sale to several buyers");
const QString kDemolition = QStringLiteral("demolition");
const QString kMarkedTransfer = QStringLiteral("Taşı of the marked rows");

using Share = year_sim::ParcelBook::Share;

// A row as read at one moment, closed rows included: `open` tells them apart. It goes stale with
// the next write, so the operations read it afresh within their step.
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

// The order by EMHARNO matters beyond looks: a drawn index then names the same row when a chain is
// replayed, and newestOpenRow takes the last row as the one made last.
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

// Which desk this is depends on the moment: it follows atSecondDesk, which changes inside a step.
// Ask for it at each use rather than keep the reference across a change of desk.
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
    // Keeps these deeds from falling before 2024, the year that the drawn runs and the undeclared
    // list work with. Deeds of 2023 belong to the onward sales plan, which draws them with
    // lastYearsDeedDate.
    if (date.year() < 2024) date = QDate(2024, 1, 1);
    return date;
}

qint64 otherTaxpayer(PropertyWorld& w, Draw& d, qint64 than)
{
    QList<qint64> others;
    for (qint64 m : w.taxpayers)
        if (m != than) others << m;
    // The list must not be empty for the draw. The world has at least four taxpayers, so at least
    // three are left once one is taken out.
    return d.pick(others);
}

std::optional<OpenRow> pickOpenRow(PropertyWorld& w, Draw& d)
{
    // Reads at the desk of the current step. With nothing open the caller turns the missing row
    // into an idle outcome, which is neither a refusal nor a fault.
    const QList<OpenRow> rows = rowsOf(conn(w), true);
    if (rows.isEmpty()) return std::nullopt;
    return d.pick(rows);
}

std::optional<OpenRow> rowNumbered(PropertyWorld& w, qint64 EMHARNO)
{
    // Closed rows are searched too, since a table case may name one, to reopen it for instance.
    for (const OpenRow& r : rowsOf(conn(w), false))
        if (r.EMHARNO == EMHARNO) return r;
    return std::nullopt;
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// --- the operations, their choices made ---

QString kindsText(const QList<OpenRow>& rows)
{
    QStringList parts;
    for (const OpenRow& r : rows) parts << QStringLiteral("%1 (%2)").arg(r.EMHARNO).arg(Share::of(r.HISNIS1, r.HISNIS2).text());
    return parts.join(QStringLiteral(", "));
}

// A whole sale of the seller's rows (in number order, as the marked list gives them): by move, by
// copy, or with `kind` Demolished a demolition ("Yıkık", no buyer).
Outcome doWholeSaleOf(PropertyWorld& w, QList<OpenRow> rows, qint64 buyer, property::SaleMode mode, const QDate& date,
                      property::SaleKind kind = property::SaleKind::Sale)
{
    // The list is a copy, so the caller's order is left alone. It needs sorting because markedWith
    // puts the drawn row first: 10 drawn with 7 marked arrives as 10, 7 and is sold as 7, 10. The
    // list must hold at least one row, and its rows must share one holder, since the seller is
    // read from the first.
    std::sort(rows.begin(), rows.end(), [](const OpenRow& a, const OpenRow& b) { return a.EMHARNO < b.EMHARNO; });
    const bool demolition = kind == property::SaleKind::Demolished;
    property::WholeSale sale;
    sale.seller = rows.first().MUKNO;
    // A demolition has no buyer, so whatever buyer the caller drew is dropped here.
    sale.buyer = demolition ? 0 : buyer;
    sale.kind = kind;
    sale.mode = mode;
    sale.dateText = dateText(date);
    // The step number serves as the voucher number, which ties a sale in the database to the step
    // of the chain that recorded it.
    sale.voucherNo = QString::number(w.step);
    for (const OpenRow& r : rows) sale.items << property::SaleItem{*propertyKindFromCode(r.EMTUR), r.EMHARNO};
    property::SaleSaved saved;
    try {
        saved = property::saveWholeSale(conn(w), sale, w.town->settings, w.deskClock());
    } catch (const db::DbError& e) {
        // A database error is a fault of the step, not an answer to the clerk. Only a problem the
        // sale itself reports, below, counts as a refusal and may occur in a sound chain.
        throw StepFailed(QStringLiteral("the sale of rows %1 stopped with a database error: %2").arg(kindsText(rows), e.message()));
    }
    if (saved.problem != property::SaleProblem::None)
        return refused(QStringLiteral("sale of rows %1 refused: %2").arg(kindsText(rows), property::saleProblemMessage(saved.problem)),
                       property::saleProblemMessage(saved.problem));
    // The step is kept for the checks that ask what came after the sale. saleThisStep tells asStep
    // to file the rows before and after this step under the sale's number, which the reversal
    // check needs later.
    w.saleStep.insert(saved.SATFISNO, w.step);
    w.saleThisStep = saved.SATFISNO;
    if (demolition) {
        // Kept per sale and not in handParcels, because a demolition can be undone: doReverse
        // removes this entry and the parcels come under the checks again.
        QSet<int>& parcels = w.demolishedParcels[saved.SATFISNO];
        for (const OpenRow& r : rows) parcels.insert(w.parcels.parcelOf(r.EMHARNO));
        return QStringLiteral("demolition %1: rows %2 of %3 dated %4").arg(saved.SATFISNO).arg(kindsText(rows)).arg(sale.seller).arg(sale.dateText);
    }
    return QStringLiteral("sale %1 by %2: row %3 of %4 to %5 dated %6")
        .arg(saved.SATFISNO)
        .arg(mode == property::SaleMode::Move ? QStringLiteral("move") : QStringLiteral("copy"))
        .arg(kindsText(rows))
        .arg(sale.seller)
        .arg(sale.buyer)
        .arg(sale.dateText);
}

Outcome doWholeSale(PropertyWorld& w, const OpenRow& row, qint64 buyer, property::SaleMode mode, const QDate& date)
{
    // A sale of one row is the same sale with a list of one, so both take the same path to
    // saveWholeSale.
    return doWholeSaleOf(w, {row}, buyer, mode, date);
}

// A share sale of the seller's whole row: each buyer his shares, the seller `rest` (0: none).
Outcome doShareSaleTo(PropertyWorld& w, const OpenRow& row, const QList<QPair<qint64, int>>& buyers, int rest,
                      const QDate& date)
{
    property::ShareSale sale;
    sale.seller = row.MUKNO;
    sale.EMHARNO = row.EMHARNO;
    sale.kind = *propertyKindFromCode(row.EMTUR);
    sale.dateText = dateText(date);
    sale.voucherNo = QString::number(w.step);
    // What the seller keeps goes in as text, as it would be typed; 0 stands for a seller who keeps
    // nothing.
    sale.restText = QString::number(rest);
    QStringList shares;
    for (const auto& [buyer, n] : buyers) {
        // The second number is the buyer's registry number. The town registers taxpayer 3 under
        // TEKSICNO 103, so 100 plus the taxpayer's number gives it; a taxpayer added to the town
        // has to follow the same rule.
        sale.buyers << property::ShareBuyer{buyer, 100 + buyer, n};
        shares << QStringLiteral("%1 shares to %2").arg(n).arg(buyer);
    }
    property::SaleSaved saved;
    try {
        saved = property::saveShareSale(conn(w), sale, w.town->settings, w.deskClock());
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the share sale of row %1 stopped with a database error: %2").arg(row.EMHARNO).arg(e.message()));
    }
    if (saved.problem != property::SaleProblem::None)
        return refused(QStringLiteral("share sale of row %1 refused: %2").arg(row.EMHARNO).arg(property::saleProblemMessage(saved.problem)),
                       property::saleProblemMessage(saved.problem));
    // Recorded only for a sale that was saved, as in doWholeSaleOf, so that a refused one leaves
    // no trace for the later checks.
    w.saleStep.insert(saved.SATFISNO, w.step);
    w.saleThisStep = saved.SATFISNO;
    return QStringLiteral("share sale %1: row %2 of %3, %4, %5 kept, dated %6")
        .arg(saved.SATFISNO)
        .arg(row.EMHARNO)
        .arg(sale.seller)
        .arg(shares.join(QStringLiteral(", ")))
        .arg(rest)
        .arg(sale.dateText);
}

Outcome doShareSale(PropertyWorld& w, const OpenRow& row, qint64 buyer, int shares, int rest, const QDate& date)
{
    return doShareSaleTo(w, row, {{buyer, shares}}, rest, date);
}

// "Taşı" or "Kopyala" of one row, or with `marked` of the rows marked in the transfer list ("Tümünü
// Seç" and the marks the clerk sets, then the marked rows' transfer).
Outcome doTransferOf(PropertyWorld& w, const QList<OpenRow>& rows, qint64 to, property::TransferMode mode, bool marked)
{
    // The first row gives the sender, and the request names it alone as the audited one, however
    // many are marked. Hence the rows must not be empty and must belong to one holder.
    const OpenRow& row = rows.first();
    property::TransferRequest r;
    r.mode = mode;
    r.fromMUKNO = row.MUKNO;
    r.toMUKNO = to;
    r.audited = {row.EMTUR, row.EMHARNO};
    r.auditPropertyNo = row.EMHARNO;
    try {
        if (marked) {
            // Marks are stored in the database and may be left from an earlier step. Clearing them
            // for this holder first makes the marked transfer carry just the rows chosen now.
            property::markAll(conn(w), row.MUKNO, false);
            for (const OpenRow& m : rows) property::markOne(conn(w), m.MUKNO, m.EMHARNO, true);
            property::transferMarkedProperties(conn(w), w.town->settings, r, w.deskClock());
        } else {
            property::transferProperties(conn(w), w.town->settings, r, {{row.EMTUR, row.EMHARNO}}, w.deskClock());
        }
    } catch (const db::DbError& e) {
        // Unlike a sale, a transfer stopped by the database counts as refused. The step names
        // ZERPA as the table it touches, so a refused transfer that had moved a part of its rows
        // would still show.
        return refused(QStringLiteral("transfer of rows %1 refused: %2").arg(kindsText(rows), e.message()), e.message());
    }
    // A copy leaves the source row as it was and adds another. The new rows are entered here as
    // parcels of their own, before asStep takes in new rows with false; left to that call, they
    // would be treated like the rows a sale makes.
    if (mode == property::TransferMode::Copy) w.takeNewRows(true);
    return QStringLiteral("%1%2: rows %3 of %4 to %5")
        .arg(mode == property::TransferMode::Move ? kTransferMove : kTransferCopy)
        .arg(marked ? QStringLiteral(" of the marked rows") : QString())
        .arg(kindsText(rows))
        .arg(r.fromMUKNO)
        .arg(r.toMUKNO);
}

Outcome doTransfer(PropertyWorld& w, const OpenRow& row, qint64 to, property::TransferMode mode)
{
    return doTransferOf(w, {row}, to, mode, false);
}

Outcome doReverse(PropertyWorld& w, qint64 number)
{
    // The line is read back from the database by the sale's number, so a table case can reverse a
    // sale knowing nothing but that number.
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
    if (out.problem != property::ReversalProblem::None) {
        // What the clerk reads: the box, and the later changes listed in a window of their own.
        const property::ReversalNote note = property::reversalNote(out);
        // Both are set only for a refusal that speaks to the clerk, and asStep clears them when
        // the next step begins, so refusalNamesWhatHappened looks at this refusal alone.
        w.refusedSale = number;
        w.refusalRows = note.rows;
        // The chain's text has one line a step, so line breaks in the message become spaces. What
        // the clerk reads is passed on separately, with its rows on lines of their own.
        return refused(QStringLiteral("reversal of sale %1 refused: %2").arg(number).arg(QString(out.message).replace('\n', ' ')),
                       (QStringList{note.text} + note.rows).join('\n'));
    }
    // Set only when the reversal went through; the two reversal checks do nothing while it is 0.
    w.reversed = number;
    // The demolished parcels must be whole again after the reversal, so their exemption ends here.
    // Parcels in handParcels keep theirs.
    w.demolishedParcels.remove(number);
    return QStringLiteral("sale %1 reversed").arg(number);
}

Outcome doEditorOpen(PropertyWorld& w, const OpenRow& row)
{
    // The row stays in the world as it was read, across as many steps as the chain puts between
    // opening and saving. Sales or transfers in between make it stale, which is the case the save
    // has to stand up to. Opening another row replaces it.
    w.editor = property::loadProperty(conn(w), row.MUKNO, *propertyKindFromCode(row.EMTUR), row.EMHARNO);
    return QStringLiteral("editor opened on row %1 of %2").arg(row.EMHARNO).arg(row.MUKNO);
}

Outcome doEditorSave(PropertyWorld& w)
{
    if (!w.editor) return idle(QStringLiteral("no editor open"));
    property::PropertyRow typed = *w.editor;
    // Two copies go to the save: the row with the clerk's typing and the row as first read.
    // Comparing them shows which columns were typed, so that columns others have changed meanwhile
    // need not be written back.
    const property::PropertyRow asRead = *w.editor;
    // The editor is closed before the save is tried, so a refused or failed save cannot be
    // repeated from the same stale row; another save needs another opening.
    w.editor.reset();
    typed.set(QStringLiteral("ACIK"), QStringLiteral("DÜZELTME %1").arg(w.step));
    // Noted before the save, so the check on the editor also covers a save that was refused. Only
    // ACIK is typed, hence the row's holder, closing and shares must come out of this step
    // unchanged.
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
        return refused(QStringLiteral("editor's save of row %1 refused: %2").arg(w.editorSaved).arg(w.lastMessage), w.lastMessage);
    return QStringLiteral("editor saved row %1").arg(w.editorSaved);
}

// The property editor opened on a row and saved at once with `change` typed: the clerk's hand on
// the ownership columns (closing, shares). A change that leaves the parcel held otherwise than
// whole (a row closed or reopened) makes the parcel the clerk's word.
Outcome doEditorChange(PropertyWorld& w, const OpenRow& row, const QString& what,
                       const std::function<void(property::PropertyRow&)>& change, bool breaksWhole)
{
    // Reads and saves within one step, without touching w.editor, so a row left open there stays
    // open and stale. Nor does it set editorSaved: the change of closing or shares is wanted here,
    // and editorWritesOnlyWhatWasTyped would report it.
    const std::optional<property::PropertyRow> asRead =
        property::loadProperty(conn(w), row.MUKNO, *propertyKindFromCode(row.EMTUR), row.EMHARNO);
    if (!asRead) throw StepFailed(QStringLiteral("row %1 is not there to edit").arg(row.EMHARNO));
    property::PropertyRow typed = *asRead;
    change(typed);
    property::PropertySaved saved;
    try {
        saved = property::saveProperty(conn(w), typed, false, w.town->settings, w.deskClock(), asRead);
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the editor's save of row %1 stopped with a database error: %2").arg(row.EMHARNO).arg(e.message()));
    }
    const QString said = property::propertyProblemMessage(saved.problem, *typed.kind());
    if (saved.problem != property::PropertyProblem::None)
        return refused(QStringLiteral("editor's %1 of row %2 refused: %3").arg(what).arg(row.EMHARNO).arg(said), said);
    // Reached only after a successful save, so a refused change does not exempt the parcel.
    // Closing and reopening both exempt it: a row closed and then reopened leaves its parcel out
    // of the parcel checks for the rest of the chain.
    if (breaksWhole) w.handParcels.insert(w.parcels.parcelOf(row.EMHARNO));
    return QStringLiteral("editor: row %1 of %2 %3").arg(row.EMHARNO).arg(row.MUKNO).arg(what);
}

Outcome doSetClosing(PropertyWorld& w, const OpenRow& row, bool closed)
{
    const QDate day = w.deskClock().date();
    return doEditorChange(
        w, row, closed ? QStringLiteral("closed") : QStringLiteral("reopened"),
        [closed, day](property::PropertyRow& r) {
            // The flag and the closing date are set together: "E" with the desk's day, or "H" with
            // an empty date. Writing one without the other would leave a reopened row with a
            // closing date, or a closed one without.
            r.set(QStringLiteral("KAPALI"), closed ? QStringLiteral("E") : QStringLiteral("H"));
            r.set(QStringLiteral("KAPTAR"), closed ? QVariant(day) : QVariant());
        },
        true);
}

// The shares typed anew as the same part in other numbers (1/2 as 2/4, 2/4 back as 1/2): the
// parcel stays whole, the row's columns change.
Outcome doReshare(PropertyWorld& w, const OpenRow& row, qint64 n, qint64 d)
{
    // The caller must give an equal part, such as 2/4 for 1/2. The parcel is not exempted here, so
    // numbers that change the part would be reported by the parcel checks.
    return doEditorChange(
        w, row, QStringLiteral("re-shared %1/%2 as %3/%4").arg(row.HISNIS1).arg(row.HISNIS2).arg(n).arg(d),
        [n, d](property::PropertyRow& r) {
            r.set(QStringLiteral("HISNIS1"), n);
            r.set(QStringLiteral("HISNIS2"), d);
        },
        false);
}

Outcome doDeleteRow(PropertyWorld& w, const OpenRow& row)
{
    const bool deleted = property::deleteProperty(conn(w), row.MUKNO, *propertyKindFromCode(row.EMTUR), row.EMHARNO,
                                                  QStringLiteral("Zrpa:%1/%2").arg(row.EMTUR).arg(row.EMHARNO),
                                                  QStringLiteral("BEYAN LST"), w.town->settings, w.deskClock());
    if (!deleted) return idle(QStringLiteral("row %1 was not there to delete").arg(row.EMHARNO));
    // With the row gone its share has no holder, so the parcel can no longer be expected to be
    // held whole.
    w.handParcels.insert(w.parcels.parcelOf(row.EMHARNO));
    return QStringLiteral("\"Zerpa Sil\": row %1 of %2 deleted").arg(row.EMHARNO).arg(row.MUKNO);
}

Outcome doDeclare(PropertyWorld& w, qint64 MUKNO, int year = 2024)
{
    // One moment is taken for the run and for its save. Reading the desk's clock again later would
    // gain nothing, and the fixed value keeps the run's stamps and the save's on the same desk's
    // time.
    const QDateTime at = w.deskClock();
    // The steps of a run depend on each other: it is started, set up for the year and valued
    // before the penalty is read from its grid and the save input is made from it. It is closed
    // before the result is judged, so a failed save leaves no run open.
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
    // The step of each declaration, by its BHARNO, is what noReversalPastADeclaration holds
    // against the step of the sale.
    for (qint64 b : r.BHARNOs) w.declaredAt.insert(b, w.step);
    // Tells the parcel book that this holder's run for the year took place. declarationDelete
    // takes such notes back with forgetRuns, since a deleted declaration no longer shows what the
    // run did.
    w.parcels.ranFor(conn(w), MUKNO, year);
    QStringList rows;
    // The text is read back from BEYAN and not from the run, so the chain's account shows the
    // shares and tax that were stored.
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
    // A taxpayer who holds nothing to declare: the run found no work.
    if (rows.isEmpty()) return idle(said);
    return said;
}

// Every row whole, by number.
PropertyWorld::Rows allRows(db::Connection& c)
{
    // Closed rows are included. Whole rows are kept because a reversal has to restore every
    // column, not just the holder, closing and shares held in Shape.
    PropertyWorld::Rows rows;
    for (const OpenRow& r : rowsOf(c, false))
        if (const std::optional<property::PropertyRow> row = property::loadPropertyByNumber(c, r.EMHARNO)) rows.insert(r.EMHARNO, *row);
    return rows;
}

// One step at the next day's desk, followed by the world's record of what it changed.
Outcome asStep(PropertyWorld& w, const QString& op, const std::function<Outcome()>& run)
{
    ++w.step;
    // The world starts on 1 February 2024 at 10:00, so the first step is on 2 February at 10:00.
    // After laterThatDay it would be 1 February at 11:00. The flag holds for one step and is
    // cleared at once.
    w.clock = w.laterThatDay ? w.clock.addSecs(3600) : w.clock.addDays(1);
    w.laterThatDay = false;
    // The notes below describe one step only. Left standing, a reversal of an earlier step would
    // be checked again against rows that later work has rightly changed.
    w.reversed = 0;
    w.editorSaved = 0;
    w.saleThisStep = 0;
    w.refusedSale = 0;
    w.refusalRows.clear();
    w.lastMessage.clear();
    // The choice of desk is taken over for this step and reset, so a table case has to ask for the
    // second desk anew for each step it wants there.
    w.atSecondDesk = w.nextAtSecondDesk;
    w.nextAtSecondDesk = false;
    // What comes after the step is read at the first desk, whatever the step did.
    struct BackToTheFirstDesk {
        PropertyWorld& w;
        // As a destructor it also runs when the step throws StepFailed, so whatever follows does
        // not go on at the second desk.
        ~BackToTheFirstDesk() { w.atSecondDesk = false; }
    } back{w};
    const Outcome said = run();
    // The records are made in this order once the step is done: new rows enter the parcel book,
    // the shapes are compared with the last ones, then the snapshot of whole rows moves on by one.
    // All of them read through the first desk's connection.
    w.takeNewRows(false);
    w.recordShapes(op);
    w.rowsBeforeStep = w.rowsNow;
    w.rowsNow = allRows(*w.town->c);
    // rowsBeforeStep and rowsNow now stand on either side of this sale. They are copied under its
    // number because the world keeps only the last step's pair, and the reversal may come many
    // steps later.
    if (w.saleThisStep != 0) {
        w.rowsBeforeSale.insert(w.saleThisStep, w.rowsBeforeStep);
        w.rowsAfterSale.insert(w.saleThisStep, w.rowsNow);
    }
    return said;
}

// --- the operations with their choices drawn ---

Outcome wholeSale(PropertyWorld& w, Draw& d, property::SaleMode mode)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return idle(QStringLiteral("no open row"));
    const qint64 buyer = otherTaxpayer(w, d, row->MUKNO);
    return doWholeSale(w, *row, buyer, mode, saleDateOf(w, d));
}

// The seller's open rows the clerk marks with the drawn one: each of the others by a coin.
QList<OpenRow> markedWith(PropertyWorld& w, Draw& d, const OpenRow& row)
{
    // The drawn row comes first, so the list holds at least one row, and only rows of the same
    // holder join it, as a sale or marked transfer of several rows requires.
    QList<OpenRow> rows = {row};
    for (const OpenRow& r : rowsOf(conn(w), true))
        if (r.MUKNO == row.MUKNO && r.EMHARNO != row.EMHARNO && d.chance(60)) rows << r;
    return rows;
}

// A whole sale of several of the seller's rows, or a demolition of them.
Outcome severalRowsSale(PropertyWorld& w, Draw& d, property::SaleKind kind)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return idle(QStringLiteral("no open row"));
    const QList<OpenRow> rows = markedWith(w, d, *row);
    // Buyer and mode are drawn for a demolition as well, so both kinds use up the same draws;
    // doWholeSaleOf then ignores the buyer.
    const qint64 buyer = otherTaxpayer(w, d, row->MUKNO);
    const property::SaleMode mode = d.chance(50) ? property::SaleMode::Move : property::SaleMode::Copy;
    return doWholeSaleOf(w, rows, buyer, mode, saleDateOf(w, d), kind);
}

Outcome shareSale(PropertyWorld& w, Draw& d)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return idle(QStringLiteral("no open row"));
    const qint64 buyer = otherTaxpayer(w, d, row->MUKNO);
    // With 0 the seller keeps nothing and parts with the whole row; with 1 or 2 he stays a holder
    // beside the buyer.
    const int rest = d.below(3);
    const int shares = d.between(1, 2);
    return doShareSale(w, *row, buyer, shares, rest, saleDateOf(w, d));
}

// A share sale to two or three buyers, the seller keeping a part or none.
Outcome shareSaleToSeveral(PropertyWorld& w, Draw& d)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return idle(QStringLiteral("no open row"));
    QList<qint64> others;
    for (qint64 m : w.taxpayers)
        if (m != row->MUKNO) others << m;
    // Never asks for more buyers than there are other taxpayers. In the smallest town three are
    // left beside the seller, so three buyers can still be found.
    const int count = std::min<int>(d.between(2, 3), int(others.size()));
    QList<QPair<qint64, int>> buyers;
    // takeAt removes the drawn buyer from the list, so nobody buys twice in one sale.
    for (int i = 0; i < count; ++i) buyers.append({others.takeAt(d.below(int(others.size()))), d.between(1, 3)});
    return doShareSaleTo(w, *row, buyers, d.below(3), saleDateOf(w, d));
}

Outcome transfer(PropertyWorld& w, Draw& d, property::TransferMode mode)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return idle(QStringLiteral("no open row"));
    return doTransfer(w, *row, otherTaxpayer(w, d, row->MUKNO), mode);
}

// The transfer window's "Taşı" of the rows the clerk marked.
Outcome markedTransfer(PropertyWorld& w, Draw& d)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return idle(QStringLiteral("no open row"));
    // Only "Taşı" is drawn with marks. The operation's name is kMarkedTransfer, which the refusal
    // check knows as a transfer.
    return doTransferOf(w, markedWith(w, d, *row), otherTaxpayer(w, d, row->MUKNO), property::TransferMode::Move, true);
}

Outcome reversal(PropertyWorld& w, Draw& d)
{
    // Draws among all the sales in SATIS, not just the newest. An old sale whose rows were sold
    // on, moved or declared since is the case where the reversal has to refuse.
    const QList<qint64> sales = scripted::sales(w);
    if (sales.isEmpty()) return idle(QStringLiteral("no sale to reverse"));
    return doReverse(w, d.pick(sales));
}

// "Taşı" of a row back to the taxpayer who held it before its last change of holder (a clerk
// undoing his own correction), so that a row goes there and back.
Outcome transferBack(PropertyWorld& w, Draw& d)
{
    QList<OpenRow> rows;
    // A row that has not changed hands falls back to its own holder in value(), so it compares
    // equal and is left out. After row 7 goes from 1 to 2 its former holder is 1; once moved back
    // it is 2, so the row can go there and back again.
    for (const OpenRow& r : rowsOf(conn(w), true))
        if (w.formerHolder.value(r.EMHARNO, r.MUKNO) != r.MUKNO) rows << r;
    if (rows.isEmpty()) return idle(QStringLiteral("no row changed hands"));
    const OpenRow row = d.pick(rows);
    return doTransfer(w, row, w.formerHolder.value(row.EMHARNO), property::TransferMode::Move);
}

// "Beyan Sil" of a year group of a taxpayer's declarations (its accrual voucher with it, when
// nothing of it was collected), as the declaration work screen does.
Outcome declarationDelete(PropertyWorld& w, Draw& d)
{
    const std::optional<declaration_screens::YearGroupToDelete> drawn = drawYearGroup(conn(w), d);
    if (!drawn) return idle(QStringLiteral("no declaration"));
    const declaration_screens::YearGroupToDelete& g = *drawn;
    // There are two ways not to delete: a database error, which fails the step, and deleted left
    // false with a reason, which is a refusal and must leave the three declaration tables as they
    // were.
    declaration_screens::DeletionOutcome out;
    try {
        out = declaration_screens::deleteYearGroup(conn(w), w.town->settings, w.deskClock(), g, {});
    } catch (const db::DbError& e) {
        throw StepFailed(QStringLiteral("the delete of %1's %2 declarations stopped: %3").arg(g.MUKNO).arg(g.YIL).arg(e.message()));
    }
    if (!out.deleted)
        return refused(QStringLiteral("delete of %1's %2 declarations refused: %3").arg(g.MUKNO).arg(g.YIL).arg(out.refusal),
                       out.refusal);
    // A run before the delete no longer says what the holder's rows should be declared as.
    w.parcels.forgetRuns(g.YIL);
    return QStringLiteral("%1's %2 declarations (voucher %3) deleted").arg(g.MUKNO).arg(g.YIL).arg(g.THKFISNO);
}

Outcome editorOpen(PropertyWorld& w, Draw& d)
{
    // Closed rows can be opened as well. An editor already open is replaced without a save, as if
    // the clerk had left it.
    const QList<OpenRow> rows = rowsOf(conn(w), false);
    if (rows.isEmpty()) return idle(QStringLiteral("no row"));
    return doEditorOpen(w, d.pick(rows));
}

// The clerk closes an open row in the editor, or reopens a closed one.
Outcome editorClosing(PropertyWorld& w, Draw& d, bool close)
{
    QList<OpenRow> rows;
    // To close, an open row is needed (true == true); to reopen, a closed one (false == false).
    // The single comparison serves both.
    for (const OpenRow& r : rowsOf(conn(w), false))
        if (r.open == close) rows << r;
    if (rows.isEmpty()) return idle(close ? QStringLiteral("no open row") : QStringLiteral("no closed row"));
    return doSetClosing(w, d.pick(rows), close);
}

Outcome editorReshare(PropertyWorld& w, Draw& d)
{
    const std::optional<OpenRow> row = pickOpenRow(w, d);
    if (!row) return idle(QStringLiteral("no open row"));
    // A share column that is empty or 0 counts as 1, so doubling cannot give 0/0. From 1/1 the
    // draws lead to 2/2, 4/4, 8/8 and at most 16/16, where the denominator is above 8 and the row
    // is halved back to 8/8.
    const qint64 n = std::max<qint64>(row->HISNIS1, 1), den = std::max<qint64>(row->HISNIS2, 1);
    // Halved back where it can be, else doubled (kept small).
    if (n % 2 == 0 && den % 2 == 0 && (den > 8 || d.chance(50))) return doReshare(w, *row, n / 2, den / 2);
    return doReshare(w, *row, n * 2, den * 2);
}

Outcome propertyDelete(PropertyWorld& w, Draw& d)
{
    const QList<OpenRow> rows = rowsOf(conn(w), false);
    if (rows.isEmpty()) return idle(QStringLiteral("no row"));
    return doDeleteRow(w, d.pick(rows));
}

Outcome declarationRun(PropertyWorld& w, Draw& d)
{
    return doDeclare(w, d.pick(w.taxpayers));
}

// The step taken at the second desk, whose clock is a few hours off the first's either way.
Outcome atTheSecondDesk(PropertyWorld& w, Draw& d, const std::function<Outcome()>& run)
{
    // Opens the second desk's connection if need be and sets the hours between the clocks. It also
    // asks for the next step to run there, which is not wanted: this step is already running, so
    // the flag is taken back and the desk switched by hand.
    scripted::atTheSecondDesk(w, d.between(-6, 6));
    w.nextAtSecondDesk = false;
    w.atSecondDesk = true;
    const QString where = QStringLiteral("at the second desk, %1 hours off: ").arg(w.secondDeskHoursOff);
    const Outcome out = run();
    // The outcome is made anew only to put the desk in front of its text. Its kind has to be
    // carried over: returned as plain text, a refusal would count as work done and the check that
    // it changed no table would be lost.
    switch (out.kind()) {
    case Outcome::Kind::Refused: return refused(where + out.text(), out.said());
    case Outcome::Kind::Idle: return idle(where + out.text());
    case Outcome::Kind::Worked: break;
    }
    return where + out.text();
}

// --- invariants ---

// The parcel checks' findings less those of the parcels the clerk's hand or a demolition left
// otherwise than whole (a finding names its parcel as "parcel N " or "(parcel N)").
QStringList withoutExemptParcels(const PropertyWorld& w, const QStringList& findings)
{
    const QSet<int> exempt = w.exemptParcels();
    if (exempt.isEmpty()) return findings;
    QStringList out;
    for (const QString& f : findings) {
        bool about = false;
        // The space and the bracket after the number belong to the match. Without them an exempt
        // parcel 1 would also hide the findings of parcel 12. A change to the wording of the
        // parcel book's findings has to be followed here.
        for (int p : exempt)
            about = about || f.startsWith(QStringLiteral("parcel %1 ").arg(p)) || f.contains(QStringLiteral("(parcel %1)").arg(p));
        if (!about) out << f;
    }
    return out;
}

QStringList eachParcelHeldOnce(PropertyWorld& w)
{
    return withoutExemptParcels(w, w.parcels.heldOnce(conn(w)));
}

QStringList noParcelTaxedTwice(PropertyWorld& w)
{
    return withoutExemptParcels(w, w.parcels.taxedOnce(conn(w)));
}

// The columns in which two rows differ, the lists' mark (YZDUR) aside; "missing" for a row that
// is not there.
QString rowDifference(const std::optional<property::PropertyRow>& want, const std::optional<property::PropertyRow>& now)
{
    // Absent on both sides is no difference. That is the good end for a row the sale made: it was
    // not there before the sale and is not there after the reversal.
    if (!want && !now) return {};
    if (!want) return QStringLiteral("is there, and was not");
    if (!now) return QStringLiteral("is missing");
    QStringList columns;
    for (const property::PropertyColumn& c : property::propertyColumns())
        if (c.name != QLatin1String("YZDUR") && want->value(c.name) != now->value(c.name))
            columns << QStringLiteral("%1 %2 (was %3)").arg(c.name, now->value(c.name).toString(), want->value(c.name).toString());
    return columns.join(QStringLiteral(", "));
}

template <class Map>
std::optional<property::PropertyRow> rowIn(const Map& rows, qint64 EMHARNO)
{
    // value() alone would return an empty row for a missing number, and "is missing" could no
    // longer be told from a row with empty columns.
    if (!rows.contains(EMHARNO)) return std::nullopt;
    return rows.value(EMHARNO);
}

// A reversal gives back exactly the rows as they were before its sale: every row the sale
// touched (made, changed or deleted) as it was before the sale, every other row as it was before
// the reversal. A reversal that cannot do so must refuse, and then changes nothing.
QStringList reversalGivesBackTheRowsBeforeTheSale(PropertyWorld& w)
{
    // Nothing to compare unless this step reversed a sale whose rows asStep has on file.
    if (w.reversed == 0 || !w.rowsBeforeSale.contains(w.reversed)) return {};
    const PropertyWorld::Rows& before = w.rowsBeforeSale.value(w.reversed);
    const PropertyWorld::Rows& after = w.rowsAfterSale.value(w.reversed);
    // The numbers come from four snapshots together: before and after the sale, before and after
    // the reversal. A row the sale made or deleted, or one that appeared only with the reversal,
    // is missing from some of them and would be overlooked if one were taken alone.
    QSet<qint64> numbers;
    for (const PropertyWorld::Rows* rows : {&before, &after, &std::as_const(w.rowsBeforeStep), &std::as_const(w.rowsNow)})
        for (auto it = rows->cbegin(); it != rows->cend(); ++it) numbers.insert(it.key());
    QList<qint64> inOrder(numbers.cbegin(), numbers.cend());
    // A set has no fixed order; sorting makes the same break read the same each time.
    std::sort(inOrder.begin(), inOrder.end());
    QStringList out;
    for (qint64 E : inOrder) {
        // If the sale closed row 7 and made a new row, both are touched: row 7 is wanted open as
        // before, the new one absent. A row changed only by later work is not touched, and is
        // wanted as it stood just before the reversal, so that the later work survives.
        const bool touched = !rowDifference(rowIn(before, E), rowIn(after, E)).isEmpty();
        const std::optional<property::PropertyRow> want = touched ? rowIn(before, E) : rowIn(w.rowsBeforeStep, E);
        const QString diff = rowDifference(want, rowIn(w.rowsNow, E));
        if (!diff.isEmpty())
            out << QStringLiteral("after the reversal of sale %1 row %2 %3 %4")
                       .arg(w.reversed)
                       .arg(E)
                       .arg(touched ? QStringLiteral("(touched by the sale, against the row before it):")
                                    : QStringLiteral("(not the sale's, against the row before the reversal):"),
                            diff);
    }
    return out;
}

// A reversal that changed a row somebody declared since the sale was recorded: the declaration
// stays of a row that is no longer what was declared (a share given back whole, a row taken away).
QStringList noReversalPastADeclaration(PropertyWorld& w)
{
    if (w.reversed == 0) return {};
    // Steps are counted from 1, so a sale whose step is unknown counts as recorded before all of
    // them.
    const int saleStep = w.saleStep.value(w.reversed, 0);
    QStringList out;
    // These are the rows whose holder, closing or shares this reversal changed. A change in
    // another column does not bring a row into this check.
    for (qint64 E : w.changedLastStep) {
        auto q = conn(w).prepare("SELECT BHARNO, MUKNO, YIL, HISNIS1, HISNIS2 FROM BEYAN WHERE EMHARNO=:E");
        q.bind("E", E).exec();
        while (q.next()) {
            // A declaration that no step of the chain recorded gets 0 and so never counts as later
            // than a sale. For a sale at step 3, a declaration of step 5 is a finding, one of step
            // 2 is not. A deleted declaration is no longer in BEYAN and is not looked at.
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

// A reversal refused for what happened since its sale names each change once, as what it was: a
// transfer ("Aktarma") only of a row a transfer moved since the sale, a later sale once.
QStringList refusalNamesWhatHappened(PropertyWorld& w)
{
    if (w.refusedSale == 0) return {};
    const int saleStep = w.saleStep.value(w.refusedSale, 0);
    // Tied to the wording of the refusal's list. Lines that do not begin this way are checked for
    // repeats only.
    static const QRegularExpression transferLine(QStringLiteral("^Aktarma: Zerpa No: (\\d+)"));
    QStringList out;
    QSet<QString> seen;
    for (const QString& line : w.refusalRows) {
        if (seen.contains(line)) out << QStringLiteral("the refusal of sale %1's reversal names twice: %2").arg(w.refusedSale).arg(line);
        seen.insert(line);
        const QRegularExpressionMatch m = transferLine.match(line);
        if (!m.hasMatch()) continue;
        const qint64 E = m.captured(1).toLongLong();
        bool transferred = false;
        // The step must be later than the sale's, because the sale's own step also stands in the
        // row's changes. "Kopyala" is not in the list: it leaves the row with its holder, so it
        // does not justify a line about a transfer.
        for (const PropertyWorld::Change& c : w.changes.value(E))
            transferred = transferred || (c.step > saleStep && (c.op == kTransferMove || c.op == kTransferBack || c.op == kMarkedTransfer));
        if (!transferred)
            out << QStringLiteral("the refusal of sale %1's reversal names a transfer of row %2 that never happened: %3")
                       .arg(w.refusedSale)
                       .arg(E)
                       .arg(line);
    }
    return out;
}

QStringList editorWritesOnlyWhatWasTyped(PropertyWorld& w)
{
    // changedLastStep looks at holder, closing and shares, and the editor's step types only ACIK.
    // If the row is in that set, the save itself wrote old values over newer ones.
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
    // Both sides are collected apart and then compared row by row: the numbers the list shows, and
    // the rows the run regards as declared. A difference in either direction is a finding.
    QSet<qint64> listed;
    property::forEachListRow(conn(w), property::undeclaredListStatement(2024),
                             [&listed](const property::ListRow& r) { listed.insert(r.integer("EMHARNO")); });
    QStringList out;
    QHash<qint64, QSet<qint64>> declaredOf;
    for (const OpenRow& r : rowsOf(conn(w), true)) {
        // The run's question is asked once for each holder. The entry is created even if nothing
        // is declared, so a holder with several rows is not asked about again.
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
    // Judged by the first desk's day. Only receipt numbers drawn after the world was built are of
    // interest, hence receiptBase.
    return year_sim::standingFindings(conn(w), w.receiptBase, w.clock.date());
}

} // namespace

// Builds the town and then takes the first record of it. The order matters: the parcel book must
// know the seeded rows and the snapshots must be filled before a first step, or that step would
// seem to have made every row.
PropertyWorld::PropertyWorld(bool widerTown)
{
    town = std::make_unique<save_fixture::Town>([widerTown](db::Connection& c) {
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (102, 'T', 'ÇINAR LTD')");
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (103, 'G', 'MEHMET', 'DEMİR')");
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (104, 'G', 'AYŞE', 'KAYA')");
        for (int m : {2, 3, 4})
            c.exec(QStringLiteral("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (%1, %2)").arg(m).arg(100 + m));
        // Plots of 100 m² and a field of 250 m², each a parcel of its own.
        QList<std::tuple<qint64, qint64, QString, double>> rows = {
            {7, 1, "2", 100}, {8, 2, "2", 100}, {9, 3, "2", 100}, {10, 1, "3", 250}};
        // The additions are rows 11 and 12 and taxpayer 5, on top of rows 7 to 10. Only
        // propertyHandEditsPlan asks for them here, so the draws of the other plans stay the same.
        if (widerTown) {
            // A taxpayer whose first name and surname fill their columns (25 letters each, Turkish
            // ones among them), and a building and a plot.
            c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES"
                   " (105, 'G', 'MUSTAFA KEMAL ŞÜKRÜ ÇAĞRI', 'KARAAĞAÇLIOĞLU ÖZTÜRKÇİNE')");
            c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (5, 105)");
            rows << std::tuple<qint64, qint64, QString, double>{11, 2, "1", 100}
                 << std::tuple<qint64, qint64, QString, double>{12, 5, "2", 120};
        }
        for (const auto& [E, M, kind, area] : rows) {
            // Each seeded row is held whole, 1/1, with a block and plot of its own made from its
            // number: row 7 lies in A7, P7. Thus no two seeded rows share a parcel.
            valuation_fixture::Columns columns = {{"MUKNO", M},
                                                  {"HISNIS1", 1},
                                                  {"HISNIS2", 1},
                                                  {"YUZOLC", area},
                                                  {"HESM2", area},
                                                  {"ADA", QStringLiteral("A%1").arg(E)},
                                                  {"PARSEL", QStringLiteral("P%1").arg(E)},
                                                  {"YZDUR", "0"}};
            if (kind == "3") columns.insert("ACKOD", 3);
            if (kind == "1")
                for (const auto& [k, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                         {"BNARPAY1", 1}, {"BNARPAY2", 1}, {"ARM2", area}, {"BYUZ", 100}, {"HBYUZ", 100}})
                    columns.insert(k, v);
            valuation_fixture::addProperty(c, kind, E, columns);
        }
        // The seeded rows have numbers up to 12. With the generator at 1000, rows made by the
        // chain are numbered above that, which keeps them apart and makes a higher number a later
        // row.
        c.exec(c.dialect().setGeneratorStatement("EMHARNO", 1000));
    });
    town->settings.ETANIM.IZL = "E";
    // A step of 0 reads the generator without drawing from it, so taking the base uses up no
    // receipt number.
    receiptBase = town->c->scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
    clock = QDateTime(QDate(2024, 2, 1), QTime(10, 0));
    taxpayers = {1, 2, 3, 4};
    if (widerTown) taxpayers << 5;
    qint64 last = 0;
    // Each seeded row is made known to the parcel book, and the highest number is kept so that the
    // book can tell rows made later from these.
    for (const OpenRow& r : rowsOf(*town->c, false)) {
        parcels.know(*town->c, r.EMHARNO);
        last = std::max(last, r.EMHARNO);
    }
    parcels.setLastNumber(last);
    // With no shapes held yet, this first call marks the seeded rows as changed, under an empty
    // operation name. That does no harm to the checks: an empty name is no transfer, and no former
    // holder is recorded since there was no earlier shape.
    recordShapes(QString());
    rowsNow = allRows(*town->c);
    rowsBeforeStep = rowsNow;
}

QSet<int> PropertyWorld::exemptParcels() const
{
    // The two sources are joined on each call. A parcel both demolished and edited by hand
    // therefore stays exempt after the demolition is reversed.
    QSet<int> out = handParcels;
    for (const QSet<int>& p : demolishedParcels) out.unite(p);
    return out;
}

PropertyWorld::~PropertyWorld() = default;

db::Connection& PropertyWorld::desk()
{
    // Falls back to the first desk while the second has no connection yet.
    return atSecondDesk && secondDesk ? *secondDesk : *town->c;
}

QDateTime PropertyWorld::deskClock() const
{
    // With the clock at 10:00 and 6 hours back, the second desk writes 04:00 on the same day; 6
    // hours ahead, 16:00. A step there can thus bear a moment earlier than work already done at
    // the first desk.
    return atSecondDesk ? clock.addSecs(3600 * secondDeskHoursOff) : clock;
}

void PropertyWorld::takeNewRows(bool ownParcels)
{
    parcels.takeNewRows(*town->c, ownParcels);
}

void PropertyWorld::recordShapes(const QString& op)
{
    // Read at the first desk whichever desk did the work, so a step counts as what the other desk
    // can see of it.
    QMap<qint64, Shape> now;
    for (const OpenRow& r : rowsOf(*town->c, false)) now.insert(r.EMHARNO, Shape{r.MUKNO, r.open, r.HISNIS1, r.HISNIS2});
    changedLastStep.clear();
    // The numbers of both records are needed: a deleted row stands only in the old one, a new row
    // only in the new one.
    QSet<qint64> keys;
    for (auto it = now.cbegin(); it != now.cend(); ++it) keys.insert(it.key());
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) keys.insert(it.key());
    for (qint64 E : keys) {
        // Only a row present in both records can have changed holder. A row the sale has just made
        // has no former holder and so is not offered to transferBack.
        if (shapes.contains(E) && now.contains(E) && now.value(E).MUKNO != shapes.value(E).MUKNO)
            formerHolder.insert(E, shapes.value(E).MUKNO);
        // A number missing on one side gives an empty Shape, so made and deleted rows count as
        // changed too.
        if (!(now.value(E) == shapes.value(E))) {
            changedLastStep.insert(E);
            changes[E] << Change{step, op};
        }
    }
    // Replaced last, since the loop above still needs the old record.
    shapes = now;
}

namespace {

// An operation of a plan: one step of the world, its choices drawn. A refused step must leave
// the tables it touches as it found them.
Operation<PropertyWorld> stepOf(const QString& name, std::function<Outcome(PropertyWorld&, Draw&)> run, int weight,
                                const QStringList& touches = {})
{
    // The wrapping in asStep is what makes an operation visible to the invariants; one put into a
    // plan without it would move no clock and leave no record. The name is captured by value
    // because the plan outlives this call.
    return Operation<PropertyWorld>{
        name, [name, run](PropertyWorld& w, Draw& d) { return asStep(w, name, [&] { return run(w, d); }); }, weight,
        touches};
}

// These lists name the tables whose state is compared around a refused step. A table that an
// operation writes but its list leaves out would go unchecked, so they have to grow with the
// operations.
const QStringList kSaleTables = {"ZERPA", "SATIS", "SATISIZ"};
const QStringList kPropertyTables = {"ZERPA"};
const QStringList kDeclarationTables = {"BEYAN", "THKTHS", "TAHAK"};

} // namespace

namespace {

// The weights add up to 21. The reversal has the largest, 4, because it has the most to go wrong
// after other work; the sales together have 7 and so keep it supplied.
QList<Operation<PropertyWorld>> ownershipOperations()
{
    return {
        stepOf(kSaleByMove, [](PropertyWorld& w, Draw& d) { return wholeSale(w, d, property::SaleMode::Move); }, 2, kSaleTables),
        stepOf(kSaleByCopy, [](PropertyWorld& w, Draw& d) { return wholeSale(w, d, property::SaleMode::Copy); }, 2, kSaleTables),
        stepOf(kShareSale, shareSale, 3, kSaleTables),
        stepOf(kTransferMove, [](PropertyWorld& w, Draw& d) { return transfer(w, d, property::TransferMode::Move); }, 1,
               kPropertyTables),
        stepOf(kTransferCopy, [](PropertyWorld& w, Draw& d) { return transfer(w, d, property::TransferMode::Copy); }, 1,
               kPropertyTables),
        stepOf(kReversal, reversal, 4, kSaleTables),
        stepOf(kEditorOpen, editorOpen, 1),
        stepOf(kEditorSave, [](PropertyWorld& w, Draw&) { return doEditorSave(w); }, 1, kPropertyTables),
        stepOf(kDeclarationRun, declarationRun, 2),
        stepOf(kTransferBack, transferBack, 1, kPropertyTables),
        stepOf(kDeclarationDelete, declarationDelete, 1, kDeclarationTables),
        // The editor read at the first desk and saved at the second; a run at the second desk,
        // whose moments must still be ordered with the first desk's sales.
        stepOf(kEditorSaveSecondDesk,
               [](PropertyWorld& w, Draw& d) {
                   // No editor left open: the clerk opens one at the first desk, then saves there.
                   if (!w.editor) {
                       const QList<OpenRow> rows = rowsOf(conn(w), false);
                       if (rows.isEmpty()) return idle(QStringLiteral("no row"));
                       // Calls doEditorOpen and not the scripted opening, which would begin a
                       // second step inside this one. The desk is switched only afterwards, so the
                       // row is read at the first desk and saved at the second.
                       doEditorOpen(w, d.pick(rows));
                   }
                   return atTheSecondDesk(w, d, [&w] { return doEditorSave(w); });
               },
               1, kPropertyTables),
        stepOf(kDeclarationRunSecondDesk,
               [](PropertyWorld& w, Draw& d) { return atTheSecondDesk(w, d, [&] { return declarationRun(w, d); }); }, 1),
    };
}

QString tablesStateOf(PropertyWorld& w, const QStringList& tables)
{
    // Read through the first desk's connection, for steps of the second desk as well.
    return testing_support::tablesState(*w.town->c, tables);
}

} // namespace

testing_support::chains::Plan<PropertyWorld> propertyChainsPlan()
{
    Plan<PropertyWorld> plan;
    plan.name = QStringLiteral("property ownership");
    // Each call builds a new town, so no chain inherits rows or sales from another.
    plan.world = [] { return std::make_unique<PropertyWorld>(); };
    plan.operations = ownershipOperations();
    plan.invariants = {
        {QStringLiteral("each parcel is held exactly once"), eachParcelHeldOnce},
        {QStringLiteral("no parcel taxed twice in a year"), noParcelTaxedTwice},
        {QStringLiteral("no reversal undoes a row declared since the sale"), noReversalPastADeclaration},
        {QStringLiteral("a reversal gives back exactly the rows before its sale"), reversalGivesBackTheRowsBeforeTheSale},
        {QStringLiteral("a refused reversal names each change since its sale once, as what it was"), refusalNamesWhatHappened},
        {QStringLiteral("an editor's save writes only what was typed"), editorWritesOnlyWhatWasTyped},
        {QStringLiteral("the undeclared list counts the year as the run does"), undeclaredListAsTheRunCounts},
        {QStringLiteral("standing checks"), standingChecks},
    };
    // Gives the kit the means to compare an operation's tables before and after a refusal.
    plan.tablesState = tablesStateOf;
    plan.length = 10;
    plan.chains = 8;
    return plan;
}

testing_support::chains::Plan<PropertyWorld> propertyHandEditsPlan()
{
    // Starts from the ownership plan and adds to it, so its operations, invariants and table
    // comparison all carry over; only the name, the town and the operations are changed.
    Plan<PropertyWorld> plan = propertyChainsPlan();
    plan.name = QStringLiteral("property hand edits");
    plan.world = [] { return std::make_unique<PropertyWorld>(true); };
    // The added weights come to 13, which would thin the reversal out to 4 in 34. Raised to 6
    // below, it is drawn 6 times in 36.
    plan.operations << stepOf(kEditorClose, [](PropertyWorld& w, Draw& d) { return editorClosing(w, d, true); }, 2, kPropertyTables)
                    << stepOf(kEditorReopen, [](PropertyWorld& w, Draw& d) { return editorClosing(w, d, false); }, 2,
                              kPropertyTables)
                    << stepOf(kEditorReshare, editorReshare, 2, kPropertyTables)
                    << stepOf(kPropertyDelete, propertyDelete, 1, kPropertyTables)
                    << stepOf(kSeveralRowsSale,
                              [](PropertyWorld& w, Draw& d) { return severalRowsSale(w, d, property::SaleKind::Sale); }, 2,
                              kSaleTables)
                    << stepOf(kShareSaleToSeveral, shareSaleToSeveral, 2, kSaleTables)
                    << stepOf(kDemolition,
                              [](PropertyWorld& w, Draw& d) { return severalRowsSale(w, d, property::SaleKind::Demolished); },
                              1, kSaleTables)
                    << stepOf(kMarkedTransfer, markedTransfer, 1, kPropertyTables);
    // The reversal drawn more often: each of the clerk's hands is met by one.
    for (Operation<PropertyWorld>& op : plan.operations)
        if (op.name == kReversal) op.weight = 6;
    plan.length = 10;
    plan.chains = 8;
    return plan;
}

namespace {

// The newest open row: the last sale's buyer's row, which an onward sale sells again.
std::optional<OpenRow> newestOpenRow(PropertyWorld& w)
{
    // Relies on rowsOf's order by number and on the generator's rising numbers: the last row in
    // the list is the one made last.
    const QList<OpenRow> rows = rowsOf(conn(w), true);
    if (rows.isEmpty()) return std::nullopt;
    return rows.last();
}

// A deed date of last year, the sale entered late: its buyer is taxed for this year.
QDate lastYearsDeedDate(Draw& d)
{
    // Gives days from 1 to 31 December 2023, whatever the world's clock says.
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
        // The declaration went through asStep, so the world is handed over at step 1, on 2
        // February, with that declaration noted at step 1. The sales that follow are later, and
        // their reversal is not blocked by it in noReversalPastADeclaration.
        return w;
    };
    // Replaces the whole list inherited from the ownership plan, while its invariants stay.
    // Nothing here transfers or edits, so the chain is mostly sales.
    plan.operations = {
        stepOf(kSaleByCopy,
               [](PropertyWorld& w, Draw& d) {
                   // Taking the newest row each time makes the line of buyers: 1 sells to 2, the
                   // row 2 received is sold to 3, and so on. A row drawn freely would mostly give
                   // sales side by side.
                   const std::optional<OpenRow> row = newestOpenRow(w);
                   if (!row) return idle(QStringLiteral("no open row"));
                   return doWholeSale(w, *row, otherTaxpayer(w, d, row->MUKNO), property::SaleMode::Copy, lastYearsDeedDate(d));
               },
               4),
        stepOf(kShareSale,
               [](PropertyWorld& w, Draw& d) {
                   const std::optional<OpenRow> row = newestOpenRow(w);
                   if (!row) return idle(QStringLiteral("no open row"));
                   const int rest = d.below(3);
                   const int shares = d.between(1, 2);
                   return doShareSale(w, *row, otherTaxpayer(w, d, row->MUKNO), shares, rest, lastYearsDeedDate(d));
               },
               2),
        stepOf(kDeclarationRun, declarationRun, 1),
        stepOf(kReversal, reversal, 1),
    };
    // Longer and fewer than the ownership plan's chains, since a line of sales shows its effect
    // only after several links.
    plan.length = 12;
    plan.chains = 3;
    return plan;
}

namespace scripted {

namespace {

// The row a table case names; a case that names no row is written wrong.
OpenRow numbered(PropertyWorld& w, qint64 EMHARNO)
{
    const std::optional<OpenRow> row = rowNumbered(w, EMHARNO);
    // Thrown, not returned as idle, so that a mistyped case fails instead of passing with a step
    // that did nothing.
    if (!row) throw StepFailed(QStringLiteral("no row %1").arg(EMHARNO));
    return *row;
}

} // namespace

QString wholeSale(PropertyWorld& w, qint64 EMHARNO, qint64 buyer, bool byCopy, const QDate& deedDate)
{
    // Records the step under the same name as the drawn operation, so the checks treat both alike.
    // The row is looked up inside the step, after asStep has chosen the desk, and is therefore
    // read where the sale is made.
    return asStep(w, byCopy ? kSaleByCopy : kSaleByMove, [&] {
        return doWholeSale(w, numbered(w, EMHARNO), buyer, byCopy ? property::SaleMode::Copy : property::SaleMode::Move, deedDate);
    }).text();
}

QString shareSale(PropertyWorld& w, qint64 EMHARNO, qint64 buyer, int shares, int rest, const QDate& deedDate)
{
    return asStep(w, kShareSale, [&] { return doShareSale(w, numbered(w, EMHARNO), buyer, shares, rest, deedDate); }).text();
}

QString transfer(PropertyWorld& w, qint64 EMHARNO, qint64 to, bool byCopy)
{
    return asStep(w, byCopy ? kTransferCopy : kTransferMove, [&] {
        return doTransfer(w, numbered(w, EMHARNO), to, byCopy ? property::TransferMode::Copy : property::TransferMode::Move);
    }).text();
}

QString reverse(PropertyWorld& w, qint64 SATFISNO)
{
    // The number is a sale's, as sales() lists them, and not a row's.
    return asStep(w, kReversal, [&] { return doReverse(w, SATFISNO); }).text();
}

QString editorOpen(PropertyWorld& w, qint64 EMHARNO)
{
    return asStep(w, kEditorOpen, [&] { return doEditorOpen(w, numbered(w, EMHARNO)); }).text();
}

QString editorSave(PropertyWorld& w)
{
    return asStep(w, kEditorSave, [&] { return doEditorSave(w); }).text();
}

QString declare(PropertyWorld& w, qint64 MUKNO, int year)
{
    // Unlike the drawn run, which keeps to doDeclare's default of 2024, a case can name the year.
    return asStep(w, kDeclarationRun, [&] { return doDeclare(w, MUKNO, year); }).text();
}

QString editorSetClosing(PropertyWorld& w, qint64 EMHARNO, bool closed)
{
    return asStep(w, closed ? kEditorClose : kEditorReopen, [&] { return doSetClosing(w, numbered(w, EMHARNO), closed); }).text();
}

QString editorSetShares(PropertyWorld& w, qint64 EMHARNO, qint64 HISNIS1, qint64 HISNIS2)
{
    // The case is free to type any shares, but the parcel is not exempted: numbers that are not an
    // equal part will show in the parcel checks.
    return asStep(w, kEditorReshare, [&] { return doReshare(w, numbered(w, EMHARNO), HISNIS1, HISNIS2); }).text();
}

QString deleteRow(PropertyWorld& w, qint64 EMHARNO)
{
    return asStep(w, kPropertyDelete, [&] { return doDeleteRow(w, numbered(w, EMHARNO)); }).text();
}

QString demolish(PropertyWorld& w, const QList<qint64>& EMHARNOs, const QDate& date)
{
    return asStep(w, kDemolition, [&] {
        QList<OpenRow> rows;
        // The rows may be named in any order, since doWholeSaleOf sorts them, but they must belong
        // to one holder. An empty list has no first row to read the seller from and must not be
        // given.
        for (qint64 E : EMHARNOs) rows << numbered(w, E);
        return doWholeSaleOf(w, rows, 0, property::SaleMode::Move, date, property::SaleKind::Demolished);
    }).text();
}

QString laterThatDay(PropertyWorld& w)
{
    // Takes no step itself: it leaves a mark that the next asStep uses up. Asked for twice in a
    // row it still gives one hour.
    w.laterThatDay = true;
    return QStringLiteral("the next step an hour later, the same day");
}

QString atTheSecondDesk(PropertyWorld& w, int hoursOff)
{
    // The connection is opened once, with the first desk's parameters, and then kept by the world,
    // so later calls change only the clock's offset and both desks work on one database.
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
    // A sale may have several lines in SATIS, so each number is taken once. The order keeps a
    // drawn index on the same sale when a chain is replayed.
    auto q = conn(w).prepare("SELECT DISTINCT SATFISNO FROM SATIS ORDER BY SATFISNO");
    q.exec();
    while (q.next()) numbers << q.value(0).toLongLong();
    return numbers;
}

} // namespace scripted

QStringList brokenInvariants(PropertyWorld& w)
{
    QStringList out;
    // Takes the checks from the ownership plan, so a table case is held to the same rules as a
    // drawn chain. Only the plan is built for this, not another town. The notes they read are the
    // last step's, so a case that wants each step checked has to call this after each one.
    for (const Invariant<PropertyWorld>& inv : propertyChainsPlan().invariants)
        for (const QString& f : inv.check(w)) out << inv.name + ": " + f;
    return out;
}

} // namespace chain_plans
