#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace db { class Connection; }

namespace shell {
class GlobalSettings;
struct SettingsRow;
} // namespace shell

namespace registry {

// A person, organisation or public body: the person row SICIL, the identity-card row KIMLIK and
// the address row ADRES under one registry number TEKSICNO, read, checked and written as one.

enum class ColumnType { Text, SmallInt, Date };

struct PersonColumn {
    QString table;   // "SICIL", "KIMLIK" or "ADRES"
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;   // characters, text columns only
};

// Every column of the three rows that the person editor keeps, table by table. The registry
// number, which keys all three rows, is the record's own member; SICIL.ESICNO (the number of an
// earlier registry) is never written by this system and is not among them.
const QList<PersonColumn>& personColumns();
// The column of that name, nullptr for none. The names are unique over the three tables.
const PersonColumn* personColumn(const QString& name);

class PersonRecord {
public:
    qint64 TEKSICNO = 0;   // 0: not numbered yet

    // The column's value; a null QVariant when it is empty. Text columns hold QString, SMALLINT
    // columns int, date columns QDate.
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;
    // Sets a column; an empty text or an invalid date is stored as empty (NULL). An unknown
    // column name raises std::invalid_argument.
    void set(const QString& column, const QVariant& value);

    bool operator==(const PersonRecord& other) const;

private:
    QHash<QString, QVariant> values_;
};

// A new person as the editor starts it: kind "G", the national number given (empty for none),
// sex "E", religion "İ", nationality "TC", the province and district of civil registration and
// of both addresses from the settings row (ILKD, ILCEKD), the town of both addresses (BELDE).
PersonRecord newPerson(const shell::SettingsRow& settingsRow, const QString& nationalNo);

// The person's three rows; nothing when the person row does not exist. A missing identity or
// address row reads as empty columns (the save then writes it).
std::optional<PersonRecord> loadPerson(db::Connection& connection, qint64 registryNo);

// The number a new person would get next, as a hint: the generator's current value plus one,
// read without taking a number.
qint64 nextRegistryNoPreview(db::Connection& connection);

// A profession added from the editor ("Meslek Ekle"), written with the person's save.
struct NewProfession {
    int MESKOD = 0;
    QString MESLEK;
};

// Why a save was refused.
enum class PersonProblem {
    None,
    EmptyFirstName,     // "DİKKAT! Adı Alanı Boş Olamaz.."
    EmptySurname,       // "DİKKAT! Soyadı Alanı Boş Olamaz.."
    EmptyNationalNo,    // "DİKKAT! TC Kimlik No Boş Olamaz.."
    RegistryNoTaken,    // "DİKKAT! Sicil Numarası Kayıtlıdır.."
    PersonMissing,      // the person being changed was deleted (or renumbered) meanwhile
    ChangedMeanwhile,   // another desk changed the person since the editor read him
                        // (db::kChangedSinceReadMessage)
};
QString personProblemMessage(PersonProblem problem);
// The column whose field gets the focus with the message.
QString personProblemColumn(PersonProblem problem);

// The warning of a national number that another person holds already; the save goes on.
inline const QString kNationalNoHeldMessage = QStringLiteral("DİKKAT! TC. Kimlik Numarası Kayıtlıdır..");
// What the person editor's F5 says when the database refused the save (another desk held or
// changed the person meanwhile): this, then why on lines of their own (db::withReason).
inline const QString kPersonSaveFailedMessage = QStringLiteral("DİKKAT! Sicil Bilgileri Kaydedilemedi..");

struct PersonSaveOptions {
    qint64 openedNo = 0;             // 0: a new person; else the person being changed
    bool nationalNoRequired = true;  // the setting TCKONT is not "H"
    // The database is shared with the sibling programs (the setting TSIC is "1"): a new number
    // is looked up in their tables too (registry/number_columns.h).
    bool sharedWithSiblings = true;
    QList<NewProfession> newProfessions;
    // The person as the editor read him (a change only): the save holds his row and refuses as
    // ChangedMeanwhile when any of his three rows is no longer so (db::rowSinceRead).
    std::optional<PersonRecord> asRead;
};

struct PersonCheck {
    PersonProblem problem = PersonProblem::None;
    bool nationalNoHeldByAnother = false;
};

// The save's checks in their order, without writing: first name, surname, national number of a
// natural person (while required), a typed registry number already in use; and whether another
// person holds the national number (a warning only).
PersonCheck checkPerson(db::Connection& connection, const PersonRecord& record, const PersonSaveOptions& options);

struct PersonSaved {
    PersonProblem problem = PersonProblem::None;
    qint64 registryNo = 0;
};

// Saves the person as one unit of work: the checks again, then the registry number (a typed
// free number, raising the generator GEN_TEKSICNO past it; or, for an empty number, the
// generator's next number not in use), the added professions, the three rows (a missing
// identity or address row of a changed person is created), and the audit record "SICIL KAY"
// ("Y" new, "D" change). Either all of it is committed or nothing is; a refused save writes
// nothing. On success the record takes its registry number. A change with `options.asRead`
// first holds the person row and compares his rows with it: gone is PersonMissing, changed is
// ChangedMeanwhile, and nothing is written.
PersonSaved savePerson(db::Connection& connection, PersonRecord& record, const PersonSaveOptions& options,
                       const shell::GlobalSettings& settings, const QDateTime& at);

// The reference lists the editor offers: provinces IL by name, and the districts ILCE of one
// province by name.
struct Province {
    QString ILKOD;
    QString ILADI;
};
struct District {
    int ILCEKOD = 0;
    QString ILCE;
};
QList<Province> provinces(db::Connection& connection);
QList<District> districtsOf(db::Connection& connection, const QString& ILKOD);

// Raises the generator "GEN_" + name so that its next number is above `value`; a generator
// already past it is left alone (a generator never goes backwards).
void raiseGeneratorPast(db::Connection& connection, const QString& name, qint64 value);

} // namespace registry
