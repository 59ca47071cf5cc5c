/*
 * Prepares what the voucher screen shows (taxpayer, period, accounts, line checks, messages) and
 * writes what it holds back to the database. A save runs in one transaction: the taxpayer is held,
 * a stored voucher is checked against the draft, then lines are deleted, changed and inserted, the
 * total is read back, and the header and the audit record are written. A refusal on the way is
 * thrown as Refused, which skips the commit, and reaches the caller as a SaveResult that
 * saveMessage turns into text.
 */
#include "accruals/voucher_entry.h"
#include "common/codes.h"
#include "declarations/declaration_run_grid.h"

#include "ledger/accounts_standing.h"
#include "ledger/accrual_postings.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"
#include "registry/held_taxpayer.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

#include <algorithm>

namespace accruals {

namespace {

// Compares the seven columns the screen edits and leaves out every other one. A stored line equal
// in all of them counts as untouched: the save neither writes it nor refuses because it is frozen.
bool sameEditable(const LedgerLine& a, const LedgerLine& b)
{
    return a.YHKOD == b.YHKOD && a.YIL == b.YIL && a.DONEM == b.DONEM && a.VTAR == b.VTAR && a.TUTAR == b.TUTAR &&
           a.KDV == b.KDV && a.TAKNO == b.TAKNO;
}

// The pointer leads into the list passed in, so it holds only while that list lives unchanged.
// Null means that no line has the number.
const LedgerLine* findLine(const QList<LedgerLine>& lines, qint64 HARNO)
{
    for (const LedgerLine& l : lines)
        if (l.HARNO == HARNO) return &l;
    return nullptr;
}

// Refusal inside the unit: leaves it so that the unit rolls back.
struct Refused {
    SaveResult result;
};

// Why a stored line could not be touched: what the unit sees of it now. A line or voucher gone
// meanwhile is "missing"; a line still open although its statement missed it is a failure.
SaveResult frozenResult(db::Connection& c, const VoucherKey& key, qint64 HARNO, LineAction action)
{
    SaveResult r;
    r.action = action;
    r.HARNO = HARNO;
    const auto header = loadVoucher(c, key);
    const auto line = header ? loadLine(c, key, HARNO) : std::nullopt;
    if (!line) {
        r.outcome = SaveOutcome::Missing;
        return r;
    }
    // The header can be read here because a line is only looked for when its voucher was found.
    r.guard = lineGuard(*line, header->IRSNO);
    r.outcome = r.guard != LineGuard::None ? SaveOutcome::LineFrozen : SaveOutcome::Failed;
    return r;
}

// The voucher and its lines as they are now, held until the unit ends; nothing when the voucher
// is gone.
struct HeldVoucher {
    VoucherHeader header;
    QList<LedgerLine> lines;
};

std::optional<HeldVoucher> holdVoucher(db::Connection& c, const VoucherKey& key)
{
    const db::Params keyColumns = {
        {"TUR", kRevenueType}, {"TEKSICNO", key.TEKSICNO}, {"MUKNO", key.MUKNO}, {"THKFISNO", key.THKFISNO}};
    // The voucher row is held before its lines, and both are read only after that, so the values
    // compared later can no longer change under the unit. A missing TAHAK row gives nothing, while
    // a voucher without lines is still returned, with an empty list.
    if (!db::holdRow(c, QStringLiteral("TAHAK"), keyColumns)) return std::nullopt;
    db::holdRows(c, QStringLiteral("THKTHS"), keyColumns, {QStringLiteral("HARNO")});
    const std::optional<VoucherHeader> header = loadVoucher(c, key);
    if (!header) return std::nullopt;
    return HeldVoucher{*header, loadLines(c, key)};
}

// Names each column by hand, unlike the lines, which are compared with their own operator. A
// column added to VoucherHeader has to be added here too, or another desk's change to it goes
// unnoticed.
bool sameHeader(const VoucherHeader& a, const VoucherHeader& b)
{
    return a.TUR == b.TUR && a.THKFISNO == b.THKFISNO && a.TEKSICNO == b.TEKSICNO && a.MUKNO == b.MUKNO &&
           a.TARIH == b.TARIH && a.THSDUR == b.THSDUR && a.DUZ == b.DUZ && a.ACIK == b.ACIK && a.TUTAR == b.TUTAR &&
           a.THKTUR == b.THKTUR && a.USRNO == b.USRNO && a.IRSNO == b.IRSNO && a.TAKFISNO == b.TAKFISNO &&
           a.YFISNO == b.YFISNO;
}

// Every column of the header and of each line, the lines by number.
bool sameVoucher(const HeldVoucher& a, const HeldVoucher& b)
{
    // With equal counts and unique line numbers, finding each line of one side on the other proves
    // both sets equal. The order of the lines plays no part.
    if (!sameHeader(a.header, b.header) || a.lines.size() != b.lines.size()) return false;
    for (const LedgerLine& l : a.lines) {
        const LedgerLine* other = findLine(b.lines, l.HARNO);
        if (!other || !(*other == l)) return false;
    }
    return true;
}

// Why a voucher that is not as the window read it is refused: transferred, a line the clerk
// changed or took off frozen now (with its guard), or changed meanwhile.
SaveResult changedResult(const VoucherDraft& draft, const std::optional<HeldVoucher>& now)
{
    // The order of the tests decides what the clerk is told: a voucher that is gone comes first,
    // then a transferred one, then a frozen line he touched, and the general answer only when none
    // of these fits.
    if (!now) return {SaveOutcome::Missing};
    if (now->header.transferred()) return {SaveOutcome::Transferred, LineGuard::Transferred};
    const auto frozen = [&](qint64 HARNO, LineAction action) -> std::optional<SaveResult> {
        const LedgerLine* line = findLine(now->lines, HARNO);
        // A line that is gone cannot be reported as frozen; it falls through to ChangedMeanwhile.
        if (!line) return std::nullopt;
        const LineGuard guard = lineGuard(*line, now->header.IRSNO);
        if (guard == LineGuard::None) return std::nullopt;
        SaveResult r{SaveOutcome::LineFrozen, guard};
        r.action = action;
        r.HARNO = HARNO;
        return r;
    };
    // Lines taken off are looked at before edited ones, and the first frozen line found is the one
    // reported.
    for (qint64 HARNO : draft.deleted)
        if (const auto r = frozen(HARNO, LineAction::Delete)) return *r;
    for (const LedgerLine& l : draft.lines) {
        if (l.HARNO == 0) continue;
        const LedgerLine* before = findLine(draft.original, l.HARNO);
        if (before && sameEditable(*before, l)) continue;
        if (const auto r = frozen(l.HARNO, LineAction::Edit)) return *r;
    }
    return {SaveOutcome::ChangedMeanwhile};
}

} // namespace

QString homeAddressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                        const QString& EDAIRE)
{
    // Each part is tested trimmed but added as stored. EMAH "Merkez", an empty ECAD, EAPT "Gül",
    // EKAPI "12" and EDAIRE "3" give "Merkez Gül Kapı No:12 Daire No:3".
    QString text = EMAH.trimmed().isEmpty() ? QString() : EMAH;
    if (!ECAD.trimmed().isEmpty()) text += " " + ECAD;
    if (!EAPT.trimmed().isEmpty()) text += " " + EAPT;
    if (!EKAPI.trimmed().isEmpty()) text += " Kapı No:" + EKAPI;
    if (!EDAIRE.trimmed().isEmpty()) text += " Daire No:" + EDAIRE;
    return text;
}

