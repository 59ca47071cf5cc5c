/*
 * Turns the land-registry rows a clerk has chosen into properties of one taxpayer, all or none,
 * and lists the properties that taxpayer already has. The transfer takes the taxpayer's lock
 * first, then reads and checks the chosen rows, refuses doubles, and only then inserts. Each row's
 * neighbourhood is resolved by its registry id or else by name, and the street is searched within
 * that neighbourhood, so the order of the two matters. Helpers stop the work by throwing a
 * TransferStop, which the transfer turns into a result with an outcome and a Turkish message.
 */
#include "property/land_registry_import.h"

#include "common/codes.h"
#include "common/turkish_text.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/owner_change.h"
#include "property/property_copy.h"
#include "property/property_record.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

#include <QSet>

#include <cmath>

namespace property {

namespace {

// A step of the transfer that cannot go on: its outcome and the clerk's message.
struct TransferStop {
    TransferResult::Outcome outcome;
    QString message;
    // Defaults to empty so that most stops are built from an outcome and a message alone; only the
    // stop for faulty records fills it.
    QStringList rows = {};
};

QString chosenTwiceMessage(qint64 TASID)
{
    return QStringLiteral("DİKKAT! Bu Taşınmaz (Taşınmaz ID: %1) Listede Birden Fazla Kez Seçilmiş. "
                          "Hiçbir Kayıt Aktarılmadı.")
        .arg(TASID);
}

// Another desk's unit holds or changed the taxpayer's row.
bool isLockConflict(const db::DbError& e)
{
    // Both failures lead to the "busy, try again" message instead of the general one, because a
    // retry can succeed once the other unit has ended.
    return e.failure() == db::Failure::LockConflict || e.failure() == db::Failure::UpdateConflict;
}

QString alreadyImportedMessage(qint64 TASID)
{
    return QStringLiteral("DİKKAT! Bu Taşınmaz (Taşınmaz ID: %1) Bu Mükellefe Daha Önce Aktarılmıştır. "
                          "Hiçbir Kayıt Aktarılmadı.")
        .arg(TASID);
}

// The first word of a name: up to its first blank.
QString firstWord(const QString& name)
{
    // Only a plain space ends the word. A name without one is returned whole, so a one-word name
    // is its own prefix in the second search.
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return (blank < 0 ? name : name.left(blank)).trimmed();
}

} // namespace

QString faultyChosenMessage(int faulty)
{
    return QStringLiteral("DİKKAT! Seçilen Tapu Kayıtlarından %1 Tanesi Hatalı. Hiçbir Kayıt Aktarılmadı.").arg(faulty);
}

// Drops the byFirstWord mark: a caller that has to tell a guess from an exact match needs
// findCodeByName.
qint64 KODBUL(db::Connection& connection, QChar kind, const QString& name, qint64 MKOD)
{
    return findCodeByName(connection, kind, name, MKOD).code;
}

QString neighbourhoodGuessNote(const QString& registryName)
{
    return importGuessNote(registryName, QString());
}

QString importGuessNote(const QString& neighbourhoodName, const QString& streetName)
{
    // Null and empty mean different things here: a null name says "this one was not guessed",
    // while an empty one still counts as a guess. The trimmed copies are therefore used only for
    // the text, and the tests look at the original arguments.
    const QString n = neighbourhoodName.trimmed(), s = streetName.trimmed();
    if (!neighbourhoodName.isNull() && streetName.isNull())
        return QStringLiteral("TAKBİS MAHALLESİ ADININ İLK KELİMESİYLE BULUNDU: %1").arg(n).left(100);
    if (neighbourhoodName.isNull() && !streetName.isNull())
        return QStringLiteral("TAKBİS CADDESİ ADININ İLK KELİMESİYLE BULUNDU: %1").arg(s).left(100);
    if (neighbourhoodName.isNull()) return {};
    // Both names go into one arg() call, so a "%1" inside a registry name is not taken for a
    // placeholder. The cut to 100 characters comes last and can shorten the street, which stands
    // at the end.
    return QStringLiteral("TAKBİS MAHALLESİ VE CADDESİ İLK KELİMEYLE BULUNDU: %1 / %2").arg(n, s).left(100);
}

// Reads the candidate rows once and goes over them twice, so a whole-name match with a high code
// wins over a first-word match with a low one. With rows 3 "YENİCE" and 8 "YENİ MAH.", the name
// "YENİ MAH." gives 8 as an exact match, while "YENİ MAHALLE" matches no row whole and gives 3,
// marked as a guess.
FoundCode findCodeByName(db::Connection& connection, QChar kind, const QString& name, qint64 MKOD)
{
    const QString whole = name.trimmed();
    if (whole.isEmpty()) return {};
    QList<QPair<qint64, QString>> rows;
    {
        // Every kind other than 'M' is searched as a street, within the neighbourhood MKOD.
        const bool neighbourhood = kind == QLatin1Char('M');
        auto q = connection.prepare(neighbourhood
                                        ? QStringLiteral("SELECT MKOD CODE,MAHALLE NAME FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR
                                                         " ORDER BY MKOD")
                                        : QStringLiteral("SELECT CKOD CODE,CADDE NAME FROM CADDE WHERE TUR=" ZERPA_OWN_TUR
                                                         " AND MKOD=:MK ORDER BY CKOD"));
        // Only the street query has the :MK parameter; for a neighbourhood the MKOD argument has
        // no effect.
        if (!neighbourhood) q.bind("MK", MKOD);
        q.exec();
        while (q.next()) rows.append({q.value("CODE").toLongLong(), turkishUpper(q.value("NAME").toString().trimmed())});
    }
    // Both sides of the comparison go through turkishUpper, as the row names did above, so that
    // dotted and dotless i are matched alike.
    const QString wanted = turkishUpper(whole);
    for (const auto& [code, rowName] : rows)
        if (code > 0 && rowName == wanted) return {code, false};
    const QString prefix = turkishUpper(firstWord(whole));
    if (prefix.isEmpty()) return {};
    // A row with code 0 can match here too. It ends the search and is returned without the guess
    // mark, so the caller sees the same as for a name that was not found.
    for (const auto& [code, rowName] : rows)
        if (rowName.startsWith(prefix)) return {code, code != 0};
    return {};
}

// A hit here is a mapping made by hand and is not marked as a guess. The result 0 sends
// importedImmovableOf on to the search by name.
qint64 neighbourhoodOfRegistryId(db::Connection& connection, qint64 OR1)
{
    if (OR1 <= 0) return 0;
    try {
        return connection
            .scalar(QStringLiteral("SELECT MKOD FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND TBISID=:TB ORDER BY MKOD"), {{"TB", OR1}})
            .toLongLong();
    } catch (const db::DbError&) {
        // A database without the mapping column: the name decides.
        return 0;
    }
}

// Takes day and month with one or two digits and a year with exactly four. "5.3.2021" gives 5
// March 2021; "05.03.21" is refused for its short year, and "31.02.2020" passes the digit checks
// but fails as a calendar date.
std::optional<QDate> landRegistryDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        const int maxDigits = i == 2 ? 4 : 2;
        if (p.isEmpty() || p.size() > maxDigits || (i == 2 && p.size() != 4)) return std::nullopt;
        // Checked by hand because toInt would also accept a sign, such as "+5".
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        numbers[i] = p.toInt();
    }
    // The text runs day, month, year, while QDate takes year, month, day.
    const QDate d(numbers[2], numbers[1], numbers[0]);
    if (!d.isValid()) return std::nullopt;
    return d;
}

