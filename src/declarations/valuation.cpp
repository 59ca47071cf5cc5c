/*
 * Values a building, plot or field land for one tax year and works out its tax, from the property
 * row, the year before's declaration and reference tables. The public entry points gather these
 * inputs and end in one Valuer, whose run() picks between two paths: a fresh valuation from unit
 * values, or last year's declaration raised by the revaluation percent. Both paths share the
 * rates, the exemption rules and the tax step. The rest reads the rows, either singly or in bulk,
 * and answers each reference question with its own SQL statement.
 */
#include "declarations/valuation.h"
#include "common/codes.h"

#include "declarations/declaration_record.h"
#include "declarations/property_tax.h"
#include "declarations/valuation_context.h"
#include "declarations/valuation_rows.h"
#include "platform/db/connection.h"
#include "property/property_record.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"

namespace declarations {

namespace {

// One lira serves as the number 1: a percent taken of it is the matching fraction, so 12.5 percent
// of kOne is 0.125.
const Money kOne = Money::fromUnits(Money::kUnitsPerLira);

// A year typed into a text column; nothing when it is empty or no number, and then the rule it
// feeds does not apply.
std::optional<int> typedYear(const QString& text)
{
    // Surrounding blanks are dropped, but the rest must be a whole number: " 2015 " gives 2015,
    // while "2015/16" gives nothing.
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return year;
}

Money rounded(Money m) { return m.roundedToCentsHalfEven(); }

// One valuation with its working state. Everything starts from zero, so nothing of an earlier
// valuation reaches this one.
class Valuer {
public:
    // Keeps references to its arguments, so they must outlive the object; the callers build it as
    // a temporary and call run() in the same expression. One object is meant for one run, since
    // the flags and v_ are not reset.
    Valuer(ReferenceData& refs, const ValuationSettings& settings, const ValuedProperty& property,
           const PreviousLookup& previous, const ValuationInput& input, PropertyKind kind)
        : refs_(refs), s_(settings), p_(property), previous_(previous), in_(input), Y_(input.year)
    {
        v_.kind = kind;
        v_.parcelArea = property.YUZOLC;
        v_.shareArea = property.HESM2.toMoney();
    }

    // Chooses the path. A general declaration year or a first declaration is valued afresh;
    // otherwise last year's row is revalued. The two working years around an acquisition matter
    // most: for a property acquired in 2015, the year 2015 owes no tax and gives a message, and
    // 2016 counts as the first declaration.
    Valuation run()
    {
        const bool building = v_.kind == PropertyKind::Building;
        v_.ValuationOk = true;
        // Only the display's raised land value uses the sum since the period's first year.
        revaluationSum_ = refs_.revaluationPercentSum(s_.latestPeriodStartYear, Y_ - 1);

        // Without an acquisition date A is 0, so an ordinary tax year is neither "not after
        // acquisition" nor "the year after it".
        const int A = p_.IKTAR.isValid() ? p_.IKTAR.year() : 0;
        bool firstDeclaration = Y_ - A == 1;
        if (Y_ <= A) {
            taxDue_ = false;
            message(v_.kind == PropertyKind::Land ? kFieldAcquiredMessage : kAcquiredMessage);
        }
        std::optional<PreviousDeclaration> last;
        // The lookup runs just when its answer can matter, which spares a read in the other cases.
        // A missing row turns the valuation into a first declaration, and noRowLastYear_ later
        // makes loadVariables treat the property as acquired the year before.
        if (!in_.generalDeclarationYear && !firstDeclaration) {
            last = previous_ ? previous_() : std::nullopt;
            if (!last) {
                firstDeclaration = true;
                noRowLastYear_ = true;
            }
        }
        if (!in_.generalDeclarationYear && !firstDeclaration) {
            v_.modeText = kModeRevaluation;
            v_.HESTUR = kCalculationRevaluation;
            // revalue() loads the rates itself; loadVariables is not used on this path, so no
            // current unit value is looked up.
            revalue(*last);
            return v_;
        }
        v_.modeText = kModeGeneral;
        v_.HESTUR = kCalculationGeneral;
        if (firstDeclaration || noRowLastYear_) {
            v_.HESTUR = kCalculationFirst;
            v_.modeText = kModeFirst;
        }
        // Loading must come first, as the compute methods multiply the unit values and percents it
        // leaves behind. They run even after a failed load, so a result with ValuationOk false
        // still carries the figures that could be had.
        loadVariables(A, building);
        if (building) computeBuilding();
        else computeLand();
        return v_;
    }

private:
    void message(const QString& text)
    {
        v_.messages << text;
    }

    // The display's raised land value: the sum of the percents ÷ 100 is a working value of four
    // decimals (halves to even), and the value is multiplied by 1 + that fraction.
    Money raised(Money value) const
    {
        // With percents summing to 12.5 the factor is 1.125, and a value of 1000 becomes 1125. An
        // empty sum leaves the value as it is.
        return StoredFigure::fromMoney(kOne + revaluationSum_.percentOf(kOne)).times(value);
    }

