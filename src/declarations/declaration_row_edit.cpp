/*
 * Saves one edited declaration row and, when asked and the tax changed, re-prices its voucher in
 * the same transaction. Input is checked and the share areas are derived first; inside the unit
 * the row is compared with what the editor read, updated and audited, and the commit comes last.
 * One table of getters feeds both the comparison and the UPDATE, so the two agree on how a column
 * is read. Refusals come back as a result before the commit, while exceptions are caught and
 * turned into a result after the unit is gone. The calculations and texts here work on the row in
 * memory alone.
 */
#include "declarations/declaration_row_edit.h"
#include "platform/db/held_rows.h"
#include "common/codes.h"

#include "declarations/declaration_repricing.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <QHash>
#include <QDebug>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace declarations {

namespace {

// Rounds a half away from zero, to four places: 100 / 3 becomes 33.3333. Share areas pass through
// here, so a further share is taken of the rounded figure.
double fourDecimals(double v) { return std::round(v * 10000.0) / 10000.0; }

// A plain number as the audit text shows it: no grouping, no trailing zeros.
QString plain(double v)
{
    // Four decimals, then trimmed from the right: "12.5000" gives "12.5" and "100.0000" gives
    // "100". The test for the point ends the loop there; without it the zeros of 100 itself would
    // go too.
    QString s = QString::number(v, 'f', 4);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.'))) s.chop(1);
    return s;
}

// Empty text becomes a null of string type, so it is bound as NULL, and a null and an empty
// QString compare equal when two rows are matched.
QVariant text(const QString& v) { return v.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v); }
// An invalid date likewise becomes a typed null, not a date value.
QVariant date(const QDate& v) { return v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QDate>()); }

using Getter = std::function<QVariant(const DeclarationRow&)>;

