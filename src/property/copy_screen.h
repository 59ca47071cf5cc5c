#pragma once

#include "property/property_copy.h"
#include "property/property_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace property {

// The copy screens TFRMEKOPYA and TFRMEKOPYA1 without their widgets: the source property, the
// count of copies and the save that makes them.

// The most copies one save makes: what the count (an unsigned 16-bit number) holds.
inline constexpr int kMaxCopyCount = 65535;

// QRZERPA: the open property of the taxpayer; nothing for a closed or missing one.
std::optional<PropertyRow> copySource(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO);

// The typed count: digits only, 0 to kMaxCopyCount; nothing for anything else.
std::optional<int> parseCopyCount(const QString& text);

// What a save made.
struct CopiesMade {
    int count = 0;        // copies inserted
    qint64 first = 0;     // the first and last new property numbers (0 without copies)
    qint64 last = 0;
};

// DOSYAKAYDET: one copy per working row, in their order, each with a new property number and the
// next serial after the highest of the taxpayer's properties of the source's kind (read inside
// the unit), with the audit record, all in one unit of work: a failure undoes every copy and
// raises. The source's taxpayer is held for the unit; when he is gone (deleted, renumbered or
// merged on another desk) it raises db::DbError(registry::kTaxpayerGoneMessage). Without working
// rows nothing is written and no audit record either.
CopiesMade makeCopies(db::Connection& connection, const shell::GlobalSettings& settings, const PropertyRow& source,
                      const QList<CopyWorkingRow>& rows, const QString& countText, const QDateTime& at);

// "Mük.No:<MUKNO> EmharNo:<EMHARNO> Kopya:<count text> İlk:<first> Son:<last>"
QString copyAuditDescription(qint64 MUKNO, qint64 EMHARNO, const QString& countText, qint64 first, qint64 last);
inline const QString kCopyAuditSection = QStringLiteral("KOPYA");

inline const QString kCopyFailedMessage = QStringLiteral("DİKKAT Bilinmeyen bir hata olduğundan kayıt yapılamadı");
inline const QString kNoCopiesMessage = QStringLiteral("DİKKAT! Kopyalanacak Kayıt Yok. Kopya Yapılmadı.");
inline const QString kCopyCountMessage = QStringLiteral("DİKKAT! Kopya Sayısı 0 ile 65535 Arasında Olmalıdır.");
inline const QString kCopySourceMissingMessage = QStringLiteral("DİKKAT! Zerpa Kaydı Bulunamadı..");
QString manyCopiesQuestion(int count);
QString copySaveQuestion(const QString& countText);
inline const QString kRowDeleteQuestion = QStringLiteral("DİKKAT! Bu Kayıt Silinecektir. Onaylıyormusunuz.?");

} // namespace property
