#pragma once

#include "common/codes.h"
#include "common/money.h"
#include "declarations/declaration_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declarations {

// The logic of the three declaration row lists (TFRMBNBEYLST, TFRMA1BEYLST, TFRMA2BEYLST):
// the rows of one taxpayer, year and kind with the neighbourhood and street names, the detail
// of a row with the names of its codes, and the guarded delete.

struct DeclarationListRow {
    qint64 BHARNO = 0;
    qint64 MUKNO = 0;
    QString MAHALLE;
    QString CADDE;
    QString KAPI;
    QString PAFTA;
    QString ADA;
    QString PARSEL;
    QString CILTSAY;   // CILT + "/" + SAYFA
    int YIL = 0;
    QString HESTUR;
    qint64 THKFISNO = 0;
};

// The rows of the taxpayer, year and kind, by row number (the first is where the list stands).
QList<DeclarationListRow> declarationListRows(db::Connection& connection, PropertyKind kind, qint64 MUKNO, int YIL);

// The detail panel's row: the stored row with the names of its codes.
struct DeclarationListDetail {
    DeclarationRow row;
    QString ITUR;      // construction type name (building)
    QString ISINIF;    // construction class name (building)
    QString KULSEK;    // usage name (building)
    QString ACINS;     // land kind name (field land); empty when the code has no row
};
std::optional<DeclarationListDetail> declarationListDetail(db::Connection& connection, qint64 MUKNO, qint64 BHARNO);

// The list's own building cost: ARBIRDEG + INSMAL + KALFARK + ASFARK.
Money listMALIYET(const DeclarationRow& row);

inline const QString kRowDeleteQuestion = QStringLiteral(
    "DİKKAT! Bu Beyan Bilgileri Silinecektir.Onaylıyormusunuz\nSildikten Sonra Yeniden Ekleme İmkanınız Olmayacaktır.");
inline const QString kAccruedRowMessage = QStringLiteral("DİKKAT! Bu Beyan İçin Tahakkuk Yapılmıştır. Silemezsiniz..");
inline const QString kRowListAuditSection = QStringLiteral("ABONE LST");

enum class ListDeleteOutcome { Deleted, Accrued, Missing };

// F10's work in one unit: the row is locked, its stored THKFISNO looked up in TAHAK (TUR "2"),
// and only while no such voucher exists the row is deleted with its audit record (section
// "ABONE LST", action "S", the text naming the deleted row).
ListDeleteOutcome deleteListedDeclaration(db::Connection& connection, const shell::GlobalSettings& settings,
                                          qint64 MUKNO, qint64 BHARNO, const QDateTime& now);
QString listDeleteAuditText(const DeclarationRow& row);

} // namespace declarations