// Column name to the value a row holds for it. A name in editableColumns needs an entry here: the
// lookup in writeRow would otherwise yield an empty function, whose call throws
// std::bad_function_call and fails the save.
const QHash<QString, Getter>& getters()
{
    static const QHash<QString, Getter> g = {
        {"MKOD", [](const DeclarationRow& r) { return QVariant(r.MKOD); }},
        {"CKOD", [](const DeclarationRow& r) { return QVariant(r.CKOD); }},
        {"APT", [](const DeclarationRow& r) { return text(r.APT); }},
        {"KAPI", [](const DeclarationRow& r) { return text(r.KAPI); }},
        {"DAIRE", [](const DeclarationRow& r) { return text(r.DAIRE); }},
        {"KAT", [](const DeclarationRow& r) { return text(r.KAT); }},
        {"PAFTA", [](const DeclarationRow& r) { return text(r.PAFTA); }},
        {"ADA", [](const DeclarationRow& r) { return text(r.ADA); }},
        {"PARSEL", [](const DeclarationRow& r) { return text(r.PARSEL); }},
        {"CILT", [](const DeclarationRow& r) { return text(r.CILT); }},
        {"SAYFA", [](const DeclarationRow& r) { return text(r.SAYFA); }},
        {"YUZOLC", [](const DeclarationRow& r) { return QVariant(r.YUZOLC); }},
        {"BNARPAY1", [](const DeclarationRow& r) { return QVariant(r.BNARPAY1); }},
        {"BNARPAY2", [](const DeclarationRow& r) { return QVariant(r.BNARPAY2); }},
        {"HISNIS1", [](const DeclarationRow& r) { return QVariant(r.HISNIS1); }},
        {"HISNIS2", [](const DeclarationRow& r) { return QVariant(r.HISNIS2); }},
        {"ITUR", [](const DeclarationRow& r) { return QVariant(r.ITUR); }},
        {"ISINIF", [](const DeclarationRow& r) { return QVariant(r.ISINIF); }},
        {"KULSEK", [](const DeclarationRow& r) { return QVariant(r.KULSEK); }},
        {"BYUZ", [](const DeclarationRow& r) { return QVariant(r.BYUZ); }},
        {"KISIT", [](const DeclarationRow& r) { return text(r.KISIT); }},
        {"KBASYIL", [](const DeclarationRow& r) { return text(r.KBASYIL); }},
        {"KSUR", [](const DeclarationRow& r) { return QVariant(r.KSUR); }},
        {"KISTOR", [](const DeclarationRow& r) { return QVariant(r.KISTOR); }},
        {"MUAF", [](const DeclarationRow& r) { return text(r.MUAF); }},
        {"MBASYIL", [](const DeclarationRow& r) { return text(r.MBASYIL); }},
        {"MSUR", [](const DeclarationRow& r) { return QVariant(r.MSUR); }},
        {"IBITTAR", [](const DeclarationRow& r) { return date(r.IBITTAR); }},
        {"IKTAR", [](const DeclarationRow& r) { return date(r.IKTAR); }},
        {"KAL", [](const DeclarationRow& r) { return text(r.KAL); }},
        {"ASAN", [](const DeclarationRow& r) { return text(r.ASAN); }},
        {"BYASI", [](const DeclarationRow& r) { return QVariant(r.BYASI); }},
        {"ARBIRDEG", [](const DeclarationRow& r) { return r.ARBIRDEG.toVariant(); }},
        {"INSBIRDEG", [](const DeclarationRow& r) { return r.INSBIRDEG.toVariant(); }},
        {"INSMAL", [](const DeclarationRow& r) { return r.INSMAL.toVariant(); }},
        {"KALFARK", [](const DeclarationRow& r) { return r.KALFARK.toVariant(); }},
        {"ASFARK", [](const DeclarationRow& r) { return r.ASFARK.toVariant(); }},
        {"ASPAY", [](const DeclarationRow& r) { return r.ASPAY.toVariant(); }},
        {"ARSADEG", [](const DeclarationRow& r) { return r.ARSADEG.toVariant(); }},
        {"ASGARI", [](const DeclarationRow& r) { return r.ASGARI.toVariant(); }},
        {"BEYAN", [](const DeclarationRow& r) { return r.BEYAN.toVariant(); }},
        {"MUAFTUT", [](const DeclarationRow& r) { return r.MUAFTUT.toVariant(); }},
        {"KISTUT", [](const DeclarationRow& r) { return r.KISTUT.toVariant(); }},
        {"OVMAT", [](const DeclarationRow& r) { return r.OVMAT.toVariant(); }},
        {"YDOR", [](const DeclarationRow& r) { return r.YDOR.toVariant(); }},
        {"VERMAT", [](const DeclarationRow& r) { return r.VERMAT.toVariant(); }},
        {"ORAN", [](const DeclarationRow& r) { return r.ORAN.toVariant(); }},
        {"THKTUT", [](const DeclarationRow& r) { return r.THKTUT.toVariant(); }},
        {"ARM2", [](const DeclarationRow& r) { return QVariant(r.ARM2); }},
        {"HESM2", [](const DeclarationRow& r) { return QVariant(r.HESM2); }},
        {"HBYUZ", [](const DeclarationRow& r) { return QVariant(r.HBYUZ); }},
        {"ACKOD", [](const DeclarationRow& r) { return QVariant(r.ACKOD); }},
    };
    return g;
}

// An empty year passes, since the field is optional; "202" or "20a3" does not.
bool yearTextOk(const QString& year)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return year.isEmpty() || fourDigits.match(year).hasMatch();
}

} // namespace