TaxpayerPanel readTaxpayerPanel(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO)
{
    TaxpayerPanel p;
    p.MUKNO = MUKNO;
    p.TEKSICNO = TEKSICNO;
    // The address is read by TEKSICNO and the rest by MUKNO, in two separate queries. When the
    // second finds no taxpayer, the panel still carries both numbers and the address, so callers
    // have to look at found.
    auto a = connection.prepare("SELECT EMAH,ECAD,EAPT,EKAPI,EDAIRE FROM ADRES WHERE TEKSICNO=:TSN");
    a.bind("TSN", TEKSICNO).exec();
    if (a.next())
        p.address = homeAddressText(a.value("EMAH").toString(), a.value("ECAD").toString(), a.value("EAPT").toString(),
                                    a.value("EKAPI").toString(), a.value("EDAIRE").toString());
    // The left joins keep the taxpayer's row when his person, identity or occupation row is
    // absent; those fields then come back null and read as empty text.
    auto q = connection.prepare(
        "SELECT A.MUKNO,S.TEKSICNO,S.ADI,S.SOYADI,S.TCKNO,S.BABA,K.CINS,A.DURKOD,S.TUR,S.KURUM,M.MESLEK FROM MUKELLEF A"
        " LEFT JOIN SICIL S ON(A.TEKSICNO=S.TEKSICNO) LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO)"
        " LEFT JOIN MESLEK M ON(M.MESKOD=S.MESKOD) WHERE A.MUKNO=:ABN");
    q.bind("ABN", MUKNO).exec();
    if (!q.next()) return p;
    p.found = true;
    p.TCKNO = q.value("TCKNO").toString();
    p.name = q.value("TUR").toString() == QLatin1String("G")
                 ? q.value("ADI").toString() + " " + q.value("SOYADI").toString()
                 : q.value("KURUM").toString();
    p.BABA = q.value("BABA").toString();
    p.MESLEK = q.value("MESLEK").toString();
    const QString cins = q.value("CINS").toString();
    if (cins == QLatin1String("E")) p.sex = QStringLiteral("Erkek");
    else if (cins == QLatin1String("K")) p.sex = QStringLiteral("Kadın");
    const QString dur = q.value("DURKOD").toString();
    if (dur == QLatin1String("E")) p.status = QStringLiteral("Emekli");
    else if (dur == QLatin1String("N")) p.status = QStringLiteral("Normal");
    else if (dur == QStringLiteral("Ş")) p.status = QStringLiteral("Şehit A.");
    else if (dur == QStringLiteral("Ö")) p.status = QStringLiteral("Özürlü");
    return p;
}