namespace {

// The same immovable never becomes two properties of one taxpayer: one chosen twice, or one the
// taxpayer has already, stops the transfer.
void refuseDoubles(db::Connection& connection, const QList<LandRegistryRecord>& chosen, qint64 MUKNO)
{
    // Holds the ids met so far in this one list. The database query cannot see a double within the
    // list, since none of its rows has been inserted when this check runs.
    QSet<qint64> seen;
    for (const LandRegistryRecord& r : chosen) {
        // A record without an immovable id cannot be compared: several of them may be chosen
        // together, and none is checked against the taxpayer's properties.
        if (r.OR2 == 0) continue;
        if (seen.contains(r.OR2)) throw TransferStop{TransferResult::Outcome::ChosenTwice, chosenTwiceMessage(r.OR2)};
        seen.insert(r.OR2);
        const bool registered =
            connection
                .scalar(QStringLiteral("SELECT COUNT(*) FROM ZERPA WHERE MUKNO=:MN AND TASID=:T"),
                        {{"MN", MUKNO}, {"T", static_cast<double>(r.OR2)}})
                .toInt() > 0;
        if (registered) throw TransferStop{TransferResult::Outcome::AlreadyImported, alreadyImportedMessage(r.OR2)};
    }
}

// A chosen record as the property it becomes, its neighbourhood and street found by their codes;
// a date that is no date stops the transfer.
ImportedImmovable importedImmovableOf(db::Connection& connection, const LandRegistryRecord& r)
{
    // The date is checked before the code lookups, so a bad one stops the transfer without those
    // queries.
    const std::optional<QDate> date = landRegistryDate(r.GEC5);
    if (!date)
        throw TransferStop{TransferResult::Outcome::Failed,
                           QStringLiteral("DİKKAT! Tapu Kaydındaki Tarih Hatalı ('%1', Ada %2 Parsel %3). "
                                          "Hiçbir Kayıt Aktarılmadı.")
                               .arg(r.GEC5, r.ADA, r.PARSEL)};
    ImportedImmovable im;
    im.date = *date;
    // The registry id comes first because it is exact; the name is tried only when no
    // neighbourhood is tied to the id.
    im.MKOD = neighbourhoodOfRegistryId(connection, r.OR1);
    // A guess ("YENİ MAH." may be "YENİCE", "ATATÜRK BULVARI" "ATATÜRK CADDESİ"): marked on the
    // row and counted for the clerk, the neighbourhood's and the street's alike.
    QString neighbourhoodGuess, streetGuess;
    if (im.MKOD == 0) {
        const FoundCode found = findCodeByName(connection, QLatin1Char('M'), r.GEC2);
        im.MKOD = found.code;
        if (found.byFirstWord) neighbourhoodGuess = r.GEC2.isNull() ? QStringLiteral("") : r.GEC2;
    }
    // Street codes belong to a neighbourhood, so im.MKOD must be settled by now. If it is still 0,
    // the search runs among the streets stored under neighbourhood 0.
    const FoundCode street = findCodeByName(connection, QLatin1Char('C'), r.GEC3, im.MKOD);
    im.CKOD = street.code;
    if (street.byFirstWord) streetGuess = r.GEC3.isNull() ? QStringLiteral("") : r.GEC3;
    // The guess strings stay null unless the first word decided, and the note and both flags are
    // derived from that. An exact match leaves them null and the note empty.
    im.note = importGuessNote(neighbourhoodGuess, streetGuess);
    im.neighbourhoodGuessed = !neighbourhoodGuess.isNull();
    im.streetGuessed = !streetGuess.isNull();
    im.KAPI = r.KAPI;
    im.DAIRE = r.DAIRE;
    im.PAFTA = r.PAFTA;
    im.ADA = r.ADA;
    im.PARSEL = r.PARSEL;
    im.CILT = r.CILT;
    im.SAYFA = r.SAYFA;
    im.area = r.YUZOLCUM.toDouble();
    im.BNARPAY1 = r.BNARPAY1;
    im.BNARPAY2 = r.BNARPAY2;
    im.HISSE1 = r.HISSE1;
    im.HISSE2 = r.HISSE2;
    im.KAT = r.KAT;
    im.BLOK = r.BLOK;
    // Stored as a double, the same form refuseDoubles binds when it looks for the id; the two must
    // stay alike for the comparison to hold.
    im.TASID = static_cast<double>(r.OR2);
    return im;
}

} // namespace