// The columns the UPDATE sets for a kind. The names go into the SQL text as they stand and also
// serve as parameter names, so they must be plain column names. An edit to a field outside its
// kind's list is not stored.
const QStringList& editableColumns(PropertyKind kind)
{
    static const QStringList building = {
        "MKOD",   "CKOD",    "APT",     "KAPI",   "DAIRE",   "KAT",     "PAFTA",   "ADA",      "PARSEL",    "CILT",
        "SAYFA",  "YUZOLC",  "BNARPAY1", "BNARPAY2", "HISNIS1", "HISNIS2", "ITUR",  "ISINIF",   "KULSEK",    "BYUZ",
        "KISIT",  "KBASYIL", "KSUR",    "KISTOR", "MUAF",    "MBASYIL", "MSUR",    "IBITTAR",  "IKTAR",     "KAL",
        "ASAN",   "BYASI",   "ARBIRDEG", "INSBIRDEG", "INSMAL", "KALFARK", "ASFARK", "ASPAY",  "ARSADEG",   "ASGARI",
        "BEYAN",  "MUAFTUT", "KISTUT",  "OVMAT",  "YDOR",    "VERMAT",  "ORAN",    "THKTUT",   "ARM2",      "HESM2",
        "HBYUZ"};
    static const QStringList plot = {"MKOD",   "CKOD",  "PAFTA", "ADA",     "PARSEL",  "CILT",     "SAYFA",
                                     "YUZOLC", "HISNIS1", "HISNIS2", "IKTAR", "KISIT", "KBASYIL",  "KSUR",
                                     "KISTOR", "ARBIRDEG", "ASGARI", "BEYAN", "KISTUT", "OVMAT",   "YDOR",
                                     "VERMAT", "ORAN",  "THKTUT", "HESM2"};
    // Built on the plot list, so a column added there is written for land rows too.
    static const QStringList land = plot + QStringList{"ACKOD", "MUAF", "MBASYIL", "MSUR", "MUAFTUT"};
    switch (kind) {
    case PropertyKind::Building: return building;
    case PropertyKind::Plot: return plot;
    case PropertyKind::Land: return land;
    }
    return plot;
}

// The plot area's part that falls to the unit: 500 with 20/200 gives 500 / 200 * 20 = 50. No value
// when the area or the denominator is 0, which also guards the division; a numerator of 0 gives 0,
// and storeShareAreas treats both alike.
std::optional<double> calculatedCARM2(const DeclarationRow& row)
{
    if (row.YUZOLC == 0 || row.BNARPAY2 == 0) return std::nullopt;
    return fourDecimals(row.YUZOLC / double(row.BNARPAY2) * double(row.BNARPAY1));
}

// The owner's share of the land. For EMTUR "1" it is taken of the already rounded calculatedCARM2,
// so 50 with a share of 1/2 gives 25; for the others it is taken of the whole YUZOLC. No value
// when the base or HISNIS2 is 0.
std::optional<double> calculatedCHESM2(const DeclarationRow& row)
{
    if (row.EMTUR == QLatin1String("1")) {
        const double carm2 = calculatedCARM2(row).value_or(0);
        if (carm2 == 0 || row.HISNIS2 == 0) return std::nullopt;
        return fourDecimals(carm2 / double(row.HISNIS2) * double(row.HISNIS1));
    }
    if (row.YUZOLC == 0 || row.HISNIS2 == 0) return std::nullopt;
    return fourDecimals(row.YUZOLC / double(row.HISNIS2) * double(row.HISNIS1));
}

// The same owner's share applied to BYUZ: 120 with 1/2 gives 60. EMTUR is not looked at;
// storeShareAreas uses the result for "1" alone.
std::optional<double> calculatedCHBYUZ(const DeclarationRow& row)
{
    if (row.BYUZ == 0 || row.HISNIS2 == 0) return std::nullopt;
    return fourDecimals(row.BYUZ / double(row.HISNIS2) * double(row.HISNIS1));
}

// ASPAY is the one part taken off: 1000 + 100 + 50 - 200 = 950. Nothing here stops the result from
// falling below zero.
Money editorMALIYET(const DeclarationRow& row) { return row.INSMAL + row.ASFARK + row.KALFARK - row.ASPAY; }

// ORAN is per thousand: a rate of 2 on 100000 gives 200. The last step rounds to cents with an
// exact half going to the even cent, so 10.125 becomes 10.12.
Money taxFromRate(Money ORAN, Money VERMAT) { return VERMAT.perMilleHalfEven(ORAN).roundedToCentsHalfEven(); }

// Both codes are read alike: empty or "Y" hides the fields, "D" shows them without the duration,
// and another code shows both. The duration flags build on the first ones, so a duration is not
// shown while its own group is hidden.
RowEditVisibility rowEditVisibility(const QString& KISIT, const QString& MUAF)
{
    RowEditVisibility v;
    v.restriction = !(KISIT.isEmpty() || KISIT == QLatin1String("Y"));
    v.restrictionDuration = v.restriction && KISIT != QLatin1String("D");
    v.exemption = !(MUAF.isEmpty() || MUAF == QLatin1String("Y"));
    v.exemptionDuration = v.exemption && MUAF != QLatin1String("D");
    return v;
}

