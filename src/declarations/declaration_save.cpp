#include "declarations/declaration_save.h"

#include "declarations/declaration_record.h"
#include "declarations/declaration_run.h"
#include "declarations/property_tax.h"
#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "declarations/valuation_rows.h"
#include "ledger/accounts_standing.h"
#include "ledger/declaration_postings.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/read_stop.h"
#include "platform/db/server_clock.h"
#include "property/property_record.h"
#include "property/sale_trace.h"
#include "registry/held_taxpayer.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace declarations {

namespace {

QString selectListOf(const QString& statement)
{
    const int from = statement.indexOf(QLatin1String(" FROM "));
    return statement.mid(7, from - 7);
}

int columnCount(const QString& selectList) { return int(selectList.split(',').size()); }

// The day and month of a due date in another year; a day the year lacks falls on the month's
// last day (29.02).
QDate sameDayIn(const QDate& date, int year)
{
    if (!date.isValid()) return {};
    const QDate first(year, date.month(), 1);
    return QDate(year, date.month(), std::min(date.day(), first.daysInMonth()));
}

struct ScratchRow {
    qint64 EMHARNO = 0;
    QString EMTUR;
    Money BEYAN;
    bool selected = false;
};

// The lines of a run's voucher as they are made, with the VAT of the own accounts.
struct VoucherLines {
    VoucherLines(shell::RateCache rates, shell::CalculationSettings calc) : rates(std::move(rates)), calc(std::move(calc)) {}
    void add(const QString& YHKOD, const QString& YIL, int DONEM, const QDate& VTAR, Money TUTAR, Money KDV, qint64 ILGNO)
    {
        ledger::LedgerLine l;
        l.YHKOD = YHKOD;
        l.YIL = YIL;
        l.DONEM = DONEM;
        l.VTAR = VTAR;
        l.TUTAR = TUTAR;
        l.KDV = KDV;
        l.ILGNO = ILGNO;
        lines.append(l);
    }
    Money vat(const QString& account, Money amount) const { return shell::KDVHESAPLA(rates, calc, account, amount); }

    shell::RateCache rates;
    shell::CalculationSettings calc;
    QList<ledger::LedgerLine> lines;
};

// A declaration written by this save, with what its voucher lines need.
struct Written {
    DeclarationRow row;
    bool taxYear = true;
};

class RunSave {
public:
    RunSave(db::Connection& c, const shell::GlobalSettings& settings, const RunSaveInput& in, const QDateTime& now,
            const RunSaveHooks& hooks, RunSaveResult& result)
        : c_(c), settings_(settings), in_(in), now_(now), hooks_(hooks), r_(result)
    {
    }

    // Runs inside the caller's unit; returns false when there is nothing to save or it was
    // cancelled.
    bool run();

private:
    bool cancelled()
    {
        r_.outcome = RunSaveOutcome::Cancelled;
        return false;
    }
    void readScratchRows();
    std::optional<PropertyKind> lockProperty(qint64 EMHARNO);
    void readDeclaredYears();
    void readPreviousYear();
    void readProperties();
    Valuation valueOf(const ValuedProperty& property, const std::optional<PreviousDeclaration>& previous, int year,
                      Money declared, bool generalYear);
    std::optional<PreviousDeclaration> yearBefore(PropertyKind kind, qint64 EMHARNO) const;
    void notValuable(qint64 EMHARNO, int year, const std::overflow_error& e);
    Money fieldReliefTotal();
    void applyFieldRelief(DeclarationRow& row, const Valuation& v);
    void declare(const ScratchRow& scratch, PropertyKind kind);
    void declareLaterYears(const ScratchRow& scratch, const property::PropertyRow& property, PropertyKind kind,
                           const ValuedProperty& valued, const DeclarationRow& taxYearRow);
    DeclarationRow rowFor(const property::PropertyRow& property, const Valuation& v, int year);
    void insert(DeclarationRow& row, bool withRelief);
    std::optional<PreviousDeclaration> readPreviousDeclaration(PropertyKind kind, qint64 EMHARNO, int year);
    int lastYear() const;
    QDate dueDate(int k) const { return k == 0 ? in_.firstDueDate : in_.secondDueDate; }
    std::vector<const Written*> rowsInKindOrder() const;
    QList<ContributionShare> contributionSharesOf(const std::vector<const Written*>& rows) const;
    void addTaxLines(VoucherLines& lines, const std::vector<const Written*>& rows,
                     const QList<ContributionShare>& shares) const;
    void addConsolidatedContribution(VoucherLines& lines, const QList<ContributionShare>& shares) const;
    void addCleaningTax(VoucherLines& lines, const std::vector<const Written*>& rows) const;
    void addExtraLines(VoucherLines& lines) const;
    QList<ledger::LedgerLine> voucherLines();
    void writeVoucher();