TransferResult transferChosenImmovables(db::Connection& connection, const shell::GlobalSettings& settings,
                                        qint64 KAYNO, qint64 MUKNO, StatusFilter filter,
                                        const std::function<void()>& afterUnitBegan)
{
    TransferResult result;
    if (!shell::isAllowed(settings, kPropertyRightCode, shell::Right::Add)) {
        result.outcome = TransferResult::Outcome::NoRight;
        result.message = kNoImportRightMessage;
        return result;
    }
    // The transfer is committed as a whole when it ends; inside another screen's pending work a
    // later cancel there would undo it behind the clerk's back.
    if (connection.inTransaction()) {
        result.outcome = TransferResult::Outcome::UnitOpen;
        result.message = kUnitOpenMessage;
        return result;
    }
    // A throw inside this block destroys the unit before a handler runs, so the handlers have only
    // the result to fill in.
    try {
        db::Transaction unit(connection);
        if (afterUnitBegan) afterUnitBegan();
        // Two desks importing for one taxpayer meet here: the later one waits for the earlier
        // one's unit and then fails on its lock, so the count below cannot pass on both.
        if (!lockNewOwner(connection, MUKNO))
            throw TransferStop{TransferResult::Outcome::Failed, kTaxpayerGoneMessage};
        QList<LandRegistryRecord> chosen;
        // Read after the lock is taken. Kind "0" is "Aktarma", the choice that leaves a row out.
        for (const LandRegistryRecord& r : personImmovableRows(connection, KAYNO, filter))
            if (r.EMTUR != QLatin1String("0")) chosen << r;
        if (chosen.isEmpty()) {
            // Nothing was written, but the commit ends the unit and with it the hold on the
            // taxpayer's row.
            unit.commit();
            result.outcome = TransferResult::Outcome::NothingChosen;
            return result;
        }
        // Nothing impossible becomes a taxable row, whatever the scratch rows were given.
        const QList<RecordFault> faults = checkRecords(chosen, false);
        if (!faults.isEmpty())
            throw TransferStop{TransferResult::Outcome::Faulty, faultyChosenMessage(int(faults.size())),
                               recordFaultsText(faults).split(QLatin1Char('\n'))};

        // Has to follow the lock: run earlier, two desks could both count zero for the same
        // immovable and both insert it.
        refuseDoubles(connection, chosen, MUKNO);

        // With no property yet, MAX is null, reads as 0, and the first serial is 1; with a highest
        // of 7 the new rows get 8, 9 and so on. The lock keeps a second import from starting at
        // the same number.
        qint64 serial =
            connection.scalar(QStringLiteral("SELECT MAX(EMSIRNO) SIRA FROM ZERPA WHERE MUKNO=:MN"), {{"MN", MUKNO}})
                .toLongLong() +
            1;
        QList<qint64> numbers;
        // Each row is resolved, inserted and reset before the next one is looked at. A stop on the
        // third row therefore also undoes the first two, along with their reset choices.
        for (const LandRegistryRecord& r : chosen) {
            const std::optional<PropertyKind> kind = propertyKindFromCode(r.EMTUR);
            if (!kind)
                throw TransferStop{TransferResult::Outcome::Failed,
                                   QStringLiteral("DİKKAT! '%1' Geçerli Bir Aktarım Türü Değil. Hiçbir Kayıt Aktarılmadı.")
                                       .arg(r.EMTUR)};
            const ImportedImmovable im = importedImmovableOf(connection, r);
            // Drawn only after the kind and the date have passed, so a refused row uses no
            // property number.
            const qint64 EMHARNO = connection.nextGeneratorValue(QStringLiteral("EMHARNO"));
            insertPropertyCopy(connection, importedPropertyRow(im, MUKNO, *kind, EMHARNO, serial++),
                               CopyColumns::Import);
            // Back to "Aktarma": a second click does not make a second property.
            connection.exec(QStringLiteral("UPDATE GECBEY SET EMTUR='0' WHERE KAYNO=:KN AND EMHARNO=:EHN"),
                            {{"KN", KAYNO}, {"EHN", r.EMHARNO}});
            numbers << EMHARNO;
            // A property with both names guessed raises both counters, so their sum can exceed the
            // number of properties.
            if (im.neighbourhoodGuessed) ++result.neighbourhoodsByFirstWord;
            if (im.streetGuessed) ++result.streetsByFirstWord;
        }
        unit.commit();
        result.outcome = TransferResult::Outcome::Transferred;
        result.count = static_cast<int>(numbers.size());
        result.propertyNumbers = numbers;
    } catch (const TransferStop& stop) {
        // Starts afresh because the guess counters may already have been raised by rows that are
        // now undone. TransferStop is no std::exception, so without this handler it would leave
        // the function.
        result = {};
        result.outcome = stop.outcome;
        result.message = stop.message;
        result.rows = stop.rows;
    } catch (const db::DbError& e) {
        result = {};
        result.outcome = TransferResult::Outcome::Failed;
        // The clerk reads why under the import's own sentence (the database layer's words: a
        // key, a lock held past the wait); the engine's go to the log.
        result.message = isLockConflict(e) ? kImportBusyMessage : db::withReason(kImportFailedMessage, e);
        // Falls back to the error's message when it has no detail, so the log does not lose the
        // cause.
        result.engineText = e.detail().isEmpty() ? e.message() : e.detail();
    } catch (const std::exception& e) {
        result = {};
        result.outcome = TransferResult::Outcome::Failed;
        result.message = kImportFailedMessage;
        result.engineText = QString::fromUtf8(e.what());
    }
    return result;
}

