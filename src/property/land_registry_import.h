#pragma once

#include "common/money.h"
#include "property/land_registry_scratch.h"

#include <QDate>

#include <functional>
#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }

namespace shell { class GlobalSettings; }

namespace property {

// The import of a person's immovables from the land registry (mode 1 rows of the import screen)
// as properties of one of the person's taxpayer numbers.

// KODBUL: a neighbourhood code (kind 'M') or a street code of the neighbourhood MKOD (kind 'C')
// by name, among the rows of this program (revenue type "2"), looked at in the order of their
// codes. First the whole name (blanks around it dropped): the first row whose name is the same in
// Turkish upper case, with a code above 0. Otherwise the first word of the name (up to its first
// blank): the first row whose name starts with it in Turkish upper case. 0 when neither finds one
// or the name is empty.
qint64 KODBUL(db::Connection& connection, QChar kind, const QString& name, qint64 MKOD = 0);
// The same, saying whether the code was found by the first word only: a guess the clerk checks.
struct FoundCode {
    qint64 code = 0;
    bool byFirstWord = false;
};
FoundCode findCodeByName(db::Connection& connection, QChar kind, const QString& name, qint64 MKOD = 0);

// What an imported property whose neighbourhood was found by the first word of its name (no
// mapping tied it) carries in its note (ACIK), so the clerk finds it again.
QString neighbourhoodGuessNote(const QString& registryName);
// The same for a street found by the first word of its name, and for both (each name given only
// when it was a guess; empty when neither was), cut to the note's width.
QString importGuessNote(const QString& neighbourhoodName, const QString& streetName);

// The neighbourhood of this program that is tied to a land-registry neighbourhood id through
// MAHALLE.TBISID (revenue type "2", the lowest code when several are); 0 for none and for an id
// that is not positive.
qint64 neighbourhoodOfRegistryId(db::Connection& connection, qint64 OR1);

// The record's date (GEC5) in the office's short date form d.M.yyyy; nothing when it is no date.
std::optional<QDate> landRegistryDate(const QString& text);

// How many chosen rows cannot become properties; the rows and why are listed apart
// (TransferResult::rows, under kFaultyChosenTitle).
QString faultyChosenMessage(int faulty);
inline const QString kFaultyChosenTitle = QStringLiteral("Hatalı Tapu Kayıtları");

// What "Tümünü Aktar" did.
struct TransferResult {
    enum class Outcome {
        Transferred,       // every chosen row became a property; the unit was committed
        NothingChosen,     // no listed row had a choice: nothing written
        NoRight,           // logins on and the add letter of 103 refused: nothing written
        UnitOpen,          // another unit of work is open on the connection: nothing written
        AlreadyImported,   // an immovable is a property of the taxpayer already (same TASID):
                           // nothing written
        ChosenTwice,       // the same immovable (TASID) is twice among the chosen rows of the
                           // answer: nothing written
        Faulty,            // a chosen row holds values no property may have (the record checks of
                           // land_registry_file.h): nothing written
        Failed,            // a step failed (a date that is no date, a database error): the whole
                           // transfer was rolled back, nothing written
    };
    Outcome outcome = Outcome::NothingChosen;
    int count = 0;                    // properties created (only with Transferred)
    QList<qint64> propertyNumbers;    // their EMHARNO, in list order
    int neighbourhoodsByFirstWord = 0;   // of them, those whose neighbourhood was a first-word guess
    int streetsByFirstWord = 0;          // of them, those whose street was a first-word guess
    QString message;                  // the refusal or the error, for every outcome but the first two
    QStringList rows;                 // with Faulty: each faulty row and why, listed apart from the
                                      // message (they may be many: shell::showWarningWithRows)
    QString engineText;               // with Failed: the engine's own text, for the log only
};

// Transfers every row of the list (in list order, under the filter) whose choice is not
// "Aktarma" as one new property of MUKNO each, all or none, in one unit of work that is committed
// before this returns; the transferred rows go back to "Aktarma". The taxpayer's row is locked
// first, so two desks importing for one taxpayer cannot both pass the check that an immovable is
// not his already: the later one meets the earlier one's lock or rows and writes nothing. Every
// chosen row is checked again (areas, shares, kind) before anything is written. Serials continue
// from the taxpayer's highest (MAX(EMSIRNO) + 1, + 2, ...); property numbers come from
// GEN_EMHARNO; the neighbourhood through TBISID, else KODBUL on the row's neighbourhood name, the
// street by KODBUL on its street name within that neighbourhood. Every message is Turkish; an
// engine's text is kept in engineText for the log. `afterUnitBegan` (tests) runs right after the
// unit began, before the lock.
TransferResult transferChosenImmovables(db::Connection& connection, const shell::GlobalSettings& settings,
                                        qint64 KAYNO, qint64 MUKNO, StatusFilter filter,
                                        const std::function<void()>& afterUnitBegan = {});

// The messages after a transfer: "Hiçbir kayıt aktarılmadı." or "<n> Tapu kaydı aktarması
// gerçekleştirildi.", and a line counting the neighbourhoods, and one the streets, found by the
// first word of their name.
QString transferCountMessage(int count, int neighbourhoodsByFirstWord = 0, int streetsByFirstWord = 0);

// One property of the taxpayer as the "Kayıtlı Zerpa Listesi" shows it.
struct RegisteredProperty {
    QString EMTUR;
    qint64 EMHARNO = 0;
    QString MAHALLE, CADDE, PAFTA, ADA, PARSEL, CILT, SAYFA;
    Money YUZOLC;
    qint64 HISNIS1 = 0, HISNIS2 = 0, BNARPAY1 = 0, BNARPAY2 = 0;
    QString KAPI, DAIRE, KAT, KAPALI;
    QString usage;                  // "Kullanım Şekli": a building's usage, field land's soil kind
    std::optional<qint64> TASID;    // the land-registry id of an imported property
};
// The taxpayer's properties, open ones first (KAPALI descending: "H" before "E"), then by kind
// and number.
QList<RegisteredProperty> registeredProperties(db::Connection& connection, qint64 MUKNO);
// "Bina", "Arsa", "Arazi" of a kind letter.
QString propertyKindWord(const QString& EMTUR);
// The soil kind of field land: 1 "KIRAÇ", 2 "TABAN", 3 "SULAK".
QString soilKindWord(qint64 ACKOD);

inline const QString kNothingTransferredMessage = QStringLiteral("Hiçbir kayıt aktarılmadı.");
inline const QString kNoImportRightMessage = QStringLiteral("DİKKAT! Zerpa Ekleme Yetkiniz Yoktur.");
inline const QString kImportFailedMessage =
    QStringLiteral("DİKKAT! Tapu Kayıtları Aktarılırken Bir Hata Oluştu. Hiçbir Kayıt Aktarılmadı.");
inline const QString kImportBusyMessage = QStringLiteral(
    "DİKKAT! Bu Mükellefe Başka Bir Masada Tapu Aktarılıyor. Hiçbir Kayıt Aktarılmadı; Lütfen Tekrar Deneyiniz.");
inline const QString kTaxpayerGoneMessage =
    QStringLiteral("DİKKAT! Mükellef Kaydı Bulunamadı. Hiçbir Kayıt Aktarılmadı.");
inline const QString kUnitOpenMessage =
    QStringLiteral("DİKKAT! Kaydedilmemiş Bir İşlem Varken Tapu Aktarılamaz. Önce Kaydediniz veya Vazgeçiniz.");

} // namespace property