    db::Connection& c_;
    const shell::GlobalSettings& settings_;
    const RunSaveInput& in_;
    QDateTime now_;
    const RunSaveHooks& hooks_;
    RunSaveResult& r_;

    std::unique_ptr<ValuationContext> context_;
    std::unique_ptr<db::Query> lock_;
    // The statements run once per declaration written, prepared at their first use and bound
    // for every later one: all of them live within the save's unit.
    std::unique_ptr<db::GeneratorDraw> BHARNOs_;
    std::unique_ptr<db::Query> previousOfYear_;
    std::unique_ptr<DeclarationInserter> inserter_;
    std::vector<ScratchRow> scratch_;
    QSet<QPair<qint64, int>> declared_;                        // EMHARNO, YIL already in BEYAN
    QHash<QPair<QString, qint64>, PreviousDeclaration> previous_;   // of the year before the tax year
    QHash<qint64, property::PropertyRow> properties_;
    std::optional<Money> reliefTotal_;
    std::vector<Written> written_;
};

int RunSave::lastYear() const
{
    if (!(in_.allYears && in_.generalDeclarationYear)) return in_.taxYear;
    return std::min(in_.taxYear + 3, in_.workingYear);
}

void RunSave::readScratchRows()
{
    auto q = c_.prepare("SELECT EMHARNO, EMTUR, BEYAN, YZDUR FROM GECBEY WHERE KAYNO=:KN ORDER BY EMTUR, EMHARNO");
    q.bind("KN", in_.runScratchNo).exec();
    while (q.next()) {
        ScratchRow s;
        s.EMHARNO = q.value(0).toLongLong();
        s.EMTUR = q.value(1).toString();
        s.BEYAN = Money::fromVariant(q.value(2));
        s.selected = q.value(3).toString() == QLatin1String("1");
        scratch_.push_back(s);
    }
}

std::optional<PropertyKind> RunSave::lockProperty(qint64 EMHARNO)
{
    // The lock keeps another desk's save of the same property waiting (or failing) until this
    // unit ends, so the look for its declarations below cannot miss one being written.
    if (!lock_)
        lock_ = std::make_unique<db::Query>(
            c_.prepare("SELECT EMTUR FROM ZERPA WHERE MUKNO=:MN AND EMHARNO=:EHN AND KAPALI<>'E'" + c_.dialect().lockSuffix()));
    lock_->bind("MN", in_.MUKNO).bind("EHN", EMHARNO).exec();
    std::optional<PropertyKind> kind;
    while (lock_->next()) kind = propertyKindFromCode(lock_->value(0).toString());
    return kind;
}

void RunSave::readDeclaredYears()
{
    // As the run counts them: his own, and another holder's of a row he holds for a year he is
    // taxed for. The rows are locked before this, so no declaration of them comes in meanwhile.
    declared_ = yearsDeclaredOfHeldRows(c_, in_.MUKNO, in_.taxYear, lastYear());
}

void RunSave::readPreviousYear()
{
    const QString columns = selectListOf(previousDeclarationQuery());
    const int n = columnCount(columns);
    auto q = c_.prepare("SELECT " + columns + ", EMTUR, EMHARNO FROM BEYAN WHERE MUKNO=:MN AND YIL=:YL ORDER BY BHARNO");
    q.bind("MN", in_.MUKNO).bind("YL", in_.taxYear - 1).exec();
    while (q.next()) {
        const QPair<QString, qint64> key(q.value(n).toString(), q.value(n + 1).toLongLong());
        if (!previous_.contains(key)) previous_.insert(key, previousDeclarationFrom(q));
    }
}

// The taxpayer's open properties, read once after the locks: a statement per property costs
// more than all the rest of a large holder's save.
void RunSave::readProperties()
{
    const QList<property::PropertyColumn>& columns = property::propertyColumns();
    QStringList names;
    for (const property::PropertyColumn& column : columns) names << column.name;
    const int numberColumn = int(names.indexOf(QStringLiteral("EMHARNO")));
    auto q = c_.prepare("SELECT " + names.join(',') + " FROM ZERPA WHERE MUKNO=:MN AND KAPALI<>'E'");
    q.bind("MN", in_.MUKNO).exec();
    while (q.next()) {
        property::PropertyRow row;
        for (int i = 0; i < columns.size(); ++i) row.set(columns[i].name, q.value(i));
        properties_.insert(q.value(numberColumn).toLongLong(), row);
    }
}

Valuation RunSave::valueOf(const ValuedProperty& property, const std::optional<PreviousDeclaration>& previous,
                           int year, Money declared, bool generalYear)
{
    ValuationInput input;
    input.MUKNO = in_.MUKNO;
    input.EMHARNO = property.EMHARNO;
    input.year = year;
    input.previousYearValue = declared;
    input.generalDeclarationYear = generalYear;
    input.messagesOn = false;
    return context_->value(property, previous, input);
}

// T: the bases of all the run's field-land rows, selected or not, as the valuation gives them
// now (the same valuation that gives each relieved row its base), so the rows' shares of the
// relief add up to the relief.
// A field-land row the valuation cannot value counts nothing, as the pass gave it no base: it
// stops neither the relief nor the save of the others.
Money RunSave::fieldReliefTotal()
{
    if (reliefTotal_) return *reliefTotal_;
    Money total;
    for (const ScratchRow& s : scratch_) {
        if (s.EMTUR != QLatin1String("3")) continue;
        const auto found = properties_.constFind(s.EMHARNO);
        if (found == properties_.constEnd() || found->text(QStringLiteral("EMTUR")) != QLatin1String("3")) continue;
        try {
            const Valuation v = valueOf(ValuedProperty::from(*found), yearBefore(PropertyKind::Land, s.EMHARNO),
                                        in_.taxYear, s.BEYAN, in_.generalDeclarationYear);
            if (v.ValuationOk) total += v.VERMAT;
        } catch (const std::overflow_error&) {
            // Named where it is itself declared, if it is.
        }
    }
    reliefTotal_ = total;
    return total;
}

std::optional<PreviousDeclaration> RunSave::yearBefore(PropertyKind kind, qint64 EMHARNO) const
{
    const auto found = previous_.constFind(qMakePair(code(kind), EMHARNO));
    if (found == previous_.constEnd()) return std::nullopt;
    return *found;
}

void RunSave::notValuable(qint64 EMHARNO, int year, const std::overflow_error& e)
{
    r_.notValuable.append({EMHARNO, year, notValuableReason(e)});
}

// Field land in a general declaration year with "Arazi İstisna": the row bears its share of the
// relief, in proportion to its base among the run's field-land bases.
void RunSave::applyFieldRelief(DeclarationRow& row, const Valuation& v)
{
    if (!(in_.fieldRelief && in_.generalDeclarationYear && in_.fieldReliefAmount > Money())) return;
    const Money T = fieldReliefTotal();
    if (T <= Money()) return;
    const FieldRelief relief =
        fieldRelief(v.VERMAT, T, in_.fieldReliefAmount, v.ORAN, settings_.ETANIM.VERYUV, settings_.ETANIM.YUV);
    row.VERMAT = relief.VERMAT;
    row.ISTISNA = relief.ISTISNA;
    row.THKTUT = relief.THKTUT;
}

DeclarationRow RunSave::rowFor(const property::PropertyRow& property, const Valuation& v, int year)
{
    DeclarationRow row;
    copyPropertyColumns(row, property);
    applyValuation(row, v);
    row.MUKNO = in_.MUKNO;
    row.BFISNO = r_.BFISNO;
    row.THKFISNO = r_.THKFISNO;
    row.YIL = year;
    row.DUZ = in_.issuedBy;
    row.EMEKLI.clear();
    row.TTUR = QStringLiteral("A");
    row.BEYTAR = now_.date();
    row.ISTISNA = Money();
    return row;
}

// The declaration of a later year already there, as ValuationContext::readPreviousDeclaration
// reads it (the same statement), prepared once for the save. A row this save wrote earlier in
// its unit is seen too: a statement sees its own transaction's writes whenever it was prepared.
std::optional<PreviousDeclaration> RunSave::readPreviousDeclaration(PropertyKind kind, qint64 EMHARNO, int year)
{
    if (!previousOfYear_) previousOfYear_ = std::make_unique<db::Query>(c_.prepare(previousDeclarationQuery()));
    previousOfYear_->bind("ET", code(kind)).bind("MN", in_.MUKNO).bind("HN", EMHARNO).bind("YL", year).exec();
    if (!previousOfYear_->next()) return std::nullopt;
    return previousDeclarationFrom(*previousOfYear_);
}

void RunSave::insert(DeclarationRow& row, bool withRelief)
{
    if (!BHARNOs_) BHARNOs_ = std::make_unique<db::GeneratorDraw>(c_, QStringLiteral("BHARNO"));
    row.BHARNO = BHARNOs_->next();
    // insertDeclaration refuses a row without a kind before anything is written; the rows here
    // come from properties of a known kind, and the inserter refuses the same way.
    if (!inserter_) inserter_ = std::make_unique<DeclarationInserter>(c_);
    inserter_->insert(row, withRelief);
    r_.BHARNOs.append(row.BHARNO);
    declared_.insert(qMakePair(row.EMHARNO, row.YIL));
}

void RunSave::declare(const ScratchRow& scratch, PropertyKind kind)
{
    if (declared_.contains(qMakePair(scratch.EMHARNO, in_.taxYear))) {
        r_.alreadyDeclared.append(qMakePair(scratch.EMHARNO, in_.taxYear));
        return;
    }
    const auto property = properties_.constFind(scratch.EMHARNO);
    if (property == properties_.constEnd() || property->kind() != kind) {
        r_.notValued.append(scratch.EMHARNO);
        return;
    }
    // A property the valuation cannot value stops nothing but itself: skipped, and named.
    std::optional<ValuedProperty> valued;
    Valuation v;
    try {
        valued = ValuedProperty::from(*property);
        v = valueOf(*valued, yearBefore(kind, scratch.EMHARNO), in_.taxYear, scratch.BEYAN, in_.generalDeclarationYear);
    } catch (const std::overflow_error& e) {
        r_.notValued.append(scratch.EMHARNO);
        notValuable(scratch.EMHARNO, in_.taxYear, e);
        return;
    }
    if (!v.ValuationOk) {
        r_.notValued.append(scratch.EMHARNO);
        return;
    }
    DeclarationRow row = rowFor(*property, v, in_.taxYear);
    if (kind == PropertyKind::Land) applyFieldRelief(row, v);
    insert(row, true);
    written_.push_back({row, true});
    if (lastYear() > in_.taxYear) declareLaterYears(scratch, *property, kind, *valued, row);
}

void RunSave::declareLaterYears(const ScratchRow& scratch, const property::PropertyRow& property, PropertyKind kind,
                                const ValuedProperty& valued, const DeclarationRow& taxYearRow)
{
    // Each later year is an ordinary year: a first declaration or the revaluation of the year
    // before, which is the row just written (or one already there).
    std::optional<PreviousDeclaration> before = PreviousDeclaration::from(taxYearRow);
    // Once a later year was already declared, the taxpayer's own declaration of it holds: the
    // years after it are declared as a run made for each of them would declare them.
    bool asOwnRuns = false;
    for (int y = in_.taxYear + 1; y <= lastYear(); ++y) {
        if (declared_.contains(qMakePair(scratch.EMHARNO, y))) {
            r_.alreadyDeclared.append(qMakePair(scratch.EMHARNO, y));
            before = readPreviousDeclaration(kind, scratch.EMHARNO, y);
            asOwnRuns = true;
            continue;
        }
        Money declared = scratch.BEYAN;
        Valuation v;
        try {
            if (asOwnRuns) {
                // What a run of year y offers (the larger of the year before's BEYAN and VERMAT)
                // and what its save then values with (the declared value its pass gave).
                declared = before ? std::max(before->BEYAN, before->VERMAT) : Money();
                const Valuation pass = valueOf(valued, before, y, declared, false);
                if (pass.ValuationOk) declared = pass.BEYAN;
            }
            // Otherwise every later year is offered the scratch row's declared value, the same
            // for each: it is the declared value each row of the period carries, so the
            // revaluation raises the year before's base and leaves the declared value (and an
            // exemption worked out on it) alone.
            v = valueOf(valued, before, y, declared, false);
        } catch (const std::overflow_error& e) {
            // A year the valuation cannot value (a base raised beyond what it holds) is skipped
            // as a year not valued is, and named.
            notValuable(scratch.EMHARNO, y, e);
            v.ValuationOk = false;
        }
        if (!v.ValuationOk) {
            before.reset();
            continue;
        }
        DeclarationRow row = rowFor(property, v, y);
        insert(row, false);
        written_.push_back({row, false});
        before = PreviousDeclaration::from(row);
    }
}

bool RunSave::run()
{
    if (hooks_.afterUnitBegan) hooks_.afterUnitBegan();
    // The taxpayer held with his person until the unit ends: the declarations, the voucher and
    // its lines go under the numbers the held row carries, which no delete or renumbering on
    // another desk can change meanwhile (registry/held_taxpayer.h).
    r_.TEKSICNO = registry::holdTaxpayerPerson(c_, in_.MUKNO);
    if (r_.TEKSICNO < 1) {
        r_.outcome = RunSaveOutcome::BadRegistryNo;
        return false;
    }
    r_.THKFISNO = in_.accrue ? c_.nextGeneratorValue(QStringLiteral("THKFISNO")) : 0;
    r_.BFISNO = c_.nextGeneratorValue(QStringLiteral("BFISNO"));

    context_ = std::make_unique<ValuationContext>(c_, ValuationSettings::of(settings_));
    readScratchRows();

    // Lock first, in the grid's order (every desk locks in the same order), then look.
    std::vector<std::pair<const ScratchRow*, std::optional<PropertyKind>>> selected;
    for (const ScratchRow& s : scratch_)
        if (s.selected) selected.emplace_back(&s, lockProperty(s.EMHARNO));
    readDeclaredYears();
    readPreviousYear();
    readProperties();

    int index = 0;
    const int selectedCount = int(selected.size());
    const auto goOn = [&](int done) { return !hooks_.progress || hooks_.progress(done, selectedCount); };
    for (const auto& [scratch, kind] : selected) {
        if (!goOn(index)) return cancelled();
        if (hooks_.beforeRow) hooks_.beforeRow(index);
        ++index;
        if (!kind) {
            r_.notValued.append(scratch->EMHARNO);   // closed or removed since the pass
            continue;
        }
        declare(*scratch, *kind);
    }

    if (!goOn(selectedCount)) return cancelled();
    if (in_.accrue && written_.empty()) {
        r_.outcome = RunSaveOutcome::NothingToSave;
        return false;
    }
    // Whose each contribution line is: the shape of the voucher, with every declaration of it.
    // ... and the moment they were saved, which "since a sale was recorded" compares with the
    // sale's moment (property/sale_trace.h declaredSinceSaleSql): by the server's clock, as the
    // sale's is, since the sale may have been recorded at another desk whose clock differs.
    // Its place in the order of recording too, drawn once for the whole save after its rows are
    // written: a sale recorded in the same tick of the server's clock is still before or after it.
    c_.exec("UPDATE BEYAN SET KVSEKIL=:KS, KAYZAMAN=" + db::serverMoment(c_.type()) +
                ", KAYSIRA=:KO WHERE MUKNO=:MN AND BFISNO=:BF",
            {{"KS", contributionShapeCode(contributionShapeOf(in_.contribution, in_.bulkContribution))},
             {"KO", property::recordOrder(c_)},
             {"MN", in_.MUKNO},
             {"BF", r_.BFISNO}});
    c_.exec("DELETE FROM GECBEY WHERE KAYNO=:KN", {{"KN", in_.runScratchNo}});
    if (in_.accrue) writeVoucher();

    const QString total = in_.accrue ? r_.voucherTotal.toDisplay() : in_.shownTotalText;
    shell::IZLKAYIT(c_, now_, settings_,
                    shell::AuditRecord{QStringLiteral("Mük.No:%1 B.Yılı:%2 Thk.No:%3 Tutarı:%4")
                                           .arg(in_.MUKNO)
                                           .arg(in_.taxYear)
                                           .arg(r_.THKFISNO)
                                           .arg(total)
                                           .left(shell::kAuditDescriptionWidth),
                                       kAuditSection, QStringLiteral("Y"), in_.MUKNO, r_.BFISNO});
    r_.outcome = RunSaveOutcome::Saved;
    return true;
}

// The declarations written, in kind order (buildings, plots, field land), each kind in the order
// written.
std::vector<const Written*> RunSave::rowsInKindOrder() const
{
    std::vector<const Written*> rows;
    for (const Written& w : written_) rows.push_back(&w);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Written* a, const Written* b) { return a->row.EMTUR < b->row.EMTUR; });
    return rows;
}