// Overwrites the stored areas from the shares, whatever the caller had put in them. A share that
// cannot be worked out, or comes to 0, falls back to the undivided area: with YUZOLC 500 and
// BNARPAY2 0, ARM2 becomes 500. ARM2 must be set before HESM2, which falls back to it.
void storeShareAreas(DeclarationRow& row)
{
    const double chesm2 = calculatedCHESM2(row).value_or(0);
    if (row.EMTUR == QLatin1String("1")) {
        const double carm2 = calculatedCARM2(row).value_or(0);
        row.ARM2 = carm2 > 0 ? carm2 : row.YUZOLC;
        row.HESM2 = chesm2 > 0 ? chesm2 : row.ARM2;
        const double chbyuz = calculatedCHBYUZ(row).value_or(0);
        row.HBYUZ = chbyuz > 0 ? chbyuz : row.BYUZ;
    } else if (row.EMTUR == QLatin1String("3")) {
        // A whole number, an exact half to the even neighbour (the default rounding mode).
        row.HESM2 = chesm2 > 0 ? std::nearbyint(chesm2) : row.YUZOLC;
    } else {
        // The four decimals stay here: 1000 with 1/3 is stored as 333.3333, where the branch above
        // stores 333.
        row.HESM2 = chesm2 > 0 ? chesm2 : row.YUZOLC;
    }
}

// The shared part begins with the bare EMHARNO, so each prefix has to end in its "Zrp.No:" label.
// An EMTUR other than "1" or "3" gets the last form, without MUAF, which the plot columns do not
// hold either.
QString rowEditAuditText(const DeclarationRow& row, qint64 taxpayerNo)
{
    const QString common = QString::number(row.EMHARNO) + QStringLiteral(" Mük.No:") + QString::number(taxpayerNo)
                           + QStringLiteral(" Ver.Mat") + row.VERMAT.toDisplay() + QStringLiteral(" Thk.Tut")
                           + row.THKTUT.toDisplay() + QStringLiteral(" Arsa M2:") + plain(row.YUZOLC);
    const QString share =
        QStringLiteral(" Hisse:") + QString::number(row.HISNIS1) + QStringLiteral("/") + QString::number(row.HISNIS2);
    if (row.EMTUR == QLatin1String("1"))
        return QStringLiteral("Tür:Bina Zrp.No:") + common + QStringLiteral(" Arsa Pay:") + QString::number(row.BNARPAY1)
               + QStringLiteral("/") + QString::number(row.BNARPAY2) + share + QStringLiteral(" Bina M2:")
               + plain(row.BYUZ) + QStringLiteral(" Muaf:") + row.MUAF;
    if (row.EMTUR == QLatin1String("3"))
        return QStringLiteral("Tür:Arazi Zrp.No:") + common + share + QStringLiteral(" Muaf:") + row.MUAF;
    return QStringLiteral("Arsa Zrp.No:") + common + share;
}

// Returns the first problem found, or an empty text when the row may be saved. A key number of 0
// means no row was opened. Zero is accepted for the base and the tax; below zero is not.
QString rowEditInputProblem(const DeclarationRow& row)
{
    if (row.MUKNO == 0 || row.BHARNO == 0) return kRowEditorUnknownMessage;
    if (!yearTextOk(row.KBASYIL) || !yearTextOk(row.MBASYIL)) return kYearDigitsMessage;
    if (row.VERMAT < Money() || row.THKTUT < Money()) return kNegativeBaseOrTaxMessage;
    return {};
}

// The kind is checked against the stored row, so an editor of one kind does not open a row of
// another. A zero key is answered without a query.
std::optional<DeclarationRow> loadRowForEdit(db::Connection& connection, PropertyKind kind, qint64 MUKNO,
                                             qint64 BHARNO)
{
    if (MUKNO == 0 || BHARNO == 0) return std::nullopt;
    auto row = readDeclaration(connection, MUKNO, BHARNO);
    if (!row || row->kind() != kind) return std::nullopt;
    return row;
}

// Looks for the voucher's header, not just the number on the row: a row may still name a voucher
// that has been deleted, and that counts as having none.
bool rowHasVoucher(db::Connection& connection, const DeclarationRow& row)
{
    if (row.THKFISNO <= 0) return false;
    return connection
               .scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND THKFISNO=:T",
                       {{"MN", row.MUKNO}, {"T", row.THKFISNO}})
               .toInt() > 0;
}