    // The exemption the property's MUAF rules give on a value; 0 when none holds. Later rules
    // overwrite earlier ones, as the rules are ordered.
    Money exemptionOn(Money value) const
    {
        // No readable start year means no exemption, whatever MUAF says.
        const auto start = typedYear(p_.MBASYIL);
        if (!start) return {};
        Money result;
        // "D" holds from its start year on. "S" ends after MSUR years: a start of 2010 with MSUR 5
        // gives 2015, which is greater than 2014 but not than 2015, so 2014 is the last exempt
        // year.
        const bool permanent = p_.MUAF == QLatin1String("D") && *start <= Y_;
        const bool temporary = p_.MUAF == QLatin1String("S") && *start + p_.MSUR > Y_;
        if (permanent || temporary) result = rounded(value);
        // A percent above zero narrows the exemption: on a value of 1000, MUAFOR 40 replaces the
        // full 1000 by 400. At zero the whole value stays exempt.
        if ((permanent || temporary) && p_.MUAFOR > StoredFigure()) result = rounded(p_.MUAFOR.percentOf(value));
        return result;
    }

    // The restriction follows the same two period rules as the exemption, with KISIT and KSUR, but
    // it needs a percent above zero; without KISTOR there is no reduction at all.
    Money restrictionOn(Money value) const
    {
        const auto start = typedYear(p_.KBASYIL);
        if (!start || p_.KISTOR <= StoredFigure()) return {};
        const bool permanent = p_.KISIT == QLatin1String("D") && *start <= Y_;
        const bool temporary = p_.KISIT == QLatin1String("S") && *start + p_.KSUR > Y_;
        if (permanent || temporary) return rounded(p_.KISTOR.percentOf(value));
        return {};
    }

    // Sets the tax rate and the percents for the kind in v_. It also sets residential_, which the
    // village rule reads on both paths, so it has to run before that rule.
    void loadRates()
    {
        const ReferenceData::Rates r = refs_.rates();
        // An ILKD that is empty or not a number never equals 65. When it is 65 and the year is
        // 2014 or earlier, fixed rates replace the table's: 1 for residential buildings, 2 for
        // other buildings, 3 for plots and 1 for field land.
        const bool province65 = typedYear(r.ILKD) == 65 && Y_ <= 2014;
        switch (v_.kind) {
        case PropertyKind::Building:
            residential_ = refs_.isResidentialUsage(p_.KULSEK);
            v_.ORAN = residential_ ? r.BMES : r.BMIS;
            if (province65) v_.ORAN = Money::fromUnits((residential_ ? 1 : 2) * Money::kUnitsPerLira);
            heatingPercent_ = r.KALOR;
            liftPercent_ = r.ASAN;
            break;
        case PropertyKind::Plot:
            v_.ORAN = province65 ? Money::fromUnits(3 * Money::kUnitsPerLira) : r.ARSA;
            break;
        case PropertyKind::Land:
            v_.ORAN = province65 ? kOne : r.ARAZI;
            break;
        }
        contributionPercent_ = r.KVOR;
    }

    // DEGISKENLER: rates, usage, age, unit values and construction cost.
    void loadVariables(int A, bool building)
    {
        loadRates();
        // A building finished in 2000 and valued for 2016 is 16 years old; one finished after the
        // tax year counts as 0. A missing date also gives 0, and the valuation is failed for it
        // further down.
        if (building) v_.BYASI = p_.IBITTAR.isValid() ? std::max(0, Y_ - p_.IBITTAR.year()) : 0;

        // Field land is priced by its kind code ACKOD, unless AHD is "T"; then it takes the street
        // value, as buildings and plots do.
        const bool byLandKind = v_.kind == PropertyKind::Land && p_.AHD != QLatin1String("T");
        // The working year reads the current value tables, and another year reads the dated ones,
        // though only when it is a general declaration year. In the remaining case ARBIRDEG stays
        // zero here, and the first-declaration step below may still fill it.
        if (Y_ == s_.workingYear) {
            const Money value = byLandKind ? refs_.landKindValue(p_.ACKOD) : refs_.streetValue(p_.MKOD, p_.CKOD);
            v_.ARBIRDEG = value;
            // The field-land window leaves its raised value empty for a tourism zone.
            if (v_.kind != PropertyKind::Land || byLandKind) v_.raisedLandValue = raised(value);
        } else if (in_.generalDeclarationYear) {
            v_.ARBIRDEG = byLandKind ? refs_.landKindValueOfYear(p_.ACKOD, Y_)
                                     : refs_.streetValueOfYear(p_.MKOD, p_.CKOD, Y_);
        }

        // Exactly 1 marks a first declaration. Its unit value is that of the period's first year,
        // raised year by year, and it replaces the value found above. With a period start of 2014
        // and a tax year of 2016, the 2014 value is raised by the percent of 2014 and then by that
        // of 2015.
        int yearsSinceAcquisition = std::max(0, Y_ - A);
        if (noRowLastYear_) yearsSinceAcquisition = 1;
        if (yearsSinceAcquisition == 1) {
            const int B = refs_.periodStartAtOrBefore(Y_);
            // When the period starts in the tax year itself there is nothing to raise, and the
            // value already loaded stands.
            if (B < Y_) {
                Money v = byLandKind ? refs_.landKindValueOfYear(p_.ACKOD, B)
                                     : refs_.streetValueOfYear(p_.MKOD, p_.CKOD, B);
                // Leaving here skips the construction cost and the checks at the end, so this one
                // message is given instead of the general ones about missing values. It also keeps
                // a zero from going through the yearly raises.
                if (v.isZero()) {
                    if (byLandKind) message(noPeriodFieldValueMessage(B));
                    else if (v_.kind == PropertyKind::Land) message(kNoFieldPeriodStreetValueMessage);
                    else message(noPeriodStreetValueMessage(B));
                    v_.ValuationOk = false;
                    return;
                }
                // v is held as a currency value after each year: the raised value is rounded, not
                // the raise alone (which differs by a ten-thousandth on an exact half).
                for (int y = B; y < Y_; ++y) v = refs_.revaluationPercent(y).raise(v);
                // This one value is rounded the way a floating value is: halves away from zero.
                v_.ARBIRDEG = v.roundedToCents();
                v_.modeText = kModeFirst;
                v_.HESTUR = kCalculationFirst;
            }
        }

        // A missing completion date, unit value, construction cost or rate is reported on its own:
        // the checks do not stop at the first failure, so the user can see several gaps at once.
        if (building) {
            v_.INSBIRDEG = refs_.constructionCost(Y_, p_.ITUR, p_.ISINIF, p_.KULSEK);
            if (!p_.IBITTAR.isValid()) fail(kNoCompletionDateMessage);
        }
        if (v_.ARBIRDEG.isZero()) fail(v_.kind == PropertyKind::Land ? kNoFieldValueMessage : kNoStreetValueMessage);
        if (building && v_.INSBIRDEG.isZero()) fail(kNoConstructionCostMessage);
        if (v_.ORAN.isZero()) fail(kNoRateMessage);
    }

