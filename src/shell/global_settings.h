#pragma once

#include "common/money.h"
#include "shell/calculations.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QSettings;

namespace db { class Connection; }

namespace shell {

// The values of this workstation in the settings store (organisation "ZEMO", application
// "ZERPA", an INI file in the user's configuration folder). Every value is text in the store;
// the widths are those held here, and a longer stored text is cut to them.
struct RegistryValues {
    QString YIL;       // 4: working year; picks the yearly database file
    QString YOL;       // folder of the database files
    QString SRV;       // database server; empty: a local file
    int PORT = 0;      // the database server's port; 0: Firebird's default (3050)
    QString VT;        // 1: database type "1" Firebird, "2" Oracle, "3" SQL Server
    QString ChSet;     // 1: "1" opens Firebird with WIN1254
    QString BFORM;     // 1: main window state "1" maximised, "2" normal
    QString MUKFRM;    // 1: which taxpayer list the menu opens, "0"/"1"
    QString BEYFRM;    // 1: which declaration work screen, "0"/"1"
    QString YAPFRM;    // 1: which restructuring list, "0"/"1"
    QString THKFRM;    // 1: accrual list "0".."3"
    QString THSFRM;    // 1: collection list "0".."3"
    QString ARATUR;    // 1: search dialog "K" short, "U" full, "S" without query
    QString ARASEK;    // 1: search on every key ("H") or at the end of the text ("M")
    QString ARAABN;    // 1: last criterion of the taxpayer search dialogs
    QString ARASIC;    // 1: last criterion of the person search dialogs
    int VEZNO = 0;     // this workstation's cashier desk
    QString SERI;      // 4: receipt series; read at start, written only at close
    QString NVIYOL;    // folder of the identity-register query program
    QString SORDRM;    // 1: declaration work screen as list "U" or record "K"
    QString SAYI;      // reference text printed on extracts
    QString USR;       // last login name, offered by the login dialog
    QString UYRDUR;    // 1: "E" the declaration work screen warns about unpaid lines
    QString RSOR;      // 1: lists query at once "A" or by their button "P"
    QString TSIC;      // 1: "1" shared suite database (prefix "ZUV"), "0" prefix "ZRP"
    QString TCKONT;    // 1: anything but "H" makes the national number mandatory
    QString ASitil;    // visual style
    // Passwords the program sends to a database server. They live only in the store (the
    // connection dialog writes them), are never written back by start or close, never shown.
    QString FirebirdPassword;   // SYSDBA on a Firebird server; an embedded file needs none
    QString FixedPassword;      // the user of database types "2" and "3"
    // The constant of the earlier password scrambling, to recognise a password stored in that
    // form by the sibling programs (never written back).
    int ScrambleShift = 5;
    // The maker's services: the version service, the update download and the support mail.
    // Read only; the start and the close never write them. The hosts have no default: a
    // service without its host says it cannot be reached. The mail password is never shown.
    QString VersionHost;
    int VersionPort = 1965;
    QString UpdateServer;                  // scheme and host ("https://host"); a bare host means https
    QString UpdatePath = QStringLiteral("/ftproot/EXE/Vordape.EXE");   // the updater on that server
    QString MailServer;
    int MailPort = 25;
    QString MailUser = QStringLiteral("Müşteri");
    QString MailPassword;
    QString SupportAddress;                // recipient and reply-to of the support mail
};

// The accounting database's place, under the sibling application "QUENTOR" of the same
// organisation; read only.
struct AccountingPlace {
    QString SRV;
    QString YOL;
    QString Password;   // never shown, never written by this program
};

// The one-row settings table ETANIM as loaded. A default-made row is what an empty table gives.
struct SettingsRow {
    QString KURUM;             // institution name, every report header
    QString ILKD;              // province code
    QString ILCEKD;            // district code
    QString BELDE;             // town name
    QString UDUR;              // "1": logins and rights
    QString ONIZ;              // "E" preview, "H" print directly, other: neither
    QString GDUR;              // "K" with UDUR "1": officer names are the logged-in user's
    QString THK;               // accrual officer's name
    QString TKGOR;             // accrual officer's title
    QString THS;               // collection officer's name
    QString TSGOR;             // collection officer's title
    QString THKACK;            // default description of a new accrual voucher
    QString THSACK;            // default description of a new collection voucher
    Money YUV;                 // rounding step of amounts
    Money GYUV;                // rounding step of the late-payment charge
    Money VERYUV;              // rounding step of the tax base
    double KDVOR = 0;          // general VAT rate, percent
    QString KDVSEK = "G";      // VAT rate source: "G" general, "H" the account's
    int GBIND = 0;             // percent off the late-payment charge; 100 = no charge
    QString GBHES = "H";       // "E": charge computed when a line is picked
    QString MAKDUR = "E";      // "E": typed receipt numbers tested for duplicates
    QString VEZNE;             // "E": cashier desks in use
    QString BFORM;             // print layout of receipts and notices "0".."6", "F"
    QString BN;                // revenue account of the building tax
    QString A1;                // ... of the plot tax
    QString A2;                // ... of the field-land tax
    QString KV;                // ... of the cultural-assets contribution
    QString CT;                // ... of the environment cleaning tax
    QString TTHK = "H";        // preset of "Toplu Tahakkuk Fişi"
    QString TKV = "E";         // preset of "Toplu Kültür V.K.P"
    QString CTDUR = "H";       // "E": the declaration run charges the cleaning tax
    QString MUHFIS = "Y";      // "Y" journal vouchers, "H" provisional vouchers
    QString IZL;               // "E": audit records are written
    QString EMAIL;             // 60: sender of the support mail
    QString NUSR;              // identity-register service user
    QString NPAS;              // identity-register service password (never shown in clear)
    QString TOKEN;             // land-registry access key
};

// Result of the check of the working year against the declaration period.
enum class PeriodCheck {
    Passed,        // the working year lies inside the period
    YearKept,      // warned, the settings editor kept the year: start-up goes on
    YearChanged,   // warned, a new working year was chosen and stored: reopen the database
};

// Every value the screens read: the workstation's stored values, the settings row, the
// declaration period, the province and district names, the logo, and the values of the run.
// Loaded at start and after every reopening of the database; read everywhere.
class GlobalSettings {
public:
    // --- stored values of the workstation ---
    RegistryValues registry;
    AccountingPlace QUENTOR;

