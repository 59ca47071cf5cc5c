#include "declarations/declaration_run.h"
#include "common/codes.h"

#include "declarations/declaration_record.h"
#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "declarations/valuation_rows.h"
#include "platform/db/background_read.h"
#include "platform/db/connection.h"
#include "platform/db/read_stop.h"
#include "property/owner_change.h"
#include "property/sale_trace.h"
#include "shell/global_settings.h"
#include "shell/rights.h"
#include "office/schema_upgrade.h"

#include <QHash>
#include <QPair>

#include <map>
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
    QString notValuable;   // why the valuation cannot take its figures (empty: it can)
};

// The last year a declaration may be of (BEYAN.YIL is a SMALLINT).
constexpr int kLastDeclaredYear = 32767;

// The revenue account whose late-payment rule prices the late-declaration penalty.
const QString kPenaltyChargeAccount = QStringLiteral("20");

struct GroupSum {
    int count = 0;
    Money base, tax, contributionBase, contribution;
};

// The taxpayer's properties ever declared (the late-declaration penalty) and those declared in
// the tax year (they are not listed): the first his own declarations of any year, from one
// statement (a correlated look-up per property would walk his declarations once for each
// property), and the rows of his whose any year he is taxed for was declared while the parcel
// was another's (yearsDeclaredOfHeldRows: a former holder before a "Taşı", the seller of the row
// a sale made from); the second as the save counts them. A row moved to him by "Taşı" keeps its
// acquisition date, and its former holder's declarations of the years since: the parcel was
// declared in time, and no penalty of a late first declaration falls on the new holder.
struct Declared {
    QSet<qint64> ever;
    QSet<qint64> inYear;
};

Declared declaredProperties(db::Connection& c, qint64 MUKNO, int taxYear)
{
    Declared out;
    auto q = c.prepare("SELECT EMHARNO FROM BEYAN WHERE MUKNO=:MN AND EMHARNO IS NOT NULL");
    q.bind("MN", MUKNO).exec();
    while (q.next()) out.ever.insert(q.value(0).toLongLong());
    for (const auto& [EMHARNO, year] : yearsDeclaredOfHeldRows(c, MUKNO, 1, kLastDeclaredYear)) {
        out.ever.insert(EMHARNO);
        if (year == taxYear) out.inYear.insert(EMHARNO);
    }
    return out;
}