VoucherPeriod voucherPeriod(db::Connection& connection, const QDate& voucherDate, const QString& workingYear)
{
    VoucherPeriod p;
    p.DONYIL = QString::number(voucherDate.year()).rightJustified(4, '0');
    const int month = voucherDate.month();
    auto q = connection.prepare("SELECT DON,BASAY,VTAR FROM DONEM WHERE TUR=" ZERPA_OWN_TUR);
    q.exec();
    QDate periodDue;
    while (q.next()) {
        bool ok = false;
        const int first = q.value("BASAY").toString().trimmed().toInt(&ok);
        const int don = q.value("DON").toInt();
        // The rows may come in any order, since the highest DON among the periods already begun
        // wins. With period 1 beginning in month 3 and period 2 in month 11, a voucher of May gets
        // 1, one of December gets 2, and one of January none, so DON stays 0. A BASAY that is not
        // a number drops its row.
        if (ok && first <= month && don > p.DON) {
            p.DON = don;
            periodDue = q.value("VTAR").toDate();
        }
    }
    p.VTAR = voucherDate;
    // With the working year "2024", a voucher of 10.05.2024 takes the due date of its period,
    // while one of 10.05.2023 keeps 10.05.2023.
    if (p.DONYIL == workingYear && p.DON > 0 && periodDue.isValid()) p.VTAR = periodDue;
    return p;
}

