#include "declarations/declaration_run.h"
#include "common/codes.h"

#include "declarations/declaration_record.h"
#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "declarations/valuation_rows.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/rights.h"
#include "office/schema_upgrade.h"

#include <QHash>
#include <QPair>

#include <stdexcept>
#include <vector>

namespace declarations {

namespace {

const QString kDateText = QStringLiteral("dd.MM.yyyy");

// The select list of one of the valuation's row statements ("SELECT a, b FROM ..."), so that the
// pass reads a property and a previous declaration with exactly the columns, in exactly the
// order, that the valuation's own row readers expect.
QString selectListOf(const QString& statement)
{
    const int from = statement.indexOf(QLatin1String(" FROM "));
    return statement.mid(7, from - 7);
}

int columnCount(const QString& selectList) { return int(selectList.split(',').size()); }

Money amountOf(const QVariant& v) { return Money::fromVariant(v); }

std::optional<int> intOrNone(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

// The day and month of a period's due date in the tax year; a day the year lacks (29.02 in a
// year of 365 days) falls on the month's last day.
QDate dueDateIn(const QDate& VTAR, int year)
{
    const QDate first(year, VTAR.month(), 1);
    return QDate(year, VTAR.month(), std::min(VTAR.day(), first.daysInMonth()));
}

struct ReadProperty {
    ValuedProperty valued;
    QString PAFTA, ADA, PARSEL, CILT, SAYFA;
    std::optional<int> DER, GRP;
};

} // namespace

DeclarationRun::DeclarationRun(db::Connection& connection, const shell::GlobalSettings& settings, qint64 taxpayerNo,
                               shell::Clock now)
    : connection_(connection), settings_(settings), taxpayerNo_(taxpayerNo), now_(std::move(now))
{
    workingYear_ = settings_.registry.YIL.trimmed().toInt();
}

DeclarationRun::~DeclarationRun()
{
    try {
        close();
    } catch (...) {
        // The database check empties GECBEY; a run that cannot clean up must not take the
        // program down while it unwinds.
    }
}

bool DeclarationRun::previousYearUndeclared(db::Connection& connection, qint64 taxpayerNo, int workingYear)
{
    const int latest = connection.scalar("SELECT MAX(YIL) YIL FROM BEYAN WHERE MUKNO=:MN", {{"MN", taxpayerNo}}).toInt();
    return latest >= 1 && latest < workingYear - 1;
}

void DeclarationRun::checkOpen() const
{
    if (!opened_) throw std::logic_error("the declaration run is not open");
    if (closed_) throw std::logic_error("the declaration run is closed");
}

void DeclarationRun::readSettingsRow()
{
    auto q = connection_.prepare("SELECT ISTISNA, ZY, US2, US2TUT FROM ETANIM");
    q.exec();
    if (q.next()) {
        fieldReliefAmount_ = amountOf(q.value(0));
        latePenaltyAccount_ = q.value(1).toString().left(2);
        minimumPenaltyAccount_ = q.value(2).toString().left(2);
        minimumPenaltyAmount_ = amountOf(q.value(3));
    }
}

void DeclarationRun::start()
{
    if (opened_) throw std::logic_error("the declaration run is already open");
    if (workingYear_ < 1) throw std::invalid_argument("the working year is not set");

    accrue_ = true;
    instalmentsAsked_ = 2;
    bulkVoucher_ = settings_.ETANIM.TTHK == QLatin1String("E");
    bulkContribution_ = settings_.ETANIM.TKV == QLatin1String("E");
    fieldRelief_ = true;
    // The reads and the two numbers in one short unit: outside a unit each statement would run
    // in a transaction of its own, and every commit costs a write of the database.
    db::Transaction reads(connection_);
    readSettingsRow();

    context_ = std::make_unique<ValuationContext>(connection_, ValuationSettings::of(settings_));
    rates_.reload(connection_);

    runScratchNo_ = connection_.nextGeneratorValue(QStringLiteral("GECNO"));
    lineScratchNo_ = connection_.nextGeneratorValue(QStringLiteral("GECNO"));
    reads.commit();
    opened_ = true;

    issuedBy_ = settings_.LoggedInUserName.left(15);
    voucherDate_ = now_().date();
}

DueDateCheck DeclarationRun::setUpYear(int year)
{
    checkOpen();
    if (year < 1 || year > workingYear_) throw std::invalid_argument("tax year outside 1 .. the working year");

    // The year's reads in one short unit, as the opening's.
    db::Transaction reads(connection_);
    voucherDescription_ = QString::number(year) + QStringLiteral(" TAHAKKUK FİŞİ");
    taxYear_ = year;
    contribution_ = year >= 2006;
    const DueDateCheck dueDates = readDueDates(instalmentsAsked_);

    generalDeclarationYear_ = isGeneralDeclarationYear(connection_, year);

    const int lastPeriodYear = connection_.scalar("SELECT MAX(BITYIL) YIL FROM VERDON").toInt();
    allYearsChoice_ = generalDeclarationYear_ && lastPeriodYear >= year + 3 && workingYear_ > year
                          ? AllYearsChoice::TaxYear
                          : AllYearsChoice::Hidden;

    const int fieldDeclarations =
        connection_
            .scalar("SELECT COUNT(*) SAY FROM BEYAN WHERE MUKNO=:MN AND EMTUR='3' AND YIL=:YL",
                    {{"MN", taxpayerNo_}, {"YL", year}})
            .toInt();
    if (fieldDeclarations > 0) fieldRelief_ = false;

    grid_ = AccrualGrid();
    reads.commit();
    return dueDates;
}

DueDateCheck DeclarationRun::readDueDates(int count)
{
    if (count != 1 && count != 2) throw std::invalid_argument("instalments must be 1 or 2");
    instalmentsAsked_ = count;
    instalmentCount_ = count;
    DueDateCheck check;
    auto q = connection_.prepare("SELECT DON, VTAR FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " AND DON=:DN");
    for (int k = 1; k <= 2; ++k) {
        q.bind("DN", k).exec();
        QDate due;
        if (q.next() && q.value(0).toInt() != 0 && !q.value(1).isNull() && q.value(1).toDate().isValid())
            due = dueDateIn(q.value(1).toDate(), taxYear_);
        // Both dates belong to the tax year whatever the count: a second date of an earlier
        // preparation never stays behind for a later switch to two instalments.
        (k == 1 ? firstDueDate_ : secondDueDate_) = due;
        if (!due.isValid() && k <= count && !check.periodMissing) {
            check.periodMissing = true;
            check.message = kPeriodTableMessage;
            instalmentCount_ = 0;
        }
    }
    return check;
}

void DeclarationRun::setAllYearsChoice(AllYearsChoice choice)
{
    if (allYearsChoice_ == AllYearsChoice::Hidden || choice == AllYearsChoice::Hidden) return;
    allYearsChoice_ = choice;
}

void DeclarationRun::setContribution(bool on)
{
    contribution_ = on;
    if (isOpen()) rebuildGrid();
}

void DeclarationRun::setFieldRelief(bool on)
{
    fieldRelief_ = on;
    if (isOpen()) rebuildGrid();
}

void DeclarationRun::deleteRunRows()
{
    connection_.exec("DELETE FROM GECBEY WHERE KAYNO=:KN", {{"KN", runScratchNo_}});
}

void DeclarationRun::deleteLines()
{
    connection_.exec("DELETE FROM GECTHK WHERE USRNO=:USR", {{"USR", lineScratchNo_}});
}

bool DeclarationRun::valuationPass(const PassProgress& progress)
{
    checkOpen();
    valuationPassStarted_ = true;
    grid_ = AccrualGrid();

    bool cancelled = false;
    {
        db::Transaction unit(connection_);
        deleteRunRows();

        // Which of the taxpayer's properties were ever declared (the late-declaration penalty) and
        // which in the tax year (they are not listed), from one statement over his declarations:
        // a correlated look-up per property would walk his declarations once for each property.
        everDeclared_.clear();
        QSet<qint64> declaredInYear;
        {
            auto q = connection_.prepare("SELECT EMHARNO, YIL FROM BEYAN WHERE MUKNO=:MN AND EMHARNO IS NOT NULL");
            q.bind("MN", taxpayerNo_).exec();
            while (q.next()) {
                const qint64 EMHARNO = q.value(0).toLongLong();
                everDeclared_.insert(EMHARNO);
                if (!q.value(1).isNull() && q.value(1).toInt() == taxYear_) declaredInYear.insert(EMHARNO);
            }
        }

        // The taxpayer's open properties without a declaration in the tax year, buildings first,
        // then plots, then field land, each by number.
        const QString propertyColumns = selectListOf(valuedPropertyQuery());
        const int extra = columnCount(propertyColumns);
        std::vector<ReadProperty> properties;
        {
            auto q = connection_.prepare("SELECT " + propertyColumns +
                                         ", EMTUR, PAFTA, ADA, PARSEL, CILT, SAYFA, DER, GRP FROM ZERPA"
                                         " WHERE MUKNO=:MN AND KAPALI<>'E' ORDER BY EMTUR, EMHARNO");
            q.bind("MN", taxpayerNo_).exec();
            while (q.next()) {
                const auto kind = propertyKindFromCode(q.value(extra).toString());
                if (!kind) continue;   // a kind the valuation does not know is passed over
                ReadProperty p;
                p.valued = valuedPropertyFrom(q, *kind);
                if (declaredInYear.contains(p.valued.EMHARNO)) continue;
                p.PAFTA = q.value(extra + 1).toString();
                p.ADA = q.value(extra + 2).toString();
                p.PARSEL = q.value(extra + 3).toString();
                p.CILT = q.value(extra + 4).toString();
                p.SAYFA = q.value(extra + 5).toString();
                p.DER = intOrNone(q.value(extra + 6));
                p.GRP = intOrNone(q.value(extra + 7));
                properties.push_back(std::move(p));
            }
        }

        // The year before's declarations of the taxpayer, in one statement: what a revaluation
        // carries (by kind and number) and the declared value D (by number), the first by BHARNO.
        QHash<QPair<QString, qint64>, PreviousDeclaration> previous;
        QHash<qint64, Money> declaredValues;
        {
            const QString previousColumns = selectListOf(previousDeclarationQuery());
            const int n = columnCount(previousColumns);
            auto q = connection_.prepare("SELECT " + previousColumns +
                                         ", EMTUR, EMHARNO, BEYAN, VERMAT FROM BEYAN"
                                         " WHERE MUKNO=:MN AND YIL=:YL ORDER BY BHARNO");
            q.bind("MN", taxpayerNo_).bind("YL", taxYear_ - 1).exec();
            while (q.next()) {
                const qint64 EMHARNO = q.value(n + 1).toLongLong();
                const QPair<QString, qint64> key(q.value(n).toString(), EMHARNO);
                if (!previous.contains(key)) previous.insert(key, previousDeclarationFrom(q));
                if (!declaredValues.contains(EMHARNO))
                    declaredValues.insert(EMHARNO, std::max(amountOf(q.value(n + 2)), amountOf(q.value(n + 3))));
            }
        }

        auto insert = connection_.prepare(
            "INSERT INTO GECBEY (KAYNO, EMHARNO, EMTUR, MKOD, CKOD, PAFTA, ADA, PARSEL, CILT, SAYFA, OVMAT, VERMAT,"
            " ASGARI, BEYAN, ORAN, THKTUT, HESDUR, YZDUR, KVMAT, KVTUT, OKVMAT, OR1, OR2, GEC1)"
            " VALUES (:KN, :EHN, :ET, 0, 0, :PAFTA, :ADA, :PARSEL, :CILT, :SAYFA, :OVMAT, :VERMAT,"
            " :ASGARI, :BEYAN, :ORAN, :THKTUT, :HESDUR, :YZDUR, :KVMAT, :KVTUT, :OKVMAT, :OR1, :OR2, :GEC1)");
        const int total = int(properties.size());
        int done = 0;
        for (const ReadProperty& p : properties) {
            const ValuedProperty& v = p.valued;
            ValuationInput input;
            input.MUKNO = taxpayerNo_;
            input.EMHARNO = v.EMHARNO;
            input.year = taxYear_;
            input.previousYearValue = declaredValues.value(v.EMHARNO);
            input.generalDeclarationYear = generalDeclarationYear_;
            input.messagesOn = false;
            const auto found = previous.constFind(qMakePair(code(v.kind), v.EMHARNO));
            const std::optional<PreviousDeclaration> before =
                found == previous.constEnd() ? std::nullopt : std::optional<PreviousDeclaration>(*found);
            const Valuation result = context_->value(v, before, input);

            const bool building = v.kind == PropertyKind::Building;
            insert.bind("KN", runScratchNo_)
                .bind("EHN", v.EMHARNO)
                .bind("ET", code(v.kind))
                .bind("PAFTA", p.PAFTA)
                .bind("ADA", p.ADA)
                .bind("PARSEL", p.PARSEL)
                .bind("CILT", p.CILT)
                .bind("SAYFA", p.SAYFA)
                .bind("OVMAT", result.OVMAT.toVariant())
                .bind("VERMAT", result.VERMAT.toVariant())
                .bind("ASGARI", result.ASGARI.toVariant())
                .bind("BEYAN", result.BEYAN.toVariant())
                .bind("ORAN", result.ORAN.toVariant())
                .bind("THKTUT", result.THKTUT.toVariant())
                .bind("HESDUR", result.ValuationOk ? result.HESTUR : kCalculationFailed)
                .bind("YZDUR", result.ValuationOk ? QStringLiteral("1") : QStringLiteral("0"))
                .bind("KVMAT", result.KVMAT.toVariant())
                .bind("KVTUT", result.KVTUT.toVariant())
                .bind("OKVMAT", result.OKVMAT.toVariant())
                .bind("OR1", building && p.DER ? QVariant(*p.DER) : QVariant(QMetaType::fromType<int>()))
                .bind("OR2", building && p.GRP ? QVariant(*p.GRP) : QVariant(QMetaType::fromType<int>()))
                .bind("GEC1", v.IKTAR.isValid() ? v.IKTAR.toString(kDateText) : QString(""))
                .exec();
            ++done;
            if (progress && !progress(done, total)) {
                cancelled = true;
                break;
            }
        }
        if (!cancelled) unit.commit();
        // A cancelled pass leaves the unit without commit: its rows are rolled back.
    }

    if (cancelled) {
        // The rows of an earlier pass came back with the rollback; a cancelled run shows none.
        db::Transaction unit(connection_);
        deleteRunRows();
        deleteLines();
        unit.commit();
        grid_ = AccrualGrid();
        return false;
    }
    rebuildGrid();
    return true;
}

QList<RunPropertyRow> DeclarationRun::rows() const
{
    QList<RunPropertyRow> out;
    if (!opened_) return out;
    auto q = connection_.prepare(
        "SELECT EMHARNO, EMTUR, PAFTA, ADA, PARSEL, CILT, SAYFA, OVMAT, VERMAT, ASGARI, BEYAN, ORAN, THKTUT, HESDUR,"
        " YZDUR, KVMAT, KVTUT, OKVMAT, OR1, OR2, GEC1 FROM GECBEY WHERE KAYNO=:KN ORDER BY EMTUR, EMHARNO");
    q.bind("KN", runScratchNo_).exec();
    while (q.next()) {
        RunPropertyRow r;
        r.EMHARNO = q.value(0).toLongLong();
        r.EMTUR = q.value(1).toString();
        r.PAFTA = q.value(2).toString();
        r.ADA = q.value(3).toString();
        r.PARSEL = q.value(4).toString();
        r.CILT = q.value(5).toString();
        r.SAYFA = q.value(6).toString();
        Money* amounts[] = {&r.OVMAT, &r.VERMAT, &r.ASGARI, &r.BEYAN, &r.ORAN, &r.THKTUT};
        int i = 7;
        for (Money* m : amounts) *m = amountOf(q.value(i++));
        r.HESDUR = q.value(13).toString();
        r.YZDUR = q.value(14).toString();
        r.KVMAT = amountOf(q.value(15));
        r.KVTUT = amountOf(q.value(16));
        r.OKVMAT = amountOf(q.value(17));
        r.OR1 = intOrNone(q.value(18));
        r.OR2 = intOrNone(q.value(19));
        r.GEC1 = q.value(20).toString();
        out.append(r);
    }
    return out;
}

void DeclarationRun::close()
{
    if (!opened_ || closed_) return;
    db::Transaction unit(connection_);
    deleteLines();
    deleteRunRows();
    unit.commit();
    closed_ = true;
}

bool DeclarationRun::saveAllowed() const
{
    if (!settings_.loginsOn()) return true;
    const shell::RightLetterSet letters = settings_.rights.HAKBUL(kRunRightCode);
    return letters.K == QLatin1String("E") || letters.D == QLatin1String("E");
}

} // namespace declarations