// The taxpayer's open properties without a declaration in the tax year, buildings first, then
// plots, then field land, each by number.
std::vector<ReadProperty> undeclaredProperties(db::Connection& c, qint64 MUKNO, const QSet<qint64>& declaredInYear)
{
    const QString propertyColumns = selectListOf(valuedPropertyQuery());
    const int extra = columnCount(propertyColumns);
    std::vector<ReadProperty> properties;
    auto q = c.prepare("SELECT " + propertyColumns +
                       ", EMTUR, PAFTA, ADA, PARSEL, CILT, SAYFA, DER, GRP FROM ZERPA"
                       " WHERE MUKNO=:MN AND KAPALI<>'E' ORDER BY EMTUR, EMHARNO");
    q.bind("MN", MUKNO).exec();
    while (q.next()) {
        const auto kind = propertyKindFromCode(q.value(extra).toString());
        if (!kind) continue;   // a kind the valuation does not know is passed over
        ReadProperty p;
        try {
            p.valued = valuedPropertyFrom(q, *kind);
        } catch (const std::overflow_error& e) {
            // An area or rate beyond the figures the valuation holds: the property is listed as
            // not valued, the others are read on.
            p.valued = ValuedProperty{};
            p.valued.kind = *kind;
            p.valued.EMHARNO = q.value(QStringLiteral("EMHARNO")).toLongLong();
            p.notValuable = notValuableReason(e);
        }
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
    return properties;
}

// The year before's declarations of the taxpayer, in one statement: what a revaluation carries
// (by kind and number) and the declared value D (by number), the first by BHARNO.
struct YearBefore {
    QHash<QPair<QString, qint64>, PreviousDeclaration> previous;
    QHash<qint64, Money> declaredValues;
};

YearBefore yearBefore(db::Connection& c, qint64 MUKNO, int taxYear)
{
    YearBefore out;
    const QString previousColumns = selectListOf(previousDeclarationQuery());
    const int n = columnCount(previousColumns);
    auto q = c.prepare("SELECT " + previousColumns +
                       ", EMTUR, EMHARNO, BEYAN, VERMAT FROM BEYAN"
                       " WHERE MUKNO=:MN AND YIL=:YL ORDER BY BHARNO");
    q.bind("MN", MUKNO).bind("YL", taxYear - 1).exec();
    while (q.next()) {
        const qint64 EMHARNO = q.value(n + 1).toLongLong();
        const QPair<QString, qint64> key(q.value(n).toString(), EMHARNO);
        if (!out.previous.contains(key)) out.previous.insert(key, previousDeclarationFrom(q));
        if (!out.declaredValues.contains(EMHARNO))
            out.declaredValues.insert(EMHARNO, std::max(amountOf(q.value(n + 2)), amountOf(q.value(n + 3))));
    }
    return out;
}

// One property's GECBEY row, as its valuation came out.
void writeRunRow(db::Query& insert, qint64 KAYNO, const ReadProperty& p, const Valuation& result)
{
    const ValuedProperty& v = p.valued;
    const bool building = v.kind == PropertyKind::Building;
    insert.bind("KN", KAYNO)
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
}

// The grid's rows of the three kinds, by rate, with their totals. A group whose tax is not above
// 0 (exempt buildings of a rate nobody else has) gets no row and adds to no total.
void addKindRows(AccrualGrid& g, const std::map<Money, GroupSum> (&groups)[3])
{
    const AccrualGridRow::Kind kinds[3] = {AccrualGridRow::Kind::Building, AccrualGridRow::Kind::Plot,
                                           AccrualGridRow::Kind::FieldLand};
    Money* kindTotals[3] = {&g.BuildingTaxTotal, &g.PlotTaxTotal, &g.FieldTaxTotal};
    const Money one = Money::fromUnits(Money::kUnitsPerLira);
    for (int k = 0; k < 3; ++k) {
        for (const auto& [rate, s] : groups[k]) {
            if (s.tax <= Money()) continue;
            AccrualGridRow row;
            row.kind = kinds[k];
            row.label = k == 0 ? (rate == one ? QStringLiteral("Bina(Mesken)") : QStringLiteral("Bina(İşyeri)"))
                        : k == 1 ? QStringLiteral("Arsa")
                                 : QStringLiteral("Arazi");
            row.count = s.count;
            row.rate = rate;
            row.base = s.base;
            row.tax = s.tax;
            g.rows.append(row);
            *kindTotals[k] += s.tax;
            g.ContributionBaseTotal += s.contributionBase;
            g.ContributionTotal += s.contribution;
        }
    }
}

} // namespace