namespace {

RowSaveResult refusal(RowSaveOutcome outcome, const QString& message)
{
    RowSaveResult r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

// The row as it is now, held until the unit ends, against the row as the editor read it: another
// desk's edit, re-pricing or run meanwhile is never overwritten. The refusal, when it changed.
std::optional<RowSaveResult> changedSinceRead(db::Connection& c, const DeclarationRow& edited, const DeclarationRow& asRead)
{
    const db::SinceRead since = db::heldRowSinceRead(
        c, QStringLiteral("BEYAN"), {{"MUKNO", edited.MUKNO}, {"BHARNO", edited.BHARNO}, {"EMTUR", edited.EMTUR}},
        asRead, [&] { return readDeclaration(c, edited.MUKNO, edited.BHARNO); },
        [](const DeclarationRow& read, const DeclarationRow& now) {
            // Goes through the whole getter table, not just the kind's editable columns, so a
            // difference in any mapped column refuses the save. A column outside the table, such
            // as THKFISNO, does not count as a change, and the UPDATE does not write it.
            for (auto it = getters().cbegin(); it != getters().cend(); ++it)
                if (it.value()(read) != it.value()(now)) return false;
            return true;
        });
    if (since == db::SinceRead::Gone) return refusal(RowSaveOutcome::RowMissing, kRowGoneMessage);
    if (since == db::SinceRead::Changed) return refusal(RowSaveOutcome::ChangedMeanwhile, db::kChangedSinceReadMessage);
    return std::nullopt;
}

// The editable columns of the kind written on the stored row, never a new one: false when the
// row is not there.
bool writeRow(db::Connection& c, const DeclarationRow& edited, PropertyKind kind)
{
    QStringList sets;
    db::Params params;
    for (const QString& column : editableColumns(kind)) {
        sets << column + QStringLiteral("=:") + column;
        params.append({column, getters().value(column)(edited)});
    }
    // The KEY_ names keep the key parameters apart from those named after columns. With EMTUR in
    // the WHERE, one kind's columns cannot land on a row of another kind; no row matches then, and
    // the result is false.
    params.append({QStringLiteral("KEY_MN"), edited.MUKNO});
    params.append({QStringLiteral("KEY_BH"), edited.BHARNO});
    params.append({QStringLiteral("KEY_ET"), edited.EMTUR});
    return c.exec(QStringLiteral("UPDATE BEYAN SET ") + sets.join(',') +
                      QStringLiteral(" WHERE MUKNO=:KEY_MN AND BHARNO=:KEY_BH AND EMTUR=:KEY_ET"),
                  params) == 1;
}

// The row's voucher re-priced to the row as stored (its save's sum of THKTUT includes it), with
// its audit record; the refusal, when the voucher may not be re-priced.
std::optional<RowSaveResult> repriceVoucher(db::Connection& c, const shell::GlobalSettings& settings,
                                            const DeclarationRow& edited, const QDateTime& now, RowSaveResult& result)
{
    // Read again inside the open unit, so the re-pricing sees the tax just written and the voucher
    // number the database holds, not the editor's copy. A row gone by now is thrown, and ends in
    // failure().
    const auto stored = readDeclaration(c, edited.MUKNO, edited.BHARNO);
    if (!stored) throw db::DbError(kRowGoneMessage);
    const RepricingResult r = repriceInUnit(c, settings, *stored, now);
    result.periodWarning = r.periodWarning;
    if (r.outcome == RepricingOutcome::Refused) {
        // The caller returns this without committing, so the row's UPDATE is dropped as well; the
        // added line tells the user so. The warning is copied because this is a separate object
        // from `result`.
        RowSaveResult refused = refusal(RowSaveOutcome::RepricingRefused, r.message + QStringLiteral("\n") + kRowNotSavedLine);
        refused.periodWarning = r.periodWarning;
        return refused;
    }
    // repriceInUnit writes no audit record, so it is added here, in the same unit: it stands or
    // falls with the new amounts.
    shell::IZLKAYIT(c, now, settings,
                    {repricingSuccessAuditText(*stored), kRepricingAuditSection, QStringLiteral("D"), edited.MUKNO, 0});
    result.repriced = true;
    result.voucherTotal = r.voucherTotal;
    return std::nullopt;
}

// A failure: nothing of the edit was written. The window shows its own Turkish message with the
// database's reason under it; the engine's own words go to the log and stay in `error`, never
// shown. A failed re-pricing writes its failure audit record.
RowSaveResult failure(db::Connection& c, const shell::GlobalSettings& settings, const DeclarationRow& edited,
                      PropertyKind kind, const QDateTime& now, const std::exception& e, bool inRepricing)
{
    RowSaveResult result;
    // A DbError brings its own text; another exception has just what(), read as UTF-8.
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    result.error = dbError ? dbError->message() : QString::fromUtf8(e.what());
    qWarning().noquote() << QStringLiteral("declaration row save failed: ") + result.error;
    if (inRepricing) {
        writeRepricingFailureAudit(c, settings, edited, now);
        result.outcome = RowSaveOutcome::RepricingFailed;
        result.message = db::withReason(repricingErrorMessage(kind), e) + QStringLiteral("\n") + kRowNotSavedLine;
    } else {
        result.outcome = RowSaveOutcome::Failed;
        result.message = db::withReason(QStringLiteral("DİKKAT! Beyan değişikliği kaydedilemedi."), e);
    }
    return result;
}

} // namespace

// An edit without `asRead` skips the comparison with the row as read. The row is taken by value
// because its share areas are recalculated before it is written.
RowSaveResult saveDeclarationRowEdit(db::Connection& c, const shell::GlobalSettings& settings, DeclarationRow edited,
                                     Money previousTax, bool reprice, const QDateTime& now,
                                     const std::optional<DeclarationRow>& asRead)
{
    const auto kind = edited.kind();
    if (!kind) return refusal(RowSaveOutcome::BadInput, kRowEditorUnknownMessage);
    if (const QString problem = rowEditInputProblem(edited); !problem.isEmpty())
        return refusal(RowSaveOutcome::BadInput, problem);
    storeShareAreas(edited);

    // Ticking the re-pricing is not enough: with a previous tax of 200 and THKTUT still 200 the
    // voucher is left alone.
    const bool repricingAsked = reprice && edited.THKTUT != previousTax;
    bool inRepricing = false;
    try {
        // Every early return leaves the unit uncommitted: nothing of it is written.
        db::Transaction unit(c);
        // A row without an accrual voucher has no lines to re-price: refused at once, saying so,
        // before anything is written.
        if (repricingAsked) {
            // The stored row is used because its voucher number is the one that counts. If the row
            // is missing, no refusal is given here; the steps below report it as gone.
            const auto stored = readDeclaration(c, edited.MUKNO, edited.BHARNO);
            if (stored && !rowHasVoucher(c, *stored))
                return refusal(RowSaveOutcome::RepricingRefused, kNoVoucherToRepriceMessage + QStringLiteral("\n") + kRowNotSavedLine);
        }
        if (asRead)
            if (std::optional<RowSaveResult> refused = changedSinceRead(c, edited, *asRead)) return *refused;
        if (!writeRow(c, edited, *kind)) return refusal(RowSaveOutcome::RowMissing, kRowGoneMessage);
        shell::IZLKAYIT(c, now, settings,
                        {rowEditAuditText(edited, edited.MUKNO), kRowEditAuditSection, QStringLiteral("D"), edited.MUKNO, 0});
        RowSaveResult result;
        if (repricingAsked) {
            // Tells the catch block which failure to report. It stays set through the commit, so a
            // commit that fails after a re-pricing is also reported, and audited, as a failed
            // re-pricing.
            inRepricing = true;
            if (std::optional<RowSaveResult> refused = repriceVoucher(c, settings, edited, now, result)) return *refused;
        }
        unit.commit();
        result.outcome = RowSaveOutcome::Saved;
        return result;
    } catch (const std::exception& e) {
        // The unit went out of scope before this handler ran, so the failure audit is written
        // outside the abandoned transaction and is not lost with it.
        return failure(c, settings, edited, *kind, now, e, inRepricing);
    }
}

} // namespace declarations