    void fail(const QString& text)
    {
        v_.ValuationOk = false;
        message(text);
    }

    // HESAPLA of a building.
    void computeBuilding()
    {
        // An area of 100 at 500 costs 50,000. With heating at 8 percent and a lift at 6 percent,
        // both taken of that cost, 4,000 and 3,000 are added, giving 57,000. Just the flag value
        // "V" adds a surcharge.
        v_.INSMAL = rounded(p_.HBYUZ.times(v_.INSBIRDEG));
        if (p_.KAL == QLatin1String("V")) v_.KALFARK = rounded(heatingPercent_.percentOf(v_.INSMAL));
        if (p_.ASAN == QLatin1String("V")) v_.ASFARK = rounded(liftPercent_.percentOf(v_.INSMAL));
        v_.costTotal = v_.INSMAL + v_.KALFARK + v_.ASFARK;
        // The percent depends on the construction type and the age from loadVariables, and it is
        // taken of the total including surcharges: 10 percent of 57,000 is 5,700, which leaves a
        // building value of 51,300.
        const StoredFigure depreciation = refs_.depreciationPercent(p_.ITUR, v_.BYASI);
        v_.depreciationPercent = depreciation.toMoney();
        if (depreciation > StoredFigure()) v_.ASPAY = rounded(depreciation.percentOf(v_.costTotal));
        v_.buildingValue = v_.costTotal - v_.ASPAY;
        v_.valuedArea = p_.HESM2.toMoney();
        // Land at 50 m2 and 200 adds 10,000, so the building above reaches an ASGARI of 61,300.
        v_.ARSADEG = rounded(p_.HESM2.times(v_.ARBIRDEG));
        v_.ASGARI = v_.buildingValue + v_.ARSADEG;
        // A declared value is used when it is above zero, but the comparison below lifts it to
        // ASGARI when it is lower. With ASGARI 61,300, a declared 50,000 becomes 61,300 and a
        // declared 70,000 stays.
        v_.BEYAN = in_.previousYearValue > Money() ? in_.previousYearValue : v_.ASGARI;
        // Measured on ASGARI and not on the declared value, so a full exemption of 61,300 against
        // a declared 70,000 leaves 8,700 in the base.
        v_.MUAFTUT = exemptionOn(v_.ASGARI);
        v_.KISTUT = Money();
        if (v_.ASGARI > v_.BEYAN) v_.BEYAN = v_.ASGARI;
        v_.VERMAT = v_.BEYAN - v_.MUAFTUT - v_.KISTUT;
        // In a village just residential buildings are freed. Clearing taxDue_ matters as well as
        // the base, because it keeps finishGeneral from running the tax step at all.
        if (refs_.isVillage(p_.MKOD) && residential_) {
            v_.VERMAT = Money();
            taxDue_ = false;
            v_.HESTUR = kCalculationExempt;
        }
        if (refs_.isTaxFreeUsage(p_.KULSEK)) {
            v_.VERMAT = Money();
            taxDue_ = false;
        }
        finishGeneral();
    }

    // HESAPLA of a building plot or field land.
    void computeLand()
    {
        // Both lines use the same area rule, so the area shown is the one that was multiplied.
        v_.valuedArea = valuedArea();
        v_.ARSADEG = rounded(landValue(v_.ARBIRDEG));
        v_.ASGARI = v_.ARSADEG;
        v_.BEYAN = in_.previousYearValue > Money() ? in_.previousYearValue : v_.ARSADEG;
        v_.MUAFTUT = exemptionOn(v_.ARSADEG);
        // The restriction lowers the base of plots and field land, next to the exemption; both are
        // measured on the land value before a higher declared value is considered.
        v_.KISTUT = restrictionOn(v_.ARSADEG);
        if (v_.ASGARI > v_.BEYAN) v_.BEYAN = v_.ASGARI;
        v_.VERMAT = v_.BEYAN - v_.KISTUT - v_.MUAFTUT;
        // Unlike buildings, plots and field land in a village are freed without a look at their
        // usage.
        if (refs_.isVillage(p_.MKOD)) {
            v_.VERMAT = Money();
            taxDue_ = false;
            v_.HESTUR = kCalculationExempt;
        }
        finishGeneral();
    }