QString newVoucherDescription(const VoucherPeriod& period, const QString& text)
{
    // DONYIL "2024", DON 1 and the text "Bina" make "2024/1 Bina" before descriptionText is
    // applied.
    return descriptionText(period.DONYIL + "/" + QString::number(period.DON) + " " + text);
}

// The accounts a voucher's line may be written under: this revenue type's and the shared ones.
#define ZERPA_VOUCHER_ACCOUNTS "(TUR=" ZERPA_OWN_TUR " OR TUR='0')"

QList<AccountChoice> voucherAccounts(db::Connection& connection)
{
    auto q = connection.prepare("SELECT TUR,YHKOD,YHADI FROM HESKOD WHERE " ZERPA_VOUCHER_ACCOUNTS " ORDER BY YHADI, TUR DESC");
    q.exec();
    QList<AccountChoice> list;
    // Maps each code to its place in the list, so a second row with the same code can replace the
    // first instead of being added.
    QHash<QString, int> at;
    while (q.next()) {
        const QString code = q.value("YHKOD").toString();
        const AccountChoice c{code, q.value("YHADI").toString()};
        if (at.contains(code)) {
            // The row of the screen's own type wins whichever of the two comes first; a shared row
            // never replaces one already listed.
            if (q.value("TUR").toString() == kRevenueType) list[at[code]] = c;
            continue;
        }
        at.insert(code, int(list.size()));
        list.append(c);
    }
    // A replaced entry stands where the name of the shared row had put it, so the list is sorted
    // once more by the names it now holds. Equal names keep their order.
    std::stable_sort(list.begin(), list.end(),
                     [](const AccountChoice& a, const AccountChoice& b) { return a.YHADI < b.YHADI; });
    return list;
}

QHash<QString, QString> accountNames(const QList<AccountChoice>& accounts)
{
    QHash<QString, QString> names;
    for (const AccountChoice& a : accounts) names.insert(a.YHKOD, a.YHADI);
    return names;
}

QString lineProblemMessage(LineProblem problem)
{
    switch (problem) {
    case LineProblem::None: return {};
    case LineProblem::NoAccount: return QStringLiteral("DİKKAT! Hesap Kodu boş olamaz..");
    case LineProblem::NoAmount: return QStringLiteral("DİKKAT! Tahakkuk tutarı boş olamaz..");
    }
    return {};
}

LineProblem completeLine(LedgerLine& line, const VoucherPeriod& period)
{
    // The account is checked before anything is filled in, so a line refused for it comes back
    // unchanged. A line refused for its amount has already received its year, period and due date.
    if (line.YHKOD.trimmed().isEmpty()) return LineProblem::NoAccount;
    if (line.YIL.trimmed().isEmpty()) line.YIL = period.DONYIL;
    if (line.DONEM == 0) line.DONEM = period.DON;
    if (!line.VTAR.isValid()) line.VTAR = period.VTAR;
    if (line.TUTAR.isZero()) return LineProblem::NoAmount;
    return LineProblem::None;
}

QString saveMessage(const SaveResult& result)
{
    switch (result.outcome) {
    case SaveOutcome::Saved: return {};
    case SaveOutcome::NoLines: return kNoLinesMessage;
    case SaveOutcome::LineFrozen: return lineGuardMessage(result.guard, result.action);
    case SaveOutcome::Transferred: return lineGuardMessage(LineGuard::Transferred, LineAction::Edit);
    case SaveOutcome::Missing: return kVoucherGoneMessage;
    // The key is filled in only where saveVoucher catches a Refused; the Saved, Failed and early
    // NoLines results leave it at its default, and their texts do not use it.
    case SaveOutcome::OtherPerson: return kOtherPersonMessage.arg(result.key.TEKSICNO).arg(result.TEKSICNO);
    case SaveOutcome::ChangedMeanwhile: return db::kChangedSinceReadMessage;
    case SaveOutcome::UnknownAccount: return declarations::kUnknownAccountMessage;
    case SaveOutcome::Failed: return result.reason.isEmpty() ? kSaveFailedMessage : kSaveFailedMessage + '\n' + result.reason;
    }
    return kSaveFailedMessage;
}