// What each contribution key charges, by the one rule the re-pricing keeps too.
QList<ContributionShare> RunSave::contributionSharesOf(const std::vector<const Written*>& rows) const
{
    QList<ContributionRow> contributionRows;
    if (in_.contribution)
        for (const Written* w : rows) {
            const int kindIndex = w->row.EMTUR.toInt() - 1;
            if (kindIndex >= 0 && kindIndex <= 2)
                contributionRows.append({w->row.YIL, w->row.BHARNO, w->row.THKTUT, w->row.KVTUT});
        }
    return contributionShares(contributionRows, in_.bulkContribution, r_.BFISNO);
}

// Tax (and the contribution of each row, without "Toplu Kültür V.K.P"), row by row in kind
// order, instalment by instalment, due on the tax year's days in the row's year.
void RunSave::addTaxLines(VoucherLines& lines, const std::vector<const Written*>& rows,
                          const QList<ContributionShare>& shares) const
{
    const QString accounts[3] = {settings_.ETANIM.BN, settings_.ETANIM.A1, settings_.ETANIM.A2};
    const auto ownShare = [&](const DeclarationRow& d) {
        const ContributionKey key = contributionKey({d.YIL, d.BHARNO, d.THKTUT, d.KVTUT}, false, r_.BFISNO);
        for (const ContributionShare& share : shares)
            if (share.key == key) return share.amount;
        return Money();
    };
    const int n = in_.instalments;
    for (const Written* w : rows) {
        const DeclarationRow& d = w->row;
        if (d.THKTUT <= Money()) continue;
        const int kindIndex = d.EMTUR.toInt() - 1;
        if (kindIndex < 0 || kindIndex > 2) continue;
        const QString& account = accounts[kindIndex];
        const Money contribution = in_.bulkContribution ? Money() : ownShare(d);
        const QList<Money> taxParts = instalmentParts(d.THKTUT, n);
        const QList<Money> contributionParts = instalmentParts(contribution, n);
        for (int k = 0; k < n; ++k) {
            const QDate VTAR = sameDayIn(dueDate(k), d.YIL);
            lines.add(account, QString::number(d.YIL), k + 1, VTAR, taxParts[k], lines.vat(account, taxParts[k]), d.BHARNO);
            if (contribution > Money())
                lines.add(settings_.ETANIM.KV, QString::number(d.YIL), k + 1, VTAR, contributionParts[k], Money(), d.BHARNO);
        }
    }
}

