#include "registry/renumbering.h"
#include "common/codes.h"

#include "platform/db/held_rows.h"

#include "registry/number_columns.h"
#include "registry/person.h"
#include "registry/taxpayer.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "office/schema_upgrade.h"

#include <limits>
#include <stdexcept>

namespace registry {

namespace {

// Registry and taxpayer numbers are INTEGER columns.
constexpr qint64 kLargestNumber = std::numeric_limits<qint32>::max();

Fate fateIn(const NumberColumn& c, Renumbering kind)
{
    switch (kind) {
    case Renumbering::RegistryNo: return c.registryNo;
    case Renumbering::TaxpayerToPerson: return c.taxpayerToPerson;
    case Renumbering::TaxpayerNo: return c.taxpayerNo;
    case Renumbering::Merge: return c.merge;
    }
    return Fate::Stays;
}

ledger::NumberMove ledgerMoveOf(Renumbering kind)
{
    switch (kind) {
    case Renumbering::RegistryNo: return ledger::NumberMove::RegistryNo;
    case Renumbering::TaxpayerToPerson: return ledger::NumberMove::TaxpayerToPerson;
    case Renumbering::TaxpayerNo: return ledger::NumberMove::TaxpayerNo;
    case Renumbering::Merge: return ledger::NumberMove::Merge;
    }
    return ledger::NumberMove::RegistryNo;
}

// The steps of an operation, read from the catalogue in its order: the person's operations write
// the registry-number columns, the taxpayer's the taxpayer-number columns.
QList<RenumberStep> stepsOf(Renumbering kind)
{
    const bool ofPersonNumber = kind == Renumbering::RegistryNo || kind == Renumbering::TaxpayerToPerson;
    QList<RenumberStep> steps;
    for (const NumberColumn& c : numberColumns()) {
        if ((c.kind == NumberKind::Registry) != ofPersonNumber || fateIn(c, kind) != Fate::Moves) continue;
        RenumberStep s;
        s.table = c.table;
        s.column = c.column;
        switch (kind) {
        case Renumbering::RegistryNo:
            s.sibling = c.sibling;
            break;
        case Renumbering::TaxpayerToPerson:
            s.propertyTaxOnly = c.typed;
            s.ofTaxpayer = true;
            // The taxpayer's own-type rows are his by his number, whatever registry number they
            // carry: a voucher of another registry number goes with him too.
            s.byOldNumber = !c.typed;
            break;
        case Renumbering::TaxpayerNo:
        case Renumbering::Merge: {
            s.propertyTaxOnly = c.typed;
            // The taxpayer's row is his person's; his own-type rows are his by his number alone, so
            // a voucher carrying another registry number moves with the rest instead of staying
            // under a number nobody has.
            s.ofPerson = c.underPerson && !c.typed;
            // The rows are read by person and taxpayer together: in a merge they go under the
            // target's person, or the target would never find them.
            const NumberColumn* person = numberColumn(c.table, QStringLiteral("TEKSICNO"));
            s.movesPerson = kind == Renumbering::Merge && c.underPerson && person && person->merge == Fate::Moves;
            break;
        }
        }
        if (c.ledger) s.ledgerMove = ledgerMoveOf(kind);
        steps << s;
    }
    return steps;
}

// The numbers an operation works with; a step binds the ones its statement names.
struct StepValues {
    qint64 oldNo = 0;
    qint64 newNo = 0;
    qint64 MUK = 0;
    qint64 TEK = 0;
    qint64 NEWTEK = 0;
};

db::Params stepParams(const RenumberStep& step, const StepValues& v)
{
    db::Params p{{"NEW", v.newNo}};
    if (step.byOldNumber) p.append({"OLD", v.oldNo});
    if (step.ofTaxpayer) p.append({"MUK", v.MUK});
    if (step.ofPerson) p.append({"TEK", v.TEK});
    if (step.movesPerson) p.append({"NEWTEK", v.NEWTEK});
    return p;
}

// Runs the steps in their order; a sibling table runs only in a shared database and only where
// the database has it.
// False when `progress` asked to stop after a table: the caller then rolls its unit back.
bool runSteps(db::Connection& connection, Renumbering kind, const StepValues& values, bool sharedWithSiblings,
              const progress::Report& progress = {})
{
    const QList<RenumberStep>& steps = renumberSteps(kind);
    qint64 done = 0;
    for (const RenumberStep& step : steps) {
        ++done;
        if (step.sibling && (!sharedWithSiblings || !shell::tableExists(connection, step.table))) continue;
        if (step.ledgerMove)
            ledger::moveNumbers(connection, step.table, *step.ledgerMove,
                                {values.oldNo, values.newNo, values.MUK, values.TEK, values.NEWTEK});
        else
            connection.exec(renumberStatement(step), stepParams(step, values));
        if (!progress::goOn(progress, done, steps.size())) return false;
    }
    return true;
}

bool exists(db::Connection& connection, const QString& select, const db::Params& params)
{
    return !connection.scalar(connection.dialect().firstRowOnly(select), params).isNull();
}

QString number(qint64 n)
{
    return QString::number(n);
}

// The taxpayer being renumbered or merged, still with that person, held until the unit ends: a
// delete or another renumbering of him on another desk waits for this unit, or refuses it.
bool holdTaxpayer(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO)
{
    return db::holdRow(connection, QStringLiteral("MUKELLEF"), {{"MUKNO", MUKNO}, {"TEKSICNO", TEKSICNO}});
}

// A refusal found before anything was written: the unit ends without changes (committing an
// untouched unit keeps a surrounding one usable, which a rollback would not).
RenumberProblem refuse(db::Transaction& unit, RenumberProblem problem)
{
    unit.commit();
    return problem;
}

} // namespace

const QList<RenumberStep>& renumberSteps(Renumbering kind)
{
    static const QList<RenumberStep> registryNo = stepsOf(Renumbering::RegistryNo);
    static const QList<RenumberStep> toPerson = stepsOf(Renumbering::TaxpayerToPerson);
    static const QList<RenumberStep> taxpayerNo = stepsOf(Renumbering::TaxpayerNo);
    static const QList<RenumberStep> merge = stepsOf(Renumbering::Merge);
    switch (kind) {
    case Renumbering::RegistryNo: return registryNo;
    case Renumbering::TaxpayerToPerson: return toPerson;
    case Renumbering::TaxpayerNo: return taxpayerNo;
    case Renumbering::Merge: return merge;
    }
    return registryNo;
}

QString renumberStatement(const RenumberStep& step)
{
    if (step.ledgerMove) return ledger::numberMoveSql(step.table, *step.ledgerMove);
    // The ledger's rows are moved by the ledger alone.
    if (ledger::isLedgerTable(step.table))
        throw std::logic_error("a ledger table in a registry step: " + step.table.toStdString());
    QString sql = "UPDATE " + step.table + " SET " + step.column + "=:NEW";
    if (step.movesPerson) sql += QStringLiteral(",TEKSICNO=:NEWTEK");
    sql += QStringLiteral(" WHERE ");
    QStringList conditions;
    if (step.propertyTaxOnly) conditions << QStringLiteral("TUR=" ZERPA_OWN_TUR);
    if (step.byOldNumber) conditions << step.column + "=:OLD";
    if (step.ofTaxpayer) conditions << QStringLiteral("MUKNO=:MUK");
    if (step.ofPerson) conditions << QStringLiteral("TEKSICNO=:TEK");
    return sql + conditions.join(QStringLiteral(" AND "));
}

QString renumberProblemMessage(Renumbering kind, RenumberProblem problem)
{
    const bool person = kind == Renumbering::RegistryNo;
    switch (problem) {
    case RenumberProblem::None: return {};
    case RenumberProblem::NothingChosen:
        switch (kind) {
        case Renumbering::RegistryNo: return QStringLiteral("DİKKAT! Yeni Sicil Numarası Girilmedi..");
        case Renumbering::TaxpayerToPerson: return QStringLiteral("DİKKAT! Yeni Sicil Seçilmedi..");
        case Renumbering::TaxpayerNo: return QStringLiteral("DİKKAT! Yeni Mükellef Numarası Girilmedi..");
        case Renumbering::Merge: return QStringLiteral("DİKKAT! Birleştirilecek Mükellef Seçilmedi..");
        }
        return {};
    case RenumberProblem::OutOfRange:
        return person ? QStringLiteral("DİKKAT! Sicil Numarası Hatalı..")
                      : QStringLiteral("DİKKAT! Mükellef Numarası Hatalı..");
    case RenumberProblem::SameNumber:
        return kind == Renumbering::Merge ? QStringLiteral("DİKKAT! Mükellef Kendisi İle Birleştirilemez..")
                                          : QStringLiteral("DİKKAT! Mükellef Zaten Bu Sicile Kayıtlıdır..");
    case RenumberProblem::NumberTaken:
        return person ? QStringLiteral("DİKKAT! Bu Sicil Numarası Kayıtlıdır..")
                      : QStringLiteral("DİKKAT! Bu Mükellef Numarası Kayıtlıdır..");
    case RenumberProblem::SourceMissing:
        return person ? personProblemMessage(PersonProblem::PersonMissing) : kTaxpayerMissingMessage;
    case RenumberProblem::TargetMissing:
        return kind == Renumbering::TaxpayerToPerson ? personProblemMessage(PersonProblem::PersonMissing)
                                                     : kTaxpayerMissingMessage;
    case RenumberProblem::Cancelled:
        return QStringLiteral("Değişiklik durduruldu; hiçbir kayıt değiştirilmedi.");
    }
    return {};
}

QString personKindCaption(const QString& TUR)
{
    if (TUR == QLatin1String("G")) return QStringLiteral("Gerçek Kişi");
    if (TUR == QLatin1String("T")) return QStringLiteral("Tüzel/Ticaret");
    if (TUR == QLatin1String("K")) return QStringLiteral("Kamu Kurumu");
    return {};
}

RenumberProblem choiceProblem(Renumbering kind, qint64 from, qint64 to)
{
    if (to <= 0) return RenumberProblem::NothingChosen;
    if (to > kLargestNumber) return RenumberProblem::OutOfRange;
    if (from == to && (kind == Renumbering::TaxpayerToPerson || kind == Renumbering::Merge))
        return RenumberProblem::SameNumber;
    return RenumberProblem::None;
}

RenumberProblem changeRegistryNo(db::Connection& connection, qint64 oldNo, qint64 newNo,
                                 const shell::GlobalSettings& settings, const QDateTime& at,
                                 const progress::Report& progress)
{
    if (const RenumberProblem p = choiceProblem(Renumbering::RegistryNo, oldNo, newNo); p != RenumberProblem::None)
        return p;
    db::Transaction unit(connection);
    // The person's own number is taken as well: typing it changes nothing. A number that rows of
    // a deleted person still carry is taken too: the person would take them over.
    if (exists(connection, QStringLiteral("SELECT TEKSICNO FROM SICIL WHERE TEKSICNO=:TSN"), {{"TSN", newNo}}) ||
        personHistoryOf(connection, newNo) != PersonHistory::None)
        return refuse(unit, RenumberProblem::NumberTaken);
    // The person is held while his rows move: a taxpayer saved for him meanwhile, or his delete on
    // another desk, waits for this unit or is refused by the database (platform/db/held_rows.h).
    if (!db::holdRow(connection, QStringLiteral("SICIL"), {{"TEKSICNO", oldNo}}))
        return refuse(unit, RenumberProblem::SourceMissing);

    if (!runSteps(connection, Renumbering::RegistryNo, StepValues{oldNo, newNo, 0, 0, 0},
                  settings.registry.TSIC == QLatin1String("1"), progress)) {
        unit.rollback();
        return RenumberProblem::Cancelled;
    }

    // A generator never goes back: it follows the highest number only when that is above it,
    // also when the new number is below the old one. Raised in the unit, so a failure before
    // the commit at worst leaves a few numbers unused.
    const qint64 highest = connection.scalar(QStringLiteral("SELECT MAX(TEKSICNO) YNO FROM SICIL")).toLongLong();
    raiseGeneratorPast(connection, QStringLiteral("TEKSICNO"), highest);

    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{"Eski Sicil No:" + number(oldNo) + " Yeni Sicil No:" + number(newNo),
                                       QStringLiteral("SICIL DEĞ"), QStringLiteral("D"), oldNo, newNo});
    unit.commit();
    return RenumberProblem::None;
}

