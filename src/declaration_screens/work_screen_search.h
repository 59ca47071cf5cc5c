#pragma once

// The declaration work screen's data without widgets: the taxpayer list (paged in list mode,
// filtered in record mode), the keyed locates, the person panel, the property list, the year
// groups and their rows, the two counter strips, the unpaid-debt notice and the rights.

#include "common/money.h"
#include "shell/calculations.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; class RateCache; }

namespace declaration_screens {

// One row of the taxpayer list.
struct TaxpayerRow {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString ADI;
    QString SOYADI;
    QString TUR;
    QString KURUM;
    QString TCKNO;
    QString DOSYANO;
    // ADI + " " + SOYADI for a person ("G"), the organisation's name otherwise.
    QString BILGI() const;
    bool operator==(const TaxpayerRow&) const = default;
};

// The record-mode filters: "M" taxpayer number, "S" registry number, "T" identity number.
enum class SearchMode { TaxpayerNo, RegistryNo, IdentityNo };
SearchMode searchModeOf(QChar letter);   // "M", "S", "T"; anything else is the taxpayer number

// The list mode's rows a page holds.
inline constexpr int kTaxpayerPageRows = 200;

// List mode: the next page of taxpayers by number, starting after `afterMukno` (0 for the first).
QList<TaxpayerRow> taxpayerPage(db::Connection& c, qint64 afterMukno = 0, int rows = kTaxpayerPageRows);
// List mode: the page before `beforeMukno`, in ascending order.
QList<TaxpayerRow> taxpayerPageBefore(db::Connection& c, qint64 beforeMukno, int rows = kTaxpayerPageRows);
// List mode: the row a locate lands on, the first match by number; nullopt when none matches.
// An identity number is compared as typed; a number text that does not convert matches nothing.
std::optional<TaxpayerRow> locateTaxpayer(db::Connection& c, SearchMode mode, const QString& value);
// Record mode: every taxpayer matching the search, by number.
QList<TaxpayerRow> searchTaxpayers(db::Connection& c, SearchMode mode, const QString& value);

// The person panel of a taxpayer.
struct PersonDetails {
    bool found = false;
    QString BABA, DYER, DURKOD, CINS, EMAH, ECAD, EAPT, EKAPI, EDAIRE, MESLEK, ILCE, TEL1;
    QDate DTAR;
    QString EVADR() const;
    QString DYTAR() const;
    QString durumText() const;   // DURKOD shown
    QString cinsText() const;    // CINS shown
};
PersonDetails readPerson(db::Connection& c, qint64 MUKNO);

// ComboBox1 of the property list.
enum class PropertyFilter { All, Open, Closed };

struct PropertyRow {
    QString EMTUR;
    qint64 EMHARNO = 0;
    qint64 EMSIRNO = 0;
    QString MAHALLE, CADDE, PAFTA, ADA, PARSEL, CILT, SAYFA, APT, KAPI, DAIRE, KAPALI, KULSEK, ACIK, KAT;
    double YUZOLC = 0;
    int ACKOD = 0;
    QString KDNO() const;
    QString PAFADA() const;
    QString CILTSAY() const;
    QString ACK() const;
    QString kindText() const;
    QString closedText() const;
};
QList<PropertyRow> readProperties(db::Connection& c, qint64 MUKNO, PropertyFilter filter);

struct YearGroup {
    int YIL = 0;
    qint64 THKFISNO = 0;
    qint64 BFISNO = 0;
    Money THKTUT;
};
QList<YearGroup> readYearGroups(db::Connection& c, qint64 MUKNO);

struct DeclarationRow {
    QString EMTUR, MAHALLE, CADDE, PAFTA, ADA, PARSEL, CILT, SAYFA, HESTUR, APT, KAPI, DAIRE, KULSEK, ACIK,
        BLOK, KAT;
    qint64 BHARNO = 0, THKFISNO = 0, EMHARNO = 0, EMSIRNO = 0;
    double YUZOLC = 0;
    Money THKTUT, VERMAT, ASGARI, BEYAN;
    int ACKOD = 0;
    QString APTKDNO() const;
    QString CILTSAY() const;
    QString PAFADA() const;
    QString ACK() const;
    QString kindText() const;
    QString hesturText() const;
};
QList<DeclarationRow> readDeclarationRows(db::Connection& c, qint64 MUKNO, int YIL, qint64 BFISNO);

// One counter strip: Bina(Mes), Bina(İş), Arsa, Arazi, Toplam.
struct Counters {
    qint64 residential = 0;
    qint64 business = 0;
    qint64 plot = 0;
    qint64 field = 0;
    qint64 total = 0;
    bool operator==(const Counters&) const = default;
};
// The taxpayer's properties whose KAPALI is neither "E" nor NULL (the comparison "<>" leaves
// NULL out), in one grouped statement.
Counters propertyCounters(db::Connection& c, qint64 MUKNO);
// Every declaration row of the taxpayer in the year, whichever save it belongs to.
Counters declarationCounters(db::Connection& c, qint64 MUKNO, int YIL);

// The unpaid-debt notice: the message, or nullopt when nothing is owed. The rates and accounts
// come from the cache the caller read once.
std::optional<QString> unpaidDebtNotice(db::Connection& c, const shell::RateCache& rates,
                                        const shell::CalculationSettings& settings, qint64 TEKSICNO,
                                        qint64 MUKNO, const shell::Clock& now = shell::systemClock());

// HAKVER: the commands the user may use; with logins off every command is enabled.
struct WorkScreenRights {
    bool calculate = true;       // SB7 " Beyan Hesapla(F9)", "113" G, K or D
    bool accruals = true;        // SB11, "111" G
    bool collections = true;     // SB12, "121" G
    bool addTaxpayer = true;     // "Mükellef Ekle", "101" K
    bool changeTaxpayer = true;  // "Değiş", "101" D
    bool deleteTaxpayer = true;  // "Mükellef Sil", "101" S
    bool reaccrue = true;        // "Yeniden Tahakkuk Oluştur", "113" D
    bool operator==(const WorkScreenRights&) const = default;
};
WorkScreenRights HAKVER(const shell::GlobalSettings& settings);

// The checks the command handlers make themselves. With logins on each named letter must be
// "E"; an explicit "H" refuses also with logins off.
enum class HandlerCheck {
    AddProperty,         // "103": G and K
    DeclarationEditor,   // "114": G, K and D
    DeclarationTransfer, // "115": G, K and D; the delete letter alone never refuses
};
bool handlerAllowed(const shell::GlobalSettings& settings, HandlerCheck check);

} // namespace declaration_screens