// The consolidated contribution: the same amount as the per-row lines would charge, each line
// with the VAT of its own amount; year by year, so that each year's contribution falls due with
// that year's tax ("Tüm Yıllar" declares several years in one voucher).
void RunSave::addConsolidatedContribution(VoucherLines& lines, const QList<ContributionShare>& shares) const
{
    const int n = in_.instalments;
    for (const ContributionShare& share : shares) {
        const int year = share.key.YIL;
        const QList<Money> parts = instalmentParts(share.amount, n);
        for (int k = 0; k < n; ++k)
            lines.add(settings_.ETANIM.KV, QString::number(year), k + 1, sameDayIn(dueDate(k), year), parts[k],
                      lines.vat(settings_.ETANIM.KV, parts[k]), share.key.ILGNO);
    }
}

// The cleaning tax of the buildings declared for the tax year.
void RunSave::addCleaningTax(VoucherLines& lines, const std::vector<const Written*>& rows) const
{
    if (settings_.ETANIM.CTDUR != QLatin1String("E")) return;
    const QString taxYearText = QString::number(in_.taxYear);
    Money cleaning;
    auto q = c_.prepare("SELECT D1, D2, D3, D4, D5, D6, D7 FROM CTVVERGI WHERE DONEM=:DN AND GRP=:G");
    for (const Written* w : rows) {
        const DeclarationRow& d = w->row;
        if (!w->taxYear || d.EMTUR != QLatin1String("1") || d.DER < 1 || d.DER > 7 || d.GRP < 1) continue;
        q.bind("DN", taxYearText).bind("G", d.GRP).exec();
        if (q.next()) cleaning += Money::fromVariant(q.value(d.DER - 1));
    }
    if (cleaning <= Money()) return;
    const QList<Money> parts = instalmentParts(cleaning, in_.instalments);
    for (int k = 0; k < in_.instalments; ++k)
        lines.add(settings_.ETANIM.CT, taxYearText, k + 1, dueDate(k), parts[k], Money(), r_.BFISNO);
}