RenumberProblem moveTaxpayerToPerson(db::Connection& connection, qint64 MUKNO, qint64 oldRegistryNo,
                                     qint64 newRegistryNo, const shell::GlobalSettings& settings, const QDateTime& at)
{
    if (const RenumberProblem p = choiceProblem(Renumbering::TaxpayerToPerson, oldRegistryNo, newRegistryNo);
        p != RenumberProblem::None)
        return p;
    db::Transaction unit(connection);
    // Moved or deleted by another desk since the window was opened: its ledger rows must not go
    // one way while the taxpayer went another.
    if (!holdTaxpayer(connection, MUKNO, oldRegistryNo)) return refuse(unit, RenumberProblem::SourceMissing);
    // The new person is held until the rows are his: his delete on another desk waits or fails.
    if (!db::holdRow(connection, QStringLiteral("SICIL"), {{"TEKSICNO", newRegistryNo}}))
        return refuse(unit, RenumberProblem::TargetMissing);

    runSteps(connection, Renumbering::TaxpayerToPerson, StepValues{oldRegistryNo, newRegistryNo, MUKNO, 0, 0}, false);

    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{"Mük.No:" + number(MUKNO) + " Eski Sicil No:" + number(oldRegistryNo) +
                                           " Yeni Sicil No:" + number(newRegistryNo),
                                       QStringLiteral("MÜK.SİCİL"), QStringLiteral("D"), oldRegistryNo, newRegistryNo});
    unit.commit();
    return RenumberProblem::None;
}