QString transferCountMessage(int count, int neighbourhoodsByFirstWord, int streetsByFirstWord)
{
    // The guess counts are ignored here. For 5, 2 and 0 the text has two lines: the 5 transfers
    // and the 2 guessed neighbourhoods.
    if (count <= 0) return kNothingTransferredMessage;
    QString text = QString::number(count) + QStringLiteral(" Tapu kaydı aktarması gerçekleştirildi.");
    if (neighbourhoodsByFirstWord > 0)
        text += QStringLiteral("\n%1 kaydın mahallesi eşleştirme olmadan adının ilk kelimesiyle bulundu; açıklamalarında "
                               "işaretlidir, kontrol ediniz.")
                    .arg(neighbourhoodsByFirstWord);
    if (streetsByFirstWord > 0)
        text += QStringLiteral("\n%1 kaydın caddesi adının ilk kelimesiyle bulundu; açıklamalarında işaretlidir, kontrol ediniz.")
                    .arg(streetsByFirstWord);
    return text;
}

QString propertyKindWord(const QString& EMTUR)
{
    // An unknown letter gives a null string, not an error.
    const std::optional<PropertyKind> kind = propertyKindFromCode(EMTUR);
    return kind ? displayName(*kind) : QString();
}

QString soilKindWord(qint64 ACKOD)
{
    switch (ACKOD) {
    case 1: return QStringLiteral("KIRAÇ");
    case 2: return QStringLiteral("TABAN");
    case 3: return QStringLiteral("SULAK");
    default: return {};
    }
}

