/*
 * Copies one property into a batch of new ones and holds the checks and texts that go with it.
 * copySource loads the row that can serve as makeCopies' source, and parseCopyCount turns a typed
 * count into a number. makeCopies writes the copies and one audit entry in a single transaction.
 */
#include "property/copy_screen.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/owner_change.h"
#include "registry/held_taxpayer.h"
#include "shell/audit.h"
#include "shell/global_settings.h"

namespace property {

std::optional<PropertyRow> copySource(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO)
{
    const auto row = loadPropertyByNumber(connection, EMHARNO);
    // The lookup goes by EMHARNO alone, so the owner is compared here: a property now under
    // another MUKNO, or with KAPALI "E", counts as not found.
    if (!row || row->integer("MUKNO") != MUKNO || row->text("KAPALI") == QLatin1String("E")) return std::nullopt;
    return row;
}

std::optional<int> parseCopyCount(const QString& text)
{
    const QString t = text.trimmed();
    // Five characters at most keep toInt far from overflow (99999 at the largest); "00012" still
    // gives 12.
    if (t.isEmpty() || t.size() > 5) return std::nullopt;
    // Only ASCII digits pass, so "-1" and "1 2" are refused, while "0" is accepted and returns 0.
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int n = t.toInt();
    if (n > kMaxCopyCount) return std::nullopt;
    return n;
}

QString copyAuditDescription(qint64 MUKNO, qint64 EMHARNO, const QString& countText, qint64 first, qint64 last)
{
    return "Mük.No:" + QString::number(MUKNO) + " EmharNo:" + QString::number(EMHARNO) + " Kopya:" + countText +
           QStringLiteral(" İlk:") + QString::number(first) + " Son:" + QString::number(last);
}

QString manyCopiesQuestion(int count)
{
    return QStringLiteral("DİKKAT! Bu Zerpa İçin ") + QString::number(count) +
           QStringLiteral(" Adet Kopya Yapılmasını Onaylıyormusunuz.");
}

QString copySaveQuestion(const QString& countText)
{
    return QStringLiteral("DİKKAT! Bu Zerpa İçin ") + countText + QStringLiteral(" Adet Kopya Yapılacaktır.") + "\n" +
           QStringLiteral("Onaylıyormusunuz.");
}

CopiesMade makeCopies(db::Connection& connection, const shell::GlobalSettings& settings, const PropertyRow& source,
                      const QList<CopyWorkingRow>& rows, const QString& countText, const QDateTime& at)
{
    CopiesMade made;
    // No rows means no transaction and no audit entry.
    if (rows.isEmpty()) return made;
    const auto kind = source.kind();
    if (!kind) throw std::invalid_argument("copy source without a property kind");
    const qint64 MUKNO = source.integer("MUKNO");
    db::Transaction unit(connection);
    // The taxpayer held until the copies are his: a delete, renumbering or merge of him on another
    // desk waits for this unit or refuses it, and one committed since the screen read the source
    // refuses the copies here, so none is left under a number nobody has.
    if (!lockNewOwner(connection, MUKNO)) throw db::DbError(registry::kTaxpayerGoneMessage);
    // The serials are read inside the unit that writes them.
    qint64 serial = nextPropertySerial(connection, MUKNO, *kind);
    for (const CopyWorkingRow& working : rows) {
        const qint64 number = connection.nextGeneratorValue(QStringLiteral("EMHARNO"));
        // Zero stands for "no number yet", so first keeps the number of the first copy while last
        // moves on with each.
        if (made.first == 0) made.first = number;
        made.last = number;
        insertPropertyCopy(connection,
                           copyScreenCopy(source, working, number, serial, settings.ETANIM.THK, at.date()),
                           CopyColumns::Standard);
        // The serial is read once and counted on here: starting from 8, three rows get 8, 9 and
        // 10.
        ++serial;
        ++made.count;
    }
    // Written after the loop because the text needs the first and last numbers, and before the
    // commit so that it belongs to the same unit as the copies.
    shell::IZLKAYIT(connection, at, settings,
                    {copyAuditDescription(MUKNO, source.integer("EMHARNO"), countText, made.first, made.last),
                     kCopyAuditSection, QStringLiteral("Y"), MUKNO, source.integer("EMHARNO")});
    unit.commit();
    return made;
}

} // namespace property