RenumberProblem renumberTaxpayer(db::Connection& connection, qint64 oldMUKNO, qint64 registryNo, qint64 newMUKNO,
                                 const shell::GlobalSettings& settings, const QDateTime& at)
{
    if (const RenumberProblem p = choiceProblem(Renumbering::TaxpayerNo, oldMUKNO, newMUKNO);
        p != RenumberProblem::None)
        return p;
    db::Transaction unit(connection);
    // A number that a deleted taxpayer's history still carries is taken as well: that history
    // would become this taxpayer's.
    if (exists(connection, QStringLiteral("SELECT MUKNO FROM MUKELLEF WHERE MUKNO=:ABN"), {{"ABN", newMUKNO}}) ||
        historyOf(connection, newMUKNO) != TaxpayerHistory::None)
        return refuse(unit, RenumberProblem::NumberTaken);
    if (!holdTaxpayer(connection, oldMUKNO, registryNo)) return refuse(unit, RenumberProblem::SourceMissing);

    runSteps(connection, Renumbering::TaxpayerNo, StepValues{oldMUKNO, newMUKNO, 0, registryNo, 0}, false);

    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{"Eski Mük.No:" + number(oldMUKNO) + " Yeni Mük.No:" + number(newMUKNO) +
                                           " Sicil No:" + number(registryNo),
                                       QStringLiteral("MÜK.NO DEĞ"), QStringLiteral("D"), oldMUKNO, newMUKNO});
    unit.commit();
    return RenumberProblem::None;
}