    // The base's rounding, then the tax, the contribution and the minimum tax.
    void finishGeneral()
    {
        // The order is fixed: the tax step takes the rounded base and may replace it, and
        // exemptKind judges the base that results. When no tax is due, the tax and contribution
        // amounts keep their starting values.
        v_.VERMAT = heldTaxBase(v_.VERMAT, s_.YUV);
        v_.KVMAT = Money();
        if (taxDue_) tax();
        exemptKind();
    }

    void tax()
    {
        // The base is overwritten with the one the tax was really taken on, so that base and tax
        // stay consistent in the result.
        const PropertyTax t = propertyTax(v_.VERMAT, v_.ORAN, {s_.VERYUV, s_.YUV}, contributionPercent_);
        v_.VERMAT = t.taxedBase;
        v_.THKTUT = t.THKTUT;
        v_.KVMAT = t.KVMAT;
        v_.KVTUT = t.KVTUT;
    }

    void exemptKind()
    {
        // A zero base counts as exempt only if an exemption amount caused it and the valuation
        // succeeded; a zero from missing reference data must not pass for an exemption.
        if (v_.VERMAT.isZero() && v_.ValuationOk && v_.MUAFTUT > Money()) v_.HESTUR = kCalculationExempt;
    }

    // YDORHESAPLA: the year before's declaration revalued.
    void revalue(const PreviousDeclaration& last)
    {
        const bool building = v_.kind == PropertyKind::Building;
        // The percent of the year before the tax year applies: a declaration for 2016 is raised by
        // the percent of 2015.
        const StoredFigure r = refs_.revaluationPercent(Y_ - 1);
        v_.YDOR = r.toMoney();
        v_.revaluationFraction = r.percentOf(kOne);
        // Without the year's percent the base would be carried unchanged and passed as a
        // success; the valuation is computed all the same but fails, as for a missing unit value.
        if (r.isZero()) fail(noRevaluationRateMessage(Y_ - 1));

        // These amounts are carried as they were declared, not recomputed; for a building that
        // includes its age, which does not grow on this path.
        v_.ARSADEG = last.ARSADEG;
        v_.MUAFTUT = last.MUAFTUT;
        v_.KISTUT = last.KISTUT;
        v_.ARBIRDEG = last.ARBIRDEG;
        v_.ASGARI = last.ASGARI;
        v_.BEYAN = last.BEYAN;
        if (building) {
            v_.INSMAL = last.INSMAL;
            v_.KALFARK = last.KALFARK;
            v_.ASFARK = last.ASFARK;
            v_.ASPAY = last.ASPAY;
            v_.BYASI = last.BYASI;
            v_.INSBIRDEG = last.INSBIRDEG;
            v_.costTotal = v_.INSMAL + v_.KALFARK + v_.ASFARK;
            v_.buildingValue = v_.costTotal - v_.ASPAY;
        }
        // OVMAT keeps the base before the raise, since the raise further down is taken of it,
        // while VERMAT is the working copy that the following rules change.
        v_.OVMAT = rounded(last.VERMAT);
        v_.VERMAT = v_.OVMAT;
        v_.OKVMAT = rounded(last.KVMAT);
        v_.raisedLandValue = raised(v_.ARBIRDEG);

        // Must stand before the next steps: the contribution base needs ORAN, and the village rule
        // needs residential_.
        loadRates();
        // A declared value counts only above 0, as in the general path; a negative one would
        // lower the base. Its contribution base is rounded like every other.
        const Money D = in_.previousYearValue;
        // VERMAT is not set here but follows through the lower bound below. If last year's value
        // and base were 100,000 and 120,000 is declared, the bound lifts the base to 120,000, and
        // a 10 percent raise of OVMAT makes it 132,000. At a rate of 2 per mille, OKVMAT becomes
        // 240.
        if (D > Money() && D != v_.BEYAN) {
            v_.BEYAN = D;
            v_.OVMAT = D;
            v_.OKVMAT = rounded(D.perMilleHalfEven(v_.ORAN));
        }

        // Comparing the exemption carried over with the one that holds now shows a change. When
        // both are zero or both are above zero, the carried amount stays. A new 40 percent
        // exemption on a value and base of 1000 gives 400 and leaves 600.
        const Money a = exemptionOn(v_.BEYAN);
        if (v_.MUAFTUT.isZero() && a > Money()) {
            v_.VERMAT = v_.OVMAT - a;       // an exemption begins
            v_.MUAFTUT = a;
        } else if (v_.MUAFTUT > Money() && a.isZero()) {
            v_.VERMAT = v_.BEYAN;           // an exemption has ended
            v_.OVMAT = v_.BEYAN;
            v_.MUAFTUT = Money();
        }
        if (v_.ASGARI > v_.BEYAN) v_.BEYAN = v_.ASGARI;
        // The base may not fall below the declared value less exemption and restriction, whatever
        // was carried over.
        const Money floor = v_.BEYAN - v_.MUAFTUT - v_.KISTUT;
        if (floor > v_.VERMAT) v_.VERMAT = floor;
        // A base never goes below 0, as in the general path; a negative one would be saved.
        if (v_.VERMAT < Money()) v_.VERMAT = Money();

        // The residential condition is asked of buildings alone; residential_ is not set for the
        // other kinds and stays false.
        const bool village = refs_.isVillage(p_.MKOD) && (!building || residential_);
        if (village || (building && refs_.isTaxFreeUsage(p_.KULSEK))) {
            v_.VERMAT = Money();
            v_.HESTUR = kCalculationExempt;
        }
        v_.KVMAT = Money();
        // A base of zero stays zero, so a fully exempt property is not given a base by the raise.
        // Otherwise the raise is taken of OVMAT, not of the reduced base: 600 with an OVMAT of
        // 1000 and 10 percent becomes 700.
        if (v_.VERMAT > Money()) {
            v_.VERMAT = v_.VERMAT + rounded(r.percentOf(v_.OVMAT));
            v_.VERMAT = heldTaxBase(v_.VERMAT, s_.YUV);
            // A property acquired in the tax year or later owes no tax here either, even
            // when a declaration of the year before exists.
            if (taxDue_) tax();
        }
        exemptKind();
        v_.valuedArea = valuedArea();
    }

