/*
 * Translates a payment type between its box index and its stored letter, and decides from stored
 * letters whether a voucher may be changed. One static table feeds the captions, the letters and
 * the receipt rule, so they cannot drift apart. Stored letters are trimmed before comparison.
 */
#include "collections/collection_codes.h"

#include "shell/undm.h"

namespace collections {

const QList<PaymentType>& paymentTypes()
{
    // Each index must equal its row's position: the lookups by index subscript the list, while
    // paymentTypeIndex returns the field.
    static const QList<PaymentType> types = {
        {0, QStringLiteral("Nakit"), QStringLiteral("N"), true},
        {1, QStringLiteral("Banka"), QStringLiteral("B"), false},
        {2, QStringLiteral("Mahsup"), QStringLiteral("M"), false},
        {3, QStringLiteral("Kredi Kartı"), QStringLiteral("K"), true},
        {4, QStringLiteral("Tahsildar"), QStringLiteral("T"), false},
        {5, QStringLiteral("Posta Çeki"), QStringLiteral("P"), false},
        {6, QStringLiteral("Diğer"), QStringLiteral("D"), false},
    };
    return types;
}

QList<QString> paymentTypeItems()
{
    QList<QString> items;
    for (const PaymentType& t : paymentTypes()) items << t.item;
    return items;
}

QString paymentTypeLetter(int index)
{
    const auto& types = paymentTypes();
    return index >= 0 && index < types.size() ? types[index].ODTUR : QString();
}

int paymentTypeIndex(const QString& ODTUR)
{
    const QString letter = ODTUR.trimmed();
    for (const PaymentType& t : paymentTypes())
        if (t.ODTUR == letter) return t.index;
    return -1;
}

bool keepsReceiptNumber(int index)
{
    const auto& types = paymentTypes();
    return index >= 0 && index < types.size() && types[index].receipt;
}

bool keepsReceiptNumber(const QString& ODTUR)
{
    // An unknown letter becomes -1, which the range check turns into false, so it counts as
    // keeping a document number.
    return keepsReceiptNumber(paymentTypeIndex(ODTUR));
}

QString numberBoxCaption(int index)
{
    return keepsReceiptNumber(index) ? QStringLiteral(" Makbuz No") : QStringLiteral(" Belge No");
}

bool changeableOnCollectionScreen(const QString& THSTUR, const QString& VEZ)
{
    // An empty THSTUR is refused, an empty VEZ is not.
    return THSTUR.trimmed() == kNormalVoucher && VEZ.trimmed() != kDeskVoucher;
}

qint64 drawScratchNo(shell::TDM& dm)
{
    return dm.GENURET(kScratchNumbers);
}

} // namespace collections
