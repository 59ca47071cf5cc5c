/*
 * Charges a tax year's declarations again under a new voucher number once their old voucher is
 * gone. The grid, the periods and the extra rows supply the figures and input; reaccrualLines
 * turns declarations and extra rows into ledger lines without reading the database itself.
 * saveReaccrual then does the whole change in one transaction: it holds the taxpayer, reads the
 * declarations again, moves them to the new number, and writes the voucher and the audit record.
 * Refusals found on the way are thrown, so that nothing is left half done, and come back as an
 * outcome.
 */
#include "accruals/reaccrual.h"
#include "common/codes.h"

#include "accruals/ledger.h"
#include "declarations/declaration_run.h"
#include "ledger/accounts_standing.h"
#include "ledger/carried_years.h"
#include "ledger/postings.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "registry/held_taxpayer.h"
#include "shell/audit.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"

#include <algorithm>
#include <map>

namespace accruals {

using declarations::ExtraAccrualLine;
using declarations::ExtraLineCheck;

namespace {

// For kind "1" the rate alone tells the two labels apart: exactly 1 is the dwelling, any other
// rate the workplace. The last return takes whatever is left, so the caller must let through only
// kinds "1" to "3".
QString kindLabel(const QString& EMTUR, Money ORAN)
{
    if (EMTUR == QLatin1String("1"))
        return ORAN == Money::fromUnits(Money::kUnitsPerLira) ? QStringLiteral("Bina(Mesken)") : QStringLiteral("Bina(İşyeri)");
    if (EMTUR == QLatin1String("2")) return QStringLiteral("Arsa");
    return QStringLiteral("Arazi");
}

Money KVORof(db::Connection& c)
{
    return Money::fromVariant(c.scalar(QStringLiteral("SELECT FIRST 1 KVOR FROM ETANIM")));
}

// The contribution of a base: YUVARLA(base × KVOR / 100), to the cent; 0 when KVOR is not above 0.
Money contributionOf(Money base, Money KVOR, Money YUV)
{
    if (KVOR <= Money()) return {};
    // A base of 1000.00 with KVOR 10 gives 100.00 before YUVARLA applies YUV.
    return shell::YUVARLA(base.percentHalfEven(KVOR), YUV).roundedToCents();
}

// Used twice in a save, with the old number before the move and the new one after it, so both
// lists can be compared. Each THKTUT is brought to cents here, before it is summed or split. The
// ordering also fixes the order of the voucher's lines.
QList<ReaccrualDeclaration> readDeclarations(db::Connection& c, qint64 MUKNO, qint64 THKFISNO, int year)
{
    auto q = c.prepare(QStringLiteral("SELECT EMTUR, THKTUT, BFISNO, BHARNO FROM BEYAN WHERE MUKNO=:MN AND THKFISNO=:THK "
                                      "AND YIL=:YL ORDER BY EMTUR, BHARNO"));
    q.bind("MN", MUKNO).bind("THK", THKFISNO).bind("YL", year).exec();
    QList<ReaccrualDeclaration> out;
    while (q.next()) {
        ReaccrualDeclaration d;
        d.EMTUR = q.value(0).toString();
        d.THKTUT = Money::fromVariant(q.value(1)).roundedToCents();
        d.BFISNO = q.value(2).toLongLong();
        d.BHARNO = q.value(3).toLongLong();
        out.append(d);
    }
    return out;
}

} // namespace

// The day is cut to the length of the month in the target year: 29 February 2024 becomes 28
// February in 2025. An invalid date stays invalid, which DONEMKONT takes as a missing period.
QDate dueDateInYear(const QDate& VTAR, int year)
{
    if (!VTAR.isValid()) return {};
    const QDate first(year, VTAR.month(), 1);
    return QDate(year, VTAR.month(), std::min(VTAR.day(), first.daysInMonth()));
}

// The last part takes what rounding leaves over, so the parts always add up to the amount in
// cents: 100.00 in three is 33.33, 33.33 and 33.34. With one instalment the loop does not run and
// the whole amount is the single part.
QList<Money> splitInstalments(Money amount, int n)
{
    if (n < 1) throw std::invalid_argument("instalments must be at least 1");
    const Money whole = amount.roundedToCents();
    const Money part = whole.scaled(1, n).roundedToCents();
    QList<Money> parts;
    Money given;
    for (int k = 0; k < n - 1; ++k) {
        parts.append(part);
        given += part;
    }
    parts.append(whole - given);
    return parts;
}

ReaccrualGrid reaccrualGrid(db::Connection& c, const shell::GlobalSettings& settings, qint64 MUKNO, qint64 slipNo,
                            int year, bool contribution)
{
    ReaccrualGrid grid;
    // Summed exactly in code (the columns are DOUBLE), by kind and rate.
    struct Group { int count = 0; Money base; Money tax; };
    // The rate is keyed by its Money units, so equal rates meet exactly. The map's order gives the
    // rows their order: by kind, then by rising rate.
    std::map<std::pair<QString, qint64>, Group> groups;
    auto q = c.prepare(QStringLiteral("SELECT EMTUR, ORAN, VERMAT, THKTUT FROM BEYAN WHERE MUKNO=:MN AND THKFISNO=:THK "
                                      "AND YIL=:YL"));
    q.bind("MN", MUKNO).bind("THK", slipNo).bind("YL", year).exec();
    while (q.next()) {
        const QString EMTUR = q.value(0).toString();
        const Money tax = Money::fromVariant(q.value(3));
        // Added before the kind test, so the contribution base covers every declaration read,
        // including one whose kind gets no row.
        grid.contributionBase += tax;
        if (EMTUR != QLatin1String("1") && EMTUR != QLatin1String("2") && EMTUR != QLatin1String("3")) continue;
        Group& g = groups[{EMTUR, Money::fromVariant(q.value(1)).units()}];
        ++g.count;
        g.base += Money::fromVariant(q.value(2));
        g.tax += tax;
    }
    for (const auto& [key, g] : groups) {
        ReaccrualGridRow row;
        const Money ORAN = Money::fromUnits(key.second);
        row.label = kindLabel(key.first, ORAN);
        row.count = g.count;
        row.base = g.base;
        row.rate = ORAN;
        row.tax = g.tax;
        grid.rows.append(row);
        // The kind test in the reading loop keeps this index within 0..2. One kind can have
        // several rates, hence the adding up.
        grid.kindTax[key.first.toInt() - 1] += g.tax;
    }
    if (contribution) {
        grid.KVOR = KVORof(c);
        grid.contribution = contributionOf(grid.contributionBase, grid.KVOR, settings.ETANIM.YUV);
        // The row depends on the rate and not on the amount: with KVOR above 0 it appears even
        // when the contribution comes to 0.
        if (grid.KVOR > Money()) {
            ReaccrualGridRow row;
            row.label = QStringLiteral("Kültür Varlıklarını Koruma");
            row.base = grid.contributionBase;
            row.rate = grid.KVOR;
            row.tax = grid.contribution;
            grid.rows.append(row);
        }
    }
    return grid;
}

// Looks up periods 1 and 2 whatever the count, and returns both due dates. The instalments drop to
// 0 when the count is not 1 or 2, or when a period that the count needs has no valid date; a
// missing second date does no harm with one instalment. Passed on to saveReaccrual, 0 is refused
// as BadPeriods.
ReaccrualPeriods DONEMKONT(db::Connection& c, int year, int count)
{
    ReaccrualPeriods p;
    QDate due[2];
    auto q = c.prepare(QStringLiteral("SELECT DON, VTAR FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " AND DON=:DN"));
    for (int k = 1; k <= 2; ++k) {
        q.bind("DN", k).exec();
        if (q.next() && q.value(0).toInt() != 0) due[k - 1] = dueDateInYear(q.value(1).toDate(), year);
    }
    p.firstDueDate = due[0];
    p.secondDueDate = due[1];
    p.instalments = count;
    if (count < 1 || count > 2) p.instalments = 0;
    for (int k = 0; k < p.instalments; ++k)
        if (!due[k].isValid()) p.instalments = 0;
    return p;
}

// Must run before add(): without the account list every code is unknown, and add() works out the
// VAT through the two pointers kept here. The connection and the settings must therefore outlive
// this object.
void ReaccrualExtras::load(db::Connection& connection, const shell::GlobalSettings& settings)
{
    connection_ = &connection;
    settings_ = &settings;
    accounts_ = declarations::extraLineAccounts(connection, settings);
}

ExtraLineCheck ReaccrualExtras::add(const QString& YHKOD, Money TUTAR, const QDateTime& now)
{
    if (YHKOD.trimmed().isEmpty()) return ExtraLineCheck::EmptyAccount;
    const auto it = std::find_if(accounts_.begin(), accounts_.end(),
                                 [&](const declarations::ExtraLineAccount& a) { return a.YHKOD == YHKOD; });
    if (it == accounts_.end()) return ExtraLineCheck::UnknownAccount;
    // Rounded before the zero test, so 0.004 is refused as zero. Negative amounts pass.
    const Money amount = TUTAR.roundedToCents();
    if (amount.isZero()) return ExtraLineCheck::ZeroAmount;
    ExtraAccrualLine l;
    // remove() does not turn the counter back, so a row number is not given out a second time and
    // remains a reliable key for remove().
    l.KAYNO = next_++;
    l.TARIH = now;
    l.YHKOD = YHKOD;
    l.HESADI = it->YHADI;
    l.TUTAR = amount;
    // The VAT is fixed when the row is added; reaccrualLines copies it to the ledger line and does
    // not work it out again.
    l.KDV = shell::KDVHESAPLA(*connection_, settings_->calculationSettings(), YHKOD, amount).roundedToCents();
    rows_.append(l);
    return ExtraLineCheck::Stored;
}

bool ReaccrualExtras::remove(qint64 KAYNO)
{
    return rows_.removeIf([&](const ExtraAccrualLine& l) { return l.KAYNO == KAYNO; }) > 0;
}

Money ReaccrualExtras::total() const
{
    Money t;
    for (const ExtraAccrualLine& l : rows_) t += l.TOPLAM();
    return t;
}

// The code for this shape is stored on the declarations when they move, so it has to agree with
// the way reaccrualLines places the contribution. Consolidated is tested first and decides alone;
// bulkContribution counts only together with contribution.
declarations::ContributionShape reaccrualContributionShape(const ReaccrualInput& in)
{
    if (in.consolidated || (in.contribution && in.bulkContribution)) return declarations::ContributionShape::WholeVoucher;
    return in.contribution ? declarations::ContributionShape::Own : declarations::ContributionShape::None;
}

QList<LedgerLine> reaccrualLines(const ReaccrualInput& in, const QList<ReaccrualDeclaration>& declarations,
                                  Money contribution, const ReaccrualAccounts& accounts,
                                  const std::function<Money(const QString&, Money)>& vat)
{
    QList<LedgerLine> lines;
    const int n = in.instalments;
    // There are only two due dates to index, so any other count answers with no lines at all,
    // extra rows included.
    if (n < 1 || n > 2) return lines;
    const QDate due[2] = {in.firstDueDate, in.secondDueDate};
    const QString YIL = QString::number(in.taxYear);
    // The period k counts from 1, as DONEM does, and picks its due date at k - 1.
    auto add = [&](const QString& YHKOD, int k, Money TUTAR, qint64 ILGNO) {
        LedgerLine l;
        l.YHKOD = YHKOD;
        l.YIL = YIL;
        l.DONEM = k;
        l.VTAR = due[k - 1];
        l.TUTAR = TUTAR;
        l.KDV = vat(YHKOD, TUTAR).roundedToCents();
        l.ILGNO = ILGNO;
        l.TAKNO = 1;
        lines.append(l);
    };
    auto kindIndex = [](const QString& EMTUR) {
        // Text that is not a number turns into 0 in toInt and so ends as -1, which the callers
        // skip.
        const int i = EMTUR.toInt() - 1;
        return i >= 0 && i <= 2 ? i : -1;
    };

    if (in.consolidated) {
        Money kindTax[3];
        // Summed by kind before splitting, so rounding falls once on the kind's total and not on
        // every declaration.
        for (const ReaccrualDeclaration& d : declarations)
            if (const int i = kindIndex(d.EMTUR); i >= 0) kindTax[i] += d.THKTUT;
        QList<Money> parts[3];
        for (int i = 0; i < 3; ++i)
            if (kindTax[i] > Money()) parts[i] = splitInstalments(kindTax[i], n);
        for (int k = 1; k <= n; ++k)
            for (int i = 0; i < 3; ++i)
                if (kindTax[i] > Money()) add(accounts.kind[i], k, parts[i][k - 1], 0);
        if (contribution > Money()) {
            const QList<Money> c = splitInstalments(contribution, n);
            for (int k = 1; k <= n; ++k) add(accounts.KV, k, c[k - 1], 0);
        }
    } else {
        for (const ReaccrualDeclaration& d : declarations) {
            const int i = kindIndex(d.EMTUR);
            if (i < 0) continue;
            // A tax of 300.00 over two periods gives lines of 150.00, and with the contribution
            // charged per declaration a share of 30.00, so 15.00 beside each. In that case the
            // contribution argument only switches the shares on; its amount is not spread.
            const QList<Money> tax = splitInstalments(d.THKTUT, n);
            // A fixed tenth of the declaration's tax, as the office has always charged it per declaration.
            const bool perDeclaration = contribution > Money() && !in.bulkContribution;
            const QList<Money> share = splitInstalments(d.THKTUT.scaled(1, 10).roundedToCents(), n);
            for (int k = 1; k <= n; ++k) {
                add(accounts.kind[i], k, tax[k - 1], d.BHARNO);
                if (perDeclaration) add(accounts.KV, k, share[k - 1], d.BHARNO);
            }
        }
        if (contribution > Money() && in.bulkContribution) {
            const QList<Money> c = splitInstalments(contribution, n);
            for (int k = 1; k <= n; ++k) add(accounts.KV, k, c[k - 1], 0);
        }
    }
    // Every extra row, negative ones too; due with the second period's date, the first when
    // the period table has none.
    const QDate extraDue = in.secondDueDate.isValid() ? in.secondDueDate : in.firstDueDate;
    // These rows are not split: each makes a single line in period 1, though its date is normally
    // that of the second period. Only the first two characters of the code go to the ledger, the
    // same cut writeVoucher uses when it checks the accounts.
    for (const ExtraAccrualLine& e : in.extraLines) {
        if (e.TUTAR.isZero()) continue;
        LedgerLine l;
        l.YHKOD = e.YHKOD.left(2);
        l.YIL = YIL;
        l.DONEM = 1;
        l.VTAR = extraDue;
        l.TUTAR = e.TUTAR;
        l.KDV = e.KDV;
        l.ILGNO = 0;
        l.TAKNO = 1;
        lines.append(l);
    }
    return lines;
}

// Saved here means only that nothing stands in the way; nothing has been written. saveReaccrual
// tests the periods and the date again and works out the total from its own reading, so it does
// not depend on this call.
ReaccrualOutcome reaccrualPrecheck(Money screenTotal, const ReaccrualInput& in)
{
    if (screenTotal.isZero()) return ReaccrualOutcome::NothingToAccrue;
    if (in.instalments < 1 || in.instalments > 2) return ReaccrualOutcome::BadPeriods;
    if (!in.voucherDate.isValid()) return ReaccrualOutcome::BadDate;
    return ReaccrualOutcome::Saved;
}

namespace {

// A refusal found inside the unit: the unit rolls back and the result says why.
struct ReaccrualRefused {
    ReaccrualOutcome outcome;
    QString message = {};
};

// The taxpayer held with his person until the unit ends (the voucher goes under the numbers the
// held row carries, which no delete or renumbering can change meanwhile); the old voucher gone
// and its year carried nowhere else. Answers the person.
qint64 holdTaxpayerAndYear(db::Connection& c, const ReaccrualInput& in)
{
    // The hold comes first, so that the checks below and the writing after them work on a taxpayer
    // that stays as he is.
    const qint64 TEKSICNO = registry::holdTaxpayerPerson(c, in.MUKNO);
    if (TEKSICNO < 1) throw ReaccrualRefused{ReaccrualOutcome::BadRegistryNo};
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND THKFISNO=:TFN"),
                 {{"MN", in.MUKNO}, {"TFN", in.slipNo}})
            .toInt() > 0)
        throw ReaccrualRefused{ReaccrualOutcome::VoucherExists};
    // The voucher is gone, but a plan, a restructuring or a reduction may have taken its lines:
    // the year is then owed (or settled) already and a new voucher would charge it twice.
    if (const ledger::CarriedYear carried = ledger::carriedYear(c, in.MUKNO, in.slipNo, in.taxYear); carried.carried())
        throw ReaccrualRefused{ReaccrualOutcome::YearCarried, kReaccrualYearCarriedMessage.arg(ledger::carrierText(carried))};
    return TEKSICNO;
}

// The year's declarations under the old number, taken over by the new voucher: only the tax
// year's move (those of other years keep the old number, as this voucher carries no lines of
// theirs), each saying how this voucher carries the contribution. Refused when another desk
// moved one meanwhile. Answers the declarations as moved.
QList<ReaccrualDeclaration> moveDeclarations(db::Connection& c, const ReaccrualInput& in,
                                             const QList<ReaccrualDeclaration>& before, ReaccrualResult& r)
{
    r.moved = c.exec(QStringLiteral("UPDATE BEYAN SET THKFISNO=:NEW, KVSEKIL=:KS WHERE MUKNO=:MN AND THKFISNO=:OLD"
                                    " AND YIL=:YL"),
                     {{"NEW", r.THKFISNO},
                      {"KS", declarations::contributionShapeCode(reaccrualContributionShape(in))},
                      {"MN", in.MUKNO},
                      {"OLD", in.slipNo},
                      {"YL", in.taxYear}});
    const QList<ReaccrualDeclaration> moved = readDeclarations(c, in.MUKNO, r.THKFISNO, in.taxYear);
    // Both counts are needed: the first shows how many rows the update reached, the second what
    // now stands under the new number. If three declarations were read but another desk has taken
    // one since, the update reaches two and the save is refused.
    if (r.moved != before.size() || moved.size() != before.size())
        throw ReaccrualRefused{ReaccrualOutcome::MovedMeanwhile};
    return moved;
}

// The new voucher's lines, from the declarations moved, under the accounts the settings row
// names now in this unit (the extra rows' accounts as the window listed them: one gone since is
// refused, never written under); then the voucher, its total the exact sum of its lines.
void writeVoucher(db::Connection& c, const shell::GlobalSettings& settings, const ReaccrualInput& in,
                  const QList<ReaccrualDeclaration>& moved, const Money& contribution, const ReaccrualHooks& hooks,
                  ReaccrualResult& r)
{
    const shell::RateCache rates(c);
    const shell::CalculationSettings calc = settings.calculationSettings();
    const shell::SettingsRow stored = settings.withAccountsAsStored(c).ETANIM;
    // The order follows the kinds: BN for "1", A1 for "2" and A2 for "3", as kindIndex in
    // reaccrualLines counts them.
    const ReaccrualAccounts accounts{{stored.BN, stored.A1, stored.A2}, stored.KV};
    r.lines = reaccrualLines(in, moved, contribution, accounts, [&](const QString& code, Money amount) {
        return shell::KDVHESAPLA(rates, calc, code, amount);
    });
    QStringList extraAccounts;
    // Zero rows are left out just as in reaccrualLines, so the codes checked are those of the
    // lines to be written.
    for (const ExtraAccrualLine& e : in.extraLines)
        if (!e.TUTAR.isZero()) extraAccounts << e.YHKOD.left(2);
    ledger::requireOfferedAccountsHeld(c, extraAccounts);
    // The hook runs for every line before addVoucher is called, so an exception from it stops the
    // voucher before any of it is written.
    if (hooks.beforeLine)
        for (int index = 0; index < r.lines.size(); ++index) hooks.beforeLine(index);
    VoucherHeader header;
    header.THKFISNO = r.THKFISNO;
    header.TEKSICNO = r.TEKSICNO;
    header.MUKNO = in.MUKNO;
    header.THSDUR = QStringLiteral("A");
    header.TARIH = in.voucherDate;
    header.DUZ = in.DUZ;
    header.ACIK = in.ACIK;
    header.THKTUR = QStringLiteral("1");
    header.USRNO = settings.LoggedInUserNo;
    r.voucherTotal = ledger::addVoucher(c, header, r.lines).TUTAR;
}

} // namespace

// The periods and the date are tested before the transaction begins, as they need no database.
// Inside it the order matters: hold and checks, reading, new number, move, voucher, audit, commit.
// The lines are built from the declarations as read back after the move.
ReaccrualResult saveReaccrual(db::Connection& c, const shell::GlobalSettings& settings, const ReaccrualInput& in,
                              const QDateTime& now, const ReaccrualHooks& hooks)
{
    ReaccrualResult r;
    if (in.instalments < 1 || in.instalments > 2) {
        r.outcome = ReaccrualOutcome::BadPeriods;
        return r;
    }
    if (!in.voucherDate.isValid()) {
        r.outcome = ReaccrualOutcome::BadDate;
        return r;
    }
    try {
        db::Transaction unit(c);
        if (hooks.afterUnitBegan) hooks.afterUnitBegan();
        r.TEKSICNO = holdTaxpayerAndYear(c, in);
        // What the screen showed: the year's tax and its contribution.
        const QList<ReaccrualDeclaration> before = readDeclarations(c, in.MUKNO, in.slipNo, in.taxYear);
        Money base;
        for (const ReaccrualDeclaration& d : before) base += d.THKTUT;
        const Money KVOR = in.contribution ? KVORof(c) : Money();
        const Money contribution = in.contribution ? contributionOf(base, KVOR, settings.ETANIM.YUV) : Money();
        r.screenTotal = base + contribution;
        // The extra rows do not count here: they can join a voucher but cannot bring one about
        // when the year has no declarations or no tax.
        if (before.isEmpty() || r.screenTotal.isZero()) throw ReaccrualRefused{ReaccrualOutcome::NothingToAccrue};

        // A Firebird generator stands outside the transaction, so a number drawn is used up even
        // if the unit rolls back. It is drawn after the refusals above, which therefore cost no
        // number.
        r.THKFISNO = c.nextGeneratorValue(QStringLiteral("THKFISNO"));
        const QList<ReaccrualDeclaration> moved = moveDeclarations(c, in, before, r);
        writeVoucher(c, settings, in, moved, contribution, hooks, r);
        // Written before the commit, so a failure here also undoes the voucher and the move. The
        // amount recorded is tax plus contribution as screenTotal holds it, not the total of the
        // voucher's lines.
        shell::IZLKAYIT(c, now, settings,
                        shell::AuditRecord{QStringLiteral("Mük.No:%1 B.Yılı:%2 Thk.No:%3 Tutarı:%4")
                                               .arg(in.MUKNO)
                                               .arg(in.taxYear)
                                               .arg(r.THKFISNO)
                                               .arg(r.screenTotal.toDisplay())
                                               .left(150),
                                           QStringLiteral("BEYAN KAY."), QStringLiteral("Y"), in.MUKNO, 0});
        unit.commit();
        r.outcome = ReaccrualOutcome::Saved;
    } catch (const ReaccrualRefused& refused) {
        // The other fields keep what was filled in so far; after MovedMeanwhile, THKFISNO holds a
        // number under which no voucher exists. Callers must look at the outcome first.
        r.outcome = refused.outcome;
        r.message = refused.message;
    } catch (const std::exception& e) {
        // Any other exception clears the result except for TEKSICNO, so no number or lines of a
        // voucher that was rolled back reach the caller.
        r = ReaccrualResult{ReaccrualOutcome::Failed, 0, r.TEKSICNO, 0, {}, {}, {}, db::withReason({}, e), {}};
    }
    return r;
}

} // namespace accruals