QSet<QPair<qint64, int>> yearsDeclaredOfHeldRows(db::Connection& c, qint64 MUKNO, int fromYear, int toYear)
{
    QSet<QPair<qint64, int>> out;
    auto own = c.prepare("SELECT EMHARNO, YIL FROM BEYAN WHERE MUKNO=:MN AND YIL BETWEEN :Y1 AND :Y2 AND EMHARNO IS NOT NULL");
    own.bind("MN", MUKNO).bind("Y1", fromYear).bind("Y2", toYear).exec();
    while (own.next()) out.insert(qMakePair(own.value(0).toLongLong(), own.value(1).toInt()));
    // From his rows to their declarations by number (the declarations' index on EMHARNO).
    auto others = c.prepare("SELECT B.EMHARNO, B.YIL, E.IKTAR FROM ZERPA E JOIN BEYAN B ON B.EMHARNO=E.EMHARNO"
                            " WHERE E.MUKNO=:MN AND B.MUKNO<>:MN2 AND B.YIL BETWEEN :Y1 AND :Y2");
    others.bind("MN", MUKNO).bind("MN2", MUKNO).bind("Y1", fromYear).bind("Y2", toYear).exec();
    while (others.next()) {
        const int year = others.value(1).toInt();
        const QDate acquired = others.value(2).isNull() ? QDate() : others.value(2).toDate();
        if (year >= property::firstDeclaredYear(acquired)) out.insert(qMakePair(others.value(0).toLongLong(), year));
    }
    // A row a sale by copy or a share sale made for him: the years the row it was made from was
    // declared for before that sale was recorded (by whoever held it), and those that counted so
    // for that row, back over every such sale. That declaration was of the seller's row as it
    // stood, the sold part with it (the whole parcel for a share sale's seller who held it
    // whole), so the year is the parcel's, taxed once. A declaration made on or after the day the
    // sale was recorded is of the seller's row as the sale left it (a share sale's seller's kept
    // rest), and does not stand for the buyer's.
    const QHash<qint64, property::MadeBySale> made = property::rowsMadeBySaleOf(c, MUKNO);
    if (made.isEmpty()) return out;
    auto acquisition = c.prepare("SELECT IKTAR FROM ZERPA WHERE EMHARNO=:E");
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        acquisition.bind("E", it.key()).exec();
        const QDate acquired = acquisition.next() && !acquisition.value(0).isNull() ? acquisition.value(0).toDate() : QDate();
        const int firstYear = std::max(fromYear, property::firstDeclaredYear(acquired));
        if (firstYear > toYear) continue;
        QSet<qint64> seen = {it.key()};
        std::optional<property::MadeBySale> step = it.value();
        while (step && !seen.contains(step->sourceEMHARNO)) {
            seen.insert(step->sourceEMHARNO);
            db::Params params = {{"E", step->sourceEMHARNO}, {"Y1", firstYear}, {"Y2", toYear}};
            const QString since = property::declaredSinceSaleSql(step->recorded, params, QStringLiteral("SR"));
            auto before = c.prepare("SELECT B.YIL FROM BEYAN B WHERE B.EMHARNO=:E AND B.YIL BETWEEN :Y1 AND :Y2 AND NOT " + since);
            before.bind(params).exec();
            while (before.next()) out.insert(qMakePair(it.key(), before.value(0).toInt()));
            step = property::rowMadeBySale(c, step->sourceEMHARNO);
        }
    }
    return out;
}

QString extraLineMessage(ExtraLineCheck check)
{
    switch (check) {
    case ExtraLineCheck::EmptyAccount: return kEmptyAccountMessage;
    case ExtraLineCheck::UnknownAccount: return kUnknownAccountMessage;
    case ExtraLineCheck::ZeroAmount: return kZeroAmountMessage;
    case ExtraLineCheck::Stored:
    case ExtraLineCheck::NoSuchLine: break;
    }
    return {};
}

DeclarationRun::DeclarationRun(db::Connection& connection, const shell::GlobalSettings& settings, qint64 taxpayerNo,
                               shell::Clock now)
    : connection_(&connection), settings_(&settings)
{
    taxpayerNo_ = taxpayerNo;
    now_ = std::move(now);
    workingYear_ = settings_->registry.YIL.trimmed().toInt();
}

DeclarationRun::DeclarationRun(const DeclarationRun& from, Copy)
    : RunState(from), ownSettings_(std::make_shared<const shell::GlobalSettings>(*from.settings_)),
      settings_(ownSettings_.get()), copy_(true)
{
}

DeclarationRun::~DeclarationRun()
{
    if (copy_) return;   // the scratch rows are the run's, not its copy's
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
    auto q = connection_->prepare("SELECT ISTISNA, ZY, US2, US2TUT FROM ETANIM");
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
    bulkVoucher_ = settings_->ETANIM.TTHK == QLatin1String("E");
    bulkContribution_ = settings_->ETANIM.TKV == QLatin1String("E");
    fieldRelief_ = true;
    // The reads and the two numbers in one short unit: outside a unit each statement would run
    // in a transaction of its own, and every commit costs a write of the database.
    db::Transaction reads(*connection_);
    readSettingsRow();

    context_ = std::make_unique<ValuationContext>(*connection_, ValuationSettings::of(*settings_));
    rates_.reload(*connection_);

    runScratchNo_ = connection_->nextGeneratorValue(QStringLiteral("GECNO"));
    lineScratchNo_ = connection_->nextGeneratorValue(QStringLiteral("GECNO"));
    reads.commit();
    opened_ = true;

    issuedBy_ = settings_->LoggedInUserName.left(15);
    voucherDate_ = now_().date();
}

