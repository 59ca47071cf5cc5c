#pragma once

#include "platform/progress/progress.h"
#include "definitions/reference_table.h"
#include "shell/right_codes.h"
#include "platform/db/dialect.h"
#include "platform/db/reserved_unit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace definitions {

inline const QString& kAccountsRight = shell::right_code::kAccounts;

// One revenue account of the list "HESAP LİSTESİ".
struct AccountListRow {
    QString YHKOD;
    QString YHADI;
    QString HKOD;
    QString ACIK;     // the accounting chart's name of HKOD
    QString GEC;
    QString KDV;
    QString KDVOR;    // the VAT rate as text, only when KDV is "E"
    QString usage;    // "E" used in the ledger, "H" not; empty when not asked
};

// The property-tax accounts ("HESKOD" of revenue type "2") by code; with the usage asked of the
// ledger for each.
QList<AccountListRow> listAccounts(db::Connection& connection, bool withUsage);

// Whether ledger lines of any revenue type carry the code, asked for one row at most in the
// form of the database type.
QString accountUsageQuery(db::DbType type);
// Whether the code is in use: ledger lines, archived lines or template lines carry it (the
// delete refuses it, the code change takes it).
bool accountCodeUsed(db::Connection& connection, const QString& code);

// The settings row's columns that name an account of revenue type "2".
const QStringList& settingsAccountColumns();
// Whether the settings row names the code in one of them.
bool accountNamedInSettings(db::Connection& connection, const QString& code);

// Codes the renumbering refuses, codes the delete refuses, codes whose code and name the
// dialog keeps read-only.
bool renumberProtected(const QString& code);
bool deleteProtected(const QString& code);
bool codeAndNameFixed(const QString& code);

// The tables whose rows name an account code of revenue type "2" (ledger lines, archived lines,
// template lines, the settings row): the account's delete and its new code run in a unit that
// reserves them (db::ReservedUnit), reading (`write` false) or moving the code in them. So they
// wait for every desk that is writing them, see all it committed, and no line is added under the
// code while they run; the writers of lines wait a moment and take nothing themselves.
db::Reservation accountCodeTables(bool write);

// "F10-Sil".
enum class AccountDelete { Deleted, Protected, Used, NamedInSettings, NotFound, Failed };
// The checks without the used ones, for the order of the screen (protected, question, used).
AccountDelete accountDeleteGuard(db::Connection& connection, const QString& code);
// Deletes the code of revenue type "2" as a unit of its own reserving accountCodeTables(false),
// committed; the guards are asked again inside it. A desk still writing those tables past the
// lock time-out makes the database refuse the delete (Failed, its Turkish sentences in `reason`
// when given), with nothing deleted. `beforeCommit` runs inside the unit after its work (tests
// hold the unit open through it).
AccountDelete deleteAccount(db::Connection& connection, const QString& code, QString* reason = nullptr,
                            const std::function<void()>& beforeCommit = {});
// The refusal's text; for Failed the database's sentences go under it.
QString accountDeleteMessage(AccountDelete result, const QString& reason = {});

// "Kod Değiş".
enum class Renumber { Done, Protected, NotUsed, BadLength, Exists, Failed, Cancelled, Gone };
// The checks of the old code (before the new one is asked for).
Renumber renumberCheck(db::Connection& connection, const QString& oldCode);
// The checks of the new code (trimmed): two characters, not defined for any revenue type.
Renumber renumberTargetCheck(db::Connection& connection, const QString& newCode);
// Renumbers a code of revenue type "2" everywhere it is held, in one unit reserving
// accountCodeTables(true): the ledger lines and
// the archived lines of type "2", the code row, the settings row's account columns and the
// accrual template lines. A failure in any of them leaves all as they were (Failed). `afterStep`
// runs after each table (tests inject failures through it). `progress` hears of each of the
// five tables done; a stop there rolls the whole unit back (Cancelled): a code half moved would
// split an account's lines between two codes. A refusal of the database (Failed) leaves its
// sentences in `reason` when given. Every check is asked again inside the unit, after it waited
// for another desk's change of codes: an old code no longer there is Gone.
Renumber renumberAccount(db::Connection& connection, const QString& oldCode, const QString& newCode,
                         const std::function<void(const QString& table)>& afterStep = {},
                         const progress::Report& progress = {}, QString* reason = nullptr);
QString renumberMessage(Renumber result);

// The dialog "HESAP BİLGİLERİ".
struct AccountInput {
    QString YHKOD;
    QString YHADI;
    QString HKOD;
    QString GEC = QStringLiteral("H");
    QString GECHES;
    QString KDV = QStringLiteral("H");
    std::optional<double> KDVOR;
    QString KDVHES;
    std::optional<int> YOR;

    bool operator==(const AccountInput&) const = default;
};
std::optional<AccountInput> findAccount(db::Connection& connection, const QString& code);

enum class AccountSave { Saved, Duplicate, EmptyCode, NotFound, CodeFixed, ChangedMeanwhile };
// A new code (asRead empty) or a change of the code read as `asRead`, in one unit, committed. A
// new code must not exist for any revenue type. A change first reads the stored row under lock:
// another desk's change since it was read writes nothing (ChangedMeanwhile). A changed code
// moves the settings row's and the templates' references with it; a code in the ledger or a
// fixed code keeps its code (and a fixed code its name).
AccountSave saveAccount(db::Connection& connection, const AccountInput& input,
                        const std::optional<AccountInput>& asRead);
QString accountSaveMessage(AccountSave result);

// The accounts of the accounting chart the dialog offers: five-level codes and every code
// beginning with "3".
QList<Choice> chartAccounts(db::Connection& connection);

// The delete, the new code and the dialog's save commit after db::passLastStop(): run aside
// (shell::workAside), as the account window runs them because their reservation may wait the
// lock time-out for another desk, a "Vazgeç" before it rolls the unit back with nothing changed.
// Our own texts: what the window says after such a stop, and the dialog's save refused by the
// database.
inline const QString kAccountDeleteStoppedMessage = QStringLiteral("İşlem iptal edildi; hesap silinmedi.");
inline const QString kRenumberStoppedMessage = QStringLiteral("İşlem iptal edildi; hesap kodu değiştirilmedi.");
inline const QString kAccountSaveStoppedMessage = QStringLiteral("İşlem iptal edildi; hesap kaydedilmedi.");
inline const QString kAccountChangeDonePastStopMessage =
    QStringLiteral("Vazgeç seçildiğinde işlem tamamlanıyordu; değişiklik yapıldı.");
inline const QString kAccountNotSavedMessage = QStringLiteral("DİKKAT! Hesap Kaydedilemedi..");

// Our own: the delete refused by the database, another desk writing the account's tables.
inline const QString kAccountNotDeletedMessage = QStringLiteral("DİKKAT! Hesap Silinemedi..");
inline const QString kDeleteAccountQuestion = QStringLiteral("DİKKAT! Bu Kayıt Silinecektir. Onaylıyormusunuz.?");
inline const QString kRenumberQuestion =
    QStringLiteral("DİKKAT! Kodun kullanıldığı tüm tablolarda değişiklik yapılacaktır. Onaylıyormusunuz.?");

} // namespace definitions