QList<RegisteredProperty> registeredProperties(db::Connection& connection, qint64 MUKNO)
{
    // The left joins keep a property in the list when its neighbourhood, street or usage code has
    // no row; the name is then empty. The street is joined on both MKOD and CKOD because its code
    // is looked up per neighbourhood.
    auto q = connection.prepare(QStringLiteral(
        "SELECT E.EMTUR,E.EMHARNO,M.MAHALLE,C.CADDE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC,E.HISNIS1,"
        "E.HISNIS2,E.BNARPAY1,E.BNARPAY2,E.KAPI,E.DAIRE,E.KAT,E.KAPALI,K.KULSEK KULSEKADI,E.ACKOD,E.TASID"
        " FROM ZERPA E"
        " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD)"
        " LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)"
        " WHERE E.MUKNO=:MN"
        " ORDER BY E.KAPALI DESC,E.EMTUR,E.EMHARNO"));
    q.bind("MN", MUKNO).exec();
    QList<RegisteredProperty> list;
    while (q.next()) {
        RegisteredProperty p;
        p.EMTUR = q.value("EMTUR").toString();
        p.EMHARNO = q.value("EMHARNO").toLongLong();
        p.MAHALLE = q.value("MAHALLE").toString();
        p.CADDE = q.value("CADDE").toString();
        readDeedColumns(q, p);
        p.YUZOLC = Money::fromVariant(q.value("YUZOLC"));
        p.HISNIS1 = q.value("HISNIS1").toLongLong();
        p.HISNIS2 = q.value("HISNIS2").toLongLong();
        p.BNARPAY1 = q.value("BNARPAY1").toLongLong();
        p.BNARPAY2 = q.value("BNARPAY2").toLongLong();
        p.KAPI = q.value("KAPI").toString();
        p.DAIRE = q.value("DAIRE").toString();
        p.KAT = q.value("KAT").toString();
        p.KAPALI = q.value("KAPALI").toString();
        // Kind "1" takes its usage name and kind "3" its soil word; for other kinds the column
        // stays empty.
        if (p.EMTUR == QLatin1String("1")) p.usage = q.value("KULSEKADI").toString().left(50);
        else if (p.EMTUR == QLatin1String("3")) p.usage = soilKindWord(q.value("ACKOD").toLongLong());
        const QVariant tasid = q.value("TASID");
        // Rounded back from the double it is stored as. A null leaves the optional empty, which
        // tells a property without a registry id from one with id 0.
        if (!tasid.isNull()) p.TASID = std::llround(tasid.toDouble());
        list << p;
    }
    return list;
}

} // namespace property
