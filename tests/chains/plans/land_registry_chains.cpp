/*
 * Builds a randomised chain plan that drives the land-registry import and the street and
 * neighbourhood definitions against a test database, and checks after the steps that their results
 * agree. Each step function draws its input, calls the property or definitions code and returns an
 * Outcome that tells what was done, that there was nothing to do, or that it was refused. The
 * steps share one LandRegistryWorld: transferAll notes in it the names the answers gave, which
 * guessesAreMarked compares with the stored properties, while store and fetchRefused note wrong
 * refusal texts, which refusalsSayWhatHappened reports. The scripted functions at the end run the
 * same fetch, choice and transfer with input the caller gives, and brokenLandRegistryInvariants
 * runs the plan's checks on demand.
 */
#include "plans/land_registry_chains.h"

#include "common/codes.h"
#include "common/turkish_text.h"
#include "definitions/streets.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/failures.h"
#include "property/land_registry_fixture.h"
#include "property/land_registry_import.h"
#include "property/land_registry_neighbourhoods.h"
#include "definitions/reference_table.h"
#include "property/land_registry_scratch.h"
#include "property/property_fixture.h"
#include "property/property_record.h"
#include "shell/global_settings.h"
#include "support/table_state.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QRegularExpression>

namespace chain_plans {

using namespace testing_support::chains;

namespace {

// The world's constructor writes this same number to SICIL for TEKSICNO 101; the two must stay
// equal, or the good answers would no longer be for the person in the database.
const QString kNationalNo = QStringLiteral("12345678901");

const QString kFetch = QStringLiteral("Tapu Getir");
const QString kFetchRefused = QStringLiteral("Tapu Getir, the database refusing the store");
const QString kChoose = QStringLiteral("transfer choice");
const QString kTransferAll = QStringLiteral("Tümünü Aktar");
const QString kFetchNeighbourhoods = QStringLiteral("TakBis Mahalle Getir");
const QString kMapNeighbourhood = QStringLiteral("Mahalle Eşitle");
const QString kDeleteProperty = QStringLiteral("Zerpa Sil");
const QString kAddStreet = QStringLiteral("street added");
const QString kRenameStreet = QStringLiteral("street renamed");
const QString kDeleteStreet = QStringLiteral("street deleted");
const QString kMoveStreet = QStringLiteral("Zerpa Kayıtlarıyla Değiştir");
const QString kAddNeighbourhood = QStringLiteral("neighbourhood added");
const QString kRenameNeighbourhood = QStringLiteral("neighbourhood renamed");
const QString kDeleteNeighbourhood = QStringLiteral("neighbourhood deleted");
const QString kStreetScreenSave = QStringLiteral("MAHALLE TANIMLARI F5");

// Default settings, so transfers and deletes do not depend on anything kept in the database or on
// the machine.
shell::GlobalSettings settingsOf()
{
    return shell::GlobalSettings();
}

// What the import screen shows the clerk after a store (its own words for each outcome).
QString screenWords(const property::ScratchRead& read)
{
    return property::scratchReadMessage(read);
}

// Passes on, beside the count, how many neighbourhoods and streets were found by first word only,
// so the step's text shows the guesses too.
QString transferCountText(const property::TransferResult& r)
{
    return property::transferCountMessage(r.count, r.neighbourhoodsByFirstWord, r.streetsByFirstWord);
}

// Names the client may give: this program's own, ones that only their first word finds, and ones
// nothing finds.
const QStringList kNeighbourhoodNames = {"CUMHURİYET", "CUMHURİYET MAHALLESİ", "GÜZELYALI MAHALLESİ", "GÜZELYALI KÖYÜ",
                                         "BİLİNMEYEN", ""};
const QStringList kStreetNames = {"ATATÜRK CADDESİ", "ATATÜRK BULVARI", "İNÖNÜ SOKAK", "İNÖNÜ CADDESİ",
                                  "ŞEHİTLER CADDESİ", "ŞEHİTLER YOLU", "YOK SOKAK"};

// Writes one immovable under a new id. The braces evaluate left to right, so the draws for
// neighbourhood, street and field 23 come in a fixed order. About 30 in 100 lines carry 7001 in
// field 23, the id the constructor ties to neighbourhood 2; the others carry 0.
QString immovableLine(LandRegistryWorld& w, Draw& d)
{
    // Counts up before use: from 9000 the first id is 9001. Drawn lines never share an id within a
    // world, which namesOf relies on, being keyed by it.
    const QString id = QString::number(++w.lastImmovableId);
    return land_registry_fixture::personLine({{2, d.pick(kNeighbourhoodNames)},
                                              {3, d.pick(kStreetNames)},
                                              {14, id},
                                              {23, d.chance(30) ? QStringLiteral("7001") : QStringLiteral("0")}});
}

// The store of an answer; refused when the screen said no.
Outcome store(LandRegistryWorld& w, const QByteArray& answer, const QString& what, bool unreadable)
{
    // The caller says through unreadable whether the answer had a number to compare at all; the
    // store itself is not told.
    const property::ScratchRead read = property::storePersonImmovables(*w.c, w.KAYNO, answer, kNationalNo);
    const QString said = screenWords(read);
    // "uyuşmuyor" (does not match) is a true reason only when a number could be read. The finding
    // is noted, not thrown, so the chain goes on and the invariant reports it.
    if (unreadable && said.contains(QStringLiteral("uyuşmuyor")))
        w.untrueRefusals << QStringLiteral("%1: an answer that could not be read was said to be of another number: %2").arg(what, said);
    if (read.outcome == property::ScratchRead::Outcome::Stored)
        return QStringLiteral("%1: %2 records stored").arg(what).arg(read.stored);
    // The line breaks are flattened in a copy for the one-line step text; the words as the clerk
    // reads them go along unchanged as the second argument.
    return refused(QStringLiteral("%1 refused: %2").arg(what, QString(said).replace('\n', ' ')), said);
}

Outcome fetch(LandRegistryWorld& w, Draw& d)
{
    // Of the ten kinds, 0 is an empty answer, 1 is other text, 2 is a well-formed answer for
    // another number, and the remaining seven are good answers.
    const int kind = d.below(10);
    if (kind == 0) return store(w, QByteArray(), QStringLiteral("an empty answer"), true);
    if (kind == 1)
        return store(w, land_registry_fixture::resultBytes({QStringLiteral("<html>Sunucu Hatası</html>")}),
                     QStringLiteral("an answer of other text"), true);
    // The first line is the person's number and the immovables follow, so the count in the text is
    // one less than the lines: three immovables make four lines.
    QStringList lines = {kind == 2 ? QStringLiteral("10987654321") : kNationalNo};
    for (int i = d.between(1, 3); i > 0; --i) lines << immovableLine(w, d);
    // An answer of another number is readable, so here the words "does not match" are true and
    // must not be noted as a wrong refusal.
    return store(w, land_registry_fixture::resultBytes(lines),
                 kind == 2 ? QStringLiteral("the answer of another number") : QStringLiteral("an answer of %1 immovables").arg(lines.size() - 1),
                 false);
}

// "Tapu Getir" while another desk's unit holds the screen's rows past the wait: the database
// refuses the store, and the clerk reads why.
Outcome fetchRefused(LandRegistryWorld& w, const QStringList& lines)
{
    // An UPDATE that matches no row holds nothing, and the store would then simply go through; the
    // step needs at least one row to hold.
    if (w.c->scalar(QStringLiteral("SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:K"), {{"K", w.KAYNO}}).toInt() == 0)
        return idle(QStringLiteral("no rows on the screen for another desk to hold"));
    property::ScratchRead read;
    {
        // The unit is open on the other connection for the whole store and ends only after it.
        // Committing or rolling back earlier would free the rows and leave nothing to refuse.
        db::Transaction held(*w.otherDesk);
        // Setting EMTUR to itself changes no value but still makes this unit the writer of the
        // rows.
        w.otherDesk->exec(QStringLiteral("UPDATE GECBEY SET EMTUR=EMTUR WHERE KAYNO=:K"), {{"K", w.KAYNO}});
        // Runs on the first connection, in the same thread as the holder, so the holder cannot
        // finish meanwhile: the wait can end only by the lock timeout, which the constructor sets
        // to one second.
        read = property::storePersonImmovables(*w.c, w.KAYNO, land_registry_fixture::resultBytes(QStringList{kNationalNo} + lines),
                                               kNationalNo);
        held.rollback();
    }
    const QString said = screenWords(read);
    // A store that succeeds here has written over rows held by another unit, so the step fails
    // outright and is not counted as a refusal.
    if (read.outcome == property::ScratchRead::Outcome::Stored)
        throw StepFailed(QStringLiteral("the store went through rows another desk held"));
    // The database layer's sentence for a row another desk holds (or held past the wait).
    const bool saysWhy = said.contains(db::failureSentences(db::Failure::LockConflict).value(0)) ||
                         said.contains(db::failureSentences(db::Failure::UpdateConflict).value(0));
    // Only the Failed outcome must carry one of the database layer's two sentences; a refusal with
    // another outcome has its own words and is not checked here.
    if (read.outcome == property::ScratchRead::Outcome::Failed && !saysWhy)
        w.untrueRefusals << QStringLiteral("a store the database refused says no reason: %1").arg(said);
    return refused(QStringLiteral("the store refused: %1").arg(QString(said).replace('\n', ' ')), said);
}

// A missing row is idle, since nothing was tried on it; a row with sections is a true refusal with
// the message the clerk reads.
Outcome choose(LandRegistryWorld& w, qint64 EMHARNO, int choice)
{
    const property::ChoiceResult r = property::setTransferChoice(*w.c, w.KAYNO, EMHARNO, choice);
    if (r == property::ChoiceResult::Missing) return idle(QStringLiteral("no row %1").arg(EMHARNO));
    if (r == property::ChoiceResult::HasSections)
        return refused(QStringLiteral("row %1 has sections").arg(EMHARNO), property::kHasSectionsMessage);
    // The choice is also an index into the list of choice names, so a scripted caller must pass
    // one that lies within the list.
    return QStringLiteral("row %1 chosen as %2").arg(EMHARNO).arg(property::transferChoiceItems().at(choice));
}

Outcome chooseDrawn(LandRegistryWorld& w, Draw& d)
{
    const QList<property::LandRegistryRecord> rows = property::personImmovableRows(*w.c, w.KAYNO, property::StatusFilter::All);
    if (rows.isEmpty()) return idle(QStringLiteral("no land-registry row"));
    // About 20 in 100 draws take choice 0 and the others take 2 or 3; choice 1 is not drawn.
    return choose(w, d.pick(rows).EMHARNO, d.chance(20) ? 0 : d.between(2, 3));
}

Outcome transferAll(LandRegistryWorld& w)
{
    // The names are read before the transfer, so they are the ones on the screen's rows whatever
    // the transfer does to those rows. They are keyed by OR2 and cover unchosen rows too, which
    // does no harm: guessesAreMarked looks up only ids it finds in ZERPA.
    QHash<qint64, LandRegistryWorld::Named> names;
    for (const property::LandRegistryRecord& r : property::personImmovableRows(*w.c, w.KAYNO, property::StatusFilter::All))
        names.insert(r.OR2, {r.GEC2, r.GEC3, r.OR1});
    const property::TransferResult r = property::transferChosenImmovables(*w.c, settingsOf(), w.KAYNO, 1, property::StatusFilter::All);
    switch (r.outcome) {
    case property::TransferResult::Outcome::Transferred:
        // Only a transfer that went through adds to namesOf, so a refused one leaves no names
        // behind. An id transferred again takes the names of the later row.
        for (auto it = names.cbegin(); it != names.cend(); ++it) w.namesOf.insert(it.key(), it.value());
        return QStringLiteral("transferred: %1").arg(QString(transferCountText(r)).replace('\n', ' '));
    case property::TransferResult::Outcome::NothingChosen: return idle(QStringLiteral("nothing chosen"));
    default: break;
    }
    // The rows the refusal names are joined below its message, one on each line, while the step
    // text holds the message alone.
    return refused(QStringLiteral("transfer refused: %1").arg(r.message), (QStringList{r.message} + r.rows).join('\n'));
}

Outcome fetchNeighbourhoods(LandRegistryWorld& w, Draw& d)
{
    QStringList lines = {QStringLiteral("7001|GÜZELYALI|"), QStringLiteral("7002|CUMHURİYET|")};
    // 7003 comes in only about half of the answers, so mapNeighbourhood may draw it both when it
    // was fetched and when it was not.
    if (d.chance(50)) lines << QStringLiteral("7003|YENİ MAHALLE|");
    const int n = property::replaceRegistryNeighbourhoods(*w.c, land_registry_fixture::resultBytes(lines));
    return QStringLiteral("%1 land-registry neighbourhoods").arg(n);
}

Outcome mapNeighbourhood(LandRegistryWorld& w, Draw& d)
{
    const qint64 MKOD = d.between(1, 2);
    // 7001 to 7003 can come from fetchNeighbourhoods, 9999 is in none of its answers, and the
    // empty value asks for no tie at all.
    const QList<std::optional<qint64>> ids = {7001, 7002, 7003, 9999, std::nullopt};
    const std::optional<qint64> id = d.pick(ids);
    const property::MappingResult r = property::setNeighbourhoodMapping(*w.c, MKOD, id);
    const QString what = QStringLiteral("neighbourhood %1 tied to %2").arg(MKOD).arg(id ? QString::number(*id) : QStringLiteral("none"));
    if (r.outcome != property::MappingOutcome::Set) return refused(what + " refused: " + r.message, r.message);
    return what;
}

Outcome deleteImported(LandRegistryWorld& w, Draw& d)
{
    QList<qint64> numbers;
    // The fixed order makes the property picked depend on the draw and the data, not on the order
    // in which the database returns rows. The property added by the constructor is among them, so
    // not only imported ones are deleted.
    auto q = w.c->prepare(QStringLiteral("SELECT EMHARNO FROM ZERPA WHERE MUKNO=1 ORDER BY EMHARNO"));
    q.exec();
    while (q.next()) numbers << q.value(0).toLongLong();
    if (numbers.isEmpty()) return idle(QStringLiteral("no property"));
    const qint64 E = d.pick(numbers);
    // deleteProperty wants the property's kind as well as its number, so the kind is read from the
    // row itself.
    const QString EMTUR = w.c->scalar(QStringLiteral("SELECT EMTUR FROM ZERPA WHERE EMHARNO=:E"), {{"E", E}}).toString();
    if (!property::deleteProperty(*w.c, 1, *propertyKindFromCode(EMTUR), E, QStringLiteral("Zrpa:%1/%2").arg(EMTUR).arg(E),
                                  QStringLiteral("BEYAN LST"), settingsOf(), QDateTime(QDate(2024, 3, 1), QTime(10, 0))))
        return idle(QStringLiteral("row %1 not there").arg(E));
    return QStringLiteral("property %1 deleted").arg(E);
}

// Collects streets by way of their neighbourhoods; a street whose neighbourhood is not in the list
// does not appear here.
QList<definitions::StreetRow> streetsOfNeighbourhoods(LandRegistryWorld& w)
{
    QList<definitions::StreetRow> out;
    for (const definitions::NeighbourhoodRow& n : definitions::neighbourhoods(*w.c)) out << definitions::streetsOf(*w.c, n.MKOD);
    return out;
}

Outcome addStreet(LandRegistryWorld& w, Draw& d)
{
    definitions::StreetRow row;
    row.MKOD = d.between(1, 2);
    // The first three share their first word with names in kStreetNames but equal none of them, so
    // a later answer can meet them by first word only. "GÜL SOKAK" shares none.
    row.CADDE = d.pick(QStringList{"ATATÜRK PARKI", "İNÖNÜ MEYDANI", "ŞEHİTLER SOKAK", "GÜL SOKAK"});
    // The name is never empty here, so a refusal is an error of the step and not an outcome to
    // log.
    if (definitions::insertStreet(*w.c, row) != definitions::RowSave::Saved) throw StepFailed(QStringLiteral("a named street refused"));
    return QStringLiteral("street %1/%2 %3 added").arg(row.MKOD).arg(row.CKOD).arg(row.CADDE);
}

Outcome renameStreet(LandRegistryWorld& w, Draw& d)
{
    const QList<definitions::StreetRow> streets = streetsOfNeighbourhoods(w);
    if (streets.isEmpty()) return idle(QStringLiteral("no street"));
    definitions::StreetRow row = d.pick(streets);
    // "ATATÜRK CADDESİ" and "İNÖNÜ SOKAK" are also names the answers give, so a rename can make or
    // undo a match of the whole name.
    row.CADDE = d.pick(QStringList{"ATATÜRK CADDESİ", "CUMHURİYET BULVARI", "İNÖNÜ SOKAK", "YENİ SOKAK"});
    definitions::updateStreet(*w.c, row);
    return QStringLiteral("street %1/%2 renamed %3").arg(row.MKOD).arg(row.CKOD).arg(row.CADDE);
}

Outcome deleteStreet(LandRegistryWorld& w, Draw& d)
{
    const QList<definitions::StreetRow> streets = streetsOfNeighbourhoods(w);
    if (streets.isEmpty()) return idle(QStringLiteral("no street"));
    const definitions::StreetRow row = d.pick(streets);
    const definitions::RowDelete r = definitions::deleteStreet(*w.c, row.MKOD, row.CKOD);
    // Whatever keeps the street, the words shown come from the result's own message, so the step
    // text and the clerk's text agree.
    if (r != definitions::RowDelete::Deleted)
        return refused(QStringLiteral("street %1/%2 kept: %3").arg(row.MKOD).arg(row.CKOD).arg(definitions::rowDeleteMessage(r)),
                       definitions::rowDeleteMessage(r));
    return QStringLiteral("street %1/%2 deleted").arg(row.MKOD).arg(row.CKOD);
}

Outcome moveStreet(LandRegistryWorld& w, Draw& d)
{
    const QList<definitions::StreetRow> streets = definitions::streetsOf(*w.c, 1);
    if (streets.size() < 2) return idle(QStringLiteral("no two streets"));
    // The two are drawn independently from the same list, so they may be one street; that is how
    // the refusal for a street moved onto itself is reached.
    const definitions::StreetRow from = d.pick(streets);
    const definitions::StreetRow to = d.pick(streets);
    const definitions::StreetMoveResult r = definitions::moveStreetProperties(*w.c, 1, from.CKOD, to.CKOD);
    if (r.status == definitions::StreetMove::SameStreet)
        return refused(QStringLiteral("a street moved onto itself"), definitions::kSameStreetMessage);
    if (r.status == definitions::StreetMove::NoSuchTarget)
        return refused(QStringLiteral("no target street"), definitions::kNoTargetMessage);
    return QStringLiteral("%1 properties of street %2 moved onto %3").arg(r.properties).arg(from.CKOD).arg(to.CKOD);
}

Outcome addNeighbourhood(LandRegistryWorld& w, Draw& d)
{
    definitions::NeighbourhoodRow row;
    // "CUMHURİYET KÖYÜ" shares its first word with names the answers give, so it can become a
    // second candidate beside "CUMHURİYET".
    row.MAHALLE = d.pick(QStringList{"CUMHURİYET KÖYÜ", "YENİCE", "GÜZELTEPE"});
    if (definitions::insertNeighbourhood(*w.c, row) != definitions::RowSave::Saved)
        throw StepFailed(QStringLiteral("a named neighbourhood refused"));
    return QStringLiteral("neighbourhood %1 %2 added").arg(row.MKOD).arg(row.MAHALLE);
}

Outcome renameNeighbourhood(LandRegistryWorld& w, Draw& d)
{
    const QList<definitions::NeighbourhoodRow> rows = definitions::neighbourhoods(*w.c);
    if (rows.isEmpty()) return idle(QStringLiteral("no neighbourhood"));
    definitions::NeighbourhoodRow row = d.pick(rows);
    // The first three are also in kNeighbourhoodNames and can match whole; plain "GÜZELYALI" is
    // not, so by name an answer reaches it only through the first word.
    row.MAHALLE = d.pick(QStringList{"CUMHURİYET", "CUMHURİYET MAHALLESİ", "GÜZELYALI MAHALLESİ", "GÜZELYALI"});
    definitions::updateNeighbourhood(*w.c, row);
    return QStringLiteral("neighbourhood %1 renamed %2").arg(row.MKOD).arg(row.MAHALLE);
}

Outcome deleteNeighbourhood(LandRegistryWorld& w, Draw& d)
{
    // The administrator deletes mostly a neighbourhood without streets (one added by mistake).
    QList<definitions::NeighbourhoodRow> rows = definitions::neighbourhoods(*w.c), bare;
    if (rows.isEmpty()) return idle(QStringLiteral("no neighbourhood"));
    // Sorts out the neighbourhoods without streets first, as the draw below needs to know whether
    // there is one.
    for (const definitions::NeighbourhoodRow& n : rows)
        if (definitions::streetsOf(*w.c, n.MKOD).isEmpty()) bare << n;
    // With none bare, the chance is not drawn and the pick is from all rows. Otherwise about 80 in
    // 100 picks are bare ones and the rest come from the full list, so a neighbourhood with
    // streets is still tried now and then.
    const definitions::NeighbourhoodRow row = !bare.isEmpty() && d.chance(80) ? d.pick(bare) : d.pick(rows);
    const definitions::RowDelete r = definitions::deleteNeighbourhood(*w.c, row.MKOD);
    if (r != definitions::RowDelete::Deleted)
        return refused(QStringLiteral("neighbourhood %1 kept: %2").arg(row.MKOD).arg(definitions::rowDeleteMessage(r)),
                       definitions::rowDeleteMessage(r));
    return QStringLiteral("neighbourhood %1 deleted").arg(row.MKOD);
}

// "MAHALLE TANIMLARI" saves what it holds (F5): a street renamed, one added at the width of its
// column, one deleted, each against the rows as the screen read them; now and then another desk
// renamed the renamed street since the read, and the save writes nothing and says so.
Outcome saveStreetScreen(LandRegistryWorld& w, Draw& d)
{
    const QList<definitions::StreetRow> streets = streetsOfNeighbourhoods(w);
    if (streets.isEmpty()) return idle(QStringLiteral("no street"));
    definitions::StreetEdits edits;
    // Kept unchanged as the row the screen read; it goes with the edit, so the save can tell that
    // another desk changed the street since.
    const definitions::StreetRow read = d.pick(streets);
    definitions::StreetRow renamed = read;
    // A new name indeed: the street's own name again would be no edit, and the save would rightly
    // leave the street (and the other desk's change to it) alone.
    const QStringList names = {"ÇINARLI SOKAK", "ISPARTA CADDESİ", "ığdır sokak"};
    const qsizetype picked = names.indexOf(d.pick(names));
    renamed.CADDE = names[picked];
    // Takes the next name, wrapping at the end: for a street already named "ığdır sokak", picked
    // is 2 and (2 + 1) % 3 gives 0, "ÇINARLI SOKAK". The names differ from each other, so one step
    // is enough.
    if (renamed.CADDE == read.CADDE) renamed.CADDE = names[(picked + 1) % names.size()];
    edits.streets << definitions::HeldStreet{renamed, read};
    if (d.chance(50)) {
        definitions::StreetRow added;
        added.MKOD = read.MKOD;
        added.CKOD = definitions::newStreetCode(*w.c);
        // The width is filled with a letter outside ASCII: in UTF-8 each Ş takes two bytes, so a
        // width counted in bytes would not hold this name.
        added.CADDE = QString(definitions::kStreetNameWidth, QChar(u'Ş'));
        // An added street has no row as read, which the empty second value says.
        edits.streets << definitions::HeldStreet{added, std::nullopt};
    }
    if (d.chance(30)) {
        // Takes the first street other than the renamed one, and only that one. Both codes are
        // compared, since the same CKOD may occur in another neighbourhood. With a single street
        // nothing is deleted.
        for (const definitions::StreetRow& other : streets)
            if (other.MKOD != read.MKOD || other.CKOD != read.CKOD) {
                edits.deletedStreets << other;
                break;
            }
    }
    const bool changedMeanwhile = d.chance(30);
    if (changedMeanwhile) {
        // A change indeed: a street the other desk named before gets another name again.
        const QString name = read.CADDE.trimmed() == QStringLiteral("BAŞKA MASA") ? QStringLiteral("BAŞKA MASA 2")
                                                                                  : QStringLiteral("BAŞKA MASA");
        // Committed before the save opens its own unit, so the save meets a changed row and not a
        // held one; a held row would test the lock wait instead.
        db::Transaction other(*w.otherDesk);
        w.otherDesk->exec(QStringLiteral("UPDATE CADDE SET CADDE=:N WHERE TUR='2' AND MKOD=:M AND CKOD=:C"),
                          {{"N", name}, {"M", read.MKOD}, {"C", read.CKOD}});
        other.commit();
    }
    definitions::StreetSaveResult r;
    {
        // The commit comes only after a full save. On any other status the unit leaves its scope
        // uncommitted, so nothing the save wrote before it stopped is kept.
        db::Transaction unit(*w.c);
        r = definitions::saveStreetEdits(*w.c, edits);
        if (r.status == definitions::StreetSave::Saved) unit.commit();
    }
    if (r.status == definitions::StreetSave::ChangedMeanwhile) {
        // Without the other desk's rename nothing can have changed between read and save, so this
        // answer would be untrue.
        if (!changedMeanwhile) throw StepFailed(QStringLiteral("a save nobody raced was told another desk changed its rows"));
        return refused(QStringLiteral("street %1/%2 changed at the other desk: nothing saved").arg(read.MKOD).arg(read.CKOD),
                       definitions::kChangedMeanwhileMessage);
    }
    // A delete refused (the save deletes first) writes nothing either, whatever else it held.
    if (r.status == definitions::StreetSave::Refused)
        return refused(QStringLiteral("a delete refused: %1").arg(r.message), r.message);
    // Past both refusals the save counts as done, which is wrong if the other desk renamed the
    // street. A race that ended in a refused delete has already returned above and is accepted.
    if (changedMeanwhile) throw StepFailed(QStringLiteral("a save wrote over a street another desk changed since the read"));
    // The rows held are 1 for the rename alone or 2 with the added street; the deleted are 0 or 1.
    return QStringLiteral("street %1/%2 saved as %3 (%4 rows held, %5 deleted)")
        .arg(read.MKOD)
        .arg(read.CKOD)
        .arg(renamed.CADDE)
        .arg(edits.streets.size())
        .arg(edits.deletedStreets.size());
}

// --- invariants ---

// A property the import made stands in a neighbourhood and street of this program (or in none,
// 0, when nothing was found), never in a code deleted since.
QStringList propertiesStandInStreets(LandRegistryWorld& w)
{
    QStringList out;
    // Street code 0 means none and is passed over. The query covers all of ZERPA, so a property
    // that was there before any import must keep its street too.
    auto q = w.c->prepare(QStringLiteral("SELECT E.EMHARNO, E.MKOD, E.CKOD FROM ZERPA E WHERE E.CKOD<>0 AND NOT EXISTS"
                                         " (SELECT 1 FROM CADDE C WHERE C.TUR='2' AND C.MKOD=E.MKOD AND C.CKOD=E.CKOD)"));
    q.exec();
    while (q.next())
        out << QStringLiteral("property %1 stands in street %2/%3, which is no street of this program")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

// A property whose neighbourhood (untied by TBISID) or street the import took by the first word of
// the answer's name, not by the whole name, says so on its row, where the clerk finds it.
QStringList guessesAreMarked(LandRegistryWorld& w)
{
    QStringList out;
    // TASID limits the check to imported properties. The outer joins keep a property whose
    // neighbourhood or street has no row; its name then comes back null and reads as empty.
    auto q = w.c->prepare(QStringLiteral("SELECT E.EMHARNO, E.TASID, E.ACIK, M.MAHALLE, C.CADDE, E.MKOD, E.CKOD FROM ZERPA E"
                                         " LEFT JOIN MAHALLE M ON(M.TUR='2' AND M.MKOD=E.MKOD)"
                                         " LEFT JOIN CADDE C ON(C.TUR='2' AND C.MKOD=E.MKOD AND C.CKOD=E.CKOD)"
                                         " WHERE E.TASID IS NOT NULL"));
    q.exec();
    while (q.next()) {
        // The id is read as a double and rounded to a whole number, so that it equals the integer
        // key in namesOf.
        const qint64 id = std::llround(q.value(1).toDouble());
        // An id without noted names gives nothing to compare with, so the property is passed over.
        if (!w.namesOf.contains(id)) continue;
        const LandRegistryWorld::Named named = w.namesOf.value(id);
        const QString note = q.value(2).toString();
        // Names count as the same after trimming and Turkish upper-casing, which pairs i with İ
        // and ı with I. Given "CUMHURİYET MAHALLESİ" and found "CUMHURİYET" is a guess; an empty
        // found name is none.
        const auto guessed = [](const QString& given, const QString& found) {
            return !found.isEmpty() && turkishUpper(given.trimmed()) != turkishUpper(found.trimmed());
        };
        // A neighbourhood reached through its registry id was not guessed from its name, so no
        // note is asked for even when the names differ.
        const bool tied = property::neighbourhoodOfRegistryId(*w.c, named.OR1) != 0;
        if (!tied && q.value(5).toLongLong() != 0 && guessed(named.neighbourhood, q.value(3).toString()) &&
            !note.contains(QStringLiteral("MAHALLE")))
            out << QStringLiteral("property %1's neighbourhood \"%2\" was found by the first word of \"%3\", and its row does not say so")
                       .arg(q.value(0).toString(), q.value(3).toString(), named.neighbourhood);
        // Streets have no tie by id, so a differing name alone calls for the note; the word looked
        // for is "CADDE", as "MAHALLE" is for the neighbourhood.
        if (q.value(6).toLongLong() != 0 && guessed(named.street, q.value(4).toString()) && !note.contains(QStringLiteral("CADDE")))
            out << QStringLiteral("property %1's street \"%2\" was found by the first word of \"%3\", and its row does not say so")
                       .arg(q.value(0).toString(), q.value(4).toString(), named.street);
    }
    return out;
}

// Hands over the findings and empties the list, so a wrong refusal is reported once and not again
// after each later step.
QStringList refusalsSayWhatHappened(LandRegistryWorld& w)
{
    const QStringList out = w.untrueRefusals;
    w.untrueRefusals.clear();
    return out;
}

// Wraps a step function as an operation of the plan. The lambda keeps its own copy of run, since
// the operation outlives this call. The tables in touches are those the step is compared on; left
// empty, nothing is compared.
Operation<LandRegistryWorld> stepOf(const QString& name, std::function<Outcome(LandRegistryWorld&, Draw&)> run, int weight,
                                    const QStringList& touches = {})
{
    return {name,
            [run](LandRegistryWorld& w, Draw& d) {
                // Counted before the step runs, so a step that throws is counted as well.
                ++w.step;
                return run(w, d);
            },
            weight, touches};
}

} // namespace

LandRegistryWorld::LandRegistryWorld()
{
    c = testing_support::openFreshDatabase();
    property_fixture::addReferenceRows(*c);
    c->exec("UPDATE SICIL SET TCKNO='12345678901' WHERE TEKSICNO=101");
    // Ties neighbourhood 2 to 7001 from the start, so the answers with 7001 in field 23 can be
    // placed by id before mapNeighbourhood has ever run.
    c->exec("UPDATE MAHALLE SET TBISID=7001 WHERE TUR='2' AND MKOD=2");
    // Makes 7001 a known registry neighbourhood before any fetch; 7002 and 7003 are not there
    // until fetchNeighbourhoods brings them.
    c->exec("INSERT INTO TBMAH (MHID, MAH) VALUES (7001, 'GÜZELYALI')");
    // A property the taxpayer had before any import.
    property_fixture::addProperty(*c, 1, "2", 50, 1);
    // A second connection to the same database with units of its own; holding and racing rows
    // would not work over a single connection.
    otherDesk = std::make_unique<db::Connection>(c->params());
    otherDesk->open();
    // Another desk's hold is met within a second, not the office's wait.
    lockTimeoutBefore = db::lockTimeoutSeconds();
    // Changed last: if anything above throws, the destructor does not run, and there is then
    // nothing to put back.
    db::setLockTimeoutSeconds(1);
}

LandRegistryWorld::~LandRegistryWorld()
{
    // Worlds that live together must end in the reverse order of their making. Otherwise the one
    // made later, which found 1 already set, puts 1 back last and the short wait stays.
    db::setLockTimeoutSeconds(lockTimeoutBefore);
}

testing_support::chains::Plan<LandRegistryWorld> landRegistryPlan()
{
    Plan<LandRegistryWorld> plan;
    plan.name = QStringLiteral("land registry");
    // Makes a new world with its own database at each call, so nothing one chain did reaches the
    // next.
    plan.world = [] { return std::make_unique<LandRegistryWorld>(); };
    const QStringList scratch = {"GECBEY"};
    // The underscore is needed because register is a reserved word.
    const QStringList register_ = {"ZERPA", "GECBEY"};
    const QStringList places = {"MAHALLE", "CADDE", "ZERPA", "CDEGER"};
    // The weights add up to 24. Fetch, choice and transfer hold 11 of them, so that enough
    // properties are imported for the definition steps to disturb.
    plan.operations = {
        // A refused answer empties the screen's list as any answer replaces it: not compared.
        stepOf(kFetch, fetch, 4),
        // Another desk's unit on the screen's rows: ended before the store (which then goes
        // through), or held past the wait (the database refuses the store).
        stepOf(kFetchRefused,
               [](LandRegistryWorld& w, Draw& d) {
                   // Drawn before the choice between the two arms, so both take the same draws for
                   // the line and both use up an id.
                   const QStringList lines = {immovableLine(w, d)};
                   if (d.chance(50)) return fetchRefused(w, lines);
                   return store(w, land_registry_fixture::resultBytes(QStringList{kNationalNo} + lines),
                                QStringLiteral("an answer after the other desk's unit ended"), false);
               },
               1, scratch),
        stepOf(kChoose, chooseDrawn, 4, scratch),
        stepOf(kTransferAll, [](LandRegistryWorld& w, Draw&) { return transferAll(w); }, 3, register_),
        stepOf(kFetchNeighbourhoods, fetchNeighbourhoods, 1, {"TBMAH"}),
        stepOf(kMapNeighbourhood, mapNeighbourhood, 1, {"MAHALLE"}),
        stepOf(kDeleteProperty, deleteImported, 1, {"ZERPA"}),
        stepOf(kAddStreet, addStreet, 1),
        stepOf(kRenameStreet, renameStreet, 1),
        stepOf(kDeleteStreet, deleteStreet, 1, places),
        stepOf(kMoveStreet, moveStreet, 1, places),
        stepOf(kAddNeighbourhood, addNeighbourhood, 1),
        stepOf(kRenameNeighbourhood, renameNeighbourhood, 1),
        stepOf(kDeleteNeighbourhood, deleteNeighbourhood, 1, places),
        // A refusal after the other desk's rename: compared from after that rename, so the
        // step's own tables are not compared whole here; the invariants and the step's check
        // that the save wrote over nothing hold it.
        stepOf(kStreetScreenSave, saveStreetScreen, 2),
    };
    plan.invariants = {
        {QStringLiteral("each property stands in a street of this program"), propertiesStandInStreets},
        {QStringLiteral("a neighbourhood or street found by the first word says so on its row"), guessesAreMarked},
        {QStringLiteral("a refusal says what happened"), refusalsSayWhatHappened},
    };
    plan.tablesState = [](LandRegistryWorld& w, const QStringList& tables) { return testing_support::tablesState(*w.c, tables); };
    plan.length = 10;
    plan.chains = 6;
    return plan;
}

namespace land_registry_scripted {

QString fetch(LandRegistryWorld& w, const QStringList& lines, bool otherDeskHolds)
{
    // Both arms put the number line in front themselves, so lines must hold immovables only.
    if (otherDeskHolds) return chain_plans::fetchRefused(w, lines).text();
    return store(w, land_registry_fixture::resultBytes(QStringList{kNationalNo} + lines), QStringLiteral("an answer"), false).text();
}

QString fetchBytes(LandRegistryWorld& w, const QByteArray& answer)
{
    // Readable means eleven digits at the very start followed by a line end, with or without a
    // carriage return: "12345678901\r\n" passes, an empty answer or "<html>" does not. Latin-1
    // turns each byte into one character, so the test cannot fail on the encoding of what follows.
    static const QRegularExpression number(QStringLiteral("^\\d{11}\r?\n"));
    return store(w, answer, QStringLiteral("an answer"), !number.match(QString::fromLatin1(answer)).hasMatch()).text();
}

QString choose(LandRegistryWorld& w, qint64 EMHARNO, int choice)
{
    // The qualifier reaches the step of the outer namespace; the bare name would find this
    // function itself.
    return chain_plans::choose(w, EMHARNO, choice).text();
}

QString transferAll(LandRegistryWorld& w)
{
    return chain_plans::transferAll(w).text();
}

} // namespace land_registry_scripted

QStringList brokenLandRegistryInvariants(LandRegistryWorld& w)
{
    QStringList out;
    // The loop binds to a member of the returned plan, which keeps the whole temporary plan alive
    // until the loop ends. One of the checks empties untrueRefusals, so a second call does not
    // repeat those findings.
    for (const Invariant<LandRegistryWorld>& inv : landRegistryPlan().invariants)
        for (const QString& f : inv.check(w)) out << inv.name + ": " + f;
    return out;
}

} // namespace chain_plans