    // --- loaded by TANIMOKU ---
    SettingsRow ETANIM;
    QString DeclarationPeriodName;        // DONAD of the latest period (shown in LVDON)
    int DeclarationPeriodStartYear = 0;   // its BASYIL; 0 when VERDON is empty
    int DeclarationPeriodEndYear = 0;     // its BITYIL
    QString ILADI;                        // province name of ILKD
    QString ILCE;                         // district name of ILKD/ILCEKD
    QByteArray LOGO;                      // the institution logo picture, empty when none

    // --- values of the run ---
    int CurrentDay = 0;
    int CurrentMonth = 0;
    int CurrentYear = 0;
    QString CurrentMonthName;
    QString CurrentDayName;
    int LoggedInUserNo = 0;               // USERS.HNO, 0 without a login
    QString LoggedInLoginName;            // login name of the logged-in user (LUSR), empty without a login
    QString LoggedInUserName;             // USERS.ACIK (LUSRACK), written into DUZ columns
    QString LoggedInUserTitle;            // USERS.ACIK1
    HeldRights rights;                    // loaded at each login by RIGHTSAKTAR
    RightLetterSet RightLetters;          // results of the last HAKBUL a screen asked for
    Money DelayDiscount;                  // discount out-value of GECIKMEBEDELI
    QString IndexHintName;                // primary-key index of THKTHS (Firebird only)
    QString TahakIndexHintName;           // primary-key index of TAHAK (Firebird only)
    QString ExeDir;                       // program folder, with a trailing separator
    QString ProgramKeyName = QStringLiteral("ZERPA");
    bool PrintingInProgress = false;      // list screens skip their re-query while set
    bool NestedPrintingInProgress = false;
    bool GeneralDeclarationYear = false;  // the tax year being valued starts a general period
    QString RevenueTypeFilter = QStringLiteral("2");   // revenue type of debt screens, "0" all
    bool ExitRequested = false;           // the program is ending
    bool StartupContinues = false;        // set by the schema-version check when no step ran
    bool ConnectFailed = false;           // opening the database at start failed
    bool CloseAllowed = false;            // the main window closes only when set
    // A list screen of a menu family sets it to be followed by the other layout and clears it
    // when the user leaves; the menu loops while it is set.
    bool SwitchFamilyLayout = false;
    // The restructuring law in use; only the restructuring screens set and read these.
    QString CurrentLawNo;
    QDate CurrentLawCutOffDate;
    int CurrentLawYear = 0;
    int CurrentLawFirstMonth = 0;
    QString CurrentLawWindowStart;
    QString CurrentLawWindowEnd;
    QDate NewRestructuringLastDate = QDate(2023, 7, 10);

