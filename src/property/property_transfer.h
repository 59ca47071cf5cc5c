#pragma once

#include "property/listed_row.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace property {

// The transfer to another taxpayer (TFRMZERPAT for one property, TFRMZERPAT1 for the marked
// ones) without its widgets.

enum class TransferMode {
    Move,   // "Taşı": the property row itself gets the new taxpayer
    Copy,   // "Kopyala": the new taxpayer gets a copy, the current one keeps the row
};

// A taxpayer panel ("MEVCUT MÜKELLEF BİLGİLERİ", "YENİ MÜKELLEF BİLGİLERİ").
struct TransferPanel {
    qint64 MUKNO = 0;
    QString ADSOY;
    QString BABA;
    QString TCKNO;
    qint64 TEKSICNO = 0;
    QString EMAH;   // the home neighbourhood
};
std::optional<TransferPanel> readTransferPanel(db::Connection& connection, qint64 MUKNO);

// QRLIST of TFRMZERPAT: the one property with the names of its codes (closed or open).
QList<ListedRow> transferProperty(db::Connection& connection, qint64 MUKNO, const QString& EMTUR, qint64 EMHARNO);
// QRLIST of TFRMZERPAT1: the taxpayer's open properties with their marks, in kind and number order.
QList<ListedRow> transferList(db::Connection& connection, qint64 MUKNO);

// The marks (YZDUR) of the batch transfer, written at once. "Tümünü Seç" and "Tümünü Kaldır"
// mark or clear every property of the taxpayer, closed ones included.
void markAll(db::Connection& connection, qint64 MUKNO, bool marked);
void markOne(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, bool marked);

struct TransferItem {
    QString EMTUR;
    qint64 EMHARNO = 0;
};

struct TransferRequest {
    TransferMode mode = TransferMode::Move;
    qint64 fromMUKNO = 0;
    qint64 toMUKNO = 0;
    // The audit record's texts and numbers: the panels' names, the kind and number it names and
    // its second record number.
    QString fromName;
    QString toName;
    TransferItem audited;
    qint64 auditPropertyNo = 0;
};

// Whether the request may run: a target is chosen and is not the current taxpayer.
enum class TransferRefusal { None, NoTarget, SameTaxpayer };
TransferRefusal transferRefusal(const TransferRequest& request);

// Transfers the properties in their order with the audit record, in one unit of work; a
// failure undoes all of it and raises. The target must still exist (his row is locked for the
// unit). A transfer corrects a property entered under the wrong taxpayer, so it is no change of
// owner (owner_change.h) and keeps the acquisition date IKTAR the valuation taxes from: a move
// changes the row's taxpayer, EDNED to "S" and EDTAR to the day of the transfer, and must find the
// row; a copy reads the source row and inserts the target's copy with a new property number, the
// source's serial and the source's EDNED, EDTAR and IKTAR (every column carried, BLOK and TASID
// too).
// Returns how many properties were transferred. Raises std::invalid_argument for a refused
// request (nothing written).
int transferProperties(db::Connection& connection, const shell::GlobalSettings& settings,
                       const TransferRequest& request, const QList<TransferItem>& items, const QDateTime& at);

// The marked properties of the batch list as they stand now: open, marked "1", in list order.
QList<TransferItem> markedProperties(db::Connection& connection, qint64 MUKNO);
// The batch transfer: the marked properties read and transferred in one unit of work, so a
// property closed or unmarked meanwhile is left where it is.
int transferMarkedProperties(db::Connection& connection, const shell::GlobalSettings& settings,
                             const TransferRequest& request, const QDateTime& at);

QString transferAuditDescription(const TransferRequest& request);
inline const QString kTransferAuditSection = QStringLiteral("ZRP AKTAR");

inline const QString kTransferQuestion =
    QStringLiteral("DİKKAT! Bu ZERPA Bilgileri Seçilen Yeni Mükellefe Kopyalanacaktır. Onaylıyormusunuz.?");
inline const QString kTransferDoneMessage = QStringLiteral("MÜKELLEF Aktarma işlemi Tamamlandı..");
inline const QString kTransferFailedMessage = QStringLiteral("DİKKAT! Hata oluşturuğundan Aktarma işlemi Tamamlanamadı..");
inline const QString kTargetMissingMessage = QStringLiteral("DİKKAT! Aktarılacak Mükellef Kaydı Bulunamadı..");
inline const QString kSameTaxpayerMessage = QStringLiteral("DİKKAT! Zerpa Aynı Mükellefe Aktarılamaz..");

} // namespace property