bool DeclarationRun::open(const PassProgress& progress, const DueDatesSaid& said)
{
    start();
    return prepareYear(workingYear_, progress, said);
}

bool DeclarationRun::prepareYear(int year, const PassProgress& progress, const DueDatesSaid& said)
{
    // The due dates are said before the pass, which may run long.
    const DueDateCheck dueDates = setUpYear(year);
    if (said) said(dueDates);
    return valuationPass(progress);
}

DueDateCheck DeclarationRun::setUpYear(int year)
{
    checkOpen();
    if (year < 1 || year > workingYear_) throw std::invalid_argument("tax year outside 1 .. the working year");

    // The year's reads in one short unit, as the opening's.
    db::Transaction reads(*connection_);
    voucherDescription_ = QString::number(year) + QStringLiteral(" TAHAKKUK FİŞİ");
    taxYear_ = year;
    contribution_ = year >= 2006;
    const DueDateCheck dueDates = readDueDates(instalmentsAsked_);

    generalDeclarationYear_ = isGeneralDeclarationYear(*connection_, year);

    const int lastPeriodYear = connection_->scalar("SELECT MAX(BITYIL) YIL FROM VERDON").toInt();
    allYearsChoice_ = generalDeclarationYear_ && lastPeriodYear >= year + 3 && workingYear_ > year
                          ? AllYearsChoice::TaxYear
                          : AllYearsChoice::Hidden;

    const int fieldDeclarations =
        connection_
            ->scalar("SELECT COUNT(*) SAY FROM BEYAN WHERE MUKNO=:MN AND EMTUR='3' AND YIL=:YL",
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
    auto q = connection_->prepare("SELECT DON, VTAR FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " AND DON=:DN");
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

namespace {

void deleteRunRowsOf(db::Connection& c, qint64 runScratchNo)
{
    c.exec("DELETE FROM GECBEY WHERE KAYNO=:KN", {{"KN", runScratchNo}});
}

void deleteLinesOf(db::Connection& c, qint64 lineScratchNo)
{
    c.exec("DELETE FROM GECTHK WHERE USRNO=:USR", {{"USR", lineScratchNo}});
}

// Both scratch tables' rows of a run, in the caller's unit.
void deleteScratchRows(db::Connection& c, qint64 runScratchNo, qint64 lineScratchNo)
{
    deleteLinesOf(c, lineScratchNo);
    deleteRunRowsOf(c, runScratchNo);
}

} // namespace

void DeclarationRun::deleteRunRows()
{
    deleteRunRowsOf(*connection_, runScratchNo_);
}

void DeclarationRun::deleteLines()
{
    deleteLinesOf(*connection_, lineScratchNo_);
}

bool DeclarationRun::valuationPass(const PassProgress& progress)
{
    checkOpen();
    valuationPassStarted_ = true;
    grid_ = AccrualGrid();
    notValued_.clear();

    bool cancelled = false;
    {
        db::Transaction unit(*connection_);
        deleteRunRows();
        Declared declared = declaredProperties(*connection_, taxpayerNo_, taxYear_);
        everDeclared_ = std::move(declared.ever);
        const std::vector<ReadProperty> properties = undeclaredProperties(*connection_, taxpayerNo_, declared.inYear);
        const YearBefore before = yearBefore(*connection_, taxpayerNo_, taxYear_);

        auto insert = connection_->prepare(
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
            input.previousYearValue = before.declaredValues.value(v.EMHARNO);
            input.generalDeclarationYear = generalDeclarationYear_;
            input.messagesOn = false;
            const auto found = before.previous.constFind(qMakePair(code(v.kind), v.EMHARNO));
            const std::optional<PreviousDeclaration> previous =
                found == before.previous.constEnd() ? std::nullopt : std::optional<PreviousDeclaration>(*found);
            // One property the valuation cannot multiply stops no run: it is marked "H", not
            // selected, and named; the others are valued on.
            Valuation valued;
            QString why = p.notValuable;
            if (why.isEmpty()) {
                try {
                    valued = context_->value(v, previous, input);
                } catch (const std::overflow_error& e) {
                    why = notValuableReason(e);
                }
            }
            if (!why.isEmpty()) {
                valued = Valuation{};
                valued.kind = v.kind;
                notValued_ << QStringLiteral("Zerpa No: %1 - %2").arg(v.EMHARNO).arg(why);
            }
            writeRunRow(insert, runScratchNo_, p, valued);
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
        db::Transaction unit(*connection_);
        deleteRunRows();
        deleteLines();
        unit.commit();
        grid_ = AccrualGrid();
        return false;
    }
    rebuildGrid();
    return true;
}

SkippedNote DeclarationRun::notValuedNote() const
{
    if (notValued_.isEmpty()) return {};
    return {kNotValuedMessage.arg(notValued_.size()), notValued_};
}

QList<RunPropertyRow> DeclarationRun::rows() const
{
    QList<RunPropertyRow> out;
    if (!opened_) return out;
    auto q = connection_->prepare(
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

DeclarationRun::PassWork DeclarationRun::passElsewhere(int year) const
{
    checkOpen();
    if (year < 1 || year > workingYear_) throw std::invalid_argument("tax year outside 1 .. the working year");
    // The copy is made here, on the run's thread; the work owns it and nothing else of the run.
    std::shared_ptr<DeclarationRun> copy(new DeclarationRun(*this, Copy{}));
    return [copy, year](db::Connection& worker, const PassProgress& progress) {
        copy->connection_ = &worker;
        copy->context_ = std::make_unique<ValuationContext>(worker, ValuationSettings::of(*copy->settings_));
        PassResult result;
        {
            // The year's reads, the pass, the grid's lines and the rows to show in one unit: a
            // stop anywhere in it leaves the scratch tables as they were.
            db::Transaction unit(worker);
            result.dueDates = copy->setUpYear(year);
            if (!copy->valuationPass(progress)) throw db::ReadStopped{};
            result.rows = copy->rows();
            db::passLastStop();
            unit.commit();
        }
        // The worker's connection closes as the work ends: the copy keeps no hold on it.
        copy->context_.reset();
        copy->connection_ = nullptr;
        result.worked = copy;
        return result;
    };
}

void DeclarationRun::adoptPass(const PassResult& result)
{
    checkOpen();
    const DeclarationRun* worked = result.worked.get();
    if (!worked || worked->runScratchNo_ != runScratchNo_ || worked->lineScratchNo_ != lineScratchNo_)
        throw std::logic_error("a pass of another run");
    static_cast<RunState&>(*this) = static_cast<const RunState&>(*worked);
}

void DeclarationRun::close()
{
    if (!opened_ || closed_) return;
    if (stoppedWork_ && !stoppedWork_->ended()) {
        // A stopped pass (which emptied and refilled the scratch rows) or save still rolls back on
        // its own connection and holds them: deleted here, they would be waited for on the
        // window's thread, or be left behind when the lock wait ran out and restored by that
        // rollback. They are deleted aside once it has ended, by numbers, on a connection of
        // their own: nothing there refers to the run, which may be gone by then.
        closed_ = true;
        db::runAfterEnd(stoppedWork_, connection_->params(),
                        [run = runScratchNo_, lines = lineScratchNo_](db::Connection& c) {
                            db::Transaction unit(c);
                            deleteScratchRows(c, run, lines);
                            unit.commit();
                        });
        stoppedWork_.reset();
        return;
    }
    // The rows of both scratch tables in one unit.
    db::Transaction unit(*connection_);
    deleteScratchRows(*connection_, runScratchNo_, lineScratchNo_);
    unit.commit();
    closed_ = true;
}

bool DeclarationRun::saveAllowed() const
{
    if (!settings_->loginsOn()) return true;
    const shell::RightLetterSet letters = settings_->rights.HAKBUL(kRunRightCode);
    return letters.K == QLatin1String("E") || letters.D == QLatin1String("E");
}

const QHash<int, RunState::CleaningTaxRow>& DeclarationRun::cleaningTaxOfYear(int year)
{
    auto found = cleaningTax_.find(year);
    if (found != cleaningTax_.end()) return *found;
    QHash<int, CleaningTaxRow> groups;
    auto q = connection_->prepare("SELECT GRP, D1, D2, D3, D4, D5, D6, D7 FROM CTVVERGI WHERE DONEM=:DN");
    q.bind("DN", QString::number(year)).exec();
    while (q.next()) {
        const int group = q.value(0).toInt();
        if (groups.contains(group)) continue;   // the first row of a group, as a lookup by group finds it
        CleaningTaxRow row;
        for (int i = 0; i < 7; ++i) row.D[i] = amountOf(q.value(i + 1));
        groups.insert(group, row);
    }
    return *cleaningTax_.insert(year, groups);
}

const AccrualGrid& DeclarationRun::rebuildGrid()
{
    checkOpen();
    AccrualGrid g;
    std::map<Money, GroupSum> groups[3];   // buildings, plots, field land, by rate ascending
    QList<PenaltyCandidate> candidates;
    const bool cleaningTaxOn = settings_->ETANIM.CTDUR == QLatin1String("E");

    db::Transaction unit(*connection_);
    deleteLines();

    // The selected rows in one statement; the sums are made here in exact currency.
    auto q = connection_->prepare("SELECT EMTUR, ORAN, VERMAT, THKTUT, KVMAT, KVTUT, OR1, OR2, EMHARNO, HESDUR, GEC1"
                                 " FROM GECBEY WHERE KAYNO=:KN AND YZDUR='1'");
    q.bind("KN", runScratchNo_).exec();
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const int index = kind == QLatin1String("1") ? 0 : kind == QLatin1String("2") ? 1 : kind == QLatin1String("3") ? 2 : -1;
        if (index >= 0) {
            GroupSum& s = groups[index][amountOf(q.value(1))];
            ++s.count;
            s.base += amountOf(q.value(2));
            s.tax += amountOf(q.value(3));
            s.contributionBase += amountOf(q.value(4));
            s.contribution += amountOf(q.value(5));
        }
        // Every selected building pays its cleaning tax, whatever its property tax.
        if (cleaningTaxOn && index == 0) {
            const int degree = q.value(6).toInt();
            const int group = q.value(7).toInt();
            if (degree > 0 && group > 0 && degree <= 7) {
                const auto& table = cleaningTaxOfYear(taxYear_);
                const auto found = table.constFind(group);
                if (found != table.constEnd()) g.CleaningTaxTotal += found->D[degree - 1];
            }
        }
        const QString acquired = q.value(10).toString().trimmed();
        if (!acquired.isEmpty()) {
            const QDate date = QDate::fromString(acquired, kDateText);
            if (date.isValid())
                candidates.append({q.value(8).toLongLong(), q.value(9).toString(), amountOf(q.value(3)), date});
        }
    }

    addKindRows(g, groups);
    if (contribution_ && g.ContributionTotal > Money()) {
        AccrualGridRow row;
        row.kind = AccrualGridRow::Kind::Contribution;
        row.label = QStringLiteral("Kültür Varlıklarını Koruma");
        row.rate = context_->rates().KVOR.toMoney();
        row.base = g.ContributionBaseTotal;
        row.tax = g.ContributionTotal;
        g.rows.append(row);
    }
    if (g.CleaningTaxTotal > Money()) {
        AccrualGridRow row;
        row.kind = AccrualGridRow::Kind::CleaningTax;
        row.label = QStringLiteral("Ç.T.V.");
        row.tax = g.CleaningTaxTotal;
        g.rows.append(row);
    }
    g.RunTotal = g.BuildingTaxTotal + g.PlotTaxTotal + g.FieldTaxTotal;
    if (contribution_) g.RunTotal += g.ContributionTotal;

    addLatePenalties(g, candidates);
    unit.commit();
    grid_ = g;
    return grid_;
}

Money DeclarationRun::vatOf(const QString& YHKOD, Money amount) const
{
    return shell::KDVHESAPLA(rates_, settings_->calculationSettings(), YHKOD, amount);
}

void DeclarationRun::insertLine(const QString& YHKOD, Money TUTAR)
{
    const qint64 number = lineCounter_++;
    connection_->exec("INSERT INTO GECTHK (USRNO, KAYNO, TARIH, HARNO, YHKOD, TUTAR, KDV, GEC)"
                     " VALUES (:USR, :KN, :TR, :HN, :YH, :TT, :KDV, 0)",
                     {{"USR", lineScratchNo_},
                      {"KN", number},
                      {"TR", now_()},
                      {"HN", number},
                      {"YH", YHKOD},
                      {"TT", TUTAR.toVariant()},
                      {"KDV", vatOf(YHKOD, TUTAR).toVariant()}});
}

QList<ExtraLineAccount> extraLineAccounts(db::Connection& connection, const shell::GlobalSettings& settings)
{
    const shell::GlobalSettings now = settings.withAccountsAsStored(connection);
    QStringList excluded;
    for (const QString& c : {now.ETANIM.BN, now.ETANIM.A1, now.ETANIM.A2, now.ETANIM.KV})
        if (!c.trimmed().isEmpty()) excluded << c.trimmed();
    QList<ExtraLineAccount> out;
    auto q = connection.prepare("SELECT YHKOD, YHADI, HKOD, KDV, GEC FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " ORDER BY YHKOD");
    q.exec();
    while (q.next()) {
        ExtraLineAccount a{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString()};
        if (!excluded.contains(a.YHKOD.trimmed())) out.append(a);
    }
    return out;
}

QList<ExtraLineAccount> DeclarationRun::accounts() const
{
    return extraLineAccounts(*connection_, *settings_);
}

QList<ExtraAccrualLine> DeclarationRun::lines() const
{
    QList<ExtraAccrualLine> out;
    if (!opened_) return out;
    auto q = connection_->prepare("SELECT KAYNO, TARIH, YHKOD, TUTAR, KDV FROM GECTHK WHERE USRNO=:USR ORDER BY KAYNO");
    q.bind("USR", lineScratchNo_).exec();
    while (q.next()) {
        ExtraAccrualLine l;
        l.KAYNO = q.value(0).toLongLong();
        l.TARIH = q.value(1).toDateTime();
        l.YHKOD = q.value(2).toString();
        l.TUTAR = amountOf(q.value(3));
        l.KDV = amountOf(q.value(4));
        out.append(l);
    }
    // The account names only when there are lines to name: most runs have none, and every save
    // asks for them.
    if (out.isEmpty()) return out;
    QHash<QString, QString> names;
    for (const ExtraLineAccount& a : accounts()) names.insert(a.YHKOD, a.YHADI);
    for (ExtraAccrualLine& l : out) l.HESADI = names.value(l.YHKOD);
    return out;
}

ExtraLineCheck DeclarationRun::checkLine(const QString& YHKOD, Money TUTAR) const
{
    if (YHKOD.trimmed().isEmpty()) return ExtraLineCheck::EmptyAccount;
    bool known = false;
    for (const ExtraLineAccount& a : accounts()) known = known || a.YHKOD == YHKOD;
    if (!known) return ExtraLineCheck::UnknownAccount;
    if (TUTAR.roundedToCents().isZero()) return ExtraLineCheck::ZeroAmount;
    return ExtraLineCheck::Stored;
}

ExtraLineCheck DeclarationRun::addLine(const QString& YHKOD, Money TUTAR)
{
    checkOpen();
    const ExtraLineCheck check = checkLine(YHKOD, TUTAR);
    if (check != ExtraLineCheck::Stored) return check;
    db::Transaction unit(*connection_);
    insertLine(YHKOD, TUTAR.roundedToCents());
    unit.commit();
    return ExtraLineCheck::Stored;
}

ExtraLineCheck DeclarationRun::changeLine(qint64 KAYNO, const QString& YHKOD, Money TUTAR)
{
    checkOpen();
    const ExtraLineCheck check = checkLine(YHKOD, TUTAR);
    if (check != ExtraLineCheck::Stored) return check;
    const Money amount = TUTAR.roundedToCents();
    db::Transaction unit(*connection_);
    const int changed = connection_->exec("UPDATE GECTHK SET YHKOD=:YH, TUTAR=:TT, KDV=:KDV WHERE USRNO=:USR AND KAYNO=:KN",
                                         {{"YH", YHKOD},
                                          {"TT", amount.toVariant()},
                                          {"KDV", vatOf(YHKOD, amount).toVariant()},
                                          {"USR", lineScratchNo_},
                                          {"KN", KAYNO}});
    if (changed != 1) return ExtraLineCheck::NoSuchLine;   // the unit rolls back
    unit.commit();
    return ExtraLineCheck::Stored;
}

bool DeclarationRun::deleteLine(qint64 KAYNO)
{
    checkOpen();
    db::Transaction unit(*connection_);
    const int deleted =
        connection_->exec("DELETE FROM GECTHK WHERE USRNO=:USR AND KAYNO=:KN", {{"USR", lineScratchNo_}, {"KN", KAYNO}});
    unit.commit();
    return deleted > 0;
}

std::optional<Money> DeclarationRun::prefillAmount(const QString& YHKOD) const
{
    std::optional<Money> amount;
    auto q = connection_->prepare("SELECT US1, US1TUT, US2, US2TUT, INUS, INUSTUT, DVER, DVTUT FROM ETANIM");
    q.exec();
    if (!q.next() || YHKOD.isEmpty()) return amount;
    // In this order, the last match wins.
    for (int i = 0; i < 8; i += 2) {
        if (q.value(i).toString() != YHKOD) continue;
        const Money m = amountOf(q.value(i + 1));
        if (m > Money()) amount = m;
    }
    return amount;
}

// The late-declaration penalty of first declarations of never-declared properties acquired at
// least twelve months ago: the tax plus half its late-payment charge since the acquisition, or
// the fixed minimum amount when that is less.
void DeclarationRun::addLatePenalties(AccrualGrid& g, const QList<PenaltyCandidate>& candidates)
{
    if (latePenaltyAccount_.isEmpty() || minimumPenaltyAccount_.isEmpty()) return;
    const QDateTime now = now_();
    const shell::CalculationSettings calculation = settings_->calculationSettings();
    for (const PenaltyCandidate& c : candidates) {
        if (everDeclared_.contains(c.EMHARNO)) continue;
        if (c.HESDUR != kCalculationFirst) continue;
        if (QDateTime(c.IKTAR.addMonths(12), QTime(0, 0)) > now) continue;
        Money discount;
        const Money charge = shell::GECIKMEBEDELI(rates_, calculation, kPenaltyChargeAccount, discount, c.THKTUT,
                                                  c.IKTAR, now.date(), now_);
        const Money x = c.THKTUT + charge.scaled(1, 2);
        if (x >= minimumPenaltyAmount_) g.LatePenaltyTotal += x;
        else g.MinimumPenaltyTotal += minimumPenaltyAmount_;
    }
    // A ledger line holds whole kuruş.
    if (g.LatePenaltyTotal > Money()) insertLine(latePenaltyAccount_, g.LatePenaltyTotal.roundedToCents());
    if (g.MinimumPenaltyTotal > Money()) insertLine(minimumPenaltyAccount_, g.MinimumPenaltyTotal.roundedToCents());
}

} // namespace declarations