// Every extra line with an amount, negative ones too; due with the second instalment (the first
// when the period table has no second one). The accounts the window offered when the run opened:
// one gone since is refused, never written under.
void RunSave::addExtraLines(VoucherLines& lines) const
{
    const QDate extraDue = in_.secondDueDate.isValid() ? in_.secondDueDate : in_.firstDueDate;
    QStringList extraAccounts;
    for (const ExtraAccrualLine& e : in_.extraLines)
        if (!e.TUTAR.isZero()) extraAccounts << e.YHKOD.left(2);
    ledger::requireOfferedAccountsHeld(c_, extraAccounts);
    for (const ExtraAccrualLine& e : in_.extraLines)
        if (!e.TUTAR.isZero())
            lines.add(e.YHKOD.left(2), QString::number(in_.taxYear), 1, extraDue, e.TUTAR, e.KDV, r_.BFISNO);
}

// The voucher's lines: the tax of each declaration written (with each row's contribution, or the
// consolidated contribution a year), the cleaning tax, and the run's extra lines.
QList<ledger::LedgerLine> RunSave::voucherLines()
{
    // The VAT of the lines needs only the own accounts of tax and contribution (the extra lines
    // bring their VAT with them), read by key instead of every account and the rate table.
    VoucherLines lines(shell::RateCache::ownAccounts(c_, {settings_.ETANIM.BN, settings_.ETANIM.A1,
                                                          settings_.ETANIM.A2, settings_.ETANIM.KV}),
                       settings_.calculationSettings());
    const std::vector<const Written*> rows = rowsInKindOrder();
    const QList<ContributionShare> shares = contributionSharesOf(rows);
    addTaxLines(lines, rows, shares);
    if (in_.bulkContribution) addConsolidatedContribution(lines, shares);
    addCleaningTax(lines, rows);
    addExtraLines(lines);
    return lines.lines;
}

