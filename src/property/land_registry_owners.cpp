/*
 * Finds the person and the taxpayer number behind a land-registry owner by national number. The
 * search goes from SICIL to MUKELLEF through TEKSICNO, and each failed step leaves a placeholder
 * text for display, which taxpayer() later reads as "no number".
 */
#include "property/land_registry_owners.h"

#include "platform/db/connection.h"

#include <QRegularExpression>

namespace property {

std::optional<qint64> OwnerMatch::taxpayer() const
{
    // MUKNO is display text and may hold the "no taxpayer" wording; whatever is not a positive
    // number gives nothing.
    bool ok = false;
    const qint64 n = MUKNO.toLongLong(&ok);
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

QString ownerNationalNoOf(const LandRegistryRecord& owner)
{
    return owner.GEC4.isEmpty() ? ownerNationalNo(owner.GEC5) : owner.GEC4.trimmed();
}

OwnerMatch matchOwner(db::Connection& connection, const QString& TCKNO)
{
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    OwnerMatch m;
    m.TCKNO = TCKNO;
    // Set in advance so that both early returns below carry the "no person" text and leave
    // TEKSICNO unset.
    m.ADSOY = kNoPersonText;
    if (!elevenDigits.match(TCKNO).hasMatch()) return m;
    {
        auto q = connection.prepare(
            QStringLiteral("SELECT TEKSICNO,ADI,SOYADI FROM SICIL WHERE TCKNO=:M ORDER BY TEKSICNO"));
        q.bind("M", TCKNO).exec();
        // When several persons share the number, the one with the lowest TEKSICNO is taken.
        if (!q.next()) return m;
        m.TEKSICNO = q.value("TEKSICNO").toLongLong();
        m.ADSOY = (q.value("ADI").toString() + QLatin1Char(' ') + q.value("SOYADI").toString()).left(50);
    }
    const QVariant MUKNO = connection.scalar(
        QStringLiteral("SELECT MUKNO FROM MUKELLEF WHERE TEKSICNO=:M ORDER BY MUKNO"), {{"M", *m.TEKSICNO}});
    m.MUKNO = MUKNO.isValid() && !MUKNO.isNull() ? QString::number(MUKNO.toLongLong()) : kNoTaxpayerText;
    return m;
}

} // namespace property