    // The area valued: the share area, for field land as a whole number (an amount, since the
    // largest area the register takes rounds up beyond the largest figure).
    Money valuedArea() const
    {
        // Halves go to the even number: 2500.5 m2 of field land counts as 2500, and 2501.5 as
        // 2502.
        return v_.kind == PropertyKind::Land ? p_.HESM2.wholeHalfEven() : p_.HESM2.toMoney();
    }

    // A unit value times the area valued, exact, held at four decimals (halves to even).
    Money landValue(Money unitValue) const
    {
        // Must round the area exactly as valuedArea() does; 2500.5 m2 at 2 is worth 5000, not
        // 5001.
        if (v_.kind == PropertyKind::Land) return p_.HESM2.wholeHalfEven().multipliedByHalfEven(unitValue);
        return p_.HESM2.times(unitValue);
    }

    ReferenceData& refs_;
    const ValuationSettings& s_;
    const ValuedProperty& p_;
    const PreviousLookup& previous_;
    const ValuationInput& in_;
    const int Y_;
    Valuation v_;
    // Starts true and is only ever cleared, so one reason for owing no tax is enough and no later
    // rule can undo it.
    bool taxDue_ = true;
    bool noRowLastYear_ = false;
    bool residential_ = false;
    StoredFigure revaluationSum_;
    StoredFigure heatingPercent_, liftPercent_, contributionPercent_;
};

Money amountOf(const QVariant& v) { return Money::fromVariant(v); }

} // namespace

QString noPeriodStreetValueMessage(int periodStartYear)
{
    return QStringLiteral("DİKKAT! İlk Genel Beyan Dönemi %1 Yılı Arsa Oranı Belirtilmemiş.").arg(periodStartYear);
}

QString noRevaluationRateMessage(int year)
{
    return QStringLiteral("DİKKAT! %1 Yılı Yeniden Değerlendirme Oranı Belirtilmemiş.").arg(year);
}

QString noPeriodFieldValueMessage(int periodStartYear)
{
    return QStringLiteral("DİKKAT! İlk Genel Beyan Dönemi %1 Yılı Arazi Birim Değeri Belirtilmemiş.").arg(periodStartYear);
}

// A working year that is blank or not a number becomes 0, which matches no ordinary tax year, so
// the current value tables are then not used.
ValuationSettings ValuationSettings::of(const shell::GlobalSettings& settings)
{
    ValuationSettings s;
    s.workingYear = settings.registry.YIL.trimmed().toInt();
    s.latestPeriodStartYear = settings.DeclarationPeriodStartYear;
    s.VERYUV = settings.ETANIM.VERYUV;
    s.YUV = settings.ETANIM.YUV;
    return s;
}

// Fills the same fields from a register row that valuedPropertyFrom fills from a query. A new
// field has to be added to both, or the two sources would value a property differently. A row
// without a kind is taken as a building.
ValuedProperty ValuedProperty::from(const property::PropertyRow& row)
{
    ValuedProperty p;
    p.kind = row.kind().value_or(PropertyKind::Building);
    p.MUKNO = row.integer("MUKNO");
    p.EMHARNO = row.integer("EMHARNO");
    p.MKOD = int(row.integer("MKOD"));
    p.CKOD = int(row.integer("CKOD"));
    p.IKTAR = row.date("IKTAR");
    p.IBITTAR = row.date("IBITTAR");
    p.YUZOLC = row.amount("YUZOLC");
    p.HESM2 = StoredFigure::fromVariant(row.value("HESM2"));
    p.HBYUZ = StoredFigure::fromVariant(row.value("HBYUZ"));
    p.KAL = row.text("KAL");
    p.ASAN = row.text("ASAN");
    p.ITUR = int(row.integer("ITUR"));
    p.ISINIF = int(row.integer("ISINIF"));
    p.KULSEK = int(row.integer("KULSEK"));
    p.MUAF = row.text("MUAF");
    p.MBASYIL = row.text("MBASYIL");
    p.MSUR = int(row.integer("MSUR"));
    p.MUAFOR = StoredFigure::fromVariant(row.value("MUAFOR"));
    p.KISIT = row.text("KISIT");
    p.KBASYIL = row.text("KBASYIL");
    p.KSUR = int(row.integer("KSUR"));
    p.KISTOR = StoredFigure::fromVariant(row.value("KISTOR"));
    p.ACKOD = int(row.integer("ACKOD"));
    p.AHD = row.text("AHD");
    return p;
}

// Copies just the figures that revalue() carries over.
PreviousDeclaration PreviousDeclaration::from(const DeclarationRow& row)
{
    PreviousDeclaration p;
    p.ARSADEG = row.ARSADEG;
    p.INSMAL = row.INSMAL;
    p.KALFARK = row.KALFARK;
    p.ASFARK = row.ASFARK;
    p.ASPAY = row.ASPAY;
    p.MUAFTUT = row.MUAFTUT;
    p.KISTUT = row.KISTUT;
    p.INSBIRDEG = row.INSBIRDEG;
    p.ARBIRDEG = row.ARBIRDEG;
    p.ASGARI = row.ASGARI;
    p.BEYAN = row.BEYAN;
    p.VERMAT = row.VERMAT;
    p.KVMAT = row.KVMAT;
    p.BYASI = row.BYASI;
    return p;
}

// The other overloads end here. Without a property an empty one is valued as a building; the
// shared constant none gives the reference something to point at for the whole run.
Valuation valueProperty(ReferenceData& references, const ValuationSettings& settings,
                        const std::optional<ValuedProperty>& property, const PreviousLookup& previous,
                        const ValuationInput& input)
{
    static const ValuedProperty none;
    const ValuedProperty& p = property ? *property : none;
    const PropertyKind kind = property ? property->kind : PropertyKind::Building;
    return Valuer(references, settings, p, previous, input, kind).run();
}

Valuation valuePropertyDirectly(db::Connection& connection, const shell::GlobalSettings& settings, PropertyKind kind,
                                const ValuationInput& input)
{
    ReadsReferencesDirectly refs(connection);
    std::optional<ValuedProperty> property = readValuedProperty(connection, kind, input.MUKNO, input.EMHARNO);
    if (!property) {
        // A property that does not exist is valued empty, under the kind asked.
        property = ValuedProperty{};
        property->kind = kind;
    }
    // Captures by reference, which holds because the lookup is called only while valueProperty
    // runs below. The read is put off until run() finds it needs last year's row.
    const PreviousLookup previous = [&] {
        return readPreviousDeclaration(connection, kind, input.MUKNO, input.EMHARNO, input.year - 1);
    };
    return valueProperty(refs, ValuationSettings::of(settings), property, previous, input);
}

Valuation valueProperty(ValuationContext& context, PropertyKind kind, const ValuationInput& input)
{
    // The same steps as the direct version, but the property, the previous declaration and the
    // reference data come from the context, which stands in as the ReferenceData itself.
    std::optional<ValuedProperty> property = context.readProperty(kind, input.MUKNO, input.EMHARNO);
    if (!property) {
        property = ValuedProperty{};
        property->kind = kind;
    }
    const PreviousLookup previous = [&] {
        return context.readPreviousDeclaration(kind, input.MUKNO, input.EMHARNO, input.year - 1);
    };
    return valueProperty(context, context.settings(), property, previous, input);
}

// Leaves the declared value at its default and looks up whether the year is a general declaration
// year, since that decides the path run() takes.
ValuationInput plainInput(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, int year, bool messagesOn)
{
    ValuationInput in;
    in.MUKNO = MUKNO;
    in.EMHARNO = EMHARNO;
    in.year = year;
    in.generalDeclarationYear = isGeneralDeclarationYear(connection, year);
    in.messagesOn = messagesOn;
    return in;
}

// The order is a contract with valuedPropertyFrom, which reads by position. A column put in the
// middle would shift those after it, so a new one belongs at the end.
const QString kPropertyColumns = QStringLiteral(
    "MKOD, CKOD, IKTAR, IBITTAR, HESM2, HBYUZ, KAL, ASAN, ITUR, ISINIF, KULSEK, MUAF, MBASYIL, MSUR, MUAFOR, KISIT,"
    " KBASYIL, KSUR, KISTOR, ACKOD, AHD, YUZOLC, MUKNO, EMHARNO");

ValuedProperty valuedPropertyFrom(const db::Query& q, PropertyKind kind)
{
    ValuedProperty p;
    p.kind = kind;
    p.MKOD = q.value(0).toInt();
    p.CKOD = q.value(1).toInt();
    // A null date becomes an invalid QDate, the state the valuation tests with isValid().
    p.IKTAR = q.value(2).isNull() ? QDate() : q.value(2).toDate();
    p.IBITTAR = q.value(3).isNull() ? QDate() : q.value(3).toDate();
    p.HESM2 = StoredFigure::fromVariant(q.value(4));
    p.HBYUZ = StoredFigure::fromVariant(q.value(5));
    p.KAL = q.value(6).toString();
    p.ASAN = q.value(7).toString();
    p.ITUR = q.value(8).toInt();
    p.ISINIF = q.value(9).toInt();
    p.KULSEK = q.value(10).toInt();
    p.MUAF = q.value(11).toString();
    p.MBASYIL = q.value(12).toString();
    p.MSUR = q.value(13).toInt();
    p.MUAFOR = StoredFigure::fromVariant(q.value(14));
    p.KISIT = q.value(15).toString();
    p.KBASYIL = q.value(16).toString();
    p.KSUR = q.value(17).toInt();
    p.KISTOR = StoredFigure::fromVariant(q.value(18));
    p.ACKOD = q.value(19).toInt();
    p.AHD = q.value(20).toString();
    p.YUZOLC = amountOf(q.value(21));
    p.MUKNO = q.value(22).toLongLong();
    p.EMHARNO = q.value(23).toLongLong();
    return p;
}

// The first 13 names must keep the order of the pointer array in previousDeclarationFrom, followed
// by BYASI at position 13. The bulk reader takes EMHARNO from 14 and MUKNO from 15.
const QString kPreviousColumns = QStringLiteral(
    "ARSADEG, INSMAL, KALFARK, ASFARK, ASPAY, MUAFTUT, KISTUT, INSBIRDEG, ARBIRDEG, ASGARI, BEYAN, VERMAT, KVMAT,"
    " BYASI, EMHARNO, MUKNO");

PreviousDeclaration previousDeclarationFrom(const db::Query& q)
{
    PreviousDeclaration p;
    Money* amounts[] = {&p.ARSADEG,   &p.INSMAL,   &p.KALFARK, &p.ASFARK, &p.ASPAY,  &p.MUAFTUT, &p.KISTUT,
                        &p.INSBIRDEG, &p.ARBIRDEG, &p.ASGARI,  &p.BEYAN,  &p.VERMAT, &p.KVMAT};
    int i = 0;
    // After the 13 amounts i is 13, the position of BYASI.
    for (Money* m : amounts) *m = amountOf(q.value(i++));
    p.BYASI = q.value(i).toInt();
    return p;
}

QString valuedPropertyQuery()
{
    return "SELECT " + kPropertyColumns + " FROM ZERPA WHERE EMTUR=:ET AND MUKNO=:MN AND EMHARNO=:HN";
}

QString previousDeclarationQuery()
{
    // Sorted by BHARNO because a property may have several rows for a year; the reader takes the
    // first, the one with the lowest number.
    return "SELECT " + kPreviousColumns +
           " FROM BEYAN WHERE EMTUR=:ET AND MUKNO=:MN AND EMHARNO=:HN AND YIL=:YL ORDER BY BHARNO";
}

std::optional<ValuedProperty> readValuedProperty(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                                 qint64 EMHARNO)
{
    auto q = connection.prepare(valuedPropertyQuery());
    q.bind("ET", code(kind)).bind("MN", MUKNO).bind("HN", EMHARNO).exec();
    if (!q.next()) return std::nullopt;
    return valuedPropertyFrom(q, kind);
}

// Reads in one statement all properties of the kind that are not marked closed with "E", in the
// order of EMHARNO.
std::vector<ValuedProperty> readOpenValuedProperties(db::Connection& connection, PropertyKind kind)
{
    std::vector<ValuedProperty> properties;
    auto q = connection.prepare("SELECT " + kPropertyColumns +
                                " FROM ZERPA WHERE EMTUR=:ET AND KAPALI<>'E' ORDER BY EMHARNO");
    q.bind("ET", code(kind)).exec();
    while (q.next()) properties.push_back(valuedPropertyFrom(q, kind));
    return properties;
}

std::optional<PreviousDeclaration> readPreviousDeclaration(db::Connection& connection, PropertyKind kind,
                                                           qint64 MUKNO, qint64 EMHARNO, int year)
{
    auto q = connection.prepare(previousDeclarationQuery());
    q.bind("ET", code(kind)).bind("MN", MUKNO).bind("HN", EMHARNO).bind("YL", year).exec();
    if (!q.next()) return std::nullopt;
    return previousDeclarationFrom(q);
}

// The bulk form of readPreviousDeclaration, keyed by the pair MUKNO, EMHARNO.
QHash<QPair<qint64, qint64>, PreviousDeclaration> readPreviousDeclarations(db::Connection& connection,
                                                                           PropertyKind kind, int year)
{
    QHash<QPair<qint64, qint64>, PreviousDeclaration> rows;
    auto q = connection.prepare("SELECT " + kPreviousColumns + " FROM BEYAN WHERE EMTUR=:ET AND YIL=:YL ORDER BY BHARNO");
    q.bind("ET", code(kind)).bind("YL", year).exec();
    while (q.next()) {
        const QPair<qint64, qint64> key(q.value(15).toLongLong(), q.value(14).toLongLong());
        // Keeping the first row of a key, in BHARNO order, gives the same choice as the single
        // read; overwriting would keep the last one.
        if (!rows.contains(key)) rows.insert(key, previousDeclarationFrom(q));
    }
    return rows;
}

QString notValuableReason(const std::overflow_error& error)
{
    // A FigureOverflow brings its own text for the user; another overflow gets the general
    // sentence.
    if (dynamic_cast<const FigureOverflow*>(&error)) return QString::fromUtf8(error.what());
    return QStringLiteral("Hesaplanan değer tutar olarak tutulamayacak kadar büyük.");
}

bool isGeneralDeclarationYear(db::Connection& connection, int year)
{
    return connection.scalar("SELECT COUNT(*) FROM VERDON WHERE BASYIL=:YL", {{"YL", year}}).toInt() > 0;
}

// --- one statement per datum --------------------------------------------------------------------

ReferenceData::Rates ReadsReferencesDirectly::rates()
{
    Rates r;
    auto q = connection_.prepare("SELECT BMES, BMIS, ARSA, ARAZI, KALOR, ASAN, KVOR, ILKD FROM ETANIM");
    q.exec();
    // Without a row in ETANIM the rates stay at their defaults.
    if (!q.next()) return r;
    r.BMES = amountOf(q.value(0));
    r.BMIS = amountOf(q.value(1));
    r.ARSA = amountOf(q.value(2));
    r.ARAZI = amountOf(q.value(3));
    r.KALOR = StoredFigure::fromVariant(q.value(4));
    r.ASAN = StoredFigure::fromVariant(q.value(5));
    r.KVOR = StoredFigure::fromVariant(q.value(6));
    r.ILKD = q.value(7).toString();
    return r;
}

Money ReadsReferencesDirectly::streetValue(int MKOD, int CKOD)
{
    // ZERPA_OWN_TUR is joined to the neighbouring literals when compiled, so it has to be a string
    // literal itself.
    return amountOf(connection_.scalar("SELECT DEGER FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CKOD=:CK",
                                       {{"MK", MKOD}, {"CK", CKOD}}));
}

Money ReadsReferencesDirectly::streetValueOfYear(int MKOD, int CKOD, int year)
{
    // The year is bound as text here, as it is for the other dated tables read below.
    return amountOf(connection_.scalar("SELECT DEGER FROM CDEGER WHERE MKOD=:MK AND CKOD=:CK AND YIL=:YL",
                                       {{"MK", MKOD}, {"CK", CKOD}, {"YL", QString::number(year)}}));
}

Money ReadsReferencesDirectly::landKindValue(int ACKOD)
{
    return amountOf(connection_.scalar("SELECT DEGER FROM ACINS WHERE ACKOD=:MK", {{"MK", ACKOD}}));
}

Money ReadsReferencesDirectly::landKindValueOfYear(int ACKOD, int year)
{
    return amountOf(connection_.scalar("SELECT DEGER FROM ACDEGER WHERE ACKOD=:MK AND YIL=:YL",
                                       {{"MK", ACKOD}, {"YL", QString::number(year)}}));
}

Money ReadsReferencesDirectly::constructionCost(int year, int ITUR, int ISINIF, int KULSEK)
{
    return amountOf(connection_.scalar(
        "SELECT BEDEL FROM IMALBED WHERE DONEM=:DN AND ITURKOD=:ITK AND ISINKOD=:ISK AND KSKOD=:KK",
        {{"DN", QString::number(year)}, {"ITK", ITUR}, {"ISK", ISINIF}, {"KK", KULSEK}}));
}

StoredFigure ReadsReferencesDirectly::depreciationPercent(int ITUR, int age)
{
    // Ties of one age (the editor refuses them) resolve to the larger rate, as the context does.
    auto q = connection_.prepare("SELECT AORAN FROM ASPAYI WHERE ITURKOD=:IK AND AYASI<=:AK"
                                 " ORDER BY AYASI DESC, AORAN DESC");
    // The row with the highest AYASI not above the age wins: with rows for 0, 4 and 7, an age of 5
    // takes the row for 4. When none fits, the percent is zero and nothing is deducted.
    q.bind("IK", ITUR).bind("AK", age).exec();
    return q.next() ? StoredFigure::fromVariant(q.value(0)) : StoredFigure();
}

StoredFigure ReadsReferencesDirectly::revaluationPercent(int year)
{
    return StoredFigure::fromVariant(connection_.scalar("SELECT ORAN FROM YDOR WHERE DONEM=:DN", {{"DN", QString::number(year)}}));
}

StoredFigure ReadsReferencesDirectly::revaluationPercentSum(int fromYear, int toYear)
{
    // Summed exactly, row by row, so that the sum is the one the context makes.
    StoredFigure sum;
    auto q = connection_.prepare("SELECT ORAN FROM YDOR WHERE DONEM BETWEEN :X1 AND :X2");
    // If the first year lies after the last, no row matches and the sum is zero. That happens when
    // the period starts in the tax year: 2018 to 2017 is empty, and the raised land value equals
    // the plain one.
    q.bind("X1", QString::number(fromYear)).bind("X2", QString::number(toYear)).exec();
    while (q.next()) sum += StoredFigure::fromVariant(q.value(0));
    return sum;
}

int ReadsReferencesDirectly::periodStartAtOrBefore(int year)
{
    auto q = connection_.prepare("SELECT BASYIL FROM VERDON WHERE BASYIL<=:YL ORDER BY BASYIL DESC");
    q.bind("YL", year).exec();
    // Sorted downwards, the first row is the latest start not after the year; 0 means there is
    // none.
    return q.next() ? q.value(0).toInt() : 0;
}

bool ReadsReferencesDirectly::isVillage(int MKOD)
{
    return connection_.scalar("SELECT YTUR FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK", {{"MK", MKOD}}).toString() ==
           QLatin1String("K");
}

bool ReadsReferencesDirectly::isResidentialUsage(int KSKOD)
{
    // Usage is judged by its text: a KULSEK name containing MESKEN makes the code residential, so
    // renaming an entry can change the rate applied.
    return connection_.scalar("SELECT COUNT(*) FROM KULSEK WHERE KULSEK LIKE '%MESKEN%' AND KSKOD=:KS",
                              {{"KS", KSKOD}})
               .toInt() > 0;
}

bool ReadsReferencesDirectly::isTaxFreeUsage(int KSKOD)
{
    return connection_.scalar("SELECT VERGI FROM KULSEK WHERE KSKOD=:KS", {{"KS", KSKOD}}).toString() ==
           QLatin1String("Y");
}

} // namespace declarations