RenumberProblem mergeTaxpayer(db::Connection& connection, qint64 sourceMUKNO, qint64 sourceRegistryNo,
                              qint64 targetMUKNO, const shell::GlobalSettings& settings, const QDateTime& at)
{
    if (const RenumberProblem p = choiceProblem(Renumbering::Merge, sourceMUKNO, targetMUKNO);
        p != RenumberProblem::None)
        return p;
    db::Transaction unit(connection);
    if (!holdTaxpayer(connection, sourceMUKNO, sourceRegistryNo)) return refuse(unit, RenumberProblem::SourceMissing);
    // The target is held until the rows are his: deleted or renumbered on another desk meanwhile,
    // the rows would be left under a number no taxpayer has.
    const QList<QVariantList> target =
        db::holdRows(connection, QStringLiteral("MUKELLEF"), {{"MUKNO", targetMUKNO}}, {QStringLiteral("TEKSICNO")});
    if (target.isEmpty()) return refuse(unit, RenumberProblem::TargetMissing);
    const QVariant targetPerson = target.first().first();

    runSteps(connection, Renumbering::Merge,
             StepValues{sourceMUKNO, targetMUKNO, 0, sourceRegistryNo, targetPerson.toLongLong()}, false);

    shell::IZLKAYIT(connection, at, settings,
                    shell::AuditRecord{"Mük.No:" + number(sourceMUKNO) + " Sicil No:" + number(sourceRegistryNo) +
                                           " Birleştirilen Mük.No:" + number(targetMUKNO) +
                                           " Sicil No:" + number(targetPerson.toLongLong()),
                                       QStringLiteral("MÜK.BİRLEŞ"), QStringLiteral("D"), sourceMUKNO, targetMUKNO});
    unit.commit();
    return RenumberProblem::None;
}

} // namespace registry