void RunSave::writeVoucher()
{
    QList<ledger::LedgerLine> lines = voucherLines();
    if (lines.isEmpty()) {
        // A run that asks for nothing (tax-free or zero-valued properties only) makes no voucher:
        // a header without lines is what the database check reports and repairs away, while the
        // declarations would still name it. They are declared without an accrual instead, as a
        // run saved without "Tahakkuk Yap" leaves them.
        c_.exec("UPDATE BEYAN SET THKFISNO=0 WHERE BFISNO=:BF AND MUKNO=:MN AND THKFISNO=:TF",
                {{"BF", r_.BFISNO}, {"MN", in_.MUKNO}, {"TF", r_.THKFISNO}});
        r_.THKFISNO = 0;
        r_.voucherTotal = Money();
        r_.lines.clear();
        return;
    }
    ledger::DeclarationVoucher voucher;
    voucher.THKFISNO = r_.THKFISNO;
    voucher.TEKSICNO = r_.TEKSICNO;
    voucher.MUKNO = in_.MUKNO;
    voucher.TARIH = in_.voucherDate;
    voucher.DUZ = in_.issuedBy;
    voucher.ACIK = runVoucherDescription(in_.taxYear, in_.allYears && in_.generalDeclarationYear);
    voucher.USRNO = settings_.LoggedInUserNo;
    // The total is the exact sum of the lines written; each line keeps the number it was given.
    r_.voucherTotal = ledger::addDeclarationVoucher(c_, voucher, lines).TUTAR;
    r_.lines = std::move(lines);
}

} // namespace

