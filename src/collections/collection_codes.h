#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace shell { class TDM; }

namespace collections {

// Collection vouchers (TAHSIL) of property tax carry revenue type "2".
inline const QString kRevenueType = QStringLiteral("2");

// --- payment type ODTUR ---

// One item of the " Ödeme Türü" box, in the box's order: its caption, the letter stored in
// ODTUR, and whether the number box holds a receipt number (MAKNO) or a document number
// (BELGENO).
struct PaymentType {
    int index = 0;
    QString item;
    QString ODTUR;
    bool receipt = false;
};
const QList<PaymentType>& paymentTypes();
// The box's items, in order.
QList<QString> paymentTypeItems();
// The letter of the box index; empty for an index outside the box.
QString paymentTypeLetter(int index);
// The box index of a stored letter; -1 for a letter the box does not offer.
int paymentTypeIndex(const QString& ODTUR);
// "Nakit" and "Kredi Kartı" keep a receipt number, every other type a document number.
bool keepsReceiptNumber(int index);
bool keepsReceiptNumber(const QString& ODTUR);
// The caption of the number box for the type: " Makbuz No" or " Belge No".
QString numberBoxCaption(int index);

inline constexpr int kCashIndex = 0;

// --- voucher kind THSTUR and desk flag VEZ ---

inline const QString kNormalVoucher = QStringLiteral("N");       // ledger lines collected here
inline const QString kInstalmentVoucher = QStringLiteral("T");   // rows of the older TAKSIT table
inline const QString kCancelledVoucher = QStringLiteral("İ");
inline const QString kDeskVoucher = QStringLiteral("E");          // VEZ: taken at the separate desk program

// Whether the collection screen may open a stored voucher for change: only this system's normal
// vouchers. An instalment collection keeps its marks in TAKSIT, a cancelled one has no lines, and
// a desk voucher belongs to the desk program; the screen would show them wrongly and its save
// would rewrite them.
bool changeableOnCollectionScreen(const QString& THSTUR, const QString& VEZ);

// --- typed dates ---

inline const QString kBadDateMessage = QStringLiteral("DİKKAT! Tarih Hatalı..");

// --- generators ---

inline const QString kVoucherNumbers = QStringLiteral("THSFISNO");   // GEN_THSFISNO
inline const QString kReceiptNumbers = QStringLiteral("MAKNO");      // GEN_MAKNO
inline const QString kDepositNumbers = QStringLiteral("EMKAYNO");    // GEN_EMKAYNO
inline const QString kScratchNumbers = QStringLiteral("GECNO");      // GEN_GECNO

// A fresh scratch number (ScratchNo) for a screen that opens; numbers never repeat, so the rows
// of two screens never mix.
qint64 drawScratchNo(shell::TDM& dm);

} // namespace collections