QString saveAuditText(const TaxpayerPanel& panel, const VoucherHeader& header, const Money& total)
{
    // The cut takes the end of the text, so an overlong name or address costs the total first.
    return ("Ad:" + panel.name + " Mesleği" + panel.MESLEK + " Adresi:" + panel.address + " Fiş No:" +
            QString::number(header.THKFISNO) + " Tar:" + header.TARIH.toString("dd.MM.yyyy") + " Açık:" +
            descriptionText(header.ACIK) + " Tut:" + total.toDisplay())
        .left(shell::kAuditDescriptionWidth);
}

SaveResult saveVoucher(db::Connection& c, const VoucherDraft& draft, const TaxpayerPanel& panel,
                       const shell::GlobalSettings& settings, const QDateTime& now,
                       const std::function<void()>& beforeCommit)
{
    const VoucherKey key = draft.header.key();
    // Looks at the draft alone, before a transaction is opened. Lines of 50 and -50 add up to zero
    // and are refused just like an empty list.
    if (linesTotal(draft.lines).isZero()) return {SaveOutcome::NoLines};
    try {
        db::Transaction unit(c);
        // The taxpayer held first, by his number: a delete or renumbering of him or his person on
        // another desk waits for this unit, or refuses it (registry/held_taxpayer.h). A stored
        // voucher may carry another registry number than his; it is held by its own numbers
        // below. A new one is written under his person as the held row names it.
        const qint64 person = registry::holdTaxpayerPerson(c, key.MUKNO);
        if (draft.isNew && person != key.TEKSICNO) {
            SaveResult r{SaveOutcome::OtherPerson};
            r.TEKSICNO = person;
            throw Refused{r};
        }
        if (!draft.isNew && draft.headerAsRead) {
            // The voucher and its lines as they are now, held until the unit ends, against them as
            // the window read them: what another desk changed, paid, deleted or added meanwhile is
            // never written over.
            std::optional<HeldVoucher> now;
            // The reading is also kept in now, so that changedResult judges the same state the
            // comparison saw. It stays empty when the voucher is gone, which becomes Missing.
            const db::SinceRead since = db::rowSinceRead(
                c, HeldVoucher{*draft.headerAsRead, draft.original},
                [&] { return now = holdVoucher(c, key); }, sameVoucher);
            if (since != db::SinceRead::AsRead) throw Refused{changedResult(draft, now)};
        } else if (!draft.isNew) {
            // Without the header as read there is nothing to compare, so only existence and
            // transfer are checked here; frozen lines are left to the statements below, which
            // refuse them one by one.
            const auto header = loadVoucher(c, key);
            if (!header) throw Refused{{SaveOutcome::Missing}};
            if (header->transferred()) throw Refused{{SaveOutcome::Transferred, LineGuard::Transferred}};
        }
        // The window offered the accounts when it opened: another desk may have given one a new
        // code or deleted it since, and a line under a code that is gone belongs to no account.
        QStringList offered;
        for (const LedgerLine& l : draft.lines) {
            // Only codes the clerk has just chosen are checked: those of new lines and those that
            // differ from the line as read. An old line that keeps its code does not block the
            // save, even when that account is gone.
            const LedgerLine* before = l.HARNO == 0 ? nullptr : findLine(draft.original, l.HARNO);
            if (!before || before->YHKOD != l.YHKOD) offered << l.YHKOD;
        }
        if (ledger::offeredAccountGone(c, offered, ledger::OfferedTypes::OwnAndShared)) throw Refused{{SaveOutcome::UnknownAccount}};
        // The numbers returned are the lines that could not be deleted. One is enough to refuse
        // the whole save, and the first is looked up again to say why.
        const QList<qint64> kept = ledger::deleteLines(c, kRevenueType, key, draft.deleted, ledger::LineRule::Unfrozen);
        if (!kept.isEmpty()) throw Refused{frozenResult(c, key, kept.first(), LineAction::Delete)};
        QList<LedgerLine> added;
        for (const LedgerLine& l : draft.lines) {
            if (l.HARNO == 0) {
                // Only what the screen edits; a new line is open and free of every mark.
                LedgerLine n;
                n.THKFISNO = key.THKFISNO;
                n.TEKSICNO = key.TEKSICNO;
                n.MUKNO = key.MUKNO;
                n.YHKOD = l.YHKOD;
                n.YIL = l.YIL;
                n.DONEM = l.DONEM;
                n.VTAR = l.VTAR;
                n.TUTAR = l.TUTAR;
                n.KDV = l.KDV;
                // A new line without a positive TAKNO gets 1.
                n.TAKNO = l.TAKNO > 0 ? l.TAKNO : 1;
                added.append(n);
                continue;
            }
            const LedgerLine* before = findLine(draft.original, l.HARNO);
            // An untouched line has to be skipped, because the change statement would refuse it if
            // it is frozen and the whole save would fail with it.
            if (before && sameEditable(*before, l)) continue;
            if (!ledger::changeVoucherLine(c, key, l)) throw Refused{frozenResult(c, key, l.HARNO, LineAction::Edit)};
        }
        ledger::insertLines(c, added);
        // The total is what the unit holds now, lines of other desks included.
        const Money total = linesTotal(loadLines(c, key));
        if (total.isZero()) throw Refused{{SaveOutcome::NoLines}};
        // Any value other than "A" is written as "T".
        const QString THSDUR = draft.header.THSDUR == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("T");
        if (draft.isNew) {
            // Built from an empty header, so IRSNO, TAKFISNO and YFISNO keep their defaults
            // whatever the draft carries.
            VoucherHeader h;
            h.THKFISNO = key.THKFISNO;
            h.TEKSICNO = key.TEKSICNO;
            h.MUKNO = key.MUKNO;
            h.TARIH = draft.header.TARIH;
            h.THSDUR = THSDUR;
            h.DUZ = draft.header.DUZ;
            h.ACIK = draft.header.ACIK;
            h.TUTAR = total;
            h.THKTUR = QStringLiteral("2");
            h.USRNO = draft.header.USRNO;
            ledger::insertVoucherHeader(c, h);
        } else if (!ledger::reviseVoucherHeader(c, key, THSDUR, draft.header.ACIK, total)) {
            // The header was not written, so it is read again to tell the cases apart: still there
            // means transferred, otherwise gone. The guard is set either way, but saveMessage
            // ignores it for Missing.
            const auto header = loadVoucher(c, key);
            throw Refused{{header ? SaveOutcome::Transferred : SaveOutcome::Missing, LineGuard::Transferred}};
        }
        // "Y" marks a new voucher and "D" a changed one. The text takes the total just read from
        // the database, not the sum of the draft.
        shell::IZLKAYIT(c, now, settings,
                        {saveAuditText(panel, draft.header, total), QStringLiteral("TAHAKKUK"),
                         draft.isNew ? QStringLiteral("Y") : QStringLiteral("D"), key.MUKNO, key.TEKSICNO});
        if (beforeCommit) beforeCommit();
        unit.commit();
        SaveResult r{SaveOutcome::Saved};
        r.total = total;
        return r;
    } catch (const Refused& refused) {
        SaveResult r = refused.result;
        r.key = key;
        return r;
    } catch (const db::DbError& e) {
        // Only a DbError becomes Failed. Any other exception, including one that beforeCommit may
        // throw, passes on to the caller without a SaveResult.
        SaveResult failed{SaveOutcome::Failed};
        failed.reason = db::withReason(QString(), e);
        return failed;
    }
}

} // namespace accruals