QList<Money> instalmentParts(Money amount, int n)
{
    if (n < 1) throw std::invalid_argument("instalments must be at least 1");
    const Money whole = amount.roundedToCents();
    QList<Money> parts;
    const Money part = whole.scaled(1, n).roundedToCentsHalfEven();
    Money given;
    for (int k = 0; k < n - 1; ++k) {
        parts.append(part);
        given += part;
    }
    parts.append(whole - given);
    return parts;
}

FieldRelief fieldRelief(Money V0, Money T, Money R, Money ORAN, Money VERYUV, Money YUV)
{
    FieldRelief out;
    if (T <= Money()) {
        out.VERMAT = V0;
        out.THKTUT = propertyTax(V0, ORAN, {VERYUV, YUV}).THKTUT;
        return out;
    }
    const Money left = T - R;
    Money V1 = left > Money() ? V0.scaled(left.units(), T.units()).roundedToCentsHalfEven() : Money();
    if (V1 < Money()) V1 = Money();
    out.VERMAT = V1;
    out.ISTISNA = (V0 - V1).roundedToCentsHalfEven();
    out.THKTUT = propertyTax(V1, ORAN, {VERYUV, YUV}).THKTUT;
    return out;
}

ContributionKey contributionKey(const ContributionRow& row, bool consolidated, qint64 BFISNO)
{
    return {row.YIL, consolidated ? BFISNO : row.BHARNO};
}

QList<ContributionShare> contributionShares(const QList<ContributionRow>& rows, bool consolidated, qint64 BFISNO)
{
    QList<ContributionShare> shares;
    std::map<int, Money> byYear;
    for (const ContributionRow& row : rows) {
        if (row.THKTUT <= Money() || row.KVTUT <= Money()) continue;
        if (consolidated) byYear[row.YIL] += row.KVTUT;
        else shares.append({contributionKey(row, false, BFISNO), row.KVTUT});
    }
    for (const auto& [year, total] : byYear) shares.append({{year, BFISNO}, total});
    return shares;
}

QString contributionShapeCode(ContributionShape shape)
{
    switch (shape) {
    case ContributionShape::Unknown: return {};
    case ContributionShape::None: return QStringLiteral("Y");
    case ContributionShape::Own: return QStringLiteral("S");
    case ContributionShape::Consolidated: return QStringLiteral("T");
    case ContributionShape::WholeVoucher: return QStringLiteral("F");
    }
    return {};
}

ContributionShape contributionShapeOf(const QString& code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("Y")) return ContributionShape::None;
    if (c == QLatin1String("S")) return ContributionShape::Own;
    if (c == QLatin1String("T")) return ContributionShape::Consolidated;
    if (c == QLatin1String("F")) return ContributionShape::WholeVoucher;
    return ContributionShape::Unknown;
}

ContributionShape contributionShapeOf(bool contribution, bool consolidated)
{
    if (!contribution) return ContributionShape::None;
    return consolidated ? ContributionShape::Consolidated : ContributionShape::Own;
}