    // --- the settings store ---

    // Start: reads every value, gives the empty ones their defaults (working year of `today`,
    // folder `defaultFolder`, ...), cuts them to their widths and writes them all back except
    // SERI. Errors of the store are ignored: what could not be read keeps its default.
    void readRegistryAtStart(QSettings& store, const QDate& today, const QString& defaultFolder);
    // Close: writes YIL, BFORM, MUKFRM, BEYFRM, THKFRM, THSFRM, YAPFRM, ARAABN, ARASIC, ARATUR,
    // ARASEK, VEZNO, SERI, TSIC, NVIYOL, SAYI, USR, ASitil, RSOR and SORDRM, nothing else.
    void writeRegistryAtClose(QSettings& store) const;
    // This desk's values that "Genel Tanımlar" sets (the receipt series and the desk number),
    // written to the store at once when that screen saves them, not only at the close.
    void writeWorkstationValues(QSettings& store) const;
    // True when the store named no database folder before this start: the very first start of
    // the program on this account, the only time a new database may be created.
    bool firstStart() const { return firstStart_; }
    // The accounting database's place from the sibling "QUENTOR" store.
    void readAccountingPlace(const QSettings& quentorStore);
    // The names the start writes back, and the ones the close writes.
    static QStringList startValueNames();
    static QStringList closeValueNames();

    // The place of the main database as the stored values give it.
    MainDatabaseSettings mainDatabase() const;

    // --- the settings row ---

    // Loads the settings row, the latest declaration period, the province and district names
    // and the logo from the main database, then applies the officer names. Database errors
    // reach the caller, except on the column TOKEN, which older databases may lack.
    void TANIMOKU(db::Connection& connection);
    // These settings with the own taxes' revenue accounts (BN, A1, A2, KV, CT) as the settings row
    // holds them in the connection's unit now. Another desk's "Kod Değiş" gives an account a new
    // code and moves the settings row with it, so a writer posting under these accounts reads them
    // in its unit instead of keeping the codes read when the program started (the lines would go
    // under a code no account has). Without a settings row they stay as they are.
    GlobalSettings withAccountsAsStored(db::Connection& connection) const;
    // With GDUR "K" and UDUR "1" and a user logged in, the accrual and collection officers are
    // that user (name and title).
    void applyOfficerNames();

    // BASYIL <= working year <= BITYIL; a working year that is no number fails.
    bool periodCoversWorkYear() const;
    // The working year is the first year of the latest period (LBEYYIL "(Genel Beyan Yılı)").
    bool workYearStartsPeriod() const;
    // The year the settings editor gave, after the warning of checkDeclarationPeriod
    // (global_settings_commands.h): a different one (cut to the year's
    // width) is stored as YIL both here and in the store (YearChanged); an empty or the same one
    // keeps the year (YearKept).
    PeriodCheck takeWorkYear(QSettings& store, const QString& editorYear);

    // --- the run ---

    bool loginsOn() const { return ETANIM.UDUR == QLatin1String("1"); }
    bool auditOn() const { return ETANIM.IZL == QLatin1String("E"); }
    bool loggedIn() const { return !LoggedInLoginName.isEmpty(); }

    // Today's parts and Turkish names, from the date the start-up passes in.
    void setToday(const QDate& today);
    // The values the money calculations read.
    CalculationSettings calculationSettings() const;

    // After the login dialog accepted a user: the user's number and login name, the rights of
    // that user replacing any earlier ones, the last login name for the next start, the
    // officer names. The dialog has set LoggedInUserName and LoggedInUserTitle.
    void completeLogin(db::Connection& connection, int userNo, const QString& loginName);
    // Forgets the logged-in user and the rights (a new login is about to start).
    void clearLogin();

private:
    bool firstStart_ = false;
};

// The stored values as they stand, with the defaults filled in and cut to their widths, without
// writing anything. `previous` supplies what a value that cannot be read keeps (VEZNO).
RegistryValues readRegistryValues(const QSettings& store, const QDate& today, const QString& defaultFolder,
                                  const RegistryValues& previous = {});
MainDatabaseSettings mainDatabaseSettingsOf(const RegistryValues& values);

// The program's one set of global settings.
GlobalSettings& globalSettings();

// The warning of the period check.
inline const QString kPeriodWarning = QStringLiteral("DİKKAT! Çalışma yılı ile Vergi Dönemi Uyumlu Değil.");

} // namespace shell