SkippedNote alreadyDeclaredNote(const QList<QPair<qint64, int>>& skipped)
{
    std::map<qint64, QList<int>> byProperty;
    std::map<int, bool> years;
    for (const auto& [EMHARNO, year] : skipped) {
        QList<int>& of = byProperty[EMHARNO];
        if (!of.contains(year)) of.append(year);
        years[year] = true;
    }
    QStringList yearTexts;
    for (const auto& [year, _] : years) yearTexts << QString::number(year);
    SkippedNote note;
    note.text = kAlreadyDeclaredMessage
                + QStringLiteral("%1 Zerpa, %2 yılı").arg(byProperty.size()).arg(yearTexts.join(QStringLiteral(", ")));
    for (auto& [EMHARNO, of] : byProperty) {
        std::sort(of.begin(), of.end());
        QStringList texts;
        for (int year : of) texts << QString::number(year);
        note.rows << QStringLiteral("Zerpa No %1: %2").arg(EMHARNO).arg(texts.join(QStringLiteral(", ")));
    }
    return note;
}

SkippedNote notValuableNote(const QList<NotValuableRow>& skipped, int taxYear)
{
    SkippedNote note;
    if (skipped.isEmpty()) return note;
    QSet<qint64> properties;
    for (const NotValuableRow& s : skipped) {
        properties.insert(s.EMHARNO);
        note.rows << (s.YIL == taxYear ? QStringLiteral("Zerpa No: %1 - %2").arg(s.EMHARNO).arg(s.why)
                                       : QStringLiteral("Zerpa No: %1 (%2) - %3").arg(s.EMHARNO).arg(s.YIL).arg(s.why));
    }
    note.text = kNotValuableSavedMessage.arg(properties.size());
    return note;
}

QString runVoucherDescription(int taxYear, bool allYears)
{
    if (allYears) return QStringLiteral("%1/%2 TAHAKKUK FİŞİ").arg(taxYear).arg(taxYear + 3);
    return QStringLiteral("%1 TAHAKKUK FİŞİ").arg(taxYear);
}

RunSaveInput saveInputOf(const DeclarationRun& run, const QDate& voucherDate)
{
    RunSaveInput in;
    in.MUKNO = run.taxpayerNo();
    in.taxYear = run.taxYear();
    in.workingYear = run.workingYear();
    in.generalDeclarationYear = run.generalDeclarationYear();
    in.allYears = run.generalDeclarationYear() && run.allYearsChoice() == AllYearsChoice::AllYears;
    in.accrue = run.accrue();
    in.contribution = run.contribution();
    in.bulkContribution = run.bulkContribution();
    in.fieldRelief = run.fieldRelief();
    in.fieldReliefAmount = run.fieldReliefAmount();
    in.instalments = run.instalmentCount();
    in.firstDueDate = run.firstDueDate();
    in.secondDueDate = run.secondDueDate();
    in.voucherDate = voucherDate;
    in.issuedBy = run.issuedBy();
    in.runScratchNo = run.runScratchNo();
    in.extraLines = run.lines();
    in.shownTotalText = run.grid().shownTotalText();
    return in;
}

RunSaveResult saveDeclarationRun(db::Connection& connection, const shell::GlobalSettings& settings,
                                 const RunSaveInput& input, const QDateTime& now, const RunSaveHooks& hooks)
{
    RunSaveResult result;
    if (input.instalments < 1 || input.instalments > 2) throw std::invalid_argument("instalments must be 1 or 2");
    try {
        // F5 refuses a voucher date that is not a date before its question; a caller that did
        // not ask is refused here, before anything is drawn.
        if (input.accrue && !input.voucherDate.isValid()) throw std::invalid_argument("voucher date is not a date");
        db::Transaction unit(connection);
        // The accounts posted under as the settings row names them now (another desk may have
        // given one a new code since the program started).
        const shell::GlobalSettings current = settings.withAccountsAsStored(connection);
        RunSave save(connection, current, input, now, hooks, result);
        if (save.run()) {
            db::passLastStop();
            if (hooks.beforeCommit) hooks.beforeCommit();
            unit.commit();
        }
        // Refused (no registry number, nothing to declare): the unit rolls back as it ends.
    } catch (const std::exception& e) {
        result = RunSaveResult();
        result.outcome = RunSaveOutcome::Failed;
        result.error = QString::fromUtf8(e.what());
        result.reason = db::withReason(QString(), e);
    }
    if (result.outcome != RunSaveOutcome::Saved) {
        // Nothing of a refused or failed save stays: no declaration, voucher or line carries the
        // numbers drawn.
        const RunSaveOutcome outcome = result.outcome;
        const QString error = result.error;
        const QString reason = result.reason;
        const QList<QPair<qint64, int>> declared = result.alreadyDeclared;
        const QList<qint64> notValued = result.notValued;
        const QList<NotValuableRow> notValuable = result.notValuable;
        result = RunSaveResult();
        result.outcome = outcome;
        result.error = error;
        result.reason = reason;
        result.alreadyDeclared = declared;
        result.notValued = notValued;
        result.notValuable = notValuable;
    }
    return result;
}

} // namespace declarations
